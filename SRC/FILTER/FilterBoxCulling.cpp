// The BoxCulling filter: marking a drawn snapshot by sub-box on the worker pool, the per-copy
// validity list from the clipping planes, and the gizmo. Used by the snapshot builds of the
// particle drawer and the next-frame preparation, the views' copy loop and the drawer's skip.
#include "FILTER/FilterBoxCulling.h"
#include "BASE/WorkerPool.h"
#include "FILTER/FilterFrameCopy.h"
#include "FILTER/FilterPeriodic.h"
#include "FILTER/FilterTypesGUI.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// A count read from a file may be anything: 1 to 16 per axis keeps the total below 65536.
int ClampCount(int64_t n)
{
    return static_cast<int>(std::min<int64_t>(16, std::max<int64_t>(1, n)));
}

// floor for |x| below 2^31, without a library call.
inline int FloorInt(float x)
{
    const int i = static_cast<int>(x);
    return i - (x < static_cast<float>(i) ? 1 : 0);
}

// The box index of a scaled coordinate s (sub-box units) wrapped into [0, n): floor(s) -
// floor(s / n) n, held in range against the rounding of s / n (invN is 1 / n).
inline int Wrap(float s, int n, float invN)
{
    if (!(std::fabs(s) < 1e6f)) {
        // Far outside (or not finite): the exact remainder.
        if (!std::isfinite(s))
            return 0;
        double r = std::fmod(static_cast<double>(s), static_cast<double>(n));
        if (r < 0)
            r += n;
        const int i = static_cast<int>(std::floor(r));
        return i >= n || i < 0 ? 0 : i;
    }
    int i = FloorInt(s) - FloorInt(s * invN) * n;
    if (i < 0)
        i += n;
    else if (i >= n)
        i -= n;
    return i;
}

double Determinant(const float b[3][3])
{
    return double(b[0][0]) * (double(b[1][1]) * b[2][2] - double(b[1][2]) * b[2][1]) -
           double(b[0][1]) * (double(b[1][0]) * b[2][2] - double(b[1][2]) * b[2][0]) +
           double(b[0][2]) * (double(b[1][0]) * b[2][1] - double(b[1][1]) * b[2][0]);
}

// out = a * b for column-major 4x4 matrices.
void Multiply(const double* a, const double* b, double* out)
{
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = a[row] * b[c * 4] + a[4 + row] * b[c * 4 + 1] + a[8 + row] * b[c * 4 + 2] +
                             a[12 + row] * b[c * 4 + 3];
    std::copy(r, r + 16, out);
}
}  // namespace

namespace BoxCullingMath {

bool IsUsable(const Grid_cls& grid)
{
    return PeriodicFold::IsUsableBox(grid.b, grid.ortho);
}

void MarkRange(const Grid_cls& grid, const float (*positions)[3], uint16_t* marks, int first, int end)
{
    // The inverse pose in single precision, and the step from the filter's frame to sub-box units:
    // a diagonal for an orthogonal cell, the inverse box matrix times the counts otherwise.
    float mi[12];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            mi[c * 3 + r] = static_cast<float>(grid.mInv[c * 4 + r]);
    float k[3][3] = {};
    const int nx = grid.n[0], ny = grid.n[1], nz = grid.n[2];
    if (grid.ortho) {
        for (int a = 0; a < 3; ++a)
            k[a][a] = static_cast<float>(grid.n[a] / double(grid.b[a][a]));
    } else {
        const float (*b)[3] = grid.b;
        const double det = Determinant(b);
        // Rows of the inverse of the matrix whose columns are b0, b1, b2.
        const double inv[3][3] = {
            {(double(b[1][1]) * b[2][2] - double(b[2][1]) * b[1][2]) / det,
             (double(b[2][0]) * b[1][2] - double(b[1][0]) * b[2][2]) / det,
             (double(b[1][0]) * b[2][1] - double(b[2][0]) * b[1][1]) / det},
            {(double(b[2][1]) * b[0][2] - double(b[0][1]) * b[2][2]) / det,
             (double(b[0][0]) * b[2][2] - double(b[2][0]) * b[0][2]) / det,
             (double(b[2][0]) * b[0][1] - double(b[0][0]) * b[2][1]) / det},
            {(double(b[0][1]) * b[1][2] - double(b[1][1]) * b[0][2]) / det,
             (double(b[1][0]) * b[0][2] - double(b[0][0]) * b[1][2]) / det,
             (double(b[0][0]) * b[1][1] - double(b[1][0]) * b[0][1]) / det}};
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c)
                k[a][c] = static_cast<float>(inv[a][c] * grid.n[a]);
    }
    const float inv[3] = {1.0f / nx, 1.0f / ny, 1.0f / nz};
    const auto markOne = [&](int i) {
        const float* p = positions[i];
        const float u0 = mi[0] * p[0] + mi[3] * p[1] + mi[6] * p[2] + mi[9];
        const float u1 = mi[1] * p[0] + mi[4] * p[1] + mi[7] * p[2] + mi[10];
        const float u2 = mi[2] * p[0] + mi[5] * p[1] + mi[8] * p[2] + mi[11];
        const float s0 = k[0][0] * u0 + k[0][1] * u1 + k[0][2] * u2;
        const float s1 = k[1][0] * u0 + k[1][1] * u1 + k[1][2] * u2;
        const float s2 = k[2][0] * u0 + k[2][1] * u1 + k[2][2] * u2;
        marks[i] = static_cast<uint16_t>(Wrap(s0, nx, inv[0]) + nx * (Wrap(s1, ny, inv[1]) + ny * Wrap(s2, nz, inv[2])));
    };
    int i = first;
#if defined(__SSE2__)
    // Four particles at a time, each step the scalar one in the same order (the same marks): box
    // indexes are whole floats far below 2^24, so the wrap is exact in float. A group with a
    // coordinate far outside (or not finite) is marked one by one.
    // An identity pose (the usual, unplaced filter) gives u = p exactly.
    bool unplaced = true;
    for (int j = 0; j < 16; ++j)
        unplaced = unplaced && grid.mInv[j] == (j % 5 == 0 ? 1.0 : 0.0);
    __m128 miv[12];
    for (int j = 0; j < 12; ++j)
        miv[j] = _mm_set1_ps(mi[j]);
    __m128 kv[3][3];
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c)
            kv[a][c] = _mm_set1_ps(k[a][c]);
    const __m128 nv[3] = {_mm_set1_ps(float(nx)), _mm_set1_ps(float(ny)), _mm_set1_ps(float(nz))};
    const __m128 invV[3] = {_mm_set1_ps(inv[0]), _mm_set1_ps(inv[1]), _mm_set1_ps(inv[2])};
    const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps(), limit = _mm_set1_ps(1e6f);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const auto floorV = [one](__m128 x) {
        const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
        return _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, x), one));
    };
    for (; i + 4 <= end; i += 4) {
        const float* p = positions[i];
        const __m128 x = _mm_setr_ps(p[0], p[3], p[6], p[9]);
        const __m128 y = _mm_setr_ps(p[1], p[4], p[7], p[10]);
        const __m128 z = _mm_setr_ps(p[2], p[5], p[8], p[11]);
        __m128 u[3] = {x, y, z}, box[3];
        if (!unplaced)
            for (int r = 0; r < 3; ++r)
                u[r] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(miv[r], x), _mm_mul_ps(miv[3 + r], y)),
                                             _mm_mul_ps(miv[6 + r], z)),
                                  miv[9 + r]);
        __m128 far = zero;
        for (int a = 0; a < 3; ++a) {
            // The zero terms of an orthogonal cell change no finite sum; a coordinate that is not
            // finite makes its own axis far, so that group is marked one by one as before.
            const __m128 sv = grid.ortho ? _mm_mul_ps(kv[a][a], u[a])
                                         : _mm_add_ps(_mm_add_ps(_mm_mul_ps(kv[a][0], u[0]), _mm_mul_ps(kv[a][1], u[1])),
                                                      _mm_mul_ps(kv[a][2], u[2]));
            // Not below the limit: far outside, or NaN.
            far = _mm_or_ps(far, _mm_cmpnlt_ps(_mm_and_ps(sv, absMask), limit));
            __m128 b = _mm_sub_ps(floorV(sv), _mm_mul_ps(floorV(_mm_mul_ps(sv, invV[a])), nv[a]));
            b = _mm_add_ps(b, _mm_and_ps(_mm_cmplt_ps(b, zero), nv[a]));
            b = _mm_sub_ps(b, _mm_and_ps(_mm_cmpge_ps(b, nv[a]), nv[a]));
            box[a] = b;
        }
        if (_mm_movemask_ps(far)) {
            for (int j = i; j < i + 4; ++j)
                markOne(j);
            continue;
        }
        const __m128 index = _mm_add_ps(box[0], _mm_mul_ps(nv[0], _mm_add_ps(box[1], _mm_mul_ps(nv[1], box[2]))));
        // At most 16^3 - 1: the signed pack keeps every index.
        const __m128i packed = _mm_packs_epi32(_mm_cvttps_epi32(index), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(marks + i), packed);
    }
#endif
    for (; i < end; ++i)
        markOne(i);
}

void MarkAll(const Grid_cls& grid, const float (*positions)[3], uint16_t* marks, int count)
{
    if (!positions || !marks || count <= 0)
        return;
    // Every processor on large snapshots, as for the fold: the marks are made before each drawn frame.
    const int workers = std::max(1, std::min(WorkerPool_cls::TeamWidth(), count / 65536));
    if (workers <= 1) {
        MarkRange(grid, positions, marks, 0, count);
        return;
    }
    // Four ranges a thread, claimed as threads come free (see the fold); each written by one thread.
    WorkerPool_cls::RunChunks(count, workers, std::max(65536, count / (4 * workers) + 1),
                              [&](int first, int end) { MarkRange(grid, positions, marks, first, end); });
}

void MakeValidity(const Grid_cls& grid, float margin, const double* modelView, const double* projection,
                  std::vector<uint8_t>& list)
{
    const int nx = grid.n[0], ny = grid.n[1], nz = grid.n[2];
    list.assign(static_cast<size_t>(nx) * ny * nz, 1);
    // Clip coordinates are affine in the fractions f of the cell: clip = K f + k0, with
    // K = (P MV M)[:, 0..2] B and k0 = (P MV M)[:, 3].
    double pm[16], all[16];
    Multiply(projection, modelView, pm);
    Multiply(pm, grid.m, all);
    double K[4][3], k0[4];
    for (int r = 0; r < 4; ++r) {
        k0[r] = all[12 + r];
        for (int a = 0; a < 3; ++a)
            K[r][a] = all[r] * grid.b[a][0] + all[4 + r] * grid.b[a][1] + all[8 + r] * grid.b[a][2];
    }
    // The six planes w + x, w - x, w + y, w - y, w + z, w - z: a point is inside where all are >= 0.
    double plane[6][4];
    for (int p = 0; p < 6; ++p) {
        const int axis = p / 2;
        const double sign = (p % 2) ? -1.0 : 1.0;
        for (int a = 0; a < 3; ++a)
            plane[p][a] = K[3][a] + sign * K[axis][a];
        plane[p][3] = k0[3] + sign * k0[axis];
    }
    const double m = std::isfinite(margin) ? std::max(0.0, double(margin)) : 0.0;
    // Per axis and box, the largest contribution of that axis to each plane over the enlarged box.
    std::vector<double> best[3];
    for (int a = 0; a < 3; ++a) {
        const int n = grid.n[a];
        best[a].resize(static_cast<size_t>(n) * 6);
        for (int i = 0; i < n; ++i) {
            const double lo = (i - m) / n, hi = (i + 1 + m) / n;
            for (int p = 0; p < 6; ++p)
                best[a][i * 6 + p] = std::max(plane[p][a] * lo, plane[p][a] * hi);
        }
    }
    for (int iz = 0; iz < nz; ++iz)
        for (int iy = 0; iy < ny; ++iy)
            for (int ix = 0; ix < nx; ++ix) {
                bool visible = true;
                for (int p = 0; p < 6 && visible; ++p) {
                    const double top = plane[p][3] + best[0][ix * 6 + p] + best[1][iy * 6 + p] + best[2][iz * 6 + p];
                    // Every corner outside this plane (a NaN matrix culls nothing).
                    if (top < 0.0)
                        visible = false;
                }
                list[ix + nx * (iy + ny * iz)] = visible ? 1 : 0;
            }
}

}  // namespace BoxCullingMath

FilterBoxCulling_cls::FilterBoxCulling_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(11, new FilterBoxCullingData_cls, new FilterBoxCullingGUI_cls(this), pane);
}

int FilterBoxCullingData_cls::GetBoxNum(int axis) const
{
    return axis >= 0 && axis < mCBoxNum.mDim ? ClampCount(static_cast<int32_t>(mCBoxNum.mValues[axis])) : 1;
}

int FilterBoxCullingData_cls::GetBoxNumTotal() const
{
    return GetBoxNum(0) * GetBoxNum(1) * GetBoxNum(2);
}

bool FilterBoxCulling_cls::GetGrid(BoxCullingMath::Grid_cls& grid)
{
    PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic();
    if (!box)
        return false;
    const FilterBoxCullingData_cls* d = GetPCData();
    for (int a = 0; a < 3; ++a) {
        grid.n[a] = d->GetBoxNum(a);
        box->GetBoundaryVector(grid.b[a], a);
    }
    grid.ortho = box->IsOrthographic();
    d->currentPose.GetGLMatrix(grid.m);
    d->currentPose.GetGLMatrixInvd(grid.mInv);
    return BoxCullingMath::IsUsable(grid);
}

void FilterBoxCulling_cls::MarkSnapshot(SnapData_cls* snapshot)
{
    if (!snapshot || !GetPCData()->IsValid() || snapshot->particleNum <= 0 || !snapshot->position)
        return;
    snapshot->boxNumTotal = 0;
    BoxCullingMath::Grid_cls grid;
    if (GetGrid(grid))  // otherwise no marks: the drawer culls nothing
        BoxCullingMath::MarkSnapshot(grid, snapshot);
}

void BoxCullingMath::MarkSnapshot(const Grid_cls& grid, SnapData_cls* snapshot)
{
    if (!snapshot || snapshot->particleNum <= 0 || !snapshot->position)
        return;
    snapshot->boxNumTotal = 0;
    const int count = snapshot->particleNum;
    if (!snapshot->isBoxIndexAllocated || !snapshot->boxIndex) {
        delete[] snapshot->boxIndex;
        // Zero-filled: a mark is always a valid box, whatever happens below.
        snapshot->boxIndex = new (std::nothrow) uint16_t[static_cast<size_t>(count)]();
        snapshot->isBoxIndexAllocated = snapshot->boxIndex != nullptr;
        if (!snapshot->boxIndex)
            return;
    }
    MarkAll(grid, snapshot->position, snapshot->boxIndex, count);
    snapshot->boxNumTotal = grid.n[0] * grid.n[1] * grid.n[2];
}

void FilterBoxCulling_cls::MakeValidityList()
{
    BoxCullingMath::Grid_cls grid;
    if (!GetGrid(grid)) {
        mvValidity.clear();  // no list: nothing is culled
        return;
    }
    glGetDoublev(GL_MODELVIEW_MATRIX, mdLastModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, mdLastProjection);
    glGetIntegerv(GL_VIEWPORT, miLastViewport);
    BoxCullingMath::MakeValidity(grid, GetPCData()->mCMargin.mValue, mdLastModelView, mdLastProjection, mvValidity);
    ++miListBuilds;
}

bool FilterBoxCulling_cls::IsCullingReady(const SnapData_cls* snapshot) const
{
    const int total = static_cast<const FilterBoxCullingData_cls*>(mpCData)->GetBoxNumTotal();
    return snapshot && snapshot->isBoxIndexAllocated && snapshot->boxIndex && snapshot->boxNumTotal == total &&
           static_cast<int>(mvValidity.size()) == total && mpCData->IsValid();
}

void FilterBoxCulling_cls::GLDraw()
{
    GLDrawPeriodicBoxPlaced(GetPCData());
}

void MarkSnapshotBoxCulling(const FilterFrameCopy_cls& filters, SnapData_cls* snapshot)
{
    if (!snapshot)
        return;
    snapshot->boxNumTotal = 0;
    if (filters.boxCulling)
        BoxCullingMath::MarkSnapshot(filters.boxGrid, snapshot);
}
