// The exposure panel embedded in the main window: a slider per setting and a "Default" button.
// Created through Exposure_cls::InstantiateGUI; the main window calls SetPanel.
#pragma once
#include "WIDGET/HookItem.h"

class Exposure_cls;
class MultiInputPanel_cls;
class wxBoxSizer;
class wxWindow;

class ExposureGUI_cls : public HookItem_cls {
public:
    ExposureGUI_cls(Exposure_cls* exposure, wxWindow* parent);
    virtual ~ExposureGUI_cls() = default;

    void SetPanel(wxBoxSizer* sizer);
    // "Default": the five values back to their defaults in one undo step.
    void OnButton();
    void HookFunc01(int item, void* data) override;
    // Enabled exactly when the pass is active.
    void UpdateStatus();

    int miDefaultButton = -1;
    Exposure_cls* mpCExposure;
    wxWindow* mpCParent;
    MultiInputPanel_cls* mpCPanel = nullptr;
};
