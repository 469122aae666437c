// The header row of a parameter group in the parameter area: fold, shy, link, expression, input
// and eye buttons beside the group's label. Built with the component rows by the group itself
// (ParamGroup_cls::MakeParamGUI, defined with this row in ParamGroupGUI.cpp).
#pragma once
#include "WIDGET/WidgetCommon.h"
#include <functional>
#include <vector>
#include <wx/panel.h>

class ParamGroup_cls;
class ParamGUICtrl_cls;
class BitmapPanel_cls;
class wxStaticTextEX;
class Main_cls;
class SceneObj_cls;
class wxMenu;

class ParamGroupGUI_cls : public wxPanel, public WidgetCommon_cls {
public:
    ParamGroupGUI_cls(ParamGroup_cls* group, ParamGUICtrl_cls* area, wxString label, int level, int id,
                      wxPoint position, wxSize size);
    ~ParamGroupGUI_cls() override = default;

    void UpdateButtonStatus();
    void ShowButtons(bool show);
    void SetParamBackgroundColour();
    void UpdateParentTag();
    bool IsFolded() const;

    void OnMouseLOpen(wxMouseEvent& event);
    void OnMouseLLink(wxMouseEvent& event);
    void OnMouseLVisible(wxMouseEvent& event);
    void OnMouseLKilroy(wxMouseEvent& event);
    void OnMouseLExpression(wxMouseEvent& event);
    void OnMouseLInput(wxMouseEvent& event);
    void OnMouseLSelect(wxMouseEvent& event);
    void OnMouseRSelect(wxMouseEvent& event);
    // The parent menu of a scene object's header.
    void OnMenuSetParentObj(wxCommandEvent& event);
    void OnMenuUseParentScale(wxCommandEvent& event);
    void OnMenuDetachFromParent(wxCommandEvent& event);

    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    static Main_cls* mspCMainLink;
    // The main object's side of a scene object's header: the selected
    // object handed to the item mover, the labels of all scene objects (parent choice) and the
    // parent-loop check that also refreshes every parent tag.
    static void (*msfnObjectChosen)(SceneObj_cls* object);
    static std::vector<wxString> (*msfnGetVstrSceneObjects)();
    static void (*msfnCheckReferenceLoop)();
    // Tests take the parent menu here instead of having it popped up.
    static std::function<void(wxMenu*)> msPopupHook;

    ParamGroup_cls* mpCGroup;
    ParamGUICtrl_cls* mpCArea;
    wxStaticTextEX* mpCLabel = nullptr;
    wxStaticTextEX* mpCParentTag = nullptr;
    int miLevel;
    BitmapPanel_cls* mpCOpen = nullptr;
    BitmapPanel_cls* mpCLink = nullptr;
    BitmapPanel_cls* mpCExpression = nullptr;
    BitmapPanel_cls* mpCInput = nullptr;
    BitmapPanel_cls* mpCEye = nullptr;
    BitmapPanel_cls* mpCShy = nullptr;
};
