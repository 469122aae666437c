// The view and camera configuration window through the real main window: its menu entries open it
// (the stereo one on the "Stereogram" page), the Camera page's horizontal angle, view pages that
// follow a mouse drag in their view, the keyed eye distance edited on the Stereogram page (stereo
// picture, undo, project round trip), and the Render page's rows.
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/ColorCurvePanel.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APPEARANCE/GraphEditorGUI.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/Preference.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "BASE/UndoManager.h"
#include "EyeBuffer.h"
#include "MainWindowHarness.h"
#include "PageLayout.h"
#include "PanelInput.h"
#include "PointerInput.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMsgBox.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/CameraPathCtrl.h"
#include "SCENE/CameraPathGUI.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/PositionAndDirection.h"
#include "VIEW/StereoGram.h"
#include "VIEW/StereoGramGUI.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "PaintWait.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <fstream>
#include <sstream>

namespace {
class GuiCameraConfig : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        StartMain();
        ASSERT_NE(mMain->mpCFrameMain, nullptr);
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
    }
    void TearDown() override { End(); }

    CameraPathGUI_cls* Open(int id)
    {
        Post(id);
        return mMain->mpCCameraPathCtrl->mpCDialog;
    }
    // Types a number into a field of a panel and commits it with Enter, as a user does.
    void Type(MultiInputPanel_cls* p, int item, double value)
    {
        panelinput::TypeAndCommit(p, item, wxString::FromCDouble(value), [this] { Pump(); });
    }
    void Choose(MultiInputPanel_cls* p, int item, unsigned index)
    {
        panelinput::Choose(p, item, index, [this] { Pump(); });
    }
    wxString FieldText(MultiInputPanel_cls* p, int item) { return panelinput::FieldText(p, item); }
    // The Stereogram page with stereo on (Off-Axis) and the given type chosen.
    StereoGramPanel_cls* StereoWithType(CameraPathGUI_cls* dialog, unsigned type)
    {
        StereoGramPanel_cls* panel = dialog->stereoPanel;
        Choose(panel->GetPanel(), panel->miCamera, 1);
        Choose(panel->GetPanel(), panel->miType, type);
        return panel;
    }
    MainGLCanvas_cls* View(int n) { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(n); }
    std::vector<unsigned char> Picture(MainGLCanvas_cls* v)
    {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
        return rgb;
    }

    RecordingMsgBox mBoxes;
};
}  // namespace

TEST_F(GuiCameraConfig, MenuEntriesOpenTheWindowAndTheStereoPage)
{
    wxMenuBar* bar = mMain->mpCFrameMain->GetMenuBar();
    EXPECT_TRUE(bar->IsEnabled(MenuCommandId::CameraConfig));
    EXPECT_TRUE(bar->IsEnabled(MenuCommandId::StereogramConfig));
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "View and Camera Config");
    EXPECT_EQ(dialog->GetParent(), mMain->mpCFrameMain);
    const char* upper[7] = {"V0", "V1", "V2", "V3", "EX", "Path", "Camera"};
    ASSERT_EQ(dialog->viewBook->GetPageCount(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(dialog->viewBook->GetPageText(i), upper[i]);
    const char* lower[4] = {"BG", "Render", "Stereogram", "Ensemble"};
    ASSERT_EQ(dialog->settingsBook->GetPageCount(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(dialog->settingsBook->GetPageText(i), lower[i]);
    EXPECT_EQ(dialog->settingsBook->GetSelection(), 0);
    dialog->Hide();
    EXPECT_EQ(Open(MenuCommandId::StereogramConfig), dialog);  // the one window, now on the stereo page
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->settingsBook->GetSelection(), 2);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A hidden tool window takes no idle passes (playback steps on idle passes, and the tool windows
// hold most of the program's controls); shown from its menu entry it takes them again, and once
// closed it stops.
TEST_F(GuiCameraConfig, AHiddenToolWindowTakesNoIdlePasses)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsShown());
    int passes = 0;
    wxWindow* inside = dialog->viewBook;
    inside->SetExtraStyle(inside->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    inside->Bind(wxEVT_IDLE, [&passes](wxIdleEvent& e) {
        ++passes;
        e.Skip();
    });
    Pump();
    EXPECT_GT(passes, 0) << "a shown window takes its idle passes";
    dialog->Close();  // as its close button or Esc: the dialog hides
    Pump();
    ASSERT_FALSE(dialog->IsShown());
    passes = 0;
    Pump();
    EXPECT_EQ(passes, 0) << "the hidden window was walked at idle";
    EXPECT_EQ(Open(MenuCommandId::CameraConfig), dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_GT(passes, 0) << "shown again, it takes its idle passes again";
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiCameraConfig, CameraPageShowsTheHorizontalAngleAndKeysTheLens)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    CameraPath_cls* camera = mMain->mpCCameraPath;
    ASSERT_NEAR(camera->propertyGroup->mvCParam[0].GetInterpolatedValue(-1, -1, false), 35, 1e-9);
    // VAngle 35 on a 640 x 480 output: 2 atan(4/3 tan 17.5 degrees) = 45.6 degrees.
    EXPECT_NEAR(dialog->horizontalAngle, 45.6, 0.05);
    EXPECT_TRUE(FieldText(dialog->cameraPanel, dialog->horizontalAngleItem).StartsWith("45.6"))
        << FieldText(dialog->cameraPanel, dialog->horizontalAngleItem);
    // A typed view angle becomes a key of "Camera Property" at the current time; the horizontal
    // angle follows after the refresh the key posts.
    const int angleField = dialog->cameraAngleItem + 1;
    Type(dialog->cameraPanel, angleField, 50);
    EXPECT_NEAR(camera->propertyGroup->mvCParam[0].GetInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false),
                50, 1e-9);
    const double expected = 2 * std::atan(4.0 / 3.0 * std::tan(50 * 3.14159 / 360)) * 180 / 3.14159;
    EXPECT_NEAR(dialog->horizontalAngle, expected, 1e-3);
    mMain->Undo();
    Pump();
    EXPECT_NEAR(camera->propertyGroup->mvCParam[0].GetInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false),
                35, 1e-9);
    EXPECT_NEAR(dialog->horizontalAngle, 45.6, 0.05);
}

TEST_F(GuiCameraConfig, ViewPagesFollowTheMouseAndTurnTheirViews)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    MainGLCanvas_cls* v = View(0);
    ASSERT_EQ(CameraPathGUI_cls::GetView(0), v);
    ASSERT_EQ(v->GetDisplayMode(), 0);
    MultiInputPanel_cls* page = dialog->viewPanels[0];
    // A drag in the view turns its camera; the page shows the new yaw after the paint.
    const double yawBefore = v->mCFreeCamera.mCDirection.mYaw;
    auto mouse = [&](wxEventType type, int x, int y) {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = type != wxEVT_LEFT_UP;
        e.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(e);
    };
    mouse(wxEVT_LEFT_DOWN, 100, 100);
    mouse(wxEVT_MOTION, 160, 100);
    mouse(wxEVT_MOTION, 220, 100);
    mouse(wxEVT_LEFT_UP, 220, 100);
    Pump();
    // The page is set from the view's paint: wait for a paint after the drag (a busy machine
    // delivers it late), then serve what it posted.
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(); })) << "no paint after the drag";
    Pump();
    Direction_cls now = v->mCFreeCamera.mCDirection;
    now.UpdateYPR(false);
    ASSERT_GT(std::abs(now.mYaw - yawBefore), 1.0) << "the drag did not turn the camera";
    double shown = 0;
    ASSERT_TRUE(FieldText(page, dialog->rotateItem + 2).ToCDouble(&shown)) << FieldText(page, dialog->rotateItem + 2);
    EXPECT_NEAR(shown, now.mYaw, 0.01);
    // A typed position moves the view's camera.
    const int translateX = dialog->rotateItem - 4;
    Type(page, translateX, 2.5);
    EXPECT_DOUBLE_EQ(v->mCFreeCamera.mCPosition.mPos[0], 2.5);
}

TEST_F(GuiCameraConfig, EyeDistanceIsKeyedChangesTheStereoPictureAndRoundTrips)
{
    StereoGram_cls* stereo = mMain->mpCStereoGram;
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
    CameraPathGUI_cls* dialog = Open(MenuCommandId::StereogramConfig);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->stereoPanel, nullptr);
    StereoGramPanel_cls* panel = dialog->stereoPanel;
    MultiInputPanel_cls* p = panel->GetPanel();
    // Stereo on, left eye: the camera and type choices are undoable steps; the rows follow them.
    Choose(p, panel->miCamera, 1);
    Choose(p, panel->miType, 1);
    EXPECT_EQ(stereo->mCStereogramType.mValue, 1u);
    EXPECT_EQ(stereo->mCStereogramEye.mValue, 1u);
    EXPECT_TRUE(p->GetItem(panel->miEye)->mpCControl->IsShown());
    EXPECT_FALSE(p->GetItem(panel->miFlip)->mpCControl->IsShown());
    EXPECT_EQ(FieldText(p, panel->miEye), "0.1");

    MainGLCanvas_cls* v = View(0);
    const std::vector<unsigned char> near = Picture(v);
    Type(p, panel->miEye, 1.5);
    // The distance is a key at the current time; the left eye stands 0.75 to the left.
    Parameters_cls& eye = stereo->mpCParamGroup->mvCParam[0];
    EXPECT_NEAR(eye.GetInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false), 1.5, 1e-12);
    EXPECT_NEAR(stereo->GetDistanceOfEye(), 1.5, 1e-12);
    PositionAndDirection_cls pose;
    const PositionAndDirection_cls start = pose;
    stereo->ModifyByStereogram(pose, 1);
    EXPECT_NEAR(pose.mCPosition.mPos[0], start.mCPosition.mPos[0] - 0.75 * start.mCDirection.mRight[0], 1e-12);
    const std::vector<unsigned char> far = Picture(v);
    ASSERT_EQ(near.size(), far.size());
    EXPECT_NE(near, far) << "the eye distance did not change the left-eye picture";

    // The project keeps the keyed distance; reading it back restores it after a change.
    const wxString path = wxString(mDir.File("eyes.rkv"));
    ASSERT_TRUE(mMain->SaveProjectFile(path, true));
    const wxString text = mMain->BuildProjectText(true);
    EXPECT_TRUE(text.Contains("--StereoGram\n")) << text;
    EXPECT_TRUE(text.Contains("-ParamGroup=Stereogram")) << text;
    Type(p, panel->miEye, 0.2);
    EXPECT_NEAR(stereo->GetDistanceOfEye(), 0.2, 1e-12);
    mMain->mpCFrameMain->OpenProject(path);
    Pump();
    EXPECT_NEAR(stereo->GetDistanceOfEye(), 1.5, 1e-12);
    EXPECT_EQ(stereo->mCStereogramType.mValue, 1u);
    EXPECT_EQ(FieldText(p, panel->miEye), "1.5");
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiCameraConfig, LineByLineWithCombinedOutputIsRefusedAndUndone)
{
    StereoGram_cls* stereo = mMain->mpCStereoGram;
    CameraPathGUI_cls* dialog = Open(MenuCommandId::StereogramConfig);
    ASSERT_NE(dialog, nullptr);
    StereoGramPanel_cls* panel = StereoWithType(dialog, 6);
    MultiInputPanel_cls* p = panel->GetPanel();
    Choose(p, panel->miOutput, 0);
    EXPECT_EQ(stereo->mCDualOutput.mValue, 0u);
    Choose(p, panel->miType, 3);
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].message, "Saving LINE BY LINE images are not supported.");
    EXPECT_EQ(stereo->mCStereogramEye.mValue, 6u);  // the choice was taken back
    EXPECT_TRUE(p->GetItem(panel->miFlip)->mpCControl->IsShown());
}

TEST_F(GuiCameraConfig, RenderPageSetsTheRenderTypeAndShowsItsRows)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    MultiInputPanel_cls* p = dialog->renderPanel;
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
    Choose(p, dialog->renderTypeItem, 1);
    EXPECT_EQ(MainGLCanvas_cls::msCRenderType.mValue, 1u);
    EXPECT_TRUE(p->GetItem(dialog->alphaBlendItem)->mpCControl->IsShown());
    EXPECT_TRUE(mMain->BuildProjectText(true).Contains("GLRenderType=1"));
    Choose(p, dialog->renderTypeItem, 2);
    EXPECT_EQ(MainGLCanvas_cls::msCRenderType.mValue, 2u);
    EXPECT_FALSE(p->GetItem(dialog->alphaBlendItem)->mpCControl->IsShown());
    mMain->Undo();
    Pump();
    EXPECT_EQ(MainGLCanvas_cls::msCRenderType.mValue, 1u);
    mMain->Undo();
    Pump();
    EXPECT_EQ(MainGLCanvas_cls::msCRenderType.mValue, 0u);
    EXPECT_EQ(p->GetItem(dialog->renderTypeItem)->GetValueInt(), 0);
}

// "Anchor Distance" puts the anchor that far ahead of the camera, keyed at the current time; the
// camera stays. A cancelled or unchanged answer changes nothing.
TEST_F(GuiCameraConfig, AnchorDistancePlacesTheAnchorAheadOfTheCamera)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    CameraPath_cls* camera = mMain->mpCCameraPath;
    AnchorPath_cls* anchor = mMain->mpCAnchorPath;
    const double t = Parameters_cls::msCurrentDoubleIndex;
    double cam[3], anc[3];
    for (int k = 0; k < 3; ++k) {
        cam[k] = camera->translateGroup->mvCParam[k].GetInterpolatedValue(t, -1, false);
        anc[k] = anchor->translateGroup->mvCParam[k].GetInterpolatedValue(t, -1, false);
    }
    const double d = std::sqrt((cam[0] - anc[0]) * (cam[0] - anc[0]) + (cam[1] - anc[1]) * (cam[1] - anc[1]) +
                               (cam[2] - anc[2]) * (cam[2] - anc[2]));
    wxString asked;
    auto press = [&] {
        wxWindow* button = dialog->pathPanel->GetPCwxWindow(dialog->anchorDistanceItem);
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Pump();
    };
    CameraPathGUI_cls::msfnAskText = [](wxWindow*, const wxString&, const wxString&, wxString& text) {
        text = "10";
        return true;
    };
    struct Restore {
        ~Restore() { CameraPathGUI_cls::msfnAskText = nullptr; }
    } restore;
    press();
    const double* view = camera->currentPose.mCDirection.mView;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(anchor->translateGroup->mvCParam[k].GetInterpolatedValue(t, -1, false), cam[k] + 10 * view[k], 1e-6);
        EXPECT_NEAR(camera->translateGroup->mvCParam[k].GetInterpolatedValue(t, -1, false), cam[k], 1e-12);
    }
    EXPECT_GT(d, 0);
    // Cancelled: the anchor stays where it is now.
    CameraPathGUI_cls::msfnAskText = [](wxWindow*, const wxString&, const wxString&, wxString&) { return false; };
    const double x = anchor->translateGroup->mvCParam[0].GetInterpolatedValue(t, -1, false);
    press();
    EXPECT_DOUBLE_EQ(anchor->translateGroup->mvCParam[0].GetInterpolatedValue(t, -1, false), x);
}

// "Fisheye Grid" on a view page lays the fish-eye guide over the disc: its rays (every 15 degrees
// from the centre) turn dim red where the guide's geometry puts them, the picture between the
// lines stays as it was, and clearing the box takes the guide away again.
TEST_F(GuiCameraConfig, FisheyeGridBoxLaysTheGuideOverTheDisc)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    MainGLCanvas_cls* v = View(0);
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 1;
    MainGLCanvas_cls::msCFBOSizeFishEye.mValue = 5;
    MultiInputPanel_cls* page = dialog->viewPanels[0];
    Choose(page, dialog->geometryItem, 2);  // "Fisheye"
    ASSERT_TRUE(v->IsFishEye());
    auto* box = dynamic_cast<wxCheckBox*>(page->GetPCwxWindow(dialog->fisheyeRowItem + 2));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetLabel(), "Fisheye Grid");
    auto click = [&](bool on) {
        box->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
        e.SetEventObject(box);
        e.SetInt(on);
        box->GetEventHandler()->ProcessEvent(e);
        Pump();
        EXPECT_TRUE(PaintAndWait(v, [&] { Pump(); }));
    };
    int side = 0;
    auto eye = [&] { return ReadEyeBuffer(v, side); };
    click(false);
    const std::vector<unsigned char> plain = eye();
    click(true);
    EXPECT_TRUE(v->mCFisheyeGrid.mValue);
    const std::vector<unsigned char> guided = eye();
    ASSERT_EQ(side, 512);
    ASSERT_EQ(plain.size(), guided.size());
    // Largest red excess (R - G) within a pixel of the guide point at angle a, factor r.
    auto redExcess = [&](const std::vector<unsigned char>& px, double degrees, double r) {
        const double a = degrees * 3.141592653589793 / 180;
        const int x = int((std::cos(a) * r + 1) * side / 2), y = int((std::sin(a) * r + 1) * side / 2);
        int best = -255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const unsigned char* p = &px[(size_t(y + dy) * side + x + dx) * 4];
                best = std::max(best, int(p[0]) - int(p[1]));
            }
        return best;
    };
    for (double a : {0.0, 45.0, 165.0, 300.0}) {
        EXPECT_GE(redExcess(guided, a, 0.5), 40) << "ray at " << a;
        EXPECT_LT(redExcess(plain, a, 0.5), 20) << "ray at " << a;
    }
    // Between the rays and the circles the picture is unchanged.
    for (double a : {7.5, 97.5, 232.5}) {
        const double rad = a * 3.141592653589793 / 180;
        const int x = int((std::cos(rad) * 0.5 + 1) * side / 2), y = int((std::sin(rad) * 0.5 + 1) * side / 2);
        for (int c = 0; c < 3; ++c) {
            const size_t i = (size_t(y) * side + x) * 4 + c;
            EXPECT_NEAR(guided[i], plain[i], 3) << "between the lines at " << a;
        }
    }
    click(false);
    EXPECT_EQ(eye(), plain);
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 3;
    MainGLCanvas_cls::msCFBOSizeFishEye.mValue = 1;
}

// A view following the camera path moves with an edit of the path made at the current frame at
// once, to where a frame step would put it: the window places (gluProject with the matrices the
// paint leaves) of two world points after the edit equal those after a step away and back.
TEST_F(GuiCameraConfig, CameraPathEditsAtTheCurrentFrameReachThePictureAtOnce)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    MainGLCanvas_cls* v = View(0);
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    clock->SetFrameNative(0, 0);
    v->SetThisToBeActiveGL();
    Post(6142);  // "Link/Unlink to Cam" on the active view
    ASSERT_EQ(v->GetDisplayMode(), 8);
    auto places = [&] {
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        double model[16], projection[16];
        int viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::vector<double> out;
        for (const std::array<double, 3>& p : {std::array<double, 3>{0, 0, 0}, std::array<double, 3>{1, 1, 0.5}}) {
            double x = 0, y = 0, z = 0;
            EXPECT_TRUE(gluProject(p[0], p[1], p[2], model, projection, viewport, &x, &y, &z));
            out.insert(out.end(), {x, y});
        }
        return out;
    };
    auto afterAFrameStep = [&] {
        clock->SetFrameNative(1, 0);
        places();
        clock->SetFrameNative(0, 0);
        return places();
    };
    auto far = [](const std::vector<double>& a, const std::vector<double>& b) {
        double d = 0;
        for (size_t i = 0; i < a.size(); ++i)
            d = std::max(d, std::abs(a[i] - b[i]));
        return d;
    };
    MultiInputPanel_cls* path = dialog->pathPanel;
    MultiInputPanel_cls* camera = dialog->cameraPanel;
    auto* lookAnchor = dynamic_cast<wxCheckBox*>(camera->GetPCwxWindow(2));
    ASSERT_NE(lookAnchor, nullptr);
    ASSERT_EQ(camera->GetItem(2)->mstrLabel, "Look Anchor");
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"Translae x", [&] { Type(path, 1, -6); }},
        {"Look Anchor", [&] {
             lookAnchor->SetValue(true);
             wxCommandEvent e(wxEVT_CHECKBOX, lookAnchor->GetId());
             e.SetEventObject(lookAnchor);
             e.SetInt(1);
             lookAnchor->GetEventHandler()->ProcessEvent(e);
             Pump();
         }},
        {"Anchor y", [&] { Type(path, 14, 2); }},
    };
    for (const auto& e : edits) {
        const std::vector<double> before = places();
        e.edit();
        const std::vector<double> now = places();
        EXPECT_GT(far(now, before), 5.0) << e.what << " did not move the picture";
        EXPECT_LT(far(now, afterAFrameStep()), 1e-6) << e.what << " shows another place than a frame step does";
    }
    EXPECT_TRUE(mMain->mpCCameraPath->lookAnchor.mValue);
}

// Every edit on a view page and on the Camera page is one undo step: undo restores the value and
// the field.
TEST_F(GuiCameraConfig, EveryViewAndCameraEditIsOneUndoStep)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    MainGLCanvas_cls* v = View(0);
    CameraPath_cls* cam = mMain->mpCCameraPath;
    MultiInputPanel_cls* page = dialog->viewPanels[0];
    MultiInputPanel_cls* camera = dialog->cameraPanel;
    auto rowOf = [](MultiInputPanel_cls* p, const char* label) {
        for (size_t i = 0; i < p->GetItemCount(); ++i)
            if (p->GetItem(static_cast<int>(i))->muType == ITEM_ROW && p->GetItem(static_cast<int>(i))->mstrLabel == label)
                return static_cast<int>(i);
        ADD_FAILURE() << "no row " << label;
        return 0;
    };
    auto* lookAnchor = dynamic_cast<wxCheckBox*>(camera->GetPCwxWindow(2));
    ASSERT_NE(lookAnchor, nullptr);
    const struct {
        const char* what;
        MultiInputPanel_cls* panel;
        int field;  // -1: a choice or a box
        std::function<void()> edit;
        std::function<double()> value;
    } cases[] = {
        {"Geometry", page, -1, [&] { Choose(page, dialog->geometryItem, 1); }, [&] { return v->mCGLGeometry.mValue; }},
        {"Translate x", page, dialog->rotateItem - 4, [&] { Type(page, dialog->rotateItem - 4, 2.5); },
         [&] { return v->mCFreeCamera.mCPosition.mPos[0]; }},
        {"Pivot x", page, rowOf(page, "Pivot") + 1, [&] { Type(page, rowOf(page, "Pivot") + 1, 1.5); },
         [&] { return MainGLCanvas_cls::msCAnchorPos.mPos[0]; }},
        {"View Angle", page, dialog->viewAngleItem + 1, [&] { Type(page, dialog->viewAngleItem + 1, 50); },
         [&] { return v->mCCameraProperty.mCPersAngle.mValue; }},
        {"DepthMIN", page, rowOf(page, "DepthMIN/MAX") + 1, [&] { Type(page, rowOf(page, "DepthMIN/MAX") + 1, 0.5); },
         [&] { return v->mCCameraProperty.mCDepthMin.mValue; }},
        {"Camera Geom.", camera, -1, [&] { Choose(camera, 1, 2); }, [&] { return cam->cameraGeometry.mValue; }},
        {"Look Anchor", camera, -1,
         [&] {
             lookAnchor->SetValue(!lookAnchor->GetValue());
             wxCommandEvent e(wxEVT_CHECKBOX, lookAnchor->GetId());
             e.SetEventObject(lookAnchor);
             e.SetInt(lookAnchor->GetValue());
             lookAnchor->GetEventHandler()->ProcessEvent(e);
             Pump();
         },
         [&] { return cam->lookAnchor.mValue ? 1.0 : 0.0; }},
        {"Camera View Angle", camera, dialog->cameraAngleItem + 1, [&] { Type(camera, dialog->cameraAngleItem + 1, 60); },
         [&] { return cam->propertyGroup->mvCParam[0].GetInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false); }},
        {"Fisheye Offset", camera, rowOf(camera, "Fisheye Offset") + 1,
         [&] { Type(camera, rowOf(camera, "Fisheye Offset") + 1, 20); }, [&] { return cam->fishEyeOffset.mValue; }},
    };
    for (const auto& c : cases) {
        const double before = c.value();
        const wxString shown = c.field >= 0 ? FieldText(c.panel, c.field) : wxString();
        GCUndoList.Clear();
        c.edit();
        EXPECT_GT(std::abs(c.value() - before), 1e-6) << c.what << " did not change";
        Post(MenuCommandId::Undo);
        EXPECT_EQ(GCUndoList.muPosition, 0u) << c.what << ": not one undo step";
        EXPECT_NEAR(c.value(), before, 1e-9) << c.what << " not restored";
        if (c.field >= 0) {
            EXPECT_EQ(FieldText(c.panel, c.field), shown) << c.what << ": the field shows another value";
        }
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A stereo type that shows "Flip Stereo" grows the page: the box lies inside the notebook and the
// window.
TEST_F(GuiCameraConfig, StereogramPageShowsFlipStereoAfterATypeChange)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::StereogramConfig);
    ASSERT_NE(dialog, nullptr);
    StereoGramPanel_cls* panel = StereoWithType(dialog, 6);
    MultiInputPanel_cls* p = panel->GetPanel();
    wxWindow* flip = p->GetPCwxWindow(panel->miFlip);
    ASSERT_TRUE(flip->IsShown());
    Pump();
    const wxRect book = dialog->settingsBook->GetScreenRect();
    const wxRect client(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
    const wxRect box = flip->GetScreenRect();
    EXPECT_TRUE(book.Contains(box)) << "Flip Stereo at " << box.y << ".." << box.GetBottom() << ", the notebook ends at "
                                    << book.GetBottom();
    EXPECT_TRUE(client.Contains(box)) << "Flip Stereo at " << box.y << ".." << box.GetBottom() << ", the window ends at "
                                      << client.GetBottom();
}

// Every row of every page is in sight at the window's own size, also with the rows that show only
// for a fish-eye view and for frame buffers.
TEST_F(GuiCameraConfig, EveryPageShowsAllItsRowsAtTheWindowsSize)
{
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    Choose(dialog->viewPanels[0], dialog->geometryItem, 2);  // "Fisheye": the Distortion row
    Choose(dialog->renderPanel, dialog->renderTypeItem, 1);  // RGBA: the AlphaBlend row
    ASSERT_TRUE(dialog->viewPanels[0]->GetPCwxWindow(dialog->fisheyeRowItem + 1)->IsShown());
    const auto pump = [this] { Pump(); };
    layout::ExpectPagesInSight(dialog, dialog->viewBook, "View and Camera Config", "camera", pump);
    layout::ExpectPagesInSight(dialog, dialog->settingsBook, "View and Camera Config", "camera", pump);
}

// Geometry "Orthographic" chosen on page V0: view 0 draws orthographic and its own Geometry box
// above the view reads "Orthographic" too; Undo brings "Perspective" back to both.
TEST_F(GuiCameraConfig, ViewGeometryChosenInTheWindowShowsInTheViewsOwnBox)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    MainGLCanvas_cls* v = View(0);
    wxComboBox* box = v->mpCParentPanel->mpCGeometry;
    ASSERT_EQ(v->mCGLGeometry.mValue, 0);
    ASSERT_EQ(box->GetValue(), GLCanvasCtrl_cls::msGeometryNames[0]);
    Choose(dialog->viewPanels[0], dialog->geometryItem, 1);
    EXPECT_EQ(v->mCGLGeometry.mValue, 1);
    EXPECT_FALSE(v->mCPerspective.mbPerspective) << "the view draws orthographic";
    EXPECT_EQ(box->GetValue(), "Orthographic");
    Post(MenuCommandId::Undo);
    EXPECT_EQ(v->mCGLGeometry.mValue, 0);
    EXPECT_EQ(box->GetValue(), "Perspective");
}

namespace {
// Tests that send real X input run alone on the display.
class GuiSerialCameraConfig : public GuiCameraConfig {
protected:
    void PickColour(ColorCurveBtn_cls* button, const std::array<float, 3>& colour, const char* what)
    {
        pointer::PickColour(button, colour, what, [this] { Pump(); });
    }
    std::string SavedProject()
    {
        const std::string file = mDir.File("colours.rkv");
        EXPECT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(file), true));
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    }
};
}  // namespace

// The window's "BG Colors" buttons and the Fog and BG filters' colour buttons take a click on
// their colour: the background shows in the view's picture, the others in the saved project.
TEST_F(GuiSerialCameraConfig, ColourButtonsTakeAClickOnTheirColour)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    const std::array<float, 3> colours[3] = {{0.2f, 0.4f, 0.6f}, {0.8f, 0.2f, 0.4f}, {0.4f, 0.8f, 0.2f}};
    const char* names[3] = {"Background Color", "Mask Color", "Tag Color"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(dialog->bgButtons[i]->GetToolTipText(), names[i]);
        PickColour(dialog->bgButtons[i], colours[i], names[i]);
    }
    dialog->Hide();
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    const std::vector<unsigned char> rgb = Picture(v);
    ASSERT_GE(rgb.size(), 3u);
    EXPECT_NEAR(rgb[0], 51, 1);
    EXPECT_NEAR(rgb[1], 102, 1);
    EXPECT_NEAR(rgb[2], 153, 1);

    // The BG and Fog filters of the Filter menu, their colour rows in the filter panel (one at a
    // time, in sight at the top of the column).
    auto colourButtonOf = [](FilterBase_cls* f) -> ColorCurveBtn_cls* {
        MultiInputPanel_cls* p = f && f->mpCGUI ? f->mpCGUI->mpCPanel : nullptr;
        for (size_t i = 0; p && i < p->GetItemCount(); ++i)
            if (auto* b = dynamic_cast<ColorCurveBtn_cls*>(p->GetItem(static_cast<int>(i))->mpCControl))
                return b;
        return nullptr;
    };
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    Post(6108);  // Filter > BG
    ASSERT_EQ(world->GetCount(), 1);
    // The BG filter shows its colour row for the "Color Curve" type.
    FilterBase_cls* bg = world->GetPCBase(0);
    MultiInputPanel_cls* bgPanel = bg->mpCGUI->mpCPanel;
    auto* type = dynamic_cast<AtoiComboCtrl_cls*>(
        bgPanel->GetPCwxWindow(static_cast<FilterBGGUI_cls*>(bg->mpCGUI)->miBGType));
    ASSERT_NE(type, nullptr);
    type->SetValueInt(2);
    wxCommandEvent pick(wxEVT_COMMAND_COMBOBOX_SELECTED, type->GetId());
    pick.SetEventObject(type);
    type->GetEventHandler()->ProcessEvent(pick);
    Pump();
    ColorCurveBtn_cls* bgButton = colourButtonOf(bg);
    ASSERT_NE(bgButton, nullptr);
    PickColour(bgButton, {0.7f, 0.3f, 0.1f}, "BG filter Color");
    EXPECT_NE(SavedProject().find("\nBGColorConstantColor=0.700000 0.300000 0.100000 "), std::string::npos)
        << "the BG filter's colour is not in the saved project";
    // The Fog filter's panel in the BG filter's place.
    Post(MenuCommandId::FilterDelete);
    Post(6099);  // Filter > Fog
    ASSERT_EQ(world->GetCount(), 1);
    ColorCurveBtn_cls* fogButton = colourButtonOf(world->GetPCBase(0));
    ASSERT_NE(fogButton, nullptr);
    PickColour(fogButton, {0.6f, 0.2f, 0.8f}, "Fog Color/alpha");

    const std::string project = SavedProject();
    for (const char* saved : {"\nOutColorConstantColor=0.800000 0.200000 0.400000 ",
                              "\nTagColorConstantColor=0.400000 0.800000 0.200000 ",
                              "\nFogColorConstantColor=0.600000 0.200000 0.800000 "})
        EXPECT_NE(project.find(saved), std::string::npos) << saved << " not in the saved project";
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Every slider of the window maps its track onto the range its label gives.
TEST_F(GuiSerialCameraConfig, EverySliderDraggedByThePointerGivesItsLabelRange)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    dialog->Raise();
    Pump();
    const std::vector<pointer::LabelRange> ranges = {
        {"View Angle", 1, 180}, {"Fisheye Offset", -90, 90}, {"Grid and Width", 1, 10}, {"", 1, 256}};
    const auto pump = [this] { Pump(); };
    std::vector<wxString> dragged;
    auto drag = [&](wxNotebook* book, int page, MultiInputPanel_cls* panel) {
        for (const wxString& label : pointer::DragEverySlider(book, page, panel, ranges, pump))
            dragged.push_back(book->GetPageText(page) + ":" + label);
    };
    for (int n = 0; n < 5; ++n)
        drag(dialog->viewBook, n, dialog->viewPanels[n]);
    drag(dialog->viewBook, 5, dialog->pathPanel);
    drag(dialog->viewBook, 6, dialog->cameraPanel);
    drag(dialog->settingsBook, 0, dialog->bgPanel);
    drag(dialog->settingsBook, 1, dialog->renderPanel);
    drag(dialog->settingsBook, 2, dialog->stereoPanel->GetPanel());
    drag(dialog->settingsBook, 3, dialog->ensemblePanel);
    for (const char* expected : {"V0:View Angle", "Camera:View Angle", "Camera:Fisheye Offset", "BG:Grid and Width",
                                 "Ensemble:"})
        EXPECT_NE(std::find(dragged.begin(), dragged.end(), expected), dragged.end()) << expected << " not dragged";
    // The dragged view angle reaches the view and the camera's lens.
    EXPECT_NEAR(View(0)->mCCameraProperty.mCPersAngle.mValue, 90.5, 180 * 0.03);
    EXPECT_NEAR(mMain->mpCCameraPath->propertyGroup->mvCParam[0].mCurrentValue, 90.5, 180 * 0.03);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// View 0 clicked and "5" typed there: the view draws orthographic, and its page's "Geometry"
// follows after the paint, with the pose unchanged. A position being typed on the page stays
// through the paints until Enter moves the view's camera.
TEST_F(GuiSerialCameraConfig, ViewPageFollowsATypedToggleOfThePerspective)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    MainGLCanvas_cls* v = View(0);
    ASSERT_EQ(v->GetDisplayMode(), 0);
    MultiInputPanel_cls* page = dialog->viewPanels[0];
    auto* geometry = dynamic_cast<wxItemContainer*>(page->GetPCwxWindow(dialog->geometryItem));
    ASSERT_NE(geometry, nullptr);
    const auto pump = [this] { Pump(); };
    auto paints = [&](int count) {
        const int until = v->miPaintCount + count;
        v->RefreshEX(true);
        for (int i = 0; i < 2000 && v->miPaintCount < until; ++i) {
            Pump();
            if (i % 50 == 49)
                v->RefreshEX(true);
            wxMilliSleep(2);
        }
        ASSERT_GE(v->miPaintCount, until) << "view 0 did not paint";
        Pump();
    };
    const int before = v->mCGLGeometry.mValue;
    ASSERT_EQ(geometry->GetSelection(), before);
    const std::vector<unsigned char> shown = Picture(v);
    // A point of the view that the window does not cover.
    const wxRect covered = dialog->GetScreenRect();
    wxPoint at(-1, -1);
    for (const wxPoint& p : {wxPoint(v->GetClientSize().x / 2, v->GetClientSize().y / 2), wxPoint(20, 20),
                              wxPoint(v->GetClientSize().x - 20, v->GetClientSize().y - 20),
                              wxPoint(20, v->GetClientSize().y - 20)})
        if (!covered.Contains(v->ClientToScreen(p))) {
            at = p;
            break;
        }
    ASSERT_NE(at.x, -1) << "the window covers view 0";
    pointer::ClickAt(v, at, pump);
    ASSERT_EQ(GpCurrentGLPanel, v) << "the click did not reach view 0";
    wxUIActionSimulator sim;
    sim.Char('5');
    for (int i = 0; i < 500 && v->mCGLGeometry.mValue == before; ++i)
        pointer::Settle(pump, 1);
    ASSERT_NE(v->mCGLGeometry.mValue, before) << "the key did not reach view 0";
    ASSERT_NO_FATAL_FAILURE(paints(2));
    EXPECT_EQ(geometry->GetSelection(), v->mCGLGeometry.mValue) << "the page shows the old projection";
    EXPECT_NE(Picture(v), shown) << "the view did not change its projection";

    // Translate x of the page, typed without Enter, outlives the paints (each refreshes the page).
    const int translateX = dialog->rotateItem - 4;
    auto* box = dynamic_cast<wxTextCtrl*>(page->GetPCwxWindow(translateX));
    ASSERT_NE(box, nullptr);
    const double x = v->mCFreeCamera.mCPosition.mPos[0];
    dialog->Raise();
    pointer::ClickAt(box, wxPoint(box->GetClientSize().x / 2, box->GetClientSize().y / 2), pump);
    sim.Char('a', wxMOD_CONTROL);
    sim.Text("3.5");
    pointer::Settle(pump);
    ASSERT_EQ(box->GetValue().ToStdString(), "3.5") << "the typing did not reach the box";
    ASSERT_NO_FATAL_FAILURE(paints(3));
    EXPECT_EQ(box->GetValue().ToStdString(), "3.5") << "a paint replaced the value being typed";
    EXPECT_EQ(v->mCFreeCamera.mCPosition.mPos[0], x);
    sim.Char(WXK_RETURN);
    pointer::Settle(pump);
    EXPECT_DOUBLE_EQ(v->mCFreeCamera.mCPosition.mPos[0], 3.5);
}

// The window's Background Color strip switched to its curve by a click on its curve switch: the
// same click opens the colour-curve editor on that curve, as the strips of the side column do.
TEST_F(GuiSerialCameraConfig, BackgroundStripSwitchedToItsCurveOpensTheColourCurveEditor)
{
    CameraPathGUI_cls* dialog = Open(MenuCommandId::CameraConfig);
    ASSERT_NE(dialog, nullptr);
    ColorCurveBtn_cls* strip = dialog->bgButtons[0];
    ASSERT_EQ(strip->GetToolTipText(), "Background Color");
    ColorCurve_cls* curve = strip->GetPCColorCurve();
    ASSERT_NE(curve, nullptr);
    ASSERT_FALSE(curve->IsUse());
    GraphEditorDialogCtrl_cls* editor = GCClassProvider.GetPCGraphEditorDialogCtrl();
    ASSERT_FALSE(editor->IsGUIShownOnScreen());
    const auto pump = [this] { Pump(); };
    pointer::Reveal(strip, pump);
    pointer::ClickAt(strip, wxPoint(10, strip->GetClientSize().y / 2), pump);
    for (int i = 0; i < 200 && !editor->IsGUIShownOnScreen(); ++i) {
        Pump();
        wxMilliSleep(5);
    }
    EXPECT_TRUE(curve->IsUse()) << "the click did not switch the strip to its curve";
    ASSERT_TRUE(editor->IsGUIShownOnScreen()) << "the colour-curve editor did not open";
    GraphEditorGUI_cls* gui = editor->GetPCGUI();
    EXPECT_EQ(gui->mpCNotebook->GetCurrentPage(), static_cast<wxWindow*>(gui->mpCColorPage));
    EXPECT_EQ(mMain->mpCColorCurveCtrl->GetPCColorCurveLinked(), curve);
}
