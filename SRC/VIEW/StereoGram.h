// The stereo controller: eye distance and focus.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class StereoGram_cls {
public:
    ConfItemList_cls mCConfList;
    void UpdateTLShown() {}
    void UpdateItems(bool) {}
    void HideAndShowStereo() {}
    StereoGram_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
};
