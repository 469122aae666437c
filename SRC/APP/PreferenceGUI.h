// The "Preference" tool window: Mouse, Performance, OpenGL and Rendering pages bound to the
// preference items, and the Shortcut page with the binding list. Built once by the preference
// store and opened from the main window's Preference command.
#pragma once
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/HookItem.h"

class Preference_cls;
class MultiInputPanel_cls;
class wxListCtrlEX;
class wxListEvent;
class wxNotebook;
class wxCommandEvent;

class PreferenceGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    PreferenceGUI_cls(Preference_cls* owner, wxWindow* parent);

    void SetMNumMouseParam();
    void SetMNumPeformanceParam();
    void SetMNumOpenGL();
    void SetMNumRenderParam();
    void SetMNumShortcut(wxWindow* page);
    void SetColoring();
    // Refreshes the four preference pages from their items (when the window opens).
    void UpdateAll();

    void OnTemplate(wxCommandEvent& event);
    void OnEmulateMiddleButton(wxCommandEvent& event);
    void OnTemplateShortcut(wxCommandEvent& event);
    void OnListClick(wxListEvent& event);
    // After any committed value: pulls the values back into their valid ranges.
    void HookFuncAssign(int item, void* p) override;

    Preference_cls* mpCOwner;
    wxNotebook* mpCNotebook = nullptr;
    wxListCtrlEX* mpCShortcutList = nullptr;
    MultiInputPanel_cls* mpCPanelMouse = nullptr;
    MultiInputPanel_cls* mpCPanelPerformance = nullptr;
    MultiInputPanel_cls* mpCPanelOpenGL = nullptr;
    MultiInputPanel_cls* mpCPanelRendering = nullptr;
    MultiInputPanel_cls* mpCPanelShortcut = nullptr;
    unsigned muMouseTemplate = 0;
    unsigned muShortcutTemplate = 0;

private:
    DECLARE_EVENT_TABLE()
};
