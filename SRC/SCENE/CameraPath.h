// The camera object "Camera" and its path: a placed scene object whose keyed translate and
// rotation are the path that views in camera-path mode follow and that they key from the view,
// with its lens ("Camera Property"), projection, fish-eye tilt and anchor aiming.
// Its project block ("---CameraPath") holds the lens settings and the keyed groups.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "SCENE/SceneObj.h"
#include <istream>
#include <wx/string.h>

class CameraPath_cls : public SceneObj_cls {
public:
    ConfItemINT_cls cameraGeometry;  // a view's geometry codes: 0 perspective ... 7 spherical fish-eye
    ConfItemBOOL_cls lookAnchor;     // aim at the anchor instead of using the rotation keys
    ConfItemFLOAT_cls fishEyeOffset;  // extra pitch for fish-eye output, degrees
    ParamGroup_cls* propertyGroup;   // "Camera Property": VAngle, Clip Min, Clip Max
    float viewAngle = 35;
    float clipMin = 0.03f;
    float clipMax = 5000;

    CameraPath_cls();
    ~CameraPath_cls() override;
    void SetToDefault();
    // The pose as a scene object, then the lens values at t.
    bool UpdateCurrentObj(double t, int index, SceneObjVisited_cls visited) override;
    // The camera glyph (frustum, or the fish-eye symbol) and its keyed path.
    void GLDraw(bool withoutPath);
    wxString Serialize() const;
    // Reads the camera block when line is "---CameraPath"; the first line after it that is not
    // the camera's is left in line for the next reader. The block ends at the next "---" line.
    void ReadStrLine(std::wistream& stream, wxString& line);
};
