// Requests that the data model and the readers post to the main window (menu command ids),
// through one replaceable sink so that worker threads never touch windows and tests can
// record what was posted. Posting never waits.
#pragma once
#include <wx/string.h>

constexpr int GMenuRedrawViews = 6032;
constexpr int GMenuRefreshTimeline = 6034;
constexpr int GMenuRefreshStatusBar = 6035;
constexpr int GMenuLog = 6057;

class PDataCommandSink_cls {
public:
    virtual ~PDataCommandSink_cls() = default;
    // Called from any thread; must queue the request and return at once.
    virtual void Post(int id, const wxString& text) = 0;
};

// Installs the sink and returns the previous one (none: requests are dropped, log texts
// go to standard error).
PDataCommandSink_cls* SetPDataCommandSink(PDataCommandSink_cls* sink);
void PDataPostCommand(int id, const wxString& text = wxString());
