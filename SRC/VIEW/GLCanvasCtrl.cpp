// The view panel: its choosers, the view it owns, and keeping the two in step.
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include <wx/sizer.h>

const char* const GLCanvasCtrl_cls::msModeNames[10] = {
    "Free", "From -X to +X", "From +X to -X", "From -Y to +Y", "From +Y to -Y",
    "From -Z to +Z", "From +Z to -Z", "MEMO", "Cam0", "Copy of View 0"};
const char* const GLCanvasCtrl_cls::msGeometryNames[8] = {"Perspective", "Orthographic", "Fisheye", "Panoramic",
                                                          "FisheyeB", "Equirectangular", "Dual Fisheye",
                                                          "Spherical Fisheye"};

GLCanvasCtrl_cls::GLCanvasCtrl_cls(wxWindow* parent, long style, const wxString& name, const wxGLContext* shared,
                                   unsigned viewIndex, int initialDisplayMode, int depthBits)
    : wxPanel(parent, wxID_ANY), muViewIndex(viewIndex)
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(depthBits).Stencil(8).EndList();
    wxArrayString modes, geometries;
    for (int i = 0; i < (viewIndex == 4 ? 10 : 9); ++i)
        modes.Add(msModeNames[i]);
    for (const char* g : msGeometryNames)
        geometries.Add(g);
    wxPanel* toolbar = new wxPanel(this, wxID_ANY);
    mpCPointOfView = new wxComboBox(toolbar, wxID_ANY, "Free", wxDefaultPosition, wxSize(140, -1), modes,
                                    wxCB_READONLY | wxCB_DROPDOWN);
    mpCPointOfView->SetToolTip("Point of View");
    mpCGeometry = new wxComboBox(toolbar, wxID_ANY, "Perspective", wxDefaultPosition, wxSize(120, -1), geometries,
                                 wxCB_READONLY | wxCB_DROPDOWN);
    mpCGeometry->SetToolTip("Geometry");
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(mpCPointOfView, 0);
    row->AddSpacer(10);
    row->Add(mpCGeometry, 0);
    row->AddStretchSpacer(1);
    toolbar->SetSizer(row);
    mpCCanvas = new MainGLCanvas_cls(this, this, attributes, style, name, viewIndex, initialDisplayMode, shared);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(toolbar, 0, wxEXPAND);
    column->Add(mpCCanvas, 1, wxEXPAND);
    SetSizer(column);
    mpCPointOfView->Bind(wxEVT_COMBOBOX, &GLCanvasCtrl_cls::OnComboBox, this);
    mpCGeometry->Bind(wxEVT_COMBOBOX, &GLCanvasCtrl_cls::OnComboBox, this);
    Bind(wxEVT_KEY_DOWN, &GLCanvasCtrl_cls::OnKeyDown, this);
    UpdateWindow();
}

int GLCanvasCtrl_cls::GetDisplayMode() const { return mpCCanvas->GetDisplayMode(); }

void GLCanvasCtrl_cls::UpdateWindow()
{
    int mode = GetDisplayMode();
    if (mode >= 0 && mode < 10)
        mpCPointOfView->SetValue(msModeNames[mode]);
    int g = mpCCanvas->mCGLGeometry.mValue;
    if (g >= 0 && g < 8)
        mpCGeometry->SetValue(msGeometryNames[g]);
    mpCGeometry->Show(mode != 8 && mode != 7);
}

void GLCanvasCtrl_cls::SyncDisplayModeToCombobox()
{
    wxString mode = mpCPointOfView->GetValue();
    for (int i = 0; i < 10; ++i)
        if (mode == msModeNames[i])
            mpCCanvas->SetDisplayMode(i, false);
    wxString geometry = mpCGeometry->GetValue();
    for (int i = 0; i < 8; ++i)
        if (geometry == msGeometryNames[i] && mpCCanvas->GetDisplayMode() == 0)
            mpCCanvas->mCGLGeometry.mValue = i;
    UpdateWindow();
    mpCCanvas->SetThisToBeActiveGL();
    mpCCanvas->Refresh(false);
}

void GLCanvasCtrl_cls::OnComboBox(wxCommandEvent&)
{
    SyncDisplayModeToCombobox();
    mpCCanvas->SetFocus();
}

void GLCanvasCtrl_cls::OnKeyDown(wxKeyEvent& event)
{
    // Keys go to the top-level window, whose shortcut table serves them.
    wxWindow* top = wxGetTopLevelParent(this);
    if (top && top != this) {
        event.SetId(top->GetId());
        wxPostEvent(top->GetEventHandler(), event);
    }
}

wxString GLCanvasCtrl_cls::Serialize() const { return mpCCanvas->Serialize(); }

bool GLCanvasCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    bool taken = mpCCanvas->ReadStrLine(stream, line);
    if (taken)
        UpdateWindow();
    return taken;
}
