// The expression calculator: what counts as an expression, values, error reports, and a check
// against the real lua5.2 interpreter.
#include "LUA/LuaMiniCalc.h"
#include "RecordingLog.h"
#include "RecordingMsgBox.h"
#include "LUA/LuaBase.h"
#include "LuaTestRun.h"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include "CpuClock.h"
#include <limits>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


TEST(LuaMiniCalc, WhatCountsAsAnExpression)
{
    // The test does not ask whether Lua can evaluate the text: "2^3" and "math.sqrt(2)" are false
    // here, yet GetValue computes both. A leading minus or an exponent's minus is enough for true,
    // while the plain number "12.5" is false.
    struct Case {
        const char* text;
        bool expr;
    } cases[] = {{"2*3", true},   {"10/4", true},         {"-5", true},  {"1e-5", true}, {"1+1", true},
                 {"12.5", false}, {"math.sqrt(2)", false}, {"2^3", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(LuaMiniCalc_cls::IsStringExpression(c.text), c.expr) << c.text;
}

TEST(LuaMiniCalc, Values)
{
    RecordingLog rec;
    LuaMiniCalc_cls calc;
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"2*3", 6.0f},
        {"10/4", 2.5f},
        {"math.pi*2", 6.2831855f},
        {"-5", -5.0f},
        {"1e-5", 0.00001f},
        {"2^3", 8.0f},
        {"math.sqrt(2)", 1.4142135f},
        {"'a word'", 0.0f},  // not a number
        {"'12' + 1", 13.0f},  // Lua's own string coercion
        {"nil", 0.0f},
    };
    // The result is a float, so the expected values are float literals and can be compared
    // exactly, as with 6.2831855f for math.pi*2.
    for (const Case& c : cases)
        EXPECT_EQ(calc.GetValue(c.text), c.value) << c.text;
    // Dividing by zero is no error in Lua's floating-point arithmetic, so the infinity is passed
    // on as the value.
    EXPECT_EQ(calc.GetValue("1/0"), std::numeric_limits<float>::infinity());
    // A word or nil reads as 0 silently. Only a script that fails leaves a log line, so a caller
    // cannot tell these cases apart by the value alone.
    EXPECT_TRUE(rec.Boxes().empty());
}

TEST(LuaMiniCalc, ErrorsGiveZeroAndOneTaggedReport)
{
    RecordingLog rec;
    LuaMiniCalc_cls calc;
    // This one fails to compile and gets the longer tag with DoString. The three below compile and
    // fail while running, so they get the short tag.
    EXPECT_EQ(calc.GetValue("2+"), 0.0f);
    EXPECT_EQ(calc.GetValue("nosuch(1)+1"), 0.0f);
    EXPECT_EQ(calc.GetValue("os.execute('true')"), 0.0f);  // sandboxed: no os.execute
    EXPECT_EQ(calc.GetValue("io.open('/etc/passwd'):read('*a')"), 0.0f);
    auto boxes = rec.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_TRUE(boxes[0].message.EndsWith("MiniCalc::DoString::")) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("unexpected symbol"));
    // Starts at 1 because entry 0 is the compile error. Calling or indexing nil both give a
    // message with "attempt to", so the check holds whether the sandbox drops a whole library or
    // just one function.
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(boxes[i].message.EndsWith("MiniCalc::")) << boxes[i].message;
        EXPECT_FALSE(boxes[i].message.EndsWith("DoString::")) << boxes[i].message;
        EXPECT_TRUE(boxes[i].message.Contains("attempt to")) << boxes[i].message;
    }
}


TEST(ToolLuaMiniCalc, SameValueAsLua52)
{
    if (access("/usr/bin/lua5.2", X_OK) != 0)
        GTEST_SKIP() << "lua5.2 is not installed";
    // The list includes cases where Lua differs from C or from a naive reading: -7%3 is 2, since
    // the remainder takes the sign of the divisor, and -2^2 is -4, since the power binds tighter
    // than the minus.
    const char* expressions[] = {
        "2*3",          "10/4",           "7/3",           "-5",           "1e-5",
        "2^10",         "2^0.5",          "-2^2",          "1/0",          "-1/0",
        "7%3",          "-7%3",           "5.5%2",         "1+2*3-4/5",    "(1+2)*3",
        "math.pi*2",    "math.sqrt(2)",   "math.sin(1)",   "math.exp(1)",  "math.log(10)",
        "math.floor(-2.5)", "math.max(3,9,4)", "math.huge", "123456789*1000", "0.1+0.2",
    };
    LuaMiniCalc_cls calc;
    for (const char* e : expressions) {
        std::string lua;
        ASSERT_EQ(RunLuaInterpreter(std::string("print(") + e + ")", lua), 0) << e;
        // Lua prints numbers with "%.14g"; the same format of our value must read the same.
        const double mine = calc.GetValueDouble(e);
        char text[64];
        // Fourteen digits hide rounding noise: 0.1+0.2 reads 0.3 on both sides although the double
        // is slightly larger.
        std::snprintf(text, sizeof text, "%.14g", mine);
        EXPECT_EQ(std::string(text), lua) << e;
        // GetValue must be the double result narrowed to float, not a separate calculation.
        EXPECT_EQ(calc.GetValue(e), static_cast<float>(mine)) << e;
    }
}

TEST(ToolLuaMiniCalc, SyntaxErrorFailsInBoth)
{
    if (access("/usr/bin/lua5.2", X_OK) != 0)
        GTEST_SKIP() << "lua5.2 is not installed";
    RecordingLog rec;
    LuaMiniCalc_cls calc;
    for (const char* e : {"2+", "3*/4", "(1"}) {
        std::string lua;
        // The interpreter's exit status is enough here. Its message is not compared with the
        // calculator's.
        EXPECT_NE(RunLuaInterpreter(std::string("print(") + e + ")", lua), 0) << e;
        // Cleared for each expression, so the count of 1 below belongs to this expression alone.
        rec.Clear();
        EXPECT_EQ(calc.GetValue(e), 0.0f) << e;
        ASSERT_EQ(rec.Boxes().size(), 1u) << e;
        EXPECT_TRUE(rec.Boxes()[0].message.EndsWith("MiniCalc::DoString::")) << e;
    }
}

// A runaway expression is stopped by the time limit of the common sandbox: the calculator gives 0
// and one log line, and returns within the limit.
TEST(LuaMiniCalc, RunawayExpressionStopsAtTheDeadline)
{
    RecordingLog rec;
    // The default limit is static and outlives this test, so it is saved here and put back at the
    // end.
    const double saved = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(0.3);
    LuaMiniCalc_cls calc;
    // The second expression wraps the endless loop in pcall inside another endless loop. A limit
    // error that pcall could swallow would just start the next round, so the stop has to get past
    // it.
    for (const char* e : {"(function() while true do end end)()",
                          "(function() while true do pcall(function() while true do end end) end end)()"}) {
        SCOPED_TRACE(e);
        rec.Clear();
        const double start = testcpu::ProcessSeconds();
        EXPECT_EQ(calc.GetValue(e), 0.0f);
        double took = testcpu::SecondsSince(start);
        // The bound is ten times the 0.3 limit: it shows that the call ends, not how exactly the
        // limit is kept.
        EXPECT_LT(took, 3.0);
        auto lines = rec.Boxes();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].message.Contains("ran longer than")) << lines[0].message;
        EXPECT_TRUE(lines[0].message.EndsWith("MiniCalc::")) << lines[0].message;
    }
    // The budget is per call: a later short expression runs normally.
    EXPECT_EQ(calc.GetValue("2*3"), 6.0f);
    // Without this, later tests in the same process would run under the 0.3 limit.
    LuaBase_cls::SetDefaultTimeLimit(saved);
}
