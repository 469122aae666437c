// A range control: one track with a low and a high thumb, dragged with the mouse (one undo block
// per drag) or typed in a small dialog on double click. The dual-slider item of the input panel.
#pragma once
#include <wx/panel.h>

class InputItem_cls;

class DualSlider_cls : public wxPanel {
public:
    DualSlider_cls(wxWindow* parent, InputItem_cls* item, int id, int low, int high, int minimum, int maximum,
                   wxPoint pos = wxDefaultPosition, wxSize size = wxDefaultSize);
    ~DualSlider_cls() override;
    void SetRangeSliderWrapperDouble(int minimum, int maximum, int resolution);
    void SetValueDouble(double low, double high);
    double GetValue(int index) const;
    void SetMemberSize(wxSize s) { mCMemberSize = s; }
    int GetSliderPosition(int index) const;
    int GetSliderPositionFromValue(float v) const;
    int GetValueFromPos(int x) const;
    void CalcSelected(wxMouseEvent& event);
    wxWindow* GetPWindow() { return this; }
    void UpdateValueFromSlider() {}
    void CreateKeyDLG(int x, int y);
    void SetRealLabels(int on) { miRealLabels = on; }
    int GetSelected() const { return miSelected; }
    bool IsDragging() const { return mbDragging; }
    int GetRawValue(int index) const { return maiValue[index]; }
    int GetResolution() const { return maiValue[4]; }
    // Checks typed limits and values; returns an empty text when they are usable.
    static wxString CheckTypedRange(double minimum, double maximum, double low, double high, int resolution);
    // The label text of a thumb.
    wxString LabelText(int index) const;
    // Where the two labels are drawn (low, high), in the control's pixels.
    void LabelRects(wxRect out[2]) const;
    // The labels' row, under the thumbs (which reach down to pixel 18).
    static constexpr int kLabelTop = 20;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent&) {}
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnShow(wxShowEvent& event);
    void UpdateDisplay(wxDC& dc);
    void PostRelease();
    void EndDrag(bool postRelease);
    bool MappingUsable() const;

    InputItem_cls* mpCItem = nullptr;
    wxSize mCMemberSize{0, 0};
    int miRealLabels = 0;
    int miThumbCount = 2;
    int miSelected = -1;
    bool mbDragging = false;
    int maiValue[5] = {0, 0, 0, 1, 1};  // low, high, minimum, maximum, resolution

    DECLARE_EVENT_TABLE()
};
