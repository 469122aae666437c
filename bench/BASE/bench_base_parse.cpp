// Speed of the fast float parser against strtof and std::from_chars on the same text of
// two million numbers (mesh and data files call it once per number).
#include "BASE/AsciiReader.h"
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {
// Keeps all numbers in one string, each followed by a single space, with the offset of each first
// character, so a timed loop can jump to a number without searching. Offsets stay right while the
// string grows and reallocates; pointers would not.
struct NumberText {
    std::string text;
    std::vector<size_t> starts;
    NumberText()
    {
        // The fixed seed makes runs of the same build parse the same text.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
        std::uniform_int_distribution<int> style(0, 3);
        char buf[64];
        const int n = 2000000;
        starts.reserve(n);
        for (int i = 0; i < n; ++i) {
            double v = coord(rng);
            switch (style(rng)) {  // the forms seen in mesh and particle text files
            case 0: std::snprintf(buf, sizeof buf, "%.6f", v); break;
            case 1: std::snprintf(buf, sizeof buf, "%.3f", v / 100); break;
            case 2: std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v)); break;
            // %g turns to an exponent below 1e-4, here for |v| under 100: v = 50 prints 5e-05, v =
            // 500 prints 0.0005.
            default: std::snprintf(buf, sizeof buf, "%.7g", v * 1e-6); break;  // mostly with exponents
            }
            starts.push_back(text.size());
            text += buf;
            text += ' ';
        }
    }
};

const NumberText& Input()
{
    // Built on the first call, which each benchmark makes before its timed loop, and shared by all
    // of them.
    static NumberText input;
    return input;
}

void BM_fast_atof(benchmark::State& state)
{
    const NumberText& in = Input();
    const char* base = in.text.c_str();
    for (auto _ : state) {
        float sum = 0;
        for (size_t s : in.starts)
            sum += AsciiReader_cls::fast_atof(base + s);
        // Uses the sum, so the compiler cannot drop the parsing as dead code.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * in.starts.size());
}

void BM_strtof(benchmark::State& state)
{
    const NumberText& in = Input();
    const char* base = in.text.c_str();
    for (auto _ : state) {
        float sum = 0;
        for (size_t s : in.starts)
            sum += std::strtof(base + s, nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * in.starts.size());
}

void BM_from_chars(benchmark::State& state)
{
    const NumberText& in = Input();
    const char* base = in.text.c_str();
    const char* end = base + in.text.size();
    for (auto _ : state) {
        float sum = 0;
        for (size_t s : in.starts) {
            // from_chars leaves its target untouched on failure, so v needs a value of its own
            // before the call.
            float v = 0;
            std::from_chars(base + s, end, v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * in.starts.size());
}

// The cursor form the mesh readers use: number, then on to the next separator.
void BM_ReadFloat(benchmark::State& state)
{
    const NumberText& in = Input();
    // ReadFloat takes a char**, so it needs writable text; the copy is made once, outside the
    // timing.
    std::string copy = in.text;
    for (auto _ : state) {
        float sum = 0;
        char* cur = &copy[0];
        for (size_t i = 0; i < in.starts.size(); ++i) {
            sum += AsciiReader_cls::ReadFloat(&cur, ' ');
            // Steps over the single space to the next number; the offsets in starts serve only as
            // a count here.
            ++cur;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * in.starts.size());
}
}  // namespace

BENCHMARK(BM_fast_atof)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_strtof)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_from_chars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFloat)->Unit(benchmark::kMillisecond);
