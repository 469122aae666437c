// Locus trails of 10^4 particles over 100 snapshots: every slot filled (positions, then the
// velocities of a paint inside the step) as the view's per-paint update does, with the particles
// in ID order and shuffled in every snapshot. Fails when a slot does not hold every particle.
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {
constexpr int kN = 10000;
constexpr int kSteps = 100;

struct Series {
    std::vector<std::unique_ptr<PDataSnap_cls>> snaps;
    explicit Series(bool shuffle)
    {
        std::mt19937 rng(9);
        for (int k = 0; k < kSteps; ++k)
            snaps.emplace_back(new PDataSnap_cls(nullptr, k));
        for (int k = 0; k < kSteps; ++k) {
            PDataSnap_cls* s = snaps[size_t(k)].get();
            s->Time = 0.1 * k;
            if (k + 1 < kSteps)
                s->SetPNextSnap(snaps[size_t(k + 1)].get());
            PDataBlock_cls* b = s->Block;
            b->Allocate(kN);
            std::vector<int> order(kN);
            std::iota(order.begin(), order.end(), 0);
            if (shuffle)
                std::shuffle(order.begin(), order.end(), rng);
            for (int j = 0; j < kN; ++j) {
                const int i = order[size_t(j)];
                b->Pos[j][0] = float(i);
                b->Pos[j][1] = float(k);
                b->Pos[j][2] = 0;
                b->Vel[j][1] = 1;
                b->ID[j] = i;
            }
        }
    }
};

void Run(benchmark::State& state, bool shuffle)
{
    Series series(shuffle);
    FilterCtrl_cls ctrl(nullptr, 1);
    auto* f = static_cast<FilterLocus_cls*>(ctrl.GetPCBase(ctrl.AddFilter(13, -1, nullptr, nullptr, nullptr, nullptr)));
    f->GetPCData()->mCLocusString.mStr = "all";
    for (auto _ : state) {
        f->ClearLocusSnaps();
        for (int k = 0; k < kSteps; ++k) {
            f->MakeLocusStructure(series.snaps[size_t(k)]->Block, 0, 0);
            f->MakeLocusStructure(series.snaps[size_t(k)]->Block, 0.05f, 0);
        }
    }
    for (int k = 0; k < kSteps; ++k) {
        LocusSnap_cls* s = f->GetSnap(k);
        const bool ok = s->mLocusNum == kN && std::count(s->mpValid.get(), s->mpValid.get() + kN, 1) == kN &&
                        s->mpPos[3 * 77] == float(f->GetIndexList()[77]) && (k + 1 == kSteps || s->HasVelocity());
        if (!ok) {
            state.SkipWithError("a slot does not hold every particle");
            return;
        }
    }
    state.counters["slots"] = kSteps;
}

void BM_LocusTrails10kBy100InOrder(benchmark::State& state) { Run(state, false); }
void BM_LocusTrails10kBy100Shuffled(benchmark::State& state) { Run(state, true); }
}  // namespace

BENCHMARK(BM_LocusTrails10kBy100InOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocusTrails10kBy100Shuffled)->Unit(benchmark::kMillisecond);
