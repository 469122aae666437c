// Controller of the texture dialog.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>
#include "BASE/MenuCommandId.h"

class FrameMain_cls;
class SceneObjTexture_cls;
class TexPropertyGUI_cls;
class wxWindow;

class TexPropertyCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    // Shows a material (not owned; null: none) under its owner's name in the window, which then
    // edits it until another is connected or the material goes (TexPropertyGUI.cpp).
    void ReconnectTexture(SceneObjTexture_cls* texture, const wxString& name);
    FrameMain_cls* mainWindow = nullptr;
    TexPropertyGUI_cls* dialog = nullptr;  // made by InitGUI, owned by the main window
    TexPropertyCtrl_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    wxWindow* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    // The window's values and thumbnails after a change made elsewhere (RefreshTexture).
    void UpdateItems(bool all);
    void OpenWindow(wxWindow* caller);
};
