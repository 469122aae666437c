// Controller of the graph editor (settings list "GraphEditorPanel"): defaults and the settings block.
#include "APPEARANCE/GraphEditorCtrl.h"

GraphEditorCtrl_cls::GraphEditorCtrl_cls()
{
    mCConfList.SetTag("GraphEditorPanel");
    SetToDefault();
}

void GraphEditorCtrl_cls::SetToDefault()
{
    mCConfList.Clear();
}

void GraphEditorCtrl_cls::Serialize(wxString& out) const
{
    mCConfList.SerializeAllWithTag(out);
}

void GraphEditorCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
