// The attribute panel: the controls of one particle type's attributes on the main window's
// attribute notebook, showing only those that matter for the chosen draw, radius and alpha
// types. Created through GLAttribute_cls::InstantiateGUI; built by SetPanel.
#pragma once
#include "WIDGET/HookItem.h"
#include "WIDGET/WidgetCommon.h"

class GLAttribute_cls;
class ColorCurveBtn_cls;
class MultiInputPanel_cls;
class wxWindow;

class GLAttributeGUI_cls : public WidgetCommon_cls, public HookItem_cls {
public:
    GLAttributeGUI_cls(GLAttribute_cls* attributes, wxWindow* parent);
    virtual ~GLAttributeGUI_cls() = default;

    void SetPanel();
    void HideAndShow();
    // Values of every control from the settings (after undo or a project load).
    void UpdateValues();

    void HookFunc01(int item, void* data) override;
    void HookFuncHS(int item, void* data) override;
    void HookFuncMouse(int item, void* data) override;

    // ---- Class-wide hook: this file's own default (tests replace it).
    // The expression editor: returns true with the edited text on OK.
    static bool (*msfnEditExpression)(wxWindow* parent, const wxString& help, wxString& text);

    GLAttribute_cls* mpCAttributes;
    wxWindow* mpCParent;
    MultiInputPanel_cls* mpCPanel = nullptr;
    ColorCurveBtn_cls* mpCButton[4] = {nullptr, nullptr, nullptr, nullptr};
    // Panel indices.
    int miDrawQuality = -1, miObjectIndex = -1, miBlendType = -1, miBlendTypeObj = -1, miShaderType = -1,
        miGasShader = -1, miPointShader = -1, miRadiusType = -1, miRadiusFactor = -1, miRadiusFactorConst = -1,
        miPointSize = -1, miAlphaType = -1, miEditor = -1, miAlphaFactor = -1, miAlphaFactorObj = -1,
        miRowBaseMax = -1, miRowColor = -1, miGasScattering = -1, miRowMaterial = -1;
    int miLastDrawType = -1, miLastAlphaType = -1, miLastRadiusType = -1, miLastGasShader = -1;
    int miLayoutCount = 0;  // how often HideAndShow laid the panel out
};

// Installs the panel factories of the attribute sets and the draw options (called by the main
// object when it has windows).
void RegisterAppearanceGUI();
