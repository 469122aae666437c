// The one road by which parameter edits reach the global undo list: push-and-execute of a
// pair, blocks, and the mute used while a drag applies its changes directly.
#pragma once
#include <wx/string.h>

class CommandItem_cls;

namespace ParamUndo {
// Pushes the pair and executes the do command; while muted, executes the do command directly
// and drops both.
void PushExec(CommandItem_cls* doCommand, CommandItem_cls* undoCommand);
void OpenBlock(const wxString& name);
void CloseBlock(const wxString& name);
void UndoCurrent();
bool IsMuted();
void Mute(bool on);  // nests
}  // namespace ParamUndo
