// The keyframe graph: the components of one parameter group drawn as curves over normalised
// scene time, with key picking, dragging, box selection, a guide line, the popup menu and the
// Edit Key dialog. Both pages of the Graph Editor carry one.
#pragma once
#include "WIDGET/HookItem.h"
#include "WIDGET/WidgetCommon.h"
#include <vector>
#include <wx/colour.h>
#include <wx/icon.h>
#include <wx/panel.h>

class GraphEditorPanel_cls;
class ParamGroup_cls;
class Parameters_cls;
class MouseCtrl_cls;
class KeyFrame_cls;
class wxMenu;
class wxDC;
class wxPaintDC;

class GraphPanel_cls : public wxPanel, public HookItem_cls, public WidgetCommon_cls {
public:
    GraphPanel_cls(wxWindow* parent, GraphEditorPanel_cls* owner, int id, wxPoint pos, wxSize size, bool colourMode,
                   bool clampValues);
    ~GraphPanel_cls() override;

    void SetParamGroup(ParamGroup_cls* group) { mpCParamGroup = group; }
    ParamGroup_cls* GetPCParamGroup() const { return mpCParamGroup; }
    void SetXViewRange(double min, double max) { mdXViewMin = min, mdXViewMax = max; }
    void SetYViewRange(double min, double max) { mdYViewMin = min, mdYViewMax = max; }
    void SetYValueRange(double min, double max) { mdYRangeMin = min, mdYRangeMax = max; }
    void UpdateYValueRange();
    void UpdateCurrentNT(double t);
    void SetGuide(double t);

    int GetCoordX(double t) const;
    int GetCoordY(double v) const;
    double GetDoubleX(int px) const;
    double GetDoubleY(int py, bool clamp) const;
    float GetViewWidth() const { return static_cast<float>(mdXViewMax - mdXViewMin); }
    float GetViewHeight() const { return static_cast<float>(mdYViewMax - mdYViewMin); }
    void GetCurrentColor(float* rgb);

    void InsertKey();
    void DeleteKey();
    void EditKey();
    void SetKeyColor();
    // The chooser's answer (red, green, blue in 0..1) keyed at the guide, alpha 1 (one undo block).
    void ApplyKeyColor(const float* rgb);
    void SetMode(int mode);
    void ShowMenu();
    void GrayOutUnusedMenu();
    bool SelectionCheck(bool additive, bool rightButton);
    void GetSnippedDelta(int& dx, int& dy) const;
    // The snip rule on a drag offset in pixels (velocity display keeps only vertical motion).
    static void SnipDelta(int& dx, int& dy, bool velocityDisplay);
    // Sampling step of a paint or a scan for a panel width.
    static int SamplingStep(int width) { return width <= 320 ? 1 : width <= 640 ? 2 : 4; }

    void DrawTicsBox(wxDC& dc);
    void DrawGraphOfParamGroup(wxDC& dc);
    void DrawSelectionBox(wxDC& dc);
    void SetPenColor(wxDC& dc, int component);
    void SetBrushColor(wxDC& dc, int component);
    // The glyph of a key by its interpolation type, in the current pen and brush.
    static void DrawKeyGlyph(wxDC& dc, unsigned type, int x, int y);
    void HideAndShowParameters(void* dialog);
    void HookFuncHS(int item, void* p) override;

    wxMenu* GetPCMenu() const { return mpCMenu; }
    // Sample points of the last paint per component (the polylines).
    const std::vector<std::vector<wxPoint>>& GetLastPolylines() const { return mvvCLastPolyline; }

    static wxColour msColorRGBA[4];

    bool mbInitialized = false;
    bool mbSnapToFrames = true;
    bool mbGuideDragging = false;
    bool mbBoxSelecting = false;
    int miWidth = 0, miHeight = 0;
    bool mbColourMode = false;
    bool mbFixedValueAxis = false;
    bool mbVelocityDisplay = false;
    bool mbSnapping = false;
    std::vector<double> mvdTimeReference{0.0, 1.0};
    std::vector<double> mvdValueReference{0.0, 1.0};
    bool mbClampValues = false;
    bool mbShowCurrentTime = true;
    double mdYViewMin = 0, mdYViewMax = 1;
    double mdYRangeMin = 0, mdYRangeMax = 1;
    double mdXViewMin = 0, mdXViewMax = 1;
    double mdXRangeMin = 0, mdXRangeMax = 1;
    double mdYExtentMin = 0, mdYExtentMax = 0;
    double mdCurrentTime = 0;
    int miGuideX = 0;
    int miMouseX = 0, miMouseY = 0;
    int miPressX = 0, miPressY = 0;
    double mdMouseTime = 0, mdMouseValue = 0;
    double mdPressTime = 0, mdPressValue = 0;

    // The key in the Edit Key dialog.
    double mdEditTime = 0;
    Parameters_cls* mpCEditParam = nullptr;
    int miEditType = 0;
    double mdEditVelocity = 0;
    double mdEditEase = 0;
    int miEditRowEase = -1, miEditRowVelocity = -1;
    double mdEditValue = 0;
    int miEditFrame = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    int FrameCount() const;
    // The drawable span in pixels (at least 1, so that a collapsed panel maps without dividing by 0).
    int InnerWidth() const { return miWidth > 3 ? miWidth - 2 : 1; }
    int InnerHeight() const { return miHeight > 3 ? miHeight - 2 : 1; }
    double SnapToFrame(double t) const;

    GraphEditorPanel_cls* mpCOwnerPage = nullptr;
    ParamGroup_cls* mpCParamGroup = nullptr;
    MouseCtrl_cls* mpCMouse = nullptr;
    wxMenu* mpCMenu = nullptr;
    wxIcon mCIcon;
    std::vector<std::vector<wxPoint>> mvvCLastPolyline;

    DECLARE_EVENT_TABLE()
};
