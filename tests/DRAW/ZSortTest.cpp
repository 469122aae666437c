// Depth sort on small tables: downsized fills and end marker, fills by ID, the reasons of a
// rebuild, reuse of random and unsorted orders, the exact sort with ties, NaN and -0, and the
// approximate orders of the "Z-Sort Algorithm" choices.
#include "DRAW/ZSort.h"
#include "APPEARANCE/DrawOption.h"
#include "BASE/ThreadCommon.h"
#include "BASE/UpdateBits.h"
#include "DRAW/DrawFilters.h"
#include "InterpTestSupport.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Snapshot {
    std::unique_ptr<PDataSnap_cls> data;
    TypeAttributes attrs;
    std::unique_ptr<SnapData_cls> snap;
    Snapshot(int n, const std::vector<int>& ids = {})
    {
        data = MakeSnap(0, n, 2, 0.0, false);
        for (int i = 0; i < n; ++i) {
            data->Block->Pos[i][0] = static_cast<float>(i % 17);
            data->Block->Pos[i][1] = static_cast<float>((i * 7) % 5);
            data->Block->Pos[i][2] = static_cast<float>(-(i % 3));
            if (!ids.empty())
                data->Block->ID[i] = ids[i];
        }
        snap = std::make_unique<SnapData_cls>(data->Block, attrs.get(), 0, 1, 0, 0, true);
    }
};

// Draw options hold their classifiers' Lua slots, so they are set in place, not copied.
void SetOptions(DrawOption_cls& o, int downSizing, int sortOrder)
{
    o.mCDownSizing.mValue = downSizing;
    o.mCSortOrder.mValue = sortOrder;
}

const float kCam[3] = {1, 2, 3};
const float kDir[3] = {0, 0, -1};

bool IsPermutationOfFill(const ArrayAndIndex_cls* e, int count, int n, int step)
{
    std::vector<int> got, want;
    for (int i = 0; i < count; ++i)
        got.push_back(e[i].index);
    for (int i = 0; i < n; i += step)
        want.push_back(i);
    std::sort(got.begin(), got.end());
    return got == want;
}

}  // namespace

TEST(ZSortFill, DownsizedCountsAndEndMarker)
{
    Snapshot s(250);
    std::vector<ArrayAndIndex_cls> out(250 / 3 + 1);
    for (int type : {ZSort_cls::SORT_DESCENDING, ZSort_cls::SORT_ASCENDING}) {
        int count = ZSort_cls::ZSortPrepare(out.data(), 250, 3, s.snap->position, nullptr, nullptr, kCam, kDir,
                                            type, 1, 0);
        EXPECT_EQ(count, 83);
        EXPECT_EQ(out[82].index, 246);
        EXPECT_EQ(out[83].index, 0);
        EXPECT_EQ(out[83].key, 9999.0f);
    }
    std::vector<uint8_t> classes(250);
    for (int i = 0; i < 250; ++i)
        classes[i] = static_cast<uint8_t>(3 - i % 4);
    EXPECT_EQ(ZSort_cls::ZSortPrepareForType(out.data(), 250, 3, classes.data()), 84);

    // The unsorted order through the order build: every third particle, 84 entries.
    ZSort_cls sort;
    ZSortOrder_cls order;
    DrawOption_cls o;
    SetOptions(o, 3, ZSort_cls::SORT_NONE);
    int kept = sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr);
    EXPECT_EQ(kept, 84);
    EXPECT_TRUE(IsPermutationOfFill(order.entries, kept, 250, 3));

    // By type: all class-0 particles first, in index order among equals.
    SetOptions(o, 1, ZSort_cls::SORT_TYPE);
    kept = sort.BuildOrder(order, s.snap.get(), &o, classes.data(), kCam, kDir, 1, 0, nullptr);
    ASSERT_EQ(kept, 250);
    for (int i = 1; i < kept; ++i) {
        int a = order.entries[i - 1].index, b = order.entries[i].index;
        ASSERT_TRUE(classes[a] < classes[b] || (classes[a] == classes[b] && a < b)) << i;
    }
    EXPECT_EQ(classes[order.entries[0].index], 0);
}

TEST(ZSortFill, DownsizingByID)
{
    Snapshot s(3, {5, 10, 15});
    std::vector<ArrayAndIndex_cls> out(3);
    EXPECT_EQ(ZSort_cls::ZSortPrepare(out.data(), 3, 5, s.snap->position, nullptr, s.snap->id, kCam, kDir, 2, 1, 1), 3);
    ASSERT_EQ(ZSort_cls::ZSortPrepare(out.data(), 3, 2, s.snap->position, nullptr, s.snap->id, kCam, kDir, 2, 1, 1), 1);
    EXPECT_EQ(out[0].index, 1);

    // Through the order build the capacity is the particle count and no end marker is written.
    ZSort_cls sort;
    ZSortOrder_cls order;
    DrawOption_cls o;
    SetOptions(o, 2, ZSort_cls::SORT_ASCENDING);
    EXPECT_EQ(sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 1, nullptr), 1);
    EXPECT_EQ(order.capacity, 3);
}

TEST(ZSortConditions, ReasonsOfARebuild)
{
    Snapshot s(10);
    DrawOption_cls o;
    SetOptions(o, 1, ZSort_cls::SORT_DESCENDING);
    ZSort_cls sort;
    EXPECT_FALSE(sort.IsConditionSame(s.snap.get(), &o, kCam, kDir, 1, 0));
    EXPECT_EQ(sort.GetReason(), 1);
    GbZSortRefresh = false;
    EXPECT_TRUE(sort.IsConditionSame(s.snap.get(), &o, kCam, kDir, 1, 0));

    // Projection keys: a sideways move keeps the order, a turn rebuilds with reason 5.
    const float moved[3] = {4, 2, 3};
    EXPECT_TRUE(sort.IsConditionSame(s.snap.get(), &o, moved, kDir, 1, 0));
    const float turned[3] = {0, 1, 0};
    EXPECT_FALSE(sort.IsConditionSame(s.snap.get(), &o, moved, turned, 1, 0));
    EXPECT_EQ(sort.GetReason(), 5);

    // Distance keys: any move rebuilds with reason 4, listing new and remembered components.
    EXPECT_FALSE(sort.IsConditionSame(s.snap.get(), &o, moved, turned, 0, 0));
    EXPECT_EQ(sort.GetReason(), 6);
    EXPECT_FALSE(sort.IsConditionSame(s.snap.get(), &o, kCam, turned, 0, 0));
    EXPECT_EQ(sort.GetReason(), 4);
    EXPECT_EQ(sort.GetReasonText(), "1.000000:2.000000:3.000000: and 4.000000:2.000000:3.000000:");

    // Options and downsizing type, in their order of precedence.
    DrawOption_cls other;
    SetOptions(other, 2, ZSort_cls::SORT_ASCENDING);
    EXPECT_FALSE(sort.IsConditionSame(s.snap.get(), &other, kCam, turned, 0, 1));
    EXPECT_EQ(sort.GetReason(), 2);
    EXPECT_FALSE(sort.IsConditionSame(s.snap.get(), &other, kCam, turned, 0, 0));
    EXPECT_EQ(sort.GetReason(), 7);

    // A refresh request forces one rebuild and the build clears it.
    GbZSortRefresh = true;
    EXPECT_FALSE(sort.IsConditionSame(s.snap.get(), &other, kCam, turned, 0, 0));
    ZSortOrder_cls order;
    sort.BuildOrder(order, s.snap.get(), &other, nullptr, kCam, turned, 0, 0, nullptr);
    EXPECT_FALSE(GbZSortRefresh.load());
}

// An order remembers the "Z-Sort Algorithm" choice it was sorted with, also when it was sorted
// in a kept work array (the playing preparation's orders): an order of another choice is not
// taken for this one's, and it is built again, once.
TEST(ZSortOrders, AnOrderSortedInAKeptWorkArrayRemembersItsChoice)
{
    Snapshot s(150000);
    DrawOption_cls o;
    SetOptions(o, 1, ZSort_cls::SORT_DESCENDING);
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept work array" : "own work array");
        ZSort_cls sort;
        ZSortOrder_cls order, work;
        ZSortOrder_cls* keptWork = kept ? &work : nullptr;
        ASSERT_EQ(sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr, nullptr, true, 3,
                                  keptWork),
                  150000);
        EXPECT_TRUE(sort.IsAlgorithmSame(3));
        EXPECT_FALSE(sort.IsAlgorithmSame(0)) << "an \"Approximate 1000\" order taken for a precise one";
        const uint64_t builds = sort.GetBuildCount();
        sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr, nullptr, true, 0, keptWork);
        EXPECT_EQ(sort.GetBuildCount(), builds + 1);
        EXPECT_TRUE(sort.IsAlgorithmSame(0));
        sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr, nullptr, true, 0, keptWork);
        EXPECT_EQ(sort.GetBuildCount(), builds + 1) << "the same choice builds nothing more";
    }
}

// A large exact sort in a kept work array ends there (an odd number of passes): the work array becomes the
// order's entries and the old entries the next work array, with no copy back. The order, its ties
// and the entries after the kept ones (the end marker) are those of a sort that copies back.
// An order that keeps its indices alone (the played frames' road at full weight) is sorted as
// records of key and index into its index array: the same particles in the same order, the key
// pass's spent entries and the index array used again by the next build.
TEST(ZSortOrders, AnExactSortEndingInTheKeptWorkArrayGivesItToTheOrder)
{
    Snapshot s(250001);
    DrawOption_cls o;
    const float turned[3] = {0.6f, 0, -0.8f};
    for (const bool indicesOnly : {false, true})
        for (const int step : {1, 2}) {
            SCOPED_TRACE(std::string(indicesOnly ? "indices only, step " : "entries, step ") + std::to_string(step));
            SetOptions(o, step, ZSort_cls::SORT_DESCENDING);
            ZSort_cls sort, reference;
            sort.mbKeepIndicesOnly = indicesOnly;
            reference.mbKeepIndicesOnly = false;  // its entries are compared
            ZSortOrder_cls order, work, copied;
            const ArrayAndIndex_cls* spent = nullptr;
            const int* lastIndices = nullptr;
            for (const float* dir : {kDir, turned, kDir}) {
                const int count = reference.BuildOrder(copied, s.snap.get(), &o, nullptr, kCam, dir, 1, 0, nullptr);
                const ArrayAndIndex_cls* before = order.entries;
                ASSERT_EQ(sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, dir, 1, 0, nullptr, nullptr, true,
                                          0, &work),
                          count);
                ASSERT_GT(count, ZSort_cls::PARALLEL_THRESHOLD);
                if (indicesOnly) {
                    ASSERT_EQ(order.entries, nullptr) << "entries left beside the indices (unsorted ones)";
                    ASSERT_NE(order.indices, nullptr);
                    ASSERT_EQ(order.indexCount, count);
                    ASSERT_GE(order.indexCapacity, count + 1);
                    ASSERT_EQ(work.capacity, copied.capacity);
                    if (spent) {
                        EXPECT_EQ(work.entries, spent) << "the key pass wrote into fresh entries";
                    }
                    if (lastIndices) {
                        EXPECT_EQ(order.indices, lastIndices) << "a fresh index array for the same count";
                    }
                    spent = work.entries;
                    lastIndices = order.indices;
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(order.indices[i], copied.entries[i].index) << "at " << i;
                    EXPECT_EQ(order.indices[count], 0) << "the end marker";
                    continue;
                }
                ASSERT_EQ(order.capacity, copied.capacity);
                ASSERT_EQ(work.capacity, order.capacity);
                EXPECT_NE(order.entries, before) << "the sorted order was copied back into the order's entries";
                if (before) {
                    EXPECT_EQ(work.entries, before) << "the old entries are not the next work array";
                }
                for (int i = 0; i < order.capacity; ++i) {
                    ASSERT_EQ(order.entries[i].index, copied.entries[i].index) << "at " << i;
                    ASSERT_EQ(order.entries[i].key, copied.entries[i].key) << "at " << i;
                    ASSERT_EQ(order.entries[i].weight, copied.entries[i].weight) << "at " << i;
                }
            }
            work.ReleaseWork();
            EXPECT_EQ(work.entries, nullptr);
            EXPECT_EQ(work.scratch, nullptr);
            EXPECT_EQ(work.packed, nullptr);
            EXPECT_EQ(work.indices, nullptr);
        }
}

TEST(ZSortOrders, RandomOrderIsKeptUntilTheSnapshotChanges)
{
    Snapshot s(1000);
    DrawOption_cls o;
    SetOptions(o, 1, ZSort_cls::SORT_RANDOM);
    ZSort_cls sort;
    ZSortOrder_cls order;
    int kept = sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr);
    ASSERT_EQ(kept, 1000);
    ASSERT_TRUE(IsPermutationOfFill(order.entries, kept, 1000, 1));
    std::vector<int> first(kept);
    for (int i = 0; i < kept; ++i)
        first[i] = order.entries[i].index;
    const float moved[3] = {9, 9, 9};
    sort.BuildOrder(order, s.snap.get(), &o, nullptr, moved, kDir, 1, 0, nullptr);
    std::vector<int> again(kept);
    for (int i = 0; i < kept; ++i)
        again[i] = order.entries[i].index;
    EXPECT_EQ(first, again);

    Snapshot next(1000);  // a new build of the snapshot: a new stamp
    kept = sort.BuildOrder(order, next.snap.get(), &o, nullptr, moved, kDir, 1, 0, nullptr);
    EXPECT_EQ(sort.GetReason(), 1);
    ASSERT_TRUE(IsPermutationOfFill(order.entries, kept, 1000, 1));
    for (int i = 0; i < kept; ++i)
        again[i] = order.entries[i].index;
    EXPECT_NE(first, again);

    // The largest random number stays inside the order.
    EXPECT_EQ(ZSort_cls::ShuffleIndex(2147483647, 1000), 999);
    EXPECT_EQ(ZSort_cls::ShuffleIndex(0, 1000), 0);
}

// A filter chain that keeps the even particles (a chain that may drop entries).
class EvenFilter : public DrawFilterFrame_cls {
public:
    int RunChainOn(ArrayAndIndex_cls* order, const float (*)[3], const int32_t*, int, int entries) const override
    {
        int k = 0;
        for (int i = 0; i < entries; ++i)
            if (order[i].index % 2 == 0)
                order[k++] = order[i];
        return k;
    }
    const wxString& GetChainStatus() const override { return mStatus; }
    void FoldAndMark(SnapData_cls*) const override {}
    wxString mStatus = "even";
};

// A chain that weights each entry by its particle index, and one without filters that does
// what the program's chain without filters does (every entry kept at full weight), counting its
// passes over the order.
class WeightingFilter : public DrawFilterFrame_cls {
public:
    int RunChainOn(ArrayAndIndex_cls* order, const float (*)[3], const int32_t*, int, int entries) const override
    {
        for (int i = 0; i < entries; ++i)
            order[i].weight = static_cast<uint16_t>(order[i].index % 4096);
        return entries;
    }
    const wxString& GetChainStatus() const override { return mStatus; }
    void FoldAndMark(SnapData_cls*) const override {}
    wxString mStatus = "weights";
};
class NoFilters : public DrawFilterFrame_cls {
public:
    int RunChainOn(ArrayAndIndex_cls* order, const float (*)[3], const int32_t*, int, int entries) const override
    {
        ++passes;
        for (int i = 0; i < entries; ++i)
            order[i].weight = 4096;
        return entries;
    }
    const wxString& GetChainStatus() const override { return mStatus; }
    bool KeepsAll() const override { return true; }
    void FoldAndMark(SnapData_cls*) const override {}
    wxString mStatus;
    mutable int passes = 0;
};

TEST(ZSortOrders, ASortWithoutFiltersHasFullWeightsWithoutAPassOfTheChain)
{
    // The sequential sort and the parallel one in the kept work array (the played frames' road,
    // which keeps its entries); each first sorted with weights that the next build must not keep.
    for (const int n : {1000, 150000}) {
        SCOPED_TRACE(n);
        Snapshot s(n);
        DrawOption_cls o;
        SetOptions(o, 1, ZSort_cls::SORT_DESCENDING);
        ZSort_cls sort;
        ZSortOrder_cls order, work;
        WeightingFilter weighting;
        ASSERT_EQ(sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, &weighting, nullptr, true, 0,
                                  &work),
                  n);
        ASSERT_NE(order.entries, nullptr);
        int weighted = 0;
        for (int i = 0; i < n; ++i)
            weighted += order.entries[i].weight != 4096;
        ASSERT_GT(weighted, n / 2);
        NoFilters none;
        ASSERT_EQ(sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, &none, nullptr, true, 0, &work),
                  n);
        EXPECT_EQ(none.passes, 0) << "a pass over every entry that only says \"full weight\"";
        // The large order at full weight keeps its indices alone: its entries are made for readers.
        const ArrayAndIndex_cls* e = order.Entries();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(IsPermutationOfFill(e, n, n, 1));
        int full = 0;
        for (int i = 0; i < n; ++i)
            full += e[i].weight == 4096;
        EXPECT_EQ(full, n);
        ZSort_cls reference;
        reference.mbKeepIndicesOnly = false;
        ZSortOrder_cls sorted;
        ASSERT_EQ(reference.BuildOrder(sorted, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr), n);
        for (int i = 1; i < n; ++i)
            ASSERT_LE(sorted.entries[i - 1].key, sorted.entries[i].key) << i;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(e[i].index, sorted.entries[i].index) << "not in depth order at " << i;
    }
}

TEST(ZSortOrders, FileOrderOfEveryParticleIsKeptWithoutEntries)
{
    Snapshot s(1000);
    ZSort_cls sort;
    ZSortOrder_cls order;
    DrawOption_cls o;
    SetOptions(o, 1, ZSort_cls::SORT_NONE);
    auto isFileOrder = [&](int n) {
        const ArrayAndIndex_cls* e = order.Entries();
        if (!e || order.capacity < n)
            return false;
        for (int i = 0; i < n; ++i)
            if (e[i].index != i || e[i].weight != 4096)
                return false;
        return true;
    };
    const uint64_t builds = sort.GetBuildCount();
    ASSERT_EQ(sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr), 1000);
    EXPECT_EQ(order.entries, nullptr) << "no entries held for the file order";
    EXPECT_EQ(order.identity, 1000);
    EXPECT_GT(sort.GetBuildCount(), builds) << "caches of the drawn points see a new order";
    // A reader that needs entries gets them, in file order at full weight; an unchanged build keeps them.
    EXPECT_TRUE(isFileOrder(1000));
    EXPECT_EQ(sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr), 1000);
    EXPECT_TRUE(isFileOrder(1000));

    // Orders that are not the file order of every particle hold entries, and the next file
    // order lets them go again.
    EvenFilter even;
    struct Case {
        int downSizing, sortOrder;
        bool filtered;
        int kept;
    } cases[] = {
        {1, ZSort_cls::SORT_DESCENDING, false, 1000},
        {2, ZSort_cls::SORT_NONE, false, 500},
        {1, ZSort_cls::SORT_NONE, true, 500},
        {1, ZSort_cls::SORT_RANDOM, false, 1000},
    };
    for (const Case& c : cases) {
        SetOptions(o, c.downSizing, c.sortOrder);
        const int kept =
            sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, c.filtered ? &even : nullptr);
        EXPECT_EQ(kept, c.kept) << c.downSizing << " " << c.sortOrder << " " << c.filtered;
        EXPECT_EQ(order.identity, -1);
        ASSERT_NE(order.entries, nullptr);
        EXPECT_EQ(order.Entries(), order.entries);
        EXPECT_TRUE(IsPermutationOfFill(order.entries, kept, 1000, c.filtered ? 2 : c.downSizing));
        SetOptions(o, 1, ZSort_cls::SORT_NONE);
        ASSERT_EQ(sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr), 1000);
        EXPECT_EQ(order.entries, nullptr);
        EXPECT_EQ(order.identity, 1000);
        EXPECT_TRUE(isFileOrder(1000));
    }
    // A new snapshot of another size: the file order of its own particles.
    Snapshot other(300);
    ASSERT_EQ(sort.BuildOrder(order, other.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr), 300);
    EXPECT_EQ(order.entries, nullptr);
    EXPECT_TRUE(isFileOrder(300));
}

TEST(ZSortOrders, EmptySnapshotAndUnknownSortOrder)
{
    Snapshot empty(0);
    ZSort_cls sort;
    ZSortOrder_cls order;
    for (int b = 0; b <= 5; ++b) {
        DrawOption_cls o;
        SetOptions(o, 1, b);
        EXPECT_EQ(sort.BuildOrder(order, empty.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr), 0) << b;
    }
    // An unknown order value still gives written indices.
    Snapshot s(20);
    DrawOption_cls o;
    SetOptions(o, 3, 9);
    int kept = sort.BuildOrder(order, s.snap.get(), &o, nullptr, kCam, kDir, 1, 0, nullptr);
    EXPECT_EQ(kept, 7);
    EXPECT_TRUE(IsPermutationOfFill(order.entries, kept, 20, 3));
}

TEST(ZSortSort, ExactAndStableAroundTheThreadThreshold)
{
    // Keys of few values (ties, NaN, -0) leave the low digits constant; keys spread over the
    // whole float range move every digit, so the result lands in the work buffer and is copied
    // back. Each order is sorted with the sort's own buffer and with one kept by its owner.
    std::mt19937 rng(7);
    ZSortOrder_cls kept;
    for (bool spread : {false, true})
        for (int n : {0, 1, 255, 256, 1000, 100000, 100001, 300007}) {
            std::vector<ArrayAndIndex_cls> order(n);
            std::uniform_real_distribution<float> exponent(-30.0f, 30.0f);
            for (int i = 0; i < n; ++i) {
                order[i].index = i;
                int r = static_cast<int>(rng() % 200);
                if (spread)
                    order[i].key = r < 2 ? NAN : (r % 2 ? -1.0f : 1.0f) * std::exp2(exponent(rng));
                else
                    order[i].key = r < 3 ? NAN : (r < 6 ? -0.0f : static_cast<float>(r % 50) - 25.0f);
                order[i].weight = static_cast<uint16_t>(i % 4096);
            }
            std::vector<ArrayAndIndex_cls> want = order;
            std::stable_sort(want.begin(), want.end(), [](const ArrayAndIndex_cls& a, const ArrayAndIndex_cls& b) {
                float ka = a.key == 0 ? 0.0f : a.key, kb = b.key == 0 ? 0.0f : b.key;
                if (std::isnan(ka))
                    return false;
                return std::isnan(kb) || ka < kb;
            });
            for (bool ownBuffer : {true, false}) {
                std::vector<ArrayAndIndex_cls> sorted = order;
                ArrayAndIndex_cls* scratch = ownBuffer ? nullptr : kept.Scratch(n);
                if (n > ZSort_cls::PARALLEL_THRESHOLD)
                    ZSort_cls::ZSortParallel(sorted.data(), n, scratch);
                else
                    ZSort_cls::ZSortSequential(sorted.data(), n, scratch);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(sorted[i].index, want[i].index)
                        << "n " << n << " spread " << spread << " own buffer " << ownBuffer << " at " << i;
                    ASSERT_EQ(sorted[i].weight, want[i].weight);
                }
            }
        }
}

TEST(ZSortSort, KeysAndSortDoNotDependOnThePoolWidth)
{
    // The key pass and the sort split over as many parts as the pool's width (the CPU count):
    // odd widths leave remainders, downsizing makes the parts meet on whole steps.
    const int n = 400009;
    Snapshot s(n);
    std::vector<ArrayAndIndex_cls> want(n / 3 + 1), got(n / 3 + 1);
    const int saved = ThreadCommon_cls::msCPUCount;
    ThreadCommon_cls::msCPUCount = 1;
    const int count = ZSort_cls::ZSortPrepare(want.data(), n, 3, s.snap->position, nullptr, nullptr, kCam, kDir,
                                              ZSort_cls::SORT_DESCENDING, 1, 0);
    ZSort_cls::ZSortSequential(want.data(), count, nullptr);
    for (int width : {3, 7, 16}) {
        ThreadCommon_cls::msCPUCount = width;
        ASSERT_EQ(ZSort_cls::ZSortPrepare(got.data(), n, 3, s.snap->position, nullptr, nullptr, kCam, kDir,
                                          ZSort_cls::SORT_DESCENDING, 1, 0),
                  count);
        ZSort_cls::ZSortParallel(got.data(), count, nullptr);
        for (int i = 0; i <= count; ++i) {
            ASSERT_EQ(got[i].index, want[i].index) << "width " << width << " at " << i;
            ASSERT_EQ(got[i].key, want[i].key) << "width " << width << " at " << i;
        }
    }
    ThreadCommon_cls::msCPUCount = saved;
}

// The order of the sort's keys: -0 as +0, NaN after everything.
uint64_t OrderWord(float k)
{
    if (std::isnan(k))
        return 1ull << 33;
    if (k == 0)
        k = 0.0f;
    uint32_t u;
    std::memcpy(&u, &k, sizeof u);
    return (u & 0x80000000u) ? ~u & 0xFFFFFFFFu : u | 0x80000000u;
}

TEST(ZSortApproximate, EachChoiceKeepsEveryEntryWithinItsGroup)
{
    // Above the thread threshold, each "Z-Sort Algorithm" choice, kept or fresh work buffer, over
    // spread keys, class-like keys (ties everywhere), NaN, infinities and -0, keys piled in one
    // narrow range with a few far ones, keys that are all equal, and (on a pool two wide) 70,000
    // keys in one narrow range among spread ones, which leaves one key range of more entries than
    // a thread keeps work room for between sorts. Every entry comes back once
    // with its own key and weight. "Precise" is exact and stable. The approximate choices place
    // blocks of 10, 100 or 1000 entries that belong to their places as a set, so no entry may
    // stand 10, 100 or 1000 places or more before a smaller key; on spread keys they must be coarser
    // than the exact order, or the choice would do nothing.
    const int n = 300007;
    std::mt19937 rng(23);
    ZSortOrder_cls kept;
    struct Width {
        int saved = ThreadCommon_cls::msCPUCount;
        ~Width() { ThreadCommon_cls::msCPUCount = saved; }
    } width;
    for (int kind = 0; kind < 6; ++kind) {
        ThreadCommon_cls::msCPUCount = kind == 5 ? 2 : width.saved;
        std::vector<ArrayAndIndex_cls> order(n);
        std::uniform_real_distribution<float> u(-100.0f, 100.0f);
        for (int i = 0; i < n; ++i) {
            order[i].index = i;
            order[i].weight = static_cast<uint16_t>(i % 4096);
            const int r = static_cast<int>(rng() % 1000);
            float k = u(rng);
            if (kind == 1)
                k = static_cast<float>(r % 4);
            else if (kind == 2)
                k = r < 5 ? NAN : r < 8 ? INFINITY : r < 11 ? -INFINITY : r < 20 ? -0.0f : static_cast<float>(r % 60);
            else if (kind == 3)
                k = r < 3 ? u(rng) * 1e30f : 5.0f + u(rng) * 1e-4f;
            else if (kind == 4)
                k = 2.5f;
            else if (kind == 5 && i % 4 == 0 && i < 280000)
                k = 10.0f + static_cast<float>(r) * 1e-6f;
            order[i].key = k;
        }
        for (int algorithm : {0, 1, 2, 3}) {
            const int group = ZSort_cls::ApproximateGroup(algorithm);
            std::vector<ArrayAndIndex_cls> sorted = order;
            ZSort_cls::ZSortParallel(sorted.data(), n, algorithm == 2 ? nullptr : kept.Scratch(n), algorithm);
            std::vector<char> seen(n, 0);
            int descents = 0;
            for (int i = 0; i < n; ++i) {
                const ArrayAndIndex_cls& e = sorted[i];
                ASSERT_TRUE(e.index >= 0 && e.index < n && !seen[e.index]++)
                    << "algorithm " << algorithm << " kind " << kind << " entry " << e.index << " twice";
                ASSERT_EQ(e.weight, order[e.index].weight);
                ASSERT_TRUE(std::memcmp(&e.key, &order[e.index].key, sizeof(float)) == 0);
                if (i == 0)
                    continue;
                const ArrayAndIndex_cls& p = sorted[i - 1];
                descents += OrderWord(p.key) > OrderWord(e.key);
                if (algorithm == 0 && OrderWord(p.key) == OrderWord(e.key)) {
                    ASSERT_LT(p.index, e.index) << "kind " << kind << " unstable at " << i;
                }
            }
            // The largest key up to i is no larger than every key from i + group on.
            std::vector<uint64_t> tailMin(static_cast<size_t>(n) + 1, ~0ull);
            for (int i = n - 1; i >= 0; --i)
                tailMin[i] = std::min(tailMin[i + 1], OrderWord(sorted[i].key));
            uint64_t headMax = 0;
            for (int i = 0; i + group < n; ++i) {
                headMax = std::max(headMax, OrderWord(sorted[i].key));
                ASSERT_LE(headMax, tailMin[i + group])
                    << "algorithm " << algorithm << " kind " << kind << ": an entry up to " << i
                    << " stands before a smaller key " << group << " or more places on";
            }
            if (algorithm == 0 || kind == 4) {
                EXPECT_EQ(descents, 0) << "algorithm " << algorithm << " kind " << kind;
            } else if (kind == 0) {
                EXPECT_GT(descents, n / 10) << "algorithm " << algorithm << " is no coarser than the exact order";
            }
        }
    }
}

TEST(ZSortOrders, TheKeyPassCountsStandForTheSortsFirstReadAndGiveTheSameOrder)
{
    // A large sort of an unfiltered order takes its first counts from the key pass (which writes
    // the entries past the cache): the exact sort its digits', an approximate choice its key
    // ranges'. With a filter that weights or drops entries, the type keys or downsizing below the
    // thread threshold it reads the order for them. Either way the order is the one the sort makes
    // of the keys the key pass writes (exact: their stable order), with their weights and,
    // unfiltered by depth, the end marker; over spread keys, keys of few values (an approximate
    // choice then falls back to the exact sort, which reads for itself) and pool widths that
    // split the key pass unevenly.
    struct Case {
        int n, step, sortType, keyMode, filter;  // filter: 0 none, 1 a chain that keeps all, 2 weights, 3 evens
        int algorithm;
        bool keptWork, counted, countedFewValues;
    };
    const Case cases[] = {
        {150000, 1, ZSort_cls::SORT_DESCENDING, 1, 0, 0, true, true, true},
        {250001, 2, ZSort_cls::SORT_ASCENDING, 0, 0, 0, false, true, true},
        {200003, 1, ZSort_cls::SORT_DESCENDING, 1, 1, 0, true, true, true},
        {150000, 1, ZSort_cls::SORT_DESCENDING, 1, 2, 0, true, false, false},
        {300001, 1, ZSort_cls::SORT_DESCENDING, 0, 3, 0, true, false, false},
        {150001, 1, ZSort_cls::SORT_TYPE, 1, 0, 0, true, false, false},
        {200001, 3, ZSort_cls::SORT_DESCENDING, 1, 0, 0, true, false, false},
        {250001, 2, ZSort_cls::SORT_DESCENDING, 1, 0, 1, true, true, false},
        {200003, 1, ZSort_cls::SORT_ASCENDING, 0, 1, 3, false, true, true},
        {150000, 1, ZSort_cls::SORT_DESCENDING, 1, 2, 2, true, false, false},
    };
    EvenFilter evens;
    WeightingFilter weighting;
    NoFilters none;
    const DrawFilterFrame_cls* filters[] = {nullptr, &none, &weighting, &evens};
    const int saved = ThreadCommon_cls::msCPUCount;
    std::mt19937 rng(31);
    for (const bool spread : {true, false})
        for (const Case& c : cases)
            for (const int width : {3, 7}) {
                SCOPED_TRACE(::testing::Message() << "n " << c.n << " step " << c.step << " sort " << c.sortType
                                                  << " filter " << c.filter << " algorithm " << c.algorithm
                                                  << " width " << width << " spread " << spread);
                ThreadCommon_cls::msCPUCount = width;
                Snapshot s(c.n);
                std::uniform_real_distribution<float> u(-50.0f, 50.0f);
                if (spread)
                    for (int i = 0; i < c.n; ++i)
                        for (int a = 0; a < 3; ++a)
                            s.data->Block->Pos[i][a] = u(rng);
                std::vector<uint8_t> classes(c.n);
                for (int i = 0; i < c.n; ++i)
                    classes[i] = static_cast<uint8_t>((i * 13) % 7);
                // The reference: the key pass alone, the filter, then a stable sort by the sort's order.
                std::vector<ArrayAndIndex_cls> want(c.n / c.step + 1);
                const int count = ZSort_cls::ZSortPrepare(want.data(), c.n, c.step, s.snap->position, classes.data(),
                                                          nullptr, kCam, kDir, c.sortType, c.keyMode, 0);
                int kept = count;
                if (c.filter >= 2)
                    kept = filters[c.filter]->RunChainOn(want.data(), s.snap->position, nullptr, c.n, count);
                if (c.algorithm == 0 || kept <= ZSort_cls::PARALLEL_THRESHOLD)
                    std::stable_sort(want.begin(), want.begin() + kept,
                                     [](const ArrayAndIndex_cls& a, const ArrayAndIndex_cls& b) {
                                         return OrderWord(a.key) < OrderWord(b.key);
                                     });
                else
                    ZSort_cls::ZSortParallel(want.data(), kept, nullptr, c.algorithm);
                DrawOption_cls o;
                SetOptions(o, c.step, c.sortType);
                ZSort_cls sort;
                sort.mbKeepIndicesOnly = false;  // its entries are compared
                ZSortOrder_cls order, work;
                ASSERT_EQ(sort.BuildOrder(order, s.snap.get(), &o, classes.data(), kCam, kDir, c.keyMode, 0,
                                          filters[c.filter], nullptr, true, c.algorithm,
                                          c.keptWork ? &work : nullptr),
                          kept);
                EXPECT_EQ(sort.IsSortCountedByKeyPass(), spread ? c.counted : c.countedFewValues);
                for (int i = 0; i < kept; ++i) {
                    ASSERT_EQ(order.entries[i].index, want[i].index) << "at " << i;
                    ASSERT_TRUE(std::memcmp(&order.entries[i].key, &want[i].key, sizeof(float)) == 0) << "at " << i;
                    ASSERT_EQ(order.entries[i].weight, want[i].weight) << "at " << i;
                }
                if (kept == count && c.sortType != ZSort_cls::SORT_TYPE) {
                    EXPECT_EQ(order.entries[count].index, 0);
                    EXPECT_EQ(order.entries[count].key, 9999.0f);
                }
            }
    ThreadCommon_cls::msCPUCount = saved;

    // Counts of another order's size are not taken for this one's.
    const int n = 120000;
    std::vector<ArrayAndIndex_cls> other(n + 2), order(n + 1);
    Snapshot s(n + 1);
    ZSortKeyCounts_cls counts;
    ZSort_cls::ZSortPrepare(other.data(), n + 1, 1, s.snap->position, nullptr, nullptr, kCam, kDir,
                            ZSort_cls::SORT_DESCENDING, 1, 0, nullptr, &counts);
    ASSERT_TRUE(counts.valid);
    for (int i = 0; i < n; ++i) {
        order[i].index = i;
        order[i].key = static_cast<float>((i * 7919) % 1000);
    }
    ZSort_cls::ZSortParallel(order.data(), n, nullptr, 0, &counts);
    for (int i = 1; i < n; ++i) {
        ASSERT_LE(order[i - 1].key, order[i].key) << i;
        if (order[i - 1].key == order[i].key) {
            ASSERT_LT(order[i - 1].index, order[i].index) << i;
        }
    }
}
