// The Locus filter's panel: boundary and release switches, frames, list kind with the expression
// switch, the region box rows and "Time Index" (Region) or the index text (String Input), the
// blend mode and the trail length. Every edit is a filter value command.
#include "FILTER/FilterBase.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "WIDGET/MultiInput.h"
#include <wx/intl.h>

void FilterLocusGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* d = static_cast<FilterLocusData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, d->GetName(), 0);
    int two = 2, three = 3;
    panel->CombinePointer(ITEM_ROW, &two, "");
    panel->CombinePointer(ITEM_BOOL, &d->mCLocusCheckBoundary.mValue, _("Check Boundary"));
    panel->CombinePointer(ITEM_BOOL, &d->mCLocusAutoRelease.mValue, _("Auto Release"));
    panel->CombinePointer(ITEM_ROW, &two, "");
    panel->CombinePointer(ITEM_BOOL, &d->mCWorldCoord.mValue, _("World"));
    panel->CombinePointer(ITEM_BOOL, &d->mCDataBoxCoord.mValue, _("DataBox"));
    panel->CombinePointer(ITEM_ROW, &two, "");
    wxString kinds[2] = {_("String Input"), _("Region")};
    miListTypeItem = panel->CombinePointerList(&d->mCLocusListType.mValue, 2, kinds, "");
    panel->CombinePointer(ITEM_BOOL, &d->mCLocusUseExpression.mValue, "Use Expression");
    // The region box: placement rows and the snapshot it chooses at.
    mvRegionRows = SetMNumBasic(panel, d, {});
    mvRegionRows.push_back(panel->CombinePointer(ITEM_ROW, &three, ""));
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, _("Time Index"));
    panel->CombinePointer(ITEM_INT, &d->mCLocusRegionIndex.mValue, "");
    panel->CombinePointer(ITEM_BOOL, &d->mCLocusSearchIDNearBy.mValue, _("Use ID"));
    miStringRow = panel->CombinePointer(ITEM_ROW, &three, "");
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, _("String Input"));
    panel->CombinePointer(ITEM_STRING, &d->mCLocusString.mStr, "");
    panel->CombinePointer(ITEM_BOOL, &d->mCLocusSearchIDNearBy.mValue, _("Use ID"));
    panel->CombinePointer(ITEM_ROW, &three, "");
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, wxString::Format("%s/%s", _("Modes"), _("Length")));
    wxString modes[2] = {_("AlphaBlend"), _("Additive")};
    panel->CombinePointerList(&d->mCLocusBlendType.mValue, 2, modes, "");
    panel->CombinePointer(ITEM_INT, &d->mCLocusLength.mValue, "");
    SetHookBasic(panel);
    panel->FinishSetting();
    panel->UpdatePanelOpenStatus(4);
    HideAndShow();
}

void FilterLocusGUI_cls::HideAndShow()
{
    if (!mpCPanel || !mpCFilter->GetPCData()->mCFilterGUIOpen.mValue)
        return;
    HideAndShowBegin();
    const bool region = static_cast<FilterLocusData_cls*>(mpCFilter->GetPCData())->mCLocusListType.mValue != 0;
    for (int row : mvRegionRows)
        mpCPanel->ShowItem(static_cast<unsigned>(row), region);
    if (miStringRow >= 0)
        mpCPanel->ShowItem(static_cast<unsigned>(miStringRow), !region);
    HideAndShowEnd();
}

void FilterLocusGUI_cls::HookFuncAssign(int item, void* p)
{
    FilterGUI_cls::HookFuncAssign(item, p);
    if (mpCPanel && miListTypeItem >= 0 && item == mpCPanel->GetItemId(miListTypeItem))
        HideAndShow();
}
