// The drawn snapshot's colour pass with a keyed colour curve at 1M and 10M particles beside a
// plain copy of the same bytes, and per-particle Lua classification at 1M particles on 1 and 8
// threads (and on the worker count the draw options choose).
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/SnapData.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/ThreadCommon.h"
#include "LUA/LuaClassify.h"
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

std::unique_ptr<PDataSnap_cls> MakeBlock(int n)
{
    auto s = std::make_unique<PDataSnap_cls>(nullptr, 0);
    PDataBlock_cls* b = s->Block;
    b->ArrayMode = 2;
    b->UseID = false;
    b->UseIDLong = false;
    b->UseColorRGBA = false;
    b->Allocate(n);
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k)
            b->Pos[i][k] = u(gen);
        b->Radius[i] = 1;
        b->Value1[i] = u(gen);
        b->Type[i] = static_cast<uint8_t>(i & 3);
    }
    return s;
}

struct Attributes {
    GLAttribute_cls a0{nullptr, 0}, a1{nullptr, 1}, a2{nullptr, 2}, a3{nullptr, 3};
    GLAttribute_cls* list[4] = {&a0, &a1, &a2, &a3};
    Attributes()
    {
        // An eight-key map over value1 in -1..1, as a user's colour map would be.
        const ColorCurveKeyRow rows[] = {{0.0, 0, 0, 0.5, 1},   {0.14, 0, 0, 1, 1},   {0.3, 0, 0.6, 1, 1},
                                         {0.45, 0.2, 1, 0.8, 1}, {0.6, 0.8, 1, 0.2, 1}, {0.75, 1, 0.6, 0, 1},
                                         {0.9, 1, 0.1, 0, 1},   {1.0, 0.5, 0, 0, 1}};
        for (GLAttribute_cls* a : list) {
            ColorCurve_cls* c = a->GetColorCurve(0);
            c->SetKeysDirect(8, rows);
            c->mCUseColorCurve.mValue = true;
            c->mCScalingMin.mValue = -1;
            c->mCScalingMax.mValue = 1;
        }
    }
};

struct Options {
    DrawOption_cls options;
    DrawOption_cls* previous = GLAttribute_cls::mspCDrawOptionLink;
    explicit Options(int classify)
    {
        options.mCClassify.mValue = static_cast<unsigned>(classify);
        GLAttribute_cls::mspCDrawOptionLink = &options;
        ThreadCommon_cls::msCPUCount = static_cast<int>(std::thread::hardware_concurrency());
    }
    ~Options() { GLAttribute_cls::mspCDrawOptionLink = previous; }
};

// range(0): particles; range(1): "Classify=" (0 every particle type 0, 1 types from the data).
void BM_ColorPassCurve(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Options o(static_cast<int>(state.range(1)));
    Attributes attrs;
    auto block = MakeBlock(n);
    SnapData_cls snap(block->Block, attrs.list, 0, 1, 0, 0, true);
    for (auto _ : state) {
        snap.InterpolateColor(attrs.list);
        float c[4];
        snap.GetColor().Get4f(static_cast<size_t>(n / 2), c);
        benchmark::DoNotOptimize(c[0]);
    }
    // The curve stays in [0, 1]: the pass writes the 4-byte form.
    if (!snap.GetColor().IsCompact())
        state.SkipWithError("the colours were not written as bytes");
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * n * 4);
}

// The same bytes (8 per particle) copied on one thread, for scale.
void BM_PlainCopyColourBytes(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * 8;
    std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

const char* const kScript = "if value1 > 0.5 then return 3 elseif x > 0 then return 1 end return 0";

// range(0): worker threads, each with its own classifier slot, over 1M particles.
void BM_LuaClassifyThreads(benchmark::State& state)
{
    const int n = 1000000;
    const int threads = static_cast<int>(state.range(0));
    auto block = MakeBlock(n);
    PDataBlock_cls* b = block->Block;
    std::vector<uint8_t> out(n);
    std::vector<LuaClassify_cls> classifiers(static_cast<size_t>(threads));
    for (auto _ : state) {
        std::atomic<bool>* flags = new std::atomic<bool>[threads];
        for (int i = 0; i < threads; ++i)
            flags[i].store(false);
        for (int i = 0; i < threads; ++i) {
            int first, end;
            ThreadCommon_cls::GetIniAndFin(first, end, i, threads, n);
            LuaClassify_cls* c = &classifiers[static_cast<size_t>(i)];
            std::atomic<bool>* done = &flags[i];
            ThreadCommon_cls::StartDetached([c, i, first, end, b, &out, done] {
                c->OpenLua(i, true, kScript);
                c->CalcDepend(i, first, end, 1, 0, 0, 0, out.data(), b->Pos, nullptr, nullptr, b->Value1, b->Radius,
                              b->Type);
                c->CloseLua(i);
                done->store(true, std::memory_order_release);
            });
        }
        ThreadCommon_cls::WaitThreadsAndDeleteFlag(flags, threads, 1);
        benchmark::DoNotOptimize(out[n / 2]);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The whole classification of a drawn snapshot through the draw options (tier worker count).
void BM_LuaClassifyDrawOptions(benchmark::State& state)
{
    const int n = 1000000;
    Options o(2);
    o.options.mCClassifyExpression.mStr = kScript;
    Attributes attrs;
    auto block = MakeBlock(n);
    SnapData_cls snap(block->Block, attrs.list, 0, 1, 0, 0, true);
    for (auto _ : state)
        o.options.GetTypeClassified(&snap, snap.ownType);
    state.counters["threads"] = o.options.miLastThreadCount;
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_ColorPassCurve)->Args({1000000, 0})->Args({1000000, 1})->Args({10000000, 0})->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopyColourBytes)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LuaClassifyThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LuaClassifyDrawOptions)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {
// One thread, 1M lookups of an eight-key curve: the per-frame table against the key search.
void BM_CurveLookup(benchmark::State& state)
{
    Attributes attrs;
    ColorCurve_cls* c = attrs.a0.GetColorCurve(0);
    c->PreCalcScaleFactor(0, 0);
    std::vector<float> values(1000000);
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> u(-1.2f, 1.2f);
    for (float& v : values)
        v = u(gen);
    const bool table = state.range(0) == 1;
    float sum = 0;
    for (auto _ : state) {
        for (float v : values) {
            float rgba[4];
            if (table)
                c->GetColor4fScaled(rgba, v);
            else
                c->GetColor4fNormal(rgba, (v + 1.0f) * 0.5f);
            sum += rgba[0] + rgba[3];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
}  // namespace
BENCHMARK(BM_CurveLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
