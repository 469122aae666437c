// Depth sort: remembered conditions, the downsized fills and key workers, and the per-frame
// order build that the particle drawer and the next-frame preparation run.
#include "DRAW/ZSort.h"
#include "BASE/WorkerPool.h"
#include "APPEARANCE/DrawOption.h"
#include "BASE/ThreadCommon.h"
#include "BASE/HugePages.h"
#include "BASE/UpdateBits.h"
#include "DRAW/DrawFilters.h"
#include "PDATA/SnapData.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <new>

namespace {

wxString ThreeFloats(const float* v)
{
    wxString s;
    for (int i = 0; i < 3; ++i)
        s += wxString::Format("%f:", v[i]);
    return s;
}

// Copies n entries to dst past the cache where whole 16-byte pieces allow: dst is not read first.
void StreamEntries(ArrayAndIndex_cls* dst, const ArrayAndIndex_cls* src, int n)
{
    char* to = reinterpret_cast<char*>(dst);
    const char* from = reinterpret_cast<const char*>(src);
    size_t bytes = sizeof(ArrayAndIndex_cls) * static_cast<size_t>(n);
    const size_t head = std::min(bytes, (16 - reinterpret_cast<uintptr_t>(to) % 16) % 16);
    std::memcpy(to, from, head);
    to += head;
    from += head;
    bytes -= head;
    for (; bytes >= 16; bytes -= 16, to += 16, from += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    std::memcpy(to, from, bytes);
}

// Keys of the particles first, first + step, ... below end, written from entry out onward.
void CalcKeysTo(ArrayAndIndex_cls* out, int first, int end, int step, const float (*p)[3], const float* c,
                const float* v, int keyMode, float sign, const float* scale)
{
    const float s0 = scale ? scale[0] : 1.0f, s1 = scale ? scale[1] : 1.0f, s2 = scale ? scale[2] : 1.0f;
    for (int i = first; i < end; i += step, ++out) {
        out->index = i;
        out->weight = 4096;  // full weight: an order without filters needs no pass of its own to say so
        if (keyMode == 1) {
            float x = p[i][0] * s0, y = p[i][1] * s1, z = p[i][2] * s2;
            out->key = sign * (x * v[0] + y * v[1] + z * v[2]);
        } else {
            float dx = (p[i][0] - c[0]) * s0, dy = (p[i][1] - c[1]) * s1, dz = (p[i][2] - c[2]) * s2;
            out->key = sign * (dx * dx + dy * dy + dz * dz);
        }
    }
}

// The same keys; counts, when given, gets the counts of them that kind asks for (its group and
// range). A large order is not read again before its sort: its keys are made a block at a time
// in the cache, counted there, and stored past the cache, so that the order's memory is written
// without being read.
void CalcKeys(ArrayAndIndex_cls* out, int first, int end, int step, const float (*p)[3], const float* c,
              const float* v, int keyMode, float sign, const float* scale, uint32_t* counts = nullptr,
              const ZSortKeyCounts_cls* kind = nullptr)
{
    if (!counts) {
        CalcKeysTo(out, first, end, step, p, c, v, keyMode, sign, scale);
        return;
    }
    const int kBlock = 2048;  // 24 KB of entries
    ArrayAndIndex_cls block[kBlock];
    while (first < end) {
        const int blockEnd = static_cast<int>(std::min<int64_t>(end, first + static_cast<int64_t>(kBlock) * step));
        const int m = (blockEnd - first + step - 1) / step;
        CalcKeysTo(block, first, blockEnd, step, p, c, v, keyMode, sign, scale);
        if (kind->group == 1)
            ZSort_cls::CountKeyDigits(block, m, counts);
        else
            ZSort_cls::CountKeyRanges(block, m, kind->lo, kind->scale, counts);
        StreamEntries(out, block, m);
        out += m;
        first = blockEnd;
    }
    _mm_sfence();  // the streamed stores are visible before the part is reported done
}

}  // namespace

std::atomic<int> ZSort_cls::msPrefSortType{0};

void ZSort_cls::SetPrefSortType(int sortAlgorithm)
{
    // Each order remembers the choice it was sorted by (IsAlgorithmSame): only the orders that
    // another choice would change are built again, at their next paint.
    msPrefSortType.store(sortAlgorithm, std::memory_order_release);
}

void* ArrayAndIndex_cls::operator new[](std::size_t bytes)
{
    void* p = ::operator new[](bytes);
    AdviseHugePages(p, bytes);  // small orders hold no whole huge page
    return p;
}

void ZSort_cls::SetCondition(const SnapData_cls* snap, const DrawOption_cls* option, const float* cameraPos,
                             const float* cameraDir, int keyMode, int downsizeType)
{
    mTimeStamp = snap ? snap->timeStamp : 0;
    mbHasStamp = true;
    miDownSizing = option ? option->mCDownSizing.mValue : 1;
    miClassify = option ? option->mCClassify.mValue : 0;
    miSortOrder = option ? option->mCSortOrder.mValue : 0;
    for (int i = 0; i < 3; ++i) {
        mCameraPos[i] = cameraPos[i];
        mCameraDir[i] = cameraDir[i];
    }
    miKeyMode = keyMode;
    miDownsizeType = downsizeType;
}

bool ZSort_cls::IsConditionSame(const SnapData_cls* snap, const DrawOption_cls* option, const float* cameraPos,
                                const float* cameraDir, int keyMode, int downsizeType)
{
    miReason = 0;
    mStrReason.clear();
    auto reason = [this](int r, const wxString& text) {
        if (miReason == 0) {
            miReason = r;
            mStrReason = text;
        }
    };
    uint64_t stamp = snap ? snap->timeStamp : 0;
    if (!mbHasStamp || stamp != mTimeStamp)
        reason(1, wxString::Format("%llu and %llu", (unsigned long long)stamp, (unsigned long long)mTimeStamp));
    int down = option ? option->mCDownSizing.mValue : 1;
    int classify = option ? option->mCClassify.mValue : 0;
    int order = option ? option->mCSortOrder.mValue : 0;
    if (down != miDownSizing)
        reason(2, wxString());
    if (classify != miClassify || order != miSortOrder)
        reason(3, wxString());
    if (keyMode == 0) {
        for (int i = 0; i < 3; ++i)
            if (cameraPos[i] != mCameraPos[i]) {
                reason(4, ThreeFloats(cameraPos) + " and " + ThreeFloats(mCameraPos));
                break;
            }
    }
    for (int i = 0; i < 3; ++i)
        if (cameraDir[i] != mCameraDir[i]) {
            reason(5, ThreeFloats(cameraDir) + " and " + ThreeFloats(mCameraDir));
            break;
        }
    if (keyMode != miKeyMode)
        reason(6, wxString::Format("%d and %d", keyMode, miKeyMode));
    if (downsizeType != miDownsizeType)
        reason(7, wxString::Format("%d and %d", downsizeType, miDownsizeType));
    SetCondition(snap, option, cameraPos, cameraDir, keyMode, downsizeType);
    return miReason == 0 && !GbZSortRefresh.load(std::memory_order_acquire);
}

void ZSort_cls::RegisterFilterData(const DrawFilterFrame_cls* filters)
{
    mStrFilterStatus = filters ? filters->GetChainStatus() : wxString();
}

bool ZSort_cls::IsFilterSame(const DrawFilterFrame_cls* filters) const
{
    return (filters ? filters->GetChainStatus() : wxString()) == mStrFilterStatus;
}

int ZSort_cls::ZSortPrepareByID(ArrayAndIndex_cls* out, int n, int step, const float (*positions)[3],
                                const int32_t* ids, const float* cameraPos, const float* cameraDir, int sortType,
                                int keyMode, const float* scale)
{
    if (step < 1)
        step = 1;
    const float sign = (sortType == SORT_DESCENDING) ? -1.0f : 1.0f;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (ids[i] % step != 0)
            continue;
        // Keys as the workers compute them, rescaled keys included.
        CalcKeys(out + count, i, i + 1, 1, positions, cameraPos, cameraDir, keyMode, sign, scale);
        ++count;
    }
    return count;
}

int ZSort_cls::ZSortPrepareForType(ArrayAndIndex_cls* out, int n, int step, const uint8_t* classes)
{
    if (step < 1)
        step = 1;
    int count = 0;
    for (int i = 0; i < n; i += step, ++count) {
        out[count].index = i;
        out[count].key = classes ? static_cast<float>(classes[i]) : 0.0f;
        out[count].weight = 4096;
    }
    return count;
}

int ZSort_cls::ZSortPrepare(ArrayAndIndex_cls* out, int n, int step, const float (*positions)[3],
                            const uint8_t* classes, const int32_t* ids, const float* cameraPos,
                            const float* cameraDir, int sortType, int keyMode, int downsizeType,
                            const float* scale, ZSortKeyCounts_cls* counts)
{
    if (counts)
        counts->valid = false;
    if (step < 1)
        step = 1;
    if (n <= 0)
        return 0;
    if (downsizeType == 1 && ids)
        return ZSortPrepareByID(out, n, step, positions, ids, cameraPos, cameraDir, sortType, keyMode, scale);
    if (sortType == SORT_TYPE)
        return ZSortPrepareForType(out, n, step, classes);

    // Far-to-near (descending) or near-to-far keys; workers take whole steps so their entry
    // ranges meet exactly.
    const float sign = (sortType == SORT_DESCENDING) ? -1.0f : 1.0f;
    // One part per processor of the pool above 100,000 entries (a part of fewer than 50,000
    // costs more to hand out than to compute).
    const int workers = n < 100000 ? 1 : std::max(1, std::min(WorkerPool_cls::TeamWidth(), n / 50000));
    auto bound = [n, step, workers](int t) {
        int64_t a = static_cast<int64_t>(n) * t / workers;
        return static_cast<int>(a - a % step);
    };
    const int count = n / step;
    // The sort's counts only where it will sort on threads.
    bool counting = counts && count > PARALLEL_THRESHOLD;
    if (counting && counts->group > 1) {
        // The approximate orders' ranges span the keys of the sample that the sort would take.
        const int stride = SampleStride(count);
        std::vector<float> sample;
        sample.reserve(static_cast<size_t>(count / stride) + 1);
        for (int j = 0; j < count; j += stride) {
            ArrayAndIndex_cls e;
            CalcKeysTo(&e, j * step, j * step + 1, 1, positions, cameraPos, cameraDir, keyMode, sign, scale);
            sample.push_back(e.key);
        }
        counting = RangeOfSample(sample.data(), static_cast<int>(sample.size()), counts->lo, counts->scale);
    }
    const size_t perPart = counts && counts->group > 1 ? kRangeCounts : kDigitCounts;
    if (counting) {
        counts->starts.resize(static_cast<size_t>(workers) + 1);
        for (int t = 0; t <= workers; ++t)
            counts->starts[t] = bound(t) / step;
        counts->starts[workers] = count;
        counts->counts.assign(static_cast<size_t>(workers) * perPart, 0u);
    }
    auto part = [&](int t) {
        const int first = bound(t), end = bound(t + 1);
        CalcKeys(out + first / step, first, end, step, positions, cameraPos, cameraDir, keyMode, sign, scale,
                 counting ? &counts->counts[static_cast<size_t>(t) * perPart] : nullptr, counts);
    };
    if (workers == 1)
        part(0);
    else
        WorkerPool_cls::RunTeam(workers, part);
    if (counting)
        counts->valid = true;
    out[count].index = 0;  // end marker after the last entry
    out[count].key = 9999.0f;
    return count;
}

int ZSort_cls::ShuffleIndex(int r, int count)
{
    int j = static_cast<int>(static_cast<float>(r) * (1.0f / 2147483648.0f) * static_cast<float>(count));
    return std::min(std::max(j, 0), count - 1);
}

int ZSort_cls::Filter(ZSortOrder_cls& order, const SnapData_cls* snap, int entries, const DrawFilterFrame_cls* filters,
                      bool fullWeights)
{
    int kept = entries;
    // Without a filter the chain only sets every weight to full: entries written so are left.
    if (filters && !(fullWeights && filters->KeepsAll()))
        kept = filters->RunChainOn(order.entries, snap->position, snap->id, snap->particleNum, entries);
    RegisterFilterData(filters);
    return kept;
}

ArrayAndIndex_cls* ZSortOrder_cls::WorkFor(const ZSortOrder_cls& order)
{
    ReleaseScratch();
    if (!entries || capacity != order.capacity) {
        delete[] entries;
        entries = nullptr;
        entries = new ArrayAndIndex_cls[static_cast<size_t>(order.capacity)];
        capacity = order.capacity;
    }
    return entries;
}

void ZSortOrder_cls::ReleaseWork()
{
    ReleaseScratch();
    ReleasePacked();
    ReleaseIndices();
    delete[] entries;
    entries = nullptr;
    capacity = 0;
}

ArrayAndIndex_cls* ZSortOrder_cls::Entries() const
{
    if (!entries && identity >= 0) {
        const int n = identity;
        entries = new ArrayAndIndex_cls[static_cast<size_t>(n) + 1];  // weights 4096
        capacity = n + 1;
        // On the calling thread: readers may run on a worker of the pool themselves.
        for (int i = 0; i < n; ++i) {
            entries[i].index = i;
            entries[i].key = 0;
        }
    }
    if (!entries && indices) {
        mbEntriesMadeFromIndices = true;
        const int n = indexCount;
        entries = new ArrayAndIndex_cls[static_cast<size_t>(n) + 1];  // weights 4096
        capacity = n + 1;
        for (int i = 0; i < n; ++i) {
            entries[i].index = indices[i];
            entries[i].key = 0;
        }
        entries[n].index = 0;  // the end marker the sort leaves
        entries[n].key = 9999.0f;
    }
    return entries;
}

void ZSortOrder_cls::ReleaseIndices()
{
    delete[] indices;
    indices = nullptr;
    indexCount = 0;
    indexCapacity = 0;
}

void ZSortOrder_cls::KeepIndicesOnly(int n)
{
    // The indices go into an array of their own and the entries after them: a copy in place
    // would have the workers overwrite entries that others still read.
    ReleaseIndices();
    int* to = new int[static_cast<size_t>(n) + 1];
    AdviseHugePages(to, sizeof(int) * (static_cast<size_t>(n) + 1));
    const ArrayAndIndex_cls* from = entries;
    const int workers = n < 100000 ? 1 : std::max(1, std::min(WorkerPool_cls::TeamWidth(), n / 50000));
    auto part = [&](int t) {
        const int first = static_cast<int>(static_cast<int64_t>(n) * t / workers);
        const int end = static_cast<int>(static_cast<int64_t>(n) * (t + 1) / workers);
        for (int j = first; j < end; ++j)
            to[j] = from[j].index;
    };
    if (workers == 1)
        part(0);
    else
        WorkerPool_cls::RunTeam(workers, part);
    to[n] = 0;
    delete[] entries;
    entries = nullptr;
    capacity = 0;
    indices = to;
    indexCount = n;
    indexCapacity = n + 1;
}

void ZSort_cls::KeepIndicesAtRest(ZSortOrder_cls& order) const
{
    if (mbKeepIndicesOnly && mbSortedAtFullWeight && order.entries && !order.indices && order.identity < 0 &&
        miKeptCount < order.capacity)
        order.KeepIndicesOnly(miKeptCount);
}

int ZSort_cls::BuildOrder(ZSortOrder_cls& order, const SnapData_cls* snap, const DrawOption_cls* option,
                          const uint8_t* classes, const float* cameraPos, const float* cameraDir, int keyMode,
                          int downsizeType, const DrawFilterFrame_cls* filters, const float* scale,
                          bool clearRefresh, int sortAlgorithm, ZSortOrder_cls* keptWork)
{
    const int n = snap ? snap->particleNum : 0;
    int k = option ? option->mCDownSizing.mValue : 1;
    if (k < 1)
        k = 1;
    const int b = option ? option->mCSortOrder.mValue : 0;
    const int d = (snap && snap->id) ? downsizeType : 0;

    // Both checks run so that the conditions are remembered even when the first one fails.
    bool same = IsConditionSame(snap, option, cameraPos, cameraDir, keyMode, d);
    bool filterSame = IsFilterSame(filters);
    if (same && filterSame && (order.entries || order.identity >= 0 || order.indices) && IsAlgorithmSame(sortAlgorithm))
        return miKeptCount;

    if (b == SORT_NONE && k == 1 && d != 1 && (!filters || filters->KeepsAll())) {
        // Every particle in file order: kept as the count alone (see ZSortOrder_cls::Entries).
        delete[] order.entries;
        order.entries = nullptr;
        order.capacity = 0;
        order.identity = n;
        order.ReleaseIndices();
        order.ReleaseScratch();
        mbUnsortedValid = false;
        mbRandomValid = false;
        RegisterFilterData(filters);
        ++mBuildCount;
        miSortedGroup = 0;
        miKeptCount = n;
        if (clearRefresh)
            GbZSortRefresh.store(false, std::memory_order_release);
        return n;
    }
    order.identity = -1;
    // Indices kept from the last sort go before the entries are made: a new order holds one of
    // them. A kept work keeps their array for the next sort to write into, and gives back the
    // entries its last sort left it.
    if (keptWork && order.indices && !keptWork->indices)
        std::swap(order.indices, keptWork->indices), std::swap(order.indexCapacity, keptWork->indexCapacity);
    order.ReleaseIndices();
    const int capacity = (d == 1) ? n : n / k + 1;
    if (!order.entries && keptWork && keptWork->entries && keptWork->capacity == capacity) {
        order.entries = keptWork->entries;
        order.capacity = capacity;
        keptWork->entries = nullptr;
        keptWork->capacity = 0;
        mbUnsortedValid = false;
    }
    if (capacity != order.capacity || !order.entries) {
        delete[] order.entries;
        order.entries = new ArrayAndIndex_cls[capacity];  // weights 4096
        order.capacity = capacity;
        mbUnsortedValid = false;
    }
    ArrayAndIndex_cls* e = order.entries;

    auto fill = [&]() {
        int count = 0;
        if (d == 1) {
            for (int i = 0; i < n; ++i)
                if (snap->id[i] % k == 0)
                    e[count++].index = i;
        } else {
            for (int i = 0; i < n; i += k)
                e[count++].index = i;
        }
        return count;
    };

    int kept = miKeptCount;
    ++mBuildCount;
    miSortedGroup = 0;
    mbCountedByKeyPass = false;
    mbSortedAtFullWeight = false;
    switch (b) {
    case SORT_NONE:
        if (mbUnsortedValid && filterSame && miReason != 1) {
            break;  // the unsorted order stands as it is
        }
        if (mbUnsortedValid && miKeptCount == n / k && miReason != 1) {
            kept = Filter(order, snap, n / k, filters);
            break;
        }
        mbUnsortedValid = true;
        mbRandomValid = false;
        kept = Filter(order, snap, fill(), filters);
        break;
    case SORT_DESCENDING:
    case SORT_ASCENDING:
    case SORT_TYPE: {
        mbUnsortedValid = false;
        mbRandomValid = false;
        mKeyCounts.group = ApproximateGroup(sortAlgorithm);
        int count = n > 0 ? ZSortPrepare(e, n, k, snap->position, classes, snap->id, cameraPos, cameraDir, b,
                                         keyMode, d, scale, &mKeyCounts)
                          : 0;
        kept = Filter(order, snap, count, filters, true);  // the keys' pass wrote full weights
        mbSortedAtFullWeight = kept > PARALLEL_THRESHOLD && (!filters || filters->KeepsAll());
        // The key pass's counts hold while no filter has touched the entries.
        const ZSortKeyCounts_cls* counts = mbSortedAtFullWeight && kept == count ? &mKeyCounts : nullptr;
        if (kept > PARALLEL_THRESHOLD && keptWork && mbKeepIndicesOnly && mbSortsToIndices && mbSortedAtFullWeight &&
            ApproximateGroup(sortAlgorithm) == 1) {
            // Played frames sorted exactly at full weight: the order is its indices alone, and its
            // entries (the key pass's, now spent) the next build's to write keys into.
            int* to = keptWork->indices;
            int room = keptWork->indexCapacity;
            keptWork->indices = nullptr;
            keptWork->indexCapacity = 0;
            if (!to || room < kept + 1) {
                delete[] to;
                room = kept + 1;
                to = new int[static_cast<size_t>(room)];
                AdviseHugePages(to, sizeof(int) * static_cast<size_t>(room));
            }
            SortToIndices(e, kept, keptWork->PackedWork(kept), to, counts, &mbCountedByKeyPass);
            to[kept] = 0;  // the end marker, as KeepIndicesOnly leaves it
            order.indices = to;
            order.indexCount = kept;
            order.indexCapacity = room;
            delete[] keptWork->entries;
            keptWork->entries = order.entries;
            keptWork->capacity = order.capacity;
            order.entries = nullptr;
            order.capacity = 0;
            miSortedGroup = 1;
        } else if (kept > PARALLEL_THRESHOLD && keptWork) {
            ArrayAndIndex_cls* work = keptWork->WorkFor(order);
            ArrayAndIndex_cls* sorted = SortInEither(e, kept, work, sortAlgorithm, false, counts, &mbCountedByKeyPass);
            if (sorted == work) {
                // The sort ended in the work array: it becomes the order's entries, with what
                // follows the kept ones (the end marker), and the old entries the next work array.
                std::copy(e + kept, e + order.capacity, work + kept);
                std::swap(order.entries, keptWork->entries);
            }
            miSortedGroup = ApproximateGroup(sortAlgorithm);
        } else if (kept > PARALLEL_THRESHOLD) {
            SortInEither(e, kept, order.Scratch(kept), sortAlgorithm, true, counts, &mbCountedByKeyPass);
            miSortedGroup = ApproximateGroup(sortAlgorithm);
            // The work array lives only while the sort runs: between frames a large sorted
            // snapshot holds its order and the drawer's copies in draw order, not a third array
            // of its size (a fresh one costs a few milliseconds of page faults per sort).
            order.ReleaseScratch();
            // Sorted, the keys are done with: without filter weights the order keeps its
            // particle indices alone. (The preparation's orders, sorted frame after frame while
            // playing, keep their entries to sort in again.)
            if (mbKeepIndicesOnly && !mbSortsAgainSoon && mbSortedAtFullWeight)
                order.KeepIndicesOnly(kept);
        } else if (kept > 0)
            ZSortSequential(e, kept);
        break;
    }
    case SORT_RANDOM: {
        if (mbRandomValid && filterSame && miReason != 1)
            break;
        mbUnsortedValid = false;
        mbRandomValid = true;
        int count = fill();
        // Shuffle the particle indices; keys and weights stay in place. The scaled random
        // number can round up to count, so it is held inside the order.
        for (int i = 0; i < count; ++i) {
            int j = ShuffleIndex(std::rand(), count);
            std::swap(e[i].index, e[j].index);
        }
        kept = Filter(order, snap, count, filters);
        break;
    }
    default:
        // Unknown sort orders are refused when read; should one arrive, draw the plain
        // downsized order rather than entries whose indices were never written.
        mbUnsortedValid = false;
        mbRandomValid = false;
        kept = fill();
        break;
    }
    miKeptCount = kept;
    if (clearRefresh)
        GbZSortRefresh.store(false, std::memory_order_release);
    return kept;
}
