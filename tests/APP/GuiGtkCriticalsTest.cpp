// The toolkit stays quiet in normal use: the main window with the example open is started, grown,
// shrunk down to a small screen's size and back (by the frame itself, and in the real program by
// the window manager's way), the View and Camera Config window opens, and the program quits,
// without a GTK or GLib critical or warning on stderr.
#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros clash with it
#include "FilterMenuEntries.h"
#include "GtkProbe.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/BtmHalfPanel.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "VIEW/MainGLCanvas.h"
#include "BASE/BuildInfo.h"
#include "ChildProcess.h"
#include "MainWindowHarness.h"
#include "PARAM/ParamGUICtrl.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "ScriptEditorAnswer.h"
#include <wx/combobox.h>
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamTL.h"
#include "WIDGET/MultiInput.h"
#include "SCENE/CameraPathCtrl.h"
#include "SCENE/CameraPathGUI.h"
#include "VIEW/StereoGramGUI.h"
#include "PanelInput.h"
#include "StderrCapture.h"
#include "TempDataDir.h"
#include "X11Window.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>
#include <wx/window.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/splitter.h>

namespace {
using namespace gtkprobe;
// Shown windows that GTK was made to allocate below their own minimum, with their parents: named
// in a failure to say where a complaint comes from. The toolkit's functions are looked up in the
// running program (the tests do not compile against GTK's headers).
struct GtkSize {
    int width, height;
};
void SqueezedControls(wxWindow* w, std::string& out, int depth = 0)
{
    using Preferred = void (*)(void*, GtkSize*, GtkSize*);
    using Allocated = int (*)(void*);
    static auto preferred = reinterpret_cast<Preferred>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_size"));
    static auto width = reinterpret_cast<Allocated>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    static auto height = reinterpret_cast<Allocated>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
    if (!w || !w->IsShown() || depth > 40 || !preferred || !width || !height)
        return;
    if (void* widget = w->GetHandle()) {
        GtkSize least{}, natural{};
        preferred(widget, &least, &natural);
        const int x = width(widget), y = height(widget);
        if (x < least.width || y < least.height) {
            out += std::to_string(x) + "x" + std::to_string(y) + " < " + std::to_string(least.width) + "x" +
                   std::to_string(least.height) + ":";
            for (wxWindow* p = w; p; p = p->GetParent())
                out += " " + std::string(wxString(p->GetClassInfo()->GetClassName()).utf8_str()) + "(" +
                       std::string(p->GetName().utf8_str()) + ")";
            out += "\n";
        }
    }
    for (wxWindow* child : w->GetChildren())
        SqueezedControls(child, out, depth + 1);
}

class GuiGtkCriticals : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}}));
    }
    void TearDown() override { End(); }

    // The main window as the program starts it, shown, with the example open.
    void StartWithTheExample()
    {
        StartShownMain();
        ASSERT_NE(mMain->mpCFrameMain, nullptr);
        mFrame = mMain->mpCFrameMain;
        mFrame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        Settle();
    }
    // Lets the relayouts that a resize queues (size events, deferred calls, the time line's
    // re-check) all run.
    void Settle()
    {
        for (int i = 0; i < 10; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    }
    // One wheel click down over the time line's rows, as a user scrolls to a group's track.
    void WheelDownOver(wxWindow* rows)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = -120;
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(wheel);
        Settle();
    }
    std::string Squeezed()
    {
        std::string out;
        SqueezedControls(mFrame, out);
        return out;
    }

    FrameMain_cls* mFrame = nullptr;
};
}  // namespace

// Start, growing, shrinking down to 640x480 and back to the default size, each through the
// frame's own SetSize: the toolkit logs nothing (no scroll bar, notebook, check box or spin button
// allocated below its minimum).
TEST_F(GuiGtkCriticals, StartAndResizesOfTheMainWindowLogNoToolkitComplaint)
{
    {
        StderrCapture err;
        StartWithTheExample();
        const std::string complaints = ToolkitComplaints(err.Text());
        EXPECT_EQ(complaints, "") << "at start\n" << Squeezed();
    }
    ASSERT_NE(mFrame, nullptr);
    const wxSize sizes[] = {{1280, 1000}, {1400, 1100}, {1500, 1150}, {1280, 1000}, {1100, 900}, {900, 700},
                            {800, 600},   {700, 520},   {640, 480},   {800, 600},   {1280, 1000}};
    for (const wxSize& size : sizes) {
        const std::string name = std::to_string(size.x) + "x" + std::to_string(size.y);
        StderrCapture err;
        mFrame->SetSize(size);
        Settle();
        const std::string complaints = ToolkitComplaints(err.Text());
        EXPECT_EQ(complaints, "") << "resized to " << name << "\n" << Squeezed();
        // The content fits the default size as it did (no scroll bar); a small window scrolls it.
        wxScrolledWindow* content = mFrame->mpCContentScroll;
        ASSERT_NE(content, nullptr);
        const wxSize client = content->GetClientSize(), inside = content->GetVirtualSize();
        if (size.x >= 1280 && size.y >= 1000) {
            EXPECT_TRUE(inside.x <= client.x && inside.y <= client.y)
                << name << ": content " << inside.x << "x" << inside.y << " in " << client.x << "x" << client.y;
        }
        if (size.x <= 800) {
            EXPECT_TRUE(inside.x > client.x || inside.y > client.y) << name << ": the content was squeezed";
        }
    }
}

// The main window shrunk to 700x500 and grown back to 1280x1000 (the frame's own SetSize): the
// views and the Filtering/Object/World pane get back the room they had before the shrink.
TEST_F(GuiGtkCriticals, AShrinkAndGrowGiveTheViewsAndTheFilterPaneTheirRoomBack)
{
    StartWithTheExample();
    ASSERT_NE(mFrame, nullptr);
    mFrame->SetSize(wxSize(1280, 1000));
    Settle();
    TopHalfPanel_cls* top = mFrame->mpCTopHalfPanel;
    ASSERT_NE(top, nullptr);
    wxWindow* view = top->GetCanvas(0);
    wxWindow* pane = top->mpCNotebookFilter;
    ASSERT_TRUE(view && pane);
    const wxSize view0 = view->GetSize(), pane0 = pane->GetSize();
    ASSERT_GT(view0.y, 300);
    ASSERT_GT(pane0.y, 60);
    // The X window of the frame, for a resize as a window manager makes it (a configure
    // request, which GTK answers with several size events).
    using WidgetWindow = void* (*)(void*);
    using WindowXid = unsigned long (*)(void*);
    auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto windowXid = reinterpret_cast<WindowXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    ASSERT_TRUE(widgetWindow && windowXid);
    const Window frameWindow = windowXid(widgetWindow(mFrame->GetHandle()));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    auto resize = [&](bool byServer, int w, int h) {
        if (!byServer) {
            mFrame->SetSize(wxSize(w, h));
            Settle();
            return;
        }
        XResizeWindow(display, frameWindow, unsigned(w), unsigned(h));
        XSync(display, False);
        for (int i = 0; i < 200 && mFrame->GetSize() != wxSize(w, h); ++i)
            Settle();
        Settle();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the frame's SetSize" : "a configure request on its X window");
        resize(round == 1, 700, 500);
        resize(round == 1, 1280, 1000);
        EXPECT_EQ(view->GetSize(), view0) << "view " << view->GetSize().x << "x" << view->GetSize().y << ", was "
                                          << view0.x << "x" << view0.y;
        EXPECT_EQ(pane->GetSize(), pane0) << "filter pane " << pane->GetSize().x << "x" << pane->GetSize().y
                                          << ", was " << pane0.x << "x" << pane0.y;
    }
    XCloseDisplay(display);
}

// "View and Camera Config" through its menu command on the main window with the example open:
// every page's rows fit, and the toolkit logs nothing while the window is built and shown.
TEST_F(GuiGtkCriticals, ViewAndCameraConfigOpensWithoutToolkitComplaint)
{
    StartWithTheExample();
    ASSERT_NE(mFrame, nullptr);
    StderrCapture err;
    Post(MenuCommandId::CameraConfig);
    Settle();
    CameraPathGUI_cls* dialog = mMain->mpCCameraPathCtrl->mpCDialog;
    const std::string text = err.Text();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    std::string squeezed;
    SqueezedControls(dialog, squeezed);
    EXPECT_EQ(ToolkitComplaints(text), "") << squeezed;
}

// A page that grows on a choice: the Stereogram page after "1: Off-Axis" and "RED-CYAN" shows
// its stereo type, output, focus and flip rows. The window gives them room (the "Flip Stereo" row
// lies inside the page and the dialog) and the toolkit logs nothing; back to "0: Monogram" the
// rows go again without a complaint.
TEST_F(GuiGtkCriticals, ViewAndCameraConfigGivesAGrownPageItsRoom)
{
    StartWithTheExample();
    ASSERT_NE(mFrame, nullptr);
    Post(MenuCommandId::CameraConfig);
    Settle();
    CameraPathGUI_cls* dialog = mMain->mpCCameraPathCtrl->mpCDialog;
    ASSERT_NE(dialog, nullptr);
    StereoGramPanel_cls* stereo = dialog->stereoPanel;
    ASSERT_NE(stereo, nullptr);
    MultiInputPanel_cls* page = stereo->GetPanel();
    wxNotebook* book = dialog->settingsBook;
    int at = -1;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (book->GetPage(i) == page)
            at = int(i);
    ASSERT_GE(at, 0);
    auto pump = [this] { Settle(); };
    StderrCapture err;
    book->SetSelection(size_t(at));
    Settle();
    panelinput::Choose(page, stereo->miCamera, 1, pump);
    panelinput::Choose(page, stereo->miType, 4, pump);
    std::string text = err.Text();
    std::string squeezed;
    SqueezedControls(dialog, squeezed);
    EXPECT_EQ(ToolkitComplaints(text), "") << squeezed;
    wxWindow* flip = page->GetPCwxWindow(stereo->miFlip);
    ASSERT_NE(flip, nullptr);
    EXPECT_TRUE(flip->IsShownOnScreen());
    const wxRect row = flip->GetScreenRect();
    const wxRect inPage(page->ClientToScreen(wxPoint(0, 0)), page->GetClientSize());
    const wxRect inDialog(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
    EXPECT_TRUE(inPage.Contains(row)) << "the Flip Stereo row is cut off by its page: " << row.GetBottom() << " > "
                                      << inPage.GetBottom();
    EXPECT_TRUE(inDialog.Contains(row)) << "the Flip Stereo row is cut off by the window: " << row.GetBottom()
                                        << " > " << inDialog.GetBottom();
    StderrCapture back;
    panelinput::Choose(page, stereo->miCamera, 0, pump);
    EXPECT_FALSE(flip->IsShownOnScreen());
    EXPECT_EQ(ToolkitComplaints(back.Text()), "");
}

namespace {
// XTest's fake button, looked up in the running program (the toolkit's action simulator links it).
using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
}  // namespace

// Forty wheel clicks (X input) over the time line's parameter rows, down and back up: the rows
// scroll, and the toolkit logs nothing (no allocation of the hidden rows of folded groups).
TEST_F(GuiGtkCriticals, WheelOverTheTimeLinesRowsLogsNoToolkitComplaint)
{
    StartWithTheExample();
    ASSERT_NE(mFrame, nullptr);
    auto button = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    auto motion = reinterpret_cast<FakeMotion>(dlsym(RTLD_DEFAULT, "XTestFakeMotionEvent"));
    ASSERT_TRUE(button && motion) << "XTest is not in the program";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ParamGUICtrl_cls* rows = BtmHalfPanel_cls::mspCThis ? BtmHalfPanel_cls::mspCThis->mpCParamGUICtrl : nullptr;
    ASSERT_NE(rows, nullptr);
    const wxRect r = rows->GetScreenRect();
    ASSERT_GT(r.height, 40);
    motion(display, -1, r.x + r.width / 3, r.y + r.height / 2, 0);
    XSync(display, False);
    Settle();
    StderrCapture err;
    int x = 0, top = 0, lowest = 0;
    rows->GetViewStart(&x, &top);
    for (int wheel : {5, 4}) {
        for (int i = 0; i < 20; ++i) {
            button(display, unsigned(wheel), True, 0);
            button(display, unsigned(wheel), False, 0);
            XSync(display, False);
            Pump();
        }
        Settle();
        if (wheel == 5)
            rows->GetViewStart(&x, &lowest);
    }
    const std::string complaints = ToolkitComplaints(err.Text());
    XCloseDisplay(display);
    EXPECT_GT(lowest, top) << "the wheel did not scroll the rows";
    rows->GetViewStart(&x, &lowest);
    EXPECT_EQ(lowest, top) << "back up where they started";
    EXPECT_EQ(complaints.size() > 2000 ? complaints.substr(0, 2000) : complaints, "") << Squeezed();
}

// Every entry of the Filter menu added to the example: the toolkit logs nothing while the panels
// are made and laid out.
TEST_F(GuiGtkCriticals, AddingEveryFilterTypeLogsNoToolkitComplaint)
{
    StartWithTheExample();
    ASSERT_NE(mFrame, nullptr);
    const std::vector<FilterMenuEntry> entries = FilterMenuEntries(mFrame->GetMenuBar());
    ASSERT_EQ(entries.size(), 15u);
    for (const auto& e : entries) {
        StderrCapture err;
        wxMenu* menu = nullptr;
        ASSERT_NE(mFrame->GetMenuBar()->FindItem(e.id, &menu), nullptr);
        menu->SendEvent(e.id);
        Settle();
        EXPECT_EQ(ToolkitComplaints(err.Text()), "") << e.label << "\n" << Squeezed();
    }
}

// Every scene window of the Dialog menu opened from its menu entry on the example, one after the
// other (each stays open, as a user leaves them): the toolkit logs nothing while each is built,
// shown and laid out beside the others, nor when the main window is then resized.
TEST_F(GuiGtkCriticals, EverySceneWindowOpensWithoutToolkitComplaint)
{
    wxInitAllImageHandlers();  // the icons of the windows, as the program's start has them
    StartWithTheExample();
    ASSERT_NE(mFrame, nullptr);
    const std::pair<int, const char*> windows[] = {
        {MenuCommandId::CameraConfig, "View and Camera Config"}, {MenuCommandId::LightSourceEditor, "Light Source Editor"},
        {MenuCommandId::ColorCurveEditor, "Color Curve Editor"},  {MenuCommandId::GraphEditor, "Graph Editor"},
        {MenuCommandId::TextureEditor, "Texture Editor"},         {MenuCommandId::StereogramConfig, "Stereogram"}};
    for (const auto& w : windows) {
        StderrCapture err;
        wxMenu* menu = nullptr;
        ASSERT_NE(mFrame->GetMenuBar()->FindItem(w.first, &menu), nullptr) << w.second;
        const size_t before = wxTopLevelWindows.size();
        menu->SendEvent(w.first);
        Settle();
        EXPECT_GE(wxTopLevelWindows.size(), before) << w.second;
        std::string squeezed;
        for (wxWindow* top : wxTopLevelWindows)
            if (top != mFrame && top->IsShown())
                SqueezedControls(top, squeezed);
        EXPECT_EQ(ToolkitComplaints(err.Text()), "") << w.second << "\n" << squeezed;
    }
    StderrCapture err;
    mFrame->SetSize(wxSize(1000, 800));
    Settle();
    mFrame->SetSize(wxSize(1280, 1000));
    Settle();
    EXPECT_EQ(ToolkitComplaints(err.Text()), "") << "resized with the scene windows open";
}

// The key dialog of a linked group (the camera's translation, linked), opened by a double click
// on its track in the scrolled rows and closed with OK, then the Light Source Editor from its
// menu entry (its lights' rows join the time line, which keeps its scroll place): the toolkit
// logs nothing.
TEST_F(GuiGtkCriticals, TheLightEditorAfterAGroupKeyDialogLogsNoToolkitComplaint)
{
    wxInitAllImageHandlers();
    StartWithTheExample();
    ASSERT_NE(mFrame, nullptr);
    ParamGUICtrl_cls* rows = BtmHalfPanel_cls::mspCThis->mpCParamGUICtrl;
    ParamGroup_cls* group = nullptr;
    for (ParamGroup_cls* g : rows->mvGroups)
        if (g->mStrName == "Camera Translate")
            group = g;
    ASSERT_NE(group, nullptr);
    group->mCLink.mValue = true;
    ParamTL_cls* track = group->mvCParam[0].mpCParamTL;
    ASSERT_NE(track, nullptr);
    // The rows scrolled a little down by the wheel, as a user reaches a group's track.
    WheelDownOver(rows);
    int x = 0, y = 0;
    rows->GetViewStart(&x, &y);
    ASSERT_GT(y, 0);
    StderrCapture err;
    bool seen = false;
    std::function<void(int)> answer = [&](int tries) {
        wxTheApp->CallAfter([&, tries] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<MultiInputDialog_cls*>(w); d && d->IsModal()) {
                    seen = true;
                    Settle();
                    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                    ok.SetEventObject(d->mpCOK);
                    d->mpCOK->GetEventHandler()->ProcessEvent(ok);
                    return;
                }
            if (tries > 0)
                answer(tries - 1);
        });
    };
    answer(200);
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.m_x = track->PixelOf(0.0) + 1;
    click.m_y = 6;
    click.SetEventObject(track);
    track->GetEventHandler()->ProcessEvent(click);
    Settle();
    ASSERT_TRUE(seen) << "the group's key dialog did not open";
    Post(MenuCommandId::LightSourceEditor);
    Settle();
    const std::string text = ToolkitComplaints(err.Text());
    EXPECT_EQ(text.size() > 2000 ? text.substr(0, 2000) : text, "");
}

// With the time line's rows scrolled, an Object filter added from the Filter menu, then the
// Option page's Classification set to "Expression" and a script confirmed in its editor: the
// toolkit logs nothing.
TEST_F(GuiGtkCriticals, AClassificationScriptAfterAnObjectFilterLogsNoToolkitComplaint)
{
    wxInitAllImageHandlers();
    StartWithTheExample();
    ASSERT_NE(mFrame, nullptr);
    // The time line's rows a little scrolled, as in use.
    ParamGUICtrl_cls* rows = BtmHalfPanel_cls::mspCThis->mpCParamGUICtrl;
    WheelDownOver(rows);
    StderrCapture err;
    Post(6096);  // Filter > Object > Object
    Settle();
    DrawOptionGUI_cls* gui = mMain->mpCDrawOption ? mMain->mpCDrawOption->mpCGUI : nullptr;
    ASSERT_NE(gui, nullptr);
    MultiInputPanel_cls* panel = gui->mpCPanel;
    wxWindow* choice = panel->GetPCwxWindow(gui->miClassification + 1);
    auto* items = dynamic_cast<wxItemContainer*>(choice);
    ASSERT_NE(items, nullptr);
    items->SetSelection(2);
    wxCommandEvent pick(dynamic_cast<wxComboBox*>(choice) ? wxEVT_COMBOBOX : wxEVT_CHOICE, choice->GetId());
    pick.SetEventObject(choice);
    pick.SetInt(2);
    choice->GetEventHandler()->ProcessEvent(pick);
    Settle();
    ASSERT_EQ(mMain->mpCDrawOption->GetClassify(), 2);
    wxWindow* editor = panel->GetPCwxWindow(gui->miEditor);
    ASSERT_NE(editor, nullptr);
    bool seen = false;
    AnswerNextScriptEditor([&](TextEntryDialogEX_cls&) { seen = true; }, true, "return 0");
    wxCommandEvent press(wxEVT_BUTTON, editor->GetId());
    press.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(press);
    Settle();
    EXPECT_TRUE(seen) << "the script editor did not open";
    const std::string text = ToolkitComplaints(err.Text());
    EXPECT_EQ(text.size() > 2000 ? text.substr(0, 2000) : text, "");
}

namespace {
// The window's size as the X server has it.
bool HasSize(Display* display, Window window, int w, int h)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(display, window, &a) && a.width == w && a.height == h;
}

// Starts the program in dir with its stderr going to the file; the pid or -1.
pid_t SpawnWithStderr(const std::string& program, const std::string& dir, const std::string& errFile)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || chdir(dir.c_str()) != 0)
        _exit(126);
    dup2(fd, 2);
    close(fd);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}
}  // namespace

// The real program: started with the example opened by its "Recent Project" key, its main window
// resized as a window manager does (a configure request on its X window) larger, down to small
// screen sizes and back, View and Camera Config opened by its key, then closed as the window
// manager's close button does. Its stderr holds no toolkit critical or warning.
TEST(GuiGtkCriticalsProgram, ResizedByTheWindowManagersWayAndQuitLogsNoToolkitComplaint)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    TempDataDir dir;
    for (const char* folder : {"GL", "ICONS", "Texture"})
        std::filesystem::create_directory_symlink(std::string(P3_SOURCE_DIR) + "/" + folder, dir.File(folder));
    std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/Example", dir.File("Example"));
    dir.Write("Pelistra3Recent.txt", "Example/Disc.rkv\n");
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);  // core X key events, what XSendEvent delivers
    const std::string errFile = dir.File("stderr.txt");
    const pid_t pid = SpawnWithStderr(std::string(P3_BINARY_DIR) + "/bin/pelistra3", dir.Path(), errFile);
    ASSERT_GT(pid, 0);
    testproc::ChildGuard guard(pid);
    Window window = testx11::WaitForTitle(display, BuildInfo::TitleText(), pid, 20000);
    ASSERT_NE(window, 0UL) << "the main window did not appear";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // start-up's second idle pass
    Window opened = 0;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        testx11::SendKey(display, window, XK_p, ControlMask | ShiftMask | Mod1Mask);
        opened = testx11::WaitForTitle(display, "Pelistra3 - Example/Disc.rkv", pid, 3000);
    }
    ASSERT_NE(opened, 0UL) << "the example project did not open";
    const int sizes[][2] = {{1400, 1100}, {1280, 1000}, {900, 700}, {800, 600}, {640, 480}, {1280, 1000}};
    for (const auto& s : sizes) {
        XResizeWindow(display, opened, unsigned(s[0]), unsigned(s[1]));
        XSync(display, False);
        for (int i = 0; i < 500 && !HasSize(display, opened, s[0], s[1]); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(HasSize(display, opened, s[0], s[1])) << s[0] << "x" << s[1];
        // The program's relayouts follow the configure notice: give them time to run.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    Window camera = 0;
    for (int attempt = 0; attempt < 3 && !camera; ++attempt) {
        testx11::SendKey(display, opened, XK_u, ControlMask);
        camera = testx11::WaitForTitle(display, "View and Camera Config", pid, 5000);
    }
    EXPECT_NE(camera, 0UL) << "View and Camera Config did not open";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    testx11::SendDeleteWindow(display, opened);
    EXPECT_EQ(guard.Wait(30000), 0);
    XCloseDisplay(display);
    const std::string text = TempDataDir::ReadFile(errFile);
    EXPECT_EQ(ToolkitComplaints(text), "") << text;
}
