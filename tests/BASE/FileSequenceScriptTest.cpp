// The naming script of numbered file sequences: the number it gives, truncation, and its errors.
#include "BASE/FileSequence.h"
#include "RecordingMsgBox.h"
#include <gtest/gtest.h>

TEST(FileSequenceScript, ScriptDecidesTheNumber)
{
    RecordingMsgBox rec;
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
        {"counter = (counter or 0) + 1 return counter", 0, "a0001.png"},
        {"counter = (counter or 0) + 1 return counter", 1, "a0001.png"},  // a fresh state each time
    };
    for (const Case& c : cases)
        EXPECT_EQ(seq.GetModifiedStr(c.index, 0, c.script), c.name) << c.script;
    EXPECT_TRUE(rec.Boxes().empty());

    FileSequence_cls plain;
    plain.Set("n%d.txt", 0, 1);
    EXPECT_EQ(plain.GetModifiedStr(3, 0, "return -index - 0.5"), "n-3.txt");
    EXPECT_EQ(plain.GetModifiedStr(3, 2, "return 2^31 + index"), "nR2147483651.txt");
}

TEST(FileSequenceScript, FailuresKeepTheComputedNumberAndReportOnce)
{
    RecordingMsgBox rec;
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
    rec.Clear();
    seq.GetModifiedStr(3, 0, "error('50%s %d')");
    EXPECT_TRUE(rec.Boxes().at(0).message.Contains("50%s %dFileSequence"));
    rec.Clear();
    seq.GetModifiedStr(3, 0, "return (");
    EXPECT_TRUE(rec.Boxes().at(0).message.Contains("unexpected symbol")) << rec.Boxes().at(0).message;
}
