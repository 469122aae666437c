// The recent-files watch guard of the choosers (see RecentFilesWatch.h).
//
// GTK makes one recent-files manager for the process when a chooser first shows its "Recent"
// place, and never frees it: it watches the user's recently-used.xbel for good, and every write
// of another program to that file wakes the GUI thread, which reads the whole list again. The
// program links no GTK headers, so the manager's private part is read through a copy of its
// layout: only on the GTK versions whose layout is known, and only once the manager's own
// "filename" property proves the copy right.
#include "WIDGET/RecentFilesWatch.h"
#include <cstring>
#include <dlfcn.h>

namespace {
template <typename F>
F GtkSymbol(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

struct RecentPrivate {  // GtkRecentManagerPrivate of GTK 3.24
    char* filename;
    unsigned dirty;
    int size;
    void* items;
    void* monitor;
};
struct RecentInstance {  // GObject, then the private pointer
    void* typeClass;
    unsigned refs;
    void* qdata;
    RecentPrivate* priv;
};

bool gStopped = false;
}  // namespace

RecentWatchToolkit_s LoadedRecentWatchToolkit()
{
    RecentWatchToolkit_s t;
    t.majorVersion = GtkSymbol<unsigned (*)()>("gtk_get_major_version");
    t.minorVersion = GtkSymbol<unsigned (*)()>("gtk_get_minor_version");
    t.getDefault = GtkSymbol<void* (*)()>("gtk_recent_manager_get_default");
    t.objectGet = GtkSymbol<void (*)(void*, const char*, ...)>("g_object_get");
    t.gfree = GtkSymbol<void (*)(void*)>("g_free");
    t.isA = GtkSymbol<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    t.monitorType = GtkSymbol<unsigned long (*)()>("g_file_monitor_get_type");
    t.cancel = GtkSymbol<int (*)(void*)>("g_file_monitor_cancel");
    return t;
}

bool IsKnownRecentManagerLayout(unsigned major, unsigned minor)
{
    // The layout above was read from GTK 3.24, the toolkit of the platform; other versions may
    // have moved or renamed the private fields.
    return major == 3 && minor == 24;
}

bool StopRecentWatch(const RecentWatchToolkit_s& t)
{
    if (!t.majorVersion || !t.minorVersion || !IsKnownRecentManagerLayout(t.majorVersion(), t.minorVersion()))
        return false;
    if (!t.getDefault || !t.objectGet || !t.gfree || !t.isA || !t.monitorType || !t.cancel)
        return false;
    void* manager = t.getDefault();
    if (!manager)
        return false;
    char* filename = nullptr;
    t.objectGet(manager, "filename", &filename, nullptr);
    RecentPrivate* priv = static_cast<RecentInstance*>(manager)->priv;
    const bool same = filename && priv && priv->filename && std::strcmp(filename, priv->filename) == 0;
    t.gfree(filename);
    if (!same || !priv->monitor || !t.isA(priv->monitor, t.monitorType()))
        return false;
    t.cancel(priv->monitor);
    return true;
}

bool StopRecentWatch()
{
    const bool stopped = StopRecentWatch(LoadedRecentWatchToolkit());
    gStopped = gStopped || stopped;
    return stopped;
}

bool RecentWatchWasStopped() { return gStopped; }
