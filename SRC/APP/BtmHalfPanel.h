// The main window's bottom half: the scene clock's six time-line panels above the parameter
// area (every listed group's rows and tracks), and the Scene Config dialog's owner. It fills the
// bottom slot of the main window's splitter and hands the clock its window-side services.
#pragma once
#include "PARAM/Scene.h"
#include <vector>
#include <wx/panel.h>
#include "BASE/MenuCommandId.h"

class FrameMain_cls;
class ParamGUICtrl_cls;

class BtmHalfPanel_cls : public wxPanel {
public:
    BtmHalfPanel_cls(wxWindow* parent, FrameMain_cls* frame);
    ~BtmHalfPanel_cls() override;

    void RecheckSize();
    // positionOnly: only the current position moved (a played step, a drag of the time).
    void RefreshTLPanels(bool positionOnly = false);
    // The Scene Config dialog (menu command SceneConfig).
    void OpenSceneConfig();

    static BtmHalfPanel_cls* mspCThis;
    // The clock's window-side services: the memory figure of its status row and the relayout of
    // the parameter area after a shy or fold button (the main object hands them to the clock's
    // panels).
    static int UsedMemoryMB();
    static void HideAndShowArea();

    FrameMain_cls* mpCFrameMain;
    ParamGUICtrl_cls* mpCParamGUICtrl = nullptr;
    Scene_cls mCScene;

private:
    std::vector<bool> mvbShyShown;  // shy flags of the listed groups at the last layout
    // The clock whose panels live here; kept because the main window's own members are gone by
    // the time its children are destroyed.
    TimeCtrl_cls* mpCTimeCtrl = nullptr;
    void OnKeyDown(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    wxDECLARE_EVENT_TABLE();
};
