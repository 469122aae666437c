// Controller of the seven light sources: defaults and the settings block.
#include "SCENE/LightSRCCtrl.h"

LightSRCCtrl_cls* LightSRCCtrl_cls::mspCInstance = nullptr;

LightSRCCtrl_cls::LightSRCCtrl_cls()
{
    mspCInstance = this;
    mCConfList.SetTag("AllLightSource");
    SetToDefault();
}

LightSRCCtrl_cls::~LightSRCCtrl_cls()
{
    if (mspCInstance == this)
        mspCInstance = nullptr;
}

void LightSRCCtrl_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString LightSRCCtrl_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void LightSRCCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}

void LightSRCCtrl_cls::InitGUI(FrameMain_cls*)
{
    // The dialog is built with the dialog toolkit; until then there is no window.
}

void LightSRCCtrl_cls::OpenWindow(wxWindow*) {}
