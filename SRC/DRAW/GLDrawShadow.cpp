// The particle drawer's shadow pass: the shadow volumes of one type (single-type entries) and of
// mixed classes in draw order, drawn as signed-size points that the shadow program expands into
// cylinders along the light. Called through GLDraw in the views' shadow pass.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/RandomTable.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <vector>

namespace {

// The random numbers that thin the shadows of a transparent ensemble, shared by every drawer.
const RandomTable_cls& SharedRandomTable()
{
    static const RandomTable_cls table;
    return table;
}

// Shadows of an ensemble are thinned only while the ensemble is drawn and its switch is on;
// without an ensemble every casting particle casts.
bool IsTransparentEnsemble(TimeCtrl_cls* clock)
{
    return clock && clock->IsUseEnsemble() && clock->mbTimeUseTransparentShadowEnsemble;
}

int SizeLocation()
{
    ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl;
    return set ? set->mIDPointSize : -1;
}

// The cylinders come only from the point-object program: without it (programs off or not built)
// the points would be drawn as points into the stencil count, so no shadow is drawn at all.
bool IsShadowProgramReady()
{
    ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl;
    return set && set->mbAvailable && set->mbEnabled && set->IsBuilt(ShaderCtrl_cls::P_POBJECT_UC) &&
           set->mIDPointSize >= 0;
}

}  // namespace

void GLDrawData_cls::GLDrawShadowPass(int part, int sample, bool repeat, GLAttribute_cls** attrs)
{
    mbShadowPass = true;
    GLDraw(part, sample, repeat, attrs);
    mbShadowPass = false;
}

void GLDrawData_cls::BeginShadowStage(GLAttribute_cls* attr)
{
    EnableDepthMask(false);
    EnableLight(false);
    EnableTexture2D(false);
    attr->BeginShader(miLightIndex, true, false);  // the point-object program of the cylinder
    const int location = SizeLocation();
    mpCShadowVolume->SetSizeAttribLocation(location);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (location >= 0)
        glEnableVertexAttribArray(GLuint(location));
}

void GLDrawData_cls::EndShadowStage(GLAttribute_cls* attr)
{
    const int location = SizeLocation();
    if (location >= 0)
        glDisableVertexAttribArray(GLuint(location));
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_DEPTH_TEST);
    attr->EndShader();
}

void GLDrawData_cls::GLDrawShadowVolumeAll(int n, const float (*pos)[3], const float* radii, float size,
                                           float alphaFactor, SnapData_cls* snap, GLAttribute_cls* attr,
                                           bool oneColour, bool constantRadius, int sample, bool billboard)
{
    const SceneObjTexture_cls& material = attr->mCMaterial;
    if (!material.IsCastShadow(miLightIndex) || !material.IsLightRecieve(miLightIndex) || n <= 0 ||
        !IsShadowProgramReady())
        return;
    float colours[3][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};  // kept when a pseudo object has no entry
    attr->GetColor4fScaled(colours, 1.0f, 0.0f);
    float* values = nullptr;
    snap->SetPValue1(&values, attr, attr->miType, 1);
    mpCShadowVolume->mbUsed = true;
    const float light[3] = {float(mdLightVector[0]), float(mdLightVector[1]), float(mdLightVector[2])};
    mpCShadowVolume->CheckShadow(n, pos, radii, size, constantRadius, mfCameraPosTranslated, light, mdLightParam[0],
                                 mdLightParam[1], msDataBoxScaleInvMatrix[0], msDataBoxScaleInvMatrix[5],
                                 msDataBoxScaleInvMatrix[10]);
    BeginShadowStage(attr);
    const ShadowVolume_cls::CastSelection selection = ShadowVolume_cls::CastSelection::FromAttribute(
        attr, IsTransparentEnsemble(mspCTimeCtrlLink), &SharedRandomTable());
    glPushMatrix();
    if (constantRadius)
        mpCShadowVolume->GLDrawCylinderConstantRadiusPO(n, pos, radii, values, size, alphaFactor, sample, oneColour,
                                                        colours[0][3], snap->GetColor(), selection, billboard, mfnAbort);
    else
        mpCShadowVolume->GLDrawCylinderVariableRadiusPO(n, pos, radii, values, size, alphaFactor, sample, oneColour,
                                                        colours[0][3], snap->GetColor(), selection, billboard, mfnAbort);
    glPopMatrix();
    EndShadowStage(attr);
}

void GLDrawData_cls::GLDrawShadowVolumeSequential(SnapData_cls* snap, int n, int sample, const ShadowClass* classes,
                                                  const uint8_t* classBytes)
{
    ShadowVolume_cls& shadow = *mpCShadowVolume;
    const ArrayAndIndex_cls* order = mspIndexAndZ ? mspIndexAndZ->Entries() : nullptr;
    if (!order || n <= 0 || !IsShadowProgramReady())
        return;
    const float light[3] = {float(mdLightVector[0]), float(mdLightVector[1]), float(mdLightVector[2])};
    int drawTypes[4], radiusTypes[4];
    float factors[4];
    for (int b = 0; b < 4; ++b) {
        drawTypes[b] = classes[b].cast ? classes[b].drawType : 8;  // a class that does not cast is never inside
        radiusTypes[b] = classes[b].radiusType;
        factors[b] = classes[b].sizeFactor;
    }
    std::vector<uint8_t> zeros;
    if (!classBytes) {
        zeros.assign(size_t(snap->particleNum), 0);
        classBytes = zeros.data();
    }
    shadow.CheckShadowSequential(n, drawTypes, radiusTypes, factors, classBytes, snap->position, snap->radius,
                                 mfCameraPosTranslated, light, mdLightParam[0], mdLightParam[1],
                                 msDataBoxScaleInvMatrix[0], msDataBoxScaleInvMatrix[5], msDataBoxScaleInvMatrix[10]);
    const bool ensemble = IsTransparentEnsemble(mspCTimeCtrlLink);
    const RandomTable_cls& random = SharedRandomTable();
    const int interval = n > 2000000 ? n / 20 : 100000;  // as the mixed classes' normal pass
    for (int j = 0; j < n; ++j) {
        if (j % interval == 0 && mfnAbort && mfnAbort(j))
            break;
        const int i = order[j].index;
        const int b = classBytes[i];
        if (b > 3 || !classes[b].cast)
            continue;
        const ShadowClass& c = classes[b];
        shadow.mbUsed = true;
        const float s = snap->radius && c.radiusType != 1 ? c.sizeFactor * snap->radius[i] : c.sizeFactor;
        if (ensemble) {
            ShadowVolume_cls::CastSelection sel = c.selection;
            sel.ensemble = true;
            sel.random = &random;
            if (!ShadowVolume_cls::IsCasting(sel, i, sample, s, false, c.alphaFactor, 1.0f, c.values,
                                             snap->GetColor()))
                continue;
        }
        shadow.DrawCylinderPO(snap->position[i], s, j, c.billboardKind);
    }
    shadow.FinishDrawElement();
}
