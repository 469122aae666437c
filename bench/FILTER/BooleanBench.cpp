// The Boolean filter on a large draw order: 10M entries through one rotated box (hard and soft
// border) and the compaction of the order, as the depth sort runs the Filtering controller's
// chain, on 1 and on 8 threads; the same with further filters behind the box; and the status
// comparison that lets the depth sort skip an unchanged chain. Each fails when the kept count
// differs from a count made here from the same regions, or when an unchanged status reads as
// changed.
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
#include "DRAW/ZSort.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterFrameCopy.h"
#include "FILTER/FilterTypes.h"
#include "SCENE/SceneObj.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {
constexpr int kN = 10000000;

struct Data {
    std::vector<float> pos;
    std::vector<ArrayAndIndex_cls> fresh;
    Data() : pos(3 * size_t(kN)), fresh(kN + 1)
    {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (float& v : pos)
            v = u(rng);
        for (int i = 0; i < kN; ++i)
            fresh[i].index = i;
    }
};
const Data& Shared()
{
    static Data d;
    return d;
}

// The rotated box of the runs below: scale (1.2, 0.9, 1.1), rotation (20, 35, -40) at the origin.
FilterBoolean_cls* AddRotatedBox(FilterCtrl_cls& ctrl, float border)
{
    auto* f = static_cast<FilterBoolean_cls*>(ctrl.GetPCBase(ctrl.AddFilter(0, -1, nullptr, nullptr, nullptr, nullptr)));
    FilterBooleanData_cls* data = f->GetPCData();
    data->mCBorderFactor.mValue = border;
    data->SetInitValueScale(1.2, 0.9, 1.1);
    data->SetInitValueRot(20, 35, -40);
    data->UpdateCurrentObj(0.0, 0, SceneObjVisited_cls());
    return f;
}

// Entries whose unit-frame point of the box lies within the half-width.
std::vector<char> InsideBox(FilterBoolean_cls* f, double half, bool& rotate)
{
    const Data& d = Shared();
    float m[16];
    f->GetInvertMatrix(m, rotate, 0.0);
    std::vector<char> in(kN);
    for (int i = 0; i < kN; ++i) {
        const float* p = &d.pos[3 * size_t(i)];
        bool inside = true;
        for (int a = 0; a < 3 && inside; ++a) {
            const double u = double(m[a]) * p[0] + double(m[4 + a]) * p[1] + double(m[8 + a]) * p[2] + double(m[12 + a]);
            inside = std::fabs(u) < half;
        }
        in[i] = inside;
    }
    return in;
}

// Runs the chain over a fresh order per iteration (the refill is not timed); the kept count.
int RunChain(benchmark::State& state, FilterCtrl_cls& ctrl)
{
    const Data& d = Shared();
    const auto* pos = reinterpret_cast<const float(*)[3]>(d.pos.data());
    std::vector<ArrayAndIndex_cls> order(kN + 1);
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(d.fresh.begin(), d.fresh.end(), order.begin());
        state.ResumeTiming();
        kept = ctrl.CheckBoolean(order.data(), pos, nullptr, kN, kN, 0.0);
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["kept"] = kept;
    state.counters["team"] = WorkerPool_cls::TeamWidth();
    return kept;
}

// Argument 0: 0 hard, 1 soft border 0.05; argument 1: the team width (threads).
void BM_BooleanRotatedBox10M(benchmark::State& state)
{
    ThreadCommon_cls::msCPUCount = static_cast<int>(state.range(1));
    FilterCtrl_cls ctrl(nullptr, 0);
    FilterBoolean_cls* f = AddRotatedBox(ctrl, state.range(0) ? 0.05f : 0.0f);
    bool rotate = false;
    const std::vector<char> in = InsideBox(f, state.range(0) ? 0.5 * 1.05 : 0.5, rotate);
    const int expected = static_cast<int>(std::count(in.begin(), in.end(), 1));
    const int kept = RunChain(state, ctrl);
    ThreadCommon_cls::msCPUCount = 0;
    if (!rotate || std::abs(kept - expected) > 2)
        state.SkipWithError("the rotated box kept another number of entries than the count made here");
}
BENCHMARK(BM_BooleanRotatedBox10M)
    ->Args({0, 8})
    ->Args({1, 8})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The hard rotated box followed by further filters that each still act on every entry: Boolean
// spheres (unrotated, alternately "Difference" of a small ball about (0.5, 0.5, 0.5) and
// "Intersect" of a ball holding the whole cube) and Filtering filters hiding the indices
// 0-99999. Argument 0: further filters; argument 1: threads.
void BM_ChainFurtherFilters10M(benchmark::State& state)
{
    ThreadCommon_cls::msCPUCount = static_cast<int>(state.range(1));
    FilterCtrl_cls ctrl(nullptr, 0);
    FilterBoolean_cls* box = AddRotatedBox(ctrl, 0.0f);
    bool rotate = false;
    std::vector<char> in = InsideBox(box, 0.5, rotate);
    const Data& d = Shared();
    for (int k = 0; k < state.range(0); ++k) {
        if (k % 3 == 2) {
            auto* f = static_cast<FilterFiltering_cls*>(
                ctrl.GetPCBase(ctrl.AddFilter(6, -1, nullptr, nullptr, nullptr, nullptr)));
            f->GetPCData()->mCFilteringType.mValue = 1;
            f->GetPCData()->mCFilteringString.mStr = "0-99999";
            std::fill(in.begin(), in.begin() + 100000, 0);
            continue;
        }
        auto* f = static_cast<FilterBoolean_cls*>(ctrl.GetPCBase(ctrl.AddFilter(0, -1, nullptr, nullptr, nullptr, nullptr)));
        FilterBooleanData_cls* data = f->GetPCData();
        const bool cut = k % 3 == 0;
        data->mCRegionType.mValue = 2;
        data->mCBorderFactor.mValue = 0.0f;
        data->mCOperatorType.mValue = cut ? 1 : 0;
        const double size = cut ? 0.6 : 4.0;  // diameter
        data->SetInitValueScale(size, size, size);
        if (cut)
            data->SetInitValueTrans(0.5, 0.5, 0.5);
        data->UpdateCurrentObj(0.0, 0, SceneObjVisited_cls());
        for (int i = 0; i < kN; ++i) {
            const float* p = &d.pos[3 * size_t(i)];
            const double dx = p[0] - (cut ? 0.5 : 0.0), dy = p[1] - (cut ? 0.5 : 0.0), dz = p[2] - (cut ? 0.5 : 0.0);
            const bool ball = (dx * dx + dy * dy + dz * dz) * 4.0 < size * size;
            if (cut ? ball : !ball)
                in[i] = 0;
        }
    }
    const int expected = static_cast<int>(std::count(in.begin(), in.end(), 1));
    const int kept = RunChain(state, ctrl);
    ThreadCommon_cls::msCPUCount = 0;
    state.counters["filters"] = ctrl.GetCount();
    if (!rotate || std::abs(kept - expected) > 2)
        state.SkipWithError("the chain kept another number of entries than the count made here");
}
BENCHMARK(BM_ChainFurtherFilters10M)
    ->ArgsProduct({{0, 3, 6}, {8, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The depth sort's question before it runs the chain, with the copy of the frame's settings it is
// asked with (made every frame): is the status text of the rotated box (and a Filtering filter)
// the one registered for the last run? Fails when it answers no.
void BM_UnchangedStatusSkipsTheChain(benchmark::State& state)
{
    FilterCtrl_cls ctrl(nullptr, 0);
    AddRotatedBox(ctrl, 0.05f);
    ctrl.AddFilter(6, -1, nullptr, nullptr, nullptr, nullptr);
    ZSort_cls sort;
    const FilterFrameCopy_cls registered = ctrl.CopyFrameSettings(0.0);
    sort.RegisterFilterData(&registered);
    bool same = true;
    for (auto _ : state) {
        const FilterFrameCopy_cls now = ctrl.CopyFrameSettings(0.0);
        same &= sort.IsFilterSame(&now);
    }
    if (!same)
        state.SkipWithError("an unchanged chain reads as changed");
}
BENCHMARK(BM_UnchangedStatusSkipsTheChain)->Unit(benchmark::kMicrosecond);
}  // namespace
