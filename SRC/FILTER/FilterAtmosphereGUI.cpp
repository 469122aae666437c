// Panels of the Fog and BG filters: fog type, colour, density or near/far distances; background
// type with the star, texture and colour-curve rows that type uses, and the file choosers.
#include "APPEARANCE/ColorCurveBtn.h"
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterBase.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "PARAM/ParamGroup.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/MultiInput.h"
#include <wx/intl.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace {
constexpr int kEditBits = 0x806;  // time line, views, filter refresh
constexpr int kColourButtonWidth = 80;
}

// Controls are bound straight to the fields of the filter's data, so that data must stay alive as
// long as the panel. The order of the calls matters: indices returned while adding rows are what
// the hook and HideAndShow use afterwards.
void FilterFogGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* data = static_cast<FilterFogData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    panel->miUpdateBits = kEditBits;
    // The undo mode applies to the controls added after it, which is why it is switched and
    // restored around single rows.
    panel->miUndoMode = 2;
    miEffectBG = panel->CombinePointer(ITEM_BOOL, &data->mCFogEffectBG.mValue, _("Effect BG"));
    // The position in this list is the stored fog type, and HideAndShow tests for 2, so LINEAR
    // must stay third.
    wxString types[3] = {"EXP", "EXP 2", "LINEAR"};
    miFogType = panel->CombinePointerList(&data->mCFogType.mValue, 3, types, _("Fog Type"));
    ParamGroup_cls* group = data->mpCParameter;
    // The sizer takes the next two controls into one row, here the colour button and the alpha
    // box.
    miColor = panel->CombinePointerSizer(2, _("Color/alpha"));
    // The colour is painted right of the 20-pixel curve switch: the button needs room for both.
    auto* colour = new ColorCurveBtn_cls(panel, data->mvpCColorCurve[0], true, true, false);
    colour->SetInitialSize(wxSize(kColourButtonWidth, 20));
    panel->CombinePointer(ITEM_WINDOW, colour, "");
    // Density and alpha are keyed at the current time by the assign hook, not by value commands.
    panel->miUndoMode = 0;
    // Alpha is parameter 1 and density parameter 0, the reverse of their order on the panel.
    panel->CombinePointer(ITEM_DOUBLE, &group->mvCParam[1].mCurrentValue, "");
    miDensity = panel->CombinePointer(ITEM_DOUBLE, &group->mvCParam[0].mCurrentValue, _("Density"));
    panel->miUndoMode = 2;
    miNearFar = panel->CombinePointerSizer(2, _("Near/Far"));
    panel->CombinePointer(ITEM_FLOAT, &data->mCFogStart.mValue, "");
    panel->CombinePointer(ITEM_FLOAT, &data->mCFogEnd.mValue, "");
    SetHookBasic(panel);
    panel->FinishSetting();
    // Picking another fog type runs HookFuncHS, which swaps the density and near/far rows.
    panel->SetHook(this, &HookItem_cls::HookFuncHS, 0, miFogType);
    panel->UpdatePanelOpenStatus(4);
    // The hook answers only to a change, so the rows are matched to the current type once here.
    HideAndShow();
}

// Density serves the two exponential types and near/far the linear one, so at most one of the two
// rows is visible. With type 2 in an open panel, near/far shows and density is hidden; in a folded
// panel both are hidden.
void FilterFogGUI_cls::HideAndShow()
{
    if (!mpCPanel)
        return;
    auto* data = static_cast<FilterFogData_cls*>(mpCFilter->GetPCData());
    HideAndShowBegin();
    const bool open = mpCPanel->mbOpen, linear = data->mCFogType.mValue == 2;
    mpCPanel->ShowItem(static_cast<unsigned>(miDensity), open && !linear);
    mpCPanel->ShowItem(static_cast<unsigned>(miNearFar), open && linear);
    HideAndShowEnd();
}

void FilterFogGUI_cls::HookFuncHS(int, void*) { HideAndShow(); }

void FilterBGGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* data = static_cast<FilterBGData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    panel->miUpdateBits = kEditBits;
    panel->miUndoMode = 2;
    // The order is tied to the switch in HideAndShow: 0 star field, 1 texture map, 2 colour curve.
    wxString bgTypes[3] = {_("Star Field"), _("Texture Map"), _("Color Curve")};
    miBGType = panel->CombinePointerList(&data->mCBGType.mValue, 3, bgTypes, _("BG Type"));
    wxString starTypes[2] = {_("Random"), _("Import List")};
    miStarType = panel->CombinePointerList(&data->mCStarType.mValue, 2, starTypes, _("Star Type"));
    // Adds a row with a path box and a browse button, and writes the three item indices into the
    // members passed by reference. The box is added under undo mode 0, and mode 2 is put back for
    // whatever follows. The button gets a fresh control id, by which HookFunc01 tells the three
    // buttons apart.
    auto pathRow = [&](ConfItemSTR_cls* item, int& row, int& text, int& button) {
        row = panel->CombinePointerSizer(2, "");
        panel->miUndoMode = 0;
        text = panel->CombinePointer(ITEM_STRING, &item->mStr, "");
        panel->miUndoMode = 2;
        button = panel->CombinePointerButton(wxWindow::NewControlId(), "..");
    };
    pathRow(&data->mCBGStarField, miStarFile, miStarFileText, miStarFileButton);
    miNumSize = panel->CombinePointerSizer(2, _("Num/Size"));
    panel->CombinePointer(ITEM_INT, &data->mCBGStarNumber.mValue, "");
    panel->CombinePointer(ITEM_FLOAT, &data->mCStarScale.mValue, "");
    // This row's index is not kept, as HideAndShow does not switch it by background type.
    panel->CombinePointerSizer(2, _("Alpha/Scale"));
    panel->CombinePointer(ITEM_FLOAT, &data->mCBGBrightness.mValue, "");
    panel->CombinePointer(ITEM_FLOAT, &data->mCBGScale.mValue, "");
    wxString mappings[2] = {_("Fisheye"), _("Spherical")};
    miMapping = panel->CombinePointerList(&data->mCBGMappingType.mValue, 2, mappings, _("Map Type"));
    wxString maps[2] = {_("Odd"), _("Even")};
    // Shares its label with the mapping list above, but the two are never visible together: that
    // one belongs to type 1, this one to type 2.
    miColorMap = panel->CombinePointerList(&data->mCBGColorMap.mValue, 2, maps, _("Map Type"));
    auto* colour = new ColorCurveBtn_cls(panel, data->GetBGColorCurve(), true, true, false);
    colour->SetInitialSize(wxSize(kColourButtonWidth, 20));
    miColor = panel->CombinePointer(ITEM_WINDOW, colour, _("Color"));
    pathRow(&data->mCBGTectureA, miTextureA, miTextureAText, miTextureAButton);
    pathRow(&data->mCBGTectureB, miTextureB, miTextureBText, miTextureBButton);
    const std::vector<int> rows = SetMNumBasic(panel, data, std::vector<bool>{false, true, false});
    SetHookBasic(panel);
    panel->FinishSetting();
    for (int choice : {miBGType, miStarType, miMapping, miColorMap})
        panel->SetHook(this, &HookItem_cls::HookFuncHS, 0, choice);
    for (int button : {miStarFileButton, miTextureAButton, miTextureBButton})
        panel->SetHook(this, &HookItem_cls::HookFunc01, 6, button);
    // The test protects rows[0] from an empty result. The item passed on lies two after that row,
    // so a row index of 30 gives 32.
    if (!rows.empty())
        panel->SetColorForXYZ(static_cast<unsigned>(rows[0]) + 2);
    panel->UpdatePanelOpenStatus(4);
    HideAndShow();
    // Gives the star file box its colour as soon as the panel is built.
    UpdateTextCtrlColor();
}

// Works out the wanted rows from the stored type first and touches the panel afterwards. For type
// 1 with mapping 0 the mapping list and both texture rows show; with mapping 1 texture B goes
// away.
void FilterBGGUI_cls::HideAndShow()
{
    if (!mpCPanel)
        return;
    auto* data = static_cast<FilterBGData_cls*>(mpCFilter->GetPCData());
    const bool open = mpCPanel->mbOpen;
    bool star = false, starFile = false, mapping = false, textureA = false, textureB = false, colour = false;
    switch (data->mCBGType.mValue) {
    case 0:
        star = true;
        // Only the imported list (1) needs a file; random stars do without the path row.
        starFile = data->mCStarType.mValue != 0;
        break;
    case 1:
        mapping = textureA = true;
        textureB = data->mCBGMappingType.mValue == 0;
        break;
    case 2: colour = true; break;
    // An unknown type leaves the rows as they are. Returning here, ahead of HideAndShowBegin,
    // keeps the begin and end calls paired.
    default: return;
    }
    HideAndShowBegin();
    const std::pair<int, bool> rows[] = {{miStarType, star}, {miStarFile, starFile}, {miNumSize, star},
                                         {miMapping, mapping}, {miTextureA, textureA}, {miTextureB, textureB},
                                         {miColor, colour}, {miColorMap, colour}};
    // A folded panel hides every row in the table, whatever the type asks for.
    for (const auto& [item, show] : rows)
        mpCPanel->ShowItem(static_cast<unsigned>(item), open && show);
    HideAndShowEnd();
}

void FilterBGGUI_cls::HookFuncHS(int, void*) { HideAndShow(); }

void FilterBGGUI_cls::HookFunc01(int id, void*)
{
    if (!mpCPanel)
        return;
    // The id is that of the control, not the item index, so each stored index is translated before
    // comparing.
    if (id == mpCPanel->GetItemId(miStarFileButton))
        PathSelection(2);
    else if (id == mpCPanel->GetItemId(miTextureAButton))
        PathSelection(0);
    else if (id == mpCPanel->GetItemId(miTextureBButton))
        PathSelection(1);
}

// Lets the user choose a file for texture A (0), texture B (1) or the star list (2), and stores
// the path through an undoable command. Cancelling changes nothing.
void FilterBGGUI_cls::PathSelection(int which)
{
    auto* data = static_cast<FilterBGData_cls*>(mpCFilter->GetPCData());
    wxFileDialogEX* dialog = GetSharedFileDialog(mpCPanel);
    if (!dialog)
        return;
    // The dialog is shared, so message, wildcard and style are set anew before each use.
    dialog->SetMessage(_("Select Texture"));
    dialog->SetWildcard(which == 2 ? wxString("text|*.txt|all|*") : wxString("IMAGE"));
    dialog->SetStyle(wxFD_OPEN);
    if (dialog->ShowModal() != wxID_OK)
        return;
    ConfItemSTR_cls* item = which == 0 ? &data->mCBGTectureA : which == 1 ? &data->mCBGTectureB : &data->mCBGStarField;
    FilterCtrl_cls* ctrl = mpCFilter->mpCParent;
    // The setting's key is looked up from the address of its string, so this must be the live
    // member and not a copy. With no controller or no key, a command could not address the
    // setting, and nothing is changed.
    const wxString header = ctrl ? ctrl->GetHeaderStrFromPointer(&item->mStr) : wxString();
    if (header.empty())
        return;
    // This is kEditBits without 0x004, since a new path does not concern the time line.
    constexpr int bits = 0x802;  // filter refresh and views
    // The first command carries the new path, the second the present one. The old text has to be
    // captured before ExecCurrent overwrites it.
    GCUndoList.PushNewCommand(new CommandFilterValue_cls(ctrl, header, dialog->GetPath(), bits),
                              new CommandFilterValue_cls(ctrl, header, item->mStr, bits));
    GCUndoList.ExecCurrent();
    // The command changes the stored string, so the path box has to be reloaded from it.
    mpCPanel->UpdateValues(-3);
}

// Tints the star file box light red while the filter reports status 1 for the file, and white for
// any other status. A negative index means there is no box to colour.
void FilterBGGUI_cls::UpdateTextCtrlColor()
{
    if (!mpCPanel || miStarFileText < 0)
        return;
    wxWindow* box = mpCPanel->GetPCwxWindow(miStarFileText);
    if (!box)
        return;
    const bool missing = static_cast<FilterBG_cls*>(mpCFilter)->GetStarFileStatus() == 1;
    box->SetBackgroundColour(missing ? wxColour(255, 128, 128) : *wxWHITE);
    // Setting the colour alone does not guarantee an immediate repaint, so one is requested.
    box->Refresh();
}
