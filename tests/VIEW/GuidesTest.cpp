// Manipulator guides on llvmpipe: a pick at a handle's projected place (gluProject as the oracle)
// returns that guide and axis, arrows reach 2 world units at depth 40, and an empty pass gives (0, 0).
#include "GLTestContext.h"
#include "VIEW/GLGuides.h"
#include "VIEW/PositionAndDirection.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

namespace {
class GuiGuides : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mGL.IsCurrent()) << mGL.Error(); }

    // The view: camera off to the side looking at the item at (0, 0, -40); 256 x 256.
    void SetView() const
    {
        glViewport(0, 0, 256, 256);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(23, 17, -12, 0, 0, -40, 0, 1, 0);
    }
    void Projection() const { gluPerspective(40, 1, 0.1, 200); }

    // Window place of an item-space point (item at (0, 0, -40)).
    void Project(double x, double y, double z, double& wx, double& wy) const
    {
        SetView();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        Projection();
        double mv[16], pr[16], wz;
        int vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp);
        gluProject(x, y, z - 40, mv, pr, vp, &wx, &wy, &wz);
    }

    void Pick(GLGuides_cls& guide, double wx, double wy, int selected, int& first, int& second) const
    {
        SetView();
        int vp[4] = {0, 0, 256, 256};
        guide.InitializeProjection();
        gluPickMatrix(wx, wy, 3, 3, vp);
        Projection();
        glMatrixMode(GL_MODELVIEW);
        PositionAndDirection_cls pose;
        pose.mCPosition.mPos[0] = 0;
        pose.mCPosition.mPos[1] = 0;
        pose.mCPosition.mPos[2] = -40;
        double angles[3] = {0, 0, 0};
        guide.DrawGuide(pose, DepthOfItem(), selected, selected, angles);
        guide.GetSelection(first, second);
    }

    double DepthOfItem() const
    {
        SetView();
        double mv[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        // Eye-space depth of (0, 0, -40).
        return -(mv[2] * 0 + mv[6] * 0 + mv[10] * -40 + mv[14]);
    }

    GLTestContext mGL{256, 256};
};
}  // namespace

TEST_F(GuiGuides, PickReturnsTheGuideAndAxisUnderThePointer)
{
    for (int kind : {0, 1}) {
        GLGuides_cls guide(kind);
        double depth = DepthOfItem();
        double unit = depth * 0.025;  // world length of one guide unit
        const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int a = 0; a < 3; ++a) {
            double wx, wy;
            Project(axes[a][0] * 1.0 * unit, axes[a][1] * 1.0 * unit, axes[a][2] * 1.0 * unit, wx, wy);
            int first = -1, second = -1;
            Pick(guide, wx, wy, -1, first, second);
            EXPECT_EQ(first, kind + 1) << "kind " << kind << " axis " << a;
            EXPECT_EQ(second, a) << "kind " << kind << " axis " << a;
        }
        // The arrows end 2 guide units out: just inside the tip hits, beyond it nothing.
        double wx, wy;
        int first, second;
        Project(1.95 * unit, 0, 0, wx, wy);
        Pick(guide, wx, wy, -1, first, second);
        EXPECT_EQ(second, 0);
        EXPECT_EQ(first, kind + 1);
        Project(3.0 * unit, 0, 0, wx, wy);
        Pick(guide, wx, wy, -1, first, second);
        EXPECT_EQ(first, 0) << "kind " << kind;
        EXPECT_EQ(second, 0);
    }
    // An empty pass (pointer far away) gives (0, 0).
    GLGuides_cls guide(0);
    int first = -1, second = -1;
    Pick(guide, 2, 2, -1, first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GuiGuides, RotationRingsPickTheirAxis)
{
    GLGuides_cls guide(2);
    double unit = DepthOfItem() * 0.05;
    // A point on each ring: ring i sits at the end of axis i with radius 0.5 in its plane.
    const double points[3][3] = {{1, 0.5, 0}, {0, 1, 0.5}, {0.5, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        double wx, wy;
        Project(points[a][0] * unit, points[a][1] * unit, points[a][2] * unit, wx, wy);
        int first = -1, second = -1;
        Pick(guide, wx, wy, -1, first, second);
        EXPECT_EQ(first, 3) << "ring " << a;
        EXPECT_EQ(second, a) << "ring " << a;
    }
}
