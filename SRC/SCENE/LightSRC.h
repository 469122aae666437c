// One light source of the scene: a placed, keyed scene object with its light settings, its keyed
// "Strength", its OpenGL light set-up and its project block. The light set owns seven of them.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "SCENE/SceneObj.h"
#include <istream>
#include <wx/string.h>

class LightSRCCtrl_cls;

class LightSRC_cls : public SceneObj_cls {
public:
    enum { POINT_LIGHT = 0, SPOT_LIGHT = 1, CYLINDER_LIGHT = 2, PARALLEL_LIGHT = 3 };
    int index;
    int updateBits = 0x106;
    ParamGroup_cls* strengthGroup;
    LightSRCCtrl_cls* controller;
    ConfItemList_cls confList;
    ConfItemSTR_cls parentObjectName;
    ConfItemBOOL_cls useParentScale;
    ConfItemINT_cls type;
    ConfItemINT_cls fade;
    ConfItemFLOAT_cls fadeDistance;
    ConfItemINT_cls spotAngle;
    ConfItemBOOL_cls enable;
    ConfItemBOOL_cls castShadow;
    ConfItemBOOL_cls lightArea;
    ConfItemBOOL_cls drawObject;
    ConfItemUINT_cls objectType;
    ConfItemFLOAT_cls lightAreaSize;
    ConfItemUINT_cls lightAreaQuality;
    ConfItemINT_cls targetMode;  // 0 no target, 1 the origin, 2 the anchor
    int pickId;

    LightSRC_cls(LightSRCCtrl_cls* controller, int index, const wxString& name);
    ~LightSRC_cls() override;

    // Strength at time t (t < 0: the current time).
    double GetStrength(double t) const;
    // Unit vector from what the light faces back to the light, from its rotation at t.
    void GetVDirectionVector(double t, double* d) const;
    // Homogeneous position (w 1) or, when directional, the direction towards the light (w 0),
    // and its azimuth (0 ... 360) and elevation (-90 ... 90) in degrees.
    void GetLightInfo(double t, int sample, float* position, float* angles, bool directional) const;
    void GLSetAttenuation(int glLight) const;
    void GLSetSpotEffect(int glLight, double t) const;
    void GLSetLightSourceComp(int slot, double t, int sample, bool ambientOn, bool diffuseOn) const;
    void GLSetLightSource(double t, int sample, bool use, int shadowType) const;

    wxString Serialize() const;

    // POV-Ray text (LightSRCPov.cpp): the light_source block at time t and its pieces.
    wxString GetStrPovLight(double t) const;
    wxString GetStrPovAttenuation() const;
    wxString GetStrPovAreaLight(float factor) const;
    // The header line "---LightSRC n" has been read; reads up to the light's last group block.
    void ReadStrLine(std::wistream& in, wxString& line);
};
