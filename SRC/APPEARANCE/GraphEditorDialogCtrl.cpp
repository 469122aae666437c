// Owner of the Graph Editor window (see GraphEditorDialogCtrl.h).
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/GraphEditorGUI.h"
#include <wx/notebook.h>

void GraphEditorDialogCtrl_cls::InitGUI(FrameMain_cls* frame)
{
    mpCFrameMain = frame;
    Main_cls* main = frame ? frame->mpCMain : nullptr;
    mpCGUI = new GraphEditorGUI_cls(main ? main->mpCGraphEditorCtrl : nullptr,
                                    main ? main->mpCColorCurveCtrl : nullptr, frame);
    SetPDialog(mpCGUI);
}

void GraphEditorDialogCtrl_cls::Select(int page)
{
    if (mpCGUI)
        mpCGUI->mpCNotebook->SetSelection(page == 1 ? 1 : 0);
}

