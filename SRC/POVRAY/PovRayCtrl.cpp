// POV-Ray export and render controller: defaults and the settings block.
#include "POVRAY/PovRayCtrl.h"

PovRayCtrl_cls::PovRayCtrl_cls()
{
    mCConfList.SetTag("PovRayScene");
    SetToDefault();
}

void PovRayCtrl_cls::SetToDefault()
{
    mCConfList.Clear();
    mCConfListUser.SetTag("PovRayConfigure");
}

void PovRayCtrl_cls::Serialize(wxString& out) const
{
    mCConfList.SerializeAllWithTag(out);
}

void PovRayCtrl_cls::ReadStrLine(const wxString& line)
{
    mCConfList.ReadStrLineAll(line);
}

void PovRayCtrl_cls::InitGUI(FrameMain_cls*)
{
    // The dialog is built with the dialog toolkit; until then there is no window.
}

void PovRayCtrl_cls::OpenWindow(wxWindow*) {}
wxString PovRayCtrl_cls::SerializeForConfigure() const
{
    wxString text;
    mCConfListUser.SerializeAllWithTag(text);
    return text;
}
