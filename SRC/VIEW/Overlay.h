// Overlay settings drawn over the views.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class Overlay_cls {
public:
    ConfItemList_cls mCConfList;
    Overlay_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(const wxString& line);
};
