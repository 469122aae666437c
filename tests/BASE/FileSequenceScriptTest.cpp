// The naming script in a program built on this folder alone: no Lua runner is registered, so the
// script cannot run; that is said once per setting and the computed numbers stand.
#include "BASE/FileSequence.h"
#include "RecordingLog.h"
#include <gtest/gtest.h>

TEST(FileSequenceScript, WithoutTheLuaRunnerTheComputedNumbersStand)
{
    RecordingLog rec;
    FileSequence_cls seq;
    seq.Set("a%04d.png", 5, 2);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(seq.GetModifiedStr(index, 0, "return index * 2"), wxString::Format("a%04d.png", index * 2 + 5));
    // A copy shares the setting, and so the one message.
    FileSequence_cls copy = seq;
    EXPECT_EQ(copy.GetModifiedStr(1, 2, "return 40"), "aR0007.png");
    ASSERT_EQ(rec.Boxes().size(), 1u);
    const wxString message = rec.Boxes()[0].message;
    EXPECT_TRUE(message.Contains("naming script not run")) << message;
    EXPECT_TRUE(message.EndsWith("FileSequence")) << message;
    // A new setting (a new open) says it again; a sequence without script says nothing.
    seq.Set("a%04d.png", 5, 2);
    EXPECT_EQ(seq.GetModifiedStr(0, 0, "return 1"), "a0005.png");
    EXPECT_EQ(seq.GetModifiedStr(3, 0, wxString()), "a0011.png");
    EXPECT_EQ(rec.Boxes().size(), 2u);
}
