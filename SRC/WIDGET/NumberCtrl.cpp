// Commit rules of the entry fields, list field keys and slider undo blocks (see NumberCtrl.h).
#include "WIDGET/NumberCtrl.h"
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

// Commits what the user typed or dragged: text fields check, limit and rewrite their text and then
// tell the parent with a synthetic Return key, while sliders gather a drag into one undo block.
// UpdateValueFromText is the commit point of the text fields; in number fields an entry with an
// operator goes through the shared evaluator, and a refused entry brings back the last accepted
// text. The number getters parse the visible text again, so the text has to carry the committed
// value. Notifications are queued, so a commit can finish updating its own state first.
static NumberFieldEvaluator sEvaluator = nullptr;

void SetNumberFieldEvaluator(NumberFieldEvaluator evaluator)
{
    sEvaluator = evaluator;
}

// A sign counts as an operator as well, so "-5" and "1e-3" also go to the evaluator.
bool IsNumberFieldExpression(const wxString& text)
{
    for (wxUniChar c : text)
        if (c == '+' || c == '-' || c == '*' || c == '/')
            return true;
    return false;
}

// With no evaluator set, the leading number is taken and the call succeeds. On false, the callers
// show why and drop value.
bool EvaluateNumberField(const wxString& expression, double& value, wxString& why)
{
    if (!sEvaluator) {
        value = wxAtof(expression);
        return true;
    }
    return sEvaluator(expression, value, why);
}

bool IsStorableNumber(double value, bool doublePrecision, wxString& why)
{
    if (!std::isfinite(value)) {
        why = wxString::Format("%g is not a finite number. The field keeps its value.", value);
        return false;
    }
    // Tested on the double before it is narrowed: 1e39 is finite here but exceeds the largest
    // float, about 3.4e38.
    if (!doublePrecision && std::fabs(value) > std::numeric_limits<float>::max()) {
        why = wxString::Format("%g is too large for this field (at most %g in size). The field keeps its value.",
                               value, static_cast<double>(std::numeric_limits<float>::max()));
        return false;
    }
    return true;
}

void RefuseTypedNumber(wxTextCtrl* field, const wxString& shown, const wxString& why)
{
    // ChangeValue sends no text event, so putting the old text back does not look like typing to a
    // handler.
    field->ChangeValue(shown);
    field->SetInsertionPointEnd();
    MsgBoxDeferral_cls afterTheCommit;
    MsgBox(field, why, wxString("Error!"));
}

static wxString FirstLine(const wxString& text)
{
    int nl = text.Find('\n');
    return nl == wxNOT_FOUND ? text : text.Left(nl);
}

// Key events do not climb to parent windows by themselves, so this one is addressed to the parent
// and carries the field's id and object. It is queued and not processed at once, which lets
// callers update their last-value members after this call.
static void PostEnter(wxWindow* field)
{
    wxWindow* parent = field->GetParent();
    if (!parent)
        return;
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(field->GetId());
    enter.SetEventObject(field);
    parent->GetEventHandler()->AddPendingEvent(enter);
}

AtoSTextCtrl_cls::AtoSTextCtrl_cls(wxWindow* parent, int id, wxString value, wxPoint pos, wxSize size,
                                   long style)
    : TextCtrlEX_cls(parent, id, value, pos, size, style)
{
}

// Only a line that differs from the last committed one is reported. mstrLast is updated even when
// notify is false, so a silent commit becomes the new basis for comparison.
void AtoSTextCtrl_cls::UpdateValueFromText(bool notify)
{
    wxString line = FirstLine(wxTextCtrl::GetValue());
    if (notify && line != mstrLast)
        PostEnter(this);
    mstrLast = line;
}

AtofTextCtrl_cls::AtofTextCtrl_cls(wxWindow* parent, int id, float value, wxPoint pos, wxSize size)
    : TextCtrlEX_cls(parent, id, FormatG(value), pos, size, 0), mdLast(value), mstrShown(FormatG(value))
{
}

wxString AtofTextCtrl_cls::FormatG(double v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%g", v);
    return wxString(buf);
}

// Tries 15 digits first and falls back to 17, which are enough to read back any finite double
// unchanged. 0.1 stays "0.1", while the sum 0.1 + 0.2 prints as "0.3", fails the comparison and
// becomes "0.30000000000000004".
wxString AtofTextCtrl_cls::FormatExact(double v)
{
    char buf[40];
    snprintf(buf, sizeof buf, "%.15g", v);
    if (std::strtod(buf, nullptr) != v)
        snprintf(buf, sizeof buf, "%.17g", v);
    return wxString(buf);
}

// Text without a leading number reads as 0, so an empty field is taken as 0 here, whereas
// AtoiTextCtrl_cls refuses it.
double AtofTextCtrl_cls::ReadLeadingNumber(const wxString& text)
{
    // wxAtof reads in the C library's locale; a decimal comma of the user's locale is accepted too.
    wxString s = FirstLine(text);
    return wxAtof(s);
}

float AtofTextCtrl_cls::GetValueFloat() const
{
    return (float)ReadLeadingNumber(wxTextCtrl::GetValue());
}

double AtofTextCtrl_cls::GetValueDouble() const
{
    double v = ReadLeadingNumber(wxTextCtrl::GetValue());
    return mbDouble ? v : (double)(float)v;
}

// Sets the text and mstrShown together, so an entry refused later falls back to this value.
void AtofTextCtrl_cls::ShowValue(double v)
{
    mstrShown = mbDouble ? FormatExact(v) : FormatG(v);
    ChangeValue(mstrShown);
}

void AtofTextCtrl_cls::SetValueFloat(float x)
{
    ShowValue(x);
}

void AtofTextCtrl_cls::SetValueDouble(double x)
{
    ShowValue(x);
}

// The order matters: evaluate, check, narrow to float, limit, then record. Narrowing before the
// check could turn a large number into infinity, and recording before it would lose the text that
// a refusal restores.
void AtofTextCtrl_cls::UpdateValueFromText(bool notify)
{
    wxString line = FirstLine(wxTextCtrl::GetValue());
    double v = ReadLeadingNumber(line);
    const bool expression = IsNumberFieldExpression(line);
    wxString why;
    if ((expression && !EvaluateNumberField(line, v, why)) || !IsStorableNumber(v, mbDouble, why)) {
        RefuseTypedNumber(this, mstrShown, why);
        return;
    }
    if (expression) {
        if (!mbDouble)
            v = (double)(float)v;
        ChangeValue(mbDouble ? FormatExact(v) : FormatG(v));
        // The %g text keeps six digits, so the value is read back from it: a result of 2/3 shows
        // as 0.666667, and that is what gets committed. Otherwise mdLast would differ from what
        // the getters parse.
        if (!mbDouble)
            v = (double)(float)ReadLeadingNumber(wxTextCtrl::GetValue());
        SetInsertionPointEnd();
    } else if (!mbDouble) {
        v = (double)(float)v;
    }
    // A range of 0 to 0 means no limits. With 0 and 10, an entry of 12 becomes 10 and a result of
    // -3 becomes 0.
    if (mdMin != 0 || mdMax != 0) {
        if (v < mdMin)
            v = mbDouble ? mdMin : (double)(float)mdMin;
        if (v > mdMax)
            v = mbDouble ? mdMax : (double)(float)mdMax;
        ChangeValue(mbDouble ? FormatExact(v) : FormatG(v));
    }
    mstrShown = FirstLine(wxTextCtrl::GetValue());
    // A value equal to the last committed one is not reported. NaN is tested by name, so it counts
    // as a change.
    const bool changed = std::isnan(v) || std::isnan(mdLast) || v != mdLast;
    if (notify && changed) {
        PostEnter(this);
        printf("Send RETURN\n");
    }
    mdLast = v;
}

AtoiTextCtrl_cls::AtoiTextCtrl_cls(wxWindow* parent, int id, int value, wxPoint pos, wxSize size)
    : TextCtrlEX_cls(parent, id, wxString::Format("%d", value), pos, size, 0),
      mstrShown(wxString::Format("%d", value))
{
}

// strtoll stops at the first character that does not fit an integer, gives 0 when there is no
// number, and stays at the limits of long long on overflow.
long long AtoiTextCtrl_cls::ReadLeadingInteger(const wxString& text)
{
    wxString line = FirstLine(text);
    const std::string ascii = line.ToStdString(wxConvLibc);
    return std::strtoll(ascii.c_str(), nullptr, 10);
}

long long AtoiTextCtrl_cls::GetValueInt64() const
{
    return ReadLeadingInteger(wxTextCtrl::GetValue());
}

void AtoiTextCtrl_cls::SetValueInt(long long v)
{
    mstrShown = wxString::Format("%lld", v);
    ChangeValue(mstrShown);
}

// Writes value only on success and why only on refusal.
bool AtoiTextCtrl_cls::ReadTypedInteger(const wxString& text, long long& value, wxString& why, long long lowest,
                                        long long highest)
{
    // The leading number as a float reads what strtoll would cut short or wrap ("1e39",
    // "99999999999", "inf"): such a text is refused, never stored as some other number.
    const wxString line = FirstLine(text);
    const std::string ascii = line.ToStdString(wxConvLibc);
    const char* begin = ascii.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin) {
        why = wxString::Format("\"%s\" is not a number. The field keeps its value.", line);
        return false;
    }
    if (!std::isfinite(v)) {
        why = wxString::Format("%s is not a finite number. The field keeps its value.", line);
        return false;
    }
    // The fraction is dropped toward zero before the range test, so 7.9 passes as 7 in a field
    // whose highest value is 7.
    const double t = std::trunc(v);
    // Compared as doubles: 2^63 itself is out, as it must be for a 64-bit field.
    if (t < (double)lowest || t >= (double)highest + 1.0) {
        why = wxString::Format("%s is too large for this field (from %lld to %lld). The field keeps its value.", line,
                               lowest, highest);
        return false;
    }
    value = (long long)t;
    return true;
}

// Unlike the float field, this one posts Return on every accepted commit with notify set, whether
// or not the number changed.
void AtoiTextCtrl_cls::UpdateValueFromText(bool notify)
{
    wxString line = FirstLine(wxTextCtrl::GetValue());
    long long typed = 0;
    wxString why;
    if (IsNumberFieldExpression(line)) {
        double value = 0;
        if (!EvaluateNumberField(line, value, why)) {
            RefuseTypedNumber(this, mstrShown, why);
            return;
        }
        // The result goes back through text so that it meets the same checks as a typed number:
        // 3.5 is kept as 3, and infinity is refused.
        if (!ReadTypedInteger(AtofTextCtrl_cls::FormatExact(value), typed, why, mllLowest, mllHighest)) {
            RefuseTypedNumber(this, mstrShown, why);
            return;
        }
        ChangeValue(wxString::Format("%lld", typed));
        SetInsertionPointEnd();
    } else if (!ReadTypedInteger(line, typed, why, mllLowest, mllHighest)) {
        RefuseTypedNumber(this, mstrShown, why);
        // GetValueInt64 would read "1e3" as 1, so any text that is not already the plain integer
        // is rewritten. Spaces around the number do not count as a difference.
        return;
    } else if (wxString::Format("%lld", typed) != line.Strip(wxString::both)) {
        ChangeValue(wxString::Format("%lld", typed));  // "1e3" shows as the 1000 it stores
    }
    long long v = typed;
    // Here -1 to -1 means no limits, unlike 0 to 0 in the float field; a range of 0 to 0 would
    // hold this field at 0.
    if (!(mllMin == -1 && mllMax == -1)) {
        if (v < mllMin)
            v = mllMin;
        if (v > mllMax)
            v = mllMax;
        ChangeValue(wxString::Format("%lld", v));
    }
    mstrShown = FirstLine(wxTextCtrl::GetValue());
    if (notify)
        PostEnter(this);
}

AtoiSpinCtrl_cls::AtoiSpinCtrl_cls(wxWindow* parent, int id, int value, wxPoint pos, wxSize size)
    : SpinCtrlEX_cls(parent, id, wxString::Format("%d", value), pos, size, wxSP_ARROW_KEYS, -99999, 99999)
{
    wxSpinCtrl::SetValue(value);
}

// No text is parsed here: wxSpinCtrl keeps the value itself, so the commit is just the
// notification.
void AtoiSpinCtrl_cls::UpdateValueFromText(bool notify)
{
    if (notify)
        PostEnterToParent();
}

void AtoiSpinCtrl_cls::SetRange(int min, int max)
{
    miMin = min;
    miMax = max;
    wxSpinCtrl::SetRange(min, max);
    FitToolkitWidth();  // the field's width follows the digits of the range
}

void AtoiSpinCtrl_cls::SetValueInt(int v)
{
    wxSpinCtrl::SetValue(v);
}

AtoiComboCtrl_cls::AtoiComboCtrl_cls(wxWindow* parent, int id, wxString value, unsigned count,
                                     wxString* labels, wxSize size)
    : wxComboBox(parent, id, value, wxDefaultPosition, size, (int)count, labels,
                 wxCB_READONLY | wxCB_DROPDOWN | wxWANTS_CHARS)
{
    // The labels are copied because GetValueInt finds the index by comparing the shown text with
    // them.
    for (unsigned i = 0; i < count; ++i)
        mvstrLabel.push_back(labels[i]);
    muCount = count;
    // GetId() is asked after creation because an id of wxID_ANY is replaced by a generated one,
    // and the handlers must be bound to that.
    Connect(GetId(), wxEVT_CHAR, wxKeyEventHandler(AtoiComboCtrl_cls::OnChar));
    Connect(GetId(), wxEVT_KEY_DOWN, wxKeyEventHandler(AtoiComboCtrl_cls::OnKeyDown));
}

// The control's value is the position of the shown label. With equal labels the lowest index is
// returned, and -1 means no label matches.
int AtoiComboCtrl_cls::GetValueInt() const
{
    const wxString text = wxComboBox::GetValue();
    for (unsigned i = 0; i < muCount && i < mvstrLabel.size(); ++i)
        if (mvstrLabel[i] == text)
            return (int)i;
    return -1;
}

// An index past the end is ignored; so is a negative int, which becomes a huge number when
// converted to unsigned.
void AtoiComboCtrl_cls::SetValueInt(unsigned index)
{
    if (index < muCount && index < mvstrLabel.size() && wxComboBox::GetValue() != mvstrLabel[index])
        SetSelection((int)index);
}

// The label copy, the count and the list of the combo box have to grow together, or GetValueInt
// and SetSelection would disagree about an index. Clear keeps the same rule.
void AtoiComboCtrl_cls::Append(const wxString& label)
{
    mvstrLabel.push_back(label);
    ++muCount;
    wxComboBox::Append(label);
}

void AtoiComboCtrl_cls::Clear()
{
    mvstrLabel.clear();
    muCount = 0;
    wxComboBox::Clear();
}

// wxWANTS_CHARS delivers Tab to the control, so the focus has to be moved by hand unless OnCharTab
// reports the key as handled. Tab is not skipped in either case.
void AtoiComboCtrl_cls::OnChar(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_TAB) {
        if (!OnCharTab(event))
            Navigate(IsBackwards(event) ? wxNavigationKeyEvent::IsBackward
                                        : wxNavigationKeyEvent::IsForward);
        return;
    }
    event.Skip();
}

void AtoiComboCtrl_cls::OnKeyDown(wxKeyEvent& event)
{
    // Shortcut keys reach the input panel; Tab stays with the control.
    wxWindow* parent = GetParent();
    if (event.GetModifiers() == wxMOD_NONE) {
        // A plain key works in both places: Skip lets the combo box act on it, and the parent gets
        // a queued copy.
        event.Skip();
        if (event.GetKeyCode() != WXK_TAB && parent)
            parent->GetEventHandler()->AddPendingEvent(event);
        return;
    }
    if (event.GetKeyCode() == WXK_TAB) {
        event.Skip();
        return;
    }
    // Without Skip, a key with a modifier goes to the parent and the combo box does not act on it
    // too.
    if (parent)
        parent->GetEventHandler()->AddPendingEvent(event);
}

SliderInt_cls::SliderInt_cls(wxWindow* parent, int id, int value, int min, int max, wxPoint pos,
                             wxSize size)
    : wxSliderEX(parent, id, value, min, max, pos, size, 0, wxDefaultValidator, "slider"),
      miClampMin(min), miClampMax(max)
{
    SetPageSize(1);
    const int myId = GetId();
    Connect(myId, wxEVT_SCROLL_CHANGED, wxScrollEventHandler(SliderInt_cls::OnScrollChanged));
    Connect(myId, wxEVT_SCROLL_THUMBTRACK, wxScrollEventHandler(SliderInt_cls::OnThumbTrack));
    Connect(myId, wxEVT_SCROLL_THUMBRELEASE, wxScrollEventHandler(SliderInt_cls::OnThumbRelease));
    Connect(myId, wxEVT_SHOW, wxShowEventHandler(SliderInt_cls::OnShow));
    Connect(myId, wxEVT_MOUSE_CAPTURE_LOST, wxMouseCaptureLostEventHandler(SliderInt_cls::OnCaptureLost));
}

SliderInt_cls::~SliderInt_cls()
{
    CloseUndoBlock();
}

// Limits of 0 to 0 switch this off. Otherwise the position moves to the nearer limit, so 12 within
// 0 to 10 becomes 10, and a position already inside is not set again.
void SliderInt_cls::Clamp()
{
    if (miClampMin == 0 && miClampMax == 0)
        return;
    int v = wxSlider::GetValue();
    int c = std::min(std::max(v, miClampMin), miClampMax);
    if (c != v)
        SetValue(c);
}

void SliderInt_cls::UpdateValueFromSlider()
{
    Clamp();
}

// The flag pairs each OpenBlock with one CloseBlock, so release, hiding, capture loss and the
// destructor can all call this without closing twice. It is cleared first, so a nested call
// returns at once.
void SliderInt_cls::CloseUndoBlock()
{
    if (!mbUndoBlockOpen)
        return;
    mbUndoBlockOpen = false;
    GCUndoList.CloseBlock(wxEmptyString);
}

void SliderInt_cls::OnThumbTrack(wxScrollEvent& event)
{
    // The first track event of a drag opens the block and later ones find the flag set, so the
    // whole drag shares one undo block.
    if (!mbUndoBlockOpen) {
        GCUndoList.OpenBlock(wxEmptyString);
        mbUndoBlockOpen = true;
    }
    Clamp();
    event.Skip();
    // The synthetic release goes straight to the parent and not through OnThumbRelease, so the
    // parent can act on each step while the undo block stays open.
    if (mbReleaseOnTrack) {
        if (wxWindow* parent = GetParent()) {
            wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, GetId(), wxSlider::GetValue(),
                                  GetWindowStyle() & wxSL_VERTICAL ? wxVERTICAL : wxHORIZONTAL);
            release.SetEventObject(this);
            parent->GetEventHandler()->AddPendingEvent(release);
        }
        GCUndoList.ExecUpdate();
    }
}

void SliderInt_cls::OnThumbRelease(wxScrollEvent& event)
{
    event.Skip();
    // Closed after the panel has written the final position back, so it lands inside the block.
    if (mbUndoBlockOpen)
        CallAfter([this]() { CloseUndoBlock(); });
}

void SliderInt_cls::OnScrollChanged(wxScrollEvent& event)
{
    Clamp();
    event.Skip();
    if (wxWindow* parent = GetParent()) {
        // The copy is queued after Clamp, so by the time the parent handles it the slider already
        // stands inside its limits.
        wxScrollEvent copy(event);
        parent->GetEventHandler()->AddPendingEvent(copy);
    }
}

// A slider hidden in the middle of a drag may get no release event, so the block is closed here.
// OnCaptureLost covers a drag that ends by losing the mouse.
void SliderInt_cls::OnShow(wxShowEvent& event)
{
    if (!event.IsShown())
        CloseUndoBlock();
    event.Skip();
}

void SliderInt_cls::OnCaptureLost(wxMouseCaptureLostEvent& event)
{
    CloseUndoBlock();
    event.Skip();
}

SliderFloat_cls::SliderFloat_cls(wxWindow* parent, int id, int position, int min, int max, int scale,
                                 wxPoint pos, wxSize size)
    : SliderInt_cls(parent, id, position, min, max, pos, size)
{
    // A scale of 0 is replaced by 1, so the stored scale is never 0.
    miScale = scale != 0 ? scale : 1;
}

void SliderFloat_cls::SetRangeSliderWrapperFloat(int min, int max, int scale)
{
    // Clamp reads these members and not the toolkit's range, so both have to be set. Passing 0 and
    // 0 also turns the clamping off.
    miClampMin = min;
    miClampMax = max;
    miScale = scale != 0 ? scale : 1;
    // SliderInt_cls starts with a page step of 1. A scale of 100 raises it to 10 positions, while
    // a scale of 10 leaves it as it is.
    if (scale > 10)
        SetPageSize(10);
    SetRange(min, max);
}

SliderDouble_cls::SliderDouble_cls(wxWindow* parent, int id, int position, int min, int max, int scale,
                                   wxPoint pos, wxSize size)
    : SliderInt_cls(parent, id, position, min, max, pos, size)
{
    miScale = scale != 0 ? scale : 1;
}

// Follows the same steps as SetRangeSliderWrapperFloat, so a change to the limits or the page step
// there most likely belongs here too.
void SliderDouble_cls::SetRangeSliderWrapperDouble(int min, int max, int scale)
{
    miClampMin = min;
    miClampMax = max;
    miScale = scale != 0 ? scale : 1;
    if (scale > 10)
        SetPageSize(10);
    SetRange(min, max);
}
