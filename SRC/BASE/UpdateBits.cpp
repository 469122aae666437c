// The two refresh flags that update bits set instead of posting a request.
#include "BASE/UpdateBits.h"

std::atomic<bool> GbSnapDataRefresh{false};
std::atomic<bool> GbZSortRefresh{false};
