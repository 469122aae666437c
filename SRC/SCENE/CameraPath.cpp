// The camera object "Camera" and its path: defaults and the settings block.
#include "SCENE/CameraPath.h"

CameraPath_cls::CameraPath_cls()
{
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
