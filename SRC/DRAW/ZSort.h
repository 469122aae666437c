// Depth sort of the drawn snapshot: the draw-order entries, the key fills, the exact and the
// approximate parallel sorts and the remembered conditions that let an unchanged scene reuse its order.
// Used by the particle drawer for the current order and by the next-frame preparation.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>
#include <wx/string.h>

class SnapData_cls;
class DrawOption_cls;
class DrawFilterFrame_cls;

// One entry of a draw order. Orders are ascending by key.
class ArrayAndIndex_cls {
public:
    ArrayAndIndex_cls() : weight(4096) {}
    int index;
    float key;
    uint16_t weight;  // filter weight, 4096 = 1.0
    bool operator<(const ArrayAndIndex_cls& o) const { return key < o.key; }
    // An order of millions of entries is fresh memory whenever the snapshot's size changes: it
    // is advised to use huge pages before its entries are first written, so that building it
    // does not stall on a fault for every 4 KB (the first paint of a new snapshot).
    static void* operator new[](std::size_t bytes);
    static void operator delete[](void* p) noexcept { ::operator delete[](p); }
};

// A draw order array and its capacity, owned by whoever builds into it.
struct ZSortOrder_cls {
    ZSortOrder_cls() = default;
    ~ZSortOrder_cls()
    {
        delete[] entries;
        ReleaseIndices();
        ReleaseScratch();
        ReleasePacked();
    }
    ZSortOrder_cls(const ZSortOrder_cls&) = delete;
    ZSortOrder_cls& operator=(const ZSortOrder_cls&) = delete;
    // Room for n entries that the sort works in, mapped for the sort and released after it
    // (BuildOrder), or kept by a caller that sorts again and again (benchmarks).
    ArrayAndIndex_cls* Scratch(int n);
    void ReleaseScratch();
    // A work array that can take the place of order's entries: entries of its capacity (this
    // object's own), so that a sort ending in them gives them to order in exchange for its
    // entries instead of a copy back (BuildOrder's kept work, sorted frame after frame).
    ArrayAndIndex_cls* WorkFor(const ZSortOrder_cls& order);
    // The records of the played frames' exact sort (see BuildOrder's kept work): two halves of n
    // entries' key words and particle indices, 8 bytes each, that the passes move instead of the
    // 12-byte entries. Mapped like the scratch and kept until ReleaseWork.
    uint64_t* PackedWork(int n);
    void ReleasePacked();
    uint64_t* packed = nullptr;
    int packedCapacity = 0;
    // Lets go of the work array, the scratch, the records and a kept index array.
    void ReleaseWork();
    // The entries of the order. An order in file order of every particle at full weight (no sort,
    // no downsizing, no filter) is kept without them, as its particle count in identity: a 10M
    // snapshot would hold 114 MiB of entries 0, 1, 2 ... that the point drawers never read. They
    // are written here at the first read of a reader that needs them (picks, exports, the other
    // kinds), and let go again at the next build of such an order.
    ArrayAndIndex_cls* Entries() const;
    // Particles 0 .. identity - 1 in file order when not negative (entries may then be null).
    int identity = -1;
    // A large sorted order of particles all at full weight (no filter) is kept as its particle
    // indices alone once sorted, 4 bytes an entry instead of 12: the keys count only while the
    // order is sorted, and the point drawers draw from these indices as they are. entries is
    // then null until a reader asks Entries() for them (indices, keys 0, weights 4096); the
    // next build lets both go. indexCount entries and an end marker 0.
    int* indices = nullptr;
    int indexCount = 0;
    int indexCapacity = 0;  // the index array's room (at least indexCount + 1)
    void ReleaseIndices();
    // Moves the first n entries' particle indices into indices and lets the entries go.
    void KeepIndicesOnly(int n);
    // The order's first n particle indices as they are held, or null when only entries hold them.
    const int* Indices(int n) const { return indices && n <= indexCount ? indices : nullptr; }
    mutable ArrayAndIndex_cls* entries = nullptr;
    mutable int capacity = 0;
    // Set when Entries() made the entries from the indices: a reader other than the point drawers
    // asked for them (the drawer's next preparations then keep their entries, see mbSortsToIndices).
    mutable bool mbEntriesMadeFromIndices = false;
    ArrayAndIndex_cls* scratch = nullptr;
    int scratchCapacity = 0;
};

// The counts of a large sort's first read of the order, taken by the key pass while its keys are
// still in the cache: the sort then reads the order once less (120 MB at 10M entries). For the
// exact sort ("Precise", group 1) the counts of its three digits; for an approximate choice
// (group 10, 100 or 1000) the counts of its key ranges, over the range of a sample of the keys.
// One set of counts per part of the key pass, the parts in entry order.
struct ZSortKeyCounts_cls {
    int group = 1;                 // set by the caller: the choice's group the counts are for
    std::vector<int> starts;       // each part's first entry, then the entry count
    std::vector<uint32_t> counts;  // kDigitCounts or kRangeCounts per part
    float lo = 0, scale = 0;       // the key ranges: lo and ranges per unit of key
    bool valid = false;
    // True when these are counts of the group's choice over n entries, perPart to a part.
    bool Fit(int forGroup, int n, size_t perPart) const
    {
        return valid && group == forGroup && starts.size() >= 2 && starts.front() == 0 && starts.back() == n &&
               counts.size() == (starts.size() - 1) * perPart;
    }
};

class ZSort_cls {
public:
    // Counts per part in ZSortKeyCounts_cls: three digits of 2048 values, or 2048 key ranges.
    static constexpr int kDigitCounts = 3 * 2048;
    static constexpr int kRangeCounts = 2048;
    // Sort orders of the draw option "SortOrder=".
    enum { SORT_NONE = 0, SORT_DESCENDING = 1, SORT_ASCENDING = 2, SORT_TYPE = 3, SORT_RANDOM = 4 };
    // Above this many kept entries the sort runs on several threads.
    static constexpr int PARALLEL_THRESHOLD = 100000;

    ZSort_cls() = default;

    void SetCondition(const SnapData_cls* snap, const DrawOption_cls* option, const float* cameraPos,
                      const float* cameraDir, int keyMode, int downsizeType);
    // True when nothing that shapes the order changed since the last call (and no refresh was
    // requested); remembers the given conditions either way and why it failed.
    bool IsConditionSame(const SnapData_cls* snap, const DrawOption_cls* option, const float* cameraPos,
                         const float* cameraDir, int keyMode, int downsizeType);
    void RegisterFilterData(const DrawFilterFrame_cls* filters);
    bool IsFilterSame(const DrawFilterFrame_cls* filters) const;

    // Fills entries and keys; returns the entry count. out must hold n / step + 1 entries, or n
    // with downsizing by ID. scale (three factors, or null) rescales coordinates by the data box.
    // counts, when given, gets the exact sort's digit counts of the entries written (valid only for
    // the key pass of the near-to-far and far-to-near orders above the thread threshold).
    static int ZSortPrepare(ArrayAndIndex_cls* out, int n, int step, const float (*positions)[3],
                            const uint8_t* classes, const int32_t* ids, const float* cameraPos,
                            const float* cameraDir, int sortType, int keyMode, int downsizeType,
                            const float* scale = nullptr, ZSortKeyCounts_cls* counts = nullptr);
    // Adds the exact sort's digit counts of n entries to counts (kDigitCounts).
    static void CountKeyDigits(const ArrayAndIndex_cls* e, int n, uint32_t* counts);
    // Adds the approximate orders' key range counts of n entries to counts (kRangeCounts).
    static void CountKeyRanges(const ArrayAndIndex_cls* e, int n, float lo, float scale, uint32_t* counts);
    // The approximate orders' key ranges over the finite keys among the sample keyOf(0),
    // keyOf(stride), ... below n: lo and scale, or false when the keys do not spread.
    static int SampleStride(int n);
    static bool RangeOfSample(const float* sample, int count, float& lo, float& scale);
    static int ZSortPrepareByID(ArrayAndIndex_cls* out, int n, int step, const float (*positions)[3],
                                const int32_t* ids, const float* cameraPos, const float* cameraDir,
                                int sortType, int keyMode, const float* scale = nullptr);
    static int ZSortPrepareForType(ArrayAndIndex_cls* out, int n, int step, const uint8_t* classes);
    // Sorts n entries ascending by key on several threads (NaN keys last) by the "Z-Sort
    // Algorithm" choice (sortAlgorithm): "Precise" (0) exact and stable; "Approximate 10", "100"
    // and "1000" (1 to 3), above PARALLEL_THRESHOLD entries, in groups of at most that many
    // entries that follow each other in key order, each group's own order left as it came: no
    // entry stands more than ApproximateGroup(sortAlgorithm) - 1 places before a smaller key.
    // scratch, when given, holds n entries the sort may overwrite; otherwise it allocates its own.
    // counts, when given and valid for these n entries (the key pass's), stand for the exact
    // sort's first read of the order.
    static void ZSortParallel(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch = nullptr,
                              int sortAlgorithm = 0, const ZSortKeyCounts_cls* counts = nullptr);
    // The same sort, which may leave the order in scratch (given) instead of copying it back:
    // returns the array that holds it, order or scratch. For a caller whose work array can take
    // the order's place.
    static ArrayAndIndex_cls* ZSortParallelInEither(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch,
                                                    int sortAlgorithm = 0,
                                                    const ZSortKeyCounts_cls* counts = nullptr);
    // The group of a "Z-Sort Algorithm" choice: 10, 100 or 1000 entries, 1 for "Precise".
    static int ApproximateGroup(int sortAlgorithm);
    // The same sort on the calling thread, for small orders.
    static void ZSortSequential(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch = nullptr);
    // The partner of entry i in the random order: a random number r of [0, 2^31) scaled to the
    // entry count in single precision, held inside the order.
    static int ShuffleIndex(int r, int count);

    // Builds or reuses the order for one frame (the drawer's ZSortExec): downsizing, keys,
    // the Boolean filters, the sort. classes may be null; filters (the Filtering controller's
    // settings copied for the frame) may be null (keeps all). Returns the kept entry count. Only the
    // GUI thread's build answers a refresh request (clearRefresh); a background build leaves it
    // pending, so it cannot be lost.
    // sortAlgorithm is the "Z-Sort Algorithm" choice the large sorts use (see ZSortParallel).
    // A large sort works in keptWork's work array and leaves it there when given (a caller that
    // sorts every frame; the order and the work array may change places), else in a work array
    // of the order's that goes after the sort. With keptWork, an exact sort of entries all at full
    // weight (mbKeepIndicesOnly) moves 8-byte records of key word and index instead and writes the
    // order's indices alone; the key pass's entries then wait in keptWork for the next build.
    int BuildOrder(ZSortOrder_cls& order, const SnapData_cls* snap, const DrawOption_cls* option,
                   const uint8_t* classes, const float* cameraPos, const float* cameraDir, int keyMode,
                   int downsizeType, const DrawFilterFrame_cls* filters, const float* scale = nullptr,
                   bool clearRefresh = true, int sortAlgorithm = 0, ZSortOrder_cls* keptWork = nullptr);

    // The preference "PREF_SORT_TYPE=" ("Z-Sort Algorithm": 0 "Precise", 1 "Approximate 10",
    // 2 "Approximate 100", 3 "Approximate 1000"), stored by the preferences and read by the
    // drawer when it builds an order.
    static std::atomic<int> msPrefSortType;
    static void SetPrefSortType(int sortAlgorithm);
    // False when the order was sorted by another "Z-Sort Algorithm" choice than sortAlgorithm
    // gives: BuildOrder then builds it again, once. Orders the choice does not shape (no sort,
    // random, by type or few entries sorted exactly) hold for every choice.
    bool IsAlgorithmSame(int sortAlgorithm) const
    {
        return miSortedGroup == 0 || miSortedGroup == ApproximateGroup(sortAlgorithm);
    }

    // False: large sorted orders keep their 12-byte entries (the tests compare both pictures).
    bool mbKeepIndicesOnly = true;
    // False: a large exact sort in a kept work array keeps its 12-byte entries even at full weight
    // (the drawer clears it while its paints read the played orders' entries: made again from the
    // indices at every frame, they would cost more than the records save).
    bool mbSortsToIndices = true;
    // Set by the drawer while playing: the order is sorted again frame after frame, so it keeps
    // its entries to sort in (no fresh pages at every frame).
    bool mbSortsAgainSoon = false;
    // A large sorted order at full weight that kept its entries while playing keeps its indices
    // alone once the drawer paints at rest (the drawer's first frame not played).
    void KeepIndicesAtRest(ZSortOrder_cls& order) const;

    int GetReason() const { return miReason; }
    const wxString& GetReasonText() const { return mStrReason; }
    int GetKeptCount() const { return miKeptCount; }
    // Counts the builds that wrote the order; caches of the drawn points compare it.
    uint64_t GetBuildCount() const { return mBuildCount; }
    // True when the last build's large exact sort took its first counts from the key pass
    // instead of reading the order for them.
    bool IsSortCountedByKeyPass() const { return mbCountedByKeyPass; }

private:
    // Returns the array that holds the order; *countsUsed (when given) says whether counts
    // stood for the first read.
    static ArrayAndIndex_cls* SortInEither(ArrayAndIndex_cls* order, int n, ArrayAndIndex_cls* scratch,
                                           int sortAlgorithm, bool copyBack, const ZSortKeyCounts_cls* counts,
                                           bool* countsUsed = nullptr);
    // The exact sort of order's n entries written as their particle indices into to (n of
    // them), in the order the exact sort gives; records holds 2 n. order is left as it was.
    static void SortToIndices(const ArrayAndIndex_cls* order, int n, uint64_t* records, int* to,
                              const ZSortKeyCounts_cls* counts, bool* countsUsed);
    // fullWeights: every entry holds weight 4096 already (the key passes write it).
    int Filter(ZSortOrder_cls& order, const SnapData_cls* snap, int entries, const DrawFilterFrame_cls* filters,
               bool fullWeights = false);

    uint64_t mTimeStamp = 0;
    bool mbHasStamp = false;
    int miDownSizing = 0;
    int miClassify = 0;
    int miSortOrder = 0;
    int miKeyMode = 0;
    int miDownsizeType = 0;
    float mCameraPos[3] = {0, 0, 0};
    float mCameraDir[3] = {0, 0, 0};
    int miReason = 0;
    wxString mStrReason;
    wxString mStrFilterStatus;
    bool mbUnsortedValid = false;
    bool mbRandomValid = false;
    int miKeptCount = 0;
    // The group of the choice the large sort of the order took, 0 when no choice shaped it.
    int miSortedGroup = 0;
    // The order was sorted on the worker pool with every weight 4096 (no filter weighting).
    bool mbSortedAtFullWeight = false;
    uint64_t mBuildCount = 0;
    // The key pass's counts, kept from frame to frame (no allocation per build).
    ZSortKeyCounts_cls mKeyCounts;
    bool mbCountedByKeyPass = false;
};
