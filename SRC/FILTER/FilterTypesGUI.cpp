// The Boolean filter's panel, built from its settings (see FilterTypesGUI.h); the other types'
// panels are in their own files (FilterPlacementGUI.cpp, FilterAtmosphereGUI.cpp, ...).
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
