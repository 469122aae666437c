// Posting requests (menu command ids) to the main window from anywhere in the shell.
// The main window installs the real poster when it exists; tests install a recorder.
// Requests made while no poster is installed are dropped (nothing can serve them).
#pragma once
#include <wx/string.h>

using MainRequestPoster = void (*)(int id, long extra, const wxString& text);

// Installs the poster and returns the previous one.
MainRequestPoster SetMainRequestPoster(MainRequestPoster poster);
// Queues the request; served later on the main thread in posting order.
void PostMainRequest(int id, long extra = 0, const wxString& text = wxString());
