// Depth sort on small tables: downsized fills and end marker, fills by ID, the reasons of a
// rebuild, reuse of random and unsorted orders, the exact sort with ties, NaN and -0, and the
// approximate sort's block merges.
#include "DRAW/ZSort.h"
#include "APPEARANCE/DrawOption.h"
#include "BASE/ThreadCommon.h"
#include "BASE/UpdateBits.h"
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

namespace {

std::vector<ArrayAndIndex_cls> Entries(const std::vector<float>& keys)
{
    std::vector<ArrayAndIndex_cls> e(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        e[i].index = static_cast<int>(i);
        e[i].key = keys[i];
    }
    return e;
}

std::vector<int> Indices(const std::vector<ArrayAndIndex_cls>& e, int first, int end)
{
    std::vector<int> out;
    for (int i = first; i < end; ++i)
        out.push_back(e[i].index);
    return out;
}

// The exact merge of two adjacent sorted runs, the second run's entry first on equal keys.
std::vector<int> ExactMerge(const std::vector<ArrayAndIndex_cls>& e, int a0, int a1, int b1)
{
    std::vector<ArrayAndIndex_cls> m(e.begin() + a0, e.begin() + b1);
    std::stable_sort(m.begin(), m.end(), [a1](const ArrayAndIndex_cls& x, const ArrayAndIndex_cls& y) {
        if (x.key != y.key)
            return x.key < y.key;
        return (x.index >= a1) && (y.index < a1);  // positions are the indices here
    });
    return Indices(m, 0, static_cast<int>(m.size()));
}

}  // namespace

TEST(ZSortApproximate, FrontAndBackMergesFollowTheBlockRule)
{
    // Two sorted runs, merged with blocks of two entries. Entry indices are the positions in
    // the source: the first run is 0 ... a1 - 1.
    struct Case {
        const char* what;
        std::vector<float> keys;
        int a1;
        std::vector<int> front;  // the first a1 results as MergeFront writes them
    } cases[] = {
        // The block {0, 5} of the second run belongs to the first eight results and goes out
        // whole, before the smaller keys 1 ... 4 of the first run; then {1, 2}; then the plain merge.
        {"blocks copied", {1, 2, 3, 4, 9, 9, 9, 9, 0, 5, 6, 7, 8, 9, 9, 9}, 8, {8, 9, 0, 1, 2, 3, 10, 11}},
        // The first run's block {0, 1} ends on a key equal to the second run's entry that
        // bounds it; that entry goes first, so the block is refused and the plain merge runs.
        {"tie refuses a block", {0, 1, 5, 5, 5, 5, 1, 1, 1, 1, 1, 1}, 6, {0, 6, 7, 8, 9, 10}},
        // The first run's block {0, 7} does not belong to the first six results (7 is above the
        // second run's 5, which still fits): refused, and the plain merge runs.
        {"block refused", {0, 7, 8, 8, 8, 8, 1, 2, 3, 4, 5, 6}, 6, {0, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        const auto src = Entries(c.keys);
        const int n = static_cast<int>(c.keys.size());
        std::vector<ArrayAndIndex_cls> dst(n);
        for (auto& d : dst)
            d.index = -1;
        ZSort_cls::MergeFront(src.data(), dst.data(), 0, c.a1, c.a1, n, 0, c.a1, 2);
        ZSort_cls::MergeBack(src.data(), dst.data(), 0, c.a1, c.a1, n, n, n - c.a1);
        EXPECT_EQ(Indices(dst, 0, c.a1), c.front) << c.what;
        // The back merge writes the last results exactly, and the halves hold every entry once.
        const auto exact = ExactMerge(src, 0, c.a1, n);
        EXPECT_EQ(Indices(dst, c.a1, n), std::vector<int>(exact.begin() + c.a1, exact.end())) << c.what;
        auto all = Indices(dst, 0, n);
        std::sort(all.begin(), all.end());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(all[i], i) << c.what;
    }
}

TEST(ZSortApproximate, MergesOfRandomRunsKeepTheFirstResultsAsASet)
{
    // Random sorted runs of unequal lengths and few distinct keys (many ties): the front half is
    // the exact first half as a set, out of order only where a block of K begins, and exactly
    // the exact merge for K = 1; the back half is always exact; the split point is the exact one.
    std::mt19937 rng(19);
    for (int K : {1, 2, 10, 100})
        for (int round = 0; round < 40; ++round) {
            const int na = 1 + static_cast<int>(rng() % 3000), nb = 1 + static_cast<int>(rng() % 3000);
            const int distinct = round % 2 ? 7 : 100000;
            std::vector<float> a(na), b(nb);
            for (float& k : a)
                k = static_cast<float>(rng() % distinct);
            for (float& k : b)
                k = static_cast<float>(rng() % distinct);
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            a.insert(a.end(), b.begin(), b.end());
            const auto src = Entries(a);
            const int n = na + nb;
            std::vector<ArrayAndIndex_cls> dst(n);
            ZSort_cls::MergeFront(src.data(), dst.data(), 0, na, na, n, 0, na, K);
            ZSort_cls::MergeBack(src.data(), dst.data(), 0, na, na, n, n, nb);
            const auto exact = ExactMerge(src, 0, na, n);
            auto front = Indices(dst, 0, na), wantFront = std::vector<int>(exact.begin(), exact.begin() + na);
            // The split point: how many of the first run's entries the exact first half holds.
            ASSERT_EQ(ZSort_cls::MergeCut(src.data(), 0, na, na, n, na),
                      std::count_if(wantFront.begin(), wantFront.end(), [na](int x) { return x < na; }));
            if (K == 1) {
                ASSERT_EQ(front, wantFront) << "K 1 round " << round;
            }
            for (int p = 1; p < na; ++p)
                if (dst[p].key < dst[p - 1].key) {
                    ASSERT_EQ(p % K, 0) << "a descent inside a block, K " << K << " round " << round << " at " << p;
                }
            std::sort(front.begin(), front.end());
            std::sort(wantFront.begin(), wantFront.end());
            ASSERT_EQ(front, wantFront) << "K " << K << " round " << round;
            ASSERT_EQ(Indices(dst, na, n), std::vector<int>(exact.begin() + na, exact.end())) << "K " << K;
        }
}

TEST(ZSortApproximate, ParallelSortHoldsEveryEntryOnce)
{
    // Above the thread threshold, with each approximate choice: every entry exactly once with its
    // own key and weight, for spread keys, class-like keys (ties everywhere), NaN and -0; the
    // order is mostly ascending (descents only where blocks meet) and not the exact order.
    const int n = 300007;
    std::mt19937 rng(23);
    ZSortOrder_cls kept;
    for (int algorithm : {1, 2, 3})
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<ArrayAndIndex_cls> order(n);
            std::uniform_real_distribution<float> u(-100.0f, 100.0f);
            for (int i = 0; i < n; ++i) {
                order[i].index = i;
                order[i].weight = static_cast<uint16_t>(i % 4096);
                const int r = static_cast<int>(rng() % 1000);
                order[i].key = kind == 0 ? u(rng) : kind == 1 ? static_cast<float>(r % 4)
                                                              : (r < 5 ? NAN : r < 10 ? -0.0f : static_cast<float>(r % 60));
            }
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
                if (i > 0 && e.key < sorted[i - 1].key)
                    ++descents;
            }
            EXPECT_LT(descents, n / ZSort_cls::BlockSize(algorithm)) << "algorithm " << algorithm << " kind " << kind;
            if (kind == 0) {
                EXPECT_GT(descents, 0) << "algorithm " << algorithm << " gave the exact order";
            }
        }
}
