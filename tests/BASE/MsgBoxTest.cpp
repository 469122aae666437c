// The message-box family: argument order of the forms, formatting bounds, answers, fatal exits.
#include "RecordingMsgBox.h"
#include <gtest/gtest.h>
#include <stdexcept>

TEST(MsgBox, ArgumentOrderOfTheForms)
{
    RecordingMsgBox rec;
    MsgBox(nullptr, wxString("A"), wxString("B"));  // wide form: message, caption
    MsgBox(nullptr, std::string("A"), std::string("B"));  // narrow form: caption, message
    MsgBoxf(nullptr, std::string("Cap"), "%d files in %s", 3, "50%dir");
    auto boxes = rec.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].message, "A");
    EXPECT_EQ(boxes[0].caption, "B");
    EXPECT_EQ(boxes[1].message, "B");
    EXPECT_EQ(boxes[1].caption, "A");
    EXPECT_EQ(boxes[2].message, "3 files in 50%dir");  // an argument is never a format
    EXPECT_EQ(boxes[2].caption, "Cap");
}

TEST(MsgBox, UnicodeNarrowTextsAreUtf8)
{
    RecordingMsgBox rec;
    MsgBox(nullptr, std::string("Fehler"), std::string("Gr\xC3\xB6\xC3\x9F" "e"));
    EXPECT_EQ(rec.Boxes().at(0).message, wxString(L"Gr\u00f6\u00dfe"));
}

TEST(MsgBox, FormattedTextIsCutAtItsBuffer)
{
    RecordingMsgBox rec;
    std::string longText(5000, 'x');
    MsgBoxf(nullptr, std::string("C"), "%s", longText.c_str());
    EXPECT_EQ(rec.Boxes().at(0).message.length(), 1023u);
}

TEST(MsgBox, QuestionsTakeTheAnswerAndDefaultToNo)
{
    RecordingMsgBox rec;
    rec.QueueAnswer(true);
    EXPECT_TRUE(MsgBoxYesno(nullptr, std::string("Quit"), std::string("Really Quit ?")));
    EXPECT_FALSE(MsgBoxYesno(nullptr, L"Q", nullptr));  // closed box counts as No
    rec.QueueAnswer(true);
    EXPECT_TRUE(MsgBoxfYesno(nullptr, std::string("Q"), "Delete %d keys ?", 4));
    auto boxes = rec.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[1].question);
    EXPECT_EQ(boxes[1].message, "");
    EXPECT_EQ(boxes[2].message, "Delete 4 keys ?");
}

TEST(MsgBox, WithoutSinkQuestionsAnswerNo)
{
    EXPECT_EQ(GetMsgBoxSink(), nullptr);
    EXPECT_FALSE(MsgBoxYesno(nullptr, std::string("Q"), std::string("no sink")));
}

struct ExitCalled {
    int status;
};

TEST(MsgBox, FatalFormsShowTheBoxThenExitNonZero)
{
    RecordingMsgBox rec;
    SetMsgBoxExitHook([](int status) { throw ExitCalled{status}; });
    try {
        MsgBoxExit(nullptr, "Error!", "Can't create thread");
        FAIL() << "MsgBoxExit returned";
    } catch (const ExitCalled& e) {
        EXPECT_NE(e.status, 0);
    }
    SetMsgBoxExitHook(nullptr);
    ASSERT_EQ(rec.Boxes().size(), 1u);
    EXPECT_EQ(rec.Boxes()[0].caption, "Error!");
    EXPECT_EQ(rec.Boxes()[0].message, "Can't create thread");
}

TEST(MsgBox, FatalFormEndsTheRealProcessWithNonZeroStatus)
{
    EXPECT_EXIT(MsgBoxExit(nullptr, "Error!", "Can't create thread"), ::testing::ExitedWithCode(GMsgBoxExitCode),
                "");
}
