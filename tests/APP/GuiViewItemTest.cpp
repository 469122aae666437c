// Picks and the item manipulator in the real main window (under Xvfb): the pick binding over
// the drawn particles, drags, navigator buttons and quick input keys on a selected object, the
// manipulator's guides, and the light, camera and anchor glyphs picked in the view.
#include "GuiViewFixture.h"

using namespace guiview;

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
    if (!WaitForLoadedFrame(main, 0, pump, [v] { v->RefreshEX(true); }))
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
    std::vector<unsigned char> rgb;
    int w = 0, hh = 0;
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, hh));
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
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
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
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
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

TEST_F(GuiView, TheSelectedItemShowsTheGuideOfTheManipulatorMode)
{
    ResetManipulator();
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    auto red = [&]() {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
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
    ASSERT_TRUE(PaintAndWait(v, [&] { Pump(); }));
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
    ASSERT_TRUE(ReadLastPaint(v, rgb, w, h));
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
}
