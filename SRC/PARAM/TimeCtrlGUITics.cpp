// The time-line ruler: ticks, current frame, markers and their menu and drags.
#include "PARAM/TimeCtrlGUITics.h"
#include "PARAM/TimeCtrl.h"
#include "WIDGET/WidgetCommon.h"
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include "BASE/MenuCommandId.h"

// The menu entries answer the popup that OnMouse opens on a right press, so their handlers work
// with what that press left behind: the marker index in miDragMode and the pointer position. The
// ids must match those the constructor gives the items, with the four tags in a row.
wxBEGIN_EVENT_TABLE(TimeCtrlGUITics_cls, TLPanelBase_cls)
    EVT_KEY_DOWN(TLPanelBase_cls::OnKeyDown)
    EVT_SIZE(TimeCtrlGUITics_cls::OnSize)
    EVT_PAINT(TimeCtrlGUITics_cls::OnPaint)
    EVT_MOUSE_EVENTS(TimeCtrlGUITics_cls::OnMouse)
    EVT_MENU(6545, TimeCtrlGUITics_cls::OnAddMarker)
    EVT_MENU(6546, TimeCtrlGUITics_cls::OnRemoveMarker)
    EVT_MENU_RANGE(6547, 6550, TimeCtrlGUITics_cls::OnMarkerTag)
wxEND_EVENT_TABLE()

TimeCtrlGUITics_cls::TimeCtrlGUITics_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size)
    : TLPanelBase_cls(parent, clock, id, pos, size, true), Tics_cls(false)
{
    miDragMode = -1;
    mpCMenu = new wxMenu;
    mpCMenu->Append(6545, wxGetTranslation("Add Marker"));
    mpCMenu->Append(6546, wxGetTranslation("Remove Marker"));
    auto* tags = new wxMenu;
    tags->Append(6547, "A");
    tags->Append(6548, "B");
    tags->Append(6549, "C");
    tags->Append(6550, "D");
    mpCMenu->AppendSubMenu(tags, wxGetTranslation("Marker Tag"));
}

// The popup menu belongs to no menu bar, so the panel deletes it; its submenu goes with it.
TimeCtrlGUITics_cls::~TimeCtrlGUITics_cls()
{
    delete mpCMenu;
}

void TimeCtrlGUITics_cls::ForceUpdateDisplay()
{
    wxClientDC dc(this);
    UpdateDisplay(dc);
}

void TimeCtrlGUITics_cls::OnSize(wxSizeEvent& event)
{
    Refresh(false);
    event.Skip();
}

void TimeCtrlGUITics_cls::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    UpdateDisplay(dc);
}

namespace {
constexpr int kFlagWidth = 10;  // a marker's flag, drawn right of its pole
}  // namespace

void TimeCtrlGUITics_cls::DrawMarker(wxDC& dc, int frame, int tag, bool selected)
{
    const int x = PixelOfFrame(frame, miAAMin, miAAMax);
    // A small flag on a pole, tagged with its letter; the selected one is filled.
    dc.SetPen(wxPen(wxColour(0, 96, 192), 1));
    dc.DrawLine(x, 0, x, TLPanelGeom_cls::miHeight);
    dc.SetBrush(selected ? wxBrush(wxColour(255, 200, 0)) : wxBrush(wxColour(160, 210, 255)));
    dc.DrawRectangle(x, 0, kFlagWidth, 9);
    dc.SetFont(*wxSMALL_FONT);
    dc.SetTextForeground(*wxBLACK);
    // The mask keeps the letter within A to D: tag 2 gives C, and a tag of 5 would wrap to 1 and
    // give B.
    dc.DrawText(wxString(wxUniChar('A' + (tag & 3))), x + 2, -2);
}

void TimeCtrlGUITics_cls::UpdateDisplay(wxDC& dc)
{
    if (!mpCTimeCtrl)
        return;
    UpdateTLFrame();
    SetMemberSize(GetClientSize());
    SetParameter(GetClientSize(), static_cast<float>(miAAMin), static_cast<float>(miAAMax), miMargin);
    DrawTics(dc);
    dc.SetPen(*wxRED_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(PixelOfFrame(miFrame, miAAMin, miAAMax), 0, 1, TLPanelGeom_cls::miHeight);
    const auto& markers = mpCTimeCtrl->mvCMarkers;
    for (size_t i = 0; i < markers.size(); ++i)
        DrawMarker(dc, markers[i].miFrame, markers[i].miTag, static_cast<int>(i) == miDragMode);
}

// Leaves the index of the marker under the pointer in miDragMode, or -1 for none. A pole at pixel
// 100 is hit from 97 to 110. The loop runs on after a hit, so where markers overlap the last one
// wins, which is also the one drawn on top.
bool TimeCtrlGUITics_cls::SelectMarker()
{
    miDragMode = -1;
    const auto& markers = mpCTimeCtrl->mvCMarkers;
    for (size_t i = 0; i < markers.size(); ++i) {
        // The pole and its flag, which stands right of the pole (DrawMarker), both pick it.
        const int p = PixelOfFrame(markers[i].miFrame, miAAMin, miAAMax);
        if (p - 3 <= miPointerX && miPointerX <= p + kFlagWidth) {
            miDragMode = static_cast<int>(i);
            miDraggedMarkerFrame = markers[i].miFrame;
        }
    }
    return miDragMode >= 0;
}

void TimeCtrlGUITics_cls::ProcDraggingMarker(bool)
{
    miDraggedMarkerFrame = miFrameUnderPointer;
    // Moves within one frame are skipped; the clock is told again when the pointer reaches another
    // frame.
    if (miDragMode >= 0 && miDraggedMarkerFrame != miAppliedMarkerFrame) {
        mpCTimeCtrl->SetMarkerNative(miDragMode, miDraggedMarkerFrame);
        Refresh(false);
        miAppliedMarkerFrame = miDraggedMarkerFrame;
    }
}

void TimeCtrlGUITics_cls::ProcReleaseMouseMarker()
{
    if (HasCapture()) {
        ReleaseMouse();
        SetCursor(wxNullCursor);
    }
    // The drag has already moved the marker step by step; this sends the whole move once. A marker
    // taken from 20 to 35 gives a command with 35 and 20, while a plain click or a drag back to 20
    // gives none. The index is cleared afterwards because the command needs it.
    if (miDragMode >= 0 && miDraggedMarkerFrame != miFrameAtPress)
        mpCTimeCtrl->SetMarkerCommand(miDragMode, miDraggedMarkerFrame, miFrameAtPress);
    miDragMode = -1;
    Refresh(true);
}

void TimeCtrlGUITics_cls::OnMouse(wxMouseEvent& event)
{
    if (!mpCTimeCtrl) {
        event.Skip();
        return;
    }
    UpdateTLFrame();
    SetMemberSize(GetClientSize());
    SetRegion(miAAMin, miAAMax);
    SetInitValue(event, miWAMin, miWAMax);
    // SelectMarker tests this position, and OnAddMarker reads it again once the menu item is
    // chosen.
    miPointerX = event.GetX();
    miPointerY = event.GetY();
    if (event.LeftDown()) {
        if (SelectMarker()) {
            // The undo value of a move is where the marker stood, which the pointer may miss by
            // a few pixels.
            miFrameAtPress = mpCTimeCtrl->mvCMarkers[miDragMode].miFrame;
            miAppliedMarkerFrame = miFrameAtPress;
            // Capture keeps the drag and its release coming here when the pointer leaves the
            // narrow strip.
            if (!HasCapture())
                CaptureMouse();
            Refresh(true);
        } else {
            WidgetCommon_cls::SendMenuEventToTop(this, MenuCommandId::DeselectObject);
        }
    } else if (event.LeftUp()) {
        ProcReleaseMouseMarker();
    } else if (event.Dragging()) {
        ProcDraggingMarker(event.ControlDown());
    } else if (event.RightDown()) {
        bool hit = SelectMarker();
        miFrameAtPress = miFrameUnderPointer;
        mpCMenu->Enable(6546, hit);
        // Position 2 is the tag submenu, after Add and Remove; an item inserted before it would
        // shift this number.
        mpCMenu->FindItemByPosition(2)->Enable(hit);
        WidgetCommon_cls::ReadySubmenusForClicks(mpCMenu);
        PopupMenu(mpCMenu, miPointerX, miPointerY);
    }
    event.Skip();
}

void TimeCtrlGUITics_cls::OnAddMarker(wxCommandEvent&)
{
    mpCTimeCtrl->AddMarkerCommand(GetFrameFromPosition(miPointerX, miAAMin, miAAMax));
}

void TimeCtrlGUITics_cls::OnRemoveMarker(wxCommandEvent&)
{
    mpCTimeCtrl->RemoveMarkerCommand(miDragMode);
    // After the removal the old index could point at another marker or past the end of the list.
    miDragMode = -1;
}

void TimeCtrlGUITics_cls::OnMarkerTag(wxCommandEvent& event)
{
    // The tag is the item's distance from the first tag id: 6549 gives 2, which DrawMarker shows
    // as C.
    mpCTimeCtrl->SetMarkerTagCommand(miDragMode, event.GetId() - 6547);
    Refresh(false);
}
