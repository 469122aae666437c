// The main window's abort button as the drawing loops see it while a paint runs (no event loop
// pass in between): the button's state when they look, and every left press since the last look.
#include "APP/FrameMain.h"
#include "APP/UpdateStatusBar.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "APP/Main.h"
#include "VIEW/MainGLCanvas.h"
#include <wx/utils.h>
// After the wx headers: Xlib's macros (Bool, Status, None) must not reach them.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {
// Left presses seen on a connection of this program's own, as raw input events of the root
// window: every press reaches it, whichever window takes the press and however short it is,
// while the toolkit's own connection is not read until the paint ends.
class RawPressWatch {
public:
    ~RawPressWatch()
    {
        if (mpDisplay)
            XCloseDisplay(mpDisplay);
    }
    // The left presses queued since the last call; 0 when the display offers no such events.
    int TakeLeftPresses()
    {
        if (!Open())
            return 0;
        int presses = 0;
        while (XPending(mpDisplay) > 0) {
            XEvent event;
            XNextEvent(mpDisplay, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != miOpcode || !XGetEventData(mpDisplay, cookie))
                continue;
            if (cookie->evtype == XI_RawButtonPress && static_cast<XIRawEvent*>(cookie->data)->detail == 1)
                ++presses;
            XFreeEventData(mpDisplay, cookie);
        }
        return presses;
    }

private:
    bool Open()
    {
        if (mbTried)
            return mpDisplay != nullptr;
        mbTried = true;
        mpDisplay = XOpenDisplay(nullptr);
        if (!mpDisplay)
            return false;
        int event = 0, error = 0;
        // 2.1 or later: raw events arrive whatever grab is active (a press on a button grabs).
        int major = 2, minor = 2;
        if (!XQueryExtension(mpDisplay, "XInputExtension", &miOpcode, &event, &error) ||
            XIQueryVersion(mpDisplay, &major, &minor) != Success || (major == 2 && minor < 1)) {
            XCloseDisplay(mpDisplay);
            mpDisplay = nullptr;
            return false;
        }
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawButtonPress);
        XIEventMask mask;
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = sizeof bits;
        mask.mask = bits;
        XISelectEvents(mpDisplay, DefaultRootWindow(mpDisplay), &mask, 1);
        XSync(mpDisplay, False);
        return true;
    }
    Display* mpDisplay = nullptr;
    int miOpcode = -1;
    bool mbTried = false;
};

RawPressWatch& Watch()
{
    static RawPressWatch watch;
    return watch;
}
}  // namespace

void FrameMain_cls::BeginAbortWatch()
{
    // Presses before this paint were the event loop's (the button's own click); a button held
    // down as the paint begins stops it at its first check.
    Watch().TakeLeftPresses();
    const wxMouseState mouse = wxGetMouseState();
    CheckAbortionAt(mouse.LeftIsDown(), mouse.GetPosition());
}

void FrameMain_cls::CheckAbortion()
{
    // A press since the last look counts as held at the pointer's place: a click shorter than
    // the looks' interval is not lost.
    const bool pressed = Watch().TakeLeftPresses() > 0;
    const wxMouseState mouse = wxGetMouseState();
    CheckAbortionAt(pressed || mouse.LeftIsDown(), mouse.GetPosition());
}

bool FrameMain_cls::LookForAbortPress(bool firstLook)
{
    const int presses = Watch().TakeLeftPresses();
    const bool counted = presses > 0 && !(firstLook && !GbGLLockDrawing);
    const wxMouseState mouse = wxGetMouseState();
    const bool wasAborted = GbForceAbort;
    GbForceAbort = false;
    CheckAbortionAt(counted || mouse.LeftIsDown(), mouse.GetPosition());
    const bool pressed = GbForceAbort;
    GbForceAbort = GbForceAbort || wasAborted;
    return pressed;
}

void FrameMain_cls::CheckAbortionAt(bool leftDown, const wxPoint& screenPosition)
{
    // A press on the play-control row's abort button asks the long loops to stop.
    TimeCtrl_cls* time = mpCMain ? mpCMain->mpCTimeCtrl : nullptr;
    if (leftDown && time && time->mpCPlayCtrlGUI && time->mpCPlayCtrlGUI->IsAbortClicked(screenPosition))
        GbForceAbort = true;
    if (GbForceAbort && time && time->mbPlaying)
        time->ProcStopPlaying(true);
}
