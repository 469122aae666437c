// Controller of the colour-curve editor: defaults and the settings block.
#include "APPEARANCE/ColorCurveCtrl.h"

ColorCurveCtrl_cls::ColorCurveCtrl_cls()
{
    mCConfList.SetTag("ColorCurveCtrl");
    SetToDefault();
}

void ColorCurveCtrl_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString ColorCurveCtrl_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void ColorCurveCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
