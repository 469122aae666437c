// The Graph Editor window: a notebook with the parameter graph page and the colour-curve page.
// Built once, hidden, by GraphEditorDialogCtrl_cls; shown through the main window's commands.
#pragma once
#include "WIDGET/DialogEXKey.h"
#include <wx/icon.h>

class GraphEditorCtrl_cls;
class ColorCurveCtrl_cls;
class GraphEditorPanel_cls;
class ColorCurvePanel_cls;

#include <wx/notebook.h>

class GraphEditorGUI_cls : public wxDialogEXKey {
public:
    GraphEditorGUI_cls(GraphEditorCtrl_cls* graphCtrl, ColorCurveCtrl_cls* colorCtrl, wxWindow* parent);
    void OnPageChanged(wxNotebookEvent& event);

    GraphEditorCtrl_cls* mpCGraphEditorCtrl;
    wxIcon mCIconGraph;
    wxIcon mCIconColor;
    wxNotebook* mpCNotebook = nullptr;
    GraphEditorPanel_cls* mpCGraphPage = nullptr;
    ColorCurvePanel_cls* mpCColorPage = nullptr;
    bool mbColorIconShown = false;

    DECLARE_EVENT_TABLE()
};
