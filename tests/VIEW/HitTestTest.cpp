// Picking on llvmpipe: named squares at known places and depths, picked through the view's
// projection; the nearest square wins whatever the drawing order; a miss gives -1. Picks in the
// view's own pixels: named points within 5 pixels hit, at 7 they miss; overflow of the buffer.
#include "GLTestContext.h"
#include "VIEW/FBO.h"
#include "VIEW/HitTest.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

namespace {
void Square(int name, int sub, float x, float y, float z, float half)
{
    glPushName(GLuint(name));
    glPushName(GLuint(sub));
    glBegin(GL_QUADS);
    glVertex3f(x - half, y - half, z);
    glVertex3f(x + half, y - half, z);
    glVertex3f(x + half, y + half, z);
    glVertex3f(x - half, y + half, z);
    glEnd();
    glPopName();
    glPopName();
}
}  // namespace

TEST(GuiHitTest, NearestNamedObjectUnderThePointer)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    FBO_cls::msbInitialized = false;
    ASSERT_TRUE(FBO_cls::Initialize());
    HitTest_cls hit;
    hit.Initialize();
    // Camera at z = 10 looking down -z; a square view of 45 degrees.
    PositionAndDirection_cls pose(0, 0, 10, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    GLPerspective_cls projection(400, 400, 45, 0.1, 100);
    auto pick = [&](float u, float v) {
        hit.StartHitTest(u, v, 1.0f, projection, pose, true);
        glDisable(GL_DEPTH_TEST);
        Square(20, 0, 0, 0, 0, 0.5f);     // far square at the centre, drawn first
        Square(41, 2, 0, 0, 3, 0.3f);     // nearer square over it, drawn second
        Square(12, 1, 2.5f, 0, 0, 0.5f);  // alone, right of the centre
        hit.EndHitTest();
    };
    pick(0.5f, 0.5f);
    EXPECT_EQ(hit.mvHits.size(), 2u);
    EXPECT_EQ(hit.GetFirstObject(), 41);  // the nearer one, though drawn later
    EXPECT_EQ(hit.GetFirstObjectSub(), 2);
    // x = 2.5 at depth 10 lies at u = 0.5 + 2.5 / (2 * 10 * tan(22.5 deg)) = 0.8018.
    pick(0.8018f, 0.5f);
    EXPECT_EQ(hit.GetFirstObject(), 12);
    pick(0.2f, 0.2f);
    EXPECT_EQ(hit.GetFirstObject(), -1);
    EXPECT_EQ(hit.GetFirstObjectSub(), -1);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GuiHitTest, WideViewPickCentre)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    FBO_cls::msbInitialized = false;
    ASSERT_TRUE(FBO_cls::Initialize());
    HitTest_cls hit;
    hit.Initialize();
    PositionAndDirection_cls pose(0, 0, 10, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    GLPerspective_cls projection(800, 400, 45, 0.1, 100);
    hit.StartHitTest(0.75f, 0.5f, 2.0f, projection, pose, true);
    hit.EndHitTest();
    EXPECT_FLOAT_EQ(hit.mPickX, 128.0f);
    EXPECT_FLOAT_EQ(hit.mPickY, 64.0f);
}

// Picks in a view's own pixels: in a wide view (800 x 400) a point is hit when the pointer's
// pixel lies within 5 pixels of where gluProject puts it and missed at 7; among many points on
// one ray the nearest comes first; the small buffer overflows (no hits, reported) where the
// large one holds every record.
TEST(GuiHitTest, InViewPickByPointerPixelsNearestFirstAndOverflow)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    HitTest_cls hit;
    PositionAndDirection_cls pose(0, 0, 10, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    GLPerspective_cls projection(800, 400, 40, 0.1, 100);
    const int w = 800, h = 400;
    // The matrices the view's paint sets for that projection and pose.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    projection.SetWindowSize(w, h);
    projection.SetClipSize(w, h);
    projection.SetPerspectiveOnGL(pose, true);
    GLPerspective_cls::SetModelOrProjectionViewOnGL(pose, GL_MODELVIEW);
    GLdouble model[16], proj[16];
    const GLint viewport[4] = {0, 0, w, h};
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    const float points[3][3] = {{2.5f, 1.0f, 0.0f}, {-3.0f, -0.5f, 1.0f}, {0.2f, 0.1f, -2.0f}};
    auto draw = [&](int count, const float (*p)[3]) {
        glPushName(0);
        for (int i = 0; i < count; ++i) {
            glLoadName(GLuint(i));
            glBegin(GL_POINTS);
            glVertex3fv(p[i]);
            glEnd();
        }
        glPopName();
    };
    for (int i = 0; i < 3; ++i) {
        double wx, wy, wz;
        gluProject(points[i][0], points[i][1], points[i][2], model, proj, viewport, &wx, &wy, &wz);
        const int px = int(wx), py = h - 1 - int(wy);  // pointer pixel, y from the top
        const struct {
            int dx, dy;
            bool hit;
        } cases[] = {{0, 0, true}, {5, 0, true}, {-5, 0, true}, {0, 5, true}, {0, -5, true},
                     {7, 0, false}, {-7, 0, false}, {0, 7, false}, {0, -7, false}};
        for (const auto& c : cases) {
            hit.StartHitTestInView(px + c.dx, py + c.dy, w, h, 6.0f, projection, pose, false);
            draw(3, points);
            hit.EndHitTest();
            EXPECT_EQ(hit.GetFirstObject(), c.hit ? i : -1) << "point " << i << " offset " << c.dx << "," << c.dy;
        }
    }
    // 40 points on the ray through the third one, the nearest drawn in the middle.
    float ray[40][3];
    for (int k = 0; k < 40; ++k) {
        const float f = k == 20 ? 0.2f : 0.3f + 0.015f * float(k);
        for (int a = 0; a < 3; ++a)
            ray[k][a] = float(pose.mCPosition.mPos[a] + f * (points[2][a] - pose.mCPosition.mPos[a]));
    }
    double wx, wy, wz;
    gluProject(points[2][0], points[2][1], points[2][2], model, proj, viewport, &wx, &wy, &wz);
    hit.StartHitTestInView(int(wx), h - 1 - int(wy), w, h, 6.0f, projection, pose, false);
    draw(40, ray);
    hit.EndHitTest();
    EXPECT_TRUE(hit.mbOverflow) << "40 records of 4 words do not fit 100 words";
    EXPECT_EQ(hit.GetFirstObject(), -1);
    hit.StartHitTestInView(int(wx), h - 1 - int(wy), w, h, 6.0f, projection, pose, true);
    draw(40, ray);
    hit.EndHitTest();
    EXPECT_FALSE(hit.mbOverflow);
    EXPECT_EQ(hit.mvHits.size(), 40u);
    EXPECT_EQ(hit.GetFirstObject(), 20);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
