// The Boolean filter's panel: operator and region choices, the wedge's radius, elevation and
// azimuth limits (shown for the wedge only), the placement rows and the border width.
#include "FILTER/FilterBase.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "WIDGET/MultiInput.h"
#include <wx/intl.h>

namespace {
// Depth sort, filter refresh, time line and views: a region change redoes the compaction.
constexpr int kEditBits = 0x8806;
}

void FilterBooleanGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* data = static_cast<FilterBooleanData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    panel->miUpdateBits = kEditBits;
    panel->miUndoMode = 2;  // every edit is one value command of the filter

    int three = 3;
    panel->CombinePointer(ITEM_ROW, &three, "");
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, _("Operator"));
    wxString operators[3] = {"Intersect", "Difference", "Add"};
    panel->CombinePointerList(&data->mCOperatorType.mValue, 3, operators, "");
    wxString regions[5] = {"Box", _("Plane"), _("Sphere"), _("Cylinder"), _("Wedge")};
    miRegionType = panel->CombinePointerList(&data->mCRegionType.mValue, 5, regions, "");

    const char* wedgeLabels[3] = {"R min/max", "Theta", "Phi"};
    ConfItemFLOATARRAY_cls* wedge[3] = {&data->mCWedgeR, &data->mCWedgeTheta, &data->mCWedgePhi};
    for (int k = 0; k < 3; ++k) {
        miWedgeRows[k] = panel->CombinePointer(ITEM_ROW, &three, "");
        panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, wedgeLabels[k]);
        panel->CombinePointer(ITEM_FLOAT, &wedge[k]->mValues[0], "");
        panel->CombinePointer(ITEM_FLOAT, &wedge[k]->mValues[1], "");
    }

    const std::vector<int> placement = SetMNumBasic(panel, data, {true, true, true});
    panel->CombinePointer(ITEM_FLOAT, &data->mCBorderFactor.mValue, _("Border"));

    SetHookBasic(panel);
    panel->FinishSetting();
    panel->SetHook(this, &HookItem_cls::HookFuncHS, 0, miRegionType);
    for (int row : placement)
        panel->SetColorForXYZ(static_cast<unsigned>(row) + 2);
    panel->UpdatePanelOpenStatus(4);
    HideAndShow();
}

void FilterBooleanGUI_cls::HideAndShow()
{
    if (!mpCPanel)
        return;
    const auto* data = static_cast<FilterBooleanData_cls*>(mpCFilter->GetPCData());
    HideAndShowBegin();
    const bool show = mpCPanel->mbOpen && data->mCRegionType.mValue == 4;
    for (int row : miWedgeRows)
        mpCPanel->ShowItem(static_cast<unsigned>(row), show);
    HideAndShowEnd();
}

void FilterBooleanGUI_cls::HookFuncHS(int, void*) { HideAndShow(); }
