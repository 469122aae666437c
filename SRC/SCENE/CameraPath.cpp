// The camera object "Camera" and its path: defaults and the project block.
#include "SCENE/CameraPath.h"
#include "BASE/InputStream.h"
#include "PARAM/ParamUndo.h"

namespace {
const wxString kLens[3] = {"VAngle", "Clip Min", "Clip Max"};
}  // namespace

CameraPath_cls::CameraPath_cls() : SceneObj_cls("Camera"), mCProperty("Camera Property", 3, kLens, 0x10006, false)
{
    // The default camera stands at (-3, 0, 3) and looks down at the origin.
    const double position[3] = {-3, 0, 3}, ypr[3] = {0, 45, 0}, scale[3] = {1, 1, 1};
    SetInitialPose(position, ypr, scale);
    mCProperty.mpCSceneObj = this;
    const double lens[3] = {35, 0.03, 5000};
    ParamUndo::Mute(true);
    mCProperty.SetKeyFrame(lens, 3);
    ParamUndo::Mute(false);
    for (int i = 0; i < 3; ++i)
        mCProperty.mvCParam[i].mCurrentValue = lens[i];
    mCConfList.Add(&mCCameraGeometry, "CameraGeometry=", "0");
    mCConfList.Add(&mCFishEyeOffset, "FishEyeOffset=", "0");
    mCConfList.Add(&mCLookAnchor, "CareraLookAnchor=", "0");  // the key is spelled so in project files
}

void CameraPath_cls::SetToDefault()
{
    mCCameraGeometry.mValue = 0;
    mCFishEyeOffset.mValue = 0;
    mCLookAnchor.mValue = false;
}

wxString CameraPath_cls::Serialize() const
{
    // The scale group is not written: a camera is never scaled.
    return "---CameraPath\n" + mCConfList.SerializeAll() + mCTranslate.Serialize() + mCRotation.Serialize() +
           mCProperty.Serialize();
}

void CameraPath_cls::ReadStrLine(std::wistream& stream, wxString& line)
{
    wxString head = line;
    head.Trim(true);
    if (head != "---CameraPath")
        return;
    wxString l;
    bool more = false;
    while ((more = ReadStreamLine(stream, l))) {
        if (l.Contains("ParamGroup="))
            break;
        mCConfList.ReadStrLineAll(l);
    }
    if (!more) {
        line.clear();
        return;
    }
    // The three group blocks, in any order; the first line none of them takes goes back.
    for (;;) {
        bool taken = false;
        for (ParamGroup_cls* g : {&mCTranslate, &mCRotation, &mCProperty})
            taken = g->ReadStrLine(stream, l) || taken;
        if (!taken || !ReadStreamLine(stream, l))
            break;
    }
    line = l;
}
