// The time-line half of the real main window under Xvfb, driven by synthesised mouse events:
// scrubbing, working-area, active-area and marker drags, zoom limits, key drags on parameter
// tracks with one undo per drag, the Scene Config and Periodic Boundary dialogs opened through
// the main window's menu commands, and screenshots of a few keyed groups.
#include "WxTestSupport.h"
#include "APP/BtmHalfPanel.h"
#include "APP/ClassProvider.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/UpdateStatusBar.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/ParamTL.h"
#include "PARAM/ParametersPanel.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PARAM/TimeCtrlGUI.h"
#include "PARAM/TimeCtrlGUIBox.h"
#include "PARAM/TimeCtrlGUITics.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/PeriodicBoundaryGUI.h"
#include "SCENE/CameraPath.h"
#include "RecordingMsgBox.h"
#include "MainWindowHarness.h"
#include "PaintWait.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>
#include <unistd.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/file.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/splitter.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/menu.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include "X11Window.h"
#include "GtkProbe.h"
#include <atomic>
#include <dlfcn.h>

// The toolkit's SVG images are read through librsvg: this test program stands in front of it
// (the symbol is exported, see CMakeLists.txt) to count every SVG image made.
static std::atomic<int> gSvgImagesRead{0};
extern "C" int rsvg_handle_close(void* handle, void** error)
{
    using Close = int (*)(void*, void**);
    // The image loader opens librsvg privately, so it is looked up in the library itself.
    static void* const library = dlopen("librsvg-2.so.2", RTLD_LAZY | RTLD_NOLOAD);
    static const Close real = reinterpret_cast<Close>(library ? dlsym(library, "rsvg_handle_close") : nullptr);
    gSvgImagesRead.fetch_add(1, std::memory_order_relaxed);
    return real ? real(handle, error) : 0;
}

namespace {
std::string OutputDir()
{
    std::string dir = std::string(P3_BINARY_DIR) + "/test-output/GuiTimeLine";
    std::filesystem::create_directories(dir);
    return dir;
}

class GuiTimeLine : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        // The program draws its icons from the run-time data beside it.
        ASSERT_TRUE(Begin({{"ICONS", true}}));
        wxInitAllImageHandlers();
        StartMain();
        mFrame = mMain->mpCFrameMain;
        ASSERT_NE(mFrame, nullptr);
        ASSERT_NE(mFrame->mpCBtmHalf, nullptr);
        mClock = mMain->mpCTimeCtrl;
        // Room for a few groups below the time-line panels and the scene objects' rows.
        mFrame->mpCSplitter->SetSashPosition(120);
        Pump();
        GCUndoList.Clear();
    }
    void TearDown() override
    {
        if (mMain)
            for (auto& g : mGroups)
                mFrame->mpCBtmHalf->mpCParamGUICtrl->RemoveParamGroup(g.get());
        End();
        mGroups.clear();
    }
    // Paints every time-line panel now, so that handle positions are those drawn.
    void Paint()
    {
        mFrame->Refresh();
        mFrame->Update();
        Pump();
    }
    void Mouse(wxWindow* w, wxEventType type, int x, int y, int modifiers = 0)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION || type == wxEVT_LEFT_DCLICK;
        e.m_controlDown = modifiers & wxMOD_CONTROL;
        e.m_shiftDown = modifiers & wxMOD_SHIFT;
        e.m_altDown = modifiers & wxMOD_ALT;
        e.SetEventObject(w);
        e.SetId(w->GetId());
        w->GetEventHandler()->ProcessEvent(e);
    }
    // Press at (x0, y), move in a few steps to x1, release there.
    void Drag(wxWindow* w, int x0, int x1, int y, int modifiers = 0)
    {
        Mouse(w, wxEVT_LEFT_DOWN, x0, y, modifiers);
        for (int i = 1; i <= 4; ++i)
            Mouse(w, wxEVT_MOTION, x0 + (x1 - x0) * i / 4, y, modifiers);
        Mouse(w, wxEVT_LEFT_UP, x1, y, modifiers);
        Pump();
    }
    // Presses the real play button (a second press stops); tells whether it is playing then.
    bool PressPlayButton()
    {
        wxBitmapButtonEX* play = mClock->mpCPlayCtrlGUI->mpCButton[4];
        wxCommandEvent press(wxEVT_BUTTON, play->GetId());
        press.SetEventObject(play);
        play->GetEventHandler()->ProcessEvent(press);
        return mClock->mbPlaying;
    }
    // Lets the first steps turn the play button blue (painted before counting starts), then
    // plays six or more steps with counter seeing every event, each step's paints done at once;
    // withLastRequests also serves the last step's requests without the idle pass that would
    // play the next one. Returns the number of counted steps.
    int PlayCountedSteps(wxEventFilter& counter, bool withLastRequests)
    {
        for (int i = 0; i < 400 && mClock->miFrame < 2; ++i) {
            Pump();
            mFrame->Update();
        }
        wxEvtHandler::AddFilter(&counter);
        const int from = mClock->miFrame;
        for (int i = 0; i < 2000 && mClock->miFrame < from + 6; ++i) {
            Pump();
            mFrame->Update();  // paints what the step asked for now
        }
        const int steps = mClock->miFrame - from;
        if (withLastRequests) {
            wxTheApp->ProcessPendingEvents();
            mFrame->Update();
        }
        wxEvtHandler::RemoveFilter(&counter);
        return steps;
    }
    // The main window's Undo menu command.
    void Undo()
    {
        PostMenuCommand(6023);
        Pump();
    }
    ParamGroup_cls* AddGroup(const wxString& name, std::vector<wxString> ids)
    {
        auto g = std::make_unique<ParamGroup_cls>(name, static_cast<int>(ids.size()), ids.data(), 0, true);
        ParamGroup_cls* raw = g.get();
        mGroups.push_back(std::move(g));
        return raw;
    }
    void List(ParamGroup_cls* g)
    {
        mFrame->mpCBtmHalf->mpCParamGUICtrl->AddParamGroup(g);
        mFrame->mpCBtmHalf->mpCParamGUICtrl->HideAndShow();
        Pump();
    }
    // Keys every component of the group at frame f with values base + component.
    void Key(ParamGroup_cls* g, int frame, double base, unsigned type = KEY_LINEAR)
    {
        const double t = static_cast<double>(frame) / mClock->miTimeMaxFrame;
        for (int i = 0; i < g->GetDimension(); ++i)
            g->mvCParam[i].ExecCommandSetKey(t, base + i * (1 + frame / 25.0), type, 0, 0);
    }
    // Runs `act` on the next modal dialog the main window opens, from inside its modal loop.
    void OnNextModal(std::function<void(MultiInputDialog_cls*)> act, int tries = 50)
    {
        wxTheApp->CallAfter([this, act, tries] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<MultiInputDialog_cls*>(w))
                    if (d->IsModal()) {
                        act(d);
                        return;
                    }
            if (tries > 0)
                OnNextModal(act, tries - 1);
            else
                ADD_FAILURE() << "no modal dialog";
        });
    }
    // Index of the key at normalised time t, -1 when none.
    static int KeyAt(const Parameters_cls& p, double t)
    {
        for (int i = 0; i < p.GetKeyNumber(); ++i)
            if (std::fabs(p.mvKey[i].mDoubleIndex - t) < 1e-9)
                return i;
        return -1;
    }
    static void PressOK(MultiInputDialog_cls* d)
    {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(d->mpCOK);
        d->mpCOK->GetEventHandler()->ProcessEvent(ok);
    }
    // wholePaint false: what the window shows after the paints it asked for itself.
    bool SaveShot(wxWindow* w, const std::string& name, bool wholePaint = true)
    {
        // The main window is redirected to an off-screen pixmap (Composite), so that windows of
        // other tests sharing the display cannot cover what is read back.
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        Window top = testx11::FindWindowByTitle(display, std::string(mFrame->GetTitle().utf8_str()), getpid());
        if (!top) {
            XCloseDisplay(display);
            return false;
        }
        XCompositeRedirectWindow(display, top, CompositeRedirectAutomatic);
        XSync(display, False);
        // GTK draws on its frame clock, which only the running main loop drives.
        if (wholePaint)
            mFrame->Refresh();
        Pump();
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { mLoop->Exit(); });
        stop.StartOnce(400);
        mLoop->Run();
        // picture-wait: 400 ms of the running main loop (GTK draws on its frame clock); no draw count to wait for.
        const bool read = ReadRedirected(display, top, w, mLastShot);
        XCompositeUnredirectWindow(display, top, CompositeRedirectAutomatic);
        XCloseDisplay(display);
        if (!read)
            return false;
        return mLastShot.SaveFile(OutputDir() + "/" + name, wxBITMAP_TYPE_PNG);
    }
    // The part of the redirected main window (top) that w covers, as the server holds it now.
    static bool ReadRedirected(Display* display, Window top, wxWindow* w, wxImage& out)
    {
        int topX = 0, topY = 0;
        Window child;
        XTranslateCoordinates(display, top, DefaultRootWindow(display), 0, 0, &topX, &topY, &child);
        const wxRect r = w->GetScreenRect();
        Pixmap pixmap = XCompositeNameWindowPixmap(display, top);
        // picture-wait: the callers wait for the paint they read before they call this.
        XImage* shot = XGetImage(display, pixmap, r.x - topX, r.y - topY, static_cast<unsigned>(r.width),
                                 static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
        if (shot) {
            out.Create(r.width, r.height);
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x) {
                    const unsigned long p = XGetPixel(shot, x, y);
                    out.SetRGB(x, y, (p >> 16) & 255, (p >> 8) & 255, p & 255);
                }
            XDestroyImage(shot);
        }
        XFreePixmap(display, pixmap);
        return shot != nullptr;
    }

    RecordingMsgBox mBoxes;
    FrameMain_cls* mFrame = nullptr;
    TimeCtrl_cls* mClock = nullptr;
    std::vector<std::unique_ptr<ParamGroup_cls>> mGroups;
    wxImage mLastShot;
};
}  // namespace

TEST_F(GuiTimeLine, BottomHalfHoldsTheClockPanelsAndThePlayRow)
{
    BtmHalfPanel_cls* half = mFrame->mpCBtmHalf;
    EXPECT_EQ(half->GetParent(), mFrame->mpCBtmHalfPanel);
    for (wxWindow* w : std::initializer_list<wxWindow*>{mClock->mpCTimeCtrlGUI, mClock->mpCTimeCtrlGUIAA,
                                                        mClock->mpCTimeCtrlGUITics, mClock->mpCTimeCtrlGUIAtoi,
                                                        mClock->mpCTimeCtrlGUIButtons, mClock->mpCTimeCtrlGUIZoom}) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetParent(), half);
        EXPECT_TRUE(w->IsShownOnScreen());
    }
    EXPECT_EQ(mClock->mpCTimeCtrlGUI->GetSize().y, 24);
    EXPECT_EQ(mClock->mpCTimeCtrlGUIAA->GetSize().y, 12);
    EXPECT_EQ(mClock->mpCTimeCtrlGUITics->GetSize().y, 16);
    // The strips share one width, so their frames line up.
    EXPECT_EQ(mClock->mpCTimeCtrlGUI->GetSize().x, mClock->mpCTimeCtrlGUITics->GetSize().x);
    ASSERT_NE(mClock->mpCPlayCtrlGUI, nullptr);
    EXPECT_TRUE(mClock->mpCPlayCtrlGUI->IsShownOnScreen());
    // The time-remap group is listed first and shows only while remap is on.
    ParamGUICtrl_cls* area = half->mpCParamGUICtrl;
    ASSERT_FALSE(area->mvGroups.empty());
    ParamGroup_cls* remap = mClock->GetPCRemapGroup();
    EXPECT_EQ(area->mvGroups[0], remap);
    EXPECT_FALSE(remap->mpCParamGroupGUI->IsShown());
    wxCommandEvent on(wxEVT_MENU, 6026);
    on.SetInt(1);
    mFrame->GetEventHandler()->ProcessEvent(on);
    Pump();
    EXPECT_TRUE(mClock->mbTimeUseTimeRemap);
    EXPECT_TRUE(remap->mpCParamGroupGUI->IsShown());
    EXPECT_TRUE(remap->mvpCPanel[0]->IsShown());
}

TEST_F(GuiTimeLine, ScrubbingTheTimeSliderMovesTheClockAndOneUndoReturns)
{
    Paint();
    TimeCtrlGUI_cls* slider = mClock->mpCTimeCtrlGUI;
    ASSERT_EQ(mClock->miFrame, 0);
    const int x0 = slider->miCurrentX;
    EXPECT_EQ(x0, 8);
    const int x50 = slider->PixelOfFrame(50, 0, 100);
    Mouse(slider, wxEVT_LEFT_DOWN, x0, 10);
    EXPECT_EQ(slider->miDragMode, 4);
    Mouse(slider, wxEVT_MOTION, (x0 + x50) / 2, 10);
    EXPECT_EQ(mClock->miFrame, 25) << "the frame follows the pointer while dragging";
    Mouse(slider, wxEVT_MOTION, x50, 10);
    Mouse(slider, wxEVT_LEFT_UP, x50, 10);
    Pump();
    EXPECT_EQ(mClock->miFrame, 50);
    EXPECT_EQ(GCUndoList.GetCount(), 1u);
    Undo();
    EXPECT_EQ(mClock->miFrame, 0);
    // A Ctrl-drag is one undo entry too.
    Paint();
    Drag(slider, slider->miCurrentX, slider->PixelOfFrame(70, 0, 100), 10, wxMOD_CONTROL);
    EXPECT_EQ(mClock->miFrame, 70);
    Undo();
    EXPECT_EQ(mClock->miFrame, 0);
    // Typing a frame into the entry box and pressing Return jumps there.
    TimeCtrlGUIAtoi_cls* entry = mClock->mpCTimeCtrlGUIAtoi;
    entry->mpCFrame->ChangeValue("33");
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = 13;
    entry->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(mClock->miFrame, 33);
    // Typed, then left: nothing applies.
    entry->mpCFrame->ChangeValue("12");
    wxFocusEvent leave(wxEVT_KILL_FOCUS, entry->mpCFrame->GetId());
    leave.SetEventObject(entry->mpCFrame);
    entry->mpCFrame->GetEventHandler()->ProcessEvent(leave);
    Pump();
    EXPECT_EQ(mClock->miFrame, 33);
}

TEST_F(GuiTimeLine, WorkingAndActiveAreasDragWithOneUndoPerDrag)
{
    Paint();
    TimeCtrlGUI_cls* slider = mClock->mpCTimeCtrlGUI;
    TimeCtrlGUIAA_cls* aa = mClock->mpCTimeCtrlGUIAA;
    // Active area's upper handle (right of x1) from 100 to 60: the main strip zooms.
    const int x1 = aa->PixelOfFrame(100, 0, 100);
    Drag(aa, x1 + 3, aa->PixelOfFrame(60, 0, 100) + 3, 6);
    EXPECT_EQ(mClock->miTimeActiveAreaMax, 60);
    // The main slider's working-area lower handle, now drawn over frames 0..60.
    Paint();
    const int w0 = slider->PixelOfFrame(0, 0, 60);
    Drag(slider, w0 - 3, slider->PixelOfFrame(20, 0, 60) - 3, 20);
    EXPECT_EQ(mClock->miTimeWorkAreaMin, 20);
    // The whole working-area slider by its middle grip: both ends move as one undo step.
    mClock->SetWAMaxCommand(40, -1);
    Paint();
    const int grip = slider->PixelOfFrame(30, 0, 60);
    Drag(slider, grip, slider->PixelOfFrame(40, 0, 60), 22);
    EXPECT_EQ(mClock->miTimeWorkAreaMin, 30);
    EXPECT_EQ(mClock->miTimeWorkAreaMax, 50);
    Undo();
    EXPECT_EQ(mClock->miTimeWorkAreaMin, 20);
    EXPECT_EQ(mClock->miTimeWorkAreaMax, 40);
    Undo();
    EXPECT_EQ(mClock->miTimeWorkAreaMax, 100);
    Undo();
    EXPECT_EQ(mClock->miTimeWorkAreaMin, 0);
    EXPECT_EQ(mClock->miTimeActiveAreaMax, 60);
    Undo();
    EXPECT_EQ(mClock->miTimeActiveAreaMax, 100);
    // Pushed against the right end of the scene, the grip keeps the other end moving.
    Paint();
    Drag(aa, aa->PixelOfFrame(50, 0, 100), aa->PixelOfFrame(90, 0, 100), 10);
    EXPECT_EQ(mClock->miTimeActiveAreaMin, 40);
    EXPECT_EQ(mClock->miTimeActiveAreaMax, 100);
}

TEST_F(GuiTimeLine, MarkersDragOnTheRulerWithOneUndoableMove)
{
    mClock->AddMarkerCommand(30);
    Paint();
    TimeCtrlGUITics_cls* ruler = mClock->mpCTimeCtrlGUITics;
    const size_t before = GCUndoList.GetCount();
    // Pressed two pixels off the marker: the move's undo value is still the marker's frame.
    Drag(ruler, ruler->PixelOfFrame(30, 0, 100) + 2, ruler->PixelOfFrame(60, 0, 100), 8);
    ASSERT_EQ(mClock->mvCMarkers.size(), 1u);
    EXPECT_EQ(mClock->mvCMarkers[0].miFrame, 60);
    EXPECT_EQ(GCUndoList.GetCount(), before + 1);
    // Released where it was pressed: nothing is recorded.
    Drag(ruler, ruler->PixelOfFrame(60, 0, 100), ruler->PixelOfFrame(60, 0, 100), 8);
    EXPECT_EQ(GCUndoList.GetCount(), before + 1);
    Undo();
    EXPECT_EQ(mClock->mvCMarkers[0].miFrame, 30);
    // A press away from every marker asks the main window to deselect (6064), moves nothing.
    Drag(ruler, ruler->PixelOfFrame(80, 0, 100), ruler->PixelOfFrame(90, 0, 100), 8);
    EXPECT_EQ(mClock->mvCMarkers[0].miFrame, 30);
}

TEST_F(GuiTimeLine, ZoomButtonsKeepTheActiveAreaWithinTheScene)
{
    mClock->SetFrameCommand(40, -1);
    TimeCtrlGUIZoom_cls* zoom = mClock->mpCTimeCtrlGUIZoom;
    auto click = [&](BitmapPanel_cls* b) {
        Mouse(b, wxEVT_LEFT_DOWN, 5, 5);
        Mouse(b, wxEVT_LEFT_UP, 5, 5);
        Pump();
    };
    click(zoom->mpCZoomIn);
    EXPECT_EQ(mClock->miTimeActiveAreaMin, 20);
    EXPECT_EQ(mClock->miTimeActiveAreaMax, 70);
    for (int i = 0; i < 12; ++i) {
        click(zoom->mpCZoomIn);
        EXPECT_LE(mClock->miTimeActiveAreaMin, 40);
        EXPECT_GE(mClock->miTimeActiveAreaMax, 40);
    }
    // Zoomed in as far as it goes: a span of at least two frames around the current one, so
    // the strip still maps pixels to frames and zooming out can widen it again.
    EXPECT_GE(mClock->miTimeActiveAreaMax - mClock->miTimeActiveAreaMin, 2);
    EXPECT_LE(mClock->miTimeActiveAreaMax - mClock->miTimeActiveAreaMin, 3);
    Paint();
    for (int i = 0; i < 12; ++i)
        click(zoom->mpCZoomOut);
    EXPECT_EQ(mClock->miTimeActiveAreaMin, 0);
    EXPECT_EQ(mClock->miTimeActiveAreaMax, 100);
}

TEST_F(GuiTimeLine, DraggingAKeyMovesItAndOneUndoRestoresIt)
{
    const wxString ids[3] = {"x", "y", "z"};
    ParamGroup_cls* g = AddGroup("Test Position", {ids[0], ids[1], ids[2]});
    g->mCLink.mValue = false;
    Key(g, 20, 1.0);
    Key(g, 60, 5.0);
    List(g);
    Paint();
    ParamTL_cls* track = g->mvCParam[0].mpCParamTL;
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(track->IsShownOnScreen());
    const Parameters_cls& x = g->mvCParam[0];
    const int keys = x.GetKeyNumber();
    const int from = track->PixelOf(0.2), to = track->PixelOf(0.4);
    Drag(track, from, to, 8);
    EXPECT_EQ(x.GetKeyNumber(), keys);
    EXPECT_EQ(KeyAt(x, 0.2), -1);
    EXPECT_GE(KeyAt(x, 0.4), 0);
    EXPECT_GE(KeyAt(g->mvCParam[1], 0.2), 0) << "the unselected keys of y stay";
    Undo();
    EXPECT_GE(KeyAt(x, 0.2), 0) << "one undo restores the whole drag";
    EXPECT_EQ(KeyAt(x, 0.4), -1);
    EXPECT_GE(KeyAt(x, 0.6), 0);
    // Released three rows below the track: the drop is refused and nothing moves.
    Mouse(track, wxEVT_LEFT_DOWN, from, 8);
    Mouse(track, wxEVT_MOTION, to, 8 + 3 * track->GetSize().y + 2);
    Mouse(track, wxEVT_LEFT_UP, to, 8 + 3 * track->GetSize().y + 2);
    Pump();
    EXPECT_GE(KeyAt(x, 0.2), 0);
    // Ctrl-click makes the key HERMITE (AUTO); a second Ctrl-click makes it LINEAR again.
    Drag(track, from, from, 8, wxMOD_CONTROL);
    EXPECT_EQ(x.mvKey[KeyAt(x, 0.2)].mType, KEY_HERMITE_AUTO);
    Drag(track, from, from, 8, wxMOD_CONTROL);
    EXPECT_EQ(x.mvKey[KeyAt(x, 0.2)].mType, KEY_LINEAR);
    // Linked, a key drag on one track moves the selected keys of every component.
    g->mCLink.mValue = true;
    Drag(track, track->PixelOf(0.6), track->PixelOf(0.7), 8);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(KeyAt(g->mvCParam[i], 0.7), 0) << i;
        EXPECT_EQ(KeyAt(g->mvCParam[i], 0.6), -1) << i;
    }
    Undo();
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(KeyAt(g->mvCParam[i], 0.6), 0) << i;
    // At frame 60 each row's key box is ticked; unticking deletes the key on every component.
    mClock->SetFrameCommand(60, -1);
    PostMenuCommand(6034);
    Pump();
    ParametersPanel_cls* row = g->mvpCPanel[1];
    EXPECT_TRUE(row->mpCKeyBox->GetValue());
    row->EmuCheckBox();
    Pump();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(KeyAt(g->mvCParam[i], 0.6), -1) << i;
    Undo();
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(KeyAt(g->mvCParam[i], 0.6), 0) << i;
}

TEST_F(GuiTimeLine, KeyDialogEditsTheDoubleClickedKey)
{
    const wxString ids[1] = {"R"};
    ParamGroup_cls* g = AddGroup("Test Radius", {ids[0]});
    g->mCLink.mValue = false;
    Key(g, 20, 1.0);
    Key(g, 80, 3.0);
    List(g);
    Paint();
    ParamTL_cls* track = g->mvCParam[0].mpCParamTL;
    const int x = track->PixelOf(0.8);
    Mouse(track, wxEVT_LEFT_DOWN, x, 8);
    Mouse(track, wxEVT_LEFT_UP, x, 8);
    bool seen = false;
    OnNextModal([&](MultiInputDialog_cls* d) {
        seen = true;
        EXPECT_EQ(d->GetTitle(), "Test Radius : R");
        auto* frame = dynamic_cast<wxTextCtrl*>(d->mpCPanel->GetPCwxWindow(0));
        auto* value = dynamic_cast<wxTextCtrl*>(d->mpCPanel->GetPCwxWindow(1));
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(frame->GetValue(), "80");
        EXPECT_EQ(value->GetValue(), "3");
        value->ChangeValue("7.5");
        // The type choice shows the ease factor for HERMITE (SEMIAUTO), the tangent for HERMITE.
        auto* type = dynamic_cast<wxComboBox*>(d->mpCPanel->GetPCwxWindow(2));
        ASSERT_NE(type, nullptr);
        wxWindow* ease = d->mpCPanel->GetPCwxWindow(4);
        wxWindow* velocity = d->mpCPanel->GetPCwxWindow(6);
        auto choose = [&](int i) {
            type->SetSelection(i);
            wxCommandEvent e(wxEVT_COMBOBOX, type->GetId());
            e.SetEventObject(type);
            type->GetEventHandler()->ProcessEvent(e);
        };
        choose(KEY_HERMITE_SEMIAUTO);
        EXPECT_TRUE(ease->IsShown());
        EXPECT_FALSE(velocity->IsShown());
        choose(KEY_HERMITE);
        EXPECT_FALSE(ease->IsShown());
        EXPECT_TRUE(velocity->IsShown());
        choose(KEY_STEP);
        EXPECT_FALSE(ease->IsShown());
        EXPECT_FALSE(velocity->IsShown());
        PressOK(d);
    });
    Mouse(track, wxEVT_LEFT_DCLICK, x, 8);
    Pump();
    EXPECT_TRUE(seen);
    const Parameters_cls& r = g->mvCParam[0];
    EXPECT_DOUBLE_EQ(r.mvKey[KeyAt(r, 0.8)].mValue, 7.5);
    EXPECT_EQ(r.mvKey[KeyAt(r, 0.8)].mType, KEY_STEP);
    EXPECT_DOUBLE_EQ(r.mvKey[KeyAt(r, 0.2)].mValue, 1.0) << "the other key is untouched";
    Undo();
    EXPECT_DOUBLE_EQ(r.mvKey[KeyAt(r, 0.8)].mValue, 3.0);
    // Cancel changes nothing.
    OnNextModal([](MultiInputDialog_cls* d) {
        dynamic_cast<wxTextCtrl*>(d->mpCPanel->GetPCwxWindow(1))->ChangeValue("9");
        d->EndModal(wxID_CANCEL);
    });
    Mouse(track, wxEVT_LEFT_DCLICK, x, 8);
    Pump();
    EXPECT_DOUBLE_EQ(r.mvKey[KeyAt(r, 0.8)].mValue, 3.0);
}

TEST_F(GuiTimeLine, KeyDialogOfALinkedGroupShowsEveryComponent)
{
    const wxString ids[4] = {"R", "G", "B", "A"};
    ParamGroup_cls* g = AddGroup("Test Colour", {ids[0], ids[1], ids[2], ids[3]});
    Key(g, 50, 0.25);
    List(g);
    Paint();
    mClock->SetFrameCommand(50, -1);
    PostMenuCommand(6034);
    Pump();
    ParamTL_cls* track = g->mvCParam[2].mpCParamTL;
    int rows = 0;
    OnNextModal([&](MultiInputDialog_cls* d) {
        EXPECT_EQ(d->GetTitle(), "Test Colour");
        // Frame, then one value per component, in component order.
        for (int i = 0; i < 4; ++i) {
            auto* value = dynamic_cast<wxTextCtrl*>(d->mpCPanel->GetPCwxWindow(1 + i));
            ASSERT_NE(value, nullptr);
            ++rows;
            value->ChangeValue(wxString::Format("%d", 10 + i));
        }
        PressOK(d);
    });
    Mouse(track, wxEVT_LEFT_DCLICK, track->PixelOf(0.5), 8);
    Pump();
    EXPECT_EQ(rows, 4);
    for (int i = 0; i < 4; ++i) {
        const Parameters_cls& p = g->mvCParam[i];
        ASSERT_GE(KeyAt(p, 0.5), 0);
        EXPECT_DOUBLE_EQ(p.mvKey[KeyAt(p, 0.5)].mValue, 10 + i);
    }
    Undo();
    EXPECT_DOUBLE_EQ(g->mvCParam[3].mvKey[KeyAt(g->mvCParam[3], 0.5)].mValue, 0.25 + 3 * 3);
}

TEST_F(GuiTimeLine, SceneConfigChangesTheSceneUndoablyAndRoundTrips)
{
    const wxString ids[1] = {"a"};
    ParamGroup_cls* g = AddGroup("Test Alpha", {ids[0]});
    Key(g, 50, 1.0);
    Key(g, 100, 2.0);
    List(g);
    // Cancel leaves everything as it was.
    OnNextModal([](MultiInputDialog_cls* d) {
        dynamic_cast<wxSpinCtrl*>(d->mpCPanel->GetPCwxWindow(0))->SetValue(500);
        d->EndModal(wxID_CANCEL);
    });
    PostMenuCommand(6073);
    Pump();
    EXPECT_EQ(mClock->miTimeMaxFrame, 100);
    EXPECT_EQ(GCUndoList.GetCount(), 0u);
    g->mCLink.mValue = true;
    // Length 100 to 200 with key remap; work area typed reversed (150 .. 20).
    OnNextModal([](MultiInputDialog_cls* d) {
        dynamic_cast<wxSpinCtrl*>(d->mpCPanel->GetPCwxWindow(0))->SetValue(200);
        dynamic_cast<wxSpinCtrl*>(d->mpCPanel->GetPCwxWindow(2))->SetValue(150);
        dynamic_cast<wxSpinCtrl*>(d->mpCPanel->GetPCwxWindow(3))->SetValue(20);
        // One step per frame: the sub-step row is not editable.
        EXPECT_FALSE(d->mpCPanel->GetPCwxWindow(5)->IsEnabled());
        PressOK(d);
    });
    PostMenuCommand(6073);
    Pump();
    EXPECT_EQ(mClock->miTimeMaxFrame, 200);
    EXPECT_EQ(mClock->miTimeWorkAreaMin, 20);
    EXPECT_EQ(mClock->miTimeWorkAreaMax, 150);
    EXPECT_GE(KeyAt(g->mvCParam[0], 0.25), 0) << "the key stays on frame 50";
    EXPECT_GE(KeyAt(g->mvCParam[0], 0.5), 0) << "and the one of frame 100 too";
    const wxString text = mMain->BuildProjectText(true);
    EXPECT_TRUE(text.Contains("TimeMaxFrame=200")) << text;
    Undo();
    EXPECT_EQ(mClock->miTimeMaxFrame, 100);
    EXPECT_EQ(mClock->miTimeWorkAreaMin, 0);
    EXPECT_EQ(mClock->miTimeWorkAreaMax, 100);
    EXPECT_GE(KeyAt(g->mvCParam[0], 0.5), 0);
    EXPECT_GE(KeyAt(g->mvCParam[0], 1.0), 0);
    // The saved text brings the dialog's values back.
    mMain->ReadProjectText(text);
    EXPECT_EQ(mClock->miTimeMaxFrame, 200);
    EXPECT_EQ(mClock->miTimeWorkAreaMin, 20);
    EXPECT_EQ(mClock->miTimeWorkAreaMax, 150);
}

TEST_F(GuiTimeLine, PeriodicBoundaryDialogEditsUndoablyAndRoundTrips)
{
    PostMenuCommand(6072);
    Pump();
    PeriodicBoundaryGUI_cls* dialog = PeriodicBoundaryGUI_cls::GetInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Periodic Boundary");
    PeriodicBoundary_cls* box = mMain->mpCPeriodic;
    // Row 1 is the box size: x field.
    auto* sx = dynamic_cast<AtofTextCtrl_cls*>(dialog->mpCPanel->GetPCwxWindow(1));
    ASSERT_NE(sx, nullptr);
    EXPECT_EQ(sx->GetValue(), "1");
    sx->ChangeValue("2");
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(sx->GetId());
    enter.SetEventObject(sx);
    dialog->mpCPanel->GetEventHandler()->ProcessEvent(enter);
    Pump();
    EXPECT_FLOAT_EQ(box->mCBoxSize.mValues[0], 2.0f);
    float v[3];
    box->GetBoundaryVector(v, 0);
    EXPECT_FLOAT_EQ(v[0], 20.0f);
    const wxString text = mMain->BuildProjectText(true);
    EXPECT_TRUE(text.Contains("PeriodicSize=2.000000 1.000000 1.000000")) << text;
    Undo();
    EXPECT_FLOAT_EQ(box->mCBoxSize.mValues[0], 1.0f);
    EXPECT_EQ(sx->GetValue(), "1") << "the open dialog shows the undone value";
    mMain->ReadProjectText(text);
    EXPECT_FLOAT_EQ(box->mCBoxSize.mValues[0], 2.0f);
    // Calibrating with nothing drawn changes nothing.
    const wxString before = box->Serialize();
    dialog->HookFunc01(0, nullptr);
    EXPECT_EQ(box->Serialize(), before);
}

TEST_F(GuiTimeLine, ScreenshotOfAFewKeyedGroups)
{
    const wxString pos[3] = {"x", "y", "z"};
    const wxString col[4] = {"R", "G", "B", "A"};
    const wxString one[1] = {"size"};
    ParamGroup_cls* a = AddGroup("Object Position", {pos[0], pos[1], pos[2]});
    ParamGroup_cls* b = AddGroup("Light Colour", {col[0], col[1], col[2], col[3]});
    ParamGroup_cls* c = AddGroup("Point Size", {one[0]});
    Key(a, 0, 0.0);
    Key(a, 25, 2.0, KEY_HERMITE_AUTO);
    Key(a, 70, -1.0, KEY_STEP);
    Key(b, 10, 0.2);
    Key(b, 50, 0.8, KEY_HERMITE);
    Key(b, 90, 0.4, KEY_HERMITE_SEMIAUTO);
    Key(c, 40, 3.0);
    List(a);
    List(b);
    List(c);
    a->mvCParam[0].mvKey[1].mbSelect = true;
    mClock->AddMarkerCommand(35);
    mClock->SetWAMinCommand(10, -1);
    mClock->SetWAMaxCommand(80, -1);
    mClock->SetFrameCommand(45, -1);
    PostMenuCommand(6034);
    Pump();
    ASSERT_TRUE(SaveShot(mFrame->mpCBtmHalf, "timeline-keyed-groups.png"));
    // The tracks line up with the ruler: same left edge and width, so frames fall on its ticks.
    TimeCtrlGUITics_cls* ruler = mClock->mpCTimeCtrlGUITics;
    EXPECT_EQ(a->mvCParam[0].mpCParamTL->GetScreenPosition().x, ruler->GetScreenPosition().x);
    EXPECT_EQ(a->mvCParam[0].mpCParamTL->GetSize().x, ruler->GetSize().x);
    // The shot is the real window: the working-area band is white and the red current-time line
    // crosses the first track at frame 45.
    ParamTL_cls* track = a->mvCParam[0].mpCParamTL;
    const wxPoint origin = track->GetScreenPosition() - mFrame->mpCBtmHalf->GetScreenPosition();
    const int xLine = origin.x + track->PixelOf(0.45);
    const int y = origin.y + 13;
    EXPECT_GT(mLastShot.GetRed(xLine, y), 200);
    EXPECT_LT(mLastShot.GetGreen(xLine, y), 60);
    const int xBand = origin.x + track->PixelOf(0.6);
    EXPECT_EQ(mLastShot.GetRed(xBand, y), 255);
    EXPECT_EQ(mLastShot.GetGreen(xBand, y), 255);
    // The whole main window: the play row sits under the view half, the time line below it.
    ASSERT_TRUE(SaveShot(mFrame, "main-window.png"));
    // Through the real buttons: zoom in around frame 45, fold "Light Colour", mark "Point Size"
    // shy and switch shy groups off.
    auto click = [&](BitmapPanel_cls* button) {
        Mouse(button, wxEVT_LEFT_DOWN, 4, 4);
        Mouse(button, wxEVT_LEFT_UP, 4, 4);
        Pump();
    };
    click(mClock->mpCTimeCtrlGUIZoom->mpCZoomIn);
    click(b->mpCParamGroupGUI->mpCOpen);
    EXPECT_TRUE(b->IsFolded());
    click(c->mpCParamGroupGUI->mpCShy);
    EXPECT_TRUE(c->mCShy.mValue);
    EXPECT_TRUE(c->mpCParamGroupGUI->IsShown()) << "shy groups show while the switch is off";
    click(mClock->mpCTimeCtrlGUIButtons->mpCKilroy);
    EXPECT_TRUE(mClock->mbHideShy);
    PostMenuCommand(6034);
    Pump();
    EXPECT_FALSE(b->mvpCPanel[0]->IsShown());
    EXPECT_FALSE(c->mpCParamGroupGUI->IsShown());
    EXPECT_EQ(mClock->miTimeActiveAreaMin, 23);
    EXPECT_EQ(mClock->miTimeActiveAreaMax, 72);
    EXPECT_FALSE(mFrame->mpCBtmHalf->mpCParamGUICtrl->IsFrozen()) << "a re-layout thaws once the main window served it";
    EXPECT_EQ(mFrame->mpCBtmHalf->mpCParamGUICtrl->mPendingScrollY, -1);
    ASSERT_TRUE(SaveShot(mFrame->mpCBtmHalf, "timeline-zoomed-folded-shy.png"));
    // The shy mark is a setting of the group: one undo brings the group back.
    Undo();
    EXPECT_FALSE(c->mCShy.mValue);
    EXPECT_TRUE(c->mpCParamGroupGUI->IsShown());
    EXPECT_EQ(c->mpCParamGroupGUI->mpCShy->GetStatus(), 0u);
    // Unfolding shows the rows again.
    click(b->mpCParamGroupGUI->mpCOpen);
    EXPECT_TRUE(b->mvpCPanel[0]->IsShown());
}

// Played steps repaint the tracks and the clock's time strip only where the time line, the
// values and the status text moved: what the window then shows is what a whole paint shows,
// also after a key was selected behind the track's back or a frame's mark changed (those make
// the next step repaint the track or the strip whole).
TEST_F(GuiTimeLine, PlayedTracksShowWhatAWholePaintShows)
{
    ParamGroup_cls* a = AddGroup("Object Position", {"x", "y", "z"});
    Key(a, 0, 0.0);
    Key(a, 25, 2.0, KEY_HERMITE_AUTO);
    Key(a, 70, -1.0, KEY_STEP);
    List(a);
    // Played from frame 40 on: the time lines stay clear of the strip's status text.
    mClock->SetFrameCommand(40, -1);
    PostMenuCommand(6034);
    Pump();
    ASSERT_TRUE(SaveShot(mFrame->mpCBtmHalf, "played-tracks-start.png"));
    ParamTL_cls* track = a->mvCParam[0].mpCParamTL;
    TimeCtrlGUI_cls* strip = mClock->mpCTimeCtrlGUI;
    // Paints of the first track and of the strip: whole, or of a part only.
    struct Paints : wxEventFilter {
        std::vector<wxWindow*> windows;
        std::map<wxWindow*, std::pair<int, int>> counts;  // whole, part
        int FilterEvent(wxEvent& e) override
        {
            for (wxWindow* w : windows)
                if (e.GetEventType() == wxEVT_PAINT && e.GetEventObject() == w) {
                    const wxRect box = w->GetUpdateRegion().GetBox();
                    auto& c = counts[w];
                    (box.width >= w->GetClientSize().x ? c.first : c.second)++;
                }
            return Event_Skip;
        }
    } paints;
    paints.windows = {track, strip};
    // Plays a few steps through the play button and stops; the tracks and the strip as shown
    // against the same windows painted whole.
    auto playAndCompare = [&](const std::string& name, std::function<void()> whilePlaying) {
        paints.counts.clear();
        const int from = mClock->miFrame;
        EXPECT_TRUE(PressPlayButton());
        // As the program plays a series: each idle pass's step painted before the next pass (a
        // view with data holds the next step until it has painted; these views have none).
        auto playTo = [&](int frame) {
            const auto start = std::chrono::steady_clock::now();
            while (mClock->miFrame < frame && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
                wxTheApp->ProcessPendingEvents();
                wxTheApp->ProcessIdle();
                wxTheApp->ProcessPendingEvents();
                mFrame->Update();
                mLoop->YieldFor(wxEVT_CATEGORY_ALL);
            }
        };
        // The start's own paints (a command: the time line is asked for whole) are not counted.
        playTo(from + 2);
        if (whilePlaying)
            whilePlaying();
        wxEvtHandler::AddFilter(&paints);
        playTo(from + 5);
        EXPECT_FALSE(PressPlayButton());
        Pump();
        mFrame->Update();  // what the window asked for is painted before it is read
        wxEvtHandler::RemoveFilter(&paints);
        EXPECT_GE(mClock->miFrame, from + 5);
        ASSERT_TRUE(SaveShot(mFrame->mpCBtmHalf, name + "-shown.png", false));
        const wxImage shown = mLastShot.Copy();
        ASSERT_TRUE(SaveShot(mFrame->mpCBtmHalf, name + "-whole.png"));
        // The windows as far as the bottom half shows them (the tracks: as the parameter area
        // shows them).
        const wxPoint half = mFrame->mpCBtmHalf->GetScreenPosition();
        wxWindow* area = mFrame->mpCBtmHalf->mpCParamGUICtrl;
        const wxRect image(0, 0, shown.GetWidth(), shown.GetHeight());
        const wxRect seen = wxRect(area->GetScreenPosition() - half, area->GetClientSize()).Intersect(image);
        std::vector<std::pair<wxWindow*, wxRect>> windows{
            {strip, wxRect(strip->GetScreenPosition() - half, strip->GetSize()).Intersect(image)}};
        for (const Parameters_cls& p : a->mvCParam)
            windows.push_back(
                {p.mpCParamTL, wxRect(p.mpCParamTL->GetScreenPosition() - half, p.mpCParamTL->GetSize()).Intersect(seen)});
        int compared = 0;
        for (const auto& [w, r] : windows) {
            if (r.IsEmpty())
                continue;
            ++compared;
            int differing = 0;
            for (int y = r.y; y < r.GetBottom(); ++y)
                for (int x = r.x; x < r.GetRight(); ++x)
                    differing += shown.GetRed(x, y) != mLastShot.GetRed(x, y) ||
                                 shown.GetGreen(x, y) != mLastShot.GetGreen(x, y) ||
                                 shown.GetBlue(x, y) != mLastShot.GetBlue(x, y);
            EXPECT_EQ(differing, 0) << name << ": " << w->GetName() << " at " << r.x << "," << r.y
                                    << " differs from its whole paint";
        }
        EXPECT_GE(compared, 2) << "the strip and a track in view";
    };
    playAndCompare("played-tracks", nullptr);
    // (A step that comes before the last one's paint repaints the track whole: on a busy machine
    // some may.)
    EXPECT_GT(paints.counts[track].second, 0) << "the played steps repainted only strips of the track";
    EXPECT_GT(paints.counts[strip].second, 0) << "and of the clock's strip";
    // A key far from the time line selected while playing, with no refresh asked for: the next
    // step finds the track changed and repaints it whole. A key added to another track of the
    // group marks its frame on the strip (the frame's tag), which repaints the strip whole.
    playAndCompare("played-tracks-selected", [&] {
        a->mvCParam[0].mvKey[2].mbSelect = true;
        KeyFrame_cls key = a->mvCParam[1].mvKey[2];
        key.mDoubleIndex = 0.9;
        a->mvCParam[1].mvKey.push_back(key);  // no command, no refresh
    });
    EXPECT_GT(paints.counts[track].first, 0);
    EXPECT_GT(paints.counts[strip].first, 0);
}

// Repeated playback wraps from the working area's end to its start: the step onto the start
// repaints the clock's time strip like any other step, before the step after it (it kept the
// handle on the frame wrapped from until then).
TEST_F(GuiTimeLine, TheRepeatWrapRepaintsTheTimeStrip)
{
    mClock->SetWAMaxCommand(3, -1);
    mClock->SetFrameCommand(0, -1);
    PlayCtrlGUI_cls* row = mClock->mpCPlayCtrlGUI;
    wxCommandEvent repeat(wxEVT_BUTTON, row->mpCButton[6]->GetId());
    repeat.SetEventObject(row->mpCButton[6]);
    row->mpCButton[6]->GetEventHandler()->ProcessEvent(repeat);
    ASSERT_TRUE(mClock->mbTimeRepeat);
    Pump();
    paintwait::Counter paints(mClock->mpCTimeCtrlGUI);
    ASSERT_TRUE(PressPlayButton());
    // One idle pass at a time, its paints done before the next: each pass that moves the clock
    // must have repainted the strip.
    int wraps = 0, frame = mClock->miFrame, paintsAtFrame = paints.count;
    std::string seen = std::to_string(frame);
    const auto start = std::chrono::steady_clock::now();
    while (wraps < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->ProcessPendingEvents();
        mFrame->Update();
        mLoop->YieldFor(wxEVT_CATEGORY_ALL);
        if (mClock->miFrame == frame)
            continue;
        // The pass that moved the clock painted the strip (its paints are done above).
        EXPECT_GT(paints.count, paintsAtFrame) << "the step from " << frame << " to " << mClock->miFrame
                                               << " left the strip unpainted; frames: " << seen;
        if (mClock->miFrame < frame)
            ++wraps;
        frame = mClock->miFrame;
        seen += " " + std::to_string(frame);
        paintsAtFrame = paints.count;
    }
    EXPECT_FALSE(PressPlayButton());
    EXPECT_EQ(wraps, 2) << seen;
}

TEST_F(GuiTimeLine, PlayRowDrivesTheClock)
{
    PlayCtrlGUI_cls* row = mClock->mpCPlayCtrlGUI;
    // The whole row fits the main window: the abort button is in view.
    EXPECT_TRUE(mFrame->GetScreenRect().Contains(row->mpCAbort->GetScreenRect()));
    EXPECT_GE(row->mpCAbort->GetSize().x, 30);
    auto press = [&](wxWindow* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    press(row->mpCButton[3]);  // step forward: one frame with one step per frame
    EXPECT_EQ(mClock->miFrame, 1);
    press(row->mpCButton[5]);  // to the end of the working area
    EXPECT_EQ(mClock->miFrame, 100);
    press(row->mpCButton[0]);
    EXPECT_EQ(mClock->miFrame, 0);
    press(row->mpCButton[4]);  // play forward
    EXPECT_TRUE(mClock->mbPlaying);
    EXPECT_EQ(row->mpCButton[4]->GetBackgroundColour(), wxColour("LIGHT BLUE"));
    press(row->mpCButton[4]);  // again: stops
    Pump();
    EXPECT_FALSE(mClock->mbPlaying);
    // The abort button raises the drawing abort, which stops playback: at the next paint's start
    // or at the main window's check during a paint, whichever comes first.
    press(row->mpCButton[4]);
    ASSERT_TRUE(mClock->mbPlaying);
    press(row->mpCAbort);
    mFrame->CheckAbortion();
    EXPECT_FALSE(mClock->mbPlaying);
    GbForceAbort = false;
    press(row->mpCButton[6]);  // repeat, undoable
    EXPECT_TRUE(mClock->mbTimeRepeat);
    EXPECT_EQ(row->mpCButton[6]->GetBackgroundColour(), wxColour("LIGHT BLUE"));
    // With no data loaded the prefetch is capped at 99 x 0.6.
    row->mpCSpinPrefetch->SetValue(80);
    wxSpinEvent spin(wxEVT_SPINCTRL, row->mpCSpinPrefetch->GetId());
    spin.SetEventObject(row->mpCSpinPrefetch);
    row->mpCSpinPrefetch->GetEventHandler()->ProcessEvent(spin);
    EXPECT_EQ(row->mpCSpinPrefetch->GetValue(), 59);
    EXPECT_EQ(mClock->miPrefetch, 59);
    row->mpCSpinInterp->SetValue(4);
    wxSpinEvent interp(wxEVT_SPINCTRL, row->mpCSpinInterp->GetId());
    interp.SetEventObject(row->mpCSpinInterp);
    row->mpCSpinInterp->GetEventHandler()->ProcessEvent(interp);
    EXPECT_EQ(mClock->miTimeAnimInterp, 4);
}

TEST_F(GuiTimeLine, EditMenuAndKeysReachTheClickedTrack)
{
    const wxString ids[2] = {"u", "v"};
    ParamGroup_cls* g = AddGroup("Test Pair", {ids[0], ids[1]});
    g->mCLink.mValue = false;
    Key(g, 30, 1.0);
    Key(g, 70, 2.0);
    List(g);
    Paint();
    ParamTL_cls* track = g->mvCParam[1].mpCParamTL;
    Mouse(track, wxEVT_LEFT_DOWN, track->PixelOf(0.3), 8);
    Mouse(track, wxEVT_LEFT_UP, track->PixelOf(0.3), 8);
    Pump();
    EXPECT_EQ(mFrame->mActiveSelection, "Test Pair v");
    PostMenuCommand(6030);  // Edit > Select All: every key of the clicked scalar's group
    Pump();
    for (const Parameters_cls& p : g->mvCParam)
        EXPECT_EQ(p.GetSelectedKeyNum(), p.GetKeyNumber()) << p.mStrName;
    PostMenuCommand(6031);
    Pump();
    for (const Parameters_cls& p : g->mvCParam)
        EXPECT_EQ(p.GetSelectedKeyNum(), 0) << p.mStrName;
    // A rubber band from frame 20 to 80 on one track selects the keys it spans.
    Drag(track, track->PixelOf(0.2), track->PixelOf(0.8), 8);
    for (const Parameters_cls& p : g->mvCParam) {
        EXPECT_TRUE(p.mvKey[KeyAt(p, 0.3)].mbSelect) << p.mStrName;
        EXPECT_TRUE(p.mvKey[KeyAt(p, 0.7)].mbSelect) << p.mStrName;
    }
    PostMenuCommand(6031);
    Pump();
    // The row's next-key and previous-key buttons move the clock between this scalar's keys.
    ParametersPanel_cls* row = g->mvpCPanel[1];
    Mouse(row->mpCRight, wxEVT_LEFT_DOWN, 4, 4);
    Mouse(row->mpCRight, wxEVT_LEFT_UP, 4, 4);
    Pump();
    EXPECT_EQ(mClock->miFrame, 30);
    Mouse(row->mpCRight, wxEVT_LEFT_DOWN, 4, 4);
    Mouse(row->mpCRight, wxEVT_LEFT_UP, 4, 4);
    Pump();
    EXPECT_EQ(mClock->miFrame, 70);
    Mouse(row->mpCLeft, wxEVT_LEFT_DOWN, 4, 4);
    Mouse(row->mpCLeft, wxEVT_LEFT_UP, 4, 4);
    Pump();
    EXPECT_EQ(mClock->miFrame, 30);
    mClock->SetFrameCommand(0, -1);
    // Delete on the track removes the selected keys of the whole group.
    Mouse(track, wxEVT_LEFT_DOWN, track->PixelOf(0.7), 8);
    Mouse(track, wxEVT_LEFT_UP, track->PixelOf(0.7), 8);
    Pump();
    ASSERT_GE(KeyAt(g->mvCParam[1], 0.7), 0);
    wxKeyEvent del(wxEVT_KEY_DOWN);
    del.m_keyCode = WXK_DELETE;
    track->GetEventHandler()->ProcessEvent(del);
    Pump();
    EXPECT_EQ(KeyAt(g->mvCParam[1], 0.7), -1);
    EXPECT_GE(KeyAt(g->mvCParam[0], 0.7), 0) << "u's key was not selected";
    // Any other key is a main-window shortcut: RIGHT moves to the next frame.
    wxKeyEvent right(wxEVT_KEY_DOWN);
    right.m_keyCode = WXK_RIGHT;
    track->GetEventHandler()->ProcessEvent(right);
    Pump();
    EXPECT_EQ(mClock->miFrame, 1);
    // An owner deleting a listed group takes its rows with it.
    ParamGUICtrl_cls* area = mFrame->mpCBtmHalf->mpCParamGUICtrl;
    const size_t listed = area->mvGroups.size();
    mGroups.clear();
    Pump();
    EXPECT_EQ(area->mvGroups.size(), listed - 1);
    Paint();
}

namespace {
// Positions of the keys of one component of a group in a saved project text: the lines after
// "-ParamGroup=<group>", "Parameter_<id>" and its "itemnum" line.
std::vector<double> SavedKeyPositions(const wxString& text, const wxString& group, const wxString& id)
{
    std::vector<double> positions;
    wxArrayString lines = wxSplit(text, '\n', 0);
    size_t i = 0;
    while (i < lines.size() && lines[i] != "-ParamGroup=" + group)
        ++i;
    while (i < lines.size() && lines[i] != "Parameter_" + id)
        ++i;
    while (i < lines.size() && !lines[i].StartsWith("itemnum "))
        ++i;
    if (i >= lines.size())
        return positions;
    long count = 0;
    lines[i].AfterFirst(' ').ToLong(&count);
    for (long k = 1; k <= count && i + k < lines.size(); ++k) {
        double p = -1;
        lines[i + k].BeforeFirst(' ').ToCDouble(&p);
        positions.push_back(p);
    }
    return positions;
}
}  // namespace

TEST_F(GuiTimeLine, ANewSceneLengthKeepsTheCameraKeysOnTheirFramesAndTheJumpsFindThem)
{
    // The camera's rows are listed in the "Camera Path" folder and reached by the owners' walk
    // too: its keys move once.
    ASSERT_TRUE(mFrame->mpCBtmHalf->mpCParamGUICtrl->IsListed(mMain->mpCCameraPath->translateGroup));
    auto sceneLength = [this](int length) {
        OnNextModal([length](MultiInputDialog_cls* d) {
            dynamic_cast<wxSpinCtrl*>(d->mpCPanel->GetPCwxWindow(0))->SetValue(length);
            dynamic_cast<wxSpinCtrl*>(d->mpCPanel->GetPCwxWindow(3))->SetValue(length);
            PressOK(d);
        });
        PostMenuCommand(6073);
        Pump();
        ASSERT_EQ(mClock->miTimeMaxFrame, length);
    };
    sceneLength(7);
    PlayCtrlGUI_cls* row = mClock->mpCPlayCtrlGUI;
    auto press = [&](wxWindow* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    press(row->mpCButton[3]);
    press(row->mpCButton[3]);
    ASSERT_EQ(mClock->miFrame, 2);
    press(row->mpCKey[1]);  // "POS": the camera's position keyed from view 0 at frame 2 of 7
    ASSERT_GE(KeyAt(mMain->mpCCameraPath->translateGroup->mvCParam[0], 2.0 / 7), 0);
    // Scene Config keeps "do remap": length 14, the key stays on frame 2.
    ASSERT_EQ(mClock->muTimeSceneLengthType, 0u);
    sceneLength(14);
    const std::string path = mDir.File("keys.txt");
    ASSERT_TRUE(mMain->SaveProjectFile(path, true));
    wxString saved;
    ASSERT_TRUE(wxFile(path).ReadAll(&saved));
    const std::vector<double> keys = SavedKeyPositions(saved, "Camera Translate", "x");
    ASSERT_EQ(keys.size(), 2u) << saved;
    EXPECT_NEAR(keys[1] * 14, 2.0, 1e-6) << "the camera key's frame in the saved project";
    // The clock's key marks hold the camera's frame: next and previous key jump to it.
    mClock->SetFrameCommand(0, -1);
    Paint();
    wxKeyEvent next = KeyDownEvent(mClock->mpCTimeCtrlGUI, 'K');
    mClock->mpCTimeCtrlGUI->GetEventHandler()->ProcessEvent(next);
    Pump();
    EXPECT_EQ(mClock->miFrame, 2);
    mClock->SetFrameCommand(10, -1);
    Paint();
    wxKeyEvent prev = KeyDownEvent(mClock->mpCTimeCtrlGUI, 'J');
    mClock->mpCTimeCtrlGUI->GetEventHandler()->ProcessEvent(prev);
    Pump();
    EXPECT_EQ(mClock->miFrame, 2);
}

namespace {
// Records the menu requests that reach the main window; the listed ones are swallowed, so that
// the dialogs they would open stay closed.
class SwallowingRecorder : public wxEventFilter {
public:
    std::vector<int> swallow;
    std::vector<int> ids;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MENU || event.GetEventObject() != nullptr)
            return Event_Skip;
        ids.push_back(event.GetId());
        return std::find(swallow.begin(), swallow.end(), event.GetId()) != swallow.end() ? Event_Processed
                                                                                          : Event_Skip;
    }
    bool Saw(int id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

// Tests that send real X input run alone on the display (see p3_test_program).
class GuiSerialTimeLine : public GuiTimeLine {
};
}  // namespace

// Keys pressed after a click on a play-row button reach the shortcut table: the keys are real X
// events (XTest), so they take the path the toolkit gives them from the focused button.
TEST_F(GuiSerialTimeLine, ShortcutsStayAliveAfterAClickOnThePlayRow)
{
    mFrame->Show();
    mFrame->Raise();
    Pump();
    SwallowingRecorder recorder;
    recorder.swallow = {6073, 6078, 6000};
    wxEvtHandler::AddFilter(&recorder);
    wxUIActionSimulator sim;
    PlayCtrlGUI_cls* row = mClock->mpCPlayCtrlGUI;
    auto settle = [this] {
        for (int i = 0; i < 10; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    };
    // Other windows on a shared display may take the pointer, and with it the key focus: the
    // pointer is put back over the button before every try, and a key is tried a few times.
    // Windows of other tests may lie over this one: it is raised and given the key focus.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window top = testx11::FindWindowByTitle(display, std::string(mFrame->GetTitle().utf8_str()), getpid());
    struct Cleanup {
        Display* display;
        wxEventFilter* filter;
        ~Cleanup()
        {
            XCloseDisplay(display);
            wxEvtHandler::RemoveFilter(filter);
        }
    } cleanup{display, &recorder};
    auto pointAtButton = [&] {
        if (top) {
            XRaiseWindow(display, top);
            XSync(display, False);
        }
        // Read each time: the first layouts after the show may still move the row.
        const wxRect button = row->mpCButton[3]->GetScreenRect();
        sim.MouseMove(button.GetLeft() + button.GetWidth() / 2, button.GetTop() + button.GetHeight() / 2);
        settle();
    };
    for (int i = 0; i < 4 && mClock->miFrame == 0; ++i) {
        pointAtButton();
        sim.MouseClick();
        settle();
    }
    ASSERT_GE(mClock->miFrame, 1) << "the click stepped one frame";
    auto press = [&](int key, int modifiers, const std::function<bool()>& done) {
        for (int i = 0; i < 4 && !done(); ++i) {
            pointAtButton();
            if (top) {
                XSetInputFocus(display, top, RevertToParent, CurrentTime);
                XSync(display, False);
                settle();
            }
            sim.Char(key, modifiers);
            settle();
        }
        return done();
    };
    const struct {
        int key;
        int modifiers;
        int request;  // the menu request the key is bound to
    } keys[] = {{'K', wxMOD_CONTROL, 6073}, {WXK_F1, 0, 6078}, {'O', wxMOD_CONTROL, 6000}};
    for (const auto& k : keys)
        EXPECT_TRUE(press(k.key, k.modifiers, [&] { return recorder.Saw(k.request); }))
            << "key " << k.key << " did not reach the shortcut table";
    // Space plays: playback runs (without data it reaches the working area's end at once).
    EXPECT_TRUE(press(' ', 0, [&] { return mClock->mbPlaying || mClock->miFrame == mClock->miTimeWorkAreaMax; }))
        << mClock->miFrame;
}

// A click on a scene object's header ("Camera Path") selects the object and takes the key focus;
// the keys typed then still reach the shortcut table: Right steps a frame, Ctrl+H opens the Graph
// Editor. Real X input, so that the keys start from the widget the toolkit gave the focus to.
TEST_F(GuiSerialTimeLine, ShortcutsStayAliveAfterAClickOnAnObjectsHeader)
{
    mFrame->Show();
    mFrame->Raise();
    Pump();
    ParamGroup_cls* folder = mMain->mpCCameraPathGroup;
    ASSERT_NE(folder, nullptr);
    ParamGroupGUI_cls* header = folder->mpCParamGroupGUI;
    ASSERT_NE(header, nullptr);
    ASSERT_NE(folder->mpCSceneObj, nullptr) << "the camera path's header selects its object";
    EXPECT_EQ(header->mpCLabel->GetLabel(), "Camera Path");
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window top = testx11::FindWindowByTitle(display, std::string(mFrame->GetTitle().utf8_str()), getpid());
    struct Closer {
        Display* display;
        ~Closer() { XCloseDisplay(display); }
    } closer{display};
    wxUIActionSimulator sim;
    auto settle = [this] {
        for (int i = 0; i < 10; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    };
    auto clickHeader = [&] {
        if (top) {
            XRaiseWindow(display, top);
            XSetInputFocus(display, top, RevertToParent, CurrentTime);
            XSync(display, False);
        }
        settle();
        const wxRect label = header->mpCLabel->GetScreenRect();
        sim.MouseMove(label.GetLeft() + label.GetWidth() / 2, label.GetTop() + label.GetHeight() / 2);
        settle();
        sim.MouseClick();
        settle();
    };
    // The click lands when the focus is in the header (on its first button, as a panel hands it on).
    auto focusInHeader = [&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == header || focus->GetParent() == header);
    };
    for (int i = 0; i < 4 && !focusInHeader(); ++i)
        clickHeader();
    ASSERT_TRUE(focusInHeader()) << "the header did not take the focus";
    auto press = [&](int key, int modifiers, const std::function<bool()>& done) {
        for (int i = 0; i < 4 && !done(); ++i) {
            if (!focusInHeader())
                clickHeader();
            sim.Char(key, modifiers);
            settle();
        }
        return done();
    };
    const int frame = mClock->miFrame;
    EXPECT_TRUE(press(WXK_RIGHT, 0, [&] { return mClock->miFrame == frame + 1; }))
        << "Right did not step the frame: " << mClock->miFrame;
    GraphEditorDialogCtrl_cls* editor = GCClassProvider.GetPCGraphEditorDialogCtrl();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(press('H', wxMOD_CONTROL, [&] { return editor->IsGUIShownOnScreen(); }))
        << "Ctrl+H did not open the Graph Editor";
}

// A marker is picked by its flag as well as by its pole: a press on the flag, right of the
// pole, drags it.
TEST_F(GuiTimeLine, AMarkerIsPickedByItsFlag)
{
    mClock->AddMarkerCommand(30);
    Paint();
    TimeCtrlGUITics_cls* ruler = mClock->mpCTimeCtrlGUITics;
    const int pole = ruler->PixelOfFrame(30, 0, 100);
    Drag(ruler, pole + 8, ruler->PixelOfFrame(60, 0, 100), 4);
    ASSERT_EQ(mClock->mvCMarkers.size(), 1u);
    EXPECT_EQ(mClock->mvCMarkers[0].miFrame, 60);
}

// As the clock passes keys (stepped on by the play row here, as playback steps it), the rows' key
// boxes tick and untick at every step: their check mark is made once, not read again from its
// SVG file at each change (the theme's own mark was parsed anew every time, a few milliseconds a
// played frame with a dozen rows).
TEST_F(GuiTimeLine, KeyBoxesTickedByTheClockReadNoImageAgain)
{
    ParamGroup_cls* g = AddGroup("Test Position", {"x", "y", "z"});
    for (int f = 0; f <= 40; f += 2)
        Key(g, f, 1.0 + f);
    List(g);
    Paint();
    ParametersPanel_cls* row = g->mvpCPanel[1];
    ASSERT_TRUE(row->mpCKeyBox->IsShownOnScreen());
    wxBitmapButtonEX* forward = mClock->mpCPlayCtrlGUI->mpCButton[3];
    // Steps one frame on with the play row's button; counts the key box's changes.
    auto stepTo = [&](int frame, int& changes) {
        bool ticked = row->mpCKeyBox->GetValue();
        while (mClock->miFrame < frame) {
            const int before = mClock->miFrame;
            wxCommandEvent press(wxEVT_BUTTON, forward->GetId());
            press.SetEventObject(forward);
            forward->GetEventHandler()->ProcessEvent(press);
            Pump();
            mFrame->Update();
            if (mClock->miFrame == before)
                break;
            if (row->mpCKeyBox->GetValue() != ticked) {
                ticked = !ticked;
                ++changes;
            }
        }
    };
    // The first steps show the mark once each way; the steps after them are counted.
    int changes = 0;
    stepTo(4, changes);
    gSvgImagesRead.store(0);
    changes = 0;
    stepTo(16, changes);
    const int images = gSvgImagesRead.load();
    EXPECT_EQ(mClock->miFrame, 16);
    EXPECT_GE(changes, 10) << "the key box did not follow the clock";
    EXPECT_EQ(images, 0) << "SVG images read while the key box changed " << changes << " times";
}

// The play button's colour follows the clock, also when playback ends by itself at the end of
// the working area.
TEST_F(GuiTimeLine, PlayButtonColourFollowsAPlaybackThatEndsByItself)
{
    PlayCtrlGUI_cls* row = mClock->mpCPlayCtrlGUI;
    wxBitmapButtonEX* play = row->mpCButton[4];
    wxCommandEvent press(wxEVT_BUTTON, play->GetId());
    press.SetEventObject(play);
    play->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(mClock->mbPlaying);
    EXPECT_EQ(play->GetBackgroundColour(), wxColour("LIGHT BLUE"));
    for (int i = 0; i < 200 && mClock->mbPlaying; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    ASSERT_FALSE(mClock->mbPlaying);
    EXPECT_EQ(mClock->miFrame, mClock->miTimeWorkAreaMax);
    EXPECT_NE(play->GetBackgroundColour(), wxColour("LIGHT BLUE"));
}

// Played steps ask for the time line once each, and do not repaint the play row (whose native
// controls are slow to draw) until one of its colours changes: at the stop.
TEST_F(GuiTimeLine, PlayStepsRefreshTheTimeLineOnceEachAndThePlayRowOnlyWhenItsColoursChange)
{
    PlayCtrlGUI_cls* row = mClock->mpCPlayCtrlGUI;
    struct Counter : wxEventFilter {
        wxObject *row = nullptr, *timeLine = nullptr;  // whole-row paints, time-line paints
        int rowPaints = 0, timeLinePaints = 0, timeLineRequests = 0;
        int FilterEvent(wxEvent& e) override
        {
            if (e.GetEventType() == wxEVT_PAINT) {
                // The whole row: a button's own redraw (the toolkit fades a new colour in over
                // a few frames) paints only the button's part of it.
                if (e.GetEventObject() == row) {
                    wxWindow* w = static_cast<wxWindow*>(row);
                    rowPaints += w->GetUpdateRegion().GetBox().GetWidth() >= w->GetClientSize().x;
                }
                timeLinePaints += e.GetEventObject() == timeLine;
            }
            if (e.GetEventType() == wxEVT_MENU && e.GetId() == MenuCommandId::RefreshTimeLine)
                ++timeLineRequests;
            return Event_Skip;
        }
    } counter;
    counter.row = row;
    counter.timeLine = mClock->mpCTimeCtrlGUI;
    ASSERT_TRUE(PressPlayButton());
    const int steps = PlayCountedSteps(counter, false);
    ASSERT_GE(steps, 6);
    EXPECT_EQ(counter.rowPaints, 0);
    EXPECT_GE(counter.timeLinePaints, 1);
    EXPECT_LE(counter.timeLineRequests, steps + 1);  // was two per step
    // The stop changes the button's colour: the row is drawn again.
    wxEvtHandler::AddFilter(&counter);
    EXPECT_FALSE(PressPlayButton());
    Pump();
    mFrame->Update();
    wxEvtHandler::RemoveFilter(&counter);
    EXPECT_FALSE(mClock->mbPlaying);
    EXPECT_NE(row->mpCButton[4]->GetBackgroundColour(), wxColour("LIGHT BLUE"));
    EXPECT_GE(counter.rowPaints, 1);
}

// Played steps repaint what shows the current time (the clock's panels, each shown row's track
// with its value and time line) and nothing else of the half: no group header and no row button
// whose state did not change. What they leave on the screen is what a repaint of the whole half
// draws.
TEST_F(GuiTimeLine, PlayStepsRepaintOnlyTheTimeOfTheRowsAndTheSameAsAWholeRepaint)
{
    const wxString pos[3] = {"x", "y", "z"};
    const wxString one[1] = {"size"};
    ParamGroup_cls* a = AddGroup("Object Position", {pos[0], pos[1], pos[2]});
    ParamGroup_cls* b = AddGroup("Point Size", {one[0]});
    // Keys away from the played frames (a key box turned on or off fades over a few frames).
    Key(a, 40, 0.0);
    Key(a, 90, 5.0, KEY_HERMITE_AUTO);
    Key(b, 60, 3.0);
    List(a);
    List(b);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window top = testx11::FindWindowByTitle(display, std::string(mFrame->GetTitle().utf8_str()), getpid());
    ASSERT_TRUE(top);
    XCompositeRedirectWindow(display, top, CompositeRedirectAutomatic);
    XSync(display, False);
    struct Counter : wxEventFilter {
        int headers = 0, buttons = 0, tracks = 0, half = 0;
        int FilterEvent(wxEvent& e) override
        {
            if (e.GetEventType() != wxEVT_PAINT)
                return Event_Skip;
            wxObject* o = e.GetEventObject();
            headers += dynamic_cast<ParamGroupGUI_cls*>(o) != nullptr;
            if (auto* button = dynamic_cast<BitmapPanel_cls*>(o))
                buttons += dynamic_cast<ParamGroupGUI_cls*>(button->GetParent()) != nullptr ||
                           dynamic_cast<ParametersPanel_cls*>(button->GetParent()) != nullptr;
            tracks += dynamic_cast<ParamTL_cls*>(o) != nullptr;
            half += dynamic_cast<BtmHalfPanel_cls*>(o) != nullptr;
            return Event_Skip;
        }
    } counter;
    ASSERT_TRUE(PressPlayButton());
    const int steps = PlayCountedSteps(counter, true);
    ASSERT_GE(steps, 6);
    EXPECT_EQ(counter.headers, 0);
    EXPECT_EQ(counter.buttons, 0);
    EXPECT_GE(counter.tracks, 4 * steps);  // the four shown tracks at every step
    EXPECT_TRUE(mClock->mbPlaying);
    auto sync = gtkprobe::Gtk<void (*)(void*)>("gdk_display_sync");
    auto gdkDisplay = gtkprobe::Gtk<void* (*)()>("gdk_display_get_default");
    ASSERT_TRUE(sync && gdkDisplay);
    wxImage played, whole;
    // picture-wait: the step's paints ended in the Update() above; the sync puts them on the server.
    sync(gdkDisplay());
    ASSERT_TRUE(ReadRedirected(display, top, mFrame->mpCBtmHalf, played));
    const int halfPaints = counter.half;
    wxEvtHandler::AddFilter(&counter);
    mFrame->mpCBtmHalfPanel->Refresh(false);
    mFrame->Update();
    wxEvtHandler::RemoveFilter(&counter);
    EXPECT_GT(counter.half, halfPaints);
    // picture-wait: the whole half's paint (counted) ended in the Update() above.
    sync(gdkDisplay());
    ASSERT_TRUE(ReadRedirected(display, top, mFrame->mpCBtmHalf, whole));
    XCompositeUnredirectWindow(display, top, CompositeRedirectAutomatic);
    XCloseDisplay(display);
    PressPlayButton();  // stop
    Pump();
    ASSERT_EQ(played.GetSize(), whole.GetSize());
    int differing = 0;
    for (int y = 0; y < played.GetHeight(); ++y)
        for (int x = 0; x < played.GetWidth(); ++x)
            differing += played.GetRed(x, y) != whole.GetRed(x, y) || played.GetGreen(x, y) != whole.GetGreen(x, y) ||
                         played.GetBlue(x, y) != whole.GetBlue(x, y);
    if (differing) {
        played.SaveFile(OutputDir() + "/played-steps.png", wxBITMAP_TYPE_PNG);
        whole.SaveFile(OutputDir() + "/played-steps-whole.png", wxBITMAP_TYPE_PNG);
    }
    EXPECT_EQ(differing, 0) << "the played steps left pixels that a whole repaint draws otherwise";
}

// Played steps touch only what shows the position: the time line's three picture buttons and
// their panel are not painted, nor is the status bar, whose texts and gauges stay the same (its
// gauges were set four times around every paint, and each set repaints the bar).
TEST_F(GuiTimeLine, PlayStepsPaintNeitherThePictureButtonsNorAnUnchangedStatusBar)
{
    TimeCtrlGUIButtons_cls* buttons = mClock->mpCTimeCtrlGUIButtons;
    wxStatusBar* status = mFrame->GetStatusBar();
    ASSERT_TRUE(buttons && status);
    struct Counter : wxEventFilter {
        std::vector<wxObject*> pictures;
        wxObject* status = nullptr;
        int picturePaints = 0, statusPaints = 0;
        int FilterEvent(wxEvent& e) override
        {
            if (e.GetEventType() == wxEVT_PAINT) {
                picturePaints += std::count(pictures.begin(), pictures.end(), e.GetEventObject()) > 0;
                statusPaints += e.GetEventObject() == status;
            }
            return Event_Skip;
        }
    } counter;
    counter.pictures = {buttons, buttons->mpCKilroy, buttons->mpCSnapTake, buttons->mpCSnapShow};
    counter.status = status;
    ASSERT_TRUE(PressPlayButton());
    // The first steps give the bar its texts (a fresh window shows its field names).
    for (int i = 0; i < 400 && mClock->miFrame < 2; ++i) {
        Pump();
        mFrame->Update();
    }
    const wxString fields[3] = {status->GetStatusText(0), status->GetStatusText(2), status->GetStatusText(3)};
    const int steps = PlayCountedSteps(counter, true);
    PressPlayButton();  // stop
    Pump();
    ASSERT_GE(steps, 6);
    EXPECT_EQ(counter.picturePaints, 0);
    // No data: the status texts stay what they were.
    EXPECT_EQ(status->GetStatusText(0), fields[0]);
    EXPECT_EQ(status->GetStatusText(2), fields[1]);
    EXPECT_EQ(status->GetStatusText(3), fields[2]);
    EXPECT_EQ(counter.statusPaints, 0);
    // A time-line refresh for anything but the position (an undo, a loaded project) still draws
    // the buttons' panel.
    wxEvtHandler::AddFilter(&counter);
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
    Pump();
    mFrame->Update();
    wxEvtHandler::RemoveFilter(&counter);
    EXPECT_GE(counter.picturePaints, 1);
}

// Opening a project shows the time-remap rows exactly when the project has time remap on,
// whatever the previous scene had.
TEST_F(GuiTimeLine, OpenedProjectDecidesWhetherTheRemapRowsShow)
{
    ParamGroup_cls* remap = mClock->GetPCRemapGroup();
    ASSERT_NE(remap->mpCParamGroupGUI, nullptr);
    mClock->mbTimeUseTimeRemap = true;
    const std::string with = mDir.File("with.rkv");
    ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(with), true));
    mClock->mbTimeUseTimeRemap = false;
    const std::string without = mDir.File("without.rkv");
    ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(without), true));
    auto drop = [this](const std::string& path) {
        wxString* list = new wxString[1];  // the event owns the list
        list[0] = wxString::FromUTF8(path);
        wxDropFilesEvent e(wxEVT_DROP_FILES, 1, list);
        mFrame->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    const struct {
        const std::string& path;
        bool shown;
    } cases[] = {{with, true}, {without, false}, {with, true}};
    for (const auto& c : cases) {
        drop(c.path);
        EXPECT_EQ(mClock->mbTimeUseTimeRemap, c.shown);
        EXPECT_EQ(mFrame->GetMenuBar()->IsChecked(6026), c.shown);
        EXPECT_EQ(remap->mpCParamGroupGUI->IsShown(), c.shown) << c.path;
        EXPECT_EQ(remap->mvpCPanel[0]->IsShown(), c.shown && !remap->mpCParamGroupGUI->IsFolded()) << c.path;
    }
}
