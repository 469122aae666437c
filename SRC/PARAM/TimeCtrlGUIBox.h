// The three small time-line boxes left of the sliders: the frame and step entry, the button strip
// (snapshot take/show, shy switch) and the zoom strip. Created with the other time-line panels.
#pragma once
#include "PARAM/TLPanelBase.h"
#include "WIDGET/WidgetCommon.h"

class AtoiTextCtrl_cls;
class BitmapPanel_cls;

class TimeCtrlGUIAtoi_cls : public TLPanelBase_cls {
public:
    TimeCtrlGUIAtoi_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size);
    void ForceUpdateDisplay() override { UpdateDisplay(); }
    bool SetNewIndexDragging() override;
    bool SetNewMinDragging() override;
    bool SetNewMaxDragging() override;
    void SetNewMinFix(int old) override;
    void SetNewMaxFix(int old) override;
    void UpdateDisplay();
    void OnChar(wxKeyEvent& event);

    AtoiTextCtrl_cls* mpCFrame = nullptr;
    AtoiTextCtrl_cls* mpCStep = nullptr;

private:
    void OnPaint(wxPaintEvent& event);
    wxDECLARE_EVENT_TABLE();
};

class TimeCtrlGUIButtons_cls : public TLPanelBase_cls, public WidgetCommon_cls {
public:
    TimeCtrlGUIButtons_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size);
    void ForceUpdateDisplay() override;
    // The shy switch's picture from the clock; drawn again only when it changed.
    void UpdateDisplay();
    void OnMouseLKilroy(wxMouseEvent& event);
    void OnMouseLSnapTake(wxMouseEvent& event);
    void OnMouseLSnapShow(wxMouseEvent& event);
    void OnMouseLSnapShowUp(wxMouseEvent& event);

    // ---- Class-wide hook: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // The parameter area's re-layout after the shy switch (the main window's bottom half).
    static void (*msfnHideAndShow)();

    BitmapPanel_cls* mpCKilroy = nullptr;
    BitmapPanel_cls* mpCSnapTake = nullptr;
    BitmapPanel_cls* mpCSnapShow = nullptr;
};

class TimeCtrlGUIZoom_cls : public TLPanelBase_cls {
public:
    TimeCtrlGUIZoom_cls(wxWindow* parent, TimeCtrl_cls* clock, int id, wxPoint pos, wxSize size);
    void ForceUpdateDisplay() override {}
    void OnMouseLZoomIn(wxMouseEvent& event);
    void OnMouseLZoomOut(wxMouseEvent& event);

    BitmapPanel_cls* mpCZoomIn = nullptr;
    BitmapPanel_cls* mpCZoomOut = nullptr;
};
