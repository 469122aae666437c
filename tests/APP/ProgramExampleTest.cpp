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
#include <cstdio>
#include <map>
#include <thread>
#include <sstream>
#include <string>

namespace {
// Starts the real program in dir (the example copied in, first on the recent list, the run-time
// folders linked in) and opens the example with the shipped "Recent Project" key,
// Alt-Shift-Ctrl-P; the window, or 0.
Window StartWithTheExampleOpen(Display* display, TempDataDir& dir, pid_t& pid)
{
    std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/Example", dir.File("Example"));
    for (const char* folder : {"GL", "ICONS", "Texture"})  // Resource/ comes with the folder
        std::filesystem::create_directory_symlink(std::string(P3_SOURCE_DIR) + "/" + folder, dir.File(folder));
    dir.Write("Pelistra3Recent.txt", "Example/Disc.rkv\n");
    // Core X key events (what XSendEvent delivers) rather than XInput2 ones.
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
    pid = testproc::Spawn({std::string(P3_BINARY_DIR) + "/bin/pelistra3"}, dir.Path());
    if (pid <= 0)
        return 0;
    Window window = testx11::WaitForTitle(display, BuildInfo::TitleText(), pid, 10000);
    if (!window)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // start-up's second idle pass
    Window opened = 0;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        testx11::SendKey(display, window, XK_p, ControlMask | ShiftMask | Mod1Mask);
        opened = testx11::WaitForTitle(display, "Pelistra3 - Example/Disc.rkv", pid, 2000);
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
    // The exit is waited for; the bound only guards against a program that never ends (a busy
    // machine took longer than 15 s to quit it).
    EXPECT_EQ(guard.Wait(300000), 0);
    EXPECT_EQ(dir.Read("Pelistra3Recent.txt").rfind("Example/Disc.rkv\n", 0), 0u);
    XCloseDisplay(display);
}

namespace {
// CPU time of each of the process's threads so far, in nanoseconds (the scheduler's own count,
// far finer than clock ticks).
std::map<std::string, long long> ThreadCpuNanoseconds(pid_t pid)
{
    std::map<std::string, long long> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        long long onCpu = 0;
        if (in >> onCpu)
            threads[task.path().filename().string()] = onCpu;
    }
    return threads;
}

// CPU time (user and system clock ticks) of the whole process, threads that have ended included;
// -1 when unknown.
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

struct CpuUse {
    long long nanoseconds = 0;  // of the threads that lived at the end (a new thread counts whole)
    long ticks = 0;             // of the whole process
};

// What the process uses while the test sleeps the given milliseconds.
CpuUse CpuUsedOver(pid_t pid, int milliseconds)
{
    const auto before = ThreadCpuNanoseconds(pid);
    const long ticksBefore = CpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    const auto after = ThreadCpuNanoseconds(pid);
    CpuUse use;
    use.ticks = CpuTicks(pid) - ticksBefore;
    for (const auto& [thread, ns] : after) {
        const auto was = before.find(thread);
        use.nanoseconds += ns - (was == before.end() ? 0 : was->second);
    }
    return use;
}

// Waits until the process rests: a whole second in which it used less than 3 ms of CPU (the
// readers and the first paints are done). A reader that still works gets its share of a core
// even on a loaded machine, so a quiet second is the program's doing, not the machine's.
bool WaitForRest(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds; ++i)
        if (CpuUsedOver(pid, 1000).nanoseconds < 3'000'000)
            return true;
    return false;
}

// Bytes the process has read so far (files, pipes and sockets), or -1.
long long BytesRead(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// A recently-used list as another program writes it: a new file renamed over the old one.
std::string WriteRecentlyUsed(const std::string& folder, int entries)
{
    std::string xbel = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
                       "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
                       "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (int i = 0; i < entries; ++i)
        xbel += "<bookmark href=\"file:///tmp/other" + std::to_string(i) +
                ".txt\" added=\"2026-01-01T00:00:00Z\" modified=\"2026-01-01T00:00:00Z\" "
                "visited=\"2026-01-01T00:00:00Z\"><info><metadata owner=\"http://freedesktop.org\">"
                "<mime:mime-type type=\"text/plain\"/><bookmark:applications><bookmark:application "
                "name=\"other\" exec=\"other %u\" modified=\"2026-01-01T00:00:00Z\" count=\"1\"/>"
                "</bookmark:applications></metadata></info></bookmark>\n";
    xbel += "</xbel>\n";
    std::ofstream(folder + "/recently-used.xbel.new") << xbel;
    std::filesystem::rename(folder + "/recently-used.xbel.new", folder + "/recently-used.xbel");
    return xbel;
}
}  // namespace

// With the example open and nothing to do (no playback, no input) the program rests: at most
// 0.2 % of a core over 30 s, counted in the process's own CPU time, and again after the tool
// windows were opened and closed once (hidden windows must not keep it busy). The POV-Ray
// window's WorkPath chooser has been shown and cancelled before: nothing it made keeps watching,
// so the user's recent-files list, rewritten by other programs, is not read again.
TEST(GuiProgramExample, AtRestWithTheExampleOpenTheProgramUsesAtMostATwoHundredthOfACore)
{
    // A key that opens a window is sent again only when the window has not come within this
    // time: on a loaded machine a window has taken longer than three seconds to show.
    constexpr int kOpenWaitMs = 10000;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    TempDataDir dir;
    // The program's own data folder, with a recent-files list of the size a desktop keeps.
    std::filesystem::create_directory(dir.File("data"));
    const size_t xbelBytes = WriteRecentlyUsed(dir.File("data"), 600).size();
    const char* oldData = getenv("XDG_DATA_HOME");
    const std::string keptData = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    pid_t pid = -1;
    const Window opened = StartWithTheExampleOpen(display, dir, pid);
    if (oldData)
        setenv("XDG_DATA_HOME", keptData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    testproc::ChildGuard guard(pid);
    ASSERT_NE(opened, 0UL) << "the example project did not open";

    // The POV-Ray window (Ctrl+R) and its WorkPath "..." button, reached from the first field
    // with Tab and pressed with Space, show the folder chooser; Escape cancels it.
    // A busy machine may hand the window's first field the focus after the keys have gone: then
    // the window is closed and the keys go again to a fresh one (the chooser's window is what
    // the test waits for).
    const char* const kPov = "Pov-Ray Rendering Configure";
    const char* const kChooser = "Choose Working Directory";
    Window pov = 0, chooser = 0;
    for (int round = 0; round < 3 && !chooser; ++round) {
        pov = 0;
        for (int attempt = 0; attempt < 3 && !pov; ++attempt) {
            testx11::SendKey(display, opened, XK_r, ControlMask);
            pov = testx11::WaitForTitle(display, kPov, pid, kOpenWaitMs);
        }
        ASSERT_NE(pov, 0UL) << "the POV-Ray window did not open";
        for (int i = 0; i < 250 && testx11::CountShownWindowsByTitle(display, kPov, pid) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its first field takes the focus
        for (int i = 0; i < 3; ++i)
            testx11::SendKey(display, pov, XK_Tab, 0);
        testx11::SendKey(display, pov, XK_space, 0);
        chooser = testx11::WaitForTitle(display, kChooser, pid, 5000);
        if (!chooser) {
            testx11::SendDeleteWindow(display, pov);
            for (int i = 0; i < 250 && testx11::CountShownWindowsByTitle(display, kPov, pid) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_NE(chooser, 0UL) << "the WorkPath chooser did not open";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // it lists its folder and places
    for (int attempt = 0; attempt < 5 && testx11::FindWindowByTitle(display, kChooser, pid); ++attempt) {
        testx11::SendKey(display, chooser, XK_Escape, 0);
        for (int i = 0; i < 50 && testx11::FindWindowByTitle(display, kChooser, pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(testx11::FindWindowByTitle(display, kChooser, pid), 0UL) << "the chooser stayed";
    testx11::SendDeleteWindow(display, pov);

    constexpr int kSeconds = 30;
    constexpr long long kLimit = kSeconds * 1'000'000'000LL / 500;  // 0.2 % of a core
    EXPECT_TRUE(WaitForRest(pid, 40)) << "no quiet second within 40 s after the open";
    const long perSecond = sysconf(_SC_CLK_TCK);
    // The ticks also count threads that end meanwhile; one more tick allows for their rounding.
    const long tickLimit = kLimit * perSecond / 1'000'000'000LL + 1;
    const CpuUse atRest = CpuUsedOver(pid, kSeconds * 1000);
    EXPECT_LE(atRest.nanoseconds, kLimit) << "CPU nanoseconds in " << kSeconds << " s at rest";
    EXPECT_LE(atRest.ticks, tickLimit) << "CPU ticks in " << kSeconds << " s at rest";

    // Another program rewrites the recent-files list a few times; the program reads none of them.
    const long long readBefore = BytesRead(pid);
    for (int i = 0; i < 4; ++i) {
        WriteRecentlyUsed(dir.File("data"), 600 + i);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const long long readAfter = BytesRead(pid);
    ASSERT_GE(readBefore, 0);
    EXPECT_LT(readAfter - readBefore, static_cast<long long>(xbelBytes))
        << "the recent-files list was read again after the chooser had gone";

    // The tool windows, opened by their keys and closed as a window manager closes them.
    const struct {
        KeySym key;
        unsigned int state;
        const char* title;
    } tools[] = {
        {XK_h, ControlMask, "Graph Editor"},
        {XK_l, ControlMask, "Light Source Editor"},
        {XK_u, ControlMask, "View and Camera Config"},
        {XK_r, ControlMask, "Pov-Ray Rendering Configure"},
        {XK_F8, 0, "Save Image Sequence"},
        {XK_o, ControlMask | Mod1Mask, "Data Loader"},
    };
    for (const auto& tool : tools) {
        Window window = 0;
        for (int attempt = 0; attempt < 3 && !window; ++attempt) {
            testx11::SendKey(display, opened, tool.key, tool.state);
            window = testx11::WaitForTitle(display, tool.title, pid, kOpenWaitMs);
        }
        ASSERT_NE(window, 0UL) << tool.title << " did not open";
        testx11::SendDeleteWindow(display, window);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(WaitForRest(pid, 40)) << "no quiet second within 40 s after the tool windows";
    const CpuUse afterTools = CpuUsedOver(pid, kSeconds * 1000);
    EXPECT_LE(afterTools.nanoseconds, kLimit) << "CPU nanoseconds in " << kSeconds << " s at rest after the tool windows";
    EXPECT_LE(afterTools.ticks, tickLimit) << "CPU ticks in " << kSeconds << " s at rest after the tool windows";
    std::printf("at rest: %.3f %% of a core, after the tool windows %.3f %%\n",
                atRest.nanoseconds * 1e-7 / kSeconds, afterTools.nanoseconds * 1e-7 / kSeconds);
    testx11::SendDeleteWindow(display, opened);
    EXPECT_EQ(guard.Wait(300000), 0);  // the exit waited for, as above
    XCloseDisplay(display);
}
