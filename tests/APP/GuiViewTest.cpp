// The views inside the real main window (under Xvfb): four views on one shared GL context in
// the top half, the first paint setting up frame buffers, GL information and the shader program
// set, layouts by the View menu, camera drags and the wheel with one undo step each, and the
// views' settings travelling with the project; the item manipulator's drags, navigator buttons
// and quick input keys on a selected object; particle and guide picks, the depth-range editor and
// camera-path mode.
#include "ChildProcess.h"
#include "WxTestSupport.h"
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/Preference.h"
#include "APP/TopHalfPanel.h"
#include "APP/GLExtraFrame.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "WIDGET/MultiInput.h"
#include <wx/combobox.h>
#include "PARAM/TimeCtrl.h"
#include "BASE/MenuCommandSink.h"
#include "RecordingMsgBox.h"
#include "PositionSeries.h"
#include "TempDataDir.h"
#include "VIEW/FBO.h"
#include "VIEW/GLCanvasCtrl.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <wx/richtext/richtextctrl.h>
#include "BASE/UndoManager.h"
#include "VIEW/GLInfo.h"
#include "VIEW/MainGLCanvas.h"
#include "PARAM/ParamGroup.h"
#include "SCENE/SceneObj.h"
#include "SCENE/CameraPath.h"
#include "SCENE/AnchorPath.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "DATAIO/DataLoader.h"
#include "DRAW/GLDrawData.h"
#include "VIEW/Exposure.h"
#include "VIEW/Overlay.h"
#include "APPEARANCE/GLAttribute.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/ImgSequenceGUI.h"
#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include "VIEW/StereoGram.h"
#include "VIEW/Information.h"
#include "VIEW/InformationGUI.h"
#include <array>
#include <functional>
#include <sys/wait.h>
#include <wx/log.h>
#include "FILTER/FilterCopy.h"
#include "DRAW/ShadowVolume.h"
#include "PointerInput.h"
#include "APPEARANCE/DrawOption.h"
#include "SCENE/LightSRCCtrl.h"
#include "PARAM/ParamGroupGUI.h"
#include <sstream>
#include "DATAIO/DataExporter.h"
#include "PDATA/PeriodicBoundary.h"
#include <array>
#include <functional>

namespace {
// The picture of a view's paint together with the matrices it was drawn with, read right after
// the paint, for checks at the pixels gluProject gives.
struct DrawnPicture {
    GLdouble model[16], proj[16];
    GLint view[4];
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    bool Read(MainGLCanvas_cls* v)
    {
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        return v->ReadPixels(rgb, w, h);
    }
    // The pixel where a world point lands, or null when it lies within margin of the border,
    // outside the picture or outside the depth range.
    const unsigned char* At(double x, double y, double z, int margin = 0) const
    {
        double wx, wy, wz;
        gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
        const int px = static_cast<int>(wx), py = static_cast<int>(wy);
        if (px < margin || py < margin || px >= w - margin || py >= h - margin || wz < 0 || wz > 1)
            return nullptr;
        return &rgb[3 * (static_cast<size_t>(py) * w + px)];
    }
    int BrightnessAt(double x, double y, double z) const
    {
        const unsigned char* c = At(x, y, z);
        return c ? c[0] + c[1] + c[2] : -1;
    }
};

// Poses equal up to rounding: each paint points the free camera at the pivot again.
bool NearPose(const PositionAndDirection_cls& a, const PositionAndDirection_cls& b, double tol = 1e-9)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.mCPosition.mPos[i] - b.mCPosition.mPos[i]) > tol ||
            std::fabs(a.mCDirection.mView[i] - b.mCDirection.mView[i]) > tol ||
            std::fabs(a.mCDirection.mUp[i] - b.mCDirection.mUp[i]) > tol)
            return false;
    return true;
}

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

class GuiView : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        // The program reads its shader sources from GL/ below its working folder, and its button
        // images from ICONS/.
        std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/GL", mDir.Path() + "/GL");
        std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/ICONS", mDir.Path() + "/ICONS");
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        wxApp::SetInstance(new TestApp);
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "needs an X display (run under xvfb-run)";
        wxTheApp->CallOnInit();
        wxSetAssertHandler(AbortOnAssert);
        // The image handlers the program's application object registers at start.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        mLoop = new wxEventLoop;
        wxEventLoopBase::SetActive(mLoop);
        wxLog::SetActiveTarget(new wxLogStderr);
        mMain = new Main_cls(true);
        mMain->mpCFrameMain->Show();
        Pump();
    }
    void TearDown() override
    {
        if (mMain) {
            if (mMain->mpCFrameMain)
                mMain->mpCFrameMain->Close(true);
            Pump();
            delete mMain;
        }
        wxLog::SetActiveTarget(new wxLogStderr);
        wxEventLoopBase::SetActive(nullptr);
        delete mLoop;
        wxEntryCleanup();
        (void)chdir(mOldDir.c_str());
    }
    void Pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            mLoop->YieldFor(wxEVT_CATEGORY_ALL);
            wxMilliSleep(5);
        }
    }
    TopHalfPanel_cls* Top() { return mMain->mpCFrameMain->mpCTopHalfPanel; }
    MainGLCanvas_cls* View(int i) { return Top()->GetCanvas(i); }
    void Mouse(MainGLCanvas_cls* view, wxEventType type, int x, int y, bool left, int wheel = 0)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = left;
        if (type == wxEVT_MOUSEWHEEL) {
            e.m_wheelRotation = wheel * 120;
            e.m_wheelDelta = 120;
        }
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    wxEventLoop* mLoop = nullptr;
    Main_cls* mMain = nullptr;
};
}  // namespace

TEST_F(GuiView, FirstPaintSetsUpGLForTheWholeProgram)
{
    ASSERT_NE(Top(), nullptr);
    MainGLCanvas_cls* v0 = View(0);
    ASSERT_TRUE(v0->IsShownOnScreen());
    EXPECT_GT(v0->miPaintCount, 0);
    EXPECT_TRUE(v0->mbGLInitialized);
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
    // Through the owners: the main window's GL information and the registry's shader set.
    GLInfo_cls* info = mMain->mpCFrameMain->mpCGLInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->mbInitialized);
    wxString text;
    info->GetAllGLInfo(text);
    EXPECT_TRUE(text.StartsWith("OpenGL ver. ")) << text;
    ShaderCtrl_cls* shaders = GCClassProvider.GetPCShaderCtrl();
    ASSERT_NE(shaders, nullptr);
    EXPECT_TRUE(shaders->mbInitialized);
    for (int p = 0; p < ShaderCtrl_cls::P_BUILTIN_COUNT; ++p)
        EXPECT_TRUE(shaders->IsBuilt(p)) << p;
    EXPECT_TRUE(FBO_cls::msbSupported);
    // The picture: black background, the grey ground grid somewhere.
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(v0->ReadPixels(rgb, w, h));
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
    size_t grey = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        grey += rgb[i] > 40 && rgb[i] == rgb[i + 1] && rgb[i + 1] == rgb[i + 2];
    EXPECT_GT(grey, 100u);
}

TEST_F(GuiView, FourViewsShareOneContextAndFollowTheLayoutCommands)
{
    EXPECT_FALSE(View(1)->IsShownOnScreen());
    PostMenuCommand(MenuCommandId::SplitFirst + 3);  // "4 panelsA"
    Pump();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(View(i)->IsShownOnScreen()) << i;
        EXPECT_GT(View(i)->miPaintCount, 0) << i;
    }
    EXPECT_EQ(View(1)->GetDisplayMode(), 6);
    EXPECT_TRUE(View(1)->IsOrthographic());
    // A texture made in view 0's context exists in view 3's.
    View(0)->SetCurrent(*View(0)->mpCContext);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    View(3)->SetCurrent(*View(3)->mpCContext);
    EXPECT_TRUE(glIsTexture(tex));
    PostMenuCommand(MenuCommandId::SplitFirst);  // "1 panel"
    Pump();
    EXPECT_TRUE(View(0)->IsShownOnScreen());
    EXPECT_FALSE(View(2)->IsShownOnScreen());
}

TEST_F(GuiView, DragTurnsTheCameraAndOneUndoRestoresIt)
{
    MainGLCanvas_cls* v = View(0);
    PositionAndDirection_cls before = v->mCFreeCamera;
    wxSize size = v->GetClientSize();
    Mouse(v, wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(v, wxEVT_MOTION, 140, 100, true);
    Mouse(v, wxEVT_MOTION, 180, 120, true);
    Mouse(v, wxEVT_LEFT_UP, 180, 120, false);
    Pump();
    // The same two steps applied to the pose directly.
    PositionAndDirection_cls expected = before;
    expected.SetAncPos(MainGLCanvas_cls::msCAnchorPos);
    auto nx = [&](int px) { return double(float((2.0 * px - size.x) / size.x)); };
    auto ny = [&](int py) { return double(float((size.y - 2.0 * py) / size.y)); };
    expected.TrackBall(nx(100), ny(100), nx(140), ny(100));
    expected.TrackBall(nx(140), ny(100), nx(180), ny(120));
    EXPECT_TRUE(NearPose(v->mCFreeCamera, expected, 1e-7));
    EXPECT_FALSE(NearPose(v->mCFreeCamera, before, 1e-3));
    EXPECT_NEAR(v->mCFreeCamera.GetDistanceToAnc(), before.GetDistanceToAnc(), 1e-5);
    PostMenuCommand(MenuCommandId::Undo);
    Pump();
    EXPECT_TRUE(NearPose(v->mCFreeCamera, before));
    PostMenuCommand(MenuCommandId::Redo);
    Pump();
    EXPECT_TRUE(NearPose(v->mCFreeCamera, expected, 1e-7));
}

TEST_F(GuiView, WheelZoomsAndAxisViewsScale)
{
    MainGLCanvas_cls* v = View(0);
    double d0 = v->mCFreeCamera.GetDistanceToAnc();
    wxPoint inside = v->GetScreenPosition() + wxPoint(20, 20);
    Mouse(v, wxEVT_MOUSEWHEEL, 20, 20, false, -1);
    Pump();
    EXPECT_NEAR(v->mCFreeCamera.GetDistanceToAnc(), d0 * 0.9, 1e-4);
    (void)inside;
    // An axis view: one step toward the user multiplies GLOrthoScale= by 0.9.
    v->mpCParentPanel->mpCPointOfView->SetValue("From -Z to +Z");
    v->mpCParentPanel->SyncDisplayModeToCombobox();
    EXPECT_EQ(v->GetDisplayMode(), 5);
    EXPECT_TRUE(v->IsOrthographic());
    float s0 = v->mCCameraProperty.mCOrthoScale.mValue;
    Mouse(v, wxEVT_MOUSEWHEEL, 20, 20, false, -1);
    EXPECT_FLOAT_EQ(v->mCCameraProperty.mCOrthoScale.mValue, s0 * 0.9f);
    PostMenuCommand(MenuCommandId::Undo);
    Pump();
    EXPECT_FLOAT_EQ(v->mCCameraProperty.mCOrthoScale.mValue, s0);
}

TEST_F(GuiView, ViewSettingsTravelWithTheProject)
{
    MainGLCanvas_cls* v = View(2);
    v->SetDisplayMode(4, false);
    v->mCShowGrid.mValue = false;
    v->mCDistortion.mValue = true;
    v->mCCameraProperty.mCExpression.mStr = "return min, max * 3";
    wxString text = v->Serialize();
    EXPECT_TRUE(text.Contains("-BeginConfItemPanel2Camera\n"));
    EXPECT_TRUE(text.Contains("-BeginConfItemPanel2Canvas\n"));
    EXPECT_TRUE(text.Contains("\nDistortion1\n")) << text;
    wxString path = wxString::FromUTF8(mDir.File("v.rkv"));
    ASSERT_TRUE(mMain->SaveProjectFile(path, true));
    v->SetDisplayMode(0, false);
    v->mCShowGrid.mValue = true;
    v->mCDistortion.mValue = false;
    v->mCCameraProperty.mCExpression.mStr = "return min, max";
    ASSERT_TRUE(mMain->ReadProjectFile(path));
    EXPECT_EQ(v->GetDisplayMode(), 4);
    EXPECT_FALSE(v->mCShowGrid.mValue);
    EXPECT_TRUE(v->mCDistortion.mValue);
    EXPECT_EQ(v->mCCameraProperty.mCExpression.mStr, "return min, max * 3");
    EXPECT_EQ(v->mpCParentPanel->mpCPointOfView->GetValue(), "From +Y to -Y");
    EXPECT_EQ(v->Serialize(), text);
}

TEST_F(GuiView, SnapshotOfTheActiveViewAndItsFailure)
{
    MainGLCanvas_cls* v = View(0);
    wxString path = wxString::FromUTF8(mDir.File("shot.png"));
    GCImgIO.mStrSnapshotName = path;
    v->RequestSaveImage();
    Pump();
    GCImgIO.WaitAll();
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path));
    EXPECT_EQ(image.GetWidth(), v->GetClientSize().x);  // the full width, not rounded down
    EXPECT_EQ(image.GetHeight(), v->GetClientSize().y);
    EXPECT_EQ(image.GetRed(0, 0), 0);  // black background in the corner
    // A missing folder: nothing written, the reason in the log and the view's message line, and
    // the box after the paint.
    GCImgIO.mStrSnapshotName = "/nonexistent-folder/shot.png";
    v->RequestSaveImage();
    Pump();
    const wxArrayString& log = mMain->mpCFrameMain->GetLogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Image save failed: /nonexistent-folder/shot.png: the folder does not exist");
    const std::vector<RecordedBox> boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Image Saving Failed.")) << boxes[0].message;
    EXPECT_EQ(boxes[0].caption, "Error");
}

TEST_F(GuiView, ViewCommandsAndKeys)
{
    MainGLCanvas_cls* v = View(0);
    v->SetThisToBeActiveGL();
    // Toggle Perspective (the shortcut's command reaches the active view through the main window).
    PostMenuCommand(6144);
    Pump();
    EXPECT_EQ(v->mCGLGeometry.mValue, 1);
    EXPECT_TRUE(v->IsOrthographic());
    EXPECT_EQ(v->mpCParentPanel->mpCGeometry->GetValue(), "Orthographic");
    PostMenuCommand(6144);
    Pump();
    EXPECT_EQ(v->mCGLGeometry.mValue, 0);
    // Center Origin after a pan moved the pivot.
    MainGLCanvas_cls::msCAnchorPos.mPos[0] = 3;
    PostMenuCommand(6145);
    Pump();
    EXPECT_EQ(MainGLCanvas_cls::msCAnchorPos.mPos[0], 0);
    // Link to the camera: the view looks from the camera path (its default stands at (-3, 0, 3));
    // "Unlink but view remains here" returns to Free where the path had put it.
    v->ProcMenuCommand(6142);
    EXPECT_EQ(v->GetDisplayMode(), 8);
    EXPECT_EQ(v->mpCParentPanel->mpCPointOfView->GetValue(), "Cam0");
    EXPECT_NEAR(v->mCPathCamera.mCPosition.mPos[0], -3, 1e-9);
    EXPECT_NEAR(v->mCPathCamera.mCPosition.mPos[2], 3, 1e-9);
    PositionAndDirection_cls path = v->mCPathCamera;
    v->ProcMenuCommand(6143);
    EXPECT_EQ(v->GetDisplayMode(), 0);
    EXPECT_TRUE(v->mCFreeCamera == path);
    // On an axis view "Unlink but view remains here" does nothing.
    v->SetDisplayMode(3, false);
    v->ProcMenuCommand(6143);
    EXPECT_EQ(v->GetDisplayMode(), 3);
    // A key in the view reaches the main window's shortcut table: Right steps the frame.
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    int frame = time->miFrame;
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RIGHT;
    key.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(key);
    Pump();
    EXPECT_EQ(time->miFrame, frame + 1);
}

TEST_F(GuiView, ANewFrameRepaintsAndALockedPaintDoesNotStallLaterOnes)
{
    MainGLCanvas_cls* v = View(0);
    // Let the start-up paints (layout, exposure) settle: a busy machine may still have some queued.
    int before = -1;
    for (int i = 0; i < 50 && before != v->miPaintCount; ++i) {
        before = v->miPaintCount;
        Pump();
        wxMilliSleep(20);
    }
    // Same time: the idle loop's check posts nothing.
    EXPECT_TRUE(v->CheckGLRefresh(v->miLastDrawnFrame, v->miLastDrawnStep));
    Pump();
    EXPECT_EQ(v->miPaintCount, before);
    // The clock moved: the idle loop asks for one paint, which draws that frame.
    mMain->mpCTimeCtrl->miFrame += 3;
    Pump();
    EXPECT_GT(v->miPaintCount, before);
    EXPECT_EQ(v->miLastDrawnFrame, mMain->mpCTimeCtrl->miFrame);
    // A paint refused by a lock consumes its request, so the next request still paints.
    GbGLLockModalDialog = true;
    v->RefreshEX(true);
    Pump();
    GbGLLockModalDialog = false;
    EXPECT_EQ(GRefreshQueueCounter, 0);
    int locked = v->miPaintCount;
    v->RefreshEX(true);
    Pump();
    EXPECT_GT(v->miPaintCount, locked);
}

TEST_F(GuiView, PickBindingRunsAPickPassInTheNextPaint)
{
    MainGLCanvas_cls* v = View(0);
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.m_x = 50;
    press.m_y = 40;
    press.m_rightDown = true;
    press.m_shiftDown = true;  // the default pick binding: right button with shift
    press.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(v->mbRequestPickObject);
    EXPECT_EQ(v->miPickX, 50);
    v->miPickedObject = 99;
    Pump();
    EXPECT_FALSE(v->mbRequestPickObject);
    // Nothing pickable is drawn in an empty scene.
    EXPECT_EQ(v->miPickedObject, -1);
    wxMouseEvent release(wxEVT_RIGHT_UP);
    release.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(release);
}

namespace {
// A two-frame binary series of the given positions, opened through the main object's loader
// and drawn once by view 0 as 4-pixel points; returns false when the frame did not load.
bool LoadAndDraw(Main_cls* main, TempDataDir& dir, MainGLCanvas_cls* v, const std::vector<std::array<float, 3>>& points,
                 const std::function<void()>& pump)
{
    OpenPositionSeries(main, dir, "p", SamePositions(points));
    PDataSequence_cls* seq = main->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    if (!seq || !seq->GetPCGLDrawData())
        return false;
    seq->GetPCGLAttribute(0)->mCPointSize.mValue = 4;
    for (int i = 0; i < 200 && !main->IsTheIndexLoaded(0); ++i) {
        v->RefreshEX(true);
        pump();
    }
    if (!main->IsTheIndexLoaded(0))
        return false;
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    return v->mbParticlesReady;
}
}  // namespace

// The pick binding over the drawn particles, through the real window: a press within 5 pixels
// of a particle's projected place picks it and the information panel shows it; 7 pixels away
// picks nothing and leaves the panel alone; where two particles lie on one ray the nearer wins,
// whichever of them is drawn first.
TEST_F(GuiView, PickBindingPicksTheParticleUnderThePointerAndTheInformationShowsIt)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    const double* c = v->mCCamera.mCPosition.mPos;
    // Two pairs on one ray each: 2 (far) before 3 (near), and 4 (near) before 5 (far).
    auto between = [&](const std::array<float, 3>& p, double f) {
        return std::array<float, 3>{float(c[0] + f * (p[0] - c[0])), float(c[1] + f * (p[1] - c[1])),
                                    float(c[2] + f * (p[2] - c[2]))};
    };
    const std::array<float, 3> far1{0.2f, 0.1f, 0.0f}, far2{-0.4f, -0.6f, 0.3f};
    std::vector<std::array<float, 3>> points{
        {-1.0f, 0.6f, 0.0f}, {1.0f, -0.5f, 0.2f}, far1, between(far1, 0.5), between(far2, 0.6), far2};
    ASSERT_TRUE(LoadAndDraw(mMain, mDir, v, points, [this] { Pump(2); }));
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    Information_cls* info = mMain->mpCInformation;
    ASSERT_NE(info->mpCGUI, nullptr);
    info->mpCGUI->mbForceShown = true;
    // Pointer position (window pixels, y down) of a point, and a press of the pick binding there.
    auto place = [&](const std::array<float, 3>& p) {
        double wx, wy, wz;
        gluProject(p[0], p[1], p[2], model, proj, view, &wx, &wy, &wz);
        return wxPoint(int(wx), view[3] - 1 - int(wy));
    };
    auto pickAt = [&](wxPoint at) {
        info->mCIndex.mValue = 99;
        v->mllPickedParticle = -7;
        wxMouseEvent press(wxEVT_RIGHT_DOWN);
        press.m_x = at.x;
        press.m_y = at.y;
        press.m_rightDown = true;
        press.m_shiftDown = true;
        press.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(press);
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        wxMouseEvent release(wxEVT_RIGHT_UP);
        release.m_x = at.x;
        release.m_y = at.y;
        release.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(release);
        return v->mllPickedParticle;
    };
    for (int i = 0; i < 2; ++i) {
        const wxPoint at = place(points[i]);
        ASSERT_TRUE(at.x > 10 && at.y > 10 && at.x < view[2] - 10 && at.y < view[3] - 10) << "particle " << i;
        const struct {
            int dx, dy;
            long long expected;
        } cases[] = {{0, 0, i}, {5, 0, i}, {-5, 0, i}, {0, 5, i}, {0, -5, i}, {5, -5, i},
                     {7, 0, -1}, {-7, 0, -1}, {0, 7, -1}, {0, -7, -1}};
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << "particle " << i << " offset " << k.dx << "," << k.dy);
            EXPECT_EQ(pickAt(at + wxPoint(k.dx, k.dy)), k.expected);
            if (k.expected >= 0) {
                EXPECT_EQ(info->GetIndex(), k.expected) << "the pick reaches the main object's information";
                for (int a = 0; a < 3; ++a)
                    EXPECT_FLOAT_EQ(info->mpCGUI->mCShown.mPos[a], points[i][a]);
            } else {
                EXPECT_EQ(info->GetIndex(), 99) << "a miss changes nothing";
            }
        }
    }
    EXPECT_EQ(place(points[2]), place(points[3])) << "the pair lies on one ray";
    EXPECT_EQ(pickAt(place(points[2])), 3);
    EXPECT_EQ(pickAt(place(points[5]) + wxPoint(3, 2)), 4);
    // With the particles hidden nothing is picked.
    v->mCShowData.mValue = false;
    EXPECT_EQ(pickAt(place(points[0])), -1);
    v->mCShowData.mValue = true;
}

// The shipped mesh is read at start-up; it bends fish-eye discs only (the frame-output tests), so
// a plain perspective view with the flag on shows the very same picture.
TEST_F(GuiView, DistortionFlagLeavesAPlainViewUnbent)
{
    ASSERT_NE(MainGLCanvas_cls::mspCDistortion, nullptr);
    EXPECT_TRUE(MainGLCanvas_cls::mspCDistortion->mbLoaded);
    EXPECT_EQ(MainGLCanvas_cls::mspCDistortion->miSkippedFaces, 0);
    MainGLCanvas_cls* v = View(0);
    v->mCShowMessage.mValue = false;  // the status line's timings differ from paint to paint
    v->RefreshEX(true);
    Pump();
    std::vector<unsigned char> plain, flagged;
    int w = 0, h = 0;
    ASSERT_TRUE(v->ReadPixels(plain, w, h));
    size_t grey = 0;
    for (size_t i = 0; i + 2 < plain.size(); i += 3)
        grey += plain[i] > 40 && plain[i] == plain[i + 1] && plain[i + 1] == plain[i + 2];
    EXPECT_GT(grey, 100u);  // the ground grid
    v->mCDistortion.mValue = true;
    v->RefreshEX(true);
    Pump();
    ASSERT_TRUE(v->ReadPixels(flagged, w, h));
    EXPECT_EQ(plain, flagged);
    v->mCDistortion.mValue = false;
}

TEST_F(GuiView, ViewPanelToolbarTogglesMemoAndModes)
{
    PostMenuCommand(MenuCommandId::SplitFirst + 3);
    Pump();
    GLCanvasCtrl_cls* p0 = View(0)->mpCParentPanel;
    GLCanvasCtrl_cls* p1 = View(1)->mpCParentPanel;
    EXPECT_EQ(p1->mpCPointOfView->GetValue(), "From +Z to -Z");
    // The grid toggle switches the view's ShowGrid= off and on.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetId(p0->mpCToggle[3]->GetId());
    p0->mpCToggle[3]->SetStatus(1);
    p0->GetEventHandler()->ProcessEvent(up);
    EXPECT_FALSE(View(0)->mCShowGrid.mValue);
    // "From +Y to -Y" sets mode 4 with the orthographic geometry.
    p0->mpCPointOfView->SetValue("From +Y to -Y");
    p0->SyncDisplayModeToCombobox();
    EXPECT_EQ(View(0)->GetDisplayMode(), 4);
    EXPECT_EQ(View(0)->mCGLGeometry.mValue, 1);
    // MEMO hides the view and the toolbar but the chooser; typing shows in the other panels.
    p0->mpCPointOfView->SetValue("MEMO");
    p0->SyncDisplayModeToCombobox();
    Pump();
    EXPECT_FALSE(View(0)->IsShown());
    EXPECT_TRUE(p0->mpCMemo->IsShown());
    EXPECT_FALSE(p0->mpCGeometry->IsShown());
    EXPECT_TRUE(p0->mpCPointOfView->IsShown());
    p0->mpCMemo->SetValue("notes for the scene");
    EXPECT_EQ(p1->mpCMemo->GetValue(), "notes for the scene");
    EXPECT_EQ(mMain->mpCFrameMain->mCMemoString.mStr, "notes for the scene");
    // Back to Free: the view returns.
    p0->mpCPointOfView->SetValue("Free");
    p0->SyncDisplayModeToCombobox();
    Pump();
    EXPECT_TRUE(View(0)->IsShown());
    EXPECT_FALSE(p0->mpCMemo->IsShown());
}

TEST_F(GuiView, WheelOverAnotherViewActivatesItAndInertiaKeepsTurning)
{
    PostMenuCommand(MenuCommandId::SplitFirst + 3);
    Pump();
    MainGLCanvas_cls* v0 = View(0);
    MainGLCanvas_cls* v3 = View(3);
    v0->SetThisToBeActiveGL();
    // A wheel event of view 0 whose position lies inside view 3.
    wxPoint inV3 = v0->ScreenToClient(v3->ClientToScreen(wxPoint(10, 10)));
    PositionAndDirection_cls before = v0->mCFreeCamera;
    Mouse(v0, wxEVT_MOUSEWHEEL, inV3.x, inV3.y, false, 1);
    EXPECT_TRUE(v0->mCFreeCamera == before);  // the turn is dropped
    EXPECT_EQ(MainGLCanvas_cls::mspCActiveCanvas, v3);
    // Control + left drag turns with inertia: the idle loop keeps turning after the release.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x = 50, down.m_y = 50, down.m_leftDown = true, down.m_controlDown = true;
    down.SetEventObject(v0);
    v0->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent move(wxEVT_MOTION);
    move.m_x = 70, move.m_y = 50, move.m_leftDown = true, move.m_controlDown = true;
    move.SetEventObject(v0);
    v0->GetEventHandler()->ProcessEvent(move);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.m_x = 70, up.m_y = 50, up.m_controlDown = true;
    up.SetEventObject(v0);
    v0->GetEventHandler()->ProcessEvent(up);
    EXPECT_TRUE(v0->mbRefreshRequest);
    PositionAndDirection_cls afterDrag = v0->mCFreeCamera;
    Pump();
    EXPECT_FALSE(NearPose(v0->mCFreeCamera, afterDrag, 1e-6));  // still turning
    // A plain rotation drag stops it.
    Mouse(v0, wxEVT_LEFT_DOWN, 50, 50, true);
    Mouse(v0, wxEVT_MOTION, 52, 50, true);
    Mouse(v0, wxEVT_LEFT_UP, 52, 50, false);
    EXPECT_FALSE(v0->mbRefreshRequest);
    PositionAndDirection_cls stopped = v0->mCFreeCamera;
    Pump();
    EXPECT_TRUE(NearPose(v0->mCFreeCamera, stopped));
}

TEST_F(GuiView, TextTagsAreDrawnAtTheirProjectedPointsForOneFrame)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;  // its buttons would count as white pixels
    mMain->mpCOverlay->ReadStrLine("OverLayShowLegend=0 0 0 0");  // the default legend has white tick labels
    TagObjectCtrl_cls::msCTagFontIndex.mValue = 4;  // Times Roman 24
    // The tags last one paint: let other paints settle first, then read the picture of the
    // one paint that drew them before anything paints again.
    int painted = -1;
    for (int i = 0; i < 50 && painted != v->miPaintCount; ++i) {
        painted = v->miPaintCount;
        Pump();
        wxMilliSleep(20);
    }
    v->mCTagCtrl.AddItem("XXXX", 0, 0, 0);
    v->RefreshEX(true);
    for (int i = 0; i < 200 && v->miPaintCount == painted; ++i)
        Pump(1);
    EXPECT_TRUE(v->mCTagCtrl.mvCTags.empty());
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(v->ReadPixels(rgb, w, h));
    // White text right of and above the projection of the origin, nothing far from it.
    double mv[16], pr[16], wx, wy, wz;
    GLint vp[4] = {0, 0, w, h};
    PositionAndDirection_cls cam = v->mCCamera;
    (void)cam;
    size_t nearText = 0, elsewhere = 0;
    GLdouble ox = 0, oy = 0;
    {
        v->SetCurrent(*v->mpCContext);
        glMatrixMode(GL_MODELVIEW);
        GLPerspective_cls::SetModelOrProjectionViewOnGL(v->mCCamera, GL_MODELVIEW);
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        v->mCPerspective.SetPerspectiveOnGL(v->mCCamera, true);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        gluProject(0, 0, 0, mv, pr, vp, &wx, &wy, &wz);
        ox = wx, oy = wy;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                if (x >= ox - 1 && x <= ox + 90 && y >= oy - 8 && y <= oy + 30)
                    ++nearText;
                else
                    ++elsewhere;
            }
        }
    EXPECT_GT(nearText, 40u);
    EXPECT_EQ(elsewhere, 0u);
    // The tag settings travel with the views' shared settings.
    wxString text = MainGLCanvas_cls::SerializeStaticMember();
    EXPECT_TRUE(text.Contains("TagFontIndex=4\n"));
    EXPECT_TRUE(text.Contains("TagScale="));
}

TEST_F(GuiView, FifthViewInTheExtraWindowSharesTheContextAndKeepsItsSettings)
{
    GLExtraFrame_cls* extra = mMain->mpCFrameMain->mpCExtraFrame;
    ASSERT_NE(extra, nullptr);
    MainGLCanvas_cls* v4 = extra->mpCCanvasCtrl->mpCCanvas;
    EXPECT_EQ(v4->muPanelIndex, 4u);
    EXPECT_FALSE(v4->mCShowMessage.mValue);  // view 4 starts without messages
    PostMenuCommand(MenuCommandId::ExtraPanel);
    Pump();
    ASSERT_TRUE(v4->IsShownOnScreen());
    EXPECT_GT(v4->miPaintCount, 0);
    // Copy of View 0 (offered by view 4 only) draws from view 0's camera.
    EXPECT_EQ(extra->mpCCanvasCtrl->mpCPointOfView->GetCount(), 10u);
    EXPECT_EQ(View(0)->mpCParentPanel->mpCPointOfView->GetCount(), 9u);
    extra->mpCCanvasCtrl->mpCPointOfView->SetValue("Copy of View 0");
    extra->mpCCanvasCtrl->SyncDisplayModeToCombobox();
    Mouse(View(0), wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(View(0), wxEVT_MOTION, 130, 110, true);
    Mouse(View(0), wxEVT_LEFT_UP, 130, 110, false);
    Pump();
    EXPECT_TRUE(v4->mCCamera == View(0)->mCCamera);
    // One context: a texture of view 0 exists in view 4.
    View(0)->SetCurrent(*View(0)->mpCContext);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    v4->SetCurrent(*v4->mpCContext);
    EXPECT_TRUE(glIsTexture(tex));
    // Full screen and back.
    PostMenuCommand(MenuCommandId::FullScreen);
    Pump();
    EXPECT_TRUE(extra->IsFullScreen());
    PostMenuCommand(MenuCommandId::FullScreenOff);
    Pump();
    EXPECT_FALSE(extra->IsFullScreen());
    // Closing hides the window; reopening shows the same view with its settings.
    v4->mCShowGrid.mValue = false;
    extra->Close();
    Pump();
    EXPECT_FALSE(extra->IsShown());
    PostMenuCommand(MenuCommandId::ExtraPanel);
    Pump();
    EXPECT_TRUE(extra->IsShown());
    EXPECT_EQ(extra->mpCCanvasCtrl->mpCCanvas, v4);
    EXPECT_FALSE(v4->mCShowGrid.mValue);
    EXPECT_EQ(v4->GetDisplayMode(), 9);
    // Its blocks travel with the project.
    wxString path = wxString::FromUTF8(mDir.File("x.rkv"));
    ASSERT_TRUE(mMain->SaveProjectFile(path, true));
    v4->mCShowGrid.mValue = true;
    v4->SetDisplayMode(0, false);
    ASSERT_TRUE(mMain->ReadProjectFile(path));
    EXPECT_FALSE(v4->mCShowGrid.mValue);
    EXPECT_EQ(v4->GetDisplayMode(), 9);
}

TEST_F(GuiView, CameraUpdateAxisCameraAngleLimitAndExportCamera)
{
    MainGLCanvas_cls* v = View(0);
    // Mode 3 with pivot (1, 2, 3) and GLOrthoScale= 5: the camera stands at (1, -3, 3).
    MainGLCanvas_cls::msCAnchorPosOrtho = Position_cls(1, 2, 3);
    v->mCCameraProperty.mCOrthoScale.mValue = 5;
    v->SetDisplayMode(3, false);
    v->RefreshEX(true);
    Pump();
    EXPECT_DOUBLE_EQ(v->mCCamera.mCPosition.mPos[0], 1);
    EXPECT_DOUBLE_EQ(v->mCCamera.mCPosition.mPos[1], -3);
    EXPECT_DOUBLE_EQ(v->mCCamera.mCPosition.mPos[2], 3);
    EXPECT_TRUE(v->GetCCameraStructure(0).mbOrthographic);
    // A perspective view stops at 120 degrees and says so; a fish-eye takes the angle.
    v->SetDisplayMode(0, false);
    v->mCCameraProperty.mCPersAngle.mValue = 150;
    v->RefreshEX(true);
    Pump();
    EXPECT_EQ(v->mCPerspective.mViewAngle, 120);
    EXPECT_TRUE(v->mStrLastMessage.Contains("View angle is limited to 120 deg in perspective view.\n"));
    EXPECT_EQ(v->GetCCameraStructure(0).GetPovStrCameraType(), "\tperspective");
    v->mCGLGeometry.mValue = 7;
    v->SetAngleIfLinked();
    EXPECT_EQ(v->mCPerspective.mViewAngle, 150);
    CameraStructure_cls cam = v->GetCCameraStructure(0);
    EXPECT_EQ(cam.GetPovStrCameraType(), "\tfisheye");
    EXPECT_FLOAT_EQ(cam.GetAngleOverride(150), 360);
    // The free camera keeps looking at the pivot.
    v->mCGLGeometry.mValue = 0;
    MainGLCanvas_cls::msCAnchorPos = Position_cls(1, 1, 0);
    v->RefreshEX(true);
    Pump();
    const double* p = v->mCCamera.mCPosition.mPos;
    double to[3] = {1 - p[0], 1 - p[1], -p[2]};
    double n = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(v->mCCamera.mCDirection.mView[i], to[i] / n, 1e-12);
}

// ---- overlays and exposure through the main object and the real views

TEST_F(GuiView, OverlayLegendAndExposureReachTheViewsThroughTheMainObject)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;  // its axis image and buttons sit in the lower left corner
    v->RefreshEX(true);
    Pump();
    // The first GL set-up built the exposure program of the main object's exposure pass.
    ASSERT_EQ(MainGLCanvas_cls::mspCExposureLink, mMain->mpCExposure);
    EXPECT_TRUE(mMain->mpCExposure->IsActive());
    EXPECT_TRUE(mMain->mpCExposure->mCShader.mbBuilt);
    // Default overlay: the legend of type 0 at the bottom right, 20 pixels from the edges, its
    // strip in the type's colours.
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(v->ReadPixels(rgb, w, h));
    int bw = 0, bh = 0;
    DrawClrLegend_cls::GetBoxSize(w, h, bw, bh);
    ColorCurve_cls* curve = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLAttribute(0)->GetColorCurve(
        GLAttribute_cls::CURVE_COL);
    ASSERT_NE(curve, nullptr);
    int x0 = w - bw - 20, y0 = 20;
    auto px = [&](int x, int y, int c) { return int(rgb[(size_t(y) * w + x) * 3 + c]); };
    int row = y0 + bh / 4;  // inside the lower (strip) part of the box
    int matching = 0;
    for (int i = 20; i < 200; i += 10) {
        float t = float(1.1 * i / (bw - 1.0));
        uint8_t want[3];
        uint8_t checker[3] = {0, 0, 0};
        curve->GetRGBBytes(want, checker, t, true);
        bool ok = true;
        for (int c = 0; c < 3; ++c)
            ok = ok && std::abs(px(x0 + i, row, c) - int(want[c])) <= 80;
        int sum = px(x0 + i, row, 0) + px(x0 + i, row, 1) + px(x0 + i, row, 2);
        if (ok && sum > 30)
            ++matching;
    }
    EXPECT_GT(matching, 12) << "legend strip at the bottom right";
    int lit = 0;
    for (int y = 0; y < h - 30; ++y)  // the top rows hold the view's status line
        for (int x = 0; x < w; ++x)
            if (px(x, y, 0) + px(x, y, 1) + px(x, y, 2) > 60 && !(x >= x0 && x < x0 + bw && y >= y0 && y < y0 + bh))
                ++lit;
    EXPECT_EQ(lit, 0) << "nothing but the legend is drawn";

    // Switched off through the main object's overlay settings, the legend goes.
    mMain->mpCOverlay->ReadStrLine("OverLayShowLegend=0 0 0 0");
    // Exposure away from its defaults cannot act on the direct picture (frame buffers off in the
    // preferences): the view says so.
    mMain->GetPCPreference()->mCUseFBO.mValue = 0;
    mMain->mpCExposure->ReadStrLine("ExposureGamma=2");
    v->RefreshEX(true);
    Pump();
    ASSERT_TRUE(v->ReadPixels(rgb, w, h));
    int left = 0;
    for (size_t k = 0; k < rgb.size(); ++k)
        left += rgb[k] > 20 && (k / 3) % size_t(w) >= size_t(x0) && (k / 3) / size_t(w) < size_t(y0 + bh + 4);
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(v->mStrLastMessage.Contains("Direct Display Mode does not support exposure.")) << v->mStrLastMessage;
}

TEST_F(GuiView, EachPaintHandsTheProgramsItsProjection)
{
    MainGLCanvas_cls* v = View(0);
    ShaderCtrl_cls* shaders = GCClassProvider.GetPCShaderCtrl();
    ASSERT_TRUE(shaders->mbInitialized);
    EXPECT_TRUE(shaders->mbEnabled);  // PREF_USE_SHADER= 1
    // The inverse projection is read by the smooth clipping, so the programs use it only then.
    shaders->mbSmoothClipping = true;
    v->RefreshEX(true);
    Pump();
    v->SetCurrent(*v->mpCContext);
    unsigned prog = shaders->mCItems[ShaderCtrl_cls::P_BASIC_POINT].mProgram;
    GLfloat inv11 = 0, inv15 = 0;
    glGetUniformfv(prog, shaders->mLocation[ShaderCtrl_cls::P_BASIC_POINT][ShaderCtrl_cls::U_PROJ_INV11], &inv11);
    glGetUniformfv(prog, shaders->mLocation[ShaderCtrl_cls::P_BASIC_POINT][ShaderCtrl_cls::U_PROJ_INV15], &inv15);
    // 1 / eye distance = inv11 * z_ndc + inv15: the near plane at z_ndc = -1.
    EXPECT_NEAR(1.0 / (inv15 - inv11), v->mCPerspective.mNear, 1e-4);
    EXPECT_NEAR(1.0 / (inv15 + inv11), v->mCPerspective.mFar, v->mCPerspective.mFar * 1e-2);
    // An orthographic view hands over the exact inverse row, no division by zero.
    v->SetDisplayMode(5, false);
    v->RefreshEX(true);
    Pump();
    v->SetCurrent(*v->mpCContext);
    glGetUniformfv(prog, shaders->mLocation[ShaderCtrl_cls::P_BASIC_POINT][ShaderCtrl_cls::U_PROJ_INV11], &inv11);
    glGetUniformfv(prog, shaders->mLocation[ShaderCtrl_cls::P_BASIC_POINT][ShaderCtrl_cls::U_PROJ_INV15], &inv15);
    EXPECT_EQ(inv11, 0.0f);
    EXPECT_EQ(inv15, 1.0f);
    // Switched off in the preferences: the programs are not used.
    mMain->GetPCPreference()->mCUseShader.mValue = 0;
    v->RefreshEX(true);
    Pump();
    EXPECT_FALSE(shaders->mbEnabled);
}

TEST_F(GuiView, AxisViewDragPansCameraAndPivotTogetherAndZoomInvertFlips)
{
    MainGLCanvas_cls* v = View(0);
    v->SetDisplayMode(5, false);  // from -Z to +Z
    v->RefreshEX(true);
    Pump();
    Position_cls pivot0 = MainGLCanvas_cls::msCAnchorPosOrtho;
    Mouse(v, wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(v, wxEVT_MOTION, 140, 100, true);
    Mouse(v, wxEVT_LEFT_UP, 140, 100, false);
    Pump();
    Position_cls pivot1 = MainGLCanvas_cls::msCAnchorPosOrtho;
    EXPECT_NE(pivot1.mPos[0], pivot0.mPos[0]);  // the pivot moved sideways
    EXPECT_DOUBLE_EQ(pivot1.mPos[2], pivot0.mPos[2]);
    // The camera keeps its place relative to the pivot: GLOrthoScale= below it.
    EXPECT_NEAR(v->mCCamera.mCPosition.mPos[0], pivot1.mPos[0], 1e-9);
    EXPECT_NEAR(v->mCCamera.mCPosition.mPos[2], pivot1.mPos[2] - v->mCCameraProperty.mCOrthoScale.mValue, 1e-6);
    // One undo puts the pivot back.
    PostMenuCommand(MenuCommandId::Undo);
    Pump();
    EXPECT_DOUBLE_EQ(MainGLCanvas_cls::msCAnchorPosOrtho.mPos[0], pivot0.mPos[0]);
    // Wheel toward the user with GUI_ZOOM_INVERT= 1: the scale grows by 1.1.
    mMain->GetPCPreference()->mCZoomInvert.mValue = true;
    float s0 = v->mCCameraProperty.mCOrthoScale.mValue;
    Mouse(v, wxEVT_MOUSEWHEEL, 20, 20, false, -1);
    EXPECT_FLOAT_EQ(v->mCCameraProperty.mCOrthoScale.mValue, s0 * 1.1f);
}

namespace {
// A scene object placed for the manipulator tests, selected as the main window's selection does.
struct SelectedItem {
    SceneObj_cls mObject{"Item", true, true};
    SelectedItem(double x, double y, double z)
    {
        mObject.SetInitValueTrans(x, y, z);
        mObject.SetInitValueRot(0, 0, 0);
        mObject.SetInitValueScale(1, 1, 1);
        MoveItem_cls::SetSelection(&mObject);
    }
    ~SelectedItem() { MoveItem_cls::SetSelection(nullptr), MoveItem_cls::mspCSelectedObject = nullptr; }
    double Pos(int i) { return mObject.translateGroup->mvCParam[i].CalcInterpolatedValue(-1, -1, false); }
    double Rot(int i) { return mObject.rotationGroup->mvCParam[i].CalcInterpolatedValue(-1, -1, false); }
    double Scale(int i) { return mObject.scaleGroup->mvCParam[i].CalcInterpolatedValue(-1, -1, false); }
    int Keys(ParamGroup_cls* g, int i) { return g->mvCParam[i].GetKeyNumber(); }
};

void ResetManipulator()
{
    Navigators_cls::msManipulatorMode = 0;
    Navigators_cls::msDragMode = -1;
    Navigators_cls::msbQuickInput = false;
}
}  // namespace

TEST_F(GuiView, ShiftDragMovesTheSelectedItemAlongTheScreenAndOneUndoRestoresIt)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    Pump();
    SelectedItem item(0.5, 0.25, 0);
    PositionAndDirection_cls camera = v->mCCamera;
    wxSize size = v->GetClientSize();
    auto drag = [&](int x0, int y0, int x1, int y1) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.m_x = x0, down.m_y = y0, down.m_leftDown = true, down.m_shiftDown = true;
        v->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent move(wxEVT_MOTION);
        move.m_x = x1, move.m_y = y1, move.m_leftDown = true, move.m_shiftDown = true;
        v->GetEventHandler()->ProcessEvent(move);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.m_x = x1, up.m_y = y1, up.m_shiftDown = true;
        v->GetEventHandler()->ProcessEvent(up);
        Pump();
    };
    drag(200, 200, 260, 200);
    // Expected: the pointer's normalised step times 0.3 x the projected distance, along the
    // camera's right vector (scaled by the aspect ratio).
    double start[3] = {0.5, 0.25, 0};
    double dnx = double(float((2.0 * 260 - size.x) / size.x)) - double(float((2.0 * 200 - size.x) / size.x));
    double dist = camera.GetProjectedDistance(start);
    double aspect = double(size.x) / size.y;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(item.Pos(i), start[i] + 0.3 * dist * aspect * dnx * camera.mCDirection.mRight[i], 1e-6) << i;
    EXPECT_FALSE(v->mpCMoveItem->mbDragging);
    EXPECT_EQ(item.Keys(item.mObject.translateGroup, 0), 1);
    // The camera stayed where it was: the drag moved the item only.
    EXPECT_TRUE(NearPose(v->mCCamera, camera, 1e-9));
    PostMenuCommand(MenuCommandId::Undo);
    Pump();
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(item.Pos(i), start[i]) << i;

    // With the Y axis chosen by its key in the view, only y moves.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'Y';
    key.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(key);
    Pump();
    ASSERT_EQ(Navigators_cls::msDragMode, 1);
    MoveItem_cls::SetSelection(&item.mObject);
    double before[3] = {item.Pos(0), item.Pos(1), item.Pos(2)};
    drag(200, 200, 250, 160);
    EXPECT_DOUBLE_EQ(item.Pos(0), before[0]);
    EXPECT_DOUBLE_EQ(item.Pos(2), before[2]);
    EXPECT_NE(item.Pos(1), before[1]);
    ResetManipulator();
}

TEST_F(GuiView, NavigatorButtonsChooseTheModeAndItsBorderIsNoHit)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    Pump();
    int h = v->GetClientSize().y;
    auto click = [&](int x, int y) {
        Mouse(v, wxEVT_LEFT_DOWN, x, y, true);
        Mouse(v, wxEVT_LEFT_UP, x, y, false);
        Pump(3);
    };
    const GLButton_cls& scale = Navigators_cls::msCGLBTNScale;
    const GLButton_cls& rot = Navigators_cls::msCGLBTNRot;
    click(4 + scale.mWidth / 2, h - 4 - scale.mHeight / 2);
    EXPECT_EQ(Navigators_cls::msManipulatorMode, 1);
    click(4 + rot.mWidth / 2, h - 28 - rot.mHeight / 2);
    EXPECT_EQ(Navigators_cls::msManipulatorMode, 2);
    // Exactly on the translation button's left border: no hit, the mode stays.
    click(4, h - 52 - 5);
    EXPECT_EQ(Navigators_cls::msManipulatorMode, 2);
    click(10, h - 52 - 5);
    EXPECT_EQ(Navigators_cls::msManipulatorMode, 0);
    // The buttons are drawn: the active one's tint differs from the idle ones'.
    Pump();
    std::vector<unsigned char> rgb;
    int w = 0, hh = 0;
    ASSERT_TRUE(v->ReadPixels(rgb, w, hh));
    auto green = [&](int x, int y) { return int(rgb[(size_t(y) * w + x) * 3 + 1]); };
    EXPECT_GT(green(4 + 10, 52 + 10), green(4 + 10, 4 + 10) + 50);
}

TEST_F(GuiView, QuickInputKeysMoveTurnAndScaleTheItemInOneUndoStep)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    v->SetThisToBeActiveGL();
    Pump();
    SelectedItem item(1, 2, 3);
    auto press = [&](int code) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(key);
        Pump(3);
    };
    // "Mode Translation" (T), axis Y, 2, Enter: y grows by 2, x and z stay, one undo step.
    press('T');
    ASSERT_TRUE(Navigators_cls::msbQuickInput);
    EXPECT_EQ(Navigators_cls::msManipulatorMode, 0);
    press('Y');
    press('2');
    EXPECT_EQ(v->mpCNavigators->GetStrQuickInput(), "Move:y:2");
    press(WXK_RETURN);
    EXPECT_FALSE(Navigators_cls::msbQuickInput);
    EXPECT_DOUBLE_EQ(item.Pos(0), 1);
    EXPECT_DOUBLE_EQ(item.Pos(1), 4);
    EXPECT_DOUBLE_EQ(item.Pos(2), 3);
    EXPECT_EQ(Navigators_cls::msDragMode, -1);
    PostMenuCommand(MenuCommandId::Undo);
    Pump();
    EXPECT_DOUBLE_EQ(item.Pos(1), 2);
    MoveItem_cls::InitializeMoveItem();

    // Free axis: each axis moves once by the value; the earlier delta is not applied again.
    press('T');
    press('3');
    press(WXK_RETURN);
    EXPECT_DOUBLE_EQ(item.Pos(0), 4);
    EXPECT_DOUBLE_EQ(item.Pos(1), 5);
    EXPECT_DOUBLE_EQ(item.Pos(2), 6);
    // A turn afterwards leaves the position alone.
    press('R');
    press('9');
    press('0');
    press(WXK_RETURN);
    EXPECT_DOUBLE_EQ(item.Rot(2), 90);
    EXPECT_DOUBLE_EQ(item.Pos(0), 4);
    // Scale of minus two on X becomes positive; zero on all three resets to one.
    press('S');
    press('X');
    press('-');
    press('2');
    press(WXK_RETURN);
    EXPECT_DOUBLE_EQ(item.Scale(0), 2);
    EXPECT_DOUBLE_EQ(item.Scale(1), 1);
    press('S');
    press('0');
    press(WXK_RETURN);
    EXPECT_DOUBLE_EQ(item.Scale(0), 1);
    EXPECT_DOUBLE_EQ(item.Scale(1), 1);
    // Another key empties the typed text but the key still reaches the shortcut table.
    press('T');
    press('7');
    press('A');
    EXPECT_EQ(v->mpCNavigators->mStrQuickInput, "");
    // Escape ends input; a mouse event ends it too.
    press(WXK_ESCAPE);
    EXPECT_FALSE(Navigators_cls::msbQuickInput);
    press('T');
    Mouse(v, wxEVT_MOTION, 300, 300, false);
    EXPECT_FALSE(Navigators_cls::msbQuickInput);

    // Center Item puts both pivots on the item.
    PostMenuCommand(6146);
    Pump();
    EXPECT_DOUBLE_EQ(MainGLCanvas_cls::msCAnchorPos.mPos[0], item.Pos(0));
    EXPECT_DOUBLE_EQ(MainGLCanvas_cls::msCAnchorPosOrtho.mPos[2], item.Pos(2));
    MainGLCanvas_cls::msCAnchorPos = Position_cls();
    MainGLCanvas_cls::msCAnchorPosOrtho = Position_cls();
    ResetManipulator();
}

TEST_F(GuiView, APressOnANavigatorButtonLocksDraggingUntilTheRelease)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    Pump();
    int h = v->GetClientSize().y;
    PositionAndDirection_cls before = v->mCFreeCamera;
    Mouse(v, wxEVT_LEFT_DOWN, 10, h - 52 - 5, true);
    Mouse(v, wxEVT_MOTION, 200, 200, true);
    Mouse(v, wxEVT_MOTION, 260, 240, true);
    Mouse(v, wxEVT_LEFT_UP, 260, 240, false);
    Pump();
    EXPECT_TRUE(NearPose(v->mCFreeCamera, before));
    EXPECT_EQ(Navigators_cls::msManipulatorMode, 0);
    // After the release a drag turns the camera again.
    Mouse(v, wxEVT_LEFT_DOWN, 200, 200, true);
    Mouse(v, wxEVT_MOTION, 260, 240, true);
    Mouse(v, wxEVT_LEFT_UP, 260, 240, false);
    Pump();
    EXPECT_FALSE(NearPose(v->mCFreeCamera, before, 1e-3));
}

TEST_F(GuiView, ScaleAndRotateDragsOfTheItem)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    Pump();
    SelectedItem item(0, 0, 0);
    MoveItem_cls& m = *v->mpCMoveItem;
    wxSize size = v->GetClientSize();
    // The item's own normalised screen point, from the matrices of the last paint.
    double w[3];
    double origin[3] = {0, 0, 0};
    ASSERT_TRUE(MoveItem_cls::ProjectToWindow(origin, w));
    const int* vp = MoveItem_cls::mMatrixViewport;
    float ix = float(2 * (w[0] - vp[0]) / vp[2] - 1), iy = float(2 * (w[1] - vp[1]) / vp[3] - 1);
    MouseCtrl_cls raw;
    MouseNormalized_cls n(&raw, size);
    // Scale: pressed exactly on the item, so there is no distance to compare with: nothing changes.
    n.mPressX = ix, n.mPressY = iy, n.mPrevX = ix, n.mPrevY = iy, n.mX = ix + 0.3f, n.mY = iy;
    m.SetParameter(1.0, &n, size, 0);
    EXPECT_TRUE(m.MoveItem(v->GetSourcePose(), size, 1, -1, false));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(MoveItem_cls::msSelectedItemScale[i], 1);
    // Pressed at 0.1 from the item and dragged to 0.3 on the X axis only: three times larger.
    n.mPressX = ix + 0.1f;
    EXPECT_TRUE(m.MoveItem(v->GetSourcePose(), size, 1, 0, false));
    EXPECT_NEAR(MoveItem_cls::msSelectedItemScale[0], 3.0, 1e-5);
    EXPECT_EQ(MoveItem_cls::msSelectedItemScale[1], 1);
    // Rotate: a quarter of a small circle around the item turns the free axis (z).
    n.mPrevX = ix + 0.2f, n.mPrevY = iy, n.mX = ix + 0.2f, n.mY = iy + 0.02f;
    EXPECT_TRUE(m.MoveItem(v->GetSourcePose(), size, 2, -1, false));
    EXPECT_NEAR(MoveItem_cls::msSelectedItemDRot[2], -(0.02 * 0.2) / (0.2 * 0.2 + 0.02 * 0.02) * 75, 1e-4);
    v->ProcItemDraggingEnd();
    EXPECT_NEAR(item.Scale(0), 3.0, 1e-5);
    EXPECT_NE(item.Rot(2), 0);
    // The whole drag is one undo step.
    PostMenuCommand(MenuCommandId::Undo);
    Pump();
    EXPECT_DOUBLE_EQ(item.Scale(0), 1);
    EXPECT_DOUBLE_EQ(item.Rot(2), 0);
    // Without a selection a drag step does nothing.
    MoveItem_cls::SetSelection(nullptr);
    MoveItem_cls::mspCSelectedObject = nullptr;
    EXPECT_FALSE(m.MoveItem(v->GetSourcePose(), size, 0, -1, false));
}

TEST_F(GuiView, NavigatorShowsTheWorldAxesInTheLowerLeftCorner)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    auto count = [&](int channel) {
        v->RefreshEX(true);
        Pump();
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(v->ReadPixels(rgb, w, h));
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 32; x < 96; ++x) {
                const unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
                if (p[channel] > 150 && p[(channel + 1) % 3] < 100 && p[(channel + 2) % 3] < 100)
                    ++n;
            }
        return n;
    };
    // The default camera sees all three axes: red, green and blue arrows in the square.
    EXPECT_GT(count(0), 20);
    EXPECT_GT(count(1), 20);
    EXPECT_GT(count(2), 5);
    v->mCShowNavigator.mValue = false;
    EXPECT_EQ(count(0), 0);
    EXPECT_EQ(count(1), 0);
}

TEST_F(GuiView, ScaleDragShowsADashedLineOnlyWhileDragging)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;  // the line is drawn with the item pass, buttons or not
    v->RefreshEX(true);
    Pump();
    SelectedItem item(0, 0, 0);
    auto grey = [&]() {
        v->RefreshEX(true);
        Pump();
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(v->ReadPixels(rgb, w, h));
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] == 204 && rgb[i + 1] == 204 && rgb[i + 2] == 204)
                ++n;
        return n;
    };
    auto send = [&](wxEventType type, int x, int y, bool left) {
        wxMouseEvent e(type);
        e.m_x = x, e.m_y = y, e.m_leftDown = left, e.m_shiftDown = true;
        v->GetEventHandler()->ProcessEvent(e);
    };
    Navigators_cls::msManipulatorMode = 1;
    send(wxEVT_LEFT_DOWN, 200, 200, true);
    send(wxEVT_MOTION, 300, 260, true);
    EXPECT_GT(grey(), 20);
    send(wxEVT_LEFT_UP, 300, 260, false);
    EXPECT_EQ(grey(), 0);
    // A translation drag draws no line.
    Navigators_cls::msManipulatorMode = 0;
    send(wxEVT_LEFT_DOWN, 200, 200, true);
    send(wxEVT_MOTION, 300, 260, true);
    EXPECT_EQ(grey(), 0);
    send(wxEVT_LEFT_UP, 300, 260, false);
    Pump();
    ResetManipulator();
}

// The main road: a binary series opened through the data loader is drawn by the view's paint,
// through the active sequence's drawer, at the pixels gluProject gives for the view's matrices.
TEST_F(GuiView, PaintDrawsTheLoadedSeriesWhereGluProjectSaysInTheCurveColour)
{
    const int n = 16;
    std::vector<std::array<float, 3>> grid;
    for (int i = 0; i < n; ++i)
        grid.push_back({-1.5f + (i % 4), -1.5f + (i / 4), 0.5f});
    OpenPositionSeries(mMain, mDir, "v", SamePositions(grid));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq->GetPCGLDrawData(), nullptr);
    GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
    a0->mCPointSize.mValue = 4;
    ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    const float colour[4] = {1.0f, 0.25f, 0.5f, 1.0f};
    for (int k = 0; k < 4; ++k)
        curve->mCConstantColor.mValues[k] = colour[k];
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    // The first paint asks for the frame; the reader's completion is waited for here, not in the paint.
    for (int i = 0; i < 200 && !mMain->IsTheIndexLoaded(0); ++i) {
        v->RefreshEX(true);
        Pump(2);
    }
    ASSERT_TRUE(mMain->IsTheIndexLoaded(0));
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    ASSERT_TRUE(v->mbParticlesReady);
    DrawnPicture picture;
    ASSERT_TRUE(picture.Read(v));
    const std::vector<unsigned char>& rgb = picture.rgb;
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char* p = picture.At(-1.5 + (i % 4), -1.5 + (i / 4), 0.5, 2);
        if (!p)
            continue;
        ++inside;
        EXPECT_NEAR(p[0], 255, 3) << "particle " << i;
        EXPECT_NEAR(p[1], 64, 3) << "particle " << i;
        EXPECT_NEAR(p[2], 128, 3) << "particle " << i;
    }
    EXPECT_GT(inside, 0) << "the default camera sees the particles";
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0) << "the corner stays background";
}

// Render Snap writes one image of the current frame; Render Anim writes one numbered image per
// frame of the working area; a refused start leaves both buttons usable.
TEST_F(GuiView, RenderSnapAndRenderAnimWriteNumberedImages)
{
    PositionFrames moving;
    for (int f = 0; f < 5; ++f)
        moving.push_back({{0.2f * f, 0, 0}});
    OpenPositionSeries(mMain, mDir, "r", moving);
    ASSERT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 4);
    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    ASSERT_EQ(seq, ImgSequence_cls::mspCInstance);
    std::filesystem::create_directory(mDir.File("out"));
    seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/preview%04d.png")), 0, 1);
    auto runUntilIdle = [&]() {
        // Bounded by time, not by rounds: the machine may be busy.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (seq->mbRunning && std::chrono::steady_clock::now() < until)
            Pump(1);
        GCImgIO.WaitAll();
    };

    // Too large for the GL texture limit: refused, and the tool is idle again.
    seq->miOutputWidth = 100000;
    seq->miOutputHeight = 48;
    ASSERT_TRUE(seq->RenderSnap());
    runUntilIdle();
    EXPECT_FALSE(seq->mbRunning);
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/preview0000.png")));

    // Through the main window's menu command and the dialog's buttons.
    PostMenuCommand(MenuCommandId::SaveImageSequence);
    Pump();
    auto* dialog = static_cast<ImgSequenceGUI_cls*>(seq->mpCDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    dialog->mpCPattern->ChangeValue(wxString::FromUTF8(mDir.File("out/preview%04d.png")));
    dialog->mpCWidth->SetValue(64);
    dialog->mpCHeight->SetValue(48);
    auto click = [&](wxButton* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        dialog->GetEventHandler()->ProcessEvent(e);
    };
    mMain->mpCTimeCtrl->SetFrameNative(2, 0x4006);
    click(dialog->mpCRenderSnap);
    EXPECT_TRUE(seq->mbRunning);
    runUntilIdle();
    EXPECT_FALSE(seq->mbRunning);
    EXPECT_EQ(testproc::Identify(mDir.File("out/preview0002.png")), "PNG 64x48") << "the current frame's number";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir.File("out")), {}), 1);
    std::filesystem::remove(mDir.File("out/preview0002.png"));

    click(dialog->mpCRenderAnim);
    EXPECT_EQ(dialog->mpCRenderAnim->GetLabel(), "Abort Anim");
    runUntilIdle();
    EXPECT_FALSE(seq->mbRunning);
    EXPECT_EQ(dialog->mpCRenderAnim->GetLabel(), "Render Anim");
    for (int f = 0; f < 5; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "out/preview%04d.png", f);
        EXPECT_EQ(testproc::Identify(mDir.File(name)), "PNG 64x48") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/preview0005.png")));
    EXPECT_EQ(mMain->mpCTimeCtrl->miFrame, 4);

    // Stereo with one file per eye: the left and right images carry "L" and "R" before the number.
    StereoGram_cls* stereo = GCClassProvider.GetPCStereogram();
    ASSERT_EQ(stereo, StereoGram_cls::mspCInstance);
    stereo->mCStereogramType.mValue = 1;
    stereo->mCStereogramEye.mValue = 6;
    stereo->mCDualOutput.mValue = 1;
    ASSERT_TRUE(seq->RenderSnap());
    runUntilIdle();
    EXPECT_EQ(testproc::Identify(mDir.File("out/previewL0004.png")), "PNG 64x48");
    EXPECT_EQ(testproc::Identify(mDir.File("out/previewR0004.png")), "PNG 64x48");
    stereo->mCStereogramType.mValue = 0;

    // A pattern without a number field is refused before anything starts.
    seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/still.png")), 0, 1);
    wxString reason;
    EXPECT_FALSE(seq->RenderAnim(&reason));
    EXPECT_EQ(reason, "Not Sequence. Append 4-digit tag ?");
    EXPECT_FALSE(seq->mbRunning);
}

// The view draws directly: what it cannot show is said in its message, and the picture goes on.
TEST_F(GuiView, DirectDrawingSaysWhatItCannotShow)
{
    StereoGram_cls* stereo = GCClassProvider.GetPCStereogram();
    stereo->mCStereogramType.mValue = 1;
    stereo->mCStereogramEye.mValue = 4;
    MainGLCanvas_cls* v = View(0);
    v->SetCurrent(*v->mpCContext);
    v->mStrMessage.clear();
    v->CheckWarningForDirectDraw();
    EXPECT_EQ(v->mStrMessage, "Direct Display Mode does not support stereogram.\n");
    stereo->mCStereogramType.mValue = 0;
    v->mStrMessage.clear();
    v->CheckWarningForDirectDraw();
    EXPECT_TRUE(v->mStrMessage.empty());
    // Through the paint with frame buffers off by the preference: each problem one line, in order.
    mMain->GetPCPreference()->mCUseFBO.mValue = 0;
    const wxString head = "Direct Display Mode does not support ";
    struct Case {
        int geometry;
        unsigned shadow, render;
        bool fbo;
        wxString expect;
    };
    const Case cases[] = {
        // The direct picture draws the shadow stages itself (the window has a stencil buffer).
        {3, 1, 0, true, head + "fisheye or panorama.\n"},
        {0, 0, 2, true, head + "depth buffer output\n"},
        {5, 0, 0, false,
         "FBO is not supported. Plase upgrade your OpenGL environment. You can not use most advanced openGL "
         "functions on remote desktop.\n" + head + "fisheye or panorama.\n"},
        {0, 0, 0, true, ""},
    };
    for (const Case& c : cases) {
        v->mCGLGeometry.mValue = c.geometry;
        ShadowVolume_cls::msCShadowType.mValue = c.shadow;
        MainGLCanvas_cls::msCRenderType.mValue = c.render;
        FBO_cls::msbSupported = c.fbo;
        const int before = v->miPaintCount;
        v->RefreshEX(true);
        for (int i = 0; i < 200 && v->miPaintCount == before; ++i)
            Pump(2);
        EXPECT_EQ(v->mStrLastMessage, c.expect) << "geometry " << c.geometry;
    }
    FBO_cls::msbSupported = true;
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
}

TEST_F(GuiView, TheSelectedItemShowsTheGuideOfTheManipulatorMode)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    auto red = [&]() {
        v->RefreshEX(true);
        Pump();
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(v->ReadPixels(rgb, w, h));
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] > 200 && rgb[i + 1] < 80 && rgb[i + 2] < 80)
                ++n;
        return n;
    };
    EXPECT_EQ(red(), 0);
    {
        SelectedItem item(0, 0, 0);
        EXPECT_GT(red(), 10);
    }
    EXPECT_EQ(red(), 0);
}

// A press with the move-item binding on an arm of the selected item's guide chooses that axis
// for the drags (the pick draws the guide under its axis names); the same arm again frees the
// axis; a press away from the guide changes nothing. Arms of the move, scale and rotate guides.
TEST_F(GuiView, AMoveItemPressOnAGuideArmChoosesItsAxisAndAgainFreesIt)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    const double at[3] = {0.3, -0.2, 0.1};
    SelectedItem item(at[0], at[1], at[2]);
    for (int mode : {0, 1, 2}) {
        Navigators_cls::msManipulatorMode = mode;
        Navigators_cls::msDragMode = -1;
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        // The guide's arms are 0.05 times the item's depth long.
        const double depth = -(model[2] * at[0] + model[6] * at[1] + model[10] * at[2] + model[14]);
        auto arm = [&](int axis) {
            double p[3] = {at[0], at[1], at[2]};
            p[axis] += 0.75 * 0.05 * depth;
            double wx, wy, wz;
            gluProject(p[0], p[1], p[2], model, proj, view, &wx, &wy, &wz);
            return wxPoint(int(wx), view[3] - 1 - int(wy));
        };
        auto press = [&](wxPoint p) {
            wxMouseEvent down(wxEVT_LEFT_DOWN);
            down.m_x = p.x, down.m_y = p.y, down.m_leftDown = true, down.m_shiftDown = true;
            v->GetEventHandler()->ProcessEvent(down);
            v->SetCurrent(*v->mpCContext);
            v->GLDrawMain();
            wxMouseEvent up(wxEVT_LEFT_UP);
            up.m_x = p.x, up.m_y = p.y, up.m_shiftDown = true;
            v->GetEventHandler()->ProcessEvent(up);
            return Navigators_cls::msDragMode;
        };
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        EXPECT_EQ(press(arm(0)), 0);
        EXPECT_EQ(press(arm(0)), -1);
        EXPECT_EQ(press(arm(1)), 1);
        EXPECT_EQ(press(arm(2)), 2);
        EXPECT_EQ(press(arm(0) + wxPoint(150, 150)), 2) << "a press away from the guide keeps the axis";
        EXPECT_EQ(item.Pos(0), at[0]) << "a press without motion does not move the item";
    }
    ResetManipulator();
}

// The depth-range expression editor from the view's menu: Cancel keeps the text; OK stores the
// text without its trailing blanks as one undo step, and the next paint takes its near and far
// planes from it.
TEST_F(GuiView, DepthRangeExpressionEditorStoresTrimmedTextAsOneUndoStep)
{
    MainGLCanvas_cls* v = View(0);
    ConfItemSTR_cls& expression = v->mCCameraProperty.mCExpression;
    ASSERT_EQ(expression.mStr, "return min, max");
    GCUndoList.Clear();
    wxString prompt;
    auto answer = [&prompt](bool ok, const wxString& text) {
        wxTheApp->CallAfter([ok, text, &prompt] {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* d = dynamic_cast<TextEntryDialogEX_cls*>(w);
                if (!d || !d->IsModal())
                    continue;
                EXPECT_EQ(d->GetTitle(), "Expression Editor");
                EXPECT_EQ(d->GetValue(), "return min, max");
                d->GetPCRichText()->SetValue(text);
                wxCommandEvent e(wxEVT_BUTTON, ok ? 6543 : 6544);
                d->GetEventHandler()->AddPendingEvent(e);
            }
        });
    };
    auto menu = [&] {
        wxCommandEvent e(wxEVT_MENU, 6147);
        e.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(e);
    };
    answer(false, "return 7, 8");
    menu();
    EXPECT_EQ(expression.mStr, "return min, max");
    EXPECT_EQ(GCUndoList.muPosition, 0u);
    answer(true, "return 2, 40  \n\n");
    menu();
    EXPECT_EQ(expression.mStr, "return 2, 40");
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mNear), 2.0f);
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mFar), 40.0f);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(expression.mStr, "return min, max");
    v->GLDrawMain();
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mNear), 0.03f);
}

// The navigator's buttons show their images from ICONS/ below the working folder: on the view,
// the active translation button is bright where its image is opaque and dark where it is clear.
// A button whose image is missing keeps no texture and is drawn as a tinted square.
TEST_F(GuiView, NavigatorButtonsShowTheirImagesFromTheIconsFolder)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = true;
    v->RefreshEX(true);
    Pump();
    const GLButton_cls& trans = Navigators_cls::msCGLBTNTrans;
    ASSERT_NE(trans.mTexture, 0u) << "ICONS/Translation.png was loaded by the first paint";
    EXPECT_NE(Navigators_cls::msCGLBTNRot.mTexture, 0u);
    EXPECT_NE(Navigators_cls::msCGLBTNScale.mTexture, 0u);
    wxImage icon(wxString::FromUTF8(std::string(P3_SOURCE_DIR) + "/ICONS/Translation.png"));
    ASSERT_TRUE(icon.IsOk() && icon.HasAlpha());
    ASSERT_EQ(trans.mWidth, icon.GetWidth());
    ASSERT_EQ(trans.mHeight, icon.GetHeight());
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(v->ReadPixels(rgb, w, h));
    // The button's lower left corner is at (4, 52) from the view's lower left; the image's
    // first row is its top.
    int opaque = 0, clear = 0, wrong = 0;
    for (int y = 0; y < icon.GetHeight(); ++y)
        for (int x = 0; x < icon.GetWidth(); ++x) {
            const int a = icon.GetAlpha(x, y);
            if (a > 40 && a < 215)
                continue;  // edges blend
            const unsigned char* p = &rgb[(size_t(52 + icon.GetHeight() - 1 - y) * w + 4 + x) * 3];
            const bool bright = p[1] > 150;
            (a >= 215 ? opaque : clear)++;
            if (bright != (a >= 215))
                ++wrong;
        }
    EXPECT_GT(opaque, 20);
    EXPECT_GT(clear, 20);
    EXPECT_LE(wrong, 4);
    GLButton_cls missing(2, 4, 4);
    EXPECT_FALSE(missing.MakeTextureFromImage("ICONS/NoSuchImage.png"));
    EXPECT_EQ(missing.mTexture, 0u);
}

// Camera-path mode through the main window: the linked view looks from the camera's keys at the
// frame's time (the default camera at (-3, 0, 3) looks down at the origin); a mouse turn
// survives repaints until the frame changes; "Set Key Cam Pos (Pos+Rot)" keys the camera from
// the view so that the path gives back the same pose, in one undo step; the play row's anchor
// key takes the pivot, which "Pivot Follows Anchor" then follows.
TEST_F(GuiView, CameraPathModeFollowsTheCameraKeysAndTheViewKeysThem)
{
    MainGLCanvas_cls* v = View(0);
    SceneObj_cls* camera = mMain->mpCCameraPath;
    SceneObj_cls* anchor = mMain->mpCAnchorPath;
    ASSERT_EQ(MainGLCanvas_cls::mspCCameraPathLink, camera);
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    auto paint = [&] {
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
    };
    auto near3 = [](const double* a, std::array<double, 3> b, double tol) {
        return std::fabs(a[0] - b[0]) < tol && std::fabs(a[1] - b[1]) < tol && std::fabs(a[2] - b[2]) < tol;
    };
    clock->SetFrameNative(0, 0);
    v->SetThisToBeActiveGL();
    PostMenuCommand(6142);  // "Link/Unlink to Cam" on the active view
    Pump();
    ASSERT_EQ(v->GetDisplayMode(), 8);
    paint();
    const double h = std::sqrt(0.5);
    EXPECT_TRUE(near3(v->mCCamera.mCPosition.mPos, {-3, 0, 3}, 1e-9));
    EXPECT_TRUE(near3(v->mCCamera.mCDirection.mView, {h, 0, -h}, 1e-4));
    // Keys at frame 10: the view follows once the frame changes.
    clock->SetFrameNative(10, 0);
    const double where[3] = {1, 2, 3}, turn[3] = {0, 0, 90};
    camera->translateGroup->SetKeyFrame(where, true, -1, -1);
    camera->rotationGroup->SetKeyFrame(turn, true, -1, -1);
    paint();
    EXPECT_TRUE(near3(v->mCCamera.mCPosition.mPos, {1, 2, 3}, 1e-9));
    EXPECT_TRUE(near3(v->mCCamera.mCDirection.mView, {0, 1, 0}, 1e-4));
    // A drag turns the path camera about the pivot; repaints keep it, a frame change restores it.
    Mouse(v, wxEVT_LEFT_DOWN, 200, 200, true);
    Mouse(v, wxEVT_MOTION, 260, 230, true);
    Mouse(v, wxEVT_LEFT_UP, 260, 230, false);
    paint();
    PositionAndDirection_cls turned = v->mCCamera;
    EXPECT_FALSE(near3(turned.mCPosition.mPos, {1, 2, 3}, 1e-3)) << "the drag moved the camera";
    paint();
    EXPECT_TRUE(near3(v->mCCamera.mCPosition.mPos,
                      {turned.mCPosition.mPos[0], turned.mCPosition.mPos[1], turned.mCPosition.mPos[2]}, 1e-9));
    // Keyed from the view at frame 20, the path gives that pose back there.
    clock->SetFrameNative(20, 0);
    const int keysBefore = camera->translateGroup->mvCParam[0].GetKeyNumber();
    PositionAndDirection_cls source = v->mCPathCamera;
    PostMenuCommand(6140);
    Pump();
    EXPECT_EQ(camera->translateGroup->mvCParam[0].GetKeyNumber(), keysBefore + 1);
    EXPECT_EQ(camera->rotationGroup->mvCParam[2].GetKeyNumber(), keysBefore + 1);
    PositionAndDirection_cls back = MainGLCanvas_cls::GetSceneObjPose(camera);
    EXPECT_TRUE(near3(back.mCPosition.mPos,
                      {source.mCPosition.mPos[0], source.mCPosition.mPos[1], source.mCPosition.mPos[2]}, 1e-9));
    // Up to the program's own pi (3.14159) in its turns.
    EXPECT_TRUE(near3(back.mCDirection.mView,
                      {source.mCDirection.mView[0], source.mCDirection.mView[1], source.mCDirection.mView[2]}, 1e-5));
    EXPECT_TRUE(near3(back.mCDirection.mUp,
                      {source.mCDirection.mUp[0], source.mCDirection.mUp[1], source.mCDirection.mUp[2]}, 1e-5));
    GCUndoList.UndoCurrent();  // one step takes both keys back
    EXPECT_EQ(camera->translateGroup->mvCParam[0].GetKeyNumber(), keysBefore);
    EXPECT_EQ(camera->rotationGroup->mvCParam[2].GetKeyNumber(), keysBefore);
    // The play row keys the anchor from view 0's pivot; with "Pivot Follows Anchor" the pivot
    // follows the anchor's keys.
    MainGLCanvas_cls::msCAnchorPos = Position_cls(0.5, -0.25, 0.75);
    PostMenuCommand(6086);
    Pump();
    EXPECT_NEAR(anchor->translateGroup->mvCParam[0].GetInterpolatedValue(-1, -1, false), 0.5, 1e-9);
    EXPECT_NEAR(anchor->translateGroup->mvCParam[2].GetInterpolatedValue(-1, -1, false), 0.75, 1e-9);
    MainGLCanvas_cls::msCAnchorPos = Position_cls();
    v->mCPivotMode.mValue = true;
    paint();
    EXPECT_TRUE(near3(MainGLCanvas_cls::msCAnchorPos.mPos, {0.5, -0.25, 0.75}, 1e-9));
    v->mCPivotMode.mValue = false;
    MainGLCanvas_cls::msCAnchorPos = Position_cls();
    v->SetDisplayMode(0, false);
}

// Stereo on: each eye is drawn into its own buffer with its own camera and the eyes are composed
// on the view. The one-eye pictures are the oracle for the compositions of both.
TEST_F(GuiView, StereoEyesAreDrawnOffScreenAndComposed)
{
    StereoGram_cls* stereo = GCClassProvider.GetPCStereogram();
    MainGLCanvas_cls* v = View(0);
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
    stereo->mCStereogramType.mValue = 1;
    stereo->mpCParamGroup->mvCParam[0].mvKey[0].mValue = 1.5;  // one key: the distance of the whole scene
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 2;
    auto picture = [&](unsigned type, bool flip) {
        stereo->mCStereogramEye.mValue = type;
        stereo->mCFlip.mValue = flip;
        v->RefreshEX(true);
        Pump();
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(v->ReadPixels(rgb, w, h));
        return rgb;
    };
    int w = 0, h = 0;
    std::vector<unsigned char> plain;
    ASSERT_TRUE(v->ReadPixels(plain, w, h));
    const std::vector<unsigned char> left = picture(1, false), right = picture(2, false);
    ASSERT_EQ(left.size(), size_t(w) * h * 3);
    ASSERT_NE(left, right);  // the eyes see the grid from different places
    size_t lit = 0;
    for (unsigned char c : left)
        lit += c > 40;
    EXPECT_GT(lit, 300u);
    EXPECT_TRUE(v->mStrLastMessage.empty()) << v->mStrLastMessage;

    auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    // Line by line: the stencil stripes start at row 0 (row 1 when flipped) and let the right eye
    // through there; the left eye shows on the other rows.
    for (bool flip : {false, true}) {
        const std::vector<unsigned char> lines = picture(3, flip);
        size_t bad = 0;
        for (int y = 0; y < h - 30; ++y) {  // below the status line, whose paint time changes
            const bool rightRow = (y % 2) == (flip ? 1 : 0);
            const std::vector<unsigned char>& want = rightRow ? right : left;
            for (int x = 0; x < w * 3; ++x)
                bad += !near(lines[size_t(y) * w * 3 + x], want[size_t(y) * w * 3 + x]);
        }
        EXPECT_EQ(bad, 0u) << "flip " << flip;
    }
    // Red-cyan: red from the left eye, green and blue from the right; yellow-blue: red and green
    // from the left, blue from the right. Flipped, the eyes swap channels.
    struct Case {
        unsigned type;
        bool flip;
        int fromLeft[3];  // 1: channel from the left eye, 0: from the right
    };
    for (const Case& c : {Case{4, false, {1, 0, 0}}, Case{5, false, {1, 1, 0}}, Case{4, true, {0, 1, 1}}}) {
        const std::vector<unsigned char> ana = picture(c.type, c.flip);
        size_t bad = 0;
        for (size_t i = 0; i < size_t(w) * (h - 30) * 3; ++i)
            bad += !near(ana[i], (c.fromLeft[i % 3] ? left : right)[i]);
        EXPECT_EQ(bad, 0u) << "type " << c.type << " flip " << c.flip;
    }
    // Side by side: both halves hold a squeezed eye, and they differ from each other.
    const std::vector<unsigned char> sbs = picture(6, false);
    size_t litLeft = 0, litRight = 0, differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            for (int k = 0; k < 3; ++k) {
                const int a = sbs[(size_t(y) * w + x) * 3 + k], b = sbs[(size_t(y) * w + x + w / 2) * 3 + k];
                litLeft += a > 40;
                litRight += b > 40;
                differ += !near(a, b);
            }
    EXPECT_GT(litLeft, 100u);
    EXPECT_GT(litRight, 100u);
    EXPECT_GT(differ, 50u);
    EXPECT_NE(sbs, left);
    // Quad buffering needs a stereo context, which this display has not: the left eye alone and
    // the reason in the view's message line.
    picture(7, false);
    EXPECT_EQ(v->mStrLastMessage, "Quad buffering is not supported.\n");
    // The status line of that paint: time, the (empty) count, paint time and rate.
    EXPECT_TRUE(v->mStrStatusLine.StartsWith("T=0:nt=0:0:")) << v->mStrStatusLine;
    EXPECT_TRUE(v->mStrStatusLine.Contains("fps:DDIX ")) << v->mStrStatusLine;
    // Stereo off again: the direct picture as before.
    stereo->mCStereogramType.mValue = 0;
    v->RefreshEX(true);
    Pump();
    std::vector<unsigned char> again;
    ASSERT_TRUE(v->ReadPixels(again, w, h));
    // The same picture below the status line (whose paint time changes).
    const size_t below = size_t(w) * (h - 30) * 3;
    EXPECT_TRUE(std::equal(again.begin(), again.begin() + long(below), plain.begin()));
    EXPECT_TRUE(v->mStrLastMessage.empty());
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 3;
}

namespace {
// A two-frame binary series of particles at the given positions, loaded through the main
// object's loader, type 0 drawn as 4-pixel points in one constant colour; the view's grid and
// items off. Waits (outside the paint) until frame 0 is read.
void LoadPointSeries(Main_cls* main, TempDataDir& dir, const std::vector<std::array<float, 3>>& points,
                     const float* colour, MainGLCanvas_cls* v, const std::function<void()>& pump)
{
    OpenPositionSeries(main, dir, "c", SamePositions(points));
    PDataSequence_cls* seq = main->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
    a0->mCPointSize.mValue = 4;
    ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    for (int k = 0; k < 4; ++k)
        curve->mCConstantColor.mValues[k] = colour[k];
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    for (int i = 0; i < 200 && !main->IsTheIndexLoaded(0); ++i) {
        v->RefreshEX(true);
        pump();
    }
}
}  // namespace

namespace {
// Asks the view for a paint and pumps until it has swapped a new picture (bounded).
void PaintAndWait(MainGLCanvas_cls* v, const std::function<void()>& pump)
{
    const int before = v->miPaintCount;
    v->RefreshEX(true);
    for (int i = 0; i < 200 && v->miPaintCount == before; ++i)
        pump();
}
}  // namespace

TEST_F(GuiView, CopyBoxCopiesAreDrawnWhereGluProjectPutsEachShiftedCell)
{
    const float colour[4] = {0.25f, 1.0f, 0.5f, 1.0f};
    const std::vector<std::array<float, 3>> points = {{-0.6f, -0.6f, 0}, {0.6f, -0.6f, 0}, {0, 0.6f, 0}};
    MainGLCanvas_cls* v = View(0);
    LoadPointSeries(mMain, mDir, points, colour, v, [&] { Pump(2); });
    ASSERT_TRUE(mMain->IsTheIndexLoaded(0));
    // A skewed periodic cell; the World menu command makes the CopyBox filter.
    PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic();
    ASSERT_NE(box, nullptr);
    const float e[3][3] = {{2.5f, 0, 0}, {0.5f, 2.0f, 0}, {0, 0, 3}};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            box->mCBaseVector[k].mValues[j] = e[k][j];
            box->mCBoxSize.mValues[j] = 1;
        }
    wxCommandEvent add(wxEVT_MENU, 6106);
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(add);
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    ASSERT_NE(world, nullptr);
    FilterCopy_cls* copy = world->GetPCCopy();
    ASSERT_NE(copy, nullptr) << "6106 adds a CopyBox filter to the World controller";
    FilterCopyData_cls* d = copy->GetPCData();
    d->mCArrayMin[0].mValue = -1;
    d->mCArrayMax[0].mValue = 1;
    d->mCArrayMin[1].mValue = 0;
    d->mCArrayMax[1].mValue = 2;
    // Cells (-1,0) (0,0) (-1,1) (0,1); the script hides the particles of copy 3 (cell (0,1)).
    auto draw = [&](std::vector<unsigned char>& rgb, GLdouble* model, GLdouble* proj, GLint* view, int& w, int& h) {
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        ASSERT_TRUE(v->ReadPixels(rgb, w, h));
    };
    auto lit = [&](const std::vector<unsigned char>& rgb, int w, int h, double x, double y) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (px < 2 || py < 2 || px >= w - 2 || py >= h - 2)
            return -1;
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(py) * w + px)];
        return std::abs(p[0] - 64) <= 3 && std::abs(p[1] - 255) <= 3 && std::abs(p[2] - 128) <= 3 ? 1 : 0;
    };
    struct Case {
        const char* script;  // null: no script
        std::vector<std::array<int, 2>> shown, hidden;  // cells (nx, ny)
    };
    const Case cases[] = {
        {nullptr, {{-1, 0}, {0, 0}, {-1, 1}, {0, 1}}, {{1, 0}, {0, -1}, {-2, 0}}},
        {"return nx, ny, nz, not (nx == 0 and ny == 1), true", {{-1, 0}, {0, 0}, {-1, 1}}, {{0, 1}, {1, 0}}},
        // The paint hands scripts the drawing camera's pose.
        {"local x, y, z = C.GetObjectInfo('camera', 'position')\n"
         "return nx, ny, nz, z ~= nil and math.abs(z - CAMZ) < 1e-3 and nx == -1, true",
         {{-1, 0}, {-1, 1}}, {{0, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "plain cells");
        d->mCUseExpression.mValue = c.script != nullptr;
        wxString body = c.script ? c.script : "";
        body.Replace("CAMZ", wxString::Format("%.6f", v->mCCamera.mCPosition.mPos[2]));
        d->mCExpression.mStr = body;
        std::vector<unsigned char> rgb;
        GLdouble model[16], proj[16];
        GLint view[4];
        int w = 0, h = 0;
        draw(rgb, model, proj, view, w, h);
        EXPECT_EQ(v->miDrawnCopies, int(c.shown.size()));
        int inside = 0;
        for (bool expectLit : {true, false})
            for (const auto& cell : expectLit ? c.shown : c.hidden)
                for (const auto& p : points) {
                    double wx, wy, wz;
                    gluProject(p[0] + cell[0] * e[0][0] + cell[1] * e[1][0], p[1] + cell[0] * e[0][1] + cell[1] * e[1][1],
                               p[2], model, proj, view, &wx, &wy, &wz);
                    const int state = lit(rgb, w, h, wx, wy);
                    if (state < 0)
                        continue;
                    ++inside;
                    EXPECT_EQ(state, expectLit ? 1 : 0) << "cell " << cell[0] << "," << cell[1];
                }
        EXPECT_GE(inside, 9) << "the default camera sees most copies";
    }
    // The status line counts the shown copies.
    EXPECT_TRUE(v->mStrStatusLine.Contains(":N=[3:0:0:0:]:3*2=6:")) << v->mStrStatusLine;

    // A wide block with the frustum test: only the copies whose cell can be seen are drawn. The
    // oracle projects each cell's eight corners with gluProject.
    d->mCUseExpression.mValue = false;
    d->mCArrayMin[0].mValue = -30;
    d->mCArrayMax[0].mValue = 30;
    d->mCArrayMin[1].mValue = -30;
    d->mCArrayMax[1].mValue = 30;
    for (bool culling : {false, true}) {
        d->mCUseBoxCulling.mValue = culling;
        std::vector<unsigned char> rgb;
        GLdouble model[16], proj[16];
        GLint view[4];
        int w = 0, h = 0;
        draw(rgb, model, proj, view, w, h);
        if (!culling) {
            EXPECT_EQ(v->miDrawnCopies, 3600);
            continue;
        }
        int seen = 0;
        for (int ny = -30; ny < 30; ++ny)
            for (int nx = -30; nx < 30; ++nx) {
                const double o[3] = {nx * e[0][0] + ny * e[1][0], nx * e[0][1] + ny * e[1][1], 0};
                bool left = true, right = true, below = true, above = true, nearer = true, beyond = true;
                for (int c = 0; c < 8; ++c) {
                    const double f[3] = {(c & 1) ? 0.5 : -0.5, (c & 2) ? 0.5 : -0.5, (c & 4) ? 0.5 : -0.5};
                    const double sum[3] = {e[0][0] + e[1][0] + e[2][0], e[0][1] + e[1][1] + e[2][1],
                                           e[0][2] + e[1][2] + e[2][2]};
                    double wx, wy, wz;
                    gluProject(o[0] + f[0] * sum[0], o[1] + f[1] * sum[1], o[2] + f[2] * sum[2], model, proj, view,
                               &wx, &wy, &wz);
                    left = left && wx < view[0];
                    right = right && wx > view[0] + view[2];
                    below = below && wy < view[1];
                    above = above && wy > view[1] + view[3];
                    nearer = nearer && wz < 0;
                    beyond = beyond && wz > 1;
                }
                seen += !(left || right || below || above || nearer || beyond);
            }
        EXPECT_EQ(v->miDrawnCopies, seen);
        EXPECT_GT(seen, 4);
        EXPECT_LT(seen, 3600);
    }
    // A block no view could draw (as a broken project might ask): nothing drawn, and said so.
    d->mCArrayMax[0].mValue = 1000000;
    PaintAndWait(v, [&] { Pump(2); });
    EXPECT_EQ(v->miDrawnCopies, 0);
    EXPECT_TRUE(v->mStrLastMessage.Contains("asks for 60001800 copies; at most 100000 are drawn")) << v->mStrLastMessage;
}

namespace {
std::string ReadAll(const std::string& path)
{
    std::string bytes;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.append(buffer, n);
        std::fclose(in);
    }
    return bytes;
}
}  // namespace

TEST_F(GuiView, DataExportRunWritesEveryFrameOfTheWorkingAreaThroughTheView)
{
    const float colour[4] = {1, 1, 1, 1};
    MainGLCanvas_cls* v = View(0);
    LoadPointSeries(mMain, mDir, {{0, 0, 0}, {1, 2, 3}, {-1, 0.5f, 2}}, colour, v, [&] { Pump(2); });
    ASSERT_TRUE(mMain->IsTheIndexLoaded(0));
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    clock->SetFrameNative(1, 0x4006);  // the run starts at the working area's start wherever the clock is
    DataExporter_cls* ex = mMain->mpCDataExporter;
    ex->CopyFromLoader();
    ex->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out%04d.dat").c_str()), 0, 1);
    ex->mbRun = true;
    bool finished = false;
    ex->mExportFinishHook = [&] { finished = true; };
    const int paintsBefore = v->miPaintCount;
    wxCommandEvent start(wxEVT_MENU, MenuCommandId::BeginDataExport);
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(start);
    EXPECT_TRUE(v->mbRequestExportData);
    for (int i = 0; i < 300 && !finished; ++i)
        Pump(2);
    ASSERT_TRUE(finished) << "the run ends by itself at the working area's end";
    EXPECT_FALSE(v->mbRequestExportData);
    EXPECT_FALSE(ex->mbRun);
    EXPECT_EQ(v->miPaintCount, paintsBefore) << "an export paint draws nothing and does not swap";
    // The exporter's layout is the loader's, so each written file equals its source frame.
    EXPECT_EQ(ex->miFileCounter, 2);
    for (int f = 0; f < 2; ++f) {
        const std::string written = ReadAll(mDir.File("out000" + std::to_string(f) + ".dat"));
        EXPECT_FALSE(written.empty()) << "frame " << f;
        EXPECT_EQ(written, ReadAll(mDir.File("c000" + std::to_string(f) + ".dat"))) << "frame " << f;
    }
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out0002.dat")));
    // A stop request (6083) ends a run that has just started; nothing more is written.
    finished = false;
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(start);
    wxCommandEvent stop(wxEVT_MENU, MenuCommandId::StopPlayback);
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(stop);
    EXPECT_FALSE(v->mbRequestExportData);
    EXPECT_TRUE(finished);
    Pump(20);
    EXPECT_EQ(ex->miFileCounter, 0);
    // Drawing goes on as before.
    v->RefreshEX(true);
    Pump();
    EXPECT_GT(v->miPaintCount, paintsBefore);
}

TEST_F(GuiView, SnapshotButtonsRecordThePictureAndShowItWhileHeld)
{
    MainGLCanvas_cls* v = View(0);
    MainGLCanvas_cls::mspCActiveCanvas = v;
    v->mCShowGrid.mValue = true;
    auto picture = [&] {
        PaintAndWait(v, [&] { Pump(2); });
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(v->ReadPixels(rgb, w, h));
        // Below the status line, whose paint time changes.
        rgb.resize(size_t(w) * (h - 30) * 3);
        return rgb;
    };
    auto menu = [&](int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(e);
    };
    const std::vector<unsigned char> before = picture();
    menu(MenuCommandId::TakeSnapshot);
    EXPECT_EQ(picture(), before);
    EXPECT_FALSE(v->mbRequestSnapshotTake);
    // The camera turns: the view now shows something else.
    v->mCFreeCamera.mCPosition.mPos[0] += 3;
    const std::vector<unsigned char> turned = picture();
    ASSERT_NE(turned, before);
    menu(MenuCommandId::ShowSnapshot);
    EXPECT_EQ(picture(), before) << "held: the recorded picture";
    menu(MenuCommandId::ShowSnapshotReleased);
    EXPECT_EQ(picture(), turned) << "released: the scene again";
}

TEST_F(GuiView, ViewGridIsSpacedByTheDecadeBelowThePivotDistance)
{
    const struct {
        double distance, step;
    } steps[] = {{0.0005, 1e-4}, {0.001, 1e-4}, {0.002, 1e-3}, {0.5, 0.1}, {5, 1}, {10, 1}, {10.5, 10}, {std::nan(""), 1e-4}};
    for (const auto& c : steps)
        EXPECT_DOUBLE_EQ(MainGLCanvas_cls::GetGridStep(c.distance), c.step) << c.distance;

    MainGLCanvas_cls* v = View(0);
    v->mCShowItems.mValue = false;
    v->mCShowGrid.mValue = true;
    for (int k = 0; k < 3; ++k)
        MainGLCanvas_cls::msCAnchorPos.mPos[k] = 0;
    // Grey at the projected point of a line (within a pixel), black halfway between lines.
    auto check = [&](double height, unsigned type, const std::vector<std::array<double, 2>>& grey,
                     const std::vector<std::array<double, 2>>& black) {
        v->mCGridType.mValue = type;
        v->mCFreeCamera.mCPosition.mPos[0] = 0.05 * height;
        v->mCFreeCamera.mCPosition.mPos[1] = -0.1 * height;
        v->mCFreeCamera.mCPosition.mPos[2] = height;
        v->RefreshEX(true);
        Pump();
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(v->ReadPixels(rgb, w, h));
        auto at = [&](int x, int y) { return int(rgb[3 * (size_t(y) * w + x)]); };
        for (bool wantGrey : {true, false})
            for (const auto& p : wantGrey ? grey : black) {
                double wx, wy, wz;
                gluProject(p[0], p[1], 0, model, proj, view, &wx, &wy, &wz);
                const int x = int(wx), y = int(wy);
                ASSERT_TRUE(x > 2 && y > 2 && x < w - 2 && y < h - 40) << p[0] << "," << p[1];
                int best = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        best = std::max(best, at(x + dx, y + dy));
                if (wantGrey)
                    EXPECT_NEAR(best, 77, 4) << "line at " << p[0] << "," << p[1] << " height " << height;
                else
                    EXPECT_EQ(best, 0) << "gap at " << p[0] << "," << p[1] << " height " << height;
            }
    };
    // About 4 units away: lines every 0.1 near the pivot.
    check(4, 0, {{0.3, 0.05}, {-0.2, 0.25}, {0.45, 0.6}}, {{0.35, 0.05}, {-0.25, 0.15}});
    // Ten times farther: lines every 1, and 0.3 is now a gap.
    check(40, 0, {{3, 0.5}, {-2, 2.5}}, {{3.5, 0.5}, {0.3, 0.55}});
    // Circular: rings every 0.1 of the step, none on the straight lines' gaps.
    const double r = 0.3 / std::sqrt(2.0);
    check(4, 1, {{r, r}, {0.5, 0}}, {{0.25 / std::sqrt(2.0), 0.25 / std::sqrt(2.0)}});
}

TEST_F(GuiView, MissingFrameBuffersWantedByThePreferenceReplaceThePictureWithTheWarning)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = true;
    auto picture = [&] {
        v->RefreshEX(true);
        Pump();
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(v->ReadPixels(rgb, w, h));
        return rgb;
    };
    // Counts of text-grey (212) and grid-grey (77) pixels, and the rows the text-grey ones use.
    auto census = [&](const std::vector<unsigned char>& rgb, int& warning, int& grid, int& top, int& bottom) {
        warning = grid = 0;
        top = -1;
        bottom = 1 << 30;
        const int w = v->mWidth;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            if (rgb[i] == rgb[i + 1] && rgb[i] == rgb[i + 2] && std::abs(rgb[i] - 212) <= 2) {
                ++warning;
                const int y = int(i / 3) / w;
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
            grid += std::abs(rgb[i] - 77) <= 4 && rgb[i] == rgb[i + 2];
        }
    };
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
    FBO_cls::msbSupported = false;
    int warning = 0, grid = 0, top = 0, bottom = 0;
    census(picture(), warning, grid, top, bottom);
    EXPECT_GT(warning, 200) << "three lines of text";
    EXPECT_EQ(grid, 0) << "no scene behind the warning";
    // Centred: the text rows straddle the middle of the view.
    EXPECT_LT(bottom, v->mHeight / 2);
    EXPECT_GT(top, v->mHeight / 2);
    EXPECT_FALSE(GbGLLockDrawing);
    // Frame buffers off by the preference: the scene, with the reason in the message line.
    mMain->GetPCPreference()->mCUseFBO.mValue = 0;
    census(picture(), warning, grid, top, bottom);
    EXPECT_GT(grid, 100);
    EXPECT_TRUE(v->mStrLastMessage.StartsWith("FBO is not supported.")) << v->mStrLastMessage;
    FBO_cls::msbSupported = true;
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
}

TEST_F(GuiView, AChangedSelectionRedrawsTheOtherViewsOnce)
{
    MainGLCanvas_cls* v = View(0);
    MainGLCanvas_cls* other = View(1);
    mMain->mpCFrameMain->mpCTopHalfPanel->SplitPanel(4);  // all four views shown
    // Until the layout's own repaints have settled (a loaded machine delivers them late).
    auto settle = [&] {
        int last = -1;
        for (int i = 0; i < 100 && other->miPaintCount != last; ++i) {
            last = other->miPaintCount;
            Pump();
            wxMilliSleep(50);
            Pump();
        }
        return other->miPaintCount;
    };
    settle();
    ASSERT_TRUE(other->IsShownOnScreen());
    const int quiet = settle();
    v->RefreshEX(true);
    Pump();
    EXPECT_EQ(settle(), quiet) << "a plain repaint of view 0 leaves the others alone";
    v->mbSelectionChanged = true;
    v->RefreshEX(true);
    for (int i = 0; i < 100 && other->miPaintCount == quiet; ++i)
        Pump(2);
    EXPECT_FALSE(v->mbSelectionChanged);
    EXPECT_GT(other->miPaintCount, quiet) << "the redraw request reached the other views";
    const int after = settle();
    v->RefreshEX(true);
    Pump();
    EXPECT_EQ(settle(), after) << "once";
}

namespace {
// A light section as a project holds it: one parallel light that falls at 45 degrees towards -x
// (rotation pitch 45, yaw 180), enabled or not, casting shadows or not.
wxString OneFallingLightSection(bool enable, bool castShadow)
{
    wxString group = "-ParamGroup=LightSRC0 Rotation\ndimension=3\nlink=1\nexpression=0\nshy=0\n"
                     "strExpression=return x,y,z\nStart\n";
    const char* names[3] = {"x", "y", "z"};
    const int values[3] = {0, 45, 180};
    for (int k = 0; k < 3; ++k)
        group += wxString::Format("Parameter_%s\ntimeDepend=1\nperiodic=0\nitemnum 1\n0 0 %d 0 0 \n", names[k], values[k]);
    return wxString("---AllLightSource\nLightNumber=1\n---LightSRC 0\nLightSRC0Type=3\n") + "LightSRC0Enable=" +
           (enable ? "1" : "0") + "\nLightSRC0CastShadow=" + (castShadow ? "1" : "0") + "\n" + group +
           "--LightSRCEnd\n---AllLightSourceEnd\n";
}
}  // namespace

// The views' scene for shadows: a small sphere (type 0, radius 0.25) at (-0.5, 0, 0) over the
// top of a large one (type 1, radius 20) whose top at z = -1 is the ground, loaded and ready.
class GuiViewShadow : public GuiView {
protected:
    void LoadSphereOverGround()
    {
        {
            GrammerBase_cls& g = mMain->mpCDataLoader->GetGrammer();
            g.SetDataType(0);
            g.SetHeaderGrammer({0, 1});
            g.SetBodyGrammer({0, 7});
            mMain->mpCDataLoader->mReadAsSequence = 1;
            mMain->mpCDataLoader->SetLoadInfo();
            for (int f = 0; f < 2; ++f) {
                FILE* out = std::fopen(mDir.File(wxString::Format("shade%04d.dat", f).ToStdString()).c_str(), "wb");
                const float t = static_cast<float>(f), small[3] = {-0.5f, 0, 0}, ground[3] = {-1.5f, 0, -21};
                const int32_t n = 2, type0 = 0, type1 = 1;
                std::fwrite(&t, 4, 1, out);
                std::fwrite(&n, 4, 1, out);
                std::fwrite(small, 4, 3, out);
                std::fwrite(&type0, 4, 1, out);
                std::fwrite(ground, 4, 3, out);
                std::fwrite(&type1, 4, 1, out);
                std::fclose(out);
            }
            mMain->mpCDataLoader->OpenDataFile(wxString::FromUTF8(mDir.File("shade0000.dat")));
        }
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        ASSERT_NE(seq, nullptr);
        ASSERT_NE(seq->GetPCGLDrawData(), nullptr);
        ASSERT_NE(seq->GetPCGLDrawData()->GetShadowVolume(), nullptr);
        GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 1;  // each type with its own material
        const char* radius[2] = {"0.25", "20"};
        for (int t = 0; t < 2; ++t) {
            GLAttribute_cls* a = seq->GetPCGLAttribute(t);
            const wxString p = a->mStrPrefix;
            wxString text = "-BeginConfItem" + p + "GLAttrib\n" + p + wxString::Format("DrawType=%d\n", GLAttribute_cls::DRAW_SPHERE) +
                            p + "RadiusType=1\n" + p + "RadiusFactorForConst=" + radius[t] + "\n" + p + "CastShadow=" +
                            (t == 0 ? "1" : "0") + "\n" + p + "LightRecieve=1 1 1 1 1 1 1\n-EndConfItem\n";
            std::wistringstream in(text.ToStdWstring());
            std::wstring line;
            while (std::getline(in, line))
                a->ReadStrLine(in, line);
            ASSERT_EQ(a->GetDrawType(), GLAttribute_cls::DRAW_SPHERE);
        }
        MainGLCanvas_cls* v = View(0);
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        for (int i = 0; i < 200 && !mMain->IsTheIndexLoaded(0); ++i) {
            v->RefreshEX(true);
            Pump(2);
        }
        ASSERT_TRUE(mMain->IsTheIndexLoaded(0));
    }
    // Chooses a shadow type in the draw-option page's "Shadow" list, as the list's own event.
    void ChooseShadowType(unsigned type)
    {
        DrawOptionGUI_cls* gui = mMain->mpCDrawOption->mpCGUI;
        auto* list = static_cast<wxComboBox*>(gui->mpCPanel->GetPCwxWindow(gui->miShadow + 1));
        list->SetSelection(int(type));
        wxCommandEvent e(wxEVT_COMMAND_COMBOBOX_SELECTED, list->GetId());
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
        Pump(2);
    }
};

TEST_F(GuiViewShadow, TheProjectsLightsLightTheViewAndDriveItsShadowPass)
{
    ASSERT_NO_FATAL_FAILURE(LoadSphereOverGround());
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    GLDrawData_cls* drawer = seq->GetPCGLDrawData();
    MainGLCanvas_cls* v = View(0);
    ShadowVolume_cls::msCShadowType.mValue = 1;

    // Paints after reading the light section; gives the brightness (r + g + b) of the lit top of
    // the ground beside the small sphere, where gluProject puts it.
    auto paint = [&](const wxString& lightSection) {
        mMain->ReadProjectText(lightSection);
        drawer->GetShadowVolume()->mbUsed = false;
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        EXPECT_TRUE(v->mbParticlesReady);
        DrawnPicture picture;
        EXPECT_TRUE(picture.Read(v));
        const int b = picture.BrightnessAt(-1.5, 1, -1.025);
        EXPECT_GE(b, 0) << "the ground beside the sphere is in the picture";
        return b;
    };
    const int dark = paint(OneFallingLightSection(false, true));
    EXPECT_EQ(v->GetShadowLightCount(), 0) << "a disabled light casts no shadow";
    EXPECT_FALSE(drawer->GetShadowVolume()->mbUsed);
    const int lit = paint(OneFallingLightSection(true, false));
    EXPECT_EQ(v->GetShadowLightCount(), 0);
    EXPECT_FALSE(drawer->GetShadowVolume()->mbUsed) << "no shadow pass without a casting light";
    EXPECT_GT(lit, dark + 60) << "the project's light lights the ground";
    const int shadowed = paint(OneFallingLightSection(true, true));
    EXPECT_EQ(v->GetShadowLightCount(), 1);
    EXPECT_TRUE(drawer->GetShadowVolume()->mbUsed) << "the casting light runs the drawer's shadow pass";
    // The drawer got the light's direction of travel, down and towards -x, and its angles.
    EXPECT_EQ(drawer->miLightIndex, 0);
    EXPECT_NEAR(drawer->mdLightVector[0], -std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(drawer->mdLightVector[1], 0, 1e-5);
    EXPECT_NEAR(drawer->mdLightVector[2], -std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(drawer->mdLightParam[0], 180, 1e-2);
    EXPECT_NEAR(drawer->mdLightParam[1], 45, 1e-2);
    EXPECT_NEAR(shadowed, lit, 6) << "outside the shadow the ground stays lit";
    // The shadow itself: the light travels down and towards -x at 45 degrees, so the small sphere
    // at (-0.5, 0, 0) shades the ground at (-1.5, 0, -1). Without shadows that place is lit; with
    // the stencil shadow it keeps only the ambient part ("ShadowType=" 1) or takes the shadow colour
    // (black by default, "ShadowType=" 4).
    auto centre = [&](unsigned type) {
        ShadowVolume_cls::msCShadowType.mValue = type;
        mMain->ReadProjectText(OneFallingLightSection(true, true));
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        DrawnPicture picture;
        EXPECT_TRUE(picture.Read(v));
        return picture.BrightnessAt(-1.5, 0, -1.0);
    };
    const int unshaded = centre(0), ambientOnly = centre(1), painted = centre(4);
    EXPECT_GT(unshaded, 300) << "without shadows the place is lit";
    EXPECT_LT(ambientOnly, unshaded / 2) << "the shadow keeps only the ambient light";
    EXPECT_LT(painted, 10) << "the shadow colour paints the shadowed pixels";
    ShadowVolume_cls::msCShadowType.mValue = 0;
}

namespace {
// The window pixel (x right, y up) where GLU puts a world point for a camera of that pose, view
// angle (over the wider side) and clipping, in a viewport of w x h: the outside reference of the lens.
std::array<double, 3> LensPixel(const PositionAndDirection_cls& pose, double angle, double nearPlane, double farPlane,
                                int w, int h, const double* p)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The view angle spans the wider side of the picture.
    const double aspect = double(w) / h;
    if (aspect > 1)
        angle = 2 * std::atan(std::tan(angle * 3.14159 / 360) * aspect) * 180 / 3.14159;
    gluPerspective(angle, aspect, nearPlane, farPlane);
    GLdouble proj[16], model[16];
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const double* e = pose.mCPosition.mPos;
    const double* v = pose.mCDirection.mView;
    const double* u = pose.mCDirection.mUp;
    gluLookAt(e[0], e[1], e[2], e[0] + v[0], e[1] + v[1], e[2] + v[2], u[0], u[1], u[2]);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    const GLint viewport[4] = {0, 0, w, h};
    std::array<double, 3> out{};
    gluProject(p[0], p[1], p[2], model, proj, viewport, &out[0], &out[1], &out[2]);
    return out;
}

// The brightest pixel within radius of (x, y) (y up), and the distance from there to the centre
// of the bright pixels (over 150) around it.
std::pair<int, double> Brightest(const DrawnPicture& pic, double x, double y, int radius)
{
    int best = -1;
    double sx = 0, sy = 0, n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = int(x) + dx, py = int(y) + dy;
            if (px < 0 || py < 0 || px >= pic.w || py >= pic.h)
                continue;
            const unsigned char* c = &pic.rgb[3 * (size_t(py) * pic.w + px)];
            const int b = c[0] + c[1] + c[2];
            best = std::max(best, b);
            if (b > 150)
                sx += px + 0.5, sy += py + 0.5, n += 1;
        }
    return {best, n > 0 ? std::hypot(sx / n - x, sy / n - y) : 1e9};
}
}  // namespace

// Camera-path mode draws through the camera's lens: a "VAngle" key of 60 puts a particle where
// gluPerspective with 60 degrees puts it; "CareraLookAnchor=" aims at the anchor (a particle there
// lands in the middle); with a fish-eye "CameraGeometry=" the "FishEyeOffset=" pitches the view.
TEST_F(GuiView, CameraPathModeDrawsWithTheCameraLensAimAndDomeTilt)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    CameraPath_cls* camera = mMain->mpCCameraPath;
    AnchorPath_cls* anchor = mMain->mpCAnchorPath;
    const std::array<float, 3> particle{0.6f, -0.4f, 0.3f}, aim{1.0f, 1.0f, 0.0f};
    OpenPositionSeries(mMain, mDir, "lens", SamePositions({particle, aim}));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_TRUE(seq && seq->GetPCGLDrawData());
    GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
    a0->mCPointSize.mValue = 4;
    ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    for (int k = 0; k < 4; ++k)
        curve->mCConstantColor.mValues[k] = 1.0f;
    // A loaded machine reads slowly: wait for the frame, not for a number of paints.
    for (int i = 0; i < 3000 && !mMain->IsTheIndexLoaded(0); ++i) {
        v->RefreshEX(true);
        Pump(2);
    }
    ASSERT_TRUE(mMain->IsTheIndexLoaded(0));
    v->SetThisToBeActiveGL();
    PostMenuCommand(6142);  // link the view to the camera path
    Pump();
    ASSERT_EQ(v->GetDisplayMode(), 8);
    const double lens[3] = {60, 0.03, 5000};
    camera->propertyGroup->SetKeyFrame(lens, true, -1, -1);
    auto paint = [&](DrawnPicture& pic) {
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        ASSERT_TRUE(pic.Read(v));
    };
    DrawnPicture pic;
    paint(pic);
    EXPECT_FLOAT_EQ(camera->viewAngle, 60);
    const double p[3] = {particle[0], particle[1], particle[2]};
    const std::array<double, 3> at60 = LensPixel(camera->currentPose, 60, 0.03, 5000, pic.w, pic.h, p);
    const std::array<double, 3> at35 = LensPixel(camera->currentPose, 35, 0.03, 5000, pic.w, pic.h, p);
    ASSERT_GT(std::hypot(at60[0] - at35[0], at60[1] - at35[1]), 10) << "the two lenses must be told apart";
    const auto [bright, distance] = Brightest(pic, at60[0], at60[1], 4);
    EXPECT_GT(bright, 150) << "no particle where the 60 degree lens puts it";
    EXPECT_LE(distance, 2.0);
    EXPECT_LT(Brightest(pic, at35[0], at35[1], 1).first, 30) << "drawn with the view's own angle";

    // Aimed at the anchor: the particle at the anchor lands in the middle of the picture.
    const double anchorAt[3] = {aim[0], aim[1], aim[2]};
    anchor->translateGroup->SetKeyFrame(anchorAt, true, -1, -1);
    camera->lookAnchor.mValue = true;
    mMain->mpCTimeCtrl->SetFrameNative(0, 0);
    v->miPathFrame = -1;  // the path's pose is taken again, as after a frame change
    paint(pic);
    const auto [middle, off] = Brightest(pic, pic.w / 2.0, pic.h / 2.0, 4);
    EXPECT_GT(middle, 150) << "the anchor is not in the middle";
    EXPECT_LE(off, 2.0);
    // The keys of the rotation are untouched by the aiming.
    EXPECT_EQ(camera->rotationGroup->mvCParam[1].GetKeyNumber(), 1);

    // A fish-eye camera pitched by its dome tilt: the drawing pose is the path's turned by 20
    // degrees of pitch about its right vector.
    camera->lookAnchor.mValue = false;
    camera->cameraGeometry.mValue = 2;
    camera->fishEyeOffset.mValue = 20;
    v->miPathFrame = -1;
    v->UpdateCamera();
    Direction_cls expected = camera->currentPose.mCDirection;
    expected.RotateYPR(0, 20, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(v->mCCamera.mCDirection.mView[k], expected.mView[k], 1e-9) << k;
    EXPECT_NEAR(v->mCCamera.mCDirection.mView[0] * camera->currentPose.mCDirection.mView[0] +
                    v->mCCamera.mCDirection.mView[1] * camera->currentPose.mCDirection.mView[1] +
                    v->mCCamera.mCDirection.mView[2] * camera->currentPose.mCDirection.mView[2],
                std::cos(20 * 3.14159265 / 180), 1e-3);
    EXPECT_TRUE(v->IsFishEye()) << "the camera's geometry is drawn in camera-path mode";
}

// The light gizmos: the ring of light 0 is drawn where gluProject puts the light, in the gizmo
// colour; a pick-binding click on the ring selects that light for the Light Source Editor and
// for the item manipulator, whose quick input "T Y 2" then moves it by 2 in one undo step.
TEST_F(GuiView, LightGizmoIsDrawnAtTheLightAndAClickSelectsIt)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = true;
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    LightSRC_cls* light = lights->lights[1];
    // Light 1 in front of the default free camera, which looks at the origin.
    const double at[3] = {0.5, 0.5, 0.5};
    light->translateGroup->SetKeyFrame(at, true, -1, -1);
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    DrawnPicture pic;
    ASSERT_TRUE(pic.Read(v));
    double cx, cy, cz;
    gluProject(at[0], at[1], at[2], pic.model, pic.proj, pic.view, &cx, &cy, &cz);
    // The inner ring's radius on screen: 0.7 x 0.02 x the eye depth, seen through the projection.
    const double depth = -(pic.model[2] * at[0] + pic.model[6] * at[1] + pic.model[10] * at[2] + pic.model[14]);
    const double* r = v->mCCamera.mCDirection.mRight;
    const double ring[3] = {at[0] + 0.014 * depth * r[0], at[1] + 0.014 * depth * r[1], at[2] + 0.014 * depth * r[2]};
    double rx, ry, rz;
    gluProject(ring[0], ring[1], ring[2], pic.model, pic.proj, pic.view, &rx, &ry, &rz);
    const double radius = std::hypot(rx - cx, ry - cy);
    ASSERT_GT(radius, 3);
    int ringHits = 0;
    for (int a = 0; a < 360; a += 45) {
        const double x = cx + radius * std::cos(a * 3.14159265 / 180), y = cy + radius * std::sin(a * 3.14159265 / 180);
        const auto [b, d] = Brightest(pic, x, y, 2);
        ringHits += b > 200 ? 1 : 0;
    }
    EXPECT_GE(ringHits, 6) << "the gizmo ring is not around the light's projected place";
    // Twice the radius away there is no ring.
    int outside = 0;
    for (int a = 0; a < 360; a += 45)
        outside += Brightest(pic, cx + 2.2 * radius * std::cos(a * 3.14159265 / 180),
                             cy + 2.2 * radius * std::sin(a * 3.14159265 / 180), 1).first > 200 ? 1 : 0;
    EXPECT_LE(outside, 2);

    // The pick binding on the ring selects light 1.
    lights->SelectLight(0);
    const wxPoint click(int(rx), pic.view[3] - 1 - int(ry));
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.m_x = click.x;
    press.m_y = click.y;
    press.m_rightDown = true;
    press.m_shiftDown = true;
    press.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(press);
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    wxMouseEvent release(wxEVT_RIGHT_UP);
    release.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(release);
    Pump();
    EXPECT_EQ(v->miPickedObject, 11);
    EXPECT_EQ(lights->mSelectedLight, 1);
    ASSERT_EQ(MoveItem_cls::mspCSelectedObject, light);
    EXPECT_TRUE(light->IsSelected());
    EXPECT_TRUE(light->rootGroup->mbSelected) << "the light's rows are marked on the time line";

    // Quick input "T Y 2" moves the picked light by 2 along y, one undo step.
    v->SetThisToBeActiveGL();
    Pump();
    GCUndoList.Clear();
    for (int code : {int('T'), int('Y'), int('2'), int(WXK_RETURN)}) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(key);
        Pump(3);
    }
    EXPECT_NEAR(light->translateGroup->mvCParam[1].GetInterpolatedValue(-1, -1, false), 2.5, 1e-9);
    EXPECT_NEAR(light->translateGroup->mvCParam[0].GetInterpolatedValue(-1, -1, false), 0.5, 1e-9);
    PostMenuCommand(MenuCommandId::Undo);
    Pump();
    EXPECT_NEAR(light->translateGroup->mvCParam[1].GetInterpolatedValue(-1, -1, false), 0.5, 1e-9);
    MoveItem_cls::InitializeMoveItem();
    MoveItem_cls::SetSelection(nullptr);
}

// The camera-path glyph and the anchor cross take picks too: a pick-binding click where
// gluProject puts the camera selects the camera (pick name 0) for the item manipulator and its
// "Camera Path" rows; a click on the anchor's cross selects the anchor (1).
TEST_F(GuiView, CameraAndAnchorGlyphsArePickable)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = true;
    ASSERT_NE(v->GetDisplayMode(), 8) << "a free view draws the camera";
    CameraPath_cls* camera = mMain->mpCCameraPath;
    AnchorPath_cls* anchor = mMain->mpCAnchorPath;
    const double cameraAt[3] = {0.6, -0.4, 0.3}, anchorAt[3] = {-0.5, 0.5, -0.2};
    camera->translateGroup->SetKeyFrame(cameraAt, true, -1, -1);
    anchor->translateGroup->SetKeyFrame(anchorAt, true, -1, -1);
    struct Case {
        const double* at;
        int name;
        SceneObj_cls* object;
    };
    for (const Case& c : {Case{cameraAt, 0, camera}, Case{anchorAt, 1, anchor}}) {
        MoveItem_cls::SetSelection(nullptr);
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        DrawnPicture pic;
        ASSERT_TRUE(pic.Read(v));
        double x, y, z;
        gluProject(c.at[0], c.at[1], c.at[2], pic.model, pic.proj, pic.view, &x, &y, &z);
        ASSERT_GE(Brightest(pic, x, y, 3).first, 200) << "the glyph is drawn at the object, name " << c.name;
        wxMouseEvent press(wxEVT_RIGHT_DOWN);
        press.m_x = int(x);
        press.m_y = pic.view[3] - 1 - int(y);
        press.m_rightDown = true;
        press.m_shiftDown = true;
        press.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(press);
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        wxMouseEvent release(wxEVT_RIGHT_UP);
        release.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(release);
        Pump();
        EXPECT_EQ(v->miPickedObject, c.name);
        EXPECT_EQ(MoveItem_cls::mspCSelectedObject, c.object) << c.name;
        EXPECT_TRUE(c.object->IsSelected()) << c.name;
        EXPECT_EQ(camera->IsSelected(), c.name == 0);
    }
    EXPECT_EQ(mMain->mpCCameraPathGroup->mpCParamGroupGUI->GetBackgroundColour(), wxColour(255, 255, 96))
        << "the camera's folder lost the selection to the anchor";
    MoveItem_cls::InitializeMoveItem();
    MoveItem_cls::SetSelection(nullptr);
}

// The shadow settings from the draw-option page of the real window: "Shadow Volume" chosen in
// its "Shadow" list darkens the ground where the sphere's shadow falls (analytically at
// (-1.5, 0, -1)), "No Shadow" lights it again; "Q./Length" is enabled only with shadows, the shadow
// colour button and opacity field show from "Show Shadow" on and edit the shadow colour curve.
TEST_F(GuiViewShadow, ShadowsChosenOnTheDrawOptionPageDarkenTheShadowedPlace)
{
    ASSERT_NO_FATAL_FAILURE(LoadSphereOverGround());
    MainGLCanvas_cls* v = View(0);
    DrawOptionGUI_cls* gui = mMain->mpCDrawOption->mpCGUI;
    ASSERT_NE(gui, nullptr);
    MultiInputPanel_cls* p = gui->mpCPanel;
    ASSERT_NE(ShadowVolume_cls::mspCColor, nullptr);
    EXPECT_EQ(gui->mpCShadowColor->GetPCColorCurve(), ShadowVolume_cls::mspCColor) << "linked by the window";
    auto pick = [&](unsigned type) {
        ChooseShadowType(type);
        EXPECT_EQ(ShadowVolume_cls::msCShadowType.mValue, type);
        EXPECT_EQ(p->GetPCwxWindow(gui->miQLength + 1)->IsEnabled(), type != 0);
        EXPECT_EQ(gui->mpCShadowColor->IsShown(), type > 1);
        mMain->ReadProjectText(OneFallingLightSection(true, true));
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        DrawnPicture picture;
        EXPECT_TRUE(picture.Read(v));
        return picture.BrightnessAt(-1.5, 0, -1.0);
    };
    const int unshaded = pick(0), shaded = pick(1);
    EXPECT_GT(unshaded, 300) << "without shadows the place is lit";
    EXPECT_LT(shaded, unshaded / 2) << "the shadow keeps only the ambient light";
    EXPECT_GT(pick(0), 300);

    // "Show Shadow": the opacity field edits the shadow colour's alpha, one undo step.
    pick(2);
    auto* opacity = static_cast<wxTextCtrl*>(p->GetPCwxWindow(gui->miShadowOpacity));
    EXPECT_TRUE(opacity->IsShown());
    GCUndoList.Clear();
    opacity->ChangeValue("0.5");
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(opacity->GetId());
    enter.SetEventObject(opacity);
    opacity->GetEventHandler()->ProcessEvent(enter);
    Pump(2);
    EXPECT_FLOAT_EQ(ShadowVolume_cls::mspCColor->mCConstantColor.mValues[3], 0.5f);
    GCUndoList.UndoCurrent();
    EXPECT_FLOAT_EQ(ShadowVolume_cls::mspCColor->mCConstantColor.mValues[3], 1.0f);
    pick(0);
}

// Tests that send real X input run alone on the display.
class GuiSerialViewShadow : public GuiViewShadow {};

// The shadow colour button of the draw-option page takes a click on its colour part with the
// pointer: with "Mark Shadow" the shadowed ground takes the colour picked there.
TEST_F(GuiSerialViewShadow, ShadowColourButtonTakesAClickOnItsColour)
{
    ASSERT_NO_FATAL_FAILURE(LoadSphereOverGround());
    MainGLCanvas_cls* v = View(0);
    DrawOptionGUI_cls* gui = mMain->mpCDrawOption->mpCGUI;
    ASSERT_NE(gui, nullptr);
    ChooseShadowType(4);  // "Mark Shadow": the shadowed pixels take the shadow colour
    ASSERT_EQ(ShadowVolume_cls::msCShadowType.mValue, 4u);
    ASSERT_TRUE(gui->mpCShadowColor->IsShown());
    pointer::PickColour(gui->mpCShadowColor, {0.8f, 0.1f, 0.2f}, "Shadow colour", [this] { Pump(2); });
    EXPECT_EQ(gui->mpCShadowColor->GetPCColorCurve(), ShadowVolume_cls::mspCColor);
    mMain->ReadProjectText(OneFallingLightSection(true, true));
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    DrawnPicture picture;
    ASSERT_TRUE(picture.Read(v));
    const unsigned char* shadowed = picture.At(-1.5, 0, -1.0);
    ASSERT_NE(shadowed, nullptr);
    EXPECT_NEAR(shadowed[0], 204, 3) << "the shadow colour's red";
    EXPECT_NEAR(shadowed[1], 26, 3);
    EXPECT_NEAR(shadowed[2], 51, 3);
    ShadowVolume_cls::msCShadowType.mValue = 0;
}

namespace {
// Parallel lights of strength 0.4 that fall at 45 degrees, towards -x (yaw 180) or +x (yaw 0),
// as a project holds them.
struct FallingLight {
    bool enable, castShadow;
    int yaw;
};
wxString FallingLightsSection(const std::vector<FallingLight>& lights)
{
    wxString text = wxString::Format("---AllLightSource\nLightNumber=%d\n", int(lights.size()));
    for (size_t i = 0; i < lights.size(); ++i) {
        text += wxString::Format("---LightSRC %d\nLightSRC%dType=3\nLightSRC%dEnable=%d\nLightSRC%dCastShadow=%d\n", int(i),
                                 int(i), int(i), lights[i].enable ? 1 : 0, int(i), lights[i].castShadow ? 1 : 0);
        text += wxString::Format("-ParamGroup=LightSRC%d Rotation\ndimension=3\nlink=1\nexpression=0\nshy=0\n"
                                 "strExpression=return x,y,z\nStart\n",
                                 int(i));
        const char* names[3] = {"x", "y", "z"};
        const int values[3] = {0, 45, lights[i].yaw};
        for (int k = 0; k < 3; ++k)
            text += wxString::Format("Parameter_%s\ntimeDepend=1\nperiodic=0\nitemnum 1\n0 0 %d 0 0 \n", names[k], values[k]);
        // Both at 0.4, so that two of them and the ambient light stay below white (light 1
        // starts at a tenth).
        text += wxString::Format("-ParamGroup=LightSRC%d Strength\ndimension=1\nlink=1\nexpression=0\nshy=0\n"
                                 "strExpression=return x\nStart\nParameter_Strength\ntimeDepend=1\nperiodic=0\n"
                                 "itemnum 1\n0 0 0.4 0 0 \n",
                                 int(i));
        text += "--LightSRCEnd\n";
    }
    return text + "---AllLightSourceEnd\n";
}
}  // namespace

// Two shadow-casting lights on a view drawn off screen: each light's own shadow takes only that
// light away, so each shadowed place keeps the other light, as bright as that light alone makes
// it. Each light's shadow is found where casting it alone darkens the ground most.
TEST_F(GuiViewShadow, TwoShadowCastingLightsEachTakeOnlyTheirOwnLightAway)
{
    ASSERT_NO_FATAL_FAILURE(LoadSphereOverGround());
    MainGLCanvas_cls* v = View(0);
    v->mCShowNavigator.mValue = false;
    v->mCShowMessage.mValue = false;
    // Drawn off screen: the stereo controller on, with the eye at the camera ("No Parallax").
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    struct Guard {
        StereoGram_cls* s;
        ~Guard()
        {
            s->SetToDefault();
            ShadowVolume_cls::msCShadowType.mValue = 0;
        }
    } guard{stereo};
    ASSERT_TRUE(stereo->mCConfList.ReadStrLineAll("StereogramType=1"));
    ShadowVolume_cls::msCShadowType.mValue = 1;
    int w = 0, h = 0;
    // The brightness (r + g + b) of every pixel after reading the light section.
    auto picture = [&](const std::vector<FallingLight>& lights) {
        mMain->ReadProjectText(FallingLightsSection(lights));
        const int before = v->miPaintCount;
        v->RefreshEX(true);
        for (int i = 0; i < 400 && v->miPaintCount == before; ++i)
            Pump(2);
        EXPECT_TRUE(v->IsDrawingOffscreen());
        std::vector<unsigned char> rgb;
        EXPECT_TRUE(v->ReadPixels(rgb, w, h));
        std::vector<int> b(rgb.size() / 3);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
        return b;
    };
    const std::vector<int> unshaded = picture({{true, false, 180}, {true, false, 0}});
    const std::vector<int> leftAlone = picture({{true, false, 180}, {false, false, 0}});
    const std::vector<int> rightAlone = picture({{false, false, 180}, {true, false, 0}});
    // The centre of a light's shadow on the ground: the middle of the pixels below the small
    // sphere (whose own dark side is left out) that it darkens by 40 or more.
    const double sphereBottom[3] = {-0.5, 0, -0.3};
    const int below = int(LensPixel(v->mCCamera, v->mCPerspective.mViewAngle, v->mCPerspective.mNear,
                                    v->mCPerspective.mFar, w, h, sphereBottom)[1]);
    ASSERT_GT(below, 20);
    auto shadowOf = [&](const std::vector<int>& cast) {
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < below; ++y)
            for (int x = 0; x < w; ++x)
                if (unshaded[size_t(y) * w + x] - cast[size_t(y) * w + x] >= 40)
                    sx += x, sy += y, n += 1;
        EXPECT_GT(n, 20) << "the light casts a shadow";
        return n > 0 ? size_t(std::lround(sy / n)) * w + size_t(std::lround(sx / n)) : size_t(0);
    };
    const size_t shadowLeft = shadowOf(picture({{true, true, 180}, {true, false, 0}}));
    const size_t shadowRight = shadowOf(picture({{true, false, 180}, {true, true, 0}}));
    ASSERT_NE(shadowLeft, shadowRight);
    const std::vector<int> both = picture({{true, true, 180}, {true, true, 0}});
    EXPECT_EQ(v->GetShadowLightCount(), 2);
    EXPECT_LT(both[shadowLeft], unshaded[shadowLeft] - 40) << "the light towards -x is taken away at its shadow";
    EXPECT_LT(both[shadowRight], unshaded[shadowRight] - 40) << "the light towards +x is taken away at its shadow";
    EXPECT_NEAR(both[shadowLeft], rightAlone[shadowLeft], 24) << "the light towards +x still lights the first shadow";
    EXPECT_NEAR(both[shadowRight], leftAlone[shadowRight], 24) << "the light towards -x still lights the second shadow";
}
