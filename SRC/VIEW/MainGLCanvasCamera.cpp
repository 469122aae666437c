// A view's link to the camera path: the pose that the camera's keys give at the frame's time,
// followed in camera-path mode, and the keys that the view writes into the camera and anchor
// paths (the main window's "Set Key" commands).
#include "PARAM/ParamUndo.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/SceneObj.h"
#include "VIEW/MainGLCanvas.h"

SceneObj_cls* MainGLCanvas_cls::mspCCameraPathLink = nullptr;
SceneObj_cls* MainGLCanvas_cls::mspCAnchorPathLink = nullptr;

PositionAndDirection_cls MainGLCanvas_cls::GetSceneObjPose(SceneObj_cls* object)
{
    double t[3], r[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = object->mCTranslate.mvCParam[i].GetInterpolatedValue(-1, -1, false);
        r[i] = object->mCRotation.mvCParam[i].GetInterpolatedValue(-1, -1, false);
    }
    // Rotation (roll, pitch, yaw) turns the local axes: view +X and up +Z at zero; yaw first,
    // then pitch (positive lowers the view), then roll.
    Direction_cls d;
    const double view[3] = {1, 0, 0}, up[3] = {0, 0, 1};
    d.Setv(view, up);
    d.RotateYPR(r[2], 0, 0);
    d.RotateYPR(0, r[1], 0);
    d.RotateYPR(0, 0, r[0]);
    d.UpdateYPR(true);
    return PositionAndDirection_cls(Position_cls(t[0], t[1], t[2]), d);
}

void MainGLCanvas_cls::UpdatePathCamera()
{
    SceneObj_cls* path = mspCCameraPathLink;
    if (!path) {
        mCPathCamera.PointAt(msCAnchorPos.mPos);
        return;
    }
    const PositionAndDirection_cls current = GetSceneObjPose(path);
    const int frame = mspCTimeCtrlLink ? mspCTimeCtrlLink->miFrame : 0;
    const int step = mspCTimeCtrlLink ? mspCTimeCtrlLink->miInterpStep : 0;
    if (frame != miPathFrame || step != miPathStep) {
        mCPathCamera.mCPosition = current.mCPosition;
        mCPathCamera.mCDirection = current.mCDirection;
        miPathFrame = frame;
        miPathStep = step;
    }
    // Moved by the mouse since the path put it there: it keeps looking at the pivot.
    if (!mCPathCamera.mCPosition.IsNearPosition(current.mCPosition))
        mCPathCamera.PointAt(msCAnchorPos.mPos);
}

namespace {
void KeyGroup(ParamGroup_cls& group, const double* values)
{
    group.SetKeyFrame(values, true, -1, -1);
}
}  // namespace

void MainGLCanvas_cls::SetKeyPos()
{
    if (!mspCCameraPathLink)
        return;
    ParamUndo::OpenBlock("");
    KeyGroup(mspCCameraPathLink->mCTranslate, GetSourcePose()->mCPosition.mPos);
    ParamUndo::CloseBlock("");
}

void MainGLCanvas_cls::SetKeyPosRot()
{
    if (!mspCCameraPathLink)
        return;
    PositionAndDirection_cls* pose = GetSourcePose();
    pose->mCDirection.UpdateYPR(true);
    // The rotation group holds roll, pitch, yaw in that order.
    const double rotation[3] = {pose->mCDirection.mRoll, pose->mCDirection.mPitch, pose->mCDirection.mYaw};
    ParamUndo::OpenBlock("");
    KeyGroup(mspCCameraPathLink->mCTranslate, pose->mCPosition.mPos);
    KeyGroup(mspCCameraPathLink->mCRotation, rotation);
    ParamUndo::CloseBlock("");
}

void MainGLCanvas_cls::SetKeyAnc()
{
    if (!mspCAnchorPathLink)
        return;
    ParamUndo::OpenBlock("");
    KeyGroup(mspCAnchorPathLink->mCTranslate, msCAnchorPos.mPos);
    ParamUndo::CloseBlock("");
}
