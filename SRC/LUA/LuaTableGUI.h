// The "Tables for Lua" dialog: choose, clear and edit the eight table files of LuaTable_cls.
// A modeless tool window built by LuaTable_cls::InitGUI.
#pragma once
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/HookItem.h"
#include "WIDGET/MultiInput.h"

class LuaTable_cls;

class LuaTableGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    LuaTableGUI_cls(LuaTable_cls* owner, wxWindow* parent);
    ~LuaTableGUI_cls() override;

    void SetMNum(wxBoxSizer* sizer);
    // Enabling and colour of every row from its file name.
    void HideAndShow();
    void HookFunc01(int item, void* p) override;  // ".."
    void HookFunc02(int item, void* p) override;  // "Clear"
    void HookFunc03(int item, void* p) override;  // "Edit"
    void HookFuncHS(int item, void* p) override;  // any value change

    // The steps of the buttons after their modal part, so that they can be driven directly.
    void ChooseFile(int row, const wxString& path);
    void ClearRow(int row);
    // Writes the edited text (trailing white space removed, no final line break) over the
    // row's file and re-reads every named table; false when the file could not be written.
    bool SaveEditedText(int row, const wxString& text);
    // The same for the editor's target file (the row's file unless the editor opened another).
    bool SaveEditedTextTo(const wxString& path, const wxString& text);
    // The text the editor starts with: every line of the file followed by a line break; false
    // when the row names no readable file.
    bool LoadEditText(int row, wxString& text) const;

    MultiInputPanel_cls* GetPanel() const { return mpCPanel; }
    wxWindow* GetFileField(int row) const;
    wxWindow* GetChooseButton(int row) const;
    wxWindow* GetClearButton(int row) const;
    wxWindow* GetEditButton(int row) const;

private:
    static constexpr int kRows = 8;
    LuaTable_cls* mpCOwner;
    int maRow[kRows];
    MultiInputPanel_cls* mpCPanel = nullptr;
    int maFileItem[kRows];
    int maChooseItem[kRows];
    int maClearItem[kRows];
    int maEditItem[kRows];

    void AfterChange();
    DECLARE_EVENT_TABLE()
};
