// The views' background: the scene's clear colour (the "BGColor" curve, pulled toward the fog
// colour by a Fog filter), the BG filters drawn right after the clear, the GL fog of the frame,
// and the clear colour of composed pictures and of the window (the "OutColor" curve). Used by
// every paint and frame-buffer clear.
#include "VIEW/MainGLCanvas.h"
#include "APPEARANCE/ColorCurve.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include <GL/gl.h>

ColorCurve_cls* MainGLCanvas_cls::mspCClrCurveBG = nullptr;
ColorCurve_cls* MainGLCanvas_cls::mspCClrCurveOut = nullptr;

namespace {
// The curve's constant colour (its colour for value 0 while the curve is off); black without one.
void CurveColour(const ColorCurve_cls* curve, float* rgba)
{
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.0f;
    if (curve)
        curve->GetColor4fScaled(rgba, 0.0f);
}

FilterFog_cls* ActiveFog()
{
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    FilterBase_cls* fog = world ? world->GetPCFog() : nullptr;
    return fog && fog->GetPCData()->filterType == 5 ? static_cast<FilterFog_cls*>(fog) : nullptr;
}
}  // namespace

void MainGLCanvas_cls::CreateBackgroundCurves()
{
    DestructBackgroundCurves();
    mspCClrCurveBG = new ColorCurve_cls("BGColor", "BGColor", "0 0 0 0", 0, nullptr);
    mspCClrCurveOut = new ColorCurve_cls("OutColor", "OutColor", "0 0 0 0", 0, nullptr);
}

void MainGLCanvas_cls::DestructBackgroundCurves()
{
    delete mspCClrCurveBG;
    mspCClrCurveBG = nullptr;
    delete mspCClrCurveOut;
    mspCClrCurveOut = nullptr;
}

void MainGLCanvas_cls::SetSceneClearColor(double time)
{
    float rgba[4];
    CurveColour(mspCClrCurveBG, rgba);
    glClearColor(rgba[0], rgba[1], rgba[2], msCRenderType.mValue == 1 ? 0.0f : 1.0f);
    if (FilterFog_cls* fog = ActiveFog())
        fog->SetGLClearColor(time, rgba);
}

void MainGLCanvas_cls::SetSceneFog(double time)
{
    if (FilterFog_cls* fog = ActiveFog())
        fog->SetGLFog(time);
    else
        glDisable(GL_FOG);
}

void MainGLCanvas_cls::SetOutClearColor()
{
    float rgba[4];
    CurveColour(mspCClrCurveOut, rgba);
    glClearColor(rgba[0], rgba[1], rgba[2], 1.0f);
}

void MainGLCanvas_cls::DrawBackgroundFilters(double time)
{
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    if (!world)
        return;
    glDisable(GL_FOG);
    for (FilterBase_cls* f : world->GetVpCBG())
        if (f->GetType() == 9)
            static_cast<FilterBG_cls*>(f)->GLDraw(time);
}
