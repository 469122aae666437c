// The anchor object "Anchor" and its path: a placed scene object whose keyed position is the
// point a camera path can look at and the pivot that follows it.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "SCENE/SceneObj.h"
#include <istream>
#include <wx/string.h>

class AnchorPath_cls : public SceneObj_cls {
public:
    ConfItemList_cls mCConfList;
    AnchorPath_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
};
