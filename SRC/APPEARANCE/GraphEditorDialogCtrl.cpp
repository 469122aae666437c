// Owner of the graph-editor dialog (graph and colour-curve pages): defaults and the settings block.
#include "APPEARANCE/GraphEditorDialogCtrl.h"

GraphEditorDialogCtrl_cls::GraphEditorDialogCtrl_cls()
{
    mCConfList.SetTag("GraphEditorDialog");
    SetToDefault();
}

void GraphEditorDialogCtrl_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString GraphEditorDialogCtrl_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void GraphEditorDialogCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}

void GraphEditorDialogCtrl_cls::InitGUI(FrameMain_cls*)
{
    // The dialog is built with the dialog toolkit; until then there is no window.
}

void GraphEditorDialogCtrl_cls::OpenWindow(wxWindow*) {}
