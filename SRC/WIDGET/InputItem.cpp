// Write-back (plain or as undo pairs), display refresh and control creation of input items.
#include "WIDGET/InputItem.h"
#include <algorithm>
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/DualSlider.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/NumberCtrl.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

// An input item ties a caller's variable to a control and carries values both ways. The Combine
// methods store a type code and an untyped pointer, the setters add widths, range and labels, and
// ItemConnect then builds the matching control. UpdateDisplay copies the variable to the control;
// Assign copies it back through Record, which writes directly or makes an undo pair. The casts
// rest on muType, so it must match the variable's real type, and the variable must outlive its use
// here. mstrDisplayed, the text last shown, tells typed text from old text.
void InputItem_cls::CombinePointer(int type, void* variable, wxString label, bool enabled)
{
    muType = (unsigned)type;
    mpVariable = variable;
    mstrLabel = label;
    mbEnabled = enabled;
    mbInRow = false;
}

// The id is kept for ItemConnect, which gives it to the button; the other controls made there get
// wxID_ANY and have their id read back. With no variable bound, Assign returns false at once. The
// unnamed third argument is ignored.
void InputItem_cls::CombinePointerButton(int id, wxString label, int, bool enabled)
{
    miControlID = id;
    muType = ITEM_BUTTON;
    mstrLabel = label;
    mbEnabled = enabled;
    mpVariable = nullptr;
    mbInRow = false;
}

// Reads muType, so a Combine call must come first. Only a list with a positive membersLeftInRow
// takes listWidthInRow; everything else takes controlWidth, where -1 leaves the width to the
// layout or the content.
void InputItem_cls::SetParameter(int membersLeftInRow, int labelWidth, int listWidthInRow, int controlWidth)
{
    miLabelWidth = labelWidth;
    miControlWidth = (muType == ITEM_LIST && membersLeftInRow > 0) ? listWidthInRow : controlWidth;
}

void InputItem_cls::SetRange(double min, double max, int resolution)
{
    mdMin = min;
    mdMax = max;
    miResolution = resolution;
}

// The labels are copied, so the array may go after the call, but it must hold at least count
// strings. They are appended to mvstrList, and the combo box is built from that vector.
void InputItem_cls::CombineList(unsigned count, wxString* labels)
{
    muLabelCount = count;
    for (unsigned i = 0; i < count; ++i)
        mvstrList.push_back(labels[i]);
}

// The cases are grouped by how the variable is stored, as the cast must match its size and sign.
// The wide result keeps an unsigned 4000000000 positive. A type without integer storage gives 0.
long long InputItem_cls::GetValueInt() const
{
    if (!mpVariable)
        return 0;
    switch (muType) {
    case ITEM_INT: case ITEM_INT_SPIN: case ITEM_INT_SLIDER:
        return *(int*)mpVariable;
    case ITEM_UINT_SHOW: case ITEM_LIST: case ITEM_UINT_SPIN: case ITEM_ICON:
        return *(unsigned*)mpVariable;
    case ITEM_INT64_SHOW:
        return *(long long*)mpVariable;
    default:
        return 0;
    }
}

bool InputItem_cls::GetValueBool() const
{
    return (mpVariable && muType == ITEM_BOOL) ? *(bool*)mpVariable : false;
}

float InputItem_cls::GetValueFloat() const
{
    return (mpVariable && (muType == ITEM_FLOAT || muType == ITEM_FLOAT_SLIDER)) ? *(float*)mpVariable : 0.0f;
}

double InputItem_cls::GetValueDouble(int i) const
{
    if (!mpVariable)
        return 0.0;
    if (muType == ITEM_DOUBLE || muType == ITEM_DOUBLE_SLIDER)
        return *(double*)mpVariable;
    // The variable is the first of two adjacent doubles; any i but 0 picks the second. Single
    // values ignore i.
    if (muType == ITEM_DUAL_SLIDER)
        return ((double*)mpVariable)[i == 0 ? 0 : 1];
    return 0.0;
}

wxString InputItem_cls::GetValueStr() const
{
    if (muType == ITEM_STATIC_TEXT)
        return mstrLabel;
    if (muType == ITEM_STRING && mpVariable)
        return *(wxString*)mpVariable;
    return wxString();
}

wxWindow* InputItem_cls::GetPCwxWindow() const
{
    return muType == ITEM_ROW ? nullptr : mpCControl;
}

void InputItem_cls::Show(bool show)
{
    if (muType != ITEM_ROW && mpCControl)
        mpCControl->Show(show);
    if (mpCLabel)
        mpCLabel->Show(show);
}

void InputItem_cls::Enable(bool enable)
{
    if (muType != ITEM_ROW && mpCControl)
        mpCControl->Enable(enable);
    if (mpCLabel)
        mpCLabel->Enable(enable);
}

wxStaticTextEX* InputItem_cls::MakeLabel(wxWindow* window)
{
    return new wxStaticTextEX(window, wxID_ANY, mstrLabel, wxDefaultPosition, wxSize(miLabelWidth, -1), 0,
                              "staticText");
}

// The sizer is returned unattached, so the caller has to add it to a layout. A button gets no
// label in front of it, since ItemConnect puts mstrLabel on the button itself.
wxBoxSizer* InputItem_cls::GetPNewSizer(wxWindow* window)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    if (!IsButton() && !mstrLabel.empty()) {
        mpCLabel = MakeLabel(window);
        sizer->Add(mpCLabel, miLabelWidth == -1 ? 1 : 0, wxLEFT | wxALIGN_CENTER_VERTICAL | wxFIXED_MINSIZE, 2);
    }
    return sizer;
}

// Returns the id of the row's label, or -1 when the row has no text. The new row sizer is kept in
// mpCRowSizer and holds nothing but that label at first. A missing main sizer ends the program.
int InputItem_cls::ConnectBoxSizer(wxBoxSizer* mainSizer, wxWindow* window)
{
    if (!mainSizer) {
        printf("NULL!!\n");
        exit(1);
    }
    mpCRowSizer = new wxBoxSizer(wxHORIZONTAL);
    // wx 3.2 rejects a vertical alignment flag in the vertical main sizer; the row is centred by its items.
    mainSizer->Add(mpCRowSizer, 0, wxLEFT | wxEXPAND | wxFIXED_MINSIZE, 2);
    if (mstrLabel.empty())
        return -1;
    mpCLabel = MakeLabel(window);
    mpCRowSizer->Add(mpCLabel, miLabelWidth == -1 ? 1 : 0, wxLEFT | wxALIGN_CENTER_VERTICAL | wxFIXED_MINSIZE, 2);
    return mpCLabel->GetId();
}

// The control must exist already. A width of -1 lets a control other than a list grow with the row
// (proportion 1), while a given width keeps proportion 0.
void InputItem_cls::AddControlToSizer(wxBoxSizer* sizer)
{
    mpCControl->Enable(mbEnabled);
    if (miControlWidth == -1 && muType == ITEM_LIST)
        // A fitted choice keeps the width of its texts: stretched, two in a row would each ask
        // for the wider one's width and widen the panel.
        sizer->Add(mpCControl, 0, wxLEFT | wxALIGN_CENTER_VERTICAL | wxFIXED_MINSIZE, 2);
    else if (miControlWidth == -1)
        sizer->Add(mpCControl, 1, wxLEFT | wxEXPAND | wxFIXED_MINSIZE | (miRightAligned ? wxRIGHT : 0), 2);
    else
        sizer->Add(mpCControl, 0,
                   wxLEFT | wxFIXED_MINSIZE | (miRightAligned ? (int)wxRIGHT : (int)wxALIGN_CENTER_VERTICAL), 2);
    // Controls made with wxID_ANY get their id from the toolkit, so it can be read only after they
    // are made.
    miControlID = mpCControl->GetId();
}

// Builds the control for muType as a child of the window and fills it from the variable. A type
// not handled here returns with nothing added. A missing sizer ends the program.
void InputItem_cls::ItemConnect(wxBoxSizer* sizer, wxWindow* window)
{
    if (!sizer) {
        printf("NULL!!\n");
        exit(1);
    }
    const wxSize size(miControlWidth, -1);
    const wxPoint pos = wxDefaultPosition;
    switch (muType) {
    case ITEM_INT: case ITEM_UINT_SHOW: case ITEM_INT64_SHOW: {
        auto* c = new AtoiTextCtrl_cls(window, wxID_ANY, 0, pos, size);
        if (muType == ITEM_UINT_SHOW)
            c->SetStorableRange(0, UINT_MAX);
        else if (muType == ITEM_INT64_SHOW)
            c->SetStorableRange(LLONG_MIN, LLONG_MAX);
        c->SetValueInt(GetValueInt());
        mpCControl = c;
        break;
    }
    case ITEM_INT_SPIN: case ITEM_UINT_SPIN:
        mpCControl = new AtoiSpinCtrl_cls(window, wxID_ANY, (int)GetValueInt(), pos, size);
        break;
    case ITEM_INT_SLIDER:
        mpCControl = new SliderInt_cls(window, wxID_ANY, (int)GetValueInt(), (int)mdMin, (int)mdMax, pos, size);
        break;
    case ITEM_FLOAT:
        mpCControl = new AtofTextCtrl_cls(window, wxID_ANY, GetValueFloat(), pos, size);
        break;
    case ITEM_DOUBLE: {
        auto* c = new AtofTextCtrl_cls(window, wxID_ANY, 0.0f, pos, size);
        c->SetDoublePrecision(true);  // double items keep double precision through the text
        c->SetValueDouble(GetValueDouble(0));
        mpCControl = c;
        break;
    }
    // The slider is given whole steps: 1.239 at a resolution of 100 becomes step 123, the rest
    // being cut off.
    case ITEM_FLOAT_SLIDER:
        mpCControl = new SliderFloat_cls(window, wxID_ANY, (int)(GetValueFloat() * miResolution), (int)mdMin,
                                         (int)mdMax, miResolution, pos, size);
        break;
    case ITEM_DOUBLE_SLIDER:
        mpCControl = new SliderDouble_cls(window, wxID_ANY, (int)(GetValueDouble(0) * miResolution),
                                          (int)mdMin, (int)mdMax, miResolution, pos, size);
        break;
    case ITEM_BOOL: {
        // Only inside a row does the box carry its own text; elsewhere it stays blank, and
        // GetPNewSizer can make the label as a separate control.
        auto* c = new wxCheckBoxEX(window, wxID_ANY, mbInRow ? mstrLabel : wxString(), pos, size, 0,
                                   wxDefaultValidator, "checkBox");
        // Never narrower or lower than the toolkit draws a check box with its label: a squeezed
        // one has its label cut, and GTK complains of it on every layout.
        const wxSize least = c->GetBestSize();
        if (c->GetSize().x < least.x || c->GetSize().y < least.y)
            c->SetInitialSize(wxSize(std::max(c->GetSize().x, least.x), std::max(c->GetSize().y, least.y)));
        c->SetValue(GetValueBool());
        mpCControl = c;
        break;
    }
    case ITEM_LIST: {
        unsigned idx = (unsigned)GetValueInt();
        wxString shown = idx < mvstrList.size() ? mvstrList[idx] : wxString();
        mpCControl = new AtoiComboCtrl_cls(window, wxID_ANY, shown, (unsigned)mvstrList.size(),
                                           mvstrList.empty() ? nullptr : mvstrList.data(), size);
        // Never narrower than its longest text beside the toolkit's arrow button (GTK's combo box
        // asks for no more than a short text); a fitted one is exactly that wide.
        int longest = 0;
        for (const wxString& text : mvstrList)
            longest = std::max(longest, mpCControl->GetTextExtent(text).x);
        // A longest text of 100 pixels needs 160. A given width of 120 is raised to 160, one of
        // 200 stays, and -1 takes the greater of 160 and the toolkit's best width as its minimum.
        const int least = longest + kChoiceArrowWidth;
        if (miControlWidth == -1)
            mpCControl->SetMinSize(wxSize(std::max(mpCControl->GetBestSize().x, least), -1));
        else if (miControlWidth < least)
            mpCControl->SetInitialSize(wxSize(least, -1));
        break;
    }
    case ITEM_STRING: {
        const bool multi = (miTextStyle & wxTE_MULTILINE) != 0;
        auto* c = new AtoSTextCtrl_cls(window, wxID_ANY, wxEmptyString, pos,
                                       wxSize(miControlWidth, multi ? 36 : -1), miTextStyle);
        // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look
        // like an edit to a handler.
        c->ChangeValue(GetValueStr());
        mpCControl = c;
        break;
    }
    case ITEM_DUAL_SLIDER: {
        const double lo = GetValueDouble(0), hi = GetValueDouble(1);
        auto* c = new DualSlider_cls(window, this, wxID_ANY, (int)(lo * miResolution), (int)(hi * miResolution),
                                     (int)mdMin, (int)mdMax, pos,
                                     miControlWidth == -1 ? wxDefaultSize : size);
        c->SetRealLabels(1);
        mpCControl = c;
        break;
    }
    case ITEM_ICON:
        mpCControl = new IconSelector_cls(window, wxID_ANY, (int)GetValueInt(), (int)mdMax, mpvCIcons, pos, size);
        break;
    // The variable is itself a ready window. The pointer must have been a wxWindow* when it became
    // a void*, because this cast cannot adjust the address of a derived class.
    case ITEM_WINDOW:
        mpCControl = (wxWindow*)mpVariable;
        break;
    case ITEM_STATIC_TEXT:
        mpCControl = new wxStaticTextEX(window, wxID_ANY, mstrLabel, pos, wxDefaultSize, 0, "staticText");
        break;
    case ITEM_BUTTON: {
        // A button narrower than the toolkit's usual one (a ".." beside a path) is drawn with
        // small margins: with the usual ones GTK needs some 50 pixels and draws no label in less.
        const bool narrow = miControlWidth != -1 && miControlWidth < wxButton::GetDefaultSize().x;
        mpCControl = new wxButtonEX(window, miControlID, mstrLabel, pos, size, narrow ? wxBU_EXACTFIT : 0,
                                    wxDefaultValidator, "button");
        // A given width widens when the text would not fit in it (with the frame's margins).
        const int least = narrow ? mpCControl->GetBestSize().x : mpCControl->GetTextExtent(mstrLabel).x + 16;
        if (miControlWidth != -1 && miControlWidth < least)
            mpCControl->SetInitialSize(wxSize(least, -1));
        break;
    }
    default:
        return;
    }
    if (mpCControl)
        AddControlToSizer(sizer);
    NoteDisplayed();
}

// The cast holds because ItemConnect gives these types a control derived from TextCtrlEX_cls; a
// new type belongs here only if its control is one too. Spin and slider items return null and so
// have no typed text to protect.
TextCtrlEX_cls* InputItem_cls::TextField() const
{
    switch (muType) {
    case ITEM_INT: case ITEM_UINT_SHOW: case ITEM_INT64_SHOW: case ITEM_FLOAT: case ITEM_DOUBLE: case ITEM_STRING:
        return static_cast<TextCtrlEX_cls*>(mpCControl);
    default:
        return nullptr;
    }
}

// Takes the field's present text as the one the panel wrote. It must follow each write by the
// panel, or IsBeingEdited would take the panel's own text for typing.
void InputItem_cls::NoteDisplayed()
{
    if (TextCtrlEX_cls* field = mpCControl ? TextField() : nullptr) {
        mstrDisplayed = field->GetValue();
        mbDisplayedKnown = true;
    }
}

// The texts are compared, not the numbers: 1.5 typed over a shown 1.50 counts as editing, although
// AssignValue then finds the value unchanged.
bool InputItem_cls::IsBeingEdited() const
{
    TextCtrlEX_cls* field = mpCControl ? TextField() : nullptr;
    if (!field)
        return false;
    // Only a typed text: a field merely clicked into keeps following the frame and undo.
    return mbDisplayedKnown ? field->GetValue() != mstrDisplayed : field->IsBeingEdited();
}

void InputItem_cls::ApplyRange()
{
    // Both bounds at zero stand for no range, so the control keeps the limits it has. Past this
    // test the cases use the control unchecked, so ItemConnect must have run. Sliders with one
    // handle have no case, as they got their bounds when built.
    if (mdMin == 0 && mdMax == 0)
        return;
    switch (muType) {
    case ITEM_INT: case ITEM_UINT_SHOW: case ITEM_INT64_SHOW:
        static_cast<AtoiTextCtrl_cls*>(mpCControl)->SetRange((long long)mdMin, (long long)mdMax);
        break;
    case ITEM_INT_SPIN:
        static_cast<AtoiSpinCtrl_cls*>(mpCControl)->SetRange((int)mdMin, (int)mdMax);
        break;
    case ITEM_DUAL_SLIDER:
        static_cast<DualSlider_cls*>(mpCControl)->SetRangeSliderWrapperDouble((int)mdMin, (int)mdMax, miResolution);
        break;
    case ITEM_ICON:
        static_cast<IconSelector_cls*>(mpCControl)->SetIconCount((int)mdMax);
        break;
    default:
        break;
    }
}

// While this is null, undo mode 2 records an ordinary command pair.
InputItem_cls::RecordFilterValueFn InputItem_cls::msfnRecordFilterValue = nullptr;

namespace {
// The general form has no body, so Record works only for the types listed below. The number tells
// the function behind msfnRecordFilterValue what its untyped pointers point to, so both sides must
// use the same codes.
template <class T> constexpr int KindOf();
template <> constexpr int KindOf<float>() { return 0; }
template <> constexpr int KindOf<double>() { return 1; }
template <> constexpr int KindOf<int>() { return 2; }
template <> constexpr int KindOf<unsigned>() { return 3; }
template <> constexpr int KindOf<bool>() { return 4; }
template <> constexpr int KindOf<wxString>() { return 10; }

// Records one change by the item's undo mode: a pair of commands, or a direct write.
template <class T>
void Record(InputItem_cls& item, T* variable, T newValue, T oldValue)
{
    // Mode 2 offers the change to the filter's function first. When that returns true the change
    // counts as recorded and nothing more is done here; when it returns false, or no filter or
    // function is set, the command pair below is used.
    if (item.miUndoMode == 2 && item.mpCFilterCtrl && InputItem_cls::msfnRecordFilterValue &&
        InputItem_cls::msfnRecordFilterValue(item.mpCFilterCtrl, variable, KindOf<T>(), &newValue, &oldValue,
                                             item.miUpdateBits))
        return;
    if (item.miUndoMode == 1 || item.miUndoMode == 2) {
        // The command with the new value comes first, then the one that restores the old. The
        // variable is not assigned here but by running the command. oldValue is a copy, so it
        // survives that write.
        GCUndoList.PushNewCommand(new CommandSetValue_cls(variable, newValue, item.miUpdateBits),
                                  new CommandSetValue_cls(variable, oldValue, item.miUpdateBits));
        GCUndoList.ExecCurrent();
    } else {
        *variable = newValue;
    }
}

// Compares exactly, so both sides need the same precision: 0.1 as float and 0.1 as double differ.
// NaN differs even from itself, so a control for a NaN value is written anew on each refresh.
bool Differs(double a, double b)
{
    return std::isnan(a) || std::isnan(b) || a != b;
}
}  // namespace

bool InputItem_cls::StorableText(bool doublePrecision)
{
    // The field refuses such a text when it is committed; a write-back that comes without that
    // commit refuses it here, so no infinity or NaN ever reaches the variable.
    auto* field = static_cast<AtofTextCtrl_cls*>(mpCControl);
    wxString why;
    if (IsStorableNumber(AtofTextCtrl_cls::ReadLeadingNumber(field->wxTextCtrl::GetValue()), doublePrecision, why))
        return true;
    // The variable still holds its previous value; putting it back makes field and variable agree
    // before the refusal is reported. The flag also picks the cast, so it must match the item's
    // type.
    if (doublePrecision)
        field->SetValueDouble(*static_cast<double*>(mpVariable));
    else
        field->SetValueFloat(*static_cast<float*>(mpVariable));
    RefuseTypedNumber(field, field->wxTextCtrl::GetValue(), why);
    return false;
}

// Returns true only when a new value was recorded or written. Without a variable or a control
// there is nothing to store, as for buttons.
bool InputItem_cls::Assign()
{
    if (!mpVariable || !mpCControl)
        return false;
    TextCtrlEX_cls* field = TextField();
    if (field && mbDisplayedKnown && field->GetValue() == mstrDisplayed) {
        // Nothing typed since the panel wrote the field: its text may be a value the variable no
        // longer holds (a refresh left the clicked field alone), never an edit to store.
        field->EndEditing();
        UpdateDisplay(true);
        return false;
    }
    const bool changed = AssignValue();
    if (field) {
        field->EndEditing();
        // Noted even when nothing changed: a refused text was replaced by the old value, and a 1.5
        // typed for 1.50 is the displayed text from now on.
        NoteDisplayed();
    }
    return changed;
}

// Reads the control, compares with the variable and records only a difference, so an unchanged
// value adds no undo step. Types without a case, such as ITEM_UINT_SHOW and ITEM_INT64_SHOW, are
// not written back. Both pointers are used unchecked, so the call belongs behind the test in
// Assign.
bool InputItem_cls::AssignValue()
{
    switch (muType) {
    case ITEM_INT: case ITEM_INT_SPIN: case ITEM_INT_SLIDER: {
        int v;
        if (muType == ITEM_INT) {
            // A text committed without its field's own check (a panel closed while typing) is
            // checked here: no wrapped or cut number reaches the variable.
            auto* field = static_cast<AtoiTextCtrl_cls*>(mpCControl);
            long long typed = 0;
            wxString why;
            if (!AtoiTextCtrl_cls::ReadTypedInteger(field->wxTextCtrl::GetValue(), typed, why)) {
                field->SetValueInt(*static_cast<int*>(mpVariable));
                RefuseTypedNumber(field, field->wxTextCtrl::GetValue(), why);
                return false;
            }
            v = (int)typed;
        }
        else if (muType == ITEM_INT_SPIN)
            v = static_cast<AtoiSpinCtrl_cls*>(mpCControl)->GetValue();
        else
            v = static_cast<SliderInt_cls*>(mpCControl)->GetValue();
        int* var = (int*)mpVariable;
        if (v == *var)
            return false;
        Record<int>(*this, var, v, *var);
        return true;
    }
    case ITEM_UINT_SPIN: case ITEM_LIST: case ITEM_ICON: {
        int raw;
        if (muType == ITEM_UINT_SPIN)
            raw = static_cast<AtoiSpinCtrl_cls*>(mpCControl)->GetValue();
        else if (muType == ITEM_LIST)
            raw = static_cast<AtoiComboCtrl_cls*>(mpCControl)->GetValueInt();
        else
            raw = static_cast<IconSelector_cls*>(mpCControl)->GetValueInt();
        if (muType == ITEM_LIST && raw < 0)
            return false;  // no label matches: the index stays as it was
        unsigned v = (unsigned)raw;
        unsigned* var = (unsigned*)mpVariable;
        if (v == *var)
            return false;
        Record<unsigned>(*this, var, v, *var);
        return true;
    }
    case ITEM_FLOAT: case ITEM_FLOAT_SLIDER: {
        // Only the text field needs this test; a slider's value does not come from typed text. On
        // refusal the field has been reset and the variable is untouched.
        if (muType == ITEM_FLOAT && !StorableText(false))
            return false;
        float v = muType == ITEM_FLOAT ? static_cast<AtofTextCtrl_cls*>(mpCControl)->GetValueFloat()
                                       : static_cast<SliderFloat_cls*>(mpCControl)->GetValueFloat();
        float* var = (float*)mpVariable;
        if (!Differs(v, *var))
            return false;
        Record<float>(*this, var, v, *var);
        return true;
    }
    case ITEM_DOUBLE: case ITEM_DOUBLE_SLIDER: {
        if (muType == ITEM_DOUBLE && !StorableText(true))
            return false;
        double v = muType == ITEM_DOUBLE ? static_cast<AtofTextCtrl_cls*>(mpCControl)->GetValueDouble()
                                         : static_cast<SliderDouble_cls*>(mpCControl)->GetValueDouble();
        double* var = (double*)mpVariable;
        if (!Differs(v, *var))
            return false;
        Record<double>(*this, var, v, *var);
        return true;
    }
    case ITEM_BOOL: {
        bool v = static_cast<wxCheckBoxEX*>(mpCControl)->GetValue();
        bool* var = (bool*)mpVariable;
        if (v == *var)
            return false;
        Record<bool>(*this, var, v, *var);
        return true;
    }
    case ITEM_STRING: {
        wxString v = static_cast<AtoSTextCtrl_cls*>(mpCControl)->GetValue();
        wxString* var = (wxString*)mpVariable;
        if (v == *var)
            return false;
        Record<wxString>(*this, var, v, *var);
        return true;
    }
    case ITEM_DUAL_SLIDER: {
        auto* s = static_cast<DualSlider_cls*>(mpCControl);
        double* var = (double*)mpVariable;
        bool changed = false;
        // Each end is a variable of its own to Record: in undo mode 1, moving both ends gives two
        // undo pairs, and an end that did not move is left out.
        for (int i = 0; i < 2; ++i) {
            double v = s->GetValue(i);
            if (Differs(v, var[i])) {
                Record<double>(*this, &var[i], v, var[i]);
                changed = true;
            }
        }
        return changed;
    }
    default:
        return false;
    }
}

// The reverse of Assign: variable to control. Except for strings and windows, a case compares
// first and writes only a difference, which leaves an unchanged control alone during frequent
// refreshes. With evenWhileEdited set, typed text may be replaced.
void InputItem_cls::UpdateDisplay(bool evenWhileEdited)
{
    if (!mpCControl)
        return;
    // A value being typed is the user's: no refresh (a paint, a frame change) replaces it.
    if (!evenWhileEdited && IsBeingEdited())
        return;
    switch (muType) {
    case ITEM_INT: case ITEM_INT64_SHOW: {
        auto* c = static_cast<AtoiTextCtrl_cls*>(mpCControl);
        // Compared in 64 bits, since an ITEM_INT64_SHOW value could be cut in an int.
        if (c->GetValueInt64() != GetValueInt())
            c->SetValueInt(GetValueInt());
        break;
    }
    case ITEM_INT_SPIN: case ITEM_UINT_SPIN: {
        auto* c = static_cast<AtoiSpinCtrl_cls*>(mpCControl);
        if (c->GetValue() != (int)GetValueInt())
            c->SetValueInt((int)GetValueInt());
        break;
    }
    case ITEM_INT_SLIDER: {
        auto* c = static_cast<SliderInt_cls*>(mpCControl);
        if (c->GetValue() != (int)GetValueInt())
            c->SetValueInt((int)GetValueInt());
        break;
    }
    case ITEM_FLOAT: {
        auto* c = static_cast<AtofTextCtrl_cls*>(mpCControl);
        if (Differs(c->GetValueFloat(), GetValueFloat()))
            c->SetValueFloat(GetValueFloat());
        break;
    }
    case ITEM_DOUBLE: {
        auto* c = static_cast<AtofTextCtrl_cls*>(mpCControl);
        if (Differs(c->GetValueDouble(), GetValueDouble(0)))
            c->SetValueDouble(GetValueDouble(0));
        break;
    }
    case ITEM_FLOAT_SLIDER: {
        auto* c = static_cast<SliderFloat_cls*>(mpCControl);
        if (Differs(c->GetValueFloat(), GetValueFloat()))
            c->SetValueFloat(GetValueFloat());
        break;
    }
    case ITEM_DOUBLE_SLIDER: {
        auto* c = static_cast<SliderDouble_cls*>(mpCControl);
        if (Differs(c->GetValueDouble(), GetValueDouble(0)))
            c->SetValueDouble(GetValueDouble(0));
        break;
    }
    case ITEM_BOOL: {
        auto* c = static_cast<wxCheckBoxEX*>(mpCControl);
        if (c->GetValue() != GetValueBool())
            c->SetValue(GetValueBool());
        break;
    }
    case ITEM_LIST: {
        auto* c = static_cast<AtoiComboCtrl_cls*>(mpCControl);
        // Compared as signed 64-bit numbers: a combo box with no matching label reports a negative
        // index, which then can never equal the unsigned variable.
        if ((long long)c->GetValueInt() != GetValueInt())
            c->SetValueInt((unsigned)GetValueInt());
        break;
    }
    case ITEM_ICON: {
        auto* c = static_cast<IconSelector_cls*>(mpCControl);
        if ((long long)c->GetValueInt() != GetValueInt())
            c->SetValueInt((int)GetValueInt());
        break;
    }
    case ITEM_STRING:
        static_cast<AtoSTextCtrl_cls*>(mpCControl)->ChangeValue(GetValueStr());
        break;
    case ITEM_DUAL_SLIDER: {
        auto* c = static_cast<DualSlider_cls*>(mpCControl);
        if (Differs(c->GetValue(0), GetValueDouble(0)) || Differs(c->GetValue(1), GetValueDouble(1)))
            c->SetValueDouble(GetValueDouble(0), GetValueDouble(1));
        break;
    }
    case ITEM_WINDOW:
        mpCControl->Refresh();
        break;
    default:
        break;
    }
    // The refreshed text becomes the new reference for IsBeingEdited. A field being typed in has
    // returned earlier and keeps its old one, so the typing is still recognised.
    NoteDisplayed();
}
