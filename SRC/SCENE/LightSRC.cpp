// One light source: defaults, geometry, OpenGL set-up and the project block; the light set and
// through it the views and the project reader use it.
#include "SCENE/LightSRC.h"
#include "BASE/InputStream.h"
#include "PARAM/ParamUndo.h"
#include "SCENE/LightSRCCtrl.h"
#include <GL/gl.h>
#include <cmath>

namespace {
const wxString kStrength[1] = {"Strength"};
const double kPi = 3.14159265358979;
}  // namespace

LightSRC_cls::LightSRC_cls(LightSRCCtrl_cls* ctrl, int i, const wxString& name)
    : SceneObj_cls(name), index(i), strengthGroup(new ParamGroup_cls(name + " Strength", 1, kStrength, 0x106, false)),
      controller(ctrl), pickId(10 + i)
{
    strengthGroup->mpCSceneObj = this;
    confList.Add(&parentObjectName, "ParentObjectName=", "");
    confList.Add(&useParentScale, "UseParentScale=", "0");
    confList.Add(&type, name + "Type=", "3");
    confList.Add(&spotAngle, name + "SpotAngle=", "35");
    confList.Add(&fade, name + "Fade=", "0");
    confList.Add(&fadeDistance, name + "FadeDistance=", "1");
    confList.Add(&enable, name + "Enable=", "1");
    confList.Add(&castShadow, name + "CastShadow=", "1");
    confList.Add(&lightArea, name + "LightArea=", "0");
    confList.Add(&drawObject, name + "DrawObject=", "0");
    confList.Add(&objectType, name + "ObjectType=", "0");
    confList.Add(&lightAreaSize, name + "LightAreaSize=", "0.2");
    confList.Add(&lightAreaQuality, name + "LightAreaQuality=", "5");
    confList.Add(&targetMode, name + "Target=", "0");
    // Light 1 stands opposite light 0 at a tenth of its strength; both face the origin.
    const double c = 2.82842712;
    const double far[3] = {2, 2, c}, farRot[3] = {0, 45, 225};
    const double near[3] = {-2, -2, -c}, nearRot[3] = {0, -45, 45};
    const double scale[3] = {0.05, 0.05, 0.05};
    if (i == 1)
        SetInitialPose(near, nearRot, scale);
    else
        SetInitialPose(far, farRot, scale);
    const double strength = i == 1 ? 0.1 : 1.0;
    ParamUndo::Mute(true);
    strengthGroup->SetKeyFrame(&strength, 1);
    ParamUndo::Mute(false);
    strengthGroup->mvCParam[0].mCurrentValue = strength;
}

LightSRC_cls::~LightSRC_cls()
{
    delete strengthGroup;
}

double LightSRC_cls::GetStrength(double t) const
{
    return strengthGroup->mvCParam[0].GetInterpolatedValue(t, -1, false);
}

void LightSRC_cls::GetVDirectionVector(double t, double* d) const
{
    // With "Target Origin" the light faces the world origin whatever its rotation.
    if (targetMode.mValue == 1) {
        double p[3], l = 0;
        for (int k = 0; k < 3; ++k) {
            p[k] = mCTranslate.mvCParam[k].GetInterpolatedValue(t, -1, false);
            l += p[k] * p[k];
        }
        l = std::sqrt(l);
        for (int k = 0; k < 3; ++k)
            d[k] = l > 0 ? p[k] / l : (k == 2 ? 1 : 0);
        return;
    }
    // The views' rotation convention: view +X at zero, yaw about Z, then pitch (positive lowers).
    const double pitch = mCRotation.mvCParam[1].GetInterpolatedValue(t, -1, false) * kPi / 180;
    const double yaw = mCRotation.mvCParam[2].GetInterpolatedValue(t, -1, false) * kPi / 180;
    d[0] = -std::cos(pitch) * std::cos(yaw);
    d[1] = -std::cos(pitch) * std::sin(yaw);
    d[2] = std::sin(pitch);
}

void LightSRC_cls::GetLightInfo(double t, int, float* position, float* angles, bool directional) const
{
    double v[4];
    if (directional) {
        GetVDirectionVector(t, v);
        v[3] = 0;
    } else {
        for (int k = 0; k < 3; ++k)
            v[k] = mCTranslate.mvCParam[k].GetInterpolatedValue(t, -1, false);
        v[3] = 1;
    }
    for (int k = 0; k < 4; ++k)
        position[k] = static_cast<float>(v[k]);
    if (angles) {
        const float x = position[0], y = position[1], z = position[2];
        angles[0] = static_cast<float>(std::atan2(y, x) * 180 / 3.14159 + 180);
        angles[1] = static_cast<float>(std::atan2(z, std::sqrt(x * x + y * y)) * 180 / 3.14159);
    }
}

void LightSRC_cls::GLSetAttenuation(int glLight) const
{
    const float d = fadeDistance.mValue;
    switch (fade.mValue) {
    case 0:
        glLightf(glLight, GL_CONSTANT_ATTENUATION, 1);
        glLightf(glLight, GL_LINEAR_ATTENUATION, 0);
        glLightf(glLight, GL_QUADRATIC_ATTENUATION, 0);
        break;
    case 1:
        glLightf(glLight, GL_CONSTANT_ATTENUATION, 1);
        glLightf(glLight, GL_LINEAR_ATTENUATION, 1 / d);
        glLightf(glLight, GL_QUADRATIC_ATTENUATION, 0);
        break;
    case 2:
        glLightf(glLight, GL_CONSTANT_ATTENUATION, 1);
        glLightf(glLight, GL_LINEAR_ATTENUATION, 0);
        glLightf(glLight, GL_QUADRATIC_ATTENUATION, 1 / (d * d));
        break;
    default:
        break;
    }
}

void LightSRC_cls::GLSetSpotEffect(int glLight, double t) const
{
    if (type.mValue != SPOT_LIGHT) {
        glLightf(glLight, GL_SPOT_CUTOFF, 180);
        return;
    }
    float dir[3] = {0, 0, -1};
    if (targetMode.mValue == 0 || targetMode.mValue == 1) {
        double d[3];
        GetVDirectionVector(t, d);
        for (int k = 0; k < 3; ++k)
            dir[k] = static_cast<float>(-d[k]);
    }
    const float black[4] = {0, 0, 0, 0};
    glLightf(glLight, GL_SPOT_CUTOFF, static_cast<float>(spotAngle.mValue));
    glLightfv(glLight, GL_SPOT_DIRECTION, dir);
    glLightfv(glLight, GL_AMBIENT, black);
    glLightf(glLight, GL_SPOT_EXPONENT, 0);
}

namespace {
// Steps shared by both set-ups: position, attenuation, spot; gives the light's colour.
void PlaceGLLight(const LightSRC_cls& light, int gl, double t, int sample, float* colour)
{
    float position[4], angles[2];
    light.GetLightInfo(t, sample, position, angles, light.type.mValue == LightSRC_cls::PARALLEL_LIGHT);
    float s = static_cast<float>(light.GetStrength(t));
    if (light.fade.mValue != 0)
        s *= 2;
    colour[0] = colour[1] = colour[2] = s;
    colour[3] = 0;
    glLightfv(gl, GL_POSITION, position);
    light.GLSetAttenuation(gl);
    light.GLSetSpotEffect(gl, t);
}
}  // namespace

void LightSRC_cls::GLSetLightSourceComp(int slot, double t, int sample, bool ambientOn, bool diffuseOn) const
{
    if (!enable.mValue)
        return;
    const int gl = LightSRCCtrl_cls::GetLightType(slot);
    glEnable(gl);
    float colour[4];
    PlaceGLLight(*this, gl, t, sample, colour);
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    glLightfv(gl, GL_AMBIENT, ambientOn ? white : black);
    glLightfv(gl, GL_DIFFUSE, diffuseOn ? colour : black);
    glLightfv(gl, GL_SPECULAR, diffuseOn ? colour : black);
}

void LightSRC_cls::GLSetLightSource(double t, int sample, bool use, int shadowType) const
{
    const int gl = LightSRCCtrl_cls::GetLightType(index);
    const float black[4] = {0, 0, 0, 0};
    if (!use || !enable.mValue) {
        glDisable(gl);
        glLightfv(gl, GL_AMBIENT, black);
        glLightfv(gl, GL_DIFFUSE, black);
        glLightfv(gl, GL_SPECULAR, black);
        return;
    }
    glEnable(gl);
    float colour[4];
    PlaceGLLight(*this, gl, t, sample, colour);
    const float white[4] = {1, 1, 1, 0};
    glLightfv(gl, GL_AMBIENT, index == 0 ? white : black);
    if (index == 0 && (shadowType == 1 || shadowType == 2) && castShadow.mValue)
        colour[0] = colour[1] = colour[2] = colour[3] = 0;
    glLightfv(gl, GL_DIFFUSE, colour);
    glLightfv(gl, GL_SPECULAR, colour);
}

wxString LightSRC_cls::Serialize() const
{
    // The scale only sizes the visible sphere and is not stored.
    return wxString::Format("---LightSRC %d\n", index) + confList.SerializeAll() + mCTranslate.Serialize() +
           mCRotation.Serialize() + strengthGroup->Serialize() + "--LightSRCEnd\n";
}

void LightSRC_cls::ReadStrLine(std::wistream& in, wxString& line)
{
    bool more = false;
    while ((more = ReadStreamLine(in, line))) {
        if (line.Contains("ParamGroup=") || line.Contains("---"))
            break;
        confList.ReadStrLineAll(line);
    }
    if (!more) {
        line.clear();
        return;
    }
    // Group blocks until the light's end marker; the marker (or the set's) stays in line.
    for (;;) {
        wxString head = line;
        head.Trim(true);
        if (head == "--LightSRCEnd" || head.StartsWith("---"))
            return;
        for (ParamGroup_cls* g : {&mCTranslate, &mCRotation, &mCScale, strengthGroup})
            if (g->ReadStrLine(in, line))
                break;
        if (!ReadStreamLine(in, line)) {
            line.clear();
            return;
        }
    }
}
