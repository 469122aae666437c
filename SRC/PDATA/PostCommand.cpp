// The replaceable sink of posted requests (see PostCommand.h).
#include "PDATA/PostCommand.h"
#include <atomic>
#include <cstdio>

namespace {
// Holds one sink pointer, swapped atomically, and passes each posted request to the sink installed
// at that moment.
std::atomic<PDataCommandSink_cls*> gSink{nullptr};
}

PDataCommandSink_cls* SetPDataCommandSink(PDataCommandSink_cls* sink)
{
    return gSink.exchange(sink, std::memory_order_acq_rel);
}

void PDataPostCommand(int id, const wxString& text)
{
    // Loaded once, so the test and the call use the same sink during a swap.
    PDataCommandSink_cls* s = gSink.load(std::memory_order_acquire);
    if (s) {
        s->Post(id, text);
        return;
    }
    if (id == GMenuLog)
        std::fprintf(stderr, "Log::%s\n", static_cast<const char*>(text.utf8_str()));
}
