// A view's projection and camera matrices on the GL stacks, and bitmap text drawing.
#include "VIEW/GLPerspective.h"
#include <algorithm>
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/freeglut.h>
#include <cmath>

namespace {
// Puts a view's viewport, projection and camera on the GL matrix stacks and draws bitmap text in
// pixel coordinates. SetViewportOnGL comes first, as it selects and resets the projection matrix;
// the projection setters multiply onto whatever is current. SetModelOrProjectionViewOnGL instead
// replaces the matrix it is told to use. The 2D pushes and pops must be paired.
constexpr double kPi = 3.14159;
}

// The clip size starts equal to the window size; the two are set separately afterwards.
GLPerspective_cls::GLPerspective_cls(int w, int h, double angle, double nearPlane, double farPlane)
    : mViewAngle(angle), mNear(nearPlane), mFar(farPlane), mWindowWidth(w), mWindowHeight(h), mClipWidth(w),
      mClipHeight(h)
{
}

void GLPerspective_cls::SetWindowSize(int w, int h)
{
    mWindowWidth = w;
    mWindowHeight = h;
}

void GLPerspective_cls::SetClipSize(int w, int h)
{
    mClipWidth = w;
    mClipHeight = h;
}

// A zero height (a collapsed window) counts as one pixel so that no matrix gets infinities.
double GLPerspective_cls::GetAspectRatio() const { return double(mWindowWidth) / (mWindowHeight > 0 ? mWindowHeight : 1); }
double GLPerspective_cls::GetClipAspectRatio() const { return double(mClipWidth) / (mClipHeight > 0 ? mClipHeight : 1); }

void GLPerspective_cls::SetViewportOnGL() const
{
    glViewport(0, 0, mWindowWidth, mWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void GLPerspective_cls::SetPerspectiveOnGL(const PositionAndDirection_cls& pose, bool widen)
{
    if (!mbPerspective) {
        // The anchor distance sets the height seen: distance 10 at aspect 2 shows -10 to 10 across
        // and -5 to 5 up. The near limit of -mFar keeps what lies behind the camera visible too.
        double half = float(0.5 * pose.GetDistanceToAnc());
        double aspect = GetAspectRatio();
        glOrtho(-half * aspect, half * aspect, -half, half, -mFar, mFar);
        return;
    }
    double a = mViewAngle;
    double clipAspect = GetClipAspectRatio();
    // Scales the half-angle's tangent, not the angle: 90 degrees at clip aspect 2 becomes about
    // 126.9.
    if (widen && clipAspect > 1)
        a = 2.0 * std::atan(std::tan(a * kPi / 360.0) * clipAspect) * 180.0 / kPi;
    if (mbTiled)
        SetPerspectiveFrustum(a);
    else
        SetPerspectiveSymmetric(a);
}

void GLPerspective_cls::SetSquareOfClipOnGL(const PositionAndDirection_cls& pose) const
{
    const double clipAspect = GetClipAspectRatio();
    const double grow = clipAspect > 1 ? clipAspect : 1.0;
    // The view shows the square from a whole pixel on: rows (or columns) from (S - short) / 2
    // rounded down. When the sides differ by an odd count, that is half a pixel before the
    // square's centre, so the projection moves by that half pixel and the picture's centre
    // falls on the shown part's centre, as on the direct road.
    const int side = std::max(mClipWidth, mClipHeight);
    if (side > 0) {
        const int rest = side - std::min(mClipWidth, mClipHeight);
        // Clip units run over 2 for the whole side, so half a pixel is 1 / side: an 801 by 600
        // clip moves y by -1/801. Issued before the projection, the move acts on the projected
        // picture.
        const double shift = rest % 2 ? -1.0 / side : 0.0;  // half a pixel, in clip units
        glTranslated(mClipWidth >= mClipHeight ? 0.0 : shift, mClipWidth >= mClipHeight ? shift : 0.0, 0.0);
    }
    if (!mbPerspective) {
        double half = float(0.5 * pose.GetDistanceToAnc());
        glOrtho(-half * grow, half * grow, -half * grow, half * grow, -mFar, mFar);
        return;
    }
    double a = mViewAngle;
    if (clipAspect > 1)
        a = 2.0 * std::atan(std::tan(a * kPi / 360.0) * clipAspect) * 180.0 / kPi;
    // For a wide clip the tangent grows a second time, to reach from the height to the width of
    // the square: 90 degrees at aspect 2 gives 2, then 4, or about 152 degrees.
    const double s = std::tan(a * M_PI / 360.0) * grow;
    gluPerspective(2.0 * std::atan(s) * 180.0 / M_PI, 1.0, mNear, mFar);
}

void GLPerspective_cls::SetPerspectiveFrustum(double angle) const
{
    int n = mTilesPerSide > 0 ? mTilesPerSide : 1;
    int k = mTileIndex;
    double t = std::tan(angle * kPi / 180.0 * 0.5) * mNear;
    double h = t / n;
    // Tiles count from the bottom left, row by row: with 2 per side, index 3 has its centre at
    // 0.5, 0.5 of the range -1 to 1.
    float cx = float(((k % n) + 0.5f) * 2.0f / n - 1.0f);
    float cy = float(((k / n) + 0.5f) * 2.0f / n - 1.0f);
    double centreX = cx * t;
    // Centres close up vertically by the clip ratio while the tiles stay square, so the rows
    // overlap for a wide clip.
    double centreY = cy * t / GetClipAspectRatio();
    glFrustum(centreX - h, centreX + h, centreY - h, centreY + h, mNear, mFar);
}

void GLPerspective_cls::SetPerspectiveSymmetric(double angle) const
{
    gluPerspective(angle, GetAspectRatio(), mNear, mFar);
}

void GLPerspective_cls::SetModelOrProjectionViewOnGL(const PositionAndDirection_cls& pose, unsigned mode)
{
    glMatrixMode(mode);
    glLoadIdentity();
    const Direction_cls& d = pose.mCDirection;
    const double* p = pose.mCPosition.mPos;
    double m[16];
    for (int c = 0; c < 3; ++c) {
        // GL stores columns first, so right, up and reversed view become the rows; the view
        // direction lands on -z, where GL looks.
        m[c * 4 + 0] = d.mRight[c];
        m[c * 4 + 1] = d.mUp[c];
        m[c * 4 + 2] = -d.mView[c];
        m[c * 4 + 3] = 0;
    }
    for (int r = 0; r < 3; ++r)
        m[12 + r] = -(m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2]);
    m[15] = 1;
    glMultMatrixd(m);
}

// One unit is one pixel from the bottom left. Pop2DMatrix restores the matrices but not the
// viewport set here.
void GLPerspective_cls::Push2DMatrix(int w, int h)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glViewport(0, 0, w, h);
    glLoadIdentity();
    gluOrtho2D(0, w, 0, h);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void GLPerspective_cls::Pop2DMatrix()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void GLStrings2D_cls::Push2DMatrix() const
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, mWindowWidth, 0, mWindowHeight);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void GLStrings2D_cls::Pop2DMatrix() { GLPerspective_cls::Pop2DMatrix(); }

void GLStrings2D_cls::Draw(void* font, const std::string& text, int x, int y, int mode) const
{
    // Mode 1 measures y from the top: in a window 600 high, 20 becomes 568.
    if (mode == 1)
        y = mWindowHeight - y - 12;
    Push2DMatrix();
    // GL fixes the text colour at this call, so it must be set before Draw; a start outside the
    // window hides the whole line.
    glRasterPos2i(x, y);
    for (char ch : text) {
        if (ch == '\n') {
            // Further lines go up in mode 0 and down in the others.
            y += mode == 0 ? 24 : -24;
            glRasterPos2i(x, y);
        }
        glutBitmapCharacter(font, static_cast<unsigned char>(ch));
    }
    Pop2DMatrix();
}
