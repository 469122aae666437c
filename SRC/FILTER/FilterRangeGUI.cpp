// Panels of the Filtering and Info filters: the choices as undoable filter value commands, the
// particle list as a text written directly (a commit redraws, and the depth sort reads the new list).
#include "FILTER/FilterBase.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "WIDGET/MultiInput.h"
#include <wx/intl.h>
#include "BASE/MenuCommandId.h"

namespace {

// Choices and the list row after the common header; returns the list item.
int AddRangeInputs(FilterGUI_cls* gui, MultiInputPanel_cls* panel, ConfItemUINT_cls* type, ConfItemUINT_cls* index,
                   ConfItemSTR_cls* list)
{
    panel->miUndoMode = 2;
    panel->miUpdateBits = 0x8806;  // depth-sort refresh, filter refresh, time line, redraw
    if (type) {
        wxString types[3] = {_("Show following particles"), _("Hide following particles"), _("Force showing")};
        panel->CombinePointerList(&type->mValue, 3, types, _("Type"));
    }
    wxString by[2] = {_("Particle index"), _("Particle ID")};
    panel->CombinePointerList(&index->mValue, 2, by, _("Classify by"));
    panel->miUndoMode = 0;
    panel->miUpdateBits = 0;
    const int item = panel->CombinePointer(ITEM_STRING, &list->mStr, _("Particles"));
    gui->SetHookBasic(panel);
    panel->FinishSetting();
    panel->UpdatePanelOpenStatus(4);
    return item;
}
}  // namespace

void FilterFilteringGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* data = static_cast<FilterFilteringData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    miListItem = AddRangeInputs(this, panel, &data->mCFilteringType, &data->mCIndexType, &data->mCFilteringString);
}

void FilterFilteringGUI_cls::HookFuncAssign(int item, void* p)
{
    FilterGUI_cls::HookFuncAssign(item, p);
    if (mpCPanel && miListItem >= 0 && item == mpCPanel->GetItemId(miListItem))
        SendMenuEventToTop(mpCPanel, MenuCommandId::RedrawViews);
}

void FilterInfoGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* data = static_cast<FilterInfoData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    miListItem = AddRangeInputs(this, panel, nullptr, &data->mCIndexType, &data->mCInfoString);
}

void FilterInfoGUI_cls::HookFuncAssign(int item, void* p)
{
    FilterGUI_cls::HookFuncAssign(item, p);
    if (mpCPanel && miListItem >= 0 && item == mpCPanel->GetItemId(miListItem))
        SendMenuEventToTop(mpCPanel, MenuCommandId::RedrawViews);
}
