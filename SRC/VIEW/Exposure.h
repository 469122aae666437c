// Exposure settings of the views' image stage.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class Exposure_cls {
public:
    ConfItemList_cls mCConfList;
    Exposure_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(const wxString& line);
};
