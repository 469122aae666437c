// A box gizmo checked in a view's picture: the view's free camera placed by hand, and the count
// of a cube's edge midpoints that a paint shows in the gizmo's colour where gluProject puts them.
// Used by the filter window tests whose filters draw a box gizmo.
#pragma once
#include "VIEW/MainGLCanvas.h"
#include <GL/glu.h>
#include <cstddef>
#include <functional>
#include <vector>

namespace gizmoedges {
// The free camera at `eye` looking along `view`; the free camera keeps looking at the pivot, so
// the pivot goes ahead of it.
inline void Look(MainGLCanvas_cls* v, const double eye[3], const double view[3], const double up[3])
{
    for (int k = 0; k < 3; ++k)
        v->mCFreeCamera.mCPosition.mPos[k] = eye[k];
    v->mCFreeCamera.mCDirection.Setv(view, up);
    v->mCPivotMode.mValue = false;
    for (int k = 0; k < 3; ++k)
        MainGLCanvas_cls::msCAnchorPos.mPos[k] = eye[k] + 10 * view[k];
}

// Of the midpoints of the twelve edges of the cube [lo, hi]^3 that fall inside the picture (RGB
// rows, bottom first, drawn with these matrices), how many show a colour `shows` accepts within
// two pixels; `inside` is set to how many fall inside.
inline int LitEdgeMidpoints(const std::vector<unsigned char>& rgb, int w, int h, const GLdouble* model,
                            const GLdouble* proj, const GLint* port, double lo, double hi,
                            const std::function<bool(const unsigned char*)>& shows, int& inside)
{
    int lit = 0;
    inside = 0;
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (c & bit)
                continue;
            double p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = lo + (hi - lo) * (((c >> k) & 1) + (((c | bit) >> k) & 1)) / 2.0;
            double wx, wy, wz;
            gluProject(p[0], p[1], p[2], model, proj, port, &wx, &wy, &wz);
            if (wx < 3 || wy < 3 || wx > w - 3 || wy > h - 3 || wz <= 0 || wz >= 1)
                continue;
            ++inside;
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy)
                for (int dx = -2; dx <= 2 && !found; ++dx)
                    found = shows(&rgb[3 * (static_cast<size_t>(int(wy) + dy) * w + static_cast<size_t>(int(wx) + dx))]);
            lit += found;
        }
    return lit;
}
}  // namespace gizmoedges
