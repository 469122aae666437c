// The view panel: a toolbar row ("Point of View" and "Geometry" choosers) above one view,
// which the panel creates and owns. Built by the main window's top half panel (views 0 to 3).
#pragma once
#include <istream>
#include <wx/combobox.h>
#include <wx/glcanvas.h>
#include <wx/panel.h>

class MainGLCanvas_cls;

class GLCanvasCtrl_cls : public wxPanel {
public:
    MainGLCanvas_cls* mpCCanvas = nullptr;
    unsigned muViewIndex;
    wxComboBox* mpCPointOfView = nullptr;
    wxComboBox* mpCGeometry = nullptr;
    static const char* const msModeNames[10];
    static const char* const msGeometryNames[8];

    // With a context the view shares it (views 1 to 3 share view 0's); without, it makes its own.
    GLCanvasCtrl_cls(wxWindow* parent, long style, const wxString& name, const wxGLContext* shared,
                     unsigned viewIndex, int initialDisplayMode, int depthBits = 24);
    int GetDisplayMode() const;
    void UpdateWindow();
    void SyncDisplayModeToCombobox();
    wxString Serialize() const;
    bool ReadStrLine(std::wistream& stream, const wxString& line);

private:
    void OnComboBox(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
};
