// The parameter area: listing, folding and shy hiding of group rows, scroll keeping.
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/ParamTL.h"
#include "PARAM/ParametersPanel.h"
#include "PARAM/TimeCtrl.h"
#include "WIDGET/BitmapPanel.h"
#include <algorithm>
#include <functional>
#include <wx/dcclient.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

namespace {
// Shows groups and their children as rows of one vertical sizer, with mvGroups as the flat list of
// both. ResizeTL stores the scroll position, freezes the area and announces the new size;
// RecheckSize must follow to restore the position and thaw. Layout holds gather many changes into
// one such pass. Groups point back at their row windows and reach this code through static hooks,
// so both are cleared when the area goes.
void ForgetGroupRows(ParamGroup_cls* group)
{
    if (ParamGUICtrl_cls* area = group->mpCParamGUICtrl) {
        area->RemoveParamGroup(group);
        area->ResizeTL();
    }
}
}  // namespace

wxBEGIN_EVENT_TABLE(ParamGUICtrl_cls, wxScrolled<wxPanel>)
    EVT_PAINT(ParamGUICtrl_cls::OnPaint)
    EVT_KEY_DOWN(ParamGUICtrl_cls::OnKeyDown)
    EVT_MOUSEWHEEL(ParamGUICtrl_cls::OnMouseWheel)
wxEND_EVENT_TABLE()

ParamGUICtrl_cls::ParamGUICtrl_cls(Main_cls* main, TimeCtrl_cls* clock, wxWindow* parent, int id, wxPoint pos,
                                   wxSize size)
    : wxScrolled<wxPanel>(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER | wxVSCROLL), mpParent(parent),
      mpCMain(main), mpCTimeCtrl(clock)
{
    SetBackgroundColour(wxColour(255, 255, 164));
    mpSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mpSizer);
    // One vertical unit is one pixel, so scroll positions in this class are pixels; there is no
    // horizontal scrolling.
    SetScrollRate(0, 1);
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_ALWAYS);
    // The scroll bar is always there: the area is never laid out lower than GTK draws the bar
    // (below that the toolkit complains at each layout); its rows are scrolled, not its height.
    auto* probe = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    probe->Hide();
    SetMinSize(wxSize(0, std::max(1, probe->GetBestSize().y)));
    probe->Destroy();
    ParamGroup_cls::msfnRefreshPanels = &ParamGroupRefreshPanels;
    ParamGroup_cls::msfnForgetGUI = &ForgetGroupRows;
    ParamTL_cls::mspCTimeCtrlLink = clock;
}

ParamGUICtrl_cls::~ParamGUICtrl_cls()
{
    // Cleared only while the hook still holds this function, so one installed by other code
    // survives.
    if (ParamGroup_cls::msfnRefreshPanels == &ParamGroupRefreshPanels)
        ParamGroup_cls::msfnRefreshPanels = nullptr;
    if (ParamGroup_cls::msfnForgetGUI == &ForgetGroupRows)
        ParamGroup_cls::msfnForgetGUI = nullptr;
    // The groups outlive their rows: they must not point at destroyed windows.
    for (ParamGroup_cls* g : mvGroups) {
        g->mpCParamGroupGUI = nullptr;
        for (Parameters_cls& p : g->mvCParam)
            p.mpCParamTL = nullptr;
        g->mvpCPanel.clear();
        g->mpCParamGUICtrl = nullptr;
    }
}

bool ParamGUICtrl_cls::IsListed(const ParamGroup_cls* group) const
{
    return std::find(mvGroups.begin(), mvGroups.end(), group) != mvGroups.end();
}

void ParamGUICtrl_cls::AddParamGroup(ParamGroup_cls* group)
{
    // A second call must not build the rows again.
    if (!group || IsListed(group))
        return;
    group->MakeParamGUI(this, mpSizer, 0);
    mvGroups.push_back(group);
    for (ParamGroup_cls* child : group->mvpCChild) {
        // Children enter the list right after their parent, so a walk over mvGroups meets them
        // there and again through mvpCChild.
        child->MakeParamGUI(this, mpSizer, 1);
        mvGroups.push_back(child);
        if (!group->mbShownOnTL) {
            // A hidden parent overrides the child's own flag.
            child->mbShownOnTL = false;
            child->mpCParamGroupGUI->Hide();
            for (ParametersPanel_cls* panel : child->mvpCPanel)
                panel->Hide();
        }
    }
    if (!group->mbShownOnTL) {
        group->HideItems();
        // Hidden, not folded: the rows open when the group is shown (a light taken into use).
        group->mpCParamGroupGUI->mpCOpen->SetStatus(0);
    }
    ResizeTL();
}

void ParamGUICtrl_cls::DetachRows(ParamGroup_cls* group)
{
    // Children go first. The erase in the recursion acts on mvGroups, not on the list walked here.
    for (ParamGroup_cls* child : group->mvpCChild)
        if (IsListed(child))
            DetachRows(child);
    // Detach removes the sizer item without destroying the window; it comes before DestroyGUI so
    // the sizer is not left with items for destroyed windows.
    for (ParametersPanel_cls* panel : group->mvpCPanel)
        mpSizer->Detach(panel);
    if (group->mpCParamGroupGUI)
        mpSizer->Detach(group->mpCParamGroupGUI);
    group->DestroyGUI();
    group->mpCParamGUICtrl = nullptr;
    mvGroups.erase(std::remove(mvGroups.begin(), mvGroups.end(), group), mvGroups.end());
}

// Does not measure the area again; ForgetGroupRows calls ResizeTL afterwards.
void ParamGUICtrl_cls::RemoveParamGroup(ParamGroup_cls* group)
{
    if (!group || !group->mbListed)
        return;
    if (IsListed(group))
        DetachRows(group);
    else
        group->DestroyGUI();
}

void ParamGUICtrl_cls::HideAndShow()
{
    Freeze();
    // The groups' own hide and show measure the area each: once here, at the end, is enough.
    HoldLayout();
    const bool shySwitch = mpCTimeCtrl && mpCTimeCtrl->mbHideShy;
    ParamGroup_cls* remap = mpCTimeCtrl ? mpCTimeCtrl->GetPCRemapGroup() : nullptr;
    for (ParamGroup_cls* g : mvGroups) {
        ParamGroupGUI_cls* header = g->mpCParamGroupGUI;
        // Only level 0 groups are handled directly, because a child's visibility depends on its
        // parent. The remap group has its own rule in HideAndShowRemap.
        if (!header || header->miLevel != 0 || g == remap)
            continue;
        const bool shy = shySwitch && g->mCShy.mValue;
        if (g->mbShownOnTL && !shy) {
            header->Show();
            if (header->IsFolded()) {
                // Folding keeps the group's header and hides everything below it, child headers
                // included.
                for (ParametersPanel_cls* panel : g->mvpCPanel)
                    panel->Hide();
                for (ParamGroup_cls* child : g->mvpCChild) {
                    if (child->mpCParamGroupGUI)
                        child->mpCParamGroupGUI->Hide();
                    child->HideItems();
                }
                header->ShowButtons(false);
            } else {
                header->ShowButtons(true);
                for (ParametersPanel_cls* panel : g->mvpCPanel)
                    panel->Show();
                for (ParamGroup_cls* child : g->mvpCChild) {
                    const bool childShy = shySwitch && child->mCShy.mValue;
                    if (child->mpCParamGroupGUI)
                        child->mpCParamGroupGUI->Show(!childShy);
                    // A folded child keeps its header and loses only its items; a shy one loses
                    // both while the switch is on.
                    if (childShy || child->IsFolded())
                        child->HideItems();
                    else
                        child->ShowItems();
                }
            }
        } else {
            header->Hide();
            for (ParametersPanel_cls* panel : g->mvpCPanel)
                panel->Hide();
            for (ParamGroup_cls* child : g->mvpCChild) {
                if (child->mpCParamGroupGUI)
                    child->mpCParamGroupGUI->Hide();
                child->HideItems();
            }
        }
    }
    HideAndShowRemap();
    // Set by hand so that the release lays out even when no call above asked for it.
    mbLayoutPending = true;
    ReleaseLayout();
    Thaw();
}

void ParamGUICtrl_cls::ReleaseLayout()
{
    // Only the last release acts: with two holds the first goes from 2 to 1 and stops. The count
    // must reach 0 before ResizeTL, which would otherwise just mark the layout pending again.
    if (miLayoutHolds > 0 && --miLayoutHolds == 0 && mbLayoutPending) {
        mbLayoutPending = false;
        ResizeTL();
        Layout();
    }
}

void ParamGUICtrl_cls::DoFreeze()
{
    // wxWidgets calls this only for the outermost of nested Freeze calls, so inner ones are not
    // counted.
    ++miFreezeWalks;
    wxScrolled<wxPanel>::DoFreeze();
}

void ParamGUICtrl_cls::HideAndShowRemap()
{
    ParamGroup_cls* remap = mpCTimeCtrl ? mpCTimeCtrl->GetPCRemapGroup() : nullptr;
    if (!remap || !remap->mpCParamGroupGUI)
        return;
    ParamGroupGUI_cls* header = remap->mpCParamGroupGUI;
    const bool folded = header->IsFolded();
    header->ShowButtons(!folded);
    // This group follows the clock's remap switch, not mbShownOnTL.
    const bool shown = mpCTimeCtrl->mbTimeUseTimeRemap && !(mpCTimeCtrl->mbHideShy && remap->mCShy.mValue);
    header->Show(shown);
    if (shown && !folded) {
        remap->ShowItems();
    } else {
        for (ParametersPanel_cls* panel : remap->mvpCPanel)
            panel->Hide();
    }
}

void ParamGUICtrl_cls::ResizeTL()
{
    if (miLayoutHolds > 0) {
        mbLayoutPending = true;
        return;
    }
    int x, y;
    GetViewStart(&x, &y);
    const wxSize best = mpSizer->GetMinSize();
    SetVirtualSize(-1, best.y);
    // -1 means no resize is waiting. Further calls before RecheckSize keep the first position and
    // add no second Freeze, since RecheckSize thaws only once.
    if (mPendingScrollY == -1) {
        mPendingScrollY = y;
        Freeze();
    }
    SendMenuEventToTop(this, MenuCommandId::TimeLineResized);
}

void ParamGUICtrl_cls::RecheckSize()
{
    // Without a waiting resize there is no Freeze for the Thaw below to match.
    if (mPendingScrollY == -1)
        return;
    // The scroll range must be updated before Scroll, which is limited by it. Thaw comes last so
    // that the intermediate state is not painted.
    FitInside();
    Scroll(0, mPendingScrollY);
    mPendingScrollY = -1;
    Thaw();
}

void ParamGUICtrl_cls::ProcWheel(float notches)
{
    int x, y;
    GetViewStart(&x, &y);
    // Sixteen pixels a notch: from 100, one notch forward leads to 84.
    Scroll(0, static_cast<int>(y - notches * 16));
}

void ParamGUICtrl_cls::ScrollWindow(int, int, const wxRect*)
{
    // The view start has moved already: the sizer puts the rows at the new origin.
    Layout();
    Refresh(false);
}

void ParamGUICtrl_cls::RefreshPanels(bool positionOnly)
{
    ParametersPanel_cls::SetDoubleIndex();
    // The list holds the groups and their children: each group's rows once, with those of
    // children not listed themselves.
    std::vector<ParamGroup_cls*> seen;
    std::function<void(ParamGroup_cls*)> refresh = [&](ParamGroup_cls* g) {
        if (std::find(seen.begin(), seen.end(), g) != seen.end())
            return;
        // Recorded before the children are visited, so a cycle cannot recurse without end. A child
        // reached through its parent is skipped when the outer loop comes to it.
        seen.push_back(g);
        for (ParamGroup_cls* child : g->mvpCChild)
            refresh(child);
        ParamGroupRefreshRows(g, positionOnly);
    };
    for (ParamGroup_cls* g : mvGroups)
        refresh(g);
}

SceneObj_cls* ParamGUICtrl_cls::SelectObject(SceneObj_cls* object)
{
    bool changed = false;
    // The call is made for every group; a short-circuiting || would stop at the first change.
    for (ParamGroup_cls* g : mvGroups)
        changed |= g->SelectObject(object);
    // Null also comes back when the object's state was already as wanted, so it does not prove the
    // object unselected.
    if (!changed)
        return nullptr;
    SendMenuEventToTop(this, MenuCommandId::RedrawViews);
    SendMenuEventToTop(this, MenuCommandId::RefreshTimeLine);
    const bool* selected = ParamGroup_cls::ObjectFields(object).selected;
    // A change may also have deselected the object, hence the look at its flag.
    return selected && *selected ? object : nullptr;
}

void ParamGUICtrl_cls::OnPaint(wxPaintEvent& event)
{
    // A paint handler must create a wxPaintDC even when it draws nothing, or the window may keep
    // being asked to repaint.
    wxPaintDC dc(this);
    ParametersPanel_cls::SetDoubleIndex();
    event.Skip();
}

void ParamGUICtrl_cls::OnKeyDown(wxKeyEvent& event)
{
    if (!mpParent)
        return;
    // The copy carries the parent's id and is queued, so the parent handles the key after this
    // handler has returned.
    wxKeyEvent copy(event);
    copy.SetId(mpParent->GetId());
    mpParent->GetEventHandler()->AddPendingEvent(copy);
}

void ParamGUICtrl_cls::OnMouseWheel(wxMouseEvent& event)
{
    // A delta of 0 would divide by zero, so 120 stands in. Rotation -240 then gives -2 notches, 32
    // pixels down.
    const int delta = event.GetWheelDelta() ? event.GetWheelDelta() : 120;
    ProcWheel(static_cast<float>(event.GetWheelRotation()) / delta);
}
