// The POV-Ray light_source block of one light, from the light's settings and its place at the
// time written; the light sources of the scene hand their values over.
#pragma once
#include <wx/string.h>

struct PovLightSettings {
    enum { POINT_LIGHT = 0, SPOT_LIGHT = 1, CYLINDER_LIGHT = 2, PARALLEL_LIGHT = 3 };
    int type = PARALLEL_LIGHT;
    bool enable = true;
    // The light's place; for a parallel light the unit direction towards it.
    double position[3] = {0, 0, 0};
    // Unit vector from what the light faces back to the light (spot lights aim along its negative).
    double direction[3] = {0, 0, 1};
    double strength = 1;
    bool drawObject = false;
    bool castShadow = true;
    int spotAngle = 35;
    int fade = 0;  // 0 none, 1 power 1, 2 power 2
    float fadeDistance = 1;
    bool lightArea = false;
    float lightAreaSize = 0.1f;
    unsigned lightAreaQuality = 3;
};

class PovLightText_cls {
public:
    // A parallel light is placed this far along its direction.
    static constexpr double PARALLEL_DISTANCE = 1000.0;
    static wxString GetStrPovLight(const PovLightSettings& l);
    static wxString GetStrPovAttenuation(const PovLightSettings& l);
    static wxString GetStrPovAreaLight(const PovLightSettings& l, float factor);
};
