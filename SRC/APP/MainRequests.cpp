// The replaceable poster of main-window requests (see MainRequests.h).
#include "APP/MainRequests.h"
#include <atomic>

namespace {
// Requests go through one atomic pointer, so a swap may run alongside posts.
std::atomic<MainRequestPoster> gPoster{nullptr};
}

MainRequestPoster SetMainRequestPoster(MainRequestPoster poster)
{
    return gPoster.exchange(poster, std::memory_order_acq_rel);
}

void PostMainRequest(int id, long extra, const wxString& text)
{
    // Loaded once, so the pointer tested is the one called despite a swap.
    if (MainRequestPoster poster = gPoster.load(std::memory_order_acquire))
        poster(id, extra, text);
}
