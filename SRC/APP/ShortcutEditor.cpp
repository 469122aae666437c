// The shortcut page's list rows and the modal editor of one key binding, with the conflict
// question when the new key is taken by another command.
#include "APP/Shortcut.h"
#include "BASE/MsgBox.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/MyArtProvider.h"
#include <wx/artprov.h>

namespace {
// Text for the key column alone, since the modifiers have columns of their own. It follows the
// same rule as GetStrShortcut: nothing for code 0, the name for a special key, otherwise the
// character.
wxString KeyText(const ShortcutItem_cls& item)
{
    if (item.mKeyCode == 0)
        return wxString();
    wxString name = Shortcut_cls::GetStrSpecialKey(item.mKeyCode);
    return name.empty() ? wxString(wxUniChar(static_cast<unsigned char>(item.mKeyCode & 0xFF))) : name;
}
}  // namespace

// The five texts follow the column order set up in SetList: shift, ctrl, alt, key, function. The
// index is not checked here, so callers must pass a valid one.
std::vector<wxString> Shortcut_cls::GetVstrItem(int index) const
{
    const ShortcutItem_cls& item = mvItems[index];
    return {item.mbShift ? "shift" : " ", item.mbCtrl ? "ctrl" : " ", item.mbAlt ? "alt" : " ", KeyText(item),
            item.mstrMenu};
}

// Expects a list that has no columns yet, since it inserts all five. Row i shows mvItems[i], and
// UpdateListItem relies on that equality.
void Shortcut_cls::SetList(wxListCtrlEX* list) const
{
    wxFont font = FontProvider_cls::GetFont(0);
    list->SetFont(font);
    // One sample text per narrow column; each width is the measured sample plus 12 pixels.
    const wxString widest[4] = {"shift", "ctrl", "alt", "RIGHT"};
    int used = 0;
    for (int c = 0; c < 4; ++c) {
        int w = 0, h = 0;
        list->GetTextExtent(widest[c], &w, &h, nullptr, nullptr, &font);
        w += 12;
        used += w;
        list->InsertColumn(c, wxString(), c < 3 ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT, w);
    }
    // The last column takes what remains of 380 pixels: if the first four use 200, it gets 180.
    list->InsertColumn(4, "function", wxLIST_FORMAT_LEFT, 380 - used);
    for (int i = 0; i < static_cast<int>(mvItems.size()); ++i)
        list->AddListItem(i, GetVstrItem(i));
}

// Index -1 rewrites every row, and other values outside the table are ignored. The rows must
// already exist, because nothing is added here.
void Shortcut_cls::UpdateListItem(wxListCtrlEX* list, int index) const
{
    if (index == -1) {
        for (int i = 0; i < static_cast<int>(mvItems.size()); ++i)
            list->SetListItem(i, GetVstrItem(i));
        return;
    }
    if (index >= 0 && index < static_cast<int>(mvItems.size()))
        list->SetListItem(index, GetVstrItem(index));
}

bool Shortcut_cls::ApplyEditedBinding(int index, int specialIndex, const wxString& keyText, bool shift, bool ctrl,
                                      bool alt, wxWindow* parent)
{
    if (index < 0 || index >= static_cast<int>(mvItems.size()))
        return false;
    ShortcutItem_cls& item = mvItems[index];
    int key = 0;
    // A chosen special key takes precedence over whatever the text field holds.
    if (specialIndex > 0) {
        key = GetSpecialKeyFromIndex(specialIndex);
    } else {
        // Only the first character counts, and it is upper-cased because the table stores letters
        // that way: "o" becomes 79. An empty text leaves key at 0, which removes the binding.
        wxString upper = keyText.Upper();
        if (!upper.empty())
            key = static_cast<int>(static_cast<wxUniChar>(upper[0]).GetValue());
    }
    if (key != 0) {
        // Confirming the dialog without a change returns false, so the caller sees that nothing
        // was altered.
        if (key == item.mKeyCode && shift == item.mbShift && ctrl == item.mbCtrl && alt == item.mbAlt)
            return false;
    } else {
        if (item.mKeyCode == 0 && shift == item.mbShift && ctrl == item.mbCtrl && alt == item.mbAlt)
            return false;
        shift = ctrl = alt = false;  // an item without key keeps no modifiers
    }
    if (key != 0) {
        // Looks for another item that already holds exactly this key and modifier combination,
        // since dispatch would only ever reach the first of two.
        for (int p = 0; p < static_cast<int>(mvItems.size()); ++p) {
            const ShortcutItem_cls& other = mvItems[p];
            if (other.mKeyCode != key || other.mbShift != shift || other.mbCtrl != ctrl || other.mbAlt != alt)
                continue;
            if (p == index)
                break;
            wxString message = GetStrShortcut(p) + "\n" + wxGetTranslation("is already used in") + "\n" +
                               other.mstrMenu + "\n" + wxGetTranslation("Overwrite it ?") + "\n";
            // Declining returns before anything is written, so both bindings stay as they were.
            if (!MsgBoxYesno(parent, wxGetTranslation("Conflict").wc_str(), message.wc_str()))
                return false;
            ShortcutItem_cls& cleared = mvItems[p];
            cleared.mKeyCode = 0;
            cleared.mbShift = cleared.mbCtrl = cleared.mbAlt = false;
            // Records the item that lost its key, since the caller otherwise knows only about the
            // edited index and two list rows are now out of date.
            mLastClearedIndex = p;
            item.mKeyCode = key;
            item.mbShift = shift, item.mbCtrl = ctrl, item.mbAlt = alt;
            return true;
        }
    }
    // No other item was touched; this also drops the index left by an earlier conflict.
    mLastClearedIndex = -1;
    item.mKeyCode = key;
    item.mbShift = shift, item.mbCtrl = ctrl, item.mbAlt = alt;
    return true;
}

bool Shortcut_cls::PopupEditor(int index, wxWindow* parent)
{
    if (index < 0 || index >= static_cast<int>(mvItems.size()))
        return false;
    const ShortcutItem_cls& item = mvItems[index];
    // The dialog edits local copies, so cancelling leaves the table unchanged. Key 344 starts with
    // list entry 5 and an empty text, key 79 with entry 0 and the text "O". The copies are
    // declared before the dialog, which holds pointers to them, and therefore outlive it.
    unsigned specialIndex = static_cast<unsigned>(GetSpecialKeyIndex(item.mKeyCode));
    wxString keyText = specialIndex == 0 && item.mKeyCode != 0
                           ? wxString(wxUniChar(static_cast<unsigned char>(item.mKeyCode & 0xFF)))
                           : wxString();
    bool shift = item.mbShift, ctrl = item.mbCtrl, alt = item.mbAlt;

    MultiInputDialog_cls dialog(parent, wxID_ANY, item.mstrMenu, mPosInfoAtClose, wxDefaultSize,
                                FontProvider_cls::GetFont(0),
                                wxArtProvider::GetBitmap("Scene.png", "wxART_OTHER_C", wxSize(16, 16)),
                                wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.SetPCPosInfoAtClose(&mPosInfoAtClose);
    MultiInputPanel_cls* panel = dialog.mpCPanel;
    panel->miUndoMode = 0;
    panel->miControlWidth = -1;
    // "Basic Key" plus the 30 special keys. The position in the list equals the special-key index,
    // so the selection can be passed on without conversion.
    wxString names[31];
    names[0] = "Basic Key";
    for (int i = 1; i <= 30; ++i)
        names[i] = GetStrSpecialKey(GetSpecialKeyFromIndex(i));
    panel->CombinePointerSizer(2, "");
    panel->CombinePointerList(&specialIndex, 31, names, "");
    panel->CombinePointer(ITEM_STRING, &keyText, "");
    panel->CombinePointerSizer(3, "");
    panel->CombinePointer(ITEM_BOOL, &shift, "Shift");
    panel->CombinePointer(ITEM_BOOL, &ctrl, "Ctrl");
    panel->CombinePointer(ITEM_BOOL, &alt, "Alt");
    dialog.MakeGeometry();
    dialog.UpdateValues(-3);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The checks and the conflict question run only after the dialog was confirmed, and the result
    // tells whether the binding changed.
    return ApplyEditedBinding(index, static_cast<int>(specialIndex), keyText, shift, ctrl, alt, parent);
}
