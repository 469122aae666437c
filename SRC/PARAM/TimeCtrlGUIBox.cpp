// Frame and step entry, snapshot and shy buttons, and the zoom buttons of the time line.
#include "PARAM/TimeCtrlGUIBox.h"
#include "PARAM/TimeCtrl.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/NumberCtrl.h"
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

// ---- frame and step entry ----

wxBEGIN_EVENT_TABLE(TimeCtrlGUIAtoi_cls, TLPanelBase_cls)
    EVT_CHAR(TimeCtrlGUIAtoi_cls::OnChar)
    EVT_PAINT(TimeCtrlGUIAtoi_cls::OnPaint)
wxEND_EVENT_TABLE()

TimeCtrlGUIAtoi_cls::TimeCtrlGUIAtoi_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size)
    : TLPanelBase_cls(parent, clock, id, pos, size, false)
{
    // The boxes share the panel's 73 pixels, 43 for the frame and 30 for the step. The ranges
    // given here stand until UpdateDisplay replaces them with the clock's limits.
    mpCFrame = new AtoiTextCtrl_cls(this, 6551, 0, wxDefaultPosition, wxSize(43, 24));
    mpCFrame->SetRange(0, 99);
    mpCStep = new AtoiTextCtrl_cls(this, 6552, 0, wxPoint(43, 0), wxSize(30, 24));
    mpCStep->SetRange(0, 0);
    // Space is a value key here (it applies), not the play shortcut.
    mpCFrame->EnableHookSpace(true);
    mpCStep->EnableHookSpace(true);
    // Only Return or space apply: leaving a box puts the clock's value back before the box
    // commits its text (these run before the box's own focus handler).
    mpCFrame->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        if (mpCTimeCtrl)
            mpCFrame->SetValueInt(mpCTimeCtrl->miFrame);
        e.Skip();
    });
    mpCStep->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        if (mpCTimeCtrl)
            mpCStep->SetValueInt(mpCTimeCtrl->miInterpStep);
        e.Skip();
    });
}

bool TimeCtrlGUIAtoi_cls::SetNewIndexDragging()
{
    TimeCtrl_cls::CommitTypedText();
    mpCTimeCtrl->SetFrameNative(miDraggedFrame, 0x4004);
    return true;
}

bool TimeCtrlGUIAtoi_cls::SetNewMinDragging()
{
    mpCTimeCtrl->SetWAMinNative(miLowerNow);
    return true;
}

bool TimeCtrlGUIAtoi_cls::SetNewMaxDragging()
{
    mpCTimeCtrl->SetWAMaxNative(miUpperNow);
    return true;
}

// The command gets the old lower bound along with the new one, so it knows both ends of the
// change; SetNewMinDragging passes on just the current value.
void TimeCtrlGUIAtoi_cls::SetNewMinFix(int old)
{
    mpCTimeCtrl->SetWAMinCommand(miLowerNow, old);
}

void TimeCtrlGUIAtoi_cls::SetNewMaxFix(int old)
{
    mpCTimeCtrl->SetWAMaxCommand(miUpperNow, old);
}

// Serves paints, forced updates and the clock's RefreshPanels alike. Each range is set before its
// value, so a value does not meet an outdated limit, and the range follows the clock even while
// the box has the focus and its text is left alone.
void TimeCtrlGUIAtoi_cls::UpdateDisplay()
{
    if (!mpCTimeCtrl)
        return;
    // A box being typed into keeps its text until Return or space applies it.
    wxWindow* focus = FindFocus();
    mpCFrame->SetRange(0, mpCTimeCtrl->miTimeMaxFrame);
    if (focus != mpCFrame)
        mpCFrame->SetValueInt(mpCTimeCtrl->miFrame);
    // Steps run from 0 to one less than the interpolation count: a count of 4 gives 0 to 3, a
    // count of 1 gives 0 alone. The max keeps the upper limit at 0 should the count be 0 or less.
    mpCStep->SetRange(0, std::max(0, mpCTimeCtrl->miTimeAnimInterp - 1));
    if (focus != mpCStep)
        mpCStep->SetValueInt(mpCTimeCtrl->miInterpStep);
}

void TimeCtrlGUIAtoi_cls::OnPaint(wxPaintEvent& event)
{
    // The paint DC has to exist although nothing is drawn with it: creating it marks the region as
    // painted, and on Windows paint events would otherwise keep coming.
    wxPaintDC dc(this);
    UpdateDisplay();
    event.Skip();
}

// Return (13) or space (32) applies both boxes at once, whichever was typed in; other keys do
// nothing here.
void TimeCtrlGUIAtoi_cls::OnChar(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code != 13 && code != 32)
        return;
    if (!mpCTimeCtrl)
        return;
    mpCFrame->UpdateValueFromText(false);
    mpCStep->UpdateValueFromText(false);
    const int frame = static_cast<int>(mpCFrame->GetValueInt64());
    // A command goes out just for a value that differs from the clock's: with the clock at frame
    // 10, step 0 and the boxes at 12 and 0, the frame command gets 12. The step is compared
    // afterwards, with whatever the clock holds by then.
    if (frame != mpCTimeCtrl->miFrame)
        mpCTimeCtrl->SetFrameCommand(frame, -1);
    const int step = static_cast<int>(mpCStep->GetValueInt64());
    if (step != mpCTimeCtrl->miInterpStep)
        mpCTimeCtrl->SetInterpStepCommand(step);
}

// ---- button strip ----

void (*TimeCtrlGUIButtons_cls::msfnHideAndShow)() = nullptr;

namespace {
// Each button gets a fresh id, by which a panel can connect a handler to that one button. The
// pictures are added in list order, and the parent window owns the button and deletes it.
BitmapPanel_cls* MakeButton(wxWindow* parent, std::initializer_list<const char*> arts, int w, int h, int border)
{
    auto* b = new BitmapPanel_cls(parent, wxWindow::NewControlId(), wxDefaultPosition, wxSize(w, h));
    for (const char* a : arts)
        b->AddBitmapStr(a);
    b->SetBoarder(border, border);
    return b;
}
}  // namespace

TimeCtrlGUIButtons_cls::TimeCtrlGUIButtons_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos,
                                               wxSize size)
    : TLPanelBase_cls(parent, clock, id, pos, size, false)
{
    mpCKilroy = MakeButton(this, {"wxART_KILROY_HERE", "wxART_KILROY_THERE"}, 16, 16, 2);
    mpCSnapTake = MakeButton(this, {"wxART_SNAP_TAKE"}, 16, 16, 2);
    mpCSnapShow = MakeButton(this, {"wxART_SNAP_SHOW"}, 16, 16, 2);
    mpCSnapShow->mstrArtIDPressed = "wxART_SNAP_SHOW_PUSHED";
    mpCSnapShow->mbCaptureMode = true;
    // The spacer pads the row to the panel's 73 pixels, 16 + 16 + 25 + 16, and so puts the shy
    // switch at the right end.
    auto* spacer = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(25, 16), wxNO_BORDER);
    spacer->SetBackgroundColour(wxColour("WHITE"));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(mpCSnapTake, 0, wxEXPAND);
    sizer->Add(mpCSnapShow, 0, wxEXPAND);
    sizer->Add(spacer, 0, wxEXPAND);
    sizer->Add(mpCKilroy, 0, wxEXPAND);
    SetSizer(sizer);
    SetMinSize(size);
    SetSize(size);
    // wx does not pass mouse events up to a parent by itself, so these handlers rely on
    // BitmapPanel_cls handing its events on.
    Connect(mpCKilroy->GetId(), wxEVT_LEFT_UP, wxMouseEventHandler(TimeCtrlGUIButtons_cls::OnMouseLKilroy));
    Connect(mpCSnapTake->GetId(), wxEVT_LEFT_DOWN, wxMouseEventHandler(TimeCtrlGUIButtons_cls::OnMouseLSnapTake));
    Connect(mpCSnapShow->GetId(), wxEVT_LEFT_DOWN, wxMouseEventHandler(TimeCtrlGUIButtons_cls::OnMouseLSnapShow));
    Connect(mpCSnapShow->GetId(), wxEVT_LEFT_UP, wxMouseEventHandler(TimeCtrlGUIButtons_cls::OnMouseLSnapShowUp));
}

void TimeCtrlGUIButtons_cls::UpdateDisplay()
{
    if (mpCTimeCtrl)
        mpCKilroy->SetStatus(mpCTimeCtrl->mbHideShy ? 1 : 0);
}

void TimeCtrlGUIButtons_cls::ForceUpdateDisplay()
{
    UpdateDisplay();
    mpCKilroy->Refresh(true);
    mpCSnapShow->Refresh(true);
    mpCSnapTake->Refresh(true);
}

// The click toggles the clock's switch, not what the button shows: a time-line refresh queued
// before the click is served between the button's click and this handler and sets the button back.
void TimeCtrlGUIButtons_cls::OnMouseLKilroy(wxMouseEvent&)
{
    if (!mpCTimeCtrl)
        return;
    mpCTimeCtrl->mbHideShy = !mpCTimeCtrl->mbHideShy;
    mpCKilroy->SetStatus(mpCTimeCtrl->mbHideShy ? 1 : 0);
    // The switch is already flipped here, so the re-layout and the refresh both come after the
    // change. With the hook empty the switch still changes, without a re-layout from here.
    if (msfnHideAndShow)
        msfnHideAndShow();
    mpCTimeCtrl->RefreshGUI();
}

void TimeCtrlGUIButtons_cls::OnMouseLSnapTake(wxMouseEvent&)
{
    SendMenuEventToTop(this, MenuCommandId::TakeSnapshot);
}

// Press and release send separate commands, so the receiver can tell when the button is let go.
void TimeCtrlGUIButtons_cls::OnMouseLSnapShow(wxMouseEvent&)
{
    SendMenuEventToTop(this, MenuCommandId::ShowSnapshot);
}

void TimeCtrlGUIButtons_cls::OnMouseLSnapShowUp(wxMouseEvent&)
{
    SendMenuEventToTop(this, MenuCommandId::ShowSnapshotReleased);
}

// ---- zoom strip ----

TimeCtrlGUIZoom_cls::TimeCtrlGUIZoom_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size)
    : TLPanelBase_cls(parent, clock, id, pos, size, false)
{
    mpCZoomIn = MakeButton(this, {"wxART_ZOOM_IN"}, 34, 12, 0);
    mpCZoomOut = MakeButton(this, {"wxART_ZOOM_OUT"}, 34, 12, 0);
    // 5 + 34 + 34 pixels fill the strip's width of 73.
    auto* spacer = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(5, 20), wxNO_BORDER);
    spacer->SetBackgroundColour(wxColour("WHITE"));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(spacer, 0, wxEXPAND);
    sizer->Add(mpCZoomOut, 0, wxEXPAND);
    sizer->Add(mpCZoomIn, 0, wxEXPAND);
    // The strip keeps its 73 x 12 pixels; the spacer's taller height is clipped.
    SetSizer(sizer);
    SetMinSize(size);
    SetSize(size);
    Connect(mpCZoomIn->GetId(), wxEVT_LEFT_UP, wxMouseEventHandler(TimeCtrlGUIZoom_cls::OnMouseLZoomIn));
    Connect(mpCZoomOut->GetId(), wxEVT_LEFT_UP, wxMouseEventHandler(TimeCtrlGUIZoom_cls::OnMouseLZoomOut));
}

// Both zoom buttons use one clock command and differ in its flag: true for in, false for out.
void TimeCtrlGUIZoom_cls::OnMouseLZoomIn(wxMouseEvent&)
{
    if (mpCTimeCtrl)
        mpCTimeCtrl->ExpandAACommand(true);
}

void TimeCtrlGUIZoom_cls::OnMouseLZoomOut(wxMouseEvent&)
{
    if (mpCTimeCtrl)
        mpCTimeCtrl->ExpandAACommand(false);
}
