// Controller of the colour-curve editor (page 1 of the Graph Editor): which curve the page shows,
// copies into it (templates) and its expression editors. Owned by the main object; the
// colour-curve buttons link their curve through it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class ColorCurve_cls;
class ColorCurvePanel_cls;

class ColorCurveCtrl_cls {
public:
    // The curve the colour-curve editor shows (set by the colour-curve buttons).
    ColorCurve_cls* mpCColorCurveLinked = nullptr;
    ColorCurvePanel_cls* mpCPage = nullptr;
    ConfItemList_cls mCConfList;

    ColorCurveCtrl_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);

    ColorCurve_cls* GetPCColorCurveLinked() const { return mpCColorCurveLinked; }
    void LinkColorCurve(ColorCurve_cls* curve);
    void DetachLink(ColorCurve_cls* curve);
    void UpdateItems(bool all);
    void CopyColorFromP(ColorCurve_cls* source, bool keysOnly);
    void OpenExpressionDialog();
    void OpenExpressionDialogB();
};
