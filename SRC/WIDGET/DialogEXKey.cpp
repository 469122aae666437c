// Tool dialogs and frames: look, close keys, hide-on-close and the show/refresh pattern of owners.
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/FontProvider.h"
#include <wx/icon.h>
#include <wx/stattext.h>

BEGIN_EVENT_TABLE(wxDialogEXKey, wxDialog)
EVT_CLOSE(wxDialogEXKey::OnClose)
END_EVENT_TABLE()

wxDialogEXKey::wxDialogEXKey(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, wxBitmap icon, long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style | wxFRAME_FLOAT_ON_PARENT, name)
{
    SetBackgroundColour(wxColour("WHEAT"));
    SetFont(FontProvider_cls::GetFont(0));
    Connect(id, wxEVT_KEY_DOWN, wxKeyEventHandler(wxDialogEXKey::OnKeyDown));
    // The close keys reach the window wherever the focus is inside it: also on a notebook's tabs,
    // a button or a list that hands no key on.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (IsCloseKey(event))
            SendButtonEvent(this, wxID_CANCEL);
        else
            event.Skip();
    });
    if (icon.IsOk()) {
        wxIcon ic;
        ic.CopyFromBitmap(icon);
        SetIcon(ic);
    }
}

void wxDialogEXKey::CloseEXKey(int code)
{
    if (mpCPosInfoAtClose)
        *mpCPosInfoAtClose = GetScreenPosition();
    if (IsModal())
        EndModal(code);
    else
        Show(false);
}

void wxDialogEXKey::OnClose(wxCloseEvent& event)
{
    if (mpCPosInfoAtClose)
        *mpCPosInfoAtClose = GetScreenPosition();
    event.Skip();
}

bool wxDialogEXKey::IsCloseKey(const wxKeyEvent& event) const
{
    const int key = event.GetKeyCode();
    const bool esc = key == WXK_ESCAPE;
    const bool ctrlW = key == 'W' && event.GetModifiers() == wxMOD_CONTROL && miCloseButtonID != -3;
    return esc || ctrlW;
}

void wxDialogEXKey::OnKeyDown(wxKeyEvent& event)
{
    if (IsCloseKey(event))
        SendButtonEvent(this, wxID_CANCEL);
    else if (event.GetKeyCode() == WXK_TAB && event.GetEventObject() != this)
        NavigateFromFocus(event.ShiftDown());
    event.Skip();
}

void wxDialogEXKey::NavigateFromFocus(bool backward)
{
    // A Tab that a control handed over (its own handling never runs) moves the focus on from
    // that control, as Tab does everywhere else in the dialog.
    wxWindow* focus = FindFocus();
    if (!focus || wxGetTopLevelParent(focus) != this)
        return;
    focus->Navigate(backward ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
}

void wxDialogEXKey::ResizeDialog()
{
    wxSizer* sizer = GetSizer();
    if (sizer) {
        sizer->Layout();
        SetSizerAndFit(sizer, false);
    }
    Refresh(true);
}

bool wxDialogEXKey::Layout()
{
    // A dialog that grows to new rows asks the X server for its new size; until that answer has
    // come back GTK may allocate the window once more at its old size, below the minimum the new
    // rows set. Laid out there, the notebooks and sliders would be squeezed below what they need
    // (GTK logs assertions and draws them cut); laid out at the minimum they stay whole, clipped
    // for that moment, and the next size event brings the real size. A size the window allows
    // is laid out as always.
    wxSizer* sizer = GetSizer();
    if (!sizer)
        return wxDialog::Layout();
    wxSize size = GetClientSize();
    const wxSize min = GetMinClientSize();
    if (min.x > 0 && min.y > 0)
        size.IncTo(min);
    sizer->SetDimension(wxPoint(0, 0), size);
    return true;
}

wxBoxSizer* wxDialogEXKey::GetPSizerStaticTextVCenter(wxWindow* parent, wxString text)
{
    wxBoxSizer* s = new wxBoxSizer(wxVERTICAL);
    s->AddStretchSpacer(1);
    s->Add(new wxStaticText(parent, -1, text), 0, wxEXPAND);
    s->AddStretchSpacer(1);
    return s;
}

DialogControl_cls::MainWindowFn DialogControl_cls::msfnMainWindow = nullptr;

wxWindow* DialogControl_cls::AsWindow(FrameMain_cls* mainWindow)
{
    return mainWindow && msfnMainWindow ? msfnMainWindow(mainWindow) : nullptr;
}

void DialogControl_cls::OpenWindow(wxWindow*)
{
    if (!mpCDialog)
        return;
    if (!mpCDialog->IsShownOnScreen()) {
        UpdateItems(true);
        mpCDialog->Show(true);
    }
    mpCDialog->Raise();
}

bool DialogControl_cls::OpenWindowModal(wxWindow*)
{
    if (!mpCDialog)
        return false;
    if (!mpCDialog->IsShownOnScreen()) {
        UpdateItems(true);
        return mpCDialog->ShowModal() == wxID_OK;
    }
    mpCDialog->SetFocus();
    return false;
}

bool DialogControl_cls::IsGUIShownOnScreen() const
{
    return mpCDialog && mpCDialog->IsShownOnScreen();
}

// Every idle pass of the toolkit walks every window of every top-level window, shown or not, and
// the program's playback steps on idle passes: the tool windows, built at start and mostly
// hidden, hold most of the program's controls. A hidden one is passed over; from its next show
// its windows take their idle passes again (a window shown and not yet mapped is shown already
// here, so its deferred show still comes on the next pass).
bool wxDialogEXKey::SendIdleEvents(wxIdleEvent& event)
{
    return IsShown() && wxDialog::SendIdleEvents(event);
}

wxFrameEX_cls::wxFrameEX_cls(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, wxBitmap icon, long style, const wxString& name)
    : wxFrame(parent, id, title, pos, size, style | wxFRAME_FLOAT_ON_PARENT, name)
{
    SetBackgroundColour(wxColour("WHEAT"));
    if (icon.IsOk()) {
        wxIcon ic;
        ic.CopyFromBitmap(icon);
        SetIcon(ic);
    }
}

void wxFrameEX_cls::ResizeFrame()
{
    if (wxSizer* sizer = GetSizer()) {
        sizer->Layout();
        SetSizerAndFit(sizer, false);
    }
    Refresh(false);
    SizeAdjuster_cls::AdjustWindowFitting(this);
}

void wxFrameEX_cls::OnClose(wxCloseEvent&)
{
    Show(false);
}

void FrameEXController_cls::OpenWindow(wxWindow* parent)
{
    if (!mpCFrame)
        InitFrame(parent);
    if (!mpCFrame)
        return;
    if (!mpCFrame->IsShownOnScreen()) {
        UpdateItems(true);
        mpCFrame->Show(true);
    }
    mpCFrame->Raise();
}

bool FrameEXController_cls::IsGUIShownOnScreen() const
{
    return mpCFrame && mpCFrame->IsShownOnScreen();
}

bool wxFrameEX_cls::SendIdleEvents(wxIdleEvent& event)
{
    // As the tool dialogs: a hidden frame takes no idle passes.
    return IsShown() && wxFrame::SendIdleEvents(event);
}
