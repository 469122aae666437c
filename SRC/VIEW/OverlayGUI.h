// The overlay panel embedded in the main window: time label position, tag and font, legend
// position and per-type switches, alpha and tick display. Created through Overlay_cls::InstantiateGUI.
#pragma once
#include "WIDGET/HookItem.h"

class Overlay_cls;
class MultiInputPanel_cls;
class wxBoxSizer;
class wxWindow;

class OverlayGUI_cls : public HookItem_cls {
public:
    OverlayGUI_cls(Overlay_cls* overlay, wxWindow* parent);
    virtual ~OverlayGUI_cls() = default;

    void SetPanel(wxBoxSizer* sizer);
    // A list choice; choosing "Custom" in the font list (again) opens the font dialog.
    void HookFunc01(int item, void* data) override;
    wxWindow* GetPanelWindow() const;

    Overlay_cls* mpCOverlay;
    wxWindow* mpCParent;
    MultiInputPanel_cls* mpCPanel = nullptr;
    int miFontList = -1;
};
