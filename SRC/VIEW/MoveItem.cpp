// The item manipulator's drag steps and the selected object's start values; used by the views'
// mouse handler and the main window's selection.
#include "VIEW/MoveItem.h"
#include "PARAM/Parameters.h"
#include "PARAM/ParamGroup.h"
#include "VIEW/MouseCtrl.h"
#include "VIEW/PositionAndDirection.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

// Drags the selected object by translation, rotation or scale and writes the result to its
// parameters at the end. SetSelection reads the start values, each MoveItem step updates the
// shared working values from the normalised mouse, and FinishDragging stores them in the object's
// groups. The item's place on screen comes from matrices cached by GetGLMatrixInfo, which must
// have run for the view in use before a drag is measured.
SceneObj_cls* MoveItem_cls::mspCSelectedObject = nullptr;
double MoveItem_cls::msSelectedItemPos[3] = {0, 0, 0};
double MoveItem_cls::msSelectedItemPosOrg[3] = {0, 0, 0};
double MoveItem_cls::msSelectedItemYPROrg[3] = {0, 0, 0};
double MoveItem_cls::msSelectedItemScaleOrg[3] = {1, 1, 1};
double MoveItem_cls::msSelectedItemScale[3] = {1, 1, 1};
double MoveItem_cls::msSelectedItemDRot[3] = {0, 0, 0};
double MoveItem_cls::mPosItemOnW[3] = {0, 0, 0};
double MoveItem_cls::mPosItemOrgOnW[3] = {0, 0, 0};
double MoveItem_cls::mMatrixModelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
double MoveItem_cls::mMatrixProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
int MoveItem_cls::mMatrixViewport[4] = {0, 0, 1, 1};

namespace {
// Copies at most three values; entries beyond the group's dimension keep what they held before.
void CurrentValues(ParamGroup_cls* group, double* out)
{
    for (int i = 0; i < 3 && i < group->GetDimension(); ++i)
        out[i] = group->mvCParam[i].CalcInterpolatedValue(-1, -1, false);
}
}  // namespace

bool MoveItem_cls::ProjectToWindow(const double* p, double* w)
{
    return gluProject(p[0], p[1], p[2], mMatrixModelView, mMatrixProjection, mMatrixViewport, &w[0], &w[1], &w[2]) ==
           GL_TRUE;
}

void MoveItem_cls::SetSelection(SceneObj_cls* object)
{
    mspCSelectedObject = object;
    if (!object)
        return;
    // The object's groups through the look-up every scene object installs (the scene folder
    // builds on the views' tools).
    const ParamObjectFields_cls fields = ParamGroup_cls::ObjectFields(object);
    CurrentValues(fields.translateGroup, msSelectedItemPos);
    CurrentValues(fields.rotationGroup, msSelectedItemYPROrg);
    CurrentValues(fields.scaleGroup, msSelectedItemScaleOrg);
    // Scale and rotation are kept as changes against the start values, so they begin at the
    // neutral 1 and 0.
    for (int i = 0; i < 3; ++i) {
        msSelectedItemPosOrg[i] = msSelectedItemPos[i];
        msSelectedItemScale[i] = 1;
        msSelectedItemDRot[i] = 0;
    }
    ProjectToWindow(msSelectedItemPosOrg, mPosItemOrgOnW);
}

void MoveItem_cls::InitializeMoveItem()
{
    if (mspCSelectedObject)
        SetSelection(mspCSelectedObject);
}

// Needs the view's GL context current and its matrices loaded, since the projection uses these
// copies later.
void MoveItem_cls::GetGLMatrixInfo()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, mMatrixModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, mMatrixProjection);
    glGetIntegerv(GL_VIEWPORT, mMatrixViewport);
}

void MoveItem_cls::SetParameter(double sensitivity, MouseNormalized_cls* mouse, wxSize size, int displayMode)
{
    mSensitivity = sensitivity;
    mpCMouse = mouse;
    mAspect = size.y > 0 ? double(size.x) / size.y : 1.0;
    mDisplayMode = displayMode;
    if (mouse) {
        mCurX = mouse->mX;
        mCurY = mouse->mY;
    }
}

bool MoveItem_cls::MoveItem(PositionAndDirection_cls* camera, wxSize size, int mode, int axis, bool invert)
{
    if (!mspCSelectedObject || !mpCMouse)
        return false;
    // The first step of a drag reads the start values again, so it begins from the object's
    // present parameters; later steps build on the working values.
    if (!mbDragging) {
        SetSelection(mspCSelectedObject);
        mbDragging = true;
    }
    ProjectToWindow(msSelectedItemPos, mPosItemOnW);
    double vw = mMatrixViewport[2] > 0 ? mMatrixViewport[2] : 1, vh = mMatrixViewport[3] > 0 ? mMatrixViewport[3] : 1;
    // The pointer's normalised y runs over -1..1 of the height, so the item's does too.
    double ix = 2 * (mPosItemOnW[0] - mMatrixViewport[0]) / vw - 1;
    // In a viewport 400 pixels high starting at 0, window y 300 gives 2 * 300 / 400 - 1 = 0.5. GL
    // counts y from the bottom, which matches the pointer's upward y.
    double iy = 2 * (mPosItemOnW[1] - mMatrixViewport[1]) / vh - 1;
    double cx = mpCMouse->mX, cy = mpCMouse->mY;
    double dx = mpCMouse->GetDX(), dy = mpCMouse->GetDY();
    // The factor compares distances from the item now and at the press: pressed 0.2 away and now
    // 0.3 away gives 1.5.
    if (mode == 1) {
        double r1 = std::hypot(cx - ix, cy - iy);
        double r0 = std::hypot(mpCMouse->mPressX - ix, mpCMouse->mPressY - iy);
        // A press on the item itself gives no scale to measure against: nothing changes.
        if (r0 > 1e-9)
            MoveItemScale(r1 / r0, axis);
    } else if (mode == 2) {
        // The cross product over the squared distance approximates the angle swept around the item
        // in radians. With the pointer 0.5 to the right and moving up 0.1, a = -0.05 / 0.25 =
        // -0.2. Close to the item the division would blow up, so the step is skipped.
        double d2 = (cx - ix) * (cx - ix) + (cy - iy) * (cy - iy);
        if (d2 > 1e-12) {
            double a = (dx * (cy - iy) - dy * (cx - ix)) / d2;
            if (invert)
                a = -a;
            // Without a chosen axis the rotation goes to index 2.
            MoveItemRotate(a, axis < 0 ? 2 : axis);
        }
    } else {
        MoveItemTranslate(camera, mAspect, dx, dy, axis);
    }
    (void)size;
    return true;
}

void MoveItem_cls::MoveItemTranslate(PositionAndDirection_cls* camera, double aspect, double dx, double dy, int axis)
{
    PositionAndDirection_cls pose(Position_cls(msSelectedItemPos[0], msSelectedItemPos[1], msSelectedItemPos[2]),
                                  camera->mCDirection);
    pose.SetAncPos(camera->mCPosition.mPos);
    // Scaling by the item's projected distance makes far items take larger steps for the same
    // mouse travel.
    pose.SetSensitivity(-0.3 * camera->GetProjectedDistance(msSelectedItemPos));
    pose.SetAspectRatio(aspect);
    PositionAndDirection_cls scratch = pose;
    pose.Translate(dx, dy, 4, &scratch);
    // With an axis chosen, the other coordinates return to their start values: start (1, 2, 3) and
    // pose (1.5, 2.4, 3) with axis 0 give (1.5, 2, 3).
    for (int i = 0; i < 3; ++i)
        msSelectedItemPos[i] = (axis < 0 || axis == i) ? pose.mCPosition.mPos[i] : msSelectedItemPosOrg[i];
}

// Adds to the offset because the angle covers one mouse step: -0.2 changes it by -15.
void MoveItem_cls::MoveItemRotate(double angle, int axis)
{
    if (axis >= 0 && axis < 3)
        msSelectedItemDRot[axis] += angle * 75;
}

// Assigns instead of multiplying, as the factor is already measured from the press; a negative
// axis scales all three.
void MoveItem_cls::MoveItemScale(double factor, int axis)
{
    if (axis >= 0 && axis < 3)
        msSelectedItemScale[axis] = factor;
    else if (axis < 0)
        msSelectedItemScale[0] = msSelectedItemScale[1] = msSelectedItemScale[2] = factor;
}

// Position is stored as it stands, rotation as start plus offset, and scale as start times factor,
// so 2 scaled by 1.5 is stored as 3.
void MoveItem_cls::FinishDragging()
{
    SceneObj_cls* object = mspCSelectedObject;
    if (object) {
        const ParamObjectFields_cls fields = ParamGroup_cls::ObjectFields(object);
        for (int i = 0; i < 3; ++i) {
            fields.translateGroup->mvCParam[i].mCurrentValue = msSelectedItemPos[i];
            fields.rotationGroup->mvCParam[i].mCurrentValue = msSelectedItemYPROrg[i] + msSelectedItemDRot[i];
            fields.scaleGroup->mvCParam[i].mCurrentValue = msSelectedItemScaleOrg[i] * msSelectedItemScale[i];
        }
    }
    for (double& r : msSelectedItemDRot)
        r = 0;
    // Clearing the flag makes the next MoveItem take its start values from the parameters just
    // written.
    mbDragging = false;
}
