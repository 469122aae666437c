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
    ~LightSRCCtrl_cls();
    // The program's light set (the one the main object made); the views' light passes use it.
    static LightSRCCtrl_cls* mspCInstance;
    // Lights in use that are enabled and cast shadows, and the first of them (0 when none).
    // The set holds no light sources yet, so no light casts a shadow.
    int GetNumberLightWithShadow() const { return 0; }
    int GetFirstShadowedLight() const { return 0; }
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    wxWindow* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    void UpdateItems(bool all) {}
    void OpenWindow(wxWindow* caller);
};
