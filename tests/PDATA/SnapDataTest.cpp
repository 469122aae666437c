// The drawn snapshot: empty blocks, reuse rules and stamps, the position pass at a zero and
// a non-zero offset, downsizing, classification modes and the small queries.
#include "InterpTestSupport.h"
#include "APPEARANCE/DrawOption.h"
#include "BASE/UpdateBits.h"
#include <gtest/gtest.h>

namespace {

struct ScopedOptions {
    DrawOption_cls options;
    DrawOption_cls* previous;
    ScopedOptions() : previous(GLAttribute_cls::mspCDrawOptionLink) { GLAttribute_cls::mspCDrawOptionLink = &options; }
    ~ScopedOptions() { GLAttribute_cls::mspCDrawOptionLink = previous; }
};

TEST(SnapData, EmptyBlockHasNoArrays)
{
    TypeAttributes attrs;
    PDataSnap_cls s(nullptr, 0);  // header never read: count -1
    SnapData_cls snap(s.Block, attrs.get(), 0.5, 1, 0, 0, true);
    EXPECT_EQ(snap.particleNum, 0);
    EXPECT_FALSE(snap.isAllocated);
    EXPECT_EQ(snap.position, nullptr);
    EXPECT_EQ(snap.GetVParticleRange(), (std::vector<float>{-10, 10, -10, 10, -10, 10}));
    EXPECT_EQ(snap.GetVCenterOfMass(), (std::vector<float>{0, 0, 0}));
}

TEST(SnapData, ReuseRules)
{
    ScopedOptions o;
    TypeAttributes attrs;
    auto a = MakeSnap(0, 4, 0, 10.0);
    auto other = MakeSnap(0, 4, 0, 10.0);
    SnapData_cls snap(a->Block, attrs.get(), 0.5, 1, 0, 7, true);
    GbSnapDataRefresh = false;
    EXPECT_TRUE(snap.IsItSameSnap(a->Block, 0.5, 1, 7));
    EXPECT_TRUE(snap.IsItSameSnap(a->Block, 0.5, 4, 8));  // step 1 serves every step, frames do not matter
    EXPECT_FALSE(snap.IsItSameSnap(a->Block, 0.25, 1, 7));
    EXPECT_FALSE(snap.IsItSameSnap(other->Block, 0.5, 1, 7));  // same time, another block
    GbSnapDataRefresh = true;
    EXPECT_FALSE(snap.IsItSameSnap(a->Block, 0.5, 1, 7));
    EXPECT_TRUE(snap.IsItSameSnap(a->Block, 0.5, 1, 7));  // the flag was taken
    o.options.mCClassify.mValue = 2;
    EXPECT_FALSE(snap.IsItSameSnap(a->Block, 0.5, 1, 8));
    SnapData_cls four(a->Block, attrs.get(), 0.5, 4, 0, 7, true);
    EXPECT_FALSE(four.IsItSameSnap(a->Block, 0.5, 2, 7));
    // Every build gets a new stamp.
    const uint64_t first = snap.timeStamp;
    snap.ReconstructData(a->Block, attrs.get(), 0.5, 1, 0, 7, true);
    EXPECT_GT(snap.timeStamp, first);
    EXPECT_NE(four.timeStamp, first);
}

TEST(SnapData, LinearOffsetAndQueries)
{
    TypeAttributes attrs;
    auto a = MakeSnap(0, 2, 0, 0.0);
    PDataBlock_cls* b = a->Block;
    for (int k = 0; k < 3; ++k) {
        b->Pos[0][k] = 1;
        b->Pos[1][k] = float(k + 1);
    }
    // The next step a time unit later: rates (2, 0, -1) and radius rate 4 for particle 0.
    auto next = MakeSnap(1, 2, 0, 1.0);
    for (int k = 0; k < 3; ++k)
        next->Block->Pos[1][k] = float(k + 1);
    next->Block->Pos[0][0] = 3, next->Block->Pos[0][1] = 1, next->Block->Pos[0][2] = 0;
    next->Block->Radius[0] = 5;
    RunDriver(*a, *next, 0);
    SnapData_cls snap(b, attrs.get(), 0.5, 1, 0, 0, true);
    EXPECT_FLOAT_EQ(snap.position[0][0], 2);
    EXPECT_FLOAT_EQ(snap.position[0][1], 1);
    EXPECT_FLOAT_EQ(snap.position[0][2], 0.5f);
    EXPECT_FLOAT_EQ(snap.radius[0], 3);
    EXPECT_EQ(snap.GetVParticleRange(), (std::vector<float>{1, 2, 1, 2, 0.5f, 3}));
    EXPECT_DOUBLE_EQ(snap.time, 0.5);
}

TEST(SnapData, DownsizingComputesEveryKthParticle)
{
    ScopedOptions o;
    TypeAttributes attrs;
    const int n = 25000;  // several workers, slices not multiples of the step
    auto a = MakeSnap(0, n, 1, 0.0);
    PDataBlock_cls* b = a->Block;
    auto next = MakeSnap(1, n, 1, 1.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            b->Pos[i][k] = float(i);
            b->Vel[i][k] = 1;
            next->Block->Pos[i][k] = float(i) + 0.3f * float(k);
            next->Block->Vel[i][k] = -0.5f;
        }
    RunDriver(*a, *next, 0);
    SnapData_cls all(b, attrs.get(), 0.5, 1, 0, 0, true);
    SnapData_cls third(b, attrs.get(), 0.5, 3, 0, 0, true);
    for (int i = 0; i < n; i += 3)
        ASSERT_EQ(third.position[i][1], all.position[i][1]) << i;
    // A zero offset without required passes copies everything whatever the step.
    SnapData_cls copy(b, attrs.get(), 0.0, 4, 0, 0, true);
    EXPECT_EQ(copy.position[n - 1][0], float(n - 1));
    // With classification by expression the workers run at t = 0 for every 4th particle.
    o.options.mCClassify.mValue = 2;
    SnapData_cls worked(b, attrs.get(), 0.0, 4, 0, 0, true);
    EXPECT_EQ(worked.position[8][0], 8.0f);
}

TEST(SnapData, ClassificationModes)
{
    ScopedOptions o;
    TypeAttributes attrs;
    auto a = MakeSnap(0, 6, 0, 0.0);
    for (int i = 0; i < 6; ++i)
        a->Block->Type[i] = static_cast<uint8_t>(i % 3);
    SnapData_cls snap(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_EQ(snap.type, a->Block->Type);
    EXPECT_EQ(snap.typeNum[0], 2);
    EXPECT_EQ(snap.typeNum[2], 2);
    o.options.mCClassifyExpression.mStr = "if index < 5 then return 3 else return -9 end";  // -9 clamps to 0
    o.options.mCClassify.mValue = 2;
    snap.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_EQ(snap.typeNum[3], 5);
    EXPECT_EQ(snap.typeNum[0], 1);
    o.options.mCClassify.mValue = 0;  // the first rebuild after an expression zero-fills again
    snap.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_EQ(snap.typeNum[0], 6);
    EXPECT_TRUE(snap.isOwnTypeCleared);
}

}  // namespace

// The drawn velocity is the time derivative of the drawn positions (a central difference of two
// snapshots around the offset), for the linear rate and the cubic's slope, paired by ID; without
// an interpolation job the block's read velocities; zeros past the end.
TEST(SnapData, DrawnVelocityIsTheSlopeOfTheDrawnMotion)
{
    ScopedOptions o;
    TypeAttributes attrs;
    const int n = 5;
    for (int mode : {0, 1}) {
        auto a = MakeSnap(0, n, mode, 0.0, false);
        auto next = MakeSnap(1, n, mode, 2.0, false);
        PDataBlock_cls* b = a->Block;
        for (int i = 0; i < n; ++i) {
            next->Block->ID[i] = n - 1 - i;  // the later file lists them backwards
            for (int k = 0; k < 3; ++k) {
                b->Pos[i][k] = 0.5f * i - 0.25f * k;
                b->Vel[i][k] = 0.1f * (k + 1) - 0.05f * i;
                next->Block->Pos[n - 1 - i][k] = b->Pos[i][k] + 0.3f * (k - 1) + 0.1f * i;
                next->Block->Vel[n - 1 - i][k] = -0.2f * k + 0.03f * i;
            }
        }
        float read[3];
        SnapData_cls before(b, attrs.get(), 0.0, 1, 0, 0, true);
        ASSERT_TRUE(before.GetDrawnVelocity(3, read));
        EXPECT_FLOAT_EQ(read[1], b->Vel[3][1]) << "no job yet: the file's velocity";
        RunDriver(*a, *next, 1);
        const double t = 0.7, h = 1e-2;
        SnapData_cls at(b, attrs.get(), t, 1, 0, 0, true);
        SnapData_cls lo(b, attrs.get(), t - h, 1, 0, 0, true);
        SnapData_cls hi(b, attrs.get(), t + h, 1, 0, 0, true);
        for (int i = 0; i < n; ++i) {
            float v[3];
            ASSERT_TRUE(at.GetDrawnVelocity(i, v));
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(v[k], (hi.position[i][k] - lo.position[i][k]) / (2 * h), 2e-3)
                    << "mode " << mode << " particle " << i << " axis " << k;
        }
        float past[3] = {9, 9, 9};
        EXPECT_FALSE(at.GetDrawnVelocity(n, past));
        EXPECT_EQ(past[0], 0.0f);
    }
}
