// Exposure settings of the views' image stage: defaults and the settings block.
#include "VIEW/Exposure.h"

Exposure_cls::Exposure_cls()
{
    mCConfList.SetTag("Exposure");
    SetToDefault();
}

void Exposure_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString Exposure_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void Exposure_cls::ReadStrLine(const wxString& line)
{
    mCConfList.ReadStrLineAll(line);
}
