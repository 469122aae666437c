// The view panel: a toolbar row ("Point of View" and "Geometry" choosers) above one view,
// which the panel creates and owns. Built by the main window's top half panel (views 0 to 3).
#pragma once
#include <istream>
#include <vector>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/glcanvas.h>
#include <wx/panel.h>

class MainGLCanvas_cls;
class BitmapPanel_cls;

class GLCanvasCtrl_cls : public wxPanel {
public:
    MainGLCanvas_cls* mpCCanvas = nullptr;
    unsigned muViewIndex;
    wxComboBox* mpCPointOfView = nullptr;
    wxComboBox* mpCGeometry = nullptr;
    wxCheckBox* mpCPivot = nullptr;
    BitmapPanel_cls* mpCToggle[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    wxTextCtrl* mpCMemo = nullptr;
    wxPanel* mpCToolbar = nullptr;
    std::vector<wxWindow*> mvpCToolbarItems;
    bool mbEchoGuard = true;
    // The memo text shared by every panel (the main window's), and the panels that show it.
    static wxString* mspStrMemo;
    static std::vector<GLCanvasCtrl_cls*> msvpCPanels;
    static const char* const msModeNames[10];
    static const char* const msGeometryNames[8];
    // The visual the views ask of the display: depthBits of depth with 8 of stencil, quad-buffered
    // when asked. What the display refuses is given up, in this order: the quad buffers, then the
    // depth (24 bits with stencil, then without); notice (when not null) says what was given up.
    static wxGLAttributes ChooseAttributes(int depthBits, bool quadBuffer, wxString* notice);
    // What the last panel made had to give up (empty: nothing); the main window shows it once.
    static wxString msStrAttributeNotice;

    // With a context the view shares it (views 1 to 3 share view 0's); without, it makes its own.
    GLCanvasCtrl_cls(wxWindow* parent, long style, const wxString& name, const wxGLContext* shared,
                     unsigned viewIndex, int initialDisplayMode, int depthBits = 24, bool quadBuffer = false);
    int GetDisplayMode() const;
    void UpdateWindow();
    void SyncDisplayModeToCombobox();
    void SyncComboboxToDisplayMode();
    void HideAndShow();
    void AutoHideAndShow();
    void UpdateToggleButtonsAndParams();
    ~GLCanvasCtrl_cls() override;
    wxString Serialize() const;
    bool ReadStrLine(std::wistream& stream, const wxString& line);

private:
    // Which toolbar items show in the mode: all but the memo's, then dropped in their order after
    // the point-of-view box (which always stays) while the row would not fit the panel.
    std::vector<bool> ToolbarItemsShown(int mode) const;
    void OnComboBox(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnToggle(wxMouseEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnText(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
};
