// The draw-options panel embedded in the main window's upper panel: downsizing, sort order and
// classification with its expression editor. Created through DrawOption_cls::InstantiateGUI.
#pragma once
#include "WIDGET/HookItem.h"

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
    void HookFunc01(int item, void* data) override;
    void HookFuncHS(int item, void* data) override;

    DrawOption_cls* mpCDrawOption;
    wxWindow* mpCParent;
    MultiInputPanel_cls* mpCPanel = nullptr;
    int miClassification = -1;
    int miEditor = -1;
};
