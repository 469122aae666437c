// The undo list: pairs of commands (do, undo) grouped into nestable blocks, and the refresh
// that turns the update bits of executed commands into main-window requests. One global
// instance, GCUndoList, used on the main thread by every editing component.
#pragma once
#include "BASE/CommandItem.h"
#include <cstddef>
#include <cstdint>
#include <vector>
#include <wx/string.h>

class UndoManager_cls {
public:
    // Most pairs the history keeps; past it the oldest whole actions are dropped.
    static constexpr std::size_t kDefaultLimit = 65535;

    UndoManager_cls() = default;
    ~UndoManager_cls();
    UndoManager_cls(const UndoManager_cls&) = delete;
    UndoManager_cls& operator=(const UndoManager_cls&) = delete;

    // Takes ownership of both; drops the undone pairs after the position, appends the pair.
    // Executes nothing: the caller follows with ExecCurrent.
    void PushNewCommand(CommandItem_cls* doCommand, CommandItem_cls* undoCommand);
    void ExecCurrent();  // redo one step (a whole block)
    void UndoCurrent();  // undo one step (a whole block)
    void OpenBlock(wxString name);
    void CloseBlock(wxString name);
    void ExecUpdate();   // turn the collected bits into requests
    void Clear();        // forget every pair; depth and collected bits stay

    // Drops every pair whose command writes into the object at [begin, begin + size), and the
    // blocks left empty by that. Objects that commands point at call DropCommandsOn from their
    // destructor, so the history never holds a pointer to freed memory.
    void ForgetTarget(const void* begin, std::size_t size);
    // ForgetTarget on GCUndoList; safe also after GCUndoList was destroyed at program end.
    static void DropCommandsOn(const void* begin, std::size_t size);

    void SetLimit(std::size_t pairs) { mLimit = pairs < 1 ? 1 : pairs; }
    std::size_t GetLimit() const { return mLimit; }
    std::size_t GetCount() const { return mvpCDo.size(); }
    CommandItem_cls* GetDoCommand(std::size_t i) const { return mvpCDo.at(i); }
    CommandItem_cls* GetUndoCommand(std::size_t i) const { return mvpCUndo.at(i); }

    // Pairs and state, in the order of the design.
    std::vector<CommandItem_cls*> mvpCDo;
    std::vector<CommandItem_cls*> mvpCUndo;
    uint32_t muPosition = 0;
    int32_t miBlockDepth = 0;
    long long mllUpdateBits = 0;
    // The redraw stamp (MenuCommandSink.h) of the latest change collected that asks for a
    // redraw: the refresh's redraw request is dated by it, so bits left by an applier outside
    // an action (a play step, a project read) and served at some later action ask no view that
    // has painted since the change to paint again.
    long mlRedrawStamp = 0;
    // True while every redraw collected since the last refresh was asked for by a move of the
    // clock's position alone (a step, a jump): the views may then show their kept picture when
    // nothing they draw depends on the position. Any other change asking for a redraw clears it.
    bool mbRedrawForPositionOnly = true;
    // Set by the clock around its position appliers: the redraw bits they raise are of that kind.
    bool mbRaisingPositionBits = false;
    // Raisings of update bits other than a position move's: a view's kept scene stands only
    // while none came after it, whether or not the change asked for a redraw.
    long long mllChangeCount = 0;

private:
    void Retire(CommandItem_cls* c);
    void ErasePairs(std::size_t first, std::size_t count);
    void TrimToLimit();
    std::size_t UnitLength(std::size_t first) const;  // pairs of the action starting at first
    void RunCommand(CommandItem_cls* c, bool undo);
    void AfterRun(CommandItem_cls* c, bool undo, uint32_t before);
    void DeleteRetired();
    void ForgetTargetPass(const void* begin, std::size_t size);

    std::size_t mLimit = kDefaultLimit;
    int miRunning = 0;                          // commands being executed right now (nesting)
    unsigned mGeneration = 0;                   // bumped by every change of the lists
    std::vector<CommandItem_cls*> mvpCRetired;  // dropped while a command ran; deleted after it
};

extern UndoManager_cls GCUndoList;
