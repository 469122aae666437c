// The main time slider and the active-area slider: their drawing and the clock setters their
// drags apply live and commit on release.
#include "PARAM/TimeCtrlGUI.h"
#include "BASE/UndoManager.h"
#include "PARAM/TimeCtrl.h"
#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/settings.h>

// Draws the two sliders and turns their drags into changes of the clock. A mouse event first gives
// the base panel the frame region and the current ends, then the base's handler runs the drag, and
// the SetNew overrides pass each step to one shared function with a table of clock setters. The
// main slider takes a snapshot of all it is about to show, draws from it and keeps it, so that a
// later move of the time can be compared with it and only the changed strips repainted. The
// active-area slider keeps no such snapshot and draws straight from the clock's values.
int (*TimeCtrlGUI_cls::msfnUsedMemoryMB)() = nullptr;

// Returns a new icon that the caller must delete, even when the file is missing or unreadable; the
// icon is then empty, which is why the drawing code tests IsOk. The path is relative to the
// working directory.
wxIcon* LoadTimeSliderIcon(const char* path, int w, int h)
{
    auto* icon = new wxIcon();
    if (wxFileExists(path)) {
        wxImage image;
        if (image.LoadFile(path, wxBITMAP_TYPE_PNG)) {
            // The drawing offsets and HandleRect rely on the requested size, so an image of
            // another size is scaled to it.
            if (image.GetWidth() != w || image.GetHeight() != h)
                image.Rescale(w, h, wxIMAGE_QUALITY_HIGH);
            icon->CopyFromBitmap(wxBitmap(image));
        }
    }
    return icon;
}

namespace {
// What a slider's drag sets on the clock: the main slider edits the working area, the
// active-area slider the active area; both move the current frame with their own update bits.
struct SliderSetters {
    // The live setters take only the new value; the commands also take the value to return to on
    // undo.
    void (TimeCtrl_cls::*lowerNative)(int);
    void (TimeCtrl_cls::*upperNative)(int);
    void (TimeCtrl_cls::*lowerCommand)(int, int);
    void (TimeCtrl_cls::*upperCommand)(int, int);
    int lowerValueKind, upperValueKind;  // SetValueCommand's kinds of the two ends
    int frameBits;
};

// The entries follow the field order of SliderSetters, lower end before upper. The first four
// share pairwise types, so a swap would still compile.
const SliderSetters kWorkAreaSetters{&TimeCtrl_cls::SetWAMinNative,  &TimeCtrl_cls::SetWAMaxNative,
                                     &TimeCtrl_cls::SetWAMinCommand, &TimeCtrl_cls::SetWAMaxCommand,
                                     2, 3, 0x4004};
const SliderSetters kActiveAreaSetters{&TimeCtrl_cls::SetAAMinNative,  &TimeCtrl_cls::SetAAMaxNative,
                                       &TimeCtrl_cls::SetAAMinCommand, &TimeCtrl_cls::SetAAMaxCommand,
                                       4, 5, 0x4006};

// Live steps run while the mouse is held, Fix steps on release. Frame has no Fix step here.
enum class SliderStep { Frame, LowerLive, UpperLive, LowerFix, UpperFix, RangeFix };

// One drag step of either slider: while dragging the dragged values are applied live (true:
// something changed); on release the ends become undoable commands against their values at
// the press.
bool ApplySliderStep(TLPanelBase_cls& panel, const SliderSetters& s, SliderStep step, int lowerAtPress = 0,
                     int upperAtPress = 0)
{
    // The panel must have a clock; the mouse handlers return early without one.
    TimeCtrl_cls& clock = *panel.mpCTimeCtrl;
    switch (step) {
    case SliderStep::Frame:
        // A text still being typed belongs to the frame shown now, so it is taken before the frame
        // moves.
        TimeCtrl_cls::CommitTypedText();
        clock.SetFrameNative(panel.miDraggedFrame, s.frameBits);
        return true;
    case SliderStep::LowerLive:
        (clock.*s.lowerNative)(panel.miLowerNow);
        return true;
    case SliderStep::UpperLive:
        (clock.*s.upperNative)(panel.miUpperNow);
        return true;
    // The clock already holds the dragged value by now, so the old one has to come from the press.
    // A start dragged from 10 to 25 is committed as value 25 with undo value 10.
    case SliderStep::LowerFix:
        (clock.*s.lowerCommand)(panel.miLowerNow, lowerAtPress);
        break;
    case SliderStep::UpperFix:
        (clock.*s.upperCommand)(panel.miUpperNow, upperAtPress);
        break;
    case SliderStep::RangeFix:
        // Both ends are already applied; the pair records the move as one step.
        GCUndoList.OpenBlock("");
        // Both entries must lie inside the block: after moving 10..20 to 15..25, a single undo has
        // to bring back 10 and 20 together.
        clock.SetValueCommand(s.lowerValueKind, panel.miLowerNow, lowerAtPress);
        clock.SetValueCommand(s.upperValueKind, panel.miUpperNow, upperAtPress);
        GCUndoList.CloseBlock("");
        break;
    }
    // Reached by the release steps, whose callers ignore the result.
    return false;
}
}  // namespace

wxBEGIN_EVENT_TABLE(TimeCtrlGUI_cls, TLPanelBase_cls)
    EVT_KEY_DOWN(TLPanelBase_cls::OnKeyDown)
    EVT_SIZE(TimeCtrlGUI_cls::OnSize)
    EVT_PAINT(TimeCtrlGUI_cls::OnPaint)
    EVT_MOUSE_EVENTS(TimeCtrlGUI_cls::OnMouse)
wxEND_EVENT_TABLE()

TimeCtrlGUI_cls::TimeCtrlGUI_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size)
    : TLPanelBase_cls(parent, clock, id, pos, size, true)
{
    miSliderKind = 0;
    // At 15 pixels wide, the icon is centred on the time line by the offset of 7 used when drawing
    // it.
    mpCSliderIcon = LoadTimeSliderIcon("ICONS/TimeSlider.png", 15, 18);
}

TimeCtrlGUI_cls::~TimeCtrlGUI_cls()
{
    delete mpCSliderIcon;
}

// Draws at once, without waiting for a paint event.
void TimeCtrlGUI_cls::ForceUpdateDisplay()
{
    wxClientDC dc(this);
    UpdateDisplay(dc);
}

// The target frame is read from miDraggedFrame, which must be set before this call.
bool TimeCtrlGUI_cls::SetNewIndexDragging()
{
    return ApplySliderStep(*this, kWorkAreaSetters, SliderStep::Frame);
}

bool TimeCtrlGUI_cls::SetNewMinDragging()
{
    return ApplySliderStep(*this, kWorkAreaSetters, SliderStep::LowerLive);
}

bool TimeCtrlGUI_cls::SetNewMaxDragging()
{
    return ApplySliderStep(*this, kWorkAreaSetters, SliderStep::UpperLive);
}

void TimeCtrlGUI_cls::SetNewMinFix(int old)
{
    ApplySliderStep(*this, kWorkAreaSetters, SliderStep::LowerFix, old);
}

// The 0 only fills the lower end's place, which the upper end's step does not read.
void TimeCtrlGUI_cls::SetNewMaxFix(int old)
{
    ApplySliderStep(*this, kWorkAreaSetters, SliderStep::UpperFix, 0, old);
}

void TimeCtrlGUI_cls::SetNewRangeFix(int lowerAtPress, int upperAtPress)
{
    ApplySliderStep(*this, kWorkAreaSetters, SliderStep::RangeFix, lowerAtPress, upperAtPress);
}

void TimeCtrlGUI_cls::OnSize(wxSizeEvent& event)
{
    // A new width moves every frame's pixel, so no strip of the old picture can be kept.
    Refresh(false);
    event.Skip();
}

// Compares what cannot be repaired by repainting a strip. The time's pixels and the text are left
// out on purpose, since RefreshPosition handles them; another field added to the snapshot belongs
// here unless it gets a strip of its own.
bool TimeCtrlGUI_cls::Painted::SameFrame(const Painted& o) const
{
    return size == o.size && aaMin == o.aaMin && aaMax == o.aaMax && waMin == o.waMin && waMax == o.waMax &&
           waSubMin == o.waSubMin && waSubMax == o.waSubMax && maxFrame == o.maxFrame && animStep == o.animStep &&
           animInterp == o.animInterp && dragMode == o.dragMode && draggedFrame == o.draggedFrame &&
           begin == o.begin && stop == o.stop && captured == o.captured && frames == o.frames;
}

// More than a getter: it also updates the panel's size, its mirror of the clock and the clock's
// snipping tags. Size and mirror come first because the rest is computed from them.
TimeCtrlGUI_cls::Painted TimeCtrlGUI_cls::PaintedNow()
{
    Painted p;
    p.valid = true;
    SetMemberSize(GetClientSize());
    UpdateTLFrame();
    p.size = GetClientSize();
    p.aaMin = miAAMin;
    p.aaMax = miAAMax;
    p.waMin = miWAMin;
    p.waMax = miWAMax;
    p.waSubMin = miWASubMin;
    p.waSubMax = miWASubMax;
    p.maxFrame = miMaxFrame;
    // The loops advance by this step and divide by it, so 0 would never end.
    p.animStep = std::max(1, miAnimStep);
    p.animInterp = miAnimInterp;
    p.dragMode = miDragMode;
    p.draggedFrame = miDraggedFrame;
    p.captured = HasCapture();
    const int step = p.animStep;
    // Frames outside the active area are clipped by the panel; only the visible ones are drawn.
    // The loops keep the working-area start's phase but begin at the first visible frame.
    const int first = std::max(miWAMin, miAAMin - step);
    const int last = std::min(miMaxFrame, miAAMax + 1);
    // With a working area from 3, a step of 5 and an active area from 20, first is 15 and the loop
    // begins at 13, so cells still start at 3, 8, 13, 18.
    p.begin = first > miWAMin ? miWAMin + ((first - miWAMin) / step) * step : miWAMin;
    p.stop = std::min(miMaxFrame, last);
    // Must run before the tags are read, as it resizes and marks them afresh.
    mpCTimeCtrl->UpdateSnippingTag();
    const std::vector<bool>& tags = mpCTimeCtrl->mvbSnippingTag;
    for (int r = p.begin; r < p.stop; r += step) {
        // The low two bits hold 2 for ready, 1 for loaded only and 0 for neither; 4 is added for a
        // snipping mark. A ready frame with a mark is therefore 6.
        unsigned char state = mpCTimeCtrl->IsTheFrameReady(r, true) ? 2 : mpCTimeCtrl->IsTheFrameLoaded(r) ? 1 : 0;
        if (r < static_cast<int>(tags.size()) && tags[r])
            state |= 4;
        p.frames.push_back(state);
    }
    // An active area of one frame has no length to map pixels onto.
    if (miAAMin == miAAMax) {
        p.frameX = p.timeX = 0;
    } else {
        p.frameX = PixelOfFrame(miFrame, miAAMin, miAAMax);
        // The sub-step moves this line between frames: frame 12, step 1 of 2 is placed at 12.5,
        // while frameX stays at 12.
        p.timeX = PixelOfFrame(miFrame + static_cast<float>(miInterpStep) / std::max(1, miAnimInterp), miAAMin, miAAMax);
    }
    const int mb = msfnUsedMemoryMB ? msfnUsedMemoryMB() : 0;
    p.text = wxString::Format("current Frame=%d+%d/%d: UsedMemoryMB=%d", miFrame, miInterpStep, miAnimInterp, mb);
    // An estimate on the wide side, taking each character as wide as a "W": 40 characters at 9
    // pixels end at 10 + 360 + 4 = 374.
    p.textEnd = 10 + std::max(0, miTextCharWidth) * static_cast<int>(p.text.length()) + 4;
    return p;
}

wxRect TimeCtrlGUI_cls::HandleRect(int frameX) const
{
    // The handle's icon stands at frameX - 7; its grey line at frameX.
    const int iconWidth = mpCSliderIcon && mpCSliderIcon->IsOk() ? mpCSliderIcon->GetWidth() : 0;
    // Leaves a pixel to spare on both sides of the icon: for frameX 100 and a 15 pixel icon the
    // strip runs from 92 up to 109. Without an icon it still covers the grey line.
    const int left = std::min(frameX - 2, frameX - 8), right = std::max(frameX + 3, frameX - 7 + iconWidth + 1);
    return wxRect(left, 0, right - left, miHeight);
}

// Repaints strips only when the picture on screen is known. A paint still outstanding, an invalid
// snapshot or a text width not yet measured leads to a whole repaint instead.
void TimeCtrlGUI_cls::RefreshPosition()
{
    if (!mpCTimeCtrl || !mCFollow.PaintedSinceRefresh() || !mCPainted.valid || miTextCharWidth < 0)
        return mCFollow.AskWhole(this);
    const Painted now = PaintedNow();
    if (!now.SameFrame(mCPainted))
        return mCFollow.AskWhole(this);
    bool asked = false;
    // The old places are needed to erase the handle and line, the new ones to draw them.
    if (now.frameX != mCPainted.frameX || now.timeX != mCPainted.timeX) {
        RefreshRect(HandleRect(mCPainted.frameX), false);
        RefreshRect(HandleRect(now.frameX), false);
        RefreshRect(wxRect(mCPainted.timeX - 2, 0, 5, miHeight), false);
        RefreshRect(wxRect(now.timeX - 2, 0, 5, miHeight), false);
        asked = true;
    }
    if (now.text != mCPainted.text) {
        // Reaches to the longer of the two texts, so that a shorter one leaves no remains of the
        // old behind.
        RefreshRect(wxRect(8, 0, std::max(now.textEnd, mCPainted.textEnd) - 8, miHeight), false);
        asked = true;
    }
    // If another move comes before these strips are painted, it asks for the whole window. When
    // nothing changed, no paint is owed and the state stays as it was.
    mCFollow.AskedParts(asked);
}

void TimeCtrlGUI_cls::OnPaint(wxPaintEvent&)
{
    // Buffered because the drawing clears the background first, which would flicker if shown
    // directly.
    wxAutoBufferedPaintDC dc(this);
    UpdateDisplay(dc, true);
}

void TimeCtrlGUI_cls::UpdateDisplay(wxDC& dc, bool inPaint)
{
    if (!mpCTimeCtrl)
        return;
    dc.SetFont(*wxSMALL_FONT);
    // Measured once, after the font is set, since the width depends on it.
    if (miTextCharWidth < 0)
        miTextCharWidth = dc.GetTextExtent("W").x;
    // Also brings the mirrored clock values up to date, so it has to precede the band and the
    // drawing below.
    const Painted now = PaintedNow();
    dc.SetBackground(wxBrush(wxColour(216, 216, 216)));
    dc.Clear();
    float a, b;
    GetBandEnds(&a, &b);
    dc.SetPen(*wxTRANSPARENT_PEN);
    DrawWorkingArea(dc, a, b, miAAMin, miAAMax);

    const int step = now.animStep;
    auto frameRect = [&](int r, int y, int h) {
        int xa, xb;
        CalcDeviceCoordinate(&xa, &xb, static_cast<float>(r), static_cast<float>(r + step), miAAMin, miAAMax);
        dc.DrawRectangle(xa, y, xb - xa, h);
    };
    // Valid only for the frames the loops visit, begin plus whole steps and below stop; others
    // would miss their slot or run past the end.
    auto state = [&](int r) { return now.frames[static_cast<size_t>((r - now.begin) / step)]; };
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxGREEN_PEN);
    // One pass per kind, so that where neighbouring outlines share an edge the loaded colour lies
    // over the ready one, and the black marks over both.
    for (int r = now.begin; r < now.stop; r += step)
        if ((state(r) & 3) == 2)
            frameRect(r, 0, miHeight);
    dc.SetPen(mCPenLoaded);
    for (int r = now.begin; r < now.stop; r += step)
        if ((state(r) & 3) == 1)
            frameRect(r, 0, miHeight);
    dc.SetPen(*wxBLACK_PEN);
    for (int r = now.begin; r < now.stop; r += step)
        if (state(r) & 4)
            frameRect(r, miHeight - 2, 2);
    DrawWorkingAreaSliderSub(dc, a, b, miAAMin, miAAMax);
    DrawWorkingAreaSlider(dc, static_cast<float>(miWAMin), static_cast<float>(miWAMax), miAAMin, miAAMax);
    DrawCurrentTime(dc, miAAMin, miAAMax);
    dc.SetTextForeground(*wxRED);
    if (mpCSliderIcon && mpCSliderIcon->IsOk())
        dc.DrawIcon(*mpCSliderIcon, miCurrentX - 7, 2);
    dc.SetTextForeground(*wxRED);
    dc.DrawText(now.text, 10, 0);
    // What the strip shows now: a paint of part of it shows the new time and text only where
    // their strips were painted, otherwise the next move repaints the strip whole. A drawing
    // outside a paint (ForceUpdateDisplay's) draws it all.
    const wxRegion& update = GetUpdateRegion();
    // A rectangle only partly inside the update region counts as not covered.
    auto covers = [&update](const wxRect& r) { return update.Contains(r) == wxInRegion; };
    const wxRect all(wxPoint(0, 0), GetClientSize());
    if (!inPaint || covers(all)) {
        mCPainted = now;
    } else {
        // An unmoved time needs no strip; a moved one needs both its old and new places painted.
        const bool timeShown = (now.frameX == mCPainted.frameX && now.timeX == mCPainted.timeX) ||
                               (covers(HandleRect(mCPainted.frameX)) && covers(HandleRect(now.frameX)) &&
                                covers(wxRect(mCPainted.timeX - 2, 0, 5, miHeight)) &&
                                covers(wxRect(now.timeX - 2, 0, 5, miHeight)));
        const bool textShown =
            now.text == mCPainted.text || covers(wxRect(8, 0, std::max(now.textEnd, mCPainted.textEnd) - 8, miHeight));
        // If only a corner is repainted after the time went from frame 10 to 11, the window shows
        // parts of both. No snapshot describes that, so it is marked invalid.
        if (mCPainted.valid && now.SameFrame(mCPainted) && timeShown && textShown)
            mCPainted = now;
        else
            mCPainted.valid = false;
    }
    mCFollow.Painted();
}

void TimeCtrlGUI_cls::OnMouse(wxMouseEvent& event)
{
    if (!mpCTimeCtrl) {
        event.Skip();
        return;
    }
    // The region below comes from the mirrored values, so they are refreshed first; region and
    // ends must both be set before the base handles the event.
    UpdateTLFrame();
    SetRegion(miAAMin, miAAMax);
    SetInitValue(event, mpCTimeCtrl->miTimeWorkAreaMin, mpCTimeCtrl->miTimeWorkAreaMax);
    ProcMouseEventBase(event);
    // Lets the default handling of the event go on as well.
    event.Skip();
}

// ---- active-area slider ----

wxBEGIN_EVENT_TABLE(TimeCtrlGUIAA_cls, TLPanelBase_cls)
    EVT_KEY_DOWN(TLPanelBase_cls::OnKeyDown)
    EVT_SIZE(TimeCtrlGUIAA_cls::OnSize)
    EVT_PAINT(TimeCtrlGUIAA_cls::OnPaint)
    EVT_MOUSE_EVENTS(TimeCtrlGUIAA_cls::OnMouse)
wxEND_EVENT_TABLE()

TimeCtrlGUIAA_cls::TimeCtrlGUIAA_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size)
    : TLPanelBase_cls(parent, clock, id, pos, size, true)
{
    miSliderKind = 1;
    // At 9 pixels wide it is centred by the offset of 4 used in drawing.
    mpCSliderIcon = LoadTimeSliderIcon("ICONS/TimeSliderSmall.png", 9, 11);
}

TimeCtrlGUIAA_cls::~TimeCtrlGUIAA_cls()
{
    delete mpCSliderIcon;
}

void TimeCtrlGUIAA_cls::ForceUpdateDisplay()
{
    wxClientDC dc(this);
    UpdateDisplay(dc);
}

// Works as on the main slider, with the active area's setters and its own frame bits.
bool TimeCtrlGUIAA_cls::SetNewIndexDragging()
{
    return ApplySliderStep(*this, kActiveAreaSetters, SliderStep::Frame);
}

bool TimeCtrlGUIAA_cls::SetNewMinDragging()
{
    return ApplySliderStep(*this, kActiveAreaSetters, SliderStep::LowerLive);
}

bool TimeCtrlGUIAA_cls::SetNewMaxDragging()
{
    return ApplySliderStep(*this, kActiveAreaSetters, SliderStep::UpperLive);
}

void TimeCtrlGUIAA_cls::SetNewMinFix(int old)
{
    ApplySliderStep(*this, kActiveAreaSetters, SliderStep::LowerFix, old);
}

void TimeCtrlGUIAA_cls::SetNewMaxFix(int old)
{
    ApplySliderStep(*this, kActiveAreaSetters, SliderStep::UpperFix, 0, old);
}

void TimeCtrlGUIAA_cls::SetNewRangeFix(int lowerAtPress, int upperAtPress)
{
    ApplySliderStep(*this, kActiveAreaSetters, SliderStep::RangeFix, lowerAtPress, upperAtPress);
}

void TimeCtrlGUIAA_cls::OnSize(wxSizeEvent& event)
{
    Refresh(false);
    event.Skip();
}

void TimeCtrlGUIAA_cls::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    UpdateDisplay(dc);
}

void TimeCtrlGUIAA_cls::UpdateDisplay(wxDC& dc)
{
    if (!mpCTimeCtrl)
        return;
    dc.SetBackground(wxBrush(wxColour(216, 216, 216)));
    dc.Clear();
    // Size and mirrored values must be current before any frame is mapped to a pixel.
    SetMemberSize(GetClientSize());
    UpdateTLFrame();
    dc.SetPen(*wxTRANSPARENT_PEN);
    float a, b;
    GetBandEnds(&a, &b);
    // This strip spans the whole scene from 0. The band shows the working area, while the slider
    // drawn next marks the active area.
    DrawWorkingArea(dc, a, b, 0, miMaxFrame);
    DrawWorkingAreaSlider(dc, static_cast<float>(miAAMin), static_cast<float>(miAAMax), 0, miMaxFrame);
    DrawCurrentTime(dc, 0, miMaxFrame);
    dc.SetTextForeground(*wxRED);
    // In drag mode 4, the one that moves the frame, the icon follows the dragged position instead
    // of the clock's.
    const int x = miDragMode == 4 ? miDraggedX : miCurrentX;
    if (mpCSliderIcon && mpCSliderIcon->IsOk())
        dc.DrawIcon(*mpCSliderIcon, x - 4, 2);
    // While the mouse is held, the value being dragged is written beside the pointer: the start in
    // mode 1, the end in mode 2, the frame in mode 4. In other modes the tag stays empty.
    if (HasCapture()) {
        wxString tag;
        if (miDragMode == 1)
            tag.Printf("%d", mpCTimeCtrl->miTimeActiveAreaMin);
        else if (miDragMode == 2)
            tag.Printf("%d", mpCTimeCtrl->miTimeActiveAreaMax);
        else if (miDragMode == 4)
            tag.Printf("%d", mpCTimeCtrl->miFrame);
        // Near the right end the tag moves to the pointer's left to stay in view: at width 400 a
        // pointer at 290 puts it at 265, while one at 200 puts it at 215.
        const int offset = miPointerX > 0.7 * miWidth ? -40 : 0;
        dc.SetFont(*wxNORMAL_FONT);
        dc.SetTextForeground(*wxRED);
        dc.DrawText(tag, miPointerX + offset + 15, 0);
    }
}

void TimeCtrlGUIAA_cls::OnMouse(wxMouseEvent& event)
{
    if (!mpCTimeCtrl) {
        event.Skip();
        return;
    }
    UpdateTLFrame();
    // Pixels here map to the whole scene, not to the active area as on the main slider, so the
    // active area can be widened again after it was narrowed.
    SetRegion(0, mpCTimeCtrl->miTimeMaxFrame);
    SetInitValue(event, mpCTimeCtrl->miTimeActiveAreaMin, mpCTimeCtrl->miTimeActiveAreaMax);
    ProcMouseEventBase(event);
    event.Skip();
}
