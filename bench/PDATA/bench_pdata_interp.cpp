// Time interpolation at 1 and 10 million particles: ID pairing of shuffled 64-bit IDs, the
// interpolation job and the drawn-position pass (linear and Hermite, evaluated from both
// blocks), each beside a plain copy of as many bytes split over the same number of threads.
#include "PDATA/BlockInterpolation.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/PairByID.h"
#include "PDATA/ParallelFill.h"
#include "PDATA/ParticleArrayPool.h"
#include "PDATA/SnapData.h"
#include "PDATA/ThreadInterpolator.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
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
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            b->Pos[i][k] = u(gen);
            b->Vel[i][k] = u(gen);
        }
        b->Radius[i] = 1 + u(gen) * 0.5f;
        b->Value1[i] = u(gen);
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

// Args: 0 both blocks' sorted IDs built in the job, 1 the earlier block's kept from the job
// before (playback, where each block is paired twice).
void BM_PairShuffledIds64(benchmark::State& state)
{
    Setup();
    const int n = 10000000;
    const bool steady = state.range(0) == 1;
    auto a = Make(n, 0, 0, 0.0, 1, true);
    auto b = Make(n, 1, 0, 1.0, 2, true);
    // One untimed pairing first: the sorts' work buffer and the partners then come from the
    // pool of released arrays, as in playback (a process's first pairing faults them in).
    RunJob(*a, *b, n, 1);
    for (auto _ : state) {
        state.PauseTiming();
        b->Block->Pointers->SortedIDs->Clear();
        if (!steady)
            a->Block->Pointers->SortedIDs->Clear();
        state.ResumeTiming();
        RunJob(*a, *b, n, 1);
    }
    // Every particle must be paired with its partner: IDs are k * C, so k finds it.
    const int64_t C = 2654435761LL;
    std::vector<int> where(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        where[static_cast<size_t>(b->Block->IDLong[j] / C)] = j;
    const BlockInterpolation_cls& job = a->Block->Interpolation();
    for (int i = 0; i < n; ++i)
        if (job.Partner(i) != where[static_cast<size_t>(a->Block->IDLong[i] / C)]) {
            state.SkipWithError("a particle is paired with the wrong partner");
            return;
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

// Where particle i is at t by its rates (the path the pass must draw).
float OnPath(const PDataSnap_cls& a, int i, int k, float t)
{
    BlockInterpolation_cls::Rates r;
    a.Block->Interpolation().RatesOf(*a.Block->Pointers, i, r);
    const float x0 = a.Block->Pos[i][k];
    return a.Block->Interpolation().Type() == 0 ? x0 + r.vel[k] * t : x0 + (r.c2[k] * t * t + r.vel[k] * t + r.c3[k] * t * t * t);
}

// The interpolation job paired by index: it keeps nothing per particle, so it only sets up
// what the drawn snapshot evaluates. Args: 0 linear or 1 Hermite, particle count.
void BM_InterpolationJob(benchmark::State& state)
{
    Setup();
    const int mode = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    auto a = Make(n, 0, mode, 0.0, 1, false);
    auto b = Make(n, 1, mode, 1.0, 2, false);
    for (auto _ : state)
        RunJob(*a, *b, n, 0);
    // At dt = 1 both kinds reach the next step.
    for (int i = 0; i < n; i += 9973)
        for (int k = 0; k < 3; ++k)
            if (std::fabs(OnPath(*a, i, k, 1.0f) - b->Block->Pos[i][k]) > 1e-5f) {
                state.SkipWithError("the interpolation does not lead to the next step");
                return;
            }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(mode == 0 ? "linear" : "Hermite");
}

// Args: 0 linear or 1 Hermite, particle count, 1 for partners by shuffled IDs.
void BM_DrawnPositionPass(benchmark::State& state)
{
    Setup();
    const int mode = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const bool byId = state.range(2) == 1;
    auto a = Make(n, 0, mode, 0.0, 1, byId);
    auto b = Make(n, 1, mode, 1.0, 2, byId);
    RunJob(*a, *b, n, byId ? 1 : 0);
    GLAttribute_cls t0(nullptr, 0), t1(nullptr, 1), t2(nullptr, 2), t3(nullptr, 3);
    GLAttribute_cls* attrs[4] = {&t0, &t1, &t2, &t3};
    SnapData_cls snap(a->Block, attrs, 0.5, 1, 0, 0, true);
    // A steady frame: the drawn arrays exist already (their first-touch faults are the
    // snapshot's, not the pass's).
    snap.Interpolate(attrs, 0.25);
    for (auto _ : state)
        snap.Interpolate(attrs, 0.25);
    for (int i = 0; i < n; i += 9973)
        for (int k = 0; k < 3; ++k)
            if (std::fabs(snap.position[i][k] - OnPath(*a, i, k, 0.25f)) > 1e-5f) {
                state.SkipWithError("a drawn position is not on its path");
                return;
            }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(std::string(mode == 0 ? "linear" : "Hermite") + (byId ? " by shuffled IDs" : " by index") + ", " +
                   std::to_string(byId ? std::max(ThreadCommon_cls::GetThreadCount(n),
                                                  std::min(WorkerPool_cls::TeamWidth(), n / 100000 + 1))
                                       : ThreadCommon_cls::GetThreadCount(n)) +
                   " threads");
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
BENCHMARK(BM_InterpolationJob)->Args({0, 10000000})->Args({1, 10000000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawnPositionPass)
    ->Args({0, 1000000, 0})->Args({1, 1000000, 0})->Args({0, 10000000, 0})->Args({1, 10000000, 0})
    ->Args({0, 10000000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// Per particle the drawn-position pass writes 20 bytes (12 position, 4 radius, 4 value1) and
// reads 40 linear (both steps' positions, radii and value1) or 64 Hermite (and both steps'
// velocities): a memcpy of 30 or 42 bytes moves as many bytes in all (read plus written).
BENCHMARK(BM_PlainCopy)
    ->Args({30, 1000000, 1})->Args({42, 1000000, 1})->Args({30, 10000000, 1})->Args({42, 10000000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
