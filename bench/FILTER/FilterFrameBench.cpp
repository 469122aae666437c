// One frame's filter overhead as the views and the frame preparation run it, with 100 filters of
// all fifteen types over the three controllers, each keyed at two times: the change detection of
// the Filtering controller (IsDifferenceExist, then Memorize) and UpdateInterpolatedValue of the
// three controllers. Fails when the filters are not there, when the detection reports a change
// that did not happen, or when it builds the section text in a frame without a change.
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "PARAM/ParamGroup.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {
const int kCategory[15] = {0, 2, 1, 1, 1, 2, 0, 2, 1, 2, 0, 0, 2, 1, 0};

void BM_FilterFrameOverhead(benchmark::State& state)
{
    std::unique_ptr<FilterCtrl_cls> ctrl[3];
    for (int c = 0; c < 3; ++c)
        ctrl[c] = std::make_unique<FilterCtrl_cls>(nullptr, c);
    for (int i = 0; i < 100; ++i) {
        const int type = i % 15;
        FilterCtrl_cls* target = ctrl[kCategory[type]].get();
        FilterData_cls* d = target->GetPCData(target->AddFilter(type, -1, nullptr, nullptr, nullptr, nullptr));
        const double a[3] = {0, 0, 0}, b[3] = {1.0 + i, 2, 3};
        d->translateGroup->SetKeyFrame(a, true, 0.0, -1);
        d->translateGroup->SetKeyFrame(b, true, 1.0, -1);
    }
    const int count = ctrl[0]->GetCount() + ctrl[1]->GetCount() + ctrl[2]->GetCount();
    if (count != 100) {
        state.SkipWithError("the filters were not made");
        return;
    }
    FilterCtrl_cls& filtering = *ctrl[0];
    filtering.Memorize();
    const wxString before = filtering.mStrMemorized;
    const void* textBuffer = filtering.mStrMemorized.wx_str();
    double t = 0.0;
    bool changed = false;
    for (auto _ : state) {
        changed |= filtering.IsDifferenceExist();
        filtering.Memorize();
        for (int c : {0, 2, 1})
            ctrl[c]->UpdateInterpolatedValue(t);
        t = t >= 1.0 ? 0.0 : t + 0.01;
    }
    if (changed || filtering.mStrMemorized.wx_str() != textBuffer || filtering.mStrMemorized != before)
        state.SkipWithError("a frame without a change was taken for one, or rebuilt the section text");
    state.counters["filters"] = count;
}
BENCHMARK(BM_FilterFrameOverhead)->Unit(benchmark::kMicrosecond);
}  // namespace
