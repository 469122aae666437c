// Command base: raising update bits, and the block markers that count the undo list's depth.
#include "BASE/CommandItem.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UndoManager.h"
#include <functional>

void CommandItem_cls::UpdateBit()
{
    UpdateBit(mllUpdateBits);
}

void CommandItem_cls::UpdateBit(long long bits)
{
    GCUndoList.mllUpdateBits |= bits;
    if (!GCUndoList.mbRaisingPositionBits)
        ++GCUndoList.mllChangeCount;
    if (bits & UPDATE_GL) {
        GCUndoList.mlRedrawStamp = NewRedrawStamp();
        if (!GCUndoList.mbRaisingPositionBits)
            GCUndoList.mbRedrawForPositionOnly = false;
    }
    // The time line and the status bar follow every single step (dragging, playing), not only
    // the end of an action, so they are asked for at once as well.
    if (!HasMenuCommandSink())
        return;
    if (bits & UPDATE_TIMELINE)
        PostMenuCommand(REQUEST_REFRESH_TL, GCUndoList.mbRaisingPositionBits ? kTimeLineForPositionOnly : 0);
    if (bits & UPDATE_STATUSBAR)
        PostMenuCommand(REQUEST_REFRESH_SB);
}

bool CommandItem_cls::AddressIn(const void* p, const void* begin, std::size_t size)
{
    // std::less gives a total order even for pointers into different objects.
    const char* c = static_cast<const char*>(p);
    const char* b = static_cast<const char*>(begin);
    std::less<const char*> less;
    return !less(c, b) && less(c, b + size);
}

ComBlockOpen::ComBlockOpen(wxString name)
{
    miKind = KIND_BLOCK_OPEN;
    mStrName = name;
}

void ComBlockOpen::Execute(bool)
{
    GCUndoList.miBlockDepth++;
}

ComBlockClose::ComBlockClose(wxString name)
{
    miKind = KIND_BLOCK_CLOSE;
    mStrName = name;
}

void ComBlockClose::Execute(bool)
{
    GCUndoList.miBlockDepth--;
}
