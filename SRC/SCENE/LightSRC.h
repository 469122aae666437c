// One light source of the scene: a placed, keyed scene object with its light settings, its keyed
// "Strength", its OpenGL light set-up and its project block. The light set owns seven of them.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "BASE/Halton.h"
#include "SCENE/SceneObj.h"
#include <istream>
#include <vector>
#include <wx/string.h>

class LightSRCCtrl_cls;

// The DataBox filter's placement as the lights see it: its settings object, its
// "DataBoxInfluence=" (only 2 moves the lights) and its anchor group.
struct LightDataBox_cls {
    SceneObj_cls* box = nullptr;
    int influence = 0;
    ParamGroup_cls* anchor = nullptr;
    // The box's model transform (column-major, with its scale) as the view draws the data in it;
    // when given, lights are placed through it.
    bool hasMatrix = false;
    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The box when it places lights, else null.
    SceneObj_cls* Placing() const { return influence == 2 ? box : nullptr; }
};

class LightSRC_cls : public SceneObj_cls, public Halton_cls {
public:
    enum { POINT_LIGHT = 0, SPOT_LIGHT = 1, CYLINDER_LIGHT = 2, PARALLEL_LIGHT = 3 };
    int index;
    int updateBits = 0x106;
    ParamGroup_cls* strengthGroup;
    LightSRCCtrl_cls* controller;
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
    // The base's targetMode is the light's "Target=": 0 no target, 1 the origin, 2 the anchor.

    LightSRC_cls(LightSRCCtrl_cls* controller, int index, const wxString& name);
    ~LightSRC_cls() override;

    // Strength at time t (t < 0: the current time).
    double GetStrength(double t) const;
    // Homogeneous position (w 1, the pose of the last update, parent included) or, when
    // directional, the direction towards the light (w 0); an area light's sample s > 0 is
    // jittered by row s of the Halton tables. Angles (azimuth 0 ... 360, elevation -90 ... 90
    // degrees) are taken in the frame of the last of frames; a data box (null for none) places it.
    void GetLightInfo(double t, int sample, float* position, float* angles, bool directional,
                      const std::vector<SceneObj_cls*>& frames = {}, const LightDataBox_cls* dataBox = nullptr) const;
    void GLSetAttenuation(int glLight) const;
    void GLSetSpotEffect(int glLight, double t) const;
    void GLSetLightSourceComp(int slot, double t, int sample, bool ambientOn, bool diffuseOn,
                              const LightDataBox_cls* dataBox = nullptr) const;
    void GLSetLightSource(double t, int sample, bool use, int shadowType,
                          const LightDataBox_cls* dataBox = nullptr) const;
    // The gizmo: billboarded rings, and unless picking the drop line, aim line and path.
    void GLDraw(bool picking);
    // The visible sphere of a point or spot light.
    void GLDrawRealObj();
    // Undoable copy of every setting of another light.
    void CopyFromP(LightSRC_cls* source);

    wxString Serialize() const;

    // POV-Ray text (LightSRCPov.cpp): the light_source block at time t and its pieces.
    // The light_source text at time t, placed through the DataBox when it moves the lights.
    wxString GetStrPovLight(double t, const LightDataBox_cls* dataBox = nullptr) const;
    wxString GetStrPovAttenuation() const;
    wxString GetStrPovAreaLight(float factor) const;
    // The header line "---LightSRC n" has been read; reads up to the light's last group block.
    void ReadStrLine(std::wistream& in, wxString& line);
};
