/*
 * Rounds an address range inward to 2 MiB borders and hands what remains to madvise, whose result
 * is ignored.
 */
#include "BASE/HugePages.h"
#include <cstdint>
#include <sys/mman.h>

void AdviseHugePages(const void* data, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (!data)
        return;
    const uintptr_t at = reinterpret_cast<uintptr_t>(data);
    // The start rounds up and the end down, so 3 to 7 MiB becomes 4 to 6 MiB.
    const uintptr_t begin = (at + kHuge - 1) & ~(kHuge - 1), end = (at + bytes) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
