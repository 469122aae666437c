// Controller of the texture dialog: defaults and the settings block.
#include "SCENE/TexPropertyCtrl.h"

TexPropertyCtrl_cls::TexPropertyCtrl_cls()
{
    mCConfList.SetTag("TexProperty");
    SetToDefault();
}

void TexPropertyCtrl_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString TexPropertyCtrl_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void TexPropertyCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
