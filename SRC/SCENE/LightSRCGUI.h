// The modeless "Light Source Editor": chooses one of the lights in use and edits its settings through
// bound input rows (each edit one undoable change). The light set makes it and opens it on request.
#pragma once
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/HookItem.h"
#include <vector>
#include <wx/icon.h>

class LightSRCCtrl_cls;
class MultiInputPanel_cls;

class LightSRCGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    LightSRCGUI_cls(LightSRCCtrl_cls* controller, wxWindow* parent, wxPoint pos, wxSize size);
    ~LightSRCGUI_cls() override = default;

    void SetMNumMain();
    void SetMNumParam();
    // Binds the lower panel to the light set's chosen light and shows its values.
    void ReconnectParam();
    // Shows the rows that fit the chosen light.
    void HideAndShowAll();
    void HookFuncAssign(int item, void* p) override;
    void HookFuncHS(int item, void* p) override;
    // Rebuilds the strip's icons (a spot icon for spot lights, a plain one for the others); select
    // above 0 shows that light as chosen, -2 the light set's chosen light, else the choice stays.
    void RemakeIconList(int select);
    void HookFunc01(int item, void* p) override;  // the selector's choice
    void HookFunc02(int item, void* p) override;  // the "+" button
    void HookFunc03(int item, void* p) override;  // the "-" button

    LightSRCCtrl_cls* controller;
    MultiInputPanel_cls* selectorPanel = nullptr;
    MultiInputPanel_cls* paramPanel = nullptr;
    unsigned selectedIndex = 0;  // the selector's variable: the chosen light
    std::vector<wxIcon> selectorIcons;  // one per light in use
    std::vector<wxIcon> lightIcons;     // 0 light, 1 spot light
    int iSelector = 0, iAdd = 0, iRemove = 0;
    int iValid = 0, iShadow = 0, iType = 0, iFade = 0, iTarget = 0, iFadeDistance = 0, iSpotAngle = 0;
    int iArea = 0, iAreaSize = 0, iAreaQuality = 0, iDrawObject = 0, iObjectType = 0;
    int iTranslate = 0, iRotate = 0, iScale = 0, iStrength = 0;  // first box of each row
    int rowScale = 0;
    int rowFadeDistance = 0, rowSpotAngle = 0, rowAreaSize = 0, rowDrawObject = 0;
};
