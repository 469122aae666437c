// POV-Ray text of the light sources: each light hands its settings and its place at the time to
// the light_source writer of the POV-Ray text base; the light set joins the lights in use.
#include "POVRAY/PovLightText.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"

namespace {
PovLightSettings Settings(const LightSRC_cls& l, double t, const LightDataBox_cls* dataBox = nullptr)
{
    PovLightSettings s;
    s.type = l.type.mValue;
    s.enable = l.enable.mValue;
    s.drawObject = l.drawObject.mValue;
    s.castShadow = l.castShadow.mValue;
    s.spotAngle = l.spotAngle.mValue;
    s.fade = l.fade.mValue;
    s.fadeDistance = l.fadeDistance.mValue;
    s.lightArea = l.lightArea.mValue;
    s.lightAreaSize = l.lightAreaSize.mValue;
    s.lightAreaQuality = l.lightAreaQuality.mValue;
    if (!s.enable) return s;
    float position[4];
    // Sample 0: the light's own place, never jittered; a DataBox of influence 2 carries it as it
    // carries the view's lights.
    static const std::vector<SceneObj_cls*> kNoFrames;
    l.GetLightInfo(t, 0, position, nullptr, s.type == PovLightSettings::PARALLEL_LIGHT, kNoFrames, dataBox);
    for (int i = 0; i < 3; ++i) s.position[i] = position[i];
    l.GetVDirectionVector(t, 0, s.direction);
    s.strength = l.GetStrength(t);
    return s;
}
}  // namespace

wxString LightSRC_cls::GetStrPovLight(double t, const LightDataBox_cls* dataBox) const
{
    return PovLightText_cls::GetStrPovLight(Settings(*this, t, dataBox));
}

wxString LightSRC_cls::GetStrPovAttenuation() const
{
    return PovLightText_cls::GetStrPovAttenuation(Settings(*this, -1));
}

wxString LightSRC_cls::GetStrPovAreaLight(float factor) const
{
    return PovLightText_cls::GetStrPovAreaLight(Settings(*this, -1), factor);
}

wxString LightSRCCtrl_cls::GetStrPovLights(double t, const LightDataBox_cls* dataBox) const
{
    wxString s;
    const int n = std::min<int>(lightNumber.mValue, kLights);
    for (int i = 0; i < n; ++i)
        if (lights[i]) s += lights[i]->GetStrPovLight(t, dataBox);
    return s;
}
