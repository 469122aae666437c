// One box per cause and load: the readers' failures (a header or body that does not fit the
// layout) are noted here and shown by the main window's idle pass. Used by PDataBlock_cls,
// PDataSnap_cls and FrameMain_cls.
#pragma once
#include <wx/string.h>

// Notes that path failed to load with message (any thread). While the main window collects
// (SetLoadFailureCollecting), a message whose cause equals one already noted for the same load
// (the same text but for the file's name and numbers) is only counted; otherwise, and without a
// main window, the box is shown as at once.
void NoteLoadFailure(const wxString& path, const wxString& message);
// The main window's idle pass: once a pass has noted no further failure, shows each cause noted
// since, once, naming the first file and how many files failed alike by then; true when it showed
// one. GUI thread.
bool ShowNotedLoadFailures();
// The main window turns the collection on while it lives (off: every failure is a box at once).
void SetLoadFailureCollecting(bool on);
// The load a failure belongs to: every clear or open of the data starts a new one.
void NewLoadForFailures();
// The load now: what is said once per load compares it with the load it was said in.
unsigned CurrentLoadForFailures();
