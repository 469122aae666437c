// A placed scene object: its name and its keyed Translate, Rotation and Scale groups. The views'
// item manipulator moves, turns and scales the selected one; lights, camera and anchor build on it.
#pragma once
#include "PARAM/ParamGroup.h"
#include <wx/string.h>

class SceneObj_cls {
public:
    wxString mStrName;
    ParamGroup_cls mCTranslate;
    ParamGroup_cls mCRotation;  // x roll, y pitch, z yaw, in degrees
    ParamGroup_cls mCScale;

    explicit SceneObj_cls(const wxString& name);
    virtual ~SceneObj_cls() = default;
    // Keys the three groups at the current time without an undo entry (a new object's place).
    void SetInitialPose(const double* position, const double* ypr, const double* scale);
    // Turns the object towards its target after a move; plain objects have none.
    virtual void Targetting() {}
};
