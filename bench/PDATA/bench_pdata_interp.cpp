// Time interpolation at 1 and 10 million particles: ID pairing of shuffled 64-bit IDs, the
// linear and Hermite rate passes and the drawn-position pass, each beside a plain copy of the
// same bytes split over the same number of threads.
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/PairByID.h"
#include "PDATA/ParallelFill.h"
#include "PDATA/ParticleArrayPool.h"
#include "PDATA/SnapData.h"
#include "PDATA/ThreadInterpolator.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/ThreadCommon.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::unique_ptr<PDataSnap_cls> Make(int n, int index, int arrayMode, double time, uint64_t seed, bool shuffle)
{
    auto s = std::make_unique<PDataSnap_cls>(nullptr, index);
    PDataBlock_cls* b = s->Block;
    b->ArrayMode = arrayMode;
    b->UseID = false;
    b->UseIDLong = true;
    b->UseColorRGBA = false;
    b->UseVelocity = true;
    b->Allocate(n);
    b->AllocateInterpolationArrays();
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < n; ++i) {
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
        std::shuffle(b->IDLong, b->IDLong + n, gen);
    s->Time = time;
    return s;
}

void RunJob(PDataSnap_cls& a, PDataSnap_cls& b, int n, int mode)
{
    a.InterpolationFinished = false;
    ThreadInterpolator_cls::Start(&a.InterpolationFinished, nullptr, n, n, 1.0f, a.Block->ArrayMode, mode, 0,
                                  a.Block->Pointers, b.Block->Pointers);
    ThreadInterpolator_cls::WaitFinished(1);
}

void Setup()
{
    ThreadCommon_cls::msCPUCount = static_cast<int>(std::thread::hardware_concurrency());
    // The pool of released arrays as the sequence controller sizes it in the running program
    // (a quarter of the memory budget; this machine's budget is several GB).
    ParticleArrayPool_cls::SetBudgetBytes(size_t(1) << 30);
}

// Args: 0 both blocks' sorted IDs built in the job (a first pairing), 1 the earlier block's
// kept from the job before (playback, where each block is paired twice).
void BM_PairShuffledIds64(benchmark::State& state)
{
    Setup();
    const int n = 10000000;
    const bool steady = state.range(0) == 1;
    auto a = Make(n, 0, 0, 0.0, 1, true);
    auto b = Make(n, 1, 0, 1.0, 2, true);
    if (steady)
        RunJob(*a, *b, n, 1);
    for (auto _ : state) {
        state.PauseTiming();
        b->Block->Pointers->SortedIDs->Clear();
        if (!steady)
            a->Block->Pointers->SortedIDs->Clear();
        state.ResumeTiming();
        RunJob(*a, *b, n, 1);
    }
    // Every particle's rate must point at its partner: IDs are k * C, so k finds it.
    const int64_t C = 2654435761LL;
    std::vector<int> where(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        where[static_cast<size_t>(b->Block->IDLong[j] / C)] = j;
    for (int i = 0; i < n; ++i) {
        const int j = where[static_cast<size_t>(a->Block->IDLong[i] / C)];
        for (int k = 0; k < 3; ++k)
            if (a->Block->Vel[i][k] != (b->Block->Pos[j][k] - a->Block->Pos[i][k]) * (1.0f / 1.0f)) {
                state.SkipWithError("a particle is paired with the wrong partner");
                return;
            }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(steady ? "earlier block's order kept" : "both orders built");
}

// The reference: one radix sort of 10M (64-bit key, index) pairs on the same threads.
void BM_RadixSortPairs10M(benchmark::State& state)
{
    Setup();
    const int n = 10000000;
    auto b = Make(n, 1, 0, 1.0, 2, true);
    SortedIDOrder_cls order;
    for (auto _ : state) {
        order.Clear();
        order.Build(nullptr, b->Block->IDLong, n, ThreadCommon_cls::msCPUCount);
    }
    const SortedIDOrder_cls::Entry* e = order.Data();
    for (int k = 0; k < n; ++k)
        if ((k > 0 && e[k - 1].key > e[k].key) ||
            e[k].key != (static_cast<uint64_t>(b->Block->IDLong[e[k].index]) ^ 0x8000000000000000ULL)) {
            state.SkipWithError("not sorted");
            return;
        }
    state.SetItemsProcessed(state.iterations() * n);
}

// Args: 0 linear or 1 Hermite, particle count.
void BM_RatePass(benchmark::State& state)
{
    Setup();
    const int mode = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    auto a = Make(n, 0, mode, 0.0, 1, false);
    auto b = Make(n, 1, mode, 1.0, 2, false);
    for (auto _ : state)
        RunJob(*a, *b, n, 0);
    // Linear: the rate is the step; Hermite: the cubic reaches x1 at dt = 1.
    for (int i = 0; i < n; i += 9973)
        for (int k = 0; k < 3; ++k) {
            const float x0 = a->Block->Pos[i][k], x1 = b->Block->Pos[i][k], v = a->Block->Vel[i][k];
            const float end = mode == 0 ? x0 + v : x0 + v + a->Block->HermiteC2[i][k] + a->Block->HermiteC3[i][k];
            if (std::fabs(end - x1) > 1e-5f) {
                state.SkipWithError("a rate does not lead to the next step");
                return;
            }
        }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(std::string(mode == 0 ? "linear" : "Hermite") + ", " +
                   std::to_string(ThreadInterpolator_cls::CalcThreadNumber(n)) + " threads");
}

void BM_DrawnPositionPass(benchmark::State& state)
{
    Setup();
    const int mode = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    auto a = Make(n, 0, mode, 0.0, 1, false);
    GLAttribute_cls t0(nullptr, 0), t1(nullptr, 1), t2(nullptr, 2), t3(nullptr, 3);
    GLAttribute_cls* attrs[4] = {&t0, &t1, &t2, &t3};
    SnapData_cls snap(a->Block, attrs, 0.5, 1, 0, 0, true);
    for (auto _ : state)
        snap.Interpolate(attrs, 0.25);
    for (int i = 0; i < n; i += 9973)
        for (int k = 0; k < 3; ++k) {
            const float t = 0.25f;
            float want = a->Block->Pos[i][k] + a->Block->Vel[i][k] * t;
            if (mode == 1)
                want += (a->Block->HermiteC2[i][k] + a->Block->HermiteC3[i][k] * t) * t * t;
            if (std::fabs(snap.position[i][k] - want) > 1e-5f) {
                state.SkipWithError("a drawn position is not on its path");
                return;
            }
        }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(std::string(mode == 0 ? "linear" : "Hermite") + ", " +
                   std::to_string(ThreadCommon_cls::GetThreadCount(n)) + " threads");
}

// A memcpy of as many bytes as a pass writes per particle, split over as many threads as the
// pass uses. Args: bytes per particle, particle count, 0 for the rate pass's thread count or
// 1 for the drawn-position pass's.
void BM_PlainCopy(benchmark::State& state)
{
    Setup();
    const int n = static_cast<int>(state.range(1));
    const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(n);
    const int threads = state.range(2) == 0 ? ThreadInterpolator_cls::CalcThreadNumber(n)
                                            : ThreadCommon_cls::GetThreadCount(n);
    // The same kind of memory as the block arrays (mapped, huge-page advised).
    char* src = static_cast<char*>(ParticleArrayPool_cls::Acquire(bytes));
    char* dst = static_cast<char*>(ParticleArrayPool_cls::Acquire(bytes));
    std::memset(src, 1, bytes);
    std::memset(dst, 0, bytes);
    for (auto _ : state) {
        RunWorkerTeam(threads, [&](int k) {
            const size_t a = bytes * static_cast<size_t>(k) / static_cast<size_t>(threads);
            const size_t b = bytes * static_cast<size_t>(k + 1) / static_cast<size_t>(threads);
            std::memcpy(dst + a, src + a, b - a);
        });
        benchmark::ClobberMemory();
    }
    ParticleArrayPool_cls::Release(src, bytes);
    ParticleArrayPool_cls::Release(dst, bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(std::to_string(state.range(0)) + " bytes per particle, " + std::to_string(threads) + " threads");
}

}  // namespace

BENCHMARK(BM_PairShuffledIds64)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RadixSortPairs10M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RatePass)->Args({0, 1000000})->Args({1, 1000000})->Args({0, 10000000})->Args({1, 10000000})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawnPositionPass)->Args({0, 1000000})->Args({1, 1000000})->Args({0, 10000000})->Args({1, 10000000})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// Linear rates write 20 bytes per particle (12 position rate, 4 + 4 scalar rates), Hermite 32,
// the drawn positions 20 (12 position, 4 radius, 4 value1).
BENCHMARK(BM_PlainCopy)
    ->Args({20, 1000000, 0})->Args({32, 1000000, 0})->Args({20, 1000000, 1})
    ->Args({20, 10000000, 0})->Args({32, 10000000, 0})->Args({20, 10000000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
