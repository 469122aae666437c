// Focal blur options: the camera's focal-blur lines in POV-Ray and the turned camera pose of each
// averaged GL pass (depth of field in the views). Owned by the export controller.
#pragma once
#include "POVRAY/PovOptions.h"
#include "VIEW/PositionAndDirection.h"

class PovFocalBlur_cls : public PovOptions_cls {
public:
    static constexpr int SAMPLES = 256;
    float mAfSampleX[SAMPLES];  // points of the disk of radius 0.5, from radical inverses in bases 5 and 7
    float mAfSampleY[SAMPLES];
    ConfItemUINT_cls mCUse;             // "PovFocalBlur="
    ConfItemFLOAT_cls mCScale;          // "PovFocalBlurScale="
    ConfItemFLOAT_cls mCFactor;         // "PovFocalBlurFactor="
    ConfItemINT_cls mCQuality;          // "PovFocalBlurQuality=", 0 ... 5
    ConfItemUINT_cls mCLocationType;    // "PovFocusLocationType=": origin, anchor, stereo focus, distance, numeric
    ConfItemFLOAT_cls mCDistance;       // "PovFocusDistance="
    ConfItemFLOATARRAY_cls mCLocation;  // "PovFocusLocation="

    PovFocalBlur_cls();
    void SetToDefault();
    void GetStrPovFocalBlurParameters(wxString& text) const;
    wxString GetPovStrFocalBlur(PositionAndDirection_cls pose, Position_cls anchor, double stereoFocus) const;
    void GetStrPovFocalBlurExpression(wxString& text) const;
    PositionAndDirection_cls GetModifiedPos(PositionAndDirection_cls pose, Position_cls anchor, int index,
                                            double stereoFocus) const;
    // The focal point for a camera pose.
    void GetFocalPoint(double* out, const PositionAndDirection_cls& pose, const Position_cls& anchor,
                       double stereoFocus) const;
};
