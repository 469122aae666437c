// Controller of the seven light sources.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class FrameMain_cls;
class wxWindow;

class LightSRCCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    void UpdateTLShown() {}
    void SelectLight(int index) { if (index >= 0 && index < 7) mSelectedLight = index; }
    int mSelectedLight = -1;
    LightSRCCtrl_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    wxWindow* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    void UpdateItems(bool all) {}
    void OpenWindow(wxWindow* caller);
};
