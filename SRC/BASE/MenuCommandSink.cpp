// The one replaceable target of main-window requests (see MenuCommandSink.h).
#include "BASE/MenuCommandSink.h"
#include "BASE/MenuCommandId.h"
#include <atomic>

namespace {
// The sink is not owned: nothing here deletes it, so it must be replaced before it is destroyed.
std::atomic<MenuCommandSink_cls*> gMenuSink{nullptr};
std::atomic<long> gRedrawStamp{0};
}

long NewRedrawStamp()
{
    // fetch_add returns the old count, so the + 1 makes the first stamp 1 and keeps 0 free to mean
    // no stamp.
    return gRedrawStamp.fetch_add(1, std::memory_order_acq_rel) + 1;
}

long LatestRedrawStamp()
{
    return gRedrawStamp.load(std::memory_order_acquire);
}

MenuCommandSink_cls* SetMenuCommandSink(MenuCommandSink_cls* sink)
{
    return gMenuSink.exchange(sink, std::memory_order_acq_rel);
}

MenuCommandSink_cls* GetMenuCommandSink()
{
    return gMenuSink.load(std::memory_order_acquire);
}

bool HasMenuCommandSink()
{
    return GetMenuCommandSink() != nullptr;
}

void PostMenuCommand(int id, int integer, long extraLong, const wxString& text)
{
    // Read once, so the null test and the call use the same sink even if another thread exchanges
    // it in between.
    MenuCommandSink_cls* sink = GetMenuCommandSink();
    if (!sink)
        return;
    MenuCommandEvent_cls event;
    event.id = id;
    event.integer = integer;
    // A nonzero extra long from the caller is kept, so a stamp drawn earlier passes through
    // unchanged.
    event.extraLong = id == MenuCommandId::RedrawViews && extraLong == 0 ? NewRedrawStamp() : extraLong;
    event.text = text;
    sink->PostMenuCommand(event);
}
