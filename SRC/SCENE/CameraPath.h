// The camera object "Camera" and its path: a placed scene object whose keyed translate and
// rotation are the path that views in camera-path mode follow and that they key from the view.
// Its project block ("---CameraPath") holds the lens settings and the keyed groups.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "SCENE/SceneObj.h"
#include <istream>
#include <wx/string.h>

class CameraPath_cls : public SceneObj_cls {
public:
    ConfItemList_cls mCConfList;
    ConfItemINT_cls mCCameraGeometry;  // a view's geometry codes: 0 perspective ... 7 spherical fish-eye
    ConfItemFLOAT_cls mCFishEyeOffset;  // extra pitch for fish-eye output, degrees
    ConfItemBOOL_cls mCLookAnchor;     // aim at the anchor instead of using the rotation keys
    ParamGroup_cls mCProperty;         // "Camera Property": VAngle, Clip Min, Clip Max

    CameraPath_cls();
    void SetToDefault();
    wxString Serialize() const;
    // Reads the camera block when line is "---CameraPath"; the first line after it that is not
    // the camera's is left in line for the next reader.
    void ReadStrLine(std::wistream& stream, wxString& line);
};
