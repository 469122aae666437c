// Line grids of static members: the views' flat and circular decade grids, the grid filter's
// plane and cubic grids with corner tags, and the labelled concentric circles of its circle grid.
#pragma once
#include <vector>
#include <wx/string.h>

class VBOCircle_cls;

// A label a grid puts at a point of its own coordinates: the grid filter hands its labels to the
// view's text tags.
struct GridTag_cls {
    wxString mStrText;
    float mX, mY, mZ;
    GridTag_cls(const wxString& text, float x, float y, float z) : mStrText(text), mX(x), mY(y), mZ(z) {}
};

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
    static void DrawBasicGridZ(double min, double max, int n, double pos, std::vector<GridTag_cls>* tags);
    static void DrawBasicGridX(double min, double max, int n, double pos, std::vector<GridTag_cls>* tags);
    static void DrawBasicGridY(double min, double max, int n, double pos, std::vector<GridTag_cls>* tags);
    // The faces behind the scene along the viewing direction (vx, vy, vz) of the camera pose.
    static void DrawCubicGrid(double min, double max, int n, const float* viewDirection,
                              std::vector<GridTag_cls>* tags);
    static bool IsSameTagExist(std::vector<GridTag_cls>* tags, const wxString& text);
    // The unit circle the circular grids draw, the registry's shared one (GpCVBOCircle): linked by
    // Main_cls::LinkStatics, dropped by the registry when its shapes go.
    static VBOCircle_cls* mspCircle;
};

class Circle_cls {
public:
    static void DrawCircles(double rmin, double rmax, int n, std::vector<GridTag_cls>* tags);
};
