// The stereo settings panel: camera setting, stereo type, file output, toe-in angle, eye distance
// with the focus distance it gives, and the flip; shows only the rows the chosen mode uses.
#include "VIEW/StereoGramGUI.h"
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include "BASE/UpdateBits.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "VIEW/StereoGram.h"
#include "WIDGET/MultiInput.h"
#include <wx/intl.h>
#include "BASE/MenuCommandId.h"

namespace {
}

StereoGramPanel_cls::StereoGramPanel_cls(StereoGram_cls* stereo, wxWindow* parent) : mpCStereo(stereo)
{
    static wxString cameras[3] = {"0: Monogram", "1: Off-Axis", "2: Toe-In"};
    static wxString types[8] = {"No Parallax",  "LEFT",        "RIGHT",        "LINE BY LINE",
                                "RED-CYAN",     "YELLOW-BLUE", "SIDE BY SIDE", "QUAD BUFFERING"};
    static wxString outputs[2] = {"Combined", "Separately"};
    MultiInputPanel_cls* p = mpCPanel = new MultiInputPanel_cls(parent);
    p->miLabelWidth = 110;
    p->miControlWidth = 150;
    // Each change is one undo step that refreshes this page and redraws the views.
    p->miUpdateBits = UPDATE_CAMCONF | UPDATE_GL;
    miCamera = p->CombinePointerList(&stereo->mCStereogramType.mValue, 3, cameras, wxGetTranslation("Camera Setting"));
    miType = p->CombinePointerList(&stereo->mCStereogramEye.mValue, 8, types, wxGetTranslation("Stereogram Type"));
    miOutput = p->CombinePointerList(&stereo->mCDualOutput.mValue, 2, outputs, wxGetTranslation("File Output"));
    miToeIn = p->CombinePointer(ITEM_DOUBLE, &stereo->mCToeInAngle.mValue, wxGetTranslation("Toe-In Angle"));
    p->SetRange(miToeIn, 0, 45, 45);
    miFocusRow = p->CombinePointerSizer(2, wxGetTranslation("parallax/focus"));
    // The eye distance becomes a key (one undo step) through HookFuncAssign; the focus is shown only.
    p->miUndoMode = 0;
    miEye = p->CombinePointer(ITEM_DOUBLE, &stereo->mpCParamGroup->mvCParam[0].mCurrentValue, wxEmptyString);
    miFocus = p->CombinePointer(ITEM_DOUBLE, &stereo->mdFocus, wxEmptyString);
    p->miUndoMode = 1;
    miFlip = p->CombinePointer(ITEM_BOOL, &stereo->mCFlip.mValue, wxGetTranslation("Flip Stereo"));
    p->FinishSetting(nullptr);
    p->SetHook(this, &HookItem_cls::HookFunc01, 0, -1);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 2, -1);
    UpdateValues();
    HideAndShowItems();
}

void StereoGramPanel_cls::UpdateValues()
{
    mpCStereo->UpdateItems(true);
    mpCPanel->UpdateValues(-3);
}

void StereoGramPanel_cls::HookFunc01(int, void*)
{
    OnComboBox();
}

void StereoGramPanel_cls::OnComboBox()
{
    // Line by line cannot be saved as one picture: the choice just made is taken back.
    if (mpCStereo->mCStereogramEye.mValue == 3 && mpCStereo->mCDualOutput.mValue == 0) {
        MsgBox(mpCPanel, wxString(wxGetTranslation("Saving LINE BY LINE images are not supported.")),
               wxString(wxGetTranslation("Warning")));
        GCUndoList.UndoCurrent();
    }
    UpdateValues();
    mpCStereo->UpdateTLShown();
    HideAndShowItems();
}

void StereoGramPanel_cls::HookFuncAssign(int, void*)
{
    mpCStereo->mpCParamGroup->SetKeyFrameIfChanged(-1);
    UpdateValues();
}

void StereoGramPanel_cls::HideAndShowItems()
{
    const StereoGram_cls* s = mpCStereo;
    const bool on = s->IsOn();
    const unsigned type = s->mCStereogramEye.mValue;
    MultiInputPanel_cls* p = mpCPanel;
    p->ShowItem(static_cast<unsigned>(miCamera), true);
    p->ShowItem(static_cast<unsigned>(miType), on);
    p->ShowItem(static_cast<unsigned>(miToeIn), s->mCStereogramType.mValue == 2 && type != 0);
    p->ShowItem(static_cast<unsigned>(miFocusRow), on && type != 0);
    p->ShowItem(static_cast<unsigned>(miOutput), on && type > 2);
    p->ShowItem(static_cast<unsigned>(miFlip), on && type >= 3 && type <= 7);
    p->Layout();
    SendMenuEventToTop(p, MenuCommandId::RelayoutDialog);
}
