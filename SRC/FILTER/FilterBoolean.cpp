// The Boolean filter's per-frame work: the world-to-unit-frame matrix, the status text the depth
// sort compares, and CheckBoolean, which splits the draw order over the pool's workers of the
// region type (FilterBooleanRegion.cpp). Called by the Filtering controller's factor chain.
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

void FilterBoolean_cls::CheckBoolean(ArrayAndIndex_cls* order, const float (*positions)[3], int count,
                                     float* factors, double t)
{
    FilterBooleanData_cls* d = GetPCData();
    if (!d->IsValid())
        return;
    if (count < 0)
        count = 0;
    float m[16];
    bool rotate = false;
    GetInvertMatrix(m, rotate, t);
    const int op = static_cast<int>(d->mCOperatorType.mValue);
    const unsigned region = d->mCRegionType.mValue;
    const float border = d->mCBorderFactor.mValue;
    auto limit = [](const ConfItemFLOATARRAY_cls& a, int i, float fallback) {
        return i < a.mDim ? a.mValues[i] : fallback;
    };
    const float r0 = limit(d->mCWedgeR, 0, 0.0f), r1 = limit(d->mCWedgeR, 1, 1.0f);
    const float t0 = limit(d->mCWedgeTheta, 0, -90.0f), t1 = limit(d->mCWedgeTheta, 1, 90.0f);
    const float p0 = limit(d->mCWedgePhi, 0, 0.0f), p1 = limit(d->mCWedgePhi, 1, 360.0f);
    // Region numbers past the wedge have no test: the factors stay.
    if (region > 4)
        return;

    int n = 0;
    std::atomic<bool>* flags = ThreadCommon_cls::GetNewPCbFinishList(n, count);
    std::vector<std::unique_ptr<ThreadBooleanCheckBase_cls>> workers;
    workers.reserve(n);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<ThreadBooleanCheckBase_cls> w;
        switch (region) {
        case 0: w = std::make_unique<ThreadBooleanCheckBox_cls>(); break;
        case 1: w = std::make_unique<ThreadBooleanCheckPlane_cls>(); break;
        case 2: w = std::make_unique<ThreadBooleanCheckSphere_cls>(); break;
        case 3: w = std::make_unique<ThreadBooleanCheckCylinder_cls>(); break;
        default: w = std::make_unique<ThreadBooleanCheckWedge_cls>(); break;
        }
        int first = 0, end = 0;
        ThreadCommon_cls::GetIniAndFin(first, end, i, n, count);
        w->SetParameters(&flags[i], order, positions, factors, op, border, m, rotate, r0, r1, t0, t1, p0, p1, first,
                         end);
        workers.push_back(std::move(w));
    }
    // Slices 1 .. n-1 go to the pool's threads, slice 0 runs here; the waits wake as tasks end.
    for (int i = 1; i < n; ++i) {
        ThreadBooleanCheckBase_cls* w = workers[i].get();
        ThreadCommon_cls::StartDetached([w] { w->Run(); });
    }
    workers[0]->Run();
    ThreadCommon_cls::WaitThreadsAndDeleteFlag(flags, n, 3);
}
