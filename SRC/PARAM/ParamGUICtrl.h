// The parameter area of the main window's bottom half: the scrolled list of every listed
// parameter group, each a header row and one row per component with its timeline track.
// Folding, shy hiding, scroll keeping across re-layouts, and the key/wheel hand-over.
#pragma once
#include "WIDGET/WidgetCommon.h"
#include <vector>
#include <wx/panel.h>
#include <wx/scrolwin.h>

class Main_cls;
class ParamGroup_cls;
class SceneObj_cls;
class TimeCtrl_cls;
class wxBoxSizer;

class ParamGUICtrl_cls : public wxScrolled<wxPanel>, public WidgetCommon_cls {
public:
    ParamGUICtrl_cls(Main_cls* main, TimeCtrl_cls* clock, wxWindow* parent, int id, wxPoint pos, wxSize size);
    ~ParamGUICtrl_cls() override;

    void AddParamGroup(ParamGroup_cls* group);
    void RemoveParamGroup(ParamGroup_cls* group);
    void HideAndShow();
    void ResizeTL();
    // While held (a project being opened shows and hides the rows several times), the rows'
    // shown states change at once but the area is measured and laid out once, at the release.
    void HoldLayout() { ++miLayoutHolds; }
    void ReleaseLayout();
    void RecheckSize();
    void ProcWheel(float notches);
    // Scrolling places the shown rows through the sizer: GTK's own scroll would give every child
    // a new allocation, the hidden rows too, and it refuses that with a critical per hidden row.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;
    // Every listed group's rows, each once; positionOnly: only the current time moved.
    void RefreshPanels(bool positionOnly = false);
    SceneObj_cls* SelectObject(SceneObj_cls* object);
    // The time-remap group's rows follow "TimeUseTimeRemap=" and the shy switch.
    void HideAndShowRemap();
    bool IsListed(const ParamGroup_cls* group) const;

    wxWindow* mpParent;
    Main_cls* mpCMain;
    TimeCtrl_cls* mpCTimeCtrl;
    wxBoxSizer* mpSizer;
    std::vector<ParamGroup_cls*> mvGroups;
    int mPendingScrollY = -1;
    int miLayoutHolds = 0;
    bool mbLayoutPending = false;
    // How often the area was frozen from thawed: each such freeze (and its thaw) walks all its
    // rows and theirs.
    int miFreezeWalks = 0;

protected:
    void DoFreeze() override;

private:
    void DetachRows(ParamGroup_cls* group);
    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    wxDECLARE_EVENT_TABLE();
};

// The refresh of a group's rows and its child groups', installed as ParamGroup_cls::msfnRefreshPanels.
void ParamGroupRefreshPanels(ParamGroup_cls* group);
// The refresh of the group's own rows (its buttons, and its rows when shown and unfolded).
void ParamGroupRefreshRows(ParamGroup_cls* group, bool positionOnly);
