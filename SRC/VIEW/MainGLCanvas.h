// The views' shared settings (static members) and the view lock flags and counters that the
// shell reads; the GL canvases themselves are built with the view subsystem.
#pragma once
#include <atomic>
#include <istream>
#include <wx/string.h>
#include "CONFITEM/ConfItemList.h"

class Overlay_cls;

// A paint is refused while any lock is set.
extern std::atomic<bool> GbGLLockProjectLoading;
extern bool GbGLLockPlayWait;
// Set while the GUI thread waits for a reader; defined with the particle snapshots.
extern std::atomic<bool> GbGLLockForLoadingData;
extern bool GbGLLockModalDialog;
extern bool GbGLLockDrawing;
extern int GRefreshQueueCounter;

class MainGLCanvas_cls {
public:
    static ConfItemList_cls msCConfList;
    static void InitializeStaticMembers(Overlay_cls* overlay);
    static void DestructStaticMembers();
    static wxString SerializeStaticMember();
    static void ReadStrLineStaticMember(std::wistream& stream, const wxString& line);
};
