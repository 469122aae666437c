// The manipulator guides: arrows, boxes and rings under selection names, the highlighted axis,
// and the pick pass that reports the axis under the pointer.
#include "VIEW/GLGuides.h"
#include "VIEW/PositionAndDirection.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

// Draws an item's move, scale or rotate handles under nested selection names and turns a pick on
// them back into a guide and an axis. A pick starts with InitializeProjection, goes on with the
// caller's matrices and the drawing, and ends in GetSelection, which reads the hits and restores
// the projection. DrawGuide hands kind 2 to DrawGuideRotation. Both also work outside a pick,
// where GL ignores the name calls.
const int GLGuides_cls::msTableU[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
// Row by row, U and V span the plane across the axis of that index: y and z for 0, z and x for 1,
// x and y for 2.
const int GLGuides_cls::msTableV[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};

namespace {
void Line(double x0, double y0, double z0, double x1, double y1, double z1)
{
    glBegin(GL_LINES);
    glVertex3d(x0, y0, z0);
    glVertex3d(x1, y1, z1);
    glEnd();
}
}  // namespace

void GLGuides_cls::GetGLMatrixInfo()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, mModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, mProjection);
    glGetIntegerv(GL_VIEWPORT, mViewport);
}

// Compares window depths, where less is nearer under GL's default depth range: mbFacing turns true
// when the second point lies nearer the viewer than the first. It reads the matrices in force, so
// the axis's turns must be applied before the call.
void GLGuides_cls::DrawAxisAndCalcDirection(double x0, double y0, double z0, double x1, double y1, double z1)
{
    GetGLMatrixInfo();
    double wx, wy, wz0 = 0, wz1 = 0;
    gluProject(x0, y0, z0, mModelView, mProjection, mViewport, &wx, &wy, &wz0);
    gluProject(x1, y1, z1, mModelView, mProjection, mViewport, &wx, &wy, &wz1);
    mbFacing = wz0 > wz1;
}

void GLGuides_cls::DrawArrow(double length, int kind)
{
    if (length == 0)
        return;
    // The cone takes the last 0.6 of the shaft on either side of zero: length 2 puts its base at
    // 1.4, -2 at -1.4.
    double base = length > 0 ? length - 0.6 : length + 0.6;
    if (kind == 0) {
        glBegin(GL_TRIANGLE_FAN);
        glVertex3d(length, 0, 0);
        for (int i = 0; i <= 8; ++i) {
            double a = i * 45.0 * 3.14159 / 180.0;
            glVertex3d(base, 0.1 * std::sin(a), -0.1 * std::cos(a));
        }
        glEnd();
    } else if (kind == 1) {
        const double h = 0.2;
        double x0 = length - h, x1 = length + h;
        glBegin(GL_QUAD_STRIP);
        // Five corners for four sides: the repeated first one closes the strip, and the end caps
        // use the first four.
        const double ring[5][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
        for (const auto& p : ring) {
            glVertex3d(x0, p[0], p[1]);
            glVertex3d(x1, p[0], p[1]);
        }
        glEnd();
        glBegin(GL_QUADS);
        for (double x : {x0, x1})
            for (int k = 0; k < 4; ++k)
                glVertex3d(x, ring[k][0], ring[k][1]);
        glEnd();
    }
    Line(0, 0, 0, length, 0, 0);
}

void GLGuides_cls::DrawRing(double radius, int index)
{
    if (index < 0 || index > 2)
        return;
    const int* u = msTableU[index];
    const int* v = msTableV[index];
    glBegin(GL_LINE_LOOP);
    // Points 15 degrees apart; the loop closes itself. Index 2 with radius 0.5 starts at (0.5, 0,
    // 0) and reaches (0, 0.5, 0) at i = 6.
    for (int i = 0; i < 24; ++i) {
        float t = float(i * 15 * 3.14159 / 180.0);
        float s = float(radius) * std::sin(t), c = float(radius) * std::cos(t);
        glVertex3f(s * v[0] + c * u[0], s * v[1] + c * u[1], s * v[2] + c * u[2]);
    }
    glEnd();
}

void GLGuides_cls::DrawGuide(const PositionAndDirection_cls& pose, double scale, int reference, int selected,
                             const double* angles)
{
    if (mKind == 2) {
        PositionAndDirection_cls copy = pose;
        DrawGuideRotation(copy, scale, angles, reference, selected);
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const double* p = pose.mCPosition.mPos;
    glTranslated(p[0], p[1], p[2]);
    if (angles) {
        // Issued z, y, x, so a vertex turns about x first and about z last.
        glRotated(angles[2], 0, 0, 1);
        glRotated(angles[1], 0, 1, 0);
        glRotated(angles[0], 1, 0, 0);
    }
    // Growing with eye depth keeps the size on screen steady in perspective; a depth of 40 gives a
    // scale of 1.
    double s = scale * 0.025;
    glScaled(s, s, s);
    // The outer name tells the picking which guide it hit (1 move, 2 scale), the inner the axis.
    glPushName(GLuint(mKind + 1));
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPushName(0);
    glColor4f(1, 0, 0, 1);
    DrawArrow(2 * mArrowX, mKind);
    glPopName();
    glPushName(1);
    glColor4f(0.2f, 1, 0.2f, 1);
    glRotated(90, 0, 0, 1);
    DrawArrow(2 * mArrowY, mKind);
    glRotated(-90, 0, 0, 1);
    glPopName();
    glPushName(2);
    glColor4f(0.2f, 0.2f, 1, 1);
    glRotated(-90, 0, 1, 0);
    DrawArrow(2 * mArrowZ, mKind);
    glRotated(90, 0, 1, 0);
    glPopName();
    glPopName();
    // Drawn after the name pops, so a hit on this long line carries neither of the guide's names.
    if (selected == 0) {
        glColor4f(1, 0, 0, 1);
        Line(-10, 0, 0, 10, 0, 0);
    } else if (selected == 1) {
        glColor4f(0.2f, 1, 0.2f, 1);
        Line(0, -10, 0, 0, 10, 0);
    } else if (selected == 2) {
        glColor4f(0, 0, 1, 1);
        Line(0, 0, -10, 0, 0, 10);
    }
    glPopMatrix();
}

// The rings nest as the angles do: the z axis stays unturned, y follows the z angle, x follows the
// z and y angles. angles[0] is not needed, since a turn about x leaves the x axis in place.
void GLGuides_cls::DrawGuideRotation(const PositionAndDirection_cls& pose, double scale, const double* angles,
                                     int, int selected)
{
    static const double zero[3] = {0, 0, 0};
    if (!angles)
        angles = zero;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const double* p = pose.mCPosition.mPos;
    glTranslated(p[0], p[1], p[2]);
    // Twice the factor in DrawGuide, so a handle of length 1 here matches an arrow of length 2
    // there.
    double s = scale * 0.05;
    glScaled(s, s, s);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPushName(3);
    glColor4f(0.2f, 0.2f, 1, 1);
    if (selected == -1 || selected == 2) {
        Line(0, 0, -10, 0, 0, 10);
        DrawAxisAndCalcDirection(0, 0, 0, 0, 0, 1);
        selected = 2;
    }
    glPushName(2);
    Line(0, 0, 0, 0, 0, 1);
    glPushMatrix();
    glTranslated(0, 0, 1);
    DrawRing(0.5, 2);
    glPopMatrix();
    glPopName();

    glColor4f(0.2f, 1, 0.2f, 1);
    glRotated(angles[2], 0, 0, 1);
    if (selected == 1) {
        Line(0, -10, 0, 0, 10, 0);
        DrawAxisAndCalcDirection(0, 0, 0, 0, 1, 0);
    }
    glPushName(1);
    Line(0, 0, 0, 0, 1, 0);
    glPushMatrix();
    glTranslated(0, 1, 0);
    DrawRing(0.5, 1);
    glPopMatrix();
    glPopName();

    glColor4f(1, 0, 0, 1);
    glRotated(angles[1], 0, 1, 0);
    if (selected == 0) {
        Line(-10, 0, 0, 10, 0, 0);
        DrawAxisAndCalcDirection(0, 0, 0, 1, 0, 0);
    }
    glPushName(0);
    Line(0, 0, 0, 1, 0, 0);
    glPushMatrix();
    glTranslated(1, 0, 0);
    DrawRing(0.5, 0);
    glPopMatrix();
    glPopName();
    glPopName();
    glPopMatrix();
}

void GLGuides_cls::InitializeProjection()
{
    // GL wants the buffer before selection mode is entered, and glInitNames works only inside that
    // mode.
    glSelectBuffer(100, mSelectBuffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
}

void GLGuides_cls::GetObjectFromList(int& first, int& second)
{
    // Returns the hit count, or -1 when the buffer overflowed; the walk is then skipped and the
    // result stays (0, 0).
    mHits = glRenderMode(GL_RENDER);
    first = second = 0;
    // Walk the records; the last one whose first name is a guide wins.
    const unsigned* p = mSelectBuffer;
    const unsigned* end = mSelectBuffer + 100;
    for (int h = 0; h < mHits && p + 3 <= end; ++h) {
        unsigned names = p[0];
        // A record holds its name count, two depths, then the names: a count of 2 with names 1 and
        // 2 means guide 1, axis 2, and the next record starts five entries on.
        const unsigned* n = p + 3;
        if (n + names > end)
            break;
        if (names >= 1 && n[0] >= 1 && n[0] <= 7) {
            first = int(n[0]);
            second = names == 2 ? int(n[1]) : 0;
        }
        p = n + names;
    }
}

void GLGuides_cls::GetSelection(int& first, int& second)
{
    GetObjectFromList(first, second);
    glMatrixMode(GL_PROJECTION);
    // Matches the push in InitializeProjection; GetObjectFromList alone would leave the pick
    // projection on the stack.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
