// Xlib helpers for the program-level GUI tests.
#include "X11Window.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <chrono>
#include <thread>
#include <vector>

namespace testx11 {

// Finds a process's windows by walking the window tree down from the default root, and drives them
// with events sent through XSendEvent. Both tree walks read a window's title and owning pid from
// its properties, and a window has to match on both. The polling wait repeats the first-match walk
// until it yields a window or the tries run out. The two senders take a window id, such as one the
// search returned, and flush the connection before returning.
static std::string WindowTitle(Display* display, Window window)
{
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes of title are read. A window without this
    // property leaves data null and falls through to WM_NAME.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!title.empty())
            return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

static long WindowPid(Display* display, Window window)
{
    Atom netPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, netPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data) {
        // Xlib hands format 32 items back as an array of long, even where long has 64 bits, hence
        // the cast. Without the property the result stays -1.
        if (count == 1)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

// Windows of other programs may vanish while the tree is walked; Xlib's default handler
// would end the test process on the resulting BadWindow.
static int IgnoreXError(Display*, XErrorEvent*) { return 0; }

Window FindWindowByTitle(Display* display, const std::string& title, long pid)
{
    // The handler belongs to the whole process, not to this display, and replaces one the caller
    // had set.
    XSetErrorHandler(IgnoreXError);
    std::vector<Window> pending{DefaultRootWindow(display)};
    while (!pending.empty()) {
        // Children are listed bottom to top in stacking order, so taking from the back visits the
        // topmost branch first.
        Window w = pending.back();
        pending.pop_back();
        if (WindowTitle(display, w) == title && WindowPid(display, w) == pid)
            return w;
        Window root, parent, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(display, w, &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i)
                pending.push_back(children[i]);
            if (children)
                XFree(children);
        }
    }
    return 0;
}

int CountShownWindowsByTitle(Display* display, const std::string& title, long pid)
{
    XSetErrorHandler(IgnoreXError);
    int count = 0;
    std::vector<Window> pending{DefaultRootWindow(display)};
    while (!pending.empty()) {
        Window w = pending.back();
        pending.pop_back();
        XWindowAttributes attributes;
        // IsViewable also requires every ancestor to be mapped; a mapped window inside an unmapped
        // parent is not counted.
        if (WindowTitle(display, w) == title && WindowPid(display, w) == pid &&
            XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable)
            ++count;
        Window root, parent, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(display, w, &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i)
                pending.push_back(children[i]);
            if (children)
                XFree(children);
        }
    }
    return count;
}

void SendDeleteWindow(Display* display, Window window)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window, whatever events it
    // selected.
    XSendEvent(display, window, False, NoEventMask, &ev);
    XFlush(display);
}

void SendKey(Display* display, Window window, KeySym sym, unsigned int state)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    for (int type : {KeyPress, KeyRelease}) {
        XEvent ev{};
        ev.xkey.type = type;
        ev.xkey.display = display;
        ev.xkey.window = window;
        ev.xkey.root = DefaultRootWindow(display);
        ev.xkey.subwindow = 0;
        ev.xkey.time = CurrentTime;
        ev.xkey.x = ev.xkey.y = ev.xkey.x_root = ev.xkey.y_root = 10;
        ev.xkey.same_screen = True;
        ev.xkey.state = state;
        // A keycode names the key, not the symbol, so a shifted symbol also needs ShiftMask in
        // state.
        ev.xkey.keycode = XKeysymToKeycode(display, sym);
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
    }
    XFlush(display);
}

Window WaitForTitle(Display* display, const std::string& title, long pid, int ms)
{
    Window window = 0;
    // 100 ms gives five tries, each after a sleep; below 20 ms there is no search and the result
    // is 0. Search time comes on top of ms.
    for (int i = 0; i < ms / 20 && !window; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        window = FindWindowByTitle(display, title, pid);
    }
    return window;
}

}  // namespace testx11
