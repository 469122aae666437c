// The draw-options panel embedded in the main window's upper panel: downsizing, sort order and
// classification with its expression editor, and the shadow settings of the shadow-volume
// drawer. Created through DrawOption_cls::InstantiateGUI.
#pragma once
#include "WIDGET/HookItem.h"

class ColorCurveBtn_cls;
class DrawOption_cls;
class MultiInputPanel_cls;
class wxBoxSizer;
class wxWindow;

class DrawOptionGUI_cls : public HookItem_cls {
public:
    DrawOptionGUI_cls(DrawOption_cls* options, wxWindow* parent);
    virtual ~DrawOptionGUI_cls() = default;

    void SetPanel(wxBoxSizer* sizer);
    void HideAndShow();
    // Connects the shadow colour button and the opacity field to the shadow colour curve (once
    // the shadow settings exist).
    void LinkShadow();
    void HookFunc01(int item, void* data) override;
    void HookFuncHS(int item, void* data) override;

    DrawOption_cls* mpCDrawOption;
    wxWindow* mpCParent;
    MultiInputPanel_cls* mpCPanel = nullptr;
    int miClassification = -1;
    int miEditor = -1;
    // The "Shadow" row (type list, colour button, opacity) and the "Q./Length" row.
    int miShadow = -1, miShadowColor = -1, miShadowOpacity = -1, miQLength = -1;
    ColorCurveBtn_cls* mpCShadowColor = nullptr;
    float mfShadowOpacity = 1.0f;  // bound to the opacity field until LinkShadow
};
