// Camera, cone and shadow-cylinder glyphs.
#include "DRAW/Glyphs.h"
#include <GL/gl.h>
#include <cmath>

// Draws camera markers and a cone head from compiled OpenGL lists, and builds a capped cylinder
// turned along a light direction. The camera marker compiles its two lists on the first Draw,
// whereas the cone needs its own InitializeIfNot call before its Draw shows anything; both need a
// current GL context. The cylinder has no list: one method sends its points to GL or to a
// recording callback, another fills static arrays with vertices and strip indices. Those arrays
// describe one light direction and scale at a time, because each fill replaces the last.
bool Camera_cls::mbInitialized = false;
int Camera_cls::mDListBasic = -1;
int Camera_cls::mDListCrosshair = -1;
bool Cone_cls::mbInitialized = false;
int Cone_cls::mDList = -1;
// Two points per side, near ones at even and far ones at odd indices, so 24 sides use 48 entries.
float Cylinder_cls::msVertex[Cylinder_cls::MAX_ENTRIES][3] = {};
// A cylinder of d sides takes 4d + 8 entries: 40, 72 or 104 for 8, 16 or 24 sides. A finer type
// must still fit in MAX_ENTRIES.
int Cylinder_cls::msIndexList[Cylinder_cls::MAX_ENTRIES] = {};
int Cylinder_cls::msIndexListSize = 0;
void (*Cylinder_cls::mspRecord)(int, const float*) = nullptr;

namespace {
const double kPi = 3.14159;  // the program's degree conversion
}

void Camera_cls::InitializeIfNot()
{
    if (mbInitialized)
        return;
    mDListBasic = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(mDListBasic), GL_COMPILE);
    for (float x : {0.1f, -0.1f}) {
        glBegin(GL_LINE_LOOP);
        glVertex3f(x, -0.1f, -0.1f);
        glVertex3f(x, 0.1f, -0.1f);
        glVertex3f(x, 0.1f, 0.1f);
        glVertex3f(x, -0.1f, 0.1f);
        glEnd();
    }
    glBegin(GL_LINES);
    for (float y : {-0.1f, 0.1f})
        for (float z : {-0.1f, 0.1f}) {
            glVertex3f(-0.1f, y, z);
            glVertex3f(0.1f, y, z);
        }
    glEnd();
    glEndList();

    mDListCrosshair = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(mDListCrosshair), GL_COMPILE);
    glBegin(GL_LINES);
    glVertex3f(-0.5f, 0, 0);
    glVertex3f(0.5f, 0, 0);
    glVertex3f(0, -0.5f, 0);
    glVertex3f(0, 0.5f, 0);
    glVertex3f(0, 0, -0.5f);
    glVertex3f(0, 0, 0.5f);
    glEnd();
    glEndList();
    mbInitialized = true;
}

void Camera_cls::Draw(int type, double scale, double angleDegrees)
{
    InitializeIfNot();
    glPushMatrix();
    glScaled(scale, scale, scale);
    // The angle is the full opening, so half of it gives the point (c, s) on the unit circle: 60
    // degrees gives c = 0.866 and s = 0.5.
    const double half = angleDegrees / 2.0 * kPi / 180.0;
    const double c = std::cos(half), s = std::sin(half);
    if (type == 0) {
        glCallList(static_cast<GLuint>(mDListBasic));
        // The corners lie in the plane x = c, s away from the axis in both y and z, so the view
        // opens by the full angle each way: at 60 degrees s / c is 0.577, the tangent of 30.
        const double corner[4][3] = {{c, -s, -s}, {c, s, -s}, {c, s, s}, {c, -s, s}};
        glBegin(GL_LINE_LOOP);
        for (const auto& p : corner)
            glVertex3dv(p);
        glEnd();
        glBegin(GL_LINES);
        for (const auto& p : corner) {
            glVertex3d(0, 0, 0);
            glVertex3dv(p);
        }
        glEnd();
        // This open triangle on the upper edge shows which side of the frustum is up.
        glBegin(GL_LINE_STRIP);
        glVertex3d(c, -0.4 * s, s);
        glVertex3d(c, 0, 1.6 * s);
        glVertex3d(c, 0.4 * s, s);
        glEnd();
    } else if (type == 1) {
        glCallList(static_cast<GLuint>(mDListBasic));
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < 36; ++k) {
            double phi = k * 10.0 * kPi / 180.0;
            glVertex3d(c, s * std::cos(phi), s * std::sin(phi));
        }
        glEnd();
        for (int arc = 0; arc < 2; ++arc) {
            glBegin(GL_LINE_STRIP);
            for (int k = 0; k <= 18; ++k) {
                // Maps the 19 steps onto -angle/2 to +angle/2, so the arc ends meet the circle: at
                // 120 degrees, k = 0 gives -60, k = 9 gives 0 and k = 18 gives 60.
                double beta = (-90.0 + 10.0 * k) * angleDegrees / 180.0 * kPi / 180.0;
                if (arc == 0)
                    glVertex3d(std::cos(beta), std::sin(beta), 0);
                else
                    glVertex3d(std::cos(beta), 0, std::sin(beta));
            }
            glEnd();
        }
        glBegin(GL_LINES);
        if (angleDegrees < 90) {
            const double ray[4][3] = {{c, -s, 0}, {c, s, 0}, {c, 0, s}, {c, 0, -s}};
            for (const auto& p : ray) {
                glVertex3d(0, 0, 0);
                glVertex3dv(p);
            }
        } else {
            glVertex3d(0, 0, 0);
            glVertex3d(1, 0, 0);
        }
        glEnd();
    } else if (type == 2) {
        glCallList(static_cast<GLuint>(mDListCrosshair));
    }
    glPopMatrix();
}

void Cone_cls::InitializeIfNot()
{
    if (mbInitialized)
        return;
    mDList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(mDList), GL_COMPILE);
    DrawMain(1, 0.3f);
    glEndList();
    mbInitialized = true;
}

void Cone_cls::Draw()
{
    if (mDList >= 0)
        glCallList(static_cast<GLuint>(mDList));
}

void Cone_cls::DrawMain(int type, float r)
{
    // Change segments and step together, as their product has to be a full turn, such as 16 * pi /
    // 8.
    const int segments = type == 1 ? 16 : (type == 2 ? 24 : 8);
    const double step = type == 1 ? M_PI / 8 : (type == 2 ? M_PI / 12 : M_PI / 4);
    const int n = segments - 1;
    // Brings the side normal (r, cos t, sin t) to length 1. It is perpendicular to the slant (1,
    // -r cos t, -r sin t) from rim to apex; for r = 0.3, k is 0.958 and the x part 0.287.
    const double k = 1.0 / std::sqrt(1.0 + double(r) * r);
    glBegin(GL_QUAD_STRIP);
    glNormal3d(r * k, k, 0);
    glVertex3d(0, r, 0);
    glVertex3d(1, 0, 0);
    // The strip began at angle 0 and runs from the last segment back down to 0, which closes the
    // side. The repeated apex collapses each quad to a triangle.
    for (int i = n; i >= 0; --i) {
        double t = i * step;
        glNormal3d(r * k, k * std::cos(t), k * std::sin(t));
        glVertex3d(0, r * std::cos(t), r * std::sin(t));
        glVertex3d(1, 0, 0);
    }
    glEnd();
    glBegin(GL_POLYGON);
    glNormal3d(-1, 0, 0);
    // Descending angles wind the base counter-clockwise as seen from -x, in agreement with its
    // normal.
    for (int i = n; i >= 0; --i) {
        double t = i * step;
        glVertex3d(0, r * std::cos(t), r * std::sin(t));
    }
    glEnd();
}

int Cylinder_cls::GetSideFaceNum(int type)
{
    return type == 1 ? 16 : (type == 2 ? 24 : 8);
}

void Cylinder_cls::Rotate(float a1, float a2, float* v)
{
    const float c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
    // Copied first because v is overwritten in place. The axis (1, 0, 0) becomes (c1 * c2, -s1 *
    // c2, -s2).
    const float x = v[0], y = v[1], z = v[2];
    v[0] = c1 * c2 * x + s1 * y + c1 * s2 * z;
    v[1] = c1 * y - s1 * c2 * x - s1 * s2 * z;
    v[2] = c2 * z - s2 * x;
}

namespace {
float SideStep(int sides)
{
    return 2.0f * 3.14159265f / static_cast<float>(sides);
}
}  // namespace

void Cylinder_cls::DrawMainNoNormal(int reverse, float a1, float a2, int type, float length)
{
    const int sides = GetSideFaceNum(type);
    const float step = SideStep(sides);
    // Swapping the ends flips the winding of the side and both caps: with length above 0.1 they
    // face outward, and inward when reverse is set.
    const float x0 = reverse ? length : 0.1f, x1 = reverse ? 0.1f : length;
    auto emit = [a1, a2](int primitive, float x, float y, float z) {
        float p[3] = {x, y, z};
        Rotate(a1, a2, p);
        // With a recorder set no GL call is made, which is why glBegin and glEnd are skipped below
        // too.
        if (mspRecord)
            mspRecord(primitive, p);
        else
            glVertex3fv(p);
    };
    auto ring = [step](int i, float& y, float& z) {
        const float t = static_cast<float>(i) * step;
        y = 0.98f * std::cos(t);
        z = 0.98f * std::sin(t);
    };
    float y, z;
    if (!mspRecord)
        glBegin(GL_QUAD_STRIP);
    ring(0, y, z);
    emit(0, x0, y, z);
    emit(0, x1, y, z);
    // With the pair already sent this makes sides + 1 pairs, 18 points for 8 sides, and closes the
    // tube.
    for (int i = sides - 1; i >= 0; --i) {
        ring(i, y, z);
        emit(0, x0, y, z);
        emit(0, x1, y, z);
    }
    if (!mspRecord) {
        glEnd();
        glBegin(GL_TRIANGLE_FAN);
    }
    emit(1, x0, 0, 0);
    for (int i = sides; i >= 0; --i) {
        ring(i, y, z);
        emit(1, x0, y, z);
    }
    if (!mspRecord) {
        glEnd();
        glBegin(GL_TRIANGLE_FAN);
    }
    emit(2, x1, 0, 0);
    for (int i = 0; i <= sides; ++i) {
        ring(i, y, z);
        emit(2, x1, y, z);
    }
    if (!mspRecord)
        glEnd();
}

void Cylinder_cls::ConstructVertexArrayEX(float a1, float a2, int type, float length, float sx, float sy, float sz)
{
    const int d = GetSideFaceNum(type);
    const float step = SideStep(d);
    float nearCentre[3] = {0.03f, 0, 0}, farCentre[3] = {length, 0, 0};
    Rotate(a1, a2, nearCentre);
    Rotate(a1, a2, farCentre);
    const float scale[3] = {sx, sy, sz};
    for (int i = 0; i < d; ++i) {
        const float t = static_cast<float>(i) * step;
        const float y = 0.98f * std::cos(t), z = -0.98f * std::sin(t);
        float* nearPoint = msVertex[2 * i];
        float* farPoint = msVertex[2 * i + 1];
        nearPoint[0] = 0.03f, nearPoint[1] = y, nearPoint[2] = z;
        farPoint[0] = length, farPoint[1] = y, farPoint[2] = z;
        Rotate(a1, a2, nearPoint);
        Rotate(a1, a2, farPoint);
        // Scales about the turned cap centre along the world axes, so the cross-section stretches
        // while the cap centres, and with them the length, stay put.
        for (int a = 0; a < 3; ++a) {
            nearPoint[a] = nearCentre[a] + (nearPoint[a] - nearCentre[a]) * scale[a];
            farPoint[a] = farCentre[a] + (farPoint[a] - farCentre[a]) * scale[a];
        }
    }
    int n = 0;
    msIndexList[n++] = -1;
    for (int i = 0; i < 2 * d; ++i)
        msIndexList[n++] = i;
    // Repeating points 0 and 1 closes the side strip. The -1 entries are separators, not vertex
    // indices.
    msIndexList[n++] = 0;
    msIndexList[n++] = 1;
    msIndexList[n++] = -1;
    msIndexList[n++] = -1;
    // Near cap: 0, 1, d-1, 2, d-2, ... as a zigzag strip over the near points.
    msIndexList[n++] = 0;
    // For d = 8 the cap reads 0, 2, 14, 4, 12, 6, 10, 8. The limit is the 2d + 5 entries written
    // before it plus d points; the inner test cuts the last pair short because d is even.
    for (int k = 1; n < 2 * d + 5 + d; ++k) {
        msIndexList[n++] = 2 * k;
        if (n < 2 * d + 5 + d)
            msIndexList[n++] = 2 * (d - k);
    }
    msIndexList[n++] = -1;
    msIndexList[n++] = -1;
    // Far cap: d/2, d/2-1, d/2+1, ... 0 over the far points.
    const int farStart = n;
    msIndexList[n++] = 2 * (d / 2) + 1;
    // For d = 8 this gives 9, 7, 11, 5, 13, 3, 15, 1, the odd indices being the far points.
    for (int k = 1; n < farStart + d; ++k) {
        msIndexList[n++] = 2 * (d / 2 - k) + 1;
        if (n < farStart + d)
            msIndexList[n++] = 2 * (d / 2 + k) + 1;
    }
    msIndexList[n++] = -1;
    msIndexListSize = n;
}
