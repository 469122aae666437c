// What the Fog filter does: the views' GL fog, the clear colour pulled toward the fog colour,
// and the POV-Ray background and fog blocks. The views and the scene writer call it on the
// first valid Fog filter of the World controller.
#include "FILTER/FilterTypes.h"
#include "APPEARANCE/ColorCurve.h"
#include "PARAM/ParamGroup.h"
#include "POVRAY/PovSerialize.h"
#include <GL/gl.h>

void FilterFog_cls::EvaluateFog(double time, float* colour, float& density, float& alpha)
{
    FilterFogData_cls* data = GetPCData();
    colour[0] = colour[1] = colour[2] = 0.5f;
    colour[3] = 1.0f;
    if (!data->mvpCColorCurve.empty())
        data->mvpCColorCurve[0]->GetColor4fScaled(colour, 0.0f);
    density = 0.0f;
    alpha = 1.0f;
    if (ParamGroup_cls* group = data->mpCParameter) {
        if (group->GetDimension() > 0)
            density = static_cast<float>(group->mvCParam[0].CalcInterpolatedValue(time, -1, false));
        if (group->GetDimension() > 1)
            alpha = static_cast<float>(group->mvCParam[1].CalcInterpolatedValue(time, -1, false));
    }
}

void FilterFog_cls::SetGLFog(double time)
{
    FilterFogData_cls* data = GetPCData();
    if (!data->IsValid())
        return;
    float colour[4], density, alpha;
    EvaluateFog(time, colour, density, alpha);
    colour[3] = alpha;
    glFogfv(GL_FOG_COLOR, colour);
    switch (data->mCFogType.mValue) {
    case 0:
        glFogi(GL_FOG_MODE, GL_EXP);
        glFogf(GL_FOG_DENSITY, density * alpha);
        break;
    case 1:
        glFogi(GL_FOG_MODE, GL_EXP2);
        glFogf(GL_FOG_DENSITY, density * alpha);
        break;
    case 2:
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, data->mCFogStart.mValue);
        glFogf(GL_FOG_END, data->mCFogEnd.mValue);
        break;
    default: break;
    }
    glEnable(GL_FOG);
}

void FilterFog_cls::SetGLClearColor(double time, const float* background)
{
    FilterFogData_cls* data = GetPCData();
    if (!data->IsValid() || !data->mCFogEffectBG.mValue)
        return;
    float colour[4], density, alpha;
    EvaluateFog(time, colour, density, alpha);
    float out[3];
    // Not clamped: an alpha above 1 reaches past the fog colour.
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(static_cast<double>(colour[c]) * alpha +
                                    static_cast<double>(background[c]) * (1.0 - alpha));
    // The caller's clear alpha stays: a transparent render keeps its background transparent.
    GLfloat current[4] = {0, 0, 0, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, current);
    glClearColor(out[0], out[1], out[2], current[3]);
}

wxString FilterFog_cls::GetStrPovFog(double time)
{
    FilterFogData_cls* data = GetPCData();
    if (!data->IsValid())
        return wxString();
    float colour[4], density, alpha;
    EvaluateFog(time, colour, density, alpha);
    const float background[4] = {colour[0], colour[1], colour[2], alpha < 1.0f ? 1.0f : 1.0f - alpha};
    const float fog[4] = {colour[0], colour[1], colour[2], 1.0f - alpha};
    double distance = 1.0;
    switch (data->mCFogType.mValue) {
    case 0:
    case 1:
        if (density == 0.0f)
            return wxString();
        distance = 1.0 / density;
        break;
    case 2: distance = 0.5 * data->mCFogEnd.mValue; break;
    default: break;
    }
    wxString text;
    text += "background {" + PovSerialize_cls::PovOut4f("rgbt ", background, 4) + "}\n";
    text += "fog { \n";
    text += "\tdistance " + PovSerialize_cls::PovOutd(distance, 6) + "\n";
    text += "\tcolor " + PovSerialize_cls::PovOut4f("rgbt ", fog, 4) + "\n";
    text += "}\n";
    return text;
}
