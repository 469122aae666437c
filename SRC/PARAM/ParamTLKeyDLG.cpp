// The key edit dialog of a parameter track: value, tangent, ease factor and type of one key (or of
// the key at the current time); for a linked group, one dialog with every component's value.
#include "BASE/UndoManager.h"
#include "PARAM/KeyFrame.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamTL.h"
#include "PARAM/Parameters.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include <wx/intl.h>
#include <wx/textctrl.h>

namespace {
// The dialog's inputs are bound to these locals; nothing reaches the scalar before OK.
struct KeyDialogValues {
    int frame = 0;
    double value = 0.0;
    unsigned type = 0;
    // Filled from the key's mD2, while velocity pairs with mD1; without a key to edit both start
    // at 0.
    double ease = 0.0;
    double velocity = 0.0;
};
}  // namespace

// With exactly one key selected and a valid drag target, the dialog is placed by that key instead
// of the pointer. For a key at pixel 200 the anchor becomes 260, and the 40 taken off below gives
// an x offset of 220.
void ParamTL_cls::CreateKeyDLGAtMousePos()
{
    int anchor = miPointerX;
    if (mpCParameter && miDragTarget >= 0 && miDragTarget < mpCParameter->GetKeyNumber() &&
        mpCParameter->GetSelectedKeyNum() == 1) {
        anchor = PixelOf(mpCParameter->mvKey[miDragTarget].mDoubleIndex) + 60;
        miPointerX = anchor;
    }
    // The default position makes CreateKeyDLG keep miDragTarget and measure the offsets from the
    // track's own screen position.
    CreateKeyDLG(anchor - 40, miPointerY - 30, wxDefaultPosition);
}

// Edits the key at miDragTarget, or the value at the current time when there is no such key.
// Returns false without a scalar or when the dialog is cancelled.
bool ParamTL_cls::CreateKeyDLG(int dx, int dy, wxPoint origin)
{
    Parameters_cls* p = mpCParameter;
    if (!p)
        return false;
    // A caller that gives its own origin means the current time, so a target left from an earlier
    // press must not be edited. The reset outlasts this call.
    if (origin != wxDefaultPosition)
        miDragTarget = -1;
    const bool target = miDragTarget >= 0 && miDragTarget < p->GetKeyNumber();
    double keyPosition = 0.0;
    if (p->IsTimeDependent())
        keyPosition = target ? p->mvKey[miDragTarget].mDoubleIndex : msCurrentDoubleIndex;
    // The small addend stops truncation from losing a frame: 0.29 * 100 is stored as
    // 28.999999999999996, which would give 28 instead of 29.
    const int frame = static_cast<int>(msMaxFrame * keyPosition + 1e-5);
    if (origin == wxDefaultPosition)
        origin = GetScreenPosition();
    ParamGroup_cls* group = p->mpCParamGroup;
    if (group && group->IsLinked())
        return CreateGroupKeyDLG(dx, dy, origin, frame, keyPosition);

    wxString title = group ? group->mStrName + " : " + p->mstrID : wxGetTranslation("Numerical Input");
    MultiInputDialog_cls dialog(this, -1, title, wxPoint(origin.x + dx, origin.y + dy), wxDefaultSize,
                                FontProvider_cls::GetFont(0), wxNullBitmap,
                                wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.SetIcon(msCIcon);
    MultiInputPanel_cls* panel = dialog.mpCPanel;
    panel->miUndoMode = 0;
    panel->miLabelWidth = 80;
    panel->miControlWidth = -1;
    KeyDialogValues v;
    v.frame = frame;
    v.value = target ? p->mvKey[miDragTarget].mValue : p->CalcInterpolatedValue(msCurrentDoubleIndex, -1, false);
    // The type at the current time is only the fallback; a target key may lie at another time, so
    // its own type replaces it.
    v.type = p->GetInterpTypeFromDouble(msCurrentDoubleIndex);
    if (target)
        v.type = p->mvKey[miDragTarget].mType;
    v.ease = target ? p->mvKey[miDragTarget].mD2 : 0.0;
    v.velocity = target ? p->mvKey[miDragTarget].mD1 : 0.0;
    panel->CombinePointer(ITEM_INT, &v.frame, wxGetTranslation("Frame"));
    panel->CombinePointer(ITEM_DOUBLE, &v.value, p->mstrID);
    wxString names[5];
    for (int i = 0; i < 5; ++i)
        names[i] = KeyFrame_cls::msAstrInterp[i];
    const int typeItem = panel->CombinePointerList(&v.type, 5, names, wxGetTranslation("Interpolate Type"));
    miEaseItem = panel->SetInputAndSlider(ITEM_DOUBLE, &v.ease, "Ease Factor", -2, -2);
    // The range goes to the item added last, so this call must come directly after the ease row is
    // added.
    panel->SetRange(static_cast<int>(panel->GetItemCount()) - 1, 0.0, 800.0, 200);
    miVelocityItem = panel->CombinePointer(ITEM_DOUBLE, &v.velocity, "v" + p->mstrID);
    miVelocityItemCount = 1;
    dialog.MakeGeometry();
    // The dialog travels as a void pointer and HideAndShowParameters casts it straight back, so it
    // must be a MultiInputDialog_cls.
    panel->SetHook(this, &HookItem_cls::HookFuncHS, 0, typeItem, &dialog);
    miDialogType = static_cast<int>(v.type);
    HideAndShowParameters(&dialog);
    dialog.UpdateValues(-3);
    // Cancel leaves before the undo block opens and before mCurrentValue is touched.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    miDialogType = static_cast<int>(v.type);
    GCUndoList.OpenBlock("");
    // SetChangedValueKey takes no value argument, so the new value has to be in mCurrentValue
    // before the change test and the write.
    p->mCurrentValue = v.value;
    if (target) {
        // The ease factor as typed: its slider keeps only the slider's resolution.
        if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(panel->GetPCwxWindow(miEaseItem + 1))) {
            double typed;
            // Text that doesn't parse as a number leaves the bound ease value in place.
            if (text->GetValue().ToCDouble(&typed))
                v.ease = typed;
        }
        const KeyFrame_cls& k = p->mvKey[miDragTarget];
        // The key is written only when value, velocity or ease differs; the type below is set in
        // either case.
        if (p->IsValueChanged(-1) || v.velocity != k.mD1 || v.ease != k.mD2)
            p->SetChangedValueKey(keyPosition, v.velocity, v.ease, -1, -1);
        // The key is found again by its time, so the type doesn't depend on the old index still
        // being right after the write.
        const int index = p->GetKeyFrameIndexFromDouble(keyPosition, -1, false);
        if (index >= 0)
            p->SetKeyType(index, miDialogType);
    } else {
        // No change test here: OK writes the value at the current time even if nothing was edited,
        // and the key found there then gets the type.
        p->SetChangedValueKey(-1, v.velocity, v.ease, -1, -1);
        const int index = p->GetKeyFrameIndexFromDouble(msCurrentDoubleIndex, -1, false);
        if (index >= 0)
            p->SetKeyType(index, miDialogType);
    }
    GCUndoList.CloseBlock("");
    p->GroupRefresh();
    return true;
}

// Needs a linked scalar that belongs to a group, since both pointers are used unchecked. One type
// and one ease factor serve all components, while each has its own value and velocity.
bool ParamTL_cls::CreateGroupKeyDLG(int dx, int dy, wxPoint origin, int frame, double keyPosition)
{
    ParamGroup_cls* group = mpCParameter->mpCParamGroup;
    const int n = group->GetDimension();
    MultiInputDialog_cls dialog(this, -1, group->mStrName, wxPoint(origin.x + dx, origin.y + dy), wxDefaultSize,
                                FontProvider_cls::GetFont(0), wxNullBitmap, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.SetIcon(msCIcon);
    MultiInputPanel_cls* panel = dialog.mpCPanel;
    panel->miUndoMode = 0;
    panel->miLabelWidth = 80;
    panel->miControlWidth = -1;
    // Sized once and never resized, because the rows below are bound to the addresses of the
    // elements.
    std::vector<double> values(n), velocities(n);
    unsigned type = mpCParameter->GetInterpTypeFromDouble(keyPosition);
    double ease = 0.0;
    for (int i = 0; i < n; ++i) {
        Parameters_cls& c = group->mvCParam[i];
        // Each component looks up its own key at this time; one without a key shows its
        // interpolated value and velocity 0.
        const int k = c.GetKeyFrameIndexFromDouble(keyPosition, -1, false);
        values[i] = k >= 0 ? c.mvKey[k].mValue : c.CalcInterpolatedValue(keyPosition, -1, false);
        velocities[i] = k >= 0 ? c.mvKey[k].mD1 : 0.0;
        // The single ease row takes component 0's factor and stays 0 if that component has no key
        // here.
        if (i == 0 && k >= 0)
            ease = c.mvKey[k].mD2;
    }
    // Copied before the dialog can change the type, so that ApplyKeyDialog receives both the old
    // and the chosen one.
    const int startType = static_cast<int>(type);
    panel->CombinePointer(ITEM_INT, &frame, wxGetTranslation("Frame"));
    // One value row per component: the dialog grows with the group's dimension.
    for (int i = 0; i < n; ++i)
        panel->CombinePointer(ITEM_DOUBLE, &values[i], group->mvCParam[i].mstrID);
    wxString names[5];
    for (int i = 0; i < 5; ++i)
        names[i] = KeyFrame_cls::msAstrInterp[i];
    const int typeItem = panel->CombinePointerList(&type, 5, names, wxGetTranslation("Interpolate Type"));
    miEaseItem = panel->SetInputAndSlider(ITEM_DOUBLE, &ease, "Ease Factor", -2, -2);
    panel->SetRange(static_cast<int>(panel->GetItemCount()) - 1, 0.0, 800.0, 200);
    // HideAndShowParameters reaches these rows as miVelocityItem + i, so nothing may be added
    // between them. With a first index of 8 and three components they are 8, 9 and 10.
    for (int i = 0; i < n; ++i) {
        const int item = panel->CombinePointer(ITEM_DOUBLE, &velocities[i], "v" + group->mvCParam[i].mstrID);
        if (i == 0)
            miVelocityItem = item;
    }
    miVelocityItemCount = n;
    dialog.MakeGeometry();
    // The ease factor only for HERMITE (SEMIAUTO), the velocities only for HERMITE; they follow
    // the type chosen in the open dialog.
    panel->SetHook(this, &HookItem_cls::HookFuncHS, 0, typeItem, &dialog);
    miDialogType = static_cast<int>(type);
    HideAndShowParameters(&dialog);
    dialog.UpdateValues(-3);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The arrays go over without a length: they must hold one entry per component, in the order of
    // mvCParam.
    group->ApplyKeyDialog(keyPosition, values.data(), velocities.data(), ease, static_cast<int>(type), startType);
    group->RefreshPanels();
    return true;
}

void ParamTL_cls::HookFuncHS(int, void* dialog)
{
    HideAndShowParameters(dialog);
}

// Runs once before the dialog is shown and again from the hook. If no list has a selection,
// miDialogType keeps the value the caller set.
void ParamTL_cls::HideAndShowParameters(void* p)
{
    auto* dialog = static_cast<MultiInputDialog_cls*>(p);
    MultiInputPanel_cls* panel = dialog->mpCPanel;
    // The choice may not be written back yet: read it from its control.
    for (size_t i = 0; i < panel->GetItemCount(); ++i) {
        InputItem_cls* item = panel->GetItem(static_cast<int>(i));
        if (item->muType == ITEM_LIST && item->mpCControl) {
            // The selection index serves directly as the key type, because the list was filled
            // from msAstrInterp in index order.
            if (auto* choice = dynamic_cast<wxItemContainer*>(item->mpCControl))
                if (choice->GetSelection() != wxNOT_FOUND)
                    miDialogType = choice->GetSelection();
        }
    }
    if (miEaseItem >= 0)
        panel->ShowItem(static_cast<unsigned>(miEaseItem), miDialogType == KEY_HERMITE_SEMIAUTO);
    for (int i = 0; miVelocityItem >= 0 && i < miVelocityItemCount; ++i)
        panel->ShowItem(static_cast<unsigned>(miVelocityItem + i), miDialogType == KEY_HERMITE);
    // The layout is redone after the rows are switched, so the dialog's size follows the rows now
    // visible.
    dialog->Layout();
    dialog->ResizeDialog();
    dialog->Fit();
}
