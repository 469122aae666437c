// The grid filter's POV-Ray lines and rings (see PovObjectGrid.h).
#include "POVRAY/PovObjectGrid.h"
#include "POVRAY/PovMaterialColor.h"

// Calls fn with lo, lo + step and so on, hi included: 0 to 10 in 5 steps gives 0, 2, 4, 6, 8, 10,
// one call more than steps. A count below 1 is taken as 1.
template <class Fn>
void PovObjectGrid_cls::ForEachValue(double lo, double hi, int n, Fn fn)
{
    double range = hi - lo;
    // Equal ends would give a step of 0. With a range of 1 the second value is already past limit,
    // because kMaxSteps keeps the step at 0.00001 or more, so fn gets lo just once.
    if (range == 0)
        range = 1;
    if (n < 1)
        n = 1;
    if (n > kMaxSteps)
        n = kMaxSteps;
    const double step = range / n;
    // Summing can carry the last value a hair above hi; without this slack the closing line would
    // go missing.
    const double limit = hi + 0.000001;
    if (lo > limit)
        return;
    // Counted as well as summed: a step lost in the rounding of a far-off lo cannot loop forever.
    double v = lo;
    for (int k = 0; k <= n + 1 && v <= limit; ++k, v += step)
        fn(v);
}

void PovObjectGrid_cls::Tube(wxString& out, const float a[3], const float b[3], float r)
{
    const wxString pa = PovOut3fS(a, 6), pb = PovOut3fS(b, 6);
    if (pa == pb)
        return;
    out += mstrLinePrefix + "TUBEFIN(" + pa + "," + pb + "," + PovOutfS(r, 6) + ")\n";
}

// First the lines along x, one for each y, then the lines along y, one for each x; 4 steps make 10
// tubes.
void PovObjectGrid_cls::GetStrPovBasicGridZ(wxString& out, double lo, double hi, int n, double pos, float r)
{
    const float l = float(lo), h = float(hi), p = float(pos);
    ForEachValue(lo, hi, n, [&](double v) {
        const float a[3] = {l, float(v), p}, b[3] = {h, float(v), p};
        Tube(out, a, b, r);
    });
    ForEachValue(lo, hi, n, [&](double u) {
        const float a[3] = {float(u), l, p}, b[3] = {float(u), h, p};
        Tube(out, a, b, r);
    });
}

void PovObjectGrid_cls::GetStrPovBasicGridY(wxString& out, double lo, double hi, int n, double pos, float r)
{
    const float l = float(lo), h = float(hi), p = float(pos);
    ForEachValue(lo, hi, n, [&](double v) {
        const float a[3] = {float(v), p, l}, b[3] = {float(v), p, h};
        Tube(out, a, b, r);
    });
    ForEachValue(lo, hi, n, [&](double u) {
        const float a[3] = {l, p, float(u)}, b[3] = {h, p, float(u)};
        Tube(out, a, b, r);
    });
}

void PovObjectGrid_cls::GetStrPovBasicGridX(wxString& out, double lo, double hi, int n, double pos, float r)
{
    const float l = float(lo), h = float(hi), p = float(pos);
    ForEachValue(lo, hi, n, [&](double v) {
        const float a[3] = {p, float(v), l}, b[3] = {p, float(v), h};
        Tube(out, a, b, r);
    });
    ForEachValue(lo, hi, n, [&](double u) {
        const float a[3] = {p, l, float(u)}, b[3] = {p, h, float(u)};
        Tube(out, a, b, r);
    });
}

void PovObjectGrid_cls::GetStrPovBasicGridCubic(wxString& out, double lo, double hi, int n, float r,
                                                PositionAndDirection_cls pose)
{
    const double* d = pose.mCDirection.mView;
    // The sign of each view component picks its wall: looking along (0, 0, -1) puts the z wall at
    // lo. A component of 0 also picks lo.
    GetStrPovBasicGridZ(out, lo, hi, n, d[2] <= 0 ? lo : hi, r);
    GetStrPovBasicGridX(out, lo, hi, n, d[0] <= 0 ? lo : hi, r);
    GetStrPovBasicGridY(out, lo, hi, n, d[1] <= 0 ? lo : hi, r);
}

void PovObjectGrid_cls::GetStrPovGridCircular(wxString& out, double lo, double hi, int n, float r,
                                              PositionAndDirection_cls)
{
    ForEachValue(lo, hi, n, [&](double R) {
        // Only this ring is skipped: -2 to 2 in 4 steps still writes the radii 0, 1 and 2.
        if (R < 0)
            return;
        out += "\ttorus{" + PovOutg(R) + "," + PovOutf(r, 6) + "}\n";
    });
    // A POV-Ray torus lies around the y axis. This single turn is meant for all the rings, so the
    // caller's enclosing object must hold them together.
    out += "\trotate <90, 0, 0>\n";
}

void PovObjectGrid_cls::GetStrPovTexture(wxString& out, const float rgba[4])
{
    float colours[3][4];
    for (int k = 0; k < 4; ++k) {
        colours[0][k] = rgba[k];
        colours[1][k] = rgba[k];
        colours[2][k] = 0;
    }
    out += PovMaterialColor_cls::GetStrPovTextureGLColor(mstrLinePrefix, colours, 0.024336f, wxString(), wxString(),
                                                         wxString(), false);
    out += mstrLinePrefix + "no_shadow\n";
}
