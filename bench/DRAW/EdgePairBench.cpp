// Edge pairing of the shadow adjacency (VBOCommon_cls::ConstructAdjStructure) on meshes of the
// shapes that stress it: a fan of 300k and of 1M triangles around one vertex (any cone or disc
// model), a 1M-triangle grid in modelling order, and the same grid with its vertices renamed and
// its triangles shuffled. Each checks every edge against a sorted list of all directed edges.
#include "DRAW/VBOCommon.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {
struct Mesh {
    std::vector<unsigned int> triangles;
    int Count() const { return static_cast<int>(triangles.size() / 3); }
};

// n triangles (0, i, i + 1) around vertex 0, the rim closed: every spoke has two sides.
Mesh Fan(unsigned int n)
{
    Mesh m;
    m.triangles.reserve(3 * size_t(n));
    for (unsigned int i = 1; i <= n; ++i)
        m.triangles.insert(m.triangles.end(), {0u, i, i % n + 1});
    return m;
}

// side x side quads of two triangles each (1,000,000 triangles for 707... 2 * 707^2 = 999,698).
Mesh Grid(unsigned int side, bool shuffled)
{
    Mesh m;
    const unsigned int row = side + 1;
    for (unsigned int y = 0; y < side; ++y)
        for (unsigned int x = 0; x < side; ++x) {
            const unsigned int a = y * row + x, b = a + 1, c = a + row, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, b, d, a, d, c});
        }
    if (shuffled) {
        std::mt19937 rng(11);
        std::vector<unsigned int> name(size_t(row) * row);
        std::iota(name.begin(), name.end(), 0u);
        std::shuffle(name.begin(), name.end(), rng);
        for (unsigned int& v : m.triangles)
            v = name[v];
        std::vector<size_t> order(m.triangles.size() / 3);
        std::iota(order.begin(), order.end(), size_t(0));
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<unsigned int> moved(m.triangles.size());
        for (size_t t = 0; t < order.size(); ++t)
            std::copy_n(&m.triangles[3 * order[t]], 3, &moved[3 * t]);
        m.triangles.swap(moved);
    }
    return m;
}

// Every edge a -> b must name the third vertex of the first triangle (in triangle order) holding
// b -> a, or its own third vertex when none does. Returns the paired edge count, or -1.
long long CheckAll(const Mesh& m, const std::vector<unsigned int>& adj)
{
    struct Directed {
        uint64_t key;
        size_t triangle;
        unsigned int third;
    };
    std::vector<Directed> all;
    all.reserve(m.triangles.size());
    for (size_t t = 0; t < m.triangles.size() / 3; ++t)
        for (int k = 0; k < 3; ++k)
            all.push_back({uint64_t(m.triangles[3 * t + k]) << 32 | m.triangles[3 * t + (k + 1) % 3], t,
                           m.triangles[3 * t + (k + 2) % 3]});
    std::sort(all.begin(), all.end(),
              [](const Directed& p, const Directed& q) { return p.key != q.key ? p.key < q.key : p.triangle < q.triangle; });
    long long paired = 0;
    for (size_t t = 0; t < m.triangles.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            const unsigned int a = m.triangles[3 * t + k], b = m.triangles[3 * t + (k + 1) % 3];
            const unsigned int own = m.triangles[3 * t + (k + 2) % 3];
            if (adj[6 * t + 2 * k] != a)
                return -1;
            const uint64_t back = uint64_t(b) << 32 | a;
            auto it = std::lower_bound(all.begin(), all.end(), back,
                                       [](const Directed& d, uint64_t key) { return d.key < key; });
            const bool found = it != all.end() && it->key == back;
            if (adj[6 * t + 2 * k + 1] != (found ? it->third : own))
                return -1;
            paired += found;
        }
    return paired;
}

void Run(benchmark::State& state, const Mesh& m, long long wantPaired)
{
    std::vector<unsigned int> adj(6 * m.triangles.size() / 3);
    for (auto _ : state) {
        VBOCommon_cls().ConstructAdjStructure(nullptr, m.triangles.data(), adj.data(), m.Count());
        benchmark::DoNotOptimize(adj.data());
    }
    const long long paired = CheckAll(m, adj);
    if (paired != wantPaired)
        state.SkipWithError("an edge is paired wrongly");
    state.counters["triangles"] = m.Count();
    state.counters["paired"] = static_cast<double>(paired);
}

void BM_PairFan300k(benchmark::State& state)
{
    static const Mesh m = Fan(300000);
    Run(state, m, 2 * 300000);  // both sides of every spoke; the rim is open
}
BENCHMARK(BM_PairFan300k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PairFan1M(benchmark::State& state)
{
    static const Mesh m = Fan(1000000);
    Run(state, m, 2 * 1000000);
}
BENCHMARK(BM_PairFan1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// Interior edges of a side x side grid: 3 side^2 - 2 side, each paired from both sides.
constexpr long long GridPaired(long long side)
{
    return 2 * (3 * side * side - 2 * side);
}

void BM_PairGrid1M(benchmark::State& state)
{
    static const Mesh m = Grid(707, false);
    Run(state, m, GridPaired(707));
}
BENCHMARK(BM_PairGrid1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PairGrid1MShuffled(benchmark::State& state)
{
    static const Mesh m = Grid(707, true);
    Run(state, m, GridPaired(707));
}
BENCHMARK(BM_PairGrid1MShuffled)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
