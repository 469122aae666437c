// Key forwarding buttons, check box and slider; the row-dragging report list; the single-choice
// question (see ControlsEX.h).
#include "WIDGET/ControlsEX.h"
#include "WIDGET/MyArtProvider.h"
#include <algorithm>
#include <wx/artprov.h>
#include <wx/choicdlg.h>
#include <wx/cursor.h>
#include <wx/listbox.h>
#include <wx/scrolbar.h>

wxButtonEX::wxButtonEX(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxButton(parent, id, label, pos, size, style, validator, name)
{
    Connect(GetId(), wxEVT_KEY_DOWN, wxKeyEventHandler(wxButtonEX::OnKeyDown));
    Connect(GetId(), wxEVT_RIGHT_DOWN, wxMouseEventHandler(wxButtonEX::OnMouse));
}

void wxButtonEX::OnMouse(wxMouseEvent& event)
{
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
    event.Skip();
}

wxBitmapButtonEX::wxBitmapButtonEX(wxWindow* parent, int id, const wxBitmap& bitmap, const wxPoint& pos,
                                   const wxSize& size, long style, const wxValidator& validator,
                                   const wxString& name)
    : wxBitmapButton(parent, id, bitmap, pos, size, style, validator, name)
{
    Connect(GetId(), wxEVT_KEY_DOWN, wxKeyEventHandler(wxBitmapButtonEX::OnKeyDown));
    Connect(GetId(), wxEVT_RIGHT_DOWN, wxMouseEventHandler(wxBitmapButtonEX::OnMouse));
}

void wxBitmapButtonEX::OnMouse(wxMouseEvent& event)
{
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
    event.Skip();
}

wxCheckBoxEX::wxCheckBoxEX(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                           const wxSize& size, long style, const wxValidator& validator,
                           const wxString& name)
    : wxCheckBox(parent, id, label, pos, size, style, validator, name)
{
    Connect(GetId(), wxEVT_KEY_DOWN, wxKeyEventHandler(wxCheckBoxEX::OnKeyDown));
    Connect(GetId(), wxEVT_COMMAND_CHECKBOX_CLICKED, wxCommandEventHandler(wxCheckBoxEX::OnCheckBox));
}

void wxCheckBoxEX::FitLowRow()
{
#ifdef __WXGTK3__
    // The theme pads the button around its 14-pixel mark; a 16-pixel row leaves the mark 12.
    // The mark comes from the icon theme, whose images are kept once drawn: the theme's own mark
    // is an SVG file that the toolkit parses again at every change of the box's state, and the
    // time line's key boxes change as the played clock passes their keys (a few milliseconds a
    // played frame with a dozen rows).
    GTKApplyCssStyle("checkbutton { padding: 0; min-height: 0; } check { margin: 0; } "
                     "check:checked { -gtk-icon-source: -gtk-icontheme(\"object-select-symbolic\"); }");
    InvalidateBestSize();
#endif
}

void wxCheckBoxEX::OnCheckBox(wxCommandEvent& event)
{
    if (wxValidator* v = GetValidator())
        v->TransferFromWindow();
    event.Skip();
}

wxSliderEX::wxSliderEX(wxWindow* parent, int id, int value, int minValue, int maxValue,
                       const wxPoint& pos, const wxSize& size, long style, const wxValidator& validator,
                       const wxString& name)
    : wxSlider(parent, id, value, minValue, maxValue, pos, size, style, validator, name)
{
    Connect(GetId(), wxEVT_KEY_DOWN, wxKeyEventHandler(wxSliderEX::OnKeyDown));
}

void wxSliderEX::OnKeyDown(wxKeyEvent& event)
{
    // Keys never move the slider; they go to the parent (the skip target is not consulted).
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    event.SetId(parent->GetId());
    parent->GetEventHandler()->AddPendingEvent(event);
}

int wxListCtrlEX::msCursor = 0;

BEGIN_EVENT_TABLE(wxListCtrlEX, wxListCtrl)
EVT_MOUSE_EVENTS(wxListCtrlEX::OnMouse)
END_EVENT_TABLE()

wxListCtrlEX::wxListCtrlEX(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style, wxDefaultValidator, wxListCtrlNameStr)
{
    Connect(GetId(), wxEVT_COMMAND_LIST_KEY_DOWN, wxListEventHandler(wxListCtrlEX::OnListKeyDown));
}

void wxListCtrlEX::AddListItem(int row, std::vector<wxString> texts)
{
    if (texts.empty())
        return;  // the first text is required
    long at = row;
    if (row == -1) {
        long sel = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        at = sel >= 0 ? sel : GetItemCount();
    }
    long index = InsertItem(at, texts[0]);
    if (index < 0)
        return;
    SetItemData(index, 0);
    for (size_t c = 1; c < texts.size(); ++c)
        SetItem(index, (int)c, texts[c]);
}

void wxListCtrlEX::SetListItem(int row, std::vector<wxString> texts)
{
    // The lists are refreshed whole (a project read refreshes every binding): a cell that shows
    // its text already is left alone, since each set lays the generic list out again.
    const bool exists = row >= 0 && row < GetItemCount();
    for (size_t c = 0; c < texts.size(); ++c)
        if (!exists || GetItemText(row, (int)c) != texts[c])
            SetItem(row, (int)c, texts[c], -1);
}

void wxListCtrlEX::OnListKeyDown(wxListEvent& event)
{
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
}

void wxListCtrlEX::SetRowsWhite()
{
    for (int r = 0; r < GetItemCount(); ++r)
        if (GetItemBackgroundColour(r) != *wxWHITE)
            SetItemBackgroundColour(r, *wxWHITE);
}

void wxListCtrlEX::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    int flags = 0;
    const long hit = HitTest(event.GetPosition(), flags);
    bool handledCursor = false;
    if (type == wxEVT_LEFT_DOWN)
        miDragSourceRow = (int)hit;
    if (type == wxEVT_LEFT_UP && miDragSourceRow != -1)
        miDropTargetRow = hit >= 0 ? (int)hit : GetItemCount() - 1;
    if (type == wxEVT_MOTION && event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        handledCursor = true;
        if (event.LeftIsDown() && msCursor == 0) {
            wxBitmap b = wxArtProvider::GetBitmap(wxART_DRAG_ITEM, wxART_OTHER, wxDefaultSize);
            if (b.IsOk())
                SetCursor(wxCursor(b.ConvertToImage()));
            msCursor = 1;
        }
        const wxColour hover(255, 255, 216);
        for (int r = 0; r < GetItemCount(); ++r) {
            const wxColour want = (r == hit) ? hover : *wxWHITE;
            if (GetItemBackgroundColour(r) != want)
                SetItemBackgroundColour(r, want);
        }
    }
    if (!handledCursor && msCursor == 1) {
        SetCursor(wxNullCursor);
        msCursor = 0;
    }
    if (type == wxEVT_LEFT_UP || type == wxEVT_LEAVE_WINDOW)
        SetRowsWhite();
    if (type == wxEVT_RIGHT_DOWN || type == wxEVT_LEFT_UP) {
        if (wxWindow* parent = GetParent()) {
            wxMouseEvent copy(event);
            copy.SetId(GetId());
            parent->GetEventHandler()->AddPendingEvent(copy);
        }
        return;
    }
    event.Skip();
}

wxString SingleChoiceEX(const wxString& message, const wxString& caption, const wxArrayString& choices,
                        wxWindow* parent, wxSize size)
{
    wxSingleChoiceDialog dialog(parent, message, caption, choices);
    // GTK's least length of a vertical scroll bar (its arrows and slider), measured once.
    static int barLength = 0;
    if (barLength == 0) {
        auto* probe = new wxScrollBar(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        probe->Hide();
        barLength = std::max(1, probe->GetBestSize().y);
        probe->Destroy();
    }
    for (wxWindow* child : dialog.GetChildren())
        if (auto* list = dynamic_cast<wxListBox*>(child)) {
            const wxSize best = list->GetBestSize();
            // The bar stands inside the list's frame and margins: twice its least length is room
            // for all of them (a 70-pixel list was too low for a 46-pixel bar, 75 was enough).
            list->SetMinSize(wxSize(best.x, std::max(best.y, 2 * barLength)));
        }
    dialog.GetSizer()->SetSizeHints(&dialog);
    const wxSize least = dialog.GetSize();
    dialog.SetSize(std::max(least.x, size.x), std::max(least.y, size.y));
    dialog.Centre();
    return dialog.ShowModal() == wxID_OK ? dialog.GetStringSelection() : wxString();
}
