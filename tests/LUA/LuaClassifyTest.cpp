// The classification script: results clamped to the types 0..3, the argument groups with their
// substitutes, table and snapshot functions, empty expressions, and one report per failing slot.
#include "LUA/LuaClassify.h"
#include "LUA/LuaTable.h"
#include "RecordingMsgBox.h"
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

TEST(LuaClassify, ReadsTablesAndReportsErrorsWithItsTag)
{
    float pos[3][3] = {};
    LuaTable_cls tables;  // no file: every read gives 0
    EXPECT_EQ(Classify("return C.GetTableValue(index, 0) + 2", 3, pos), (std::vector<uint8_t>{2, 2, 2}));

    RecordingMsgBox boxes;
    EXPECT_EQ(Classify("return +", 3, pos), (std::vector<uint8_t>{9, 9, 9}));
    EXPECT_EQ(Classify("if index == 1 then error('bad particle') end return 1", 3, pos),
              (std::vector<uint8_t>{1, 9, 9}));
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].message.EndsWith("Classify::")) << shown[0].message;
    EXPECT_NE(shown[1].message.Find("bad particle"), wxNOT_FOUND) << shown[1].message;
    EXPECT_TRUE(shown[1].message.EndsWith("Classify::")) << shown[1].message;
}
