// View 0 and the shortcut table in the real main window (under Xvfb): the view-direction keys turn
// view 0 and its "Point of View" box, the view's popup shows the table's keys, "Toggle
// Perspective" in a camera-path view switches the camera path's lens, scripts read the anchor
// path's and the Object filters' poses (this frame's, and the next step's for the next frame's
// preparation), the item manipulator follows frame steps and undo, and the navigator's arrows
// carry their heads.
#include "APP/FrameMain.h"
#include "APP/GLExtraFrame.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/Shortcut.h"
#include "APP/TopHalfPanel.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "LUA/LuaReadSnapData.h"
#include "MainWindowHarness.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMsgBox.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/MoveItem.h"
#include "VIEW/Navigators.h"
#include "PaintWait.h"
#include <GL/glu.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace {
class GuiViewKeys : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}));
        StartShownMain();
        // The keyed values' time is a static: a window of an earlier test may have moved it.
        Parameters_cls::msCurrentDoubleIndex = mMain->mpCTimeCtrl->GetDoubleIndex(-1, 0, 0);
        ASSERT_NE(View(), nullptr);
        Painted();
        GCUndoList.Clear();
    }
    void TearDown() override { End(); }

    MainGLCanvas_cls* View(int i = 0) { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(i); }
    // Asks view 0 for a paint and serves events until it has painted.
    void Painted()
    {
        MainGLCanvas_cls* v = View();
        ASSERT_TRUE(PaintAndWait(v, [this] { Pump(); })) << "view 0 did not paint";
    }
    // A key pressed in view 0, as the view receives it from the toolkit.
    void Key(int code, int modifiers = 0)
    {
        wxKeyEvent key = KeyDownEvent(View(), code, modifiers);
        View()->GetEventHandler()->ProcessEvent(key);
        Pump();
    }
    // A command of the view's popup menu, as the menu sends it to the view.
    void PopupCommand(int id)
    {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(View());
        View()->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    // The ground grid in the picture (grey pixels: r = g = b above 40): the longest grey run of the
    // rows around the middle, as a share of the width, and the grey pixels inside the upper left
    // quarter (its border rows and columns left out).
    struct Grid {
        double middleRow = 0;
        int quarter = 0;
    };
    Grid GridSeen()
    {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(View(), [&] { Pump(); }, rgb, w, h));
        auto grey = [&](int x, int y) {
            const unsigned char* p = &rgb[3 * (size_t(y) * w + x)];
            return p[0] > 40 && p[0] == p[1] && p[1] == p[2];
        };
        Grid g;
        for (int y = h / 2 - 2; y <= h / 2 + 2; ++y) {
            int n = 0;
            for (int x = 0; x < w; ++x)
                n += grey(x, y);
            g.middleRow = std::max(g.middleRow, double(n) / w);
        }
        for (int y = h / 2 + h / 16; y < h - h / 16; ++y)
            for (int x = w / 16; x < w / 2 - w / 16; ++x)
                g.quarter += grey(x, y);
        return g;
    }

    RecordingMsgBox mBoxes;
};

// A script's view of the poses: "x, y, z" of what = "position" for a name, from this frame's set
// (main) or from the set of the next frame's preparation (sub), through the scripts' own function.
std::vector<double> ScriptPosition(const std::string& name, bool sub)
{
    LuaReadSnapData_cls reader;
    const wxString chunk = "function f() return C.GetObjectInfo('" + wxString::FromUTF8(name) + "', 'position') end";
    if (sub)
        reader.OpenLuaBaseSubThread(chunk);
    else
        reader.OpenLuaBase(chunk);
    lua_State* L = sub ? reader.GetLuaStateSubThread() : reader.GetLuaState();
    std::vector<double> out;
    if (!L)
        return out;
    lua_settop(L, 0);
    lua_getglobal(L, "f");
    if (LuaBase_cls::PCall(L, 0, LUA_MULTRET) == LUA_OK)
        for (int i = 1; i <= lua_gettop(L); ++i)
            out.push_back(lua_tonumber(L, i));
    return out;
}
}  // namespace

// 0, 1, Ctrl+1, 3, Ctrl+3, 7, Ctrl+7 on the main keys and the keypad set view 0's direction as the
// shortcut table binds them, and its "Point of View" box follows; the picture turns with it (the
// ground grid seen edge-on from an axis beside it lies on the middle rows, seen from above it
// fills the view). Pressed in another view, the keys still turn view 0.
TEST_F(GuiViewKeys, ViewDirectionKeysTurnViewZeroAndItsModeBox)
{
    struct Case {
        int key, modifiers, mode;
    };
    const Case cases[] = {
        {'1', 0, 1}, {WXK_NUMPAD1, 0, 1}, {'1', wxMOD_CONTROL, 2}, {WXK_NUMPAD1, wxMOD_CONTROL, 2},
        {'3', 0, 3}, {WXK_NUMPAD3, 0, 3}, {'3', wxMOD_CONTROL, 4}, {WXK_NUMPAD3, wxMOD_CONTROL, 4},
        {'7', 0, 6}, {WXK_NUMPAD7, 0, 6}, {'7', wxMOD_CONTROL, 5}, {WXK_NUMPAD7, wxMOD_CONTROL, 5},
        {'0', 0, 0}, {WXK_NUMPAD0, 0, 0},
    };
    MainGLCanvas_cls* v = View();
    GLCanvasCtrl_cls* panel = v->mpCParentPanel;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
        // Start from another direction, so that each key has something to change.
        v->SetDisplayMode(c.mode == 4 ? 3 : 4, false);
        Key(c.key, c.modifiers);
        EXPECT_EQ(v->GetDisplayMode(), c.mode);
        EXPECT_EQ(panel->mpCPointOfView->GetValue(), GLCanvasCtrl_cls::msModeNames[c.mode]);
        EXPECT_EQ(v->IsOrthographic(), c.mode != 0);
    }

    // The picture: "From -X to +X" sees the ground grid edge-on, as one line across the middle,
    // and nothing above it; from above (Ctrl+7) the grid covers the view. (Only the grid is drawn:
    // no text, gizmos or navigator.)
    v->mCShowMessage.mValue = v->mCShowItems.mValue = v->mCShowNavigator.mValue = false;
    Key('1');
    Painted();
    Grid grid = GridSeen();
    EXPECT_GT(grid.middleRow, 0.95);
    EXPECT_EQ(grid.quarter, 0);
    Key('7', wxMOD_CONTROL);
    Painted();
    grid = GridSeen();
    EXPECT_GT(grid.quarter, 200);

    // With four views, a key pressed in view 1 turns view 0, not view 1.
    Post(MenuCommandId::SplitFirst + 3);
    MainGLCanvas_cls* other = View(1);
    const int otherMode = other->GetDisplayMode();
    wxKeyEvent key = KeyDownEvent(other, '3');
    other->GetEventHandler()->ProcessEvent(key);
    Pump();
    EXPECT_EQ(v->GetDisplayMode(), 3);
    EXPECT_EQ(other->GetDisplayMode(), otherMode);
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// "Toggle Perspective" (the key 5 and the popup entry): in a camera-path view it switches the
// camera path's "CameraGeometry=" and asks the camera dialog to refresh (6038); the view's own
// "GLGeometry=" stays. Back in a free view it switches the view's own geometry. The projection the
// scene is drawn with follows (orthographic: the last row of GL's projection matrix is 0 0 0 1).
TEST_F(GuiViewKeys, TogglePerspectiveSwitchesTheCameraPathsLensInACameraPathView)
{
    MainGLCanvas_cls* v = View();
    CameraPath_cls* path = mMain->mpCCameraPath;
    ASSERT_NE(path, nullptr);
    int refreshes = 0;
    mMain->mpCFrameMain->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { ++refreshes, e.Skip(); }, 6038);
    // The projection matrix GL held while the scene was drawn (read back by the manipulator).
    auto orthographic = [&]() {
        Painted();
        const double* projection = MoveItem_cls::mMatrixProjection;
        return projection[15] == 1.0 && projection[11] == 0.0;
    };
    PopupCommand(6138);  // "Move to Cam Pos"
    ASSERT_EQ(v->GetDisplayMode(), 8);
    ASSERT_EQ(path->cameraGeometry.mValue, 0);
    EXPECT_FALSE(orthographic());
    const int viewGeometry = v->mCGLGeometry.mValue;
    refreshes = 0;
    Key('5');
    EXPECT_EQ(path->cameraGeometry.mValue, 1);
    EXPECT_EQ(v->mCGLGeometry.mValue, viewGeometry);
    EXPECT_GE(refreshes, 1);
    EXPECT_TRUE(orthographic());
    // The popup's entry does the same: back to perspective.
    PopupCommand(6144);
    EXPECT_EQ(path->cameraGeometry.mValue, 0);
    EXPECT_FALSE(orthographic());
    // A free view switches its own geometry; the camera path keeps its lens.
    PopupCommand(6142);  // "Link/Unlink to Cam"
    ASSERT_EQ(v->GetDisplayMode(), 0);
    Key(WXK_NUMPAD5);
    EXPECT_EQ(v->mCGLGeometry.mValue, 1);
    EXPECT_EQ(path->cameraGeometry.mValue, 0);
    EXPECT_TRUE(orthographic());
}

// "Unlink but view remains here" a few frames after "Link/Unlink to Cam", with the camera path
// keyed so that its camera does not look at the pivot there: the free view draws the picture the
// camera-path view drew (only the grid is drawn: no text, gizmos or navigator, since a free view
// shows the path's camera), from the pose of that frame.
TEST_F(GuiViewKeys, UnlinkButViewRemainsHereDrawsTheCameraPathsPictureOfThisFrame)
{
    MainGLCanvas_cls* v = View();
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    CameraPath_cls* path = mMain->mpCCameraPath;
    ASSERT_NE(path, nullptr);
    ASSERT_GT(clock->miTimeMaxFrame, 2);
    v->mCShowMessage.mValue = v->mCShowItems.mValue = v->mCShowNavigator.mValue = false;
    // The camera slides sideways along the keys and keeps its rotation (it does not look at the
    // anchor): away from the start it looks past the pivot at the origin.
    path->lookAnchor.mValue = false;
    const double start[3] = {-3, 0, 3}, end[3] = {1, -4, 3};
    path->translateGroup->SetKeyFrame(start, true, 0.0, -1);
    path->translateGroup->SetKeyFrame(end, true, clock->GetDoubleIndex(3, 0, 0), -1);
    clock->SetFrameCommand(0, clock->miFrame);
    Painted();
    PopupCommand(6142);  // "Link/Unlink to Cam"
    ASSERT_EQ(v->GetDisplayMode(), 8);
    clock->SetFrameCommand(2, clock->miFrame);
    Pump();
    ASSERT_EQ(clock->miFrame, 2);
    std::vector<unsigned char> before, after;
    int w = 0, h = 0, w2 = 0, h2 = 0;
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, before, w, h));
    const PositionAndDirection_cls drawn = v->mCCamera;
    // The drawn pose: the path's at frame 2, not looking at the pivot.
    const double* pivot = MainGLCanvas_cls::msCAnchorPos.mPos;
    double toPivot[3], length = 0, cosine = 0;
    for (int k = 0; k < 3; ++k) {
        toPivot[k] = pivot[k] - drawn.mCPosition.mPos[k];
        length += toPivot[k] * toPivot[k];
    }
    for (int k = 0; k < 3; ++k)
        cosine += toPivot[k] / std::sqrt(length) * drawn.mCDirection.mView[k];
    ASSERT_LT(cosine, std::cos(10 * M_PI / 180)) << "the camera looks at the pivot: nothing to keep";
    EXPECT_GT(std::fabs(drawn.mCPosition.mPos[1]), 0.5) << "the pose of frame 0, not of frame 2";

    PopupCommand(6143);  // "Unlink but view remains here"
    ASSERT_EQ(v->GetDisplayMode(), 0);
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, after, w2, h2));
    ASSERT_EQ(w2, w);
    ASSERT_EQ(h2, h);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(v->mCCamera.mCPosition.mPos[k], drawn.mCPosition.mPos[k], 1e-9) << k;
        EXPECT_NEAR(v->mCCamera.mCDirection.mView[k], drawn.mCDirection.mView[k], 1e-6) << k;
        EXPECT_NEAR(v->mCCamera.mCDirection.mUp[k], drawn.mCDirection.mUp[k], 1e-6) << k;
    }
    size_t grey = 0, differ = 0;
    for (size_t i = 0; i + 2 < before.size(); i += 3) {
        grey += before[i] > 40 && before[i] == before[i + 1] && before[i + 1] == before[i + 2];
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(before[i + c]) - int(after[i + c])));
        differ += d > 24;
    }
    EXPECT_GT(grey, 200u) << "the grid is not in the picture";
    EXPECT_LE(differ, before.size() / 3 / 500) << differ << " of " << before.size() / 3 << " pixels differ";
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// Scripts read the anchor path's keyed pose under "anchorpath" and an Object filter's under its
// name, for the frame being drawn; the set of the next frame's preparation holds the poses of the
// next step, which are those the scripts of the next frame then read as the frame's own.
TEST_F(GuiViewKeys, ScriptsReadTheAnchorPathAndObjectFiltersAndTheNextStepsPoses)
{
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    ASSERT_GT(clock->miTimeMaxFrame, 1);
    Post(6096);  // Filter > Object > Object
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 1);
    SceneObj_cls* object = objects->GetPCBase(0)->GetPCData();
    ASSERT_EQ(object->GetLabel(), "Object00");
    // Keys at the first and the last frame: every step in between has its own place.
    const double a0[3] = {5, 0, 0}, a1[3] = {9, 4, 0}, o0[3] = {1, 2, 3}, o1[3] = {-3, 6, 3};
    mMain->mpCAnchorPath->translateGroup->SetKeyFrame(a0, true, 0.0, -1);
    mMain->mpCAnchorPath->translateGroup->SetKeyFrame(a1, true, 1.0, -1);
    object->translateGroup->SetKeyFrame(o0, true, 0.0, -1);
    object->translateGroup->SetKeyFrame(o1, true, 1.0, -1);
    Painted();
    auto near = [](const std::vector<double>& got, const double* want) {
        if (got.size() != 3)
            return ::testing::AssertionFailure() << got.size() << " values";
        for (int k = 0; k < 3; ++k)
            if (std::fabs(got[k] - want[k]) > 1e-4)
                return ::testing::AssertionFailure() << k << ": " << got[k] << " instead of " << want[k];
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(near(ScriptPosition("anchorpath", false), a0));
    EXPECT_TRUE(near(ScriptPosition("Object00", false), o0));
    // The next step's poses: away from the keyed start, and what the next frame reads as its own.
    const std::vector<double> anchorNext = ScriptPosition("anchorpath", true);
    const std::vector<double> objectNext = ScriptPosition("Object00", true);
    ASSERT_EQ(anchorNext.size(), 3u);
    ASSERT_EQ(objectNext.size(), 3u);
    EXPECT_GT(anchorNext[0], a0[0]);
    EXPECT_GT(objectNext[1], o0[1]);
    Key(WXK_RIGHT);  // "Next Frame"
    Painted();
    EXPECT_TRUE(near(ScriptPosition("anchorpath", false), anchorNext.data()));
    EXPECT_TRUE(near(ScriptPosition("Object00", false), objectNext.data()));

    // A camera-path view: "camera" of the next frame's set is where the camera path's keys put
    // the camera at the next step, again what the next frame's own "camera" then reads.
    const double c0[3] = {0, -10, 0}, c1[3] = {0, -10, 8};
    mMain->mpCCameraPath->translateGroup->SetKeyFrame(c0, true, 0.0, -1);
    mMain->mpCCameraPath->translateGroup->SetKeyFrame(c1, true, 1.0, -1);
    PopupCommand(6138);  // "Move to Cam Pos"
    Painted();
    const std::vector<double> cameraNext = ScriptPosition("camera", true);
    ASSERT_EQ(cameraNext.size(), 3u);
    EXPECT_GT(cameraNext[2], ScriptPosition("camera", false).at(2));
    Key(WXK_RIGHT);
    Painted();
    EXPECT_TRUE(near(ScriptPosition("camera", false), cameraNext.data()));
    EXPECT_TRUE(near(ScriptPosition("camerapath", false), cameraNext.data()));
}

// The item manipulator reads the selected object again when the time moves: after a frame step
// its guide stands at the object's place of the new frame, and after undo of a drag's keys at the
// place the keys give again.
TEST_F(GuiViewKeys, TheManipulatorFollowsFrameStepsAndUndo)
{
    Navigators_cls::msManipulatorMode = 0;
    Navigators_cls::msDragMode = -1;
    LightSRC_cls* light = mMain->mpCLightSRCCtrl->lights[0];
    const double p0[3] = {1, 0, 0}, p1[3] = {1, 4, 0};
    light->translateGroup->SetKeyFrame(p0, true, 0.0, -1);
    light->translateGroup->SetKeyFrame(p1, true, 1.0, -1);
    mMain->SelectObject(light->pickId, 0);
    Pump();
    ASSERT_EQ(MoveItem_cls::mspCSelectedObject, light);
    Painted();
    auto guideAtLight = [&]() {
        ::testing::AssertionResult r = ::testing::AssertionSuccess();
        for (int k = 0; k < 3; ++k) {
            const double want = light->translateGroup->mvCParam[k].CalcInterpolatedValue(-1, -1, false);
            if (std::fabs(MoveItem_cls::msSelectedItemPos[k] - want) > 1e-9)
                return ::testing::AssertionFailure()
                       << k << ": guide at " << MoveItem_cls::msSelectedItemPos[k] << ", light at " << want;
        }
        return r;
    };
    EXPECT_TRUE(guideAtLight());
    EXPECT_DOUBLE_EQ(MoveItem_cls::msSelectedItemPos[1], 0);
    Key(WXK_RIGHT);  // "Next Frame"
    Painted();
    EXPECT_GT(MoveItem_cls::msSelectedItemPos[1], 0);
    EXPECT_TRUE(guideAtLight());

    // A Shift drag moves the light and keys it; Ctrl+Z takes the keys back, and the guide with them.
    MainGLCanvas_cls* v = View();
    const double before[3] = {MoveItem_cls::msSelectedItemPos[0], MoveItem_cls::msSelectedItemPos[1],
                              MoveItem_cls::msSelectedItemPos[2]};
    GCUndoList.Clear();
    auto mouse = [&](wxEventType type, int x, int y, bool down) {
        wxMouseEvent e(type);
        e.m_x = x, e.m_y = y, e.m_leftDown = down, e.m_shiftDown = true;
        e.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(e);
    };
    mouse(wxEVT_LEFT_DOWN, 200, 200, true);
    mouse(wxEVT_MOTION, 280, 170, true);
    mouse(wxEVT_LEFT_UP, 280, 170, false);
    Painted();
    ASSERT_TRUE(guideAtLight());
    ASSERT_GT(std::fabs(MoveItem_cls::msSelectedItemPos[0] - before[0]) +
                  std::fabs(MoveItem_cls::msSelectedItemPos[1] - before[1]) +
                  std::fabs(MoveItem_cls::msSelectedItemPos[2] - before[2]),
              1e-6)
        << "the drag did not move the light";
    Key('Z', wxMOD_CONTROL);  // "Undo"
    Painted();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(MoveItem_cls::msSelectedItemPos[k], before[k], 1e-9) << k;
    EXPECT_TRUE(guideAtLight());
    MoveItem_cls::SetSelection(nullptr);
}

// The navigator's arrows seen from above (Ctrl+7): each is a line with a cone head, drawn into
// the 256 x 256 axis image (15 degrees, eye 6 back along the view) that the view shows as a
// 64 x 64 square at (32, 0). Where gluProject puts the red x and the green y arrow, a cut across
// the head's base is several pixels of the arrow's colour wide, a cut across the shaft about the
// line's width.
TEST_F(GuiViewKeys, NavigatorArrowsHaveTheirConeHeadsWhereGluProjectPutsThem)
{
    MainGLCanvas_cls* v = View();
    v->mCShowMessage.mValue = v->mCShowItems.mValue = v->mCShowGrid.mValue = false;
    Key('7', wxMOD_CONTROL);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
    // The axis image's matrices, from the pose the view drew with.
    const Direction_cls& d = v->mCCamera.mCDirection;
    double model[16], projection[16];
    const GLint viewport[4] = {0, 0, 256, 256};
    v->SetCurrent(*v->mpCContext);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(-6 * d.mView[0], -6 * d.mView[1], -6 * d.mView[2], -5 * d.mView[0], -5 * d.mView[1],
              -5 * d.mView[2], d.mUp[0], d.mUp[1], d.mUp[2]);
    glTranslated(-0.25, -0.25, -0.25);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(15, 1, 0.03, 5000);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // The run of the arrow's colour through the window pixel of a point on the arrow, across it.
    auto runAcross = [&](int axis, double along, int channel) {
        double p[3] = {0, 0, 0}, x, y, z;
        p[axis] = along;
        gluProject(p[0], p[1], p[2], model, projection, viewport, &x, &y, &z);
        const int cx = 32 + int(x / 4), cy = int(y / 4);
        auto coloured = [&](int px, int py) {
            if (px < 0 || py < 0 || px >= w || py >= h)
                return false;
            const unsigned char* c = &rgb[(size_t(py) * w + px) * 3];
            return c[channel] > 120 && c[(channel + 1) % 3] < 100 && c[(channel + 2) % 3] < 100;
        };
        int n = 0;
        for (int k = -12; k <= 12; ++k)
            n += axis == 0 ? coloured(cx, cy + k) : coloured(cx + k, cy);
        return n;
    };
    struct Case {
        int axis, channel;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis);
        // The head's base (radius 0.12 at 0.6 along the arrow) spans about 9 window pixels.
        EXPECT_GE(runAcross(c.axis, 0.64, c.channel), 6);
        const int shaft = runAcross(c.axis, 0.3, c.channel);
        EXPECT_GE(shaft, 1);
        EXPECT_LE(shaft, 3);
    }
}

namespace {
// Real X input: the suite runs alone.
class GuiSerialViewKeys : public GuiViewKeys {};
}  // namespace

// A right click on view 0 opens its popup menu: "Center Origin", "Center Item" and "Toggle
// Perspective" carry the keys of the shortcut table after a tab (the table's first binding of the
// command); a binding changed in the table shows in the popup. A typed 1 in view 0 turns it.
TEST_F(GuiSerialViewKeys, PopupShowsTheTablesKeysAndTypedKeysTurnTheView)
{
    MainGLCanvas_cls* v = View();
    Shortcut_cls* table = mMain->mpCFrameMain->mpCShortcut;
    ASSERT_NE(table, nullptr);
    std::map<int, wxString> labels;
    int opened = 0;
    // The labels are read while the menu is open; Escape then closes it.
    v->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        if (wxMenu* menu = e.GetMenu())
            for (wxMenuItem* item : menu->GetMenuItems())
                labels[item->GetId()] = item->GetItemLabel();
        ++opened;
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    auto popup = [&]() {
        labels.clear();
        const wxPoint at = v->ClientToScreen(wxPoint(v->GetClientSize().x / 2, v->GetClientSize().y / 2));
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        for (int i = 0; i < 6; ++i)
            Pump();
        const int before = opened;
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        for (int i = 0; i < 200 && opened == before; ++i) {
            Pump();
            wxMilliSleep(5);
        }
        Pump();
        return opened > before;
    };
    // "Center Origin" bound to Shift+C in the table before the menu is opened; the other two keep
    // their shipped keys. (One right click per test: in one process a second synthetic click on
    // the same view did not reach it, while a user's second click in the program does.)
    const int index = table->GetIndexFromBase("Center Origin");
    ASSERT_GE(index, 0);
    table->mvItems[index].mKeyCode = 'C';
    table->mvItems[index].mbShift = true;
    ASSERT_TRUE(popup());
    EXPECT_EQ(labels[6145], "Center Origin\tShift-C");
    EXPECT_EQ(labels[6146], "Center Item\tCtrl-.");
    EXPECT_EQ(labels[6144], "Toggle Perspective 1\t5");
    EXPECT_EQ(labels[6138], "Move to Cam Pos");

    // A typed 1 with the keyboard focus in view 0.
    v->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    sim.Char('1');
    for (int i = 0; i < 100 && v->GetDisplayMode() != 1; ++i)
        Pump();
    EXPECT_EQ(v->GetDisplayMode(), 1);
    EXPECT_EQ(v->mpCParentPanel->mpCPointOfView->GetValue(), GLCanvasCtrl_cls::msModeNames[1]);
}

// View 4 in the Extra window: its popup's "Sey Key Cam Pos (Pos)", chosen with the keys in the
// real menu, keys the camera path's x, y and z at the current frame; Right typed in it steps the
// frame and Alt+Enter puts the Extra window on the full screen, as in view 0.
TEST_F(GuiSerialViewKeys, ExtraViewKeysTheCameraPathAndHandsItsKeysToTheMainWindow)
{
    FrameMain_cls* frame = mMain->mpCFrameMain;
    Post(MenuCommandId::ExtraPanel);  // View > Extra Panel
    ASSERT_NE(frame->mpCExtraFrame, nullptr);
    MainGLCanvas_cls* v = frame->mpCExtraFrame->mpCCanvasCtrl->mpCCanvas;
    for (int i = 0; i < 200 && (!v->IsShownOnScreen() || v->miPaintCount == 0); ++i) {
        v->Refresh(false);
        Pump();
        wxMilliSleep(5);
    }
    ASSERT_TRUE(v->IsShownOnScreen());
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    clock->SetFrameCommand(5, clock->miFrame);
    Pump();
    ASSERT_EQ(clock->miFrame, 5);
    ParamGroup_cls* translate = mMain->mpCCameraPath->translateGroup;
    const double at = clock->GetDoubleIndex(5, 0, 0);
    auto keyedHere = [&] {
        int n = 0;
        for (const Parameters_cls& p : translate->mvCParam)
            for (const auto& key : p.mvKey)
                n += std::fabs(key.mDoubleIndex - at) < 1e-9;
        return n;
    };
    ASSERT_EQ(keyedHere(), 0);

    // The entry is the second of the popup: Down, Down and Return choose it.
    wxString chosen;
    int opened = 0;
    v->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        if (wxMenu* menu = e.GetMenu(); menu && menu->GetMenuItemCount() > 1)
            chosen = menu->FindItemByPosition(1)->GetItemLabelText();
        ++opened;
        wxUIActionSimulator keys;
        keys.Char(WXK_DOWN);
        keys.Char(WXK_DOWN);
        keys.Char(WXK_RETURN);
    });
    wxUIActionSimulator sim;
    const wxPoint middle = v->ClientToScreen(wxPoint(v->GetClientSize().x / 2, v->GetClientSize().y / 2));
    frame->mpCExtraFrame->Raise();
    sim.MouseMove(middle);
    for (int i = 0; i < 6; ++i)
        Pump();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    for (int i = 0; i < 400 && keyedHere() == 0; ++i) {
        Pump();
        wxMilliSleep(5);
    }
    ASSERT_EQ(opened, 1) << "the right click did not open the popup";
    EXPECT_EQ(chosen, "Sey Key Cam Pos (Pos)");
    EXPECT_EQ(keyedHere(), 3) << "x, y and z keyed at frame 5";

    // Keys typed with the focus in view 4 reach the shortcut table.
    auto type = [&](int key, int modifiers, const std::function<bool()>& done) {
        for (int i = 0; i < 4 && !done(); ++i) {
            sim.MouseMove(middle);
            v->SetFocus();
            for (int k = 0; k < 6; ++k)
                Pump();
            sim.Char(key, modifiers);
            for (int k = 0; k < 100 && !done(); ++k) {
                Pump();
                wxMilliSleep(5);
            }
        }
        return done();
    };
    EXPECT_TRUE(type(WXK_RIGHT, 0, [&] { return clock->miFrame == 6; })) << "Right: frame " << clock->miFrame;
    EXPECT_TRUE(type(WXK_RETURN, wxMOD_ALT, [&] { return frame->mpCExtraFrame->IsFullScreen(); }))
        << "Alt+Enter did not put the Extra window on the full screen";
    frame->mpCExtraFrame->FullScreenModeOff();
    Pump();
}
