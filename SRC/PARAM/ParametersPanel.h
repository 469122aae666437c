// One component row of the parameter area: time-dependence switch, previous/next key buttons,
// the key-at-current-time box, and the component's timeline track. Made by its group's GUI.
#pragma once
#include "WIDGET/WidgetCommon.h"
#include <wx/panel.h>

class Parameters_cls;
class ParamTL_cls;
class BitmapPanel_cls;
class wxCheckBoxEX;

class ParametersPanel_cls : public wxPanel, public WidgetCommon_cls {
public:
    ParametersPanel_cls(Parameters_cls* parameter, wxWindow* parent, bool show, wxPoint position, wxSize size,
                        int id);
    ~ParametersPanel_cls() override = default;

    void UpdatePanelBitmapState();
    // The row's controls and track from the parameter and the current time; positionOnly: only
    // the time moved, and the track repaints where the time line and the values changed.
    void UpdateDisplay(bool positionOnly = false);
    void EmuCheckBox();
    bool IsKeyFrame(double t) const;
    void SetMemberSize(wxSize size) { miWidth = size.x, miHeight = size.y; }
    int GetDeviceX(float x) const { return static_cast<int>(x * (miWidth - 2 * miMargin) + miMargin); }
    static void SetDoubleIndex();

    static double msCurrentDoubleIndex;

    Parameters_cls* mpCParameter;
    ParamTL_cls* mpCParamTL = nullptr;
    BitmapPanel_cls* mpCTimeSwitch = nullptr;
    BitmapPanel_cls* mpCLeft = nullptr;
    BitmapPanel_cls* mpCRight = nullptr;
    wxCheckBoxEX* mpCKeyBox = nullptr;
    int miWidth = 0, miHeight = 0;
    int miMargin = 10;

    void OnCheckBoxKey(wxCommandEvent& event);
    void OnMouseL(wxMouseEvent& event);
    void OnMouseR(wxMouseEvent& event);
    void OnButtonKeyLFT(wxMouseEvent& event);
    void OnButtonKeyRGT(wxMouseEvent& event);

private:
    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    wxDECLARE_EVENT_TABLE();
};
