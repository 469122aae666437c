// Colour-curve scalars and colours of the drawn snapshot on small tables: dependence kinds,
// lazy computation, alpha rules, downsizing multiplier, colours from data and alpha expressions.
#include "InterpTestSupport.h"
#include "PDATA/ColorWorkers.h"
#include "PDATA/SnapDataModifier.h"
#include "APPEARANCE/DrawOption.h"
#include "RecordingMenuSink.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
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

// The 16-bit channels (4096 = 1.0) of particle i. The exact figures of the rules are those of
// the wide form: a snapshot built compact is coloured again wide (the forms' agreement is
// checked in ColorForm below).
uint16_t* ColourOf(SnapData_cls& s, GLAttribute_cls** attrs, int i)
{
    s.EnsureWideColor(attrs);
    return s.color[i];
}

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
        EXPECT_TRUE(std::equal(want, want + 4, ColourOf(s, attrs.get(), 3)));
    }
    attrs.a0.mCAlphaType.mValue = 1;  // base 1, radius 0.5: 4 capped at the maximum 1
    {
        SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
        EXPECT_EQ(ColourOf(s, attrs.get(), 0)[3], 4096);
        SnapData_cls ten(a->Block, attrs.get(), 0, 10, 0, 0, true);
        EXPECT_EQ(ColourOf(ten, attrs.get(), 10)[3], 5 * 4096);  // step 10: alpha times 5
        attrs.a0.mCAlphaMax.mValue = 4;
        ten.ReconstructData(a->Block, attrs.get(), 0, 10, 0, 0, true);
        EXPECT_EQ(ColourOf(ten, attrs.get(), 0)[3], 61440);  // 4 x 5 saturates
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
        EXPECT_EQ(ColourOf(s, attrs.get(), 1)[0], 4080) << classify;
        EXPECT_EQ(ColourOf(s, attrs.get(), 1)[1], 2048) << classify;
        EXPECT_EQ(ColourOf(s, attrs.get(), 1)[2], 0) << classify;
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
        EXPECT_EQ(ColourOf(s, attrs.get(), 1)[0], 1024) << classify;
        EXPECT_EQ(ColourOf(s, attrs.get(), 1)[1], 3072) << classify;
        EXPECT_EQ(ColourOf(s, attrs.get(), 1)[3], 2048) << classify;
        // Out-of-range results clamp to 0..1; alpha 1 times the curve alpha 1.
        attrs.a0.mCExpAlpha.mStr = "return 2 + x";
        s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
        EXPECT_EQ(ColourOf(s, attrs.get(), 1)[3], 4096) << classify;
        // A failing expression leaves 0.5 and is reported once, not per particle or worker.
        RecordingMenuSink sink;
        attrs.a0.mCExpAlpha.mStr = "return nil + alpha";
        s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
        EXPECT_EQ(ColourOf(s, attrs.get(), 1)[3], 2048) << classify;
        const auto texts = sink.Texts(6057);
        ASSERT_EQ(texts.size(), 1u) << classify;
        EXPECT_TRUE(texts[0].EndsWith("Alpha Depend::")) << texts[0];
    }
}

// Installs a snapshot modifier with a body as the program's one for the scope.
struct ScopedModifier {
    SnapDataModifier_cls modifier;
    SnapDataModifier_cls* previous;
    explicit ScopedModifier(const char* body) : previous(SnapDataModifier_cls::mspCInstance.load())
    {
        modifier.SetExpression(body);
        SnapDataModifier_cls::mspCInstance.store(&modifier);
    }
    ~ScopedModifier() { SnapDataModifier_cls::mspCInstance.store(previous); }
};

// The colour form each build picks: compact bytes where every channel stays in [0, 1] (and then
// within 1/255 of the wide result), the wide channels where a channel leaves it or the
// modifier runs; the wide figures are the 16-bit ones exactly.
TEST(ColorForm, ChosenPerPassAndEqualToTheWideResult)
{
    struct Case {
        const char* name;
        int step;
        std::function<void(TypeAttributes&, PDataBlock_cls*)> setUp;
        const char* modifierBody;
        int reasons;  // 0: compact
    };
    const Case cases[] = {
        {"in-range curve", 1,
         [](TypeAttributes& t, PDataBlock_cls*) {
             ColorCurve_cls* c = t.a0.GetColorCurve(0);
             c->mCUseColorCurve.mValue = true;
             c->mCDependType.mValue = 3;  // x position over 0..40
             c->mCScalingMax.mValue = 40;
             t.a0.mCAlphaFactor.mValue = 0.3f;
         },
         nullptr, SnapData_cls::WIDE_NONE},
        {"data bytes", 1,
         [](TypeAttributes& t, PDataBlock_cls*) {
             ColorCurve_cls* c = t.a0.GetColorCurve(0);
             c->mCUseColorCurve.mValue = true;
             c->mCDependType.mValue = 11;
         },
         nullptr, SnapData_cls::WIDE_NONE},
        {"alpha factor above 1", 1, [](TypeAttributes& t, PDataBlock_cls*) { t.a0.mCAlphaFactor.mValue = 3; },
         nullptr, SnapData_cls::WIDE_OUT_OF_RANGE},
        {"alpha times the downsizing multiplier", 10,
         [](TypeAttributes& t, PDataBlock_cls*) { t.a0.mCAlphaFactor.mValue = 0.5f; }, nullptr,
         SnapData_cls::WIDE_OUT_OF_RANGE},
        {"alpha by radius above 1", 1,
         [](TypeAttributes& t, PDataBlock_cls* b) {
             t.a0.mCAlphaType.mValue = 1;  // base^2 / r^2, capped at the maximum 4
             t.a0.mCAlphaMax.mValue = 4;
             b->Radius[7] = 0.5f;
         },
         nullptr, SnapData_cls::WIDE_OUT_OF_RANGE},
        {"modifier in use", 1, [](TypeAttributes&, PDataBlock_cls*) {}, "C.SetDataRadius(1)",
         SnapData_cls::WIDE_MODIFIER},
    };
    for (int classify : {0, 1}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + " classify " + std::to_string(classify);
            ScopedOptions o(classify);
            TypeAttributes attrs;
            auto a = MakeSnap(0, 41, 0, 0.0);
            for (int i = 0; i < 41; ++i) {
                a->Block->Pos[i][0] = static_cast<float>(i);
                for (int k = 0; k < 4; ++k)
                    a->Block->ColorRGBA[i][k] = static_cast<uint8_t>(i * 6 + k * 17);
            }
            c.setUp(attrs, a->Block);
            std::unique_ptr<ScopedModifier> modifier;
            if (c.modifierBody)
                modifier = std::make_unique<ScopedModifier>(c.modifierBody);
            SnapData_cls s(a->Block, attrs.get(), 0, c.step, 0, 0, true);
            EXPECT_EQ(s.GetWideColorReasons(), c.reasons) << what;
            EXPECT_EQ(s.GetColor().IsCompact(), c.reasons == SnapData_cls::WIDE_NONE) << what;
            EXPECT_TRUE((s.color == nullptr) != (s.color8 == nullptr)) << what << ": one form only";
            // The same build coloured wide: the reference.
            SnapData_cls wide(a->Block, attrs.get(), 0, c.step, 0, 0, true);
            wide.EnsureWideColor(attrs.get());
            ASSERT_NE(wide.color, nullptr) << what;
            for (int i = 0; i < 41; i += c.step) {
                float got[4], want[4];
                s.GetColor().Get4f(static_cast<size_t>(i), got);
                wide.GetColor().Get4f(static_cast<size_t>(i), want);
                for (int k = 0; k < 4; ++k) {
                    if (s.color)
                        ASSERT_EQ(s.color[i][k], wide.color[i][k]) << what << " particle " << i;
                    else
                        ASSERT_NEAR(got[k], want[k], 1.0f / 255.0f) << what << " particle " << i;
                }
            }
            if (c.reasons == SnapData_cls::WIDE_OUT_OF_RANGE && c.step == 1 && !c.modifierBody) {
                EXPECT_GT(s.color[7][3], 4096) << what << ": the value above 1 is kept";
            }
        }
    }
    // The data's own bytes are drawn as they are.
    {
        ScopedOptions o(0);
        TypeAttributes attrs;
        ColorCurve_cls* c = attrs.a0.GetColorCurve(0);
        c->mCUseColorCurve.mValue = true;
        c->mCDependType.mValue = 11;
        auto a = MakeSnap(0, 2, 0, 0.0);
        const uint8_t bytes[4] = {255, 128, 1, 200};
        std::copy(bytes, bytes + 4, a->Block->ColorRGBA[1]);
        SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
        ASSERT_TRUE(s.GetColor().IsCompact());
        EXPECT_TRUE(std::equal(bytes, bytes + 3, s.color8[1]));
        EXPECT_EQ(s.color8[1][3], std::lround(200 / 256.0 * 255));
    }
}

// A snapshot object keeps the form its last build needed: a scene whose colours leave [0, 1]
// starts wide at the next build (one pass per frame, not a compact pass and a wide one), and
// goes back to bytes one build after they are in range again. A reader's request stays.
TEST(ColorForm, RebuildsKeepTheFormTheLastBuildNeeded)
{
    ScopedOptions o(1);
    TypeAttributes attrs;
    auto a = MakeSnap(0, 20, 0, 0.0);
    attrs.a0.mCAlphaFactor.mValue = 2;
    SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_EQ(s.GetWideColorReasons(), SnapData_cls::WIDE_OUT_OF_RANGE);
    attrs.a0.mCAlphaFactor.mValue = 0.5f;
    s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
    ASSERT_NE(s.color, nullptr) << "still wide: the last build needed it";
    EXPECT_EQ(s.color[3][3], 2048);
    s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
    ASSERT_TRUE(s.GetColor().IsCompact());
    EXPECT_EQ(s.color8[3][3], 128);
    s.EnsureWideColor(attrs.get());
    EXPECT_EQ(s.color[3][3], 2048);
    s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_EQ(s.GetWideColorReasons(), SnapData_cls::WIDE_READER);
    EXPECT_EQ(s.color[3][3], 2048);
}

}  // namespace
