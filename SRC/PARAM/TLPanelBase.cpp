// Time-line panel base: mapping, standard drawing pieces and the drag protocol shared by the
// time slider, the active-area slider and the ruler.
#include "PARAM/TLPanelBase.h"
#include "PARAM/TimeCtrl.h"
#include "WIDGET/WidgetCommon.h"
#include <algorithm>
#include <wx/dc.h>
#include "BASE/MenuCommandId.h"

wxBEGIN_EVENT_TABLE(TLPanelBase_cls, wxPanel)
    EVT_KEY_DOWN(TLPanelBase_cls::OnKeyDown)
wxEND_EVENT_TABLE()

int TLPanelGeom_cls::GetDeviceX(float f) const
{
    // Takes a fraction of the strip, not a frame: with a margin of 10 and a strip of 200 pixels,
    // 0.5 gives 110.
    return static_cast<int>(miMargin + static_cast<double>(f) * GetStripWidth());
}

TLPanelBase_cls::TLPanelBase_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size,
                                 bool customBackground)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER), mpCTimeCtrl(clock)
{
    // Placeholders only; the real outlines depend on the panel height and are filled in by the
    // first DrawRegionSliderX0X1.
    for (auto& shape : mShapes)
        for (auto& p : shape)
            p = wxPoint(0, 0);
    SetBackgroundColour(wxColour(216, 216, 216));
    // With this style the system does not erase the background, so the paint handler has to cover
    // the whole panel.
    if (customBackground)
        SetBackgroundStyle(wxBG_STYLE_PAINT);
}

// Takes a snapshot of the clock. Drawing and hit testing use these copies, so call this after the
// clock changes and before painting. Without a clock the previous values stay.
void TLPanelBase_cls::UpdateTLFrame()
{
    TimeCtrl_cls* t = mpCTimeCtrl;
    if (!t)
        return;
    miFrame = t->miFrame;
    miInterpStep = t->miInterpStep;
    miAnimInterp = t->miTimeAnimInterp;
    miMaxFrame = t->miTimeMaxFrame;
    miWAMin = t->miTimeWorkAreaMin;
    miWAMax = t->miTimeWorkAreaMax;
    miWASubMin = t->miTimeWorkAreaSubMin;
    miWASubMax = t->miTimeWorkAreaSubMax;
    miAAMin = t->miTimeActiveAreaMin;
    miAAMax = t->miTimeActiveAreaMax;
    miAnimStep = t->GetAnimStep();
}

// Maps a frame to a pixel without clamping, so a frame outside start..end lands outside the strip.
// With margin 10, strip 200 and range 0 to 100, frame 25 gives 60. An empty range returns 0
// instead of dividing by zero.
int TLPanelBase_cls::PixelOfFrame(double f, double start, double end) const
{
    if (start == end)
        return 0;
    float fraction = static_cast<float>((f - start) / (end - start));
    return static_cast<int>(miMargin + static_cast<double>(fraction) * GetStripWidth());
}

// The inverse of PixelOfFrame, rounded to the nearest frame and held between 0 and end. With
// margin 10, strip 200 and range 0 to 100, pixel 60 gives 25.
int TLPanelBase_cls::GetFrameFromPosition(int x, unsigned start, unsigned end) const
{
    if (start == end)
        return 0;
    // A panel not yet laid out can have no strip width; 1 avoids the division by zero.
    const int w = std::max(1, GetStripWidth());
    // Converting end to double before subtracting keeps the unsigned difference from wrapping.
    int f = static_cast<int>(static_cast<double>(x - miMargin) / w * (static_cast<double>(end) - start) + start + 0.5);
    if (f < 0)
        f = 0;
    if (f > static_cast<int>(end))
        f = static_cast<int>(end);
    return f;
}

// Prepares the state the drag code reads: the frame under the pointer, the slider ends and their
// pixels. Set muRegionStart and muRegionEnd first, and call this for each mouse event before
// ProcMouseEventBase, since ProcDragging uses miFrameUnderPointer without computing it.
void TLPanelBase_cls::SetInitValue(wxMouseEvent& event, unsigned lower, unsigned upper)
{
    muSliderLower = lower;
    muSliderUpper = upper;
    if (muRegionStart == muRegionEnd) {
        miFrameUnderPointer = 0;
        miX0 = 0;
        miX1 = 1;
        return;
    }
    miFrameUnderPointer = GetFrameFromPosition(event.GetX(), muRegionStart, muRegionEnd);
    miX0 = PixelOfFrame(lower, muRegionStart, muRegionEnd);
    miX1 = PixelOfFrame(upper, muRegionStart, muRegionEnd);
}

void TLPanelBase_cls::CalcDeviceCoordinate(int* xa, int* xb, float fa, float fb) const
{
    CalcDeviceCoordinate(xa, xb, fa, fb, miAAMin, miAAMax);
}

void TLPanelBase_cls::CalcDeviceCoordinate(int* xa, int* xb, float fa, float fb, int start, int end) const
{
    // An empty range still gives a band one pixel wide, the same 0 and 1 that SetInitValue uses.
    if (start == end) {
        *xa = 0;
        *xb = 1;
        return;
    }
    *xa = PixelOfFrame(fa, start, end);
    *xb = PixelOfFrame(fb, start, end);
}

// Turns the work area into fractional frames. With 4 steps per frame, frame 10 and substep 2 give
// 10.5; a substep of 4 or more does not fit in the frame and falls back to 10.0.
void TLPanelBase_cls::GetBandEnds(float* a, float* b) const
{
    const int n = std::max(1, miAnimInterp);
    *a = miWASubMin < n ? miWAMin + static_cast<float>(miWASubMin) / n : static_cast<float>(miWAMin);
    *b = miWASubMax < n ? miWAMax + static_cast<float>(miWASubMax) / n : static_cast<float>(miWAMax);
}

void TLPanelBase_cls::DrawWorkingArea(wxDC& dc, float a, float b, int start, int end)
{
    // Besides drawing, this stores the ends in miX0 and miX1, which SelectItem later tests the
    // pointer against.
    CalcDeviceCoordinate(&miX0, &miX1, a, b, start, end);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(miX0, 0, miX1 - miX0, miHeight);
}

void TLPanelBase_cls::DrawWorkingAreaSlider(wxDC& dc, float a, float b, int start, int end)
{
    CalcDeviceCoordinate(&miX0, &miX1, a, b, start, end);
    DrawRegionSliderX0X1(dc);
}

void TLPanelBase_cls::DrawRegionSliderX0X1(wxDC& dc)
{
    // The outlines are built once, from the height at the first draw. They are offsets from the
    // point they are drawn at: 0 and 1 are the left and right handles, 2 the middle grip, 3 and 4
    // the shorter substep handles.
    if (!mbShapesReady) {
        const int h = miHeight;
        const wxPoint s[5][4] = {
            {{-1, 0}, {-1, h - 1}, {-7, h - 1}, {-7, 3}},
            {{0, 0}, {0, h - 1}, {6, h - 1}, {6, 3}},
            {{-6, h - 1}, {-4, h - 4}, {4, h - 4}, {6, h - 1}},
            {{-1, 15}, {-1, h - 1}, {-7, h - 1}, {-7, 18}},
            {{0, 15}, {0, h - 1}, {6, h - 1}, {6, 18}},
        };
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j)
                mShapes[i][j] = s[i][j];
        mbShapesReady = true;
    }
    dc.SetBrush(wxBrush(wxColour("AQUAMARINE")));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawPolygon(4, mShapes[0], miX0, 0, wxODDEVEN_RULE);
    dc.DrawPolygon(4, mShapes[1], miX1, 0, wxODDEVEN_RULE);
    dc.SetPen(wxPen(wxColour("AQUAMARINE"), 1));
    dc.DrawPolygon(4, mShapes[2], (miX0 + miX1) / 2, 0, wxODDEVEN_RULE);
}

void TLPanelBase_cls::DrawWorkingAreaSliderSub(wxDC& dc, float a, float b, int start, int end)
{
    CalcDeviceCoordinate(&miX0, &miX1, a, b, start, end);
    // The substep outlines come from DrawRegionSliderX0X1, so until that has run once nothing is
    // drawn here, though miX0 and miX1 are already updated.
    if (!mbShapesReady)
        return;
    dc.SetBrush(wxBrush(wxColour("RED")));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawPolygon(4, mShapes[3], miX0, 0, wxODDEVEN_RULE);
    dc.DrawPolygon(4, mShapes[4], miX1, 0, wxODDEVEN_RULE);
}

void TLPanelBase_cls::DrawCurrentTime(wxDC& dc, int start, int end)
{
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (start == end) {
        miCurrentX = 0;
        miDraggedX = 1;
        dc.SetPen(*wxGREY_PEN);
        dc.DrawRectangle(0, 0, 1, miHeight);
        dc.SetPen(*wxRED_PEN);
        dc.DrawRectangle(0, 0, 1, miHeight);
        return;
    }
    // Kept for SelectItem, which looks for the time marker around this pixel.
    miCurrentX = PixelOfFrame(miFrame, start, end);
    miDraggedX = PixelOfFrame(miDraggedFrame, start, end);
    dc.SetPen(*wxGREY_PEN);
    dc.DrawRectangle(miCurrentX, 0, 1, miHeight);
    // The grey line marks the whole frame and the red one the exact time: frame 10 at step 1 of 4
    // is 10.25. Red is drawn last, so it covers the grey line when the step is 0.
    const float t = miFrame + static_cast<float>(miInterpStep) / std::max(1, miAnimInterp);
    dc.SetPen(*wxRED_PEN);
    dc.DrawRectangle(PixelOfFrame(t, start, end), 0, 1, miHeight);
}

// Decides what a press grabs and stores it in miDragMode: 4 the time marker, 1 the lower end, 2
// the upper end, 3 the whole range, 0 nothing. The marker is tested first and wins where it
// overlaps a handle.
bool TLPanelBase_cls::SelectItem()
{
    miDragMode = 0;
    miDraggedFrame = miFrame;
    const int x = miPointerX, y = miPointerY;
    bool onTime = miCurrentX - 4 <= x && x <= miCurrentX + 4;
    // The marker can be grabbed within 4 pixels either side, over a height that depends on the
    // slider kind; for kinds other than 0 and 1 it cannot be grabbed.
    if ((miSliderKind == 0 && onTime && 3 <= y && y <= 19) || (miSliderKind == 1 && onTime && 3 <= y && y <= 11)) {
        miDragMode = 4;
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
    } else {
        // The end handles lie outside the range, matching their drawn shapes: with miX0 at 100,
        // pixels 94 to 99 take the lower end.
        if (miX0 - 6 <= x && x < miX0)
            miDragMode = 1;
        if (miX1 < x && x <= miX1 + 6)
            miDragMode = 2;
        // The middle grip is tried only when neither end was hit, so on a very narrow range the
        // ends stay reachable.
        if (miDragMode == 0) {
            const unsigned middle = (muSliderLower + muSliderUpper) / 2;
            const int xm = PixelOfFrame(middle, muRegionStart, muRegionEnd);
            if (xm - 6 <= x && x <= xm + 6)
                miDragMode = 3;
        }
        if (miDragMode == 0)
            return false;
        SetCursor(wxCursor(wxCURSOR_HAND));
    }
    miFrameAtPress = miFrameUnderPointer;
    miClockFrameAtPress = mpCTimeCtrl ? mpCTimeCtrl->miFrame : miFrame;
    // Each end is kept three times: at the press for undo and offsets, now for the pointer's
    // current result, and applied for what was last passed on. Starting them equal means a click
    // without movement applies nothing.
    miLowerAtPress = miLowerNow = miAppliedLower = static_cast<int>(muSliderLower);
    miUpperAtPress = miUpperNow = miAppliedUpper = static_cast<int>(muSliderUpper);
    miAppliedFrame = miDraggedFrame;
    return true;
}

// Updates the drag state for the event, then passes on live whatever differs from the applied
// values. On release ProcReleaseMouse resets the mode to 0, so the live part is skipped and only
// the final calls run.
void TLPanelBase_cls::ProcMouseEventBase(wxMouseEvent& event)
{
    miPointerX = event.GetX();
    miPointerY = event.GetY();
    if (event.LeftDown()) {
        if (SelectItem()) {
            // Capturing the mouse keeps drag and release events coming when the pointer leaves the
            // panel.
            if (!HasCapture())
                CaptureMouse();
        } else {
            WidgetCommon_cls::SendMenuEventToTop(this, MenuCommandId::DeselectObject);
        }
    } else if (event.LeftUp()) {
        ProcReleaseMouse();
    } else if (event.Dragging()) {
        ProcDragging(event.ControlDown());
    }
    if (miDragMode != 0) {
        bool changed = false;
        if (miDraggedFrame != miAppliedFrame)
            changed = SetNewIndexDragging();
        if (miLowerNow != miAppliedLower)
            changed |= SetNewMinDragging();
        if (miUpperNow != miAppliedUpper)
            changed |= SetNewMaxDragging();
        // The applied values advance only when a setter reports a change; otherwise the next event
        // tries again.
        if (changed) {
            miAppliedFrame = miDraggedFrame;
            miAppliedLower = miLowerNow;
            miAppliedUpper = miUpperNow;
        }
    }
}

void TLPanelBase_cls::ProcDragging(bool ctrlDown)
{
    const int f = miFrameUnderPointer;
    switch (miDragMode) {
    case 4:
        // With or without Ctrl the frame follows live; the release pushes the one undo entry.
        miDraggedFrame = mpCTimeCtrl ? mpCTimeCtrl->RoundFrame(f) : f;
        break;
    case 3: {
        // Measured from the press, not from the last event, so rounding does not add up. Each end
        // is limited on its own: 10..30 dragged by 5 in a region ending at 32 becomes 15..32, and
        // regains its width when the pointer moves back.
        const int delta = f - miFrameAtPress;
        miLowerNow = std::max(miLowerAtPress + delta, static_cast<int>(muRegionStart));
        miUpperNow = std::min(miUpperAtPress + delta, static_cast<int>(muRegionEnd));
        break;
    }
    // An end stops at the other one, so lower never passes upper.
    case 1: miLowerNow = std::min(f, miUpperNow); break;
    case 2: miUpperNow = std::max(f, miLowerNow); break;
    default: break;
    }
}

void TLPanelBase_cls::ProcReleaseMouse()
{
    // A release can arrive without a press that took the capture, and releasing a capture that is
    // not held is an error in wxWidgets.
    if (HasCapture()) {
        ReleaseMouse();
        SetCursor(wxNullCursor);
    }
    switch (miDragMode) {
    case 4:
        // The frame has followed the pointer live; the one undo entry goes back to the frame
        // the clock showed at the press (not the frame under the pointer, a few pixels off).
        if (miDraggedFrame != miClockFrameAtPress && mpCTimeCtrl)
            mpCTimeCtrl->SetFrameCommand(miDraggedFrame, miClockFrameAtPress);
        break;
    // The setters get the value from the press, because the live updates have already moved the
    // current one.
    case 1: SetNewMinFix(miLowerAtPress); break;
    case 2: SetNewMaxFix(miUpperAtPress); break;
    case 3:
        if (miLowerNow != miLowerAtPress || miUpperNow != miUpperAtPress)
            SetNewRangeFix(miLowerAtPress, miUpperAtPress);
        break;
    default: break;
    }
    // Reset last, since the switch above still needs the mode.
    miDragMode = 0;
}

void TLPanelBase_cls::OnKeyDown(wxKeyEvent& event)
{
    // The panel handles no keys itself and hands them to the top-level window.
    WidgetCommon_cls::SendKeyEventToTop(this, event);
}
