// The single-type entries of the particle drawer for billboards, spheres and objects: GL state
// for the whole type, constant or per-particle colour and size, then the block drawers.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/BillboardThreaded.h"
#include "DRAW/GLDrawData.h"
#include "FILTER/FilterObject.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <algorithm>

namespace {

int DownSizingOption()
{
    DrawOption_cls* o = GLAttribute_cls::mspCDrawOptionLink;
    return o ? std::max(1, o->mCDownSizing.mValue) : 1;
}

}  // namespace

void GLDrawData_cls::GLDrawBillboardAll(int n, SnapData_cls* snap, GLAttribute_cls* attr, int sample)
{
    miLastPath = 6;
    if (mbShadowPass) {
        const bool constantSize = !snap->radius || attr->mCRadiusType.mValue == 1;
        const bool oneColour = attr->GetAlphaType() == 0 && !attr->GetColorCurve(0)->IsUse();
        GLDrawShadowVolumeAll(n, snap->position, snap->radius,
                              attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption()),
                              attr->mCAlphaFactor.mValue, snap, attr, oneColour, constantSize, sample, true);
        return;
    }
    float mv[16], tpl[12];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    BillboardVertex_cls::MakeCornerTemplate(mv, msDataBoxScaleInvMatrix, tpl);
    glDisable(GL_LIGHTING);
    mbLightOn = false;
    glEnable(GL_TEXTURE_2D);
    mbTexture2DOn = true;
    attr->SetBlendFunc();
    glEnable(GL_DEPTH_TEST);
    EnableDepthMask(attr->DoesUseDepthMaskBillboard());
    glEnable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    attr->BindTexture(-1);

    BillboardShape_cls shape;
    shape.corners = tpl;
    shape.size = attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption());
    shape.constantSize = !snap->radius || attr->mCRadiusType.mValue == 1;
    shape.facing = attr->mCDrawQuality.mValue != 0;
    for (int i = 0; i < 3; ++i) {
        shape.facingPoint[i] = mfCameraPosTranslated[i];
        shape.up[i] = mfCameraBaseUp[i];
        shape.scale[i] = msDataBoxScaleInvMatrix[5 * i];
    }
    shape.scaleNecessary = msbDataBoxScaleInvNecessary;
    const bool oneColour = attr->GetAlphaType() == 0 && !attr->GetColorCurve(0)->IsUse();
    if (oneColour) {
        float c[4];
        SetColorFromSrc(c, snap->color[0]);
        glColor4fv(c);
    }
    BillboardSource_cls src;
    src.order = mspIndexAndZ->entries;
    src.position = snap->position;
    src.radius = snap->radius;
    src.rgba = snap->color;
    src.subIndex = snap->atrasIndex;

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (shape.facing)
        glEnableClientState(GL_NORMAL_ARRAY);
    if (!oneColour)
        glEnableClientState(GL_COLOR_ARRAY);
    const int bufferMax = BillboardThreaded_cls::msPrefBillboardBufferMax;
    if (BillboardThreaded_cls::msPrefBillboardMulti != 0 && n > 1.5 * bufferMax) {
        if (!mpCThreadedBillboards)
            mpCThreadedBillboards = std::make_unique<BillboardThreaded_cls>();
        mstrLastBillboardLog = mpCThreadedBillboards->Draw(src, shape, n, bufferMax,
                                                           std::max(1, BillboardThreaded_cls::msPrefVertexArrayMax),
                                                           oneColour);
        miLastPath = 7;
    } else {
        DrawBillboardBlocks(src, shape, n, oneColour);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    mbTexture2DOn = false;
    glEnable(GL_DEPTH_TEST);
}

void GLDrawData_cls::GLDrawSphereAll(int n, SnapData_cls* snap, GLAttribute_cls* attr, int sample)
{
    miLastPath = 8;
    if (mbShadowPass) {
        ColorCurve_cls* curves[3] = {attr->GetColorCurve(1), attr->GetColorCurve(2), attr->GetColorCurve(3)};
        const int alphaType = attr->GetAlphaType();
        const bool constantRadius = attr->mCRadiusType.mValue == 1;
        bool oneColour = alphaType != 2 && !(alphaType == 1 && !constantRadius);
        for (ColorCurve_cls* c : curves)
            if (c && c->IsUse())
                oneColour = false;
        GLDrawShadowVolumeAll(n, snap->position, snap->radius,
                              attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption()),
                              attr->mCAlphaFactorObj.mValue, snap, attr, oneColour, constantRadius, sample, false);
        return;
    }
    const float alpha = GetSteppingAlphaFactor(DownSizingOption());
    glEnable(GL_LIGHTING);
    mbLightOn = true;
    float mats[3][4];
    attr->GetColor4fScaled(mats, alpha, 0.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, mats[0]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, mats[1]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, mats[2]);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f / (attr->mCShininess.mValue + 1.0f));
    const bool textured = attr->mbHasTexture[0];
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        attr->BindTexture(-1);
    } else {
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    mbTexture2DOn = textured;
    attr->SetBlendFunc();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    const float size = attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption());
    ColorCurve_cls* curves[3] = {attr->GetColorCurve(1), attr->GetColorCurve(2), attr->GetColorCurve(3)};
    const int alphaType = attr->GetAlphaType();
    const bool constantRadius = attr->mCRadiusType.mValue == 1;
    bool oneColour = alphaType != 2 && !(alphaType == 1 && !constantRadius);
    for (ColorCurve_cls* c : curves)
        if (c && c->IsUse())
            oneColour = false;
    float* values[3] = {snap->value1, snap->value1, snap->value1};
    EnableDepthMask(true);
    const int quality = static_cast<int>(attr->mCDrawQuality.mValue);
    glPushMatrix();
    if (constantRadius) {
        glScalef(size, size, size);
        if (oneColour)
            GLDrawSOAll_ConstRadiusConstColor(n, textured, snap->position, size, quality, nullptr, nullptr);
        else
            GLDrawSOAll_ConstRadiusVariableColor(n, textured, snap->position, values, snap->color, size, quality,
                                                 alpha, attr, nullptr, nullptr);
    } else if (oneColour) {
        GLDrawSOAll_VariableRadiusConstColor(n, textured, snap->position, snap->radius, size, quality, nullptr,
                                             nullptr);
    } else {
        GLDrawSphereVariableRadiusVariableColor(n, textured, snap->position, snap->radius, values, snap->color, size,
                                                float(quality), alpha, attr, nullptr, nullptr);
    }
    glPopMatrix();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    mbTexture2DOn = false;
    glEnable(GL_DEPTH_TEST);
}

void GLDrawData_cls::GLDrawObjectAll(int n, SnapData_cls* snap, GLAttribute_cls* attr, int sample)
{
    miLastPath = 9;
    FilterObject_cls* object = msfnGetObject ? msfnGetObject(attr->mCObjectIndex.mValue) : nullptr;
    if (!object)
        return;  // no object filter of that index: nothing to draw
    if (mbShadowPass) {
        GLDrawShadowVolumeAll(n, snap->position, snap->radius,
                              attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption()),
                              attr->mCAlphaFactorObj.mValue, snap, attr, !attr->GetColorCurve(0)->IsUse(),
                              attr->mCRadiusType.mValue == 1, sample, false);
        return;
    }
    glEnable(GL_LIGHTING);
    mbLightOn = true;
    glEnable(GL_TEXTURE_2D);
    mbTexture2DOn = true;
    attr->SetBlendFunc();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    const float alpha = GetSteppingAlphaFactor(DownSizingOption());
    const float size = attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption());
    const bool oneColour = !attr->GetColorCurve(0)->IsUse();
    float c[4];
    SetColorFromSrc(c, snap->color[0]);
    c[3] *= alpha;
    glColor4fv(c);
    EnableDepthMask(true);
    object->GLDrawSetTexture();
    object->GLDrawSetMaterial(c);
    int lists[16];
    std::copy(object->mDList, object->mDList + 16, lists);
    const bool constantRadius = attr->mCRadiusType.mValue == 1;
    glPushMatrix();
    if (constantRadius) {
        glScalef(size, size, size);
        if (oneColour)
            GLDrawSOAll_ConstRadiusConstColor(n, false, snap->position, size, 0, lists, object);
        else
            GLDrawSOAll_ConstRadiusVariableColor(n, false, snap->position, nullptr, snap->color, size, 0, alpha, attr,
                                                 lists, object);
    } else if (oneColour) {
        GLDrawSOAll_VariableRadiusConstColor(n, false, snap->position, snap->radius, size, 0, lists, object);
    } else {
        GLDrawSphereVariableRadiusVariableColor(n, false, snap->position, snap->radius, nullptr, snap->color, size, 0,
                                                alpha, attr, lists, object);
    }
    glPopMatrix();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    mbTexture2DOn = false;
    glEnable(GL_DEPTH_TEST);
}
