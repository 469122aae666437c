// Binary load of a 10-million-particle snapshot (positions, radius, one value: 200 MB) from
// the page cache against cat and a read() into a reused buffer, ASCII parse throughput against
// a one-thread from_chars parse, and the whole ASCII load of 10 million lines. The files are
// made in /tmp at bench time and removed afterwards.
#include "DATAIO/DataFileIO.h"
#include "DATAIO/SimpleBodyReader.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/ParallelFill.h"
#include "PDATA/ParticleArrayPool.h"
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

namespace {
constexpr int64_t N = 10000000;
const char* const BinPath = "/tmp/p3bench_10M.dat";

void MakeBinary()
{
    static bool done = false;
    if (done)
        return;
    FILE* f = std::fopen(BinPath, "wb");
    std::vector<float> rec(5 * 100000);
    for (int64_t i = 0; i < N; i += 100000) {
        for (size_t k = 0; k < rec.size(); ++k)
            rec[k] = static_cast<float>(i + static_cast<int64_t>(k));
        std::fwrite(rec.data(), sizeof(float), rec.size(), f);
    }
    std::fclose(f);
    // Warm the page cache.
    std::string all;
    wxString err;
    DataFileReadWhole(BinPath, all, err);
    done = true;
}

struct Arrays {
    std::unique_ptr<float[][3]> pos;
    std::unique_ptr<float[]> radius, value1;
    BasicDataPointers_cls d;
    Arrays()
        : pos(new float[N][3]), radius(new float[N]), value1(new float[N])  // fresh, untouched pages
    {
        d.Pos = pos.get();
        d.Radius = radius.get();
        d.Value1 = value1.get();
    }
};

void BM_BinaryLoad10M(benchmark::State& state)
{
    MakeBinary();
    SimpleBodyLayout layout;
    layout.body = {0, 5, 8};
    for (auto _ : state) {
        Arrays a;  // a fresh 200 MB destination every time: first-touch cost included
        DataFileSource_cls src;
        wxString err;
        src.Open(BinPath, err);
        if (!ReadSimpleBinaryBody(src, layout, N, N, a.d, false, {}, err))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(a.pos[N - 1][0]);
    }
    state.SetBytesProcessed(state.iterations() * N * 20);
}
BENCHMARK(BM_BinaryLoad10M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The block's own path: Allocate, read, ReleaseData. Arg 0: the pool is emptied after every
// release, so each load gets fresh (huge-page advised) arrays; arg 1: a series, the next load
// of the same shape reuses the released arrays (one untimed load before, the steady state).
void BM_BlockLoadSeries10M(benchmark::State& state)
{
    MakeBinary();
    const bool reuse = state.range(0) != 0;
    SimpleBodyLayout layout;
    layout.body = {0, 5, 8};
    PDataBlock_cls block(nullptr);
    block.ArrayMode = 2;
    block.UseID = false;
    block.UseColorRGBA = false;
    block.UseVelocity = false;  // what a body of x y z, radius and value1 gives
    block.UseType = false;
    auto loadOne = [&]() {
        block.Allocate(N);
        DataFileSource_cls src;
        wxString err;
        src.Open(BinPath, err);
        if (!ReadSimpleBinaryBody(src, layout, N, N, *block.Pointers, false, {}, err))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(block.Pos[N - 1][0]);
        block.ReleaseData();
        if (!reuse)
            ParticleArrayPool_cls::Clear();
    };
    ParticleArrayPool_cls::Clear();
    loadOne();
    for (auto _ : state)
        loadOne();
    ParticleArrayPool_cls::Clear();
    state.SetBytesProcessed(state.iterations() * N * 20);
    state.SetLabel(reuse ? "series, released arrays reused" : "fresh arrays each load");
}
BENCHMARK(BM_BlockLoadSeries10M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference of a series load: one read() of the whole file into a buffer reused from
// load to load (its pages mapped once, before the timed loop).
void BM_ReadReusedBuffer10M(benchmark::State& state)
{
    MakeBinary();
    std::vector<char> buffer(static_cast<size_t>(N) * 20);
    std::memset(buffer.data(), 0, buffer.size());
    for (auto _ : state) {
        const int fd = open(BinPath, O_RDONLY);
        size_t got = 0;
        while (got < buffer.size()) {
            const ssize_t r = read(fd, buffer.data() + got, buffer.size() - got);
            if (r <= 0)
                break;
            got += static_cast<size_t>(r);
        }
        close(fd);
        if (got != buffer.size())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * N * 20);
}
BENCHMARK(BM_ReadReusedBuffer10M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatToDevNull(benchmark::State& state)
{
    MakeBinary();
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            FILE* out = std::freopen("/dev/null", "w", stdout);
            (void)out;
            execl("/bin/cat", "cat", BinPath, static_cast<char*>(nullptr));
            _exit(127);
        }
        int st = 0;
        waitpid(pid, &st, 0);
    }
    state.SetBytesProcessed(state.iterations() * N * 20);
}
BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string& AsciiText()
{
    static std::string text;
    if (text.empty()) {
        text.reserve(2000000 * 40);
        char line[128];
        for (int i = 0; i < 2000000; ++i) {
            const int len = std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.4f %d\n", i * 0.001, -i * 0.5, 3.25,
                                          i * 1e-4, i % 4);
            text.append(line, static_cast<size_t>(len));
        }
    }
    return text;
}

void BM_AsciiParse(benchmark::State& state)
{
    const std::string& text = AsciiText();
    const int64_t n = 2000000;
    std::vector<float> pos(3 * n), v(n);
    std::vector<uint8_t> t(n);
    BasicDataPointers_cls d;
    d.Pos = reinterpret_cast<float(*)[3]>(pos.data());
    d.Value1 = v.data();
    d.Type = t.data();
    SimpleBodyLayout layout;
    layout.body = {0, 8, 7};
    SimpleAsciiText scanned;
    scanned.text = text;
    SimpleAsciiScan(scanned);
    for (auto _ : state) {
        wxString err, warning;
        int64_t kept = 0;
        ReadSimpleAsciiBody(scanned, layout, n, n, d, false, static_cast<int>(state.range(0)), {}, err, warning, kept);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AsciiParse)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: one thread, std::from_chars on every value, no line bookkeeping.
void BM_AsciiFromCharsOneThread(benchmark::State& state)
{
    const std::string& text = AsciiText();
    std::vector<float> out(5 * 2000000);
    for (auto _ : state) {
        const char* p = text.data();
        const char* e = p + text.size();
        size_t k = 0;
        while (p < e && k < out.size()) {
            while (p < e && (*p == ' ' || *p == '\n'))
                ++p;
            auto r = std::from_chars(p, e, out[k++]);
            p = r.ptr;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AsciiFromCharsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten million lines of x y z radius value1 (about 450 MB), written once per run.
const char* const AsciiPath = "/tmp/p3bench_ascii_10M.txt";
void MakeAscii10M()
{
    static bool done = false;
    if (done)
        return;
    FILE* f = std::fopen(AsciiPath, "wb");
    char line[160];
    for (int64_t i = 0; i < N; ++i) {
        const int len = std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.4f %.5g\n", (i % 100000) * 0.001,
                                      -(i % 7919) * 0.5, (i % 1013) * 0.25, 0.01 + (i % 97) * 1e-4, i * 1e-3);
        std::fwrite(line, 1, static_cast<size_t>(len), f);
    }
    std::fclose(f);
    std::string all;
    wxString err;
    DataFileReadWhole(AsciiPath, all, err);  // warm the page cache
    done = true;
}

// The whole ASCII load on a number of threads: the file read once and scanned (line count and
// split), then parsed into a block's arrays (from the pool after the first load, as in a series).
void BM_AsciiLoad10M(benchmark::State& state)
{
    MakeAscii10M();
    const int threads = static_cast<int>(state.range(0));
    SimpleBodyLayout layout;
    layout.body = {0, 5, 8};
    PDataBlock_cls block(nullptr);
    block.ArrayMode = 2;
    block.UseID = false;
    block.UseColorRGBA = false;
    block.UseVelocity = false;
    block.UseType = false;
    int64_t bytes = 0;
    for (auto _ : state) {
        SimpleAsciiText text;
        wxString err, warning;
        if (!SimpleAsciiReadText(AsciiPath, text, err, threads) || text.lines != N) {
            state.SkipWithError("read failed");
            break;
        }
        bytes = static_cast<int64_t>(text.Size());
        block.Allocate(N);
        int64_t kept = 0;
        if (!ReadSimpleAsciiBody(text, layout, N, N, *block.Pointers, false, threads, {}, err, warning, kept))
            state.SkipWithError("parse failed");
        // The last line holds what the writer printed for it.
        const int64_t i = N - 1;
        char want[160];
        std::snprintf(want, sizeof want, "%.6f %.6f %.6f %.4f %.5g", (i % 100000) * 0.001, -(i % 7919) * 0.5,
                      (i % 1013) * 0.25, 0.01 + (i % 97) * 1e-4, i * 1e-3);
        float v[5];
        std::sscanf(want, "%f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4]);
        if (block.Pos[i][0] != v[0] || block.Pos[i][1] != v[1] || block.Pos[i][2] != v[2] || block.Radius[i] != v[3] ||
            block.Value1[i] != v[4]) {
            state.SkipWithError("the last particle differs from its line");
            break;
        }
        block.ReleaseData();
    }
    ParticleArrayPool_cls::Clear();
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_AsciiLoad10M)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the read and the scan of the same file.
void BM_AsciiReadScan10M(benchmark::State& state)
{
    MakeAscii10M();
    for (auto _ : state) {
        SimpleAsciiText text;
        wxString err;
        if (!SimpleAsciiReadText(AsciiPath, text, err, static_cast<int>(state.range(0))) || text.lines != N) {
            state.SkipWithError("read or line count failed");
            break;
        }
    }
}
BENCHMARK(BM_AsciiReadScan10M)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The single-thread parse floor of the same file: std::from_chars over every number of the text
// already in memory, nothing stored (the reference of the threaded load).
void BM_AsciiParseFloor10M(benchmark::State& state)
{
    MakeAscii10M();
    std::string all;
    wxString err;
    if (!DataFileReadWhole(AsciiPath, all, err)) {
        state.SkipWithError("read failed");
        return;
    }
    for (auto _ : state) {
        const char* p = all.data();
        const char* const end = p + all.size();
        int64_t numbers = 0;
        double sum = 0;
        while (p < end) {
            while (p < end && (*p == ' ' || *p == '\n'))
                ++p;
            if (p >= end)
                break;
            float v;
            const auto r = std::from_chars(p, end, v);
            if (r.ec != std::errc())
                break;
            sum += v;
            ++numbers;
            p = r.ptr;
        }
        benchmark::DoNotOptimize(sum);
        if (numbers != 5 * N) {
            state.SkipWithError("not every number parsed");
            break;
        }
    }
}
BENCHMARK(BM_AsciiParseFloor10M)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Cleanup {
    ~Cleanup()
    {
        std::remove(BinPath);
        std::remove(AsciiPath);
    }
} cleanup;
}  // namespace
