// A placed scene object's OpenGL side: pose matrices, the keyed path as points and the simple
// wireframe gizmos; the camera's and the anchor's glyphs. Drawn by the views during a paint.
#include "DRAW/Glyphs.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/SceneObj.h"
#include <GL/gl.h>
#include <cmath>

namespace {
// Turns an object's stored pose into OpenGL matrix calls and draws with immediate-mode lines and
// points. MultPose is the shared step: GLSetMatrix and GLDrawWireframe both place geometry through
// it, from currentPose, so the pose has to be brought up to date before drawing. The camera's and
// the anchor's GLDraw push the matrix, place and draw a glyph, pop, and then draw the keyed path
// in the caller's frame. In a selection pass they swap the glyph for a plain line outline.
constexpr double kPiDeg = 3.14159 / 180.0;

// Changes the current matrix without saving it, so callers push first. The scale is multiplied
// last and therefore acts on vertices first: a point is scaled in the object's own axes, then
// turned and moved.
void MultPose(const PositionAndDirection_cls& pose)
{
    double m[16];
    pose.GetGLMatrix(m);
    glMultMatrixd(m);
    glScaled(pose.mCPosition.mScale[0], pose.mCPosition.mScale[1], pose.mCPosition.mScale[2]);
}

bool InSelectionMode()
{
    // Preset so that a query that writes nothing counts as an ordinary drawing pass.
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    return mode == GL_SELECT;
}

// A pick pass takes a glyph's outline as plain lines: the software renderer fails on the glyphs'
// display lists in selection mode. The frustum's rays and rim, or the anchor's cross.
void DrawPickOutline(double scale, double angleDegrees, bool cross)
{
    glPushMatrix();
    glScaled(scale, scale, scale);
    glBegin(GL_LINES);
    if (cross) {
        for (int axis = 0; axis < 3; ++axis) {
            double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
            a[axis] = -0.5;
            b[axis] = 0.5;
            glVertex3dv(a);
            glVertex3dv(b);
        }
    } else {
        // The angle is the full opening and only the frustum uses it. At 90 degrees half is 45, so
        // the corners lie near x 0.71 with y and z at plus or minus 0.71.
        const double half = angleDegrees / 2.0 * kPiDeg;
        const double c = std::cos(half), s = std::sin(half);
        const double corner[4][3] = {{c, -s, -s}, {c, s, -s}, {c, s, s}, {c, -s, s}};
        for (int i = 0; i < 4; ++i) {
            glVertex3d(0, 0, 0);
            glVertex3dv(corner[i]);
            glVertex3dv(corner[i]);
            // Each turn draws a ray from the apex and one rim edge; the modulo joins corner 3 back
            // to corner 0.
            glVertex3dv(corner[(i + 1) % 4]);
        }
    }
    glEnd();
    glPopMatrix();
}
}  // namespace

void SceneObj_cls::GLSetMatrix()
{
    MultPose(currentPose);
}

// Works in the reverse order of MultPose, with the reciprocal scale ahead of the pose matrix. A
// scale of 0 has no reciprocal and is taken as 1 on that axis.
void SceneObj_cls::GLSetMatrixInverse()
{
    const double* s = currentPose.mCPosition.mScale;
    glScaled(s[0] != 0 ? 1 / s[0] : 1, s[1] != 0 ? 1 / s[1] : 1, s[2] != 0 ? 1 / s[2] : 1);
    double m[16];
    currentPose.GetGLMatrixInvd(m);
    glMultMatrixd(m);
}

void SceneObj_cls::GetGLMatrixScaleInvd(double* out16) const
{
    currentPose.GetGLMatrixScaleInvd(out16);
}

// Draws the object's own translate keys, without the parent's position or scale. It sets the
// colour and leaves it set.
void SceneObj_cls::GLDrawPath()
{
    TimeCtrl_cls* clock = Parameters_cls::mspCTimeCtrlLink;
    if (!IsVisible() || !translateGroup || !clock)
        return;
    const int n = clock->GetWAStepNumber();
    const double a = clock->GetDoubleIndexWAMin(), b = clock->GetDoubleIndexWAMax();
    glColor4f(0.2f, 1.0f, 0.2f, 1.0f);
    glBegin(GL_POINTS);
    for (int i = 0; i < n; ++i) {
        // Dividing by n leaves out the end of the work area: with n = 4 from 0 to 1 the points are
        // at 0, 0.25, 0.5 and 0.75. The cast prevents an integer division, which would give 0 each
        // time.
        const double t = a + (static_cast<double>(i) / n) * (b - a);
        // Evaluated without touching the current values the panels show.
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = translateGroup->mvCParam[k].GetInterpolatedValue(t, 0, false);
        glVertex3d(p[0], p[1], p[2]);
    }
    glEnd();
}

// Angles are in radians and z is up: elevation 0 with azimuth 0 gives (r, 0, 0).
void SceneObj_cls::GLVertexPolarCoord(float r, float e, float a)
{
    glVertex3f(r * std::cos(e) * std::cos(a), r * std::cos(e) * std::sin(a), r * std::sin(e));
}

void SceneObj_cls::GLDrawWireframe(int type, float size)
{
    // Attributes and matrices have separate stacks, so both are pushed here and popped in reverse
    // at the end; an unknown type draws nothing but still reaches the pops.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    MultPose(currentPose);
    if (size != 1)
        glScalef(size, size, size);
    switch (type) {
    // A cube of side 1 around the origin: four edges along z, then a loop for each of the two z
    // faces.
    case 0: {
        glBegin(GL_LINES);
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f}) {
                glVertex3f(x, y, -0.5f);
                glVertex3f(x, y, 0.5f);
            }
        glEnd();
        for (float z : {-0.5f, 0.5f}) {
            glBegin(GL_LINE_LOOP);
            glVertex3f(-0.5f, -0.5f, z);
            glVertex3f(0.5f, -0.5f, z);
            glVertex3f(0.5f, 0.5f, z);
            glVertex3f(-0.5f, 0.5f, z);
            glEnd();
        }
        break;
    }
    case 1:
        glBegin(GL_LINE_LOOP);
        glVertex3f(-0.5f, -0.5f, 0);
        glVertex3f(0.5f, -0.5f, 0);
        glVertex3f(0.5f, 0.5f, 0);
        glVertex3f(-0.5f, 0.5f, 0);
        glEnd();
        break;
    // A sphere of radius 1, so twice as wide as the cube at equal size: 12 meridians and 5
    // parallels.
    case 2:
        for (int lon = 0; lon < 360; lon += 30) {
            glBegin(GL_LINE_STRIP);
            for (int lat = -90; lat <= 90; lat += 5)
                GLVertexPolarCoord(1, static_cast<float>(lat * kPiDeg), static_cast<float>(lon * kPiDeg));
            glEnd();
        }
        for (int lat = -60; lat <= 60; lat += 30) {
            glBegin(GL_LINE_STRIP);
            for (int lon = 0; lon <= 360; lon += 5)
                GLVertexPolarCoord(1, static_cast<float>(lat * kPiDeg), static_cast<float>(lon * kPiDeg));
            glEnd();
        }
        break;
    case 3:
        glBegin(GL_LINES);
        // Starts at 30, not 0, because the strip below supplies the line at angle 0 when it passes
        // from the end of the upper circle to the start of the lower one.
        for (int a = 30; a <= 330; a += 30) {
            const float c = static_cast<float>(std::cos(a * kPiDeg)), s = static_cast<float>(std::sin(a * kPiDeg));
            glVertex3f(c, s, 1);
            glVertex3f(c, s, -1);
        }
        glEnd();
        glBegin(GL_LINE_STRIP);
        for (float z : {1.0f, -1.0f})
            for (int a = 0; a <= 360; a += 10)
                glVertex3f(static_cast<float>(std::cos(a * kPiDeg)), static_cast<float>(std::sin(a * kPiDeg)), z);
        glEnd();
        break;
    default:
        break;
    }
    glPopMatrix();
    glPopAttrib();
}

// Lighting and texturing stay off afterwards; a caller that needs them must enable them again.
void CameraPath_cls::GLDraw(bool withoutPath)
{
    if (!IsVisible())
        return;
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.2f, 1.0f, 0.2f, 1.0f);
    glPushMatrix();
    GLSetMatrix();
    if (InSelectionMode())
        DrawPickOutline(0.2, viewAngle, false);
    else
        Camera_cls::Draw(cameraGeometry.mValue == 2 ? 1 : 0, 0.2, viewAngle);
    glPopMatrix();
    if (!withoutPath)
        GLDrawPath();
}

void AnchorPath_cls::GLDraw(bool withoutPath)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.2f, 1.0f, 0.2f, 1.0f);
    glPushMatrix();
    GLSetMatrix();
    // An unselected anchor exactly at the origin gets no glyph, in drawing and picking alike.
    // Visibility is tested only for the path, inside GLDrawPath.
    const double* p = currentPose.mCPosition.mPos;
    if ((IsSelected() || p[0] != 0 || p[1] != 0 || p[2] != 0) && InSelectionMode())
        DrawPickOutline(0.2, 35, true);
    else if (IsSelected() || p[0] != 0 || p[1] != 0 || p[2] != 0)
        Camera_cls::Draw(2, 0.2, 35);
    glPopMatrix();
    if (!withoutPath)
        GLDrawPath();
}
