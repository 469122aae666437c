// Event mix-ins of every window class: WidgetCommon_cls queues requests (menu commands, button,
// key and mouse events) on other windows; WidgetEX_cls forwards keys pressed on a control.
#pragma once
#include <wx/event.h>
#include <wx/window.h>

class wxMenu;

class WidgetCommon_cls {
public:
    // Every operation posts (AddPendingEvent): the target handles it later in the main loop.
    static void SendEvent(wxWindow* win, wxEventType type, int id);
    static void SendEventToTop(wxWindow* win, wxEventType type, int id);
    static void SendEventToTopParent(wxWindow* win, wxEventType type, int id);
    static void SendMenuEvent(wxWindow* win, int id);
    static void SendMenuEventToTop(wxWindow* win, int id);
    static void SendMenuEventToTopParent(wxWindow* win, int id);
    static void SendButtonEvent(wxWindow* win, int id);
    // Hands the key to the main window's key handling (never back to win itself).
    static void SendKeyEventToTop(wxWindow* win, wxKeyEvent& event);
    static void SendMouseEvent(wxWindow* win, wxMouseEvent& event);
    static void SendMouseEvent(wxWindow* win, wxEventType type, int id);

    // Clicks of `button` call `method` on `handler` (command events travel up to it).
    template <class T>
    static void ConnectButton(T* handler, wxWindow* button, void (T::*method)(wxCommandEvent&))
    {
        handler->Connect(button->GetId(), wxEVT_COMMAND_BUTTON_CLICKED,
                         (wxObjectEventFunction)(wxEventFunction)
                             static_cast<wxCommandEventFunction>(method));
    }

    // The nearest top-level ancestor (the window itself for a frame or dialog) and its parent.
    static wxWindow* GetTopWindowOf(wxWindow* win);
    static wxWindow* GetTopParentOf(wxWindow* win);
    // The outermost top-level window above win (the main window for a window of a tool dialog),
    // which takes the keys that a window does not use itself.
    static wxWindow* GetMainWindowOf(wxWindow* win);
    // Makes a click on a submenu's entry of a popup open that submenu, as hovering does. Call it
    // after the last change to the menu, just before it pops up.
    static void ReadySubmenusForClicks(wxMenu* menu);
};

class WidgetEX_cls {
public:
    WidgetEX_cls() = default;
    virtual ~WidgetEX_cls() = default;
    virtual wxWindow* GetPWindow() = 0;
    void SetKeyEventSkipTarget(int target) { miKeyEventSkipTarget = target; }
    int GetKeyEventSkipTarget() const { return miKeyEventSkipTarget; }
    // 0: re-post to the main window (the outermost top-level window, whose shortcut table serves
    // it), 1: to the parent, other: drop. Never skipped.
    void ProcessKeyEvent(wxKeyEvent& event);

protected:
    int miKeyEventSkipTarget = 1;
};
