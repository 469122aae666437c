// The Graph Editor's parameter page, the base both pages share, and the axis strips
// (see GraphEditorPanel.h).
#include "APPEARANCE/GraphEditorPanel.h"
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/GraphPanel.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/MouseCtrl.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

namespace {
// Runs the parameter page: buttons, icons and number fields around a graph panel, with a strip of
// tics along each axis. The graph panel holds the linked group, the guide and the view in use,
// while the page keeps float copies of the value range for its fields. A drag on the vertical
// strip or a zoom button changes the strip's labels first, then sends RefreshGraphFromTics, whose
// handler copies them to the page and the graph. Snapping and automatic zoom live in the
// controller, so the page needs it for its whole life.
enum {
    ID_ADD_KEY = 6574,
    ID_REM_KEY = 6575,
    ID_RESCALE = 6576,
    ID_LEFT = 6582,
    ID_RIGHT = 6583,
    // The three component ids, and the three zoom ids below, must stay consecutive: the
    // constructor adds a loop index to the first of each, and OnButtonXYZ subtracts ID_X to get
    // the component.
    ID_X = 6584,
    ID_Y = 6585,
    ID_Z = 6586,
    ID_ZOOM_IN = 6587,
    ID_ZOOM_OUT = 6588,
    ID_ZOOM_AUTO = 6589,
    ID_SNAP = 6590,
};

// Ids of the link icon and the three time icons: their releases come back to the page.
const int kLinkIconId = wxWindow::NewControlId();
const int kTimeIconId[3] = {wxWindow::NewControlId(), wxWindow::NewControlId(), wxWindow::NewControlId()};

// Gives the key search a tolerance of 0.3 of a frame, as a fraction of the whole time range: 300
// frames give 0.3 / 300 = 0.001. Without a time control or with no frames it falls back to 0.3,
// which also avoids a division by zero.
double FrameTolerance()
{
    TimeCtrl_cls* time = Parameters_cls::GetPCTimeCtrl();
    int frames = time ? time->miTimeMaxFrame : 0;
    return frames > 0 ? 0.3 / frames : 0.3;
}
}  // namespace

// ---- base of both pages ----

GraphEditorPanelBase_cls::GraphEditorPanelBase_cls(wxNotebook* notebook)
    : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    mpCNotebook = notebook;
}

// Returns -1 both when no group is linked and when the group has no single active component, so
// callers can't tell the two apart.
int GraphEditorPanelBase_cls::GetControlMode() const
{
    ParamGroup_cls* g = mpCGraphPanel ? mpCGraphPanel->GetPCParamGroup() : nullptr;
    return g ? g->mActiveComponent : -1;
}

// The mode is stored in the group, not in the page, so it stays with the group when another one is
// linked.
void GraphEditorPanelBase_cls::SetControlMode(int mode)
{
    ParamGroup_cls* g = mpCGraphPanel ? mpCGraphPanel->GetPCParamGroup() : nullptr;
    if (!g)
        return;
    g->mActiveComponent = mode;
    mpCGraphPanel->Refresh(false);
}

void GraphEditorPanelBase_cls::OnButtonAddKey(wxCommandEvent&)
{
    mpCGraphPanel->InsertKey();
}

void GraphEditorPanelBase_cls::OnButtonRemKey(wxCommandEvent&)
{
    mpCGraphPanel->DeleteKey();
}

void GraphEditorPanelBase_cls::ProcButtonLeft(double tolerance)
{
    ParamGroup_cls* g = mpCGraphPanel->GetPCParamGroup();
    if (!g)
        return;
    // The guide is kept as a panel position, so it is turned into a time before the search;
    // SetGuide takes the time of the key found.
    double t = mpCGraphPanel->GetDoubleX(mpCGraphPanel->miGuideX);
    mpCGraphPanel->SetGuide(g->GetPrevKeyPosDoubleIndex(t, tolerance));
}

void GraphEditorPanelBase_cls::ProcButtonRight(double tolerance)
{
    ParamGroup_cls* g = mpCGraphPanel->GetPCParamGroup();
    if (!g)
        return;
    double t = mpCGraphPanel->GetDoubleX(mpCGraphPanel->miGuideX);
    mpCGraphPanel->SetGuide(g->GetNextKeyPosDoubleIndex(t, tolerance));
}

// ---- axis strips ----

// clang-format off
wxBEGIN_EVENT_TABLE(GraphEditorTics_cls, wxPanel)
    EVT_PAINT(GraphEditorTics_cls::OnPaint)
    EVT_MOUSE_EVENTS(GraphEditorTics_cls::OnMouse)
wxEND_EVENT_TABLE()
// clang-format on

GraphEditorTics_cls::GraphEditorTics_cls(GraphEditorPanel_cls* owner, int id, bool vertical)
    : wxPanel(owner, id, wxDefaultPosition, vertical ? wxSize(64, -1) : wxSize(-1, 16), wxTAB_TRAVERSAL | wxNO_BORDER),
      Tics_cls(vertical), mpCOwner(owner), mpCMouse(new MouseCtrl_cls), mbVerticalStrip(vertical)
{
    // wxAutoBufferedPaintDC needs this style: the background is then left to OnPaint, and nothing
    // is erased before it draws.
    SetBackgroundStyle(wxBG_STYLE_CUSTOM);
}

GraphEditorTics_cls::~GraphEditorTics_cls()
{
    delete mpCMouse;
}

void GraphEditorTics_cls::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    if (mbVerticalStrip) {
        // A range of the strip's own that the page has not taken yet is newer than the graph's.
        if (!mbLabelsAhead) {
            GraphPanel_cls* graph = mpCOwner->GetPCGraphPanel();
            mfLabelMin = static_cast<float>(graph->mdYViewMin);
            mfLabelMax = static_cast<float>(graph->mdYViewMax);
        }
    } else {
        // The time strip's labels are fixed at 0 to 1; SetXViewRange decides which part of them is
        // visible.
        mfLabelMin = 0, mfLabelMax = 1;
    }
    SetParameter(GetClientSize(), mfLabelMin, mfLabelMax, 1);
    DrawTics(dc);
}

// Scales the label range about its middle, by 20 percent for each unit of a. With labels 0 to 10
// and a = 1, the half width goes from 5 to 6 and the labels become -1 to 11; a = -1 gives 1 to 9.
void GraphEditorTics_cls::ProcessZoom(float a)
{
    float mid = (mfLabelMax + mfLabelMin) / 2;
    float half = (mfLabelMax - mfLabelMin) / 2 * (1 + 0.2f * a);
    mfLabelMin = mid - half;
    mfLabelMax = mid + half;
}

void GraphEditorTics_cls::OnMouse(wxMouseEvent& event)
{
    mpCMouse->SetMouseInformation(event);
    if (!mbVerticalStrip) {
        // The horizontal strip doesn't react to drags but still records the position, so the
        // stored one never goes stale.
        mpCMouse->SetPreviousPosition();
        return;
    }
    // The movement is measured against the previous position, so it must be read before
    // SetPreviousPosition below overwrites that.
    MouseNormalized_cls normal(mpCMouse, GetClientSize());
    const float ny = static_cast<float>(normal.GetDY());
    bool changed = false;
    if (mpCMouse->IsGyration()) {
        // Panning moves both ends by half the range times the normalized movement, which keeps the
        // width. For labels 0 to 10 and ny = 0.5 the shift is 2.5, giving -2.5 to 7.5.
        float shift = ny * (mfLabelMax - mfLabelMin) * 0.5f;
        mfLabelMin -= shift;
        mfLabelMax -= shift;
        changed = true;
    }
    if (mpCMouse->IsZoom()) {
        // The preference link may be null, in which case the zoom direction is not inverted.
        float a = 3 * ny;
        if (MouseCtrl_cls::mspCPreferenceLink && MouseCtrl_cls::mspCPreferenceLink->IsZoomInvert())
            a = -a;
        ProcessZoom(a);
        changed = true;
    }
    mpCMouse->SetPreviousPosition();
    if (changed) {
        // Set before the repaint, since OnPaint would otherwise reload the labels from the graph
        // and lose this change. OnMenuRefreshFromTics clears it once the page has taken the range.
        mbLabelsAhead = true;
        Refresh(false);
        SendMenuEvent(mpCOwner, MenuCommandId::RefreshGraphFromTics);
    }
}

// ---- the parameter page ----

// clang-format off
wxBEGIN_EVENT_TABLE(GraphEditorPanel_cls, wxPanel)
    EVT_MENU(MenuCommandId::RefreshEditorPage, GraphEditorPanel_cls::OnMenuRefresh)
    EVT_MENU(MenuCommandId::RefreshGraphFromTics, GraphEditorPanel_cls::OnMenuRefreshFromTics)
    EVT_BUTTON(ID_ADD_KEY, GraphEditorPanelBase_cls::OnButtonAddKey)
    EVT_BUTTON(ID_REM_KEY, GraphEditorPanelBase_cls::OnButtonRemKey)
    EVT_BUTTON(ID_RESCALE, GraphEditorPanel_cls::OnButtonRescale)
    EVT_BUTTON(ID_X, GraphEditorPanel_cls::OnButtonXYZ)
    EVT_BUTTON(ID_Y, GraphEditorPanel_cls::OnButtonXYZ)
    EVT_BUTTON(ID_Z, GraphEditorPanel_cls::OnButtonXYZ)
    EVT_BUTTON(ID_ZOOM_IN, GraphEditorPanel_cls::OnButtonZoom)
    EVT_BUTTON(ID_ZOOM_OUT, GraphEditorPanel_cls::OnButtonZoom)
    EVT_BUTTON(ID_ZOOM_AUTO, GraphEditorPanel_cls::OnButtonZoomAuto)
    EVT_BUTTON(ID_LEFT, GraphEditorPanel_cls::OnButtonLR)
    EVT_BUTTON(ID_RIGHT, GraphEditorPanel_cls::OnButtonLR)
    EVT_CHECKBOX(ID_SNAP, GraphEditorPanel_cls::OnCBSnap)
wxEND_EVENT_TABLE()
// clang-format on

GraphEditorPanel_cls::GraphEditorPanel_cls(GraphEditorCtrl_cls* ctrl, wxNotebook* notebook)
    : GraphEditorPanelBase_cls(notebook), mpCCtrl(ctrl)
{
    SetBackgroundColour(wxColour(216, 216, 192));
    SetFont(FontProvider_cls::GetFont(0));

    const char* xyz[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        mpCButtonXYZ[i] = new wxButtonEX(this, ID_X + i, xyz[i], wxDefaultPosition, wxSize(40, -1));
    const char* zoomArt[3] = {"wxART_ZOOM_PLUS", "wxART_ZOOM_MINUS", "wxART_ZOOM_AUTO"};
    for (int i = 0; i < 3; ++i)
        mpCButtonZoom[i] = new wxBitmapButtonEX(
            this, ID_ZOOM_IN + i, wxArtProvider::GetBitmap(zoomArt[i], "wxART_OTHER_C", wxSize(24, 24)));
    mpCGraphPanel = new GraphPanel_cls(this, this, wxID_ANY, wxDefaultPosition, wxSize(480, 180), false, false);
    mpCTicsX = new GraphEditorTics_cls(this, wxID_ANY, false);
    mpCTicsY = new GraphEditorTics_cls(this, wxID_ANY, true);
    mpCLinkIcon = new BitmapPanel_cls(this, kLinkIconId, wxDefaultPosition, wxSize(14, 14));
    // The bitmaps' order matches the status UpdateButtonStatus sets: 0 is linked, 1 is unlinked.
    // The time icons below likewise use 0 for constant and 1 for time-dependent.
    mpCLinkIcon->AddBitmapStr("wxART_LINKED");
    mpCLinkIcon->AddBitmapStr("wxART_UNLINKED");
    mpCLinkIcon->SetBitmapStrDisable("wxART_LINK_D");
    mpCLinkIcon->SetBoarder(1, 1);
    for (int i = 0; i < 3; ++i) {
        mpCTimeIcon[i] = new BitmapPanel_cls(this, kTimeIconId[i], wxDefaultPosition, wxSize(14, 14));
        mpCTimeIcon[i]->AddBitmapStr("wxART_TIME_N");
        mpCTimeIcon[i]->AddBitmapStr("wxART_TIME_P");
        mpCTimeIcon[i]->SetBitmapStrDisable("wxART_TIME_D");
        mpCTimeIcon[i]->SetBoarder(1, 1);
    }
    const char* keyLabels[5] = {"Rescale", "Insert Key", "Delete Key", "<", ">"};
    const int keyIds[5] = {ID_RESCALE, ID_ADD_KEY, ID_REM_KEY, ID_LEFT, ID_RIGHT};
    for (int i = 0; i < 5; ++i) {
        // Only the three word labels are translated; the two arrows stay as they are and get a
        // fixed narrow width.
        wxString label = i < 3 ? wxGetTranslation(keyLabels[i]) : wxString(keyLabels[i]);
        mpCButtonKey[i] = new wxButtonEX(this, keyIds[i], label, wxDefaultPosition, i < 3 ? wxDefaultSize : wxSize(40, -1));
    }
    mpCSnap = new wxCheckBoxEX(this, ID_SNAP, wxGetTranslation("Snapping"));
    mpCSnap->SetValue(mpCCtrl->mCUseSnap.mValue);

    // The released icons post their left-button release back to the page, with their own id.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        // Releases from other windows are skipped so that their normal handling goes on.
        if (e.GetId() == kLinkIconId)
            OnMouseLLink(e);
        else if (e.GetId() == kTimeIconId[0] || e.GetId() == kTimeIconId[1] || e.GetId() == kTimeIconId[2])
            OnMouseLTime(e);
        else
            e.Skip();
    });

    // The strips and the graph keep ranges of their own, so each gets the page's starting values
    // here; later changes have to reach them in the same way, as in SetXRange and ApplyValueView.
    mpCTicsX->SetXViewRange(mfTimeViewFrom, mfTimeViewTo);
    mpCGraphPanel->SetXViewRange(mfTimeViewFrom, mfTimeViewTo);
    mpCTicsY->SetXViewRange(0, 1);
    mpCTicsY->SetYViewRange(0, 1);
    mpCGraphPanel->SetYViewRange(mfValueViewMin, mfValueViewMax);
    mpCGraphPanel->SetYValueRange(mfValueViewMin, mfValueViewMax);
    mpCGraphPanel->mbSnapping = mpCCtrl->mCUseSnap.mValue;

    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(34, 34);
    for (auto* b : mpCButtonXYZ)
        left->Add(b);
    left->AddStretchSpacer();
    for (auto* b : mpCButtonZoom)
        left->Add(b);

    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(mpCLinkIcon, 0, wxALIGN_CENTER_VERTICAL);
    for (auto* t : mpCTimeIcon)
        top->Add(t, 0, wxALIGN_CENTER_VERTICAL);
    top->AddSpacer(8);
    top->Add(mpCTicsX, 1, wxEXPAND);
    wxBoxSizer* graphRow = new wxBoxSizer(wxHORIZONTAL);
    graphRow->Add(mpCTicsY, 0, wxEXPAND);
    graphRow->Add(mpCGraphPanel, 1, wxEXPAND);
    wxBoxSizer* center = new wxBoxSizer(wxVERTICAL);
    center->Add(top, 0, wxEXPAND);
    center->Add(graphRow, 1, wxEXPAND);

    wxBoxSizer* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(left, 0, wxEXPAND);
    upper->Add(center, 1, wxEXPAND);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The buttons are laid out in a different order than they are stored: Rescale, then the left
    // arrow, insert, delete and the right arrow. The indices follow keyLabels, so reordering that
    // array changes this row.
    buttons->Add(mpCButtonKey[0]);
    buttons->AddStretchSpacer();
    buttons->Add(mpCButtonKey[3]);
    buttons->AddSpacer(12);
    buttons->Add(mpCButtonKey[1]);
    buttons->Add(mpCButtonKey[2]);
    buttons->AddSpacer(12);
    buttons->Add(mpCButtonKey[4]);
    buttons->AddStretchSpacer();
    buttons->Add(mpCSnap, 0, wxALIGN_CENTER_VERTICAL);

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(upper, 1, wxEXPAND);
    main->Add(buttons, 0, wxEXPAND);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    mpCScaling = new MultiInputPanel_cls(this);
    mpCValues = new MultiInputPanel_cls(this);
    // Both number panels must be filled before UpdateButtonStatus runs at the end, because it
    // looks up the velocity button by the row number stored here.
    SetMNumScaling();
    SetMNumValue();
    right->Add(mpCScaling, 0, wxEXPAND);
    right->Add(mpCValues, 0, wxEXPAND);

    wxBoxSizer* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(main, 1, wxEXPAND);
    all->Add(right, 0, wxEXPAND);
    SetSizer(all);
    UpdateButtonStatus();
}

GraphEditorPanel_cls::~GraphEditorPanel_cls()
{
    // The controller tests this pointer before each use, so clearing it turns later calls into
    // no-ops. The comparison keeps the destructor from detaching a different page that has been
    // attached meanwhile.
    if (mpCCtrl && mpCCtrl->mpCPage == this)
        mpCCtrl->mpCPage = nullptr;
}

void GraphEditorPanel_cls::SetMNumScaling()
{
    MultiInputPanel_cls* p = mpCScaling;
    p->miUndoMode = 0;  // view settings, not scene data
    p->miLabelWidth = 60;
    p->miControlWidth = -1;
    p->CombinePointerSizer(2, "min/max");
    // The fields are given the addresses of the page's own floats. Code that changes those floats
    // must call UpdateValues afterwards, or the fields go on showing the old numbers.
    p->CombinePointer(ITEM_FLOAT, &mfValueViewMin, wxEmptyString);
    p->CombinePointer(ITEM_FLOAT, &mfValueViewMax, wxEmptyString);
    p->CombinePointerSizer(2, "YTics");
    p->CombinePointer(ITEM_FLOAT, &mfYTics[0], wxEmptyString);
    p->CombinePointer(ITEM_FLOAT, &mfYTics[1], wxEmptyString);
    p->CombinePointerSizer(1, wxEmptyString);
    // The row number is kept for two uses: to hook HookFunc03 to this button alone, and to find
    // its window when UpdateButtonStatus colours it.
    miVelocityRow = p->CombinePointerButton(-1, wxGetTranslation("Velocity"));
    p->FinishSetting();
    p->SetHook(this, &HookItem_cls::HookFunc01, 8, -1, nullptr);
    p->SetHook(this, &HookItem_cls::HookFunc03, 6, miVelocityRow, nullptr);
}

void GraphEditorPanel_cls::SetMNumValue()
{
    MultiInputPanel_cls* p = mpCValues;
    p->miUndoMode = 0;
    p->miLabelWidth = 60;
    p->miControlWidth = -1;
    const char* rows[3] = {"x/vx", "y/vy", "z/vz"};
    // Each row pairs one component's value with its velocity at the guide; UpdateMNumValues fills
    // both arrays.
    for (int i = 0; i < 3; ++i) {
        p->CombinePointerSizer(2, rows[i]);
        p->CombinePointer(ITEM_FLOAT, &mafValue[i], wxEmptyString);
        p->CombinePointer(ITEM_FLOAT, &mafVelocity[i], wxEmptyString);
    }
    p->FinishSetting();
}

void GraphEditorPanel_cls::SetXRange(float from, float to)
{
    // The strip and the graph must get the same range, or the time labels would no longer line up
    // with the curves below them.
    mfTimeViewFrom = from, mfTimeViewTo = to;
    mpCTicsX->SetXViewRange(from, to);
    mpCGraphPanel->SetXViewRange(from, to);
    mpCTicsX->Refresh(false);
    mpCGraphPanel->Refresh(false);
}

void GraphEditorPanel_cls::LinkParamGroup(ParamGroup_cls* group)
{
    // Linking the group already shown changes nothing here; the controller does its own rescale or
    // repaint afterwards.
    if (group == mpCGraphPanel->GetPCParamGroup())
        return;
    // A group without components has nothing to plot, so the earlier group stays linked.
    if (group && group->GetDimension() == 0)
        return;
    mpCGraphPanel->SetParamGroup(group);
    // The tab title is changed only if the notebook holds this page; the page number is looked up
    // rather than assumed.
    int page = mpCNotebook ? mpCNotebook->FindPage(this) : wxNOT_FOUND;
    if (page != wxNOT_FOUND)
        mpCNotebook->SetPageText(page, group ? wxGetTranslation("Graph Editor") + " :" + group->mStrName
                                             : wxGetTranslation("Graph Editor") + " :NULL");
    mpCGraphPanel->Refresh(false);
    UpdateButtonStatus();
    UpdateButtonsXYZ();
}

// Hands the page's range to the graph as both its view range and its value range.
// OnMenuRefreshFromTics sets only the view range, so the two paths are not interchangeable.
void GraphEditorPanel_cls::ApplyValueView()
{
    mpCGraphPanel->SetYViewRange(mfValueViewMin, mfValueViewMax);
    mpCGraphPanel->SetYValueRange(mfValueViewMin, mfValueViewMax);
}

void GraphEditorPanel_cls::Rescale()
{
    GraphPanel_cls* g = mpCGraphPanel;
    // The extents read next are refreshed by this call, so it has to come first.
    g->UpdateYValueRange();
    double lo = g->mdYExtentMin, hi = g->mdYExtentMax, mid = (lo + hi) / 2;
    if (lo != hi) {
        // Leaves a margin of 5 percent of the half range on each side: extents 0 to 10 have their
        // middle at 5 and give a view from -0.25 to 10.25.
        mfValueViewMin = static_cast<float>(mid + (lo - mid) * 1.05);
        mfValueViewMax = static_cast<float>(mid + (hi - mid) * 1.05);
    } else {
        // A flat curve has no height to scale, so it gets a range of one unit around its value: a
        // constant 2 is shown from 1.5 to 2.5.
        mfValueViewMin = static_cast<float>(mid - 0.5);
        mfValueViewMax = static_cast<float>(mid + 0.5);
    }
    ApplyValueView();
    g->Refresh(false);
    mpCScaling->UpdateValues(-3);
    mpCTicsY->Refresh(false);
}

void GraphEditorPanel_cls::UpdateMNumValues()
{
    // Clearing first leaves zeros for components the group lacks, and for all of them when no
    // group is linked.
    for (int i = 0; i < 4; ++i)
        mafValue[i] = mafVelocity[i] = 0;
    ParamGroup_cls* g = mpCGraphPanel->GetPCParamGroup();
    if (g) {
        // The current values are saved before the interpolation and put back after it, so that
        // reading the curves at the guide's time can't change the values the group holds for the
        // current time.
        std::vector<double> saved;
        for (auto& p : g->mvCParam)
            saved.push_back(p.mCurrentValue);
        double t = mpCGraphPanel->GetDoubleX(mpCGraphPanel->miGuideX);
        std::vector<double> v = g->CalcInterpolatedValue(t, -1, false);
        std::vector<double> d = g->GetVelocityValue(t);
        for (size_t i = 0; i < saved.size(); ++i)
            g->mvCParam[i].mCurrentValue = saved[i];
        for (size_t i = 0; i < 4 && i < v.size(); ++i) {
            mafValue[i] = static_cast<float>(v[i]);
            mafVelocity[i] = static_cast<float>(d[i]);
        }
    }
    mpCValues->UpdateValues(-3);
}

void GraphEditorPanel_cls::UpdateButtonStatus()
{
    wxWindow* velocity = mpCScaling->GetPCwxWindow(miVelocityRow);
    if (velocity) {
        // The button's colour is the only sign on it that velocity display is on; wxNullColour
        // returns it to the default look.
        velocity->SetBackgroundColour(mpCGraphPanel->mbVelocityDisplay ? wxColour(128, 128, 255) : wxNullColour);
        velocity->Refresh();
    }
    ParamGroup_cls* g = mpCGraphPanel->GetPCParamGroup();
    // With no group the icons have no state to show, so they are greyed out and the rest is
    // skipped.
    if (!g) {
        mpCLinkIcon->Enable(false);
        mpCLinkIcon->Refresh();
        for (auto* t : mpCTimeIcon) {
            t->Enable(false);
            t->Refresh();
        }
        return;
    }
    mpCLinkIcon->Enable(true);
    mpCLinkIcon->SetStatus(g->IsLinked() ? 0 : 1);
    for (int i = 0; i < 3 && i < g->GetDimension(); ++i) {
        mpCTimeIcon[i]->Enable(true);
        mpCTimeIcon[i]->SetStatus(g->mvCParam[i].IsTimeDependent() ? 1 : 0);
    }
}

void GraphEditorPanel_cls::UpdateButtonsXYZ()
{
    int mode = GetControlMode();
    // Mode -1 clears all three buttons, and 0 to 2 then colours one of them. A higher mode leaves
    // them untouched, since no button stands for it.
    if (mode <= 2) {
        for (int i = 0; i < 3; ++i) {
            mpCButtonXYZ[i]->SetBackgroundColour(wxNullColour);
            mpCButtonXYZ[i]->SetForegroundColour(wxNullColour);
        }
        if (mode == 0)
            mpCButtonXYZ[0]->SetBackgroundColour(wxColour(255, 0, 0));
        else if (mode == 1)
            mpCButtonXYZ[1]->SetBackgroundColour(wxColour(0, 255, 0));
        else if (mode == 2) {
            mpCButtonXYZ[2]->SetBackgroundColour(wxColour(0, 0, 255));
            mpCButtonXYZ[2]->SetForegroundColour(wxColour(255, 255, 255));
        }
        for (auto* b : mpCButtonXYZ)
            b->Refresh();
    }
    // This depends on the controller's setting rather than on the mode, so it runs in every case.
    mpCButtonZoom[2]->SetBackgroundColour(mpCCtrl->mCZoomAuto.mValue ? wxColour(128, 128, 255) : wxNullColour);
    mpCButtonZoom[2]->Refresh();
}

// Brings both the check box and the graph in line with the controller's setting, for instance
// after the settings have been read in; OnCBSnap carries a change the other way.
void GraphEditorPanel_cls::UpdateCheckBox()
{
    mpCSnap->SetValue(mpCCtrl->mCUseSnap.mValue);
    mpCGraphPanel->mbSnapping = mpCCtrl->mCUseSnap.mValue;
}

void GraphEditorPanel_cls::HookFunc01(int, void*)
{
    // The two YTics numbers become the graph's reference values; the min and max fields need no
    // copying, as ApplyValueView reads the floats they are bound to.
    mpCGraphPanel->mvdValueReference = {mfYTics[0], mfYTics[1]};
    ApplyValueView();
    mpCGraphPanel->Refresh(false);
    mpCTicsY->Refresh(false);
}

void GraphEditorPanel_cls::HookFunc03(int, void*)
{
    // The flag lives in the graph panel, so UpdateButtonStatus must run after the toggle to
    // recolour the button.
    mpCGraphPanel->mbVelocityDisplay = !mpCGraphPanel->mbVelocityDisplay;
    mpCGraphPanel->Refresh(false);
    mpCScaling->UpdateValues(-3);
    UpdateButtonStatus();
}

void GraphEditorPanel_cls::OnMouseLLink(wxMouseEvent&)
{
    ParamGroup_cls* g = mpCGraphPanel->GetPCParamGroup();
    if (!g)
        return;
    // The icons toggle the group's own state, not what they show: a page refresh queued before
    // the click is served between the icon's click and its handler and sets the icon back.
    g->mCLink.mValue = !g->IsLinked();
    UpdateButtonStatus();
    // The group refreshes its own buttons too, so that they agree with the page's icons.
    g->UpdateButtonStatus();
}

void GraphEditorPanel_cls::OnMouseLTime(wxMouseEvent& event)
{
    ParamGroup_cls* g = mpCGraphPanel->GetPCParamGroup();
    if (!g)
        return;
    // Any id other than the first two means the third icon; the constructor's handler passes on
    // only these three.
    int b = event.GetId() == kTimeIconId[0] ? 0 : event.GetId() == kTimeIconId[1] ? 1 : 2;
    // A component the group lacks has no state of its own: there the icon's decides.
    const bool on = b < g->GetDimension() ? !g->mvCParam[b].IsTimeDependent() : mpCTimeIcon[b]->GetStatus() == 1;
    // In a linked group one icon switches all components together, even an icon beyond the group's
    // dimension: for a linked group of one component, the third icon still switches the group.
    // Unlinked, such an icon does nothing.
    if (g->IsLinked())
        g->SetTimeDependent(on);
    else if (b < g->GetDimension())
        g->mvCParam[b].SetTimeDependent(on);
    else
        return;
    UpdateButtonStatus();
    g->UpdateButtonStatus();
}

void GraphEditorPanel_cls::OnButtonXYZ(wxCommandEvent& event)
{
    int component = event.GetId() - ID_X;
    // Pressing the active component's button again returns to -1. For example, Y has id 6585, so
    // the component is 1; if the mode is already 1 it becomes -1, otherwise 1.
    SetControlMode(GetControlMode() == component ? -1 : component);
    UpdateButtonsXYZ();
}

void GraphEditorPanel_cls::OnButtonZoom(wxCommandEvent& event)
{
    GraphEditorTics_cls* s = mpCTicsY;
    // Presses faster than the page takes them build on each other.
    if (!s->mbLabelsAhead) {
        s->mfLabelMin = static_cast<float>(mpCGraphPanel->mdYViewMin);
        s->mfLabelMax = static_cast<float>(mpCGraphPanel->mdYViewMax);
    }
    float mid = (s->mfLabelMax + s->mfLabelMin) / 2;
    // Zooming in keeps 60 percent of the range and zooming out widens it to 140 percent, about the
    // same middle. Labels 0 to 10 become 2 to 8 or -2 to 12; a second quick press inwards gives
    // 3.2 to 6.8. One step each way doesn't restore the start, as 0.6 times 1.4 is 0.84.
    float half = (s->mfLabelMax - s->mfLabelMin) / 2 * (event.GetId() == ID_ZOOM_OUT ? 1.4f : 0.6f);
    s->mfLabelMin = mid - half;
    s->mfLabelMax = mid + half;
    s->mbLabelsAhead = true;
    s->Refresh(false);
    SendMenuEvent(this, MenuCommandId::RefreshGraphFromTics);
}

void GraphEditorPanel_cls::OnButtonZoomAuto(wxCommandEvent&)
{
    mpCCtrl->mCZoomAuto.mValue = !mpCCtrl->mCZoomAuto.mValue;
    // Switching automatic zoom on fits the range at once; switching it off keeps the range as it
    // stands.
    if (mpCCtrl->mCZoomAuto.mValue)
        Rescale();
    UpdateButtonsXYZ();
}

void GraphEditorPanel_cls::OnButtonRescale(wxCommandEvent&)
{
    Rescale();
}

void GraphEditorPanel_cls::OnButtonLR(wxCommandEvent& event)
{
    if (event.GetId() == ID_LEFT)
        ProcButtonLeft(FrameTolerance());
    else
        ProcButtonRight(FrameTolerance());
    // The guide may now be at another time, so the value and velocity fields are worked out again.
    UpdateMNumValues();
}

void GraphEditorPanel_cls::OnCBSnap(wxCommandEvent&)
{
    mpCCtrl->mCUseSnap.mValue = mpCSnap->GetValue();
    mpCGraphPanel->mbSnapping = mpCSnap->GetValue();
}

void GraphEditorPanel_cls::OnMenuRefreshFromTics(wxCommandEvent&)
{
    // From here the graph's view is the reference again: the strip's next paint reads it back and
    // gets the range set below.
    mpCTicsY->mbLabelsAhead = false;
    mfValueViewMin = mpCTicsY->mfLabelMin;
    mfValueViewMax = mpCTicsY->mfLabelMax;
    mpCGraphPanel->SetYViewRange(mfValueViewMin, mfValueViewMax);
    mpCScaling->UpdateValues(-3);
    mpCGraphPanel->Refresh(false);
}

void GraphEditorPanel_cls::OnMenuRefresh(wxCommandEvent&)
{
    // With automatic zoom the range is fitted anew. Otherwise the graph's own view wins and is
    // copied into the page's floats, so the min and max fields follow a view that was changed in
    // the graph itself.
    if (mpCCtrl->mCZoomAuto.mValue) {
        Rescale();
    } else {
        mfValueViewMin = static_cast<float>(mpCGraphPanel->mdYViewMin);
        mfValueViewMax = static_cast<float>(mpCGraphPanel->mdYViewMax);
        mpCScaling->UpdateValues(-3);
        mpCGraphPanel->Refresh(false);
    }
    UpdateButtonsXYZ();
    UpdateMNumValues();
    mpCTicsY->Refresh(false);
}
