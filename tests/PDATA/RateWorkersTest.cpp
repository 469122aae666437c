// Rate workers: the linear and Hermite formulas, the periodic rules, pairless and unpaired
// particles, and the minimal-image arithmetic.
#include "InterpTestSupport.h"
#include "PDATA/BlockInterpolation.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <wx/arrstr.h>

namespace {

// Pins the motion between two snapshots on cases small enough to work out by hand. Most tests
// build the snapshots with MakeSnap, place particles, let RunDriver give the first block its
// interpolation, then read the rates or draw through SnapData_cls at a chosen time. The
// interpolation sits on the first block but depends on the second, so releasing the second ends
// it. The wrap arithmetic and the box's own settings and calibration are tested without the
// driver.
void SetPos(PDataSnap_cls& s, int i, float x, float y, float z)
{
    s.Block->Pos[i][0] = x;
    s.Block->Pos[i][1] = y;
    s.Block->Pos[i][2] = z;
}

TEST(RateWorkers, LinearRateAndScalars)
{
    auto a = MakeSnap(0, 1, 0, 0.0);
    // The interval of 0.5 doubles every difference: x from 1 to 2 gives 2, z from 3 to 1 gives -4,
    // value1 from 0 to -1 gives -2.
    auto b = MakeSnap(1, 1, 0, 0.5);
    SetPos(*a, 0, 1, 2, 3);
    SetPos(*b, 0, 2, 2, 1);
    b->Block->Radius[0] = 2;
    b->Block->Value1[0] = -1;
    RunDriver(*a, *b, 0);
    BlockInterpolation_cls::Rates r;
    a->Block->Interpolation().RatesOf(*a->Block->Pointers, 0, r);
    EXPECT_FLOAT_EQ(r.vel[0], 2);
    EXPECT_FLOAT_EQ(r.vel[1], 0);
    EXPECT_FLOAT_EQ(r.vel[2], -4);
    EXPECT_FLOAT_EQ(r.radius, 2);
    EXPECT_FLOAT_EQ(r.value1, -2);
    // Readers of the velocities (colour curves, scripts, the exporter) get the rates.
    float (*v)[3] = a->Block->GetVelocities();
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0][0], 2);
    EXPECT_FLOAT_EQ(v[0][2], -4);
    TypeAttributes attrs;
    SnapData_cls snap(a->Block, attrs.get(), 0.25, 1, 0, 0, true);
    // Compares pointers: the drawn snapshot must hand out the block's own rate array, not a second
    // copy.
    EXPECT_EQ(snap.GetVelocity(), v);
    // Start plus rate times 0.25: 1 + 2 * 0.25 for x and for the radius, 0 - 2 * 0.25 for value1.
    EXPECT_FLOAT_EQ(snap.position[0][0], 1.5f);
    EXPECT_FLOAT_EQ(snap.radius[0], 1.5f);
    EXPECT_FLOAT_EQ(snap.value1[0], -0.5f);
}

TEST(RateWorkers, LinearVelocitiesAreMadeWhenTheFileGaveNone)
{
    auto a = MakeSnap(0, 2, 0, 0.0);
    auto b = MakeSnap(1, 2, 0, 2.0);
    a->Block->UseVelocity = false;
    a->Block->Allocate(2);
    // Allocating again replaces the arrays MakeSnap filled, so the scalars and positions are set
    // once more.
    a->Block->Radius[0] = a->Block->Radius[1] = 1;
    a->Block->Value1[0] = a->Block->Value1[1] = 0;
    const long before = a->Block->GetUsedMemoryKB();
    SetPos(*a, 0, 0, 0, 0);
    SetPos(*a, 1, 1, 1, 1);
    SetPos(*b, 0, 4, 0, 0);
    SetPos(*b, 1, 1, 1, 1);
    EXPECT_EQ(a->Block->GetVelocities(), nullptr);  // not interpolated yet: the file's (none)
    RunDriver(*a, *b, 0);
    // Compared before the velocities are asked for again, so an array made on that request cannot
    // enter the figure.
    EXPECT_EQ(a->Block->GetUsedMemoryKB(), before);  // the job holds nothing per particle
    float (*v)[3] = a->Block->GetVelocities();
    ASSERT_NE(v, nullptr);
    // A move of 4 over an interval of 2; particle 1 has the same position in both snapshots, hence
    // 0.
    EXPECT_FLOAT_EQ(v[0][0], 2);
    EXPECT_FLOAT_EQ(v[1][1], 0);
}

TEST(RateWorkers, ReleasingTheNextStepDropsTheInterpolation)
{
    auto a = MakeSnap(0, 1, 0, 0.0);
    auto b = MakeSnap(1, 1, 0, 1.0);
    SetPos(*b, 0, 2, 0, 0);
    RunDriver(*a, *b, 0);
    // Set by hand so that the check after the release shows the flag being cleared.
    a->InterpolationStarted = true;
    ASSERT_TRUE(a->Block->Interpolation().IsValid());
    // The release of b has to reach back to a: its interpolation and both flags go, or a would
    // still count as interpolated towards data that is gone.
    b->ReleaseData();
    EXPECT_FALSE(a->Block->Interpolation().IsValid());
    EXPECT_FALSE(a->InterpolationStarted.load());
    EXPECT_FALSE(a->InterpolationFinished.load());
    // Drawn between the steps meanwhile: the particle stays where it is.
    TypeAttributes attrs;
    SnapData_cls snap(a->Block, attrs.get(), 0.5, 1, 0, 0, true);
    // Were the old rate of 2 still applied, x would be 1 here.
    EXPECT_FLOAT_EQ(snap.position[0][0], 0);
}

TEST(RateWorkers, HermiteSmoothStep)
{
    auto a = MakeSnap(0, 1, 1, 0.0);
    auto b = MakeSnap(1, 1, 1, 1.0);
    // Zero velocity at both ends and a move of 1 in unit time give 3t^2 - 2t^3, hence the
    // coefficients 3 and -2. At t = 0.5 that is 0.75 - 0.25 = 0.5.
    SetPos(*b, 0, 1, 0, 0);
    RunDriver(*a, *b, 0);
    BlockInterpolation_cls::Rates r;
    a->Block->Interpolation().RatesOf(*a->Block->Pointers, 0, r);
    EXPECT_FLOAT_EQ(r.c2[0], 3);
    EXPECT_FLOAT_EQ(r.c3[0], -2);
    TypeAttributes attrs;
    SnapData_cls snap(a->Block, attrs.get(), 0.5, 1, 0, 0, true);
    EXPECT_FLOAT_EQ(snap.position[0][0], 0.5f);
}

// One particle's start and end on x and z; y stays 0. Two axes are enough to set a periodic
// direction against one that is free in a type 1 box.
struct PeriodicRow {
    int interp, type, effect;
    float x0, x1, z0, z1;
    float wantX, wantZ;  // drawn at the end of the interval (t = dt = 1)
};

// L = 10 on every axis; z is periodic only for type 2.
TEST(RateWorkers, PeriodicRules)
{
    // Wanted positions are not folded back into the box: x from 9.5 to 0.5 is a displacement of
    // -9, which wraps to +1 and ends at 10.5.
    const PeriodicRow rows[] = {
        {0, 1, 0, 9.5f, 0.5f, 9.5f, 0.5f, 10.5f, 0.5f},   // xy box: x wraps, z crosses the box
        {0, 1, 1, 9.5f, 0.5f, 9.5f, 0.5f, 9.5f, 0.5f},    // effect 1: x stands still
        {0, 2, 0, 9.5f, 0.5f, 0.5f, 9.5f, 10.5f, -0.5f},  // xyz box: both wrap
        {0, 2, 0, 0.0f, 5.0f, 5.0f, 0.0f, 5.0f, 0.0f},    // exactly half a box is not wrapped
        {1, 2, 0, 0.1f, 0.9f, 0.9f, 0.1f, -0.1f, 1.1f},   // Hermite: same image as the linear rule
        {1, 1, 1, 9.5f, 0.5f, 1.0f, 2.0f, 9.5f, 2.0f},    // Hermite effect 1: x stays, z moves
    };
    for (const PeriodicRow& r : rows) {
        // The Hermite row of the xyz box uses a unit box instead of 10: 0.1 to 0.9 is +0.8, wraps
        // to -0.2 and ends at -0.1.
        const float L = r.interp == 1 && r.type == 2 ? 1.0f : 10.0f;
        // Installed before the driver runs and kept through both draws; each row gets a fresh box,
        // so no setting carries over.
        ScopedBox box(r.type, r.effect, L);
        auto a = MakeSnap(0, 1, r.interp, 0.0);
        auto b = MakeSnap(1, 1, r.interp, 1.0);
        SetPos(*a, 0, r.x0, 0, r.z0);
        SetPos(*b, 0, r.x1, 0, r.z1);
        RunDriver(*a, *b, 0);
        TypeAttributes attrs;
        SnapData_cls snap(a->Block, attrs.get(), 1.0, 1, 0, 0, true);
        EXPECT_NEAR(snap.position[0][0], r.wantX, 1e-5) << "interp " << r.interp << " type " << r.type;
        EXPECT_NEAR(snap.position[0][2], r.wantZ, 1e-5) << "interp " << r.interp << " type " << r.type;
        SnapData_cls half(a->Block, attrs.get(), 0.5, 1, 0, 0, true);
        // The end position alone would also fit a curve that leaves x0 and comes back; the halfway
        // draw rules that out.
        if (r.interp == 1 && r.effect == 1) {
            EXPECT_FLOAT_EQ(half.position[0][0], r.x0);  // velocity forced to 0 on x
        }
        if (r.interp == 1 && r.effect == 0) {
            EXPECT_NEAR(half.position[0][0], 0.0f, 1e-5);  // half of the -0.2 move from 0.1
        }
    }
}

TEST(RateWorkers, PairlessAndUnpairedParticles)
{
    // Pairing by index: with 1000 particles against 990, the last ten have no partner.
    for (int interp : {0, 1}) {
        auto a = MakeSnap(0, 1000, interp, 0.0);
        auto b = MakeSnap(1, 990, interp, 1.0);
        for (int i = 0; i < 1000; ++i) {
            SetPos(*a, i, float(i), 0, 0);
            a->Block->Vel[i][1] = 1;  // the file's velocity (Hermite)
        }
        for (int i = 0; i < 990; ++i) {
            SetPos(*b, i, float(i) + 1, 1, 0);
            b->Block->Vel[i][1] = 1;
        }
        RunDriver(*a, *b, 0);
        TypeAttributes attrs;
        SnapData_cls snap(a->Block, attrs.get(), 0.5, 1, 0, 0, true);
        // Both kinds agree here: x velocities are 0, so the cubic covers half of the move from 10
        // to 11 at half time, as the line does.
        EXPECT_FLOAT_EQ(snap.position[10][0], 10.5f);
        // Pairless: linear stands still, Hermite keeps its own velocity.
        EXPECT_FLOAT_EQ(snap.position[995][0], 995);
        EXPECT_FLOAT_EQ(snap.position[995][1], interp == 1 ? 0.5f : 0.0f);
    }
    // ID pairing where an ID vanished: both kinds stand still.
    for (int interp : {0, 1}) {
        auto a = MakeSnap(0, 3, interp, 0.0);
        auto b = MakeSnap(1, 2, interp, 1.0);
        // IDs 1, 2, 4 against 1, 4: indices 0 and 2 pair with 0 and 1, and ID 2 finds nothing.
        a->Block->IDLong[0] = 1, a->Block->IDLong[1] = 2, a->Block->IDLong[2] = 4;
        b->Block->IDLong[0] = 1, b->Block->IDLong[1] = 4;
        for (int i = 0; i < 3; ++i) {
            SetPos(*a, i, 0, 0, 0);
            // Makes standing still visible: an unpaired particle that kept this velocity would be
            // drawn at 3, not 0.
            a->Block->Vel[i][0] = 3;
        }
        SetPos(*b, 0, 1, 0, 0);
        SetPos(*b, 1, 2, 0, 0);
        // Both ID pairing modes must draw the same positions, the second run starting on a block
        // that already has an interpolation.
        for (int mode : {1, 2}) {
            RunDriver(*a, *b, mode);
            TypeAttributes attrs;
            SnapData_cls snap(a->Block, attrs.get(), 1.0, 1, 0, 0, true);
            EXPECT_NEAR(snap.position[0][0], 1.0f, 1e-5) << interp << mode;
            EXPECT_FLOAT_EQ(snap.position[1][0], 0.0f) << interp << mode;
            EXPECT_NEAR(snap.position[2][0], 2.0f, 1e-5) << interp << mode;
        }
    }
}

TEST(RateWorkers, WrapDisplacementIsSafe)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(Periodic::WrapDisplacement(0.8f, 1.0f), -0.2f);
    EXPECT_FLOAT_EQ(Periodic::WrapDisplacement(-0.8f, 1.0f), 0.2f);
    // More than one whole box is taken off: 3.3 loses 3.
    EXPECT_FLOAT_EQ(Periodic::WrapDisplacement(3.3f, 1.0f), 0.3f);
    // Exactly half a box keeps its sign in both directions; only a longer displacement wraps.
    EXPECT_FLOAT_EQ(Periodic::WrapDisplacement(0.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(Periodic::WrapDisplacement(-0.5f, 1.0f), -0.5f);
    // Infinity and NaN come back as they went in, and a box length of zero or infinity turns
    // wrapping off.
    EXPECT_EQ(Periodic::WrapDisplacement(inf, 1.0f), inf);
    EXPECT_TRUE(std::isnan(Periodic::WrapDisplacement(nan, 1.0f)));
    EXPECT_FLOAT_EQ(Periodic::WrapDisplacement(0.8f, 0.0f), 0.8f);
    EXPECT_FLOAT_EQ(Periodic::WrapDisplacement(0.8f, inf), 0.8f);
    // The quotient 3e38 / 1e-30 is beyond the float range, so only a finite result is asked for,
    // not a particular value.
    const float huge = Periodic::WrapDisplacement(3e38f, 1e-30f);
    EXPECT_TRUE(std::isfinite(huge));
    EXPECT_FALSE(Periodic::IsJump(inf, 1.0f));
}

TEST(PeriodicBoundary, DefaultsSizeAndSettings)
{
    PeriodicBoundary_cls box;
    float v[3];
    box.GetBoundaryVector(v, 0);
    EXPECT_EQ(v[0], 10);
    EXPECT_TRUE(box.IsOrthographic());
    // The centre is minus half the box on each axis, so doubling the x size below moves only x,
    // from -5 to -10.
    EXPECT_EQ(box.GetCenter(), (std::vector<float>{-5, -5, -5}));
    ASSERT_TRUE(box.ReadStrLine("PeriodicSize=2 1 1"));
    box.GetBoundaryVector(v, 0);
    EXPECT_EQ(v[0], 20);
    EXPECT_EQ(box.GetCenter(), (std::vector<float>{-10, -5, -5}));
    PeriodicBoundary_cls copy;
    // Feeds the serialized text back line by line, so each setting must be readable on its own.
    for (const wxString& line : wxSplit(box.Serialize(), '\n'))
        copy.ReadStrLine(line);
    EXPECT_EQ(copy.mCBoxSize.mValues[0], 2);
    EXPECT_TRUE(box.Serialize().StartsWith("PeriodicType=0\nPeriodicSize="));
    // An x part in the second base vector tilts the box; a NaN in that place must not pass as a
    // right angle either.
    box.mCBaseVector[1].mValues[0] = 3;
    EXPECT_FALSE(box.IsOrthographic());
    box.mCBaseVector[1].mValues[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(box.IsOrthographic());
}

TEST(PeriodicBoundary, CalibratesFromTheDrawnSnapshot)
{
    PeriodicBoundary_cls box;
    // With no snapshot the default length of 10 stays.
    box.AutoCalculate(nullptr);
    float v[3];
    box.GetBoundaryVector(v, 0);
    EXPECT_EQ(v[0], 10);
    TypeAttributes attrs;
    auto empty = MakeSnap(0, 0, 0, 0.0);
    SnapData_cls none(empty->Block, attrs.get(), 0, 1, 0, 0, true);
    // A snapshot without particles has no extent to measure; the length becomes 20 rather than
    // staying at 10.
    box.AutoCalculate(&none);
    box.GetBoundaryVector(v, 2);
    EXPECT_EQ(v[2], 20);
    auto s = MakeSnap(0, 2, 0, 0.0);
    SetPos(*s, 0, 1, 2, 3);
    SetPos(*s, 1, 4, -2, 3);
    SnapData_cls snap(s->Block, attrs.get(), 0, 1, 0, 0, true);
    // Lengths follow the particles' extent: y from -2 to 2 gives 4, and z, equal for both, gives 0
    // and replaces the earlier 20.
    box.AutoCalculate(&snap);
    box.GetBoundaryVector(v, 1);
    EXPECT_EQ(v[1], 4);
    box.GetBoundaryVector(v, 2);
    EXPECT_EQ(v[2], 0);
}

}  // namespace
