// Ends GTK's watch of the user's recent-files list once a chooser has closed (used by the shared
// chooser, WIDGET/FileDialogEX.cpp). GTK is reached through the symbols the toolkit has loaded.
#pragma once

// The GTK and GLib calls the guard uses; a null entry makes it do nothing.
struct RecentWatchToolkit_s {
    unsigned (*majorVersion)() = nullptr;  // gtk_get_major_version
    unsigned (*minorVersion)() = nullptr;  // gtk_get_minor_version
    void* (*getDefault)() = nullptr;       // gtk_recent_manager_get_default
    void (*objectGet)(void*, const char*, ...) = nullptr;
    void (*gfree)(void*) = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    unsigned long (*monitorType)() = nullptr;  // g_file_monitor_get_type
    int (*cancel)(void*) = nullptr;            // g_file_monitor_cancel
};

// The calls as the running toolkit offers them.
RecentWatchToolkit_s LoadedRecentWatchToolkit();

// Whether the recent-files manager's private part is known to be laid out as this guard reads
// it for the given GTK version.
bool IsKnownRecentManagerLayout(unsigned major, unsigned minor);

// Cancels the recent-files manager's file monitor; true when one was cancelled. On a GTK whose
// layout is not known nothing is asked of the manager (not even made) and nothing is read.
bool StopRecentWatch(const RecentWatchToolkit_s& toolkit);
// The same with the running toolkit; remembers a stop for RecentWatchWasStopped.
bool StopRecentWatch();
// Whether the watch has been stopped in this run (a later chooser then reads the list afresh).
bool RecentWatchWasStopped();
