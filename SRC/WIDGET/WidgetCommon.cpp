// Event posting helpers and key forwarding shared by the program's windows and controls.
#include "WIDGET/WidgetCommon.h"
#include <wx/menu.h>
#include <wx/toplevel.h>
#ifdef __WXGTK3__
#include <dlfcn.h>
#endif

wxWindow* WidgetCommon_cls::GetTopWindowOf(wxWindow* win)
{
    return win ? wxGetTopLevelParent(win) : nullptr;
}

wxWindow* WidgetCommon_cls::GetTopParentOf(wxWindow* win)
{
    wxWindow* top = GetTopWindowOf(win);
    return top ? top->GetParent() : nullptr;
}

void WidgetCommon_cls::SendEvent(wxWindow* win, wxEventType type, int id)
{
    if (!win)
        return;
    wxCommandEvent event(type, id);
    win->GetEventHandler()->AddPendingEvent(event);
}

void WidgetCommon_cls::SendEventToTop(wxWindow* win, wxEventType type, int id)
{
    SendEvent(GetTopWindowOf(win), type, id);
}

void WidgetCommon_cls::SendEventToTopParent(wxWindow* win, wxEventType type, int id)
{
    SendEvent(GetTopParentOf(win), type, id);
}

void WidgetCommon_cls::SendMenuEvent(wxWindow* win, int id)
{
    SendEvent(win, wxEVT_COMMAND_MENU_SELECTED, id);
}

void WidgetCommon_cls::SendMenuEventToTop(wxWindow* win, int id)
{
    SendEvent(GetTopWindowOf(win), wxEVT_COMMAND_MENU_SELECTED, id);
}

void WidgetCommon_cls::SendMenuEventToTopParent(wxWindow* win, int id)
{
    SendEvent(GetTopParentOf(win), wxEVT_COMMAND_MENU_SELECTED, id);
}

void WidgetCommon_cls::SendButtonEvent(wxWindow* win, int id)
{
    SendEvent(win, wxEVT_COMMAND_BUTTON_CLICKED, id);
}

wxWindow* WidgetCommon_cls::GetMainWindowOf(wxWindow* win)
{
    wxWindow* top = GetTopWindowOf(win);
    // A tool dialog's top-level window is the dialog itself; its owner chain ends at the main window.
    while (top && top->GetParent()) {
        wxWindow* up = wxGetTopLevelParent(top->GetParent());
        if (!up || up == top)
            break;
        top = up;
    }
    return top;
}

void WidgetCommon_cls::SendKeyEventToTop(wxWindow* win, wxKeyEvent& event)
{
    wxWindow* top = GetMainWindowOf(win);
    // A window that is itself the main window would only hand the key back to itself, again
    // and again, and the GUI thread would never leave its event queue.
    if (!top || top == win)
        return;
    // The main window connects its key handler for its own id.
    event.SetId(top->GetId());
    top->GetEventHandler()->AddPendingEvent(event);
}

void WidgetCommon_cls::SendMouseEvent(wxWindow* win, wxMouseEvent& event)
{
    if (win)
        win->GetEventHandler()->AddPendingEvent(event);
}

void WidgetCommon_cls::SendMouseEvent(wxWindow* win, wxEventType type, int id)
{
    if (!win)
        return;
    wxMouseEvent event(type);
    event.SetId(id);
    win->GetEventHandler()->AddPendingEvent(event);
}

void WidgetEX_cls::ProcessKeyEvent(wxKeyEvent& event)
{
    wxWindow* self = GetPWindow();
    wxWindow* target = nullptr;
    if (miKeyEventSkipTarget == 0)
        target = self ? WidgetCommon_cls::GetMainWindowOf(self) : nullptr;
    else if (miKeyEventSkipTarget == 1)
        target = self ? self->GetParent() : nullptr;
    if (!target)
        return;  // left unskipped: the control itself never handles the key
    event.SetId(target->GetId());
    target->GetEventHandler()->AddPendingEvent(event);
}

void WidgetCommon_cls::ReadySubmenusForClicks(wxMenu* menu)
{
#ifdef __WXGTK3__
    // wx shows a submenu's GTK menu as soon as it is attached, before it ever pops up; GTK then
    // takes a press on the submenu's entry for one on an open submenu and the release closes it,
    // so a click never opens it and stops the hover from opening it too. Hidden again, the
    // submenu opens on the press as in the menu bar. The toolkit is loaded by wx: its function
    // is looked up here rather than linked.
    using HideFn = void (*)(GtkWidget*);
    static const HideFn hide = reinterpret_cast<HideFn>(dlsym(RTLD_DEFAULT, "gtk_widget_hide"));
    if (!menu || !hide)
        return;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (wxMenu* sub = item->GetSubMenu()) {
            if (sub->m_menu)
                hide(sub->m_menu);
            ReadySubmenusForClicks(sub);
        }
#else
    (void)menu;
#endif
}
