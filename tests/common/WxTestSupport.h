// Shared pieces of the tests that run wx windows under Xvfb: asserts end the test process
// instead of opening a dialog that would block forever.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <wx/string.h>

inline void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg)
{
    std::fprintf(stderr, "wx assert %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
                 (const char*)func.utf8_str(), (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
    std::abort();
}

#include <chrono>
#include <thread>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/window.h>

// Starts one wx application for a whole test program whose tests share it (widgets, dialogs):
// asserts abort, the log goes to stderr, image handlers as the program has them. False when
// there is no display.
inline bool StartWxOnce(const char* program)
{
    static bool started = false;
    if (started || wxTheApp)
        return wxTheApp != nullptr;
    started = true;
    static int argc = 1;
    static char name[64];
    std::snprintf(name, sizeof name, "%s", program);
    static char* argv[] = {name, nullptr};
    wxSetAssertHandler(AbortOnAssert);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "needs an X display (run under xvfb-run)\n");
        return false;
    }
    wxTheApp->CallOnInit();
    wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    return true;
}

// Runs the event loop for a while (posted events, paints, timers).
inline void PumpFor(int ms = 50)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

// A key press as the window would receive it.
inline wxKeyEvent KeyDownEvent(wxWindow* w, int code, int modifiers = 0)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.m_controlDown = modifiers & wxMOD_CONTROL;
    e.m_shiftDown = modifiers & wxMOD_SHIFT;
    e.m_altDown = modifiers & wxMOD_ALT;
    e.SetId(w->GetId());
    e.SetEventObject(w);
    return e;
}
