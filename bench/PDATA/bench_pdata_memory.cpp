// Resident memory of one 10-million-particle snapshot (x y z, radius, value1: 200 MB of
// records) loaded from a file, drawn at its own time, and after the linear and Hermite rate
// passes, as multiples of the raw record bytes. Each figure is the growth of the process's
// resident set (/proc/self/statm) over the scenario; the file is made in /tmp at bench time.
#include "DATAIO/DataFileIO.h"
#include "DATAIO/SimpleBodyReader.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/ParticleArrayPool.h"
#include "PDATA/SnapData.h"
#include "PDATA/ThreadInterpolator.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/ThreadCommon.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr int64_t kN = 10000000;
constexpr double kRawMB = kN * 20.0 / (1 << 20);
const char* const kPath = "/tmp/p3bench_mem_10M.dat";

void MakeFile()
{
    static bool done = false;
    if (done)
        return;
    FILE* f = std::fopen(kPath, "wb");
    std::vector<float> rec(5 * 100000);
    for (int64_t i = 0; i < kN; i += 100000) {
        for (size_t k = 0; k < rec.size(); ++k)
            rec[k] = static_cast<float>((i + static_cast<int64_t>(k)) % 1000) * 0.01f;
        std::fwrite(rec.data(), sizeof(float), rec.size(), f);
    }
    std::fclose(f);
    done = true;
}

struct RemoveFile {
    ~RemoveFile() { std::remove(kPath); }
} removeFile;

double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A snapshot loaded the way the reader loads a file of this layout (no velocities, types, IDs
// or colours in the body).
std::unique_ptr<PDataSnap_cls> Load(int index, int arrayMode, double time, benchmark::State& state)
{
    auto s = std::make_unique<PDataSnap_cls>(nullptr, index);
    PDataBlock_cls* b = s->Block;
    b->ArrayMode = arrayMode;
    b->UseID = false;
    b->UseColorRGBA = false;
    b->UseVelocity = false;
    b->UseType = false;
    b->Allocate(kN);
    SimpleBodyLayout layout;
    layout.body = {0, 5, 8};
    DataFileSource_cls src;
    wxString err;
    if (!src.Open(kPath, err) || !ReadSimpleBinaryBody(src, layout, kN, kN, *b->Pointers, false, {}, err))
        state.SkipWithError("read failed");
    s->Time = time;
    return s;
}

void RatePass(PDataSnap_cls& a, PDataSnap_cls& b)
{
    a.InterpolationFinished = false;
    ThreadInterpolator_cls::Start(&a.InterpolationFinished, nullptr, kN, kN, 1.0f, a.Block->ArrayMode, 0, 0,
                                  a.Block->Pointers, b.Block->Pointers);
    ThreadInterpolator_cls::WaitFinished(1);
}

// Arg 0: loaded; 1: drawn at its own time (playback without interpolation: block and drawn
// snapshot); 2: after the linear rate pass; 3: after the Hermite rate pass; 4: linear, drawn
// between two steps (block, rates and the drawn snapshot's own arrays; "drawn_x_raw" is the
// drawn snapshot alone). The next step's block that 2-4 need is measured on its own and left
// out. Both drawn cases check that the colours took the compact form.
void BM_SnapshotMemory10M(benchmark::State& state)
{
    ThreadCommon_cls::msCPUCount = static_cast<int>(std::thread::hardware_concurrency());
    MakeFile();
    const int what = static_cast<int>(state.range(0));
    const size_t savedBudget = ParticleArrayPool_cls::BudgetBytes();
    ParticleArrayPool_cls::SetBudgetBytes(0);  // nothing kept: every figure is fresh memory
    double mb = 0, drawnMB = 0;
    for (auto _ : state) {
        const double r0 = ResidentMB();
        const int mode = what == 3 ? 1 : what == 1 ? 2 : 0;
        auto a = Load(0, mode, 0.0, state);
        GLAttribute_cls t0(nullptr, 0), t1(nullptr, 1), t2(nullptr, 2), t3(nullptr, 3);
        GLAttribute_cls* attrs[4] = {&t0, &t1, &t2, &t3};
        if (what == 0) {
            mb = ResidentMB() - r0;
        } else if (what == 1) {
            SnapData_cls drawn(a->Block, attrs, 0.0, 1, 0, 0, true);
            mb = ResidentMB() - r0;
            if (!drawn.GetColor().IsCompact())
                state.SkipWithError("the drawn snapshot's colours are not compact");
        } else {
            const double r1 = ResidentMB();
            auto b = Load(1, mode, 1.0, state);
            const double next = ResidentMB() - r1;
            RatePass(*a, *b);
            if (what == 4) {
                const double r2 = ResidentMB();
                SnapData_cls drawn(a->Block, attrs, 0.5, 1, 0, 0, true);
                drawnMB = ResidentMB() - r2;
                mb = ResidentMB() - r0 - next;
                if (!drawn.GetColor().IsCompact() || drawn.position == a->Block->Pos)
                    state.SkipWithError("the drawn snapshot is not the compact, interpolated one");
            } else {
                mb = ResidentMB() - r0 - next;
            }
        }
    }
    ParticleArrayPool_cls::SetBudgetBytes(savedBudget);
    state.counters["MB"] = mb;
    state.counters["x_raw"] = mb / kRawMB;
    // The drawn snapshot's own arrays (positions, radii, value1, colours, types) against the raw
    // records: 12 + 4 + 4 + 4 + 1 bytes per particle for 20.
    if (what == 4)
        state.counters["drawn_x_raw"] = drawnMB / kRawMB;
    static const char* const labels[] = {"loaded", "drawn at its own time", "linear rates", "Hermite rates",
                                         "linear, drawn between steps"};
    state.SetLabel(labels[what]);
}
}  // namespace

BENCHMARK(BM_SnapshotMemory10M)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
