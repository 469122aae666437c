// The undo list: recording, undo/redo of pairs and blocks, the history limit, dropping
// commands whose target goes away, and the refresh of collected update bits.
#include "BASE/UndoManager.h"
#include "BASE/MenuCommandSink.h"
#include <algorithm>

UndoManager_cls GCUndoList;

namespace {
// Set when GCUndoList is destroyed at program end; objects destroyed later must not touch it.
bool gbUndoListGone = false;
}

UndoManager_cls::~UndoManager_cls()
{
    Clear();
    DeleteRetired();
    if (this == &GCUndoList)
        gbUndoListGone = true;
}

void UndoManager_cls::Retire(CommandItem_cls* c)
{
    // A command may be dropped while it (or its caller) is executing, e.g. when executing it
    // clears the list: keep it alive until the running command has returned.
    if (miRunning > 0)
        mvpCRetired.push_back(c);
    else
        delete c;
}

void UndoManager_cls::DeleteRetired()
{
    std::vector<CommandItem_cls*> retired;
    retired.swap(mvpCRetired);
    for (CommandItem_cls* c : retired)
        delete c;
}

void UndoManager_cls::ErasePairs(std::size_t first, std::size_t count)
{
    if (first >= mvpCDo.size() || count == 0)
        return;
    count = std::min(count, mvpCDo.size() - first);
    // Off the list before they go: a dropped command's destructor may ask the list to forget
    // commands (see Clear).
    std::vector<CommandItem_cls*> gone(mvpCDo.begin() + first, mvpCDo.begin() + first + count);
    gone.insert(gone.end(), mvpCUndo.begin() + first, mvpCUndo.begin() + first + count);
    mvpCDo.erase(mvpCDo.begin() + first, mvpCDo.begin() + first + count);
    mvpCUndo.erase(mvpCUndo.begin() + first, mvpCUndo.begin() + first + count);
    // Pairs removed below the position were applied: the position counts fewer of them now.
    if (first < muPosition)
        muPosition -= static_cast<uint32_t>(std::min<std::size_t>(count, muPosition - first));
    mGeneration++;
    for (CommandItem_cls* c : gone)
        Retire(c);
}

std::size_t UndoManager_cls::UnitLength(std::size_t first) const
{
    if (mvpCDo[first]->miKind != CommandItem_cls::KIND_BLOCK_OPEN)
        return 1;
    int depth = 0;
    for (std::size_t j = first; j < mvpCDo.size(); j++) {
        if (mvpCDo[j]->miKind == CommandItem_cls::KIND_BLOCK_OPEN)
            depth++;
        else if (mvpCDo[j]->miKind == CommandItem_cls::KIND_BLOCK_CLOSE)
            depth--;
        if (depth == 0)
            return j - first + 1;
    }
    return 0;  // a block still being recorded
}

void UndoManager_cls::TrimToLimit()
{
    // Drop whole applied actions from the front, never half a block: undoing a block whose
    // opener is gone would leave the depth raised for good.
    while (mvpCDo.size() > mLimit) {
        std::size_t len = UnitLength(0);
        if (len == 0 || len > muPosition)
            break;
        ErasePairs(0, len);
    }
}

void UndoManager_cls::PushNewCommand(CommandItem_cls* doCommand, CommandItem_cls* undoCommand)
{
    if (!doCommand || !undoCommand) {
        // A pair without one of its halves could never be replayed; keep the history whole.
        Retire(doCommand);
        Retire(undoCommand);
        return;
    }
    if (muPosition > mvpCDo.size())
        muPosition = static_cast<uint32_t>(mvpCDo.size());
    ErasePairs(muPosition, mvpCDo.size() - muPosition);
    mvpCDo.push_back(doCommand);
    mvpCUndo.push_back(undoCommand);
    mGeneration++;
    TrimToLimit();
}

void UndoManager_cls::ExecCurrent()
{
    while (muPosition < mvpCDo.size()) {
        const uint32_t p = muPosition;
        CommandItem_cls* c = mvpCDo[p];
        const unsigned generation = mGeneration;
        miRunning++;
        c->Execute(false);
        miRunning--;
        if (generation == mGeneration) {
            muPosition = p + 1;
        } else {
            // The command changed the list (cleared it, dropped pairs): find where it went.
            auto it = std::find(mvpCDo.begin(), mvpCDo.end(), c);
            if (it != mvpCDo.end())
                muPosition = static_cast<uint32_t>(it - mvpCDo.begin()) + 1;
        }
        if (miBlockDepth <= 0)
            break;
    }
    if (miRunning == 0)
        DeleteRetired();
    if (miBlockDepth == 0)
        ExecUpdate();
}

void UndoManager_cls::UndoCurrent()
{
    if (muPosition == 0)
        return;
    // While an action is being recorded its block is still open: undoing now would cut the
    // block in two and leave the depth wrong for good.
    if (miBlockDepth > 0)
        return;
    if (muPosition > mvpCDo.size())
        muPosition = static_cast<uint32_t>(mvpCDo.size());
    do {
        muPosition--;
        const uint32_t p = muPosition;
        CommandItem_cls* c = mvpCUndo[p];
        const unsigned generation = mGeneration;
        miRunning++;
        c->Execute(true);
        miRunning--;
        if (generation != mGeneration) {
            auto it = std::find(mvpCUndo.begin(), mvpCUndo.end(), c);
            if (it != mvpCUndo.end())
                muPosition = static_cast<uint32_t>(it - mvpCUndo.begin());
        }
    } while (miBlockDepth > 0 && muPosition > 0);
    if (miRunning == 0)
        DeleteRetired();
    if (miBlockDepth == 0)
        ExecUpdate();
}

void UndoManager_cls::OpenBlock(wxString name)
{
    PushNewCommand(new ComBlockOpen(name), new ComBlockClose(name));
    ExecCurrent();
}

void UndoManager_cls::CloseBlock(wxString name)
{
    // A closer without an open block would push the depth below 0 and break every later undo.
    if (miBlockDepth <= 0)
        return;
    PushNewCommand(new ComBlockClose(name), new ComBlockOpen(name));
    ExecCurrent();
}

void UndoManager_cls::ExecUpdate()
{
    if (!HasMenuCommandSink())
        return;  // no main window yet: the bits wait for the first refresh after it exists
    const long long bits = mllUpdateBits;
    for (const UpdateBitAction& action : GUpdateBitOrder) {
        if (!(bits & action.bit))
            continue;
        if (action.request == REQUEST_REFRESH_GL)
            PostMenuCommand(action.request, mbRedrawForPositionOnly ? kRedrawForPositionOnly : 0,
                            mlRedrawStamp);  // 0: dated now
        else if (action.request != 0)
            PostMenuCommand(action.request);
        else if (action.bit == UPDATE_SNAPDATA)
            GbSnapDataRefresh.store(true, std::memory_order_release);
        else if (action.bit == UPDATE_ZSORT)
            GbZSortRefresh.store(true, std::memory_order_release);
    }
    mllUpdateBits = 0;
    mlRedrawStamp = 0;
    mbRedrawForPositionOnly = true;
}

void UndoManager_cls::Clear()
{
    // Taken off the list first: a dropped command may own an object (a filter's data with its
    // colour curves) whose destructor asks this list to forget commands on it.
    std::vector<CommandItem_cls*> dos, undos;
    dos.swap(mvpCDo);
    undos.swap(mvpCUndo);
    muPosition = 0;
    mGeneration++;
    for (CommandItem_cls* c : dos)
        Retire(c);
    for (CommandItem_cls* c : undos)
        Retire(c);
}

void UndoManager_cls::ForgetTarget(const void* begin, std::size_t size)
{
    // A dropped command may own an object (a deleted filter's copy with its material) whose
    // destructor comes back here for its own address: delete the dropped ones only after this
    // pass, so that the lists do not shrink under the loops below.
    miRunning++;
    ForgetTargetPass(begin, size);
    miRunning--;
    if (miRunning == 0)
        DeleteRetired();
}

void UndoManager_cls::ForgetTargetPass(const void* begin, std::size_t size)
{
    bool removed = false;
    for (std::size_t i = mvpCDo.size(); i-- > 0;) {
        if (mvpCDo[i]->RefersTo(begin, size) || mvpCUndo[i]->RefersTo(begin, size)) {
            ErasePairs(i, 1);
            removed = true;
        }
    }
    if (!removed)
        return;
    // A block emptied that way would be an undo step that does nothing: drop it too, unless
    // the position lies between its two markers (the block is being recorded or replayed).
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i + 1 < mvpCDo.size(); i++) {
            if (mvpCDo[i]->miKind == CommandItem_cls::KIND_BLOCK_OPEN &&
                mvpCDo[i + 1]->miKind == CommandItem_cls::KIND_BLOCK_CLOSE &&
                (i + 2 <= muPosition || i >= muPosition)) {
                ErasePairs(i, 2);
                changed = true;
                break;
            }
        }
    }
}

void UndoManager_cls::DropCommandsOn(const void* begin, std::size_t size)
{
    if (!gbUndoListGone)
        GCUndoList.ForgetTarget(begin, size);
}
