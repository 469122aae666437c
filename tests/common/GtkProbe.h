// The toolkit's own view of a window, for the window tests that walk controls: GTK functions
// looked up in the running program (the tests do not compile against GTK's headers), the label
// inside a control, and the toolkit's complaints in a capture of stderr.
#pragma once
#include <dlfcn.h>
#include <sstream>
#include <string>

namespace gtkprobe {
template <typename F>
F Gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
struct GdkRect {
    int x, y, width, height;
};
struct GListNode {
    void* data;
    GListNode* next;
    GListNode* prev;
};

// The GTK label inside a button or check box (searched through its containers), or null.
inline void* LabelInside(void* widget)
{
    static auto isA = Gtk<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    static auto labelType = Gtk<unsigned long (*)()>("gtk_label_get_type");
    static auto containerType = Gtk<unsigned long (*)()>("gtk_container_get_type");
    static auto children = Gtk<GListNode* (*)(void*)>("gtk_container_get_children");
    static auto freeList = Gtk<void (*)(GListNode*)>("g_list_free");
    if (!widget || !isA || !labelType || !containerType || !children || !freeList)
        return nullptr;
    if (isA(widget, labelType()))
        return widget;
    if (!isA(widget, containerType()))
        return nullptr;
    GListNode* all = children(widget);
    void* found = nullptr;
    for (GListNode* l = all; l && !found; l = l->next)
        found = LabelInside(l->data);
    freeList(all);
    return found;
}

// The lines of GTK, GDK and GLib criticals and warnings ("Gtk-CRITICAL", "GLib-GObject-CRITICAL",
// "Gtk-WARNING", ...) in a capture of stderr.
inline std::string ToolkitComplaints(const std::string& text)
{
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line)) {
        const bool level = line.find("-CRITICAL **") != std::string::npos || line.find("-WARNING **") != std::string::npos;
        const bool toolkit = line.find("Gtk-") != std::string::npos || line.find("Gdk-") != std::string::npos ||
                             line.find("GLib") != std::string::npos;
        if (level && toolkit)
            found += line + "\n";
    }
    return found;
}
}  // namespace gtkprobe
