// Faults of the main window's views and scene windows met through the real main window: keys
// after a click on a view header toggle, the message line and box of an image that could not be
// written, the status-bar gauges after a resize, and the View and Camera Config, Light Source
// Editor and Texture windows (light fade in the picture, the view pages' Editor button and typed
// angles, rows and colour buttons after undo, toolkit warnings when they open).
#include "APP/FrameMain.h"
#include "APP/GLExtraFrame.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypesGUI.h"
#include "MainWindowHarness.h"
#include "PaintWait.h"
#include "PanelInput.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMsgBox.h"
#include "SCENE/CameraPathCtrl.h"
#include "SCENE/CameraPathGUI.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/LightSRCGUI.h"
#include "SCENE/SceneObjTexture.h"
#include "SCENE/TexPropertyCtrl.h"
#include "SCENE/TexPropertyGUI.h"
#include "APPEARANCE/GLAttribute.h"
#include "ScriptEditorAnswer.h"
#include "ShadowScene.h"
#include "StderrCapture.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/ImageIO.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/PositionAndDirection.h"
#include "VIEW/StereoGram.h"
#include "VIEW/StereoGramGUI.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "X11Window.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <memory>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

namespace {
class GuiViewKeysAndScenes : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        Parameters_cls::msCurrentDoubleIndex = 0.0;
        StartMain();
        ASSERT_NE(mMain->mpCFrameMain, nullptr);
        mFrame = mMain->mpCFrameMain;
        mFrame->Show();
        Pump();
        GCUndoList.Clear();
    }
    void TearDown() override { End(); }

    MainGLCanvas_cls* View(int n) { return mFrame->mpCTopHalfPanel->GetCanvas(n); }
    void Paint(MainGLCanvas_cls* v)
    {
        v->Refresh(false);
        v->Update();
        Pump();
    }
    CameraPathGUI_cls* OpenCameraConfig()
    {
        Post(MenuCommandId::CameraConfig);
        return mMain->mpCCameraPathCtrl->mpCDialog;
    }
    void Type(MultiInputPanel_cls* p, int item, double value)
    {
        panelinput::TypeAndCommit(p, item, wxString::FromCDouble(value), [this] { Pump(); });
    }
    void Choose(MultiInputPanel_cls* p, int item, unsigned index)
    {
        panelinput::Choose(p, item, index, [this] { Pump(); });
    }
    void Press(wxWindow* button)
    {
        ASSERT_NE(button, nullptr);
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    void LeftClick(wxWindow* w, int x, int y)
    {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.m_x = x;
            e.m_y = y;
            e.m_leftDown = type == wxEVT_LEFT_DOWN;
            e.SetEventObject(w);
            w->GetEventHandler()->ProcessEvent(e);
        }
        Pump();
    }

    // Picks a red through the colour button, undoes it, and checks the button paints again with
    // the undone colour (it used to keep the chosen one until its page was switched).
    void ChooseColourThenUndo(ColorCurveBtn_cls* button)
    {
        ColorCurve_cls* curve = button->GetPCColorCurve();
        ASSERT_NE(curve, nullptr);
        const float old = curve->mCConstantColor.mValues[0];
        auto* chooser = ColorCurveBtn_cls::msfnChooseColour;
        ColorCurveBtn_cls::msfnChooseColour = [](wxWindow*, float* rgb) {
            rgb[0] = 0.9f, rgb[1] = 0.1f, rgb[2] = 0.1f;
            return true;
        };
        LeftClick(button, 40, 10);
        ColorCurveBtn_cls::msfnChooseColour = chooser;
        ASSERT_FLOAT_EQ(curve->mCConstantColor.mValues[0], 0.9f);
        Pump();
        // Counts the button's paints from here on.
        int painted = 0;
        {
            paintwait::Counter paints(button);
            Post(MenuCommandId::Undo);
            for (int i = 0; i < 20 && paints.count == 0; ++i) {
                button->Update();
                Pump();
            }
            painted = paints.count;
        }
        ASSERT_FLOAT_EQ(curve->mCConstantColor.mValues[0], old);
        EXPECT_GE(painted, 1) << "the button keeps showing the undone colour";
    }

    RecordingMsgBox mBoxes;
    FrameMain_cls* mFrame = nullptr;
};

// Records the menu requests that reach the main window; the listed ones are swallowed, so that
// the windows they would open stay closed.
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
    void Forget() { ids.clear(); }
};

// Tests that send real X input run alone on the display.
class GuiSerialViewKeysAndScenes : public GuiViewKeysAndScenes {};
}  // namespace

// A real click (XTest) on each of view 0's header toggles (message, data, items, grid,
// navigator) flips its setting and leaves the keys alive: F9, Ctrl+K and Space reach the main
// window's shortcut table from the clicked toggle.
TEST_F(GuiSerialViewKeysAndScenes, ShortcutsStayAliveAfterAClickOnAViewHeaderToggle)
{
    mFrame->Raise();
    Pump();
    GLCanvasCtrl_cls* panel = mFrame->mpCTopHalfPanel->mpCGLCanvasCtrl[0];
    ASSERT_NE(panel, nullptr);
    MainGLCanvas_cls* v = View(0);
    SwallowingRecorder recorder;
    recorder.swallow = {MenuCommandId::LogDialog, 6073};
    wxEvtHandler::AddFilter(&recorder);
    wxUIActionSimulator sim;
    auto settle = [this] {
        for (int i = 0; i < 10; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    };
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
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    bool* settings[5] = {&v->mCShowMessage.mValue, &v->mCShowData.mValue, &v->mCShowItems.mValue,
                         &v->mCShowGrid.mValue, &v->mCShowNavigator.mValue};
    int clicked = 0;
    for (int t = 0; t < 5; ++t) {
        BitmapPanel_cls* toggle = panel->mpCToggle[t];
        if (!toggle->IsShownOnScreen())
            continue;
        SCOPED_TRACE("toggle " + std::to_string(t));
        ++clicked;
        const wxRect r = toggle->GetScreenRect();
        auto pointAtToggle = [&] {
            if (top) {
                XRaiseWindow(display, top);
                XSync(display, False);
            }
            sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
            settle();
        };
        const bool before = *settings[t];
        for (int i = 0; i < 4 && *settings[t] == before; ++i) {
            pointAtToggle();
            sim.MouseClick();
            settle();
        }
        ASSERT_NE(*settings[t], before) << "the click did not reach the toggle";
        auto press = [&](int key, int modifiers, const std::function<bool()>& done) {
            for (int i = 0; i < 4 && !done(); ++i) {
                pointAtToggle();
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
        recorder.Forget();
        EXPECT_TRUE(press(WXK_F9, 0, [&] { return recorder.Saw(MenuCommandId::LogDialog); })) << "F9";
        EXPECT_TRUE(press('K', wxMOD_CONTROL, [&] { return recorder.Saw(6073); })) << "Ctrl+K";
        // Space plays (without data the clock reaches the working area's end at once).
        clock->SetFrameCommand(0, -1);
        Pump();
        EXPECT_TRUE(press(' ', 0, [&] { return clock->mbPlaying || clock->miFrame == clock->miTimeWorkAreaMax; }))
            << "Space";
        if (clock->mbPlaying)
            clock->ProcStopPlaying();
        Pump();
    }
    EXPECT_GE(clicked, 3) << "the header shows too few toggles";
}

// The Extra window's toolbar, clicked with XTest as in view 0's: after a click on a picture
// toggle, on "Pivot Follows Anchor" and on the toolbar's empty part, F9, Ctrl+H and Right reach
// the main window's shortcut table (they died in the Extra window, and its first box kept them).
TEST_F(GuiSerialViewKeysAndScenes, ShortcutsStayAliveAfterAClickOnTheExtraViewsToolbar)
{
    Post(MenuCommandId::ExtraPanel);  // View > Extra Panel
    GLExtraFrame_cls* extra = mFrame->mpCExtraFrame;
    ASSERT_NE(extra, nullptr);
    GLCanvasCtrl_cls* panel = extra->mpCCanvasCtrl;
    for (int i = 0; i < 200 && !panel->mpCCanvas->IsShownOnScreen(); ++i) {
        Pump();
        wxMilliSleep(5);
    }
    ASSERT_TRUE(panel->mpCCanvas->IsShownOnScreen());
    SwallowingRecorder recorder;
    recorder.swallow = {MenuCommandId::LogDialog, MenuCommandId::GraphEditor};
    wxEvtHandler::AddFilter(&recorder);
    struct Cleanup {
        wxEventFilter* filter;
        ~Cleanup() { wxEvtHandler::RemoveFilter(filter); }
    } cleanup{&recorder};
    wxUIActionSimulator sim;
    auto settle = [this] {
        for (int i = 0; i < 10; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    };
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    ASSERT_GT(clock->miTimeMaxFrame, 4);
    // The empty part: between the boxes (a narrow window hides the geometry box) and the check box.
    wxWindow* lastBox = panel->mpCGeometry->IsShown() ? static_cast<wxWindow*>(panel->mpCGeometry) : panel->mpCPointOfView;
    const wxRect geometry = lastBox->GetScreenRect(), pivot = panel->mpCPivot->GetScreenRect();
    ASSERT_GT(pivot.GetLeft() - geometry.GetRight(), 20) << "the toolbar shows no empty part";
    struct Target {
        const char* name;
        wxPoint at;
        std::function<bool()> clicked;
    };
    bool* grid = &panel->mpCCanvas->mCShowGrid.mValue;
    bool* follows = &panel->mpCCanvas->mCPivotMode.mValue;
    const bool gridBefore = *grid, followsBefore = *follows;
    const wxRect toggle = panel->mpCToggle[3]->GetScreenRect();
    ASSERT_TRUE(panel->mpCToggle[3]->IsShownOnScreen());
    const Target targets[] = {
        {"grid toggle", toggle.GetPosition() + toggle.GetSize() / 2, [&] { return *grid != gridBefore; }},
        {"Pivot Follows Anchor", wxPoint(pivot.GetLeft() + 8, pivot.GetTop() + pivot.GetHeight() / 2),
         [&] { return *follows != followsBefore; }},
        {"empty part", wxPoint((geometry.GetRight() + pivot.GetLeft()) / 2, pivot.GetTop() + pivot.GetHeight() / 2),
         [] { return true; }},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        extra->Raise();
        sim.MouseMove(t.at);
        settle();
        sim.MouseClick();
        settle();
        ASSERT_TRUE(t.clicked()) << "the click did not reach it";
        // Typed once each, with the pointer still over the clicked place.
        auto press = [&](int key, int modifiers, const std::function<bool()>& done) {
            sim.Char(key, modifiers);
            for (int i = 0; i < 50 && !done(); ++i)
                settle();
            return done();
        };
        recorder.Forget();
        EXPECT_TRUE(press(WXK_F9, 0, [&] { return recorder.Saw(MenuCommandId::LogDialog); })) << "F9";
        EXPECT_TRUE(press('H', wxMOD_CONTROL, [&] { return recorder.Saw(MenuCommandId::GraphEditor); })) << "Ctrl+H";
        clock->SetFrameCommand(1, clock->miFrame);
        Pump();
        EXPECT_TRUE(press(WXK_RIGHT, 0, [&] { return clock->miFrame == 2; })) << "Right: frame " << clock->miFrame;
    }
}

// An image that cannot be written (the writer fails in a folder that exists: /proc refuses even
// root; or the folder part is a regular file): its line stays in the view's message line through
// later paints until the user's next action in the view, and the box names the file and why.
TEST_F(GuiViewKeysAndScenes, AFailedImageWriteKeepsItsLineUntilTheNextActionAndTheBoxNamesTheReason)
{
    MainGLCanvas_cls* v = View(0);
    Paint(v);
    {
        std::ofstream plain(mDir.File("plain.txt"));
        plain << "a file, not a folder\n";
    }
    const struct {
        std::string file;
        const char* reason;  // a part of the box's text after the file name
    } cases[] = {{"/proc/p3-view56-shot.png", ": "},
                 {mDir.File("plain.txt/shot.png"), ": the folder does not exist"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const wxString file = wxString::FromUTF8(c.file);
        mBoxes.Clear();
        GCImgIO.mStrSnapshotName = file;
        v->RequestSaveImage();
        Paint(v);
        for (int i = 0; i < 200 && mBoxes.Boxes().empty(); ++i) {
            Pump();
            wxMilliSleep(5);
        }
        const std::vector<RecordedBox> boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_TRUE(boxes[0].message.StartsWith("Image Saving Failed.\n")) << boxes[0].message;
        EXPECT_NE(boxes[0].message.Find(file + c.reason), wxNOT_FOUND) << boxes[0].message;
        // Paints that follow (a redraw request, the box's own) keep the line.
        for (int i = 0; i < 3; ++i) {
            Post(6032);
            Paint(v);
            EXPECT_NE(v->mStrLastMessage.Find("Image Saving Failed. " + file), wxNOT_FOUND)
                << "paint " << i << ": " << v->mStrLastMessage;
        }
        // A click in the view is the next action: the line goes.
        LeftClick(v, 5, 5);
        Paint(v);
        EXPECT_EQ(v->mStrLastMessage.Find("Image Saving Failed."), wxNOT_FOUND) << v->mStrLastMessage;
        EXPECT_EQ(mBoxes.Boxes().size(), 1u) << "a second box";
    }
    EXPECT_FALSE(std::filesystem::exists("/proc/p3-view56-shot.png"));
}

// The status bar's gauges sit on their fields after every resize of the main window, not on the
// fields of the size before; the POV-Ray Rendering Configure window opens without toolkit
// criticals or warnings (no check box squeezed below its height).
TEST_F(GuiViewKeysAndScenes, StatusGaugesFollowEachResizeAndRenderingConfigureOpensWithoutCriticals)
{
    wxStatusBar* status = mFrame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_NE(mFrame->mpCGaugeDrawing, nullptr);
    ASSERT_NE(mFrame->mpCGaugeOutput, nullptr);
    for (const wxSize& size : {wxSize(1000, 800), wxSize(1280, 1000), wxSize(1100, 900)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        mFrame->SetSize(size);
        Pump();
        for (const auto& [field, gauge] : {std::pair<int, wxGauge*>{1, mFrame->mpCGaugeDrawing},
                                           std::pair<int, wxGauge*>{4, mFrame->mpCGaugeOutput}}) {
            wxRect r;
            ASSERT_TRUE(status->GetFieldRect(field, r));
            const wxRect g = gauge->GetRect();
            EXPECT_EQ(g.x, r.x) << "field " << field;
            EXPECT_EQ(g.width, r.width) << "field " << field;
        }
    }
    // The main window back at its default size, and its relayout done, before the capture: what
    // GTK says about the main window's own resizes is not the dialog's.
    mFrame->SetSize(wxSize(1280, 1000));
    for (int i = 0; i < 10; ++i)
        Pump();
    StderrCapture err;
    Post(MenuCommandId::PovRayConfigure);
    Pump();
    const std::string text = err.Text();
    EXPECT_EQ(text.find("CRITICAL"), std::string::npos) << text;
    EXPECT_EQ(text.find("Gtk-WARNING"), std::string::npos) << text;
}

namespace {
// The summed brightness of the pixels of a picture that differ from its corner (the background).
long long LitSum(const ViewPicture& p)
{
    const unsigned char* corner = &p.rgb[3 * (size_t(p.h - 3) * p.w + 2)];
    const int background = corner[0] + corner[1] + corner[2];
    long long sum = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        const int s = p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2];
        if (std::abs(s - background) > 6)
            sum += s;
    }
    return sum;
}
}  // namespace

// The Light Source Editor's "Fade Distance" reaches the picture drawn with the default shaders:
// an Object sphere lit by one point light with fade "power 1" is darker with a short fade
// distance than with a long one; the box keeps the distance at 1 or more (0 is refused).
TEST_F(GuiViewKeysAndScenes, FadeDistanceChangesTheLitSphereAndStaysAtOneOrMore)
{
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    ASSERT_NE(lights, nullptr);
    for (int i = 1; i < LightSRCCtrl_cls::kLights; ++i)
        lights->lights[i]->enable.mValue = false;
    // Filter > Object, form "Sphere" at the origin.
    Post(6096);
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 1);
    auto* object = static_cast<FilterObject_cls*>(objects->GetPCBase(0));
    MultiInputPanel_cls* objectPanel = object->mpCGUI->mpCPanel;
    for (size_t i = 0; i < objectPanel->GetItemCount(); ++i)
        if (objectPanel->GetItem(int(i))->mstrLabel == "Form")
            if (auto* box = dynamic_cast<wxComboBox*>(objectPanel->GetPCwxWindow(int(i)))) {
                box->SetSelection(2);
                wxCommandEvent e(wxEVT_COMBOBOX, box->GetId());
                e.SetEventObject(box);
                e.SetInt(2);
                box->GetEventHandler()->ProcessEvent(e);
                Pump();
            }
    Post(MenuCommandId::LightSourceEditor);
    auto* editor = static_cast<LightSRCGUI_cls*>(lights->mpCDialog);
    ASSERT_NE(editor, nullptr);
    MultiInputPanel_cls* p = editor->paramPanel;
    Choose(p, editor->iType, 0);  // "Point Light"
    Choose(p, editor->iFade, 1);  // "power 1"
    const double place[3] = {3, -3, 3};
    for (int k = 0; k < 3; ++k)
        Type(p, editor->iTranslate + k, place[k]);
    LightSRC_cls* light = lights->lights[0];
    ASSERT_EQ(light->type.mValue, 0u);
    ASSERT_EQ(light->fade.mValue, 1u);
    ASSERT_TRUE(p->GetPCwxWindow(editor->iFadeDistance)->IsShown());
    MainGLCanvas_cls* v = View(0);
    v->mCShowNavigator.mValue = false;
    v->mCShowGrid.mValue = false;
    auto litSumWith = [&](double distance) {
        Type(p, editor->iFadeDistance, distance);
        EXPECT_FLOAT_EQ(light->fadeDistance.mValue, float(distance));
        return LitSum(DrawScenePicture(v));
    };
    const long long far = litSumWith(50);
    const long long near = litSumWith(1);
    ASSERT_GT(far, 0) << "no sphere drawn";
    EXPECT_LT(double(near), 0.8 * double(far)) << "the fade distance does not reach the picture";
    // The box refuses a distance below 1 and above 1000: typed, then Enter pressed in the box.
    auto* box = dynamic_cast<AtofTextCtrl_cls*>(p->GetPCwxWindow(editor->iFadeDistance));
    ASSERT_NE(box, nullptr);
    for (const auto& [typed, kept] : {std::pair<const char*, float>{"0", 1.0f}, {"5000", 1000.0f}}) {
        panelinput::TypeAndEnter(box, typed, [this] { Pump(); });
        EXPECT_FLOAT_EQ(light->fadeDistance.mValue, kept) << typed;
        EXPECT_EQ(box->GetValue(), wxString::Format("%g", kept)) << typed;
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The "Editor" button of every view page, V0 included, opens the Expression Editor of its view,
// and the text given there becomes that view's depth-range expression.
TEST_F(GuiViewKeysAndScenes, EveryViewPagesEditorButtonOpensItsViewsExpressionEditor)
{
    CameraPathGUI_cls* dialog = OpenCameraConfig();
    ASSERT_NE(dialog, nullptr);
    for (int n : {0, 1}) {
        SCOPED_TRACE("view " + std::to_string(n));
        MainGLCanvas_cls* v = View(n);
        ASSERT_NE(v, nullptr);
        dialog->viewBook->SetSelection(n);
        Pump();
        wxWindow* opened = nullptr;
        const wxString text = wxString::Format("min = %d\nmax = 40", n + 1);
        AnswerNextScriptEditor([&](TextEntryDialogEX_cls& d) { opened = d.GetParent(); }, true, text);
        Press(dialog->viewPanels[n]->GetPCwxWindow(dialog->editorButtonItem));
        EXPECT_EQ(opened, v) << "no Expression Editor of the view opened";
        EXPECT_EQ(v->mCCameraProperty.mCExpression.mStr, text);
    }
}

// A typed yaw or pitch on a view page turns the free view's picture to that angle (looking at
// the pivot from there) without rolling it; one undo step takes each back.
TEST_F(GuiViewKeysAndScenes, TypedAnglesOnAViewPageTurnTheViewAsTyped)
{
    CameraPathGUI_cls* dialog = OpenCameraConfig();
    ASSERT_NE(dialog, nullptr);
    MainGLCanvas_cls* v = View(0);
    ASSERT_EQ(v->GetDisplayMode(), 0);
    Paint(v);
    MultiInputPanel_cls* page = dialog->viewPanels[0];
    const int pitch = dialog->rotateItem + 1, yaw = dialog->rotateItem + 2;
    auto drawn = [&] {
        Paint(v);
        Direction_cls d = v->mCCamera.mCDirection;
        d.UpdateYPR(false);
        return d;
    };
    const Direction_cls start = drawn();
    const double pivot[3] = {MainGLCanvas_cls::msCAnchorPos.mPos[0], MainGLCanvas_cls::msCAnchorPos.mPos[1],
                             MainGLCanvas_cls::msCAnchorPos.mPos[2]};
    auto distanceToPivot = [&] {
        double s = 0;
        for (int k = 0; k < 3; ++k)
            s += std::pow(v->mCCamera.mCPosition.mPos[k] - pivot[k], 2);
        return std::sqrt(s);
    };
    const double distance = distanceToPivot();
    const struct {
        int item;
        double value;
        double yaw, pitch;  // what the drawn camera reads afterwards
    } cases[] = {{yaw, 80, 80, start.mPitch}, {pitch, 20, 80, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item == yaw ? "yaw" : "pitch");
        const Direction_cls before = drawn();
        Type(page, c.item, c.value);
        const Direction_cls d = drawn();
        EXPECT_NEAR(d.mYaw, c.yaw, 0.01);
        EXPECT_NEAR(d.mPitch, c.pitch, 0.01);
        EXPECT_NEAR(d.mRoll, start.mRoll, 0.01) << "the picture rolled";
        EXPECT_NEAR(d.mRight[2], 0.0, 1e-6) << "the horizon tilts";
        EXPECT_NEAR(distanceToPivot(), distance, 1e-6);
        double shown = 0;
        ASSERT_TRUE(panelinput::FieldText(page, c.item).ToCDouble(&shown)) << panelinput::FieldText(page, c.item);
        EXPECT_NEAR(shown, c.value, 0.01) << "the field snapped back";
        // One undo step brings the view back.
        Post(MenuCommandId::Undo);
        const Direction_cls undone = drawn();
        EXPECT_NEAR(undone.mYaw, before.mYaw, 0.01);
        EXPECT_NEAR(undone.mPitch, before.mPitch, 0.01);
        Post(MenuCommandId::Redo);
        drawn();
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// After Undo the Stereogram page hides the rows of the undone choice (Toe-In back to Monogram)
// and the BG page's colour button paints the undone colour again, without a page switch.
TEST_F(GuiViewKeysAndScenes, UndoBringsTheStereoRowsAndTheBackgroundButtonBack)
{
    CameraPathGUI_cls* dialog = OpenCameraConfig();
    ASSERT_NE(dialog, nullptr);
    dialog->settingsBook->SetSelection(2);
    Pump();
    StereoGramPanel_cls* stereo = dialog->stereoPanel;
    ASSERT_NE(stereo, nullptr);
    MultiInputPanel_cls* sp = stereo->GetPanel();
    wxWindow* toeIn = sp->GetPCwxWindow(stereo->miToeIn);
    ASSERT_FALSE(toeIn->IsShown());
    GCUndoList.Clear();
    Choose(sp, stereo->miCamera, 2);  // "Toe-In"
    Choose(sp, stereo->miType, 1);
    ASSERT_TRUE(toeIn->IsShown()) << "Toe-In rows not shown for the choice";
    Post(MenuCommandId::Undo);
    Post(MenuCommandId::Undo);
    ASSERT_EQ(StereoGram_cls::mspCInstance->mCStereogramType.mValue, 0u);
    EXPECT_FALSE(toeIn->IsShown()) << "the Toe-In row stays after undo";

    // The background colour: chosen through the button, then undone.
    dialog->settingsBook->SetSelection(0);
    Pump();
    ColorCurveBtn_cls* button = dialog->bgButtons[0];
    ChooseColourThenUndo(button);
}

// A colour strip changed behind its back repaints at the next idle pass. While its page is away it
// cannot paint (it is asked once for a change there): a change made after the page came back
// still repaints it, also to the very colour it was asked for while away.
TEST_F(GuiViewKeysAndScenes, AColourStripChangedBehindItsBackRepaintsAlsoAfterItsPageWasAway)
{
    CameraPathGUI_cls* dialog = OpenCameraConfig();
    ASSERT_NE(dialog, nullptr);
    dialog->settingsBook->SetSelection(0);
    Pump();
    ColorCurveBtn_cls* button = dialog->bgButtons[0];
    ColorCurve_cls* curve = button->GetPCColorCurve();
    ASSERT_NE(curve, nullptr);
    ASSERT_FALSE(curve->IsUse());
    float& red = curve->mCConstantColor.mValues[0];
    const float old = red, other = old > 0.5f ? 0.1f : 0.9f;
    auto paints = std::make_unique<paintwait::Counter>(button);
    auto settle = [&] {
        for (int i = 0; i < 5; ++i) {
            button->Update();
            Pump();
        }
    };
    // Away: the other colour (asked for, not painted), then the shown one again.
    dialog->settingsBook->SetSelection(2);
    settle();
    ASSERT_FALSE(button->IsShownOnScreen());
    red = other;
    settle();
    red = old;
    settle();
    dialog->settingsBook->SetSelection(0);
    settle();
    ASSERT_TRUE(button->IsShownOnScreen());
    paints->count = 0;
    red = other;
    paintwait::Until([&] { return paints->count > 0; }, [&] {
        button->Update();
        Pump();
    });
    const int afterChange = paints->count;
    red = old;
    paints.reset();
    settle();
    EXPECT_GE(afterChange, 1) << "the strip keeps showing the colour it had before";
}

// The Texture window after Undo: the Mirror page hides the rows of the undone reflection, and the
// custom shader's colour button paints the undone colour, without a page switch.
TEST_F(GuiViewKeysAndScenes, UndoBringsTheTextureWindowsRowsAndColourButtonBack)
{
    Post(MenuCommandId::TextureEditor);
    TexPropertyGUI_cls* dialog = mMain->mpCTexPropertyCtrl->dialog;
    ASSERT_NE(dialog, nullptr);
    wxNotebook* tabs = mFrame->mpCTopHalfPanel->mpCNotebookAttrib;
    tabs->SetSelection(1);
    Pump();
    tabs->SetSelection(0);
    Pump();
    GLAttribute_cls* attribute = mFrame->mpCTopHalfPanel->GetPCGLAttrib(0);
    ASSERT_NE(attribute, nullptr);
    SceneObjTexture_cls& m = attribute->mCMaterial;
    GCUndoList.Clear();
    Choose(dialog->mirrorPanel, 0, 1);
    ASSERT_NE(m.mCReflectType.mValue, 0u);
    wxWindow* reflexMin = dialog->mirrorPanel->GetItem(dialog->mirrorMin + 1)->mpCControl;
    ASSERT_TRUE(reflexMin->IsShown());
    Post(MenuCommandId::Undo);
    ASSERT_EQ(m.mCReflectType.mValue, 0u);
    EXPECT_FALSE(reflexMin->IsShown()) << "the Mirror rows stay after undo";

    // The first custom shader's colour, chosen through its button, then undone.
    Choose(dialog->objectPanel, dialog->objShaderRow + 1, 5);
    ColorCurveBtn_cls* button = dialog->customButton;
    ChooseColourThenUndo(button);
}

