// The play-control row and its handlers.
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/TextCtrlEX.h"
#include <algorithm>
#include <wx/artprov.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/toplevel.h>
#include <wx/tglbtn.h>
#include "BASE/MenuCommandId.h"

// These three start as null, and the code that uses them tests for null first, so the row also
// works while nothing is linked.
bool* PlayCtrlGUI_cls::mspbForceAbort = nullptr;
void (*PlayCtrlGUI_cls::msfnAbortPressed)() = nullptr;
bool* PlayCtrlGUI_cls::mspbUseAbortion = nullptr;

// The ids here must match those the constructor gives its controls; a control whose id has no
// entry does nothing when used. Repeat (6541) is bound as a plain button, because its on/off state
// lives in the clock, while Auto Abort (6542) is a real toggle that holds its own state.
wxBEGIN_EVENT_TABLE(PlayCtrlGUI_cls, wxPanel)
    EVT_BUTTON(6523, PlayCtrlGUI_cls::OnButtonSetKeyPos)
    EVT_BUTTON(6524, PlayCtrlGUI_cls::OnButtonSetKeyPosRot)
    EVT_BUTTON(6525, PlayCtrlGUI_cls::OnButtonSetKeyAnc)
    EVT_BUTTON(6526, PlayCtrlGUI_cls::OnButtonStepBCK2)
    EVT_BUTTON(6527, PlayCtrlGUI_cls::OnButtonPlayBCK1)
    EVT_BUTTON(6528, PlayCtrlGUI_cls::OnButtonStepBCK1)
    EVT_BUTTON(6529, PlayCtrlGUI_cls::OnButtonStepFWD1)
    EVT_BUTTON(6530, PlayCtrlGUI_cls::OnButtonPlayFWD1)
    EVT_BUTTON(6531, PlayCtrlGUI_cls::OnButtonStepFWD2)
    EVT_BUTTON(6553, PlayCtrlGUI_cls::OnButtonAbort)
    EVT_BUTTON(6541, PlayCtrlGUI_cls::OnToggleRepeat)
    EVT_TOGGLEBUTTON(6542, PlayCtrlGUI_cls::OnToggleAutoAbort)
    EVT_SPINCTRL(6538, PlayCtrlGUI_cls::OnSpinAnimStep)
    EVT_SPINCTRL(6539, PlayCtrlGUI_cls::OnSpinAnimInterp)
    EVT_SPINCTRL(6540, PlayCtrlGUI_cls::OnSpinPrefetch)
    EVT_KEY_DOWN(PlayCtrlGUI_cls::OnKeyDown)
wxEND_EVENT_TABLE()

PlayCtrlGUI_cls::PlayCtrlGUI_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER), mpCTimeCtrl(clock)
{
    SetBackgroundColour(wxColour(216, 216, 216));
    SetFont(FontProvider_cls::GetFont(1));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    SetStaticText(sizer, wxGetTranslation("Set Key"));
    // Display order is ANC, POS, POS+ROT, so the ids are not ascending; the id, not the index in
    // mpCKey, decides which handler runs.
    const struct {
        int id;
        const char* label;
        int width;
    } keys[3] = {{6525, "ANC", 60}, {6523, "POS", 60}, {6524, "POS+ROT", 90}};
    for (int i = 0; i < 3; ++i) {
        mpCKey[i] = new wxButtonEX(this, keys[i].id, keys[i].label, wxDefaultPosition, wxSize(keys[i].width, -1));
        mpCKey[i]->SetKeyEventSkipTarget(0);
        sizer->Add(mpCKey[i], 0, wxEXPAND);
    }
    sizer->AddSpacer(10);
    // The order of this table fixes the indices of mpCButton: UpdateButtonColor relies on 1 being
    // play backward, 4 play forward and 6 repeat. Inserting or moving an entry means changing
    // those indices too.
    const struct {
        int id;
        const char* art;
        const char* client;
        int width;
    } buttons[7] = {{6526, "wxART_STARTPOINT", "wxART_OTHER_C", 40},  {6527, "wxART_PLAY_BACK", "wxART_OTHER_C", 40},
                    {6528, "wxART_STEP_BACKWARD", "wxART_OTHER_C", 40}, {6529, "wxART_STEP_FORWARD", "wxART_OTHER_C", 40},
                    {6530, "wxART_PLAY", "wxART_OTHER_C", 40},        {6531, "wxART_ENDPOINT", "wxART_OTHER_C", 40},
                    {6541, "wxART_REPEAT", "wxART_TOOLBAR_C", 44}};
    // The repeat button is about as narrow as the others (44, not 70): GTK 3's spin controls take the
    // room, and the row must fit a 1280-pixel main window with the abort button in view.
    for (int i = 0; i < 7; ++i) {
        wxBitmap b = wxArtProvider::GetBitmap(buttons[i].art, buttons[i].client);
        mpCButton[i] = new wxBitmapButtonEX(this, buttons[i].id, b, wxDefaultPosition, wxSize(buttons[i].width, -1));
        sizer->Add(mpCButton[i], 0, wxEXPAND);
    }
    // Builds one labelled spin control and appends it to the row, so the order of the three calls
    // below is the order on screen. The final range of 1 to 99 keeps zero from reaching the clock
    // through the handlers.
    auto spin = [&](int sid, const char* label, int initial) {
        SetStaticText(sizer, wxGetTranslation(label));
        // GTK 3 draws its spin buttons beside the text: 50 pixels would leave the text no room.
        auto* s = new wxSpinCtrl(this, sid, wxString::Format("%d", initial), wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 0, 100, initial);
        s->SetMinSize(wxSize(std::max(50, s->GetBestSize().x), -1));
        s->SetRange(1, 99);
        sizer->Add(s, 0, wxEXPAND);
        return s;
    };
    mpCSpinStep = spin(6538, "Stepping", 1);
    mpCSpinInterp = spin(6539, "Interval", 1);
    mpCSpinPrefetch = spin(6540, "Prefetch", 3);
    // Takes up the spare width, which pushes the two abort controls to the right end of the row.
    sizer->AddStretchSpacer(1);
    mpCAutoAbort = new wxToggleButton(this, 6542, wxGetTranslation("Auto Abort"), wxDefaultPosition, wxSize(120, -1));
    mpCAutoAbort->SetToolTip(wxGetTranslation("Abort drawing process if it takes too much time."));
    sizer->Add(mpCAutoAbort, 0, wxEXPAND);
    mpCAbort = new wxBitmapButtonEX(this, 6553, wxArtProvider::GetBitmap("wxART_DELETE", "wxART_OTHER_C"),
                                    wxDefaultPosition, wxSize(30, -1));
    mpCAbort->SetBackgroundColour(wxColour(255, 128, 128));
    sizer->Add(mpCAbort, 0, wxEXPAND);
    // Fitting measures the children, so it comes after the last one is added; the panel owns the
    // sizer from here on.
    SetSizerAndFit(sizer);
    // Reads the clock and writes into the spin controls and the toggle, so all of them must exist
    // by now.
    UpdateDisplayedValues();
}

// Appends a new label on each call instead of changing an existing one. The row stretches its
// entries to full height, so the text sits between two stretch spacers that keep it vertically
// centred.
void PlayCtrlGUI_cls::SetStaticText(wxBoxSizer* sizer, wxString text)
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->AddStretchSpacer(1);
    box->Add(new wxStaticTextEX(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText"));
    box->AddStretchSpacer(1);
    sizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
}

// Goes through menu events to the top-level window, so the row needs no pointer to the views. The
// large jumps call it after moving the clock.
void PlayCtrlGUI_cls::RefreshGLPanels()
{
    SendMenuEventToTop(this, MenuCommandId::RedrawViews);
    SendMenuEventToTop(this, MenuCommandId::RefreshFilters);
}

void PlayCtrlGUI_cls::OnButtonStepBCK2(wxCommandEvent&)
{
    mpCTimeCtrl->MoveFrameCommandLarge(-1);
    RefreshGLPanels();
}

void PlayCtrlGUI_cls::OnButtonPlayBCK1(wxCommandEvent&)
{
    mpCTimeCtrl->StartPlayCommand(-1);
    // The colours are read back from the clock's playing flag and direction, so this must follow
    // the start command.
    UpdateButtonColor();
}

void PlayCtrlGUI_cls::OnButtonStepBCK1(wxCommandEvent&)
{
    mpCTimeCtrl->MoveInterpStepCommand(-1);
}

void PlayCtrlGUI_cls::OnButtonStepFWD1(wxCommandEvent&)
{
    mpCTimeCtrl->MoveInterpStepCommand(1);
}

void PlayCtrlGUI_cls::OnButtonPlayFWD1(wxCommandEvent&)
{
    mpCTimeCtrl->StartPlayCommand(1);
    UpdateButtonColor();
}

void PlayCtrlGUI_cls::OnButtonStepFWD2(wxCommandEvent&)
{
    mpCTimeCtrl->MoveFrameCommandLarge(1);
    RefreshGLPanels();
}

// Raises the flag first and then calls the hook; each is tested on its own, so one works without
// the other. Nothing in this class lowers the flag again.
void PlayCtrlGUI_cls::OnButtonAbort(wxCommandEvent&)
{
    if (mspbForceAbort)
        *mspbForceAbort = true;
    if (msfnAbortPressed)
        msfnAbortPressed();
}

void PlayCtrlGUI_cls::OnToggleRepeat(wxCommandEvent&)
{
    // The old state is saved because the command takes both the new and the old value.
    const bool repeat = mpCTimeCtrl->mbTimeRepeat;
    mpCTimeCtrl->SetRepeatCommand(!repeat, repeat);
    UpdateButtonColor();
}

void PlayCtrlGUI_cls::OnToggleAutoAbort(wxCommandEvent&)
{
    if (mspbUseAbortion)
        *mspbUseAbortion = mpCAutoAbort->GetValue();
}

void PlayCtrlGUI_cls::OnSpinAnimStep(wxSpinEvent&)
{
    const int v = mpCSpinStep->GetValue();
    // An event that leaves the value equal to the clock's issues no command. The command takes the
    // new value first, then the old one.
    if (v != mpCTimeCtrl->GetAnimStep())
        mpCTimeCtrl->SetAnimStepCommand(v, mpCTimeCtrl->GetAnimStep());
}

void PlayCtrlGUI_cls::OnSpinAnimInterp(wxSpinEvent&)
{
    const int v = mpCSpinInterp->GetValue();
    if (v != mpCTimeCtrl->miTimeAnimInterp)
        mpCTimeCtrl->SetAnimInterpCommand(v, mpCTimeCtrl->miTimeAnimInterp);
}

// Caps the requested prefetch at 60 percent of the maximum the clock expects, with -1 standing for
// no known maximum and counted as 99. In that case the limit is 59.4, so an entry of 80 becomes
// 59. Entries of 3 or less are never cut.
void PlayCtrlGUI_cls::OnSpinPrefetch(wxSpinEvent&)
{
    int expected = mpCTimeCtrl->GetExpectedPrefetchMax();
    const double limit = (expected == -1 ? 99 : expected) * 0.6;
    int v = mpCSpinPrefetch->GetValue();
    if (v > limit && v > 3) {
        v = static_cast<int>(limit);
        // Shows the reduced number in the control, so that the display agrees with what is sent to
        // the clock.
        mpCSpinPrefetch->SetValue(v);
    }
    if (v != mpCTimeCtrl->miPrefetch)
        mpCTimeCtrl->SetPrefetchCommand(v, mpCTimeCtrl->miPrefetch);
}

// Derives the colours from the clock alone, so it can be called at any time and repeatedly. While
// playing, any direction other than 1 lights the backward button; wxNullColour gives a button its
// default colour back.
void PlayCtrlGUI_cls::UpdateButtonColor()
{
    const wxColour blue("LIGHT BLUE");
    wxBitmapButtonEX* forward = mpCButton[4];
    wxBitmapButtonEX* backward = mpCButton[1];
    // Every play step asks for the colours again; the row (its native controls take some
    // milliseconds to draw) is repainted only when one of them changed.
    bool changed = false;
    if (mpCTimeCtrl->mbPlaying) {
        const bool fwd = mpCTimeCtrl->miPlayDirection == 1;
        // The |= operator still makes the call when changed is already true; a short-circuiting ||
        // would skip recolouring the second button.
        changed |= forward->SetBackgroundColour(fwd ? blue : wxNullColour);
        changed |= backward->SetBackgroundColour(fwd ? wxNullColour : blue);
    } else {
        changed |= forward->SetBackgroundColour(wxNullColour);
        changed |= backward->SetBackgroundColour(wxNullColour);
    }
    changed |= mpCButton[6]->SetBackgroundColour(mpCTimeCtrl->mbTimeRepeat ? blue : wxNullColour);
    if (changed)
        Refresh();
}

void PlayCtrlGUI_cls::UpdateDisplayedValues()
{
    mpCSpinStep->SetValue(mpCTimeCtrl->GetAnimStep());
    mpCSpinInterp->SetValue(mpCTimeCtrl->miTimeAnimInterp);
    // An unlinked flag shows as off.
    mpCAutoAbort->SetValue(mspbUseAbortion && *mspbUseAbortion);
}

// Compares in screen coordinates, so the caller needs no conversion to this panel. The visibility
// test comes first because a hidden button still has a rectangle.
bool PlayCtrlGUI_cls::IsAbortClicked(wxPoint screenPoint) const
{
    return mpCAbort->IsShownOnScreen() && mpCAbort->GetScreenRect().Contains(screenPoint);
}

void PlayCtrlGUI_cls::OnKeyDown(wxKeyEvent& event)
{
    // The row uses no key itself: its buttons' keys go to the main window's shortcut table,
    // not to the panel the row sits in, which has no use for them either.
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top)
        return;
    // The id is changed on a copy, leaving the original event as it was. The copy is queued and
    // handled later by the event loop, and the original is not skipped, so its handling ends here.
    wxKeyEvent copy(event);
    copy.SetId(top->GetId());
    top->GetEventHandler()->AddPendingEvent(copy);
}
