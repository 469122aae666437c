// The particle list of a POV-Ray scene for 10^6 particles: in memory on the four workers, then
// also written to a file; one worker alone, and a printf("%.3f") writer of the same lines for
// comparison. Each checks that it wrote one line per particle.
#include "DRAW/ZSort.h"
#include "POVRAY/ThreadSPString.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kN = 1000000;

// Positions in a unit cube, radii, colours and three values: the longest line form
// (colour-mapped, radius, weight and colour modulation).
struct Data {
    // The view d at the end holds raw pointers into these vectors, so they must not be resized
    // after the constructor, and a copied Data would still point into the original.
    std::vector<float> pos, radius, values[3];
    std::vector<uint16_t> colour;
    std::vector<uint8_t> type;
    std::vector<ArrayAndIndex_cls> order;
    PovParticleListData d;
    Data() : pos(3 * kN), radius(kN), colour(4 * kN), type(kN, 0), order(kN)
    {
        // The fixed seed gives the same particles, and so the same text, on each run.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> u(-1.f, 1.f);
        for (auto& p : pos) p = u(rng);
        // u lies in [-1, 1), so radii run from 0 to about 0.02.
        for (auto& r : radius) r = 0.01f + 0.01f * u(rng);
        for (int k = 0; k < 3; ++k) {
            values[k].resize(kN);
            for (auto& v : values[k]) v = u(rng);
        }
        for (int i = 0; i < kN; ++i) {
            // The remainder by 4097 gives 0 to 4096, both ends included; 4096 stands for 1.0 in
            // the snprintf writer below.
            for (int c = 0; c < 4; ++c) colour[4 * i + c] = static_cast<uint16_t>(rng() % 4097);
            // Draw order equals storage order here, which lets the snprintf writer use one index
            // for both.
            order[i].index = i;
            // Weights run from 1 to 4096, so none is zero.
            order[i].weight = static_cast<uint16_t>(1 + rng() % 4096);
        }
        d.order = order.data();
        d.orderCount = kN;
        d.particleCount = kN;
        d.type = type.data();
        // The flat array is seen as x y z triples: particle 2 takes floats 6 to 8. The colours are
        // viewed the same way in fours.
        d.pos = reinterpret_cast<const float(*)[3]>(pos.data());
        d.radius = radius.data();
        d.color = reinterpret_cast<const uint16_t(*)[4]>(colour.data());
        // Every particle has type 0, so only entry 0 of the per-type settings is filled. These
        // flags stay false so that no field of the line is left out.
        d.fastColor = false;
        d.constColor[0] = false;
        d.noWeight[0] = false;
        d.noClrMod[0] = false;
        d.radiusType[0] = 0;
        for (int k = 0; k < 3; ++k) d.values[0][k] = values[k].data();
    }
};

// Built on the first call; the benchmarks call it ahead of their timed loops, so filling the
// arrays is not measured.
Data& Get()
{
    static Data data;
    return data;
}

size_t Lines(const std::vector<std::string>& parts)
{
    size_t n = 0;
    for (const auto& p : parts) n += static_cast<size_t>(std::count(p.begin(), p.end(), '\n'));
    return n;
}

void BM_ParticleListMemory(benchmark::State& state)
{
    Data& data = Get();
    size_t bytes = 0;
    // Declared outside the loop because the line count after it reads the last pass's text.
    std::vector<std::string> parts;
    for (auto _ : state) {
        ThreadSPString_cls::WriteAll(parts, data.d);
        bytes = 0;
        for (const auto& p : parts) bytes += p.size();
        benchmark::DoNotOptimize(bytes);
    }
    // Checked once, after timing, on the last pass only.
    if (Lines(parts) != static_cast<size_t>(kN)) state.SkipWithError("wrong line count");
    // bytes is the last pass's size; multiplying by the iterations works because the data does not
    // change between passes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ParticleListMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParticleListFile(benchmark::State& state)
{
    Data& data = Get();
    const std::string path = "/tmp/p3_bench_particles_" + std::to_string(getpid()) + ".pov";
    size_t bytes = 0;
    for (auto _ : state) {
        // Created anew for each pass, so allocating and releasing the text is timed along with the
        // write.
        std::vector<std::string> parts;
        ThreadSPString_cls::WriteAll(parts, data.d);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            state.SkipWithError("cannot open the file");
            // SkipWithError does not leave the loop by itself; without the break the null file
            // would be written to.
            break;
        }
        bytes = 0;
        for (auto& p : parts) {
            // Adds what fwrite accepted, so a short write lowers the reported rate.
            bytes += std::fwrite(p.data(), 1, p.size(), f);
            // Swapping with an empty string releases the part's buffer at once, where clear()
            // would normally keep it. Memory held by the text thus shrinks as the file grows.
            std::string().swap(p);
        }
        // Closing inside the loop times the flush of the stdio buffer too, though not a sync to
        // disk.
        std::fclose(f);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParticleListFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParticleListOneWorker(benchmark::State& state)
{
    Data& data = Get();
    std::string out;
    for (auto _ : state) {
        // Clearing normally keeps the capacity, so passes after the first need not grow the buffer
        // again.
        out.clear();
        // Covers all kN particles on the calling thread.
        ThreadSPString_cls::WriteLines(out, data.d, 0, kN, 1);
        benchmark::DoNotOptimize(out.data());
    }
    if (std::count(out.begin(), out.end(), '\n') != kN) state.SkipWithError("wrong line count");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_ParticleListOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same line form with three decimals through snprintf, one thread.
void BM_ParticleListSnprintf(benchmark::State& state)
{
    Data& data = Get();
    std::string out;
    // Ample for this data: twelve numbers of at most six characters, such as -0.123, plus
    // punctuation. The value snprintf returns is therefore the full length of the stored line.
    char line[512];
    for (auto _ : state) {
        out.clear();
        for (int i = 0; i < kN; ++i) {
            const float* p = &data.pos[3 * i];
            const uint16_t* c = &data.colour[4 * i];
            // Weights and colours are scaled from 4096ths: 4096 prints as 1.000, 2048 as 0.500 and
            // 1 as 0.000.
            const int n = std::snprintf(line, sizeof line, "SP%d(<%.3f,%.3f,%.3f>,%.3f, %.3f, %.3f,%.3f,%.3f,<%.3f,%.3f,%.3f,%.3f>)\n",
                                        0, p[0], p[1], p[2], data.values[0][i], data.values[1][i], data.values[2][i],
                                        data.radius[i], data.order[i].weight / 4096.0, c[0] / 4096.0, c[1] / 4096.0,
                                        c[2] / 4096.0, c[3] / 4096.0);
            out.append(line, static_cast<size_t>(n));
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (std::count(out.begin(), out.end(), '\n') != kN) state.SkipWithError("wrong line count");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_ParticleListSnprintf)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
