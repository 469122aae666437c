// Pose types without a display: angles and yaw turns, re-orthonormalisation, navigation,
// matrices (inverse pairs, the pose left unchanged), text form.
#include "VIEW/PositionAndDirection.h"
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// Drives direction and pose objects through their own methods and checks the resulting fields,
// with no GL context needed. Dir goes through Setv, which builds the whole frame from view and up,
// while the constructors take the vectors as given. A direction holds vectors, angles and a
// running yaw turn count, so the turning test rotates, re-orthonormalises and then updates the
// angles, in that order. Position and anchor are stored beside the direction, and the orbit, zoom
// and aim tests check how they move together.
Direction_cls Dir(double vx, double vy, double vz, double ux, double uy, double uz)
{
    double v[3] = {vx, vy, vz}, u[3] = {ux, uy, uz};
    Direction_cls d;
    d.Setv(v, u);
    return d;
}
}  // namespace

TEST(Pose, FreshDirectionYawFollowsViewVector)
{
    EXPECT_NEAR(Direction_cls(0, 1, 0, 0, 0, 1, -1, 0, 0).mYaw, 90, 1e-3);
    Direction_cls south(0, -1, 0, 0, 0, 1, 1, 0, 0);
    EXPECT_NEAR(south.mYaw, -90, 1e-3);
    EXPECT_EQ(south.mYawTurns, -1);
    EXPECT_NEAR(Direction_cls(1, 0, 0, 0, 0, 1, 0, -1, 0).mYaw, 0, 1e-3);
}

TEST(Pose, YawTurnsAcrossRaw180AreTracked)
{
    // Start looking along -x+small y (raw yaw just under 180), turn in steps past 180 and back.
    Direction_cls d(-1, 0.05, 0, 0, 0, 1, 0, 0, 0);
    // The right vector was passed as zero, so the frame must be completed before the angles are
    // taken from it.
    d.NormalizeAndOrthogonalize();
    d.mYawTurns = 0;
    d.mPrevRawYaw = 0;
    d.UpdateYPR(false);
    double before = d.mYaw;
    // atan(0.05) is about 2.86 degrees, so the yaw starts near 177.14. The third 1 degree step
    // crosses 180, and the tenth ends near 187.14 - 360 = -172.86.
    ASSERT_LT(before, 180);
    int turns = d.mYawTurns;
    for (int i = 0; i < 10; ++i) {
        d.RotateYaw(1);  // turns the view left (raw yaw grows)
        d.NormalizeAndOrthogonalize();
        d.UpdateYPR(true);
    }
    EXPECT_EQ(d.mYawTurns, turns - 1);
    EXPECT_LT(d.mYaw, 0);  // jumped by -360 when the raw yaw passed 180
    for (int i = 0; i < 10; ++i) {
        d.RotateYaw(-1);
        d.NormalizeAndOrthogonalize();
        d.UpdateYPR(true);
    }
    // Turning back must undo the count as well, or the yaw would stay a full 360 degrees off after
    // every there-and-back move.
    EXPECT_EQ(d.mYawTurns, turns);
    EXPECT_NEAR(d.mYaw, before, 1e-6);
}

TEST(Pose, VerticalViewHasFiniteAngles)
{
    // Looking straight down is pitch +90. The view has no horizontal part here, so yaw and roll
    // have no unique value and need only be finite.
    Direction_cls d(0, 0, -1, 0, 1, 0, 1, 0, 0);
    EXPECT_TRUE(std::isfinite(d.mRoll));
    EXPECT_NEAR(d.mPitch, 90, 1e-3);
    // Slightly denormalised input must not produce NaN through asin.
    Direction_cls e(0, 0, -1.0000001, 0, 1, 0, 1, 0, 0);
    EXPECT_TRUE(std::isfinite(e.mPitch));
    EXPECT_TRUE(std::isfinite(e.mRoll));
}

TEST(Pose, ParallelUpFallsBackToDefaultFrame)
{
    // Up is a multiple of view, so their cross product is zero and gives no right vector. Setv
    // then replaces all three vectors, the given view included.
    Direction_cls d = Dir(1, 0, 0, 2, 0, 0);
    EXPECT_EQ(d.mView[2], -1);
    EXPECT_EQ(d.mUp[1], 1);
    EXPECT_EQ(d.mRight[0], 1);
}

TEST(Pose, AxisViews)
{
    // Each row is view, then up. The two views along z take y as up, since z would be parallel to
    // them.
    const double table[6][6] = {{1, 0, 0, 0, 0, 1},  {-1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1},
                                {0, -1, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 0},  {0, 0, -1, 0, 1, 0}};
    for (int axis = 1; axis <= 6; ++axis) {
        Direction_cls d = Dir(0.3, 0.4, 0.5, 0, 0, 1);
        d.SetDirection(axis);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(d.mView[i], table[axis - 1][i]) << axis;
            EXPECT_DOUBLE_EQ(d.mUp[i], table[axis - 1][3 + i]) << axis;
        }
    }
    Direction_cls d = Dir(0.3, 0.4, 0.5, 0, 0, 1);
    Direction_cls copy = d;
    // Only 1 to 6 name an axis; another number must leave the direction as it was.
    d.SetDirection(7);
    EXPECT_TRUE(d == copy);
}

TEST(Pose, CopyKeepsAnchorAndFactors)
{
    PositionAndDirection_cls p(1, 2, 3, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    double anc[3] = {4, 5, 6};
    p.SetAncPos(anc);
    p.SetSensitivity(2.5);
    PositionAndDirection_cls copy(p);
    EXPECT_DOUBLE_EQ(copy.GetDistanceToAnc(), p.GetDistanceToAnc());
    EXPECT_DOUBLE_EQ(copy.mSensitivity, 2.5);
    PositionAndDirection_cls assigned;
    assigned = p;
    EXPECT_DOUBLE_EQ(assigned.mAnc[2], 6);
}

TEST(Pose, PointAtOwnPositionChangesNothing)
{
    PositionAndDirection_cls p(1, 2, 3, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    double anc[3] = {9, 9, 9};
    p.SetAncPos(anc);
    PositionAndDirection_cls before = p;
    double same[3] = {1, 2, 3};
    // The vector from the position to itself has no direction, so both the view and the old anchor
    // must survive.
    p.PointAt(same);
    EXPECT_TRUE(p == before);
    EXPECT_EQ(p.mAnc[0], 9);
    double target[3] = {11, 2, 3};
    p.PointAt(target);
    EXPECT_NEAR(p.mCDirection.mView[0], 1, 1e-12);
    EXPECT_EQ(p.mAnc[0], 11);
}

TEST(Pose, TrackBallKeepsDistanceAndClampsMotion)
{
    PositionAndDirection_cls p(0, 0, 10, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    PositionAndDirection_cls q = p;
    p.TrackBall(0, 0, 0.1, 0.05);
    EXPECT_NEAR(p.GetDistanceToAnc(), 10, 1e-5);
    // Motion beyond 0.2 per call is clamped: 0.5 and 5 give the same result.
    PositionAndDirection_cls a = q, b = q;
    a.TrackBall(0, 0, 0.5, 0);
    b.TrackBall(0, 0, 5, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a.mCPosition.mPos[i], b.mCPosition.mPos[i], 1e-5);
    // Orbiting keeps the camera looking at the anchor.
    double toAnc[3] = {-p.mCPosition.mPos[0], -p.mCPosition.mPos[1], -p.mCPosition.mPos[2]};
    // The anchor is the origin, so the negated position points at it. Dividing the dot product by
    // this length gives a cosine; 0.999 allows about 2.6 degrees off.
    double n = std::sqrt(toAnc[0] * toAnc[0] + toAnc[1] * toAnc[1] + toAnc[2] * toAnc[2]);
    EXPECT_NEAR((toAnc[0] * p.mCDirection.mView[0] + toAnc[1] * p.mCDirection.mView[1] +
                 toAnc[2] * p.mCDirection.mView[2]) / n, 1.0, 1e-3);
}

TEST(Pose, ZoomAndTranslate)
{
    PositionAndDirection_cls p(0, 0, 10, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    // The anchor is at the origin, so -0.5 halves the distance from 10 to 5.
    p.Zoom(0, -0.5);
    EXPECT_NEAR(p.mCPosition.mPos[2], 5, 1e-6);
    p.Translate(1, 0, 4);
    EXPECT_NEAR(p.mCPosition.mPos[0], -1, 1e-12);
    p.Translate(0, 1, 0);  // x only: a vertical drag moves nothing
    EXPECT_NEAR(p.mCPosition.mPos[1], 0, 1e-12);
    EXPECT_EQ(p.mAnc[0], 0);
}

TEST(Pose, MatricesAreInversesAndLeaveThePoseAlone)
{
    PositionAndDirection_cls p(1, -2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    double v[3] = {0.3, -0.5, 0.2}, u[3] = {0, 0, 1};
    p.mCDirection.Setv(v, u);
    PositionAndDirection_cls before = p;
    double m[16], inv[16];
    p.GetGLMatrix(m);
    p.GetGLMatrixInvd(inv);
    EXPECT_TRUE(p == before);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Matrices are column-major: m[k * 4 + r] is row r, column k. The sum is therefore one
            // element of m times inv, which must be the identity.
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + r] * inv[c * 4 + k];
            EXPECT_NEAR(s, r == c ? 1 : 0, 1e-12);
        }
    p.mCPosition.mScale[0] = 0;
    p.mCPosition.mScale[1] = 2;
    double s[16];
    p.GetGLMatrixScaleInvd(s);
    // A zero scale cannot be inverted; it yields 1e12, as if it were 1e-12, instead of infinity.
    EXPECT_NEAR(s[0], 1e12, 1e6);
    EXPECT_DOUBLE_EQ(s[5], 0.5);
}

TEST(Pose, TextFormRoundTripsAndRefusesMissingKeys)
{
    PositionAndDirection_cls p(1.5, -2.25, 1e-7, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    wxString text = p.Serialize();
    EXPECT_TRUE(text.StartsWith("Position=1.5 -2.25 1e-07\nDirection=0 0 -1 0 1 0 1 0 0\n"));
    std::wistringstream in(text.ToStdWstring());
    PositionAndDirection_cls q;
    ASSERT_TRUE(q.ReadStrLine(in));
    EXPECT_TRUE(q == p);
    Position_cls pos(7, 7, 7);
    EXPECT_FALSE(pos.ReadStrLine("Pos=1 2 3"));
    EXPECT_EQ(pos.mPos[0], 7);
    // Two numbers are too few. mPos[0] staying 7 shows that values are not stored one by one while
    // reading.
    EXPECT_FALSE(pos.ReadStrLine("Position=1 2"));
    EXPECT_EQ(pos.mPos[0], 7);
}

TEST(Pose, NearPositions)
{
    Position_cls a(0, 0, 0), b(0.5, 0, 0), c(1e-6, 1e-6, 1e-6);
    EXPECT_FALSE(a.IsNearPosition(b));
    EXPECT_TRUE(a.IsNearPosition(c));
}
