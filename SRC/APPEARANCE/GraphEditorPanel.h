// The Graph Editor's parameter page: the group chosen in the time line shown in a keyframe graph
// with a time strip above and a value strip beside it, component, zoom, key and snapping controls,
// the value-axis range and reference lines, and a read-out at the guide. Also the base that both
// pages share and the axis strips.
#pragma once
#include "WIDGET/HookItem.h"
#include "WIDGET/Tics.h"
#include "WIDGET/WidgetCommon.h"
#include <wx/panel.h>

class GraphPanel_cls;
class GraphEditorCtrl_cls;
class GraphEditorPanel_cls;
class ParamGroup_cls;
class MouseCtrl_cls;
class BitmapPanel_cls;
class MultiInputPanel_cls;
class wxButtonEX;
class wxBitmapButtonEX;
class wxCheckBoxEX;
class wxNotebook;

class GraphEditorPanelBase_cls : public wxPanel {
public:
    explicit GraphEditorPanelBase_cls(wxNotebook* notebook);
    ~GraphEditorPanelBase_cls() override = default;
    int GetControlMode() const;
    void SetControlMode(int mode);
    void OnButtonAddKey(wxCommandEvent& event);
    void OnButtonRemKey(wxCommandEvent& event);
    void ProcButtonLeft(double tolerance);
    void ProcButtonRight(double tolerance);
    GraphPanel_cls* GetPCGraphPanel() const { return mpCGraphPanel; }

protected:
    GraphPanel_cls* mpCGraphPanel = nullptr;
    wxNotebook* mpCNotebook = nullptr;
};

class GraphEditorTics_cls : public wxPanel, public Tics_cls, public WidgetCommon_cls {
public:
    GraphEditorTics_cls(GraphEditorPanel_cls* owner, int id, bool vertical);
    ~GraphEditorTics_cls() override;
    void ProcessZoom(float amount);
    // The label range last drawn (the value strip's range is the graph's value view).
    float mfLabelMin = 0, mfLabelMax = 1;
    // The strip changed its range (zoom buttons, mouse) and the page has not taken it yet: a
    // paint in between keeps it instead of going back to the graph's view.
    bool mbLabelsAhead = false;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    GraphEditorPanel_cls* mpCOwner;
    MouseCtrl_cls* mpCMouse;
    bool mbVerticalStrip;
    DECLARE_EVENT_TABLE()
};

class GraphEditorPanel_cls : public GraphEditorPanelBase_cls, public HookItem_cls, public WidgetCommon_cls {
public:
    GraphEditorPanel_cls(GraphEditorCtrl_cls* ctrl, wxNotebook* notebook);
    ~GraphEditorPanel_cls() override;

    void LinkParamGroup(ParamGroup_cls* group);
    void Rescale();
    void UpdateMNumValues();
    void UpdateButtonStatus();
    void UpdateButtonsXYZ();
    void UpdateCheckBox();
    void SetMNumScaling();
    void SetMNumValue();
    void HookFunc01(int item, void* p) override;
    void HookFunc03(int item, void* p) override;
    void SetXRange(float from, float to);

    // Widgets, reachable for the controller and for tests.
    BitmapPanel_cls* mpCLinkIcon = nullptr;
    BitmapPanel_cls* mpCTimeIcon[3] = {nullptr, nullptr, nullptr};
    GraphEditorTics_cls* mpCTicsX = nullptr;
    GraphEditorTics_cls* mpCTicsY = nullptr;
    wxButtonEX* mpCButtonXYZ[3] = {nullptr, nullptr, nullptr};
    wxBitmapButtonEX* mpCButtonZoom[3] = {nullptr, nullptr, nullptr};
    wxButtonEX* mpCButtonKey[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    wxCheckBoxEX* mpCSnap = nullptr;
    MultiInputPanel_cls* mpCScaling = nullptr;
    int miVelocityRow = -1;
    MultiInputPanel_cls* mpCValues = nullptr;

    float mfTimeViewFrom = -0.025f, mfTimeViewTo = 1.025f;
    float mfValueViewMin = -0.1f, mfValueViewMax = 1.1f;
    float mfYTics[2] = {0.0f, 1.0f};
    float mafValue[4] = {0, 0, 0, 0};
    float mafVelocity[4] = {0, 0, 0, 0};

private:
    void OnMenuRefresh(wxCommandEvent& event);
    void OnMenuRefreshFromTics(wxCommandEvent& event);
    void OnButtonRescale(wxCommandEvent& event);
    void OnButtonXYZ(wxCommandEvent& event);
    void OnButtonZoom(wxCommandEvent& event);
    void OnButtonZoomAuto(wxCommandEvent& event);
    void OnButtonLR(wxCommandEvent& event);
    void OnCBSnap(wxCommandEvent& event);
    void OnMouseLLink(wxMouseEvent& event);
    void OnMouseLTime(wxMouseEvent& event);
    void ApplyValueView();

    GraphEditorCtrl_cls* mpCCtrl;
    DECLARE_EVENT_TABLE()
};
