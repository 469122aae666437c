// Searches of a particle by ID over another block: windows, stages and their limits,
// duplicates, the sorted cursor, the ID map giving the same answers as the scans, and the
// sorted (ID, index) order of a block.
#include "PDATA/PairByID.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Searcher : ThreadInterporateCommon_cls {
    std::vector<int32_t> ids;
    std::vector<int64_t> longIds;
    explicit Searcher(std::vector<int32_t> v) : ids(std::move(v))
    {
        longIds.assign(ids.begin(), ids.end());
        mpID = ids.data();
        mpIDLong = longIds.data();
        mCount = static_cast<int>(ids.size());
    }
};

std::vector<int32_t> Iota(int n, int start = 0)
{
    std::vector<int32_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), start);
    return v;
}

TEST(PairByID, EmptyBlockFindsNothing)
{
    Searcher s({});
    int cursor = 0;
    EXPECT_EQ(s.SearchIDNear(0, 1, 10), -1);
    EXPECT_EQ(s.SearchIDFull(1), -1);
    EXPECT_EQ(s.SearchIDNearBy(0, 1, 0), -1);
    EXPECT_EQ(s.SearchIDFrom(&cursor, 1), -1);
    EXPECT_EQ(s.SearchIDLongNearBy(0, 1, 0), -1);
}

TEST(PairByID, WindowBounds)
{
    Searcher s(Iota(50));
    EXPECT_EQ(s.SearchIDNear(45, 35, 10), 35);
    EXPECT_EQ(s.SearchIDNear(45, 34, 10), -1);
    EXPECT_EQ(s.SearchIDNear(45, 49, 10), 49);
    EXPECT_EQ(s.SearchIDNear(0, 9, 10), 9);
    EXPECT_EQ(s.SearchIDNear(0, 10, 10), -1);  // w below the centre, w - 1 above
    EXPECT_EQ(s.SearchIDNear(100, 49, 10), -1);
}

TEST(PairByID, StagesFollowTheLimitLabels)
{
    // ID k sits at index k; the centre is 0 (and 20000 for the far case).
    Searcher s(Iota(40000));
    struct Row { int centre, id, limit, want; } rows[] = {
        {0, 10, 2, 10},        // just past +-10: found by the +-100 window
        {0, 500, 1, -1},       // "Near 100" stops after +-100
        {0, 500, 2, 500},      // "Near 10000" reaches it
        {0, 20000, 2, -1},     // beyond +-10000
        {0, 20000, 0, 20000},  // "No Limit" scans the whole block
        {20000, 39999, 0, 39999},
        {0, 99999, 0, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(s.SearchIDNearBy(r.centre, r.id, r.limit), r.want) << r.id << " limit " << r.limit;
        EXPECT_EQ(s.SearchIDLongNearBy(r.centre, r.id, r.limit), r.want) << r.id << " limit " << r.limit;
    }
}

TEST(PairByID, DuplicatesFirstStageThenLowestIndex)
{
    std::vector<int32_t> v = Iota(2000, 1000);
    v[3] = 7;
    v[12] = 7;
    v[1500] = 8;
    v[5] = 8;
    Searcher s(v);
    EXPECT_EQ(s.SearchIDNearBy(12, 7, 0), 3);
    // The +-10 window around 1495 holds 1500, so the far lower index 5 loses.
    EXPECT_EQ(s.SearchIDNearBy(1495, 8, 0), 1500);
    EXPECT_EQ(s.SearchIDFull(8), 5);
}

TEST(PairByID, CursorOverAscendingIds)
{
    Searcher s({1, 3, 5});
    int cursor = 0;
    EXPECT_EQ(s.SearchIDFrom(&cursor, 3), 1);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(s.SearchIDFrom(&cursor, 4), -1);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(s.SearchIDFrom(&cursor, 9), -1);
    EXPECT_EQ(cursor, 3);
    cursor = 0;
    EXPECT_EQ(s.SearchIDFrom(&cursor, 0), -1);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(s.SortedCursorStart(4), 2);
}

// The map-resolved staged search must give the scans' answer for every ID, centre and limit,
// duplicates and missing IDs included, both before the map exists and once it does (then the
// +-100 window is answered by the map too). Few distinct IDs put duplicates in every window.
TEST(PairByID, MapGivesTheScanAnswer)
{
    for (const int distinct : {20000, 300}) {
        std::mt19937 gen(7);
        const int n = 30000;
        std::vector<int32_t> v(static_cast<size_t>(n));
        for (auto& x : v)
            x = static_cast<int32_t>(gen() % static_cast<unsigned>(distinct));  // duplicates, some IDs missing
        Searcher scan(v);
        Searcher mapped(v);
        IDIndexMapLazy_cls lazy(mapped.mpID, nullptr, n);
        mapped.mpIDMap = &lazy;
        for (int trial = 0; trial < 20000; ++trial) {
            const int centre = static_cast<int>(gen() % n);
            const int id = static_cast<int>(gen() % static_cast<unsigned>(distinct + distinct / 20));
            for (int limit = 0; limit < 3; ++limit)
                ASSERT_EQ(mapped.SearchIDNearBy(centre, id, limit), scan.SearchIDNearBy(centre, id, limit))
                    << "distinct " << distinct << " centre " << centre << " id " << id << " limit " << limit;
        }
        EXPECT_NE(lazy.IfBuilt(), nullptr);
    }
}

// The block's sorted order is a stable sort by ID, whatever bits the IDs differ in: spread over
// the whole range with both signs, only low bits (no bucket needs a second stage), one crowded
// bucket, many duplicates, all equal, and 32-bit IDs.
TEST(PairByID, SortedOrderIsAStableSortById)
{
    struct Case {
        const char* name;
        int n;
        bool wide;
        std::function<int64_t(std::mt19937_64&, int)> id;
    };
    const Case cases[] = {
        {"spread, both signs", 300001, true, [](std::mt19937_64& g, int) { return static_cast<int64_t>(g()); }},
        {"low bits only", 200000, true, [](std::mt19937_64& g, int) { return static_cast<int64_t>(g() % 1500); }},
        {"one crowded bucket", 200000, true,
         [](std::mt19937_64& g, int i) {
             return i % 50 == 0 ? static_cast<int64_t>(g()) : (int64_t(1) << 40) + static_cast<int64_t>(g() % 100000);
         }},
        {"duplicates", 150000, true, [](std::mt19937_64& g, int) { return static_cast<int64_t>(g() % 7000) * 1000003 - 9; }},
        {"all equal", 70000, true, [](std::mt19937_64&, int) { return int64_t(-42); }},
        {"32-bit, both signs", 250000, false,
         [](std::mt19937_64& g, int) { return static_cast<int64_t>(static_cast<int32_t>(g())); }},
        {"one particle", 1, true, [](std::mt19937_64&, int) { return int64_t(5); }},
    };
    for (const Case& c : cases) {
        std::mt19937_64 gen(7);
        std::vector<int64_t> ids64(static_cast<size_t>(c.n));
        std::vector<int32_t> ids32(static_cast<size_t>(c.n));
        for (int i = 0; i < c.n; ++i) {
            ids64[static_cast<size_t>(i)] = c.id(gen, i);
            ids32[static_cast<size_t>(i)] = static_cast<int32_t>(ids64[static_cast<size_t>(i)]);
        }
        std::vector<int> want(static_cast<size_t>(c.n));
        std::iota(want.begin(), want.end(), 0);
        std::stable_sort(want.begin(), want.end(),
                         [&](int x, int y) { return ids64[static_cast<size_t>(x)] < ids64[static_cast<size_t>(y)]; });
        SortedIDOrder_cls order;
        order.Build(c.wide ? nullptr : ids32.data(), c.wide ? ids64.data() : nullptr, c.n, 8);
        ASSERT_EQ(order.Count(), c.n) << c.name;
        for (int k = 0; k < c.n; ++k)
            ASSERT_EQ(order.Data()[k].index, want[static_cast<size_t>(k)]) << c.name << " at " << k;
    }
}

}  // namespace
