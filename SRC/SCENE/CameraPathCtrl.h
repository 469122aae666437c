// Controller of the view and camera configuration dialog.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class FrameMain_cls;
class wxWindow;
class CameraPath_cls;
class AnchorPath_cls;

class CameraPathCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    CameraPath_cls* mpCCamera;
    AnchorPath_cls* mpCAnchor;
    CameraPathCtrl_cls(CameraPath_cls* camera, AnchorPath_cls* anchor);
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    wxWindow* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    void UpdateItems(bool all) {}
    void OpenWindow(wxWindow* caller);
};
