// The camera object "Camera" and its path: defaults and the settings block.
#include "SCENE/CameraPath.h"

CameraPath_cls::CameraPath_cls() : SceneObj_cls("Camera")
{
    // The default camera stands at (-3, 0, 3) and looks down at the origin.
    const double position[3] = {-3, 0, 3}, ypr[3] = {0, 45, 0}, scale[3] = {1, 1, 1};
    SetInitialPose(position, ypr, scale);
    mCConfList.SetTag("CameraPath");
    SetToDefault();
}

void CameraPath_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString CameraPath_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void CameraPath_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
