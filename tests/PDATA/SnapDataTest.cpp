// The drawn snapshot: empty blocks, reuse rules and stamps, the position pass at a zero and
// a non-zero offset, downsizing, classification modes and the small queries.
#include "InterpTestSupport.h"
#include "APPEARANCE/DrawOption.h"
#include "BASE/UpdateBits.h"
#include "APPEARANCE/ColorCurve.h"
#include "PDATA/BlockInterpolation.h"
#include "PDATA/ColorWorkers.h"
#include "PDATA/SnapDataWorkers.h"
#include <algorithm>
#include <memory>
#include <random>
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

// The position pass in chunks over the team, for every kind of motion, at sizes around the
// worker-count thresholds and the chunk size, every particle or every third: each value written
// is the one particle's own formula (the block's rates, or the interpolation job's rates of that
// particle), to the last bit, and nothing else is written.
TEST(SnapData, ThePositionPassGivesEachParticlesOwnValueAtEverySize)
{
    ScopedOptions o;
    TypeAttributes attrs;
    enum Kind { STEP, RATES_LINEAR, RATES_CUBIC, BLOCKS_LINEAR, BLOCKS_CUBIC, PARTNERS, BOX };
    const char* names[] = {"step", "linear rates", "cubic rates", "linear by index", "cubic by index",
                           "linear by ID", "linear in a periodic box"};
    const int sizes[] = {1, 10000, 10001, 100001, kSnapPassChunk + 1, 3 * kSnapPassChunk + 7};
    const float t = 0.375f;
    for (Kind kind : {STEP, RATES_LINEAR, RATES_CUBIC, BLOCKS_LINEAR, BLOCKS_CUBIC, PARTNERS, BOX})
        for (int n : sizes)
            for (int k : {1, 3}) {
                SCOPED_TRACE(testing::Message() << names[kind] << ", " << n << " particles, step " << k);
                const int mode = kind == STEP ? 2 : kind == RATES_CUBIC || kind == BLOCKS_CUBIC ? 1 : 0;
                auto a = MakeSnap(0, n, mode, 0.0);
                auto next = MakeSnap(1, n, mode, 1.5);
                std::mt19937 gen(static_cast<unsigned>(n * 7 + kind));
                std::uniform_real_distribution<float> u(-4.0f, 4.0f);
                PDataBlock_cls* b = a->Block;
                if (kind == RATES_LINEAR || kind == RATES_CUBIC)
                    b->AllocateDerivativeArrays();
                for (PDataBlock_cls* x : {b, next->Block})
                    for (int i = 0; i < n; ++i) {
                        for (int c = 0; c < 3; ++c) {
                            x->Pos[i][c] = u(gen);
                            if (x->Vel)
                                x->Vel[i][c] = u(gen);
                            if (x->HermiteC2) {
                                x->HermiteC2[i][c] = u(gen);
                                x->HermiteC3[i][c] = u(gen);
                            }
                        }
                        x->Radius[i] = 5.0f + u(gen);
                        x->Value1[i] = u(gen);
                        if (x->RadiusRate)
                            x->RadiusRate[i] = u(gen);
                        if (x->Value1Rate)
                            x->Value1Rate[i] = u(gen);
                    }
                if (kind == PARTNERS)
                    for (int i = 0; i < n; ++i)
                        next->Block->IDLong[i] = (static_cast<int64_t>(i) * 7919) % n;
                std::unique_ptr<ScopedBox> box;
                if (kind == BOX)
                    box = std::make_unique<ScopedBox>(2, 0, 6.0f);
                if (kind >= BLOCKS_LINEAR)
                    RunDriver(*a, *next, kind == PARTNERS ? 1 : 0);
                const BlockInterpolation_cls& job = b->Interpolation();
                ASSERT_EQ(job.IsValid(), kind >= BLOCKS_LINEAR);
                ASSERT_EQ(job.HasPartners(), kind == PARTNERS);
                SnapData_cls snap(b, attrs.get(), t, k, 0, 0, true);
                ASSERT_NE(snap.position, b->Pos);
                BasicDataPointers_cls self;
                self.Pos = b->Pos;
                self.Vel = mode == 1 ? b->Vel : nullptr;
                self.Radius = b->Radius;
                self.Value1 = b->Value1;
                const float t2 = t * t, t3 = t * t * t;
                for (int i = 0; i < n; i += k) {
                    float pos[3], radius, value1;
                    if (kind == STEP) {
                        std::copy(b->Pos[i], b->Pos[i] + 3, pos);
                        radius = b->Radius[i];
                        value1 = b->Value1[i];
                    } else if (kind == RATES_LINEAR || kind == RATES_CUBIC) {
                        for (int c = 0; c < 3; ++c)
                            pos[c] = kind == RATES_LINEAR ? b->Pos[i][c] + b->Vel[i][c] * t
                                                          : b->Pos[i][c] + (b->HermiteC2[i][c] * t2 +
                                                                            b->Vel[i][c] * t + b->HermiteC3[i][c] * t3);
                        radius = b->Radius[i] + b->RadiusRate[i] * t;
                        value1 = b->Value1[i] + b->Value1Rate[i] * t;
                    } else {
                        BlockInterpolation_cls::Rates r;
                        job.RatesOf(self, i, r);
                        for (int c = 0; c < 3; ++c)
                            pos[c] = mode == 0 ? b->Pos[i][c] + r.vel[c] * t
                                               : b->Pos[i][c] + (r.c2[c] * t2 + r.vel[c] * t + r.c3[c] * t3);
                        radius = b->Radius[i] + r.radius * t;
                        value1 = b->Value1[i] + r.value1 * t;
                    }
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(snap.position[i][c], pos[c]) << "particle " << i << " axis " << c;
                    ASSERT_EQ(snap.radius[i], radius) << "particle " << i;
                    ASSERT_EQ(snap.value1[i], value1) << "particle " << i;
                }
            }
}

// The colour pass and the type counts in chunks over the team: a constant colour in the compact and
// the wide form reaches every k-th record and no other, and the counts are the types' own, at
// sizes around the worker-count thresholds and the chunk size.
TEST(SnapData, TheColourPassAndTypeCountsCoverEveryParticleAtEverySize)
{
    ScopedOptions o;
    const int sizes[] = {1, 10001, 100001, kSnapPassChunk - 1, 3 * kSnapPassChunk + 7};
    for (int n : sizes)
        for (int k : {1, 3})
            for (bool wide : {false, true}) {
                SCOPED_TRACE(testing::Message() << n << " particles, step " << k << (wide ? ", wide" : ", compact"));
                TypeAttributes attrs;
                // An alpha factor of 3 takes the alpha above 1, which only the wide form holds (0.2 stays below
                // 1 with the downsized alpha's factor for a step of 3).
                attrs.a0.mCAlphaFactor.mValue = attrs.a0.mCAlphaFactorObj.mValue = wide ? 3.0f : 0.2f;
                // Positions and types alone, as the particles of a plain x y z type file.
                auto a = std::make_unique<PDataSnap_cls>(nullptr, 0);
                a->Block->ArrayMode = a->Block->InterpolateType = 2;
                a->Block->UseVelocity = a->Block->UseRadius = a->Block->UseValue1 = a->Block->UseColorRGBA = false;
                a->Block->UseID = a->Block->UseIDLong = false;
                a->Block->Allocate(n);
                for (int i = 0; i < n; ++i) {
                    std::fill(a->Block->Pos[i], a->Block->Pos[i] + 3, static_cast<float>(i));
                    a->Block->Type[i] = static_cast<uint8_t>((i * 5 + i / 3) % 4);
                }
                o.options.mCClassify.mValue = 0;  // every particle coloured by type 0's attributes
                SnapData_cls snap(a->Block, attrs.get(), 0.25, k, 0, 0, true);
                float rgba[4] = {0, 0, 0, 1};
                if (ColorCurve_cls* c = attrs.a0.GetColorCurve(0))
                    c->GetColor4fScaled(rgba, 0.0f);
                const float alpha = attrs.a0.mCAlphaFactor.mValue * rgba[3] *
                                    ThreadSnapInterpColor_cls::GetDownsizeAlphaFactor(k);
                ASSERT_EQ(snap.color != nullptr, wide);
                uint16_t wideRec[4];
                uint8_t compactRec[4] = {0, 0, 0, 0};
                ThreadSnapInterpColor_cls::Store(wideRec, rgba, alpha);
                if (!wide) {
                    ASSERT_TRUE(ThreadSnapInterpColor_cls::Store8(compactRec, rgba, alpha));
                }
                for (int i = 0; i < n; ++i)
                    for (int q = 0; q < 4; ++q) {
                        const bool written = i % k == 0;
                        if (wide)
                            ASSERT_EQ(snap.color[i][q], written ? wideRec[q] : 0) << "particle " << i;
                        else
                            ASSERT_EQ(snap.color8[i][q], written ? compactRec[q] : 0) << "particle " << i;
                    }
                // "Use Attrib0": the own types, all 0.
                EXPECT_EQ(snap.typeNum[0], n);
                // Types from the data: each counted once.
                o.options.mCClassify.mValue = 1;
                snap.ReconstructData(a->Block, attrs.get(), 0.25, k, 0, 0, true);
                int expected[4] = {0, 0, 0, 0};
                for (int i = 0; i < n; ++i)
                    ++expected[a->Block->Type[i]];
                for (int type = 0; type < 4; ++type)
                    EXPECT_EQ(snap.typeNum[type], expected[type]) << "type " << type;
            }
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
