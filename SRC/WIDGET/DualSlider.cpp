// Mapping, mouse dragging (one undo block per drag), typed entry and painting of the dual slider.
#include "WIDGET/DualSlider.h"
#include <algorithm>
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include "WIDGET/InputItem.h"
#include "WIDGET/MultiInput.h"
#include <cmath>
#include <wx/dcbuffer.h>
#include <wx/app.h>
#include <wx/intl.h>

// Lets the user drag two thumbs along one track, or type their values and limits after a double
// click. All five numbers live in one integer array: low, high, minimum, maximum and the
// resolution by which real values are multiplied. A press near a thumb captures the mouse and
// opens an undo block, each changed value posts a scroll event to the parent, and the release, a
// lost capture or hiding the control ends the drag. Painting stores the client size, and the
// mapping between pixels and values, hit testing included, works from that stored width.
BEGIN_EVENT_TABLE(DualSlider_cls, wxPanel)
EVT_PAINT(DualSlider_cls::OnPaint)
EVT_MOUSE_EVENTS(DualSlider_cls::OnMouse)
EVT_MOUSE_CAPTURE_LOST(DualSlider_cls::OnCaptureLost)
EVT_SHOW(DualSlider_cls::OnShow)
END_EVENT_TABLE()

DualSlider_cls::DualSlider_cls(wxWindow* parent, InputItem_cls* item, int id, int low, int high, int minimum,
                               int maximum, wxPoint pos, wxSize size)
    : wxPanel(parent, id, pos, size, wxNO_BORDER), mpCItem(item)
{
    SetBackgroundColour(wxColour("WHEAT"));
    SetBackgroundStyle(wxBG_STYLE_CUSTOM);
    // Thumb values and limits are scaled integers. The resolution in slot 4 is not set here;
    // SetRangeSliderWrapperDouble supplies it.
    maiValue[0] = low;
    maiValue[1] = high;
    maiValue[2] = minimum;
    maiValue[3] = maximum;
    // Room for the value labels in a row under the thumbs.
    int textHeight = 0;
    GetTextExtent("0.00", nullptr, &textHeight, nullptr, nullptr, wxSMALL_FONT);
    const int height = kLabelTop + textHeight + 1;
    // The size itself, not only the least one: a sizer that fixes the least size takes the size
    // the control has when it is added.
    SetInitialSize(wxSize(size.x, std::max(size == wxDefaultSize ? 24 : size.y, height)));
    Connect(GetId(), wxEVT_KEY_DOWN, wxKeyEventHandler(DualSlider_cls::OnKeyDown));
}

DualSlider_cls::~DualSlider_cls()
{
    // wx requires a window to give up the mouse before it is destroyed. The block is closed
    // directly and no scroll event is posted, as the control is going away.
    if (HasCapture())
        ReleaseMouse();
    if (mbDragging) {
        mbDragging = false;
        GCUndoList.CloseBlock(wxEmptyString);
    }
}

// Call this before SetValueDouble, which scales by the resolution stored here. The limits are
// already scaled integers, and nothing is repainted.
void DualSlider_cls::SetRangeSliderWrapperDouble(int minimum, int maximum, int resolution)
{
    maiValue[2] = minimum;
    maiValue[3] = maximum;
    maiValue[4] = resolution;
}

// Stores the values scaled and cut toward zero: with resolution 100, 1.5 becomes 150, and GetValue
// turns it back into 1.5. The values are not clamped to the range.
void DualSlider_cls::SetValueDouble(double low, double high)
{
    maiValue[0] = (int)(low * maiValue[4]);
    maiValue[1] = (int)(high * maiValue[4]);
    Refresh(false);
}

double DualSlider_cls::GetValue(int index) const
{
    if (maiValue[4] == 0)
        return 0.0;
    return (double)maiValue[index == 0 ? 0 : 1] / (double)maiValue[4];
}

// The track leaves 5 pixels free at each end, so a width of 10 or less has no room for a scale,
// and an empty range would divide by zero.
bool DualSlider_cls::MappingUsable() const
{
    return maiValue[3] != maiValue[2] && mCMemberSize.x > 10;
}

int DualSlider_cls::GetSliderPositionFromValue(float v) const
{
    const int W = mCMemberSize.x;
    if (maiValue[3] == maiValue[2])
        return 5;  // an empty range draws every thumb at the track's start
    // With width 210 and range 0 to 100, the value 25 lands at 0.25 * 200 + 5 = 55.
    return (int)((v - (float)maiValue[2]) / (float)(maiValue[3] - maiValue[2]) * (float)(W - 10) + 5.0f);
}

int DualSlider_cls::GetSliderPosition(int index) const
{
    return GetSliderPositionFromValue((float)maiValue[index == 0 ? 0 : 1]);
}

int DualSlider_cls::GetValueFromPos(int x) const
{
    const int W = mCMemberSize.x;
    const int m = maiValue[2], M = maiValue[3];
    if (W <= 10 || M == m)
        return m;
    // Inverse of GetSliderPositionFromValue: at width 210 and range 0 to 100, x = 55 gives 50 /
    // 200 * 100 = 25. The clamp below is needed because a captured mouse also reports positions
    // outside the control.
    double v = (double)(x - 5) / (double)(W - 10) * (double)(M - m) + (double)m;
    int iv = (int)v;
    return std::min(std::max(iv, std::min(m, M)), std::max(m, M));
}

// A press more than 3 pixels from both thumbs leaves -1, which starts no drag. The high thumb is
// tested last, so it wins where the two overlap, just as it is painted on top.
void DualSlider_cls::CalcSelected(wxMouseEvent& event)
{
    miSelected = -1;
    const int x = event.GetX();
    if (std::abs(x - GetSliderPosition(0)) <= 3)
        miSelected = 0;
    if (std::abs(x - GetSliderPosition(1)) <= 3)
        miSelected = 1;
}

void DualSlider_cls::PostRelease()
{
    if (wxWindow* parent = GetParent()) {
        // The event is queued, so the parent handles it after the current mouse handler has
        // returned. It is sent for each changed value during a drag as well as at the end.
        wxScrollEvent e(wxEVT_SCROLL_THUMBRELEASE, GetId());
        e.SetEventObject(this);
        parent->GetEventHandler()->AddPendingEvent(e);
    }
}

void DualSlider_cls::EndDrag(bool postRelease)
{
    // Several events can end the same drag; this guard lets the first one do the work, so each
    // opened undo block is closed once.
    if (!mbDragging)
        return;
    // After a lost capture the mouse is no longer ours, and releasing it then would trip a wx
    // assertion.
    if (HasCapture())
        ReleaseMouse();
    mbDragging = false;
    miSelected = -1;
    if (postRelease)
        PostRelease();
    // The posted release is written back after this; close the block once that has run.
    wxTheApp->CallAfter([]() { GCUndoList.CloseBlock(wxEmptyString); });
}

void DualSlider_cls::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DCLICK) {
        CreateKeyDLG(event.GetX(), event.GetY());
    } else if (type == wxEVT_LEFT_DOWN) {
        CalcSelected(event);
        // A second press during a drag must not open another block, since EndDrag closes just one.
        if (miSelected >= 0 && !mbDragging) {
            if (!HasCapture())
                CaptureMouse();
            mbDragging = true;
            GCUndoList.OpenBlock(wxEmptyString);
        }
    } else if (event.Dragging() && miSelected >= 0 && mbDragging) {
        int v = GetValueFromPos(event.GetX());
        // Mouse moves that map to the same integer are dropped, so the parent gets no event
        // without a change.
        if (v != maiValue[miSelected]) {
            maiValue[miSelected] = v;
            PostRelease();
            Refresh(true);
            GCUndoList.ExecUpdate();
        }
    } else if (type == wxEVT_LEFT_UP && mbDragging) {
        EndDrag(true);
    }
    event.Skip();
    Refresh(false);
}

// wx expects every window that captures the mouse to handle this event. The value reached so far
// is kept.
void DualSlider_cls::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    EndDrag(true);
}

void DualSlider_cls::OnShow(wxShowEvent& event)
{
    // A hidden control may not see the button release, which would leave the undo block open.
    if (!event.IsShown())
        EndDrag(true);
    event.Skip();
}

// Returns an empty string when the input is acceptable, otherwise the message to show. The limits
// and values are in real units, before scaling.
wxString DualSlider_cls::CheckTypedRange(double minimum, double maximum, double low, double high, int resolution)
{
    if (resolution == 0)
        return "The slider has no resolution.";
    // Must come before the casts, since converting NaN or infinity to an integer is undefined.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !std::isfinite(low) || !std::isfinite(high))
        return "Please enter numbers.";
    const long long m = (long long)(minimum * resolution), M = (long long)(maximum * resolution);
    if (minimum > maximum)
        return "Min must not be larger than Max.";
    // Compares the scaled limits: at resolution 100, 0.001 and 0.004 both become 0 and would give
    // an empty range.
    if (m == M)
        return "Min and Max must differ.";
    // The scaled limits have to fit an int. The values are then required to lie between them, so
    // they fit too.
    if (std::llabs(m) > 2147483647LL || std::llabs(M) > 2147483647LL)
        return "The range is too large.";
    if (low < minimum || low > maximum || high < minimum || high > maximum)
        return "The values must lie between Min and Max.";
    return wxString();
}

// Edits local copies in real units, so Cancel or a rejected entry leaves the slider and its item
// unchanged.
void DualSlider_cls::CreateKeyDLG(int x, int y)
{
    const int res = maiValue[4];
    if (res == 0)
        return;
    wxString title = mpCItem ? mpCItem->mstrLabel : wxString();
    wxPoint pos = GetScreenPosition() + wxPoint(x - 40, y - 20);
    MultiInputDialog_cls dlg(this, -1, title, pos, wxDefaultSize, wxNullFont, wxNullBitmap, wxDEFAULT_DIALOG_STYLE);
    // The order here is minimum, maximum, low, high, while maiValue starts with low and high.
    double values[4] = {(double)maiValue[2] / res, (double)maiValue[3] / res, (double)maiValue[0] / res,
                        (double)maiValue[1] / res};
    MultiInputPanel_cls* p = dlg.mpCPanel;
    p->miLabelWidth = 60;
    p->miUndoMode = 0;  // the dialog's own variables; the item records the change below
    p->CombinePointerSizer(2, _("Min/Max"));
    p->CombinePointer(ITEM_DOUBLE, &values[0], wxEmptyString);
    p->CombinePointer(ITEM_DOUBLE, &values[1], wxEmptyString);
    p->CombinePointerSizer(2, _("value"));
    p->CombinePointer(ITEM_DOUBLE, &values[2], wxEmptyString);
    p->CombinePointer(ITEM_DOUBLE, &values[3], wxEmptyString);
    dlg.MakeGeometry();
    if (dlg.ShowModal() != wxID_OK)
        return;
    wxString problem = CheckTypedRange(values[0], values[1], values[2], values[3], res);
    if (!problem.empty()) {
        MsgBox(this, problem, wxString("Error!"));
        return;
    }
    maiValue[3] = (int)(values[1] * res);
    maiValue[2] = (int)(values[0] * res);
    maiValue[0] = (int)(values[2] * res);
    maiValue[1] = (int)(values[3] * res);
    if (mpCItem) {
        // The item receives the scaled integers, not the typed numbers. Assign comes last, when
        // the thumbs and both limits are already in place.
        mpCItem->mdMin = maiValue[2];
        mpCItem->mdMax = maiValue[3];
        mpCItem->Assign();
    }
    Refresh(false);
}

wxString DualSlider_cls::LabelText(int index) const
{
    const int v = maiValue[index == 0 ? 0 : 1];
    // A stored 150 at resolution 100 reads "1.50" with real labels and "150" without.
    if (miRealLabels && maiValue[4] != 0)
        return wxString::Format("%0.2f", (double)v / maiValue[4]);
    return wxString::Format("%d", v);
}

void DualSlider_cls::OnPaint(wxPaintEvent& event)
{
    event.Skip();
    wxPaintDC dc(this);
    UpdateDisplay(dc);
}

void DualSlider_cls::UpdateDisplay(wxDC& dc)
{
    dc.SetBackground(wxBrush(wxColour(191, 216, 216), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    // Refreshed before any position is computed, so the thumbs and labels below follow a resize.
    mCMemberSize = GetClientSize();
    const int W = mCMemberSize.x;
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxGREY_BRUSH);
    dc.DrawRectangle(5, 7, W - 10, 3);
    dc.SetPen(*wxLIGHT_GREY_PEN);
    dc.DrawRectangle(6, 8, W - 11, 2);
    const int m = maiValue[2], M = maiValue[3], res = maiValue[4];
    if (!MappingUsable() || res == 0)
        return;
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // One tick per whole unit, counted from zero and not from the minimum: a maximum of 1000 at
    // resolution 100 gives ticks 0 to 10. The loop's cap bounds the work for huge ranges.
    const int ticks = M / res;
    for (int k = 0; k <= ticks && k <= 10000; ++k) {
        int t = (int)((float)(k * res - m) / (float)(M - m) * (float)(W - 10) + 5.0f);
        dc.DrawRectangle(t - 1, 7, 3, 3);
    }
    const bool enabled = IsEnabled();
    dc.SetFont(*wxSMALL_FONT);
    for (int i = 0; i < 2; ++i) {
        const int p = GetSliderPosition(i);
        if (enabled) {
            dc.SetPen(i == miSelected ? *wxRED_PEN : *wxBLACK_PEN);
            dc.SetBrush(i == 0 ? *wxBLACK_BRUSH : *wxWHITE_BRUSH);
        } else {
            dc.SetPen(*wxGREY_PEN);
            dc.SetBrush(*wxGREY_BRUSH);
        }
        // The tip touches the track at the exact value; the base spreads 5 pixels to each side.
        wxPoint tri[3] = {wxPoint(p, 8), wxPoint(p - 5, 18), wxPoint(p + 5, 18)};
        dc.DrawPolygon(3, tri);
    }
    // The labels go under the thumbs, where no thumb is, so that none is drawn over a thumb
    // or over the other label.
    wxRect labels[2];
    LabelRects(labels);
    for (int i = 0; i < 2; ++i) {
        dc.SetTextForeground(enabled ? (i == miSelected ? *wxRED : *wxBLACK) : wxColour(128, 128, 128));
        dc.DrawText(LabelText(i), labels[i].x, labels[i].y);
    }
}

void DualSlider_cls::LabelRects(wxRect out[2]) const
{
    const int W = mCMemberSize.x;
    for (int i = 0; i < 2; ++i) {
        int w = 0, h = 0;
        GetTextExtent(LabelText(i), &w, &h, nullptr, nullptr, wxSMALL_FONT);
        out[i] = wxRect(0, kLabelTop, w, h);
    }
    // The low value's label ends under its thumb, the high value's starts under its thumb; both
    // stay inside the control, and when they would meet they stand side by side around the
    // middle of the two thumbs.
    constexpr int gap = 6;
    const int p0 = GetSliderPosition(0), p1 = GetSliderPosition(1);
    // The outer max wins, so a label wider than the control starts at 0 and is cut on the right.
    auto clamp = [W](int x, int w) { return std::max(0, std::min(x, W - w)); };
    out[0].x = clamp(p0 + 5 - out[0].width, out[0].width);
    out[1].x = clamp(p1 - 5, out[1].width);
    // Thumbs at 100 and 110 with 20-pixel labels give x = 85 and 105; 104 + 6 reaches 105, so the
    // pair is centred on 105 with total 46, at x = 82 and 108.
    if (out[0].GetRight() + gap >= out[1].x) {
        const int total = out[0].width + gap + out[1].width;
        out[0].x = clamp((p0 + p1) / 2 - total / 2, total);
        out[1].x = out[0].x + out[0].width + gap;
    }
}
