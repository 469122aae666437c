// Global draw options of the views (particle reduction, overlays of the drawing).
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class DrawOption_cls {
public:
    ConfItemList_cls mCConfList;
    ConfItemINT_cls mCReduction;  // 1 = every particle
    void Initialize();
    DrawOption_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(const wxString& line);
};
