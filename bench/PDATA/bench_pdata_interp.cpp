// Time interpolation at 10 million particles: ID pairing of shuffled 64-bit IDs, the linear and
// Hermite rate passes and the drawn-position pass, each beside a plain copy of the same bytes.
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/SnapData.h"
#include "PDATA/ThreadInterpolator.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/ThreadCommon.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kN = 10000000;

std::unique_ptr<PDataSnap_cls> Make(int index, int arrayMode, double time, uint64_t seed, bool shuffle)
{
    auto s = std::make_unique<PDataSnap_cls>(nullptr, index);
    PDataBlock_cls* b = s->Block;
    b->ArrayMode = arrayMode;
    b->UseID = false;
    b->UseIDLong = true;
    b->UseColorRGBA = false;
    b->Allocate(kN);
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < kN; ++i) {
        for (int k = 0; k < 3; ++k) {
            b->Pos[i][k] = u(gen);
            b->Vel[i][k] = u(gen);
            if (b->HermiteC2)
                b->HermiteC2[i][k] = b->HermiteC3[i][k] = 0;
        }
        b->Radius[i] = 1;
        b->Value1[i] = u(gen);
        b->RadiusRate[i] = b->Value1Rate[i] = 0;
        b->Type[i] = 0;
        b->IDLong[i] = static_cast<int64_t>(i) * 2654435761LL;
    }
    if (shuffle)
        std::shuffle(b->IDLong, b->IDLong + kN, gen);
    s->Time = time;
    return s;
}

void RunJob(PDataSnap_cls& a, PDataSnap_cls& b, int mode)
{
    a.InterpolationFinished = false;
    ThreadInterpolator_cls::Start(&a.InterpolationFinished, nullptr, kN, kN, 1.0f, a.Block->ArrayMode, mode, 0,
                                  a.Block->Pointers, b.Block->Pointers);
    ThreadInterpolator_cls::WaitFinished(1);
}

void Setup()
{
    ThreadCommon_cls::msCPUCount = static_cast<int>(std::thread::hardware_concurrency());
}

void BM_PairShuffledIds64(benchmark::State& state)
{
    Setup();
    auto a = Make(0, 0, 0.0, 1, true);
    auto b = Make(1, 0, 1.0, 2, true);
    for (auto _ : state)
        RunJob(*a, *b, 1);
    state.SetItemsProcessed(state.iterations() * kN);
}

void BM_RatePass(benchmark::State& state)
{
    Setup();
    const int mode = static_cast<int>(state.range(0));
    auto a = Make(0, mode, 0.0, 1, false);
    auto b = Make(1, mode, 1.0, 2, false);
    for (auto _ : state)
        RunJob(*a, *b, 0);
    state.SetItemsProcessed(state.iterations() * kN);
    state.SetLabel(mode == 0 ? "linear" : "Hermite");
}

void BM_DrawnPositionPass(benchmark::State& state)
{
    Setup();
    const int mode = static_cast<int>(state.range(0));
    auto a = Make(0, mode, 0.0, 1, false);
    GLAttribute_cls t0(nullptr, 0), t1(nullptr, 1), t2(nullptr, 2), t3(nullptr, 3);
    GLAttribute_cls* attrs[4] = {&t0, &t1, &t2, &t3};
    SnapData_cls snap(a->Block, attrs, 0.5, 1, 0, 0, true);
    for (auto _ : state)
        snap.Interpolate(attrs, 0.25);
    state.SetItemsProcessed(state.iterations() * kN);
    state.SetLabel(mode == 0 ? "linear" : "Hermite");
}

// A single memcpy of as many bytes as a pass writes per particle.
void BM_PlainCopy(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * kN;
    std::vector<char> src(bytes, 1), dst(bytes, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(std::to_string(state.range(0)) + " bytes per particle");
}

}  // namespace

BENCHMARK(BM_PairShuffledIds64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RatePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawnPositionPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Linear rates write 20 bytes per particle (12 position rate, 4 + 4 scalar rates), Hermite 32,
// the drawn positions 20 (12 position, 4 radius, 4 value1).
BENCHMARK(BM_PlainCopy)->Arg(20)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();
