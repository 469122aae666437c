// Owner of the Graph Editor window: builds it once at start-up (hidden), shows page 0 (graph)
// or page 1 (colour curve). Owned by the main object.
#pragma once
#include "WIDGET/DialogEXKey.h"

class FrameMain_cls;
class ColorCurveCtrl_cls;
class GraphEditorCtrl_cls;
class GraphEditorGUI_cls;

class GraphEditorDialogCtrl_cls : public DialogControl_cls {
public:
    // The two pages' controllers, which the main object owns beside this one.
    GraphEditorDialogCtrl_cls(GraphEditorCtrl_cls* graphCtrl, ColorCurveCtrl_cls* colorCtrl)
        : mpCGraphEditorCtrl(graphCtrl), mpCColorCurveCtrl(colorCtrl)
    {
    }
    void InitGUI(FrameMain_cls* frame) override;
    void UpdateItems(bool) override {}
    void Select(int page);
    GraphEditorGUI_cls* GetPCGUI() const { return mpCGUI; }

private:
    FrameMain_cls* mpCFrameMain = nullptr;
    GraphEditorGUI_cls* mpCGUI = nullptr;
    GraphEditorCtrl_cls* mpCGraphEditorCtrl = nullptr;
    ColorCurveCtrl_cls* mpCColorCurveCtrl = nullptr;
};
