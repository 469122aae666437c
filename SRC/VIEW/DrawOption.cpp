// Global draw options of the views (particle reduction, overlays of the drawing): defaults and the settings block.
#include "VIEW/DrawOption.h"

DrawOption_cls::DrawOption_cls()
{
    mCConfList.SetTag("DrawOption");
    SetToDefault();
}

void DrawOption_cls::SetToDefault()
{
    mCConfList.Clear();
    mCConfList.Add(&mCReduction, "DrawReduction=", "1");
}

wxString DrawOption_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void DrawOption_cls::ReadStrLine(const wxString& line)
{
    mCConfList.ReadStrLineAll(line);
}

void DrawOption_cls::Initialize()
{
    SetToDefault();
}
