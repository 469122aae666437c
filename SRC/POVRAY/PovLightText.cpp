// light_source text: place, colour, visible object, shadow, spot cone, parallel aim, fade, area.
#include "POVRAY/PovLightText.h"
#include "POVRAY/PovSerialize.h"

namespace {
using P = PovSerialize_cls;
}

wxString PovLightText_cls::GetStrPovLight(const PovLightSettings& l)
{
    if (!l.enable) return wxString();
    const bool parallel = l.type == PovLightSettings::PARALLEL_LIGHT;
    double pos[3];
    // A parallel light's position is a direction, so (0, 0, 1) becomes the place <0, 0, 1000>;
    // with point_at at the origin the rays run along that direction.
    for (int i = 0; i < 3; ++i) pos[i] = parallel ? l.position[i] * PARALLEL_DISTANCE : l.position[i];
    const double s = l.strength;
    const double colour[3] = {s, s, s};
    wxString r = "light_source {\n";
    r += "\t" + P::PovOut3d(wxString(), pos, 8) + "\n";
    r += "\t" + P::PovOut3d("color", colour, 8) + "\n";
    if (l.drawObject && (l.type == PovLightSettings::POINT_LIGHT || l.type == PovLightSettings::SPOT_LIGHT))
        r += "\tlooks_like { sphere { <0, 0, 0>, 0.05 texture { pigment { rgb <1, 1, 1> } finish { emission 1 } } }  }\n";
    if (!l.castShadow) r += "\tshadowless\n";
    if (l.type == PovLightSettings::SPOT_LIGHT) {
        double at[3];
        // The direction points back to the light, hence the minus: a spot at (0, 0, 5) with
        // direction (0, 0, 1) aims at (0, 0, 4).
        for (int i = 0; i < 3; ++i) at[i] = pos[i] - l.direction[i];
        r += "\tspotlight\n";
        r += "\t" + P::PovOut3d("point_at", at, 8) + "\n";
        r += wxString::Format("\tradius %d\n", l.spotAngle);
        // The soft rim is a fifth wider than the full cone: an angle of 35 gives radius 35 and
        // falloff 42.
        r += "\tfalloff " + P::PovOutg(1.2 * l.spotAngle) + "\n";
    }
    if (parallel) r += "\tparallel\n\tpoint_at <0, 0, 0>\n";
    r += GetStrPovAttenuation(l);
    if (l.lightArea) r += GetStrPovAreaLight(l, static_cast<float>(PARALLEL_DISTANCE));
    r += "}\n";
    return r;
}

wxString PovLightText_cls::GetStrPovAttenuation(const PovLightSettings& l)
{
    if (l.type == PovLightSettings::CYLINDER_LIGHT || l.type == PovLightSettings::PARALLEL_LIGHT) return wxString();
    // The setting is written unchanged as fade_power, so only 1 and 2 may pass; other values mean
    // no fading.
    if (l.fade != 1 && l.fade != 2) return wxString();
    return "\tfade_distance " + P::PovOutf(l.fadeDistance, 6) + "\n" + wxString::Format("\tfade_power %d\n", l.fade);
}

wxString PovLightText_cls::GetStrPovAreaLight(const PovLightSettings& l, float factor)
{
    float e = l.lightAreaSize;
    // Growing the area with the distance keeps its apparent size from the origin: 0.1 at distance
    // 1 becomes 100 at 1000. Other light types ignore factor.
    if (l.type == PovLightSettings::PARALLEL_LIGHT) e *= factor;
    const float q = static_cast<float>(l.lightAreaQuality);
    const wxString es = P::GetShortString(e), qs = P::GetShortString(q);
    // The quality is the number of lights along each side, so 3 makes a 3 by 3 grid; from 6 on the
    // adaptive level rises to 2.
    return "\tarea_light \tx * " + es + ", y * " + es + "," + qs + "," + qs + "\n" +
           (q < 6 ? "\tcircular orient\n\tadaptive 1" : "\tcircular orient\n\tadaptive 2") + "\n";
}
