// Panels of the filter types built from their settings (see FilterTypesGUI.h); the placement and
// world filters' panels are in FilterPlacementGUI.cpp.
#include "FILTER/FilterTypesGUI.h"
#include "FILTER/FilterBase.h"
#include "FILTER/FilterData.h"
#include "WIDGET/MultiInput.h"

namespace {
// Header, settings inputs, placement rows (none when rows is empty and placement is false), hooks.
void BuildPanel(FilterGUI_cls* gui, wxWindow* pane, bool placement, std::vector<bool> rows)
{
    FilterData_cls* data = gui->mpCFilter->GetPCData();
    MultiInputPanel_cls* panel = gui->InitializeMInputCommon(pane, data->GetName(), 0);
    gui->AddSettingsInputs(panel, data);
    if (placement)
        gui->SetMNumBasic(panel, data, rows);
    gui->SetHookBasic(panel);
    panel->FinishSetting();
    panel->UpdatePanelOpenStatus(4);
}
}  // namespace

void FilterBooleanGUI_cls::SetMNumPanel(wxWindow* pane)
{
    BuildPanel(this, pane, true, std::vector<bool>{true, true, true});
}

void FilterObjectGUI_cls::SetMNumPanel(wxWindow* pane)
{
    BuildPanel(this, pane, true, std::vector<bool>{true, true, true});
}

void FilterGridGUI_cls::SetMNumPanel(wxWindow* pane)
{
    BuildPanel(this, pane, false, {});
}

void FilterTextGUI_cls::SetMNumPanel(wxWindow* pane)
{
    BuildPanel(this, pane, true, std::vector<bool>{true, true, true});
}

void FilterFogGUI_cls::SetMNumPanel(wxWindow* pane)
{
    BuildPanel(this, pane, false, {});
}

void FilterBGGUI_cls::SetMNumPanel(wxWindow* pane)
{
    BuildPanel(this, pane, true, std::vector<bool>{false, true, false});
}

void FilterLocusGUI_cls::SetMNumPanel(wxWindow* pane)
{
    BuildPanel(this, pane, false, {});
}
