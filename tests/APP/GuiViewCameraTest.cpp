// The views' cameras in the real main window (under Xvfb): drags and the wheel with one undo
// step each, axis views, the camera update and export, camera-path mode with its keys and its
// lens, and the stereo eyes drawn off screen.
#include "GuiViewFixture.h"
#include "PARAM/PlayCtrlGUI.h"
#include "WIDGET/ControlsEX.h"

using namespace guiview;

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

// An inertia turn (Control + left drag) runs on by itself; the abort button pressed during it:
// the next paint starts with the abort pending and stops the turn.
TEST_F(GuiView, AnAbortPendingAsAPaintBeginsStopsTheInertiaTurn)
{
    MainGLCanvas_cls* v = View(0);
    v->SetThisToBeActiveGL();
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_MOTION, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.m_x = type == wxEVT_LEFT_DOWN ? 50 : 70, e.m_y = 50;
        e.m_leftDown = type != wxEVT_LEFT_UP, e.m_controlDown = true;
        e.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(e);
    }
    ASSERT_TRUE(v->mbRefreshRequest);
    PositionAndDirection_cls turning = v->mCFreeCamera;
    Pump();
    ASSERT_FALSE(NearPose(v->mCFreeCamera, turning, 1e-6)) << "the inertia turn did not run";
    // The play-control row's abort button, as its click sends it.
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, row->mpCAbort->GetId());
    press.SetEventObject(row->mpCAbort);
    row->mpCAbort->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(PaintAndWait(v, [&] { Pump(); }));
    EXPECT_FALSE(v->mbRefreshRequest);
    const PositionAndDirection_cls stopped = v->mCFreeCamera;
    const int paints = v->miPaintCount;
    Pump();
    EXPECT_TRUE(NearPose(v->mCFreeCamera, stopped)) << "the view keeps turning";
    EXPECT_LE(v->miPaintCount, paints + 1);
}

TEST_F(GuiView, CameraUpdateAxisCameraAngleLimitAndExportCamera)
{
    MainGLCanvas_cls* v = View(0);
    // Mode 3 with pivot (1, 2, 3) and GLOrthoScale= 5: the camera stands at (1, -3, 3).
    MainGLCanvas_cls::msCAnchorPosOrtho = Position_cls(1, 2, 3);
    v->mCCameraProperty.mCOrthoScale.mValue = 5;
    v->SetDisplayMode(3, false);
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(1); }));  // the paint sets the drawn camera
    EXPECT_DOUBLE_EQ(v->mCCamera.mCPosition.mPos[0], 1);
    EXPECT_DOUBLE_EQ(v->mCCamera.mCPosition.mPos[1], -3);
    EXPECT_DOUBLE_EQ(v->mCCamera.mCPosition.mPos[2], 3);
    EXPECT_TRUE(v->GetCCameraStructure(0).mbOrthographic);
    // A perspective view stops at 120 degrees and says so; a fish-eye takes the angle.
    v->SetDisplayMode(0, false);
    v->mCCameraProperty.mCPersAngle.mValue = 150;
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(1); }));  // and the message line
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
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(1); }));
    const double* p = v->mCCamera.mCPosition.mPos;
    double to[3] = {1 - p[0], 1 - p[1], -p[2]};
    double n = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(v->mCCamera.mCDirection.mView[i], to[i] / n, 1e-12);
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
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(1); }));  // the drawn camera is set by a paint after the drag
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
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(2); }, [&] { v->RefreshEX(true); }));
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

// Stereo on: each eye is drawn into its own buffer with its own camera and the eyes are composed
// on the view. The one-eye pictures are the oracle for the compositions of both.
TEST_F(GuiView, StereoEyesAreDrawnOffScreenAndComposed)
{
    StereoGram_cls* stereo = GCClassProvider.GetPCStereogram();
    MainGLCanvas_cls* v = View(0);
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
    stereo->mpCParamGroup->mvCParam[0].mvKey[0].mValue = 1.5;  // one key: the distance of the whole scene
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 2;
    // The direct picture, painted while stereo is still off.
    int w = 0, h = 0;
    std::vector<unsigned char> plain;
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, plain, w, h));
    stereo->mCStereogramType.mValue = 1;
    auto picture = [&](unsigned type, bool flip) {
        stereo->mCStereogramEye.mValue = type;
        stereo->mCFlip.mValue = flip;
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
        return rgb;
    };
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
    std::vector<unsigned char> again;
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, again, w, h));
    // The same picture below the status line (whose paint time changes).
    const size_t below = size_t(w) * (h - 30) * 3;
    EXPECT_TRUE(std::equal(again.begin(), again.begin() + long(below), plain.begin()));
    EXPECT_TRUE(v->mStrLastMessage.empty());
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 3;
}
