// The sort of draw orders: the exact, stable least-significant-digit radix sort on the keys
// turned into ordered 32-bit words ("Precise"), and the approximate orders of groups of 10, 100
// or 1000 entries, both split over worker threads for large orders.
#include "DRAW/ZSort.h"
#include "BASE/WorkerPool.h"
#include <algorithm>
#include <cmath>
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

// One scatter pass of items [first, end) of src into kBuckets buckets of dst, bucketOf(item)
// naming each one's bucket (a radix digit, or a key range) and convert(item) what is written for
// it (the item itself, or the packed sort's record or index); offsets holds each bucket's next slot.
template <class Src, class Dst, class BucketOf, class Convert>
void ScatterAs(const Src* src, Dst* dst, int first, int end, const BucketOf& bucketOf, const Convert& convert,
               uint32_t* offsets)
{
    if (end - first < 16 * kBuckets) {
        for (int i = first; i < end; ++i)
            dst[offsets[bucketOf(src[i])]++] = convert(src[i]);
        return;
    }
    // Items are gathered per bucket and go out kRun at a time. A full run that starts at a
    // multiple of kRun fills whole cache lines (kRun entries are three lines, kRun records two,
    // kRun indices one) and is stored past the cache, so the destination lines are not read
    // first; heads and tails are copied.
    struct alignas(64) Run {
        Dst e[kRun];
    };
    static_assert(sizeof(Run) == sizeof(Dst) * kRun, "runs are whole cache lines");
    std::unique_ptr<Run[]> runs(new Run[kBuckets]);
    uint8_t fill[kBuckets];
    uint8_t limit[kBuckets];
    const bool stream = reinterpret_cast<uintptr_t>(dst) % 16 == 0;
    for (int b = 0; b < kBuckets; ++b) {
        fill[b] = 0;
        limit[b] = static_cast<uint8_t>(kRun - offsets[b] % kRun);
    }
    for (int i = first; i < end; ++i) {
        const uint32_t b = bucketOf(src[i]);
        Run& run = runs[b];
        run.e[fill[b]] = convert(src[i]);
        if (++fill[b] == limit[b]) {
            Dst* out = dst + offsets[b];
            if (fill[b] == kRun && stream) {
                const __m128i* from = reinterpret_cast<const __m128i*>(run.e);
                __m128i* to = reinterpret_cast<__m128i*>(out);
                for (size_t w = 0; w < sizeof(Run) / 16; ++w)
                    _mm_stream_si128(to + w, _mm_load_si128(from + w));
            } else {
                std::memcpy(static_cast<void*>(out), run.e, sizeof(Dst) * fill[b]);
            }
            offsets[b] += fill[b];
            fill[b] = 0;
            limit[b] = kRun;
        }
    }
    for (int b = 0; b < kBuckets; ++b)
        if (fill[b]) {
            std::memcpy(static_cast<void*>(dst + offsets[b]), runs[b].e, sizeof(Dst) * fill[b]);
            offsets[b] += fill[b];
        }
    _mm_sfence();  // the streamed stores are visible before the pass is reported done
}

template <class BucketOf>
void Scatter(const ArrayAndIndex_cls* src, ArrayAndIndex_cls* dst, int first, int end, const BucketOf& bucketOf,
             uint32_t* offsets)
{
    ScatterAs(
        src, dst, first, end, bucketOf, [](const ArrayAndIndex_cls& e) -> const ArrayAndIndex_cls& { return e; },
        offsets);
}

// The parts of the order the sort's threads take: the key pass's own when its counts are taken
// (counts given), else even slices for at most threads threads; threads becomes their number.
std::vector<int> PartBounds(const ZSortKeyCounts_cls* counts, int n, int& threads)
{
    std::vector<int> bounds;
    if (counts) {
        bounds = counts->starts;
        threads = static_cast<int>(bounds.size()) - 1;
    } else {
        threads = std::max(1, std::min(threads, n / 65536 + 1));
        bounds.resize(static_cast<size_t>(threads) + 1);
        for (int t = 0; t <= threads; ++t)
            bounds[t] = static_cast<int>(static_cast<int64_t>(n) * t / threads);
    }
    return bounds;
}

// Each part's counts (perPart of them): the key pass's when its counts are given, else counted
// over the parts of bounds, one thread a part, by countPart(first, end, counts of the part).
template <class CountPart>
std::vector<uint32_t> PartCounts(const ZSortKeyCounts_cls* counts, const std::vector<int>& bounds, size_t perPart,
                                 const CountPart& countPart)
{
    if (counts)
        return counts->counts;
    const int parts = static_cast<int>(bounds.size()) - 1;
    std::vector<uint32_t> hist(static_cast<size_t>(parts) * perPart, 0u);
    RunThreads(parts, [&](int t) { countPart(bounds[t], bounds[t + 1], &hist[static_cast<size_t>(t) * perPart]); });
    return hist;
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

// The digits whose pass moves anything, lowest first: a digit that all n keys share (one bucket
// holds them all in hist, the parts' counts of every digit) is skipped.
std::vector<int> MovingDigits(const std::vector<uint32_t>& hist, int parts, int n)
{
    const size_t perPart = static_cast<size_t>(kDigits) * kBuckets;
    std::vector<int> digits;
    for (int d = 0; d < kDigits; ++d) {
        bool trivial = false;
        for (int b = 0; b < kBuckets; ++b) {
            uint64_t total = 0;
            for (int t = 0; t < parts; ++t)
                total += hist[t * perPart + d * kBuckets + b];
            if (total == static_cast<uint64_t>(n))
                trivial = true;
            if (total != 0)
                break;
        }
        if (!trivial)
            digits.push_back(d);
    }
    return digits;
}

// Each part's first slot per bucket of digit d: exclusive offsets, bucket-major then part, so
// that equal digits keep their order.
void DigitOffsets(const std::vector<uint32_t>& hist, int parts, int d, std::vector<uint32_t>& offsets)
{
    const size_t perPart = static_cast<size_t>(kDigits) * kBuckets;
    uint32_t running = 0;
    for (int b = 0; b < kBuckets; ++b)
        for (int t = 0; t < parts; ++t) {
            offsets[static_cast<size_t>(t) * kBuckets + b] = running;
            running += hist[t * perPart + d * kBuckets + b];
        }
}

// Returns the array that holds the sorted order: order, or the caller's scratch when copyBack is
// false and the passes ended there. counts, when valid for these n entries, are the first read's
// counts per part of the key pass, and the passes split the order as those parts do.
ArrayAndIndex_cls* RadixSort(ArrayAndIndex_cls* order, int n, int threads, ArrayAndIndex_cls* scratch,
                             bool copyBack = true, const ZSortKeyCounts_cls* counts = nullptr,
                             bool* countsUsed = nullptr)
{
    if (n < 2)
        return order;
    if (n < 256) {
        std::stable_sort(order, order + n, [](const ArrayAndIndex_cls& a, const ArrayAndIndex_cls& b) {
            return SortableKey(a.key) < SortableKey(b.key);
        });
        return order;
    }
    ScratchHolder own(nullptr, std::free);
    scratch = EnsureScratch(scratch, n, own);
    ArrayAndIndex_cls* src = order;
    ArrayAndIndex_cls* dst = scratch;
    const size_t perThread = static_cast<size_t>(kDigits) * kBuckets;
    static_assert(ZSort_cls::kDigitCounts == kDigits * kBuckets, "the key pass counts the sort's digits");
    const bool given = counts && counts->Fit(1, n, perThread);
    const std::vector<int> bounds = PartBounds(given ? counts : nullptr, n, threads);
    if (countsUsed)
        *countsUsed = given;
    auto chunk = [&bounds](int t, int& first, int& end) {
        first = bounds[t];
        end = bounds[t + 1];
    };
    // All three digits' counts in one read of the keys (or taken from the key pass): passes whose
    // digit every key shares are known before anything moves.
    std::vector<uint32_t> hist =
        PartCounts(given ? counts : nullptr, bounds, perThread, [src](int first, int end, uint32_t* h) {
            ZSort_cls::CountKeyDigits(src + first, end - first, h);
        });
    std::vector<uint32_t> offsets(static_cast<size_t>(threads) * kBuckets);
    bool moved = false;
    for (int d : MovingDigits(hist, threads, n)) {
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
        DigitOffsets(hist, threads, d, offsets);
        RunThreads(threads, [&](int t) {
            int first, end;
            chunk(t, first, end);
            Scatter(
                src, dst, first, end, [d](const ArrayAndIndex_cls& e) { return Digit(SortableKey(e.key), d); },
                &offsets[static_cast<size_t>(t) * kBuckets]);
        });
        std::swap(src, dst);
        moved = true;
    }
    // An odd number of passes ends in the work array: a caller that can take it there skips the copy back
    // (120 MB read and written at 10M entries).
    if (src != order && !copyBack && !own)
        return src;
    if (src != order)
        RunThreads(threads, [&](int t) {
            int first, end;
            chunk(t, first, end);
            std::memcpy(static_cast<void*>(order + first), src + first, sizeof(ArrayAndIndex_cls) * (end - first));
        });
    return order;
}

// The packed records of the exact sort: the key's word above the particle index, so that a
// record's upper half is what the digits are taken from.
inline uint64_t Record(const ArrayAndIndex_cls& e)
{
    return static_cast<uint64_t>(SortableKey(e.key)) << 32 | static_cast<uint32_t>(e.index);
}
inline uint32_t WordOf(uint64_t record) { return static_cast<uint32_t>(record >> 32); }
inline int IndexOf(uint64_t record) { return static_cast<int>(static_cast<uint32_t>(record)); }

}  // namespace

// The same passes as RadixSort, over the same parts and in the same order of equal keys: the
// first reads the entries and writes records, the last writes the indices alone. At 10M entries
// this moves 8 bytes an entry between the passes instead of 12, and writes 4 at the end.
void ZSort_cls::SortToIndices(const ArrayAndIndex_cls* order, int n, uint64_t* records, int* to,
                              const ZSortKeyCounts_cls* counts, bool* countsUsed)
{
    if (countsUsed)
        *countsUsed = false;
    if (n <= 0)
        return;
    int threads = WorkerPool_cls::TeamWidth();
    const size_t perThread = static_cast<size_t>(kDigits) * kBuckets;
    const bool given = counts && counts->Fit(1, n, perThread);
    const std::vector<int> bounds = PartBounds(given ? counts : nullptr, n, threads);
    if (countsUsed)
        *countsUsed = given;
    std::vector<uint32_t> hist =
        PartCounts(given ? counts : nullptr, bounds, perThread, [order](int first, int end, uint32_t* h) {
            ZSort_cls::CountKeyDigits(order + first, end - first, h);
        });
    const std::vector<int> digits = MovingDigits(hist, threads, n);
    const int passes = static_cast<int>(digits.size());
    if (passes == 0) {
        // Every key the same: the order stands as it is.
        RunThreads(threads, [&](int t) {
            for (int i = bounds[t]; i < bounds[t + 1]; ++i)
                to[i] = order[i].index;
        });
        return;
    }
    std::vector<uint32_t> offsets(static_cast<size_t>(threads) * kBuckets);
    uint64_t* halves[2] = {records, records + n};
    const uint64_t* src = nullptr;  // the records the pass reads (none in the first pass)
    for (int p = 0; p < passes; ++p) {
        const int d = digits[p];
        const bool last = p == passes - 1;
        uint64_t* dst = halves[p % 2];
        if (p > 0)
            RunThreads(threads, [&](int t) {
                uint32_t* h = &hist[t * perThread + d * kBuckets];
                std::fill(h, h + kBuckets, 0u);
                for (int i = bounds[t]; i < bounds[t + 1]; ++i)
                    ++h[Digit(WordOf(src[i]), d)];
            });
        DigitOffsets(hist, threads, d, offsets);
        RunThreads(threads, [&](int t) {
            uint32_t* slots = &offsets[static_cast<size_t>(t) * kBuckets];
            const int first = bounds[t], end = bounds[t + 1];
            auto entryDigit = [d](const ArrayAndIndex_cls& e) { return Digit(SortableKey(e.key), d); };
            auto recordDigit = [d](uint64_t r) { return Digit(WordOf(r), d); };
            if (p == 0 && last)
                ScatterAs(order, to, first, end, entryDigit, [](const ArrayAndIndex_cls& e) { return e.index; }, slots);
            else if (p == 0)
                ScatterAs(order, dst, first, end, entryDigit, Record, slots);
            else if (last)
                ScatterAs(src, to, first, end, recordDigit, IndexOf, slots);
            else
                ScatterAs(src, dst, first, end, recordDigit, [](uint64_t r) { return r; }, slots);
        });
        src = dst;
    }
}

namespace {

// The approximate orders ("Approximate 10/100/1000", K entries): the entries are split by key
// range until every range holds at most K entries (or keys that are all equal), and inside such a
// group they stay in the order they came. Groups follow each other in key order, so an entry stands
// at most K - 1 places before a smaller key. One scatter over the whole order and the splitting of
// each range in the cache replace the three scatters and the copy of the exact sort.

// The key of a word of SortableKey (NaN comes back as a NaN).
inline float KeyOfWord(uint32_t w)
{
    const uint32_t u = (w & 0x80000000u) ? (w ^ 0x80000000u) : ~w;
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline bool WordLess(const ArrayAndIndex_cls& a, const ArrayAndIndex_cls& b)
{
    return SortableKey(a.key) < SortableKey(b.key);
}

// Bucket of key x among last + 1 buckets spread evenly from lo, scale buckets per unit of key.
// Keys below lo go to the first bucket; keys above the range, +inf and NaN to the last. The map
// never decreases with the key, so buckets follow each other in key order.
inline int RangeBucket(float x, float lo, float scale, float last)
{
    float f = (x - lo) * scale;
    f = f < last ? f : last;
    f = f > 0.0f ? f : 0.0f;
    return static_cast<int>(f);
}

// Groups this small and above K are sorted exactly: cheaper than splitting them again.
const int kInsertionMax = 48;
// A range split this often still over K entries is sorted exactly (keys that pile up).
const int kMaxSplits = 4;

void InsertionSort(ArrayAndIndex_cls* e, int n)
{
    for (int i = 1; i < n; ++i) {
        const ArrayAndIndex_cls v = e[i];
        const uint32_t w = SortableKey(v.key);
        int j = i;
        for (; j > 0 && SortableKey(e[j - 1].key) > w; --j)
            e[j] = e[j - 1];
        e[j] = v;
    }
}

// A work area of each thread and splitting depth that the parts of a range are placed in: it
// stays in the cache from range to range, where placing them back into the range's own source
// would dirty a second array of the order's size that the memory then has to take back. Ranges
// larger than kKeptWork entries (keys that pile up) get an area of their own for the call, so
// that no thread keeps more than that between sorts.
const int kKeptWork = 65536;
ArrayAndIndex_cls* GroupWork(int splits, int n, ScratchHolder& own)
{
    if (n > kKeptWork)
        return EnsureScratch(nullptr, n, own);
    struct Area {
        ScratchHolder entries{nullptr, std::free};
    };
    thread_local Area areas[kMaxSplits];
    ScratchHolder& area = areas[splits].entries;
    return area ? area.get() : EnsureScratch(nullptr, kKeptWork, area);
}

// Writes the n entries of src into dst in groups of at most K entries in key order; src is left
// as it was.
void Group(const ArrayAndIndex_cls* src, ArrayAndIndex_cls* dst, int n, int K, int splits)
{
    const size_t bytes = sizeof(ArrayAndIndex_cls) * static_cast<size_t>(n);
    if (n <= K) {
        std::memcpy(static_cast<void*>(dst), src, bytes);
        return;
    }
    if (n <= kInsertionMax) {
        std::memcpy(static_cast<void*>(dst), src, bytes);
        InsertionSort(dst, n);
        return;
    }
    uint32_t wlo = 0xFFFFFFFFu, whi = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t w = SortableKey(src[i].key);
        wlo = std::min(wlo, w);
        whi = std::max(whi, w);
    }
    if (wlo == whi) {
        std::memcpy(static_cast<void*>(dst), src, bytes);
        return;  // all keys equal: any order is exact
    }
    const float lo = KeyOfWord(wlo);
    const float range = KeyOfWord(whi) - lo;
    // About K / 2 entries a part, so that few parts hold more than K.
    const int parts = std::max(2, std::min(4096, 2 * n / K));
    const float scale = static_cast<float>(parts) / range;
    if (splits >= kMaxSplits || !std::isfinite(range) || !std::isfinite(scale) || !(scale > 0.0f)) {
        std::memcpy(static_cast<void*>(dst), src, bytes);
        std::sort(dst, dst + n, WordLess);  // infinities, NaN, or keys too close to split
        return;
    }
    const float last = static_cast<float>(parts - 1);
    // Part starts and next free places, one pair of tables per depth and thread: no allocation
    // for each of the thousands of ranges.
    thread_local std::vector<int> tables[kMaxSplits];
    std::vector<int>& table = tables[splits];
    table.assign(2 * static_cast<size_t>(parts) + 1, 0);
    int* start = table.data();
    int* next = start + parts + 1;
    for (int i = 0; i < n; ++i)
        ++start[RangeBucket(src[i].key, lo, scale, last) + 1];
    for (int b = 0; b < parts; ++b) {
        next[b] = start[b];
        start[b + 1] += start[b];
    }
    // The entries are placed by part in this depth's work area, which the deeper splits read
    // (they place theirs in the next depth's).
    ScratchHolder own(nullptr, std::free);
    ArrayAndIndex_cls* placed = GroupWork(splits, n, own);
    for (int i = 0; i < n; ++i)
        placed[next[RangeBucket(src[i].key, lo, scale, last)]++] = src[i];
    // Parts of at most K entries are done as they stand: all go into dst in one copy, and only
    // the larger ones are split again.
    std::memcpy(static_cast<void*>(dst), placed, bytes);
    for (int b = 0; b < parts; ++b)
        if (start[b + 1] - start[b] > K)
            Group(placed + start[b], dst + start[b], start[b + 1] - start[b], K, splits + 1);
}

// The approximate order of n entries above the thread threshold, with scratch holding n entries.
// Returns false, having moved nothing, when the keys do not spread over the ranges (a few far
// keys, or most keys in one range): the caller then sorts exactly.
// counts, when made by the key pass for this group and these n entries, stand for the read that
// counts the key ranges, and the scatter splits the order as the key pass's parts do.
bool ApproximateSort(ArrayAndIndex_cls* order, int n, int K, int threads, ArrayAndIndex_cls* scratch,
                     const ZSortKeyCounts_cls* counts, bool* countsUsed)
{
    const bool given = counts && counts->Fit(K, n, kBuckets);
    static_assert(ZSort_cls::kRangeCounts == kBuckets, "the key pass counts the approximate orders' ranges");
    float lo, scale;
    if (given) {
        lo = counts->lo;
        scale = counts->scale;
    } else {
        // The range from a sample of the keys: keys outside it only make the end buckets larger.
        const int stride = ZSort_cls::SampleStride(n);
        std::vector<float> sample;
        sample.reserve(static_cast<size_t>(n / stride) + 1);
        for (int i = 0; i < n; i += stride)
            sample.push_back(order[i].key);
        if (!ZSort_cls::RangeOfSample(sample.data(), static_cast<int>(sample.size()), lo, scale))
            return false;
    }
    const float last = static_cast<float>(kBuckets - 1);
    auto bucketOf = [lo, scale, last](const ArrayAndIndex_cls& e) {
        return static_cast<uint32_t>(RangeBucket(e.key, lo, scale, last));
    };
    const std::vector<int> bounds = PartBounds(given ? counts : nullptr, n, threads);
    auto chunk = [&bounds](int t, int& first, int& end) {
        first = bounds[t];
        end = bounds[t + 1];
    };
    const std::vector<uint32_t> hist =
        PartCounts(given ? counts : nullptr, bounds, kBuckets, [order, lo, scale](int first, int end, uint32_t* h) {
            ZSort_cls::CountKeyRanges(order + first, end - first, lo, scale, h);
        });
    std::vector<uint32_t> offsets(static_cast<size_t>(threads) * kBuckets);
    std::vector<int> bucketStart(kBuckets + 1);
    uint32_t running = 0, largest = 0;
    for (int b = 0; b < kBuckets; ++b) {
        bucketStart[b] = static_cast<int>(running);
        for (int t = 0; t < threads; ++t) {
            offsets[static_cast<size_t>(t) * kBuckets + b] = running;
            running += hist[static_cast<size_t>(t) * kBuckets + b];
        }
        largest = std::max(largest, running - static_cast<uint32_t>(bucketStart[b]));
    }
    bucketStart[kBuckets] = n;
    // One thread splits a bucket alone: one that holds a large share of the order would leave
    // the others waiting.
    if (largest > 65536u && largest > static_cast<uint32_t>(n / std::max(4, threads)))
        return false;
    if (countsUsed)
        *countsUsed = given;
    RunThreads(threads, [&](int t) {
        int first, end;
        chunk(t, first, end);
        Scatter(order, scratch, first, end, bucketOf, &offsets[static_cast<size_t>(t) * kBuckets]);
    });
    // Buckets of one chunk after another, as threads come free.
    WorkerPool_cls::RunChunks(kBuckets, threads, 16, [&](int firstBucket, int endBucket) {
        for (int b = firstBucket; b < endBucket; ++b) {
            const int first = bucketStart[b];
            Group(scratch + first, order + first, bucketStart[b + 1] - first, K, 0);
        }
    });
    return true;
}

}  // namespace

int ZSort_cls::ApproximateGroup(int sortAlgorithm)
{
    switch (sortAlgorithm) {
    case 1:
        return 10;
    case 2:
        return 100;
    case 3:
        return 1000;
    default:
        return 1;
    }
}

void ZSort_cls::CountKeyDigits(const ArrayAndIndex_cls* e, int n, uint32_t* counts)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t k = SortableKey(e[i].key);
        ++counts[Digit(k, 0)];
        ++counts[kBuckets + Digit(k, 1)];
        ++counts[2 * kBuckets + Digit(k, 2)];
    }
}

void ZSort_cls::CountKeyRanges(const ArrayAndIndex_cls* e, int n, float lo, float scale, uint32_t* counts)
{
    const float last = static_cast<float>(kBuckets - 1);
    for (int i = 0; i < n; ++i)
        ++counts[RangeBucket(e[i].key, lo, scale, last)];
}

int ZSort_cls::SampleStride(int n)
{
    return std::max(1, n / 8192);
}

bool ZSort_cls::RangeOfSample(const float* sample, int count, float& lo, float& scale)
{
    lo = INFINITY;
    float hi = -INFINITY;
    for (int i = 0; i < count; ++i)
        if (std::isfinite(sample[i])) {
            lo = std::min(lo, sample[i]);
            hi = std::max(hi, sample[i]);
        }
    scale = static_cast<float>(kBuckets) / (hi - lo);
    return lo < hi && std::isfinite(scale) && scale > 0.0f;
}

void ZSort_cls::ZSortParallel(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch, int sortAlgorithm,
                              const ZSortKeyCounts_cls* counts)
{
    SortInEither(order, n, scratch, sortAlgorithm, true, counts);
}

ArrayAndIndex_cls* ZSort_cls::ZSortParallelInEither(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch,
                                                    int sortAlgorithm, const ZSortKeyCounts_cls* counts)
{
    return SortInEither(order, n, scratch, sortAlgorithm, scratch == nullptr, counts);
}

ArrayAndIndex_cls* ZSort_cls::SortInEither(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch,
                                           int sortAlgorithm, bool copyBack, const ZSortKeyCounts_cls* counts,
                                           bool* countsUsed)
{
    if (countsUsed)
        *countsUsed = false;
    const int threads = WorkerPool_cls::TeamWidth();
    const int group = ApproximateGroup(sortAlgorithm);
    if (group > 1 && n > PARALLEL_THRESHOLD) {
        ScratchHolder own(nullptr, std::free);
        if (ApproximateSort(order, n, group, threads, EnsureScratch(scratch, n, own), counts, countsUsed))
            return order;
        return RadixSort(order, n, threads, own ? own.get() : scratch, copyBack || own, counts, countsUsed);
    }
    return RadixSort(order, n, threads, scratch, copyBack, counts, countsUsed);
}

void ZSort_cls::ZSortSequential(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch)
{
    RadixSort(order, n, 1, scratch);
}

namespace {
// Large work buffers are mapped directly (returned to the system when released) and advised to
// use huge pages: the scatters write all over them, so fewer TLB misses.
void* MapWork(size_t bytes)
{
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (bytes >= (2u << 20))
        madvise(m, bytes, MADV_HUGEPAGE);
#endif
    return m;
}
}  // namespace

ArrayAndIndex_cls* ZSortOrder_cls::Scratch(int n)
{
    if (n > scratchCapacity) {
        ReleaseScratch();
        scratch = static_cast<ArrayAndIndex_cls*>(MapWork(sizeof(ArrayAndIndex_cls) * static_cast<size_t>(n)));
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

uint64_t* ZSortOrder_cls::PackedWork(int n)
{
    if (n > packedCapacity) {
        ReleasePacked();
        packed = static_cast<uint64_t*>(MapWork(2 * sizeof(uint64_t) * static_cast<size_t>(n)));
        packedCapacity = n;
    }
    return packed;
}

void ZSortOrder_cls::ReleasePacked()
{
    if (packed)
        munmap(packed, 2 * sizeof(uint64_t) * static_cast<size_t>(packedCapacity));
    packed = nullptr;
    packedCapacity = 0;
}
