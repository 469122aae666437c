// The snapshot modifier at one million particles: the Lua body run by SnapDataModifier_cls on
// 1, 8 and 16 workers, against the same change written in C++ on 1 and 8 threads.
#include "APPEARANCE/GLAttribute.h"
#include "BASE/ThreadCommon.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/SnapData.h"
#include "PDATA/SnapDataModifier.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <thread>
#include <vector>

namespace {
// 1000 × 1000 particles, which the fill loop below lays out as a square grid.
constexpr int kParticles = 1000000;

// The snapshot both benchmarks change. Members are destroyed in reverse order, so snap goes before
// the block and the attributes it was built from; keep it declared last.
struct Scene {
    GLAttribute_cls a0{nullptr, 0}, a1{nullptr, 1}, a2{nullptr, 2}, a3{nullptr, 3};
    GLAttribute_cls* attrs[4] = {&a0, &a1, &a2, &a3};
    PDataSnap_cls source{nullptr, 0};
    std::unique_ptr<SnapData_cls> snap;
    Scene()
    {
        PDataBlock_cls* b = source.Block;
        b->ArrayMode = 2;
        b->UseRadius = true;
        b->UseValue1 = true;
        b->Allocate(kParticles);
        for (int i = 0; i < kParticles; ++i) {
            // A flat grid in z = 0: i = 234567 lands at x = 567, y = 234.
            b->Pos[i][0] = static_cast<float>(i % 1000);
            b->Pos[i][1] = static_cast<float>(i / 1000);
            b->Pos[i][2] = 0;
            b->Radius[i] = 1;
            b->Value1[i] = 0;
        }
        snap = std::make_unique<SnapData_cls>(b, attrs, 0.0, 1, 0.0, 0, true);
    }
};

// Built on the first call and then shared by every run. Nothing resets it, so the C++ runs
// continue from the values earlier passes left: a radius of 1 becomes 1.5, then 1.75, and
// approaches 2.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The Lua form of the change made in BM_ModifierCpp; change both together or the two timings no
// longer compare. The line breaks inside the literals separate the Lua statements.
const char* const kBody =
    "local x, y, z = C.GetDataPosition(i)\n"
    "C.SetDataPosition(x * 1.5, y + 1, z)\n"
    "C.SetDataRadius(C.GetDataRadius(i) * 0.5 + 1)";

void BM_ModifierLua(benchmark::State& state)
{
    // Fetched before the timed loop, so building the scene is not measured.
    Scene& scene = TheScene();
    SnapDataModifier_cls modifier;
    modifier.SetExpression(kBody);
    for (auto _ : state)
        modifier.ModifySnapData(scene.snap.get(), static_cast<int>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ModifierLua)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModifierCpp(benchmark::State& state)
{
    Scene& scene = TheScene();
    SnapData_cls* s = scene.snap.get();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Threads are started and joined inside the timed loop, so their cost is part of the
        // result.
        std::vector<std::thread> workers;
        for (int k = 0; k < threads; ++k) {
            // k is captured by value because the loop advances it while earlier workers may still
            // be starting.
            workers.emplace_back([s, k, threads] {
                int64_t first, end;
                // The range is half-open, first to end - 1. The workers write in place without
                // locks, which relies on their ranges not overlapping.
                SnapDataModifier_cls::GetRange(s->particleNum, k, threads, first, end);
                for (int64_t i = first; i < end; ++i) {
                    s->position[i][0] *= 1.5f;
                    s->position[i][1] += 1.0f;
                    s->radius[i] = s->radius[i] * 0.5f + 1.0f;
                }
            });
        }
        for (std::thread& t : workers)
            t.join();
        // Makes the compiler treat the arrays as read here, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ModifierCpp)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
