// The time-line ruler: frame ticks of the active area, the current-frame line and the markers,
// which are added, removed, tagged and dragged here (one undoable move per drag).
#pragma once
#include "PARAM/TLPanelBase.h"
#include "WIDGET/Tics.h"

class wxMenu;

class TimeCtrlGUITics_cls : public TLPanelBase_cls, public Tics_cls {
public:
    TimeCtrlGUITics_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size);
    ~TimeCtrlGUITics_cls() override;

    void ForceUpdateDisplay() override;
    void UpdateDisplay(wxDC& dc);
    bool SelectMarker();
    void ProcDraggingMarker(bool ctrlDown);
    void ProcReleaseMouseMarker();
    void OnAddMarker(wxCommandEvent& event);
    void OnRemoveMarker(wxCommandEvent& event);
    void OnMarkerTag(wxCommandEvent& event);

    wxMenu* mpCMenu = nullptr;
    int miDraggedMarkerFrame = 0;
    int miAppliedMarkerFrame = 0;

private:
    void DrawMarker(wxDC& dc, int frame, int tag, bool selected);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    wxDECLARE_EVENT_TABLE();
};
