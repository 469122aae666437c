// Controller of the colour-curve editor.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class ColorCurve_cls;

class ColorCurveCtrl_cls {
public:
    // The curve the colour-curve editor shows (set by the colour-curve buttons).
    ColorCurve_cls* mpCColorCurveLinked = nullptr;
    void LinkColorCurve(ColorCurve_cls* curve) { mpCColorCurveLinked = curve; }
    ConfItemList_cls mCConfList;
    void UpdateItems(bool) {}
    ColorCurveCtrl_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
};
