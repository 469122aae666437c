// Rulers: ParamDrawBase_cls maps a zoom window over a normalised range; Tics_cls picks label
// steps (1-2-5 per decade) and formats and draws tick labels. Used by legends, editors, time lines.
#pragma once
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

class ParamDrawBase_cls {
public:
    void SetXViewRange(float min, float max) { mfXViewMin = min, mfXViewMax = max; }
    void SetYViewRange(float min, float max) { mfYViewMin = min, mfYViewMax = max; }
    float GetMappedX(float f) const { return (f - mfXViewMin) / (mfXViewMax - mfXViewMin); }
    float GetMappedY(float f) const { return (f - mfYViewMin) / (mfYViewMax - mfYViewMin); }
    float GetMappedXInv(float g) const { return g * (mfXViewMax - mfXViewMin) + mfXViewMin; }

protected:
    float mfXViewMin = 0.0f;
    float mfXViewMax = 1.0f;
    float mfYViewMin = 0.0f;
    float mfYViewMax = 1.0f;
};

class Tics_cls : public ParamDrawBase_cls {
public:
    explicit Tics_cls(bool vertical);
    void SetColorParameter(wxColour background, wxColour strong, wxColour weak);
    void SetParameter(wxSize size, float vmin, float vmax, int border);
    void DrawTics(wxDC& dc);
    int GetTicDeviceX(float f) const;
    int GetTicDeviceY(float f) const;
    void CalcTicDeviceCoordinateX(int* p0, int* p1, float a, float b) const;
    void CalcTicDeviceCoordinateY(int* p0, int* p1, float a, float b) const;
    static void Swap(long long& a, long long& b);

    // Label texts: decimal labels with n digits, integer labels for a label step.
    static wxString FormatDecimalLabel(double v, int digits);
    static wxString FormatIntegerLabel(long long v, long long labelStep);
    // The label step for d values per pixel (1-2-5 per decade).
    static long long LabelStepFor(double d);

    bool IsSmallRange() const { return mbSmallRange; }
    long long GetLabelStep() const { return mllLabelStep; }
    long long GetMediumStep() const { return mllMediumStep; }
    long long GetSmallStep() const { return mllSmallStep; }
    float GetDecimalStep() const { return mfDecimalStep; }
    int GetDecimalDigits() const { return miDecimalDigits; }
    static int FontSlotForHeight(int h);

private:
    void DrawTicsVertical(wxDC& dc);
    void DrawTextVerticalTic(wxDC& dc, const wxString& text, int y, int offset);
    int ColumnOf(double v) const;
    int RowOf(double v) const;

    wxColour mCBackground{216, 216, 216};
    wxColour mCStrong{32, 32, 32};
    wxColour mCWeak{128, 128, 128};
    bool mbSmallRange = false;
    bool mbVertical = false;
    float mfVMin = 0.0f, mfVMax = 1.0f;
    int miWidth = 0, miHeight = 0;
    int miBorder = 0;
    long long mllLabelStep = 1, mllMediumStep = 1, mllSmallStep = 1;
    float mfDecimalStep = 0.1f;
    int miDecimalDigits = 1;
};
