// Popup menus met with the real pointer (XTest): the entries of the GTK menus shown now (a
// window's popup menu, a choice box's list) found through the toolkit's own library, and a click
// at the centre of one of them. Used by the GuiSerial* suites, which run alone.
#pragma once
#include <dlfcn.h>
#include <string>
#include <vector>
#include <wx/uiaction.h>

namespace popup {
template <typename F>
F Gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
struct GList_s {
    void* data;
    GList_s* next;
    GList_s* prev;
};
struct GdkRect_s {
    int x, y, width, height;
};

// One entry of a shown menu: its text (mnemonic marks removed; empty for a choice box's list,
// whose entries draw their text themselves) and its centre on the screen.
struct Entry {
    std::string label;
    int x = 0, y = 0;
};

// The entries of every menu shown now, in order, the menu opened last first.
inline std::vector<std::vector<Entry>> ShownMenus()
{
    static auto toplevels = Gtk<GList_s* (*)()>("gtk_window_list_toplevels");
    static auto freeList = Gtk<void (*)(GList_s*)>("g_list_free");
    static auto mapped = Gtk<int (*)(void*)>("gtk_widget_get_mapped");
    static auto isA = Gtk<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    static auto binType = Gtk<unsigned long (*)()>("gtk_bin_get_type");
    static auto binChild = Gtk<void* (*)(void*)>("gtk_bin_get_child");
    static auto menuType = Gtk<unsigned long (*)()>("gtk_menu_get_type");
    static auto itemType = Gtk<unsigned long (*)()>("gtk_menu_item_get_type");
    static auto separatorType = Gtk<unsigned long (*)()>("gtk_separator_menu_item_get_type");
    static auto children = Gtk<GList_s* (*)(void*)>("gtk_container_get_children");
    static auto itemLabel = Gtk<const char* (*)(void*)>("gtk_menu_item_get_label");
    static auto widgetWindow = Gtk<void* (*)(void*)>("gtk_widget_get_window");
    static auto origin = Gtk<int (*)(void*, int*, int*)>("gdk_window_get_origin");
    static auto allocation = Gtk<void (*)(void*, GdkRect_s*)>("gtk_widget_get_allocation");
    std::vector<std::vector<Entry>> menus;
    if (!toplevels || !freeList || !mapped || !isA || !binChild || !menuType || !children || !itemLabel ||
        !widgetWindow || !origin || !allocation)
        return menus;
    GList_s* all = toplevels();
    for (GList_s* l = all; l; l = l->next) {
        if (!l->data || !mapped(l->data) || !isA(l->data, binType()))
            continue;
        void* menu = binChild(l->data);
        if (!menu || !isA(menu, menuType()) || !mapped(menu))
            continue;
        std::vector<Entry> entries;
        GList_s* items = children(menu);
        for (GList_s* i = items; i; i = i->next) {
            void* item = i->data;
            if (!item || !isA(item, itemType()) || isA(item, separatorType()) || !mapped(item))
                continue;
            Entry e;
            if (const char* text = itemLabel(item))
                for (const char* c = text; *c; ++c)
                    if (*c != '_')
                        e.label += *c;
            GdkRect_s r{};
            allocation(item, &r);
            int ox = 0, oy = 0;
            origin(widgetWindow(item), &ox, &oy);
            e.x = ox + r.x + r.width / 2;
            e.y = oy + r.y + r.height / 2;
            entries.push_back(e);
        }
        freeList(items);
        menus.insert(menus.begin(), entries);
    }
    freeList(all);
    return menus;
}

// Moves the pointer onto the centre of the entry and clicks it.
inline void Click(const Entry& e)
{
    wxUIActionSimulator sim;
    sim.MouseMove(e.x, e.y);
    wxMilliSleep(30);  // the menu highlights the entry under the pointer before the click
    sim.MouseClick();
}

// Clicks the entry of a shown menu whose text begins with `label`; false when none shows it.
inline bool ClickEntry(const std::string& label)
{
    for (const auto& menu : ShownMenus())
        for (const Entry& e : menu)
            if (e.label.rfind(label, 0) == 0) {
                Click(e);
                return true;
            }
    return false;
}

// Clicks entry `index` of the one menu shown (a choice box's list); false when no menu shows or
// it has fewer entries.
inline bool ClickEntryAt(size_t index)
{
    const auto menus = ShownMenus();
    if (menus.empty() || menus.front().size() <= index)
        return false;
    Click(menus.front()[index]);
    return true;
}
}  // namespace popup
