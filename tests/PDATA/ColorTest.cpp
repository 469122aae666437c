// Colour-curve scalars and colours of the drawn snapshot on small tables: dependence kinds,
// lazy computation, alpha rules, downsizing multiplier, colours from data and alpha expressions.
#include "InterpTestSupport.h"
#include "PDATA/ColorWorkers.h"
#include "APPEARANCE/DrawOption.h"
#include "RecordingMenuSink.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

struct ScopedOptions {
    DrawOption_cls options;
    DrawOption_cls* previous;
    explicit ScopedOptions(int classify) : previous(GLAttribute_cls::mspCDrawOptionLink)
    {
        options.mCClassify.mValue = classify;
        GLAttribute_cls::mspCDrawOptionLink = &options;
    }
    ~ScopedOptions() { GLAttribute_cls::mspCDrawOptionLink = previous; }
};

// One particle at (3, 4, 0) with velocity (1, 2, 3), 64-bit ID 42, radius 2.
std::unique_ptr<PDataSnap_cls> OneParticle()
{
    auto a = MakeSnap(0, 3, 0, 0.0);
    PDataBlock_cls* b = a->Block;
    for (int i = 0; i < 3; ++i) {
        b->Pos[i][0] = 3, b->Pos[i][1] = 4, b->Pos[i][2] = 0;
        b->Vel[i][0] = 1, b->Vel[i][1] = 2, b->Vel[i][2] = 3;
        b->IDLong[i] = 42;
        b->Radius[i] = 2;
    }
    return a;
}

TEST(ColorScalars, DependenceKinds)
{
    struct Row { int kind; float want; } rows[] = {{2, 5}, {3, 3}, {4, 4}, {5, 0}, {7, 1}, {8, 2}, {9, 3}, {10, 42}};
    for (int classify : {0, 1}) {
        ScopedOptions o(classify);
        TypeAttributes attrs;
        auto a = OneParticle();
        SnapData_cls snap(a->Block, attrs.get(), 0, 1, 0, 0, true);
        for (const Row& r : rows) {
            ColorCurve_cls* c = attrs.a0.GetColorCurve(0);
            c->mCUseColorCurve.mValue = true;  // a curve that is off keeps the array it has
            c->mCDependType.mValue = static_cast<unsigned>(r.kind);
            float* out = nullptr;
            snap.SetPValue1(&out, &attrs.a0, 0, 0);
            ASSERT_NE(out, nullptr);
            EXPECT_FLOAT_EQ(out[0], r.want) << "kind " << r.kind << " classify " << classify;
        }
    }
}

TEST(ColorScalars, MissingArraysAndSpecialKinds)
{
    ScopedOptions o(0);
    TypeAttributes attrs;
    auto a = MakeSnap(0, 3, 0, 0.0);
    a->Block->UseRadius = false;
    a->Block->UseIDLong = false;
    a->Block->UseID = false;
    a->Block->Allocate(3);
    for (int i = 0; i < 3; ++i) {
        a->Block->Type[i] = 0;
        for (int k = 0; k < 3; ++k)
            a->Block->Pos[i][k] = a->Block->Vel[i][k] = 0;
        a->Block->Value1[i] = 0;
    }
    SnapData_cls snap(a->Block, attrs.get(), 0, 1, 0, 0, true);
    ColorCurve_cls* c = attrs.a0.GetColorCurve(0);
    c->mCUseColorCurve.mValue = true;
    float* out = nullptr;
    c->mCDependType.mValue = 1;  // radius without radii: 1.0
    snap.SetPValue1(&out, &attrs.a0, 0, 0);
    EXPECT_EQ(out[2], 1.0f);
    c->mCDependType.mValue = 10;  // ID without IDs: the index
    snap.SetPValue1(&out, &attrs.a0, 0, 0);
    EXPECT_EQ(out[2], 2.0f);
    EXPECT_EQ(snap.value1DashDepend[0], 10);
    out[2] = -1;  // a second request for the same kind computes nothing
    snap.SetPValue1(&out, &attrs.a0, 0, 0);
    EXPECT_EQ(out[2], -1.0f);
    c->mCDependType.mValue = 11;
    snap.SetPValue1(&out, &attrs.a0, 0, 0);
    EXPECT_EQ(out, nullptr);
    c->mCDependType.mValue = 3;
    snap.SetPValue1(&out, &attrs.a0, -1, 0);  // -1 returns the existing array untouched
    EXPECT_EQ(out[2], -1.0f);
}

uint16_t* ColourOf(SnapData_cls& s, int i) { return s.color[i]; }

TEST(Colors, RulesOnSmallTables)
{
    ScopedOptions o(0);
    TypeAttributes attrs;
    ColorCurve_cls* c = attrs.a0.GetColorCurve(0);
    c->mCConstantColor.mValues[0] = 1, c->mCConstantColor.mValues[1] = 0.5f;
    c->mCConstantColor.mValues[2] = 0, c->mCConstantColor.mValues[3] = 1;
    auto a = MakeSnap(0, 12, 0, 0.0);
    for (int i = 0; i < 12; ++i)
        a->Block->Radius[i] = 0.5f;
    attrs.a0.mCAlphaFactor.mValue = 0.5f;
    {
        SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
        const uint16_t want[4] = {4096, 2048, 0, 2048};
        EXPECT_TRUE(std::equal(want, want + 4, ColourOf(s, 3)));
    }
    attrs.a0.mCAlphaType.mValue = 1;  // base 1, radius 0.5: 4 capped at the maximum 1
    {
        SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
        EXPECT_EQ(ColourOf(s, 0)[3], 4096);
        SnapData_cls ten(a->Block, attrs.get(), 0, 10, 0, 0, true);
        EXPECT_EQ(ColourOf(ten, 10)[3], 5 * 4096);  // step 10: alpha times 5
        attrs.a0.mCAlphaMax.mValue = 4;
        ten.ReconstructData(a->Block, attrs.get(), 0, 10, 0, 0, true);
        EXPECT_EQ(ColourOf(ten, 0)[3], 61440);  // 4 x 5 saturates
    }
    EXPECT_FLOAT_EQ(ThreadSnapInterpColor_cls::GetDownsizeAlphaFactor(1), 1);
    EXPECT_NEAR(ThreadSnapInterpColor_cls::GetDownsizeAlphaFactor(4), 3.328f, 1e-6);
    EXPECT_FLOAT_EQ(ThreadSnapInterpColor_cls::GetDownsizeAlphaFactor(10), 5);
    // Bytes for drawing saturate: 1.0 and anything above is 255, never a wrapped value.
    for (auto [channel, byte] : std::vector<std::pair<uint16_t, int>>{{0, 0}, {2048, 128}, {4079, 254},
                                                                        {4096, 255}, {61440, 255}, {65535, 255}})
        EXPECT_EQ(ThreadSnapInterpColor_cls::ToByte(channel), byte) << channel;
}

TEST(Colors, ColoursFromData)
{
    for (int classify : {0, 1}) {
        ScopedOptions o(classify);
        TypeAttributes attrs;
        ColorCurve_cls* c = attrs.a0.GetColorCurve(0);
        c->mCUseColorCurve.mValue = true;
        c->mCDependType.mValue = 11;
        auto a = MakeSnap(0, 2, 0, 0.0);
        a->Block->ColorRGBA[1][0] = 255, a->Block->ColorRGBA[1][1] = 128;
        a->Block->ColorRGBA[1][2] = 0, a->Block->ColorRGBA[1][3] = 255;
        SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
        EXPECT_EQ(ColourOf(s, 1)[0], 4080) << classify;
        EXPECT_EQ(ColourOf(s, 1)[1], 2048) << classify;
        EXPECT_EQ(ColourOf(s, 1)[2], 0) << classify;
    }
}

TEST(Colors, CurveLookupAndAlphaExpression)
{
    for (int classify : {0, 1}) {
        ScopedOptions o(classify);
        TypeAttributes attrs;
        ColorCurve_cls* c = attrs.a0.GetColorCurve(0);
        c->mCUseColorCurve.mValue = true;  // default keys: green at 0 to red at 1
        c->mCDependType.mValue = 3;        // x position
        c->mCScalingMax.mValue = 4;
        attrs.a0.mCAlphaType.mValue = 2;
        attrs.a0.mCAlphaFactor.mValue = 0.5f;
        attrs.a0.mCExpAlpha.mStr = "return alpha";
        auto a = MakeSnap(0, 2, 0, 0.0);
        a->Block->Pos[1][0] = 1;  // curve position 0.25
        SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
        EXPECT_EQ(ColourOf(s, 1)[0], 1024) << classify;
        EXPECT_EQ(ColourOf(s, 1)[1], 3072) << classify;
        EXPECT_EQ(ColourOf(s, 1)[3], 2048) << classify;
        // Out-of-range results clamp to 0..1; alpha 1 times the curve alpha 1.
        attrs.a0.mCExpAlpha.mStr = "return 2 + x";
        s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
        EXPECT_EQ(ColourOf(s, 1)[3], 4096) << classify;
        // A failing expression leaves 0.5 and is reported once, not per particle or worker.
        RecordingMenuSink sink;
        attrs.a0.mCExpAlpha.mStr = "return nil + alpha";
        s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
        EXPECT_EQ(ColourOf(s, 1)[3], 2048) << classify;
        const auto texts = sink.Texts(6057);
        ASSERT_EQ(texts.size(), 1u) << classify;
        EXPECT_TRUE(texts[0].EndsWith("Alpha Depend::")) << texts[0];
    }
}

}  // namespace
