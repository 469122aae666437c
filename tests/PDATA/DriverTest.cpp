// The interpolation driver: worker counts and ranges, completion on every path, the one
// driver slot, and repeated jobs (run under ThreadSanitizer too).
#include "InterpTestSupport.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UpdateBits.h"
#include <gtest/gtest.h>
#include <mutex>
#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

struct RecordingSink : MenuCommandSink_cls {
    std::mutex m;
    std::vector<int> ids;
    MenuCommandSink_cls* previous;
    RecordingSink() { previous = SetMenuCommandSink(this); }
    ~RecordingSink() override { SetMenuCommandSink(previous); }
    void PostMenuCommand(const MenuCommandEvent_cls& event) override
    {
        std::lock_guard<std::mutex> lock(m);
        ids.push_back(event.id);
    }
};

TEST(InterpDriver, WorkerCountsAndRanges)
{
    struct Row { int n, workers; } rows[] = {{100000, 1}, {100001, 2}, {300000, 2}, {300001, 3},
                                             {1000001, 4}, {3000001, 5}, {10000000, 5}, {10000001, 6}};
    for (const Row& r : rows)
        EXPECT_EQ(ThreadInterpolator_cls::CalcThreadNumber(r.n), r.workers) << r.n;
    int b, e;
    ThreadInterpolator_cls::CalcPInitPFin(b, e, 100001, 1, 2);
    EXPECT_EQ(b, 50000);
    EXPECT_EQ(e, 100001);
    ThreadInterpolator_cls::CalcPInitPFin(b, e, 10000001, 5, 6);
    EXPECT_EQ(b, 8333330);
    EXPECT_EQ(e, 10000001);
    ThreadInterpolator_cls::CalcPInitPFin(b, e, 10000001, 0, 6);
    EXPECT_EQ(e, 1666666);
}

TEST(InterpDriver, NoInterpolationStillCompletes)
{
    RecordingSink sink;
    auto a = MakeSnap(0, 10, 2, 0.0);
    auto b = MakeSnap(1, 10, 2, 1.0);
    RunDriver(*a, *b, 0);
    EXPECT_TRUE(GbThreadInterpolateFinished.load());
    EXPECT_EQ(GpCThreadInterpolate.load(), nullptr);
    std::lock_guard<std::mutex> lock(sink.m);
    EXPECT_EQ(sink.ids, std::vector<int>{REQUEST_REFRESH_TL});
}

TEST(InterpDriver, ZeroDtRunsNoWorker)
{
    auto a = MakeSnap(0, 1, 0, 0.0);
    auto b = MakeSnap(1, 1, 0, 0.0);
    a->Block->Vel[0][0] = 7;
    b->Block->Pos[0][0] = 1;
    ASSERT_TRUE(ThreadInterpolator_cls::Start(&a->InterpolationFinished, nullptr, 1, 1, 0.0f, 0, 0, 0,
                                              a->Block->Pointers, b->Block->Pointers));
    ThreadInterpolator_cls::WaitFinished(1);
    EXPECT_TRUE(a->InterpolationFinished.load());
    EXPECT_EQ(a->Block->Vel[0][0], 7);
}

TEST(InterpDriver, OnlyOneDriverHoldsTheSlot)
{
    auto a = MakeSnap(0, 1, 0, 0.0);
    auto b = MakeSnap(1, 1, 0, 1.0);
    // Another driver holds the slot: a request starts nothing.
    auto* holder = reinterpret_cast<ThreadInterpolator_cls*>(&a);
    GpCThreadInterpolate.store(holder);
    EXPECT_FALSE(ThreadInterpolator_cls::Start(&a->InterpolationFinished, nullptr, 1, 1, 1.0f, 0, 0, 0,
                                               a->Block->Pointers, b->Block->Pointers));
    EXPECT_FALSE(a->InterpolationFinished.load());
    GpCThreadInterpolate.store(nullptr);
}

TEST(InterpDriver, RepeatedJobsOverLargeBlocks)
{
    // Several workers per job; each job's rates (what velocity readers see) must be complete
    // once its flag is seen.
    auto a = MakeSnap(0, 250000, 0, 0.0);
    auto b = MakeSnap(1, 250000, 0, 2.0);
    for (int i = 0; i < 250000; ++i)
        b->Block->Pos[i][0] = static_cast<float>(i);
    for (int round = 0; round < 5; ++round) {
        a->InterpolationFinished = false;
        RunDriver(*a, *b, round % 2);
        for (int i = 0; i < 250000; i += 997)
            ASSERT_FLOAT_EQ(a->Block->GetVelocities()[i][0], i / 2.0f);
    }
}

// Pairing by ID joins the two blocks' sorted IDs; every partner must be the staged search's
// (its windows per limit, duplicated IDs resolved by the windows, vanished IDs unpaired), for
// 32- and 64-bit IDs, with both blocks large enough to split the sort, the join and the rates.
TEST(InterpDriver, IdPairingByJoinGivesTheStagedSearchPartners)
{
    const int n = 200003, m = 199001;
    for (bool longIds : {true, false})
        for (int limit = 0; limit < 3; ++limit) {
            auto a = MakeSnap(0, n, 0, 0.0, longIds);
            auto b = MakeSnap(1, m, 0, 0.5, longIds);
            std::mt19937 gen(11 + limit);
            std::vector<int64_t> next(static_cast<size_t>(m));
            for (int j = 0; j < m; ++j) {
                // Mostly a near shift, some far moves, some duplicates; IDs above m vanish.
                int64_t id = (j + 37) % m;
                if (gen() % 10 == 0)
                    id = static_cast<int64_t>(gen() % static_cast<unsigned>(m));
                next[static_cast<size_t>(j)] = longIds ? id * 4000000000LL - 7 : id - 5;
                b->Block->Pos[j][0] = static_cast<float>(j) * 0.25f;
            }
            for (int i = 0; i < n; ++i) {
                a->Block->Pos[i][0] = static_cast<float>(i % 1000);
                const int64_t id = longIds ? static_cast<int64_t>(i) * 4000000000LL - 7 : i - 5;
                if (longIds)
                    a->Block->IDLong[i] = id;
                else
                    a->Block->ID[i] = static_cast<int32_t>(id);
            }
            for (int j = 0; j < m; ++j) {
                if (longIds)
                    b->Block->IDLong[j] = next[static_cast<size_t>(j)];
                else
                    b->Block->ID[j] = static_cast<int32_t>(next[static_cast<size_t>(j)]);
            }
            RunDriver(*a, *b, 1, limit);
            ThreadInterporateCommon_cls search;
            search.mpID = b->Block->ID;
            search.mpIDLong = b->Block->IDLong;
            search.mCount = m;
            int paired = 0;
            float (*rates)[3] = a->Block->GetVelocities();
            for (int i = 0; i < n; ++i) {
                int j;
                if (longIds)
                    j = i < m && b->Block->IDLong[i] == a->Block->IDLong[i]
                            ? i
                            : search.SearchIDLongNearBy(i, a->Block->IDLong[i], limit);
                else
                    j = i < m && b->Block->ID[i] == a->Block->ID[i] ? i
                                                                     : search.SearchIDNearBy(i, a->Block->ID[i], limit);
                const float want = j >= 0 ? (b->Block->Pos[j][0] - a->Block->Pos[i][0]) * (1.0f / 0.5f) : 0.0f;
                paired += j >= 0;
                ASSERT_EQ(rates[i][0], want) << "long " << longIds << " limit " << limit << " at " << i;
            }
            EXPECT_GT(paired, n / 2);
            // Both blocks keep their sorted IDs; the next job over the later block sorts it no more.
            const SortedIDOrder_cls* kept = b->Block->Pointers->SortedIDs;
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->Count(), m);
            const SortedIDOrder_cls::Entry* before = kept->Data();
            auto c = MakeSnap(2, m, 0, 1.0, longIds);
            for (int j = 0; j < m; ++j) {
                if (longIds)
                    c->Block->IDLong[j] = b->Block->IDLong[j];
                else
                    c->Block->ID[j] = b->Block->ID[j];
                c->Block->Pos[j][0] = b->Block->Pos[j][0] + 1.0f;
            }
            RunDriver(*b, *c, 1, limit);
            EXPECT_EQ(kept->Data(), before);
            EXPECT_EQ(b->Block->GetVelocities()[m / 2][0], 2.0f);
            // Releasing the block drops its order.
            b->Block->ReleaseData();
            EXPECT_EQ(kept->Count(), 0);
        }
}

// The drawn values between two steps paired by shuffled IDs lie on the line from each particle
// to its partner; a particle whose ID the later step lacks stands still.
TEST(InterpDriver, DrawnValuesThroughShuffledIdPartners)
{
    const int n = 400000;
    auto a = MakeSnap(0, n, 0, 0.0);
    auto b = MakeSnap(1, n, 0, 0.5);
    std::mt19937_64 gen(3);
    std::vector<int64_t> ids(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ids[static_cast<size_t>(i)] = static_cast<int64_t>(i) * 7919 - 1000000;
    std::shuffle(ids.begin(), ids.end(), gen);
    for (int i = 0; i < n; ++i) {
        a->Block->IDLong[i] = ids[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k)
            a->Block->Pos[i][k] = static_cast<float>(i % 997) + k;
        a->Block->Radius[i] = 1.0f + static_cast<float>(i % 13);
        a->Block->Value1[i] = static_cast<float>(i % 101);
    }
    std::shuffle(ids.begin(), ids.end(), gen);
    std::unordered_map<int64_t, int> where;
    for (int j = 0; j < n; ++j) {
        // Every tenth ID is gone from the later step.
        const int64_t id = j % 10 == 0 ? -ids[static_cast<size_t>(j)] - 5 : ids[static_cast<size_t>(j)];
        b->Block->IDLong[j] = id;
        where[id] = j;
        for (int k = 0; k < 3; ++k)
            b->Block->Pos[j][k] = static_cast<float>(j % 1009) * 0.5f - k;
        b->Block->Radius[j] = 2.0f + static_cast<float>(j % 7);
        b->Block->Value1[j] = -static_cast<float>(j % 89);
    }
    RunDriver(*a, *b, 1);
    TypeAttributes attrs;
    SnapData_cls snap(a->Block, attrs.list, 0.5, 1, 0, 0, true);
    snap.Interpolate(attrs.list, 0.125);
    const float f = 0.125f / 0.5f;
    int still = 0;
    for (int i = 0; i < n; ++i) {
        auto it = where.find(a->Block->IDLong[i]);
        const int j = it == where.end() ? -1 : it->second;
        still += j < 0;
        auto line = [&](float x0, float x1) { return j < 0 ? x0 : x0 + (x1 - x0) * f; };
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(snap.position[i][k], line(a->Block->Pos[i][k], j < 0 ? 0 : b->Block->Pos[j][k]), 1e-3f) << i;
        ASSERT_NEAR(snap.radius[i], line(a->Block->Radius[i], j < 0 ? 0 : b->Block->Radius[j]), 1e-4f) << i;
        ASSERT_NEAR(snap.value1[i], line(a->Block->Value1[i], j < 0 ? 0 : b->Block->Value1[j]), 1e-4f) << i;
    }
    EXPECT_EQ(still, n / 10);
}

}  // namespace

namespace {

void MarkLoaded(PDataSnap_cls& s)
{
    s.SetFilePath("EmptyFile");
    s.LoadingStarted = true;
    s.LoadingFinished = true;
}

TEST(InterpDriver, PrepareDataInterpolatesTowardTheNextStep)
{
    auto a = MakeSnap(0, 3, 0, 0.0);
    auto b = MakeSnap(1, 3, 0, 2.0);
    MarkLoaded(*a);
    MarkLoaded(*b);
    a->SetPNextSnap(b.get());
    b->Block->Pos[2][0] = 4;
    a->PrepareData(true, true);
    EXPECT_TRUE(a->IsItReady(true));
    EXPECT_FLOAT_EQ(a->Block->GetVelocities()[2][0], 2.0f);
    // The last step interpolates toward itself.
    b->PrepareData(true, true);
    EXPECT_TRUE(b->IsItReady(true));
    EXPECT_FLOAT_EQ(b->Block->GetVelocities()[2][0], 0.0f);
    // A step without particles is ready without a driver.
    auto e = MakeSnap(2, 0, 0, 3.0);
    MarkLoaded(*e);
    e->PrepareData(true, true);
    EXPECT_TRUE(e->IsItReady(true));
    // While another driver holds the slot a request is refused and nothing is marked started.
    auto c = MakeSnap(3, 3, 0, 0.0);
    MarkLoaded(*c);
    GpCThreadInterpolate.store(reinterpret_cast<ThreadInterpolator_cls*>(c.get()));
    GbThreadInterpolateFinished = false;
    EXPECT_FALSE(c->Block->InterpolateData(c->Block));
    GpCThreadInterpolate.store(nullptr);
    GbThreadInterpolateFinished = true;
    EXPECT_FALSE(c->InterpolationStarted.load());
}

}  // namespace
