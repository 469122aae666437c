// Icosphere display lists: subdivision, vertex emission with the four texture variants and
// the seam rule of the spherical variant.
#include "DRAW/Sphere.h"
#include "BASE/MyVector.h"
#include <GL/gl.h>
#include <cmath>
#include <cstring>

// Turns a 12-point icosahedron into compiled unit-sphere lists that are later replayed by index.
// InitializeIfNot must run before anything can be drawn: for each list it sends the 20 faces
// through DivideTriangle, which recurses until DrawTriangle emits the corners. Those go to GL, or
// into mpRecord while that is set. The points have unit length, with one at each pole and two
// rings of five between.
const float Sphere_cls::msIcosaVertex[12][3] = {
    {0.0f, 0.0f, 1.0f},
    {0.0f, 0.8944272f, 0.4472136f},
    {-0.8506508f, 0.2763932f, 0.4472136f},
    {-0.5257311f, -0.7236068f, 0.4472136f},
    {0.5257311f, -0.7236068f, 0.4472136f},
    {0.8506508f, 0.2763932f, 0.4472136f},
    {-0.5257311f, 0.7236068f, -0.4472136f},
    {-0.8506508f, -0.2763932f, -0.4472136f},
    {0.0f, -0.8944272f, -0.4472136f},
    {0.8506508f, -0.2763932f, -0.4472136f},
    {0.5257311f, 0.7236068f, -0.4472136f},
    {0.0f, 0.0f, -1.0f},
};

// Corners run counter-clockwise seen from outside, and a pole (0 or 11) is always the third
// corner. DivideTriangle keeps both properties, and the pole test in DrawTriangle relies on the
// second.
const int Sphere_cls::msIcosaFace[20][3] = {
    {1, 2, 0},  {2, 3, 0},  {3, 4, 0},  {4, 5, 0},   {5, 1, 0},   {1, 6, 2},  {2, 6, 7},
    {2, 7, 3},  {3, 7, 8},  {4, 3, 8},  {4, 8, 9},   {4, 9, 5},   {5, 9, 10}, {5, 10, 1},
    {1, 10, 6}, {6, 10, 11}, {7, 6, 11}, {8, 7, 11}, {9, 8, 11}, {10, 9, 11},
};

Sphere_cls::Sphere_cls() : mbInitialized(false)
{
    std::memcpy(mVertex, msIcosaVertex, sizeof mVertex);
    std::memcpy(mFace, msIcosaFace, sizeof mFace);
    // -1 marks a list not yet built, which Draw and DrawNoTex skip.
    for (int l = 0; l < 5; ++l) {
        miDListNoTex[l] = -1;
        for (int v = 0; v < 4; ++v)
            miDList[l][v] = -1;
    }
}

// Leave mpRecord null here: otherwise the vertices go to the vector, the lists compile empty, and
// mbInitialized prevents a rebuild.
void Sphere_cls::InitializeIfNot()
{
    if (mbInitialized)
        return;
    auto build = [this](int level, int variant, bool textured) {
        GLuint id = glGenLists(1);
        glNewList(id, GL_COMPILE);
        // Compiled into the list, so each call turns it on and leaves it on; normals stay unit
        // length when the caller scales the sphere.
        glEnable(GL_NORMALIZE);
        for (int f = 0; f < 20; ++f) {
            float a[3], b[3], c[3];
            std::memcpy(a, mVertex[mFace[f][0]], sizeof a);
            std::memcpy(b, mVertex[mFace[f][1]], sizeof b);
            std::memcpy(c, mVertex[mFace[f][2]], sizeof c);
            glBegin(GL_TRIANGLES);
            // Each level quadruples the triangles: level 4 gives 20 * 256 = 5120.
            DivideTriangle(a, b, c, textured, level, variant);
            glEnd();
        }
        glEndList();
        return static_cast<int>(id);
    };
    for (int l = 0; l < 5; ++l)
        for (int v = 0; v < 4; ++v)
            miDList[l][v] = build(l, v, true);
    for (int l = 0; l < 5; ++l)
        miDListNoTex[l] = build(l, 0, false);
    mbInitialized = true;
}

// The indices are not checked: level must be 0-4 and variant 0-3.
void Sphere_cls::Draw(int level, int variant) const
{
    if (miDList[level][variant] >= 0)
        glCallList(static_cast<GLuint>(miDList[level][variant]));
}

void Sphere_cls::DrawNoTex(int level) const
{
    if (miDListNoTex[level] >= 0)
        glCallList(static_cast<GLuint>(miDListNoTex[level]));
}

void Sphere_cls::DivideTriangle(float* a, float* b, float* c, bool textured, int level, int variant)
{
    if (level <= 0) {
        DrawTriangle(a, b, c, textured, variant);
        return;
    }
    float mab[3], mbc[3], mca[3];
    for (int i = 0; i < 3; ++i) {
        // The sum needs no halving, because normalizing pushes the midpoint out to the sphere
        // anyway.
        mab[i] = a[i] + b[i];
        mbc[i] = b[i] + c[i];
        mca[i] = a[i] + c[i];
    }
    MyVector::Normalize(mab, 1.0);
    MyVector::Normalize(mbc, 1.0);
    MyVector::Normalize(mca, 1.0);
    DivideTriangle(a, mab, mca, textured, level - 1, variant);
    DivideTriangle(b, mbc, mab, textured, level - 1, variant);
    DivideTriangle(mab, mbc, mca, textured, level - 1, variant);
    DivideTriangle(mca, mbc, c, textured, level - 1, variant);
}

void Sphere_cls::ChangeCoordinate3Dto2D(const float* p, float* uv)
{
    const double pi = 3.141592653589793;
    float lon = static_cast<float>(std::atan2(p[1], -p[0]));
    float lat = static_cast<float>(std::atan2(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1])));
    // Both angles map to 0..1: (-1, 0, 0) gives (0.5, 0.5), and u jumps between 0 and 1 on the +x
    // side.
    uv[0] = static_cast<float>((lon + pi) / (2.0 * pi));
    uv[1] = static_cast<float>((lat + pi / 2.0) / pi);
}

// Shifts uv by a whole turn towards the reference: 0.95 against 0.05 becomes -0.05. Results may
// leave 0..1, so the texture has to repeat.
void Sphere_cls::AdjustVec2DOverBoundary(float* uv, const float* reference)
{
    for (int i = 0; i < 2; ++i) {
        if (uv[i] - reference[i] > 0.5f)
            uv[i] -= 1.0f;
        if (uv[i] - reference[i] < -0.5f)
            uv[i] += 1.0f;
    }
}

void Sphere_cls::DrawTriangle(float* a, float* b, float* c, bool textured, int variant)
{
    float* corner[3] = {a, b, c};
    float st[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    float normal[3][3];
    for (int k = 0; k < 3; ++k) {
        std::memcpy(normal[k], corner[k], sizeof normal[k]);
        MyVector::Normalize(normal[k], 1.0);
    }
    if (textured) {
        if (variant == 3) {
            float uv[3][2];
            for (int k = 0; k < 3; ++k)
                ChangeCoordinate3Dto2D(normal[k], uv[k]);
            AdjustVec2DOverBoundary(uv[1], uv[0]);
            // Longitude is meaningless at a pole, so the third corner takes the mean u of the
            // other two. The limits lie 1.8 degrees from the poles.
            if (uv[2][1] > 0.99f || uv[2][1] < 0.01f)
                uv[2][0] = (uv[0][0] + uv[1][0]) * 0.5f;
            else
                AdjustVec2DOverBoundary(uv[2], uv[1]);
            for (int k = 0; k < 3; ++k) {
                st[k][0] = 1.0f - uv[k][0];
                st[k][1] = uv[k][1];
            }
        } else {
            // Flat projection from -1..1 to 0..1, so opposite sides of the sphere share texels and
            // no seam arises.
            for (int k = 0; k < 3; ++k) {
                const float x = corner[k][0], y = corner[k][1], z = corner[k][2];
                switch (variant) {
                case 0: st[k][0] = y / 2 + 0.5f, st[k][1] = z / 2 + 0.5f; break;
                case 1: st[k][0] = x / 2 + 0.5f, st[k][1] = z / 2 + 0.5f; break;
                case 2: st[k][0] = x / 2 + 0.5f, st[k][1] = y / 2 + 0.5f; break;
                default: break;
                }
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (mpRecord) {
            mpRecord->insert(mpRecord->end(), normal[k], normal[k] + 3);
            mpRecord->insert(mpRecord->end(), st[k], st[k] + 2);
            mpRecord->insert(mpRecord->end(), corner[k], corner[k] + 3);
            continue;
        }
        // Normal and texture coordinate come first because glVertex3fv emits the vertex with the
        // current values.
        glNormal3fv(normal[k]);
        if (textured)
            glTexCoord2fv(st[k]);
        glVertex3fv(corner[k]);
    }
}
