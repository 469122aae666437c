// A placed scene object with its three keyed groups; used by the views' item manipulator.
#include "SCENE/SceneObj.h"
#include "PARAM/ParamUndo.h"

namespace {
const wxString kXYZ[3] = {"x", "y", "z"};
}  // namespace

// The groups carry the object's name ("Camera Translate"), which is how project files name them.
SceneObj_cls::SceneObj_cls(const wxString& name)
    : mStrName(name), mCTranslate(name + " Translate", 3, kXYZ, 0x2, true),
      mCRotation(name + " Rotation", 3, kXYZ, 0x2, true), mCScale(name + " Scale", 3, kXYZ, 0x2, true)
{
    mCTranslate.mpCSceneObj = mCRotation.mpCSceneObj = mCScale.mpCSceneObj = this;
    const double zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    SetInitialPose(zero, zero, one);
}

void SceneObj_cls::SetInitialPose(const double* position, const double* ypr, const double* scale)
{
    ParamUndo::Mute(true);
    mCTranslate.SetKeyFrame(position, 3);
    mCRotation.SetKeyFrame(ypr, 3);
    mCScale.SetKeyFrame(scale, 3);
    ParamUndo::Mute(false);
    for (int i = 0; i < 3; ++i) {
        mCTranslate.mvCParam[i].mCurrentValue = position[i];
        mCRotation.mvCParam[i].mCurrentValue = ypr[i];
        mCScale.mvCParam[i].mCurrentValue = scale[i];
    }
}
