// The anchor object "Anchor" and its path.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class AnchorPath_cls {
public:
    ConfItemList_cls mCConfList;
    AnchorPath_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
};
