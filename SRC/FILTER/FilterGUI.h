// The panel object of every filter: the header row (fold button, name, valid box), the common
// placement rows T, R, S, the hooks shared by all types (value assigned, fold, mouse) and the
// hide-and-show bracket. Each type's panel class (FilterTypesGUI.h) adds its own inputs.
#pragma once
#include "WIDGET/HookItem.h"
#include "WIDGET/WidgetCommon.h"
#include <vector>
#include <wx/string.h>

class BitmapPanel_cls;
class FilterBase_cls;
class FilterData_cls;
class MultiInputPanel_cls;
class wxWindow;

class FilterGUI_cls : public WidgetCommon_cls, public HookItem_cls {
public:
    // The window id of the fold button.
    static constexpr int kFoldButtonId = 6557;

    explicit FilterGUI_cls(FilterBase_cls* filter);
    virtual ~FilterGUI_cls();

    // Builds the type's panel as a child of the pane.
    virtual void SetMNumPanel(wxWindow* pane) = 0;
    // The type's conditional inputs; empty for types without any.
    virtual void HideAndShow() {}

    MultiInputPanel_cls* InitializeMInputCommon(wxWindow* parent, const wxString& title, int style);
    void SetHookBasic(MultiInputPanel_cls* panel);
    // The placement rows; an empty vector gives all three. Returns the ids of the rows made.
    std::vector<int> SetMNumBasic(MultiInputPanel_cls* panel, FilterData_cls* data, std::vector<bool> rows);
    // Inputs for the type's own settings items (those after the common ones), by item type.
    void AddSettingsInputs(MultiInputPanel_cls* panel, FilterData_cls* data);
    void UpdateButtonName();
    void HideAndShowBegin();
    void HideAndShowEnd();
    // Folds or unfolds the panel as the fold button does.
    void SetOpen(bool open);

    void HookFuncAssign(int item, void* p) override;
    void HookFuncHideButton(int item, void* p) override;
    void HookFuncMouse(int item, void* p) override;

    std::vector<bool> mvbShown;
    FilterBase_cls* mpCFilter;
    MultiInputPanel_cls* mpCPanel = nullptr;
    BitmapPanel_cls* mpCFoldButton = nullptr;
    // ---- Class-wide hook: filled by Main_cls::LinkStatics, dropped by Main_cls::LinkedDelete.
    // Called when a panel is clicked: the main object's filter selection.
    static void (*msfnSelectFilter)(FilterBase_cls* filter);
};
