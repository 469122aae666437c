// The DataBox filter without a display: the pose in the six Euler orders against frames turned
// here about their own axes, the anchor as pivot, camera poses taken into the box, the inverse
// scale the billboard drawer asks the World controller for, and the POV-Ray transform by influence.
#include "APP/Main.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <cmath>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// v turned right-handed about the unit axis k (Rodrigues).
void Turn(double* v, const double* k, double degrees)
{
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const double x[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i)
        v[i] = v[i] * c + x[i] * s + k[i] * kv * (1 - c);
}

class DataBoxFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
        mWorld = FilterCtrl_cls::GetPCCtrl(2);
        ASSERT_NE(mWorld, nullptr);
    }
    void TearDown() override
    {
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    FilterDataBoxData_cls* AddBox()
    {
        auto* d = static_cast<FilterDataBoxData_cls*>(
            mWorld->GetPCBase(mWorld->AddFilter(1, -1, nullptr, nullptr, nullptr, nullptr))->GetPCData());
        d->SetInitValueScale(1, 1, 1);  // as the Filter menu's entry keys it
        return d;
    }
    // The world place of data point p by the box's current pose (its GL matrix and scale).
    static void World(const FilterDataBoxData_cls* d, const double* p, double* out)
    {
        double m[16];
        d->currentPose.GetGLMatrix(m);
        double q[3];
        for (int k = 0; k < 3; ++k)
            q[k] = p[k] * d->currentPose.mCPosition.mScale[k];
        for (int r = 0; r < 3; ++r)
            out[r] = m[r] * q[0] + m[4 + r] * q[1] + m[8 + r] * q[2] + m[12 + r];
    }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
    FilterCtrl_cls* mWorld = nullptr;
};
}  // namespace

// Each order turns the box about its own current axes in the listed sequence, about the anchor,
// then scales and moves it; the pose comes through the World controller's frame update.
TEST_F(DataBoxFilter, SixEulerOrdersAnchorScaleAndTranslate)
{
    const int applied[6][3] = {{2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};
    const double T[3] = {5, -1, 2}, R[3] = {30, -50, 70}, S[3] = {2, 0.5, 3}, A[3] = {0.5, 1, -2};
    FilterDataBoxData_cls* d = AddBox();
    d->SetInitValueTrans(T[0], T[1], T[2]);
    d->SetInitValueRot(R[0], R[1], R[2]);
    d->SetInitValueScale(S[0], S[1], S[2]);
    d->mpCAnchor->SetKeyFrame(A, true, -1, -1);
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        d->mCRotateOrder.mValue = order;
        mWorld->UpdateInterpolatedValue(-1);
        double frame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int axis : applied[order]) {
            const double k[3] = {frame[axis][0], frame[axis][1], frame[axis][2]};
            for (auto& v : frame)
                Turn(v, k, R[axis]);
        }
        const double p[3] = {0.3, -0.7, 1.1};
        double expect[3], got[3];
        for (int r = 0; r < 3; ++r) {
            expect[r] = T[r] + A[r];
            for (int c = 0; c < 3; ++c)
                expect[r] += frame[c][r] * (S[c] * p[c] - A[c]);
        }
        World(d, p, got);
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(got[r], expect[r], 1e-9);
    }
    d->mCRotateOrder.mValue = 9;  // unknown: no turn
    mWorld->UpdateInterpolatedValue(-1);
    EXPECT_NEAR(d->currentPose.mCDirection.mView[0], 1, 1e-12);
    EXPECT_NEAR(d->currentPose.mCDirection.mUp[2], 1, 1e-12);
}

TEST_F(DataBoxFilter, AnchorIsThePivot)
{
    FilterDataBoxData_cls* d = AddBox();
    d->SetInitValueRot(0, 0, 90);
    const double anchor[3] = {1, 0, 0};
    d->mpCAnchor->SetKeyFrame(anchor, true, -1, -1);
    mWorld->UpdateInterpolatedValue(-1);
    const double p[3] = {1, 0, 0}, q[3] = {0, 0, 0};
    double a[3], b[3];
    World(d, p, a);
    World(d, q, b);
    EXPECT_NEAR(a[0], 1, 1e-9);
    EXPECT_NEAR(a[1], 0, 1e-9);
    EXPECT_NEAR(b[0], 1, 1e-9);  // the origin swings round the pivot to (1, -1, 0)
    EXPECT_NEAR(b[1], -1, 1e-9);
}

// A camera pose taken into the box and put back through the box's matrix is where it was; its
// axes turn with the box but do not scale.
TEST_F(DataBoxFilter, CameraPoseIntoTheBox)
{
    FilterDataBoxData_cls* d = AddBox();
    d->SetInitValueTrans(3, 4, -2);
    d->SetInitValueRot(10, 20, 30);
    d->SetInitValueScale(2, 2, 4);
    d->mCRotateOrder.mValue = 4;
    const double anchor[3] = {0, 0, 1.5};
    d->mpCAnchor->SetKeyFrame(anchor, true, -1, -1);
    mWorld->UpdateInterpolatedValue(-1);
    PositionAndDirection_cls camera(7, -3, 12, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    PositionAndDirection_cls inBox = camera;
    d->CalcRelativePositionAll(inBox, -1);
    double back[3];
    World(d, inBox.mCPosition.mPos, back);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back[k], camera.mCPosition.mPos[k], 1e-4);
    double m[16];
    d->currentPose.GetGLMatrix(m);
    const double* v = inBox.mCDirection.mView;
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2], camera.mCDirection.mView[r], 1e-5);
}

// The drawers' inverse scale: the identity without a valid box, 1/s per axis, and the fixed large
// value for a zero scale.
TEST_F(DataBoxFilter, InverseScaleThroughTheWorldController)
{
    double m[16];
    mWorld->GetMatrixDataboxScaleInvd(m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0);
    FilterDataBoxData_cls* d = AddBox();
    d->SetInitValueScale(4, 0, 0.5);
    mWorld->UpdateInterpolatedValue(-1);
    mWorld->GetMatrixDataboxScaleInvd(m);
    EXPECT_DOUBLE_EQ(m[0], 0.25);
    EXPECT_NEAR(m[5], 1000000003995.8029, 1e-3);
    EXPECT_DOUBLE_EQ(m[10], 2.0);
    EXPECT_EQ(m[15], 1.0);
    d->mCFilterValid.mValue = false;
    mWorld->GetMatrixDataboxScaleInvd(m);
    EXPECT_EQ(m[5], 1.0);
}

// The POV-Ray transform: scale, turn about the anchor, translate; the objects get none with
// influence "Particle Only".
TEST_F(DataBoxFilter, PovTransformByInfluence)
{
    FilterDataBoxData_cls* d = AddBox();
    d->SetInitValueTrans(5, 0, 0);
    d->SetInitValueRot(0, 0, 90);
    const double anchor[3] = {1, 0, 0};
    d->mpCAnchor->SetKeyFrame(anchor, true, -1, -1);
    for (unsigned influence : {0u, 1u, 2u}) {
        d->mCDataBoxInfluence.mValue = influence;
        wxString particles, objects;
        d->GetStrPovModelView(particles, -1, 0);
        d->GetStrPovModelView(objects, -1, 1);
        EXPECT_TRUE(particles.Contains("rotate")) << particles;
        EXPECT_TRUE(particles.Contains("translate")) << particles;
        EXPECT_EQ(objects.empty(), influence == 0) << objects;
    }
}
