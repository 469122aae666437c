// Group expressions: the Lua text post-processes the interpolated values at the asked time,
// ids with blanks become valid Lua names, a failing expression is reported once and leaves the
// plain values, and the expression runs in the sandbox.
#include "ParamTestUtil.h"
#include "RecordingLog.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaTable.h"

#include <unistd.h>

namespace {
const wxString kXYZ[3] = {"x", "y", "z"};
const wxString kCamera[3] = {"VAngle", "Clip Min", "Clip Max"};

class GroupExpression : public ParamFixture {
protected:
    // Turns the expression on with the given text (directly, as a project read would).
    static void SetExpression(ParamGroup_cls& g, const wxString& text) {
        g.mCExpression.mValue = true;
        g.mCStrExpression.mStr = text;
    }
    RecordingLog mBoxes;
};
}  // namespace

TEST_F(GroupExpression, ChangesTheValuesAtTheAskedTime) {
    ParamGroup_cls g("Obj Translate", 3, kXYZ, 0x10806, false);
    double key[3] = {1, 4, -2};
    g.SetKeyFrame(key, false, 0.5, -1);
    Parameters_cls::msCurrentDoubleIndex = 0.25;
    Parameters_cls::msCurrentTime = 7.5;

    EXPECT_EQ(g.GetExpressionValue(0.5, -1, 0, false), (std::vector<double>{1, 4, -2}));
    SetExpression(g, "return x,y,z");
    EXPECT_EQ(g.GetExpressionValue(0.5, -1, 0, false), (std::vector<double>{1, 4, -2}));
    // t and nt are those of the frame being shown; index is passed through.
    SetExpression(g, "return x*2, y+nt, t+index");
    EXPECT_EQ(g.GetExpressionValue(0.5, -1, 3, false), (std::vector<double>{2, 4.25, 10.5}));
    // Fewer results than components: the missing ones read as 0, as do non-numbers.
    SetExpression(g, "return 'a', y");
    EXPECT_EQ(g.GetExpressionValue(0.5, -1, 0, false), (std::vector<double>{0, 4, 0}));
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GroupExpression, IdsWithBlanksGiveValidLua) {
    ParamGroup_cls g("Camera Property", 3, kCamera, 0x10006, false);
    EXPECT_EQ(g.mCStrExpression.mStr, "return VAngle,Clip_Min,Clip_Max");
    double key[3] = {45, 0.1, 100};
    g.SetKeyFrame(key, false, 0.0, -1);
    SetExpression(g, g.mCStrExpression.mStr);
    EXPECT_EQ(g.GetExpressionValue(0.0, -1, 0, false), (std::vector<double>{45, 0.1, 100}));
    SetExpression(g, "return VAngle, Clip_Min*10, Clip_Max-Clip_Min*1000");
    EXPECT_EQ(g.GetExpressionValue(0.0, -1, 0, false), (std::vector<double>{45, 1, 0}));
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GroupExpression, ErrorsAreReportedOnceWithTheGroupNameAndKeepPlainValues) {
    struct Case {
        const char* text;
        const char* inMessage;
    };
    const Case cases[] = {
        {"return x +", "nil value"},              // does not compile: script is undefined
        {"error('boom in expression')", "boom in expression"},
        {"return undefinedTable.field", "undefinedTable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mBoxes.Clear();
        ParamGroup_cls g("Light0 Strength", 1, kXYZ, 0x106, false);
        double key[1] = {3};
        g.SetKeyFrame(key, false, 0.0, -1);
        SetExpression(g, c.text);
        EXPECT_EQ(g.GetExpressionValue(0.0, -1, 0, false), (std::vector<double>{3}));
        EXPECT_EQ(g.GetExpressionValue(0.0, -1, 0, false), (std::vector<double>{3}));
        auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << "the state stays closed until the text changes";
        EXPECT_TRUE(boxes[0].message.Contains(c.inMessage)) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.EndsWith("Light0 Strength")) << boxes[0].message;
        // Editing the text rebuilds the state.
        SetExpression(g, "return x*3");
        EXPECT_EQ(g.GetExpressionValue(0.0, -1, 0, false), (std::vector<double>{9}));
        EXPECT_EQ(mBoxes.Boxes().size(), 1u);
    }
}

TEST_F(GroupExpression, RunsInTheSandbox) {
    ParamGroup_cls g("Obj Scale", 3, kXYZ, 0, false);
    SetExpression(g, "return (os.execute == nil and io == nil) and 1 or 0,"
                     " (require == nil and dofile == nil and loadfile == nil) and 1 or 0,"
                     " (debug == nil and package == nil and os.clock ~= nil) and 1 or 0");
    EXPECT_EQ(g.GetExpressionValue(0.0, -1, 0, false), (std::vector<double>{1, 1, 1}));
    EXPECT_TRUE(mBoxes.Boxes().empty());

    const char* marker = "/tmp/p3_group_expression_must_not_exist";
    unlink(marker);
    SetExpression(g, wxString("os.execute('touch ") + marker + "') return 1,1,1");
    EXPECT_EQ(g.GetExpressionValue(0.0, -1, 0, false), (std::vector<double>{0, 0, 0}));
    EXPECT_NE(access(marker, F_OK), 0);
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(mBoxes.Boxes()[0].message.EndsWith("Obj Scale"));
}

// The expression reads the user tables and the particles of the drawn snapshot.
TEST_F(GroupExpression, ReadsTablesAndTheDrawnSnapshot) {
    ParamGroup_cls g("Obj Translate", 3, kXYZ, 0x10806, false);
    double key[3] = {1, 4, -2};
    g.SetKeyFrame(key, false, 0.5, -1);
    LuaTable_cls tables;  // no files: every row reads 0
    SnapRecords_cls* previous = LuaReadSnapData_cls::mspCSnapShotLink.load();
    LuaReadSnapData_cls::SetSnapshotLink(nullptr);
    SetExpression(g, "local px = C.GetDataPosition(0) return x + C.GetTableValue(0, 0), px == nil and 1 or 0, z");
    EXPECT_EQ(g.GetExpressionValue(0.5, -1, 0, false), (std::vector<double>{1, 1, -2}));
    EXPECT_TRUE(mBoxes.Boxes().empty());
    LuaReadSnapData_cls::SetSnapshotLink(previous);
}

// A group expression that never ends is stopped at the deadline and reported once; the plain
// values stand in, and the next call does not run it again.
TEST_F(GroupExpression, RunawayExpressionStopsAtTheDeadlineOnce) {
    const double saved = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(0.2);
    ParamGroup_cls g("Obj Scale", 1, kXYZ, 0x106, false);
    double key[1] = {3};
    g.SetKeyFrame(key, false, 0.0, -1);
    SetExpression(g, "while true do end");
    EXPECT_EQ(g.GetExpressionValue(0.0, -1, 0, false), (std::vector<double>{3}));
    EXPECT_EQ(g.GetExpressionValue(0.0, -1, 0, false), (std::vector<double>{3}));
    auto lines = mBoxes.Boxes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].message.Contains("ran longer than")) << lines[0].message;
    LuaBase_cls::SetDefaultTimeLimit(saved);
}
