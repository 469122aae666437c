// Lua classification, colour and alpha dependence: results and clamps, argument order,
// worker counts by particle count, defined outputs and one message after an error, and the
// drawn snapshot's classification and colour passes through the draw options.
#include "../PDATA/InterpTestSupport.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/LuaDepend.h"
#include "LUA/LuaClassify.h"
#include "CpuClock.h"
#include "RecordingMenuSink.h"
#include "RecordingMsgBox.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
struct ScopedOptions {
    DrawOption_cls options;
    DrawOption_cls* previous;
    int cpus;
    ScopedOptions() : previous(GLAttribute_cls::mspCDrawOptionLink), cpus(ThreadCommon_cls::msCPUCount)
    {
        GLAttribute_cls::mspCDrawOptionLink = &options;
        ThreadCommon_cls::msCPUCount = 8;
    }
    ~ScopedOptions()
    {
        GLAttribute_cls::mspCDrawOptionLink = previous;
        ThreadCommon_cls::msCPUCount = cpus;
    }
};

// n particles at x = index, value1 = index / 10, IDs 1000 + index, radius 2.
std::unique_ptr<PDataSnap_cls> Particles(int n)
{
    auto s = MakeSnap(0, n, 2, 0.0);
    for (int i = 0; i < n; ++i) {
        s->Block->Pos[i][0] = static_cast<float>(i);
        s->Block->Value1[i] = i / 10.0f;
        s->Block->IDLong[i] = 1000 + i;
        s->Block->Radius[i] = 2;
    }
    return s;
}
}  // namespace

TEST(LuaClassify, ResultsAreTruncatedAndClamped)
{
    struct Row {
        const char* expression;
        int want;
    } rows[] = {{"return 0", 0}, {"return 7", 3}, {"return -2", 0}, {"return 2.9", 2},
                {"return -0.5", 0}, {"return 'text'", 0}, {"return 0/0", 0}, {"return 1e300", 3}};
    ScopedOptions o;
    auto a = Particles(50);
    TypeAttributes attrs;
    o.options.mCClassify.mValue = 2;
    for (const Row& r : rows) {
        o.options.mCClassifyExpression.mStr = r.expression;
        SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
        EXPECT_EQ(s.typeNum[r.want], 50) << r.expression;
    }
    EXPECT_EQ(LuaClassify_cls::ToClass(3.0), 3);
    EXPECT_EQ(LuaClassify_cls::ToClass(0.999), 0);
}

TEST(LuaClassify, ArgumentsTimeVariablesAndWorkerTiers)
{
    ScopedOptions o;
    TypeAttributes attrs;
    o.options.mCClassify.mValue = 2;
    // id comes before value1 in the argument list; each is passed under its own name.
    o.options.mCClassifyExpression.mStr = "if id == index and value1 * 10 > index - 0.5 then return frame end return 0";
    auto small = Particles(5000);
    SnapData_cls s(small->Block, attrs.get(), 0, 1, 0.5, 2, true);
    // 32-bit IDs are absent in this block, so id is the index; frame 2 classifies all as 2.
    EXPECT_EQ(s.typeNum[2], 5000);
    DrawOption_cls& live = o.options;
    live.GetTypeClassified(&s, s.ownType);
    EXPECT_EQ(live.miLastThreadCount, 1);
    auto large = Particles(200000);
    o.options.mCClassifyExpression.mStr = "return index % 4";
    SnapData_cls l(large->Block, attrs.get(), 0, 1, 0, 0, true);
    live.GetTypeClassified(&l, l.ownType);
    EXPECT_EQ(live.miLastThreadCount, 3);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(l.typeNum[t], 50000);
    for (int i : {0, 66666, 66667, 133333, 199999})
        EXPECT_EQ(l.ownType[i], i % 4) << i;
}

// A failing expression on a new snapshot leaves every particle in type 0 (none is half
// classified), with one log line and one box.
TEST(LuaClassify, ErrorLeavesTypeZeroAndOneMessage)
{
    ScopedOptions o;
    TypeAttributes attrs;
    RecordingMenuSink sink;
    RecordingMsgBox boxes;
    o.options.mCClassify.mValue = 2;
    auto a = Particles(200000);
    for (const char* bad : {"return (", "if index > 150000 then error('late') end return 3"}) {
        sink.Reset();
        boxes.Clear();
        o.options.mCClassifyExpression.mStr = bad;
        SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
        const auto texts = sink.Texts(6057);
        ASSERT_EQ(texts.size(), 1u) << bad;
        EXPECT_TRUE(texts[0].EndsWith("Classify::")) << texts[0];
        EXPECT_EQ(s.typeNum[0], 200000) << bad;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << bad;
        EXPECT_EQ(boxes.Boxes()[0].caption, "Classification");
    }
    // An empty expression opens nothing and classifies everything as type 0.
    o.options.mCClassifyExpression.mStr = "";
    SnapData_cls e(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_EQ(e.typeNum[0], 200000);
}

TEST(LuaDepend, ColourAndAlphaResults)
{
    ColorCurve_cls curve("T", "T", "1 1 1 1", 0, nullptr);
    GLAttribute_cls attrs(nullptr, 0);
    const int n = 8;
    float pos[n][3] = {};
    float value1[n], radius[n], out[n];
    uint8_t types[n];
    for (int i = 0; i < n; ++i) {
        pos[i][0] = i;
        value1[i] = 0.5f * i;
        radius[i] = 1.0f + i;
        types[i] = static_cast<uint8_t>(i % 2);
    }
    DependArgs_cls a;
    a.end = n;
    a.out = out;
    a.positions = pos;
    a.value1 = value1;
    a.radii = radius;
    a.alpha = 0.25f;
    struct Row {
        bool alpha;
        const char* expression;
        float want0, want5;
    } rows[] = {
        {false, "return value1", 0.0f, 2.5f},  {false, "return 2", 2.0f, 2.0f},
        {false, "return id * 100 + value1", 0.0f, 502.5f},  // no IDs: the index
        {false, "return radius + x + nt", 1.75f, 11.75f},
        {true, "return alpha", 0.25f, 0.25f}, {true, "return 2", 1.0f, 1.0f},
        {true, "return -0.5", 0.0f, 0.0f},   {true, "return x / 10", 0.0f, 0.5f},
    };
    a.normalizedTime = 0.75;
    for (const Row& r : rows) {
        std::fill(out, out + n, -7.0f);
        if (r.alpha) {
            attrs.mCExpAlpha.mStr = r.expression;
            attrs.mCLuaAlphaDepend.OpenLua(3, true);
            a.slot = 3;
            attrs.mCLuaAlphaDepend.CalcDepend(a);
            attrs.mCLuaAlphaDepend.CloseLua(3);
        } else {
            curve.mCDependExpression.mStr = r.expression;
            curve.mCLuaColorDepend.OpenLua(0);
            a.slot = 0;
            curve.mCLuaColorDepend.CalcDepend(a);
            curve.mCLuaColorDepend.CloseLua(0);
        }
        EXPECT_FLOAT_EQ(out[0], r.want0) << r.expression;
        EXPECT_FLOAT_EQ(out[5], r.want5) << r.expression;
    }
    // With a type array only the selected type is evaluated; the others keep their outputs.
    std::fill(out, out + n, -7.0f);
    curve.mCDependExpression.mStr = "return 1";
    curve.mCLuaColorDepend.OpenLua(1);
    a.slot = 1;
    a.types = types;
    a.selectedType = 1;
    curve.mCLuaColorDepend.CalcDepend(a);
    EXPECT_EQ(out[0], -7.0f);
    EXPECT_EQ(out[1], 1.0f);
}

// A colour curve fed by an expression in the drawn snapshot's colour pass, per type.
TEST(LuaDepend, ExpressionCurveInTheColourPass)
{
    ScopedOptions o;
    TypeAttributes attrs;
    auto a = Particles(3000);
    for (int i = 0; i < 3000; ++i)
        a->Block->Type[i] = static_cast<uint8_t>(i % 2);
    ColorCurve_cls* c0 = attrs.a0.GetColorCurve(0);
    ColorCurve_cls* c1 = attrs.a1.GetColorCurve(0);
    for (ColorCurve_cls* c : {c0, c1}) {
        c->mCUseColorCurve.mValue = true;
        c->mCDependType.mValue = 12;
        c->mCScalingMax.mValue = 2999;
    }
    c0->mCDependExpression.mStr = "return index";
    c1->mCDependExpression.mStr = "return 2999 - index";
    SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
    s.EnsureWideColor(attrs.get());  // the exact 16-bit figures; this object stays wide
    // Default keys: red = position, green = 1 - position.
    EXPECT_EQ(s.color[2998][0], static_cast<uint16_t>(2998 / 2999.0f * 4096));
    EXPECT_EQ(s.color[2999][0], 0);
    EXPECT_EQ(s.color[1][1], static_cast<uint16_t>(std::max(0.0f, 1.0f - 2998 / 2999.0f) * 4096));
    // A failing expression: inputs stay at the scale minimum (green), one message.
    RecordingMenuSink sink;
    c0->mCDependExpression.mStr = "return nil .. 1";
    s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_EQ(s.color[2998][0], 0);
    EXPECT_EQ(s.color[2998][1], 4096);
    EXPECT_EQ(sink.Texts(6057).size(), 1u);
}

// A classified snapshot, then expressions that fail part-way or overrun (each particle cheap
// enough that 1024 of them fit in the limit, the whole run far from it): the particles keep
// their previous classes, the run ends within one time limit of its workers (bounded by the
// process's CPU time, which the old per-1024-particles budget exceeded many times over), and
// one box names "Classification" and the cause. A stopped text is not run again until it is
// set anew; an OK in the editor with the same text runs it again.
TEST(LuaClassify, FailedOrOverrunningRunChangesNoClassAndStopsWithinOneLimit)
{
    ScopedOptions o;
    TypeAttributes attrs;
    RecordingMenuSink sink;
    RecordingMsgBox boxes;
    const double limit = LuaBase_cls::GetDefaultTimeLimit();
    const double seconds = 0.2;
    LuaBase_cls::SetDefaultTimeLimit(seconds);
    o.options.mCClassify.mValue = 2;
    auto a = Particles(60000);
    o.options.mCClassifyExpression.mStr = "return index % 2 + 2";
    SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
    ASSERT_EQ(s.typeNum[2], 30000);
    ASSERT_EQ(s.typeNum[3], 30000);
    const std::vector<uint8_t> before(s.type, s.type + s.particleNum);
    struct Case {
        const char* expression;
        const char* cause;
    } cases[] = {{"if index == 500 then error('boom') end return 1", "boom"},
                 {"for k = 1, 40000 do end return 1", "ran longer than"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        boxes.Clear();
        o.options.mCClassifyExpression.mStr = c.expression;
        const double start = testcpu::ProcessSeconds();
        s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
        const double used = testcpu::SecondsSince(start);
        EXPECT_LT(used, o.options.miLastThreadCount * seconds + 1.0) << "the run outlasted its one limit";
        EXPECT_EQ(std::vector<uint8_t>(s.type, s.type + s.particleNum), before);
        const std::vector<RecordedBox> shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Classification");
        EXPECT_TRUE(shown[0].message.StartsWith("Classification: ")) << shown[0].message;
        EXPECT_TRUE(shown[0].message.Contains(c.cause)) << shown[0].message;
        EXPECT_TRUE(shown[0].message.Contains("previous classes")) << shown[0].message;
    }
    // The stopped text waits: the next build costs nothing and says nothing again.
    boxes.Clear();
    double start = testcpu::ProcessSeconds();
    s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_LT(testcpu::SecondsSince(start), seconds);
    EXPECT_TRUE(boxes.Boxes().empty());
    // Set anew (the editor's OK with the same text): it runs, and stops, once more.
    o.options.SetClassifyExpressionCommand(o.options.mCClassifyExpression.mStr);
    s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    // A cheap expression classifies anew.
    o.options.mCClassifyExpression.mStr = "return 1";
    s.ReconstructData(a->Block, attrs.get(), 0, 1, 0, 0, true);
    EXPECT_EQ(s.typeNum[1], 60000);
    LuaBase_cls::SetDefaultTimeLimit(limit);
}
