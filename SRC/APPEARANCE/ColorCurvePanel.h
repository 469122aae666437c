// The Graph Editor's colour-curve page: the four channels of one colour curve in a keyframe graph
// in colour mode, a gradient preview and a strip in data units, the curve's mapping settings,
// the colour at the guide as sliders that set keys, Flip and Swap RGB, and the templates.
#pragma once
#include "APPEARANCE/GraphEditorPanel.h"
#include "WIDGET/HookItem.h"
#include "WIDGET/Tics.h"
#include "WIDGET/WidgetCommon.h"

// Shows one colour curve for editing and keeps several views of it in step. The page takes the
// curve from its controller: ReconnectColor binds the mapping controls to the curve's members,
// while the colour sliders work on a copy sampled at the graph's guide. Edits come back through
// the HookFunc methods, which set keys, open expression editors or redraw. The controller's link
// therefore has to be set before the page is asked to update.
class ColorCurveCtrl_cls;
class ColorCurve_cls;
class ColorCurveBtn_cls;
class ColorCurveTemplate_cls;
class ColorCurvePanel_cls;
class MultiInputPanel_cls;
class wxButtonEX;

// Draws the scale of the linked curve's range. It keeps no curve pointer and looks the curve up
// through the page.
class ColorCurveTics_cls : public wxPanel, public Tics_cls {
public:
    explicit ColorCurveTics_cls(ColorCurvePanel_cls* page);
    void OnPaint(wxPaintEvent& event);
    // The range last painted; it changes in OnPaint, not when the curve changes.
    float mfLabelMin = 0, mfLabelMax = 1;

private:
    ColorCurvePanel_cls* mpCPage;
    DECLARE_EVENT_TABLE()
};

class ColorCurvePanel_cls : public GraphEditorPanelBase_cls, public HookItem_cls, public WidgetCommon_cls {
public:
    ColorCurvePanel_cls(ColorCurveCtrl_cls* ctrl, wxNotebook* notebook);
    ~ColorCurvePanel_cls() override;

    void ReconnectColor(ColorCurve_cls* curve);
    void HideAndShow();
    void UpdateMNumValues();
    void UpdateButtons();
    void UpdateButtonsRGBA();
    void UpdateTics();
    // Sets a key at the guide from mafColor; numbers outside 0 to 3 are ignored.
    void SetColorComponent(int component);
    void SetMNumScale();
    void SetMNumColor();
    void HookFuncHS(int item, void* p) override;
    void HookFunc01(int item, void* p) override;
    void HookFunc02(int item, void* p) override;
    void HookFunc03(int item, void* p) override;
    void HookFunc04(int item, void* p) override;
    void SetTabText(const wxString& text);

    ColorCurveCtrl_cls* mpCCtrl;
    MultiInputPanel_cls* mpCMapping = nullptr;
    MultiInputPanel_cls* mpCColor = nullptr;
    ColorCurveBtn_cls* mpCPreview = nullptr;
    ColorCurveTics_cls* mpCTics = nullptr;
    wxButtonEX* mpCFlip = nullptr;
    wxButtonEX* mpCSwap = nullptr;
    wxButtonEX* mpCButtonRGBA[4] = {nullptr, nullptr, nullptr, nullptr};
    wxButtonEX* mpCButtonInsert = nullptr;
    wxButtonEX* mpCButtonDelete = nullptr;
    wxButtonEX* mpCButtonColor = nullptr;
    wxButtonEX* mpCButtonLeft = nullptr;
    wxButtonEX* mpCButtonRight = nullptr;
    ColorCurveTemplate_cls* mpCTemplate = nullptr;
    // Stands in for both Min and Max while no curve is linked.
    float mfPlaceholder = 0;
    int miRowMinMax = -1, miRowRange = -1, miRowWrap = -1, miRowDepend = -1;
    int miItemScaleType = -1, miItemScaleEditor = -1, miItemMin = -1, miItemMax = -1, miItemWrap = -1;
    int miItemDependEditor = -1;
    // Shared target of the three lists without a curve; HideAndShow then reads it as scaling and
    // dependence.
    int miPlaceholderInt = 0;
    float mfPosition = 0;
    // Colour at the guide, to which the sliders are bound; UpdateMNumValues overwrites it.
    float mafColor[4] = {0, 0, 0, 0};
    int miDependList = -1;
    // First item number of each channel's row; its text and slider are the next two.
    int maiColorRow[4] = {-1, -1, -1, -1};

private:
    void OnPaint(wxPaintEvent& event);
    void OnMenuRefreshButton(wxCommandEvent& event);
    void OnButtonColor(wxCommandEvent& event);
    void OnButtonRGBA(wxCommandEvent& event);
    void OnButtonLft(wxCommandEvent& event);
    void OnButtonRgt(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnButtonFlip(wxCommandEvent& event);
    void OnButtonSwapRGB(wxCommandEvent& event);
    DECLARE_EVENT_TABLE()
};
