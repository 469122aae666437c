// The example series in the real main window over a session with the data changing under it:
// Edit > Remove Cache, Close Particle Data and an open while playback prepares the next frame on
// its worker (run under ThreadSanitizer too, scripts/tsan-startup.sh), and a project whose layout
// does not fit its files, which tells its fault in one box per load.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "DATAIO/DataLoaderGUI.h"
#include "DATAIO/GrammerBase.h"
#include "WIDGET/ControlsEX.h"
#include "DRAW/GLDrawData.h"
#include "MainWindowHarness.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "PaintWait.h"
#include "RecordingMsgBox.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/DrawOption.h"
#include "DRAW/ZSort.h"
#include "PARAM/ParamGroup.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "PDATA/SnapData.h"
#include "SCENE/CameraPath.h"
#include "VIEW/MainGLCanvas.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>
#include <wx/uiaction.h>

namespace {
namespace MC = MenuCommandId;

class GuiDataSession : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override { ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}, {"Example", true}})); }
    PDataSequence_cls* Seq() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(); }
    int Drawn()
    {
        GLDrawData_cls* drawer = Seq() ? Seq()->GetPCGLDrawData() : nullptr;
        return drawer ? drawer->miDrawnEntryCount : 0;
    }
    template <class F> bool WaitFor(F ok)
    {
        for (int i = 0; i < 1000; ++i) {
            if (ok())
                return true;
            Pump();
            wxMilliSleep(10);
        }
        return ok();
    }
    void Open(const std::string& project)
    {
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File(project)));
    }
    // The menu command as the menu sends it: handled before the call returns.
    void Command(int id)
    {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(mMain->mpCFrameMain);
        mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(e);
    }
    void Press(wxWindow* button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    }
    // One play step as the program meets it: the idle pass, then the paint it asked for.
    void Step()
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        mMain->mpCFrameMain->Update();
        mLoop->YieldFor(wxEVT_CATEGORY_ALL);
    }
    // The blocks of the series that a next-frame build still reads.
    int BlocksUnderAWorker()
    {
        int n = 0;
        PDataSequence_cls* seq = Seq();
        for (int i = 0; seq && i < seq->GetStepCount(); ++i)
            n += seq->GetSnap(i)->Block->IsWorkerReading() ? 1 : 0;
        return n;
    }
    RecordingMsgBox mBoxes;
};

// The example's eight files, each made 30 times larger (the disc's records repeated with a
// small jitter), so that the next frame's build still runs when a command arrives.
void EnlargeSeries(const TempDataDir& dir)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    for (int k = 0; k < 8; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "Example/disc_%04d.dat", k);
        const std::string text = dir.Read(name);
        ASSERT_GE(text.size(), 8u);
        int32_t n;
        std::memcpy(&n, text.data() + 4, 4);
        const int32_t big = n * 30;
        std::string out = text.substr(0, 4);
        out.append(reinterpret_cast<const char*>(&big), 4);
        out.reserve(8 + size_t(big) * 40);
        for (int copy = 0; copy < 30; ++copy)
            for (int32_t i = 0; i < n; ++i) {
                char rec[40];
                std::memcpy(rec, text.data() + 8 + size_t(i) * 40, 40);
                float p[3];
                std::memcpy(p, rec, 12);
                for (float& c : p)
                    c += copy ? jitter(rng) : 0.0f;
                std::memcpy(rec, p, 12);
                const int32_t id = copy * n + i;
                std::memcpy(rec + 28, &id, 4);
                out.append(rec, 40);
            }
        dir.Write(name, out);
    }
}

// Playing the enlarged series, each paint starts the next frame's build on a worker, which reads
// the next block's arrays. Edit > Remove Cache (this snapshot, then all), File > Close Particle
// Data and an open of the project arrive while a build runs: each waits for it before it frees
// the arrays (no block is still under a worker when the command returns), playback goes on and
// the last open draws the whole series again. Under ThreadSanitizer a free under the worker is
// a reported race; under AddressSanitizer a use after free.
TEST_F(GuiDataSession, CacheRemovalCloseAndOpenWaitForTheNextFrameBuild)
{
    ASSERT_NO_FATAL_FAILURE(EnlargeSeries(mDir));
    StartShownMain();
    Open("Example/Disc.rkv");
    ASSERT_TRUE(WaitFor([&] { return Drawn() == 60000; })) << Drawn();
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    PlayCtrlGUI_cls* row = clock->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    Press(row->mpCButton[6]);  // repeat
    Press(row->mpCButton[4]);  // play forward
    ASSERT_TRUE(clock->mbPlaying);
    struct Case {
        const char* what;
        int command;  // 0: open the project again
    } cases[] = {{"Remove Cache (snapshot)", MC::RemoveCacheSnapshot},
                 {"Remove Cache (all)", MC::RemoveCacheAll},
                 {"Remove Cache (snapshot)", MC::RemoveCacheSnapshot},
                 {"Close Particle Data", MC::CloseParticleData},
                 {"Open Project", 0}};
    int overlaps = 0;  // commands that met the worker still reading (timing decides; not required)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Steps until a paint has started a build that has not been taken yet (bounded by count);
        // the command follows that paint at once, while the worker is most likely still at work.
        bool started = false;
        for (int i = 0; i < 3000 && !started; ++i) {
            if (!clock->mbPlaying)
                Press(row->mpCButton[4]);
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            mMain->mpCFrameMain->Update();
            GLDrawData_cls* drawer = Seq() ? Seq()->GetPCGLDrawData() : nullptr;
            started = drawer && drawer->IsPreparingNext();
            if (!started)
                mLoop->YieldFor(wxEVT_CATEGORY_ALL);
        }
        ASSERT_TRUE(started) << "no next-frame build met";
        overlaps += BlocksUnderAWorker() > 0 ? 1 : 0;
        if (c.command)
            Command(c.command);
        else
            Open("Example/Disc.rkv");
        EXPECT_EQ(BlocksUnderAWorker(), 0) << "a block was freed while the next frame's build read it";
        if (c.command == MC::CloseParticleData) {
            Open("Example/Disc.rkv");
            if (clock->mbPlaying)
                Press(row->mpCButton[4]);
            ASSERT_TRUE(WaitFor([&] { return Drawn() == 60000; })) << Drawn();
            // The project brings back its own play settings (repeat off): without repeat the
            // series stops at its last frame, where no next frame is built, on a slow build
            // before the next command's build is met.
            if (!clock->mbTimeRepeat)
                Press(row->mpCButton[6]);
            ASSERT_TRUE(clock->mbTimeRepeat);
            Press(row->mpCButton[4]);
        }
        for (int i = 0; i < 5; ++i)
            Step();
    }
    RecordProperty("CommandsDuringABuild", overlaps);
    if (clock->mbPlaying)
        Press(row->mpCButton[4]);  // stop
    EXPECT_FALSE(clock->mbPlaying);
    Pump();
    EXPECT_TRUE(WaitFor([&] { return Drawn() == 60000; })) << Drawn();
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// Playing the example in view 0 along the camera path with "Zsort (desc.)", while the path's keys
// turn the camera, and again with the camera still and a DataBox filter whose keys turn the data:
// each frame's depth order was built on the next-frame worker for the camera of that frame in the
// data's own coordinates (the path's next-step pose inside the box at the next step's time), so
// the paint takes it and sorts nothing itself; and the order it takes is back to front for the
// camera the frame is drawn from. Under both data update orders (the particles prepared before
// or after the camera is updated).
TEST_F(GuiDataSession, PlaybackAlongATurningCameraPathUsesThePreparedDepthOrder)
{
    StartShownMain();
    Open("Example/Disc.rkv");
    ASSERT_TRUE(WaitFor([&] { return Drawn() > 0; }));
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    CameraPath_cls* path = mMain->mpCCameraPath;
    MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    {
        wxCommandEvent e(wxEVT_MENU, 6138);  // the view's popup: "Move to Cam Pos"
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    ASSERT_EQ(view->GetDisplayMode(), 8);
    mMain->mpCDrawOption->mCSortOrder.mValue = ZSort_cls::SORT_DESCENDING;
    PlayCtrlGUI_cls* row = clock->mpCPlayCtrlGUI;
    Press(row->mpCButton[6]);  // repeat
    const double zero[3] = {0, 0, 0}, pitch[3] = {0, 135, 0}, yaw[3] = {0, 0, 120};
    for (bool box : {false, true}) {
        SCOPED_TRACE(box ? "turning data box" : "turning camera path");
        path->rotationGroup->SetKeyFrame(zero, true, 0.0, -1);
        path->rotationGroup->SetKeyFrame(box ? zero : pitch, true, 1.0, -1);
        if (box) {
            Command(6095);  // Filter > World > DataBox
            FilterData_cls* data = FilterCtrl_cls::GetPCCtrl(2)->GetPCDataBox();
            ASSERT_NE(data, nullptr);
            data->rotationGroup->SetKeyFrame(zero, true, 0.0, -1);
            data->rotationGroup->SetKeyFrame(yaw, true, 1.0, -1);
        }
        // A paint while stopped forgets a next frame prepared before the change.
        view->Refresh(false);
        Step();
        for (int order : {0, 1}) {
            SCOPED_TRACE(order ? "Object First" : "Particle First");
            MainGLCanvas_cls::msPrefUpdateOrderType = order;
            GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
            const int used = drawer->miPreparedOrderUsed, swapped = drawer->miPrecalcSuccess;
            Press(row->mpCButton[4]);  // play
            ASSERT_TRUE(clock->mbPlaying);
            int checked = 0;
            for (int i = 0; i < 3000 && drawer->miPrecalcSuccess - swapped < 4; ++i) {
                const int frame = GLDrawData_cls::mspCSnapShot ? GLDrawData_cls::mspCSnapShot->frame : -1;
                Step();
                const SnapData_cls* s = GLDrawData_cls::mspCSnapShot;
                if (!s || s->frame == frame || checked >= 4)
                    continue;
                // The drawn order, back to front for the frame's own camera in the data's coordinates.
                const double* v = view->mCDrawInfo.mCRelativeCamera.mCDirection.mView;
                const ArrayAndIndex_cls* e = GLDrawBillboard_cls::mspIndexAndZ->entries;
                int wrong = 0;
                double last = 1e30;
                for (int j = 0; j < GLDrawBillboard_cls::msDownsizedAtFBO0; ++j) {
                    const float* p = s->position[e[j].index];
                    const double d = p[0] * v[0] + p[1] * v[1] + p[2] * v[2];
                    wrong += d > last + 1e-4 ? 1 : 0;
                    last = d;
                }
                EXPECT_EQ(wrong, 0) << "frame " << s->frame;
                ++checked;
            }
            Press(row->mpCButton[4]);  // stop
            ASSERT_FALSE(clock->mbPlaying);
            if (drawer->IsPreparingNext())
                drawer->WaitThreadPreparingNext();
            const int frames = drawer->miPrecalcSuccess - swapped;
            ASSERT_GE(frames, 2) << "prepared frames shown";
            EXPECT_EQ(drawer->miPreparedOrderUsed - used, frames) << "prepared orders taken";
        }
    }
    MainGLCanvas_cls::msPrefUpdateOrderType = 0;
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// Repeated playback of the example from its play button, the toolkit painting at its own pace (no
// paint forced from the test): every frame of the working area is shown in turn, the last one
// before the wrap and the first one after it included, whether the working area ends at the
// scene's last frame (where playback queues a stop that wraps) or before it (where the step that
// cannot move wraps); and from the second run on every frame shown was prepared ahead on the
// next-frame worker, the wrap's too.
TEST_F(GuiDataSession, RepeatedPlaybackShowsEveryFrameAndPreparesTheWrapsAhead)
{
    StartShownMain();
    Open("Example/Disc.rkv");
    ASSERT_TRUE(WaitFor([&] { return Drawn() > 0; }));
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    PlayCtrlGUI_cls* row = clock->mpCPlayCtrlGUI;
    MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    Press(row->mpCButton[6]);  // repeat
    ASSERT_TRUE(clock->mbTimeRepeat);
    const auto pump = [&] {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        mLoop->YieldFor(wxEVT_CATEGORY_ALL);
    };
    for (int end : {clock->miTimeMaxFrame, 4}) {
        SCOPED_TRACE(end == clock->miTimeMaxFrame ? "working area to the scene's end" : "working area to frame 4");
        clock->SetWAMaxCommand(end, clock->miTimeWorkAreaMax);
        ASSERT_EQ(clock->miTimeWorkAreaMax, end);
        const int first = clock->miTimeWorkAreaMin, frames = end - first + 1;
        Press(row->mpCButton[0]);  // to the working area's start
        ASSERT_EQ(clock->miFrame, first);
        GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
        Press(row->mpCButton[4]);  // play
        ASSERT_TRUE(clock->mbPlaying);
        // The frames painted in turn (a frame painted twice counted once), and the prepared
        // frames taken and missed over the second run and after.
        std::vector<int> shown;
        int paints = view->miPaintCount, success = 0, fail = 0;
        ASSERT_TRUE(paintwait::Until(
            [&] { return shown.size() >= static_cast<size_t>(3 * frames + 1); },
            [&] {
                pump();
                if (view->miPaintCount == paints)
                    return;
                paints = view->miPaintCount;
                if (!shown.empty() && shown.back() == view->miLastDrawnFrame)
                    return;
                shown.push_back(view->miLastDrawnFrame);
                if (shown.size() == static_cast<size_t>(frames + 1)) {
                    success = drawer->miPrecalcSuccess;
                    fail = drawer->miPrecalcFail;
                }
            }));
        Press(row->mpCButton[4]);  // stop
        EXPECT_FALSE(clock->mbPlaying);
        if (drawer->IsPreparingNext())
            drawer->WaitThreadPreparingNext();
        std::string seen;
        for (int f : shown)
            seen += std::to_string(f) + " ";
        for (size_t i = 1; i < shown.size(); ++i) {
            const int want = shown[i - 1] == end ? first : shown[i - 1] + 1;
            EXPECT_EQ(shown[i], want) << "after " << shown[i - 1] << ", painted in turn: " << seen;
        }
        const int later = static_cast<int>(shown.size()) - (frames + 1);
        EXPECT_EQ(drawer->miPrecalcFail - fail, 0) << "frames built on the GUI thread while playing: " << seen;
        EXPECT_GE(drawer->miPrecalcSuccess - success, later) << "prepared frames shown: " << seen;
    }
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// Repeated playback of the example stopped with the play button on the scene's last frame, where
// playback has just queued the stop that wraps it to the working area's start: the press ends
// playback there, and the idle pass after it (which serves what was queued) leaves it stopped.
// Pressed again, playback wraps and goes on.
TEST_F(GuiDataSession, AStopPressOnTheLastFrameOfRepeatedPlaybackStopsIt)
{
    StartShownMain();
    Open("Example/Disc.rkv");
    ASSERT_TRUE(WaitFor([&] { return Drawn() > 0; }));
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    PlayCtrlGUI_cls* row = clock->mpCPlayCtrlGUI;
    Press(row->mpCButton[6]);  // repeat
    ASSERT_TRUE(clock->mbTimeRepeat);
    ASSERT_EQ(clock->miTimeWorkAreaMax, clock->miTimeMaxFrame);
    Press(row->mpCButton[4]);  // play
    ASSERT_TRUE(clock->mbPlaying);
    // The play step onto the last frame (a served stop would have wrapped it to the start).
    ASSERT_TRUE(paintwait::Until([&] { return clock->miFrame == clock->miTimeMaxFrame; }, [&] { Step(); }));
    ASSERT_TRUE(clock->mbQueueStopPlaying);
    Press(row->mpCButton[4]);  // stop
    EXPECT_FALSE(clock->mbPlaying);
    Step();
    EXPECT_FALSE(clock->mbPlaying) << "the queued stop restarted playback";
    EXPECT_EQ(clock->miFrame, clock->miTimeMaxFrame);
    Press(row->mpCButton[4]);  // play
    ASSERT_TRUE(paintwait::Until([&] { return clock->miFrame < clock->miTimeMaxFrame; }, [&] { Step(); }));
    EXPECT_TRUE(clock->mbPlaying);
    Press(row->mpCButton[4]);  // stop
    EXPECT_FALSE(clock->mbPlaying);
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// A project whose layout reads a header word more than its files hold: every file of the series
// fails alike. Opening it gives one "Read Header Fails!!" box that names the first file and says
// how many files failed alike; showing every frame and playing add none; opening it again (a new
// load) gives one more.
TEST_F(GuiDataSession, AWrongLayoutTellsItsFaultOncePerLoad)
{
    std::string project = mDir.Read("Example/Disc.rkv");
    const std::string head = "DataLoadGrammerHead=0 1\n";
    const size_t at = project.find(head);
    ASSERT_NE(at, std::string::npos);
    project.replace(at, head.size(), "DataLoadGrammerHead=0 1 2\n");  // one dummy word more
    mDir.Write("Example/Wrong.rkv", project);
    StartShownMain();
    auto headerBoxes = [&] {
        std::vector<RecordedBox> out;
        for (const RecordedBox& b : mBoxes.Boxes())
            if (b.message.StartsWith("Read Header Fails!!"))
                out.push_back(b);
        return out;
    };
    auto failedFiles = [&] {
        int n = 0;
        for (int i = 0; i < Seq()->GetStepCount(); ++i)
            n += Seq()->GetSnap(i)->FilenameStatus == 2 ? 1 : 0;
        return n;
    };
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        Open("Example/Wrong.rkv");
        ASSERT_TRUE(WaitFor([&] { return !headerBoxes().empty(); }));
        // Every frame shown, then played once through.
        TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
        for (int f = 0; f <= clock->miTimeMaxFrame; ++f) {
            clock->MoveFrameCommand(f - clock->miFrame);
            Pump();
        }
        PlayCtrlGUI_cls* row = clock->mpCPlayCtrlGUI;
        Press(row->mpCButton[4]);
        for (int i = 0; i < 40; ++i)
            Step();
        if (clock->mbPlaying)
            Press(row->mpCButton[4]);
        Pump();
        EXPECT_EQ(failedFiles(), 8);
        const std::vector<RecordedBox> boxes = headerBoxes();
        ASSERT_EQ(boxes.size(), size_t(load)) << boxes.back().message;
        const wxString text = boxes.back().message;
        EXPECT_EQ(boxes.back().caption, "Error!");
        EXPECT_NE(text.Find("disc_0000.dat"), wxNOT_FOUND) << text;
        EXPECT_EQ(text.Find("disc_0001.dat"), wxNOT_FOUND) << text;
        // "N files failed alike": at least the current frame and the frames read ahead with it.
        std::smatch m;
        const std::string s = text.ToStdString();
        ASSERT_TRUE(std::regex_search(s, m, std::regex("(\\d+) files failed alike"))) << s;
        EXPECT_GE(std::stoi(m[1]), 3) << s;  // the current frame and those read ahead
        EXPECT_LE(std::stoi(m[1]), 8) << s;
    }
    int told = 0;
    for (const RecordedBox& b : mBoxes.Boxes())
        told += b.question ? 0 : 1;
    EXPECT_EQ(told, 2);
}
}  // namespace

// The Data Loader's layout lists driven with the real pointer and keys (XTest) across a series
// change, with the toolkit's assertions fatal (an index past a list's end is one).
namespace {
class GuiSerialLoaderLists : public GuiDataSession {
protected:
    static wxWindow* RowsWindow(wxListCtrl* list)
    {
        wxWindow* rows = list;
        for (wxWindow* c : list->GetChildren())
            if (rows == list || c->GetSize().y > rows->GetSize().y)
                rows = c;
        return rows;
    }
    // A point of the rows window over the row (-1 when it is not shown).
    static bool RowPoint(wxListCtrl* list, int row, wxPoint& at)
    {
        const wxSize size = RowsWindow(list)->GetClientSize();
        for (int y = 0; y < size.y; ++y) {
            int flags = 0;
            if (list->HitTest(wxPoint(30, y), flags) == row) {
                at = wxPoint(30, y + 3);
                return true;
            }
        }
        return false;
    }
    void Settle()
    {
        for (int i = 0; i < 6; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    }
    // Settles until done() holds (X input reaches the toolkit late on a busy machine), at most
    // some seconds; the test's own checks then say what did not come.
    void SettleUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 100 && !done(); ++i)
            Settle();
    }
    void ClickRow(wxListCtrl* list, int row, int modifiers = 0)
    {
        wxPoint at;
        ASSERT_TRUE(RowPoint(list, row, at)) << row;
        // A press near the last one within the toolkit's double-click time is the second half of
        // a double click, which selects nothing (a fast machine opens a series in less): the
        // click goes further along the row.
        if (std::abs(RowsWindow(list)->ClientToScreen(at).x - mLastClick.x) < 20 &&
            std::abs(RowsWindow(list)->ClientToScreen(at).y - mLastClick.y) < 20) {
            at.x += 40;
            int flags = 0;
            ASSERT_EQ(list->HitTest(at, flags), row);
        }
        const wxPoint screen = RowsWindow(list)->ClientToScreen(at);
        mLastClick = screen;
        wxUIActionSimulator sim;
        sim.MouseMove(screen.x, screen.y);
        Settle();
        if (modifiers & wxMOD_SHIFT)
            sim.KeyDown(WXK_SHIFT);
        if (modifiers & wxMOD_CONTROL)
            sim.KeyDown(WXK_CONTROL);
        sim.MouseClick();
        if (modifiers & wxMOD_CONTROL)
            sim.KeyUp(WXK_CONTROL);
        if (modifiers & wxMOD_SHIFT)
            sim.KeyUp(WXK_SHIFT);
        SettleUntil([&] { return list->GetItemState(row, wxLIST_STATE_SELECTED) != 0; });
    }
    wxPoint mLastClick{-100, -100};
    // A right click on the row (XTest) pops the list's menu up, whose "Delete item" the test
    // chooses as the menu would.
    void DeleteFromMenu(GrammerBaseGUI_cls* d, wxListCtrl* list, int row)
    {
        wxMenu* popped = nullptr;
        DataLoaderListCtrlBase_cls::msPopupHook = [&](wxMenu* m) { popped = m; };
        wxPoint at;
        ASSERT_TRUE(RowPoint(list, row, at)) << row;
        const wxPoint screen = RowsWindow(list)->ClientToScreen(at);
        wxUIActionSimulator sim;
        sim.MouseMove(screen.x, screen.y);
        Settle();
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        Settle();
        DataLoaderListCtrlBase_cls::msPopupHook = nullptr;
        ASSERT_NE(popped, nullptr);
        wxMenuItem* item = popped->FindItem(6591);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabelText(), "Delete item");
        EXPECT_TRUE(item->IsEnabled());
        wxCommandEvent e(wxEVT_MENU, 6591);
        e.SetEventObject(d);
        d->GetEventHandler()->ProcessEvent(e);
        Settle();
    }
    void Key(int key, int modifiers = 0)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        Settle();
    }
};
}  // namespace

// The last row of the loader's body list clicked and removed from its menu, then Shift+Up and a
// Shift+click: the toolkit's list kept the removed row as its current one and read past its row
// array (an assertion, then a crash). The same after a series of another layout was opened.
TEST_F(GuiSerialLoaderLists, RowsPickedAfterARemovalAndASeriesChangeStayInsideTheLists)
{
    // A second series with a shorter layout: positions and IDs only.
    std::string project = mDir.Read("Example/Disc.rkv");
    const std::string body = "DataLoadGrammerBody=0 1 5 6 7 8\n";
    const size_t at = project.find(body);
    ASSERT_NE(at, std::string::npos);
    project.replace(at, body.size(), "DataLoadGrammerBody=0 6\n");
    mDir.Write("Example/Short.rkv", project);
    StartShownMain();
    Open("Example/Disc.rkv");
    Pump();
    Command(MC::LoadParticleData);
    Pump();
    DataLoaderGUI_cls* d = DataLoaderGUI_cls::mspCInstance;
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->IsShown());
    d->Raise();
    Settle();
    wxListCtrlEX* list = d->mpCListBody;
    auto selected = [&] {
        std::vector<int> rows;
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (list->GetItemState(r, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)
                rows.push_back(r);
        return rows;
    };
    auto codes = [&] {
        d->UpdateGrammerFromList();
        return d->mpCGrammer->GetBodyItems();
    };
    ASSERT_EQ(list->GetItemCount(), 6);
    ClickRow(list, 5);  // "Value1"
    EXPECT_EQ(selected(), std::vector<int>{5});
    DeleteFromMenu(d, list, 5);
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(codes(), (std::vector<int>{0, 1, 5, 6, 7}));
    Key(WXK_UP, wxMOD_SHIFT);
    ClickRow(list, 1, wxMOD_SHIFT);
    for (int r : selected())
        EXPECT_LT(r, list->GetItemCount());
    EXPECT_EQ(list->GetItemText(4, 0), "4");
    // A series of the other layout opened while the loader is shown: its two rows, the last
    // removed again, then a Shift+click and Shift+Down.
    Open("Example/Short.rkv");
    Settle();
    ASSERT_EQ(list->GetItemCount(), 2);
    ClickRow(list, 1);
    Key(WXK_DELETE);  // the key removes as the menu does
    SettleUntil([&] { return list->GetItemCount() == 1; });
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(codes(), std::vector<int>{0});
    Key(WXK_UP, wxMOD_SHIFT);
    ClickRow(list, 0, wxMOD_SHIFT);
    EXPECT_EQ(selected(), std::vector<int>{0});
    d->Hide();
    Pump();
}
