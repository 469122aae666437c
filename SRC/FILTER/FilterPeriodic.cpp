// The Periodic filter's fold into its cell, split over the worker pool, and its place after each
// drawn snapshot build. Used by the particle drawer and the next-frame preparation.
#include "FILTER/FilterPeriodic.h"
#include "BASE/MsgBox.h"
#include "BASE/WorkerPool.h"
#include "FILTER/FilterFrameCopy.h"
#include "FILTER/FilterTypes.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <wx/intl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The degenerate box is reported once, not at every frame, until a usable box comes back or
// another project is opened.
std::atomic<bool> gbDegenerateReported{false};

inline void Transform(const double* m, const double* p, double* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

// f in [0, 1): the fraction of f, where a fraction that rounds up to 1 is the cell's own start.
inline double Fraction(double f)
{
    // floor through an integer conversion: the baseline x86-64 target has no rounding
    // instruction, and the library call dominated the fold.
    double fl;
    if (std::fabs(f) < 4.0e18) {
        fl = static_cast<double>(static_cast<long long>(f));
        if (fl > f)
            fl -= 1.0;
    } else {
        fl = std::floor(f);
    }
    const double w = f - fl;
    return w >= 1.0 ? 0.0 : w;
}

bool IsIdentity(const double* m)
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0 : 0.0))
            return false;
    return true;
}

// The fold of an unplaced rectangular cell, in float and without branches on the data: a
// coordinate inside [0, L) stays as it is (so a second fold changes nothing), any other becomes
// u - L floor(u / L), and a result that rounds to L or below 0 becomes the cell's start.
void FoldUnplacedScalar(const float* Lf, const float* inv, float (*positions)[3], int first, int end)
{
    for (int i = first; i < end; ++i) {
        float* p = positions[i];
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        for (int k = 0; k < 3; ++k) {
            const float u = p[k];
            const float q = u * inv[k];
            float fl;
            if (std::fabs(q) < 1.0e9f) {
                fl = static_cast<float>(static_cast<int>(q));
                fl -= fl > q ? 1.0f : 0.0f;
            } else {
                fl = std::floor(q);
            }
            float w = u - fl * Lf[k];
            w = (w >= 0.0f && w < Lf[k]) ? w : 0.0f;
            p[k] = (u >= 0.0f && u < Lf[k]) ? u : w;
        }
    }
}

// The same fold four particles at a time with SSE2 (the scalar loop compiles to branches and ran
// at about 10 ns a coordinate). The twelve floats of four particles fill three vectors whose lanes
// repeat x y z, so each vector has its own lane pattern of L. Every step is the scalar one in the
// same order, so both give the same bits. A group with a quotient u / L of 2^23 or more (far
// outside) or not finite (NaN or infinite u) is left to the scalar loop, which keeps a particle
// that is not finite as it is; so the vector floor needs only the integer conversion.
void FoldRangeUnplaced(const double* L, float (*positions)[3], int first, int end)
{
    const float Lf[3] = {float(L[0]), float(L[1]), float(L[2])};
    const float inv[3] = {float(1.0 / L[0]), float(1.0 / L[1]), float(1.0 / L[2])};
    int i = first;
#if defined(__SSE2__)
    float lanes[12], invLanes[12];
    for (int j = 0; j < 12; ++j) {
        lanes[j] = Lf[j % 3];
        invLanes[j] = inv[j % 3];
    }
    const __m128 len[3] = {_mm_loadu_ps(lanes), _mm_loadu_ps(lanes + 4), _mm_loadu_ps(lanes + 8)};
    const __m128 rec[3] = {_mm_loadu_ps(invLanes), _mm_loadu_ps(invLanes + 4), _mm_loadu_ps(invLanes + 8)};
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 whole = _mm_set1_ps(8388608.0f);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (; i + 4 <= end; i += 4) {
        float* f = positions[i];
        __m128 out[3];
        __m128 near = _mm_castsi128_ps(_mm_set1_epi32(-1));
        for (int v = 0; v < 3; ++v) {
            const __m128 u = _mm_loadu_ps(f + 4 * v);
            const __m128 q = _mm_mul_ps(u, rec[v]);
            // False for NaN as well as for |q| >= 2^23.
            near = _mm_and_ps(near, _mm_cmplt_ps(_mm_and_ps(q, absMask), whole));
            __m128 fl = _mm_cvtepi32_ps(_mm_cvttps_epi32(q));
            fl = _mm_sub_ps(fl, _mm_and_ps(_mm_cmpgt_ps(fl, q), one));
            __m128 w = _mm_sub_ps(u, _mm_mul_ps(fl, len[v]));
            w = _mm_and_ps(w, _mm_and_ps(_mm_cmpge_ps(w, zero), _mm_cmplt_ps(w, len[v])));
            const __m128 in = _mm_and_ps(_mm_cmpge_ps(u, zero), _mm_cmplt_ps(u, len[v]));
            out[v] = _mm_or_ps(_mm_and_ps(in, u), _mm_andnot_ps(in, w));
        }
        if (_mm_movemask_ps(near) != 0xF) {
            FoldUnplacedScalar(Lf, inv, positions, i, i + 4);
            continue;
        }
        for (int v = 0; v < 3; ++v)
            _mm_storeu_ps(f + 4 * v, out[v]);
    }
#endif
    FoldUnplacedScalar(Lf, inv, positions, i, end);
}

double Determinant(const float b[3][3])
{
    const double a[3] = {b[0][0], b[0][1], b[0][2]}, c[3] = {b[1][0], b[1][1], b[1][2]},
                 d[3] = {b[2][0], b[2][1], b[2][2]};
    return a[0] * (c[1] * d[2] - c[2] * d[1]) - a[1] * (c[0] * d[2] - c[2] * d[0]) +
           a[2] * (c[0] * d[1] - c[1] * d[0]);
}
}  // namespace

namespace PeriodicFold {

bool IsUsableBox(const float b[3][3], bool ortho)
{
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(b[i][k]))
                return false;
    if (ortho)
        return b[0][0] > 0.0f && b[1][1] > 0.0f && b[2][2] > 0.0f;
    double len = 1.0;
    for (int i = 0; i < 3; ++i)
        len *= std::sqrt(double(b[i][0]) * b[i][0] + double(b[i][1]) * b[i][1] + double(b[i][2]) * b[i][2]);
    // Flat to float precision: the fractions would be noise.
    return len > 0.0 && std::fabs(Determinant(b)) > 1e-6 * len;
}

bool IsUsable(const Cell_cls& cell)
{
    return IsUsableBox(cell.b, cell.ortho);
}

void FoldRange(const Cell_cls& cell, float (*positions)[3], int first, int end)
{
    if (cell.ortho) {
        const double L[3] = {cell.b[0][0], cell.b[1][1], cell.b[2][2]};
        // An unplaced filter (the usual case) folds in world coordinates: no transforms.
        const bool unplaced = IsIdentity(cell.m) && IsIdentity(cell.mInv);
        if (unplaced) {
            FoldRangeUnplaced(L, positions, first, end);
            return;
        }
        for (int i = first; i < end; ++i) {
            float* p = positions[i];
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                continue;
            if (unplaced && p[0] >= 0.0f && p[0] < float(L[0]) && p[1] >= 0.0f && p[1] < float(L[1]) &&
                p[2] >= 0.0f && p[2] < float(L[2]))
                continue;  // inside already
            const double world[3] = {p[0], p[1], p[2]};
            double u[3];
            if (unplaced) {
                u[0] = world[0];
                u[1] = world[1];
                u[2] = world[2];
            } else {
                Transform(cell.mInv, world, u);
            }
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                const float uf = static_cast<float>(u[k]);
                if (uf >= 0.0f && uf < static_cast<float>(L[k]))
                    continue;
                inside = false;
                float w = static_cast<float>(Fraction(double(uf) / L[k]) * L[k]);
                // The product may round up to L itself.
                if (!(w < static_cast<float>(L[k])))
                    w = 0.0f;
                u[k] = w;
            }
            if (inside)
                continue;  // untouched: a second fold changes nothing
            if (unplaced) {
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<float>(u[k]);
                continue;
            }
            double out[3];
            Transform(cell.m, u, out);
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<float>(out[k]);
        }
        return;
    }
    // The inverse of the box matrix (columns b0, b1, b2) once per slice.
    const float (*b)[3] = cell.b;
    const double det = Determinant(b);
    double inv[3][3];  // rows give the fractional coordinates
    inv[0][0] = (double(b[1][1]) * b[2][2] - double(b[2][1]) * b[1][2]) / det;
    inv[0][1] = (double(b[2][0]) * b[1][2] - double(b[1][0]) * b[2][2]) / det;
    inv[0][2] = (double(b[1][0]) * b[2][1] - double(b[2][0]) * b[1][1]) / det;
    inv[1][0] = (double(b[2][1]) * b[0][2] - double(b[0][1]) * b[2][2]) / det;
    inv[1][1] = (double(b[0][0]) * b[2][2] - double(b[2][0]) * b[0][2]) / det;
    inv[1][2] = (double(b[2][0]) * b[0][1] - double(b[0][0]) * b[2][1]) / det;
    inv[2][0] = (double(b[0][1]) * b[1][2] - double(b[1][1]) * b[0][2]) / det;
    inv[2][1] = (double(b[1][0]) * b[0][2] - double(b[0][0]) * b[1][2]) / det;
    inv[2][2] = (double(b[0][0]) * b[1][1] - double(b[1][0]) * b[0][1]) / det;
    for (int i = first; i < end; ++i) {
        float* p = positions[i];
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        const double world[3] = {p[0], p[1], p[2]};
        double u[3];
        Transform(cell.mInv, world, u);
        double f[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            f[k] = inv[k][0] * u[0] + inv[k][1] * u[1] + inv[k][2] * u[2];
            if (!(f[k] >= 0.0 && f[k] < 1.0)) {
                inside = false;
                f[k] = Fraction(f[k]);
            }
        }
        if (inside)
            continue;
        double w[3];
        for (int k = 0; k < 3; ++k)
            w[k] = f[0] * b[0][k] + f[1] * b[1][k] + f[2] * b[2][k];
        double out[3];
        Transform(cell.m, w, out);
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<float>(out[k]);
    }
}

void FoldAll(const Cell_cls& cell, float (*positions)[3], int count)
{
    if (!positions || count <= 0)
        return;
    // Every processor on large snapshots: the fold runs before each drawn frame.
    const int workers = std::max(1, std::min(WorkerPool_cls::TeamWidth(), count / 65536));
    if (workers <= 1) {
        FoldRange(cell, positions, 0, count);
        return;
    }
    // Four ranges a thread, claimed as threads come free: on a busy machine a thread that wakes
    // late takes fewer of them. Each range is written by one thread only.
    WorkerPool_cls::RunChunks(count, workers, std::max(65536, count / (4 * workers) + 1),
                              [&](int first, int end) { FoldRange(cell, positions, first, end); });
}

}  // namespace PeriodicFold

void PeriodicFold::ForgetDegenerateReport()
{
    gbDegenerateReported.store(false);
}

void PeriodicFold::FoldOrReport(const Cell_cls& cell, bool usable, float (*positions)[3], int count)
{
    if (!positions || count <= 0)
        return;
    if (!usable) {
        // Folding into a flat cell divides by zero: the positions stay as they are.
        if (!gbDegenerateReported.exchange(true))
            MsgBox(nullptr,
                   wxString(wxGetTranslation("The periodic box has zero or negative size; the Periodic filter "
                                             "leaves the positions as they are.")),
                   wxString(wxGetTranslation("Periodic")));
        return;
    }
    gbDegenerateReported.store(false);
    FoldAll(cell, positions, count);
}

bool FilterPeriodic_cls::GetCell(PeriodicFold::Cell_cls& cell, bool& usable)
{
    FilterPeriodicData_cls* data = GetPCData();
    PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic();
    if (!data->IsValid() || !box)
        return false;
    for (int i = 0; i < 3; ++i)
        box->GetBoundaryVector(cell.b[i], i);
    cell.ortho = box->IsOrthographic();
    data->currentPose.GetGLMatrix(cell.m);
    data->currentPose.GetGLMatrixInvd(cell.mInv);
    bool sizeOk = true;
    for (int i = 0; i < 3; ++i)
        if (i < box->mCBoxSize.mDim && !(box->mCBoxSize.mValues[i] > 0.0f))
            sizeOk = false;
    usable = sizeOk && PeriodicFold::IsUsable(cell);
    return true;
}

void FilterPeriodic_cls::CheckPeriodic(float (*positions)[3], int count)
{
    PeriodicFold::Cell_cls cell;
    bool usable = false;
    if (positions && count > 0 && GetCell(cell, usable))
        PeriodicFold::FoldOrReport(cell, usable, positions, count);
}

void GLDrawPeriodicBoxPlaced(FilterData_cls* placement)
{
    PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic();
    if (!box || !placement->IsVisible())
        return;
    glPushMatrix();
    placement->GLSetMatrix();
    box->GLDraw();
    glPopMatrix();
}

void FilterPeriodic_cls::GLDraw()
{
    GLDrawPeriodicBoxPlaced(GetPCData());
}

void FoldSnapshotPeriodic(const FilterFrameCopy_cls& filters, SnapData_cls* snapshot)
{
    if (!snapshot || snapshot->particleNum <= 0 || filters.folds.empty())
        return;
    snapshot->DetachFromBlock();
    for (const FilterFrameCopy_cls::Fold& fold : filters.folds)
        PeriodicFold::FoldOrReport(fold.cell, fold.usable, snapshot->position, snapshot->particleNum);
}
