// Filter object: construction pattern of the types, selection colours, hide-and-show dispatch,
// centring and the record text.
#include "FILTER/FilterBase.h"
#include "DRAW/GLDrawBillboard.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterGUI.h"
#include "PARAM/ParamGroup.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapData.h"
#include "WIDGET/MultiInput.h"
#include <wx/choicdlg.h>
#include <wx/intl.h>

// Builds a filter around its data object and optional panel object, then offers selection,
// recentring and text output on top of them. A derived constructor has to call Construct before
// the rest is used: Select, Centering and Serialize use the data object without a null check,
// while IsValid and IsSelected answer false without one. The panel object may stay null for the
// filter's whole life, so each use of it is guarded.
float (*FilterBase_cls::msfnExposureLevel)() = nullptr;

FilterBase_cls::FilterBase_cls(FilterCtrl_cls* parent) : mpCParent(parent)
{
    mCColor[0] = wxColour("LIGHT BLUE");
    mCColor[1] = wxColour(240, 230, 180, 255);
}

FilterBase_cls::~FilterBase_cls()
{
    // The panel object goes first because its inputs can point straight into the data object's
    // values, as the Boolean panel's do.
    delete mpCGUI;
    delete mpCData;
}

void FilterBase_cls::Construct(int type, FilterData_cls* data, FilterGUI_cls* gui, wxWindow* pane)
{
    mCFilterType.SetItem("FilterType=", wxString::Format("%d", type));
    mpCData = data;
    mpCData->filterType = type;
    if (pane && gui) {
        mpCGUI = gui;
        // Runs last, since a panel builder may fetch the data object through the filter, which
        // must already hold it.
        mpCGUI->SetMNumPanel(pane);
    } else {
        // Ownership came with the call, so a panel object that has no pane is freed here; null is
        // fine.
        delete gui;
    }
}

bool FilterBase_cls::IsValid() const
{
    return mpCData && mpCData->IsValid();
}

bool FilterBase_cls::IsSelected() const
{
    return mpCData && mpCData->IsSelected();
}

int FilterBase_cls::Select(bool selected)
{
    MultiInputPanel_cls* panel = mpCGUI ? mpCGUI->mpCPanel : nullptr;
    const wxColour& want = mCColor[selected ? 1 : 0];
    // Without a panel the colour counts as matching, so the selection flag alone decides whether
    // there is work.
    const bool colourSame = !panel || panel->GetBackgroundColour() == want;
    if (colourSame && mpCData->IsSelected() == selected)
        return 0;
    mpCData->Select(selected);
    if (panel) {
        panel->SetBackgroundColour(want);
        panel->Refresh();
        panel->RefreshSlider();
    }
    return 1;
}

void FilterBase_cls::CallHideAndShow()
{
    switch (GetType()) {
    case 0: case 2: case 3: case 4: case 5: case 8: case 9: case 11: case 13:
        if (mpCGUI)
            mpCGUI->HideAndShow();
        break;
    default:
        break;
    }
}

void FilterBase_cls::Centering()
{
    std::vector<float> base = {0, 0, 0};
    if (PeriodicBoundary_cls* periodic = PeriodicBoundary_cls::GetPCPeriodic()) {
        std::vector<float> c = periodic->GetCenter();
        if (c.size() >= 3)
            base = c;
    }
    wxString choices[3] = {wxGetTranslation("Origin"), wxGetTranslation("Median Point"),
                           wxGetTranslation("Center of Mass")};
    wxWindow* parent = mpCGUI ? static_cast<wxWindow*>(mpCGUI->mpCPanel) : nullptr;
    const int choice = wxGetSingleChoiceIndex(wxGetTranslation("Centering"), wxGetTranslation("Centering"), 3,
                                              choices, parent, -1, -1, true, 200, 150);
    // Cancel keeps the filter where it is.
    if (choice < 0)
        return;
    std::vector<float> offset = {0, 0, 0};
    // With no snapshot shown, or too few values returned, the offset stays zero and the choice
    // acts like "Origin".
    const SnapData_cls* snap = GLDrawBillboard_cls::GetShownSnapShot();
    if (snap && choice == 1) {
        // The range holds two bounds per axis, and the result is their midpoint, not a statistical
        // median: bounds -2 and 6 give 2.
        std::vector<float> r = snap->GetVParticleRange();
        if (r.size() >= 6)
            for (int k = 0; k < 3; ++k)
                offset[k] = (r[2 * k] + r[2 * k + 1]) * 0.5f;
    } else if (snap && choice == 2) {
        std::vector<float> c = snap->GetVCenterOfMass();
        if (c.size() >= 3)
            offset = c;
    }
    for (int k = 0; k < 3; ++k)
        mpCData->translateGroup->mvCParam[k].mCurrentValue = static_cast<double>(base[k]) + offset[k];
    mpCData->AssignSceneObjParam();
}

wxString FilterBase_cls::Serialize()
{
    FilterData_cls* data = GetPCData();
    // Paired with the call with 1 below; an early return between them would skip the switch back.
    data->ChangeCustomName(0);
    wxString out = wxString::Format("FilterType=%d\n", GetType());
    out += data->confList.SerializeAll();
    out += "-ConstParamEnd\n";
    out += data->SerializeBlocks();
    data->ChangeCustomName(1);
    return out;
}
