// A view's link to the camera path: the pose that the camera's keys give at the frame's time,
// followed in camera-path mode, and the keys that the view writes into the camera and anchor
// paths (the main window's "Set Key" commands).
#include "PARAM/ParamUndo.h"
#include "PARAM/TimeCtrl.h"
#include "PARAM/ParamGroup.h"
#include "FILTER/FilterCtrl.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/SceneObj.h"
#include "VIEW/MainGLCanvas.h"

CameraPath_cls* MainGLCanvas_cls::mspCCameraPathLink = nullptr;
AnchorPath_cls* MainGLCanvas_cls::mspCAnchorPathLink = nullptr;

PositionAndDirection_cls MainGLCanvas_cls::GetSceneObjPose(SceneObj_cls* object)
{
    // The object's own pose rule, its parent followed, at the current scene time.
    object->UpdateCurrentObj(-1, 0, SceneObjVisited_cls());
    return object->currentPose;
}

double MainGLCanvas_cls::GetNextStepTime()
{
    // The clock's next step in its play direction; -1 (the current time) when there is none
    // (the end of a range that does not repeat).
    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    int frame = 0, step = 0;
    if (!clock || !clock->GetNextStepInfo(frame, step))
        return -1;
    return clock->GetDoubleIndex(frame, step, clock->mCMotionBlur.GetNextStep());
}

void MainGLCanvas_cls::UpdateSceneObjects()
{
    // Every scene object at this frame's time and at the next step's: the next-step poses are what
    // the scripts of the next frame's preparation read.
    const double next = GetNextStepTime();
    // The anchor first: a camera aimed at it needs its place.
    if (AnchorPath_cls* anchor = mspCAnchorPathLink) {
        anchor->UpdateNextObj(next, 0, SceneObjVisited_cls());
        anchor->UpdateCurrentObj(-1, 0, SceneObjVisited_cls());
    }
    if (CameraPath_cls* camera = mspCCameraPathLink) {
        camera->UpdateNextObj(next, 0, SceneObjVisited_cls());
        camera->UpdateCurrentObj(-1, 0, SceneObjVisited_cls());
        if (camera->lookAnchor.mValue && mspCAnchorPathLink) {
            camera->currentPose.PointAt(mspCAnchorPathLink->currentPose.mCPosition.mPos);
            camera->nextPose.PointAt(mspCAnchorPathLink->nextPose.mCPosition.mPos);
        }
    }
    if (LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance) {
        lights->UpdateCurrentObj(-1);
        for (int i = 0; i < lights->GetLightNumber(); ++i)
            lights->lights[i]->UpdateNextObj(next, 0, SceneObjVisited_cls());
    }
    // The Object filters are placed objects too; their poses are read before they are drawn.
    if (FilterCtrl_cls* objects = FilterCtrl_cls::GetPCCtrl(1))
        for (SceneObj_cls* o : objects->GetVpCSceneObjects()) {
            o->UpdateCurrentObj(-1, 0, SceneObjVisited_cls());
            o->UpdateNextObj(next, 0, SceneObjVisited_cls());
        }
}

int MainGLCanvas_cls::GetEffectiveGeometry() const
{
    if (GetDisplayMode() == 8 && mspCCameraPathLink)
        return mspCCameraPathLink->cameraGeometry.mValue;
    return mCGLGeometry.mValue;
}

void MainGLCanvas_cls::ModifyByDomeTilt(PositionAndDirection_cls* pose) const
{
    const int g = GetEffectiveGeometry();
    const bool fishEye = g == 2 || g == 4 || g == 6 || g == 7;
    if (GetDisplayMode() != 8 || !mspCCameraPathLink || !fishEye)
        return;
    const double tilt = mspCCameraPathLink->fishEyeOffset.mValue;
    if (tilt != 0) {
        pose->mCDirection.RotateYPR(0, tilt, 0);
        pose->mCDirection.UpdateYPR(true);
    }
}

namespace {
bool SamePose(const PositionAndDirection_cls& a, const PositionAndDirection_cls& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.mCPosition.mPos[k] != b.mCPosition.mPos[k] || a.mCDirection.mView[k] != b.mCDirection.mView[k] ||
            a.mCDirection.mUp[k] != b.mCDirection.mUp[k])
            return false;
    return true;
}
}  // namespace

void MainGLCanvas_cls::UpdatePathCamera()
{
    CameraPath_cls* path = mspCCameraPathLink;
    if (!path) {
        mCPathCamera.PointAt(msCAnchorPos.mPos);
        return;
    }
    const PositionAndDirection_cls& current = path->currentPose;
    const int frame = mspCTimeCtrlLink ? mspCTimeCtrlLink->miFrame : 0;
    const int step = mspCTimeCtrlLink ? mspCTimeCtrlLink->miInterpStep : 0;
    // A path edited at this frame (a typed key, "Look Anchor", a moved anchor) moves the view at
    // once, as a frame step does; an unchanged path leaves a mouse-moved view where it is.
    if (frame != miPathFrame || step != miPathStep || !SamePose(current, mCPathTaken)) {
        mCPathCamera.mCPosition = current.mCPosition;
        mCPathCamera.mCDirection = current.mCDirection;
        mCPathTaken = current;
        miPathFrame = frame;
        miPathStep = step;
    }
    // Moved by the mouse since the path put it there: it keeps looking at the pivot.
    if (!mCPathCamera.mCPosition.IsNearPosition(current.mCPosition))
        mCPathCamera.PointAt(msCAnchorPos.mPos);
}

namespace {
void KeyGroup(ParamGroup_cls* group, const double* values)
{
    group->SetKeyFrame(values, true, -1, -1);
}
}  // namespace

void MainGLCanvas_cls::SetKeyPos()
{
    if (!mspCCameraPathLink)
        return;
    ParamUndo::OpenBlock("");
    KeyGroup(mspCCameraPathLink->translateGroup, GetSourcePose()->mCPosition.mPos);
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
    KeyGroup(mspCCameraPathLink->translateGroup, pose->mCPosition.mPos);
    KeyGroup(mspCCameraPathLink->rotationGroup, rotation);
    ParamUndo::CloseBlock("");
}

void MainGLCanvas_cls::SetKeyAnc()
{
    if (!mspCAnchorPathLink)
        return;
    ParamUndo::OpenBlock("");
    KeyGroup(mspCAnchorPathLink->translateGroup, msCAnchorPos.mPos);
    ParamUndo::CloseBlock("");
}
