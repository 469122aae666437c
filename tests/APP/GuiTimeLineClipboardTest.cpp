// The time line's clipboard and key boxes in the real main window with the example project, driven
// by real X input, the toolkit logging no critical meanwhile: a track's popup ("Copy timelile",
// "Paste timeline", "Export to clipborad (.pov)") chosen with the keyboard, Edit's Copy, Cut and
// Paste by their keys, and a box dragged over one row or two; the rows are reached with the wheel. The X clipboard is read and written by xclip, the keys from saved projects.
#include "WxTestSupport.h"
#include "APP/BtmHalfPanel.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "BASE/MenuCommandId.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/ParamTL.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "MainWindowHarness.h"
#include "StderrCapture.h"
#include "X11Window.h"
#include <cmath>
#include <csignal>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
using Keys = std::vector<std::vector<std::pair<double, double>>>;  // per component: (time, value)

// Runs xclip on the clipboard selection while the loop serves this process's own selection; the
// text it printed, or nullopt when it did not end within the rounds.
std::optional<std::string> RunXclip(const std::vector<std::string>& args, const std::function<void()>& pump)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        std::vector<char*> argv;
        static std::string program = "xclip";
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("xclip", argv.data());
        _exit(127);
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string out;
    int status = 0;
    bool ended = false;
    for (int round = 0; round < 1000 && !ended; ++round) {
        pump();
        char buffer[4096];
        ssize_t got;
        while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<size_t>(got));
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended)
            wxMilliSleep(5);
    }
    ssize_t got;
    char buffer[4096];
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return std::nullopt;
    }
    // xclip's own child keeps serving a selection it was given; the parent ends at once.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

// The keys of one group block of a saved project: "Parameter_<id>" ... "itemnum N" and N key lines.
Keys KeysInProject(const std::string& file, const std::string& group, int dimension)
{
    std::ifstream in(file);
    std::string line;
    Keys keys;
    while (std::getline(in, line))
        if (line == "-ParamGroup=" + group)
            break;
    while (static_cast<int>(keys.size()) < dimension && std::getline(in, line)) {
        if (line.rfind("itemnum ", 0) != 0)
            continue;
        const int n = std::stoi(line.substr(8));
        keys.emplace_back();
        for (int i = 0; i < n && std::getline(in, line); ++i) {
            // position, type, value, tangent, ease factor
            std::istringstream s(line);
            double t = 0, v = 0;
            int type = 0;
            s >> t >> type >> v;
            keys.back().emplace_back(t, v);
        }
    }
    return keys;
}

Keys KeysOf(const ParamGroup_cls* g)
{
    Keys keys;
    for (const Parameters_cls& p : g->mvCParam) {
        keys.emplace_back();
        for (const KeyFrame_cls& k : p.mvKey)
            keys.back().emplace_back(k.mDoubleIndex, k.mValue);
    }
    return keys;
}

class GuiSerialTimeLineClipboard : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        mErr.emplace();
        ASSERT_TRUE(Begin({{"ICONS", false}, {"GL", false}, {"Texture", false}, {"Example", false}}));
        wxInitAllImageHandlers();
        StartShownMain();
        mFrame = mMain->mpCFrameMain;
        ASSERT_TRUE(mMain->ReadProjectFile("Example/Disc.rkv"));
        Pump();
        mClock = mMain->mpCTimeCtrl;
        mCamera = mMain->mpCCameraPath->translateGroup;
        mLight = mMain->mpCLightSRCCtrl->lights[0]->translateGroup;
        ASSERT_NE(mCamera, nullptr);
        ASSERT_NE(mLight, nullptr);
        mDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(mDisplay, nullptr);
        mTop = testx11::FindWindowByTitle(mDisplay, std::string(mFrame->GetTitle().utf8_str()), getpid());
        // Room for the camera's and the first light's rows below the time-line panels: a tall
        // window, and the sash dragged up with the pointer as far as it goes (it stops where the
        // views' half keeps its least height).
        mFrame->SetSize(1280, 1150);
        Settle();
        Focus();
        wxSplitterWindow* splitter = mFrame->mpCSplitter;
        const int x = splitter->GetClientSize().x / 2;
        const wxPoint from = splitter->ClientToScreen(wxPoint(x, splitter->GetSashPosition() + splitter->GetSashSize() / 2));
        const wxPoint to = splitter->ClientToScreen(wxPoint(x, 80));
        wxUIActionSimulator sim;
        sim.MouseMove(from);
        Settle();
        sim.MouseDown();
        for (int i = 1; i <= 4; ++i)
            sim.MouseMove(from + (to - from) * i / 4);
        Settle();
        sim.MouseUp();
        Settle();
        EXPECT_GE(splitter->GetSashPosition(), mFrame->mpCTopHalfPanel->GetLeastSize().y)
            << "the views' half was squeezed below its least height";
    }
    void TearDown() override
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
        End();
        // The toolkit logged nothing while the test ran.
        const std::string text = mErr ? mErr->Text() : std::string();
        EXPECT_EQ(text.find("-CRITICAL **"), std::string::npos) << text;
    }
    void Settle(int rounds = 10)
    {
        for (int i = 0; i < rounds; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    }
    // The window on top with the key focus, as a user's window is.
    void Focus()
    {
        if (!mTop)
            return;
        XRaiseWindow(mDisplay, mTop);
        XSetInputFocus(mDisplay, mTop, RevertToParent, CurrentTime);
        XSync(mDisplay, False);
        Settle();
    }
    ParamTL_cls* Track(ParamGroup_cls* g, int component)
    {
        ParamTL_cls* t = g->mvCParam[component].mpCParamTL;
        EXPECT_NE(t, nullptr) << g->mStrName;
        if (t) {
            EXPECT_TRUE(t->IsShownOnScreen()) << g->mStrName << " row " << component << " is not on the screen";
        }
        return t;
    }
    // Scrolls the time line's rows with the wheel (X input over them) until the track lies whole
    // in their view, as a user brings a row into sight.
    void Reach(ParamTL_cls* track)
    {
        ParamGUICtrl_cls* rows = BtmHalfPanel_cls::mspCThis ? BtmHalfPanel_cls::mspCThis->mpCParamGUICtrl : nullptr;
        ASSERT_NE(rows, nullptr);
        for (int i = 0; i < 100; ++i) {
            const wxRect view(rows->ClientToScreen(wxPoint(0, 0)), rows->GetClientSize());
            const wxRect r = track->GetScreenRect();
            if (view.Contains(r))
                return;
            XTestFakeMotionEvent(mDisplay, -1, view.x + view.width / 3, view.y + view.height / 2, 0);
            const unsigned button = r.y > view.y ? 5 : 4;  // down or up
            XTestFakeButtonEvent(mDisplay, button, True, 0);
            XTestFakeButtonEvent(mDisplay, button, False, 0);
            XSync(mDisplay, False);
            Settle(2);
        }
        ADD_FAILURE() << "the row did not scroll into view";
    }
    // Screen point of time t on a track, in the middle of its height (the track scrolled into view).
    wxPoint At(ParamTL_cls* track, double t)
    {
        Reach(track);
        track->SetMemberSize(track->GetClientSize());
        return track->ClientToScreen(wxPoint(track->PixelOf(t), track->GetClientSize().y / 2));
    }
    void Click(ParamTL_cls* track, double t)
    {
        Focus();
        wxUIActionSimulator sim;
        sim.MouseMove(At(track, t));
        Settle();
        sim.MouseClick();
        Settle();
    }
    void Key(int key, int modifiers = 0)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        Settle();
    }
    // A right click on the track at time t, then the popup's entry `id` chosen with Down and
    // Return (each Down is checked against the entry the menu highlights); true once the entry's
    // command reached the track.
    bool ChooseFromPopup(ParamTL_cls* track, double t, int id)
    {
        int highlighted = -1;
        bool open = false, chosen = false;
        auto onOpen = [&](wxMenuEvent& e) {
            open = true;
            e.Skip();
        };
        auto onHighlight = [&](wxMenuEvent& e) {
            highlighted = e.GetMenuId();
            e.Skip();
        };
        auto onCommand = [&](wxCommandEvent& e) {
            chosen = true;
            e.Skip();
        };
        track->Bind(wxEVT_MENU_OPEN, onOpen);
        track->Bind(wxEVT_MENU_HIGHLIGHT, onHighlight);
        track->Bind(wxEVT_MENU, onCommand, id);
        wxTimer driver;
        int steps = 0;
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!open || chosen || ++steps > 40)
                return;
            wxUIActionSimulator sim;
            sim.Char(highlighted == id ? WXK_RETURN : WXK_DOWN);
        });
        Focus();
        wxUIActionSimulator sim;
        sim.MouseMove(At(track, t));
        Settle();
        driver.Start(80);
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        for (int i = 0; i < 300 && !chosen; ++i) {
            Pump();
            wxMilliSleep(10);
        }
        driver.Stop();
        if (open && !chosen)
            Key(WXK_ESCAPE);
        Settle();
        track->Unbind(wxEVT_MENU_OPEN, onOpen);
        track->Unbind(wxEVT_MENU_HIGHLIGHT, onHighlight);
        track->Unbind(wxEVT_MENU, onCommand, id);
        EXPECT_TRUE(open) << "the popup did not open";
        return chosen;
    }
    std::string Clipboard()
    {
        auto text = RunXclip({"-selection", "clipboard", "-o"}, [this] { Pump(); });
        EXPECT_TRUE(text.has_value()) << "xclip -o failed (is xclip installed?)";
        return text.value_or("");
    }
    void PutOnClipboard(const std::string& text)
    {
        const std::string file = mDir.File("clip.txt");
        std::ofstream(file) << text;
        EXPECT_TRUE(RunXclip({"-selection", "clipboard", "-i", file}, [this] { Pump(); }).has_value());
        Settle();
        EXPECT_EQ(Clipboard(), text);
    }
    std::string Save(const std::string& name)
    {
        const std::string file = mDir.File(name);
        EXPECT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(file), true));
        return file;
    }
    // Keys every component of g at time t with value base + component.
    void KeyGroup(ParamGroup_cls* g, double t, double base)
    {
        for (int i = 0; i < g->GetDimension(); ++i)
            g->mvCParam[i].ExecCommandSetKey(t, base + i, KEY_LINEAR, 0, 0);
        g->RefreshPanels();
        Settle();
    }

    FrameMain_cls* mFrame = nullptr;
    TimeCtrl_cls* mClock = nullptr;
    ParamGroup_cls* mCamera = nullptr;
    ParamGroup_cls* mLight = nullptr;
    Display* mDisplay = nullptr;
    Window mTop = 0;
    std::optional<StderrCapture> mErr;
};
}  // namespace

// "Copy timelile" on the camera's Translate x row puts the whole group block on the X clipboard
// (over what another program put there); "Paste timeline" on the first light's Translate takes
// it, as one undo step, and the saved project carries the camera's keys under the light's name.
// "Export to clipborad (.pov)" puts the group's POV-Ray text there; a block that another program
// put on the clipboard is pasted too.
TEST_F(GuiSerialTimeLineClipboard, TimelineCopiedFromTheCameraPastesOntoALightAndIsSaved)
{
    KeyGroup(mCamera, 0.25, 2.0);
    KeyGroup(mCamera, 0.75, -4.0);
    const Keys camera = KeysOf(mCamera);
    ASSERT_EQ(camera[0].size(), 3u);
    const Keys lightBefore = KeysOf(mLight);
    ASSERT_NE(lightBefore, camera);
    PutOnClipboard("MARKER");

    ParamTL_cls* cameraX = Track(mCamera, 0);
    ParamTL_cls* lightX = Track(mLight, 0);
    ASSERT_TRUE(cameraX && lightX);
    ASSERT_TRUE(ChooseFromPopup(cameraX, 0.5, MenuCommandId::TimeLineCopy));
    const std::string copied = Clipboard();
    EXPECT_EQ(copied, std::string(mCamera->Serialize().utf8_str()));
    EXPECT_EQ(copied.rfind("-ParamGroup=Camera Translate\n", 0), 0u) << copied.substr(0, 80);

    GCUndoList.Clear();
    ASSERT_TRUE(ChooseFromPopup(lightX, 0.5, MenuCommandId::TimeLinePaste));
    EXPECT_EQ(KeysOf(mLight), camera);
    EXPECT_EQ(KeysInProject(Save("pasted.rkv"), "LightSRC0 Translate", 3), camera);
    // One undo step takes the whole paste back.
    Focus();
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(KeysOf(mLight), lightBefore);
    EXPECT_EQ(KeysInProject(Save("undone.rkv"), "LightSRC0 Translate", 3), lightBefore);

    // The POV-Ray text of the group.
    ASSERT_TRUE(ChooseFromPopup(cameraX, 0.5, MenuCommandId::TimeLineExport));
    EXPECT_EQ(Clipboard(), std::string(mCamera->GetStrExpression().utf8_str()));

    // The block as another program offers it (plain text from xclip), pasted on the light.
    PutOnClipboard(copied);
    ASSERT_TRUE(ChooseFromPopup(lightX, 0.5, MenuCommandId::TimeLinePaste));
    EXPECT_EQ(KeysOf(mLight), camera);
    // Text that is no group block changes nothing.
    PutOnClipboard("MARKER");
    ASSERT_TRUE(ChooseFromPopup(lightX, 0.5, MenuCommandId::TimeLinePaste));
    EXPECT_EQ(KeysOf(mLight), camera);
}

// Keys clicked on the light's row are cut by Edit's Cut key (they leave the row and are on the X
// clipboard), pasted by Edit's Paste key at another frame, onto the camera too (another group of
// the same ids), and the pastes, the frame move and the cut are undone one by one by the Undo key.
TEST_F(GuiSerialTimeLineClipboard, CutKeysPasteAtAnotherFrameAndTheCutIsUndone)
{
    KeyGroup(mLight, 0.25, 5.0);
    const Keys before = KeysOf(mLight);
    ParamTL_cls* lightX = Track(mLight, 0);
    ParamTL_cls* cameraX = Track(mCamera, 0);
    ASSERT_TRUE(lightX && cameraX);
    PutOnClipboard("MARKER");
    GCUndoList.Clear();

    Click(lightX, 0.25);
    ASSERT_EQ(mLight->mvCParam[0].GetSelectedKeyNum(), 1);
    Key('X', wxMOD_CONTROL);
    for (const auto& component : KeysOf(mLight))
        for (const auto& k : component)
            EXPECT_NE(k.first, 0.25) << "the cut key is still there";
    const Keys cutState = KeysOf(mLight);
    const std::string cut = Clipboard();
    EXPECT_NE(cut, "MARKER") << "Cut did not reach the clipboard";
    EXPECT_NE(cut.find("Parameter_x"), std::string::npos) << cut;

    // Paste at frame 50 % of the scene: the keys come back there, on the light and on the camera.
    const int firstFrame = mClock->miFrame;
    const int frame = mClock->miTimeMaxFrame / 2;
    mClock->SetFrameCommand(frame, -1);
    Settle();
    const double at = Parameters_cls::msCurrentDoubleIndex;
    Click(lightX, at);
    Key('V', wxMOD_CONTROL);
    for (int i = 0; i < 3; ++i) {
        const auto& keys = mLight->mvCParam[i].mvKey;
        bool found = false;
        for (const KeyFrame_cls& k : keys)
            found |= std::fabs(k.mDoubleIndex - at) < 1e-6 && k.mValue == 5.0 + i;
        EXPECT_TRUE(found) << "light component " << i << " has no pasted key at " << at;
    }
    const Keys pasted = KeysOf(mLight);
    EXPECT_EQ(KeysInProject(Save("pasted.rkv"), "LightSRC0 Translate", 3), pasted);
    Click(cameraX, at);
    Key('V', wxMOD_CONTROL);
    for (int i = 0; i < 3; ++i) {
        bool found = false;
        for (const KeyFrame_cls& k : mCamera->mvCParam[i].mvKey)
            found |= std::fabs(k.mDoubleIndex - at) < 1e-6 && k.mValue == 5.0 + i;
        EXPECT_TRUE(found) << "camera component " << i << " has no pasted key at " << at;
    }
    // Undo: the camera's paste, the light's paste, then the cut.
    Focus();
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(KeysOf(mLight), pasted);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(KeysOf(mLight), cutState);
    // The move to the paste's frame is a step of its own.
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(mClock->miFrame, firstFrame);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(KeysOf(mLight), before);
    EXPECT_EQ(KeysInProject(Save("undone.rkv"), "LightSRC0 Translate", 3), before);
}

// A box dragged with the pointer over the x row of an unlinked group selects the x keys in it and
// no key of the other rows; a box from the x row down to the y row selects on both and not on z.
// Delete then removes only the boxed keys, as the saved project shows.
TEST_F(GuiSerialTimeLineClipboard, ABoxSelectsKeysOnlyOnTheRowsItSpans)
{
    const struct {
        int endRow;
        std::vector<bool> boxed;  // per component
    } cases[] = {{0, {true, false, false}}, {1, {true, true, false}}};
    mCamera->mCLink.mValue = false;
    KeyGroup(mCamera, 0.3, 1.0);
    KeyGroup(mCamera, 0.6, 2.0);
    const Keys before = KeysOf(mCamera);
    ASSERT_EQ(before[0].size(), 3u);
    int round = 0;
    for (const auto& c : cases) {
        ParamTL_cls* from = Track(mCamera, 0);
        ParamTL_cls* to = Track(mCamera, c.endRow);
        ASSERT_TRUE(from && to);
        Focus();
        wxUIActionSimulator sim;
        const wxPoint a = At(from, 0.2), b = At(to, 0.7);
        sim.MouseMove(a);
        Settle();
        sim.MouseDown();
        Settle(3);
        for (int i = 1; i <= 6; ++i) {
            sim.MouseMove(a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6);
            Settle(3);
        }
        sim.MouseUp();
        Settle();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(mCamera->mvCParam[i].GetSelectedKeyNum(), c.boxed[i] ? 2 : 0)
                << "box to row " << c.endRow << ", component " << i;
        Key(WXK_DELETE);
        const Keys saved = KeysInProject(Save("boxed" + std::to_string(round++) + ".rkv"), "Camera Translate", 3);
        ASSERT_EQ(saved.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(saved[i].size(), before[i].size() - (c.boxed[i] ? 2 : 0))
                << "box to row " << c.endRow << ", component " << i << " after Delete";
        // Back to the project's keys for the next case.
        Focus();
        Key('Z', wxMOD_CONTROL);
        EXPECT_EQ(KeysOf(mCamera), before);
        for (int i = 0; i < 3; ++i)
            mCamera->mvCParam[i].SelectAll(false);
    }
}
