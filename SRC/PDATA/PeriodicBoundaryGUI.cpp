// The Periodic Boundary dialog: its input rows bound to the box's floats (each edit is an undoable
// change) and the calibration button.
#include "PDATA/PeriodicBoundaryGUI.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapData.h"
#include "WIDGET/MultiInput.h"
#include <wx/artprov.h>
#include <wx/intl.h>

// Runs one modeless dialog whose input fields point straight at the owner's floats, so the owner
// must outlive the window. OpenWindow makes the dialog on first use, then refreshes, shows and
// raises it. The button reaches HookFunc01, which measures the shown snapshot, records the result
// for undo and refreshes the fields. OnDestroy clears the shared instance pointer so that a later
// open builds a new dialog.
PeriodicBoundaryGUI_cls* PeriodicBoundaryGUI_cls::mspCInstance = nullptr;
const SnapData_cls* (*PeriodicBoundaryGUI_cls::msfnShownSnapshot)() = nullptr;

PeriodicBoundaryGUI_cls::PeriodicBoundaryGUI_cls(PeriodicBoundary_cls* owner, wxWindow* parent)
    : wxDialogEXKey(parent, -1, wxGetTranslation("Periodic Boundary"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap("wxART_PERIODIC", "wxART_FRAME_ICON_C"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox"),
      mpCOwner(owner)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetMNum(sizer);
    SetSizerAndFit(sizer);
    Bind(wxEVT_DESTROY, &PeriodicBoundaryGUI_cls::OnDestroy, this);
}

void PeriodicBoundaryGUI_cls::SetMNum(wxBoxSizer* sizer)
{
    mpCPanel = new MultiInputPanel_cls(this);
    mpCPanel->miLabelWidth = 120;
    const char* labels[4] = {"Box Size", "BaseVectorA", "BaseVectorB", "BaseVectorC"};
    ConfItemFLOATARRAY_cls* rows[4] = {&mpCOwner->mCBoxSize, &mpCOwner->mCBaseVector[0], &mpCOwner->mCBaseVector[1],
                                       &mpCOwner->mCBaseVector[2]};
    for (int r = 0; r < 4; ++r) {
        const int first = mpCPanel->CombinePointerSizer(3, wxGetTranslation(labels[r]));
        for (int k = 0; k < 3; ++k)
            mpCPanel->CombinePointer(ITEM_FLOAT, &rows[r]->mValues[k], wxEmptyString);
        if (r == 0)
            mpCPanel->SetColorForXYZ(static_cast<unsigned>(first + 1));
    }
    mpCPanel->miControlWidth = 180;
    const int button = mpCPanel->CombinePointerButton(-1, wxGetTranslation("Calibrate from data"));
    mpCPanel->FinishSetting(sizer);
    mpCPanel->SetHook(this, &HookItem_cls::HookFunc01, 6, button);
}

void PeriodicBoundaryGUI_cls::HookFunc01(int, void*)
{
    // With no hook or no drawn snapshot, the click changes nothing and leaves no undo entry.
    const SnapData_cls* shown = msfnShownSnapshot ? msfnShownSnapshot() : nullptr;
    if (!shown)
        return;
    // The calibration is one undoable change of the nine base-vector values.
    float before[3][3];
    // Copied first because AutoCalculate overwrites the vectors in place.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            before[i][k] = mpCOwner->mCBaseVector[i].mValues[k];
    mpCOwner->AutoCalculate(shown);
    GCUndoList.OpenBlock("");
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            float* v = &mpCOwner->mCBaseVector[i].mValues[k];
            // The first command holds the new value, the second the old one: for a float going
            // from 10 to 12, redo sets 12 and undo sets 10.
            GCUndoList.PushNewCommand(new CommandSetValue_cls(v, *v, 0), new CommandSetValue_cls(v, before[i][k], 0));
            GCUndoList.ExecCurrent();
        }
    GCUndoList.CloseBlock("");
    UpdateItems();
}

void PeriodicBoundaryGUI_cls::UpdateItems()
{
    mpCPanel->UpdateValues(-3);
}

void PeriodicBoundaryGUI_cls::OpenWindow(PeriodicBoundary_cls* owner, wxWindow* parent)
{
    if (!owner)
        return;
    // Owner and parent count only when the window is made; later calls keep the first owner's
    // bindings.
    if (!mspCInstance)
        mspCInstance = new PeriodicBoundaryGUI_cls(owner, parent);
    mspCInstance->UpdateItems();
    mspCInstance->Show(true);
    mspCInstance->Raise();
}

void PeriodicBoundaryGUI_cls::OnDestroy(wxWindowDestroyEvent& event)
{
    // Destroy events of child controls also travel up to this handler, so only the dialog's own
    // event may clear the pointer.
    if (event.GetEventObject() == this && mspCInstance == this)
        mspCInstance = nullptr;
    event.Skip();
}
