// The main window inside the test process (under Xvfb): title, status fields, menus labelled
// from the shortcut table, requests served in posting order, and a project that survives a
// restart byte for byte. Each test runs in a temp data folder.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MyApp.h"
#include "APP/ClassProvider.h"
#include "APP/UpdateStatusBar.h"
#include "BASE/UseGZ.h"
#include "LUA/LuaBase.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MyArtProvider.h"
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/image.h>
#include <filesystem>
#include <wx/button.h>
#include "BASE/MenuCommandSink.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <algorithm>
#include <thread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

namespace {
// The program's application class without its start-up: the tests build the main object.
class TestApp : public MyApp {
public:
    bool OnInit() override { return true; }
};

void AbortOnAssert(const wxString& file, int line, const wxString&, const wxString& cond,
                   const wxString& msg)
{
    std::fprintf(stderr, "wx assert %s:%d %s %s\n", (const char*)file.utf8_str(), line,
                 (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
    std::abort();
}

// Records the menu events that reach the main window, in the order they are handled.
class MenuRecorder : public wxEventFilter {
public:
    std::vector<int> ids;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU && event.GetEventObject() == nullptr)
            ids.push_back(event.GetId());
        return Event_Skip;
    }
};

wxKeyEvent KeyDown(wxWindow* w, int code, int modifiers = 0)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.m_controlDown = modifiers & wxMOD_CONTROL;
    e.m_shiftDown = modifiers & wxMOD_SHIFT;
    e.m_altDown = modifiers & wxMOD_ALT;
    e.SetId(w->GetId());
    e.SetEventObject(w);
    return e;
}

class GuiShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        wxApp::SetInstance(new TestApp);
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "needs an X display (run under xvfb-run)";
        wxTheApp->CallOnInit();
        wxSetAssertHandler(AbortOnAssert);
        mLoop = new wxEventLoop;
        wxEventLoopBase::SetActive(mLoop);
    }
    void TearDown() override
    {
        Stop();
        wxEventLoopBase::SetActive(nullptr);
        delete mLoop;
        wxEntryCleanup();
        (void)chdir(mOldDir.c_str());
    }
    void Start()
    {
        wxLog::SetActiveTarget(new wxLogStderr);
        mMain = new Main_cls(true);
        Pump();
    }
    void Stop()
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
    void Pump()
    {
        for (int i = 0; i < 20; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            mLoop->YieldFor(wxEVT_CATEGORY_ALL);
        }
    }
    wxString MenuLabel(int id)
    {
        wxMenuItem* item = mMain->mpCFrameMain->GetMenuBar()->FindItem(id);
        return item ? item->GetItemLabel() : wxString("(missing)");
    }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    wxEventLoop* mLoop = nullptr;
    Main_cls* mMain = nullptr;
};
}  // namespace

TEST_F(GuiShell, WindowTitleStatusFieldsAndMenus)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Pelistra 3 ver 1.04");
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 5);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 8u);
    EXPECT_EQ(bar->GetMenuLabel(3), "Pov-Ray(&P)");
    EXPECT_EQ(MenuLabel(6001), "Save Project\tCtrl-S");
    EXPECT_EQ(MenuLabel(6002), "Save Project As\tShift-Ctrl-S");
    EXPECT_EQ(MenuLabel(6074), "Preference\tAlt-Ctrl-P");
    EXPECT_EQ(MenuLabel(6014), "empty...");
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiShell, PostedRequestsAreServedInPostingOrder)
{
    Start();
    MenuRecorder recorder;
    wxEvtHandler::AddFilter(&recorder);
    PostMenuCommand(6057, 0, 0, "first");
    PostMenuCommand(6080);
    PostMenuCommand(6057, 0, 0, "second");
    PostMenuCommand(6022);  // no entry: ignored
    PostMenuCommand(6057, 0, 0, "third");
    Pump();
    wxEvtHandler::RemoveFilter(&recorder);
    std::vector<int> served;
    for (int id : recorder.ids)
        if (id == 6057 || id == 6080 || id == 6022)
            served.push_back(id);
    EXPECT_EQ(served, (std::vector<int>{6057, 6080, 6057, 6022, 6057}));
    const wxArrayString& log = mMain->mpCFrameMain->GetLogLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "first");
    EXPECT_EQ(log[log.size() - 2], "second");
    EXPECT_EQ(log[log.size() - 1], "third");
}

TEST_F(GuiShell, NumberFieldsEvaluateWithTheCalculator)
{
    Start();
    auto* field = new AtofTextCtrl_cls(mMain->mpCFrameMain->mpCBtmHalfPanel, wxID_ANY, 0.0f);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Lua arithmetic: ^ is a power and % a modulo, which a plain number reader would not know.
    const Case cases[] = {{"360/7", "51.4286"}, {"2^10-24", "1000"}, {"-7%3+0.5", "2.5"}};
    for (const Case& c : cases) {
        field->ChangeValue(c.typed);
        field->UpdateValueFromText(false);
        EXPECT_EQ(field->wxTextCtrl::GetValue(), c.shown) << c.typed;
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
    // A broken expression shows 0 and is reported once by the calculator, in the log window
    // (request 6057), never in a box.
    size_t before = mMain->mpCFrameMain->GetLogLines().size();
    field->ChangeValue("1+");
    field->UpdateValueFromText(false);
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "0");
    Pump();
    const wxArrayString& log = mMain->mpCFrameMain->GetLogLines();
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_TRUE(log.Last().EndsWith("MiniCalc::DoString::")) << log.Last();
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiShell, KeyInAnInputPanelReachesTheShortcutTable)
{
    Start();
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    ASSERT_NE(time, nullptr);
    ASSERT_EQ(GCClassProvider.GetPCTimeCtrl(), time);
    auto* panel = new MultiInputPanel_cls(mMain->mpCFrameMain->mpCBtmHalfPanel);
    MenuRecorder recorder;
    wxEvtHandler::AddFilter(&recorder);
    // RIGHT twice: next frame; B: working area starts here; Ctrl+B: the Periodic Boundary menu
    // command, so the modifier mask travels with the key.
    for (wxKeyEvent key : {KeyDown(panel, WXK_RIGHT), KeyDown(panel, WXK_RIGHT), KeyDown(panel, 'B'),
                           KeyDown(panel, 'B', wxMOD_CONTROL)})
        panel->GetEventHandler()->ProcessEvent(key);
    Pump();
    wxEvtHandler::RemoveFilter(&recorder);
    EXPECT_EQ(time->miFrame, 2);
    EXPECT_EQ(time->miTimeWorkAreaMin, 2);
    EXPECT_EQ(GShortcutKeycode, 'B');
    EXPECT_EQ(GShortcutModifier, 2);
    // Alt+Ctrl+T: the Time Remap switch follows its check item, on and off again.
    for (bool expected : {true, false}) {
        wxKeyEvent key = KeyDown(panel, 'T', wxMOD_CONTROL | wxMOD_ALT);
        panel->GetEventHandler()->ProcessEvent(key);
        Pump();
        EXPECT_EQ(time->mbTimeUseTimeRemap, expected);
        EXPECT_EQ(mMain->mpCFrameMain->GetMenuBar()->IsChecked(6026), expected);
    }
    EXPECT_EQ(std::count(recorder.ids.begin(), recorder.ids.end(), 6050), 4);
    EXPECT_EQ(std::count(recorder.ids.begin(), recorder.ids.end(), 6072), 1);
    // Each key was one undoable clock command.
    mMain->Undo();
    mMain->Undo();
    EXPECT_EQ(time->miFrame, 1);
    EXPECT_EQ(time->miTimeWorkAreaMin, 0);
}

TEST_F(GuiShell, ClockRequestsAreServedByTheMainWindow)
{
    Start();
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    ASSERT_NE(time, nullptr);
    MenuRecorder recorder;
    wxEvtHandler::AddFilter(&recorder);
    GDrawingStage = 0;
    GDrawingPercentage = 40;
    time->mbTimeUseMotionBlur = true;
    time->SetFrameCommand(7, -1);
    Pump();
    wxEvtHandler::RemoveFilter(&recorder);
    for (int id : {6032, 6034, 6035})
        EXPECT_NE(std::find(recorder.ids.begin(), recorder.ids.end(), id), recorder.ids.end()) << id;
    EXPECT_EQ(mMain->mpCFrameMain->GetStatusBar()->GetStatusText(2),
              "Drawing 40%" + time->mCMotionBlur.GetStrBlur());
    GDrawingPercentage = 100;
    time->mbTimeUseMotionBlur = false;

    // A stop queued for the idle loop ends playback.
    time->StartPlayCommand(1);
    EXPECT_TRUE(time->mbPlaying);
    GbQueueStopPlaying = true;
    Pump();
    EXPECT_FALSE(time->mbPlaying);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiShell, ProjectAndConfigurationSurviveARestart)
{
    Start();
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    ASSERT_NE(time, nullptr);
    time->miTimeMaxFrame = 300;
    time->miTimeWorkAreaMax = 280;
    time->mbTimeUseTimeRemap = true;
    time->AddMarkerNative(0, 42);
    wxString project = wxString::FromUTF8(mDir.File("scene.rkv"));
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(project));
    std::string saved = mDir.Read("scene.rkv");
    size_t clock = saved.find("-BeginConfItemTimeLine");
    ASSERT_NE(clock, std::string::npos);
    EXPECT_LT(clock, saved.find("---TimeRemap"));
    EXPECT_LT(saved.find("---TimeRemap"), saved.find("-BeginConfItemDrawOption"));
    EXPECT_NE(saved.find("TimeMaxFrame=300"), std::string::npos);
    EXPECT_EQ(mMain->mpCFrameMain->GetTitle(), "Pelistra3 - " + project);
    Stop();  // quitting writes the configuration and recent files

    std::string config = mDir.Read("Pelistra3Configure.txt");
    ASSERT_NE(config.find("-ShortcutBegin"), std::string::npos);
    // Rebind Save Project to F2 in the configuration file.
    size_t at = config.find("Save Project\n0 1 0 83\n");
    ASSERT_NE(at, std::string::npos);
    config.replace(at, 22, "Save Project\n0 0 0 341\n");
    mDir.Write("Pelistra3Configure.txt", config);

    Start();
    EXPECT_EQ(MenuLabel(6001), "Save Project\tF2");
    EXPECT_EQ(mMain->mastrRecent[0], project);
    EXPECT_EQ(MenuLabel(6004), "scene.rkv\tAlt-Shift-Ctrl-P");
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 100);  // the configuration holds no clock
    mMain->mpCFrameMain->OpenProject(project);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 300);
    ASSERT_EQ(mMain->mpCTimeCtrl->mvCMarkers.size(), 1u);
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProject());
    EXPECT_EQ(mDir.Read("scene.rkv"), saved);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A file that cannot be opened as a project changes nothing: not the scene, its path, title or
// recent list. A failed Save As keeps path, title and recent list too. A configuration that
// cannot be written at quit is reported.
TEST_F(GuiShell, FailedOpenAndSaveChangeNothingAndAFailedQuitSaveIsReported)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    time->miTimeMaxFrame = 300;
    wxString project = wxString::FromUTF8(mDir.File("scene.rkv"));
    ASSERT_TRUE(frame->SaveProjectAs(project));
    time->miTimeMaxFrame = 250;  // an unsaved change that a failed open must keep
    const wxString title = frame->GetTitle();
    const wxString text = mMain->BuildProjectText(true);
    mDir.Write("notes.txt", "just some text\nno settings here\n");
    const std::string failing[] = {"notes.txt", "missing.rkv"};
    for (const std::string& name : failing) {
        SCOPED_TRACE(name);
        mBoxes.Clear();
        frame->OpenProject(wxString::FromUTF8(mDir.File(name)));
        Pump();
        ASSERT_EQ(mBoxes.Boxes().size(), 1u);
        EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains(wxString::FromUTF8(name)));
        EXPECT_EQ(frame->GetProjectPath(), project);
        EXPECT_EQ(frame->GetTitle(), title);
        EXPECT_EQ(mMain->mastrRecent[0], project);
        EXPECT_EQ(time->miTimeMaxFrame, 250);
        EXPECT_EQ(mMain->BuildProjectText(true), text);
    }

    mBoxes.Clear();
    EXPECT_FALSE(frame->SaveProjectAs(wxString::FromUTF8(mDir.File("no/such/folder/x.rkv"))));
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(frame->GetProjectPath(), project);
    EXPECT_EQ(frame->GetTitle(), title);
    EXPECT_EQ(mMain->mastrRecent[0], project);
    EXPECT_TRUE(mMain->mastrRecent[1].empty());

    // The configuration's name is taken by a folder: quitting cannot write it and says so.
    ASSERT_EQ(mkdir(mDir.File("Pelistra3Configure.txt").c_str(), 0755), 0);
    mBoxes.Clear();
    Stop();
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("configuration could not be written")) << boxes[0].message;
    rmdir(mDir.File("Pelistra3Configure.txt").c_str());
}

// The progress reporter's abort check in the real window: a left press on the registered abort
// button sets the abort flag and stops playback; a press elsewhere does nothing. A stop request
// (6083) from another source during playback stops it; the clock's own report does not.
TEST_F(GuiShell, AbortClickAndStopRequestsReachPlayback)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    auto* abort = new wxButton(frame->mpCBtmHalfPanel, wxID_ANY, "Abort", wxPoint(10, 10), wxSize(60, 30));
    frame->mpCAbortButton = abort;
    for (int i = 0; i < 20 && !abort->IsShownOnScreen(); ++i)
        Pump();
    ASSERT_TRUE(abort->IsShownOnScreen());
    const wxRect r = abort->GetScreenRect();

    UpdateStatusBar_cls::ClearAbort();
    time->StartPlayCommand(1);
    ASSERT_TRUE(time->mbPlaying);
    frame->CheckAbortionAt(true, wxPoint(r.GetRight() + 50, r.GetBottom() + 50));
    frame->CheckAbortionAt(false, r.GetPosition() + wxPoint(5, 5));
    EXPECT_FALSE(GbForceAbort);
    EXPECT_TRUE(time->mbPlaying);
    frame->CheckAbortionAt(true, r.GetPosition() + wxPoint(5, 5));
    EXPECT_TRUE(GbForceAbort);
    EXPECT_FALSE(time->mbPlaying);
    EXPECT_TRUE(UpdateStatusBar_cls::CheckAbortion());  // the drawing loops stop
    UpdateStatusBar_cls::ClearAbort();
    Pump();

    time->StartPlayCommand(1);
    Pump();  // a play step has run
    ASSERT_TRUE(time->mbPlaying);
    PostMenuCommand(6083, 1);  // the clock's own report after a stop: playback goes on
    Pump();
    EXPECT_TRUE(time->mbPlaying);
    PostMenuCommand(6083);  // a stop from elsewhere (an output run, a shortcut)
    Pump();
    EXPECT_FALSE(time->mbPlaying);
    frame->mpCAbortButton = nullptr;
}

// With the main object running, a box asked for by a worker thread never opens on the worker:
// it waits for the GUI thread, which shows it between events. A Lua error from a worker goes to
// the log window.
TEST_F(GuiShell, WorkerMessagesReachTheGuiThread)
{
    Start();
    std::thread worker([] {
        MsgBox(nullptr, std::string("Warning"), std::string("from a reader"));
        PostMenuCommand(6057, 0, 0, "a log line from a reader");
    });
    worker.join();
    EXPECT_TRUE(mBoxes.Boxes().empty());
    Pump();
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "from a reader");
    EXPECT_EQ(mMain->mpCFrameMain->GetLogLines().Last(), "a log line from a reader");
}

// The start-up steps run through the main object: the program's icons answer the art ids, the
// font list is read, the shared choosers exist with the main window as parent, the zlib version
// is recorded and the time-variable help text is there. The main window's Open Project command
// goes through the shared file chooser (closed here from inside its modal run).
TEST_F(GuiShell, StartUpStepsAndTheSharedFileChooser)
{
    LuaTimeVariables_cls::msstrVariables.clear();
    UseGZ_cls::msVersionMajor = 0;
    // The icon sheets are run-time data found relative to the working folder, as the program's.
    std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/ICONS", mDir.File("ICONS"),
                          std::filesystem::copy_options::recursive);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    EXPECT_TRUE(wxArtProvider::GetBitmap(wxART_PLAY, wxART_TOOLBAR, wxSize(16, 16)).IsOk());
    EXPECT_FALSE(FontProvider_cls::msVCFontFile.empty());
    ASSERT_NE(GpCFileDialog, nullptr);
    ASSERT_NE(GpCClrDialog, nullptr);
    EXPECT_EQ(GpCFileDialog->GetPDialog()->GetParent(), frame);
    EXPECT_EQ(UseGZ_cls::msVersionMajor, 1);
    EXPECT_TRUE(LuaTimeVariables_cls::msstrVariables.Contains("nt = normalized time\n"));

    bool sawChooser = false;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* d = GpCFileDialog ? GpCFileDialog->GetPDialog() : nullptr;
        if (d && d->IsModal()) {
            sawChooser = true;
            d->EndModal(wxID_CANCEL);
        }
    });
    closer.Start(50);
    wxCommandEvent open(wxEVT_MENU, 6000);
    frame->GetEventHandler()->ProcessEvent(open);
    closer.Stop();
    EXPECT_TRUE(sawChooser);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A lack of memory inside a command handler does not end the program: the application reports
// it and the window goes on serving requests.
TEST_F(GuiShell, OutOfMemoryInAHandlerIsReportedAndTheProgramGoesOn)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    constexpr int kThrowing = wxID_HIGHEST + 77;
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw std::bad_alloc(); }, kThrowing);
    // The toolkit hands its events (menu clicks, keys) to handlers through its safe dispatch.
    wxCommandEvent click(wxEVT_MENU, kThrowing);
    EXPECT_FALSE(frame->GetEventHandler()->SafelyProcessEvent(click));
    PostMenuCommand(6057, 0, 0, "still serving");
    Pump();
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Not enough memory")) << boxes[0].message;
    EXPECT_EQ(frame->GetLogLines().Last(), "still serving");
}
