// Test helpers that drive a program's top-level windows from outside through Xlib,
// the way a window manager would: find a window by title, ask it to close.
#pragma once
#include <string>
#include <X11/Xlib.h>

namespace testx11 {
// Depth-first search for a window whose WM_NAME or _NET_WM_NAME equals the title and whose
// _NET_WM_PID is the given process (several programs with one title may share the display); 0 when none.
Window FindWindowByTitle(Display* display, const std::string& title, long pid);
// How many shown (mapped and viewable) windows of the process carry the title.
int CountShownWindowsByTitle(Display* display, const std::string& title, long pid);
// Sends WM_DELETE_WINDOW, as a window manager's close button does.
void SendDeleteWindow(Display* display, Window window);
// A key press and release delivered to the window as the X server delivers them to the focus.
void SendKey(Display* display, Window window, KeySym sym, unsigned int state);
// FindWindowByTitle tried every 20 ms for up to ms milliseconds; 0 when the window did not come.
Window WaitForTitle(Display* display, const std::string& title, long pid, int ms);
}  // namespace testx11
