// POV-Ray export and render controller.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class FrameMain_cls;
class wxWindow;

class PovRayCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    ConfItemList_cls mCConfListUser;  // settings kept per user (configuration file)
    wxString SerializeForConfigure() const;
    bool StartExportPovAnim(int) { return false; }
    void ProcessRenderPovAnim() {}
    PovRayCtrl_cls();
    void SetToDefault();
    void Serialize(wxString& out) const;
    void ReadStrLine(const wxString& line);
    wxWindow* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    void UpdateItems(bool all) {}
    void OpenWindow(wxWindow* caller);
};
