// Picking on llvmpipe: named squares at known places and depths, picked through the view's
// projection; the nearest square wins whatever the drawing order; a miss gives -1.
#include "GLTestContext.h"
#include "VIEW/FBO.h"
#include "VIEW/HitTest.h"
#include <GL/gl.h>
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
