// Sticks from particle distances: the candidates of the draw order are put into a cell grid of
// the search radius, and each candidate is tested only against the later candidates of its own
// and the 26 neighbouring cells. Used by the Stick filter's "Calculate" mode.
#include "BASE/WorkerPool.h"
#include "DRAW/ZSort.h"
#include "PDATA/SnapData.h"
#include "POVRAY/PovObjectSticks.h"
#include <algorithm>
#include <array>
#include <functional>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

struct Found {
    int q;
    float factor;
};

struct CalcInput {
    const float (*positions)[3];
    const uint8_t* types;
    const ArrayAndIndex_cls* order;
    int critType, specType, specA, specB;
    float critA, critB, a2, b2;
};

// The criterion on one pair of particles; false when they are not joined.
inline bool TestPair(const CalcInput& in, int a, int b, float& factor)
{
    if (in.specType == 1) {
        if (!in.types) return false;
        const int ta = in.types[a], tb = in.types[b];
        if (!((ta == in.specA && tb == in.specB) || (ta == in.specB && tb == in.specA))) return false;
    }
    const float dx = in.positions[a][0] - in.positions[b][0];
    const float dy = in.positions[a][1] - in.positions[b][1];
    const float dz = in.positions[a][2] - in.positions[b][2];
    const float d2 = dx * dx + dy * dy + dz * dz;
    switch (in.critType) {
    case 0:
        factor = 1.f;
        return d2 < in.a2;
    case 1:
        if (in.critA == in.critB) return false;
        if (d2 < in.a2) {
            factor = 1.f;
            return true;
        }
        if (in.a2 < d2 && d2 < in.b2) {
            factor = (in.critB - std::sqrt(d2)) / (in.critB - in.critA);
            return true;
        }
        return false;
    case 2:
        factor = 1.f;
        return in.a2 < d2 && d2 < in.b2;
    }
    return false;
}

uint64_t HashOrder(const ArrayAndIndex_cls* order, int count)
{
    uint64_t h = 1469598103934665603ULL;
    for (int i = 0; i < count; ++i) {
        h = (h ^ static_cast<uint32_t>(order[i].index)) * 1099511628211ULL;
        h = (h ^ order[i].weight) * 1099511628211ULL;
    }
    return h;
}

uint64_t gCalcCounter = 0;

}  // namespace

struct PovObjectSticks_cls::CalcScratch {
    // One worker's sticks: per candidate p a run of second ends and factors (ascending q).
    struct Out {
        std::vector<int> runP, runStart;
        std::vector<int> second;
        std::vector<float> factor;
        std::vector<Found> near;
    };
    std::vector<float> drawPos, sortedPos;
    std::vector<uint8_t> usable, sortedType;
    std::vector<int> cellOfP, cellStart, fill, sortedP, sortedIndex;
    std::vector<int> offset;
    std::vector<Out> outs;
};

void PovObjectSticks_cls::CalcScratchDelete::operator()(CalcScratch* s) const { delete s; }

void PovObjectSticks_cls::CalcFromData(SnapData_cls* snap, const ArrayAndIndex_cls* order, int count, int critType,
                                       float critA, float critB, int specType, int specA, int specB)
{
    if (!snap || !snap->position)
        return;
    count = order ? std::max(0, count) : 0;
    const uint64_t hash = HashOrder(order, count);
    if (hasCalc && snap->timeStamp == calcSnapStamp && hash == calcOrderHash && count == calcCount &&
        critType == calcCritType && critA == calcCritA && critB == calcCritB && specType == calcSpecType &&
        specA == calcSpecA && specB == calcSpecB)
        return;
    // Candidates must name particles of this snapshot.
    std::vector<ArrayAndIndex_cls> kept;
    kept.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (order[i].index >= 0 && order[i].index < snap->particleNum) kept.push_back(order[i]);
    CalcFromArrays(snap->position, snap->type, kept.data(), static_cast<int>(kept.size()), critType, critA, critB,
                   specType, specA, specB);
    hasCalc = true;
    calcSnapStamp = snap->timeStamp;
    calcOrderHash = hash;
    calcCount = count;
    calcCritType = critType;
    calcCritA = critA;
    calcCritB = critB;
    calcSpecType = specType;
    calcSpecA = specA;
    calcSpecB = specB;
}

bool PovObjectSticks_cls::CalcFromArrays(const float (*positions)[3], const uint8_t* types,
                                         const ArrayAndIndex_cls* order, int count, int critType, float critA,
                                         float critB, int specType, int specA, int specB, int threads)
{
    // The stick arrays keep their contents until the new list is placed: a search that finds
    // about as many sticks as the last one then rewrites them without clearing them first.
    message.clear();
    calcStamp = wxString::Format("calc %llu", static_cast<unsigned long long>(++gCalcCounter));
    checkedCount = 0;
    listValid = false;
    sortOrder.clear();
    auto none = [this]() {
        ClearList();
        return true;
    };
    if (critType < 0 || critType > 2 || specType < 0 || specType > 1 || !positions || !order || count < 2)
        return none();
    CalcInput in{positions, types, order, critType, specType, specA, specB, critA, critB, critA * critA,
                 critB * critB};
    // Every joined pair lies closer than the larger of |A| and |B|.
    const float radius = std::max(std::fabs(critA), std::fabs(critB));
    if (!(radius > 0.f))
        return none();
    if (threads <= 0) threads = std::clamp(WorkerPool_cls::TeamWidth(), 1, 8);
    threads = std::max(1, std::min(threads, count / 4096 + 1));
    auto team = [threads](const std::function<void(int)>& work) {
        if (threads == 1)
            work(0);
        else
            WorkerPool_cls::RunTeam(threads, work);
    };
    const size_t total = static_cast<size_t>(count);
    if (!calcScratch) calcScratch.reset(new CalcScratch);
    CalcScratch& sc = *calcScratch;
    auto rangeOf = [&](int w, size_t n, size_t& b, size_t& e) {
        b = n * static_cast<size_t>(w) / static_cast<size_t>(threads);
        e = n * static_cast<size_t>(w + 1) / static_cast<size_t>(threads);
    };

    // The candidates' positions copied in draw order (one pass of scattered reads, shared by
    // the workers), marked usable when finite and of non-zero weight, with their bounds.
    std::vector<float>& drawPos = sc.drawPos;
    std::vector<uint8_t>& usable = sc.usable;
    drawPos.resize(3 * total);
    usable.resize(total);
    std::vector<std::array<float, 6>> bounds(static_cast<size_t>(threads));
    team([&](int w) {
        size_t b, e;
        rangeOf(w, total, b, e);
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (size_t p = b; p < e; ++p) {
            const float* x = positions[order[p].index];
            float* to = &drawPos[3 * p];
            to[0] = x[0];
            to[1] = x[1];
            to[2] = x[2];
            const bool ok = order[p].weight != 0 && std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
            usable[p] = ok;
            if (!ok) continue;
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], x[k]);
                hi[k] = std::max(hi[k], x[k]);
            }
        }
        bounds[static_cast<size_t>(w)] = {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
    });
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const auto& bd : bounds)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], bd[k]);
            hi[k] = std::max(hi[k], bd[3 + k]);
        }
    size_t m = 0;
    for (uint8_t u : usable) m += u;
    if (m < 2)
        return none();
    // Cell edge at least the radius; larger when the grid would hold far more cells than candidates.
    double cell = std::isfinite(radius) ? static_cast<double>(radius) * (1.0 + 1e-6) : INFINITY;
    const double maxCells = std::max<double>(64.0, 2.0 * static_cast<double>(m));
    long long dims[3] = {1, 1, 1};
    for (int attempt = 0; attempt < 64; ++attempt) {
        double cellsTotal = 1;
        for (int k = 0; k < 3; ++k) {
            const double extent = static_cast<double>(hi[k]) - lo[k];
            const double d = std::isfinite(cell) ? std::floor(extent / cell) + 1.0 : 1.0;
            dims[k] = static_cast<long long>(std::min(d, 4.0e9));
            cellsTotal *= static_cast<double>(dims[k]);
        }
        if (cellsTotal <= maxCells)
            break;
        cell *= std::max(1.01, std::cbrt(cellsTotal / maxCells));
    }
    const long long cells = dims[0] * dims[1] * dims[2];
    auto cellOf = [&](const float* x, long long c[3]) {
        for (int k = 0; k < 3; ++k) {
            long long v = std::isfinite(cell) ? static_cast<long long>((static_cast<double>(x[k]) - lo[k]) / cell) : 0;
            c[k] = std::clamp<long long>(v, 0, dims[k] - 1);
        }
    };
    // The cell of every usable candidate (-1 for the others), in parallel.
    std::vector<int>& cellOfP = sc.cellOfP;
    cellOfP.resize(total);
    team([&](int w) {
        size_t b, e;
        rangeOf(w, total, b, e);
        for (size_t p = b; p < e; ++p) {
            if (!usable[p]) {
                cellOfP[p] = -1;
                continue;
            }
            long long c[3];
            cellOf(&drawPos[3 * p], c);
            cellOfP[p] = static_cast<int>((c[2] * dims[1] + c[1]) * dims[0] + c[0]);
        }
    });
    // Counting sort of the candidates by cell (reading in draw order, so each cell's run keeps
    // ascending p). The positions, types and particle indices are copied in that order, so a
    // cell's neighbours lie together.
    std::vector<int>& cellStart = sc.cellStart;
    cellStart.assign(static_cast<size_t>(cells) + 1, 0);
    for (int c : cellOfP)
        if (c >= 0) ++cellStart[static_cast<size_t>(c) + 1];
    for (long long c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
    std::vector<int>& sortedP = sc.sortedP;
    std::vector<int>& sortedIndex = sc.sortedIndex;
    std::vector<float>& sortedPos = sc.sortedPos;
    std::vector<uint8_t>& sortedType = sc.sortedType;
    sortedP.resize(m);
    sortedIndex.resize(m);
    sortedPos.resize(3 * m);
    sortedType.resize(types ? m : 0);
    {
        std::vector<int>& fill = sc.fill;
        fill.assign(cellStart.begin(), cellStart.end() - 1);
        for (size_t p = 0; p < total; ++p) {
            const int c = cellOfP[p];
            if (c < 0) continue;
            const int at = fill[static_cast<size_t>(c)]++;
            sortedP[at] = static_cast<int>(p);
            const float* x = &drawPos[3 * p];
            sortedPos[3 * at] = x[0];
            sortedPos[3 * at + 1] = x[1];
            sortedPos[3 * at + 2] = x[2];
        }
    }
    // Particle indices and types of the sorted candidates (scattered reads, in parallel).
    team([&](int w) {
        size_t b, e;
        rangeOf(w, m, b, e);
        for (size_t i = b; i < e; ++i) {
            const int a = order[sortedP[i]].index;
            sortedIndex[i] = a;
            if (types) sortedType[i] = types[a];
        }
    });
    // The pair test reads the sorted copies: the same floats, so the same result.
    CalcInput local = in;
    local.positions = reinterpret_cast<const float(*)[3]>(sortedPos.data());
    local.types = types ? sortedType.data() : nullptr;

    // Each worker takes a range of the cell-sorted candidates and writes, per candidate p, a run
    // of its sticks (ascending q); the runs are then placed by p.
    using Out = CalcScratch::Out;
    std::vector<Out>& outs = sc.outs;
    if (outs.size() < static_cast<size_t>(threads)) outs.resize(static_cast<size_t>(threads));
    for (Out& o : outs) {
        o.runP.clear();
        o.runStart.clear();
        o.second.clear();
        o.factor.clear();
    }
    // The cap is checked against the sum of all workers now and then, not per stick.
    std::atomic<long long> found{0};
    std::atomic<bool> capped{false};
    team([&](int w) {
        Out& o = outs[static_cast<size_t>(w)];
        size_t b, e;
        rangeOf(w, m, b, e);
        std::vector<Found>& near = o.near;
        long long unreported = 0;
        for (size_t i = b; i < e; ++i) {
            if ((i & 4095) == 0 || unreported >= 65536) {
                if (found.fetch_add(unreported, std::memory_order_relaxed) + unreported > kMaxSticks)
                    capped.store(true, std::memory_order_relaxed);
                unreported = 0;
                if (capped.load(std::memory_order_relaxed)) return;
            }
            const int p = sortedP[i];
            long long c[3];
            cellOf(&sortedPos[3 * i], c);
            near.clear();
            for (long long z = std::max(0LL, c[2] - 1); z <= std::min(dims[2] - 1, c[2] + 1); ++z)
                for (long long y = std::max(0LL, c[1] - 1); y <= std::min(dims[1] - 1, c[1] + 1); ++y) {
                    const long long row = (z * dims[1] + y) * dims[0];
                    const long long x0 = std::max(0LL, c[0] - 1), x1 = std::min(dims[0] - 1, c[0] + 1);
                    // The cells x0..x1 of a row lie together in the sorted order: one run.
                    const int s0 = cellStart[static_cast<size_t>(row + x0)];
                    const int t0 = cellStart[static_cast<size_t>(row + x1) + 1];
                    for (int j = s0; j < t0; ++j) {
                        if (sortedP[j] <= p) continue;
                        float f = 1.f;
                        if (TestPair(local, static_cast<int>(i), j, f)) near.push_back({j, f});
                    }
                }
            if (near.empty()) continue;
            if (near.size() > 1)
                std::sort(near.begin(), near.end(),
                          [&](const Found& l, const Found& r) { return sortedP[l.q] < sortedP[r.q]; });
            unreported += static_cast<long long>(near.size());
            o.runP.push_back(p);
            o.runStart.push_back(static_cast<int>(o.second.size()));
            for (const Found& f : near) {
                o.second.push_back(sortedIndex[f.q]);
                o.factor.push_back(f.factor);
            }
        }
        if (found.fetch_add(unreported, std::memory_order_relaxed) + unreported > kMaxSticks)
            capped.store(true, std::memory_order_relaxed);
    });
    if (capped.load()) {
        ClearList();
        message = wxString::Format("The stick criterion joins more than %lld pairs; no sticks are drawn.", kMaxSticks);
        return false;
    }
    // Place the runs in draw-order position order: the order a pair-by-pair search meets them.
    // Counts fit an int: the sum is at most kMaxSticks here.
    std::vector<int>& offset = sc.offset;
    offset.assign(total + 1, 0);
    for (const Out& o : outs)
        for (size_t r = 0; r < o.runP.size(); ++r) {
            const int next = r + 1 < o.runP.size() ? o.runStart[r + 1] : static_cast<int>(o.second.size());
            offset[static_cast<size_t>(o.runP[r]) + 1] = next - o.runStart[r];
        }
    for (size_t p = 0; p < total; ++p) offset[p + 1] += offset[p];
    const size_t sum = static_cast<size_t>(offset[total]);
    stickFirst.resize(sum);
    stickSecond.resize(sum);
    stickFactor.resize(sum);
    team([&](int w) {
        const Out& o = outs[static_cast<size_t>(w)];
        for (size_t r = 0; r < o.runP.size(); ++r) {
            const int from = o.runStart[r];
            const int next = r + 1 < o.runP.size() ? o.runStart[r + 1] : static_cast<int>(o.second.size());
            const size_t at = static_cast<size_t>(offset[static_cast<size_t>(o.runP[r])]);
            const int a = order[o.runP[r]].index;
            std::fill(stickFirst.begin() + at, stickFirst.begin() + at + (next - from), a);
            std::copy(o.second.begin() + from, o.second.begin() + next, stickSecond.begin() + at);
            std::copy(o.factor.begin() + from, o.factor.begin() + next, stickFactor.begin() + at);
        }
    });
    // Computed sticks have image code 0; the part kept from the last list is rewritten only
    // when that list came from a file with other codes.
    if (std::any_of(stickImage.begin(), stickImage.begin() + std::min(sum, stickImage.size()),
                    [](signed char c) { return c != 0; }))
        std::fill(stickImage.begin(), stickImage.begin() + std::min(sum, stickImage.size()), 0);
    stickImage.resize(sum, 0);
    checkedCount = 0;
    listValid = false;
    return true;
}
