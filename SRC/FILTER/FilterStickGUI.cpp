// The Stick filter's panel: its rows shown by the stick type, the source (file or calculation)
// and the type-pair choice, and the chooser of the stick list file. Part of the filter pane.
#include "FILTER/FilterTypesGUI.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterBase.h"
#include "FILTER/FilterTypes.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/MultiInput.h"
#include <wx/filedlg.h>
#include <wx/intl.h>

// Binds the rows to the filter's data and keeps the indices that HideAndShow needs. HideAndShow
// reaches the items of a row by counting on from its index, so adding or moving an item means
// changing the counts there too.
void FilterStickGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* d = static_cast<FilterStickData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, d->GetName(), 0);
    panel->miLabelWidth = 80;
    panel->miUpdateBits = 0x806;
    const int defaultWidth = panel->miControlWidth;
    int n = 3;
    // The position in these lists is the value stored: Cylinder and Calculate are 1, which
    // HideAndShow and the drawing compare against.
    wxString types[2] = {_("Line"), _("Cylinder")};
    wxString calc[2] = {_("Load File"), _("Calculate")};
    panel->miListWidthInRow = 90;
    panel->CombinePointer(ITEM_ROW, &n, "");
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, _("Type/Calc"));
    panel->CombinePointerList(&d->mCStickType.mValue, 2, types, "");
    panel->CombinePointerList(&d->mCCalcType.mValue, 2, calc, "");
    // Radius and line width: a field of 90 pixels and its slider, one undo step per drag.
    miRadius = panel->SetInputAndSlider(ITEM_FLOAT, &d->mCStickRadius.mValue, _("Radius"), 90, defaultWidth);
    panel->SetRange(-5, 0, 300, 100);
    miWidth = panel->SetInputAndSlider(ITEM_INT, &d->mCStickWidth.mValue, _("Line Width"), 90, defaultWidth);
    panel->SetRange(-5, 1, 20, 1);
    panel->miControlWidth = defaultWidth;
    // Here too the order is the stored value. Step is 0 and works without B, so HideAndShow
    // disables the B field for it.
    wxString crit[3] = {_("Step"), _("Ramp"), _("Step between A and B")};
    miCritType = panel->CombinePointerList(&d->mCCritType.mValue, 3, crit, _("Calculate Type"));
    // This row takes four indices: the row itself, its label, A and B. HideAndShow shows or hides
    // miCrit to miCrit + 3 together.
    miCrit = panel->CombinePointer(ITEM_ROW, &n, "");
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, _("Crit A/B"));
    panel->miControlWidth = 88;
    panel->CombinePointer(ITEM_FLOAT, &d->mCCritA.mValue, "");
    miCritB = panel->CombinePointer(ITEM_FLOAT, &d->mCCritB.mValue, "");
    panel->miControlWidth = defaultWidth;
    wxString spec[2] = {_("Any Type"), _("Connect between A and B")};
    miSpecType = panel->CombinePointerList(&d->mCSpecType.mValue, 2, spec, _("Connection"));
    // Built like the criterion row, again with four indices, from miSpec to miSpec + 3.
    miSpec = panel->CombinePointer(ITEM_ROW, &n, "");
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, _("Spec A/B"));
    panel->miControlWidth = 88;
    panel->CombinePointer(ITEM_INT, &d->mCSpecA.mValue, "");
    panel->CombinePointer(ITEM_INT, &d->mCSpecB.mValue, "");
    int two = 2;
    // Three indices here: the row, the path field and the button.
    miPath = panel->CombinePointer(ITEM_ROW, &two, "");
    // A narrow button gets the toolkit's small margins, so that its ".." shows in 24 pixels.
    panel->miControlWidth = 232;
    panel->CombinePointer(ITEM_STRING, &d->mCStickPath.mStr, "");
    panel->miControlWidth = 24;
    // The index is kept so that the hook set below opens the file chooser for this button.
    miPathButton = panel->CombinePointerButton(-1, "..");
    // The width applies to the items added after it, so it is put back before the next rows are
    // made.
    panel->miControlWidth = defaultWidth;
    // The three material curves as colour-curve buttons.
    panel->CombinePointerSizer(3, _("Material"));
    const char* names[3] = {"Ambient", "Diffuse", "Specular"};
    // Each colour is painted right of its 20-pixel curve switch: the buttons need room for both.
    for (size_t k = 0; k < 3 && k < d->mvpCColorCurve.size(); ++k) {
        auto* colour = new ColorCurveBtn_cls(panel, d->mvpCColorCurve[k], true, true, false);
        colour->SetInitialSize(wxSize(56, 20));
        panel->CombinePointer(ITEM_WINDOW, colour, names[k]);
    }
    SetHookBasic(panel);
    panel->FinishSetting();
    panel->UpdatePanelOpenStatus(4);
    panel->SetHook(this, &HookItem_cls::HookFuncHS, 8, -1);
    panel->SetHook(this, &HookItem_cls::HookFunc01, 6, miPathButton);
    // This comes last because it uses the indices of all the rows above.
    HideAndShow();
}

void FilterStickGUI_cls::HookFuncHS(int, void*) { HideAndShow(); }

void FilterStickGUI_cls::HideAndShow()
{
    MultiInputPanel_cls* panel = mpCPanel;
    auto* d = static_cast<FilterStickData_cls*>(mpCFilter->GetPCData());
    // With a closed panel, or a negative miRadius, there are no rows to switch; without this test
    // the casts to unsigned would turn a negative index into a huge one.
    if (!panel || !d->mCFilterGUIOpen.mValue || miRadius < 0)
        return;
    HideAndShowBegin();
    const bool cylinder = d->mCStickType.mValue == 1;
    const bool calculate = d->mCCalcType.mValue == 1;
    // Radius and line width exclude each other: one of the two rows is shown for either stick
    // type.
    panel->ShowItem(static_cast<unsigned>(miRadius), cylinder);
    panel->ShowItem(static_cast<unsigned>(miWidth), !cylinder);
    panel->ShowItem(static_cast<unsigned>(miCritType), calculate);
    for (int k = 0; k < 4; ++k) panel->ShowItem(static_cast<unsigned>(miCrit + k), calculate);
    panel->EnableItem(miCritB, d->mCCritType.mValue != 0);
    panel->ShowItem(static_cast<unsigned>(miSpecType), calculate);
    // The type pair needs both conditions: a calculated list and a connection between A and B.
    // With a file as source it stays hidden whatever mCSpecType holds.
    for (int k = 0; k < 4; ++k)
        panel->ShowItem(static_cast<unsigned>(miSpec + k), calculate && d->mCSpecType.mValue == 1);
    // The path row is the counterpart of the calculation rows and is shown for a file source.
    for (int k = 0; k < 3; ++k) panel->ShowItem(static_cast<unsigned>(miPath + k), !calculate);
    HideAndShowEnd();
}

void FilterStickGUI_cls::HookFunc01(int, void*) { PathSelection(); }

void FilterStickGUI_cls::PathSelection()
{
    if (!GpCFileDialog)
        return;
    auto* d = static_cast<FilterStickData_cls*>(mpCFilter->GetPCData());
    // The dialog is a global object, so message, wildcard and style are set before each use and do
    // not depend on an earlier caller.
    GpCFileDialog->SetMessage("Select Mesh File");
    GpCFileDialog->SetWildcard("StickInfo (*.txt*;*.bond)|*.txt;*.txt.gz;*.bond");
    GpCFileDialog->SetStyle(wxFD_OPEN);
    // Cancelling leaves both the path and the undo list as they were.
    if (GpCFileDialog->ShowModal() != wxID_OK)
        return;
    // The value is addressed by the filter's name and a key, in the form "name::StickPath=".
    const wxString key = d->GetName() + "::StickPath=";
    // The path is not assigned here. The first command carries the chosen path, the second the
    // path held now for undo, so the pair must be made before ExecCurrent runs.
    GCUndoList.PushNewCommand(new CommandFilterValue_cls(mpCFilter->mpCParent, key, GpCFileDialog->GetPath(), 0x802),
                              new CommandFilterValue_cls(mpCFilter->mpCParent, key, d->mCStickPath.mStr, 0x802));
    GCUndoList.ExecCurrent();
}
