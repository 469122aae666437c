// The launcher with real child processes: the argument vector reaches the program exactly (no
// shell takes part, whatever the paths hold), the child runs in the working directory, a failed
// run is reported, and the real POV-Ray renders an exported option file in working directories
// with blanks, ";", "$()" and non-ASCII letters.
#include "BASE/MsgBox.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/ThreadPovRay.h"
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Catches message boxes for as long as the object lives, so a test can count and read them. The
// mutex lets one thread deliver a message while another reads the list.
class LockedBoxes : public MsgBoxSink_cls {
public:
    // The previous sink is kept and put back by the destructor, so nested objects must end in
    // reverse order of their creation.
    LockedBoxes() { mPrevious = SetMsgBoxSink(this); }
    ~LockedBoxes() override { SetMsgBoxSink(mPrevious); }
    void ShowMessage(wxWindow*, const wxString& message, const wxString&) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTexts.push_back(message);
    }
    // Questions are answered No and leave no trace in mTexts.
    bool AskYesNo(wxWindow*, const wxString&, const wxString&) override { return false; }
    // Returns a copy made under the lock, so the caller can index it while further messages
    // arrive.
    std::vector<wxString> Texts()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mTexts;
    }

private:
    std::mutex mMutex;
    std::vector<wxString> mTexts;
    MsgBoxSink_cls* mPrevious;
};

// A file that can't be opened gives an empty string, so a comparison with expected text fails
// instead of throwing.
std::string Read(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Polls every 10 ms, so 30 seconds means 3000 looks before giving up with false. The acquire load
// makes what was written before a release store of idle visible to the caller.
bool WaitIdle(const std::shared_ptr<PovLaunchState>& state, int seconds)
{
    for (int i = 0; i < seconds * 100; ++i) {
        if (state->idle.load(std::memory_order_acquire)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ToolPovLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char tmpl[] = "/tmp/p3launchXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        mRoot = tmpl;
    }
    // The single quotes suffice because mRoot is just the filled-in template; the awkward names
    // lie below it and are not part of this command.
    void TearDown() override { std::system(("rm -rf '" + mRoot + "'").c_str()); }
    std::string mRoot;
    LockedBoxes mBoxes;
};
}  // namespace

TEST_F(ToolPovLaunch, ArgumentsReachTheProgramExactlyInTheWorkingDirectory)
{
    const std::string work = mRoot + "/w a;b$(touch PWNED)é";
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
    // A stand-in for POV-Ray whose own path is full of shell syntax.
    const std::string exe = mRoot + "/pov ray;$(touch PWNED2)";
    {
        // The inner block closes the script before it is run: Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream f(exe);
        // The first redirection truncates args and pwd appends, so after two runs the file holds
        // the second run's output alone.
        f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << mRoot << "/args\"\npwd >> \"" << mRoot
          << "/args\"\n";
    }
    chmod(exe.c_str(), 0700);
    PovRenderCommand c;
    c.povray = wxString::FromUTF8(exe);
    c.ini = wxString::FromUTF8(work + "/povsnap0000.ini");
    c.workDir = wxString::FromUTF8(work);
    auto state = std::make_shared<PovLaunchState>();
    int done = 0;
    std::mutex m;
    state->onDone = [&] {
        std::lock_guard<std::mutex> lock(m);
        ++done;
    };
    // Cleared before Start, otherwise WaitIdle could return at once on the old value.
    state->idle = false;
    ThreadPovRay_cls::Start({c, c}, state);
    ASSERT_TRUE(WaitIdle(state, 30));
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(done, 1) << "one report after the whole list";
    }
    EXPECT_EQ(state->failures.load(), 0);
    // The option file in POV-Ray's own quotes, as one argument.
    EXPECT_EQ(Read(mRoot + "/args"), "\"" + work + "/povsnap0000.ini\"\n" + work + "\n");
    // A touch without a directory writes wherever its shell stands, so several possible places are
    // searched.
    EXPECT_NE(access((mRoot + "/PWNED").c_str(), F_OK), 0);
    EXPECT_NE(access((work + "/PWNED").c_str(), F_OK), 0);
    EXPECT_NE(access((work + "/PWNED2").c_str(), F_OK), 0);
    EXPECT_NE(access("PWNED", F_OK), 0);
    EXPECT_TRUE(mBoxes.Texts().empty());

    // A run that fails is told (after the paint, from the queue); the list still ends.
    c.povray = "/bin/false";
    state->idle = false;
    ThreadPovRay_cls::Start({c}, state);
    ASSERT_TRUE(WaitIdle(state, 30));
    EXPECT_EQ(state->failures.load(), 1);
    // This is a wait status, with the exit code in bits 8 to 15: exit code 1 reads as 256.
    EXPECT_EQ(state->lastStatus.load(), 1 << 8);
    ASSERT_EQ(mBoxes.Texts().size(), 1u);
    EXPECT_NE(mBoxes.Texts()[0].Find("exit code 1"), wxNOT_FOUND);
    c.povray = wxString::FromUTF8(mRoot + "/missing");
    state->idle = false;
    ThreadPovRay_cls::Start({c}, state);
    ASSERT_TRUE(WaitIdle(state, 30));
    // The sink keeps the message of the run before, so the new one is the second, at index 1.
    ASSERT_EQ(mBoxes.Texts().size(), 2u);
    EXPECT_NE(mBoxes.Texts()[1].Find("could not be started"), wxNOT_FOUND);
}

TEST_F(ToolPovLaunch, RealPovRayRendersInAwkwardWorkingDirectories)
{
    for (const char* name : {"plain", "with blank", "semi;colon", "dollar$(touch PWNED)", "ünïcödé"}) {
        const std::string work = mRoot + "/" + name;
        ASSERT_EQ(mkdir(work.c_str(), 0700), 0) << name;
        // Taken before ctrl is constructed and restored at the end of each pass, so the next
        // directory starts from the same pointer.
        PovRayCtrl_cls* saved = PovRayCtrl_cls::mspCThis;
        PovRayCtrl_cls ctrl;
        ctrl.mCPathPovWork.mStr = wxString::FromUTF8(work);
        ctrl.mpCFormat->mCDisplay.mValue = false;
        // A tiny image is enough, since just the exit status and the presence of the picture are
        // checked.
        ctrl.mpCFormat->mCWidth.mValue = 32;
        ctrl.mpCFormat->mCHeight.mValue = 24;
        {
            std::ofstream scene(work + "/povsnap0000.pov");
            scene << "camera{location <0,0,-3> look_at 0}\nlight_source{<0,5,-5> rgb 1}\n"
                     "sphere{0,1 pigment{rgb<1,0,0>}}\n";
        }
        // The option file and the command both derive from this base, which has to match the
        // povsnap0000 scene written above.
        const wxString base = ctrl.GetFileStr(0, 0, -1);
        ASSERT_TRUE(ctrl.OutputPovRayIni(base + ".ini", 0));
        std::vector<PovRenderCommand> list = {ctrl.GetPovRayCommand(base)};
        auto state = ctrl.mpCLaunchState;
        state->idle = false;
        ThreadPovRay_cls::Start(list, state);
        ASSERT_TRUE(WaitIdle(state, 120)) << name;
        EXPECT_EQ(state->lastStatus.load(), 0) << name;
        struct stat st;
        EXPECT_EQ(stat((work + "/povsnap0000.png").c_str(), &st), 0) << name;
        EXPECT_NE(access((work + "/PWNED").c_str(), F_OK), 0);
        PovRayCtrl_cls::mspCThis = saved;
    }
    EXPECT_TRUE(mBoxes.Texts().empty());
}
