// Push-and-execute of parameter command pairs on GCUndoList, with the drag mute (ParamUndo.h).
#include "PARAM/ParamUndo.h"

#include "BASE/UndoManager.h"

namespace {
// A depth rather than a flag: with two nested mutes, the first Mute(false) only takes 2 to 1 and
// edits still bypass the undo list.
int sMuteDepth = 0;
}

namespace ParamUndo {

void PushExec(CommandItem_cls* doCommand, CommandItem_cls* undoCommand) {
    if (sMuteDepth > 0) {
        doCommand->Execute(false);
        // While muted nothing keeps the pair, so both are freed here; callers must not touch
        // either pointer after the call.
        delete doCommand;
        delete undoCommand;
        return;
    }
    GCUndoList.PushNewCommand(doCommand, undoCommand);
    GCUndoList.ExecCurrent();
}

void OpenBlock(const wxString& name) {
    if (sMuteDepth == 0) GCUndoList.OpenBlock(name);
}

void CloseBlock(const wxString& name) {
    if (sMuteDepth == 0) GCUndoList.CloseBlock(name);
}

void UndoCurrent() {
    if (sMuteDepth == 0) GCUndoList.UndoCurrent();
}

bool IsMuted() { return sMuteDepth > 0; }

void Mute(bool on) { sMuteDepth += on ? 1 : (sMuteDepth > 0 ? -1 : 0); }

}  // namespace ParamUndo
