// The settings panel of the stereo controller: the "Stereogram" page of the view and camera
// configuration dialog. Its rows are bound to the controller's settings and the eye distance.
#pragma once
#include "WIDGET/HookItem.h"
#include "WIDGET/WidgetCommon.h"

class StereoGram_cls;
class MultiInputPanel_cls;
class wxWindow;

class StereoGramPanel_cls final : public HookItem_cls, public WidgetCommon_cls {
public:
    StereoGramPanel_cls(StereoGram_cls* stereo, wxWindow* parent);
    ~StereoGramPanel_cls() = default;
    MultiInputPanel_cls* GetPanel() const { return mpCPanel; }
    // A choice changed: refuses line by line with combined output, then refreshes.
    void HookFunc01(int item, void* p) override;
    // A value was entered: keys the eye distance where it changed and refreshes.
    void HookFuncAssign(int item, void* p) override;
    void OnComboBox();
    void HideAndShowItems();
    // Every row from its value (the eye distance and the focus at the current time).
    void UpdateValues();

    StereoGram_cls* mpCStereo;
    MultiInputPanel_cls* mpCPanel = nullptr;
    int miType = 0, miCamera = 0, miToeIn = 0, miFocusRow = 0, miEye = 0, miFocus = 0, miOutput = 0, miFlip = 0;
};
