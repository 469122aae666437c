// The keyboard-shortcut table of the main window: bindings, key texts, the configuration
// section "-ShortcutBegin" ... "-ShortcutEnd", templates, menu entries and key dispatch.
#pragma once
#include <istream>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

class FrameMain_cls;
class wxMenu;
class wxMenuItem;
class wxListCtrlEX;
class wxWindow;

class ShortcutItem_cls {
public:
    int mType = 0;
    wxString mstrMenu;
    wxString mstrBase;
    int mKeyCode = 0;
    bool mbShift = false;
    bool mbCtrl = false;
    bool mbAlt = false;

    ShortcutItem_cls(int type, const wxString& base, const wxString& menu, int key, bool shift,
                     bool ctrl, bool alt);
    int GetType(int key, bool shift, bool ctrl, bool alt) const;
};

class MenuCommandItem_cls {
public:
    int mType;
    int mMenuId;
};

class Shortcut_cls {
public:
    FrameMain_cls* mpCFrameMain;
    wxPoint mPosInfoAtClose;
    int mLastClearedIndex = -1;
    std::vector<ShortcutItem_cls> mvItems;
    std::vector<MenuCommandItem_cls> mvMenuCommands;

    explicit Shortcut_cls(FrameMain_cls* frame);

    // 0: the default table; 1: the template file "Resource/SCTemplateBlender.txt".
    void SetDefault(int templateIndex);
    void Add(int type, const wxString& base, const wxString& menu, int key, bool shift, bool ctrl,
             bool alt);
    int GetIndexFromType(int type) const;
    int GetIndexFromBase(const wxString& base) const;
    wxString GetStrShortcut(int index) const;
    wxString GetStrFullString(int type, bool withKey) const;
    static wxString GetStrSpecialKey(int keyCode);
    static int GetSpecialKeyIndex(int keyCode);
    static int GetSpecialKeyFromIndex(int index);
    wxString GetMenuString(int menuId) const;
    wxString GetMenuHelpString(int menuId) const;

    // Menu entries labelled from the table (built on the GUI thread).
    wxMenuItem* GetPNewMenuItem(wxMenu* menu, int menuId, const wxString& help, bool check) const;
    void SetMenuItem(wxMenu* menu, int menuId, const wxString& artId, const wxString& help) const;
    void SetMenuCheckItem(wxMenu* menu, int menuId, const wxString& artId,
                          const wxString& help) const;

    wxString SerializeForConfigure() const;
    // Every menu text the table gives its commands (label with key, help): equal texts build an
    // equal menu bar.
    wxString GetMenuTexts() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    void ReadTemplate(const wxString& path);

    // Modifier mask: bit 0 Alt, bit 1 Ctrl, bit 2 Shift, bit 3 Meta (ignored).
    void ProcShortcutKey(int modifiers, int keyCode);
    bool ProcFromList(int keyCode, bool shift, bool ctrl, bool alt);

    // The shortcut list of the preferences dialog and the editor of one binding
    // (ShortcutEditor.cpp).
    std::vector<wxString> GetVstrItem(int index) const;
    void SetList(wxListCtrlEX* list) const;
    void UpdateListItem(wxListCtrlEX* list, int index) const;
    bool PopupEditor(int index, wxWindow* parent);
    // Applies what the editor returned: special-key index (0 "Basic Key"), key text and
    // modifiers; asks before taking a key from another item. True when a binding changed.
    bool ApplyEditedBinding(int index, int specialIndex, const wxString& keyText, bool shift, bool ctrl,
                            bool alt, wxWindow* parent);

private:
    int FindMenuType(int menuId) const;
};
