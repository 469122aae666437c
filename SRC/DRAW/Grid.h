// Line grids of static members: the views' flat and circular decade grids, the grid filter's
// plane and cubic grids with corner tags, and the labelled concentric circles of its circle grid.
#pragma once
#include "VIEW/PositionAndDirection.h"
#include "VIEW/TagObject.h"
#include <vector>
#include <wx/string.h>

class VBOCircle_cls;

class Grid_cls {
public:
    static bool mbInitialized;
    static int mFineness;
    static int mDListFlatInner;
    static int mDListFlatOuter;

    // mode GL_COMPILE / GL_COMPILE_AND_EXECUTE: a new list, returned; otherwise drawn at once, 0.
    static int DListFlatDraw(int n, int mode, int outer);
    static void InitializeIfNot();
    static void DrawGridFlat(double scale, int levels);
    static void DrawGridCircular(double scale, int levels);
    static void DrawBasicGridZ(double min, double max, int n, double pos, std::vector<TagObject_cls>* tags);
    static void DrawBasicGridX(double min, double max, int n, double pos, std::vector<TagObject_cls>* tags);
    static void DrawBasicGridY(double min, double max, int n, double pos, std::vector<TagObject_cls>* tags);
    // The faces behind the scene along the viewing direction (vx, vy, vz).
    static void DrawCubicGrid(double min, double max, int n, const float* viewDirection,
                              std::vector<TagObject_cls>* tags);
    static void DrawCubicGrid(double min, double max, int n, const PositionAndDirection_cls& pose,
                              std::vector<TagObject_cls>* tags)
    {
        const double* v = pose.mCDirection.mView;
        const float d[3] = {float(v[0]), float(v[1]), float(v[2])};
        DrawCubicGrid(min, max, n, d, tags);
    }
    static bool IsSameTagExist(std::vector<TagObject_cls>* tags, const wxString& text);
    // The unit circle the circular grids draw; the registry's shared one (GpCVBOCircle).
    static VBOCircle_cls* mspCircle;
};

class Circle_cls {
public:
    static void DrawCircles(double rmin, double rmax, int n, std::vector<TagObject_cls>* tags);
};
