// Finding a particle of one block again in another block by its ID: windowed, staged, full
// and sorted-cursor searches for 32- and 64-bit IDs. Base of the interpolation rate workers;
// also used by the file reader and the locus filter.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// ID -> indices of a block, built once per interpolation job so that searches reaching past
// the small windows cost O(1) instead of a scan of the whole block. Indices sharing an ID are
// chained in ascending order, so every staged search gives exactly the scan's answer.
class IDIndexMap_cls {
public:
    void Build(const int32_t* ids, int count);
    void Build(const int64_t* ids, int count);
    bool IsBuilt() const { return mCount >= 0; }
    // Lowest index holding id, -1 when none.
    int First(int64_t id) const;
    // Next index after i with the same ID, -1 when none.
    int Next(int i) const { return mNext[static_cast<size_t>(i)]; }
    // Lowest index inside [lo, hi) on the chain that starts at first (from First), -1 when none.
    int FirstIn(int first, int lo, int hi) const;
    // Cache hints for a lookup of id some iterations later (random reads dominate the
    // pairing): PrefetchSlot first, PrefetchEntry a few iterations after it; the latter
    // returns the index its slot holds (-1 empty; maybe another ID's) so the caller can
    // bring its own data at that index in too.
    void PrefetchSlot(int64_t id) const;
    int PrefetchEntry(int64_t id) const;

private:
    // The map is split by the hash's top bits into parts built at the same time by several
    // threads; each part keeps its chains in ascending index order. A slot holds only the
    // lowest index of its ID (-1 empty); the key is read from the ID array itself, which keeps
    // the table small (fresh memory is slow to fault in).
    struct Part {
        std::vector<int32_t> slots;
        size_t mask = 0;
    };
    int64_t KeyAt(int i) const { return mIds64 ? mIds64[i] : static_cast<int64_t>(mIds32[i]); }
    const int32_t* mIds32 = nullptr;
    const int64_t* mIds64 = nullptr;
    template <class T> void BuildT(const T* ids, int count);
    template <class T> void BuildPart(const T* ids, int part);
    std::vector<Part> mParts;
    std::vector<int32_t> mNext;
    int mPartShift = 64;
    int mCount = -1;
};

// An ID map built on first use by whichever worker needs it first; the others wait for it.
// Particles that keep their place between snapshots never pay for it.
class IDIndexMapLazy_cls {
public:
    // storage: a map whose memory is reused from job to job (null: one of its own).
    IDIndexMapLazy_cls(const int32_t* ids, const int64_t* idsLong, int count, IDIndexMap_cls* storage = nullptr)
        : mpMap(storage ? storage : &mOwn), mIds(ids), mIdsLong(idsLong), mCount(count) {}
    const IDIndexMap_cls* Get();
    // The map when some worker has built it already, else null (never builds).
    const IDIndexMap_cls* IfBuilt() const { return mReady.load(std::memory_order_acquire) ? mpMap : nullptr; }

private:
    std::once_flag mOnce;
    std::atomic<bool> mReady{false};
    IDIndexMap_cls mOwn;
    IDIndexMap_cls* mpMap;
    const int32_t* mIds;
    const int64_t* mIdsLong;
    int mCount;
};

// The (ID, index) pairs of one block in ascending ID order (equal IDs by ascending index), for
// pairing two blocks by one merge. The block keeps it, so the two interpolation jobs that pair
// the block (as the earlier and as the later step) sort it once; it is dropped when the block's
// arrays change. Built by the one running driver; read by its workers.
class SortedIDOrder_cls {
public:
    struct Entry {
        uint64_t key;  // the ID with its sign bit flipped: unsigned order is the ID order
        int32_t index;
        int32_t unused;
    };
    // Sorts the IDs (64-bit when ids64 is set) on up to `workers` pool threads, unless this
    // order was built for the same array and count already. May throw std::bad_alloc.
    void Build(const int32_t* ids32, const int64_t* ids64, int count, int workers);
    bool IsBuiltFor(const int32_t* ids32, const int64_t* ids64, int count) const;
    // Gives the storage back to the pool of released arrays.
    void Clear();
    const Entry* Data() const { return mpEntries; }
    int Count() const { return mCount; }
    // Bytes held (for the block's memory estimate, read from any thread).
    size_t Bytes() const { return mBytes.load(std::memory_order_relaxed); }

    SortedIDOrder_cls() = default;
    ~SortedIDOrder_cls() { Clear(); }
    SortedIDOrder_cls(const SortedIDOrder_cls&) = delete;
    SortedIDOrder_cls& operator=(const SortedIDOrder_cls&) = delete;

private:
    Entry* mpEntries = nullptr;
    int mCount = 0;
    const void* mpIds = nullptr;
    std::atomic<size_t> mBytes{0};
};

// What a partner array entry may hold besides an index: no partner, or an ID that occurs more
// than once in the later block (resolved by the staged search, whose windows decide then).
constexpr int32_t kNoPartner = -1;
constexpr int32_t kPartnerAmbiguous = -2;
// partner[i] for every particle i of the earlier block: its ID's index in the later block, by
// one merge of the two sorted orders split over `workers` pool threads.
void JoinSortedIDs(const SortedIDOrder_cls& earlier, const SortedIDOrder_cls& later, int32_t* partner,
                   int workers);

class ThreadInterporateCommon_cls {
public:
    int32_t* mpID = nullptr;
    int64_t* mpIDLong = nullptr;
    unsigned char (*mpColorRGBA)[4] = nullptr;
    int mCount = 0;
    // Optional map over the same IDs; when set, the stages past +-100 resolve through it.
    IDIndexMapLazy_cls* mpIDMap = nullptr;

    int SearchIDNear(int centre, int id, int halfWidth) const;
    int SearchIDFull(int id) const;
    int SearchIDNearBy(int centre, int id, int limit) const;
    int SearchIDFrom(int* cursor, int id) const;
    int SearchIDLongNear(int centre, long long id, int halfWidth) const;
    int SearchIDLongFull(long long id) const;
    int SearchIDLongNearBy(int centre, long long id, int limit) const;
    int SearchIDLongFrom(int* cursor, long long id) const;

    // Cursor for a sorted search whose first wanted ID is id: the first index whose ID is
    // not below it (what walking the cursor from 0 would reach), in O(log n).
    int SortedCursorStart(int64_t id) const;

    // Widest window the staged search tries for a limit: 0 the whole block (-1 here),
    // 1 ("Near 100") +-100, 2 or more ("Near 10000") +-10,000.
    static int StagedMaxHalfWidth(int limit);
};
