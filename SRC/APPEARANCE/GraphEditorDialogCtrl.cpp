// Owner of the Graph Editor window (see GraphEditorDialogCtrl.h).
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/GraphEditorGUI.h"
#include <wx/notebook.h>

// Builds the editor window around the two controllers and hands it to the dialog base. Select does
// nothing before that; numbers other than 1 choose page 0.
void GraphEditorDialogCtrl_cls::InitGUI(FrameMain_cls* frame)
{
    mpCFrameMain = frame;
    mpCGUI = new GraphEditorGUI_cls(mpCGraphEditorCtrl, mpCColorCurveCtrl, AsWindow(frame));
    SetPDialog(mpCGUI);
}

void GraphEditorDialogCtrl_cls::Select(int page)
{
    if (mpCGUI)
        mpCGUI->mpCNotebook->SetSelection(page == 1 ? 1 : 0);
}

