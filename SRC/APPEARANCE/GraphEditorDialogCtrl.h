// Owner of the Graph Editor window: builds it once at start-up (hidden), shows page 0 (graph)
// or page 1 (colour curve). Owned by the main object.
#pragma once
#include "WIDGET/DialogEXKey.h"

class FrameMain_cls;
class ColorCurve_cls;
class GraphEditorGUI_cls;

class GraphEditorDialogCtrl_cls : public DialogControl_cls {
public:
    GraphEditorDialogCtrl_cls() = default;
    void InitGUI(FrameMain_cls* frame) override;
    void UpdateItems(bool) override {}
    void Select(int page);
    GraphEditorGUI_cls* GetPCGUI() const { return mpCGUI; }

private:
    FrameMain_cls* mpCFrameMain = nullptr;
    GraphEditorGUI_cls* mpCGUI = nullptr;
};
