// Projection and camera matrices against GLU on a GL context (GLU is the oracle), the tiled
// frustum against the untiled one, and the per-view depth expression.
#include "GLTestContext.h"
#include "RecordingMenuSink.h"
#include "RecordingMsgBox.h"
#include "VIEW/GLCameraProperty.h"
#include "VIEW/GLPerspective.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Compares the matrices that GLPerspective_cls loads into OpenGL with references built by GLU,
// glOrtho or glFrustum from the same numbers. Both sides pass through the same GL matrix stacks,
// so one result is copied into a local array before the other overwrites it. The tests that touch
// GL first need a current GLTestContext and stop without one. Projection tests set the viewport
// before the projection. The CameraProperty tests use no context: they evaluate Lua depth
// expressions and check camera texts and angles.
void Read(GLenum which, double* m) { glGetDoublev(which, m); }

void ExpectMatrixNear(const double* a, const double* b, double tol, const std::string& what)
{
    // The tolerance is absolute for reference values up to 1 and relative above: with tol 1e-6, a
    // reference of 5000 allows 0.005. The second matrix must therefore be the reference.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tol * std::max(1.0, std::fabs(b[i]))) << what << " element " << i;
}

PositionAndDirection_cls Pose(double px, double py, double pz, double vx, double vy, double vz, double ux,
                              double uy, double uz)
{
    PositionAndDirection_cls p(px, py, pz, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    double v[3] = {vx, vy, vz}, u[3] = {ux, uy, uz};
    // The constructor gets a valid default frame, then Setv derives the real one from view and up,
    // so callers need not supply a right vector.
    p.mCDirection.Setv(v, u);
    return p;
}
}  // namespace

TEST(GuiProjection, CameraMatrixEqualsGluLookAtOnATableOfPoses)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    std::vector<PositionAndDirection_cls> poses = {
        Pose(0, 0, 5, 0, 0, -1, 0, 1, 0), Pose(1, 2, 3, -1, -2, -3, 0, 0, 1), Pose(-4, 0.5, 2, 1, 0.2, -0.3, 0, 0, 1)};
    for (int axis = 1; axis <= 6; ++axis) {
        PositionAndDirection_cls p = Pose(3, -1, 2, 0, 0, -1, 0, 1, 0);
        p.mCDirection.SetDirection(axis);
        poses.push_back(p);
    }
    // Yaw steps carrying the view across raw 180 degrees, and a rolled camera.
    PositionAndDirection_cls turning = Pose(0, 0, 0, -1, -0.1, 0, 0, 0, 1);
    for (int i = 0; i < 4; ++i) {
        turning.mCDirection.RotateYPR(4, 0, 0);
        turning.mCDirection.NormalizeAndOrthogonalize();
        turning.mCDirection.UpdateYPR(true);
        poses.push_back(turning);
    }
    PositionAndDirection_cls rolled = Pose(1, 1, 1, 0, 1, 0, 0, 0, 1);
    rolled.mCDirection.RotateYPR(0, 20, 30);
    // The angles are not updated after this roll; the reference below is built from position, view
    // and up alone.
    rolled.mCDirection.NormalizeAndOrthogonalize();
    poses.push_back(rolled);

    for (size_t k = 0; k < poses.size(); ++k) {
        const PositionAndDirection_cls& p = poses[k];
        const double* e = p.mCPosition.mPos;
        const double* v = p.mCDirection.mView;
        const double* u = p.mCDirection.mUp;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // gluLookAt wants a point to look at, not a direction, hence eye plus view.
        gluLookAt(e[0], e[1], e[2], e[0] + v[0], e[1] + v[1], e[2] + v[2], u[0], u[1], u[2]);
        double oracle[16], ours[16];
        Read(GL_MODELVIEW_MATRIX, oracle);
        // The GLU matrix is still loaded here and is not reset, so the call must replace it;
        // multiplying onto it would fail the comparison.
        GLPerspective_cls::SetModelOrProjectionViewOnGL(p, GL_MODELVIEW);
        Read(GL_MODELVIEW_MATRIX, ours);
        // In the label, 0 to 2 are the fixed poses, 3 to 8 the axes 1 to 6, 9 to 12 the yaw steps
        // and 13 the rolled camera.
        ExpectMatrixNear(ours, oracle, 1e-6, "pose " + std::to_string(k));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GuiProjection, PerspectiveOrthoAndWideningEqualGlu)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    PositionAndDirection_cls pose = Pose(0, 0, 8, 0, 0, -1, 0, 1, 0);
    double oracle[16], ours[16];
    struct Case {
        int w, h;
        double angle;
    } cases[] = {{640, 480, 35}, {300, 900, 60}, {1000, 1000, 120}};
    for (const Case& c : cases) {
        GLPerspective_cls proj(c.w, c.h, c.angle, 0.03, 5000);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(c.angle, double(c.w) / c.h, 0.03, 5000);
        Read(GL_PROJECTION_MATRIX, oracle);
        proj.SetViewportOnGL();
        proj.SetPerspectiveOnGL(pose, false);
        Read(GL_PROJECTION_MATRIX, ours);
        ExpectMatrixNear(ours, oracle, 1e-6, "perspective " + std::to_string(c.w));

        proj.mbPerspective = false;
        // The orthographic half height is half the distance to the anchor: 8 gives 4, and at 640 x
        // 480 a half width of 5.33. The cast gives the reference single precision for this value.
        double half = float(0.5 * pose.GetDistanceToAnc()), aspect = double(c.w) / c.h;
        // No glMatrixMode here: this relies on SetPerspectiveOnGL having left GL_PROJECTION
        // current, otherwise the reference would be built on another stack.
        glLoadIdentity();
        // The near plane is negative, so the depth range also reaches behind the camera.
        glOrtho(-half * aspect, half * aspect, -half, half, -5000, 5000);
        Read(GL_PROJECTION_MATRIX, oracle);
        proj.SetViewportOnGL();
        proj.SetPerspectiveOnGL(pose, false);
        Read(GL_PROJECTION_MATRIX, ours);
        ExpectMatrixNear(ours, oracle, 1e-6, "ortho " + std::to_string(c.w));
    }
    // Widening by a wide clip: the vertical angle grows so the horizontal one is the set angle
    // spread over the clip width.
    GLPerspective_cls wide(800, 400, 40, 0.1, 100);
    wide.SetClipSize(800, 400);
    // The clip is twice as wide as high, so the tangent of the half angle doubles: tan 20 = 0.364
    // becomes 0.728, and 40 degrees grow to about 72.1.
    double a = 2.0 * std::atan(std::tan(40 * 3.14159 / 360.0) * 2.0) * 180.0 / 3.14159;
    glLoadIdentity();
    gluPerspective(a, 2.0, 0.1, 100);
    Read(GL_PROJECTION_MATRIX, oracle);
    wide.SetViewportOnGL();
    wide.SetPerspectiveOnGL(pose, true);
    Read(GL_PROJECTION_MATRIX, ours);
    ExpectMatrixNear(ours, oracle, 1e-6, "widened");
}

TEST(GuiProjection, TilesCoverTheUntiledFrustum)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    PositionAndDirection_cls pose = Pose(0, 0, 8, 0, 0, -1, 0, 1, 0);
    const double nearPlane = 0.5, farPlane = 100;
    for (int n : {2, 3}) {
        GLPerspective_cls full(512, 512, 50, nearPlane, farPlane);
        full.SetViewportOnGL();
        full.SetPerspectiveOnGL(pose, false);
        double m[16];
        // In a symmetric frustum m[0] is near / half width and m[5] near / half height, so
        // dividing the near distance by them recovers the extents.
        Read(GL_PROJECTION_MATRIX, m);
        // Extent of the untiled frustum at the near plane, from GLU's matrix.
        double halfW = nearPlane / m[0], halfH = nearPlane / m[5];
        for (int k = 0; k < n * n; ++k) {
            GLPerspective_cls tile(512, 512, 50, nearPlane, farPlane);
            tile.mbTiled = true;
            tile.mTilesPerSide = n;
            tile.mTileIndex = k;
            tile.SetViewportOnGL();
            tile.SetPerspectiveOnGL(pose, false);
            double ours[16], oracle[16];
            Read(GL_PROJECTION_MATRIX, ours);
            // Tiles run left to right, then bottom to top. The brackets around k / n keep it an
            // integer row: with n = 3, k = 5 is column 2, row 1, so l = halfW / 3 and b = -halfH /
            // 3.
            double l = -halfW + 2 * halfW * (k % n) / n, b = -halfH + 2 * halfH * (k / n) / n;
            glLoadIdentity();
            glFrustum(l, l + 2 * halfW / n, b, b + 2 * halfH / n, nearPlane, farPlane);
            Read(GL_PROJECTION_MATRIX, oracle);
            ExpectMatrixNear(ours, oracle, 1e-5, "tile " + std::to_string(k) + " of " + std::to_string(n));
        }
    }
}

TEST(GuiProjection, TwoDMatrixPairRestoresStacks)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    GLint depthP0, depthM0, depthP1, depthM1, mode;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthP0);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthM0);
    GLPerspective_cls::Push2DMatrix(200, 100);
    double m[16], oracle[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    glMatrixMode(GL_PROJECTION);
    // The reference is built on an extra level and popped again, so Pop2DMatrix finds the stacks
    // as Push2DMatrix left them.
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, 200, 0, 100);
    glGetDoublev(GL_PROJECTION_MATRIX, oracle);
    glPopMatrix();
    ExpectMatrixNear(m, oracle, 1e-9, "2D");
    GLPerspective_cls::Pop2DMatrix();
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthP1);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthM1);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(depthP0, depthP1);
    EXPECT_EQ(depthM0, depthM1);
    // The test left GL_PROJECTION current before the pop, so Pop2DMatrix itself must select the
    // model-view mode.
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST(CameraProperty, DepthExpression)
{
    RecordingMsgBox boxes;
    RecordingMenuSink log;  // Lua errors go to the main window's log
    GLCameraProperty_cls prop(3);
    EXPECT_EQ(prop.mCConfItemList.GetTag(), "Panel3Camera");
    float mn = 0, mx = 0;
    prop.GetMinAndMax(mn, mx, 1.0f, 0.5);
    EXPECT_FLOAT_EQ(mn, 0.03f);
    EXPECT_FLOAT_EQ(mx, 5000.0f);
    prop.mCExpression.mStr = "return min, max * 2";
    prop.GetMinAndMax(mn, mx, 1.0f, 0.5);
    // Each evaluation starts from the stored planes, not from the last result: 5000 * 2 here, and
    // 5000 again once an expression fails below.
    EXPECT_FLOAT_EQ(mx, 10000.0f);
    prop.mCExpression.mStr = "return t + nt, 'x'";
    prop.GetMinAndMax(mn, mx, 1.0f, 0.5);
    EXPECT_FLOAT_EQ(mn, 1.5f);
    // A result that is not a number becomes 0 and does not count as an error.
    EXPECT_FLOAT_EQ(mx, 0.0f);
    EXPECT_TRUE(boxes.Boxes().empty());
    // A broken expression keeps the stored planes and is reported once, not every frame.
    prop.mCExpression.mStr = "return min +";
    for (int i = 0; i < 3; ++i) {
        prop.GetMinAndMax(mn, mx, 0, 0);
        EXPECT_FLOAT_EQ(mn, 0.03f);
        EXPECT_FLOAT_EQ(mx, 5000.0f);
    }
    // Unlike the previous expression this one compiles and fails only when run; the stored planes
    // must cover that case too.
    prop.mCExpression.mStr = "error('boom')";
    prop.GetMinAndMax(mn, mx, 0, 0);
    std::vector<wxString> b = log.Texts(6057);
    // Four failing calls leave just two texts, so repeated failures of the same expression add
    // nothing to the log.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(b[0].EndsWith("OpenGL Depth::"));
    EXPECT_TRUE(b[1].Contains("boom"));
    EXPECT_TRUE(boxes.Boxes().empty());
    // Settings text round trip.
    wxString text;
    prop.Serialize(text);
    // The failing expression is still written out unchanged, so the user's text is not lost on
    // saving.
    EXPECT_TRUE(text.Contains("GLExpression=error('boom')"));
}

TEST(CameraProperty, CameraStructureTexts)
{
    PositionAndDirection_cls p;
    Position_cls anc;
    CameraStructure_cls spherical(p, anc, 50, false, false, false, true);
    EXPECT_EQ(spherical.GetPovStrCameraType(), "\tfisheye");
    // The last flag selects the fisheye camera, which replaces the given 50 degrees by a full 360.
    EXPECT_FLOAT_EQ(spherical.GetAngleOverride(50), 360);
    EXPECT_EQ(CameraStructure_cls(p, anc, 50, false, true, false, false).GetPovStrCameraType(), "\torthographic");
    EXPECT_EQ(CameraStructure_cls(p, anc, 50, false, false, true, false).GetPovStrCameraType(), "\tspherical");
    EXPECT_EQ(CameraStructure_cls(p, anc, 50, false, false, false, false).GetPovStrCameraType(), "\tperspective");
    // The first flag alone leaves the angle as passed in.
    EXPECT_FLOAT_EQ(CameraStructure_cls(p, anc, 50, true, false, false, false).GetAngleOverride(50), 50);
}
