// Sphere and object blocks in a real GL context (Mesa under Xvfb), read back from a frame
// buffer with an ortho camera: relative placement equals absolute placement pixel for pixel
// (radii 1, 2, 4 and a zero radius), a sphere covers about pi r^2, a block of 1601 draws every
// sphere, and objects draw the lists a test mesh gives them.
#include "TestFBO.h"
#include "DRAW/GLDrawSphere.h"
#include "DRAW/Sphere.h"
#include "FILTER/FilterObject.h"
#include "GLTestContext.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {

const int kSize = 200;

// Ortho [-half, half]^2, lit from the viewer so every front pixel is bright.
void Begin(double half)
{
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
}

std::vector<unsigned char> Pixels()
{
    glFinish();
    std::vector<unsigned char> px(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

int Covered(const std::vector<unsigned char>& px)
{
    int n = 0;
    for (int i = 0; i < kSize * kSize; ++i)
        n += px[4 * i] > 128;
    return n;
}

// Installs a draw order of n entries in the class-wide slot for the test's lifetime.
class Order {
public:
    explicit Order(int n)
    {
        mSaved = GLDrawBillboard_cls::mspIndexAndZ;
        mOrder.entries = new ArrayAndIndex_cls[size_t(n)];
        mOrder.capacity = n;
        for (int i = 0; i < n; ++i)
            mOrder.entries[i].index = i;
        GLDrawBillboard_cls::mspIndexAndZ = &mOrder;
    }
    ~Order() { GLDrawBillboard_cls::mspIndexAndZ = mSaved; }

private:
    ZSortOrder_cls mOrder;
    ZSortOrder_cls* mSaved;
};

}  // namespace

TEST(GuiSphereDraw, RelativePlacementEqualsAbsoluteAndZeroRadiiAreSafe)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO frame(kSize, kSize);
    ASSERT_TRUE(frame.Complete());
    Sphere_cls sphere;
    sphere.InitializeIfNot();
    GLDrawSphere_cls::mspCSphereLink = &sphere;
    GLDrawSphere_cls drawer;
    const float pos[5][3] = {{-10, -8, 0}, {-2.5f, 4.5f, 0}, {9.25f, -6.75f, 0}, {0.5f, 0.5f, 0}, {-9, 9, 0}};
    struct Case {
        float radii[5];
    } cases[] = {{{1, 2, 4, 2, 1}}, {{1, 0, 4, 0, 2}}, {{0, 2, 4, 1, 1}}};
    Order order(5);
    for (const Case& c : cases) {
        Begin(16);
        drawer.GLDrawSOAll_VariableRadiusConstColor(5, false, pos, c.radii, 1, 1, nullptr, nullptr);
        EXPECT_EQ(drawer.miListCalls, 5);
        auto relative = Pixels();
        double mv[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        EXPECT_EQ(mv[0], 1) << "the matrix is restored";
        Begin(16);
        for (int i = 0; i < 5; ++i)
            drawer.DrawDList(pos[i], c.radii[i], sphere.GetDListNoTex(2));
        auto absolute = Pixels();
        EXPECT_EQ(relative, absolute) << c.radii[1];
        EXPECT_GT(Covered(absolute), 0);
    }
    GLDrawSphere_cls::mspCSphereLink = nullptr;
}

TEST(GuiSphereDraw, SphereAreaAndABlockOf1601)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO frame(kSize, kSize);
    ASSERT_TRUE(frame.Complete());
    Sphere_cls sphere;
    sphere.InitializeIfNot();
    GLDrawSphere_cls::mspCSphereLink = &sphere;
    GLDrawSphere_cls drawer;
    // One sphere of radius 0.4 at 50 pixels a unit: 20 pixels, about pi * 400 pixels.
    {
        Order order(1);
        const float pos[1][3] = {{0.3f, -0.2f, 0}};
        Begin(2);
        glPushMatrix();
        glScalef(0.4f, 0.4f, 0.4f);  // the caller's scale of the constant-radius path
        drawer.GLDrawSOAll_ConstRadiusConstColor(1, false, pos, 0.4f, 2, nullptr, nullptr);
        glPopMatrix();
        double area = M_PI * 20 * 20;
        EXPECT_NEAR(Covered(Pixels()), area, 0.03 * area);
    }
    // 1601 spheres on a grid of pixel-sized cells: two blocks, the second absolute again.
    {
        const int n = 1601;
        Order order(n);
        std::vector<float> pos(3 * n);
        for (int i = 0; i < n; ++i) {
            pos[3 * i] = float(i % 41) * 4 - 80 + 0.5f;
            pos[3 * i + 1] = float(i / 41) * 4 - 80 + 0.5f;
        }
        Begin(100);  // 1 pixel a unit
        glPushMatrix();
        glScalef(1.2f, 1.2f, 1.2f);
        drawer.GLDrawSOAll_ConstRadiusConstColor(n, false, reinterpret_cast<const float(*)[3]>(pos.data()), 1.2f, 2,
                                                 nullptr, nullptr);
        glPopMatrix();
        EXPECT_EQ(drawer.miListCalls, n);
        auto px = Pixels();
        int lit = 0;
        for (int i = 0; i < n; ++i) {
            int x = int(pos[3 * i] + 100), y = int(pos[3 * i + 1] + 100);
            lit += px[4 * (y * kSize + x)] > 128;
        }
        EXPECT_EQ(lit, n);
    }
    GLDrawSphere_cls::mspCSphereLink = nullptr;
}

TEST(GuiSphereDraw, ObjectsDrawTheirOwnListsBySubIndex)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO frame(kSize, kSize);
    ASSERT_TRUE(frame.Complete());
    // A mesh built here: list 0 a unit square, list 1 a unit triangle (half the area).
    FilterObject_cls object;
    GLuint base = glGenLists(2);
    glNewList(base, GL_COMPILE);
    glRectf(-1, -1, 1, 1);
    glEndList();
    glNewList(base + 1, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1);
    glEnd();
    glEndList();
    for (int k = 0; k < 16; ++k)
        object.mDList[k] = int(base + (k == 1 ? 1 : 0));
    object.GetPCData()->mCMultipleMesh.mValue = true;
    object.GetPCData()->mCSubIndexExpression.mStr = "if i % 2 == 1 then return 1 elseif i == 2 then return 99 end return 0";
    object.OpenLua();
    GLDrawSphere_cls drawer;
    Order order(3);
    const float pos[3][3] = {{-40, 0, 0}, {0, 0, 0}, {40, 0, 0}};
    const float radii[3] = {10, 10, 10};
    Begin(100);
    drawer.GLDrawSOAll_VariableRadiusConstColor(3, false, pos, radii, 1, 0, object.mDList, &object);
    // Two squares (20 x 20; sub-index 99 is clamped to list 15, a square) and one triangle.
    EXPECT_NEAR(Covered(Pixels()), 400 + 400 + 200, 30);
    glDeleteLists(base, 2);
}
