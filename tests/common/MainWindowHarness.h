// One wx session per test for the tests that drive the real main window under Xvfb: a fresh
// run-time folder as the working directory (with the repository's run-time folders linked or
// copied in), the application object without its start-up, an active event loop, and the
// main object made and closed as the program does.
#pragma once
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MyApp.h"
#include "TempDataDir.h"
#include "WxTestSupport.h"
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>

class MainWindowHarness {
public:
    // The program's application class without its start-up: the tests build the main object.
    class TestApp : public MyApp {
    public:
        bool OnInit() override { return true; }
    };

    // Run-time folders of the repository that the program looks for beside it.
    struct RunTimeFolder {
        const char* name;
        bool copy;  // a copy when the test changes or deletes files in it, else a link
    };

    ~MainWindowHarness() { End(); }

    // Enters the test's folder and starts wx; false (with a failure) when there is no display.
    bool Begin(std::vector<RunTimeFolder> folders, const char* program = "test_app")
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        for (const RunTimeFolder& f : folders) {
            std::string from = std::string(P3_SOURCE_DIR) + "/" + f.name;
            if (f.copy)
                std::filesystem::copy(from, mDir.File(f.name), std::filesystem::copy_options::recursive);
            else
                std::filesystem::create_directory_symlink(from, mDir.File(f.name));
        }
        if (chdir(mDir.Path().c_str()) != 0) {
            ADD_FAILURE() << "cannot enter " << mDir.Path();
            return false;
        }
        mEntered = true;
        wxApp::SetInstance(new TestApp);
        static char name[64];
        std::snprintf(name, sizeof name, "%s", program);
        static char* argv[] = {name, nullptr};
        int argc = 1;
        if (!wxEntryStart(argc, argv)) {
            ADD_FAILURE() << "needs an X display (run under xvfb-run)";
            return false;
        }
        mStarted = true;
        wxTheApp->CallOnInit();
        wxSetAssertHandler(AbortOnAssert);
        mLoop = new wxEventLoop;
        wxEventLoopBase::SetActive(mLoop);
        wxLog::SetActiveTarget(new wxLogStderr);
        return true;
    }
    // Closes the main window if it is open, stops wx and leaves the test's folder.
    void End()
    {
        StopMain();
        if (mStarted) {
            wxLog::SetActiveTarget(new wxLogStderr);
            wxEventLoopBase::SetActive(nullptr);
            delete mLoop;
            mLoop = nullptr;
            wxEntryCleanup();
            // The app may leave wx's SIGCHLD handler installed (a child it started, such as the
            // help viewer): that handler wakes the app of the moment through a pipe of that app's
            // own, which a later app of the process lacks, so the next child that ends (GTK's
            // own when a file chooser starts, a popen) would crash it. The default comes back
            // with the app.
            std::signal(SIGCHLD, SIG_DFL);
            mStarted = false;
        }
        if (mEntered)
            (void)chdir(mOldDir.c_str());
        mEntered = false;
    }
    // Builds the main object as the program's start does, then lets its first events run.
    Main_cls* StartMain()
    {
        wxLog::SetActiveTarget(new wxLogStderr);
        mMain = new Main_cls(true);
        Pump();
        return mMain;
    }
    // The program's own start-up (the application's OnInit, as the program runs it) in the
    // test's folder; the main object it made, which the harness then closes as StopMain does.
    Main_cls* StartAsTheProgram()
    {
        auto* app = dynamic_cast<MyApp*>(wxTheApp);
        if (!app || !app->MyApp::OnInit())
            return nullptr;
        wxSetAssertHandler(AbortOnAssert);
        wxLog::SetActiveTarget(new wxLogStderr);
        Pump();  // what the start-up left to run after it (its boxes)
        mMain = app->mpCMain;
        app->mpCMain = nullptr;
        return mMain;
    }
    // The main object with its window shown and its first events run.
    Main_cls* StartShownMain()
    {
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        return mMain;
    }
    // Closes the main window as the user would and deletes the main object.
    void StopMain()
    {
        if (!mMain)
            return;
        if (mMain->mpCFrameMain)
            mMain->mpCFrameMain->Close(true);
        Pump();
        delete mMain;
        mMain = nullptr;
        wxLog::SetActiveTarget(new wxLogStderr);
    }
    // Serves posted events, idle handlers and paints a few times over.
    void Pump()
    {
        for (int i = 0; i < 20; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            mLoop->YieldFor(wxEVT_CATEGORY_ALL);
        }
    }
    // Pumps until done() holds: for a state that a click or a request leads to through events
    // the program posts (a busy machine serves them over more passes). Bounded by passes; false
    // when the state never came.
    bool PumpUntil(const std::function<bool()>& done, int passes = 500)
    {
        for (int i = 0; i < passes && !done(); ++i) {
            Pump();
            if (!done())
                wxMilliSleep(1);
        }
        return done();
    }
    // Saves the project as `name` in the test's folder, lets edit change its text, and reads it
    // back as File > Open does.
    void SaveEditAndReadProject(const std::string& name, const std::function<void(std::string&)>& edit)
    {
        const std::string file = mDir.File(name);
        ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(file), true));
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string s = text.str();
        edit(s);
        if (::testing::Test::HasFatalFailure())
            return;
        std::ofstream(file, std::ios::trunc) << s;
        ASSERT_TRUE(mMain->ReadProjectFile(wxString::FromUTF8(file)));
        Pump();
    }
    // Queues a menu command to the main window and serves it.
    void Post(int id)
    {
        wxQueueEvent(mMain->mpCFrameMain->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, id));
        Pump();
    }

    TempDataDir mDir;
    std::string mOldDir;
    wxEventLoop* mLoop = nullptr;
    Main_cls* mMain = nullptr;

private:
    bool mEntered = false;
    bool mStarted = false;
};
