// Locus trails of 10^4 particles over 100 snapshots: every slot filled (positions, then the
// velocities of a paint inside the step) as the view's per-paint update does, with the particles
// in ID order and shuffled in every snapshot. Fails when a slot does not hold every particle.
// The selection of 10^6 particles by a region box and an expression, on the worker pool against
// the same work in one loop on one thread; fails when the two choose different particles.
#include "BASE/ThreadCommon.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterLocusSelect.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {
constexpr int kN = 10000;
constexpr int kSteps = 100;

struct Series {
    std::vector<std::unique_ptr<PDataSnap_cls>> snaps;
    explicit Series(bool shuffle)
    {
        std::mt19937 rng(9);
        for (int k = 0; k < kSteps; ++k)
            snaps.emplace_back(new PDataSnap_cls(nullptr, k));
        for (int k = 0; k < kSteps; ++k) {
            PDataSnap_cls* s = snaps[size_t(k)].get();
            s->Time = 0.1 * k;
            if (k + 1 < kSteps)
                s->SetPNextSnap(snaps[size_t(k + 1)].get());
            PDataBlock_cls* b = s->Block;
            b->Allocate(kN);
            std::vector<int> order(kN);
            std::iota(order.begin(), order.end(), 0);
            if (shuffle)
                std::shuffle(order.begin(), order.end(), rng);
            for (int j = 0; j < kN; ++j) {
                const int i = order[size_t(j)];
                b->Pos[j][0] = float(i);
                b->Pos[j][1] = float(k);
                b->Pos[j][2] = 0;
                b->Vel[j][1] = 1;
                b->ID[j] = i;
            }
        }
    }
};

void Run(benchmark::State& state, bool shuffle)
{
    Series series(shuffle);
    FilterCtrl_cls ctrl(nullptr, 1);
    auto* f = static_cast<FilterLocus_cls*>(ctrl.GetPCBase(ctrl.AddFilter(13, -1, nullptr, nullptr, nullptr, nullptr)));
    f->GetPCData()->mCLocusString.mStr = "all";
    for (auto _ : state) {
        f->ClearLocusSnaps();
        for (int k = 0; k < kSteps; ++k) {
            f->MakeLocusStructure(series.snaps[size_t(k)]->Block, 0, 0);
            f->MakeLocusStructure(series.snaps[size_t(k)]->Block, 0.05f, 0);
        }
    }
    for (int k = 0; k < kSteps; ++k) {
        LocusSnap_cls* s = f->GetSnap(k);
        const bool ok = s->mLocusNum == kN && std::count(s->mpValid.get(), s->mpValid.get() + kN, 1) == kN &&
                        s->mpPos[3 * 77] == float(f->GetIndexList()[77]) && (k + 1 == kSteps || s->HasVelocity());
        if (!ok) {
            state.SkipWithError("a slot does not hold every particle");
            return;
        }
    }
    state.counters["slots"] = kSteps;
}

void BM_LocusTrails10kBy100InOrder(benchmark::State& state) { Run(state, false); }
void BM_LocusTrails10kBy100Shuffled(benchmark::State& state) { Run(state, true); }

// A million particles in [-1, 1)^3 for the selection benchmarks, and the region box (translate
// 0.25, -0.125, 0.0625, scale 1, 0.5, 2) and expression they use.
constexpr int kSelectN = 1000000;
const char* const kSelectExpression = "return flag == 1 and x + 2 * y - z > 0.1";

struct SelectBlock {
    std::unique_ptr<PDataSnap_cls> snap{new PDataSnap_cls(nullptr, 0)};
    SelectBlock()
    {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        PDataBlock_cls* b = snap->Block;
        b->Allocate(kSelectN);
        for (int i = 0; i < kSelectN; ++i) {
            for (int k = 0; k < 3; ++k)
                b->Pos[i][k] = u(rng);
            b->ID[i] = i;
        }
    }
};

const float kMatrix[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.5f, 0, -0.25f, 0.25f, -0.03125f, 1};

// The flags of the region and the expression as one loop on one thread would make them.
int SingleLoop(PDataBlock_cls* b, std::vector<unsigned char>& flags)
{
    ThreadLocusRegionCheck_cls region;
    region.SetParameters(nullptr, flags.data(), b->Pos, kMatrix, 0, kSelectN);
    region.Run();
    LuaLocusExpression_cls lua(nullptr);
    lua.SetExpression(kSelectExpression);
    ThreadLocusExpression_cls expression;
    expression.SetParameters(nullptr, flags.data(), &lua, 0, b->Pos, b->Type, b->ID, b->Value1, b->Radius, 0,
                             kSelectN);
    expression.Run();
    return static_cast<int>(std::count(flags.begin(), flags.end(), 1));
}

void BM_LocusSelect1MSingleLoop(benchmark::State& state)
{
    SelectBlock block;
    std::vector<unsigned char> flags(kSelectN);
    int chosen = 0;
    for (auto _ : state)
        chosen = SingleLoop(block.snap->Block, flags);
    if (chosen == 0)
        state.SkipWithError("nothing chosen");
    state.counters["chosen"] = chosen;
}

// The filter's own rebuild in region mode: the region test and the expression on the pool.
void BM_LocusSelect1MPool(benchmark::State& state)
{
    SelectBlock block;
    FilterCtrl_cls ctrl(nullptr, 1);
    auto* f = static_cast<FilterLocus_cls*>(ctrl.GetPCBase(ctrl.AddFilter(13, -1, nullptr, nullptr, nullptr, nullptr)));
    FilterLocusData_cls* d = f->GetPCData();
    d->mCLocusListType.mValue = 1;
    d->mCLocusUseExpression.mValue = true;
    d->mCLocusSearchIDNearBy.mValue = false;
    d->mCLocusExpression.mStr = kSelectExpression;
    const double t[3] = {0.25, -0.125, 0.0625}, s[3] = {1, 0.5, 2};
    d->translateGroup->SetKeyFrame(t, true, 0.0, -1);
    d->scaleGroup->SetKeyFrame(s, true, 0.0, -1);
    ctrl.UpdateInterpolatedValue(0.0);
    d->mCLocusRegionIndex.mValue = 0;
    bool flip = false;
    for (auto _ : state) {
        // A changed text (a blank more or less) makes every round a rebuild.
        flip = !flip;
        d->mCLocusExpression.mStr = flip ? wxString(kSelectExpression) + " " : wxString(kSelectExpression);
        f->MakeLocusStructure(block.snap->Block, 0, 0.0);
    }
    std::vector<unsigned char> flags(kSelectN);
    const int chosen = SingleLoop(block.snap->Block, flags);
    const std::vector<long long>& list = f->GetIndexList();
    bool same = static_cast<int>(list.size()) == chosen;
    for (size_t k = 0; same && k < list.size(); ++k)
        same = flags[static_cast<size_t>(list[k])] == 1;
    if (!same || chosen == 0)
        state.SkipWithError("the pool chose other particles than the single loop");
    state.counters["chosen"] = chosen;
    state.counters["workers"] = ThreadCommon_cls::GetThreadCount(kSelectN);
}
}  // namespace

BENCHMARK(BM_LocusTrails10kBy100InOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocusTrails10kBy100Shuffled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocusSelect1MSingleLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocusSelect1MPool)->Unit(benchmark::kMillisecond)->UseRealTime();
