// Picture-button states, mouse handling and painting; the icon strip selector (see BitmapPanel.h).
#include "WIDGET/BitmapPanel.h"
#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

// Implements a picture button that steps through states and a strip of 20-pixel icon cells with
// one selected. The button's mouse handler changes the pressed flag and the state, asks for a
// repaint and notifies its target; painting then picks the picture from those two values and the
// enabled state. The strip works likewise: a click stores the cell, queues a combo box event to
// the parent and repaints. Setting a value from code repaints but sends no event.
BEGIN_EVENT_TABLE(BitmapPanel_cls, wxPanel)
EVT_PAINT(BitmapPanel_cls::OnPaint)
EVT_MOUSE_EVENTS(BitmapPanel_cls::OnMouse)
EVT_MOUSE_CAPTURE_LOST(BitmapPanel_cls::OnCaptureLost)
END_EVENT_TABLE()

BitmapPanel_cls::BitmapPanel_cls(wxWindow* parent, int id, wxPoint pos, wxSize size)
    : wxPanel(parent, id, pos, size, wxNO_BORDER)
{
    // GetId is used, not the parameter, because wxWidgets replaces wxID_ANY with a generated id.
    Connect(GetId(), wxEVT_KEY_DOWN, wxKeyEventHandler(BitmapPanel_cls::OnKeyDown));
}

BitmapPanel_cls::~BitmapPanel_cls()
{
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
}

void BitmapPanel_cls::SetStatus(unsigned int s)
{
    // The rows set their buttons' states at every frame change: only a new state is drawn.
    if (s == muStatus)
        return;
    muStatus = s;
    Refresh(true);
}

bool BitmapPanel_cls::Enable(bool enable)
{
    // The disabled picture is drawn by this panel: a change of state repaints it.
    if (!wxPanel::Enable(enable))
        return false;
    Refresh(true);
    return true;
}

void BitmapPanel_cls::SetAspect(int orientation, float ratio)
{
    wxSize s = GetSize();
    if (orientation == wxVERTICAL)
        s.x = (int)(s.y * ratio);
    else if (orientation == wxHORIZONTAL)
        s.y = (int)(s.x * ratio);
    else
        return;
    SetMinSize(s);
    SetMaxSize(s);
}

// wxWidgets requires a capturing window to handle this event. The press is forgotten, so a later
// release does not step the state.
void BitmapPanel_cls::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    mbPressed = false;
    Refresh();
}

void BitmapPanel_cls::OnMouse(wxMouseEvent& event)
{
    wxWindow* target = mpCMouseEventTarget ? mpCMouseEventTarget : GetParent();
    const wxEventType type = event.GetEventType();
    // Leaving cancels the press, so a release after coming back does nothing. In capture mode the
    // press is kept, as the panel goes on receiving the mouse outside its area.
    if (type == wxEVT_LEAVE_WINDOW && !mbCaptureMode) {
        mbPressed = false;
        SetBackgroundColour(wxNullColour);
        Refresh();
    }
    if (type == wxEVT_LEFT_DOWN) {
        mbPressed = true;
        if (mbCaptureMode && !HasCapture())
            CaptureMouse();
        SendMouseEvent(target, wxEVT_LEFT_DOWN, GetId());
        Refresh();
    }
    // The capture ends before the target hears of the release.
    if (type == wxEVT_LEFT_UP && mbCaptureMode && HasCapture())
        ReleaseMouse();
    // In a double click the second press arrives as wxEVT_LEFT_DCLICK, which steps the state at
    // once. It also clears the pressed flag, so the release after it does not step again, and two
    // quick clicks make two steps.
    if ((type == wxEVT_LEFT_UP && mbPressed) || type == wxEVT_LEFT_DCLICK) {
        const size_t n = StateCount();
        // The state wraps round: with three states it goes 0, 1, 2, 0. It is set before the events
        // are sent, so their handlers can read the new state.
        muStatus = (n == 0 || muStatus + 1 >= n) ? 0 : muStatus + 1;
        mbPressed = false;
        SetBackgroundColour(wxNullColour);
        Refresh();
        SendMouseEvent(target, wxEVT_LEFT_UP, GetId());
        if (mbButtonMode)
            SendButtonEvent(GetParent(), GetId());
    }
    event.Skip();
}

void BitmapPanel_cls::DrawFrame(wxDC& dc, int w, int h, bool withLabel)
{
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, w - 1, h - 1);
    if (withLabel && !mstrLabel.empty()) {
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(mstrLabel, &tw, &th);
        wxSize cs = GetClientSize();
        dc.DrawText(mstrLabel, (cs.x - tw) / 2, (cs.y - th) / 2);
    }
}

void BitmapPanel_cls::OnPaint(wxPaintEvent& event)
{
    wxPaintDC dc(this);
    const wxSize cs = GetClientSize();
    const wxSize area(cs.x - 2 * miBoarderX, cs.y - 2 * miBoarderY);
    if (!mvCBitmap.empty()) {
        // Bitmaps take precedence over art ids. A disabled button without a valid disabled bitmap
        // falls through to the picture of its state.
        if (!IsEnabled() && mCBitmapDisable.IsOk()) {
            dc.DrawBitmap(mCBitmapDisable, miBoarderX, miBoarderY, true);
        } else if (muStatus < mvCBitmap.size()) {
            const wxBitmap& b = mvCBitmap[muStatus];
            if (b.IsOk())
                dc.DrawBitmap(b, miBoarderX, miBoarderY, true);
            else if (mbFrameMode)
                DrawFrame(dc, cs.x, cs.y, true);
        }
    } else if (!mvstrArtID.empty()) {
        // A disabled button with no disabled art keeps its normal art.
        if (IsEnabled() || mstrArtIDDisable.empty()) {
            if (muStatus < mvstrArtID.size() && !mvstrArtID[muStatus].empty()) {
                wxString id = (mbPressed && !mstrArtIDPressed.empty()) ? mstrArtIDPressed : mvstrArtID[muStatus];
                // Borders can use up the whole panel: width 10 with a border of 5 leaves 0, and no
                // bitmap of that size is requested.
                if (area.x > 0 && area.y > 0) {
                    wxBitmap b = wxArtProvider::GetBitmap(id, wxART_OTHER, area);
                    if (b.IsOk())
                        dc.DrawBitmap(b, miBoarderX, miBoarderY, true);
                }
            } else if (muStatus < mvstrArtID.size() && mbFrameMode) {
                DrawFrame(dc, area.x, area.y, false);
            }
        } else if (area.x > 0 && area.y > 0) {
            wxBitmap b = wxArtProvider::GetBitmap(mstrArtIDDisable, wxART_OTHER, area);
            if (b.IsOk())
                dc.DrawBitmap(b, miBoarderX, miBoarderY, true);
        }
    }
    event.Skip();
}

BEGIN_EVENT_TABLE(IconSelector_cls, wxPanel)
EVT_PAINT(IconSelector_cls::OnPaint)
EVT_MOUSE_EVENTS(IconSelector_cls::OnMouse)
END_EVENT_TABLE()

IconSelector_cls::IconSelector_cls(wxWindow* parent, int id, int value, int count,
                                   std::vector<wxIcon>* icons, wxPoint pos, wxSize size)
    : wxPanel(parent, id, pos, size, wxNO_BORDER | wxTAB_TRAVERSAL)
{
    SetBackgroundColour(wxColour(216, 216, 216));
    // With the custom style the system does not erase the background first, which avoids flicker;
    // OnPaint therefore has to clear the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_CUSTOM);
    miSelected = value;
    miCount = count;
    RemakeImageList(icons);
}

// The cell count follows the icon list, and a null list leaves no cells. The selected index is not
// touched.
void IconSelector_cls::RemakeImageList(std::vector<wxIcon>* icons)
{
    mCImageList.RemoveAll();
    miCount = 0;
    if (icons) {
        for (const wxIcon& ic : *icons)
            mCImageList.Add(ic);
        miCount = (int)icons->size();
    }
    Refresh(false);
}

void IconSelector_cls::SetValueInt(int v)
{
    miSelected = v;
    Refresh(false);
}

int IconSelector_cls::GetSelected(wxMouseEvent& event) const
{
    int cell = event.GetX() / 20;
    // The sign is tested separately because integer division rounds towards zero: x = -5 would
    // otherwise give cell 0. With three cells, x = 45 gives cell 2 and x = 60 gives -1.
    return (event.GetX() >= 0 && cell < miCount) ? cell : -1;
}

wxString IconSelector_cls::GetCounterText() const
{
    return wxString::Format("%d/%d", miSelected, miCount);
}

void IconSelector_cls::OnMouse(wxMouseEvent& event)
{
    if (event.GetEventType() != wxEVT_LEFT_DOWN) {
        event.Skip();
        return;
    }
    int cell = GetSelected(event);
    if (cell >= 0) {
        miSelected = cell;
        if (wxWindow* parent = GetParent()) {
            wxCommandEvent e(wxEVT_COMMAND_COMBOBOX_SELECTED, GetId());
            // The event is queued, so the parent handles it after this handler has finished. It
            // carries only the id; the selected cell has to be read from the control. A click on
            // the cell already selected sends it too.
            parent->GetEventHandler()->AddPendingEvent(e);
        }
        Refresh(false);
    }
    event.Skip();
}

void IconSelector_cls::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (miClientHeight < 0) {
        wxSize cs = GetClientSize();
        miClientWidth = cs.x;
        miClientHeight = cs.y;
    }
    const int y0 = (miClientHeight - 20) / 2;
    dc.SetBackground(wxBrush(wxColour(216, 216, 216)));
    dc.Clear();
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
    dc.DrawRectangle(0, y0, miCount * 20, 20);
    const int images = mCImageList.GetImageCount();
    for (int i = 0; i < miCount; ++i) {
        // Icons are inset by 2 pixels in their cells: cell 3 starts at 60 and its icon at 62,
        // which is why the highlight goes back by 2.
        const int x = 2 + 20 * i;
        if (i == miSelected) {
            dc.SetBrush(wxBrush(wxColour(255, 255, 0)));
            dc.DrawRectangle(x - 2, y0, 20, 20);
        }
        // A single image is repeated in every cell, while a matching count gives each cell its
        // own. With any other count no icons are drawn.
        if (images == 1)
            mCImageList.Draw(0, dc, x, y0 + 2, wxIMAGELIST_DRAW_TRANSPARENT);
        else if (images == miCount)
            mCImageList.Draw(i, dc, x, y0 + 2, wxIMAGELIST_DRAW_TRANSPARENT);
    }
    if (miCount > 0) {
        // The counter starts 24 pixels from the right edge unless the strip reaches that far, and
        // then 4 pixels after the strip. At width 200, five cells give x = 176, while nine cells
        // (183 >= 176) give x = 184.
        int x = miClientWidth - 24;
        if (miCount * 20 + 3 >= miClientWidth - 24)
            x = miCount * 20 + 4;
        dc.DrawText(GetCounterText(), x, (20 - miTextHeight) / 2);
    }
}
