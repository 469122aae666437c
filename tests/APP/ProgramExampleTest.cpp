// The real program (pelistra3) in a temporary copy of the run-time folder with the example set:
// the recent list's first project opens with the "Recent Project" key, the title then names it,
// and quitting keeps it first on the recent list.
#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros clash with it
#include "BASE/BuildInfo.h"
#include "ChildProcess.h"
#include "X11Window.h"
#include "TempDataDir.h"
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <chrono>
#include <fstream>
#include <unistd.h>
#include <filesystem>
#include <cstdlib>
#include <thread>
#include <sstream>
#include <string>

namespace {
// A key press and release as the X server would deliver them to the focused window.
void SendKey(Display* display, Window window, KeySym sym, unsigned int state)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    for (int type : {KeyPress, KeyRelease}) {
        XEvent ev{};
        ev.xkey.type = type;
        ev.xkey.display = display;
        ev.xkey.window = window;
        ev.xkey.root = DefaultRootWindow(display);
        ev.xkey.subwindow = 0;
        ev.xkey.time = CurrentTime;
        ev.xkey.x = ev.xkey.y = ev.xkey.x_root = ev.xkey.y_root = 10;
        ev.xkey.same_screen = True;
        ev.xkey.state = state;
        ev.xkey.keycode = XKeysymToKeycode(display, sym);
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
    }
    XFlush(display);
}

Window WaitForTitle(Display* display, const std::string& title, pid_t pid, int ms)
{
    Window window = 0;
    for (int i = 0; i < ms / 20 && !window; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        window = testx11::FindWindowByTitle(display, title, pid);
    }
    return window;
}

// Starts the real program in dir (the example copied in, first on the recent list) and opens the
// example with the shipped "Recent Project" key, Alt-Shift-Ctrl-P; the window, or 0.
Window StartWithTheExampleOpen(Display* display, TempDataDir& dir, pid_t& pid)
{
    std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/Example", dir.File("Example"));
    dir.Write("Pelistra3Recent.txt", "Example/Disc.rkv\n");
    // Core X key events (what XSendEvent delivers) rather than XInput2 ones.
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
    pid = testproc::Spawn({std::string(P3_BINARY_DIR) + "/bin/pelistra3"}, dir.Path());
    if (pid <= 0)
        return 0;
    Window window = WaitForTitle(display, BuildInfo::TitleText(), pid, 10000);
    if (!window)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // start-up's second idle pass
    Window opened = 0;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        SendKey(display, window, XK_p, ControlMask | ShiftMask | Mod1Mask);
        opened = WaitForTitle(display, "Pelistra3 - Example/Disc.rkv", pid, 2000);
    }
    return opened;
}
}  // namespace

TEST(GuiProgramExample, RecentProjectKeyOpensTheExampleAndTheTitleNamesIt)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    TempDataDir dir;
    pid_t pid = -1;
    const Window opened = StartWithTheExampleOpen(display, dir, pid);
    testproc::ChildGuard guard(pid);
    ASSERT_NE(opened, 0UL) << "the example project did not open";
    testx11::SendDeleteWindow(display, opened);
    EXPECT_EQ(guard.Wait(15000), 0);
    EXPECT_EQ(dir.Read("Pelistra3Recent.txt").rfind("Example/Disc.rkv\n", 0), 0u);
    XCloseDisplay(display);
}

namespace {
// CPU time (user and system clock ticks) the process has used so far; -1 when unknown.
long CpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)  // fields 3 to 13
        fields >> skip;
    long user = 0, system = 0;
    fields >> user >> system;
    return fields ? user + system : -1;
}
}  // namespace

// With the example open and nothing to do (no playback, no input) the program rests: at most
// 1 % of a core over 10 s, counted in the process's own CPU ticks.
TEST(GuiProgramExample, AtRestWithTheExampleOpenTheProgramUsesAtMostOnePercentOfACore)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    TempDataDir dir;
    for (const char* folder : {"GL", "ICONS", "Texture"})  // Resource/ comes with the folder
        std::filesystem::create_directory_symlink(std::string(P3_SOURCE_DIR) + "/" + folder, dir.File(folder));
    pid_t pid = -1;
    const Window opened = StartWithTheExampleOpen(display, dir, pid);
    testproc::ChildGuard guard(pid);
    ASSERT_NE(opened, 0UL) << "the example project did not open";
    // The series is read and drawn, the readers read ahead; then nothing is left to do.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const long before = CpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const long after = CpuTicks(pid);
    ASSERT_GE(before, 0);
    const long perSecond = sysconf(_SC_CLK_TCK);
    EXPECT_LE(after - before, 10 * perSecond / 100) << "CPU ticks in 10 s at rest (" << perSecond << " a second)";
    testx11::SendDeleteWindow(display, opened);
    EXPECT_EQ(guard.Wait(15000), 0);
    XCloseDisplay(display);
}
