// Base of the six time-line panels under the main window's views: frame/pixel mapping, the
// working-area band, the range slider with its handles, the current-time lines, and the
// press-drag-release protocol (live values while dragging, one undoable command on release).
#pragma once
#include <cstdint>
#include <wx/gdicmn.h>
#include <wx/panel.h>

class TimeCtrl_cls;
class wxDC;

// Geometry shared by the time-line panels and the parameter tracks.
class TLPanelGeom_cls {
public:
    TLPanelGeom_cls() = default;
    void SetMemberSize(wxSize size) { miWidth = size.x, miHeight = size.y; }
    // Pixel of a fraction of the strip (0 left end, 1 right end), truncated toward zero.
    int GetDeviceX(float f) const;
    int GetStripWidth() const { return miWidth - 2 * miMargin; }

    int miWidth = 0;
    int miHeight = 0;
    int miMargin = 8;
    int miX0 = 0;
    int miX1 = 0;
};

// A time-line window that keeps what its last paint showed, so that a move of the current time
// repaints only what that changes: whether a paint came since the last refresh asked for.
class PaintFollow_cls {
public:
    // The whole window is asked for (what it shows is not known or differs beyond the time).
    void AskWhole(wxWindow* window)
    {
        mbPaintedSinceRefresh = false;
        window->Refresh(false);
    }
    // Parts were asked for, when any: a paint must come before the next move can rely on it.
    void AskedParts(bool any)
    {
        if (any)
            mbPaintedSinceRefresh = false;
    }
    void Painted() { mbPaintedSinceRefresh = true; }
    bool PaintedSinceRefresh() const { return mbPaintedSinceRefresh; }

private:
    bool mbPaintedSinceRefresh = false;
};

class TLPanelBase_cls : public wxPanel, public TLPanelGeom_cls {
public:
    TLPanelBase_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size,
                    bool customBackground);

    virtual void ForceUpdateDisplay() = 0;
    // A move of the current time alone (a played step): the panel repaints what that changes;
    // by default all of it.
    virtual void RefreshPosition() { Refresh(false); }
    virtual bool SetNewIndexDragging() { return false; }
    virtual bool SetNewMinDragging() { return false; }
    virtual bool SetNewMaxDragging() { return false; }
    virtual void SetNewMinFix(int valueAtPress) {}
    virtual void SetNewMaxFix(int valueAtPress) {}
    // A whole-slider drag: both ends as one undoable change (one entry per drag).
    virtual void SetNewRangeFix(int lowerAtPress, int upperAtPress) {}

    void UpdateTLFrame();
    void SetRegion(unsigned start, unsigned end) { muRegionStart = start, muRegionEnd = end; }
    void SetInitValue(wxMouseEvent& event, unsigned lower, unsigned upper);
    int GetFrameFromPosition(int x, unsigned start, unsigned end) const;
    int PixelOfFrame(double f, double start, double end) const;
    void CalcDeviceCoordinate(int* xa, int* xb, float fa, float fb) const;
    void CalcDeviceCoordinate(int* xa, int* xb, float fa, float fb, int start, int end) const;
    void DrawWorkingArea(wxDC& dc, float a, float b, int start, int end);
    void DrawWorkingAreaSlider(wxDC& dc, float a, float b, int start, int end);
    void DrawWorkingAreaSliderSub(wxDC& dc, float a, float b, int start, int end);
    void DrawRegionSliderX0X1(wxDC& dc);
    void DrawCurrentTime(wxDC& dc, int start, int end);
    bool SelectItem();
    void ProcMouseEventBase(wxMouseEvent& event);
    void ProcDragging(bool ctrlDown);
    void ProcReleaseMouse();
    void OnKeyDown(wxKeyEvent& event);
    // Working-area band ends with sub-steps as fractions of a frame.
    void GetBandEnds(float* a, float* b) const;

    TimeCtrl_cls* mpCTimeCtrl;
    int miSliderKind = -1;
    bool mbShapesReady = false;
    wxPoint mShapes[5][4];
    int miFrameAtPress = 0;
    int miClockFrameAtPress = 0;  // the clock's frame at the press: undo value of a time drag
    int miDraggedFrame = 0;
    int miAppliedFrame = 0;
    int miLowerAtPress = 0;
    int miLowerNow = 0;
    int miAppliedLower = 0;
    int miUpperAtPress = 0;
    int miUpperNow = 99;
    int miAppliedUpper = 0;
    // Mirror of the clock, refreshed at the start of every drawing.
    int miFrame = 0, miInterpStep = 0, miAnimInterp = 1, miMaxFrame = 100, miWAMin = 0, miWAMax = 100,
        miWASubMin = 0, miWASubMax = 0, miAAMin = 0, miAAMax = 100, miAnimStep = 1;
    int miCurrentX = 0;
    int miDraggedX = 0;
    int miPointerX = 0;
    int miPointerY = 0;
    uint32_t muRegionStart = 0;
    uint32_t muRegionEnd = 0;
    uint32_t muSliderLower = 0;
    uint32_t muSliderUpper = 0;
    int miFrameUnderPointer = 0;
    int miDragMode = 0;

private:
    wxDECLARE_EVENT_TABLE();
};
