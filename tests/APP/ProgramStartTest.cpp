// Each of the three programs starts in a temporary copy of the run-time data folder, shows its
// main window with the program title, and exits with status 0 when the window is asked to close,
// leaving its configuration and recent-files files in that folder; it writes no line on stderr
// while it starts and quits (no toolkit critical or warning, no message of its own).
#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros clash with it
#include "APP/MyApp.h"
#include "BASE/BuildInfo.h"
#include "ChildProcess.h"
#include "X11Window.h"
#include "StderrCapture.h"
#include "TempDataDir.h"
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

class GuiProgramStart : public ::testing::TestWithParam<const char*> {};

TEST_P(GuiProgramStart, ShowsTitledWindowAndQuitsCleanly)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    std::string program = std::string(P3_BINARY_DIR) + "/bin/" + GetParam();
    TempDataDir dir;
    // The whole run-time data folder, as the run script gives it (GL/'s shaders, the icons and
    // textures read at start), so that nothing it lacks is said on stderr.
    for (const char* data : {"GL", "ICONS", "Texture"})
        std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/" + data, dir.File(data),
                              std::filesystem::copy_options::recursive);
    StderrCapture toolkit;  // the program's stderr, which it inherits
    pid_t pid = testproc::Spawn({program}, dir.Path());
    ASSERT_GT(pid, 0);
    testproc::ChildGuard guard(pid);

    Window window = 0;
    for (int i = 0; i < 500 && !window; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        window = testx11::FindWindowByTitle(display, BuildInfo::TitleText(), pid);
    }
    ASSERT_NE(window, 0UL) << "no window titled " << BuildInfo::TitleText();
    // The first idle passes fit the time-line half and the side column.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    testx11::SendDeleteWindow(display, window);
    // Closing joins the program's workers and writes its files; a loaded machine needs a while.
    EXPECT_EQ(guard.Wait(60000), 0);
    EXPECT_TRUE(dir.Exists("Pelistra3Configure.txt"));
    std::istringstream lines(toolkit.Text());
    for (std::string line; std::getline(lines, line);)
        ADD_FAILURE() << "on stderr: " << line;
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Programs, GuiProgramStart,
                         ::testing::Values("pelistra3", "pelistra3-hdf5", "pelistra3-exr"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

// Started in an empty folder (no GL/, ICONS/, Texture/ or Resource/), the program comes up and
// one box over its window says so (its text is checked in the start-up test of the shell); once
// it is closed, the program quits as usual.
TEST(GuiProgramStartAway, FromAnEmptyFolderOneBoxSaysWhatIsMissing)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    TempDataDir dir;
    std::filesystem::remove_all(dir.File("Resource"));
    StderrCapture stderrText;  // the shader loader's lines, not looked at here
    pid_t pid = testproc::Spawn({std::string(P3_BINARY_DIR) + "/bin/pelistra3"}, dir.Path());
    ASSERT_GT(pid, 0);
    testproc::ChildGuard guard(pid);
    const Window window = testx11::WaitForTitle(display, BuildInfo::TitleText(), pid, 10000);
    ASSERT_NE(window, 0UL) << "no window titled " << BuildInfo::TitleText();
    const Window box = testx11::WaitForTitle(display, kRunTimeFoldersCaption, pid, 10000);
    ASSERT_NE(box, 0UL) << "no box said that the run-time folders are missing";
    // The box is named before it is mapped: wait for it on the screen.
    for (int i = 0; i < 500 && testx11::CountShownWindowsByTitle(display, kRunTimeFoldersCaption, pid) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(testx11::CountShownWindowsByTitle(display, kRunTimeFoldersCaption, pid), 1);
    testx11::SendDeleteWindow(display, box);
    for (int i = 0; i < 250 && testx11::CountShownWindowsByTitle(display, kRunTimeFoldersCaption, pid) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(testx11::CountShownWindowsByTitle(display, kRunTimeFoldersCaption, pid), 0) << "the box stayed";
    testx11::SendDeleteWindow(display, window);
    EXPECT_EQ(guard.Wait(60000), 0);
    XCloseDisplay(display);
}
