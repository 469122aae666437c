// Owner of the graph-editor dialog (graph and colour-curve pages).
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class FrameMain_cls;
class wxWindow;

class GraphEditorDialogCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    int mSelectedPage = 0;
    void Select(int page) { mSelectedPage = page == 1 ? 1 : 0; }
    GraphEditorDialogCtrl_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    wxWindow* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    void UpdateItems(bool all) {}
    void OpenWindow(wxWindow* caller);
};
