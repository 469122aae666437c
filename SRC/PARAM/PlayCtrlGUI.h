// The play-control row: camera key buttons, jumps, steps, play in both directions, repeat,
// abort, and spin controls for anim step, steps per frame and prefetch. Acts on the scene clock.
#pragma once
#include "WIDGET/WidgetCommon.h"
#include <wx/panel.h>
#include "BASE/MenuCommandId.h"

class TimeCtrl_cls;
class wxButtonEX;
class wxBitmapButtonEX;
class wxToggleButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxBoxSizer;

class PlayCtrlGUI_cls : public wxPanel, public WidgetCommon_cls {
public:
    PlayCtrlGUI_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size);
    ~PlayCtrlGUI_cls() override = default;

    void OnToggleRepeat(wxCommandEvent& event);
    void UpdateButtonColor();
    void UpdateDisplayedValues();
    void RefreshGLPanels();
    bool IsAbortClicked(wxPoint screenPoint) const;
    void SetStaticText(wxBoxSizer* sizer, wxString text);

    // Drawing-abort flags of the main window's status bar: linked by Main_cls::LinkStatics,
    // emptied by UnlinkStatics.
    static bool* mspbForceAbort;
    static bool* mspbUseAbortion;
    // What else the abort button stops (a loader's script on a reader thread); linked and
    // emptied with the flags.
    static void (*msfnAbortPressed)();

    TimeCtrl_cls* mpCTimeCtrl;
    wxButtonEX* mpCKey[3] = {nullptr, nullptr, nullptr};
    wxBitmapButtonEX* mpCButton[7] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    wxBitmapButtonEX* mpCAbort = nullptr;
    wxToggleButton* mpCAutoAbort = nullptr;
    wxSpinCtrl* mpCSpinStep = nullptr;
    wxSpinCtrl* mpCSpinInterp = nullptr;
    wxSpinCtrl* mpCSpinPrefetch = nullptr;

private:
    void OnButtonSetKeyPos(wxCommandEvent&) { SendMenuEventToTop(this, MenuCommandId::SetKeyPosition); }
    void OnButtonSetKeyPosRot(wxCommandEvent&) { SendMenuEventToTop(this, MenuCommandId::SetKeyPositionRotation); }
    void OnButtonSetKeyAnc(wxCommandEvent&) { SendMenuEventToTop(this, MenuCommandId::SetKeyAnchor); }
    void OnButtonStepBCK2(wxCommandEvent&);
    void OnButtonPlayBCK1(wxCommandEvent&);
    void OnButtonStepBCK1(wxCommandEvent&);
    void OnButtonStepFWD1(wxCommandEvent&);
    void OnButtonPlayFWD1(wxCommandEvent&);
    void OnButtonStepFWD2(wxCommandEvent&);
    void OnButtonAbort(wxCommandEvent&);
    void OnToggleAutoAbort(wxCommandEvent&);
    void OnSpinAnimStep(wxSpinEvent&);
    void OnSpinAnimInterp(wxSpinEvent&);
    void OnSpinPrefetch(wxSpinEvent&);
    void OnKeyDown(wxKeyEvent&);
    wxDECLARE_EVENT_TABLE();
};
