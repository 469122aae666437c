// The built-in particle generators (against the C library's rand sequence for the seed) and the
// snapshot modifier: worker ranges, the default body, 16 workers against one, errors reported
// once, the settings block and the run inside a drawn-snapshot build.
#include "InterpTestSupport.h"
#include "APPEARANCE/DrawOption.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaModifySnap.h"
#include "PDATA/SnapDataModifier.h"
#include "RecordingLog.h"
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include "CpuClock.h"
#include <sstream>


// The texts of the log lines recorded so far.
inline std::vector<wxString> LogTexts(RecordingLog& log)
{
    std::vector<wxString> out;
    for (const RecordedLogLine& line : log.Boxes())
        out.push_back(line.message);
    return out;
}

TEST(Generators, BallFollowsTheSeededRandSequence)
{
    auto snap = MakeSnap(7, 1, 2, 0.0, false);
    PDataBlock_cls* b = snap->Block;
    EXPECT_FALSE(b->UserDefinedFunction01(0, 2.0f, 0, 0, 0, 0, 0));
    EXPECT_EQ(b->ParticleNumber, 0);

    ASSERT_FALSE(b->UserDefinedFunction01(500, 2.0f, 0, 0, 0, 0, 0));
    ASSERT_EQ(b->ParticleNumber, 500);
    EXPECT_EQ(b->Radius, nullptr);
    EXPECT_EQ(b->ID, nullptr);
    // The oracle: the C library generator seeded with the snapshot index, drawn in the same order.
    std::srand(7);
    for (int i = 0; i < 500; ++i) {
        float x, y, z;
        do {
            x = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f) * 2.0f - 1.0f;
            y = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f) * 2.0f - 1.0f;
            z = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f) * 2.0f - 1.0f;
        } while (x * x + y * y + z * z > 1.0f);
        ASSERT_EQ(b->Pos[i][0], 2.0f * x) << i;
        ASSERT_EQ(b->Pos[i][1], 2.0f * y) << i;
        ASSERT_EQ(b->Pos[i][2], 2.0f * z) << i;
        EXPECT_LE(std::sqrt(x * x + y * y + z * z), 1.0f + 1e-6f);
    }
    // Same index, same cloud; another index, another cloud.
    std::vector<float> first(&b->Pos[0][0], &b->Pos[0][0] + 1500);
    b->UserDefinedFunction01(500, 2.0f, 0, 0, 0, 0, 0);
    EXPECT_EQ(std::memcmp(first.data(), b->Pos, first.size() * sizeof(float)), 0);
    auto other = MakeSnap(8, 1, 2, 0.0, false);
    other->Block->UserDefinedFunction01(500, 2.0f, 0, 0, 0, 0, 0);
    EXPECT_NE(std::memcmp(first.data(), other->Block->Pos, first.size() * sizeof(float)), 0);
}

TEST(Generators, TrigonometricMap)
{
    auto snap = MakeSnap(0, 1, 2, 0.0, false);
    PDataBlock_cls* b = snap->Block;
    ASSERT_FALSE(b->UserDefinedFunction02(1, 0.5f, -1, 2, 1, 1, 1));
    ASSERT_EQ(b->ParticleNumber, 1);
    EXPECT_EQ(b->Pos[0][0], 0.5f);
    EXPECT_EQ(b->Pos[0][1], -1.0f);
    EXPECT_EQ(b->Pos[0][2], 2.0f);
    EXPECT_FLOAT_EQ(b->Value1[0], 0.1f * 0.25f + 0.01f);

    ASSERT_FALSE(b->UserDefinedFunction02(20001, 0.1f, 0.2f, 0.3f, 1.4f, -2.3f, 2.4f));
    // Step 1 applies the map to the start point: products in single precision, sin and cos in
    // double precision, each coordinate rounded to single precision.
    const float x = 0.1f, y = 0.2f, z = 0.3f;
    EXPECT_EQ(b->Pos[1][0], static_cast<float>(std::sin(static_cast<double>(1.4f * y)) -
                                               z * std::cos(static_cast<double>(-2.3f * x))));
    EXPECT_EQ(b->Pos[1][1], static_cast<float>(z * std::sin(static_cast<double>(2.4f * x)) -
                                               std::cos(static_cast<double>(1.5f * y))));
    EXPECT_EQ(b->Pos[1][2], static_cast<float>(std::sin(static_cast<double>(x))));
    // Every ten-thousandth step only nudges x.
    EXPECT_EQ(b->Pos[10000][1], b->Pos[9999][1]);
    EXPECT_EQ(b->Pos[10000][2], b->Pos[9999][2]);
    EXPECT_FLOAT_EQ(b->Pos[10000][0], b->Pos[9999][0] + 0.01f * (10000.0f / 20001.0f));
    EXPECT_FALSE(b->UserDefinedFunction03(5, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(b->ParticleNumber, 20001);
}

TEST(SnapModifier, RangesSettingsAndDefaultBody)
{
    // Ten particles over sixteen workers.
    const int empty[] = {0, 2, 5, 8, 10, 13};
    int covered = 0;
    for (int k = 0; k < 16; ++k) {
        int64_t first, end;
        SnapDataModifier_cls::GetRange(10, k, 16, first, end);
        const bool isEmpty = std::find(std::begin(empty), std::end(empty), k) != std::end(empty);
        EXPECT_EQ(end - first, isEmpty ? 0 : 1) << k;
        EXPECT_EQ(first, covered) << k;
        covered = static_cast<int>(end);
    }
    EXPECT_EQ(covered, 10);
    int64_t first, end;  // 64-bit products: no overflow for large counts
    SnapDataModifier_cls::GetRange(2000000000, 15, 16, first, end);
    EXPECT_EQ(end, 2000000000);

    SnapDataModifier_cls m;
    EXPECT_FALSE(m.DoesUseModifier());  // use on, body "return"
    m.SetExpression(" return");
    EXPECT_TRUE(m.DoesUseModifier());
    m.SetExpression("C.SetDataRadius(2)\nreturn");
    wxString text;
    m.Serialize(text);
    EXPECT_EQ(text, "-BeginConfItemSnapModifier\nSnapModifierUse=1\nSnapModifierExpression=C.SetDataRadius(2)\\nreturn\n"
                    "-EndConfItem\n");
    SnapDataModifier_cls read;
    std::wistringstream in(text.ToStdWstring().substr(text.find('\n') + 1));
    EXPECT_TRUE(read.ReadStrLine(in, "-BeginConfItemSnapModifier"));
    EXPECT_EQ(read.GetExpression(), "C.SetDataRadius(2)\nreturn");
    std::wistringstream none(L"");
    EXPECT_FALSE(read.ReadStrLine(none, "PeriodicType=0"));
    read.SetUse(false);
    EXPECT_FALSE(read.DoesUseModifier());
    EXPECT_TRUE(SnapDataModifier_cls::GetStrVariables().StartsWith("PNum = ParticleNumber\ni = index\n"));
}

namespace {
// A drawn snapshot of n particles with positions (i, 2i, 0) and radii.
struct ModSnap {
    TypeAttributes attrs;
    std::unique_ptr<PDataSnap_cls> source;
    std::unique_ptr<SnapData_cls> snap;
    explicit ModSnap(int n)
    {
        source = MakeSnap(0, n, 2, 0.0, false);
        for (int i = 0; i < n; ++i) {
            source->Block->Pos[i][0] = static_cast<float>(i);
            source->Block->Pos[i][1] = 2.0f * i;
            source->Block->Radius[i] = 1.0f;
        }
        snap = std::make_unique<SnapData_cls>(source->Block, attrs.get(), 0.0, 1, 0.5, 3, true);
    }
};

const char* const kBody =
    "local x, y, z = C.GetDataPosition(i)\n"
    "C.SetDataPosition(x * 2 + math.sin(i), y - frame, z + nt)\n"
    "C.SetDataRadius(C.GetDataRadius(i) + i % 7)\n"
    "C.SetDataColorRGBA(1, 0, 0, 1)\n"
    "if i % 3 == 0 then C.SetDataType(2) end";
}  // namespace

TEST(SnapModifier, SixteenWorkersEqualOneAndCPlusPlus)
{
    const int n = 20000;
    ModSnap a(n), b(n);
    SnapDataModifier_cls m;
    m.SetExpression(kBody);
    m.ModifySnapData(a.snap.get());
    m.ModifySnapData(b.snap.get(), 1);
    const SnapData_cls& s = *a.snap;
    ASSERT_EQ(s.particleNum, n);
    EXPECT_EQ(std::memcmp(s.position, b.snap->position, sizeof(float) * 3 * n), 0);
    EXPECT_EQ(std::memcmp(s.radius, b.snap->radius, sizeof(float) * n), 0);
    EXPECT_EQ(std::memcmp(s.color, b.snap->color, sizeof(uint16_t) * 4 * n), 0);
    EXPECT_EQ(std::memcmp(s.type, b.snap->type, n), 0);
    for (int i : {0, 1, 4999, 12345, n - 1}) {
        EXPECT_FLOAT_EQ(s.position[i][0], static_cast<float>(i * 2 + std::sin(i))) << i;
        EXPECT_FLOAT_EQ(s.position[i][1], 2.0f * i - 3) << i;
        EXPECT_FLOAT_EQ(s.position[i][2], 0.5f) << i;
        EXPECT_EQ(s.radius[i], 1.0f + i % 7) << i;
        EXPECT_EQ(s.color[i][0], 4096);
        EXPECT_EQ(s.color[i][1], 0);
        EXPECT_EQ(s.color[i][3], 4096);
        EXPECT_EQ(s.type[i], 0) << i;  // types come from the data here: the setter leaves them
    }
}

// Bodies may read particles that other workers are changing (here at every range border):
// such reads are race-free (the ThreadSanitizer build checks it) and give old or new values.
TEST(SnapModifier, ReadsAcrossWorkerRangesAreRaceFree)
{
    ModSnap a(1000);
    SnapDataModifier_cls m;
    m.SetExpression("local j = (i + 1) % PNum\nlocal x = C.GetDataPosition(j)\nlocal r, g = C.GetDataColorRGBA(j)\n"
                    "C.SetDataPosition(x + 1, C.GetDataRadius(j), C.GetDataType(j))\nC.SetDataColorRGBA(r, g, 0, 1)\n"
                    "C.SetDataRadius(C.GetDataValue1(j) + 2)");
    m.ModifySnapData(a.snap.get());
    for (int i = 0; i < 1000; ++i) {
        const float next = static_cast<float>((i + 1) % 1000);
        // The neighbour's old x plus one, or its new one (itself already moved on) plus one.
        ASSERT_GE(a.snap->position[i][0], next + 1) << i;
        ASSERT_TRUE(a.snap->position[i][1] == 1.0f || a.snap->position[i][1] == 2.0f) << i;
        ASSERT_EQ(a.snap->radius[i], 2.0f) << i;
    }
}

TEST(SnapModifier, BrokenBodiesAreReportedOnceAndLeaveTheRest)
{
    RecordingLog log;
    ModSnap a(100);
    SnapDataModifier_cls m;
    m.SetExpression("C.SetDataRadius(");  // does not compile
    m.ModifySnapData(a.snap.get());
    std::vector<wxString> lines = LogTexts(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].EndsWith(LuaModifySnap_cls::kErrorTag)) << lines[0];
    EXPECT_EQ(a.snap->radius[50], 1.0f);

    m.SetExpression("C.SetDataRadius(5) if i >= 50 then C.SetDataType(9) end");
    m.ModifySnapData(a.snap.get());
    lines = LogTexts(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].Find("outside 0..3"), wxNOT_FOUND) << lines[1];
    EXPECT_EQ(a.snap->radius[49], 5.0f);
    EXPECT_EQ(a.snap->radius[50], 5.0f);  // written before the failing call
    EXPECT_EQ(a.snap->radius[51], 1.0f);  // the worker stops there

    // The failed body is not run again until it changes.
    a.snap->radius[0] = 1.0f;
    m.ModifySnapData(a.snap.get());
    EXPECT_EQ(a.snap->radius[0], 1.0f);
    EXPECT_EQ(LogTexts(log).size(), 2u);
    m.SetExpression("C.SetDataRadius(6)");
    m.ModifySnapData(a.snap.get());
    EXPECT_EQ(a.snap->radius[0], 6.0f);
    EXPECT_EQ(LogTexts(log).size(), 2u);
}

// An endless body is stopped at the time limit with one message, and the build goes on.
TEST(SnapModifier, EndlessBodyStopsAtTheTimeLimit)
{
    RecordingLog log;
    const double saved = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(0.2);
    ModSnap a(64);
    SnapDataModifier_cls m;
    m.SetExpression("C.SetDataRadius(2) while true do end");
    const double start = testcpu::ProcessSeconds();
    m.ModifySnapData(a.snap.get());
    const double seconds = testcpu::SecondsSince(start);
    LuaBase_cls::SetDefaultTimeLimit(saved);
    EXPECT_LT(seconds, 3.0);
    const std::vector<wxString> lines = LogTexts(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].Contains("ran longer than")) << lines[0];
    EXPECT_TRUE(lines[0].EndsWith(LuaModifySnap_cls::kErrorTag)) << lines[0];
    EXPECT_EQ(a.snap->radius[0], 2.0f);  // the first call of each worker got that far
    EXPECT_EQ(a.snap->radius[1], 1.0f);
}

TEST(SnapModifier, RunsInsideTheDrawnSnapshotBuild)
{
    SnapDataModifier_cls m;
    m.SetExpression("C.SetDataRadius(i + 0.5) if i < 10 then C.SetDataType(3) end");
    SnapDataModifier_cls* previous = SnapDataModifier_cls::mspCInstance.exchange(&m);
    DrawOption_cls options;  // "Use Attrib0": the snapshot's own types, which the body may set
    options.mCClassify.mValue = 0;
    DrawOption_cls* previousOptions = GLAttribute_cls::mspCDrawOptionLink;
    GLAttribute_cls::mspCDrawOptionLink = &options;
    ModSnap a(40);
    EXPECT_EQ(a.snap->radius[7], 7.5f);
    EXPECT_EQ(a.snap->type[9], 3);
    EXPECT_EQ(a.snap->typeNum[0], 30);  // counted after the body ran
    EXPECT_EQ(a.snap->typeNum[3], 10);
    // The body switched off: the next build has the block's values and its own types all 0 again.
    m.SetUse(false);
    a.snap->ReconstructData(a.source->Block, a.attrs.get(), 0.0, 1, 0.5, 4, true);
    EXPECT_EQ(a.snap->radius[7], 1.0f);
    EXPECT_EQ(a.snap->type[9], 0);
    EXPECT_EQ(a.snap->typeNum[0], 40);
    EXPECT_EQ(a.snap->typeNum[3], 0);
    GLAttribute_cls::mspCDrawOptionLink = previousOptions;
    SnapDataModifier_cls::mspCInstance.store(previous);
}
