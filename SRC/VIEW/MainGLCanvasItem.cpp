// A view's side of the item manipulator and navigator: the drag's end and quick input written as
// keys in one undo step, centring the pivot on the item, and the navigator's buttons and input line.
#include "PARAM/ParamUndo.h"
#include "PARAM/ParamGroup.h"
#include "SCENE/SceneObj.h"
#include "VIEW/GLGuides.h"
#include "VIEW/MainGLCanvas.h"
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <cmath>

namespace {
// Writes changes of the selected object's translate, rotation and scale groups as keys, and draws
// the handles and drag line that go with them. A finished drag and a completed quick input both
// end in KeyChangedGroups and then InitializeMoveItem, so the keys are written before the
// manipulator is set up again. The selected object, the manipulator mode and the chosen axis are
// static state of MoveItem_cls and Navigators_cls, read by editing and drawing alike; an axis
// outside 0 to 2 means none is chosen.
void KeyChangedGroups(SceneObj_cls* object)
{
    ParamUndo::OpenBlock("");
    object->translateGroup->SetKeyFrameIfChanged(-1);
    object->rotationGroup->SetKeyFrameIfChanged(-1);
    object->scaleGroup->SetKeyFrameIfChanged(-1);
    object->Targetting();
    ParamUndo::CloseBlock("");
}
}  // namespace

void MainGLCanvas_cls::ProcItemDraggingEnd()
{
    if (!mpCMoveItem || !mpCMoveItem->mbDragging)
        return;
    mpCMoveItem->FinishDragging();
    if (SceneObj_cls* object = MoveItem_cls::mspCSelectedObject)
        KeyChangedGroups(object);
    MoveItem_cls::InitializeMoveItem();
    mbSelectionChanged = true;
}

void MainGLCanvas_cls::ProcQuickInput()
{
    SceneObj_cls* object = MoveItem_cls::mspCSelectedObject;
    if (!object || !mpCNavigators)
        return;
    Navigators_cls& nav = *mpCNavigators;
    auto value = [](ParamGroup_cls* g, int i) -> double& { return g->mvCParam[i].mCurrentValue; };
    // The results are dropped: the calls are made for mCurrentValue, which the lines below change
    // in place, so they must come before the deltas.
    for (int i = 0; i < 3; ++i) {
        ParamGroup_cls* groups[3] = {object->translateGroup, object->rotationGroup, object->scaleGroup};
        for (ParamGroup_cls* g : groups)
            g->mvCParam[i].CalcInterpolatedValue(-1, -1, false);
    }
    int axis = Navigators_cls::msDragMode;
    if (axis >= 0 && axis < 3) {
        value(object->translateGroup, axis) += nav.mTranslateDelta;
        value(object->rotationGroup, axis) += nav.mRotateDelta;
        value(object->scaleGroup, axis) *= nav.mScaleFactor;
    } else {
        // No axis chosen: the move goes once along each axis, the scale to all three, the turn about z.
        for (int i = 0; i < 3; ++i) {
            value(object->translateGroup, i) += nav.mTranslateDelta;
            value(object->scaleGroup, i) *= nav.mScaleFactor;
        }
        value(object->rotationGroup, 2) += nav.mRotateDelta;
    }
    // The sign is removed from each scale, and only a scale that is zero on all three axes is
    // replaced: (-2, 0, 3) becomes (2, 0, 3), but (0, 0, 0) becomes (1, 1, 1).
    bool allZero = true;
    for (int i = 0; i < 3; ++i) {
        double& s = value(object->scaleGroup, i);
        s = std::fabs(s);
        allZero &= s == 0;
    }
    if (allZero)
        for (int i = 0; i < 3; ++i)
            value(object->scaleGroup, i) = 1;
    // The deltas are used up by now; left standing, they would be added again by the next quick
    // input.
    nav.ResetDeltas();
    KeyChangedGroups(object);
    Navigators_cls::msDragMode = -1;
    MoveItem_cls::InitializeMoveItem();
}

// Returns true only when the key was taken as quick input; false leaves it to the caller, even
// where the input line was cleared.
bool MainGLCanvas_cls::ProcQuickInput(int key)
{
    if (!mpCNavigators)
        return false;
    if (Navigators_cls::IsKeyForQuickInput(key)) {
        if (mpCNavigators->SendQuickInputKey(key))
            ProcQuickInput();
        else
            mbRequestRebakeOnly = true;
        Refresh(false);
        return true;
    }
    int upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    // X, Y and Z in either case leave the typed input standing; any other key that is not quick
    // input discards it.
    if (upper == 'X' || upper == 'Y' || upper == 'Z')
        return false;
    mpCNavigators->ClearQuickInput();
    mbRequestRebakeOnly = true;
    Refresh(false);
    return false;
}

void MainGLCanvas_cls::SetPivotToItem(int which)
{
    // A negative value puts both anchors back to the default position. Every other value does the
    // same thing, and without a selected object the anchors stay as they are.
    if (which < 0) {
        msCAnchorPos = Position_cls();
        msCAnchorPosOrtho = Position_cls();
        return;
    }
    SceneObj_cls* object = MoveItem_cls::mspCSelectedObject;
    if (!object)
        return;
    double p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = object->translateGroup->mvCParam[i].CalcInterpolatedValue(-1, -1, false);
    msCAnchorPos = Position_cls(p[0], p[1], p[2]);
    msCAnchorPosOrtho = msCAnchorPos;
}

void MainGLCanvas_cls::DrawDragLine()
{
    // Scale and rotate drags show a dashed line from where the item stood to the pointer.
    int mode = Navigators_cls::msManipulatorMode;
    if (!mpCMoveItem || !mpCMoveItem->mbDragging || !MoveItem_cls::mspCSelectedObject || (mode != 1 && mode != 2))
        return;
    static const float kColor[4][4] = {{1, 0.3f, 0.3f, 1}, {0.2f, 1, 0.2f, 1}, {0.2f, 0.2f, 1, 1}, {0.8f, 0.8f, 0.8f, 1}};
    int axis = Navigators_cls::msDragMode;
    const float* c = kColor[axis >= 0 && axis < 3 ? axis : 3];
    // Maps -1..1 to window pixels: mCurX 0.5 in a window 800 wide gives (0.25 + 0.5) * 800 = 600.
    double px = (mpCMoveItem->mCurX * 0.5 + 0.5) * mWidth, py = (mpCMoveItem->mCurY * 0.5 + 0.5) * mHeight;
    GLPerspective_cls::Push2DMatrix(mWidth, mHeight);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xF0F0);
    glLineWidth(1);
    glColor4fv(c);
    glBegin(GL_LINES);
    glVertex2d(MoveItem_cls::mPosItemOrgOnW[0], MoveItem_cls::mPosItemOrgOnW[1]);
    glVertex2d(px, py);
    glEnd();
    glPopAttrib();
    GLPerspective_cls::Pop2DMatrix();
}

void MainGLCanvas_cls::DrawItemGuide()
{
    // The selected object's handles, sized by its depth so they keep their size on screen.
    int mode = Navigators_cls::msManipulatorMode;
    // The range test must precede the lookup, as mode indexes mspCGuides.
    if (!MoveItem_cls::mspCSelectedObject || mode < 0 || mode > 2 || !mspCGuides[mode])
        return;
    const double* p = MoveItem_cls::msSelectedItemPos;
    double mv[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    // Negated eye-space z, from the third row of the column-major matrix. With no rotation, mv[14]
    // = -10 and p z = 3 give a depth of 7; zero or less lies level with the eye or behind it.
    double size = -(mv[2] * p[0] + mv[6] * p[1] + mv[10] * p[2] + mv[14]);
    if (size <= 0)
        return;
    PositionAndDirection_cls pose(Position_cls(p[0], p[1], p[2]), Direction_cls());
    double angles[3];
    for (int i = 0; i < 3; ++i)
        angles[i] = MoveItem_cls::msSelectedItemYPROrg[i] + MoveItem_cls::msSelectedItemDRot[i];
    int axis = Navigators_cls::msDragMode;
    // A turn with no axis chosen goes about z, as in quick input, so that handle is the one passed
    // on.
    if (mode == 2 && axis < 0)
        axis = 2;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    mspCGuides[mode]->DrawGuide(pose, size, -1, axis, mode == 0 ? nullptr : angles);
    glPopAttrib();
}

void MainGLCanvas_cls::DrawItemPass()
{
    DrawItemGuide();
    DrawDragLine();
}
