// The Filtering filter's costs: building the list of a huge ID range (its bytes are reported and
// must stay under 1 MB), and one check of 1M draw-order entries by ID against a plain range and
// against a list of 200 ranges. Fails when the list or the check does not list what it should.
#include "DRAW/ZSort.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterRangeList.h"
#include "FILTER/FilterTypes.h"
#include <benchmark/benchmark.h>
#include <vector>

namespace {
void BM_RangeListBuildHuge(benchmark::State& state)
{
    FilterRangeList_cls list;
    for (auto _ : state) {
        list.Build("0-2000000000", false, nullptr);
        benchmark::DoNotOptimize(list);
    }
    if (!list.Contains(2000000000) || list.Contains(2000000001) || list.GetBytes() > (1u << 20))
        state.SkipWithError("the huge range is not listed as it should be");
    state.counters["bytes"] = double(list.GetBytes());
}
BENCHMARK(BM_RangeListBuildHuge);

void BM_FilteringCheckById(benchmark::State& state)
{
    const int n = 1000000;
    FilterCtrl_cls ctrl(nullptr, 0);
    auto* filter = static_cast<FilterFiltering_cls*>(ctrl.GetPCBase(ctrl.AddFilter(6, -1, nullptr, nullptr, nullptr, nullptr)));
    FilterFilteringData_cls* d = filter->GetPCData();
    d->mCIndexType.mValue = 1;
    wxString text = "0-2000000000";
    if (state.range(0) != 0) {
        text.clear();
        for (int r = 0; r < 200; ++r)
            text += wxString::Format("%d-%d,", r * 10000, r * 10000 + 4999);
    }
    d->mCFilteringString.mStr = text;
    std::vector<int32_t> ids(n);
    for (int i = 0; i < n; ++i)
        ids[i] = int32_t((int64_t(i) * 7919) % n);
    std::vector<ArrayAndIndex_cls> order(n);
    std::vector<float> factors(n);
    for (int i = 0; i < n; ++i)
        order[i].index = i;
    int kept = 0;
    for (auto _ : state) {
        std::fill(factors.begin(), factors.end(), 1.0f);
        filter->CheckFiltering(order.data(), nullptr, ids.data(), n, n, factors.data());
        benchmark::ClobberMemory();
    }
    for (float f : factors)
        kept += f > 0.0f;
    if (kept != (state.range(0) ? 1000000 / 2 : n))
        state.SkipWithError("the check kept the wrong particles");
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_FilteringCheckById)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace
