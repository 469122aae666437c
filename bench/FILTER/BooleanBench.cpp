// The Boolean filter on a large draw order: 10M entries through one rotated box (hard and soft
// border) and the compaction of the order, as the depth sort runs the Filtering controller's
// chain. Fails when the kept count differs from a count made here from the same region.
#include "BASE/WorkerPool.h"
#include "DRAW/ZSort.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "SCENE/SceneObj.h"
#include <benchmark/benchmark.h>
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

void BM_BooleanRotatedBox10M(benchmark::State& state)
{
    const Data& d = Shared();
    FilterCtrl_cls ctrl(nullptr, 0);
    auto* f = static_cast<FilterBoolean_cls*>(ctrl.GetPCBase(ctrl.AddFilter(0, -1, nullptr, nullptr, nullptr, nullptr)));
    FilterBooleanData_cls* data = f->GetPCData();
    data->mCBorderFactor.mValue = state.range(0) ? 0.05f : 0.0f;
    data->SetInitValueScale(1.2, 0.9, 1.1);
    data->SetInitValueRot(20, 35, -40);
    data->UpdateCurrentObj(0.0, 0, SceneObjVisited_cls());
    const auto* pos = reinterpret_cast<const float(*)[3]>(d.pos.data());

    // The expected count: entries whose unit-frame point lies in the box (plus the soft band).
    float m[16];
    bool rotate = false;
    f->GetInvertMatrix(m, rotate, 0.0);
    const double half = state.range(0) ? 0.5 * 1.05 : 0.5;
    int expected = 0;
    for (int i = 0; i < kN; ++i) {
        const float* p = pos[i];
        bool in = true;
        for (int a = 0; a < 3 && in; ++a) {
            const double u = double(m[a]) * p[0] + double(m[4 + a]) * p[1] + double(m[8 + a]) * p[2] + double(m[12 + a]);
            in = std::fabs(u) < half;
        }
        expected += in;
    }
    std::vector<ArrayAndIndex_cls> order(kN + 1);
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(d.fresh.begin(), d.fresh.end(), order.begin());
        state.ResumeTiming();
        kept = ctrl.CheckBoolean(order.data(), pos, nullptr, kN, kN, 0.0);
        benchmark::DoNotOptimize(order.data());
    }
    if (!rotate || std::abs(kept - expected) > 2)
        state.SkipWithError("the rotated box kept another number of entries than the count made here");
    state.counters["kept"] = kept;
    state.counters["team"] = WorkerPool_cls::TeamWidth();
}
BENCHMARK(BM_BooleanRotatedBox10M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
