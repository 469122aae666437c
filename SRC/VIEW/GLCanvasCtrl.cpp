// The view panel: its choosers, the view it owns, and keeping the two in step.
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MyArtProvider.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/WidgetCommon.h"
#include <algorithm>
#include <wx/sizer.h>
#include <wx/valgen.h>

wxString* GLCanvasCtrl_cls::mspStrMemo = nullptr;
std::vector<GLCanvasCtrl_cls*> GLCanvasCtrl_cls::msvpCPanels;
wxString GLCanvasCtrl_cls::msStrAttributeNotice;

namespace {
const char* const kToggleOn[5] = {wxART_MESSAGE_ON, wxART_DATA_ON, wxART_ITEM_ON, wxART_GRID_ON, wxART_NAVIGATOR_ON};
const char* const kToggleOff[5] = {wxART_MESSAGE_OFF, wxART_DATA_OFF, wxART_ITEM_OFF, wxART_GRID_OFF,
                                   wxART_NAVIGATOR_OFF};
}  // namespace

const char* const GLCanvasCtrl_cls::msModeNames[10] = {
    "Free", "From -X to +X", "From +X to -X", "From -Y to +Y", "From +Y to -Y",
    "From -Z to +Z", "From +Z to -Z", "MEMO", "Cam0", "Copy of View 0"};
const char* const GLCanvasCtrl_cls::msGeometryNames[8] = {"Perspective", "Orthographic", "Fisheye", "Panoramic",
                                                          "FisheyeB", "Equirectangular", "Dual Fisheye",
                                                          "Spherical Fisheye"};

wxGLAttributes GLCanvasCtrl_cls::ChooseAttributes(int depthBits, bool quadBuffer, wxString* notice)
{
    const auto make = [](int depth, bool stencil, bool stereo) {
        wxGLAttributes a;
        a.PlatformDefaults().RGBA().DoubleBuffer().Depth(depth);
        if (stencil)
            a.Stencil(8);
        if (stereo)
            a.Stereo();
        a.EndList();
        return a;
    };
    // Mesa, for one, offers 32 bits of depth only without a stencil buffer, which the fish-eye
    // masks and the shadow volumes need: 24 bits with stencil come first.
    struct Try {
        int depth;
        bool stencil;
    };
    const Try tries[3] = {{depthBits, true}, {24, true}, {24, false}};
    wxString said;
    for (bool stereo : {true, false}) {
        if (stereo && !quadBuffer)
            continue;
        for (const Try& t : tries) {
            wxGLAttributes a = make(t.depth, t.stencil, stereo);
            if (!wxGLCanvas::IsDisplaySupported(a))
                continue;
            if (quadBuffer && !stereo)
                said += "The display offers no quad-buffer stereo visual: the views are drawn without quad buffers.\n";
            if (t.depth != depthBits || !t.stencil)
                said += wxString::Format("The display offers no %d-bit depth buffer with stencil: the views use 24 bits%s.\n",
                                         depthBits, t.stencil ? "" : " without stencil (no fish-eye masks, no shadow volumes)");
            if (notice)
                *notice = said;
            return a;
        }
    }
    wxGLAttributes plain;
    plain.PlatformDefaults().Defaults().EndList();
    if (notice)
        *notice = "The display refuses the views' OpenGL settings: the views use its default visual.\n";
    return plain;
}

GLCanvasCtrl_cls::GLCanvasCtrl_cls(wxWindow* parent, long style, const wxString& name, const wxGLContext* shared,
                                   unsigned viewIndex, int initialDisplayMode, int depthBits, bool quadBuffer)
    : wxPanel(parent, wxID_ANY), muViewIndex(viewIndex)
{
    wxString notice;
    wxGLAttributes attributes = ChooseAttributes(depthBits, quadBuffer, &notice);
    if (!notice.empty())
        msStrAttributeNotice = notice;
    wxArrayString modes, geometries;
    for (int i = 0; i < (viewIndex == 4 ? 10 : 9); ++i)
        modes.Add(msModeNames[i]);
    for (const char* g : msGeometryNames)
        geometries.Add(g);
    wxPanel* toolbar = new wxPanel(this, wxID_ANY);
    mpCToolbar = toolbar;
    mpCPointOfView = new wxComboBox(toolbar, wxID_ANY, "Free", wxDefaultPosition, wxSize(140, -1), modes,
                                    wxCB_READONLY | wxCB_DROPDOWN);
    mpCPointOfView->SetToolTip("Point of View");
    mpCGeometry = new wxComboBox(toolbar, wxID_ANY, "Perspective", wxDefaultPosition, wxSize(120, -1), geometries,
                                 wxCB_READONLY | wxCB_DROPDOWN);
    mpCGeometry->SetToolTip("Geometry");
    // Each box as wide as its longest text beside its arrow.
    for (auto* box : {mpCPointOfView, mpCGeometry})
        box->SetInitialSize(wxSize(std::max(box->GetSize().x, SizeAdjuster_cls::ChoiceWidthFor(box, box->GetStrings())), -1));
    mpCCanvas = new MainGLCanvas_cls(this, this, attributes, style, name, viewIndex, initialDisplayMode, shared);
    mpCPivot = new wxCheckBox(toolbar, wxID_ANY, "Pivot Follows Anchor", wxDefaultPosition, wxDefaultSize, 0,
                              wxGenericValidator(&mpCCanvas->mCPivotMode.mValue), "checkBox");
    int side = mpCGeometry->GetBestSize().y;
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(mpCPointOfView, 0);
    row->AddSpacer(10);
    row->Add(mpCGeometry, 0);
    row->AddStretchSpacer(1);
    row->Add(mpCPivot, 0, wxALIGN_CENTER_VERTICAL);
    mvpCToolbarItems = {mpCPointOfView, mpCGeometry, mpCPivot};
    for (int i = 0; i < 5; ++i) {
        mpCToggle[i] = new BitmapPanel_cls(toolbar, wxID_ANY, wxDefaultPosition, wxSize(side, side));
        // Its size is its least: a narrow view drops it from the row rather than squeezing it.
        mpCToggle[i]->SetMinSize(wxSize(side, side));
        mpCToggle[i]->SetBoarder(1, 1);
        mpCToggle[i]->AddBitmapStr(kToggleOn[i]);
        mpCToggle[i]->AddBitmapStr(kToggleOff[i]);
        mpCToggle[i]->SetMouseEventTarget(this);
        // A clicked toggle holds the key focus: its keys go to the window's shortcut table, not to
        // the toolbar panel, which has no use for them.
        mpCToggle[i]->SetKeyEventSkipTarget(0);
        row->Add(mpCToggle[i], 0);
        mvpCToolbarItems.push_back(mpCToggle[i]);
        Bind(wxEVT_LEFT_UP, &GLCanvasCtrl_cls::OnToggle, this, mpCToggle[i]->GetId());
    }
    toolbar->SetSizer(row);
    mpCMemo = new wxTextCtrl(this, wxID_ANY, mspStrMemo ? *mspStrMemo : wxString(), wxDefaultPosition,
                             wxDefaultSize, wxTE_MULTILINE);
    mpCMemo->SetBackgroundColour(wxColour(230, 230, 230));
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(toolbar, 0, wxEXPAND);
    column->Add(mpCCanvas, 1, wxEXPAND);
    column->Add(mpCMemo, 1, wxEXPAND);
    SetSizer(column);
    mpCPivot->Bind(wxEVT_CHECKBOX, &GLCanvasCtrl_cls::OnCheckBox, this);
    // A click on the toolbar's empty part leaves no control with the keys: the view takes them
    // (in the Extra window the first box would keep them otherwise, and its text eats arrows).
    // The toolkit's own focus on the click comes after this handler: the view takes it then.
    toolbar->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        CallAfter([this] { mpCCanvas->SetFocus(); });
    });
    mpCMemo->Bind(wxEVT_TEXT, &GLCanvasCtrl_cls::OnText, this);
    Bind(wxEVT_SIZE, &GLCanvasCtrl_cls::OnSize, this);
    msvpCPanels.push_back(this);
    mpCPointOfView->Bind(wxEVT_COMBOBOX, &GLCanvasCtrl_cls::OnComboBox, this);
    mpCGeometry->Bind(wxEVT_COMBOBOX, &GLCanvasCtrl_cls::OnComboBox, this);
    Bind(wxEVT_KEY_DOWN, &GLCanvasCtrl_cls::OnKeyDown, this);
    UpdateWindow();
    UpdateToggleButtonsAndParams();
    mbEchoGuard = false;
}

GLCanvasCtrl_cls::~GLCanvasCtrl_cls()
{
    msvpCPanels.erase(std::remove(msvpCPanels.begin(), msvpCPanels.end(), this), msvpCPanels.end());
}

void GLCanvasCtrl_cls::SyncComboboxToDisplayMode()
{
    int g = mpCCanvas->mCGLGeometry.mValue;
    if (g >= 0 && g < 8 && mpCGeometry->GetValue() != msGeometryNames[g])
        mpCGeometry->SetValue(msGeometryNames[g]);
    if (mspStrMemo && mpCMemo->GetValue() != *mspStrMemo) {
        mbEchoGuard = true;
        mpCMemo->ChangeValue(*mspStrMemo);
        mbEchoGuard = false;
    }
}

std::vector<bool> GLCanvasCtrl_cls::ToolbarItemsShown(int mode) const
{
    const size_t n = mvpCToolbarItems.size();
    std::vector<bool> shown(n, mode != 7);
    shown[0] = true;
    if (mode == 8 && n > 1)
        shown[1] = false;
    // The row's least width with these items, from its width now: measured without showing or
    // hiding anything, so that a refresh that changes nothing lays nothing out.
    int need = mpCToolbar->GetSizer()->CalcMin().x;
    for (size_t i = 0; i < n; ++i) {
        const int w = mvpCToolbarItems[i]->GetEffectiveMinSize().x;
        need += (shown[i] ? w : 0) - (mvpCToolbarItems[i]->IsShown() ? w : 0);
    }
    const int width = GetClientSize().x;
    for (size_t i = 1; i < n && need > width; ++i)
        if (shown[i]) {
            shown[i] = false;
            need -= mvpCToolbarItems[i]->GetEffectiveMinSize().x;
        }
    return shown;
}

void GLCanvasCtrl_cls::HideAndShow()
{
    int mode = GetDisplayMode();
    bool memo = mode == 7;
    // The row is laid out again only when a control came or went: this runs on every refresh of
    // the camera (each paint while the camera window is up), and a layout there would lay the
    // view out again and paint it again, round and round.
    bool changed = mpCCanvas->Show(!memo);
    changed |= mpCMemo->Show(memo);
    // An item the row has no room for is left out, never squeezed (GTK then draws a check box
    // or a toggle in less than it needs, or in nothing).
    const std::vector<bool> shown = ToolbarItemsShown(mode);
    for (size_t i = 1; i < mvpCToolbarItems.size(); ++i)
        changed |= mvpCToolbarItems[i]->Show(shown[i]);
    if (changed)
        Layout();
}

void GLCanvasCtrl_cls::AutoHideAndShow()
{
    // Narrow panels drop toolbar items after the point-of-view box, which always stays: the
    // geometry box first, then the pivot box, then the toggles, which stay longest.
    const std::vector<bool> shown = ToolbarItemsShown(GetDisplayMode());
    for (size_t i = 1; i < mvpCToolbarItems.size(); ++i)
        mvpCToolbarItems[i]->Show(shown[i]);
    mpCToolbar->Layout();
}

void GLCanvasCtrl_cls::UpdateToggleButtonsAndParams()
{
    const bool flags[5] = {mpCCanvas->mCShowMessage.mValue, mpCCanvas->mCShowData.mValue,
                           mpCCanvas->mCShowItems.mValue, mpCCanvas->mCShowGrid.mValue,
                           mpCCanvas->mCShowNavigator.mValue};
    for (int i = 0; i < 5; ++i)
        mpCToggle[i]->SetStatus(flags[i] ? 0 : 1);
    mpCCanvas->mCPerspective.mbPerspective = mpCCanvas->mCGLGeometry.mValue != 1;
    mpCPivot->SetValue(mpCCanvas->mCPivotMode.mValue);
}

void GLCanvasCtrl_cls::OnToggle(wxMouseEvent& event)
{
    ConfItemBOOL_cls* flags[5] = {&mpCCanvas->mCShowMessage, &mpCCanvas->mCShowData, &mpCCanvas->mCShowItems,
                                  &mpCCanvas->mCShowGrid, &mpCCanvas->mCShowNavigator};
    // The click toggles the view's switch, not what the button shows: a redraw queued before the
    // click is served between the button's click and this handler and sets the button back.
    for (int i = 0; i < 5; ++i)
        if (mpCToggle[i]->GetId() == event.GetId()) {
            flags[i]->mValue = !flags[i]->mValue;
            mpCToggle[i]->SetStatus(flags[i]->mValue ? 0 : 1);
        }
    mpCCanvas->Refresh(false);
}

void GLCanvasCtrl_cls::OnCheckBox(wxCommandEvent&)
{
    mpCPivot->GetValidator()->TransferFromWindow();
    mpCCanvas->Refresh(false);
    // The keys after the click are the program's shortcuts, as after a choice in the boxes.
    mpCCanvas->SetFocus();
}

void GLCanvasCtrl_cls::OnText(wxCommandEvent&)
{
    if (mbEchoGuard || !mspStrMemo)
        return;
    *mspStrMemo = mpCMemo->GetValue();
    for (GLCanvasCtrl_cls* other : msvpCPanels) {
        if (other == this)
            continue;
        other->mbEchoGuard = true;
        other->mpCMemo->ChangeValue(*mspStrMemo);
        other->mbEchoGuard = false;
    }
}

void GLCanvasCtrl_cls::OnSize(wxSizeEvent& event)
{
    HideAndShow();
    AutoHideAndShow();
    event.Skip();
}

int GLCanvasCtrl_cls::GetDisplayMode() const { return mpCCanvas->GetDisplayMode(); }

void GLCanvasCtrl_cls::UpdateWindow()
{
    int mode = GetDisplayMode();
    if (mode >= 0 && mode < 10 && mpCPointOfView->GetValue() != msModeNames[mode])
        mpCPointOfView->SetValue(msModeNames[mode]);
    HideAndShow();
    SyncComboboxToDisplayMode();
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
    mpCCanvas->mCPerspective.mbPerspective = mpCCanvas->mCGLGeometry.mValue != 1;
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
    // Keys go to the main window, whose shortcut table serves them (for view 4 past the Extra
    // window it sits in).
    WidgetCommon_cls::SendKeyEventToTop(this, event);
}

wxString GLCanvasCtrl_cls::Serialize() const { return mpCCanvas->Serialize(); }

bool GLCanvasCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    bool taken = mpCCanvas->ReadStrLine(stream, line);
    if (taken) {
        UpdateWindow();
        UpdateToggleButtonsAndParams();
    }
    return taken;
}
