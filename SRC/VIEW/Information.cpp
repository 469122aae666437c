// Settings of the information panel: defaults and the settings block.
#include "VIEW/Information.h"

Information_cls::Information_cls()
{
    mCConfList.SetTag("Information");
    SetToDefault();
}

void Information_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString Information_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void Information_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
