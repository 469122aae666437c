// The main time slider (zoomed active area, working-area slider, current-time handle, data and
// key marks) and the active-area slider (whole scene, zoom range). Created by the bottom half of
// the main window through TimeCtrl_cls's window side (TimeCtrlGUIInstantiate.cpp).
#pragma once
#include "PARAM/TLPanelBase.h"
#include <wx/icon.h>
#include <wx/pen.h>

class TimeCtrlGUI_cls : public TLPanelBase_cls {
public:
    TimeCtrlGUI_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size);
    ~TimeCtrlGUI_cls() override;

    void ForceUpdateDisplay() override;
    bool SetNewIndexDragging() override;
    bool SetNewMinDragging() override;
    bool SetNewMaxDragging() override;
    void SetNewMinFix(int old) override;
    void SetNewMaxFix(int old) override;
    void SetNewRangeFix(int lowerAtPress, int upperAtPress) override;
    void UpdateDisplay(wxDC& dc);

    // ---- Class-wide hook: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // Megabytes of loaded particle data (the main object's count, through the main window).
    static int (*msfnUsedMemoryMB)();

    wxIcon* mpCSliderIcon = nullptr;
    wxPen mCPenLoaded{wxColour(192, 255, 192), 1, wxPENSTYLE_SOLID};

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    wxDECLARE_EVENT_TABLE();
};

class TimeCtrlGUIAA_cls : public TLPanelBase_cls {
public:
    TimeCtrlGUIAA_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size);
    ~TimeCtrlGUIAA_cls() override;

    void ForceUpdateDisplay() override;
    bool SetNewIndexDragging() override;
    bool SetNewMinDragging() override;
    bool SetNewMaxDragging() override;
    void SetNewMinFix(int old) override;
    void SetNewMaxFix(int old) override;
    void SetNewRangeFix(int lowerAtPress, int upperAtPress) override;
    void UpdateDisplay(wxDC& dc);

    wxIcon* mpCSliderIcon = nullptr;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    wxDECLARE_EVENT_TABLE();
};

// Loads a slider icon from the run-time data, resized to w x h; an empty icon when missing.
wxIcon* LoadTimeSliderIcon(const char* path, int w, int h);
