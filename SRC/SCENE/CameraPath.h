// The camera object "Camera" and its path: a placed scene object whose keyed translate and
// rotation are the path that views in camera-path mode follow and that they key from the view.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "SCENE/SceneObj.h"
#include <istream>
#include <wx/string.h>

class CameraPath_cls : public SceneObj_cls {
public:
    ConfItemList_cls mCConfList;
    CameraPath_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
};
