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
class CameraPathGUI_cls;

class CameraPathCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    CameraPath_cls* mpCCamera;
    AnchorPath_cls* mpCAnchor;
    CameraPathCtrl_cls(CameraPath_cls* camera, AnchorPath_cls* anchor);
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    // The preferences the Render page edits ("PREF_USE_FBO=", "PREF_BELND_TYPE="), set by the main object.
    unsigned* mpuPrefUseFBO = nullptr;
    unsigned* mpuPrefBlendType = nullptr;
    // The window (CameraPathGUI.cpp): made on first opening with the main window as parent.
    CameraPathGUI_cls* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    void UpdateItems(bool all);
    // Opens the window; on the "Stereogram" page with stereo set.
    void OpenWindow(wxWindow* caller, bool stereo = false);
    bool IsGUIShownOnScreen() const;
};
