// Tab order, commit-on-key handling of text and spin fields, clickable labels (see TextCtrlEX.h).
#include "WIDGET/TextCtrlEX.h"
#include <algorithm>

// Ctrl counts as backwards too, so Ctrl+Tab goes the same way as Shift+Tab, both in the explicit
// lists and in the fallback to Navigate.
bool TabCtrl_cls::IsBackwards(const wxKeyEvent& event)
{
    return event.ShiftDown() || event.ControlDown();
}

// Takes the first usable entry of the list rather than cycling through it: null and hidden windows
// are passed over, so a panel can list alternatives of which one is shown at a time. An empty list
// gives false, and the callers then fall back to wxWidgets' own navigation.
bool TabCtrl_cls::OnCharTab(wxKeyEvent& event)
{
    const std::vector<wxWindow*>& list = IsBackwards(event) ? mvpPrev : mvpNext;
    for (wxWindow* w : list) {
        if (w && w->IsShownOnScreen()) {
            w->SetFocus();
            return true;
        }
    }
    return false;
}

TextCtrlEX_cls::TextCtrlEX_cls(wxWindow* parent, int id, wxString value, wxPoint pos, wxSize size,
                               long style)
    : wxTextCtrl(parent, id, value, pos, size, style | wxWANTS_CHARS)
{
    // The id is read back because wxID_ANY is replaced by a generated one during creation. The
    // wxWANTS_CHARS style above lets Tab and Enter reach OnChar instead of being used up by the
    // dialog's navigation.
    const int myId = GetId();
    Connect(myId, wxEVT_SET_FOCUS, wxFocusEventHandler(TextCtrlEX_cls::OnSetFocus));
    Connect(myId, wxEVT_KILL_FOCUS, wxFocusEventHandler(TextCtrlEX_cls::OnKillFocus));
    Connect(myId, wxEVT_KEY_DOWN, wxKeyEventHandler(TextCtrlEX_cls::OnKeyDown));
    Connect(myId, wxEVT_LEFT_DOWN, wxMouseEventHandler(TextCtrlEX_cls::OnLeftDown));
    Connect(myId, wxEVT_CHAR, wxKeyEventHandler(TextCtrlEX_cls::OnChar));
}

// The event is posted when Tab goes down, and after Enter when mbNavigateAfterEnter is set. The
// target is held by plain pointer and not owned, so it has to live as long as the field can still
// receive keys.
void TextCtrlEX_cls::SetEventOnTab(wxWindow* target, short type, int id)
{
    mpEventTarget = target;
    miEventType = type;
    miEventId = id;
    mbEventOnTab = true;
}

void TextCtrlEX_cls::PostEnterToParent()
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    // A local event is enough here, because AddPendingEvent queues a clone. The parent sees it
    // after the current handler has returned, and tells the fields apart by the id.
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(GetId());
    enter.SetEventObject(this);
    parent->GetEventHandler()->AddPendingEvent(enter);
}

void TextCtrlEX_cls::OnSetFocus(wxFocusEvent& event)
{
    SelectAll();
    event.Skip();
}

void TextCtrlEX_cls::OnKillFocus(wxFocusEvent& event)
{
    // Cleared before the commit, so that code reached from UpdateValueFromText already finds the
    // field no longer being edited and may refresh it.
    mbEditing = false;
    UpdateValueFromText(true);
    event.Skip();
}

// One pointer shared by all text fields: OnKeyDown sets it, CommitTypedText consumes it and the
// destructor clears it. Losing the focus leaves it set.
TextCtrlEX_cls* TextCtrlEX_cls::mspCLastTyped = nullptr;

TextCtrlEX_cls::~TextCtrlEX_cls()
{
    // Without this, CommitTypedText could reach a field that was destroyed after its last key.
    if (mspCLastTyped == this)
        mspCLastTyped = nullptr;
}

void TextCtrlEX_cls::CommitTypedText()
{
    TextCtrlEX_cls* field = mspCLastTyped;
    // Cleared before the event goes out, so one typed text is handed over once, and a nested call
    // during the commit finds nothing to do.
    mspCLastTyped = nullptr;
    wxWindow* parent = field ? field->GetParent() : nullptr;
    if (!parent)
        return;
    // At once, not queued: a commit the focus loss queued would come after the frame change.
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(field->GetId());
    enter.SetEventObject(field);
    parent->GetEventHandler()->ProcessEvent(enter);
}

// A click marks the field as edited but does not make it the last typed one, since it changes no
// text.
void TextCtrlEX_cls::OnLeftDown(wxMouseEvent& event)
{
    mbEditing = true;
    event.Skip();
}

void TextCtrlEX_cls::OnKeyDown(wxKeyEvent& event)
{
    // A command key (Ctrl+Z, a menu shortcut) is no edit of the text; a typed or pasted text
    // shows as a text that differs from the one shown.
    if (event.GetKeyCode() != WXK_TAB && !event.ControlDown() && !event.AltDown())
        mbEditing = true;
    // A paste too may leave a text to commit (an unchanged text commits nothing).
    if (event.GetKeyCode() != WXK_TAB)
        mspCLastTyped = this;
    // Skipping lets wxWidgets go on to produce the character event, on which OnChar does the
    // actual commit and focus move.
    event.Skip();
    if (event.GetKeyCode() == WXK_TAB && mbEventOnTab && mpEventTarget) {
        wxCommandEvent e(miEventType, miEventId);
        mpEventTarget->GetEventHandler()->AddPendingEvent(e);
    }
}

void TextCtrlEX_cls::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Tab is handled in a fixed order: commit, explicit tab list, then a literal tab for
    // wxTE_PROCESS_TAB fields or default navigation. The event is not skipped, so the native
    // control does not act on it a second time.
    if (key == WXK_TAB) {
        if (mbUpdateOnTab)
            UpdateValueFromText(true);
        if (OnCharTab(event))
            return;
        if (GetWindowStyle() & wxTE_PROCESS_TAB)
            WriteText("\t");
        else
            Navigate(IsBackwards(event) ? wxNavigationKeyEvent::IsBackward
                                        : wxNavigationKeyEvent::IsForward);
        return;
    }
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        if (wxWindow* parent = GetParent()) {
            // The copy carries this field's id and is only queued, so the commit below has run by
            // the time the parent handles it.
            wxKeyEvent copy(event);
            copy.SetId(GetId());
            parent->GetEventHandler()->AddPendingEvent(copy);
        }
        if (mbUpdateOnEnter)
            UpdateValueFromText(true);
        // Moving on consumes the Enter. Otherwise the event is skipped below and the native
        // control gets it too.
        if (mbNavigateAfterEnter) {
            Navigate(wxNavigationKeyEvent::IsForward);
            if (mbEventOnTab && mpEventTarget) {
                wxCommandEvent e(miEventType, miEventId);
                mpEventTarget->GetEventHandler()->AddPendingEvent(e);
            }
            return;
        }
        event.Skip();
        return;
    }
    event.Skip();
}

SpinCtrlEX_cls::SpinCtrlEX_cls(wxWindow* parent, int id, wxString value, wxPoint pos, wxSize size,
                               long style, int min, int max)
    // Made at the toolkit's own width first: a narrower field would be laid out once, cut.
    : wxSpinCtrl(parent, id, value, pos, wxSize(-1, size.y), style | wxWANTS_CHARS, min, max, 0, "wxSpinCtrl"),
      miRequestedWidth(size.x)
{
    // The base was created with width -1, so the width the caller asked for is applied only here,
    // from miRequestedWidth.
    FitToolkitWidth();
    const int myId = GetId();
    Connect(myId, wxEVT_SET_FOCUS, wxFocusEventHandler(SpinCtrlEX_cls::OnSetFocus));
    Connect(myId, wxEVT_KILL_FOCUS, wxFocusEventHandler(SpinCtrlEX_cls::OnKillFocus));
    Connect(myId, wxEVT_SPINCTRL, wxSpinEventHandler(SpinCtrlEX_cls::OnSpin));
    Connect(myId, wxEVT_KEY_DOWN, wxKeyEventHandler(SpinCtrlEX_cls::OnKeyDown));
    Connect(myId, wxEVT_CHAR, wxKeyEventHandler(SpinCtrlEX_cls::OnChar));
}

// GTK draws a spin field no narrower than the digits of its range beside its two buttons: a
// requested width below that would cut the field and make the toolkit complain at each layout.
void SpinCtrlEX_cls::FitToolkitWidth()
{
    // A negative width means the caller left it to the toolkit, and the size from creation stays.
    if (miRequestedWidth < 0)
        return;
    // Drops the cached best size, so a range changed since the last call is measured anew. The
    // wider of the two widths wins: a request of 50 against a best width of 90 gives 90, a request
    // of 120 stays 120. The minimum size keeps sizers from shrinking it again.
    InvalidateBestSize();
    const int width = std::max(miRequestedWidth, GetBestSize().x);
    SetMinSize(wxSize(width, -1));
    SetSize(wxSize(width, GetSize().y));
}

void SpinCtrlEX_cls::PostEnterToParent()
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(GetId());
    enter.SetEventObject(this);
    parent->GetEventHandler()->AddPendingEvent(enter);
}

void SpinCtrlEX_cls::OnSetFocus(wxFocusEvent& event)
{
    // The pair -1, -1 selects the whole text, so typing replaces the old number.
    SetSelection(-1, -1);
    event.Skip();
}

void SpinCtrlEX_cls::OnKillFocus(wxFocusEvent& event)
{
    UpdateValueFromText(true);
    event.Skip();
}

// Each step of the arrows is committed at once, without waiting for Enter or focus loss.
void SpinCtrlEX_cls::OnSpin(wxSpinEvent& event)
{
    event.Skip();
    UpdateValueFromText(true);
}

void SpinCtrlEX_cls::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

void SpinCtrlEX_cls::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_TAB) {
        if (mbUpdateOnTab)
            UpdateValueFromText(true);
        if (OnCharTab(event))
            return;
        Navigate(IsBackwards(event) ? wxNavigationKeyEvent::IsBackward
                                    : wxNavigationKeyEvent::IsForward);
        return;
    }
    // With the hook on, a space is never typed into the number: it goes to the parent under this
    // field's id, and the text is selected again.
    if (key == WXK_SPACE && mbHookSpace) {
        SetSelection(-1, -1);
        if (wxWindow* parent = GetParent()) {
            wxKeyEvent copy(event);
            copy.SetId(GetId());
            parent->GetEventHandler()->AddPendingEvent(copy);
        }
        return;
    }
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Commits before the Enter is queued, so the parent finds the new value when it handles
        // the key.
        UpdateValueFromText(true);
        if (wxWindow* parent = GetParent()) {
            wxKeyEvent copy(event);
            copy.SetId(GetId());
            parent->GetEventHandler()->AddPendingEvent(copy);
        }
        if (mbUpdateOnEnter)
            UpdateValueFromText(true);
        if (mbNavigateAfterEnter)
            Navigate(wxNavigationKeyEvent::IsForward);
        return;
    }
    event.Skip();
}

wxStaticTextEX::wxStaticTextEX(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name)
    : wxStaticText(parent, id, label, pos, size, style, name)
{
    const int myId = GetId();
    Connect(myId, wxEVT_LEFT_DOWN, wxMouseEventHandler(wxStaticTextEX::OnMouse));
    Connect(myId, wxEVT_RIGHT_DOWN, wxMouseEventHandler(wxStaticTextEX::OnMouse));
    Connect(myId, wxEVT_LEFT_DCLICK, wxMouseEventHandler(wxStaticTextEX::OnMouse));
    Connect(myId, wxEVT_RIGHT_DCLICK, wxMouseEventHandler(wxStaticTextEX::OnMouse));
}

void wxStaticTextEX::OnMouse(wxMouseEvent& event)
{
    // wxWidgets does not pass mouse events up to the parent, so a copy is queued there under the
    // label's id. Its coordinates remain relative to the label, not to the parent.
    if (wxWindow* parent = GetParent()) {
        wxMouseEvent copy(event);
        copy.SetId(GetId());
        parent->GetEventHandler()->AddPendingEvent(copy);
    }
    event.Skip();
}
