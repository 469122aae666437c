// Requests to the main window: posted menu-command events, delivered later in posting order.
// The main window installs itself as the sink; tests install a recording sink. Without a sink
// (before the main window exists, or in tools) posting does nothing.
#pragma once
#include <wx/string.h>

// One posted request: the command id and the data the event may carry.
struct MenuCommandEvent_cls {
    int id = 0;
    int integer = 0;       // the event's integer
    long extraLong = 0;    // the event's extra long
    wxString text;         // the event's string
};

// Receives every posted request. It must only queue the event (never handle it at once),
// and it may be called from worker threads.
class MenuCommandSink_cls {
public:
    virtual ~MenuCommandSink_cls() = default;
    virtual void PostMenuCommand(const MenuCommandEvent_cls& event) = 0;
};

// Installs the sink and returns the previous one (nullptr: requests are dropped).
MenuCommandSink_cls* SetMenuCommandSink(MenuCommandSink_cls* sink);
MenuCommandSink_cls* GetMenuCommandSink();

// True once the main window (or a test) receives requests.
bool HasMenuCommandSink();

// Queues a request for the main window; does nothing without a sink. A redraw request
// (MenuCommandId::RedrawViews) given no extra long gets a redraw stamp there.
void PostMenuCommand(int id, int integer = 0, long extraLong = 0, const wxString& text = wxString());

// Redraw requests carry a stamp in their extra long, counted up from 1 in the order they are made
// (0: a request without one, always served). A view whose paint began after a request was made has
// drawn what the request asked for: the request is served without another paint, and a paint the
// user aborted stays aborted rather than being drawn again by a request queued before the abort.
long NewRedrawStamp();
// The stamp of the latest redraw request made so far (0 before the first).
long LatestRedrawStamp();
