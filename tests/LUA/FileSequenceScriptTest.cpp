// The naming script of numbered file sequences, run by the runner the Lua bridge registers as the
// program's start does: the number it gives, truncation, and its errors.
#include "BASE/FileSequence.h"
#include "RecordingLog.h"
#include "LUA/FileSequenceScript.h"
#include "LUA/LuaBase.h"
#include <chrono>
#include <gtest/gtest.h>
#include "CpuClock.h"

namespace {
class FileSequenceScript : public ::testing::Test {
protected:
    void SetUp() override { RegisterFileSequenceScript(); }
};
}  // namespace

TEST_F(FileSequenceScript, ScriptDecidesTheNumber)
{
    RecordingLog rec;
    FileSequence_cls seq;
    seq.Set("a%04d.png", 5, 2);
    struct Case {
        const char* script;
        int index;
        const char* name;
    } cases[] = {
        {"", 3, "a0011.png"},                     // no script: index * step + initial
        {"return index * 2", 3, "a0006.png"},     // the index, not the computed number
        {"return index + 0.9", 3, "a0003.png"},   // truncated toward zero
        {"return 'abc'", 3, "a0000.png"},         // a non-number reads as 0
        {"return '12'", 3, "a0012.png"},          // numeric text converts
        {"return math.floor(index / 2) * 10 + os.date('*t').month * 0", 7, "a0030.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seq.GetModifiedStr(c.index, 0, c.script), c.name) << c.script;
    EXPECT_TRUE(rec.Boxes().empty());

    FileSequence_cls plain;
    plain.Set("n%d.txt", 0, 1);
    EXPECT_EQ(plain.GetModifiedStr(3, 0, "return -index - 0.5"), "n-3.txt");
    EXPECT_EQ(plain.GetModifiedStr(3, 2, "return 2^31 + index"), "nR2147483651.txt");
}

TEST_F(FileSequenceScript, FailuresKeepTheComputedNumberAndReportOnce)
{
    RecordingLog rec;
    FileSequence_cls seq;
    seq.Set("a%04d.png", 5, 2);
    const char* failing[] = {
        "return nosuch(index)",                   // run-time error
        "return (",                               // does not compile
        "os.execute('touch /tmp/p3_fileseq_must_not_exist') return 1",  // sandboxed
        "return io.open('/etc/passwd') and 1",
        "return 0/0",                             // no usable number
        "return 1/0",
        "return -2^70",
        "error('50%s %d')",
    };
    for (const char* script : failing) {
        rec.Clear();
        EXPECT_EQ(seq.GetModifiedStr(3, 0, script), "a0011.png") << script;
        auto boxes = rec.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << script;
        EXPECT_TRUE(boxes[0].message.EndsWith("FileSequence")) << boxes[0].message;
    }
    // Each failing script is reported once per setting of the sequence, not once per file.
    for (const char* script : {"error('50%s %d')", "return ("}) {
        SCOPED_TRACE(script);
        FileSequence_cls again;
        again.Set("a%04d.png", 5, 2);
        rec.Clear();
        for (int index = 0; index < 20; ++index)
            EXPECT_EQ(again.GetModifiedStr(index, 0, script), wxString::Format("a%04d.png", index * 2 + 5));
        ASSERT_EQ(rec.Boxes().size(), 1u);
        EXPECT_TRUE(rec.Boxes()[0].message.Contains(script[0] == 'e' ? "50%s %dFileSequence" : "unexpected symbol"))
            << rec.Boxes()[0].message;
        // Setting the sequence again (a new open) tries the script again.
        again.Set("a%04d.png", 5, 2);
        again.GetModifiedStr(0, 0, script);
        EXPECT_EQ(rec.Boxes().size(), 2u);
    }
}

// A naming script that never ends is stopped by the time limit and reported once; every index
// then takes its computed number.
TEST_F(FileSequenceScript, RunawayScriptStopsAtTheDeadlineOnce)
{
    RecordingLog rec;
    const double saved = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(0.2);
    FileSequence_cls seq;
    seq.Set("a%04d.png", 0, 1);
    const double start = testcpu::ProcessSeconds();
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(seq.GetModifiedStr(index, 0, "while true do end"), wxString::Format("a%04d.png", index));
    EXPECT_LT(testcpu::SecondsSince(start), 3.0);
    ASSERT_EQ(rec.Boxes().size(), 1u);
    EXPECT_TRUE(rec.Boxes()[0].message.Contains("ran longer than")) << rec.Boxes()[0].message;
    LuaBase_cls::SetDefaultTimeLimit(saved);
}
