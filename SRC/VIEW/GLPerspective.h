// A view's projection (symmetric or tiled perspective, or orthographic by the anchor distance)
// and bitmap text at pixel positions. Each view owns two projections; the wide-angle
// composition and image output build temporary ones.
#pragma once
#include "VIEW/PositionAndDirection.h"
#include <string>

class GLPerspective_cls {
public:
    bool mbTiled = false;
    int mTileIndex = 0;
    int mTilesPerSide = 2;
    bool mbPerspective = true;
    double mViewAngle;
    double mNear, mFar;
    int mWindowWidth, mWindowHeight;
    int mClipWidth, mClipHeight;

    GLPerspective_cls(int w = 640, int h = 480, double angle = 35, double nearPlane = 0.03, double farPlane = 5000);
    void SetWindowSize(int w, int h);
    void SetClipSize(int w, int h);
    double GetAspectRatio() const;
    double GetClipAspectRatio() const;
    void SetViewportOnGL() const;
    void SetPerspectiveOnGL(const PositionAndDirection_cls& pose, bool widen);
    // The clip area's projection grown to a square (the longer side's extent both ways), for a
    // square buffer that the view shows fitted to that side: the shown part frames exactly as
    // SetPerspectiveOnGL(pose, true) does for the clip size.
    void SetSquareOfClipOnGL(const PositionAndDirection_cls& pose) const;
    void SetPerspectiveFrustum(double angle) const;
    void SetPerspectiveSymmetric(double angle) const;
    // mode is GL_MODELVIEW or GL_PROJECTION.
    static void SetModelOrProjectionViewOnGL(const PositionAndDirection_cls& pose, unsigned mode);
    static void Push2DMatrix(int w, int h);
    static void Pop2DMatrix();

};

class GLStrings2D_cls {
public:
    int mWindowWidth = 640, mWindowHeight = 480;
    void SetWindowGeometry(int w, int h)
    {
        mWindowWidth = w;
        mWindowHeight = h;
    }
    void Push2DMatrix() const;
    static void Pop2DMatrix();
    // font is a GLUT bitmap font; mode 1 counts y from the top and runs lines downward.
    void Draw(void* font, const std::string& text, int x, int y, int mode) const;
};
