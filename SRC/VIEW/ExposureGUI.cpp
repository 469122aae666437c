// The exposure panel (see ExposureGUI.h).
#include "VIEW/ExposureGUI.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "VIEW/Exposure.h"
#include "WIDGET/MultiInput.h"

// Builds a slider panel whose controls work on the exposure settings through pointers, and resets
// those settings through the undo list. Until SetPanel has run there is no panel to enable or
// refresh; afterwards a click on the button reaches HookFunc01, which hands it to OnButton.
ExposureGUI_cls::ExposureGUI_cls(Exposure_cls* exposure, wxWindow* parent) : mpCExposure(exposure), mpCParent(parent)
{
}

void ExposureGUI_cls::SetPanel(wxBoxSizer* sizer)
{
    Exposure_cls* e = mpCExposure;
    MultiInputPanel_cls* p = MultiInputPanel_cls::Initialize(&mpCPanel, mpCParent);
    p->miUpdateBits = 0x202;  // exposure panel refresh, GL redraw
    p->miControlWidth = -1;  // the range slider spans the row: its two value labels need the room
    p->CombinePointer(ITEM_DUAL_SLIDER, e->mCLevel.mValues, _("Level"));
    p->SetRange(-1, 0, 200, 100);
    p->SetInputAndSlider(ITEM_FLOAT, &e->mCGamma.mValue, _("Gamma"), -1, -1);
    p->SetRange(-1, 10, 300, 100);
    p->SetInputAndSlider(ITEM_INT, &e->mCHueOffset.mValue, _("Hue"), -1, -1);
    p->SetRange(-5, -180, 180, 1);
    p->SetInputAndSlider(ITEM_INT, &e->mCSaturation.mValue, _("Saturation"), -1, -1);
    p->SetRange(-5, -100, 100, 1);
    miDefaultButton = p->CombinePointerButton(wxNewId(), "Default");
    p->FinishSetting(sizer);
    p->SetHook(this, &HookItem_cls::HookFunc01, 6, miDefaultButton);
    UpdateStatus();
}

void ExposureGUI_cls::OnButton()
{
    Exposure_cls* e = mpCExposure;
    GCUndoList.OpenBlock("Exposure Default");
    auto push = [](auto* target, auto value, int bits) {
        using T = std::remove_reference_t<decltype(*target)>;
        // The second command copies the old value here, before ExecCurrent overwrites it.
        GCUndoList.PushNewCommand(new CommandSetValue_cls(target, T(value), bits),
                                  new CommandSetValue_cls(target, T(*target), bits));
        GCUndoList.ExecCurrent();
    };
    // The first and last commands carry the update bits, so whichever end of the block runs last,
    // refresh and redraw are requested after the other values have changed.
    push(&e->mCLevel.mValues[0], 0.0, 0x202);
    push(&e->mCLevel.mValues[1], 1.0, 0);
    push(&e->mCGamma.mValue, 1.0f, 0);
    push(&e->mCHueOffset.mValue, int32_t(0), 0);
    push(&e->mCSaturation.mValue, int32_t(0), 0x202);
    GCUndoList.CloseBlock("Exposure Default");
    if (mpCPanel)
        mpCPanel->UpdateValues(-3);
}

void ExposureGUI_cls::HookFunc01(int, void*) { OnButton(); }

void ExposureGUI_cls::UpdateStatus()
{
    // Exposure_cls::Initialize can call this before SetPanel has made the panel; SetPanel then
    // calls it again to catch up.
    if (mpCPanel)
        mpCPanel->Enable(mpCExposure->IsActive());
}
