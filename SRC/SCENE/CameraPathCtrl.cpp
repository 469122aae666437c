// Controller of the view and camera configuration dialog: defaults and the settings block.
#include "SCENE/CameraPathCtrl.h"

CameraPathCtrl_cls::CameraPathCtrl_cls(CameraPath_cls* camera, AnchorPath_cls* anchor) : mpCCamera(camera), mpCAnchor(anchor)
{
    mCConfList.SetTag("CameraPathCtrl");
    SetToDefault();
}

void CameraPathCtrl_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString CameraPathCtrl_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void CameraPathCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
