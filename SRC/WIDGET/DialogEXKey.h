// Tool-window bases: wxDialogEXKey (program look, Esc and Ctrl+W close, position record) with its
// long-lived owner DialogControl_cls, and the frame pair wxFrameEX_cls / FrameEXController_cls.
#pragma once
#include "WIDGET/WidgetCommon.h"
#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>

class FrameMain_cls;

class wxDialogEXKey : public wxDialog, public WidgetCommon_cls {
public:
    wxDialogEXKey(wxWindow* parent, int id, const wxString& title,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  wxBitmap icon = wxNullBitmap, long style = wxDEFAULT_DIALOG_STYLE,
                  const wxString& name = wxDialogNameStr);
    void SetPCPosInfoAtClose(wxPoint* p) { mpCPosInfoAtClose = p; }
    void SetCloseButtonID(int id) { miCloseButtonID = id; }
    void CloseEXKey(int code);
    void ResizeDialog();
    // Lays the rows out at the window's size, or at its minimum while the toolkit still holds
    // the window at a size below it (see the definition).
    bool Layout() override;
    wxBoxSizer* GetPSizerStaticTextVCenter(wxWindow* parent, wxString text);
    // Esc (any modifiers) and Ctrl+W (unless switched off): the keys that close the dialog.
    bool IsCloseKey(const wxKeyEvent& event) const;
    // A hidden tool window is left out of the idle passes: see the definition.
    bool SendIdleEvents(wxIdleEvent& event) override;

protected:
    void OnClose(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void NavigateFromFocus(bool backward);

    int miCloseButtonID = wxID_CANCEL;
    wxPoint* mpCPosInfoAtClose = nullptr;

    DECLARE_EVENT_TABLE()
};

class DialogControl_cls {
public:
    DialogControl_cls() = default;
    virtual ~DialogControl_cls() = default;
    virtual void InitGUI(FrameMain_cls* mainWindow) = 0;
    virtual void UpdateItems(bool open) = 0;
    virtual void OpenWindow(wxWindow* caller);
    bool OpenWindowModal(wxWindow* caller);
    bool IsGUIShownOnScreen() const;
    void SetPDialog(wxDialog* d) { mpCDialog = d; }
    wxDialog* GetPDialog() const { return mpCDialog; }

    // ---- Class-wide hook: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // The main window InitGUI receives, as the plain window that parents the owner's dialog.
    // Owners below the application know the main window's class by name only, so the main
    // object installs the conversion when it starts; without it (or for null) this is null.
    using MainWindowFn = wxWindow* (*)(FrameMain_cls* mainWindow);
    static MainWindowFn msfnMainWindow;
    static wxWindow* AsWindow(FrameMain_cls* mainWindow);

protected:
    wxDialog* mpCDialog = nullptr;
};

class wxFrameEX_cls : public wxFrame, public WidgetCommon_cls {
public:
    wxFrameEX_cls(wxWindow* parent, int id, const wxString& title,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  wxBitmap icon = wxNullBitmap, long style = wxDEFAULT_FRAME_STYLE,
                  const wxString& name = wxFrameNameStr);
    void ResizeFrame();
    void OnClose(wxCloseEvent& event);
    bool SendIdleEvents(wxIdleEvent& event) override;
};

class FrameEXController_cls {
public:
    virtual ~FrameEXController_cls() = default;
    virtual void InitFrame(wxWindow* parent) = 0;
    virtual void UpdateItems(bool open) = 0;
    virtual void OpenWindow(wxWindow* parent);
    void SetPFrame(wxFrame* f) { mpCFrame = f; }
    bool IsGUIShownOnScreen() const;

protected:
    wxFrame* mpCFrame = nullptr;
    wxPoint mCPosition = wxDefaultPosition;
    wxSize mCSize = wxDefaultSize;
};
