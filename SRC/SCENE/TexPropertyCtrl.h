// Controller of the texture dialog.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class FrameMain_cls;
class SceneObjTexture_cls;
class wxWindow;

class TexPropertyCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    wxString mstrTextureName;
    // The material the dialog edits (not owned) under its owner's name.
    void ReconnectTexture(SceneObjTexture_cls* texture, const wxString& name) { mpTexture = texture; mstrTextureName = name; }
    SceneObjTexture_cls* mpTexture = nullptr;
    TexPropertyCtrl_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    wxWindow* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    void UpdateItems(bool all) {}
    void OpenWindow(wxWindow* caller);
};
