// The Graph Editor reached through the real main window under Xvfb: opened by its menu commands,
// a group linked through the registry's controller, and the keyframe graph driven by synthesised
// mouse and key events: picking, drags and their snip rule, guide snapping, box selection, zoom
// and rescale numbers, key buttons and the Edit Key dialog, undo of every edit, the refresh
// request, a group destroyed while shown, and the "GraphEditorPanel" block through project files.
#include "WxTestSupport.h"
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/Preference.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/ColorCurvePanel.h"
#include "APPEARANCE/ColorCurveTemplate.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APPEARANCE/GraphEditorGUI.h"
#include "APPEARANCE/GraphEditorPanel.h"
#include "APPEARANCE/GraphPanel.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "RecordingMsgBox.h"
#include "MainWindowHarness.h"
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>
#include <wx/richtext/richtextctrl.h>

namespace {
// Component names of the test group. The dialog opened for one key of component 0 is expected to
// be titled "Pos : X", the group's name followed by the first entry here.
const wxString kXYZ[3] = {"X", "Y", "Z"};

// Counts the events with id 6034 that reach the main window. It lives at file scope because the
// handler is a plain function with no object to count in; a test sets it to 0 right before the
// step it measures.
int gTimeLineRefreshes = 0;
// A free function, so that the same pointer can be given to Bind and later to Unbind. Skip()
// passes the event on, so counting does not replace the main window's own handling.
void CountTimeLineRefresh(wxCommandEvent& e)
{
    ++gTimeLineRefreshes;
    e.Skip();
}

// Gives each test a main window of its own and a three-component group built by hand. Tests of the
// keyframe graph call Open() first, which links the group and fills mGUI, mPage and mGraph; tests
// of the colour page link a curve and fetch the windows themselves.
class GuiGraphEditor : public ::testing::Test, public MainWindowHarness {
protected:
    // The order matters: Begin prepares the directories, StartMain builds the window, and only
    // then is the group made and keyed. The undo list is cleared last, so a test can compare
    // muPosition with 0 or 1 without counting the set-up.
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"ICONS", false}, {"GL", false}}, "test_appearance"));
        wxInitAllImageHandlers();  // as the application does: the icon sheets are PNG
        StartMain();
        mGroup = std::make_unique<ParamGroup_cls>("Pos", 3, kXYZ, 0, true);
        // Linear keys so that the curves stay between their keys.
        for (int i = 0; i < 3; ++i) {
            Parameters_cls& p = mGroup->mvCParam[i];
            p.mvKey.clear();
            // Component i gets the values 0.2, 0.5 and 0.2, each raised by 0.1 * i, so Y holds
            // 0.3, 0.6 and 0.3. Tests aim the mouse at these points and compare with them, so
            // changing a value here moves their targets.
            p.ExecCommandSetKey(0.0, 0.2 + 0.1 * i, 0, 0, 0);
            p.ExecCommandSetKey(0.5, 0.5 + 0.1 * i, 0, 0, 0);
            p.ExecCommandSetKey(1.0, 0.2 + 0.1 * i, 0, 0, 0);
        }
        // Starts unlinked, which the link icon shows as state 1 and which lets the tests edit one
        // component without the others following.
        mGroup->mCLink.mValue = false;
        GCUndoList.Clear();
    }
    // The group goes first, while the main window that may still link to it exists. A test that
    // has already reset the pointer passes through here without effect.
    void TearDown() override
    {
        mGroup.reset();
        // Ends the main window only after the group has been destroyed and has left the graph
        // page.
        End();
    }
    // Opens the editor through the main window and shows the test group on its page.
    void Open()
    {
        // Linked before the editor is asked for, so the page already has its group when the
        // command shows it.
        GCClassProvider.GetPCGraphEditorCtrl()->LinkParamGroup(mGroup.get());
        Post(6068);
        mGUI = GCClassProvider.GetPCGraphEditorDialogCtrl()->GetPCGUI();
        ASSERT_NE(mGUI, nullptr);
        mPage = mGUI->mpCGraphPage;
        mGraph = mPage->GetPCGraphPanel();
        // Update() paints at once instead of waiting for the event loop. Tests read the results of
        // that paint, such as the polylines of the last drawing, directly after Open().
        mGraph->Update();
        Pump();
    }
    // Builds the event by hand and passes it to the graph's handler, so it has been dealt with
    // when the call returns and no real pointer is involved. The flag left is the button state
    // during the event: true for a press and a drag motion, false for a release. Of the modifiers,
    // Shift and Control are passed on.
    void Mouse(wxEventType type, int x, int y, bool left, int modifiers = 0)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = left;
        e.m_shiftDown = modifiers & wxMOD_SHIFT;
        e.m_controlDown = modifiers & wxMOD_CONTROL;
        e.SetEventObject(mGraph);
        e.SetId(mGraph->GetId());
        mGraph->GetEventHandler()->ProcessEvent(e);
    }
    // A press and a release at one point with no motion between them, which selects keys but must
    // leave no undo entry.
    void Click(int x, int y, int modifiers = 0)
    {
        Mouse(wxEVT_LEFT_DOWN, x, y, true, modifiers);
        Mouse(wxEVT_LEFT_UP, x, y, false, modifiers);
    }
    // Passes through the half-way point so that the graph sees more than one motion, then releases
    // at the end point, where the edit is made. Drag(x, y, x + 5, y - 30) goes through (x + 2, y -
    // 15). It does not pump, so requests posted by the release wait until the caller does.
    void Drag(int x0, int y0, int x1, int y1)
    {
        Mouse(wxEVT_LEFT_DOWN, x0, y0, true);
        Mouse(wxEVT_MOTION, (x0 + x1) / 2, (y0 + y1) / 2, true);
        Mouse(wxEVT_MOTION, x1, y1, true);
        Mouse(wxEVT_LEFT_UP, x1, y1, false);
    }
    // Sends the command to the page under the button's id rather than clicking the control itself,
    // then pumps so that requests the page posted are served before the caller checks anything.
    void Button(int id)
    {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(mPage);
        mPage->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    // A reference into the component's key vector, addressed by position. Once a key is inserted
    // or deleted the same index can mean another key, and a reference kept from before must not be
    // used.
    KeyFrame_cls& Key(int component, int index) { return mGroup->mvCParam[component].mvKey[index]; }
    // The group's text followed by that of each component, joined into one string. Comparing it
    // before an edit and after a single undo shows both that everything came back and that the
    // edit was one undo entry.
    std::string State()
    {
        std::string s = mGroup->Serialize().ToStdString();
        for (auto& p : mGroup->mvCParam)
            s += p.Serialize().ToStdString();
        return s;
    }

    // Collects the message boxes raised during a test. Where a box is expected, the test compares
    // the number before and after the step and reads caption and message from the last one.
    RecordingMsgBox mBoxes;
    // Owned here; the graph editor's controller holds only a link. A test may reset it early to
    // see the editor let go of it.
    std::unique_ptr<ParamGroup_cls> mGroup;
    // This pointer and the two below stay null until Open() has run, and point to windows the
    // fixture does not own.
    GraphEditorGUI_cls* mGUI = nullptr;
    GraphEditorPanel_cls* mPage = nullptr;
    GraphPanel_cls* mGraph = nullptr;
};
}  // namespace

// Ids 6068 and 6067 open the same dialog on different pages, 0 for the graph and 1 for the colour
// curve, and the colour icon goes with page 1. Unlinking keeps the page but names the group NULL
// and disables its icons.
TEST_F(GuiGraphEditor, MenuCommandsOpenThePagesAndTheLinkedGroupIsShown)
{
    Open();
    EXPECT_TRUE(mGUI->IsShownOnScreen());
    EXPECT_EQ(mGUI->mpCNotebook->GetSelection(), 0);
    EXPECT_EQ(mGUI->mpCNotebook->GetPageText(0), "Graph Editor :Pos");
    EXPECT_TRUE(mPage->mpCLinkIcon->IsEnabled());
    EXPECT_EQ(mPage->mpCLinkIcon->GetStatus(), 1u);  // link off
    for (auto* icon : mPage->mpCTimeIcon)
        EXPECT_TRUE(icon->IsEnabled());
    // Every component's curve is drawn over the width; the panel is 480 wide or more: step 2 or 4.
    ASSERT_EQ(mGraph->GetLastPolylines().size(), 3u);
    int step = GraphPanel_cls::SamplingStep(mGraph->miWidth);
    // One sample is taken per step of columns, starting at the first, so the count is the width
    // divided by the step and rounded up: 500 columns at step 2 give 250 points, 501 would give
    // 251.
    EXPECT_EQ(mGraph->GetLastPolylines()[0].size(), static_cast<size_t>((mGraph->miWidth + step - 1) / step));

    Post(6067);  // the colour-curve editor: page 1 and the colour icon
    EXPECT_EQ(mGUI->mpCNotebook->GetSelection(), 1);
    EXPECT_TRUE(mGUI->mbColorIconShown);
    Post(6068);
    EXPECT_EQ(mGUI->mpCNotebook->GetSelection(), 0);
    EXPECT_FALSE(mGUI->mbColorIconShown);

    GCClassProvider.GetPCGraphEditorCtrl()->LinkParamGroup(nullptr);
    EXPECT_EQ(mGUI->mpCNotebook->GetPageText(0), "Graph Editor :NULL");
    EXPECT_FALSE(mPage->mpCLinkIcon->IsEnabled());
    EXPECT_FALSE(mPage->mpCTimeIcon[0]->IsEnabled());
}

// Needs no window, because both rules are static functions working on plain numbers.
TEST(GraphPanelRules, SnipTableAndSamplingSteps)
{
    // Each row is a drag and the drag expected after snipping. The smaller part falls to 0 in the
    // rows where the larger is three times as long or more, as in 60 by 20; both parts stay where
    // the ratio is 2 or less, as in 30 by 60. Signs are kept, and ratios between 2 and 3 are not
    // pinned down.
    struct {
        int dx, dy, ex, ey;
    } table[] = {
        {30, 5, 30, 0},   {60, 20, 60, 0},  {5, 30, 0, 30},   {10, 60, 0, 60},  {30, 20, 30, 20},
        {30, 60, 30, 60}, {-30, 5, -30, 0}, {-40, -2, -40, 0}, {3, -40, 0, -40}, {80, 40, 80, 40},
    };
    for (auto& c : table) {
        // SnipDelta changes its arguments in place, so the row is copied; c keeps the input for
        // the second call and for the failure text.
        int dx = c.dx, dy = c.dy;
        GraphPanel_cls::SnipDelta(dx, dy, false);
        EXPECT_EQ(dx, c.ex) << c.dx << "," << c.dy;
        EXPECT_EQ(dy, c.ey) << c.dx << "," << c.dy;
        dx = c.dx, dy = c.dy;
        GraphPanel_cls::SnipDelta(dx, dy, true);
        EXPECT_EQ(dx, 0);  // the velocity display only moves vertically
    }
    EXPECT_EQ(GraphPanel_cls::SamplingStep(300), 1);
    EXPECT_EQ(GraphPanel_cls::SamplingStep(500), 2);
    EXPECT_EQ(GraphPanel_cls::SamplingStep(700), 4);
}

// The three distances tried are 0, 5 and 7 pixels from the key. Since a press on empty ground
// clears the selection, the miss at 7 pixels is seen as a key that was selected becoming
// unselected.
TEST_F(GuiGraphEditor, PickingWithinFivePixelsButNotSeven)
{
    Open();
    int x = mGraph->GetCoordX(0.5), y = mGraph->GetCoordY(0.5);
    // The guide can be grabbed from 5 pixels away, so a key too near to it would make the press
    // ambiguous. The margin of 20 pixels keeps these clicks about keys alone.
    ASSERT_GT(std::abs(x - mGraph->miGuideX), 20);
    Click(x + 5, y);
    EXPECT_TRUE(Key(0, 1).mbSelect);
    EXPECT_EQ(GCUndoList.muPosition, 0u) << "a click without motion is no edit";
    Click(x - 7, y);
    EXPECT_FALSE(Key(0, 1).mbSelect);
    // Shift keeps the first key selected; a click on an already selected key keeps every selection.
    Click(x, y);
    // Y's last key has the value 0.2 + 0.1 = 0.3. The click lands 2 pixels to its left, still
    // within picking distance.
    Click(mGraph->GetCoordX(1.0) - 2, mGraph->GetCoordY(0.3), wxMOD_SHIFT);
    EXPECT_TRUE(Key(0, 1).mbSelect);
    EXPECT_TRUE(Key(1, 2).mbSelect);
    Click(x, y);
    EXPECT_TRUE(Key(1, 2).mbSelect);
}

TEST_F(GuiGraphEditor, KeyDragSnipsSnapsToFramesAndIsOneUndoEntry)
{
    Open();
    ASSERT_TRUE(mPage->mpCSnap->GetValue());  // snapping on by default: whole frames of 100
    int x = mGraph->GetCoordX(0.5), y = mGraph->GetCoordY(0.5);
    std::string before = State();
    Mouse(wxEVT_LEFT_DOWN, x, y, true);
    Mouse(wxEVT_MOTION, x + 30, y + 5, true);
    EXPECT_EQ(Key(0, 1).mDoubleIndex, 0.5) << "nothing changes before the release";
    // Cleared just before the release, so requests made while the group was linked or the key
    // pressed are not counted.
    gTimeLineRefreshes = 0;
    // Bound for the length of this release only; the Unbind below must find the same event,
    // function and id, and its result is checked.
    mMain->mpCFrameMain->Bind(wxEVT_MENU, &CountTimeLineRefresh, 6034);
    Mouse(wxEVT_LEFT_UP, x + 30, y + 5, false);
    Pump();
    EXPECT_TRUE(mMain->mpCFrameMain->Unbind(wxEVT_MENU, &CountTimeLineRefresh, 6034));
    int refreshes = gTimeLineRefreshes;
    EXPECT_GE(refreshes, 1) << "the main window's time line is asked to refresh";
    // The pixel shift is turned into time by the graph's own axis, added to the old 0.5 and
    // rounded to a hundredth. A shift worth 0.0637 would give 0.5637, hence frame 56 and a new
    // time of 0.56.
    double dt = mGraph->GetDoubleX(x + 30) - mGraph->GetDoubleX(x);
    double expected = std::round((0.5 + dt) * 100) / 100;
    EXPECT_NEAR(Key(0, 1).mDoubleIndex, expected, 1e-9);
    EXPECT_NEAR(Key(0, 1).mValue, 0.5, 1e-9) << "the 5-pixel rise is snipped away";
    GCUndoList.UndoCurrent();
    EXPECT_EQ(State(), before);

    // A mostly vertical drag moves the value only; the group is not clamped on this page.
    mGroup->SelectAll(false);
    // Five pixels sideways against thirty upward is snipped to a purely vertical move. Screen y
    // grows downward, so y - 30 raises the value; the expected gain is taken from the axis at both
    // heights.
    Drag(x, y, x + 5, y - 30);
    EXPECT_NEAR(Key(0, 1).mDoubleIndex, 0.5, 1e-9);
    EXPECT_NEAR(Key(0, 1).mValue, mGraph->GetDoubleY(y - 30, false) - mGraph->GetDoubleY(y, false) + 0.5, 1e-6);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(State(), before);
}

// Ctrl+Z and Ctrl+Y pressed on the graph reach the main window's shortcut table (the graph
// editor is a dialog of its own), so they undo and redo a key drag.
TEST_F(GuiGraphEditor, UndoAndRedoKeysOnTheGraphReachTheMainWindow)
{
    Open();
    const int x = mGraph->GetCoordX(0.5), y = mGraph->GetCoordY(0.5);
    const std::string before = State();
    Drag(x, y, x + 5, y - 30);
    Pump();
    const std::string moved = State();
    // Without this check the undo comparison below would also hold if the drag had changed
    // nothing.
    ASSERT_NE(moved, before);
    auto key = [&](int code) {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.m_controlDown = true;
        e.SetEventObject(mGraph);
        e.SetId(mGraph->GetId());
        mGraph->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    key('Z');
    EXPECT_EQ(State(), before);
    key('Y');
    EXPECT_EQ(State(), moved);
}

TEST_F(GuiGraphEditor, GuideDragSnapsDownWithATenthOfAFrameToSpare)
{
    Open();
    // The guide begins at time 0, so its first grab happens at the left end of the curves.
    int guide = mGraph->miGuideX;
    EXPECT_EQ(guide, mGraph->GetCoordX(0));
    // Find columns whose time lies just below a frame (fraction above 0.9) and well inside one.
    int up = -1, down = -1;
    // Walks the columns between times 0.1 and 0.4 and keeps the first that fits each case. The
    // limits 0.905 and 0.995 stay off the edges of the last tenth of a frame, where rounding could
    // decide the result either way.
    for (int px = mGraph->GetCoordX(0.1); px < mGraph->GetCoordX(0.4); ++px) {
        double f = mGraph->GetDoubleX(px) * 100;
        double frac = f - std::floor(f);
        if (frac > 0.905 && frac < 0.995 && up < 0)
            up = px;
        if (frac > 0.3 && frac < 0.7 && down < 0)
            down = px;
    }
    ASSERT_GE(up, 0);
    ASSERT_GE(down, 0);
    for (int target : {down, up}) {
        // Grabbed 5 pixels to the right of the guide, the farthest offset tested that still takes
        // it. The offset is not kept while dragging: the expected position below depends on the
        // target column alone.
        Mouse(wxEVT_LEFT_DOWN, mGraph->miGuideX + 5, 20, true);
        ASSERT_TRUE(mGraph->mbGuideDragging);
        Mouse(wxEVT_MOTION, target, 20, true);
        Mouse(wxEVT_LEFT_UP, target, 20, false);
        // Adding 0.1 before cutting off the fraction lets a time just under a frame count as that
        // frame: 20.95 becomes 21.05 and gives 21, while 20.5 becomes 20.6 and gives 20.
        int frame = static_cast<int>(mGraph->GetDoubleX(target) * 100 + 0.1);
        EXPECT_EQ(mGraph->miGuideX, mGraph->GetCoordX(frame / 100.0)) << target;
    }
    // Six pixels beside the guide a press starts a box selection instead.
    Mouse(wxEVT_LEFT_DOWN, mGraph->miGuideX + 6, 20, true);
    EXPECT_FALSE(mGraph->mbGuideDragging);
    EXPECT_TRUE(mGraph->mbBoxSelecting);
    Mouse(wxEVT_LEFT_UP, mGraph->miGuideX + 6, 20, false);
}

TEST_F(GuiGraphEditor, BoxSelectionTakesTheKeysInside)
{
    Open();
    // A box around the keys at time 0.5 of all three components.
    int x = mGraph->GetCoordX(0.5);
    // Dragged from 0.9 down to 0.4, the box holds the middle values 0.5, 0.6 and 0.7. Ten pixels
    // to either side keep it away from the keys at times 0 and 1, and a selection alone leaves no
    // undo entry.
    Drag(x - 10, mGraph->GetCoordY(0.9), x + 10, mGraph->GetCoordY(0.4));
    EXPECT_TRUE(Key(0, 1).mbSelect);
    EXPECT_TRUE(Key(1, 1).mbSelect);
    EXPECT_TRUE(Key(2, 1).mbSelect);
    EXPECT_FALSE(Key(0, 0).mbSelect);
    EXPECT_EQ(GCUndoList.muPosition, 0u);
}

TEST_F(GuiGraphEditor, WheelZoomButtonsRescaleAndTheirNumbers)
{
    Open();
    // Rotation equal to the wheel delta is exactly one notch. The pump lets the page's own fields
    // follow the graph before they are read.
    auto wheel = [&] {
        wxMouseEvent e(wxEVT_MOUSEWHEEL);
        e.m_x = 50, e.m_y = 50;
        e.m_wheelRotation = 120;
        e.m_wheelDelta = 120;
        e.SetEventObject(mGraph);
        mGraph->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    wheel();  // one notch widens the visible value span by 20% about its centre
    // The view starts at -0.1 to 1.1, a span of 1.2 about 0.5. One notch makes that 1.44, so the
    // limits lie 0.72 to each side: -0.22 and 1.22.
    EXPECT_NEAR(mGraph->mdYViewMin, -0.22, 1e-6);
    EXPECT_NEAR(mGraph->mdYViewMax, 1.22, 1e-6);
    EXPECT_NEAR(mPage->mfValueViewMin, -0.22, 1e-6) << "the min/max fields follow";
    Preference_cls* prefs = GCClassProvider.GetPCPreference();
    prefs->mCZoomInvert.mValue = true;  // "GUI_ZOOM_INVERT=" narrows instead
    wheel();
    EXPECT_NEAR(mGraph->mdYViewMax - mGraph->mdYViewMin, 1.44 * 0.8, 1e-5);
    // Set back so that the preference does not reverse a later zoom.
    prefs->mCZoomInvert.mValue = false;

    // The zoom buttons: the value strip repaints before the page takes the new range, as the
    // toolkit paints before it serves posted requests; the range must survive that paint.
    int stripPaints = 0;
    // Skip() leaves the strip's own paint handler in charge; this one merely counts.
    mPage->mpCTicsY->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++stripPaints;
        e.Skip();
    });
    // Clicks the real button, unlike Button(), and then splits the event handling in two: first
    // the user-interface events until the strip has painted, then everything else through Pump().
    // The wait is bounded at 5000 rounds of a millisecond, and running out of them fails the test.
    auto zoom = [&](int id) {
        wxWindow* button = mPage->FindWindow(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsShownOnScreen());
        const int paints = stripPaints;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        // Only the toolkit's own events (the paint among them), not the posted requests.
        for (int i = 0; i < 5000 && stripPaints == paints; ++i) {
            mLoop->YieldFor(wxEVT_CATEGORY_UI);
            wxMilliSleep(1);
        }
        ASSERT_GT(stripPaints, paints) << "the value strip did not repaint";
        Pump();
    };
    // The fields are written directly, so the hook has to be called to hand them to the graph.
    // With a span of 1.2, zooming in keeps 0.6 of it, 0.72 or 0.14 to 0.86; zooming out takes 1.4
    // times, 1.68 or -0.34 to 1.34.
    mPage->mfValueViewMin = -0.1f, mPage->mfValueViewMax = 1.1f;
    mPage->HookFunc01(0, nullptr);
    zoom(6587);  // zoom in
    EXPECT_NEAR(mPage->mfValueViewMin, 0.14, 1e-6);
    EXPECT_NEAR(mPage->mfValueViewMax, 0.86, 1e-6);
    EXPECT_NEAR(mGraph->mdYViewMin, 0.14, 1e-6) << "the graph takes the range";
    EXPECT_NEAR(mGraph->mdYViewMax, 0.86, 1e-6);
    mPage->mfValueViewMin = -0.1f, mPage->mfValueViewMax = 1.1f;
    mPage->HookFunc01(0, nullptr);
    zoom(6588);  // zoom out
    EXPECT_NEAR(mPage->mfValueViewMin, -0.34, 1e-6);
    EXPECT_NEAR(mPage->mfValueViewMax, 1.34, 1e-6);
    // Five presses in a row: each narrows the range to 0.6 of the last, about the same middle.
    for (int i = 0; i < 5; ++i)
        zoom(6587);
    // The presses start from the 1.68 left by the zoom out above, so the order of these steps
    // counts: after five of them the span is about 0.13. The sum of the limits is twice the middle
    // and must stay 1.
    EXPECT_NEAR(mPage->mfValueViewMax - mPage->mfValueViewMin, 1.68 * std::pow(0.6, 5), 1e-5);
    EXPECT_NEAR(mPage->mfValueViewMax + mPage->mfValueViewMin, 1.0, 1e-5);
    EXPECT_NEAR(mGraph->mdYViewMax - mGraph->mdYViewMin, 1.68 * std::pow(0.6, 5), 1e-5);

    // Curves between 2 and 4, then a flat curve at 3.
    for (int i = 0; i < 3; ++i) {
        Parameters_cls& p = mGroup->mvCParam[i];
        p.mvKey.clear();
        p.ExecCommandSetKey(0.0, 2.0, 0, 0, 0);
        p.ExecCommandSetKey(1.0, 4.0, 0, 0, 0);
    }
    Button(6576);
    // The curves span 2 to 4, and the rescale adds 0.05 at each end, a fortieth of that span. A
    // flat curve has no span to take a margin from, so below it gets half a unit on each side of
    // 3.
    EXPECT_NEAR(mPage->mfValueViewMin, 1.95, 1e-5);
    EXPECT_NEAR(mPage->mfValueViewMax, 4.05, 1e-5);
    for (auto& p : mGroup->mvCParam) {
        p.mvKey.clear();
        p.ExecCommandSetKey(0.0, 3.0, 0, 0, 0);
    }
    Button(6576);
    EXPECT_NEAR(mPage->mfValueViewMin, 2.5, 1e-6);
    EXPECT_NEAR(mPage->mfValueViewMax, 3.5, 1e-6);

    // "YTics" moves the two dashed value lines.
    mPage->mfYTics[0] = 0.5f, mPage->mfYTics[1] = 2.0f;
    mPage->HookFunc01(0, nullptr);
    EXPECT_EQ(mGraph->mvdValueReference, (std::vector<double>{0.5, 2.0}));
}

// Each edit is followed by one undo, and the next step relies on the group being back at three
// keys per component. The insert and delete counts would be wrong if one undo did not take back
// the whole edit.
TEST_F(GuiGraphEditor, KeyButtonsKeysMenuAndEditKeyEachOneUndoStep)
{
    Open();
    // Insert at the guide with component 1 selected: a key for Y only, at a whole frame.
    mGraph->SetGuide(0.25);
    // The component buttons toggle: the first press chooses Y as mode 1, a second press goes back
    // to -1, no component. An insert keys the chosen component, or all three when there is none.
    Button(6585);  // "Y"
    EXPECT_EQ(mPage->GetControlMode(), 1);
    std::string before = State();
    Button(6574);
    EXPECT_EQ(mGroup->mvCParam[1].GetKeyNumber(), 4);
    EXPECT_EQ(mGroup->mvCParam[0].GetKeyNumber(), 3);
    // The new key at 0.25 sorts between those at 0 and 0.5, so it has index 1, and it is left
    // selected.
    EXPECT_TRUE(mGroup->mvCParam[1].mvKey[1].mbSelect);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(State(), before);
    Button(6585);  // "Y" again: no component
    EXPECT_EQ(mPage->GetControlMode(), -1);
    Button(6574);
    for (auto& p : mGroup->mvCParam)
        EXPECT_EQ(p.GetKeyNumber(), 4);
    GCUndoList.UndoCurrent();

    // "X" twice on the graph selects component 0 and then none; another letter none.
    auto key = [&](int code, int modifiers = 0) {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.m_controlDown = modifiers & wxMOD_CONTROL;
        e.SetEventObject(mGraph);
        mGraph->GetEventHandler()->ProcessEvent(e);
    };
    key('X');
    EXPECT_EQ(mGroup->mActiveComponent, 0);
    key('X');
    EXPECT_EQ(mGroup->mActiveComponent, -1);
    // Chooses component 1 first, so that the unknown letter has a choice to clear.
    key('Y');
    key('Q');
    EXPECT_EQ(mGroup->mActiveComponent, -1);

    // Delete key removes the selected keys; one undo brings them back.
    Click(mGraph->GetCoordX(0.5), mGraph->GetCoordY(0.5));
    before = State();
    key(WXK_DELETE);
    EXPECT_EQ(mGroup->mvCParam[0].GetKeyNumber(), 2);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(State(), before);

    // Edit Key from the popup menu's command: the dialog's value and type become the key's.
    Click(mGraph->GetCoordX(0.5), mGraph->GetCoordY(0.5));
    // No popup is opened here, so the call that enables and disables its items is made by hand.
    // With a key selected, both items must come out enabled.
    mGraph->GrayOutUnusedMenu();
    EXPECT_TRUE(mGraph->GetPCMenu()->IsEnabled(6571));
    EXPECT_TRUE(mGraph->GetPCMenu()->IsEnabled(6570));
    before = State();
    // The answer is queued before the command is sent, because the dialog is modal and
    // ProcessEvent below does not return until it closes. The dialog's own event loop then runs
    // the queued function.
    wxTheApp->CallAfter([] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<MultiInputDialog_cls*>(w);
            if (!d || !d->IsModal())
                continue;
            EXPECT_EQ(d->GetTitle(), "Pos : X");
            // ChangeValue sends no text event, unlike SetValue, so the new number reaches the key
            // through the OK that follows.
            static_cast<wxTextCtrl*>(d->mpCPanel->GetPCwxWindow(1))->ChangeValue("0.75");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(d->mpCOK);
            d->mpCOK->GetEventHandler()->ProcessEvent(ok);
        }
    });
    wxCommandEvent edit(wxEVT_MENU, 6571);
    mGraph->GetEventHandler()->ProcessEvent(edit);
    EXPECT_NEAR(Key(0, 1).mValue, 0.75, 1e-9);
    EXPECT_NEAR(Key(1, 1).mValue, 0.6, 1e-9);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(State(), before);

    // Previous and next key buttons pass over keys within 0.15 frame of the guide (the time view
    // is narrowed so that a pixel is much finer than a frame).
    GCClassProvider.GetPCGraphEditorCtrl()->SetXRange(0.49f, 0.51f);
    // In this narrowed view a pixel is well under a hundredth of a frame. The guide at 0.499 lies
    // 0.1 frame before the key, so "next" passes over it to 1.0; from 0.498 the distance is 0.2
    // frame and the key at 0.5 is taken.
    mGraph->SetGuide(0.5 - 0.001);  // a tenth of a frame before the key at 0.5
    Button(6583);
    EXPECT_EQ(mGraph->miGuideX, mGraph->GetCoordX(1.0));
    mGraph->SetGuide(0.5 - 0.002);
    Button(6583);
    EXPECT_EQ(mGraph->miGuideX, mGraph->GetCoordX(0.5));
    // Restores the full time view. From time 0 there is no earlier key, so "previous" leaves the
    // guide where it is.
    GCClassProvider.GetPCGraphEditorCtrl()->SetXRange(-0.025f, 1.025f);
    mGraph->SetGuide(0.0);
    Button(6582);
    EXPECT_EQ(mGraph->miGuideX, mGraph->GetCoordX(0.0));
}

// The area of frames 20 to 60 is the time span 0.2 to 0.6. Its half width of 0.2 about 0.4 is
// widened by 5 percent, which gives a view from 0.19 to 0.61.
TEST_F(GuiGraphEditor, RefreshRequestFollowsTheActiveAreaOnlyWhenShown)
{
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    time->miTimeActiveAreaMin = 20;
    time->miTimeActiveAreaMax = 60;
    Post(6045);  // hidden: nothing
    // Fetched directly, since mPage is still null: Open() must not run before the request to the
    // hidden editor has been checked.
    GraphEditorPanel_cls* page = GCClassProvider.GetPCGraphEditorDialogCtrl()->GetPCGUI()->mpCGraphPage;
    EXPECT_FLOAT_EQ(page->mfTimeViewFrom, -0.025f);
    Open();
    Post(6045);
    EXPECT_NEAR(mPage->mfTimeViewFrom, 0.4 - 0.2 * 1.05, 1e-6);
    EXPECT_NEAR(mPage->mfTimeViewTo, 0.4 + 0.2 * 1.05, 1e-6);
    EXPECT_NEAR(mGraph->mdXViewMin, 0.4 - 0.2 * 1.05, 1e-6);
}

TEST_F(GuiGraphEditor, ADestroyedGroupLeavesThePage)
{
    Open();
    // Destroys the group while the page shows it. The controller's link and the page's title must
    // change by themselves, with no call to LinkParamGroup.
    mGroup.reset();
    EXPECT_EQ(GCClassProvider.GetPCGraphEditorCtrl()->GetPCParamGroupLinked(), nullptr);
    EXPECT_EQ(mGUI->mpCNotebook->GetPageText(0), "Graph Editor :NULL");
    mGraph->Refresh();
    mGraph->Update();
    Click(100, 50);  // ignored without a group
    Pump();
}

// Checks the block's text with the defaults, then changes each of the three settings a different
// way, saves, and reads them back. The stored velocity setting returns as 1, yet the graph's
// display of it stays off after opening.
TEST_F(GuiGraphEditor, SettingsBlockRoundTripsThroughProjectFiles)
{
    GraphEditorCtrl_cls* ctrl = GCClassProvider.GetPCGraphEditorCtrl();
    wxString text;
    ctrl->Serialize(text);
    EXPECT_EQ(text, "-BeginConfItemGraphEditorPanel\nGraphEditorUseSnap=1\nGraphEditorVelocity=0\n"
                    "GraphEditorZoomAuto=0\n-EndConfItem\n");
    Open();
    // Setting a checkbox from code sends no event, so the one a user's click would send follows by
    // hand.
    mPage->mpCSnap->SetValue(false);
    wxCommandEvent box(wxEVT_CHECKBOX, 6590);
    mPage->GetEventHandler()->ProcessEvent(box);
    Button(6589);  // zoom auto on
    ctrl->mCVelocity.mValue = true;
    EXPECT_FALSE(ctrl->mCUseSnap.mValue);
    EXPECT_FALSE(mGraph->mbSnapping);
    ASSERT_TRUE(mMain->SaveProjectFile(wxString(mDir.File("g.rkv")), true));
    std::string saved = mDir.Read("g.rkv");
    EXPECT_NE(saved.find("-BeginConfItemGraphEditorPanel\nGraphEditorUseSnap=0\nGraphEditorVelocity=1\n"
                         "GraphEditorZoomAuto=1\n-EndConfItem\n"),
              std::string::npos);

    // Puts the settings back to their defaults in memory, so the values checked afterwards can
    // only have come from the file.
    ctrl->SetToDefault();
    mMain->mpCFrameMain->OpenProject(wxString(mDir.File("g.rkv")));
    Pump();
    EXPECT_FALSE(ctrl->mCUseSnap.mValue);
    EXPECT_TRUE(ctrl->mCVelocity.mValue);
    EXPECT_TRUE(ctrl->mCZoomAuto.mValue);
    EXPECT_FALSE(mPage->mpCSnap->GetValue()) << "opening a project refreshes the page";
    EXPECT_FALSE(mGraph->mbSnapping);
    EXPECT_FALSE(mGraph->mbVelocityDisplay) << "the velocity display always starts off";
}

// One icon steps the link, the others the time dependence of a component. The same kind of click
// is tried in both link states: linked, it changes every component; unlinked, the clicked one
// alone.
TEST_F(GuiGraphEditor, LinkAndTimeIconsChangeTheGroup)
{
    Open();
    // The icon gets a press and then a release, handled at once; the pump serves what the click
    // posted.
    auto click = [&](BitmapPanel_cls* icon) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.m_leftDown = type == wxEVT_LEFT_DOWN;
            e.SetEventObject(icon);
            e.SetId(icon->GetId());
            icon->GetEventHandler()->ProcessEvent(e);
        }
        Pump();
    };
    click(mPage->mpCLinkIcon);  // state 1 (unlinked) steps to 0: linked
    EXPECT_TRUE(mGroup->IsLinked());
    std::string before = State();
    click(mPage->mpCTimeIcon[1]);  // linked: every component loses its time dependence
    for (auto& p : mGroup->mvCParam)
        EXPECT_FALSE(p.IsTimeDependent());
    GCUndoList.UndoCurrent();
    EXPECT_EQ(State(), before);
    // The undo restored the group behind the page's back; this brings the icons in line with it
    // again before they are clicked.
    mPage->UpdateButtonStatus();
    click(mPage->mpCLinkIcon);
    EXPECT_FALSE(mGroup->IsLinked());
    click(mPage->mpCTimeIcon[2]);  // unlinked: that component alone
    EXPECT_TRUE(mGroup->mvCParam[0].IsTimeDependent());
    EXPECT_FALSE(mGroup->mvCParam[2].IsTimeDependent());
}

// Uses a group of four components and a graph in a frame of its own, outside the editor dialog, so
// the graph is given no page. Its value axis is set by hand and must not follow the wheel.
TEST_F(GuiGraphEditor, ColourModeGraphKeysTheChosenColourAndKeepsItsAxis)
{
    const wxString rgba[4] = {"R", "G", "B", "A"};
    ParamGroup_cls colour("Curve", 4, rgba, 0, true);
    for (auto& p : colour.mvCParam) {
        p.mvKey.clear();
        p.ExecCommandSetKey(0.0, 0.0, 0, 0, 0);
        p.ExecCommandSetKey(1.0, 1.0, 0, 0, 0);
    }
    colour.mCLink.mValue = false;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "colour", wxDefaultPosition, wxSize(520, 240));
    GraphPanel_cls* graph = new GraphPanel_cls(frame, nullptr, wxID_ANY, wxDefaultPosition, wxSize(480, 180), true, true);
    graph->SetParamGroup(&colour);
    graph->SetYViewRange(-0.1, 1.1);
    frame->Show();
    graph->Update();
    Pump();
    EXPECT_NE(graph->GetPCMenu()->FindItem(6572), nullptr) << "Select Color in colour mode";
    graph->SetGuide(0.25);
    const float chosen[3] = {0.2f, 0.4f, 0.6f};
    GCUndoList.Clear();
    std::string before = colour.Serialize().ToStdString();
    // With no component chosen, one call keys all four: R, G and B get the chosen 0.2, 0.4 and
    // 0.6, and A gets 1, although the curves are near 0.25 there. One undo removes the four keys
    // together.
    graph->ApplyKeyColor(chosen);
    // Read back from the guide's pixel column, because the key goes to that column's time, which
    // can differ slightly from the 0.25 asked for.
    double t = graph->GetDoubleX(graph->miGuideX);
    for (int i = 0; i < 4; ++i) {
        int k = colour.mvCParam[i].GetKeyFrameIndexFromDouble(t, -1, false);
        ASSERT_GE(k, 0) << i;
        EXPECT_NEAR(colour.mvCParam[i].mvKey[k].mValue, i < 3 ? chosen[i] : 1.0, 1e-6);
    }
    GCUndoList.UndoCurrent();
    for (auto& p : colour.mvCParam)
        EXPECT_EQ(p.GetKeyNumber(), 2);

    // The letters R, G, B, A choose the component; the wheel leaves the fixed axis alone.
    wxKeyEvent g(wxEVT_KEY_DOWN);
    g.m_keyCode = 'G';
    graph->GetEventHandler()->ProcessEvent(g);
    EXPECT_EQ(colour.mActiveComponent, 1);
    // G is now the chosen component, so the same call adds one key to it and leaves the others at
    // two.
    graph->ApplyKeyColor(chosen);
    EXPECT_EQ(colour.mvCParam[1].GetKeyNumber(), 3);
    EXPECT_EQ(colour.mvCParam[0].GetKeyNumber(), 2);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120, wheel.m_wheelDelta = 120;
    graph->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_NEAR(graph->mdYViewMin, -0.1, 1e-9);
    EXPECT_NEAR(graph->mdYViewMax, 1.1, 1e-9);
    // A key dragged above the top keeps the value 1.
    colour.SelectAll(false);
    int x = graph->GetCoordX(1.0) - 1, y = graph->GetCoordY(1.0);
    // Limits the values to 0 to 1 while the view still reaches 1.1. The release at y = 2 would
    // otherwise give the key a value above 1.
    graph->SetYValueRange(0, 1);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_MOTION, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.m_x = type == wxEVT_LEFT_DOWN ? x : x;
        e.m_y = type == wxEVT_LEFT_DOWN ? y : 2;
        e.m_leftDown = type != wxEVT_LEFT_UP;
        graph->GetEventHandler()->ProcessEvent(e);
    }
    EXPECT_NEAR(colour.mvCParam[1].mvKey.back().mValue, 1.0, 1e-9);
    // Destroying a top-level window is deferred to the event loop, so the pump follows while the
    // group the graph shows is still alive.
    frame->Destroy();
    Pump();
}

// The editor is created but not shown; its file functions are called directly. Opening and saving
// both leave their path in the main window, and the object names come through a static function of
// the dialog.
TEST_F(GuiGraphEditor, ScriptEditorUsesTheMainWindowsScriptPathAndObjects)
{
    EXPECT_EQ(TextEntryDialogEX_cls::mspCFrameMainLink, mMain->mpCFrameMain);
    std::string file = mDir.File("script.txt");
    {
        // Closed before the editor opens it, so the text is really on disk. The saved copy is
        // expected to lack the final line break.
        FILE* f = fopen(file.c_str(), "w");
        fputs("x = 1\n", f);
        fclose(f);
    }
    TextEntryDialogEX_cls* editor = new TextEntryDialogEX_cls(mMain->mpCFrameMain, "", "Edit", "", 1, 0x1F, 1);
    ASSERT_TRUE(editor->OpenFile(wxString(file)));
    EXPECT_EQ(mMain->mpCFrameMain->mstrScriptPath, wxString(file));
    ASSERT_TRUE(editor->SaveFile(wxString(mDir.File("saved.txt"))));
    EXPECT_EQ(mMain->mpCFrameMain->mstrScriptPath, wxString(mDir.File("saved.txt")));
    EXPECT_EQ(mDir.Read("saved.txt"), "x = 1");
    std::vector<wxString> names = TextEntryDialogEX_cls::msfnGetSceneObjects();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Camera Path");
    editor->Destroy();
    Pump();
}

TEST_F(GuiGraphEditor, VelocityDisplayDragsChangeVelocitiesOnly)
{
    Open();
    // Turns the linear keys into Hermite keys with mD1 at 0.5, a known starting value that the
    // upward drag has to raise.
    for (auto& p : mGroup->mvCParam)
        for (auto& k : p.mvKey)
            k.mType = KEY_HERMITE, k.mD1 = 0.5;
    // The hook toggles the display: the first call switches it on and colours the button, the last
    // one in this test switches it off.
    mPage->HookFunc03(0, nullptr);  // the Velocity button
    ASSERT_TRUE(mGraph->mbVelocityDisplay);
    EXPECT_EQ(mPage->mpCScaling->GetPCwxWindow(mPage->miVelocityRow)->GetBackgroundColour(), wxColour(128, 128, 255));
    int x = mGraph->GetCoordX(0.5), y = mGraph->GetCoordY(0.5);
    std::string before = State();
    Drag(x, y, x + 40, y - 30);  // the horizontal part is dropped in the velocity display
    EXPECT_NEAR(Key(0, 1).mDoubleIndex, 0.5, 1e-12);
    EXPECT_NEAR(Key(0, 1).mValue, 0.5, 1e-12);
    EXPECT_GT(Key(0, 1).mD1, 0.5);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(State(), before);
    mPage->HookFunc03(0, nullptr);
    EXPECT_FALSE(mGraph->mbVelocityDisplay);
}

// Follows one drag on the strip beside the graph from the pointer's arrival to its release, and
// checks that page and graph pan together.
TEST_F(GuiGraphEditor, ValueStripPansWithTheRotateBinding)
{
    Open();
    GraphEditorTics_cls* strip = mPage->mpCTicsY;
    strip->Update();
    int h = strip->GetClientSize().GetHeight();
    ASSERT_GT(h, 20);
    auto mouse = [&](wxEventType type, int y, bool left) {
        wxMouseEvent e(type);
        e.m_x = 10, e.m_y = y;
        e.m_leftDown = left;
        e.SetEventObject(strip);
        strip->GetEventHandler()->ProcessEvent(e);
    };
    mouse(wxEVT_MOTION, h / 2, false);  // the pointer arrives, then presses and drags
    mouse(wxEVT_LEFT_DOWN, h / 2, true);
    mouse(wxEVT_MOTION, h / 4, true);  // upward by a quarter of the height: ny = 0.5
    Pump();
    // The range moves down by 0.5 x span x 0.5 and the page and graph take it.
    double ny = static_cast<float>((h - 2.0 * (h / 4)) / h) - static_cast<float>((h - 2.0 * (h / 2)) / h);
    EXPECT_NEAR(mPage->mfValueViewMin, -0.1 - ny * 0.6, 1e-5);
    EXPECT_NEAR(mPage->mfValueViewMax, 1.1 - ny * 0.6, 1e-5);
    EXPECT_NEAR(mGraph->mdYViewMin, -0.1 - ny * 0.6, 1e-5);
    EXPECT_NEAR(mGraph->mdYRangeMin, -0.1, 1e-6) << "the value range does not follow the strip";
    mouse(wxEVT_LEFT_UP, h / 4, false);
}

namespace {
// Each row is a time followed by red, green, blue and alpha. Half way between them red is 0.4, the
// mean of 0.2 and 0.6, which the colour page's read-out is compared with.
const ColorCurveKeyRow kTwoKeys[2] = {{0, 0.2, 0.3, 0.4, 1}, {1, 0.6, 0.7, 0.8, 1}};
}

TEST_F(GuiGraphEditor, ColourCurvePageLinksDetachesAndMapsSettings)
{
    ColorCurveCtrl_cls* ctrl = mMain->mpCColorCurveCtrl;
    // Held by a pointer so that the test can destroy it while the page still shows it.
    auto curve = std::make_unique<ColorCurve_cls>("Test", "Test", "1 1 1 1", 2, kTwoKeys);
    curve->mCUseColorCurve.mValue = true;
    ctrl->LinkColorCurve(curve.get());
    Post(6067);
    GraphEditorGUI_cls* gui = GCClassProvider.GetPCGraphEditorDialogCtrl()->GetPCGUI();
    ASSERT_TRUE(gui->IsShownOnScreen());
    EXPECT_EQ(gui->mpCNotebook->GetSelection(), 1);
    EXPECT_EQ(gui->mpCNotebook->GetPageText(1), "Color Curve Editor : Test");
    ColorCurvePanel_cls* page = gui->mpCColorPage;
    GraphPanel_cls* graph = page->GetPCGraphPanel();
    // The graph works on the curve's own group, not on a copy, so a key set in the graph is at
    // once a key of the curve.
    EXPECT_EQ(graph->GetPCParamGroup(), curve->GetPCParamGroup());
    EXPECT_FALSE(graph->mbSnapToFrames);

    // "Expression" in the Min/Max list enables the scale editor and disables the range fields.
    curve->mCScalingType.mValue = 1;
    // The settings were written straight into the curve, so the page has to be told to work out
    // again which of its fields are enabled.
    page->HideAndShow();
    EXPECT_TRUE(page->mpCMapping->GetPCwxWindow(page->miItemScaleEditor)->IsEnabled());
    EXPECT_FALSE(page->mpCMapping->GetPCwxWindow(page->miItemMin)->IsEnabled());
    curve->mCScalingType.mValue = 0;
    curve->mCDependType.mValue = 12;
    page->HideAndShow();
    EXPECT_FALSE(page->mpCMapping->GetPCwxWindow(page->miItemScaleEditor)->IsEnabled());
    EXPECT_TRUE(page->mpCMapping->GetPCwxWindow(page->miItemMin)->IsEnabled());
    EXPECT_TRUE(page->mpCMapping->GetPCwxWindow(page->miItemDependEditor)->IsEnabled());

    // The G slider at 128 keys component 1 at the guide with 128/255, one undo step.
    graph->SetGuide(0.5);
    double t = graph->GetDoubleX(graph->miGuideX);
    GCUndoList.Clear();
    page->mafColor[1] = 128.0f / 255;
    // Stands for the slider's callback: the colour array already holds the new value, and the
    // pointer argument carries the component's index, here 1, rather than an address.
    page->HookFunc02(0, reinterpret_cast<void*>(intptr_t(1)));
    Parameters_cls& g = curve->GetPCParamGroup()->mvCParam[1];
    int k = g.GetKeyFrameIndexFromDouble(t, -1, false);
    ASSERT_GE(k, 0);
    EXPECT_NEAR(g.mvKey[k].mValue, 128.0 / 255, 1e-6);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(g.GetKeyNumber(), 2);

    // Read-out at the guide follows the curve.
    page->UpdateMNumValues();
    EXPECT_NEAR(page->mafColor[0], 0.4, 1e-3);

    // The curve goes away: the page shows none.
    curve.reset();
    EXPECT_EQ(ctrl->GetPCColorCurveLinked(), nullptr);
    EXPECT_EQ(gui->mpCNotebook->GetPageText(1), "Color Curve Editor : NULL");
    EXPECT_EQ(graph->GetPCParamGroup(), nullptr);
}

TEST_F(GuiGraphEditor, TemplateAppliedAndOneUndoRestoresTheCurve)
{
    ColorCurveCtrl_cls* ctrl = mMain->mpCColorCurveCtrl;
    ColorCurve_cls curve("Test", "Test", "1 1 1 1", 2, kTwoKeys);
    // Values other than those a template would plausibly bring, so that the checks below show the
    // template replaces the keys and leaves range and wrapping alone.
    curve.mCScalingMin.mValue = -3, curve.mCScalingMax.mValue = 7, curve.mCWrapType.mValue = 1;
    ctrl->LinkColorCurve(&curve);
    Post(6067);
    ColorCurvePanel_cls* page = ctrl->mpCPage;
    ASSERT_NE(page, nullptr);
    ColorCurveTemplate_cls* strip = page->mpCTemplate;
    EXPECT_EQ(strip->mpCLabel[2]->GetLabel(), "Black White");
    // Height Map keeps its inner key at 0.02.
    EXPECT_DOUBLE_EQ(strip->mpCCurve[10]->GetPCParamGroup()->mvCParam[0].mvKey[1].mDoubleIndex, 0.02);

    GCUndoList.Clear();
    std::string before = curve.GetPCParamGroup()->Serialize().ToStdString();
    for (auto& p : curve.GetPCParamGroup()->mvCParam)
        before += p.Serialize().ToStdString();
    wxCommandEvent click(wxEVT_BUTTON, strip->mpCButton[2]->GetId());
    click.SetEventObject(strip->mpCButton[2]);
    strip->GetEventHandler()->ProcessEvent(click);
    // Black to white with full alpha: red, green and blue go from 0 to 1, while component 3 is 1
    // at both ends.
    for (int c = 0; c < 4; ++c) {
        const Parameters_cls& p = curve.GetPCParamGroup()->mvCParam[c];
        ASSERT_EQ(p.GetKeyNumber(), 2) << c;
        EXPECT_DOUBLE_EQ(p.mvKey[0].mDoubleIndex, 0.0);
        EXPECT_DOUBLE_EQ(p.mvKey[0].mValue, c == 3 ? 1.0 : 0.0);
        EXPECT_DOUBLE_EQ(p.mvKey[1].mDoubleIndex, 1.0);
        EXPECT_DOUBLE_EQ(p.mvKey[1].mValue, 1.0);
    }
    EXPECT_FLOAT_EQ(curve.mCScalingMin.mValue, -3);
    EXPECT_EQ(curve.mCWrapType.mValue, 1u);
    GCUndoList.UndoCurrent();
    std::string after = curve.GetPCParamGroup()->Serialize().ToStdString();
    for (auto& p : curve.GetPCParamGroup()->mvCParam)
        after += p.Serialize().ToStdString();
    EXPECT_EQ(after, before);

    // Flip Color mirrors the keys and Swap RGB rotates the channels, one undo step each.
    auto press = [&](wxWindow* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        page->GetEventHandler()->ProcessEvent(e);
    };
    // A copy, because the presses below rewrite the curve's own keys. Flipping must bring red's
    // last value, 0.6, to the front; swapping must bring in green's first value, 0.3.
    const std::vector<KeyFrame_cls> red = curve.GetPCParamGroup()->mvCParam[0].mvKey;
    press(page->mpCFlip);
    EXPECT_NEAR(curve.GetPCParamGroup()->mvCParam[0].mvKey.front().mValue, red.back().mValue, 1e-12);
    GCUndoList.UndoCurrent();
    EXPECT_NEAR(curve.GetPCParamGroup()->mvCParam[0].mvKey.front().mValue, red.front().mValue, 1e-12);
    const double green0 = curve.GetPCParamGroup()->mvCParam[1].mvKey.front().mValue;
    press(page->mpCSwap);
    EXPECT_NEAR(curve.GetPCParamGroup()->mvCParam[0].mvKey.front().mValue, green0, 1e-12);
    GCUndoList.UndoCurrent();
    EXPECT_NEAR(curve.GetPCParamGroup()->mvCParam[0].mvKey.front().mValue, red.front().mValue, 1e-12);

    // Folding hides the twelve templates and shrinks the dialog; unfolding shows them again.
    wxDialog* dialog = GCClassProvider.GetPCGraphEditorDialogCtrl()->GetPCGUI();
    int tall = dialog->GetSize().GetHeight();
    // The folder reacts to a press and release pair. The pump afterwards lets the new layout
    // settle before the dialog's height is read.
    auto fold = [&] {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.SetEventObject(strip->mpCFolder);
            e.SetId(strip->mpCFolder->GetId());
            strip->mpCFolder->GetEventHandler()->ProcessEvent(e);
        }
        Pump();
    };
    fold();
    for (auto* b : strip->mpCButton)
        EXPECT_FALSE(b->IsShown());
    EXPECT_LT(dialog->GetSize().GetHeight(), tall);
    fold();
    for (auto* b : strip->mpCButton)
        EXPECT_TRUE(b->IsShown());
    ctrl->LinkColorCurve(nullptr);
}

// Runs the dialog twice. Cancel must drop the text typed into it and leave no undo entry; OK
// stores the text without its trailing spaces and line breaks.
TEST_F(GuiGraphEditor, ExpressionEditorOfACurveStoresTrimmedTextAsOneUndoStep)
{
    ColorCurveCtrl_cls* ctrl = mMain->mpCColorCurveCtrl;
    ColorCurve_cls curve("Test", "Test", "1 1 1 1", 2, kTwoKeys);
    ctrl->LinkColorCurve(&curve);
    Post(6067);
    wxString old = curve.mCScaleExpression.mStr;
    GCUndoList.Clear();
    // Queues the reply before the dialog opens, since OpenExpressionDialog does not return until
    // it has been closed.
    auto answer = [](bool ok, const wxString& text) {
        wxTheApp->CallAfter([ok, text] {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* d = dynamic_cast<TextEntryDialogEX_cls*>(w);
                if (!d || !d->IsModal())
                    continue;
                EXPECT_EQ(d->GetTitle(), "Expression Editor");
                EXPECT_TRUE(d->GetValue().StartsWith("return 0, 1"));
                d->GetPCRichText()->SetValue(text);
                wxCommandEvent e(wxEVT_BUTTON, ok ? 6543 : 6544);
                // Posted instead of handled at once, so the dialog closes only after the loop over
                // the top-level windows has finished.
                d->GetEventHandler()->AddPendingEvent(e);
            }
        });
    };
    answer(false, "return 5, 6");
    ctrl->OpenExpressionDialog();
    EXPECT_EQ(curve.mCScaleExpression.mStr, old);
    EXPECT_EQ(GCUndoList.muPosition, 0u);
    answer(true, "return 2, 3  \n\n");
    ctrl->OpenExpressionDialog();
    EXPECT_EQ(curve.mCScaleExpression.mStr, "return 2, 3");
    GCUndoList.UndoCurrent();
    EXPECT_EQ(curve.mCScaleExpression.mStr, old);
    ctrl->LinkColorCurve(nullptr);
}

TEST_F(GuiGraphEditor, ColourCurveButtonOpensTheColourPageWithItsCurve)
{
    ColorCurve_cls curve("Button", "Button", "1 1 1 1", 2, kTwoKeys);
    curve.mCUseColorCurve.mValue = true;
    // A button inside the main window, as the attribute panel holds one.
    ColorCurveBtn_cls* button = new ColorCurveBtn_cls(mMain->mpCFrameMain, &curve, true, true, false);
    button->SetSize(200, 20);
    button->ClickAt(100);  // on the gradient: link the curve and ask for the colour-curve editor
    Pump();
    GraphEditorGUI_cls* gui = GCClassProvider.GetPCGraphEditorDialogCtrl()->GetPCGUI();
    EXPECT_TRUE(gui->IsShownOnScreen());
    EXPECT_EQ(gui->mpCNotebook->GetSelection(), 1);
    EXPECT_EQ(gui->mpCNotebook->GetPageText(1), "Color Curve Editor : Button");
    EXPECT_EQ(gui->mpCColorPage->GetPCGraphPanel()->GetPCParamGroup(), curve.GetPCParamGroup());
    // Removed while the curve it points to still exists; the curve is a local of this test.
    button->Destroy();
    mMain->mpCColorCurveCtrl->LinkColorCurve(nullptr);
    Pump();
}

TEST_F(GuiGraphEditor, OpeningAProjectBuildsItsCustomShadersInSlotOrder)
{
    // A static pointer to the program set that the main window uses, so the texts written here are
    // the ones saved with the project.
    ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl;
    ASSERT_NE(set, nullptr);
    mMain->mpCFrameMain->Show();
    // Pumps at most 100 times and stops as soon as the set is ready; the check after it reports
    // the case where no view was painted.
    for (int i = 0; i < 100 && !set->mbInitialized; ++i)
        Pump();  // the views' first paint builds the program set
    ASSERT_TRUE(set->mbInitialized) << "no view painted";
    // Slot 0 gets a text that compiles, slot 1 one without its semicolon, and slot 2 keeps the
    // default. One opening thus shows a built, a failed and an untouched slot.
    set->mCCustomString[0].mStr = "#version 150 compatibility\nvoid main()\n{\n\tgl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}";
    set->mCCustomString[1].mStr = "#version 150 compatibility\nvoid main() { gl_FragColor = vec4(1) }";
    ASSERT_TRUE(mMain->SaveProjectFile(wxString(mDir.File("s.rkv")), true));
    // In the file each line break is written as a backslash and an n, so a shader takes up a
    // single line, while the tab stays a real tab.
    EXPECT_NE(mDir.Read("s.rkv").find("CustomShaderString00=#version 150 compatibility\\nvoid main()\\n{\\n\tgl_FragColor"),
              std::string::npos);
    // Overwrites the texts in memory, so what is built after opening has to come from the file.
    for (auto& s : set->mCCustomString)
        s.mStr = set->mStrDefaultCustom;
    size_t boxes = mBoxes.Boxes().size();
    mMain->mpCFrameMain->OpenProject(wxString(mDir.File("s.rkv")));
    Pump();
    EXPECT_TRUE(set->IsBuilt(ShaderCtrl_cls::P_CUSTOM0));
    EXPECT_FALSE(set->IsBuilt(ShaderCtrl_cls::P_CUSTOM1));
    EXPECT_FALSE(set->IsBuilt(ShaderCtrl_cls::P_CUSTOM2)) << "the default text is never built";
    // Exactly one new box: the failing slot reports its log, and the built and default slots stay
    // silent.
    ASSERT_EQ(mBoxes.Boxes().size(), boxes + 1);
    EXPECT_EQ(mBoxes.Boxes().back().caption, "Custom Shader Compiling");
    EXPECT_TRUE(mBoxes.Boxes().back().message.StartsWith("Logs in Fragment Shader\n"));
}

TEST_F(GuiGraphEditor, ExpressionScaledStripFollowsTheFrameAtEveryViewRefresh)
{
    ColorCurve_cls curve("Scaled", "Scaled", "1 1 1 1", 2, kTwoKeys);
    curve.mCScalingType.mValue = 1;
    // The range depends on the frame: frame 5 gives 5 to 15 and frame 12 gives 12 to 22. The
    // labels can be right both times only if the expression is run again at each refresh.
    curve.mCScaleExpression.mStr = "return frame, frame + 10";
    ColorCurveCtrl_cls* ctrl = mMain->mpCColorCurveCtrl;
    ctrl->LinkColorCurve(&curve);
    Post(6067);
    ColorCurveTics_cls* strip = ctrl->mpCPage->mpCTics;
    for (int frame : {5, 12}) {
        ColorCurve_cls::msCurrentFrame = frame;
        Post(6032);  // a view refresh
        strip->Update();
        Pump();
        EXPECT_FLOAT_EQ(strip->mfLabelMin, frame);
        EXPECT_FLOAT_EQ(strip->mfLabelMax, frame + 10);
    }
    // The frame number is static and shared by all curves, so it is put back for whatever runs
    // next.
    ColorCurve_cls::msCurrentFrame = 0;
    ctrl->LinkColorCurve(nullptr);
}

namespace {
// Searches depth first, the window itself before its children, and returns the first row whose
// group has at least one component. Rows without a group or with an empty one are passed over; the
// result is null if nothing fits.
ParamGroupGUI_cls* FindGroupRow(wxWindow* w)
{
    if (auto* row = dynamic_cast<ParamGroupGUI_cls*>(w))
        if (row->mpCGroup && row->mpCGroup->GetDimension() > 0)
            return row;
    for (wxWindow* child : w->GetChildren())
        if (ParamGroupGUI_cls* row = FindGroupRow(child))
            return row;
    return nullptr;
}
}  // namespace

TEST_F(GuiGraphEditor, ChoosingAGroupRowInTheTimeLineShowsItInTheGraphEditor)
{
    mMain->mpCFrameMain->Show();
    Pump();
    ParamGroupGUI_cls* row = FindGroupRow(mMain->mpCFrameMain);
    ASSERT_NE(row, nullptr) << "no listed group in the time line";
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetEventObject(row);
    row->GetEventHandler()->ProcessEvent(e);
    // The press on the row is enough: no call to the controller and no menu command is made here.
    EXPECT_EQ(GCClassProvider.GetPCGraphEditorCtrl()->GetPCParamGroupLinked(), row->mpCGroup);
    GraphEditorGUI_cls* gui = GCClassProvider.GetPCGraphEditorDialogCtrl()->GetPCGUI();
    EXPECT_EQ(gui->mpCNotebook->GetPageText(0), "Graph Editor :" + row->mpCGroup->mStrName);
}

TEST_F(GuiGraphEditor, EditKeyOfALinkedFullyKeyedGroupOpensTheGroupsKeyDialog)
{
    mMain->mpCFrameMain->Show();
    Pump();
    ParamGroupGUI_cls* row = FindGroupRow(mMain->mpCFrameMain);
    ASSERT_NE(row, nullptr);
    ParamGroup_cls* group = row->mpCGroup;
    // The case needs a group whose components have key tracks in the time line; without them the
    // test is skipped rather than failed.
    if (!group->mvCParam[0].mpCParamTL)
        GTEST_SKIP() << "the listed group shows no key tracks";
    // Builds the state the title speaks of: linked, every component time dependent, and keys at
    // the same two times, 0 and 0.5, in each.
    group->mCLink.mValue = true;
    for (auto& p : group->mvCParam)
        p.mCTimeDepend.mValue = true;
    for (auto& p : group->mvCParam) {
        p.mvKey.clear();
        p.ExecCommandSetKey(0.0, 0.0, 0, 0, 0);
        p.ExecCommandSetKey(0.5, 0.5, 0, 0, 0);
    }
    GCClassProvider.GetPCGraphEditorCtrl()->LinkParamGroup(group);
    Post(6068);
    GraphPanel_cls* graph = GCClassProvider.GetPCGraphEditorDialogCtrl()->GetPCGUI()->mpCGraphPage->GetPCGraphPanel();
    group->SelectAll(false);
    // Selects the key at 0.5 by hand in place of a click, setting both its flag and the
    // component's last selected index.
    group->mvCParam[0].mvKey[1].mbSelect = true;
    group->mvCParam[0].mLastSelectedKey = 1;
    wxString title;
    // The title is captured by reference, which works because EditKey returns only after the
    // dialog has closed, while the variable still exists. Cancelling leaves the group's keys
    // alone.
    wxTheApp->CallAfter([&title] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<MultiInputDialog_cls*>(w);
            if (!d || !d->IsModal())
                continue;
            title = d->GetTitle();
            d->EndModal(wxID_CANCEL);
        }
    });
    graph->EditKey();
    // An unlinked group gives a title with the component added, as in "Pos : X"; here the bare
    // group name must appear.
    EXPECT_EQ(title, group->mStrName) << "the group's dialog, not one component's";
}
