// Sticks from particle distances: the candidates of the draw order are put into a cell grid of
// the search radius, and each candidate is tested only against the later candidates of its own
// and the 26 neighbouring cells. Used by the Stick filter's "Calculate" mode.
#include "BASE/ThreadCommon.h"
#include "DRAW/ZSort.h"
#include "PDATA/SnapData.h"
#include "POVRAY/PovObjectSticks.h"
#include <algorithm>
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
    ClearList();
    message.clear();
    calcStamp = wxString::Format("calc %llu", static_cast<unsigned long long>(++gCalcCounter));
    if (critType < 0 || critType > 2 || specType < 0 || specType > 1 || !positions || !order || count < 2)
        return true;
    CalcInput in{positions, types, order, critType, specType, specA, specB, critA, critB, critA * critA,
                 critB * critB};
    // Every joined pair lies closer than the larger of |A| and |B|.
    const float radius = std::max(std::fabs(critA), std::fabs(critB));
    if (!(radius > 0.f))
        return true;

    // Candidates with finite positions, in draw-order position p, go into the grid.
    std::vector<int> cand;  // draw-order positions
    cand.reserve(static_cast<size_t>(count));
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int p = 0; p < count; ++p) {
        const float* x = positions[order[p].index];
        if (order[p].weight == 0 || !std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2])) continue;
        cand.push_back(p);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], x[k]);
            hi[k] = std::max(hi[k], x[k]);
        }
    }
    if (cand.size() < 2)
        return true;
    // Cell edge at least the radius; larger when the grid would hold far more cells than candidates.
    double cell = std::isfinite(radius) ? static_cast<double>(radius) * (1.0 + 1e-6) : INFINITY;
    const double maxCells = std::max<double>(64.0, 2.0 * static_cast<double>(cand.size()));
    long long dims[3] = {1, 1, 1};
    for (int attempt = 0; attempt < 64; ++attempt) {
        double total = 1;
        for (int k = 0; k < 3; ++k) {
            const double extent = static_cast<double>(hi[k]) - lo[k];
            const double d = std::isfinite(cell) ? std::floor(extent / cell) + 1.0 : 1.0;
            dims[k] = static_cast<long long>(std::min(d, 4.0e9));
            total *= static_cast<double>(dims[k]);
        }
        if (total <= maxCells)
            break;
        cell *= std::max(1.01, std::cbrt(total / maxCells));
    }
    const long long cells = dims[0] * dims[1] * dims[2];
    auto cellOf = [&](const float* x, long long c[3]) {
        for (int k = 0; k < 3; ++k) {
            long long v = std::isfinite(cell) ? static_cast<long long>((static_cast<double>(x[k]) - lo[k]) / cell) : 0;
            c[k] = std::clamp<long long>(v, 0, dims[k] - 1);
        }
    };
    // Counting sort of the candidates by cell; each cell's run keeps ascending p. The positions,
    // types and particle indices are copied in that order, so a cell's neighbours lie together.
    std::vector<int> cellStart(static_cast<size_t>(cells) + 1, 0);
    std::vector<int> cellOfCand(cand.size());
    for (size_t i = 0; i < cand.size(); ++i) {
        long long c[3];
        cellOf(positions[order[cand[i]].index], c);
        const long long id = (c[2] * dims[1] + c[1]) * dims[0] + c[0];
        cellOfCand[i] = static_cast<int>(id);
        ++cellStart[static_cast<size_t>(id) + 1];
    }
    for (long long c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
    const size_t m = cand.size();
    std::vector<int> sortedP(m), sortedIndex(m);
    std::vector<float> sortedPos(3 * m);
    std::vector<uint8_t> sortedType(types ? m : 0);
    {
        std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
        for (size_t i = 0; i < m; ++i) {
            const int at = fill[cellOfCand[i]]++;
            const int a = order[cand[i]].index;
            sortedP[at] = cand[i];
            sortedIndex[at] = a;
            for (int k = 0; k < 3; ++k) sortedPos[3 * at + k] = positions[a][k];
            if (types) sortedType[at] = types[a];
        }
    }
    // The pair test reads the sorted copies: the same floats, so the same result.
    CalcInput local = in;
    local.positions = reinterpret_cast<const float(*)[3]>(sortedPos.data());
    local.types = types ? sortedType.data() : nullptr;

    if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    threads = std::max(1, std::min(threads, static_cast<int>(m / 256 + 1)));
    // Each worker takes a range of the cell-sorted candidates and writes, per candidate p, a run
    // of its sticks (ascending q); the runs are then placed by p.
    struct Out {
        std::vector<int> runP, runStart;
        std::vector<int> second;
        std::vector<float> factor;
        bool capped = false;
    };
    std::vector<Out> outs(threads);
    std::atomic<long long> total{0};
    auto work = [&](int w) {
        Out& o = outs[w];
        const size_t b = m * w / threads, e = m * (w + 1) / threads;
        std::vector<Found> found;
        for (size_t i = b; i < e; ++i) {
            const int p = sortedP[i];
            long long c[3];
            cellOf(&sortedPos[3 * i], c);
            found.clear();
            for (long long z = std::max(0LL, c[2] - 1); z <= std::min(dims[2] - 1, c[2] + 1); ++z)
                for (long long y = std::max(0LL, c[1] - 1); y <= std::min(dims[1] - 1, c[1] + 1); ++y)
                    for (long long x = std::max(0LL, c[0] - 1); x <= std::min(dims[0] - 1, c[0] + 1); ++x) {
                        const long long id = (z * dims[1] + y) * dims[0] + x;
                        const int* s0 = sortedP.data() + cellStart[id];
                        const int* t0 = sortedP.data() + cellStart[id + 1];
                        for (const int* it = std::upper_bound(s0, t0, p); it < t0; ++it) {
                            const int j = static_cast<int>(it - sortedP.data());
                            float f = 1.f;
                            if (TestPair(local, static_cast<int>(i), j, f)) found.push_back({j, f});
                        }
                    }
            if (found.empty()) continue;
            std::sort(found.begin(), found.end(),
                      [&](const Found& l, const Found& r) { return sortedP[l.q] < sortedP[r.q]; });
            if (total.fetch_add(static_cast<long long>(found.size())) + static_cast<long long>(found.size()) >
                kMaxSticks) {
                o.capped = true;
                return;
            }
            o.runP.push_back(p);
            o.runStart.push_back(static_cast<int>(o.second.size()));
            for (const Found& f : found) {
                o.second.push_back(sortedIndex[f.q]);
                o.factor.push_back(f.factor);
            }
        }
    };
    if (threads == 1) {
        work(0);
    } else {
        int n = threads;
        std::atomic<bool>* flags = new std::atomic<bool>[threads];
        for (int w = 0; w < threads; ++w) flags[w].store(false);
        for (int w = 0; w < threads; ++w)
            ThreadCommon_cls::StartDetached([&, w]() {
                work(w);
                flags[w].store(true, std::memory_order_release);
            });
        ThreadCommon_cls::WaitThreadsAndDeleteFlag(flags, n, 5);
    }
    bool capped = false;
    for (const Out& o : outs) capped = capped || o.capped;
    if (capped) {
        message = wxString::Format("The stick criterion joins more than %lld pairs; no sticks are drawn.", kMaxSticks);
        return false;
    }
    // Place the runs in draw-order position order: the order a pair-by-pair search meets them.
    std::vector<long long> offset(static_cast<size_t>(count) + 1, 0);
    for (const Out& o : outs)
        for (size_t r = 0; r < o.runP.size(); ++r) {
            const int next = r + 1 < o.runP.size() ? o.runStart[r + 1] : static_cast<int>(o.second.size());
            offset[static_cast<size_t>(o.runP[r]) + 1] = next - o.runStart[r];
        }
    for (int p = 0; p < count; ++p) offset[p + 1] += offset[p];
    const size_t sum = static_cast<size_t>(offset[count]);
    stickFirst.resize(sum);
    stickSecond.resize(sum);
    stickFactor.resize(sum);
    for (const Out& o : outs)
        for (size_t r = 0; r < o.runP.size(); ++r) {
            const int from = o.runStart[r];
            const int next = r + 1 < o.runP.size() ? o.runStart[r + 1] : static_cast<int>(o.second.size());
            const size_t at = static_cast<size_t>(offset[o.runP[r]]);
            const int a = order[o.runP[r]].index;
            std::fill(stickFirst.begin() + at, stickFirst.begin() + at + (next - from), a);
            std::copy(o.second.begin() + from, o.second.begin() + next, stickSecond.begin() + at);
            std::copy(o.factor.begin() + from, o.factor.begin() + next, stickFactor.begin() + at);
        }
    stickImage.assign(sum, 0);
    checkedCount = 0;
    listValid = false;
    return true;
}
