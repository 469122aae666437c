// Overlay settings drawn over the views: defaults and the settings block.
#include "VIEW/Overlay.h"

Overlay_cls::Overlay_cls()
{
    mCConfList.SetTag("Overlay");
    SetToDefault();
}

void Overlay_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString Overlay_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void Overlay_cls::ReadStrLine(const wxString& line)
{
    mCConfList.ReadStrLineAll(line);
}
