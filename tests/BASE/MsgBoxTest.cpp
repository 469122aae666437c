// The message-box family: argument order of the forms, formatting bounds, answers, fatal exits.
#include "RecordingMsgBox.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include "BASE/ThreadCommon.h"
#include <atomic>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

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

// Once a GUI thread is marked, a box asked for on another thread never opens there: it is queued,
// the waker is called, and the GUI thread shows it later; a question answers No.
TEST(MsgBox, WorkerBoxesAreQueuedForTheGuiThread)
{
    RecordingMsgBox rec;
    static std::atomic<int> woken{0};
    woken = 0;
    SetMsgBoxGuiThread([] { woken.fetch_add(1); });
    bool answer = true;
    std::thread worker([&answer] {
        MsgBox(nullptr, std::string("Warning"), std::string("from a worker"));
        answer = MsgBoxYesno(nullptr, std::string("Q"), std::string("Go on?"));
    });
    worker.join();
    EXPECT_TRUE(rec.Boxes().empty());
    EXPECT_FALSE(answer);
    EXPECT_EQ(woken.load(), 2);
    MsgBox(nullptr, std::string("Here"), std::string("on the GUI thread"));  // shown at once
    ASSERT_EQ(rec.Boxes().size(), 1u);
    ShowQueuedMsgBoxes();
    auto boxes = rec.Boxes();
    ClearMsgBoxGuiThread();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].message, "from a worker");
    EXPECT_EQ(boxes[1].caption, "Warning");
    EXPECT_TRUE(boxes[2].message.StartsWith("Go on?"));
    for (const auto& b : boxes)
        EXPECT_FALSE(b.question);
}

// Boxes asked for while a deferral lives (a view's paint) wait for its end, once per text; the
// waker then shows them, or, without one, the end of the deferral does; questions are not held.
TEST(MsgBox, DeferredBoxesWaitForTheEndOfThePaintOncePerText)
{
    RecordingMsgBox rec;
    static std::atomic<int> woken{0};
    woken = 0;
    SetMsgBoxGuiThread([] { woken.fetch_add(1); });
    {
        MsgBoxDeferral_cls paint;
        EXPECT_TRUE(IsMsgBoxDeferred());
        {
            MsgBoxDeferral_cls nested;
            MsgBox(nullptr, wxString("Read Header Fails!!\na.dat"), wxString("Error!"));
        }
        EXPECT_EQ(woken.load(), 0) << "an inner deferral does not end the paint";
        MsgBox(nullptr, wxString("Read Header Fails!!\na.dat"), wxString("Error!"));
        MsgBox(nullptr, wxString("Image Saving Failed."), wxString("Error"));
        rec.QueueAnswer(true);
        EXPECT_TRUE(MsgBoxYesno(nullptr, std::string("Q"), std::string("Now?")));
        ShowQueuedMsgBoxes();  // a waker's call during the paint shows nothing yet
        ASSERT_EQ(rec.Boxes().size(), 1u);
        EXPECT_TRUE(rec.Boxes()[0].question);
    }
    EXPECT_FALSE(IsMsgBoxDeferred());
    EXPECT_EQ(woken.load(), 1);
    ShowQueuedMsgBoxes();
    std::vector<RecordedBox> boxes = rec.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].message, "Read Header Fails!!\na.dat");
    EXPECT_EQ(boxes[2].message, "Image Saving Failed.");
    EXPECT_EQ(boxes[2].caption, "Error");
    ClearMsgBoxGuiThread();
    // Without a waker the end of the deferral shows them itself.
    rec.Clear();
    {
        MsgBoxDeferral_cls paint;
        MsgBox(nullptr, wxString("later"), wxString("Error"));
        EXPECT_TRUE(rec.Boxes().empty());
    }
    ASSERT_EQ(rec.Boxes().size(), 1u);
    EXPECT_EQ(rec.Boxes()[0].message, "later");
}

namespace {
// Kilobytes of address space the process holds now.
long AddressSpaceBytes()
{
    long pages = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        fclose(f);
    }
    return pages * sysconf(_SC_PAGESIZE);
}

// A sink that must never be called from a worker: it ends the process with a telling status.
class NoBoxFromWorkers : public MsgBoxSink_cls {
public:
    void ShowMessage(wxWindow*, const wxString&, const wxString&) override { _exit(7); }
    bool AskYesNo(wxWindow*, const wxString&, const wxString&) override { _exit(7); }
};

[[noreturn]] void FailThreadCreationOnAWorker()
{
    static NoBoxFromWorkers sink;
    SetMsgBoxSink(&sink);
    SetMsgBoxGuiThread([] { fprintf(stderr, "GUI thread woken\n"); });
    std::thread worker([] {
        // The worker's own heap first, then an address-space limit that leaves no room for the
        // stack of another thread: creating one fails for real, even for root.
        std::string warm(100000, 'x');
        struct rlimit lim;
        getrlimit(RLIMIT_AS, &lim);
        lim.rlim_cur = static_cast<rlim_t>(AddressSpaceBytes() + (1 << 20));
        setrlimit(RLIMIT_AS, &lim);
        ThreadCommon_cls::StartDetached([] {});
        _exit(0);  // not reached when the creation fails
    });
    worker.join();
    _exit(3);
}
}  // namespace

// "Can't create thread" off the GUI thread: stderr, a post to the GUI thread, a non-zero exit,
// and no box opened by the worker.
TEST(MsgBox, ThreadCreationFailureOffTheGuiThreadExitsWithoutABox)
{
    EXPECT_EXIT(FailThreadCreationOnAWorker(), ::testing::ExitedWithCode(GMsgBoxExitCode),
                "Can't create thread(.|\n)*GUI thread woken");
}
