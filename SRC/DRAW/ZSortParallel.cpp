// The sort of draw orders: the exact, stable least-significant-digit radix sort on the keys
// turned into ordered 32-bit words, split over worker threads for large orders, for every
// "Z-Sort Algorithm" choice.
#include "DRAW/ZSort.h"
#include "BASE/WorkerPool.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace {

// Three digits of 11, 11 and 10 bits cover the 32-bit word.
const int kDigitBits = 11;
const int kBuckets = 1 << kDigitBits;
const int kDigits = 3;
// Entries gathered per bucket before they go out together: the scatter then writes whole runs
// instead of touching 2048 places in memory one entry at a time.
const int kRun = 16;

// Maps a float to a word whose unsigned order is the float order: -0 equals +0 and every NaN
// sorts after +inf, so no NaN ever takes part in a comparison. Written without branches; the
// histogram and every scatter pass compute it per entry.
inline uint32_t SortableKey(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    const uint32_t magnitude = u & 0x7FFFFFFFu;
    const uint32_t flip = static_cast<uint32_t>(static_cast<int32_t>(u) >> 31) | 0x80000000u;
    uint32_t k = u ^ flip;
    k = magnitude == 0 ? 0x80000000u : k;
    return magnitude > 0x7F800000u ? 0xFFFFFFFFu : k;
}

inline uint32_t Digit(uint32_t key, int d)
{
    return (key >> (d * kDigitBits)) & (kBuckets - 1);
}

// Runs work(t) for t in [0, count) as one team of the worker pool (the caller takes part).
template <class Work>
void RunThreads(int count, const Work& work)
{
    if (count <= 1)
        work(0);
    else
        WorkerPool_cls::RunTeam(count, work);
}

// One scatter pass of entries [first, end) by digit d; offsets holds each bucket's next slot.
void Scatter(const ArrayAndIndex_cls* src, ArrayAndIndex_cls* dst, int first, int end, int d, uint32_t* offsets)
{
    if (end - first < 16 * kBuckets) {
        for (int i = first; i < end; ++i)
            dst[offsets[Digit(SortableKey(src[i].key), d)]++] = src[i];
        return;
    }
    // Entries are gathered per bucket and go out kRun at a time. A full run that starts at a
    // multiple of kRun fills whole cache lines (kRun entries are three lines) and is stored past
    // the cache, so the destination lines are not read first; heads and tails are copied.
    struct alignas(64) Run {
        ArrayAndIndex_cls e[kRun];
    };
    static_assert(sizeof(Run) == sizeof(ArrayAndIndex_cls) * kRun, "runs are whole cache lines");
    std::unique_ptr<Run[]> runs(new Run[kBuckets]);
    uint8_t fill[kBuckets];
    uint8_t limit[kBuckets];
    const bool stream = reinterpret_cast<uintptr_t>(dst) % 16 == 0;
    for (int b = 0; b < kBuckets; ++b) {
        fill[b] = 0;
        limit[b] = static_cast<uint8_t>(kRun - offsets[b] % kRun);
    }
    for (int i = first; i < end; ++i) {
        const uint32_t b = Digit(SortableKey(src[i].key), d);
        Run& run = runs[b];
        run.e[fill[b]] = src[i];
        if (++fill[b] == limit[b]) {
            ArrayAndIndex_cls* out = dst + offsets[b];
            if (fill[b] == kRun && stream) {
                const __m128i* from = reinterpret_cast<const __m128i*>(run.e);
                __m128i* to = reinterpret_cast<__m128i*>(out);
                for (size_t w = 0; w < sizeof(Run) / 16; ++w)
                    _mm_stream_si128(to + w, _mm_load_si128(from + w));
            } else {
                std::memcpy(static_cast<void*>(out), run.e, sizeof(ArrayAndIndex_cls) * fill[b]);
            }
            offsets[b] += fill[b];
            fill[b] = 0;
            limit[b] = kRun;
        }
    }
    for (int b = 0; b < kBuckets; ++b)
        if (fill[b]) {
            std::memcpy(static_cast<void*>(dst + offsets[b]), runs[b].e, sizeof(ArrayAndIndex_cls) * fill[b]);
            offsets[b] += fill[b];
        }
    _mm_sfence();  // the streamed stores are visible before the pass is reported done
}

// A work buffer of n entries: the caller's, or one allocated here and held by own.
using ScratchHolder = std::unique_ptr<ArrayAndIndex_cls, void (*)(void*)>;
ArrayAndIndex_cls* EnsureScratch(ArrayAndIndex_cls* scratch, int n, ScratchHolder& own)
{
    if (scratch)
        return scratch;
    own.reset(static_cast<ArrayAndIndex_cls*>(std::malloc(sizeof(ArrayAndIndex_cls) * static_cast<size_t>(n))));
    if (!own)
        throw std::bad_alloc();
    return own.get();
}

void RadixSort(ArrayAndIndex_cls* order, int n, int threads, ArrayAndIndex_cls* scratch)
{
    if (n < 2)
        return;
    if (n < 256) {
        std::stable_sort(order, order + n, [](const ArrayAndIndex_cls& a, const ArrayAndIndex_cls& b) {
            return SortableKey(a.key) < SortableKey(b.key);
        });
        return;
    }
    ScratchHolder own(nullptr, std::free);
    scratch = EnsureScratch(scratch, n, own);
    ArrayAndIndex_cls* src = order;
    ArrayAndIndex_cls* dst = scratch;
    threads = std::max(1, std::min(threads, n / 65536 + 1));
    auto chunk = [n, threads](int t, int& first, int& end) {
        first = static_cast<int>(static_cast<int64_t>(n) * t / threads);
        end = static_cast<int>(static_cast<int64_t>(n) * (t + 1) / threads);
    };
    // All three digits' counts in one read of the keys: passes whose digit every key shares are
    // known before anything moves.
    const size_t perThread = static_cast<size_t>(kDigits) * kBuckets;
    std::vector<uint32_t> hist(static_cast<size_t>(threads) * perThread, 0u);
    RunThreads(threads, [&](int t) {
        uint32_t* h = &hist[t * perThread];
        int first, end;
        chunk(t, first, end);
        for (int i = first; i < end; ++i) {
            const uint32_t k = SortableKey(src[i].key);
            ++h[Digit(k, 0)];
            ++h[kBuckets + Digit(k, 1)];
            ++h[2 * kBuckets + Digit(k, 2)];
        }
    });
    std::vector<uint32_t> offsets(static_cast<size_t>(threads) * kBuckets);
    bool moved = false;
    for (int d = 0; d < kDigits; ++d) {
        // A digit that all keys share moves nothing: skip the pass.
        bool trivial = false;
        for (int b = 0; b < kBuckets; ++b) {
            uint64_t total = 0;
            for (int t = 0; t < threads; ++t)
                total += hist[t * perThread + d * kBuckets + b];
            if (total == static_cast<uint64_t>(n))
                trivial = true;
            if (total != 0)
                break;
        }
        if (trivial)
            continue;
        // The counts per thread hold for the thread's slice of the order as it was first; after
        // a pass has moved the entries, count this digit again over the current slices.
        if (moved)
            RunThreads(threads, [&](int t) {
                uint32_t* h = &hist[t * perThread + d * kBuckets];
                std::fill(h, h + kBuckets, 0u);
                int first, end;
                chunk(t, first, end);
                for (int i = first; i < end; ++i)
                    ++h[Digit(SortableKey(src[i].key), d)];
            });
        // Exclusive offsets, bucket-major then thread, so equal digits keep their order.
        uint32_t running = 0;
        for (int b = 0; b < kBuckets; ++b)
            for (int t = 0; t < threads; ++t) {
                offsets[static_cast<size_t>(t) * kBuckets + b] = running;
                running += hist[t * perThread + d * kBuckets + b];
            }
        RunThreads(threads, [&](int t) {
            int first, end;
            chunk(t, first, end);
            Scatter(src, dst, first, end, d, &offsets[static_cast<size_t>(t) * kBuckets]);
        });
        std::swap(src, dst);
        moved = true;
    }
    if (src != order)
        RunThreads(threads, [&](int t) {
            int first, end;
            chunk(t, first, end);
            std::memcpy(static_cast<void*>(order + first), src + first, sizeof(ArrayAndIndex_cls) * (end - first));
        });
}

}  // namespace

void ZSort_cls::ZSortParallel(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch, int /*sortAlgorithm*/)
{
    // Every "Z-Sort Algorithm" choice gets the exact radix sort. The approximate choices merged
    // four sorted quarters with block copies to save time over an exact merge sort; against this
    // sort the quarters and merges cost three to four times as much, and the exact order is no
    // coarser than theirs.
    RadixSort(order, n, WorkerPool_cls::TeamWidth(), scratch);
}

void ZSort_cls::ZSortSequential(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch)
{
    RadixSort(order, n, 1, scratch);
}

ArrayAndIndex_cls* ZSortOrder_cls::Scratch(int n)
{
    if (n > scratchCapacity) {
        ReleaseScratch();
        const size_t bytes = sizeof(ArrayAndIndex_cls) * static_cast<size_t>(n);
        // Large buffers are mapped directly (returned to the system when released) and advised
        // to use huge pages: the scatter writes all over them, so fewer TLB misses.
        void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        if (bytes >= (2u << 20))
            madvise(m, bytes, MADV_HUGEPAGE);
#endif
        scratch = static_cast<ArrayAndIndex_cls*>(m);
        scratchCapacity = n;
    }
    return scratch;
}

void ZSortOrder_cls::ReleaseScratch()
{
    if (scratch)
        munmap(scratch, sizeof(ArrayAndIndex_cls) * static_cast<size_t>(scratchCapacity));
    scratch = nullptr;
    scratchCapacity = 0;
}
