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

// The workers of one search; each takes an even share of an array.
class CalcTeam {
public:
    explicit CalcTeam(int threads) : mThreads(threads) {}
    int Size() const { return mThreads; }
    void Run(const std::function<void(int)>& work) const
    {
        if (mThreads == 1)
            work(0);
        else
            WorkerPool_cls::RunTeam(mThreads, work);
    }
    // The share [b, e) of worker w in n items.
    void Range(int w, size_t n, size_t& b, size_t& e) const
    {
        b = n * static_cast<size_t>(w) / static_cast<size_t>(mThreads);
        e = n * static_cast<size_t>(w + 1) / static_cast<size_t>(mThreads);
    }

private:
    int mThreads;
};

// Workers of a search: the caller's number (the pool's width when 0), at most one per 4,096
// candidates.
int SearchThreads(int threads, int count)
{
    if (threads <= 0) threads = std::clamp(WorkerPool_cls::TeamWidth(), 1, 8);
    return std::max(1, std::min(threads, count / 4096 + 1));
}

// Bounds of the usable candidates.
struct CandidateBox {
    float lo[3] = {INFINITY, INFINITY, INFINITY};
    float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
};

// The cell grid over the candidates' box.
struct CellGrid {
    float lo[3];
    double cell;
    long long dims[3];
    long long cells;

    void CellOf(const float* x, long long c[3]) const
    {
        for (int k = 0; k < 3; ++k) {
            long long v = std::isfinite(cell) ? static_cast<long long>((static_cast<double>(x[k]) - lo[k]) / cell) : 0;
            c[k] = std::clamp<long long>(v, 0, dims[k] - 1);
        }
    }
    int IndexOf(const long long c[3]) const { return static_cast<int>((c[2] * dims[1] + c[1]) * dims[0] + c[0]); }
};

// Cell edge at least the radius; larger when the grid would hold far more cells than the m
// usable candidates.
CellGrid MakeCellGrid(float radius, const CandidateBox& box, size_t m)
{
    CellGrid g;
    std::copy(box.lo, box.lo + 3, g.lo);
    g.cell = std::isfinite(radius) ? static_cast<double>(radius) * (1.0 + 1e-6) : INFINITY;
    const double maxCells = std::max<double>(64.0, 2.0 * static_cast<double>(m));
    g.dims[0] = g.dims[1] = g.dims[2] = 1;
    for (int attempt = 0; attempt < 64; ++attempt) {
        double cellsTotal = 1;
        for (int k = 0; k < 3; ++k) {
            const double extent = static_cast<double>(box.hi[k]) - box.lo[k];
            const double d = std::isfinite(g.cell) ? std::floor(extent / g.cell) + 1.0 : 1.0;
            g.dims[k] = static_cast<long long>(std::min(d, 4.0e9));
            cellsTotal *= static_cast<double>(g.dims[k]);
        }
        if (cellsTotal <= maxCells)
            break;
        g.cell *= std::max(1.01, std::cbrt(cellsTotal / maxCells));
    }
    g.cells = g.dims[0] * g.dims[1] * g.dims[2];
    return g;
}

// Computed sticks have image code 0; the part kept from the last list is rewritten only when
// that list came from a file with other codes.
void ZeroImageCodes(std::vector<signed char>& image, size_t sum)
{
    if (std::any_of(image.begin(), image.begin() + std::min(sum, image.size()), [](signed char c) { return c != 0; }))
        std::fill(image.begin(), image.begin() + std::min(sum, image.size()), 0);
    image.resize(sum, 0);
}

}  // namespace

// The steps of the distance search, each over the work arrays they fill.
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

    CandidateBox CopyCandidates(const CalcTeam& team, const float (*positions)[3], const ArrayAndIndex_cls* order,
                                size_t total);
    size_t UsableCount() const;
    void AssignCells(const CalcTeam& team, const CellGrid& grid, size_t total);
    void SortByCell(const CellGrid& grid, size_t total, size_t m, bool withTypes);
    void GatherIndicesAndTypes(const CalcTeam& team, const ArrayAndIndex_cls* order, const uint8_t* types, size_t m);
    bool FindSticks(const CalcTeam& team, const CellGrid& grid, const CalcInput& sorted, size_t m);
    void FindSticksInRange(Out& o, const CellGrid& grid, const CalcInput& sorted, size_t b, size_t e,
                           std::atomic<long long>& found, std::atomic<bool>& capped);
    void FindNear(std::vector<Found>& near, const CellGrid& grid, const CalcInput& sorted, size_t i) const;
    size_t PlaceRuns(const CalcTeam& team, const ArrayAndIndex_cls* order, size_t total, std::vector<int>& first,
                     std::vector<int>& second, std::vector<float>& factor);
};

// The candidates' positions copied in draw order (one pass of scattered reads, shared by the
// workers), marked usable when finite and of non-zero weight, with their bounds.
CandidateBox PovObjectSticks_cls::CalcScratch::CopyCandidates(const CalcTeam& team, const float (*positions)[3],
                                                             const ArrayAndIndex_cls* order, size_t total)
{
    drawPos.resize(3 * total);
    usable.resize(total);
    std::vector<std::array<float, 6>> bounds(static_cast<size_t>(team.Size()));
    team.Run([&](int w) {
        size_t b, e;
        team.Range(w, total, b, e);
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
    CandidateBox box;
    for (const auto& bd : bounds)
        for (int k = 0; k < 3; ++k) {
            box.lo[k] = std::min(box.lo[k], bd[k]);
            box.hi[k] = std::max(box.hi[k], bd[3 + k]);
        }
    return box;
}

size_t PovObjectSticks_cls::CalcScratch::UsableCount() const
{
    size_t m = 0;
    for (uint8_t u : usable) m += u;
    return m;
}

// The cell of every usable candidate (-1 for the others), in parallel.
void PovObjectSticks_cls::CalcScratch::AssignCells(const CalcTeam& team, const CellGrid& grid, size_t total)
{
    cellOfP.resize(total);
    team.Run([&](int w) {
        size_t b, e;
        team.Range(w, total, b, e);
        for (size_t p = b; p < e; ++p) {
            if (!usable[p]) {
                cellOfP[p] = -1;
                continue;
            }
            long long c[3];
            grid.CellOf(&drawPos[3 * p], c);
            cellOfP[p] = grid.IndexOf(c);
        }
    });
}

// Counting sort of the candidates by cell (reading in draw order, so each cell's run keeps
// ascending p). The positions are copied in that order, so a cell's neighbours lie together.
void PovObjectSticks_cls::CalcScratch::SortByCell(const CellGrid& grid, size_t total, size_t m, bool withTypes)
{
    cellStart.assign(static_cast<size_t>(grid.cells) + 1, 0);
    for (int c : cellOfP)
        if (c >= 0) ++cellStart[static_cast<size_t>(c) + 1];
    for (long long c = 0; c < grid.cells; ++c) cellStart[c + 1] += cellStart[c];
    sortedP.resize(m);
    sortedIndex.resize(m);
    sortedPos.resize(3 * m);
    sortedType.resize(withTypes ? m : 0);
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
void PovObjectSticks_cls::CalcScratch::GatherIndicesAndTypes(const CalcTeam& team, const ArrayAndIndex_cls* order,
                                                             const uint8_t* types, size_t m)
{
    team.Run([&](int w) {
        size_t b, e;
        team.Range(w, m, b, e);
        for (size_t i = b; i < e; ++i) {
            const int a = order[sortedP[i]].index;
            sortedIndex[i] = a;
            if (types) sortedType[i] = types[a];
        }
    });
}

// Each worker takes a range of the cell-sorted candidates and writes, per candidate p, a run of
// its sticks (ascending q). False when together they found more than kMaxSticks.
bool PovObjectSticks_cls::CalcScratch::FindSticks(const CalcTeam& team, const CellGrid& grid, const CalcInput& sorted,
                                                  size_t m)
{
    if (outs.size() < static_cast<size_t>(team.Size())) outs.resize(static_cast<size_t>(team.Size()));
    for (Out& o : outs) {
        o.runP.clear();
        o.runStart.clear();
        o.second.clear();
        o.factor.clear();
    }
    // The cap is checked against the sum of all workers now and then, not per stick.
    std::atomic<long long> found{0};
    std::atomic<bool> capped{false};
    team.Run([&](int w) {
        size_t b, e;
        team.Range(w, m, b, e);
        FindSticksInRange(outs[static_cast<size_t>(w)], grid, sorted, b, e, found, capped);
    });
    return !capped.load();
}

void PovObjectSticks_cls::CalcScratch::FindSticksInRange(Out& o, const CellGrid& grid, const CalcInput& sorted,
                                                         size_t b, size_t e, std::atomic<long long>& found,
                                                         std::atomic<bool>& capped)
{
    std::vector<Found>& near = o.near;
    long long unreported = 0;
    for (size_t i = b; i < e; ++i) {
        if ((i & 4095) == 0 || unreported >= 65536) {
            if (found.fetch_add(unreported, std::memory_order_relaxed) + unreported > kMaxSticks)
                capped.store(true, std::memory_order_relaxed);
            unreported = 0;
            if (capped.load(std::memory_order_relaxed)) return;
        }
        FindNear(near, grid, sorted, i);
        if (near.empty()) continue;
        if (near.size() > 1)
            std::sort(near.begin(), near.end(),
                      [&](const Found& l, const Found& r) { return sortedP[l.q] < sortedP[r.q]; });
        unreported += static_cast<long long>(near.size());
        o.runP.push_back(sortedP[i]);
        o.runStart.push_back(static_cast<int>(o.second.size()));
        for (const Found& f : near) {
            o.second.push_back(sortedIndex[f.q]);
            o.factor.push_back(f.factor);
        }
    }
    if (found.fetch_add(unreported, std::memory_order_relaxed) + unreported > kMaxSticks)
        capped.store(true, std::memory_order_relaxed);
}

// The later candidates (in draw order) of the 27 cells around sorted candidate i that it is
// joined to, with their factors.
inline void PovObjectSticks_cls::CalcScratch::FindNear(std::vector<Found>& near, const CellGrid& grid,
                                                       const CalcInput& sorted, size_t i) const
{
    const int p = sortedP[i];
    const long long* dims = grid.dims;
    long long c[3];
    grid.CellOf(&sortedPos[3 * i], c);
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
                if (TestPair(sorted, static_cast<int>(i), j, f)) near.push_back({j, f});
            }
        }
}

// Places the workers' runs in draw-order position order (the order a pair-by-pair search meets
// them) into the stick arrays; returns the number of sticks. Counts fit an int: the sum is at
// most kMaxSticks here.
size_t PovObjectSticks_cls::CalcScratch::PlaceRuns(const CalcTeam& team, const ArrayAndIndex_cls* order,
                                                   size_t total, std::vector<int>& first, std::vector<int>& second,
                                                   std::vector<float>& factor)
{
    offset.assign(total + 1, 0);
    for (const Out& o : outs)
        for (size_t r = 0; r < o.runP.size(); ++r) {
            const int next = r + 1 < o.runP.size() ? o.runStart[r + 1] : static_cast<int>(o.second.size());
            offset[static_cast<size_t>(o.runP[r]) + 1] = next - o.runStart[r];
        }
    for (size_t p = 0; p < total; ++p) offset[p + 1] += offset[p];
    const size_t sum = static_cast<size_t>(offset[total]);
    first.resize(sum);
    second.resize(sum);
    factor.resize(sum);
    team.Run([&](int w) {
        const Out& o = outs[static_cast<size_t>(w)];
        for (size_t r = 0; r < o.runP.size(); ++r) {
            const int from = o.runStart[r];
            const int next = r + 1 < o.runP.size() ? o.runStart[r + 1] : static_cast<int>(o.second.size());
            const size_t at = static_cast<size_t>(offset[static_cast<size_t>(o.runP[r])]);
            const int a = order[o.runP[r]].index;
            std::fill(first.begin() + at, first.begin() + at + (next - from), a);
            std::copy(o.second.begin() + from, o.second.begin() + next, second.begin() + at);
            std::copy(o.factor.begin() + from, o.factor.begin() + next, factor.begin() + at);
        }
    });
    return sum;
}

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
    // Every joined pair lies closer than the larger of |A| and |B|.
    const float radius = std::max(std::fabs(critA), std::fabs(critB));
    if (!(radius > 0.f))
        return none();
    const CalcTeam team(SearchThreads(threads, count));
    const size_t total = static_cast<size_t>(count);
    if (!calcScratch) calcScratch.reset(new CalcScratch);
    CalcScratch& sc = *calcScratch;

    const CandidateBox box = sc.CopyCandidates(team, positions, order, total);
    const size_t m = sc.UsableCount();
    if (m < 2)
        return none();
    const CellGrid grid = MakeCellGrid(radius, box, m);
    sc.AssignCells(team, grid, total);
    sc.SortByCell(grid, total, m, types != nullptr);
    sc.GatherIndicesAndTypes(team, order, types, m);
    // The pair test reads the sorted copies: the same floats, so the same result.
    const CalcInput sorted{reinterpret_cast<const float(*)[3]>(sc.sortedPos.data()),
                           types ? sc.sortedType.data() : nullptr, order, critType, specType, specA, specB, critA,
                           critB, critA * critA, critB * critB};
    if (!sc.FindSticks(team, grid, sorted, m)) {
        ClearList();
        message = wxString::Format("The stick criterion joins more than %lld pairs; no sticks are drawn.", kMaxSticks);
        return false;
    }
    const size_t sum = sc.PlaceRuns(team, order, total, stickFirst, stickSecond, stickFactor);
    ZeroImageCodes(stickImage, sum);
    checkedCount = 0;
    listValid = false;
    return true;
}
