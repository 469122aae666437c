// The main time slider (zoomed active area, working-area slider, current-time handle, data and
// key marks) and the active-area slider (whole scene, zoom range). Created by the bottom half of
// the main window through TimeCtrl_cls's window side (TimeCtrlGUIInstantiate.cpp).
#pragma once
#include "PARAM/TLPanelBase.h"
#include <wx/icon.h>
#include <wx/pen.h>
#include <vector>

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
    // Repaints the handle, the time lines and the status text where they were and are, and
    // the strip whole when anything else differs from its last paint.
    void RefreshPosition() override;
    // Draws the strip; inPaint: into a paint's region (what lies outside it keeps the last paint).
    void UpdateDisplay(wxDC& dc, bool inPaint = false);

    // ---- Class-wide hook: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // Megabytes of loaded particle data (the main object's count, through the main window).
    static int (*msfnUsedMemoryMB)();

    wxIcon* mpCSliderIcon = nullptr;
    wxPen mCPenLoaded{wxColour(192, 255, 192), 1, wxPENSTYLE_SOLID};

private:
    // What a paint of the strip showed; the frame part is all of it but the current time's
    // handle and lines and the status text.
    struct Painted {
        bool valid = false;
        wxSize size;
        int aaMin = 0, aaMax = 0, waMin = 0, waMax = 0, waSubMin = 0, waSubMax = 0, maxFrame = 0, animStep = 1,
            animInterp = 1, dragMode = 0, draggedFrame = 0, begin = 0, stop = 0;
        bool captured = false;
        std::vector<unsigned char> frames;  // per drawn frame: 2 ready, 1 loaded, +4 tagged
        int frameX = 0, timeX = 0;  // the handle's frame and the red time line
        wxString text;
        int textEnd = 0;
        bool SameFrame(const Painted& o) const;
    };
    Painted PaintedNow();
    wxRect HandleRect(int frameX) const;
    Painted mCPainted;
    PaintFollow_cls mCFollow;
    int miTextCharWidth = -1;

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
