// Stick list speed: the cell-grid distance search over 10^6 jittered lattice particles on 8
// workers, the same search checked against brute force on 10^4, and the STICKS text of 10^6
// sticks. Each benchmark fails when it did not make what it names.
#include "DRAW/ZSort.h"
#include "POVRAY/PovObjectSticks.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {
struct Cloud {
    std::vector<float> pos;
    std::vector<ArrayAndIndex_cls> order;
    const float (*P() const)[3] { return reinterpret_cast<const float(*)[3]>(pos.data()); }
};

// side^3 particles on a jittered unit lattice, in a shuffled draw order.
Cloud MakeCloud(int side)
{
    Cloud c;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.15f, 0.15f);
    for (int z = 0; z < side; ++z)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                for (float v : {x + u(rng), y + u(rng), z + u(rng)}) c.pos.push_back(v);
    const int n = side * side * side;
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    std::shuffle(idx.begin(), idx.end(), rng);
    for (int i : idx) {
        ArrayAndIndex_cls e;
        e.index = i;
        e.key = 0;
        c.order.push_back(e);
    }
    return c;
}

void BM_StickSearch1M(benchmark::State& state)
{
    const Cloud c = MakeCloud(100);
    PovObjectSticks_cls s;
    for (auto _ : state) {
        s.CalcFromArrays(c.P(), nullptr, c.order.data(), static_cast<int>(c.order.size()), 0, 1.2f, 2.f, 0, 0, 0, 8);
        benchmark::DoNotOptimize(s.stickFirst.data());
    }
    // About three lattice neighbours per particle.
    if (s.GetCount() < 2500000) state.SkipWithError("too few sticks");
    state.counters["sticks"] = s.GetCount();
}
BENCHMARK(BM_StickSearch1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StickSearch10kEqualsBruteForce(benchmark::State& state)
{
    const Cloud c = MakeCloud(22);  // 10,648
    const int n = static_cast<int>(c.order.size());
    PovObjectSticks_cls s;
    for (auto _ : state) {
        s.CalcFromArrays(c.P(), nullptr, c.order.data(), n, 1, 1.f, 1.5f, 0, 0, 0, 8);
        benchmark::DoNotOptimize(s.stickFirst.data());
    }
    std::vector<int> first, second;
    for (int p = 0; p < n; ++p)
        for (int q = p + 1; q < n; ++q) {
            const float* a = c.P()[c.order[p].index];
            const float* b = c.P()[c.order[q].index];
            const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
            const float d2 = dx * dx + dy * dy + dz * dz;
            if (d2 < 1.f || (1.f < d2 && d2 < 2.25f)) {
                first.push_back(c.order[p].index);
                second.push_back(c.order[q].index);
            }
        }
    if (first != s.stickFirst || second != s.stickSecond) state.SkipWithError("differs from brute force");
    state.counters["sticks"] = s.GetCount();
}
BENCHMARK(BM_StickSearch10kEqualsBruteForce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StickText1M(benchmark::State& state)
{
    const Cloud c = MakeCloud(100);
    PovObjectSticks_cls s;
    const std::string text = [] {
        std::string t;
        for (int i = 0; i + 1 < 1000000; i += 1) t += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
        return t + "999999 0\n";
    }();
    s.ReadListFromText(text.data(), text.size());
    std::vector<float> w(1000000, 1.f);
    size_t bytes = 0;
    for (auto _ : state) {
        // The export's own path: the text and the writers' buffers are kept from one export to the next.
        const std::string& out = s.MakePovUnions(c.P(), w.data(), "STICKS", "CY");
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    if (s.GetCount() != 1000000 || bytes < 50u * 1000000u) state.SkipWithError("not 10^6 sticks written");
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_StickText1M)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

namespace {
// The same text of one union on the calling thread alone, for the per-writer rate.
void BM_StickTextOneWriter1M(benchmark::State& state)
{
    const Cloud c = MakeCloud(100);
    PovObjectSticks_cls s;
    std::string list;
    for (int i = 0; i + 1 < 1000000; ++i) list += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
    s.ReadListFromText(list.data(), list.size());
    std::vector<float> w(1000000, 1.f);
    size_t bytes = 0;
    std::string out;  // kept: the writer's own rate, without the fresh pages of a new buffer
    for (auto _ : state) {
        out.clear();
        s.AppendPovSticks(out, 0, c.P(), w.data(), "CY");
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    if (s.GetCount() != 999999 || bytes < 50u * 999999u) state.SkipWithError("not 10^6 sticks written");
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_StickTextOneWriter1M)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
