// ID searches over a block and the ID-to-index map used by the staged search.
#include "PDATA/PairByID.h"
#include "BASE/WorkerPool.h"
#include "PDATA/ParticleArrayPool.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <system_error>

namespace {
// Every step here can be undone (adding a constant, xor with a right shift, multiplying by an odd
// number), so two different IDs never give the same 64-bit hash. The map takes its part from the
// top bits and its slot from the low bits, so both ends must be well mixed even for consecutive
// IDs.
inline uint64_t Mix(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Scans the half-open window [centre - w, centre + w) cut to the block and returns the lowest
// index holding the ID, or -1. With centre 5, w 10 and count 100 it looks at rows 0 to 14; row
// centre + w itself is not included.
template <class T>
int Near(const T* ids, int count, int centre, T id, int w)
{
    if (!ids || count <= 0)
        return -1;
    // Computed in 64 bits because centre plus or minus w could leave the range of int near its
    // ends.
    const long long lo64 = static_cast<long long>(centre) - w;
    if (lo64 > count)
        return -1;
    const int lo = static_cast<int>(std::max<long long>(0, lo64));
    const int hi = static_cast<int>(std::min<long long>(static_cast<long long>(centre) + w, count));
    for (int i = lo; i < hi; ++i)
        if (ids[i] == id)
            return i;
    return -1;
}

template <class T>
int Full(const T* ids, int count, T id)
{
    if (!ids || count <= 0)
        return -1;
    for (int i = 0; i < count; ++i)
        if (ids[i] == id)
            return i;
    return -1;
}

// Merge step over ascending IDs: the cursor remembers where the last search stopped, so a run of
// rising IDs costs one walk through the list. Both the list and the successive requests must be
// ascending, otherwise existing IDs are reported as absent.
template <class T>
int From(const T* ids, int count, int* cursor, T id)
{
    int s = *cursor;
    if (!ids || s < 0 || s >= count)
        return -1;
    // The cursor moves past a match, so a repeated ID is handed out row by row: with IDs {5, 5},
    // two requests for 5 return 0 and then 1.
    if (ids[s] == id) {
        *cursor = s + 1;
        return s;
    }
    // The wanted ID would lie before the cursor, so it is absent. The cursor stays, since its row
    // may match a later, larger ID.
    if (id < ids[s])
        return -1;
    for (int r = s + 1;; ++r) {
        if (r >= count) {
            *cursor = count;
            return -1;
        }
        if (ids[r] == id) {
            *cursor = r + 1;
            return r;
        }
        // Passed the place where the ID would be. The cursor goes to the last row below it and
        // never behind its start: with IDs {2, 4, 7}, cursor 0 and ID 5, the walk stops at row 2
        // and leaves the cursor at 1, from where a request for 7 still finds row 2.
        if (ids[r] > id) {
            *cursor = r - 1;
            return -1;
        }
    }
}

// Half-widths in rows, ascending; Staged relies on this order to prefer the nearest window. Its
// last entry must match the widest value of StagedMaxHalfWidth, because the loops there run
// through all four.
const int kStages[4] = {10, 100, 1000, 10000};
}  // namespace

// ---- IDIndexMap_cls ----

namespace {
// The overload is chosen by the ID width and sets just one pointer; the other keeps the null that
// BuildT gave it, which is how PrefetchEntry tells the widths apart.
inline void SetIdPointers(const int32_t* ids, const int32_t*& p32, const int64_t*&) { p32 = ids; }
inline void SetIdPointers(const int64_t* ids, const int32_t*&, const int64_t*& p64) { p64 = ids; }
}  // namespace

// Fills one part's open-addressing table. A slot holds the lowest index of its ID, and mNext links
// to the next higher one: IDs {7, 9, 7} give slot 0 for ID 7, mNext[0] = 2 and mNext[2] = -1.
// Several parts can run at once because each reads the whole list but writes only its own slots
// and the mNext rows of IDs that hash to it.
template <class T>
void IDIndexMap_cls::BuildPart(const T* ids, int p)
{
    Part& part = mParts[static_cast<size_t>(p)];
    const int parts = static_cast<int>(mParts.size());
    // Descending insertion at the chain head leaves every chain in ascending index order.
    for (int i = mCount - 1; i >= 0; --i) {
        const int64_t key = static_cast<int64_t>(ids[i]);
        const uint64_t h = Mix(static_cast<uint64_t>(key));
        // The test for more than one part must come first: with a single part mPartShift is 64,
        // and shifting a 64-bit value by 64 is undefined.
        if (parts > 1 && static_cast<int>(h >> mPartShift) != p)
            continue;
        size_t s = static_cast<size_t>(h) & part.mask;
        // Linear probing ends at the same ID or at an empty slot, so the table must never be full.
        while (part.slots[s] >= 0 && KeyAt(part.slots[s]) != key)
            s = (s + 1) & part.mask;
        if (part.slots[s] >= 0)
            mNext[static_cast<size_t>(i)] = part.slots[s];
        part.slots[s] = i;
    }
}

template <class T>
void IDIndexMap_cls::BuildT(const T* ids, int count)
{
    mCount = count < 0 ? 0 : count;
    mIds32 = nullptr;
    mIds64 = nullptr;
    SetIdPointers(ids, mIds32, mIds64);
    mNext.assign(static_cast<size_t>(mCount), -1);
    int parts = 1;
    // Large lists are split into a power of two of parts, at most 16 and not above the team width;
    // a width of 6 gives 4 parts. A power of two lets the top hash bits name the part directly.
    if (mCount >= 1000000) {
        const int width = WorkerPool_cls::TeamWidth();
        while (parts < 16 && parts * 2 <= width)
            parts *= 2;
    }
    int bits = 0;
    while ((1 << bits) < parts)
        ++bits;
    // With 4 parts, bits is 2 and the shift 62, so the hash's top two bits give a part from 0 to
    // 3.
    mPartShift = 64 - bits;
    // A power of two, so that cap - 1 works as the probe mask, and at least one and a half times
    // the IDs expected per part: 1,000,000 IDs in 4 parts ask for 375,000 slots and get 524,288.
    size_t cap = 16;
    while (cap < static_cast<size_t>(mCount) * 3 / 2 / static_cast<size_t>(parts))
        cap <<= 1;
    // The vector gets its final size before the team starts, since the tasks hold references into
    // it.
    mParts.resize(static_cast<size_t>(parts));
    if (!ids)
        return;
    auto build = [this, ids, cap](int p) {
        mParts[static_cast<size_t>(p)].slots.assign(cap, -1);
        mParts[static_cast<size_t>(p)].mask = cap - 1;
        BuildPart(ids, p);
    };
    if (parts == 1) {
        build(0);
        return;
    }
    WorkerPool_cls::RunTeam(parts, build);
}

void IDIndexMap_cls::Build(const int32_t* ids, int count) { BuildT(ids, count); }
void IDIndexMap_cls::Build(const int64_t* ids, int count) { BuildT(ids, count); }

// Must choose part and slot exactly as BuildPart does. Returns the lowest index with this ID, the
// head of its chain, or -1 once the probe meets an empty slot.
int IDIndexMap_cls::First(int64_t id) const
{
    if (mCount <= 0 || mParts.empty())
        return -1;
    const uint64_t h = Mix(static_cast<uint64_t>(id));
    const Part& part = mParts[mParts.size() > 1 ? static_cast<size_t>(h >> mPartShift) : 0];
    if (part.slots.empty())
        return -1;
    size_t s = static_cast<size_t>(h) & part.mask;
    while (part.slots[s] >= 0) {
        if (KeyAt(part.slots[s]) == id)
            return part.slots[s];
        s = (s + 1) & part.mask;
    }
    return -1;
}

// First half of a two-step warm-up for lookups in bulk: this call asks for the slot's cache line,
// and a later PrefetchEntry reads that slot and asks for what lies behind it.
void IDIndexMap_cls::PrefetchSlot(int64_t id) const
{
    if (mCount <= 0 || mParts.empty())
        return;
    const uint64_t h = Mix(static_cast<uint64_t>(id));
    const Part& part = mParts[mParts.size() > 1 ? static_cast<size_t>(h >> mPartShift) : 0];
    if (!part.slots.empty())
        __builtin_prefetch(&part.slots[static_cast<size_t>(h) & part.mask]);
}

// Looks at the home slot alone, without comparing the ID or probing further. The returned index
// may therefore belong to another ID that hashed there, so it is a hint for prefetching and not a
// search result.
int IDIndexMap_cls::PrefetchEntry(int64_t id) const
{
    if (mCount <= 0 || mParts.empty())
        return -1;
    const uint64_t h = Mix(static_cast<uint64_t>(id));
    const Part& part = mParts[mParts.size() > 1 ? static_cast<size_t>(h >> mPartShift) : 0];
    if (part.slots.empty())
        return -1;
    const int i = part.slots[static_cast<size_t>(h) & part.mask];
    if (i < 0)
        return -1;
    if (mIds64)
        __builtin_prefetch(&mIds64[i]);
    else
        __builtin_prefetch(&mIds32[i]);
    __builtin_prefetch(&mNext[static_cast<size_t>(i)]);
    return i;
}

// Follows a chain from First and returns its lowest index in [lo, hi). Chains ascend, so the walk
// can stop at hi: for 3, 40, 900 with lo 20 and hi 120 it returns 40.
int IDIndexMap_cls::FirstIn(int first, int lo, int hi) const
{
    for (int i = first; i >= 0 && i < hi; i = Next(i))
        if (i >= lo)
            return i;
    return -1;
}

// ---- ThreadInterporateCommon_cls ----

int ThreadInterporateCommon_cls::StagedMaxHalfWidth(int limit)
{
    if (limit == 1)
        return 100;
    if (limit >= 2)
        return 10000;
    // Zero or a negative limit means no bound; Staged then falls back to the whole block.
    return -1;
}

namespace {
// The staged search: windows of +-10, +-100, +-1000, +-10000 up to the limit's widest,
// then (limit 0) the whole block. The first window holding the ID decides, lowest index wins.
template <class T>
int Staged(const T* ids, int count, IDIndexMapLazy_cls* lazy, int centre, T id, int limit)
{
    if (!ids || count <= 0)
        return -1;
    const int widest = ThreadInterporateCommon_cls::StagedMaxHalfWidth(limit);
    const int r10 = Near(ids, count, centre, id, kStages[0]);
    if (r10 >= 0)
        return r10;
    int stage = 1;
    // Once the map exists, the +-100 window is answered by it too (same answer, no scan);
    // before that, particles found within +-100 do not make anyone build it.
    const IDIndexMap_cls* map = lazy && widest != 100 ? lazy->IfBuilt() : nullptr;
    if (!map) {
        const int r100 = Near(ids, count, centre, id, kStages[1]);
        if (r100 >= 0)
            return r100;
        if (widest == 100)
            return -1;
        stage = 2;
        // The first particle not found within +-100 pays for building the map; other threads
        // arriving meanwhile wait in Get for the same map.
        if (lazy)
            map = lazy->Get();
    }
    if (map) {
        const int first = map->First(static_cast<int64_t>(id));
        // The map covers the whole block, so an ID missing from it cannot be in any window.
        if (first < 0)
            return -1;
        for (; stage < 4; ++stage) {
            const int w = kStages[stage];
            const long long lo64 = static_cast<long long>(centre) - w;
            // The window starts behind the end of the block, but a wider one may still reach back
            // into it: centre 5000 with count 1000 skips +-1000 and is searched at +-10000.
            if (lo64 > count)
                continue;
            const int lo = static_cast<int>(std::max<long long>(0, lo64));
            const int hi = static_cast<int>(std::min<long long>(static_cast<long long>(centre) + w, count));
            const int r = map->FirstIn(first, lo, hi);
            if (r >= 0)
                return r;
        }
        // Without a bound the chain head is the lowest index in the block, the same answer Full
        // gives on the path without a map.
        return widest >= 0 ? -1 : first;
    }
    for (; stage < 4; ++stage) {
        const int r = Near(ids, count, centre, id, kStages[stage]);
        if (r >= 0)
            return r;
    }
    return widest >= 0 ? -1 : Full(ids, count, id);
}
}  // namespace

// Builds the map once for all threads: callers that come during the build block until it is done.
// If the build throws, call_once stays open and the next caller tries again.
const IDIndexMap_cls* IDIndexMapLazy_cls::Get()
{
    std::call_once(mOnce, [this] {
        if (mIdsLong)
            mpMap->Build(mIdsLong, mCount);
        else
            mpMap->Build(mIds, mCount);
        // Stored after the build with release order, so a thread that reads true with acquire
        // order also sees the finished tables.
        mReady.store(true, std::memory_order_release);
    });
    return mpMap;
}

int ThreadInterporateCommon_cls::SearchIDNear(int centre, int id, int halfWidth) const
{
    return Near<int32_t>(mpID, mCount, centre, id, halfWidth);
}

int ThreadInterporateCommon_cls::SearchIDFull(int id) const
{
    return Full<int32_t>(mpID, mCount, id);
}

int ThreadInterporateCommon_cls::SearchIDNearBy(int centre, int id, int limit) const
{
    return Staged<int32_t>(mpID, mCount, mpIDMap, centre, id, limit);
}

// The position lives with the caller, so several threads can walk the same list with a cursor
// each; SortedCursorStart gives a starting value in mid-list.
int ThreadInterporateCommon_cls::SearchIDFrom(int* cursor, int id) const
{
    return From<int32_t>(mpID, mCount, cursor, id);
}

int ThreadInterporateCommon_cls::SearchIDLongNear(int centre, long long id, int halfWidth) const
{
    return Near<int64_t>(mpIDLong, mCount, centre, id, halfWidth);
}

int ThreadInterporateCommon_cls::SearchIDLongFull(long long id) const
{
    return Full<int64_t>(mpIDLong, mCount, id);
}

int ThreadInterporateCommon_cls::SearchIDLongNearBy(int centre, long long id, int limit) const
{
    return Staged<int64_t>(mpIDLong, mCount, mpIDMap, centre, id, limit);
}

int ThreadInterporateCommon_cls::SearchIDLongFrom(int* cursor, long long id) const
{
    return From<int64_t>(mpIDLong, mCount, cursor, id);
}

// Index of the first ID not below the given one, by binary search over an ascending list. IDs {2,
// 4, 4, 9} give 1 for ID 4 and 4 for ID 10; the latter equals the count, which the cursor search
// answers with -1.
int ThreadInterporateCommon_cls::SortedCursorStart(int64_t id) const
{
    if (mCount <= 0)
        return 0;
    if (mpIDLong)
        return static_cast<int>(std::lower_bound(mpIDLong, mpIDLong + mCount, id) - mpIDLong);
    // The comparison widens the stored 32-bit ID instead of narrowing the wanted one, which could
    // turn a large ID into a different small one.
    if (mpID)
        return static_cast<int>(std::lower_bound(mpID, mpID + mCount, id,
                                                 [](int32_t a, int64_t b) { return a < b; }) - mpID);
    return 0;
}

// ---- SortedIDOrder_cls ----

namespace {
constexpr int kRadixBits = 11;

// Flipping the sign bit makes unsigned order equal signed order, so negative IDs sort before zero:
// -1 becomes 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000.
inline uint64_t OrderedKey(int64_t id) { return static_cast<uint64_t>(id) ^ 0x8000000000000000ULL; }

// Stable radix sort of entries by key in two stages, so that only one pass moves the whole array
// through memory: the highest varying 11 bits split the entries into buckets (each part counts
// its slice, then scatters it into a work buffer), and every bucket, small enough to stay in
// cache, is then sorted on its remaining varying bits by LSD passes of 8 bits and written back
// into `a`. Buckets are claimed by the workers one after another. The work buffer comes from the
// pool of released arrays (faulting fresh pages in would cost more than the sort).
void RadixSortEntries(SortedIDOrder_cls::Entry* a, size_t n, int workers)
{
    using Entry = SortedIDOrder_cls::Entry;
    if (n < 2)
        return;
    // About one worker per 65536 entries, so small arrays do not start a team: 200,000 entries use
    // at most 4.
    const int T = std::max(1, std::min<int>(workers, static_cast<int>(n / 65536) + 1));
    // The slices cover the array without gap or overlap. Counting and scattering must use the same
    // ones, because a part's offsets fit just the entries it counted.
    auto slice = [n, T](int t, size_t& first, size_t& end) {
        first = n * static_cast<size_t>(t) / static_cast<size_t>(T);
        end = n * static_cast<size_t>(t + 1) / static_cast<size_t>(T);
    };
    auto team = [T](const std::function<void(int)>& work) {
        if (T == 1)
            work(0);
        else
            WorkerPool_cls::RunTeam(T, work);
    };
    // Which bits vary at all: OR of every key XOR the first.
    std::vector<uint64_t> varying(static_cast<size_t>(T), 0);
    const uint64_t k0 = a[0].key;
    team([&](int t) {
        size_t first, end;
        slice(t, first, end);
        uint64_t v = 0;
        for (size_t i = first; i < end; ++i)
            v |= a[i].key ^ k0;
        varying[static_cast<size_t>(t)] = v;
    });
    uint64_t bits = 0;
    for (uint64_t v : varying)
        bits |= v;
    // All keys are equal, so the order is already final; the search for the top bit below would
    // also find none.
    if (bits == 0)
        return;
    int top = 63;
    while (!((bits >> top) & 1))
        --top;
    // Bits above `top` are equal in every key, so the digit below it orders the buckets.
    const int width = std::min(kRadixBits, top + 1);
    // For keys that vary in their lowest 20 bits, top is 19, width 11 and shift 9: 2048 buckets,
    // with 9 bits left to sort inside each. If 11 bits or fewer are in play, shift is 0 and the
    // scatter alone sorts.
    const int shift = top + 1 - width;
    const size_t buckets = size_t(1) << width;
    // Bits above top are equal but not necessarily zero (the flipped sign bit is set for IDs from
    // 0 up), so they must be masked off.
    const uint64_t mask = buckets - 1;
    const size_t bytes = n * sizeof(Entry);
    Entry* b = static_cast<Entry*>(ParticleArrayPool_cls::Acquire(bytes, ParticleArrayRole::SortedID));
    std::vector<size_t> counts(static_cast<size_t>(T) * buckets, 0);
    team([&](int t) {
        size_t first, end;
        slice(t, first, end);
        size_t* c = &counts[static_cast<size_t>(t) * buckets];
        for (size_t i = first; i < end; ++i)
            ++c[(a[i].key >> shift) & mask];
    });
    // Offsets bucket-major, then part: equal digits keep their order.
    std::vector<size_t> bucketStart(buckets + 1);
    size_t at = 0;
    // Turns counts into write positions. Two parts counting 3 and 2 entries for digit 0, and 1 and
    // 4 for digit 1, start at 0, 3, 5 and 6, and the buckets at 0 and 5.
    for (size_t d = 0; d < buckets; ++d) {
        bucketStart[d] = at;
        for (int t = 0; t < T; ++t) {
            size_t& c = counts[static_cast<size_t>(t) * buckets + d];
            const size_t k = c;
            c = at;
            at += k;
        }
    }
    bucketStart[buckets] = at;
    // Each part writes only into the ranges reserved for it, so the scatter needs no locks.
    team([&](int t) {
        size_t first, end;
        slice(t, first, end);
        size_t* c = &counts[static_cast<size_t>(t) * buckets];
        for (size_t i = first; i < end; ++i)
            b[c[(a[i].key >> shift) & mask]++] = a[i];
    });
    // The 8-bit digits below the bucket digit in which some keys differ.
    std::vector<int> passes;
    // The last digit may be narrower than 8 bits: with shift 9, the digit at bit 8 is tested on
    // one bit, since the higher ones belong to the bucket digit.
    for (int s = 0; s < shift; s += 8)
        if ((bits >> s) & 0xFFu & ((s + 8 <= shift) ? 0xFFu : ((1u << (shift - s)) - 1)))
            passes.push_back(s);
    // Hands every bucket to one worker. Relaxed order is enough, as only the uniqueness of the
    // number matters.
    std::atomic<size_t> nextBucket{0};
    const size_t P = passes.size();
    team([&](int) {
        std::vector<Entry> tmp;
        std::vector<size_t> hist(P * 256);
        std::vector<size_t> live;
        for (size_t d; (d = nextBucket.fetch_add(1, std::memory_order_relaxed)) < buckets;) {
            const size_t first = bucketStart[d], m = bucketStart[d + 1] - first;
            if (m == 0)
                continue;
            Entry* src = b + first;
            Entry* const out = a + first;
            if (P > 0 && m > 1) {
                // Every digit's counts in one read; digits all keys of the bucket share are skipped.
                std::fill(hist.begin(), hist.end(), 0);
                // Counts do not depend on the order of the entries, so all passes can be counted
                // before the first one moves anything. Bucket bits that slip into the last digit
                // are equal within the bucket and change nothing.
                for (size_t i = 0; i < m; ++i) {
                    const uint64_t key = src[i].key;
                    for (size_t p = 0; p < P; ++p)
                        ++hist[p * 256 + ((key >> passes[p]) & 0xFF)];
                }
                live.clear();
                for (size_t p = 0; p < P; ++p) {
                    size_t* c = &hist[p * 256];
                    if (c[(src[0].key >> passes[p]) & 0xFF] == m)
                        continue;
                    live.push_back(p);
                    size_t at = 0;
                    for (int k = 0; k < 256; ++k) {
                        const size_t x = c[k];
                        c[k] = at;
                        at += x;
                    }
                }
                // A single pass goes straight from the work buffer to the output; the extra buffer
                // is needed from two passes on.
                if (tmp.size() < m && live.size() > 1)
                    tmp.resize(m);
                for (size_t q = 0; q < live.size(); ++q) {
                    const int sh = passes[live[q]];
                    size_t* c = &hist[live[q] * 256];
                    // The last pass always lands in the output and the earlier ones alternate, so
                    // source and target never coincide: three passes go b, tmp, b, a.
                    Entry* dst = q + 1 == live.size() ? out : (src == tmp.data() ? b + first : tmp.data());
                    for (size_t i = 0; i < m; ++i)
                        dst[c[(src[i].key >> sh) & 0xFF]++] = src[i];
                    src = dst;
                }
            }
            // No pass was needed, so the bucket still lies in the work buffer and has to be copied
            // back.
            if (src != out)
                std::memcpy(static_cast<void*>(out), src, m * sizeof(Entry));
        }
    });
    ParticleArrayPool_cls::Release(b, bytes, ParticleArrayRole::SortedID);
}
}  // namespace

// A list is recognised by its address and length, not its contents. IDs changed in place need a
// Clear before Build, or the old order is kept.
bool SortedIDOrder_cls::IsBuiltFor(const int32_t* ids32, const int64_t* ids64, int count) const
{
    const void* ids = ids64 ? static_cast<const void*>(ids64) : static_cast<const void*>(ids32);
    return ids && mpIds == ids && mCount == count;
}

void SortedIDOrder_cls::Build(const int32_t* ids32, const int64_t* ids64, int count, int workers)
{
    if (IsBuiltFor(ids32, ids64, count))
        return;
    Clear();
    if (count <= 0 || (!ids32 && !ids64))
        return;
    const size_t bytes = static_cast<size_t>(count) * sizeof(Entry);
    Entry* e = static_cast<Entry*>(ParticleArrayPool_cls::Acquire(bytes, ParticleArrayRole::SortedID));
    const int T = std::max(1, std::min(workers, count / 65536 + 1));
    auto fill = [&](int t) {
        const size_t first = static_cast<size_t>(count) * static_cast<size_t>(t) / static_cast<size_t>(T);
        const size_t end = static_cast<size_t>(count) * static_cast<size_t>(t + 1) / static_cast<size_t>(T);
        // The key is widened to 64 bits for both ID types, so the orders of a 32-bit and a 64-bit
        // step can be joined. The index keeps the original row, which sorting would otherwise
        // lose.
        for (size_t i = first; i < end; ++i)
            e[i] = {OrderedKey(ids64 ? ids64[i] : static_cast<int64_t>(ids32[i])), static_cast<int32_t>(i), 0};
    };
    // The array belongs to no member yet, so a failure must return it to the pool here; the object
    // stays cleared.
    try {
        if (T == 1)
            fill(0);
        else
            WorkerPool_cls::RunTeam(T, fill);
        RadixSortEntries(e, static_cast<size_t>(count), workers);
    } catch (...) {
        ParticleArrayPool_cls::Release(e, bytes, ParticleArrayRole::SortedID);
        throw;
    }
    mpEntries = e;
    mCount = count;
    mpIds = ids64 ? static_cast<const void*>(ids64) : static_cast<const void*>(ids32);
    mBytes.store(bytes, std::memory_order_relaxed);
    ParticleArrayPool_cls::NoteMemoryChange();
}

void SortedIDOrder_cls::Clear()
{
    // The size is worked out from mCount, so the release must come before the count is reset.
    if (mpEntries)
        ParticleArrayPool_cls::Release(mpEntries, static_cast<size_t>(mCount) * sizeof(Entry),
                                       ParticleArrayRole::SortedID);
    mpEntries = nullptr;
    mCount = 0;
    mpIds = nullptr;
    mBytes.store(0, std::memory_order_relaxed);
    ParticleArrayPool_cls::NoteMemoryChange();
}

// Merges two sorted orders and writes, at each original row of the earlier step, the later step's
// row with the same ID, kNoPartner, or kPartnerAmbiguous. The partner array needs room for every
// row of the earlier step. If that step is empty, nothing is written.
void JoinSortedIDs(const SortedIDOrder_cls& earlier, const SortedIDOrder_cls& later, int32_t* partner, int workers)
{
    const SortedIDOrder_cls::Entry* A = earlier.Data();
    const SortedIDOrder_cls::Entry* B = later.Data();
    const size_t na = static_cast<size_t>(earlier.Count()), nb = static_cast<size_t>(later.Count());
    if (na == 0)
        return;
    const int T = std::max(1, std::min<int>(workers, static_cast<int>(na / 65536) + 1));
    auto part = [&](int t) {
        const size_t first = na * static_cast<size_t>(t) / static_cast<size_t>(T);
        const size_t end = na * static_cast<size_t>(t + 1) / static_cast<size_t>(T);
        if (first >= end)
            return;
        // Each part finds its own start in the later step by binary search, so no part depends on
        // where the one before it ended.
        size_t c = static_cast<size_t>(
            std::lower_bound(B, B + nb, A[first].key,
                             [](const SortedIDOrder_cls::Entry& e, uint64_t k) { return e.key < k; }) -
            B);
        for (size_t i = first; i < end; ++i) {
            const uint64_t key = A[i].key;
            while (c < nb && B[c].key < key)
                ++c;
            int32_t p = kNoPartner;
            // The cursor stays on a match, so a repeated ID in the earlier step gets the same
            // partner each time; a repeat in the later step is ambiguous. Earlier IDs 5, 5, 8
            // against later 5, 8, 8 give the row of 5 twice and then kPartnerAmbiguous.
            if (c < nb && B[c].key == key)
                p = c + 1 < nb && B[c + 1].key == key ? kPartnerAmbiguous : B[c].index;
            // Each original row occurs once in the sorted order, so the parts never write the same
            // element.
            partner[A[i].index] = p;
        }
    };
    if (T == 1)
        part(0);
    else
        WorkerPool_cls::RunTeam(T, part);
}
