// The entries of the main window's Filter menu as the program lists them (its sub-menus' items,
// separators left out): the window tests that add every filter type walk this list.
#pragma once

#include <wx/intl.h>
#include <wx/menu.h>

#include <vector>

struct FilterMenuEntry {
    int id;
    wxString label;  // "Sub-menu > Item"
};

inline std::vector<FilterMenuEntry> FilterMenuEntries(wxMenuBar* bar)
{
    std::vector<FilterMenuEntry> entries;
    const int at = bar ? bar->FindMenu(wxGetTranslation("Filter(&L)")) : wxNOT_FOUND;
    if (at == wxNOT_FOUND)
        return entries;
    for (wxMenuItem* sub : bar->GetMenu(size_t(at))->GetMenuItems())
        if (wxMenu* m = sub->GetSubMenu())
            for (wxMenuItem* item : m->GetMenuItems())
                if (!item->IsSeparator())
                    entries.push_back({item->GetId(), sub->GetItemLabelText() + " > " + item->GetItemLabelText()});
    return entries;
}
