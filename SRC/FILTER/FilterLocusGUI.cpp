// The Locus filter's panel: boundary and release switches, frames, list kind with the expression
// switch, the region box rows under their fold toggle and "Time Index" (Region) or the index
// text (String Input), the blend mode, the trail length and the colour button. Every edit is a
// filter value command.
#include "APPEARANCE/ColorCurveBtn.h"
#include "FILTER/FilterBase.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterGUI.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <wx/intl.h>

// Builds the filter's panel and keeps its rows in step with the list kind and the fold toggle.
// SetMNumPanel binds the items directly to the filter's values and remembers the item numbers of
// the rows that come and go; HideAndShow later shows or hides them by these numbers. The hooks
// call HideAndShow again when the list kind or the toggle changes. The Editor button leads to
// OpenExpressionDialog, which stores the edited text through the undo list.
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
    panel->CombinePointer(ITEM_ROW, &three, "");
    wxString kinds[2] = {_("String Input"), _("Region")};
    // The choice is stored as the position in kinds: 0 is String Input, 1 is Region. The item
    // number is kept so that HookFuncAssign can recognise this list.
    miListTypeItem = panel->CombinePointerList(&d->mCLocusListType.mValue, 2, kinds, "");
    panel->CombinePointer(ITEM_BOOL, &d->mCLocusUseExpression.mValue, "Use Expression");
    const int editor = panel->CombinePointerButton(wxWindow::NewControlId(), _("Editor"));
    // The fold toggle of the region box's rows (Region only); it starts open.
    int one = 1;
    miDetailsRow = panel->CombinePointer(ITEM_ROW, &one, "");
    mpCDetails = new BitmapPanel_cls(panel, kDetailsId, wxDefaultPosition, wxSize(12, 12));
    mpCDetails->AddBitmapStr("wxART_OPEN_FOLDER");
    mpCDetails->AddBitmapStr("wxART_CLOSE_FOLDER");
    mpCDetails->mbButtonMode = true;
    // Status 0 shows the first bitmap and means open; HideAndShow reads it that way.
    mpCDetails->SetStatus(0);
    panel->CombinePointer(ITEM_WINDOW, mpCDetails, "");
    panel->Bind(wxEVT_BUTTON, [panel](wxCommandEvent& e) { panel->OnButtonBase(e); }, kDetailsId);
    // The region box: placement rows and the snapshot it chooses at.
    mvRegionRows = SetMNumBasic(panel, d, {});
    // The Time Index row joins the region rows, so it folds and hides together with the box.
    mvRegionRows.push_back(panel->CombinePointer(ITEM_ROW, &three, ""));
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, _("Time Index"));
    panel->CombinePointer(ITEM_INT, &d->mCLocusRegionIndex.mValue, "");
    panel->CombinePointer(ITEM_BOOL, &d->mCLocusSearchIDNearBy.mValue, _("Use ID"));
    miStringRow = panel->CombinePointer(ITEM_ROW, &three, "");
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, _("String Input"));
    panel->CombinePointer(ITEM_STRING, &d->mCLocusString.mStr, "");
    // Bound to the same value as the check box in the Time Index row. Only one of the two rows is
    // shown at a time, as each belongs to another list kind.
    panel->CombinePointer(ITEM_BOOL, &d->mCLocusSearchIDNearBy.mValue, _("Use ID"));
    panel->CombinePointer(ITEM_ROW, &three, "");
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, wxString::Format("%s/%s", _("Modes"), _("Length")));
    wxString modes[2] = {_("AlphaBlend"), _("Additive")};
    panel->CombinePointerList(&d->mCLocusBlendType.mValue, 2, modes, "");
    panel->CombinePointer(ITEM_INT, &d->mCLocusLength.mValue, "");
    // The trail colour: constant or along the trail's age.
    // The colour is painted right of the 20-pixel curve switch: the button needs room for both.
    auto* colour = new ColorCurveBtn_cls(panel, d->GetColorCurve(), true, true, false);
    colour->SetInitialSize(wxSize(80, 20));
    panel->CombinePointer(ITEM_WINDOW, colour, _("Color"));
    SetHookBasic(panel);
    // The Editor button's item is tied to HookFunc01, which opens the expression dialog.
    panel->SetHook(this, &HookItem_cls::HookFunc01, 6, editor);
    panel->FinishSetting();
    // The numbers in mvRegionRows are those of the row items, so + 2 is the second item after the
    // row's start: row 20 colours item 22. The size test covers a list with fewer than three rows.
    for (size_t r = 0; r < 3 && r < mvRegionRows.size(); ++r)
        panel->SetColorForXYZ(static_cast<unsigned>(mvRegionRows[r]) + 2);
    panel->UpdatePanelOpenStatus(4);
    // Comes last because it needs every row number set above.
    HideAndShow();
}

// Region shows the fold toggle, and the box rows if the toggle is open; String Input shows only
// the text row. Nothing is done while there is no panel or the filter's GUI is closed.
void FilterLocusGUI_cls::HideAndShow()
{
    if (!mpCPanel || !mpCFilter->GetPCData()->mCFilterGUIOpen.mValue)
        return;
    HideAndShowBegin();
    const bool region = static_cast<FilterLocusData_cls*>(mpCFilter->GetPCData())->mCLocusListType.mValue != 0;
    // The rows also need the panel itself to be open, so that a change of list kind does not bring
    // them out in a folded panel.
    const bool details = mpCPanel->mbOpen && mpCDetails && mpCDetails->GetStatus() == 0;
    if (miDetailsRow >= 0)
        mpCPanel->ShowItem(static_cast<unsigned>(miDetailsRow), region);
    for (int row : mvRegionRows)
        mpCPanel->ShowItem(static_cast<unsigned>(row), region && details);
    if (miStringRow >= 0)
        mpCPanel->ShowItem(static_cast<unsigned>(miStringRow), !region);
    HideAndShowEnd();
}

// The base class handles the assignment first, so HideAndShow runs after it. item is an ID, while
// miListTypeItem is a position in the panel, hence the GetItemId call.
void FilterLocusGUI_cls::HookFuncAssign(int item, void* p)
{
    FilterGUI_cls::HookFuncAssign(item, p);
    if (mpCPanel && miListTypeItem >= 0 && item == mpCPanel->GetItemId(miListTypeItem))
        HideAndShow();
}

void FilterLocusGUI_cls::HookFuncHideButton(int item, void* p)
{
    // The fold toggle is dealt with here alone; other buttons go on to the base class.
    if (item == kDetailsId) {
        HideAndShow();
        return;
    }
    FilterGUI_cls::HookFuncHideButton(item, p);
}

void FilterLocusGUI_cls::HookFunc01(int, void*)
{
    static_cast<FilterLocus_cls*>(mpCFilter)->OpenExpressionDialog();
}

// Edits the expression in a modal dialog that lists the variables it can use. Cancelling leaves
// the filter as it was.
void FilterLocus_cls::OpenExpressionDialog()
{
    FilterLocusData_cls* d = GetPCData();
    wxString prompt = "-----" + _("Predefined Variables") + "\n";
    for (const char* line : {"flag = predefined flag (1 or 0)", "x, y, z = particle position", "type = particle type",
                             "index = particle index", "id = particle id", "value1 = particle value1",
                             "radius = particle radius"})
        prompt += wxString(line) + "\n";
    prompt += "-----" + _("Return Value") + "\nflag = whether to show locus\n";
    // The filter may have no panel at this time; the dialog then gets a null parent.
    wxWindow* parent = mpCGUI && mpCGUI->mpCPanel ? static_cast<wxWindow*>(mpCGUI->mpCPanel) : nullptr;
    TextEntryDialogEX_cls dialog(parent, prompt, _("Expression Editor"), d->mCLocusExpression.mStr,
                                 TextEntryDialogEX_cls::HILIT_LUA, 12, 1);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString text = dialog.GetValue();
    // Removes white space at the end only; leading indentation stays.
    text.Trim(true);
    // The command addresses the value by its header key, looked up from the address of the string.
    // Without a key there is nothing to address, and the edit is dropped.
    const wxString key = mpCParent->GetHeaderStrFromPointer(&d->mCLocusExpression.mStr);
    if (key.empty())
        return;
    // The first command carries the new text and the second the old one for undo. Both must be
    // built before ExecCurrent, while mCLocusExpression still holds the old text.
    GCUndoList.PushNewCommand(new CommandFilterValue_cls(mpCParent, key, text, 0x807),
                              new CommandFilterValue_cls(mpCParent, key, d->mCLocusExpression.mStr, 0x807));
    GCUndoList.ExecCurrent();
}
