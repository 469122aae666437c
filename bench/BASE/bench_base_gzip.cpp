// Speed of whole-file gzip reading (UseGZ_cls) on a ~50 MB gzip file of ASCII particle rows,
// against plain zlib reading that throws the data away (what `zcat FILE > /dev/null` does).
// The file is P3_BENCH_GZ, or /tmp/p3_bench_gzip_50MB.dat.gz, made on first use.
#include "BASE/UseGZ.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <zlib.h>

namespace {

std::string BenchFile()
{
    const char* env = getenv("P3_BENCH_GZ");
    return env && *env ? env : "/tmp/p3_bench_gzip_50MB.dat.gz";
}

// Rows "id x y z vx vy vz type radius" with pseudo-random numbers, written at gzip's default level
// until the compressed file reaches about 50 MB.
const std::string& EnsureBenchFile()
{
    static const std::string path = [] {
        std::string p = BenchFile();
        struct stat st;
        if (stat(p.c_str(), &st) == 0 && st.st_size > 1000000)
            return p;
        std::string tmp = p + ".part";
        gzFile gz = gzopen(tmp.c_str(), "wb6");
        if (!gz) {
            fprintf(stderr, "cannot create %s\n", tmp.c_str());
            exit(1);
        }
        unsigned x = 1;
        auto rnd = [&x]() {
            x = x * 1664525u + 1013904223u;
            return (x >> 8) / 16777216.0;
        };
        char line[256];
        std::string block;
        for (long id = 0;; ++id) {
            int n = snprintf(line, sizeof line, "%ld %.6f %.6f %.6f %.5e %.5e %.5e %d %.4f\n", id, rnd() * 100,
                             rnd() * 100, rnd() * 100, rnd() - 0.5, rnd() - 0.5, rnd() - 0.5, static_cast<int>(rnd() * 4),
                             rnd() * 0.1);
            block.append(line, static_cast<size_t>(n));
            if (block.size() > (1u << 20)) {
                gzwrite(gz, block.data(), static_cast<unsigned>(block.size()));
                block.clear();
                if (gzoffset(gz) > 50L * 1000 * 1000)
                    break;
            }
        }
        if (gzclose(gz) != Z_OK || rename(tmp.c_str(), p.c_str()) != 0) {
            fprintf(stderr, "cannot write %s\n", p.c_str());
            exit(1);
        }
        return p;
    }();
    return path;
}

void BM_GzipCopyToString(benchmark::State& state)
{
    wxString name = wxString::FromUTF8(EnsureBenchFile());
    std::string data;
    for (auto _ : state) {
        if (!UseGZ_cls::CopyToString(&data, name))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

void BM_GzipCopyToMemory(benchmark::State& state)
{
    wxString name = wxString::FromUTF8(EnsureBenchFile());
    long long size = 0;
    for (auto _ : state) {
        std::unique_ptr<char[]> buf(UseGZ_cls::CopyToMemory(name, size));
        if (!buf)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buf.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void BM_GzipLineNumber(benchmark::State& state)
{
    wxString name = wxString::FromUTF8(EnsureBenchFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(UseGZ_cls::GetLineNumber(name));
}

// The floor: gzread into one reused buffer, data discarded.
void BM_GzipZlibDiscard(benchmark::State& state)
{
    std::string path = EnsureBenchFile();
    std::unique_ptr<char[]> buf(new char[524288]);
    int64_t total = 0;
    for (auto _ : state) {
        gzFile gz = gzopen(path.c_str(), "rb");
        gzbuffer(gz, 524288);
        int n;
        total = 0;
        while ((n = gzread(gz, buf.get(), 524288)) > 0)
            total += n;
        gzclose(gz);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total);
}

}  // namespace

BENCHMARK(BM_GzipZlibDiscard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GzipCopyToString)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GzipCopyToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GzipLineNumber)->Unit(benchmark::kMillisecond)->UseRealTime();
