// The keyboard-shortcut table: default bindings, key texts, configuration section, templates,
// menu entries and dispatch of keys that reach the main window.
#include "APP/Shortcut.h"
#include "APP/FrameMain.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include <fstream>
#include <sstream>
#include <wx/artprov.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include "BASE/MenuCommandId.h"

namespace {
// A key that is shown by name instead of by its character; code 32, for example, would otherwise
// appear as a blank.
struct SpecialKey {
    const char* name;
    int code;
};
// Index 1..30 in this order; the order is also the editor's key choice.
const SpecialKey kSpecialKeys[] = {
    {"F1", 340},   {"F2", 341},   {"F3", 342},    {"F4", 343},   {"F5", 344},   {"F6", 345},
    {"F7", 346},   {"F8", 347},   {"F9", 348},    {"F10", 349},  {"F11", 350},  {"F12", 351},
    {"LEFT", 314}, {"RIGHT", 316}, {"UP", 315},   {"DOWN", 317}, {"SPACE", 32}, {"ESC", 27},
    {"ENTER", 13}, {"NUM0", 324}, {"NUM1", 325},  {"NUM2", 326}, {"NUM3", 327}, {"NUM4", 328},
    {"NUM5", 329}, {"NUM6", 330}, {"NUM7", 331},  {"NUM8", 332}, {"NUM9", 333}, {"NUM.", 391},
};
// Derived from the array, so the lookups in this file follow a longer table by themselves.
// PopupEditor in ShortcutEditor.cpp uses the fixed numbers 30 and 31 for the same list and has to
// be changed along with it.
constexpr int kSpecialKeyCount = sizeof(kSpecialKeys) / sizeof(kSpecialKeys[0]);

// One row of the built-in table. The flags stand in the order shift, ctrl, alt, which is also
// their order in a saved value line.
struct DefaultItem {
    int type;
    // Untranslated name that identifies the binding in the configuration section. It has to be
    // unique, and once it is renamed, bindings saved under the old name are no longer found.
    const char* base;
    // Letters are stored by their upper-case code, so 79 is O.
    int key;
    bool shift, ctrl, alt;
};
// Several rows may share a type, which gives one action more than one key: type 47 answers to both
// 48 and 324. Row order matters, because a lookup by type returns the first row with that type and
// key dispatch stops at the first row that matches.
const DefaultItem kDefaults[] = {
    {1, "Open Project", 79, false, true, false},
    {2, "Save Project", 83, false, true, false},
    {3, "Save Project As", 83, true, true, false},
    {4, "Load Particle Data", 79, false, true, true},
    {5, "Save Snapshot", 346, false, false, false},
    {6, "Copy Snapshot", 67, false, true, true},
    {7, "Save Image Sequence", 347, false, false, false},
    {8, "Export Particle Data", 69, false, true, false},
    {9, "Export Path to Clipboard (.pov)", 69, false, true, true},
    {10, "Close Particle Data", 87, false, true, false},
    {11, "Quit", 81, false, true, false},
    {12, "Undo", 90, false, true, false},
    {13, "Redo", 89, false, true, false},
    {14, "Move Frame", 71, false, true, false},
    {15, "Time Remap", 84, false, true, true},
    {16, "Copy", 67, false, true, false},
    {17, "Paste", 86, false, true, false},
    {18, "Cut", 88, false, true, false},
    {19, "Select All", 65, false, true, false},
    {20, "Deselect All", 68, false, true, false},
    {21, "Snapshot", 344, false, false, false},
    {22, "All Cache", 344, false, true, true},
    {23, "Scene Config", 75, false, true, false},
    {24, "Preference", 80, false, true, true},
    {25, "1 panel", 49, false, false, true},
    {26, "2 panels (vertical)", 50, false, false, true},
    {27, "2 panels (horizontal)", 51, false, false, true},
    {28, "4 panelsA", 52, false, false, true},
    {29, "4 panelsB", 53, false, false, true},
    {30, "Extra Panel", 48, false, false, true},
    {31, "View and Camera Config", 85, false, true, false},
    {32, "Light Source Editor", 76, false, true, false},
    {33, "Color Curve Editor", 74, false, true, false},
    {34, "Graph Editor", 72, false, true, false},
    {35, "Texture Editor", 84, false, true, false},
    {36, "Stereogram Config", 77, false, true, false},
    {37, "Periodic Boundary", 66, false, true, false},
    {38, "Log Dialog", 348, false, false, false},
    {39, "Pov-Ray Rendering Configure", 82, false, true, false},
    {40, "Tables for Lua", 76, false, true, true},
    {41, "Help", 340, false, false, false},
    {42, "About", 340, false, true, false},
    {43, "About Open GL", 340, false, false, true},
    {44, "About Networtk", 340, false, true, true},
    {46, "Center Item", 46, false, true, false},
    {45, "Center Origin", 46, false, false, false},
    {47, "Free 1", 48, false, false, false},
    {47, "Free 2", 324, false, false, false},
    {50, "Toggle Perspective 1", 53, false, false, false},
    {50, "Toggle Perspective 2", 329, false, false, false},
    {48, "+X to -X 1", 49, false, false, false},
    {48, "+X to -X 2", 325, false, false, false},
    {52, "-X to +X 1", 49, false, true, false},
    {52, "-X to +X 2", 325, false, true, false},
    {49, "+Y to -Y 1", 51, false, false, false},
    {49, "+Y to -Y 2", 327, false, false, false},
    {53, "-Y to +Y 1", 51, false, true, false},
    {53, "-Y to +Y 2", 327, false, true, false},
    {51, "-Z to +Z 1", 55, false, false, false},
    {51, "-Z to +Z 2", 331, false, false, false},
    {54, "+Z to -Z 1", 55, false, true, false},
    {54, "+Z to -Z 2", 331, false, true, false},
    {58, "Drag X", 88, false, false, false},
    {59, "Drag Y", 89, false, false, false},
    {60, "Drag Z", 90, false, false, false},
    {55, "Mode Rotation", 82, false, false, false},
    {56, "Mode Scale", 83, false, false, false},
    {57, "Mode Translation", 84, false, false, false},
    {61, "Next Key", 75, false, false, false},
    {62, "Prev Key", 74, false, false, false},
    {63, "Set Working Area Min", 66, false, false, false},
    {64, "Set Working Area Max", 78, false, false, false},
    {66, "Timeline Zoom Out", 45, false, false, false},
    {65, "Timeline Zoom In", 39, false, false, false},
    {67, "Play", 32, false, false, false},
    {68, "Prev Frame", 314, false, false, false},
    {69, "Next Frame", 316, false, false, false},
    {70, "Full Screen", 13, false, false, true},
    {71, "Full Screen Off", 27, false, false, false},
    {72, "Recent Project", 80, true, true, true},
};

namespace MC = MenuCommandId;

// Links a binding type to the menu id that is posted for it. Types without a row here, such as 47
// or 55 to 69, have no menu command and are carried out directly in ProcFromList. Types 25 to 28
// take consecutive ids starting at MC::SplitFirst, so those ids must stay contiguous and in panel
// order.
const MenuCommandItem_cls kMenuCommands[] = {
    {1, MC::OpenProject}, {2, MC::SaveProject}, {3, MC::SaveProjectAs}, {4, MC::LoadParticleData},
    {5, MC::SaveSnapshot}, {6, MC::CopySnapshot}, {7, MC::SaveImageSequence},
    {8, MC::ExportParticleData}, {9, MC::ExportPathClipboard}, {10, MC::CloseParticleData},
    {11, MC::Quit}, {12, MC::Undo}, {13, MC::Redo}, {14, MC::MoveFrame}, {15, MC::TimeRemap},
    {16, MC::Copy}, {17, MC::Paste}, {18, MC::Cut}, {19, MC::SelectAll}, {20, MC::DeselectAll},
    {21, MC::RemoveCacheSnapshot}, {22, MC::RemoveCacheAll}, {23, MC::SceneConfig},
    {24, MC::Preference}, {39, MC::PovRayConfigure}, {25, MC::SplitFirst}, {26, MC::SplitFirst + 1},
    {27, MC::SplitFirst + 2}, {28, MC::SplitFirst + 3}, {29, MC::SplitLast}, {30, MC::ExtraPanel},
    {31, MC::CameraConfig}, {32, MC::LightSourceEditor}, {33, MC::ColorCurveEditor},
    {34, MC::GraphEditor}, {35, MC::TextureEditor}, {36, MC::StereogramConfig},
    {37, MC::PeriodicBoundary}, {38, MC::LogDialog}, {40, MC::TablesForLua}, {41, MC::Help},
    {42, MC::About}, {43, MC::AboutOpenGL}, {44, MC::AboutNetwork}, {70, MC::FullScreen},
    {71, MC::FullScreenOff}, {50, MC::ViewTogglePerspective}, {46, MC::ViewCenterItem},
    {45, MC::ViewCenterOrigin}, {72, MC::RecentFirst},
};

// Both markers are compared as whole lines. The leading '-' lets ReadStrLine dismiss other lines
// by their first character, and no base name may equal the end marker, since that would close the
// section early.
const char* const kBegin = "-ShortcutBegin";
const char* const kEnd = "-ShortcutEnd";

// std::getline splits at '\n' only, so text with CRLF line ends leaves a '\r' that would make the
// name and marker comparisons fail. At most one is removed, from the by-value copy.
wxString ChompCR(wxString line)
{
    if (!line.empty() && line.Last() == '\r')
        line.RemoveLast();
    return line;
}

// A value line: Shift, Ctrl, Alt (0 or 1) and the key code. False when it does not parse;
// the binding then stays as it was.
bool ParseValueLine(const wxString& line, bool& shift, bool& ctrl, bool& alt, int& key)
{
    // Reads four whitespace-separated numbers and ignores whatever follows them. The line "0 1 0
    // 79" gives Ctrl with key 79, that is Ctrl-O.
    std::istringstream in(std::string(line.utf8_str()));
    long s = 0, c = 0, a = 0, k = 0;
    if (!(in >> s >> c >> a >> k))
        return false;
    auto isBool = [](long v) { return v == 0 || v == 1; };
    // All checks come before the first output is written, so a rejected line such as "0 2 0 79"
    // leaves the caller's variables untouched.
    if (!isBool(s) || !isBool(c) || !isBool(a) || k < 0 || k > 0xFFFF)
        return false;
    shift = s == 1;
    ctrl = c == 1;
    alt = a == 1;
    key = static_cast<int>(k);
    return true;
}
}  // namespace

ShortcutItem_cls::ShortcutItem_cls(int type, const wxString& base, const wxString& menu, int key,
                                   bool shift, bool ctrl, bool alt)
    : mType(type), mstrMenu(menu), mstrBase(base), mKeyCode(key), mbShift(shift), mbCtrl(ctrl),
      mbAlt(alt)
{
}

// The modifiers must match exactly, not just include the wanted ones: Ctrl+Shift+S does not
// trigger a binding for Ctrl+S. That is what lets "Save Project" and "Save Project As" share key
// 83. Returns -1 when the combination differs.
int ShortcutItem_cls::GetType(int key, bool shift, bool ctrl, bool alt) const
{
    if (key == mKeyCode && shift == mbShift && ctrl == mbCtrl && alt == mbAlt)
        return mType;
    return -1;
}

Shortcut_cls::Shortcut_cls(FrameMain_cls* frame) : mpCFrameMain(frame), mPosInfoAtClose(wxDefaultPosition)
{
    // The table has to be filled before any configuration is read, because ReadStrLine changes
    // existing items and never adds one.
    SetDefault(0);
    mvMenuCommands.assign(std::begin(kMenuCommands), std::end(kMenuCommands));
}

// Template 0 discards every binding and rebuilds the table. Template 1 is laid over the current
// table, so items the file does not name keep the keys they have now. Any other index changes
// nothing.
void Shortcut_cls::SetDefault(int templateIndex)
{
    if (templateIndex == 0) {
        mvItems.clear();
        for (const DefaultItem& d : kDefaults) {
            wxString base = wxString::FromUTF8(d.base);
            // The label is translated here, once, with the language active at this moment, while
            // the base name stays untranslated for lookups and saving.
            Add(d.type, base, wxGetTranslation(base), d.key, d.shift, d.ctrl, d.alt);
        }
    } else if (templateIndex == 1) {
        ReadTemplate("Resource/SCTemplateBlender.txt");
    }
}

void Shortcut_cls::Add(int type, const wxString& base, const wxString& menu, int key, bool shift,
                       bool ctrl, bool alt)
{
    // An empty label falls back to the base name, so a menu entry does not end up without text.
    mvItems.emplace_back(type, base, menu.empty() ? base : menu, key, shift, ctrl, alt);
}

// With several items of one type this finds the first: type 50 gives "Toggle Perspective 1", whose
// key is therefore the one shown in the menu.
int Shortcut_cls::GetIndexFromType(int type) const
{
    for (size_t i = 0; i < mvItems.size(); ++i)
        if (mvItems[i].mType == type)
            return static_cast<int>(i);
    return -1;
}

int Shortcut_cls::GetIndexFromBase(const wxString& base) const
{
    for (size_t i = 0; i < mvItems.size(); ++i)
        if (mvItems[i].mstrBase == base)
            return static_cast<int>(i);
    return -1;
}

// Builds the key text with the modifiers in the fixed order Alt, Shift, Ctrl: "Save Project As"
// becomes "Shift-Ctrl-S". An index out of range gives an empty text.
wxString Shortcut_cls::GetStrShortcut(int index) const
{
    if (index < 0 || index >= static_cast<int>(mvItems.size()))
        return wxString();
    const ShortcutItem_cls& item = mvItems[index];
    wxString text;
    if (item.mbAlt)
        text += "Alt-";
    if (item.mbShift)
        text += "Shift-";
    if (item.mbCtrl)
        text += "Ctrl-";
    // Code 0 means that no key is assigned, so no character may be appended for it.
    if (item.mKeyCode == 0)
        return text;
    // Named keys are tried first; only a code missing from that table is shown as a character, as
    // 79 is shown as O.
    wxString name = GetStrSpecialKey(item.mKeyCode);
    if (!name.empty())
        text += name;
    else
        text += wxString(wxUniChar(static_cast<unsigned char>(item.mKeyCode & 0xFF)));
    return text;
}

wxString Shortcut_cls::GetStrFullString(int type, bool withKey) const
{
    int index = GetIndexFromType(type);
    if (index < 0)
        return wxString();
    const ShortcutItem_cls& item = mvItems[index];
    if (item.mKeyCode == 0 || !withKey)
        return item.mstrMenu;
    // wxWidgets treats the part of a menu label after the tab as the accelerator, as in "Save
    // Project\tCtrl-S". Without a key the tab is left out as well.
    return item.mstrMenu + "\t" + GetStrShortcut(index);
}

wxString Shortcut_cls::GetStrSpecialKey(int keyCode)
{
    int index = GetSpecialKeyIndex(keyCode);
    return index ? wxString(kSpecialKeys[index - 1].name) : wxString();
}

// The result is 1-based so that 0 can mean "not a special key": 344 (F5) gives 5, and 79 gives 0.
// The editor uses the same number as its list selection, with 0 for "Basic Key".
int Shortcut_cls::GetSpecialKeyIndex(int keyCode)
{
    for (int i = 0; i < kSpecialKeyCount; ++i)
        if (kSpecialKeys[i].code == keyCode)
            return i + 1;
    return 0;
}

// Inverse of GetSpecialKeyIndex. Index 0 and anything beyond the table give 0, the code for no
// key.
int Shortcut_cls::GetSpecialKeyFromIndex(int index)
{
    if (index < 1 || index > kSpecialKeyCount)
        return 0;
    return kSpecialKeys[index - 1].code;
}

// Goes from menu id back to binding type, the reverse of the lookup in ProcFromList. -1 means that
// the id has no row in mvMenuCommands.
int Shortcut_cls::FindMenuType(int menuId) const
{
    for (const MenuCommandItem_cls& pair : mvMenuCommands)
        if (pair.mMenuId == menuId)
            return pair.mType;
    return -1;
}

// "!!" makes a menu id without a table row visible in the menu instead of leaving its label blank.
wxString Shortcut_cls::GetMenuString(int menuId) const
{
    int type = FindMenuType(menuId);
    return type < 0 ? wxString("!!") : GetStrFullString(type, true);
}

wxString Shortcut_cls::GetMenuHelpString(int menuId) const
{
    int type = FindMenuType(menuId);
    return type < 0 ? wxString("!!") : GetStrFullString(type, false);
}

wxMenuItem* Shortcut_cls::GetPNewMenuItem(wxMenu* menu, int menuId, const wxString& help,
                                          bool check) const
{
    wxString label = GetMenuString(menuId);
    wxString helpText = help;
    // An id without a row gets "!!" as help even if the caller supplied a text; otherwise the
    // caller's text wins, and an empty one is replaced by the label without its key.
    if (FindMenuType(menuId) < 0)
        helpText = "!!";
    else if (helpText.empty())
        helpText = GetMenuHelpString(menuId);
    // The item is created with its parent menu but not yet added to it; the menu takes ownership
    // when the caller appends it.
    return new wxMenuItem(menu, menuId, label, helpText, check ? wxITEM_CHECK : wxITEM_NORMAL);
}

void Shortcut_cls::SetMenuItem(wxMenu* menu, int menuId, const wxString& artId,
                               const wxString& help) const
{
    wxMenuItem* item = GetPNewMenuItem(menu, menuId, help, false);
    if (!artId.empty()) {
        // The bitmap is set before Append because some wxWidgets ports do not pick up one that is
        // set afterwards. A missing picture simply leaves the entry without an icon.
        wxBitmap bitmap = wxArtProvider::GetBitmap(artId, "wxART_OTHER_C");
        if (bitmap.IsOk())
            item->SetBitmap(bitmap);
    }
    menu->Append(item);
}

void Shortcut_cls::SetMenuCheckItem(wxMenu* menu, int menuId, const wxString& artId,
                                    const wxString& help) const
{
    menu->Append(GetPNewMenuItem(menu, menuId, help, true));
}

// The label includes the key text, so changing the key of a menu command changes this result too.
// Bindings whose type has no menu row do not appear in it.
wxString Shortcut_cls::GetMenuTexts() const
{
    wxString text;
    for (const MenuCommandItem_cls& pair : mvMenuCommands)
        text << pair.mMenuId << '\t' << GetMenuString(pair.mMenuId) << '\t' << GetMenuHelpString(pair.mMenuId) << '\n';
    return text;
}

// Writes two lines per item, the base name and then the values, for example "Save Project As"
// followed by "1 1 0 83". Using the base name instead of the translated label lets the section be
// read back under another interface language.
wxString Shortcut_cls::SerializeForConfigure() const
{
    wxString text = wxString(kBegin) + "\n";
    for (const ShortcutItem_cls& item : mvItems) {
        text += item.mstrBase + "\n";
        text += wxString::Format("%d %d %d %d\n", item.mbShift ? 1 : 0, item.mbCtrl ? 1 : 0,
                                 item.mbAlt ? 1 : 0, item.mKeyCode);
    }
    text += wxString(kEnd) + "\n";
    return text;
}

// Meant to be called for each line of a configuration. A line other than the begin marker returns
// at once with the stream untouched; the begin marker makes this call consume the stream up to the
// end marker or the end of the input.
void Shortcut_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    if (line.empty() || line[0] != '-' || ChompCR(line) != kBegin)
        return;
    std::wstring raw;
    while (std::getline(stream, raw)) {
        wxString name = ChompCR(wxString(raw));
        if (name == kEnd)
            return;
        int index = GetIndexFromBase(name);
        if (index < 0)
            continue;  // unknown name: its value line is skipped as a name on the next pass
        if (!std::getline(stream, raw))
            return;
        wxString values = ChompCR(wxString(raw));
        // An end marker in place of a value line still closes the section, so a name without
        // values cannot swallow the lines that follow the section.
        if (values == kEnd)
            return;
        bool shift, ctrl, alt;
        int key;
        if (ParseValueLine(values, shift, ctrl, alt, key)) {
            ShortcutItem_cls& item = mvItems[index];
            item.mbShift = shift;
            item.mbCtrl = ctrl;
            item.mbAlt = alt;
            item.mKeyCode = key;
        }
    }
}

void Shortcut_cls::ReadTemplate(const wxString& path)
{
    std::string bytes;
    wxString why;
    if (!UseGZ_cls::ReadWholePlainFile(path, bytes, &why)) {
        // A missing file says no more; a pipe or a folder says what it is.
        MsgBox(nullptr, wxString("Read Configure Fails\n") + path + (why.StartsWith("Can't open") ? wxString() : "\n" + why),
               wxString("Warning"));
        return;
    }
    // The bytes are taken as UTF-8 and then widened, because ReadStrLine works on a wide stream,
    // the same way for a template as for a configuration.
    wxString text = wxString::FromUTF8(bytes.c_str());
    std::wistringstream stream(text.ToStdWstring());
    std::wstring raw;
    // ReadStrLine advances this same stream, so after a section the loop carries on behind its end
    // marker.
    while (std::getline(stream, raw))
        ReadStrLine(stream, wxString(raw));
}

// Modifiers 6 with key 83 means Ctrl and Shift with S, which finds "Save Project As". The panels
// are redrawn only when ProcFromList asks for it.
void Shortcut_cls::ProcShortcutKey(int modifiers, int keyCode)
{
    bool alt = (modifiers & 1) != 0;
    bool ctrl = (modifiers & 2) != 0;
    bool shift = (modifiers & 4) != 0;
    if (ProcFromList(keyCode, shift, ctrl, alt) && mpCFrameMain)
        mpCFrameMain->RefreshGLPanels();
}

// Finds the binding, posts its menu command if it has one, and then runs the actions that have no
// menu entry. The result tells the caller whether to refresh the GL panels, not whether the key
// was handled: a posted menu command also returns false.
bool Shortcut_cls::ProcFromList(int keyCode, bool shift, bool ctrl, bool alt)
{
    int type = -1;
    // The first matching item wins, so a combination held by two items only ever triggers the
    // earlier one.
    for (const ShortcutItem_cls& item : mvItems) {
        type = item.GetType(keyCode, shift, ctrl, alt);
        if (type >= 0)
            break;
    }
    if (type < 0)
        return false;
    for (const MenuCommandItem_cls& pair : mvMenuCommands)
        if (pair.mType == type)
            PostMenuCommand(pair.mMenuId);

    FrameMain_cls* frame = mpCFrameMain;
    switch (type) {
    case 47: case 48: case 52: case 49: case 53: case 54: case 51: {
        // The position in this array is the direction number given to the frame, and it differs
        // from the numeric order of the types: 47 gives 0, 52 gives 2 and 53 gives 4. Reordering
        // the entries would change which view a key selects.
        static const int kTypes[] = {47, 48, 52, 49, 53, 54, 51};
        int direction = static_cast<int>(std::find(std::begin(kTypes), std::end(kTypes), type) -
                                         std::begin(kTypes));
        if (frame)
            frame->ShortcutDisplayMode(direction);
        return false;
    }
    case 55: case 56: case 57:
        // Types 55, 56 and 57 become modes 0, 1 and 2, so the three must stay consecutive. The
        // axis types 58 to 60 below are numbered in the same way.
        if (frame)
            frame->ShortcutNavigatorMode(type - 55);
        return true;
    case 58: case 59: case 60:
        if (frame)
            frame->ShortcutDragAxis(type - 58);
        return true;
    case 61: case 62: case 63: case 64: case 65: case 66: case 67: case 68: case 69:
        if (frame)
            frame->ShortcutTimeAction(type);
        return false;
    default:
        return false;
    }
}
