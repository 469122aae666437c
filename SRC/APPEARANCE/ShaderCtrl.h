// The set of shader programs and the user's custom shaders (block "ShaderCtrl").
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class ShaderCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    ShaderCtrl_cls();
    void SetToDefault();
    void Serialize(wxString& out) const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
};
