// The entry fields and sliders of parameter panels: string, float and integer text fields (number
// fields evaluate arithmetic), a spin field, a label-index list, and integer/float/double sliders
// whose drags form one undo block. Fields report a possible change by posting an Enter to the parent.
#pragma once
#include "WIDGET/ControlsEX.h"
#include "WIDGET/TextCtrlEX.h"
#include <climits>
#include <vector>
#include <wx/combobox.h>

// Expressions typed into number fields (text with + - * /) are evaluated by the program's
// expression calculator, installed at start-up; without one the leading number is kept. The
// calculator gives false with the reason when it gives no value at all (stopped at its time
// limit): the field then keeps its value.
using NumberFieldEvaluator = bool (*)(const wxString& expression, double& value, wxString& why);
void SetNumberFieldEvaluator(NumberFieldEvaluator evaluator);
bool IsNumberFieldExpression(const wxString& text);
bool EvaluateNumberField(const wxString& expression, double& value, wxString& why);

// A typed number a field can store: finite, and for a single-precision field within a float's
// range (beyond it the value would be stored as an infinity). Otherwise false with the reason.
bool IsStorableNumber(double value, bool doublePrecision, wxString& why);
// The field refuses what was typed: it shows the text it showed before and says why in a box
// that opens once the commit (a key, a focus change) is over.
void RefuseTypedNumber(wxTextCtrl* field, const wxString& shown, const wxString& why);

class AtoSTextCtrl_cls : public TextCtrlEX_cls {
public:
    AtoSTextCtrl_cls(wxWindow* parent, int id, wxString value, wxPoint pos = wxDefaultPosition,
                     wxSize size = wxDefaultSize, long style = 0);
    void UpdateValueFromText(bool notify) override;

private:
    wxString mstrLast;
};

class AtofTextCtrl_cls : public TextCtrlEX_cls {
public:
    AtofTextCtrl_cls(wxWindow* parent, int id, float value, wxPoint pos = wxDefaultPosition,
                     wxSize size = wxDefaultSize);
    void UpdateValueFromText(bool notify) override;
    // Named apart from wxTextCtrl::GetValue (the text), which stays available.
    float GetValueFloat() const;
    // The text read at full precision (the double items read this).
    double GetValueDouble() const;
    void SetValueFloat(float x);
    void SetValueDouble(double x);
    void SetRange(double min, double max) { mdMin = min, mdMax = max; }
    // Double mode: values keep double precision (shortest text that reads back exactly).
    void SetDoublePrecision(bool on) { mbDouble = on; }

    static wxString FormatG(double v);
    static wxString FormatExact(double v);
    static double ReadLeadingNumber(const wxString& text);

private:
    void ShowValue(double v);

    double mdMin = 0, mdMax = 0;
    double mdLast = 0;
    bool mbDouble = false;
    wxString mstrShown;  // the text of the value last set or accepted, shown again on a refusal
};

class AtoiTextCtrl_cls : public TextCtrlEX_cls {
public:
    AtoiTextCtrl_cls(wxWindow* parent, int id, int value, wxPoint pos = wxDefaultPosition,
                     wxSize size = wxDefaultSize);
    void UpdateValueFromText(bool notify) override;
    long long GetValueInt64() const;
    void SetValueInt(long long v);
    void SetRange(long long min, long long max) { mllMin = min, mllMax = max; }

    static long long ReadLeadingInteger(const wxString& text);
    // The typed text's value when it is a finite number within an int (a fraction is cut);
    // false with the reason otherwise.
    static bool ReadTypedInteger(const wxString& text, long long& value, wxString& why,
                                 long long lowest = INT_MIN, long long highest = INT_MAX);
    // The values the field's variable can hold (an int unless set): a typed text outside them is
    // refused. The fields that only show an unsigned or 64-bit count take those.
    void SetStorableRange(long long lowest, long long highest) { mllLowest = lowest, mllHighest = highest; }

private:
    long long mllMin = -1, mllMax = -1;
    long long mllLowest = INT_MIN, mllHighest = INT_MAX;
    wxString mstrShown;  // the text of the value last set or accepted, shown again on a refusal
};

class AtoiSpinCtrl_cls : public SpinCtrlEX_cls {
public:
    AtoiSpinCtrl_cls(wxWindow* parent, int id, int value, wxPoint pos = wxDefaultPosition,
                     wxSize size = wxDefaultSize);
    void UpdateValueFromText(bool notify) override;
    void SetRange(int min, int max);
    void SetValueInt(int v);

private:
    int miMin = 0, miMax = 0;
};

class AtoiComboCtrl_cls : public wxComboBox, public TabCtrl_cls {
public:
    AtoiComboCtrl_cls(wxWindow* parent, int id, wxString value, unsigned count, wxString* labels,
                      wxSize size = wxDefaultSize);
    int GetValueInt() const;
    void SetValueInt(unsigned index);
    void Append(const wxString& label);
    void Clear() override;

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    std::vector<wxString> mvstrLabel;
    unsigned muCount = 0;
};

class SliderInt_cls : public wxSliderEX, public TabCtrl_cls {
public:
    SliderInt_cls(wxWindow* parent, int id, int value, int min, int max, wxPoint pos = wxDefaultPosition,
                  wxSize size = wxDefaultSize);
    ~SliderInt_cls() override;
    void SetValueInt(int v) { SetValue(v); }
    void SetRangeSliderWrapperInt(int min, int max) { miClampMin = min, miClampMax = max; }
    void UpdateValueFromSlider();
    bool IsUndoBlockOpen() const { return mbUndoBlockOpen; }
    // Ends the drag's undo block (also on lost capture, hiding and destruction).
    void CloseUndoBlock();

    bool mbReleaseOnTrack = false;

protected:
    void OnThumbTrack(wxScrollEvent& event);
    void OnThumbRelease(wxScrollEvent& event);
    void OnScrollChanged(wxScrollEvent& event);
    void OnShow(wxShowEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void Clamp();

    bool mbUndoBlockOpen = false;
    int miClampMin = 0, miClampMax = 0;
    int miScale = 1;
};

class SliderFloat_cls : public SliderInt_cls {
public:
    SliderFloat_cls(wxWindow* parent, int id, int position, int min, int max, int scale,
                    wxPoint pos = wxDefaultPosition, wxSize size = wxDefaultSize);
    float GetValueFloat() const { return (float)wxSlider::GetValue() / (float)miScale; }
    void SetValueFloat(float x) { SetValue((int)(x * miScale)); }
    void SetValueDouble(double x) { SetValue((int)(x * miScale)); }
    void SetRangeSliderWrapperFloat(int min, int max, int scale);
};

class SliderDouble_cls : public SliderInt_cls {
public:
    SliderDouble_cls(wxWindow* parent, int id, int position, int min, int max, int scale,
                     wxPoint pos = wxDefaultPosition, wxSize size = wxDefaultSize);
    double GetValueDouble() const { return (double)wxSlider::GetValue() / (double)miScale; }
    void SetValueFloat(float x) { SetValue((int)(x * miScale)); }
    void SetValueDouble(double x) { SetValue((int)(x * miScale)); }
    void SetRangeSliderWrapperDouble(int min, int max, int scale);
};
