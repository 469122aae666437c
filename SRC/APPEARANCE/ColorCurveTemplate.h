// The strip of twelve built-in colour maps at the bottom of the colour-curve page: a click copies
// a template's keys into the curve being edited; a folder icon folds the strip away and back.
#pragma once
#include "WIDGET/WidgetCommon.h"
#include <wx/panel.h>

class ColorCurvePanel_cls;
class ColorCurve_cls;
class ColorCurveBtn_cls;
class BitmapPanel_cls;
class wxStaticText;

class ColorCurveTemplate_cls : public wxPanel, public WidgetCommon_cls {
public:
    static constexpr int kCount = 12;

    ColorCurveTemplate_cls(ColorCurvePanel_cls* page, wxWindow* parent, int id);
    ~ColorCurveTemplate_cls() override;
    void OnButtonTemplate(wxCommandEvent& event);
    void OnMouseL(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    ColorCurvePanel_cls* mpCPage;
    wxStaticText* mpCLabel[kCount] = {};
    BitmapPanel_cls* mpCFolder = nullptr;
    ColorCurveBtn_cls* mpCButton[kCount] = {};
    ColorCurve_cls* mpCCurve[kCount] = {};
};
