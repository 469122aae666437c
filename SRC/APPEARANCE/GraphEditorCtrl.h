// Controller of the graph editor (settings list "GraphEditorPanel").
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class GraphEditorCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    void SetXRange(double, double) {}
    void UpdateCurrentNT(double) {}
    void UpdateItems(bool) {}
    GraphEditorCtrl_cls();
    void SetToDefault();
    void Serialize(wxString& out) const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
};
