// Calling of registered hooks in registration order (see HookItem.h).
#include "WIDGET/HookItem.h"

void HookCtrl_cls::SetHookItem(HookItem_cls* target, HookItem_cls::HookFunction function, int event,
                               int item, void* data)
{
    HookRecord_cls r;
    r.mpFunc = function;
    r.miItem = item;
    r.miEvent = event;
    r.mpTarget = target;
    r.mpData = data;
    mvCHook.push_back(r);
}

void HookCtrl_cls::CheckHook(int event, void* p, int item, bool)
{
    // Indexing and re-reading the size: a hook may register further hooks during the walk.
    for (size_t i = 0; i < mvCHook.size(); ++i) {
        const HookRecord_cls r = mvCHook[i];
        if (r.miEvent != event || (r.miItem != item && r.miItem != -1))
            continue;
        if (r.mpTarget && r.mpFunc)
            (r.mpTarget->*r.mpFunc)(item, r.mpData ? r.mpData : p);
    }
}
