// The scene clock's window side: it creates its time-line panels and play row and redraws them.
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PARAM/TimeCtrlGUI.h"
#include "PARAM/TimeCtrlGUIBox.h"
#include "PARAM/TimeCtrlGUITics.h"

void TimeCtrl_cls::InstantiateGUIA(wxWindow* parent)
{
    mpCTimeCtrlGUIAA = new TimeCtrlGUIAA_cls(parent, this, -1, wxDefaultPosition, wxSize(-1, 12));
    mpCTimeCtrlGUITics = new TimeCtrlGUITics_cls(parent, this, -1, wxDefaultPosition, wxSize(-1, 16));
    mpCTimeCtrlGUIButtons = new TimeCtrlGUIButtons_cls(parent, this, -1, wxDefaultPosition, wxSize(73, 16));
    mpCTimeCtrlGUIZoom = new TimeCtrlGUIZoom_cls(parent, this, -1, wxDefaultPosition, wxSize(73, 12));
    mpCTimeCtrlGUIAtoi = new TimeCtrlGUIAtoi_cls(parent, this, -1, wxDefaultPosition, wxSize(73, 24));
    mpCTimeCtrlGUI = new TimeCtrlGUI_cls(parent, this, -1, wxDefaultPosition, wxSize(-1, 24));
}

void TimeCtrl_cls::InstantiateGUIB(wxWindow* parent)
{
    mpCPlayCtrlGUI = new PlayCtrlGUI_cls(parent, this, -1, wxDefaultPosition, wxSize(-1, -1));
}

void TimeCtrl_cls::RefreshPanels(bool positionOnly)
{
    // The buttons' panel shows no position: a move of the position leaves it (and the pictures
    // on it) undrawn, unless the shy switch changed.
    TLPanelBase_cls* panels[] = {mpCTimeCtrlGUI, mpCTimeCtrlGUIAA, mpCTimeCtrlGUITics,
                                 positionOnly ? nullptr : mpCTimeCtrlGUIButtons};
    for (TLPanelBase_cls* p : panels)
        if (p) {
            if (positionOnly)
                p->RefreshPosition();
            else
                p->Refresh(false);
        }
    if (mpCTimeCtrlGUIButtons) {
        if (positionOnly)
            mpCTimeCtrlGUIButtons->UpdateDisplay();
        else
            mpCTimeCtrlGUIButtons->ForceUpdateDisplay();
    }
    if (mpCTimeCtrlGUIAtoi)
        mpCTimeCtrlGUIAtoi->UpdateDisplay();
    if (mpCPlayCtrlGUI) {
        mpCPlayCtrlGUI->UpdateDisplayedValues();
        mpCPlayCtrlGUI->UpdateButtonColor();
    }
}
