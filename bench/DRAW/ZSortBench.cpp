// Depth sort of large draw orders: keys and the exact threaded sort against std::sort of the
// same entries, the approximate sorts of the "Z-Sort Algorithm" choices with the counts of the
// key pass, and the whole per-frame order build.
#include "DRAW/ZSort.h"
#include <algorithm>
#include <cmath>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

std::vector<float> Positions(int n)
{
    std::vector<float> p(3 * static_cast<size_t>(n));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    for (float& v : p)
        v = u(rng);
    return p;
}

// The sorted entries ascend and hold every index once.
bool SortedPermutation(const std::vector<ArrayAndIndex_cls>& order, int n)
{
    std::vector<char> seen(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if ((i > 0 && order[i].key < order[i - 1].key) || order[i].index < 0 || order[i].index >= n ||
            seen[static_cast<size_t>(order[i].index)]++)
            return false;
    }
    return true;
}

const float kCam[3] = {0, 0, 300};
const float kDir[3] = {0.1f, 0.2f, -0.97f};

void BM_ZSortKeysAndSort(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto p = Positions(n);
    std::vector<ArrayAndIndex_cls> order(n + 1);
    ZSortOrder_cls kept;  // the sort's work buffer, kept between frames as the drawer's order keeps it
    ZSortKeyCounts_cls counts;  // the sort's first counts, taken by the key pass as the drawer takes them
    for (auto _ : state) {
        int count = ZSort_cls::ZSortPrepare(order.data(), n, 1, reinterpret_cast<const float(*)[3]>(p.data()),
                                            nullptr, nullptr, kCam, kDir, 1, 1, 0, nullptr, &counts);
        ZSort_cls::ZSortParallel(order.data(), count, kept.Scratch(count), 0, &counts);
        benchmark::DoNotOptimize(order.data());
    }
    if (!SortedPermutation(order, n))
        state.SkipWithError("not sorted");
}

// Projection keys of n random points, far to near, as the drawer fills them.
std::vector<ArrayAndIndex_cls> ProjectionKeys(int n)
{
    auto p = Positions(n);
    std::vector<ArrayAndIndex_cls> keyed(n + 1);
    ZSort_cls::ZSortPrepare(keyed.data(), n, 1, reinterpret_cast<const float(*)[3]>(p.data()), nullptr, nullptr, kCam,
                            kDir, 1, 1, 0);
    return keyed;
}

// Each iteration sorts a fresh copy of the keyed entries (the copy is not timed) into order.
template <class Sort>
void SortCopies(benchmark::State& state, const std::vector<ArrayAndIndex_cls>& keyed,
                std::vector<ArrayAndIndex_cls>& order, const Sort& sort)
{
    for (auto _ : state) {
        state.PauseTiming();
        order = keyed;
        state.ResumeTiming();
        sort(order.data());
        benchmark::DoNotOptimize(order.data());
    }
}

// Argument 2: 1 = the work buffer is kept between sorts (as in the drawer), 0 = a fresh one each sort.
void BM_ZSortOnlySort(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool keepBuffer = state.range(1) != 0;
    ZSortOrder_cls kept;
    std::vector<ArrayAndIndex_cls> order;
    SortCopies(state, ProjectionKeys(n), order, [&](ArrayAndIndex_cls* e) {
        ZSort_cls::ZSortParallel(e, n, keepBuffer ? kept.Scratch(n) : nullptr);
    });
    if (!SortedPermutation(order, n))
        state.SkipWithError("not sorted");
}

// The counts the key pass takes for the sort of a choice's group over the projection keys.
ZSortKeyCounts_cls KeyCounts(int n, int group)
{
    auto p = Positions(n);
    std::vector<ArrayAndIndex_cls> keyed(n + 1);
    ZSortKeyCounts_cls counts;
    counts.group = group;
    ZSort_cls::ZSortPrepare(keyed.data(), n, 1, reinterpret_cast<const float(*)[3]>(p.data()), nullptr, nullptr, kCam,
                            kDir, 1, 1, 0, nullptr, &counts);
    return counts;
}

// The sort of each "Z-Sort Algorithm" choice 0, 1, 2, 3 (argument 2), work buffer kept, the
// first counts taken from the key pass and the order left where the sort ends, as the played
// frames' sorts run: each approximate choice must take at most 0.8x the time of "Precise" (0).
// Checks every index once,
// that "Precise" ascends everywhere and that no approximate entry stands a group (10, 100, 1000)
// or more places before a smaller key; the `descents` counter shows how coarse the order is.
void BM_ZSortApproximate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int algorithm = static_cast<int>(state.range(1));
    const int group = ZSort_cls::ApproximateGroup(algorithm);
    ZSortOrder_cls kept;
    std::vector<ArrayAndIndex_cls> order;
    const ArrayAndIndex_cls* sorted = nullptr;
    const ZSortKeyCounts_cls counts = KeyCounts(n, group);
    if (n > ZSort_cls::PARALLEL_THRESHOLD && !counts.valid) {
        state.SkipWithError("the key pass made no counts");
        return;
    }
    SortCopies(state, ProjectionKeys(n), order, [&](ArrayAndIndex_cls* e) {
        sorted = ZSort_cls::ZSortParallelInEither(e, n, kept.Scratch(n), algorithm, &counts);
    });
    if (sorted && sorted != order.data())
        std::copy(sorted, sorted + n, order.begin());
    std::vector<char> seen(static_cast<size_t>(n), 0);
    int descents = 0;
    for (int i = 0; i < n; ++i) {
        const int index = order[i].index;
        if (index < 0 || index >= n || seen[static_cast<size_t>(index)]++) {
            state.SkipWithError("an entry lost or twice");
            return;
        }
        descents += i > 0 && order[i].key < order[i - 1].key;
    }
    // The largest key up to i is no larger than every key from i + group on.
    std::vector<float> tailMin(static_cast<size_t>(n) + 1, INFINITY);
    for (int i = n - 1; i >= 0; --i)
        tailMin[static_cast<size_t>(i)] = std::min(tailMin[static_cast<size_t>(i) + 1], order[i].key);
    float headMax = -INFINITY;
    for (int i = 0; i + group < n; ++i) {
        headMax = std::max(headMax, order[i].key);
        if (headMax > tailMin[static_cast<size_t>(i + group)]) {
            state.SkipWithError("an entry out of its group");
            return;
        }
    }
    if (algorithm == 0 && descents != 0)
        state.SkipWithError("not sorted");
    if (algorithm != 0 && descents == 0)
        state.SkipWithError("the approximate order is exact");
    state.counters["descents"] = descents;
}

void BM_StdSort(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<ArrayAndIndex_cls> order;
    SortCopies(state, ProjectionKeys(n), order, [n](ArrayAndIndex_cls* e) { std::sort(e, e + n); });
    if (!SortedPermutation(order, n))
        state.SkipWithError("not sorted");
}

}  // namespace

BENCHMARK(BM_ZSortKeysAndSort)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZSortOnlySort)
    ->Args({1000000, 1})
    ->Args({10000000, 1})
    ->Args({10000000, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZSortApproximate)
    ->ArgsProduct({{200000, 1000000, 10000000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StdSort)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
