// The filter object of every filter type: its type, its data object and its panel object (both
// owned), selection and the panel's two background colours, and its record text. Each type's
// class (FilterTypes.h) derives from it; the controller (FilterCtrl.h) holds them in order.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "POVRAY/PovSerialize.h"
#include "WIDGET/WidgetCommon.h"
#include <wx/colour.h>
#include <wx/string.h>

class FilterCtrl_cls;
class FilterData_cls;
class FilterGUI_cls;
class wxWindow;

class FilterBase_cls : public PovSerialize_cls, public WidgetCommon_cls {
public:
    explicit FilterBase_cls(FilterCtrl_cls* parent);
    virtual ~FilterBase_cls();
    FilterBase_cls(const FilterBase_cls&) = delete;
    FilterBase_cls& operator=(const FilterBase_cls&) = delete;

    virtual FilterData_cls* GetPCData() = 0;
    const FilterData_cls* GetData() const { return mpCData; }
    int GetType() const { return mCFilterType.mValue; }
    bool IsValid() const;

    // Sets the selection and the panel colour; 1 when anything changed, else 0.
    int Select(bool selected);
    bool IsSelected() const;
    // The type's hide-and-show pass for the types whose panels have conditional inputs.
    void CallHideAndShow();
    // Asks where to put the filter ("Origin", "Median Point", "Center of Mass") and moves its
    // translation there; Cancel keeps the old values.
    void Centering();
    // The filter's record: type line, settings, "-ConstParamEnd", group and curve blocks.
    wxString Serialize();

    // ---- Class-wide hook: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // The views' exposure level, the number of passes grid lines and text are drawn in (1 without
    // an exposure pass). The views lie above the filters: it reads the views' exposure link.
    static float (*msfnExposureLevel)();
    static float ExposureLevel() { return msfnExposureLevel ? msfnExposureLevel() : 1.0f; }

    FilterCtrl_cls* mpCParent;
    FilterGUI_cls* mpCGUI = nullptr;    // owned; null for a filter built without a pane
    FilterData_cls* mpCData = nullptr;  // owned
    ConfItemINT_cls mCFilterType;
    wxColour mCColor[2];

protected:
    // The type's constructor: stores the type, takes its new data object and, when a pane is given,
    // its panel object, which then builds its panel in the pane.
    void Construct(int type, FilterData_cls* data, FilterGUI_cls* gui, wxWindow* pane);
};
