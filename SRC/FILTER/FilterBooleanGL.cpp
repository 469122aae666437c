// The Boolean filter's gizmo: the wireframe of its region in its placement, and the outline of
// the wedge. Drawn by the Filtering controller's gizmo pass under the filter's pick name.
#include "FILTER/FilterTypes.h"
#include <GL/gl.h>

namespace {
constexpr float kDegToRad = 3.14159f / 180.0f;
constexpr float kStep = 0.03490655555555555f;  // 2 degrees

float Value(const ConfItemFLOATARRAY_cls& a, int i, float fallback)
{
    return i < a.mDim ? a.mValues[i] : fallback;
}

// An angle limit in degrees kept to the range where it changes the region: elevations exist from
// -90 to 90, azimuths from 0 to 720 (an upper limit above 360 carries the range through 0). A
// project or a field may hold any float, and a strip over millions of radians would never end.
float Limit(const ConfItemFLOATARRAY_cls& a, int i, float fallback, float lo, float hi)
{
    const float v = Value(a, i, fallback);
    if (!(v >= lo))  // NaN too
        return lo;
    return v > hi ? hi : v;
}

// A strip from lo to hi in 2-degree steps with a last vertex at hi; only that vertex when hi <= lo.
// The steps are counted, so no float sum can stall below hi.
template <class Vertex>
void Strip(float lo, float hi, const Vertex& vertex)
{
    glBegin(GL_LINE_STRIP);
    if (hi > lo) {
        for (int k = 0;; ++k) {
            const float v = lo + static_cast<float>(k) * kStep;
            if (!(v < hi))
                break;
            vertex(v);
        }
    }
    vertex(hi);
    glEnd();
}
}  // namespace

void FilterBoolean_cls::GLDraw()
{
    FilterBooleanData_cls* d = GetPCData();
    if (!d->IsVisible())
        return;
    switch (d->mCRegionType.mValue) {
    case 4: d->GLDrawWireframeWedge(); break;
    case 2: d->GLDrawWireframe(2, 0.5f); break;
    case 1: d->GLDrawWireframe(1, 1.0f); break;
    case 3: d->GLDrawWireframe(3, 0.5f); break;
    default: d->GLDrawWireframe(0, 1.0f); break;
    }
}

void FilterBooleanData_cls::GLDrawWireframeWedge()
{
    const float r0 = Value(mCWedgeR, 0, 0), r1 = Value(mCWedgeR, 1, 1);
    const float t0 = Limit(mCWedgeTheta, 0, -90, -90, 90) * kDegToRad;
    const float t1 = Limit(mCWedgeTheta, 1, 90, -90, 90) * kDegToRad;
    const float p0 = Limit(mCWedgePhi, 0, 0, 0, 720) * kDegToRad;
    const float p1 = Limit(mCWedgePhi, 1, 360, 0, 720) * kDegToRad;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    GLSetMatrix();
    for (float r : {r1, r0}) {
        for (float p : {p0, p1})
            Strip(t0, t1, [&](float e) { GLVertexPolarCoord(r, e, p); });
        for (float t : {t0, t1})
            Strip(p0, p1, [&](float a) { GLVertexPolarCoord(r, t, a); });
    }
    glBegin(GL_LINES);
    for (float t : {t0, t1})
        for (float p : {p0, p1}) {
            GLVertexPolarCoord(r0, t, p);
            GLVertexPolarCoord(r1, t, p);
        }
    glEnd();
    glPopMatrix();
    glPopAttrib();
}
