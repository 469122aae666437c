// The DataBox filter's placement: the pose in six Euler orders about the anchor, camera poses
// rewritten into the box, and its POV-Ray transform. Used by the views, drawers and scene writer.
#include "FILTER/FilterTypes.h"
#include "SCENE/SceneObj.h"
#include <cmath>
#include <cstring>

namespace {
// The single-axis turns in their order of application, each about the box's own current axis.
const int kApplied[6][3] = {{2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};

void Elementary(int axis, double radians, double E[3][3])
{
    const double c = std::cos(radians), s = std::sin(radians);
    std::memset(E, 0, sizeof(double) * 9);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    E[axis][axis] = 1;
    E[a][a] = c;
    E[a][b] = -s;
    E[b][a] = s;
    E[b][b] = c;
}

void Multiply(const double A[3][3], const double B[3][3], double out[3][3])
{
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
    std::memcpy(out, r, sizeof r);
}
}  // namespace

void FilterDataBoxData_cls::GetRotationMatrix(int order, const double degrees[3], double R[3][3])
{
    std::memset(R, 0, sizeof(double) * 9);
    R[0][0] = R[1][1] = R[2][2] = 1;
    if (order < 0 || order > 5)
        return;
    // Turning about the current local axes composes on the right.
    for (int axis : kApplied[order]) {
        double E[3][3];
        Elementary(axis, degrees[axis] * M_PI / 180.0, E);
        Multiply(R, E, R);
    }
}

PositionAndDirection_cls FilterDataBoxData_cls::ComputeBoxPose(double t) const
{
    double T[3], r[3], S[3] = {1, 1, 1}, A[3] = {0, 0, 0};
    EvalGroup3(translateGroup, t, -1, 0, T);
    EvalGroup3(rotationGroup, t, -1, 0, r);
    if (scaleGroup)
        EvalGroup3(scaleGroup, t, -1, 0, S);
    if (mpCAnchor)
        EvalGroup3(mpCAnchor, t, -1, 0, A);
    double R[3][3];
    GetRotationMatrix(static_cast<int>(mCRotateOrder.mValue), r, R);
    PositionAndDirection_cls pose = currentPose;
    const double X[3] = {R[0][0], R[1][0], R[2][0]}, Z[3] = {R[0][2], R[1][2], R[2][2]};
    pose.mCDirection.Setv(X, Z);
    pose.mCDirection.UpdateYPR(true);
    for (int k = 0; k < 3; ++k) {
        // The box turns about the anchor; the scale does not move the pivot.
        pose.mCPosition.mPos[k] = T[k] + A[k] - (R[k][0] * A[0] + R[k][1] * A[1] + R[k][2] * A[2]);
        pose.mCPosition.mScale[k] = S[k];
        pose.mAnc[k] = 0;
    }
    return pose;
}

void FilterDataBoxData_cls::UpdateCurrentObj(double t)
{
    currentPose = ComputeBoxPose(t);
}

bool FilterDataBoxData_cls::UpdateCurrentObj(double t, int, SceneObjVisited_cls)
{
    UpdateCurrentObj(t);
    return true;
}

void FilterDataBoxData_cls::CalcRelativePositionAll(PositionAndDirection_cls& pose, double t) const
{
    // world = P + R (S o p): the point goes back through both, directions through R only. Every
    // value passes through single precision, as the drawers take them.
    const PositionAndDirection_cls box = ComputeBoxPose(t);
    double m[16];
    box.GetGLMatrix(m);
    auto toBox = [&](double* v, bool point) {
        float d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = static_cast<float>(v[k] - (point ? m[12 + k] : 0.0));
        for (int r = 0; r < 3; ++r) {
            double x = m[4 * r] * d[0] + m[4 * r + 1] * d[1] + m[4 * r + 2] * d[2];  // R^T
            if (point) {
                const double s = box.mCPosition.mScale[r];
                x = s != 0 ? x / s : x;
            }
            v[r] = static_cast<float>(x);
        }
    };
    toBox(pose.mCPosition.mPos, true);
    toBox(pose.mCDirection.mView, false);
    toBox(pose.mCDirection.mRight, false);
    toBox(pose.mCDirection.mUp, false);
}

void FilterDataBoxData_cls::GetStrPovModelView(wxString& text, double t, int what)
{
    if (mCDataBoxInfluence.mValue == 0 && what == 1)
        return;
    double A[3] = {0, 0, 0};
    if (mpCAnchor)
        EvalGroup3(mpCAnchor, t, -1, 0, A);
    // POV-Ray turns about the world axes in the order written: the reverse of the box's turns
    // about its own axes, so orders 2 and 3 trade places there.
    static const int kPovOrder[6] = {0, 1, 3, 2, 4, 5};
    const int order = static_cast<int>(mCRotateOrder.mValue);
    SceneObj_cls::GetStrPovModelView(text, t, std::vector<double>(A, A + 3),
                                     order >= 0 && order <= 5 ? kPovOrder[order] : 6, 0);
}
