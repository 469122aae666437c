// The extra window of view 4: construction, hiding instead of closing, full screen.
#include "APP/GLExtraFrame.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include <wx/sizer.h>

GLExtraFrame_cls::GLExtraFrame_cls(wxWindow* mainWindow, const wxGLContext* shared, int depthBits, bool quadBuffer)
    : wxDialogEXKey(mainWindow, -1, "Extra", wxPoint(-620, 240), wxSize(640, 120), wxNullBitmap,
                    wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "dialogBox")
{
    mpCCanvasCtrl = new GLCanvasCtrl_cls(this, wxWANTS_CHARS, "Extra", shared, 4, 0, depthBits, quadBuffer);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(mpCCanvasCtrl, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_CLOSE_WINDOW, &GLExtraFrame_cls::OnClose, this);
    // Shown, the window gives its keys to view 4 rather than to its first box (after the
    // toolkit's own choice of a first focus).
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] {
                if (IsShown() && mpCCanvasCtrl && mpCCanvasCtrl->mpCCanvas)
                    mpCCanvasCtrl->mpCCanvas->SetFocus();
            });
    });
    // Keys that reach the window itself (its toolbar clicked, the focus on none of its controls)
    // are the main window's shortcuts, as they are in view 0's toolbar; Esc, Ctrl+W and Tab stay
    // the window's own. Bound after the base's handler, so this one sees them first.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (IsCloseKey(event) || event.GetKeyCode() == WXK_TAB)
            event.Skip();
        else
            SendKeyEventToTop(this, event);
    });
}

void GLExtraFrame_cls::OnClose(wxCloseEvent& event)
{
    // Closing only hides the window: view 4 and its settings stay for the next "Extra Panel".
    if (event.CanVeto()) {
        if (IsFullScreen())
            FullScreenModeOff();
        Hide();
        event.Veto();
        return;
    }
    event.Skip();
}

void GLExtraFrame_cls::FullScreenMode()
{
    if (!IsShownOnScreen())
        return;
    if (IsFullScreen()) {
        FullScreenModeOff();
        return;
    }
    ShowFullScreen(true, wxFULLSCREEN_ALL);
    mpCCanvasCtrl->mpCToolbar->Hide();
    mpCCanvasCtrl->Layout();
    Layout();
    Refresh(false);
}

void GLExtraFrame_cls::FullScreenModeOff()
{
    if (!IsShownOnScreen())
        return;
    ShowFullScreen(false);
    mpCCanvasCtrl->mpCToolbar->Show();
    mpCCanvasCtrl->Layout();
    Layout();
    Refresh(false);
}
