// The Boolean filter's per-frame work: the world-to-unit-frame matrix, the status text the depth
// sort compares, the pass (settings and matrix read once) that the Filtering controller's chain
// runs block by block on its team, and CheckBoolean, which splits a draw order over the pool's
// workers of the region type (FilterBooleanRegion.cpp).
#include "FILTER/FilterBoolean.h"
#include "BASE/ThreadCommon.h"
#include "DRAW/ZSort.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include <memory>
#include <vector>

void FilterBoolean_cls::GetInvertMatrix(float* m, bool& rotate, double t)
{
    FilterBooleanData_cls* d = GetPCData();
    double s[3] = {1, 1, 1}, r[3] = {0, 0, 0};
    SceneObj_cls::EvalGroup3(d->scaleGroup, t, -1.0, 0, s);
    SceneObj_cls::EvalGroup3(d->rotationGroup, t, -1.0, 0, r);
    rotate = !(r[0] == 0.0 && r[1] == 0.0 && r[2] == 0.0);
    // The placement (translation and rotation) is the pose kept for the current scene time.
    d->currentPose.GetGLMatrixInvf(m);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            m[col * 4 + row] = static_cast<float>(m[col * 4 + row] / s[row]);
}

wxString FilterBoolean_cls::GetStrFilterStatus(double t)
{
    const FilterBooleanData_cls* d = GetPCData();
    // Every setting and the matrix the tests use: any edit or move runs the chain again.
    wxString s = wxString::Format("B%d|", d->IsValid() ? 1 : 0) + d->confList.SerializeAll();
    float m[16];
    bool rotate = false;
    GetInvertMatrix(m, rotate, t);
    for (float v : m)
        s += wxString::Format("%f", v);
    return s;
}

bool FilterBoolean_cls::PreparePass(Pass& pass, double t)
{
    FilterBooleanData_cls* d = GetPCData();
    if (!d->IsValid())
        return false;
    pass.region = d->mCRegionType.mValue;
    // Region numbers past the wedge have no test: the factors stay.
    if (pass.region > 4)
        return false;
    GetInvertMatrix(pass.matrix, pass.rotate, t);
    pass.op = static_cast<int>(d->mCOperatorType.mValue);
    pass.border = d->mCBorderFactor.mValue;
    auto limit = [](const ConfItemFLOATARRAY_cls& a, int i, float fallback) {
        return i < a.mDim ? a.mValues[i] : fallback;
    };
    pass.r0 = limit(d->mCWedgeR, 0, 0.0f);
    pass.r1 = limit(d->mCWedgeR, 1, 1.0f);
    pass.t0 = limit(d->mCWedgeTheta, 0, -90.0f);
    pass.t1 = limit(d->mCWedgeTheta, 1, 90.0f);
    pass.p0 = limit(d->mCWedgePhi, 0, 0.0f);
    pass.p1 = limit(d->mCWedgePhi, 1, 360.0f);
    return true;
}

namespace {
template <class Worker>
void RunWorker(const FilterBoolean_cls::Pass& p, const ArrayAndIndex_cls* order, const float (*positions)[3],
               int count, float* factors, std::atomic<bool>* finish)
{
    Worker w;
    w.SetParameters(finish, const_cast<ArrayAndIndex_cls*>(order), positions, factors, p.op, p.border, p.matrix,
                    p.rotate, p.r0, p.r1, p.t0, p.t1, p.p0, p.p1, 0, count);
    w.Run();
}

void RunRegion(const FilterBoolean_cls::Pass& p, const ArrayAndIndex_cls* order, const float (*positions)[3],
               int count, float* factors, std::atomic<bool>* finish)
{
    switch (p.region) {
    case 0: RunWorker<ThreadBooleanCheckBox_cls>(p, order, positions, count, factors, finish); break;
    case 1: RunWorker<ThreadBooleanCheckPlane_cls>(p, order, positions, count, factors, finish); break;
    case 2: RunWorker<ThreadBooleanCheckSphere_cls>(p, order, positions, count, factors, finish); break;
    case 3: RunWorker<ThreadBooleanCheckCylinder_cls>(p, order, positions, count, factors, finish); break;
    default: RunWorker<ThreadBooleanCheckWedge_cls>(p, order, positions, count, factors, finish); break;
    }
}
}  // namespace

void FilterBoolean_cls::RunPass(const Pass& pass, const ArrayAndIndex_cls* order, const float (*positions)[3],
                                int count, float* factors)
{
    if (count > 0)
        RunRegion(pass, order, positions, count, factors, nullptr);
}

void FilterBoolean_cls::CheckBoolean(ArrayAndIndex_cls* order, const float (*positions)[3], int count,
                                     float* factors, double t)
{
    Pass pass;
    if (!PreparePass(pass, t))
        return;
    if (count < 0)
        count = 0;
    int n = 0;
    std::atomic<bool>* flags = ThreadCommon_cls::GetNewPCbFinishList(n, count);
    // Slices 1 .. n-1 go to the pool's threads, slice 0 runs here; the waits wake as tasks end.
    auto slice = [&pass, order, positions, factors, flags, n, count](int i) {
        int first = 0, end = 0;
        ThreadCommon_cls::GetIniAndFin(first, end, i, n, count);
        RunRegion(pass, order + first, positions, end - first, factors + first, &flags[i]);
    };
    for (int i = 1; i < n; ++i)
        ThreadCommon_cls::StartDetached([slice, i] { slice(i); });
    slice(0);
    ThreadCommon_cls::WaitThreadsAndDeleteFlag(flags, n, 3);
}
