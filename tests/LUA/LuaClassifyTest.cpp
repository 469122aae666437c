// The classification script: results clamped to the types 0..3, the argument groups with their
// substitutes, the table and snapshot functions, empty expressions, and errors logged with the tag.
#include "LUA/LuaClassify.h"
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaTable.h"
#include "../PDATA/InterpTestSupport.h"
#include "RecordingLog.h"
#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Classify(const wxString& expression, int n, float (*pos)[3], int32_t* ids = nullptr,
                              float* value1 = nullptr, float* radius = nullptr, uint8_t* types = nullptr)
{
    LuaClassify_cls c;
    std::vector<uint8_t> classes(static_cast<size_t>(n), 9);
    c.OpenLua(3, true, expression);
    c.CalcDepend(3, 0, n, 1, 12, 0.5, 2.0, classes.data(), pos, nullptr, ids, value1, radius, types);
    c.CloseLua(3);
    return classes;
}
}  // namespace


// The texts of the log lines recorded so far.
inline std::vector<wxString> LogTexts(RecordingLog& log)
{
    std::vector<wxString> out;
    for (const RecordedLogLine& line : log.Boxes())
        out.push_back(line.message);
    return out;
}

TEST(LuaClassify, ResultsArgumentsAndSubstitutes)
{
    float pos[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    int32_t ids[4] = {3, 2, 1, 0};
    float value1[4] = {0, 1, 2, 3};
    uint8_t types[4] = {1, 1, 2, 2};
    struct Case {
        const char* expression;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {"return 5", {3, 3, 3, 3}},
        {"return -1", {0, 0, 0, 0}},
        {"return 2.7", {2, 2, 2, 2}},
        {"return 'two'", {0, 0, 0, 0}},
        {"return math.huge", {3, 3, 3, 3}},
        {"return 0/0", {0, 0, 0, 0}},
        {"return x", {0, 1, 2, 3}},
        {"return id", {3, 2, 1, 0}},
        {"return value1 + 0", {0, 1, 2, 3}},
        {"return index", {0, 1, 2, 3}},
        {"return type", {1, 1, 2, 2}},
        {"if frame == 12 and nt == 0.5 and time == 2 then return 1 else return 0 end", {1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Classify(c.expression, 4, pos, ids, value1, nullptr, types), c.expected) << c.expression;
    // Without arrays: id is the index, value1 0, radius 1, type 0.
    EXPECT_EQ(Classify("return id", 4, pos), (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(Classify("return value1 + radius + type", 4, pos), (std::vector<uint8_t>{1, 1, 1, 1}));
    // An empty expression leaves the class bytes untouched.
    EXPECT_EQ(Classify("", 4, pos), (std::vector<uint8_t>{9, 9, 9, 9}));
}

TEST(LuaClassify, ReadsTablesAndSnapshotsAndReportsErrorsWithItsTag)
{
    float pos[3][3] = {};
    LuaTable_cls tables;  // no file: every read gives 0
    EXPECT_EQ(Classify("return C.GetTableValue(index, 0) + 2", 3, pos), (std::vector<uint8_t>{2, 2, 2}));

    // The read-only functions see the drawn frame's snapshot (main set) or the prepared one's.
    SnapRecords_cls* previousMain = LuaReadSnapData_cls::mspCSnapShotLink.load();
    SnapRecords_cls* previousSub = LuaReadSnapData_cls::mspCSnapShotLinkSubThread.load();
    TypeAttributes attrs;
    auto drawn = MakeSnap(0, 3, 2, 0.0, false);
    auto prepared = MakeSnap(1, 3, 2, 0.0, false);
    for (int i = 0; i < 3; ++i) {
        drawn->Block->Type[i] = static_cast<uint8_t>(i);
        prepared->Block->Type[i] = 3;
    }
    SnapData_cls a(drawn->Block, attrs.get(), 0, 1, 0, 0, true);
    SnapData_cls b(prepared->Block, attrs.get(), 0, 1, 0, 0, false);
    EXPECT_EQ(Classify("return C.GetDataType(index)", 3, pos), (std::vector<uint8_t>{0, 1, 2}));
    LuaClassify_cls sub;
    std::vector<uint8_t> classes(3, 9);
    sub.OpenLua(0, false, "return C.GetDataType(index)");
    sub.CalcDepend(0, 0, 3, 1, 0, 0, 0, classes.data(), pos, nullptr, nullptr, nullptr, nullptr, nullptr);
    sub.CloseLua(0);
    EXPECT_EQ(classes, (std::vector<uint8_t>{3, 3, 3}));
    LuaReadSnapData_cls::SetSnapshotLink(previousMain);
    LuaReadSnapData_cls::SetSnapshotLinkSubThread(previousSub);

    // Errors go to the log as the Lua message followed by the tag, once per run.
    RecordingLog log;
    EXPECT_EQ(Classify("return +", 3, pos), (std::vector<uint8_t>{9, 9, 9}));
    EXPECT_EQ(Classify("if index == 1 then error('bad particle') end return 1", 3, pos),
              (std::vector<uint8_t>{1, 9, 9}));
    LuaClassify_cls c;
    LuaClassifyRun_cls run;
    for (int slot = 0; slot < 4; ++slot) {
        c.OpenLua(slot, true, "return nosuchfunction()");
        c.CalcDepend(slot, 0, 3, 1, 0, 0, 0, classes.data(), pos, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &run);
        c.CloseLua(slot);
    }
    const std::vector<wxString> lines = LogTexts(log);
    ASSERT_EQ(lines.size(), 3u);
    for (const wxString& line : lines)
        EXPECT_TRUE(line.EndsWith("Classify::")) << line;
    EXPECT_NE(lines[1].Find("bad particle"), wxNOT_FOUND) << lines[1];
}
