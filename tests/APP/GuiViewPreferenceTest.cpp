// What the views take from the preferences and give back after a paint, in the real main window
// under Xvfb: "AlphaBlend" and the 8-bit frame buffers of the View and Camera Config window, the
// debug switch and the threaded billboards of the Preference window, the depth and quad-buffer
// requests of the configuration file with their fall-back, the abort warning in the view's
// message, the light editor following the frame, and the key dialog of a linked group.
#include "MainWindowHarness.h"
#include "RecordingMsgBox.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/Preference.h"
#include "APP/PreferenceGUI.h"
#include "APP/TopHalfPanel.h"
#include "APP/UpdateStatusBar.h"
#include "APP/BtmHalfPanel.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/UndoManager.h"
#include "BASE/UpdateBits.h"
#include "DRAW/GLDrawData.h"
#include "PanelInput.h"
#include "PointerInput.h"
#include "PARAM/KeyFrame.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamTL.h"
#include "PARAM/Parameters.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include "SCENE/CameraPath.h"
#include "SCENE/CameraPathCtrl.h"
#include "SCENE/CameraPathGUI.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/LightSRCGUI.h"
#include "VIEW/FBO.h"
#include "VIEW/FishEye.h"
#include "VIEW/GLCanvasCtrl.h"
#include "WIDGET/BitmapPanel.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/StereoGram.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "PDATA/PeriodicBoundary.h"
#include "DRAW/ShadowVolume.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <GL/gl.h>
#include <cmath>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <atomic>
#include <chrono>
#include <thread>
// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class GuiViewPreference : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", false}, {"GL", false}, {"ICONS", false}}));
        wxInitAllImageHandlers();  // the windows' icons
    }
    void TearDown() override
    {
        mModalCheck.reset();
        End();
    }

    void Start()
    {
        StartShownMain();
        ASSERT_NE(mMain->mpCFrameMain, nullptr);
        GCUndoList.Clear();
    }
    MainGLCanvas_cls* View(int n = 0) { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(n); }
    // The example project, opened as File > Open Project does, with its first step loaded.
    void OpenExample()
    {
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { View()->RefreshEX(true); }));
    }
    GLAttribute_cls** Attributes() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPPCGLAttribute(); }
    GLDrawData_cls* Drawer() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLDrawData(); }
    // One paint of the view, counted; then its picture read back (RGB rows).
    std::vector<unsigned char> Picture(MainGLCanvas_cls* v)
    {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [this] { Pump(); }, rgb, w, h)) << "no paint";
        return rgb;
    }
    // A choice of an input panel picked as a user does: the value, then the control's event.
    void Choose(MultiInputPanel_cls* p, int item, unsigned index)
    {
        panelinput::Choose(p, item, index, [this] { Pump(); });
    }
    static int Row(MultiInputPanel_cls* panel, const wxString& label)
    {
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (panel->GetItem(int(i))->mstrLabel == label)
                return int(i);
        ADD_FAILURE() << "no row " << label;
        return -1;
    }
    PreferenceGUI_cls* OpenPreferences()
    {
        Post(MenuCommandId::Preference);
        return dynamic_cast<PreferenceGUI_cls*>(mMain->GetPCPreference()->GetPDialog());
    }
    CameraPathGUI_cls* OpenCameraConfig()
    {
        Post(MenuCommandId::CameraConfig);
        return mMain->mpCCameraPathCtrl->mpCDialog;
    }
    // When the pointer's click has not closed the modal dialog after many timer ticks (the X
    // server serves the click within a few): a failure, and the dialog is closed with OK so that
    // the test goes on. A timer lets the modal loop serve the X events between the looks.
    void CloseModalIfStillOpen(int ticks)
    {
        mTicksLeft = ticks;
        mModalCheck = std::make_unique<wxTimer>();  // made once wx runs
        mModalCheck->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            MultiInputDialog_cls* open = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<MultiInputDialog_cls*>(w))
                    if (d->IsModal())
                        open = d;
            if (!open || --mTicksLeft > 0) {
                if (!open)
                    mModalCheck->Stop();
                return;
            }
            mModalCheck->Stop();
            ADD_FAILURE() << "the click on OK did not reach the dialog";
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(open->mpCOK);
            open->mpCOK->GetEventHandler()->ProcessEvent(ok);
        });
        mModalCheck->Start(20);
    }
    std::unique_ptr<wxTimer> mModalCheck;
    int mTicksLeft = 0;
    // Runs `act` on the next modal dialog, from inside its modal loop.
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

    RecordingMsgBox mBoxes;
};

int CountDiffering(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance)
{
    int n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > tolerance)
            ++n;
    return n;
}

}  // namespace

// Depth Bits "32bit" and "Use Quad Buffer if able" from the configuration file: the display
// (Mesa under Xvfb) has neither a 32-bit depth buffer with stencil nor a stereo visual. Every
// view still paints, with 24 bits of depth and 8 of stencil, and one box says what was given up.
TEST_F(GuiViewPreference, RefusedDepthAndQuadBufferFallBackWithOneMessage)
{
    struct Case {
        const char* config;
        const char* said;
    } cases[] = {
        {"PREF_GL_DEPTH_BIT=1\n", "no 32-bit depth buffer with stencil"},
        {"PREF_USE_QUADBUFFER=0\n", "no quad-buffer stereo visual"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        mDir.Write("Pelistra3Configure.txt", c.config);
        mBoxes.Clear();
        Start();
        int shown = 0;
        for (int n = 0; n < 4; ++n) {
            MainGLCanvas_cls* v = View(n);
            if (!v->IsShownOnScreen())
                continue;  // the layout shows view 0 alone
            ++shown;
            const std::vector<unsigned char> rgb = Picture(v);
            ASSERT_FALSE(rgb.empty());
            GLint depth = 0, stencil = 0;
            GLboolean stereo = GL_TRUE;
            glGetIntegerv(GL_DEPTH_BITS, &depth);
            glGetIntegerv(GL_STENCIL_BITS, &stencil);
            glGetBooleanv(GL_STEREO, &stereo);
            EXPECT_EQ(depth, 24) << "view " << n;
            EXPECT_EQ(stencil, 8) << "view " << n;
            EXPECT_FALSE(stereo);
            // The view draws: its grid and status line differ from the background.
            EXPECT_GT(CountDiffering(rgb, std::vector<unsigned char>(rgb.size(), rgb[0]), 30), 50) << "view " << n;
        }
        EXPECT_GE(shown, 1);
        const std::vector<RecordedBox> boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << "one message for the five views";
        EXPECT_TRUE(boxes[0].message.Contains(c.said)) << boxes[0].message;
        StopMain();
    }
}

// "AlphaBlend" classic on the Render page changes the picture of half-transparent particles drawn
// in RGBA; "Use 8bit FBO as buffers" makes the part buffers 8-bit.
TEST_F(GuiViewPreference, RenderPageBlendAndBufferDepthReachThePicture)
{
    Start();
    OpenExample();
    GLAttribute_cls** attrs = Attributes();
    for (int t = 0; t < 2; ++t)
        attrs[t]->mCAlphaFactor.mValue = 0.5f;
    CameraPathGUI_cls* dialog = OpenCameraConfig();
    ASSERT_NE(dialog, nullptr);
    MultiInputPanel_cls* p = dialog->renderPanel;
    Preference_cls* pref = mMain->GetPCPreference();
    MainGLCanvas_cls* v = View();
    Choose(p, 0, 1);  // "Use 16bit FBO as buffers"
    Choose(p, dialog->renderTypeItem, 1);  // RGBA
    ASSERT_TRUE(p->GetItem(dialog->alphaBlendItem)->mpCControl->IsShown());
    v->mCShowMessage.mValue = false;  // the status line carries the paint's own timing
    const std::vector<unsigned char> accurate = Picture(v);
    EXPECT_EQ(GLAttribute_cls::msBlendType, 0);
    FBO_cls* part = FishEye_cls::GetPCFishEye()->GetPCFBO(false, 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->mMadeColorDepth, 16);
    Choose(p, dialog->alphaBlendItem, 1);  // "classic"
    ASSERT_EQ(pref->mCBlendType.mValue, 1u);
    const std::vector<unsigned char> classic = Picture(v);
    EXPECT_EQ(GLAttribute_cls::msBlendType, 1);
    EXPECT_GT(CountDiffering(accurate, classic, 6), 500) << "classic blending left the picture as it was";
    Choose(p, dialog->alphaBlendItem, 0);
    EXPECT_EQ(CountDiffering(accurate, Picture(v), 6), 0);

    Choose(p, 0, 2);  // "Use 8bit FBO as buffers"
    ASSERT_EQ(pref->mCUseFBO.mValue, 2u);
    EXPECT_EQ(pref->GetFBODepth(), 8);
    Picture(v);
    part = FishEye_cls::GetPCFishEye()->GetPCFBO(false, 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->mMadeColorDepth, 8);
    EXPECT_TRUE(part->IsComplete());
    Choose(p, 0, 1);
    Picture(v);
    EXPECT_EQ(FishEye_cls::GetPCFishEye()->GetPCFBO(false, 0)->mMadeColorDepth, 16);
    Choose(p, dialog->renderTypeItem, 0);
}

// "Use 16bit FBO as buffers" and "Use 8bit FBO as buffers" set the channels of every buffer the
// view draws its picture through: in a fish-eye view with two shadow-casting lights, the part
// buffer, the composition (gather) buffer, both light buffers and the eye buffer.
TEST_F(GuiViewPreference, EveryOffscreenBufferOfTheViewFollowsTheBufferDepth)
{
    Start();
    OpenExample();
    MainGLCanvas_cls* v = View();
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    ASSERT_NE(lights->lights[1], nullptr);
    const unsigned shadowType = ShadowVolume_cls::msCShadowType.mValue;
    const int lightNumber = lights->lightNumber.mValue;
    const unsigned geometry = v->mCGLGeometry.mValue;
    lights->lightNumber.mValue = 2;
    for (int i = 0; i < 2; ++i) {
        lights->lights[i]->enable.mValue = true;
        lights->lights[i]->castShadow.mValue = true;
    }
    ShadowVolume_cls::msCShadowType.mValue = 1;
    v->mCGLGeometry.mValue = 2;  // Fisheye: the parts are gathered into the composition buffer
    CameraPathGUI_cls* dialog = OpenCameraConfig();
    ASSERT_NE(dialog, nullptr);
    MultiInputPanel_cls* p = dialog->renderPanel;
    const struct {
        unsigned choice;
        int bits;
    } cases[] = {{2, 8}, {1, 16}, {2, 8}};
    for (const auto& c : cases) {
        Choose(p, 0, c.choice);
        ASSERT_EQ(mMain->GetPCPreference()->GetFBODepth(), c.bits);
        Picture(v);
        SCOPED_TRACE(c.bits);
        const struct {
            const char* name;
            FBO_cls* buffer;
        } buffers[] = {{"part", FishEye_cls::GetPCFishEye()->GetPCFBO(false, 0)},
                       {"gather", v->mpCFBOGather.get()},
                       {"light", v->mpCFBOLight.get()},
                       {"light dark", v->mpCFBOLightDark.get()},
                       {"eye", StereoGram_cls::mspCInstance->GetFBO(0)}};
        for (const auto& b : buffers) {
            ASSERT_NE(b.buffer, nullptr) << b.name;
            EXPECT_EQ(b.buffer->mMadeColorDepth, c.bits) << b.name;
            EXPECT_TRUE(b.buffer->IsComplete()) << b.name;
        }
    }
    EXPECT_FALSE(v->mStrLastMessage.Contains("FBO")) << v->mStrLastMessage;
    Choose(p, 0, 1);
    v->mCGLGeometry.mValue = geometry;
    ShadowVolume_cls::msCShadowType.mValue = shadowType;
    lights->lightNumber.mValue = lightNumber;
}

// "Swith for debug" in the Preference window switches the sequential drawer's quads to buffered
// arrays; "Billboard Multithreading" with a small buffer posts the threaded path's drawing log.
TEST_F(GuiViewPreference, RenderingPreferencesReachTheBillboardDrawers)
{
    Start();
    OpenExample();
    GLAttribute_cls** attrs = Attributes();
    for (int t = 0; t < 2; ++t)
        attrs[t]->mCDrawType.mValue = GLAttribute_cls::DRAW_BILLBOARD;
    MainGLCanvas_cls* v = View();
    v->mCShowMessage.mValue = false;
    PreferenceGUI_cls* gui = OpenPreferences();
    ASSERT_NE(gui, nullptr);
    MultiInputPanel_cls* rendering = gui->mpCPanelRendering;
    GLDrawData_cls* drawer = Drawer();
    const std::vector<unsigned char> immediate = Picture(v);
    EXPECT_EQ(drawer->miLastPath, 4) << "the example's two classes take the sequential drawer";
    EXPECT_FALSE(drawer->mCSequentialCommands.mbBufferedQuads);
    const int arrayDraws = drawer->mCSequentialCommands.miDrawElementsCalls;
    Choose(rendering, Row(rendering, "Swith for debug"), 1);
    ASSERT_EQ(mMain->GetPCPreference()->mCSwitchForDebug.mValue, 1);
    const std::vector<unsigned char> buffered = Picture(v);
    EXPECT_TRUE(drawer->mCSequentialCommands.mbBufferedQuads);
    EXPECT_GT(drawer->mCSequentialCommands.miDrawElementsCalls, arrayDraws) << "no quad was drawn from arrays";
    EXPECT_LT(CountDiffering(immediate, buffered, 30), 200) << "the buffered quads draw another picture";
    Choose(rendering, Row(rendering, "Swith for debug"), 0);
    Picture(v);
    EXPECT_FALSE(drawer->mCSequentialCommands.mbBufferedQuads);

    // One class (no classification): the block entry, threaded in chunks of 500 of 2000.
    mMain->mpCDrawOption->mCClassify.mValue = 0;
    Choose(rendering, Row(rendering, "Billboard Multithreading"), 1);
    panelinput::TypeAndCommit(rendering, Row(rendering, "Billboard Buffer Max"), "500", [this] { Pump(); });
    ASSERT_EQ(mMain->GetPCPreference()->mCBillboardBufferMax.mValue, 500);
    const size_t logged = mMain->mpCFrameMain->GetLogLines().size();
    Picture(v);
    EXPECT_EQ(drawer->miLastPath, 7);
    const wxArrayString& log = mMain->mpCFrameMain->GetLogLines();
    ASSERT_GT(log.size(), logged) << "the drawing log was not posted";
    const wxString text = log.Last();
    EXPECT_EQ(text, wxString::FromUTF8(drawer->mstrLastBillboardLog));
    EXPECT_TRUE(text.StartsWith("A")) << text;
    EXPECT_EQ(text.Freq('A'), 4) << text;  // one chunk of 500 each
    EXPECT_EQ(text.Freq('B'), 4) << text;
}

// An aborted drawing ("Auto Abort" on the play row, its limit already passed) says so in the
// message line of the view that drew it, once: the warning is taken, not kept.
TEST_F(GuiViewPreference, AbortWarningIsShownByTheViewAndEmptied)
{
    Start();
    OpenExample();
    MainGLCanvas_cls* v = View();
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    const int32_t limit = UpdateStatusBar_cls::msAbortLimitMS;
    UpdateStatusBar_cls::msAbortLimitMS = -1;  // every check is past the limit: no waiting on the clock
    auto toggle = [&](bool on) {
        row->mpCAutoAbort->SetValue(on);
        wxCommandEvent e(wxEVT_TOGGLEBUTTON, row->mpCAutoAbort->GetId());
        e.SetEventObject(row->mpCAutoAbort);
        e.SetInt(on);
        row->mpCAutoAbort->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    // The message line's own rows at the bottom of the picture: red-ish text.
    auto messagePixels = [&](const std::vector<unsigned char>& rgb) {
        wxSize size = v->GetClientSize();
        int n = 0;
        for (int y = 0; y < 24 && y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const unsigned char* c = &rgb[3 * (size_t(y) * size.x + x)];
                n += c[0] > 200 && c[1] > 90 && c[1] < 160 && c[2] > 90 && c[2] < 160;
            }
        return n;
    };
    toggle(true);
    ASSERT_TRUE(UpdateStatusBar_cls::msbUseAbortion);
    v->mCShowMessage.mValue = false;
    const int quiet = messagePixels(Picture(v));  // aborted too, without the message line
    v->mCShowMessage.mValue = true;
    const std::vector<unsigned char> aborted = Picture(v);
    wxString message = v->mStrLastMessage;
    EXPECT_EQ(message.Replace("Auto Aborted. ", ""), 1u) << v->mStrLastMessage;
    EXPECT_TRUE(UpdateStatusBar_cls::msstrWarning.empty());
    EXPECT_GT(messagePixels(aborted), quiet + 20) << "the warning is not drawn";
    toggle(false);
    UpdateStatusBar_cls::msAbortLimitMS = limit;
    Picture(v);
    EXPECT_FALSE(v->mStrLastMessage.Contains("Aborted")) << v->mStrLastMessage;
    EXPECT_TRUE(UpdateStatusBar_cls::msstrWarning.empty());
}

// A paint of 30000 copies of the example (CopyBox, all in view) takes seconds. With "Auto Abort"
// switched on at the play row (clicked), the paint stops at the first check after its limit;
// with the row's abort button held down (real X input) while the view paints, at the first
// check after the press is seen. Either way the loop over the copies ends early and the view's
// message line says why, once; a short paint afterwards is whole and says nothing.
TEST_F(GuiViewPreference, ALongPaintStopsByItsLimitOrByTheAbortButton)
{
    Start();
    OpenExample();
    MainGLCanvas_cls* v = View();
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    // The copies stand a thousandth apart: every one of them is inside the view.
    PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic();
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            box->mCBaseVector[k].mValues[j] = k == j ? 0.001f : 0.0f;
            box->mCBoxSize.mValues[j] = 1;
        }
    Post(6106);  // Filter > World > CopyBox
    FilterCopy_cls* copy = FilterCtrl_cls::GetPCCtrl(2)->GetPCCopy();
    ASSERT_NE(copy, nullptr);
    FilterCopyData_cls* d = copy->GetPCData();
    d->mCArrayMin[0].mValue = 0;
    d->mCArrayMax[0].mValue = 10;
    Picture(v);
    ASSERT_EQ(v->miDrawnCopies, 10);
    const int copies = 30000;
    d->mCArrayMax[0].mValue = copies;
    auto center = [](wxWindow* w) {
        const wxRect r = w->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    };
    auto click = [&](wxWindow* w) { pointer::ClickAt(w, wxPoint(w->GetSize().x / 2, w->GetSize().y / 2), [this] { Pump(); }); };
    const struct {
        const char* said;
        const char* notSaid;
        bool autoAbort;
    } cases[] = {{"Auto Aborted. ", "Forced Abort. ", true}, {"Forced Abort. ", "Auto Aborted. ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        wxUIActionSimulator sim;
        if (c.autoAbort) {
            click(row->mpCAutoAbort);
            ASSERT_TRUE(UpdateStatusBar_cls::msbUseAbortion);
        } else {
            ASSERT_FALSE(UpdateStatusBar_cls::msbUseAbortion);
            const wxPoint at = center(row->mpCAbort);
            sim.MouseMove(at.x, at.y);
            Pump();
            sim.MouseDown();  // held while the view paints
        }
        Picture(v);
        if (!c.autoAbort) {
            sim.MouseUp();
            Pump();
        }
        wxString message = v->mStrLastMessage;
        EXPECT_EQ(message.Replace(c.said, ""), 1u) << v->mStrLastMessage;
        EXPECT_FALSE(message.Contains(c.notSaid)) << v->mStrLastMessage;
        EXPECT_GT(v->miDrawnCopies, 0);
        EXPECT_LT(v->miDrawnCopies, copies) << "the copy loop went on after the abort";
        if (c.autoAbort) {
            click(row->mpCAutoAbort);
            ASSERT_FALSE(UpdateStatusBar_cls::msbUseAbortion);
        }
    }
    d->mCArrayMax[0].mValue = 10;
    Picture(v);
    EXPECT_EQ(v->miDrawnCopies, 10);
    EXPECT_FALSE(v->mStrLastMessage.Contains("Abort")) << v->mStrLastMessage;
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// Every paint starts with a clock and an abort state of its own, whatever it draws: with no
// data (the Object filter's cube alone), with the example's particles and with ShowData off
// (toggled on the view's bar), "Auto Abort" (its limit already passed) or the row's abort button
// held down (real X input) aborts the paint with one message, and once the abort is off again,
// the next paint draws the whole picture (read back) and says nothing.
TEST_F(GuiViewPreference, EveryPaintStartsWithoutTheLastOnesAbort)
{
    Start();
    MainGLCanvas_cls* v = View();
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    auto click = [&](wxWindow* w) { pointer::ClickAt(w, wxPoint(w->GetSize().x / 2, w->GetSize().y / 2), [this] { Pump(); }); };
    const int32_t limit = UpdateStatusBar_cls::msAbortLimitMS;
    enum Scene { kNoData, kParticles, kShowDataOff };
    for (Scene scene : {kNoData, kParticles, kShowDataOff}) {
        SCOPED_TRACE(scene == kNoData ? "no data" : scene == kParticles ? "particles" : "ShowData off");
        if (scene == kParticles) {
            ASSERT_NO_FATAL_FAILURE(OpenExample());
        }
        if (scene != kShowDataOff)
            Post(6096);  // Filter > Object > Object: the cube
        if (scene == kShowDataOff) {
            click(v->mpCParentPanel->mpCToggle[1]);
            ASSERT_FALSE(v->mCShowData.mValue);
        }
        const std::vector<unsigned char> whole = Picture(v);
        ASSERT_FALSE(v->mStrLastMessage.Contains("Abort")) << v->mStrLastMessage;
        // The picture between the text lines at its foot and top (the top one tells the paint's time).
        const wxSize size = v->GetClientSize();
        auto scene = [&](const std::vector<unsigned char>& rgb) {
            const size_t row = 3 * size_t(size.x);
            return std::vector<unsigned char>(rgb.begin() + 30 * row, rgb.begin() + (size.y - 30) * row);
        };
        for (bool autoAbort : {true, false}) {
            SCOPED_TRACE(autoAbort ? "Auto Abort" : "button held");
            const char* said = autoAbort ? "Auto Aborted. " : "Forced Abort. ";
            wxUIActionSimulator sim;
            if (autoAbort) {
                UpdateStatusBar_cls::msAbortLimitMS = -1;  // every check is past the limit
                click(row->mpCAutoAbort);
                ASSERT_TRUE(UpdateStatusBar_cls::msbUseAbortion);
            } else {
                const wxRect r = row->mpCAbort->GetScreenRect();
                sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
                Pump();
                sim.MouseDown();
                for (int i = 0; i < 100 && !wxGetMouseState().LeftIsDown(); ++i)
                    Pump();
            }
            const std::vector<unsigned char> aborted = Picture(v);
            wxString message = v->mStrLastMessage;
            EXPECT_EQ(message.Replace(said, ""), 1u) << v->mStrLastMessage;
            EXPECT_GT(CountDiffering(scene(aborted), scene(whole), 30), 200) << "the aborted paint drew the whole picture";
            if (autoAbort) {
                click(row->mpCAutoAbort);
                ASSERT_FALSE(UpdateStatusBar_cls::msbUseAbortion);
                UpdateStatusBar_cls::msAbortLimitMS = limit;
            } else {
                sim.MouseUp();
                for (int i = 0; i < 100 && wxGetMouseState().LeftIsDown(); ++i)
                    Pump();
            }
            const std::vector<unsigned char> after = Picture(v);
            EXPECT_FALSE(v->mStrLastMessage.Contains("Abort")) << v->mStrLastMessage;
            EXPECT_EQ(CountDiffering(scene(after), scene(whole), 30), 0) << "the paint after the abort is not whole";
        }
    }
    UpdateStatusBar_cls::msAbortLimitMS = limit;
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// Short presses on the row's abort button (0.05, 0.1 and 0.2 s, real X input) at several
// moments of a long paint (30000 copies of the example) that a wheel turn over the view started
// through the event loop: each one ends the paint early with "Forced Abort.", and the abort holds.
// The wheel's own redraw request, queued before the paint, is served by it: once every event
// queued up to the paint's end has run, no view is asked to paint again, so the aborted picture
// and its message stay. (Before, that request drew the whole picture again at once and wiped
// the message, unless the press was still held when the second paint began.)
TEST_F(GuiViewPreference, ShortPressesOnAbortEndAPaintStartedByTheWheel)
{
    Start();
    OpenExample();
    MainGLCanvas_cls* v = View();
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic();
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            box->mCBaseVector[k].mValues[j] = k == j ? 0.001f : 0.0f;
            box->mCBoxSize.mValues[j] = 1;
        }
    Post(6106);  // Filter > World > CopyBox
    FilterCopy_cls* copy = FilterCtrl_cls::GetPCCtrl(2)->GetPCCopy();
    ASSERT_NE(copy, nullptr);
    FilterCopyData_cls* d = copy->GetPCData();
    d->mCArrayMin[0].mValue = 0;
    const int copies = 30000;
    d->mCArrayMax[0].mValue = copies;
    const wxRect button = row->mpCAbort->GetScreenRect();
    const wxPoint centre = v->ClientToScreen(wxPoint(v->GetClientSize().x / 2, v->GetClientSize().y / 2));
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    struct Case {
        int holdMs;
        int percent;  // of the paint reported by its loops when the press begins
    };
    const Case cases[] = {{50, 2}, {50, 45}, {100, 15}, {100, 60}, {200, 30}, {200, 5}};
    int wheel = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.holdMs << " ms at " << c.percent << "%");
        XTestFakeMotionEvent(x, -1, centre.x, centre.y, CurrentTime);
        XSync(x, False);
        pointer::Settle([this] { Pump(); });
        ASSERT_EQ(GRefreshQueueCounter, 0);
        GDrawingPercentage.store(-1);
        const int before = v->miPaintCount;
        std::atomic<bool> done{false};
        // The press comes from a thread of the test while the paint holds this one; it waits for
        // the paint's own progress, nothing waits by time for a result.
        std::thread presser([&] {
            while (GDrawingPercentage.load() < c.percent && !done.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (done.load())
                return;
            Display* y = XOpenDisplay(nullptr);
            if (!y)
                return;
            XTestFakeMotionEvent(y, -1, button.x + button.width / 2, button.y + button.height / 2, CurrentTime);
            XTestFakeButtonEvent(y, 1, True, CurrentTime);
            XSync(y, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            XTestFakeButtonEvent(y, 1, False, CurrentTime);
            XSync(y, False);
            XCloseDisplay(y);
        });
        // One click of the wheel over the view, in and out by turns (the camera stays near).
        XTestFakeButtonEvent(x, wheel, True, CurrentTime);
        XTestFakeButtonEvent(x, wheel, False, CurrentTime);
        XSync(x, False);
        wheel = wheel == 4 ? 5 : 4;
        const bool painted = WaitForPaints(v, before, [this] { Pump(); });
        done = true;
        presser.join();
        ASSERT_TRUE(painted) << "the wheel started no paint";
        // Every event queued up to the paint's end (the wheel's redraw request, the button's own
        // click) has run once this one has.
        bool served = false;
        wxTheApp->CallAfter([&served] { served = true; });
        ASSERT_TRUE(paintwait::Until([&served] { return served; }, [this] { Pump(); }));
        Pump();
        EXPECT_EQ(v->miPaintCount, before + 1) << "the aborted picture was drawn again";
        EXPECT_EQ(GRefreshQueueCounter, 0) << "a paint was asked for after the abort";
        wxString message = v->mStrLastMessage;
        EXPECT_EQ(message.Replace("Forced Abort. ", ""), 1u) << v->mStrLastMessage;
        EXPECT_GT(v->miDrawnCopies, 0);
        EXPECT_LT(v->miDrawnCopies, copies) << "the short press was missed";
    }
    XCloseDisplay(x);
    // The abort ends with its paint: the next one draws everything.
    d->mCArrayMax[0].mValue = 10;
    Picture(v);
    EXPECT_EQ(v->miDrawnCopies, 10);
    EXPECT_FALSE(v->mStrLastMessage.Contains("Abort")) << v->mStrLastMessage;
}

// A new Interval typed into the play row (the spin's own event) on a frame changes neither the
// drawn time nor anything drawn: once the events it queued have run, no view has painted the
// particles again or been asked to. Between two frames the steps move in time, and the view
// paints once more.
TEST_F(GuiViewPreference, AnIntervalOnAFrameRepaintsNothing)
{
    Start();
    OpenExample();
    MainGLCanvas_cls* v = View();
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    Picture(v);
    auto settle = [this] {
        bool served = false;
        wxTheApp->CallAfter([&served] { served = true; });
        ASSERT_TRUE(paintwait::Until([&served] { return served; }, [this] { Pump(); }));
        Pump();
    };
    auto typeInterval = [&](int steps) {
        row->mpCSpinInterp->SetValue(steps);
        wxSpinEvent e(wxEVT_SPINCTRL, row->mpCSpinInterp->GetId());
        e.SetEventObject(row->mpCSpinInterp);
        e.SetPosition(steps);
        row->mpCSpinInterp->GetEventHandler()->ProcessEvent(e);
    };
    settle();
    ASSERT_EQ(mMain->mpCTimeCtrl->miInterpStep, 0);
    const int paints = v->miPaintCount;
    typeInterval(2);
    ASSERT_EQ(mMain->mpCTimeCtrl->miTimeAnimInterp, 2);
    settle();
    EXPECT_EQ(v->miPaintCount, paints) << "the particles were drawn again for a new Interval";
    EXPECT_EQ(GRefreshQueueCounter, 0) << "a paint was asked for";
    EXPECT_NE(v->miLastDrawnFrame, -1) << "a paint was asked for";
    // One step on, between frames 0 and 1: a new Interval moves the step's time.
    mMain->mpCTimeCtrl->MoveInterpStepCommand(1);
    ASSERT_TRUE(WaitForPaints(v, paints, [this] { Pump(); }));
    ASSERT_EQ(mMain->mpCTimeCtrl->miInterpStep, 1);
    settle();
    const int stepped = v->miPaintCount;
    typeInterval(3);
    EXPECT_TRUE(WaitForPaints(v, stepped, [this] { Pump(); })) << "the moved step was not drawn";
}

namespace {

// The scene made longer than the example's eight files (frames 0 ... 12, the files 0 ... 7), and
// steps by the view's own Right key past the last file.
class GuiStepPastTheLastFile : public GuiViewPreference {
protected:
    struct Step {
        int paints = 0, scenes = 0, draws = 0;
        std::vector<unsigned char> rgb;  // the picture the step left
    };
    void SetUp() override
    {
        GuiViewPreference::SetUp();
        Start();
        OpenExample();
        mClock = mMain->mpCTimeCtrl;
        mClock->SetMaxFrameCommand(12);
        mClock->SetWAMaxCommand(12, -1);
        mClock->SetAAMaxCommand(12, -1);
    }
    void Settle()
    {
        bool served = false;
        wxTheApp->CallAfter([&served] { served = true; });
        ASSERT_TRUE(paintwait::Until([&served] { return served; }, [this] { Pump(); }));
        Pump();
    }
    // To the frame, the last file read, one paint of the whole scene there.
    std::vector<unsigned char> GoTo(int frame)
    {
        mClock->SetFrameCommand(frame, -1);
        EXPECT_TRUE(WaitForLoadedFrame(mMain, 7, [&] { Picture(View()); }));
        const std::vector<unsigned char> rgb = Picture(View());
        Settle();
        EXPECT_EQ(mClock->miFrame, frame);
        return rgb;
    }
    // One step by key: the paints, the scene paints and the particle draws it made.
    Step Right()
    {
        MainGLCanvas_cls* v = View();
        const int frame = mClock->miFrame;
        const int paints = v->miPaintCount, scenes = v->miScenePaintCount, draws = Drawer()->miParticleDrawCount;
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RIGHT;
        key.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(key);
        EXPECT_TRUE(WaitForPaints(v, paints, [this] { Pump(); })) << "the step was not shown";
        Settle();
        EXPECT_EQ(mClock->miFrame, frame + 1);
        Step s;
        int w = 0, h = 0;
        EXPECT_TRUE(ReadLastPaint(v, s.rgb, w, h));
        s.paints = v->miPaintCount - paints;
        s.scenes = v->miScenePaintCount - scenes;
        s.draws = Drawer()->miParticleDrawCount - draws;
        return s;
    }
    // The picture under the status line, whose timing text changes with every paint (rows
    // bottom-up: its top rows last).
    std::vector<unsigned char> Scene(const std::vector<unsigned char>& rgb)
    {
        const size_t line = size_t(View()->mWidth) * 3 * 28;
        return std::vector<unsigned char>(rgb.begin(), rgb.end() - std::min(line, rgb.size()));
    }
    TimeCtrl_cls* mClock = nullptr;
};

}  // namespace

// Nothing keyed, no script: neither step draws a particle (the view puts its scene of the last
// paint back under a new status line), and each picture equals a fresh paint's there.
TEST_F(GuiStepPastTheLastFile, NothingAnimatedDrawsNoParticles)
{
    MainGLCanvas_cls* v = View();
    const std::vector<unsigned char> atEight = GoTo(8);
    EXPECT_GT(CountDiffering(atEight, std::vector<unsigned char>(atEight.size(), atEight[0]), 30), 500)
        << "no particles in the picture";
    for (int to : {9, 10}) {
        const Step s = Right();
        EXPECT_EQ(s.draws, 0) << "frame " << to << ": the particles were drawn again";
        EXPECT_EQ(s.scenes, 0) << "frame " << to;
        EXPECT_GE(s.paints, 1) << "frame " << to << ": the status line was not drawn anew";
        const int scenes = v->miScenePaintCount;
        const std::vector<unsigned char> fresh = Picture(v);
        EXPECT_EQ(v->miScenePaintCount, scenes + 1) << "the fresh paint drew no scene";
        EXPECT_EQ(CountDiffering(Scene(s.rgb), Scene(fresh), 0), 0) << "frame " << to << ": a stale picture";
        EXPECT_EQ(CountDiffering(Scene(atEight), Scene(fresh), 0), 0) << "frame " << to;
    }
}

// The camera path keyed past the last file (frames 8 and 9 apart), the view following it: the
// step draws the particles again from the moved camera. No script runs: the keys alone tell.
TEST_F(GuiStepPastTheLastFile, ACameraKeyThereDrawsThemAgain)
{
    CameraPath_cls* path = mMain->mpCCameraPath;
    ASSERT_NE(path, nullptr);
    Parameters_cls& x = path->translateGroup->mvCParam[0];
    const double at8 = x.GetInterpolatedValue(8.0 / 12, -1, false);
    x.ExecCommandSetKey(8.0 / 12, at8, KEY_LINEAR, 0, 0);
    x.ExecCommandSetKey(9.0 / 12, at8 + 3, KEY_LINEAR, 0, 0);
    View()->SetDisplayMode(8, false);
    const std::vector<unsigned char> atEight = GoTo(8);
    const long long uses = FrameDependentUses();
    const Step s = Right();
    EXPECT_EQ(FrameDependentUses(), uses) << "a script ran";
    EXPECT_GT(s.draws, 0) << "the step drew no particle";
    EXPECT_GT(CountDiffering(Scene(atEight), Scene(s.rgb), 30), 500) << "the camera did not move";
}

// A depth range that an expression takes from the time: from frame 9 on (nt 0.75) nothing lies
// inside it. The script may read the time, so the step draws the particles again.
TEST_F(GuiStepPastTheLastFile, ATimeReadingExpressionDrawsThemAgain)
{
    View()->mCCameraProperty.mCExpression.mStr = "if nt > 0.7 then return min, 0.0001 end return min, max";
    const std::vector<unsigned char> atEight = GoTo(8);
    const Step s = Right();
    EXPECT_GT(s.draws, 0) << "the step drew no particle";
    EXPECT_GT(CountDiffering(Scene(atEight), Scene(s.rgb), 30), 500) << "the picture did not follow the expression";
}

// LightSRC0 keyed at frames 1 and 2; the editor opened at frame 1 shows the frame-1 value and,
// after a frame step in view 0, the frame-2 value. The refresh does not start further paints.
TEST_F(GuiViewPreference, LightEditorFollowsTheFrame)
{
    Start();
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    ASSERT_NE(lights, nullptr);
    LightSRC_cls* light = lights->lights[0];
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    Parameters_cls& x = light->translateGroup->mvCParam[0];
    x.ExecCommandSetKey(1.0 / clock->miTimeMaxFrame, 1.25, KEY_LINEAR, 0, 0);
    x.ExecCommandSetKey(2.0 / clock->miTimeMaxFrame, 5.5, KEY_LINEAR, 0, 0);
    clock->SetFrameCommand(1, -1);
    MainGLCanvas_cls* v = View();
    Picture(v);
    Post(MenuCommandId::LightSourceEditor);
    auto* dialog = static_cast<LightSRCGUI_cls*>(lights->mpCDialog);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(lights->mSelectedLight, 0);
    EXPECT_EQ(panelinput::FieldText(dialog->paramPanel, dialog->iTranslate), "1.25");
    wxKeyEvent right(wxEVT_KEY_DOWN);
    right.m_keyCode = WXK_RIGHT;
    right.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(right);
    Pump();
    ASSERT_EQ(clock->miFrame, 2);
    Picture(v);
    EXPECT_EQ(panelinput::FieldText(dialog->paramPanel, dialog->iTranslate), "5.5");
    // Settled: no paint asks for another.
    int paints = -1;
    for (int i = 0; i < 50 && paints != v->miPaintCount; ++i) {
        paints = v->miPaintCount;
        Pump();
        wxMilliSleep(20);
    }
    Pump();
    EXPECT_EQ(v->miPaintCount, paints);
    // Back to frame 1 with the editor hidden: opening it shows frame 1 again.
    dialog->Hide();
    clock->SetFrameCommand(1, -1);
    Picture(v);
    Post(MenuCommandId::LightSourceEditor);
    EXPECT_EQ(panelinput::FieldText(dialog->paramPanel, dialog->iTranslate), "1.25");
}

// The key dialog of the camera's Translate group (linked, as every group starts): the ease factor
// shows only for HERMITE (SEMIAUTO), the three velocities only for HERMITE, following the type
// chosen in the open dialog; OK, clicked with the pointer, keys every component with that type.
TEST_F(GuiViewPreference, GroupKeyDialogShowsTheRowsOfTheChosenType)
{
    Start();
    ParamGroup_cls* g = mMain->mpCCameraPath->translateGroup;
    ASSERT_TRUE(g->IsLinked());
    ASSERT_EQ(g->GetDimension(), 3);
    ParamTL_cls* track = g->mvCParam[1].mpCParamTL;
    ASSERT_NE(track, nullptr) << "the camera's rows are listed in the time line";
    bool seen = false;
    int chosen = -1;
    OnNextModal([&](MultiInputDialog_cls* d) {
        seen = true;
        MultiInputPanel_cls* p = d->mpCPanel;
        EXPECT_EQ(d->GetTitle(), g->mStrName);
        const int typeItem = Row(p, "Interpolate Type");
        const int easeItem = Row(p, "Ease Factor") + 1;  // the row's number field
        std::vector<int> velocity;
        for (int i = 0; i < 3; ++i)
            velocity.push_back(Row(p, "v" + g->mvCParam[i].mstrID));
        auto* type = dynamic_cast<wxComboBox*>(p->GetPCwxWindow(typeItem));
        ASSERT_NE(type, nullptr);
        auto shown = [&](int item) { return p->GetPCwxWindow(item)->IsShown(); };
        auto choose = [&](int i) {
            type->SetSelection(i);
            wxCommandEvent e(wxEVT_COMBOBOX, type->GetId());
            e.SetEventObject(type);
            e.SetInt(i);
            type->GetEventHandler()->ProcessEvent(e);
        };
        // Each type shows exactly its rows, from the one the dialog opens with on.
        const int initial = type->GetSelection();
        int heights[5] = {0, 0, 0, 0, 0};
        for (int t : {initial, int(KEY_HERMITE_SEMIAUTO), int(KEY_HERMITE), int(KEY_STEP), int(KEY_LINEAR)}) {
            if (t != initial)
                choose(t);
            EXPECT_EQ(shown(easeItem), t == KEY_HERMITE_SEMIAUTO) << "type " << t;
            for (int item : velocity)
                EXPECT_EQ(shown(item), t == KEY_HERMITE) << "type " << t;
            heights[t] = d->GetSize().y;
        }
        EXPECT_GT(heights[KEY_HERMITE], heights[KEY_STEP]) << "the dialog fits its rows";
        EXPECT_GT(heights[KEY_HERMITE_SEMIAUTO], heights[KEY_STEP]);
        EXPECT_EQ(heights[KEY_LINEAR], heights[KEY_STEP]);
        chosen = initial == KEY_STEP ? KEY_LINEAR : KEY_STEP;
        choose(chosen);
        // OK with the pointer on its visible part.
        const wxRect ok = d->mpCOK->GetScreenRect();
        wxUIActionSimulator sim;
        sim.MouseMove(ok.x + ok.width / 2, ok.y + ok.height / 2);
        sim.MouseClick();
        CloseModalIfStillOpen(500);
    });
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.m_x = track->PixelOf(0.0) + 1;
    click.m_y = 8;
    click.m_leftDown = true;
    click.SetEventObject(track);
    track->GetEventHandler()->ProcessEvent(click);
    Pump();
    ASSERT_TRUE(seen);
    for (int i = 0; i < 3; ++i) {
        const Parameters_cls& c = g->mvCParam[i];
        const int k = c.GetKeyFrameIndexFromDouble(0.0, -1, false);
        ASSERT_GE(k, 0) << i;
        EXPECT_EQ(int(c.mvKey[k].mType), chosen) << i;
    }
}
