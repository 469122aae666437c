// The Object filter's panel: drawing flags, form, the import path with its chooser, the
// multiple-mesh row with the script editor, placement and material rows, and the affine-map
// dialog. Every edit is an undoable filter value (or set-value) command.
#include "APPEARANCE/ColorCurveBtn.h"
#include "BASE/Commands.h"
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypesGUI.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <wx/intl.h>
#include <wx/settings.h>
#include "BASE/MenuCommandId.h"

namespace {
// Builds the Object filter's editing panel and carries the user's changes into the filter data.
// SetMNumPanel lays out the rows and keeps their item numbers, which HideAndShow later needs to
// show or hide them. An edit arrives through HookFuncAssign and a button press through
// HookFuncHideButton, which passes it to the path chooser, the affine dialog or the expression
// editor. A cancelled dialog changes nothing; an accepted one pushes a do and an undo command,
// then executes the current one. ObjectOf casts without a check, so the panel must belong to an
// Object filter.
FilterObject_cls* ObjectOf(FilterGUI_cls* gui)
{
    return static_cast<FilterObject_cls*>(gui->mpCFilter);
}
}  // namespace

// The main window's "LastFileOBJ=" (set by the main object; null in a panel without one).
wxString* GpStrLastFileOBJ = nullptr;

// The rows are bound to the data's own fields by pointer, so the data has to stay in place for as
// long as the panel uses them.
void FilterObjectGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* d = static_cast<FilterObjectData_cls*>(mpCFilter->GetPCData());
    MultiInputPanel_cls* panel = InitializeMInputCommon(pane, d->GetName(), 0);
    panel->miUndoMode = 2;
    panel->miUpdateBits = 0x8802;
    int two = 2, three = 3;
    panel->CombinePointer(ITEM_ROW, &two, "");
    panel->CombinePointer(ITEM_BOOL, &d->mCDrawLater.mValue, _("Later"));
    panel->CombinePointer(ITEM_BOOL, &d->mCCullFace.mValue, _("Culling"));
    panel->CombinePointer(ITEM_ROW, &two, "");
    panel->CombinePointer(ITEM_BOOL, &d->mCWorldCoord.mValue, _("World"));
    panel->CombinePointer(ITEM_BOOL, &d->mCDataBoxCoord.mValue, _("DataBox"));
    // The order is part of the stored value: Cube is 0 and Import is 6, the number HideAndShow
    // tests for. A new form put in the middle would shift the meaning of existing data.
    wxString forms[7] = {_("Cube"), _("Plane"), _("Sphere"), _("Cylinder"), _("Cone"), _("Torus"), _("Import")};
    panel->CombinePointer(ITEM_ROW, &two, "");
    miTypeItem = panel->CombinePointerList(&d->mCObjectType.mValue, 7, forms, _("Form"));
    panel->CombinePointerButton(kAffineButtonId, _("Affine map"));
    panel->CombinePointer(ITEM_ROW, &two, "");
    miPathItem = panel->CombinePointer(ITEM_STRING, &d->mCImportPath.mStr, "");
    miPathButton = panel->CombinePointerButton(kPathButtonId, "..");
    panel->CombinePointer(ITEM_ROW, &three, "");
    miMultiple = panel->CombinePointer(ITEM_BOOL, &d->mCMultipleMesh.mValue, _("Multiple"));
    wxString grids[3] = {"1x1", "2x2", "4x4"};
    miMeshGrid = panel->CombinePointerList(&d->mCMeshGrid.mValue, 3, grids, "");
    miEditor = panel->CombinePointerButton(kEditorButtonId, _("Editor"));
    mpCDetails = new BitmapPanel_cls(panel, kDetailsId, wxDefaultPosition, wxSize(12, 12));
    mpCDetails->AddBitmapStr("wxART_OPEN_FOLDER");
    mpCDetails->AddBitmapStr("wxART_CLOSE_FOLDER");
    mpCDetails->mbButtonMode = true;
    // Status 1 matches the second bitmap added, the closed folder. HideAndShow unfolds the detail
    // rows only at status 0, so a new panel starts folded.
    mpCDetails->SetStatus(1);
    panel->CombinePointer(ITEM_WINDOW, mpCDetails, "");
    panel->Bind(wxEVT_BUTTON, [panel](wxCommandEvent& e) { panel->OnButtonBase(e); }, kDetailsId);
    // Items added from here until miPlacementLast is taken fold with the details button. The range
    // is half open: with 20 and 35, items 20 to 34 belong to it.
    miPlacementFirst = static_cast<int>(panel->GetItemCount());
    mviPlacementRows = SetMNumBasic(panel, d, {true, true, true});
    wxString materials[2] = {_("Material Color"), _("Original Color")};
    miMaterialType = panel->CombinePointerList(&d->mCMaterialType.mValue, 2, materials, "");
    // The material's three curves: a click sets a constant colour or opens the curve editor, each
    // edit one undo step (the buttons push their own commands).
    panel->CombinePointerSizer(3, _("Material"));
    const wxString curveNames[3] = {_("Ambient"), _("Diffuse"), _("Specular")};
    for (size_t k = 0; k < 3; ++k) {
        // With fewer than three curves in the data, the remaining buttons stay null and get no
        // item, so users of mpCColorButton must check for null.
        mpCColorButton[k] = k < d->mvpCColorCurve.size()
                                ? new ColorCurveBtn_cls(panel, d->mvpCColorCurve[k], true, true, false)
                                : nullptr;
        if (!mpCColorButton[k])
            continue;
        // Each colour is painted right of its 20-pixel curve switch: the buttons need room for both.
        mpCColorButton[k]->SetInitialSize(wxSize(56, 20));
        panel->CombinePointer(ITEM_WINDOW, mpCColorButton[k], curveNames[k]);
    }
    miPlacementLast = static_cast<int>(panel->GetItemCount());
    // The mode is 2 while the items above are combined and 0 from here on, so a new item belongs
    // above this line to be set up like the others.
    panel->miUndoMode = 0;
    SetHookBasic(panel);
    panel->FinishSetting();
    panel->UpdatePanelOpenStatus(4);
    HideAndShow();
}

// Visibility is worked out afresh from the panel and the data instead of being toggled, so
// repeated calls give the same result.
void FilterObjectGUI_cls::HideAndShow()
{
    if (!mpCPanel)
        return;
    HideAndShowBegin();
    auto* d = static_cast<FilterObjectData_cls*>(mpCFilter->GetPCData());
    const bool open = mpCPanel->mbOpen;
    const bool details = open && mpCDetails && mpCDetails->GetStatus() == 0;
    // A negative first index, meaning no placement rows, ends the loop at once.
    for (int i = miPlacementFirst; i >= 0 && i < miPlacementLast; ++i)
        mpCPanel->ShowItem(static_cast<unsigned>(i), details);
    const bool import = d->mCObjectType.mValue == 6 && open;
    for (int i : {miPathItem, miPathButton, miMultiple, miMeshGrid, miEditor})
        if (i >= 0)
            mpCPanel->ShowItem(static_cast<unsigned>(i), import);
    // This must follow the loop above, because the material row lies inside the placement range.
    // For a cube with open details, the loop shows the row and this line hides it again.
    if (miMaterialType >= 0)
        mpCPanel->ShowItem(static_cast<unsigned>(miMaterialType), import && details);
    if (import)
        UpdateTextCtrlColor();
    HideAndShowEnd();
}

void FilterObjectGUI_cls::UpdateTextCtrlColor()
{
    if (!mpCPanel || miPathItem < 0)
        return;
    wxWindow* w = mpCPanel->GetPCwxWindow(miPathItem);
    if (!w)
        return;
    // Status 1 paints the path field light red; any other status restores the system's window
    // colour, so the mark goes away once the status changes.
    if (ObjectOf(this)->miMeshStatus == 1)
        w->SetBackgroundColour(wxColour(255, 128, 128));
    else
        w->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    w->Refresh();
}

void FilterObject_cls::UpdateTextCtrlColor()
{
    // The cast gives null both when there is no panel and when it is of another type, so the
    // filter may call this without a panel.
    if (auto* gui = dynamic_cast<FilterObjectGUI_cls*>(mpCGUI))
        gui->UpdateTextCtrlColor();
}

void FilterObjectGUI_cls::HookFuncAssign(int item, void* p)
{
    FilterGUI_cls::HookFuncAssign(item, p);
    if (!mpCPanel)
        return;
    if (miPathItem >= 0 && item == mpCPanel->GetItemId(miPathItem)) {
        // One integer field at most: anything else is refused before it reaches the reader.
        auto* d = static_cast<FilterObjectData_cls*>(mpCFilter->GetPCData());
        wxString probe;
        // Index 0 is just a trial value: the formatted text is dropped and only the return value
        // counts. The message does not put the old path back.
        if (!FilterObject_cls::FormatImportPath(d->mCImportPath.mStr, 0, probe))
            MsgBox(mpCPanel, wxString(_("The mesh path may hold one number field (%d or %0Nd) only; use %% for a "
                                        "percent sign:\n")) + d->mCImportPath.mStr,
                   _("Object"));
    }
    // Runs after every assigned item, not just the path, since a change of form decides which rows
    // are visible.
    HideAndShow();
    SendMenuEventToTop(mpCPanel, MenuCommandId::RedrawViews);
}

void FilterObjectGUI_cls::HookFuncHideButton(int item, void* p)
{
    switch (item) {
    case kPathButtonId: HookFunc01(item, p); return;
    case kAffineButtonId: HookFunc02(item, p); return;
    case kEditorButtonId: HookFunc03(item, p); return;
    case kDetailsId: HideAndShow(); return;
    default: FilterGUI_cls::HookFuncHideButton(item, p); return;
    }
}

void FilterObjectGUI_cls::HookFunc01(int, void*)
{
    PathSelection();
}

void FilterObjectGUI_cls::HookFunc02(int, void*)
{
    ArrayVector();
}

void FilterObjectGUI_cls::HookFunc03(int, void*)
{
    ObjectOf(this)->OpenExpressionDialog();
}

void FilterObjectGUI_cls::PathSelection()
{
    auto* d = static_cast<FilterObjectData_cls*>(mpCFilter->GetPCData());
    wxFileDialogEX chooser(mpCPanel);
    chooser.SetMessage(_("Select Mesh File"));
    chooser.SetWildcard("3DMolel|*.pov;*.obj|PovMesh (*.pov)|*.pov|Wavefront Object (*.obj)|*.obj");
    // The last file is kept outside the panel, so the chooser can start there even for another
    // Object filter.
    if (GpStrLastFileOBJ)
        chooser.SetInitPathFull(*GpStrLastFileOBJ);
    if (chooser.ShowModal() != wxID_OK)
        return;
    // A chosen file is taken as it is: a '%' in its name is a literal character.
    wxString path = chooser.GetPath();
    // Doubling makes the later number formatting give back a single sign: "50%.obj" is stored as
    // "50%%.obj".
    path.Replace("%", "%%");
    // The undo command takes the present path, so both commands have to be built before
    // ExecCurrent replaces it.
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&d->mCImportPath.mStr, path, 0x802),
                              new CommandSetValue_cls(&d->mCImportPath.mStr, d->mCImportPath.mStr, 0x802));
    GCUndoList.ExecCurrent();
    // The path is remembered as chosen, without doubled percent signs, because it names a real
    // file for the next chooser.
    if (GpStrLastFileOBJ)
        *GpStrLastFileOBJ = chooser.GetPath();
    if (mpCPanel)
        mpCPanel->UpdateValues(-3);
}

void FilterObjectGUI_cls::ArrayVector()
{
    auto* d = static_cast<FilterObjectData_cls*>(mpCFilter->GetPCData());
    ConfItemFLOATARRAY_cls* v[3] = {&d->mCArrayVector0, &d->mCArrayVector1, &d->mCArrayVector2};
    // The dialog edits this copy, row c holding vector c, so the filter keeps its values until OK
    // is pressed.
    float values[3][3];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            values[c][k] = v[c]->mValues[k];
    MultiInputDialog_cls dialog(mpCPanel, wxID_ANY, _("Array Vector"));
    dialog.mpCPanel->miUndoMode = 0;
    const char* labels[3] = {"X-axis", "Y-axis", "Z-axis"};
    for (int c = 0; c < 3; ++c) {
        int four = 4;
        dialog.mpCPanel->CombinePointer(ITEM_ROW, &four, "");
        dialog.mpCPanel->CombinePointer(ITEM_STATIC_TEXT, nullptr, _(labels[c]));
        for (int k = 0; k < 3; ++k)
            dialog.mpCPanel->CombinePointer(ITEM_FLOAT, &values[c][k], "");
    }
    dialog.MakeGeometry();
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Without this test, pressing OK on untouched numbers would leave an undo step that does
    // nothing.
    bool changed = false;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            changed = changed || values[c][k] != v[c]->mValues[k];
    if (!changed)
        return;
    // All nine numbers are pushed even if one changed; the block groups them so that they are
    // undone together.
    GCUndoList.OpenBlock("");
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) {
            GCUndoList.PushNewCommand(new CommandSetValue_cls(&v[c]->mValues[k], values[c][k], 0x202),
                                      new CommandSetValue_cls(&v[c]->mValues[k], v[c]->mValues[k], 0x202));
            GCUndoList.ExecCurrent();
        }
    GCUndoList.CloseBlock("");
}

void FilterObject_cls::OpenExpressionDialog()
{
    FilterObjectData_cls* d = GetPCData();
    const wxString prompt = "-----" + wxString(_("Predefined Variables")) + "\nt = time, nt = normalized time\n" +
                            "i = particle index\n-----" + wxString(_("Return Value")) +
                            "\nmeshIndex\nindex for Multiple Objects";
    // Without a panel the dialog simply gets a null parent.
    wxWindow* parent = mpCGUI ? static_cast<wxWindow*>(mpCGUI->mpCPanel) : nullptr;
    TextEntryDialogEX_cls dialog(parent, prompt, _("Expression Editor"), d->mCSubIndexExpression.mStr,
                                 TextEntryDialogEX_cls::HILIT_LUA, 15, 1);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString text = dialog.GetValue();
    // Only trailing white space is cut; leading indentation in the script stays.
    text.Trim(true);
    // The undoable command finds its target by this header, not by address. With no parent or no
    // header there is nothing to name the field by, so the text is stored directly, without an
    // undo step.
    const wxString header = mpCParent ? mpCParent->GetHeaderStrFromPointer(&d->mCSubIndexExpression.mStr) : wxString();
    if (header.empty()) {
        d->mCSubIndexExpression.mStr = text;
        return;
    }
    GCUndoList.PushNewCommand(new CommandFilterValue_cls(mpCParent, header, text, 0x807),
                              new CommandFilterValue_cls(mpCParent, header, d->mCSubIndexExpression.mStr, 0x807));
    GCUndoList.ExecCurrent();
}

void FilterObject_cls::OnSelected()
{
    // The shared texture dialog is reached through the main object (not linked here).
}
