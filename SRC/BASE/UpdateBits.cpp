// The two refresh flags that update bits set instead of posting a request, and the count of
// frame-dependent uses.
#include "BASE/UpdateBits.h"

std::atomic<bool> GbSnapDataRefresh{false};
std::atomic<bool> GbZSortRefresh{false};
std::atomic<long long> GllFrameDependentUses{0};
