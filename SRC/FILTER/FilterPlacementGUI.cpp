// Panels of the placement and world filters (DataBox, CopyBox, Periodic, BoxCulling, Analytics)
// and the CopyBox script editor: their rows, buttons and the edits as undoable filter commands.
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterAnalytics.h"
#include "FILTER/FilterBoxCulling.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "PARAM/ParamGroup.h"
#include "WIDGET/InputItem.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <algorithm>
#include <vector>
#include <wx/intl.h>
#include <wx/window.h>
#include "BASE/MenuCommandId.h"

namespace {

// Opens a row of the given number of items (a label counts as one).
void Row(MultiInputPanel_cls* panel, int items)
{
    // The row's item count travels through the pointer argument, where other kinds of item pass
    // the value they edit. It points at this function's own parameter, so it is good only during
    // the call.
    panel->CombinePointer(ITEM_ROW, &items, "");
}

// Builds the controls; the x, y, z rows (row items, each followed by its label and three fields)
// are coloured per axis once their windows exist.
void Finish(FilterGUI_cls* gui, MultiInputPanel_cls* panel, const std::vector<int>& xyzRows = {})
{
    gui->SetHookBasic(panel);
    panel->FinishSetting();
    // The first field sits two items after its row item, past the label. A row at index 12 has its
    // label at 13 and x at 14, so 14 is passed. A row without exactly one label before its fields
    // would colour the wrong items.
    for (int row : xyzRows)
        panel->SetColorForXYZ(static_cast<unsigned>(row + 2));
    panel->UpdatePanelOpenStatus(4);
}
}  // namespace

// ---- DataBox ----

void FilterDataBoxGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* data = static_cast<FilterDataBoxData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    panel->miUpdateBits = 0x806;
    // The returned row indices are kept, so that the anchor row can join them and be coloured in
    // the same pass at the end.
    std::vector<int> rows = SetMNumBasic(panel, data, {true, true, true});
    panel->miUndoMode = 0;  // keyed on the time line like the placement rows
    Row(panel, 4);
    // Read straight after the row is opened, while the row item is still the last one: with 13
    // items its index is 12. Once the label is added, the count would point at the label instead.
    rows.push_back(static_cast<int>(panel->GetItemCount()) - 1);
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, "A");
    for (int k = 0; k < 3; ++k)
        panel->CombinePointer(ITEM_DOUBLE, &data->mpCAnchor->mvCParam[k].mCurrentValue, "");
    // The mode is switched between rows because it goes with the items added after it; the anchor
    // fields above keep the mode 0.
    panel->miUndoMode = 2;
    wxString influence[3] = {_("Particle Only"), _("Particle and Objects"), _("All")};
    panel->CombinePointerList(&data->mCDataBoxInfluence.mValue, 3, influence, _("Influence"));
    wxString orders[6] = {"Euler XYZ", "Euler XZY", "Euler YZX", "Euler YXZ", "Euler ZXY", "Euler ZYX"};
    panel->CombinePointerList(&data->mCRotateOrder.mValue, 6, orders, _("Rotation"));
    Finish(this, panel, rows);
}

void FilterDataBoxGUI_cls::HookFuncAssign(int item, void* p)
{
    // The base keys every group under the root, the anchor included, and redraws for the valid box.
    FilterGUI_cls::HookFuncAssign(item, p);
    // The redraw is requested after the base has handled the edit, so the order of the two
    // matters. Without a panel there is no window to send the event from.
    if (mpCPanel)
        SendMenuEventToTop(mpCPanel, MenuCommandId::RedrawViews);
}

// ---- CopyBox ----

void FilterCopy_cls::OpenExpressionDialog()
{
    // Only the two headings are translated. The variable names stay literal, since a script has to
    // spell them exactly so.
    const wxString prompt = "-----" + wxString(wxGetTranslation("Predefined Variables")) + "\n" + "t = time" + "\n" +
                            "nt = normalized time" + "\n" + "index = copy index" + "\n" +
                            "(nx, ny, nz) = coordinate index" + "\n" + "-----" +
                            wxString(wxGetTranslation("Return Value")) + "\n" +
                            "x, y, z, (visibility paticles, visibility objects)" + "\n" +
                            "x, y, z is normalize by box size" + "\n" + "visibility (true or false)";
    // The editor opens over the filter's panel when there is one, otherwise with a null parent.
    wxWindow* parent = mpCGUI && mpCGUI->mpCPanel ? static_cast<wxWindow*>(mpCGUI->mpCPanel) : nullptr;
    FilterCopyData_cls* d = GetPCData();
    TextEntryDialogEX_cls editor(parent, prompt, wxGetTranslation("Expression Editor"), d->mCExpression.mStr,
                                 TextEntryDialogEX_cls::HILIT_LUA, 1 | 2 | 4, 1);
    // Leaving the editor in another way than OK changes neither the expression nor the undo list.
    if (editor.ShowModal() != wxID_OK)
        return;
    wxString text = editor.GetValue();
    // Strips white space at the end only; leading indentation of the script stays.
    text.Trim(true);
    // The commands below address the expression by this header and the controller, not by a
    // pointer. With an empty header they would have no target, so the edit is dropped before
    // anything is pushed.
    const wxString header = mpCParent->GetHeaderStrFromPointer(&d->mCExpression.mStr);
    if (header.empty())
        return;
    // One undo step: the old text back, the new one forward.
    GCUndoList.PushNewCommand(new CommandFilterValue_cls(mpCParent, header, text, 0x807),
                              new CommandFilterValue_cls(mpCParent, header, d->mCExpression.mStr, 0x807));
    // The field is not written directly above, so it still holds the old text while the undo
    // command is built. Running the pushed command is what brings in the new text.
    GCUndoList.ExecCurrent();
}

void FilterCopyGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* data = static_cast<FilterCopyData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    panel->miUndoMode = 2;
    panel->miUpdateBits = 0x806;
    const char* labels[3] = {"Array 0", "Array 1", "Array 2"};
    for (int a = 0; a < 3; ++a) {
        Row(panel, 3);
        panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, labels[a]);
        panel->CombinePointer(ITEM_INT, &data->mCArrayMin[a].mValue, "");
        panel->CombinePointer(ITEM_INT, &data->mCArrayMax[a].mValue, "");
    }
    // The ids are drawn anew for each panel built and kept in members, because HookFuncHideButton
    // recognises a click by comparing against them. They must be set before the buttons are
    // created with them.
    miBoundaryButton = wxWindow::NewControlId();
    miEditorButton = wxWindow::NewControlId();
    Row(panel, 2);
    panel->CombinePointer(ITEM_BOOL, &data->mCUseBoxCulling.mValue, _("Box Culling"));
    panel->CombinePointerButton(miBoundaryButton, _("Boundary Size"));
    Row(panel, 2);
    panel->CombinePointer(ITEM_BOOL, &data->mCUseExpression.mValue, "Use Expression");
    panel->CombinePointerButton(miEditorButton, _("Editor"));
    // No row list is passed: this panel has no x, y, z rows, so nothing is coloured.
    Finish(this, panel);
}

void FilterCopyGUI_cls::HookFuncHideButton(int item, void* p)
{
    // The panel test is part of the condition, so a boundary click without a panel falls through
    // to the base handler.
    if (item == miBoundaryButton && mpCPanel)
        SendMenuEventToTop(mpCPanel, MenuCommandId::PeriodicBoundary);
    else if (item == miEditorButton)
        static_cast<FilterCopy_cls*>(mpCFilter)->OpenExpressionDialog();
    else
        FilterGUI_cls::HookFuncHideButton(item, p);
}

// ---- Periodic ----

void FilterPeriodicGUI_cls::SetMNumPanel(wxWindow* pane)
{
    FilterData_cls* data = mpCFilter->GetPCData();
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    panel->miUpdateBits = 0x9806;
    miBoundaryButton = wxWindow::NewControlId();
    miCenteringButton = wxWindow::NewControlId();
    Row(panel, 2);
    panel->CombinePointerButton(miBoundaryButton, _("Boundary Size"));
    panel->CombinePointerButton(miCenteringButton, _("Centering"));
    // The placement rows are added while the argument is evaluated, before Finish starts. They
    // therefore land below the button row and exist in time for FinishSetting.
    Finish(this, panel, SetMNumBasic(panel, data, {true, true, false}));
}

// Reached from HookFuncHideButton by the boundary button's id. Without a panel the click is
// swallowed here and does not go on to the base.
void FilterPeriodicGUI_cls::HookFunc01(int, void*)
{
    if (mpCPanel)
        SendMenuEventToTop(mpCPanel, MenuCommandId::PeriodicBoundary);
}

void FilterPeriodicGUI_cls::HookFunc02(int, void*)
{
    mpCFilter->Centering();
}

void FilterPeriodicGUI_cls::HookFuncHideButton(int item, void* p)
{
    if (item == miBoundaryButton)
        HookFunc01(item, p);
    else if (item == miCenteringButton)
        HookFunc02(item, p);
    else
        FilterGUI_cls::HookFuncHideButton(item, p);
}

// ---- BoxCulling ----

void FilterBoxCullingGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* data = static_cast<FilterBoxCullingData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    // Edits rebuild the snapshot's marks and redo the depth sort besides the usual refreshes.
    panel->miUpdateBits = 0x9806;
    miBoundaryButton = wxWindow::NewControlId();
    miCenteringButton = wxWindow::NewControlId();
    Row(panel, 2);
    panel->CombinePointerButton(miBoundaryButton, _("Boundary Size"));
    panel->CombinePointerButton(miCenteringButton, _("Centering"));
    // The spin fields edit these int copies, not the filter's values. They are filled before the
    // fields are bound, so the panel opens with the filter's current numbers.
    for (int a = 0; a < 3; ++a)
        miBoxNum[a] = data->GetBoxNum(a);
    panel->miUndoMode = 0;  // the fields hold copies; the hook makes the commands
    Row(panel, 4);
    std::vector<int> rows{static_cast<int>(panel->GetItemCount()) - 1};
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, "boxnum");
    for (int a = 0; a < 3; ++a) {
        const int item = panel->CombinePointer(ITEM_INT_SPIN, &miBoxNum[a], "");
        // The limits 1 and 16 are repeated as a clamp in HookFuncAssign; change both together.
        panel->SetRange(item, 1, 16, 1);
    }
    panel->miUndoMode = 2;
    panel->SetInputAndSlider(ITEM_FLOAT, &data->mCMargin.mValue, _("Border"), -2, -2);
    panel->SetRange(-5, 0, 100, 1000);  // the field and its slider
    // The boxnum row is already first in the list; the placement rows follow it, so one Finish
    // call colours them together.
    for (int row : SetMNumBasic(panel, data, {true, false, false}))
        rows.push_back(row);
    Finish(this, panel, rows);
}

void FilterBoxCullingGUI_cls::HookFuncHideButton(int item, void* p)
{
    if (item == miBoundaryButton && mpCPanel)
        SendMenuEventToTop(mpCPanel, MenuCommandId::PeriodicBoundary);
    else if (item == miCenteringButton)
        mpCFilter->Centering();
    else
        FilterGUI_cls::HookFuncHideButton(item, p);
}

// Runs after an edit in the panel and turns changed box numbers into undoable commands. The
// filter's own value is the old state, the panel's copy the new one. If the filter holds 4 and the
// copy 20, the copy becomes 16, and the pushed pair sets 16 forward and 4 back.
void FilterBoxCullingGUI_cls::HookFuncAssign(int item, void* p)
{
    FilterGUI_cls::HookFuncAssign(item, p);
    auto* data = static_cast<FilterBoxCullingData_cls*>(mpCFilter->GetPCData());
    FilterCtrl_cls* ctrl = mpCFilter->mpCParent;
    for (int a = 0; a < 3 && a < data->mCBoxNum.mDim; ++a) {
        const int now = std::min(16, std::max(1, miBoxNum[a]));
        miBoxNum[a] = now;
        const int before = static_cast<int>(data->mCBoxNum.mValues[a]);
        // An edit elsewhere in the panel, such as the border, also comes through here; equal
        // numbers must not leave an empty undo step.
        if (now == before)
            continue;
        const wxString header = ctrl->GetHeaderStrFromPointer(&data->mCBoxNum.mValues[a]);
        if (header.empty())
            continue;
        GCUndoList.PushNewCommand(new CommandFilterValue_cls(ctrl, header, now, 0x9806),
                                  new CommandFilterValue_cls(ctrl, header, before, 0x9806));
        // Executed inside the loop, right after its push, so every changed axis is applied and is
        // an undo step of its own.
        GCUndoList.ExecCurrent();
    }
}

// Brings the copies back in line with the filter. An undo changes the filter's value, not the
// copy, and a stale copy would look like a new edit to HookFuncAssign.
void FilterBoxCullingGUI_cls::HideAndShow()
{
    auto* data = static_cast<FilterBoxCullingData_cls*>(mpCFilter->GetPCData());
    bool changed = false;
    for (int a = 0; a < 3; ++a) {
        // The comparison has to come before the copy is overwritten, or a difference would never
        // be seen.
        changed |= miBoxNum[a] != data->GetBoxNum(a);
        miBoxNum[a] = data->GetBoxNum(a);
    }
    // The fields are refreshed only if a copy differed, so an unchanged panel is left alone.
    if (changed && mpCPanel)
        mpCPanel->UpdateValues(-3);
}

// ---- Analytics ----

void FilterAnalyticsGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* data = static_cast<FilterAnalyticsData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, data->GetName(), 0);
    panel->miUndoMode = 2;
    panel->miUpdateBits = 0x20000;
    miEditorButton = wxWindow::NewControlId();
    Row(panel, 2);
    wxString types[3] = {_("Custom"), _("Center"), _("Weighted Center")};
    // The count has to match the array's length, since a plain array passes no length along.
    panel->CombinePointerList(&data->mCAnalyticsType.mValue, 3, types, _("Type"));
    panel->CombinePointerButton(miEditorButton, _("Editor"));
    // The results: shown, overwritten by the next computation.
    panel->miUndoMode = 0;
    for (int r = 0; r < 2; ++r) {
        Row(panel, 3);
        // The six results lie row after row in one array: row 1, column 2 shows element 3 * 1 + 2
        // = 5.
        for (int k = 0; k < 3; ++k)
            panel->CombinePointer(ITEM_FLOAT, &data->mfResult[3 * r + k], "");
    }
    Finish(this, panel);
}

void FilterAnalyticsGUI_cls::HookFuncHideButton(int item, void* p)
{
    if (item == miEditorButton)
        static_cast<FilterAnalytics_cls*>(mpCFilter)->OpenExpressionDialog();
    else
        FilterGUI_cls::HookFuncHideButton(item, p);
}
