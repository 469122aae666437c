// The placement and world filters' hot paths over 10M particles: the Periodic fold, the BoxCulling
// marks, the BoxCulling validity list of 4096 sub-boxes (once per drawn copy) and the Analytics
// centre. Each benchmark fails when its result differs from one computed here independently. A
// parallel memcpy of the positions gives the memory speed of the same run, and the fold's parts
// are timed one by one to show how the worker pool spreads them.
#include "FILTER/FilterAnalytics.h"
#include "FILTER/FilterBoxCulling.h"
#include "FILTER/FilterPeriodic.h"
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

namespace {
constexpr int kN = 10000000;

struct Data {
    std::vector<float> pos;
    Data() : pos(3 * size_t(kN))
    {
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> u(-20.0f, 30.0f);
        for (float& v : pos)
            v = u(rng);
    }
    const float (*P() const)[3] { return reinterpret_cast<const float(*)[3]>(pos.data()); }
};
const Data& Shared()
{
    static Data d;
    return d;
}

void BM_PeriodicFold10M(benchmark::State& state)
{
    const Data& d = Shared();
    PeriodicFold::Cell_cls cell;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            cell.b[i][k] = i == k ? 10.0f : 0.0f;
    const double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(id, id + 16, cell.m);
    std::copy(id, id + 16, cell.mInv);
    std::vector<float> work(d.pos.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(d.pos.begin(), d.pos.end(), work.begin());
        state.ResumeTiming();
        PeriodicFold::FoldAll(cell, reinterpret_cast<float(*)[3]>(work.data()), kN);
    }
    // Every coordinate in [0, 10) and equal to the original modulo 10.
    for (size_t i = 0; i < work.size(); i += 997) {
        const double want = d.pos[i] - 10.0 * std::floor(d.pos[i] / 10.0);
        if (!(work[i] >= 0 && work[i] < 10) || std::fabs(work[i] - want) > 1e-4 * 30) {
            state.SkipWithError("fold differs from the reference");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kN));
}
BENCHMARK(BM_PeriodicFold10M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoxCullingMarks10M(benchmark::State& state)
{
    const Data& d = Shared();
    BoxCullingMath::Grid_cls grid;  // 4 x 4 x 4 over the 10-box
    std::vector<uint16_t> marks(kN);
    for (auto _ : state) {
        BoxCullingMath::MarkAll(grid, d.P(), marks.data(), kN);
        benchmark::DoNotOptimize(marks.data());
    }
    int bad = 0;
    for (int i = 0; i < kN; i += 991) {
        int b[3];
        for (int a = 0; a < 3; ++a) {
            const long q = static_cast<long>(std::floor(d.P()[i][a] / 2.5));
            b[a] = static_cast<int>(((q % 4) + 4) % 4);
        }
        bad += marks[i] != b[0] + 4 * (b[1] + 4 * b[2]);
    }
    if (bad > 2)  // a coordinate on a box edge may round either way
        state.SkipWithError("marks differ from the reference");
    state.SetItemsProcessed(state.iterations() * int64_t(kN));
}
BENCHMARK(BM_BoxCullingMarks10M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoxCullingValidity4096(benchmark::State& state)
{
    BoxCullingMath::Grid_cls grid;
    grid.n[0] = grid.n[1] = grid.n[2] = 16;
    // A perspective camera at (-3, 5, 5) looking along +x, 45 degrees, 4:3.
    const double f = 1.0 / std::tan(22.5 * M_PI / 180);
    const double proj[16] = {f / (4.0 / 3), 0, 0, 0, 0, f, 0, 0, 0, 0, -1.001, -1, 0, 0, -0.2001, 0};
    // Eye axes: right = -y, up = z, back = -x.
    const double view[16] = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 5, -5, -3, 1};
    std::vector<uint8_t> list;
    for (auto _ : state) {
        BoxCullingMath::MakeValidity(grid, 0.05f, view, proj, list);
        benchmark::DoNotOptimize(list.data());
    }
    int on = 0;
    for (uint8_t v : list)
        on += v;
    if (list.size() != 4096 || on == 0 || on == 4096)
        state.SkipWithError("the list does not cull part of the cell");
    state.counters["visible"] = on;
}
BENCHMARK(BM_BoxCullingValidity4096)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AnalyticsCentre10M(benchmark::State& state)
{
    const Data& d = Shared();
    double out[3] = {0, 0, 0};
    for (auto _ : state) {
        FilterAnalytics_cls::CenterOf(d.P(), nullptr, kN, out);
        benchmark::DoNotOptimize(out);
    }
    double want[3] = {0, 0, 0};
    for (int i = 0; i < kN; ++i)
        for (int k = 0; k < 3; ++k)
            want[k] += d.P()[i][k];
    for (int k = 0; k < 3; ++k)
        if (std::fabs(out[k] - want[k] / kN) > 1e-6)
            state.SkipWithError("centre differs from the reference");
    state.SetItemsProcessed(state.iterations() * int64_t(kN));
}
BENCHMARK(BM_AnalyticsCentre10M)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

namespace {
// One thread's share: the marking loop alone over 1M particles, for the cost per particle.
void BM_BoxCullingMarkRange1M(benchmark::State& state)
{
    const Data& d = Shared();
    BoxCullingMath::Grid_cls grid;
    std::vector<uint16_t> marks(1000000);
    for (auto _ : state) {
        BoxCullingMath::MarkRange(grid, d.P(), marks.data(), 0, 1000000);
        benchmark::DoNotOptimize(marks.data());
    }
    if (marks[0] >= 64)
        state.SkipWithError("mark out of range");
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_BoxCullingMarkRange1M)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// The positions' 120 MB copied on as many pool parts as the fold uses: the memory speed that the
// fold (which reads and writes the same bytes) and the marks (which read them) are held against.
void BM_ParallelCopy10M(benchmark::State& state)
{
    const Data& d = Shared();
    std::vector<float> to(d.pos.size());
    const int parts = WorkerPool_cls::TeamWidth();
    for (auto _ : state) {
        WorkerPool_cls::RunTeam(parts, [&](int i) {
            int first = 0, end = 0;
            ThreadCommon_cls::GetIniAndFin(first, end, i, parts, int(d.pos.size()));
            std::memcpy(to.data() + first, d.pos.data() + first, size_t(end - first) * sizeof(float));
        });
        benchmark::DoNotOptimize(to.data());
    }
    if (std::memcmp(to.data(), d.pos.data(), to.size() * sizeof(float)) != 0)
        state.SkipWithError("the copy differs");
    state.SetBytesProcessed(state.iterations() * int64_t(d.pos.size() * sizeof(float)));
    state.counters["parts"] = parts;
}
BENCHMARK(BM_ParallelCopy10M)->Unit(benchmark::kMillisecond)->UseRealTime();

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// The fold split as the filter splits it (four ranges a thread, claimed as threads come free),
// each range timed: how many ranges the calling thread ran, how many threads took part, when the
// last of them started after the call, and the processor time of the cheapest and the dearest
// range. Even ranges with late starts point at the machine's load; a caller running most ranges
// at the pool's wake-up.
void BM_PeriodicFoldParts10M(benchmark::State& state)
{
    const Data& d = Shared();
    PeriodicFold::Cell_cls cell;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            cell.b[i][k] = i == k ? 10.0f : 0.0f;
    for (int i = 0; i < 16; ++i)
        cell.m[i] = cell.mInv[i] = i % 5 == 0 ? 1.0 : 0.0;
    std::vector<float> work(d.pos.size());
    auto* positions = reinterpret_cast<float(*)[3]>(work.data());
    const int workers = std::max(1, std::min(WorkerPool_cls::TeamWidth(), kN / 65536));
    const int chunk = std::max(65536, kN / (4 * workers) + 1);
    const size_t ranges = static_cast<size_t>((kN + chunk - 1) / chunk);
    std::vector<double> start(ranges), cpu(ranges);
    std::vector<std::thread::id> who(ranges);
    double callerRanges = 0, threads = 0, lastStart = 0, cpuMin = 0, cpuMax = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(d.pos.begin(), d.pos.end(), work.begin());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        WorkerPool_cls::RunChunks(kN, workers, chunk, [&](int first, int end) {
            const size_t r = static_cast<size_t>(first / chunk);
            start[r] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            const double c0 = ThreadCpuMs();
            PeriodicFold::FoldRange(cell, positions, first, end);
            cpu[r] = ThreadCpuMs() - c0;
            who[r] = std::this_thread::get_id();
        });
        // A thread's first range is its start.
        std::vector<std::pair<std::thread::id, double>> first;
        for (size_t r = 0; r < ranges; ++r) {
            callerRanges += who[r] == std::this_thread::get_id();
            auto at = std::find_if(first.begin(), first.end(), [&](const auto& f) { return f.first == who[r]; });
            if (at == first.end())
                first.emplace_back(who[r], start[r]);
            else
                at->second = std::min(at->second, start[r]);
        }
        threads += double(first.size());
        double last = 0;
        for (const auto& f : first)
            last = std::max(last, f.second);
        lastStart += last;
        cpuMin += *std::min_element(cpu.begin(), cpu.end());
        cpuMax += *std::max_element(cpu.begin(), cpu.end());
    }
    for (size_t i = 0; i < work.size(); i += 997)
        if (!(work[i] >= 0 && work[i] < 10)) {
            state.SkipWithError("a coordinate is outside the cell");
            return;
        }
    const double n = double(state.iterations());
    state.counters["ranges"] = double(ranges);
    state.counters["threads"] = threads / n;
    state.counters["caller_ranges"] = callerRanges / n;
    state.counters["last_start_ms"] = lastStart / n;
    state.counters["range_cpu_min_ms"] = cpuMin / n;
    state.counters["range_cpu_max_ms"] = cpuMax / n;
}
BENCHMARK(BM_PeriodicFoldParts10M)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
