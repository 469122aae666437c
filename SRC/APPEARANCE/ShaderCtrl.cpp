// The set of shader programs and the user's custom shaders (block "ShaderCtrl"): defaults and the settings block.
#include "APPEARANCE/ShaderCtrl.h"

ShaderCtrl_cls::ShaderCtrl_cls()
{
    mCConfList.SetTag("ShaderCtrl");
    SetToDefault();
}

void ShaderCtrl_cls::SetToDefault()
{
    mCConfList.Clear();
}

void ShaderCtrl_cls::Serialize(wxString& out) const
{
    mCConfList.SerializeAllWithTag(out);
}

void ShaderCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
