// A placed scene object's POV-Ray text: its placement as transformation lines and its current
// pose as a matrix statement, for the scene file writer and the filters' objects.
#include "PARAM/ParamGroup.h"
#include "SCENE/SceneObj.h"

namespace {
// The axes in the order each code applies them: 0 X Y Z, 1 X Z Y, 2 Y Z X, 3 Y X Z, 4 Z X Y, 5 Z Y X.
const int kAxisOrder[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
}  // namespace

void SceneObj_cls::GetStrPovModelView(wxString& out, double t, const std::vector<double>& pivot, int order, int index)
{
    AppendPovModelView(out, t, pivot, order, index, SceneObjVisited_cls());
}

void SceneObj_cls::AppendPovModelView(wxString& out, double t, const std::vector<double>& pivot, int order, int index,
                                      SceneObjVisited_cls visited)
{
    double S[3] = {1, 1, 1}, T[3], R[3];
    if (scaleGroup)
        EvalGroup3(scaleGroup, t, -1, index, S);
    EvalGroup3(translateGroup, t, -1, index, T);
    EvalGroup3(rotationGroup, t, -1, index, R);
    float r[3];
    for (int k = 0; k < 3; ++k)
        r[k] = static_cast<float>(R[k]);
    if (S[0] != 1 || S[1] != 1 || S[2] != 1)
        out += "\t" + PovOut3d("scale", S, 4) + "\n";
    if (r[0] != 0 || r[1] != 0 || r[2] != 0) {
        double p[3] = {0, 0, 0};
        const bool withPivot = pivot.size() >= 3;
        if (withPivot) {
            for (int k = 0; k < 3; ++k)
                p[k] = pivot[k];
            out += "\ttranslate -" + PovOut3d("", p, 4) + "\n";
        }
        if (order >= 0 && order <= 5)
            for (int axis : kAxisOrder[order]) {
                if (r[axis] == 0)
                    continue;
                float one[3] = {0, 0, 0};
                one[axis] = r[axis];
                out += "\t" + PovOut3f("rotate", one, 4) + "\n";
            }
        if (withPivot)
            out += "\ttranslate +" + PovOut3d("", p, 4) + "\n";
    }
    if (T[0] != 0 || T[1] != 0 || T[2] != 0)
        out += "\t" + PovOut3d("translate", T, 4) + "\n";
    // The parent's scale and place follow (code 6: no rotation). The chain is cut where the view
    // cuts it (UpdateCurrentObj): where it comes back to an object already written, so that an
    // object in a loop takes the parents the view gives it.
    SceneObj_cls* parent = GetPCParent();
    if (!parent || !visited.push_back(this) || visited.Contains(parent))
        return;
    parent->AppendPovModelView(out, t, pivot, 6, index, visited);
}

void SceneObj_cls::GetStrPovModelViewMatrix(wxString& out) const
{
    // The third row is up x view, the local Y axis of the pose's GL matrix.
    const Direction_cls& d = currentPose.mCDirection;
    const double* v = d.mView;
    const double* u = d.mUp;
    const double y[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // Adding 0 turns a negative zero (from a product with 0) into 0, which prints without a sign.
    auto row = [](const double* a, const char* end) {
        auto f = [](double x) { return PovOutf(static_cast<float>(x) + 0.0f, 4); };
        return GetTab(2) + f(a[0]) + "," + f(a[1]) + "," + f(a[2]) + end + "\n";
    };
    out += GetTab(1) + "matrix <\n";
    out += row(v, ",");
    out += row(y, ",");
    out += row(u, ",");
    out += row(currentPose.mCPosition.mPos, ">");
}
