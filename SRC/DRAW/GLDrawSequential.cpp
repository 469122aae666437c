// Mixed particle kinds in one depth order: each particle drawn with the attributes of its class,
// GL state changed only when the class, the kind or the blending changes, with an optional
// one-particle hold-back. Called by the particle drawer's dispatch (GLDraw).
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "DRAW/BillboardVertex.h"
#include "DRAW/GLDrawData.h"
#include "DRAW/Sphere.h"
#include "DRAW/ObjectGlyph.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

int GLDrawData_cls::msPrefCachedSort = 0;
int GLDrawData_cls::msPrefSwitchForDebug = 0;

namespace {

// What one class needs per particle, filled from its attributes at the start of every pass.
struct ClassEntry {
    GLAttribute_cls* attr = nullptr;
    int drawType = GLAttribute_cls::DRAW_HIDE;  // Hide for a shadow-only class
    int castDrawType = GLAttribute_cls::DRAW_HIDE;  // the kind its shadow takes
    int blendKey = 0, objBlendKey = 0;
    float alphaFactor = 1, objAlphaRatio = 1;
    int alphaType = 0;
    float alphaBase = 1, alphaMax = 1;
    int sphereList = 0;
    int radiusType = 0;
    float sizeFactor = 1;
    float shininess = 128;
    bool billboardKind = false, targeting = false, constantColour = true, constantMaterial = true;
    bool pointSprite = false;  // billboards expanded from points by the class's billboard program
    bool glPointSize = true;   // false: a point program sizes the points from the radii
    bool lightReceive[7] = {true, true, true, true, true, true, true};
    bool depthMaskBillboard = false, depthMaskPoint = false;
    std::string textureKey;
    ObjectGlyph_cls* object = nullptr;
    int atlasGrid = 0;  // textures of several meshes in one image: 2 x 2 or 4 x 4 cells
    ColorCurve_cls* materials[3] = {nullptr, nullptr, nullptr};
};

bool IsBillboardType(int t)
{
    return t == 0 || t == 1 || t == 4 || t == 5;
}

}  // namespace

// One pass of the per-particle road: the classes as it reads them, the frame's factors, and the
// GL state it set last, so that a particle of the class drawn before changes no state.
class GLDrawData_cls::SequentialPass {
public:
    // Reads the options, the ensemble sampling and the current model-view's corner template.
    SequentialPass(GLDrawData_cls& drawer, SnapData_cls* snap, int sample);
    // Each class's attributes (building its object's display list and marking its atlas cells),
    // then the material curves' scale and the values the sphere kinds read.
    void ReadClasses(GLAttribute_cls** attrs);
    // The shadow pass: each class casts its shadow volumes in draw order.
    void DrawShadows(GLAttribute_cls* first, int n);
    void BeginGLState(GLAttribute_cls* first);
    // Every particle of the draw order by its class, with the optional one-particle hold-back.
    void DrawInOrder(int n);
    void EndGLState();

private:
    void ReadClassLook(int t, GLAttribute_cls* a);
    void ReadClassObject(int t, GLAttribute_cls* a);
    void ReadMaterialValues();
    void FillShadowTable(ShadowClass* table) const;

    void DrawOne(int t, int i, float w);
    void CloseOnClassChange(int t, const ClassEntry& e);
    void DrawPoint(const ClassEntry& e, int i, const float* pos, bool sameClass);
    void DrawSphere(int t, int i, float w, const float* pos, float s, bool sameClass);
    void DrawObject(const ClassEntry& e, int i, float w, const float* pos, float s, bool sameClass);
    // True when a combined kind (6 / 7) drew its sphere or object too and left the state unknown.
    bool DrawBillboard(int t, int i, float w, const float* pos, float s, bool sameClass);
    void BeginBillboardClass(int t);
    void EmitBillboard(const ClassEntry& e, int i, const float* pos, float b, const float* c);
    void DrawCombinedSphere(int t, int i, float w, const float* pos, float s);
    void DrawCombinedObject(const ClassEntry& e, int i, float w, const float* pos, float s);

    void SphereMaterial(int t, int i, float alphaFactor, float w);
    void ColourOf(int i, float factor, float* c) const
    {
        colours.Get4f(static_cast<size_t>(i), c);
        c[3] = std::min(1.0f, c[3] * factor);
    }
    int SlotOf(const ClassEntry& e, int i) const;
    int CellOf(const ClassEntry& e, int i) const;
    void LogEvent(char what, int t, int i);
    bool SharesTextureWithPrevious(int t) const { return prevClass >= 0 && sharesTexture[prevClass][t]; }

    GLDrawData_cls& d;
    SnapData_cls* const snap;
    const int sample;
    int classify = 0;
    float A = 1, R = 1;  // the downsizing's alpha and radius factors
    const uint8_t* classes = nullptr;
    bool ensemble = false;
    int S = 1;
    float m = 1;
    float tpl[12], scale[3];
    ClassEntry cls[4];
    bool sharesTexture[4][4];
    float* values[4][3] = {};
    BillboardSequential_cls& cmd;
    const SnapColor_cls colours;
    // The command buffer takes 16-bit channels (4096 = 1.0).
    uint16_t wide[4];
    int prevClass = -1, prevKind = -1, prevBlend = -1;
    float lastPointSize = -1;
};

void GLDrawData_cls::GLDrawSequential(int part, int sample, bool repeat, GLAttribute_cls** attrs)
{
    (void)part;
    (void)repeat;
    miLastPath = 4;
    mstrLastSequentialLog.clear();
    SnapData_cls* snap = mspCSnapShot;
    const int n = miDrawnEntryCount;
    if (!snap || n <= 0)
        return;
    miSequentialPointDraws = 0;
    // Classes that are all points go to GL as arrays; every other mix takes the road below.
    if (GLDrawSequentialPoints(sample, attrs))
        return;
    SequentialPass pass(*this, snap, sample);
    pass.ReadClasses(attrs);
    if (mbShadowPass) {
        pass.DrawShadows(attrs[0], n);
        return;
    }
    pass.BeginGLState(attrs[0]);
    pass.DrawInOrder(n);
    pass.EndGLState();
}

GLDrawData_cls::SequentialPass::SequentialPass(GLDrawData_cls& drawer, SnapData_cls* snapshot, int drawnSample)
    : d(drawer), snap(snapshot), sample(drawnSample), cmd(drawer.mCSequentialCommands), colours(snapshot->GetColor())
{
    DrawOption_cls* o = GLAttribute_cls::mspCDrawOptionLink;
    classify = o ? static_cast<int>(o->mCClassify.mValue) : 0;
    const int downSizing = o ? std::max(1, o->mCDownSizing.mValue) : 1;
    A = GetSteppingAlphaFactor(downSizing);
    R = GetSteppingRadiusFactor(downSizing);
    classes = classify == 2 && snap->ownType ? snap->ownType : snap->type;

    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    ensemble = clock && clock->IsUseEnsemble();
    S = ensemble ? std::max(1, clock->GetEnsembleSampleNum()) : 1;
    m = ensemble && clock->muEnsembleDownsize == 2 ? std::sqrt(float(S)) : 1.0f;

    // Corner template of the current model-view for the untargeted quads.
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    BillboardVertex_cls::MakeCornerTemplate(mv, msDataBoxScaleInvMatrix, tpl);
    for (int k = 0; k < 3; ++k)
        scale[k] = msDataBoxScaleInvMatrix[5 * k];
}

void GLDrawData_cls::SequentialPass::ReadClasses(GLAttribute_cls** attrs)
{
    for (int t = 0; t < 4; ++t)
        if (GLAttribute_cls* a = attrs[t]) {
            ReadClassLook(t, a);
            ReadClassObject(t, a);
        }
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            sharesTexture[a][b] = cls[a].textureKey == cls[b].textureKey;
    ReadMaterialValues();
}

// Kind, blending, alpha, size, colour constancy and programs of class t.
void GLDrawData_cls::SequentialPass::ReadClassLook(int t, GLAttribute_cls* a)
{
    ClassEntry& e = cls[t];
    e.attr = a;
    e.castDrawType = a->GetDrawType();
    e.drawType = a->IsShadowOnly() ? int(GLAttribute_cls::DRAW_HIDE) : e.castDrawType;
    const bool obj = e.drawType == 2 || e.drawType == 3;
    e.blendKey = static_cast<int>(obj ? a->mCBlendTypeObj.mValue : a->mCBlendType.mValue);
    e.objBlendKey = static_cast<int>(a->mCBlendTypeObj.mValue);
    e.alphaFactor = obj ? a->mCAlphaFactorObj.mValue : a->mCAlphaFactor.mValue;
    e.objAlphaRatio = a->mCAlphaFactor.mValue == 0 ? 1.0f : a->mCAlphaFactorObj.mValue / a->mCAlphaFactor.mValue;
    e.alphaType = a->GetAlphaType();
    e.alphaBase = a->mCAlphaDependBase.mValue;
    e.alphaMax = a->mCAlphaMax.mValue;
    const int quality = static_cast<int>(a->mCDrawQuality.mValue);
    e.sphereList = mspCSphereLink ? mspCSphereLink->GetDList(std::min(quality + 1, 4), 3) : 0;
    e.radiusType = static_cast<int>(a->mCRadiusType.mValue);
    e.sizeFactor = a->GetRadiusFactor() * R;
    e.shininess = 128.0f / (a->mCShininess.mValue + 1.0f);
    e.billboardKind = IsBillboardType(e.drawType);
    e.targeting = e.billboardKind && quality != 0;
    e.constantColour = !a->GetColorCurve(GLAttribute_cls::CURVE_COL)->IsUse();
    e.constantMaterial = true;
    for (int k = 0; k < 3; ++k) {
        e.materials[k] = a->GetColorCurve(k + 1);
        if (e.materials[k] && e.materials[k]->IsUse())
            e.constantMaterial = false;
    }
    if (e.alphaType != 0 || FiltersChangeColour())
        e.constantColour = e.constantMaterial = false;
    e.glPointSize = !(a->mCPointShader.mValue != 0 && snap->radius);
    e.depthMaskBillboard = a->DoesUseDepthMaskBillboard();
    e.depthMaskPoint = a->DoesUseDepthMaskPoint();
    a->mCMaterial.GetLightRecieve(e.lightReceive);
    const unsigned gas = a->mCGasShader.mValue;
    e.pointSprite = (gas == 1 || gas == 3 || gas == 4) && e.drawType != GLAttribute_cls::DRAW_POINT &&
                    e.drawType != GLAttribute_cls::DRAW_SPHERE && e.drawType != GLAttribute_cls::DRAW_OBJECT &&
                    IsSpriteProgramReady(a);
}

// The texture class t binds, and its Object filter: display list of this frame, atlas cells.
void GLDrawData_cls::SequentialPass::ReadClassObject(int t, GLAttribute_cls* a)
{
    ClassEntry& e = cls[t];
    if (e.drawType == 1)
        e.textureKey = a->mCTexFormat0.GetItemStr().ToStdString();
    else if (e.drawType == 2)
        e.textureKey = a->mCTexFormat1.GetItemStr().ToStdString();
    else
        e.textureKey = std::to_string(t);
    if (e.drawType == 3 || e.drawType == 5 || e.drawType == 7)
        e.object = msfnGetObject ? msfnGetObject(a->mCObjectIndex.mValue) : nullptr;
    if ((e.drawType == 3 || e.drawType == 7) && e.object && !d.mbShadowPass) {
        const SnapData_cls* drawn = mspCSnapShot;
        e.object->UpdateDisplayList(drawn ? drawn->frame : 0, drawn ? drawn->normalizedTime : 0.0);
    }
    if ((e.drawType == 3 || e.drawType == 5) && e.object && e.object->IsUseSubIndexLua()) {
        const int g = e.object->GetTexGridSize();
        if (g == 2 || g == 4) {
            e.atlasGrid = g;
            if (e.drawType == 5 && !d.mbShadowPass)
                d.MarkAtlasCells(snap, a);
        }
    }
}

void GLDrawData_cls::SequentialPass::ReadMaterialValues()
{
    // The material curves' scale of this frame (limits or scale expression), before any lookup.
    for (const ClassEntry& e : cls)
        for (ColorCurve_cls* curve : e.materials)
            if (curve)
                curve->PreCalcScaleFactor(-1, -1.0);
    // Sphere kinds: each material curve reads the quantity its dependence names (without
    // classification only class 0 is drawn).
    for (int t = 0; t < (classify != 0 ? 4 : 1); ++t)
        if (cls[t].drawType == 2 || cls[t].drawType == 6)
            for (int k = 0; k < 3; ++k)
                snap->SetPValue1(&values[t][k], cls[t].attr, t, GLAttribute_cls::CURVE_AMBIENT + k);
}

void GLDrawData_cls::SequentialPass::DrawShadows(GLAttribute_cls* first, int n)
{
    ShadowClass table[4];
    FillShadowTable(table);
    // The program takes the cylinder when the stage begins: built first for this pass's light,
    // not left from the light of the pass before.
    d.mpCShadowVolume->UpdateDisplayList(d.mdLightParam[0], d.mdLightParam[1], msDataBoxScaleInvMatrix[0],
                                         msDataBoxScaleInvMatrix[5], msDataBoxScaleInvMatrix[10]);
    d.BeginShadowStage(first);
    d.GLDrawShadowVolumeSequential(snap, n, sample, table, classes);
    d.EndShadowStage(first);
}

// The same classes cast their shadows, a shadow-only class too; the table by class byte.
void GLDrawData_cls::SequentialPass::FillShadowTable(ShadowClass* table) const
{
    for (int b = 0; b < 4; ++b) {
        const int t = classify != 0 ? b : 0;
        const ClassEntry& e = cls[t];
        if (!e.attr)
            continue;
        ShadowClass& c = table[b];
        const SceneObjTexture_cls& material = e.attr->mCMaterial;
        c.drawType = e.castDrawType;
        c.cast = c.drawType != GLAttribute_cls::DRAW_POINT && c.drawType != GLAttribute_cls::DRAW_HIDE &&
                 material.IsCastShadow(d.miLightIndex) && material.IsLightRecieve(d.miLightIndex);
        // A glyph kind with no Object filter at its index shows nothing and casts nothing.
        if ((c.drawType == GLAttribute_cls::DRAW_OBJECT || c.drawType == GLAttribute_cls::DRAW_PSEUDO_OBJECT) &&
            !(msfnGetObject && msfnGetObject(e.attr->mCObjectIndex.mValue)))
            c.cast = false;
        c.radiusType = e.radiusType;
        c.sizeFactor = e.sizeFactor;
        c.billboardKind = IsBillboardType(c.drawType);
        c.alphaFactor = e.attr->mCAlphaFactor.mValue;
        if (c.drawType == 2 || c.drawType == 3)
            c.alphaFactor = e.attr->mCAlphaFactorObj.mValue;
        c.selection = ShadowVolume_cls::CastSelection::FromAttribute(e.attr, false, nullptr);
        float* v = nullptr;
        snap->SetPValue1(&v, e.attr, t, 1);
        c.values = v;
    }
}

void GLDrawData_cls::SequentialPass::BeginGLState(GLAttribute_cls* first)
{
    glEnable(GL_BLEND);
    if (first)
        first->BindTexture(-1);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    d.mbDepthMaskOn = false;
    glEnable(GL_TEXTURE_2D);
    d.mbTexture2DOn = true;
    glDisable(GL_LIGHTING);
    d.mbLightOn = false;
    glEnable(GL_NORMALIZE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    cmd.mbBufferedQuads = msPrefSwitchForDebug != 0;
    if (const ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl) {
        cmd.miSizeLocation = set->mIDPointSize;
        cmd.miSubIndexLocation = set->mIDSubIndex;
        cmd.miTangentLocation = set->mIDTangent;
    }
}

void GLDrawData_cls::SequentialPass::DrawInOrder(int n)
{
    const ArrayAndIndex_cls* order = mspIndexAndZ->entries;
    const bool holdBack = msPrefCachedSort == 1;
    struct Held {
        int t = -1, i = -1;
        float w = 0;
    } held;
    const int interval = n > 2000000 ? n / 20 : 100000;
    for (int j = 0; j < n; ++j) {
        if (j % interval == 0 && d.mfnAbort && d.mfnAbort(j))
            break;  // aborted: the clean-up after this still runs
        const int i = order[j].index;
        const int byte = classes ? classes[i] : 0;
        if (byte > 3)
            continue;
        const int t = classify != 0 ? byte : 0;
        if (!cls[t].attr || cls[t].drawType == GLAttribute_cls::DRAW_HIDE)
            continue;
        const float w = order[j].weight / 4096.0f;
        if (holdBack) {
            if (held.t < 0 && t != prevClass) {
                held = Held{t, i, w};
                continue;
            }
            if (held.t == t) {
                DrawOne(held.t, held.i, held.w);
                held = Held{};
            }
        }
        DrawOne(t, i, w);
    }
    if (held.t >= 0)
        DrawOne(held.t, held.i, held.w);
    cmd.CloseGLDrawingCommands();
}

void GLDrawData_cls::SequentialPass::EndGLState()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    d.mbTexture2DOn = false;
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    d.mbLightOn = false;
    d.EndPointShader();
}

// One particle of class t with weight w, changing only the GL state its class and kind need.
void GLDrawData_cls::SequentialPass::DrawOne(int t, int i, float w)
{
    const ClassEntry& e = cls[t];
    CloseOnClassChange(t, e);
    const float* pos = snap->position[i];
    const float s = snap->radius && e.radiusType != 1 ? e.sizeFactor * snap->radius[i] : e.sizeFactor;
    const bool sameClass = prevClass == t;
    int kind = e.drawType;
    switch (e.drawType) {
    case GLAttribute_cls::DRAW_POINT:
        if (ensemble && i % S != sample)
            return;
        DrawPoint(e, i, pos, sameClass);
        break;
    case GLAttribute_cls::DRAW_SPHERE:
        DrawSphere(t, i, w, pos, s, sameClass);
        break;
    case GLAttribute_cls::DRAW_OBJECT:
        if (!e.object)
            return;
        DrawObject(e, i, w, pos, s, sameClass);
        break;
    default:  // billboard kinds and the combined 6 / 7
        if (e.drawType == GLAttribute_cls::DRAW_PSEUDO_OBJECT && !e.object)
            return;  // no Object filter at its index: nothing to show
        if (DrawBillboard(t, i, w, pos, s, sameClass))
            kind = -1;
        break;
    }
    LogEvent('d', t, i);
    if (kind < 0) {
        prevClass = prevKind = prevBlend = -1;  // the combined kinds leave the state unknown
    } else {
        prevKind = kind;
        prevBlend = e.blendKey;
        prevClass = t;
    }
}

// A new blending or a new class closes the batch (a new blending sets its function).
void GLDrawData_cls::SequentialPass::CloseOnClassChange(int t, const ClassEntry& e)
{
    if (e.blendKey != prevBlend) {
        cmd.CloseGLDrawingCommands();
        e.attr->SetBlendFunc();
        LogEvent('b', t, -1);
    } else if (t != prevClass) {
        cmd.CloseGLDrawingCommands();
        LogEvent('c', t, -1);
    }
}

void GLDrawData_cls::SequentialPass::DrawPoint(const ClassEntry& e, int i, const float* pos, bool sameClass)
{
    GLAttribute_cls* a = e.attr;
    // The same size as one type's points: a second type shown must not change it.
    float p = a->GetDrawnPointSize(R, m);
    // Without the GL point size (a point program and per-particle radii) each point takes
    // its radius; the point programs read their size once per program start.
    const bool perParticle = !e.glPointSize && e.radiusType != 1;
    if (perParticle)
        p *= snap->radius[i];
    if (!(sameClass && e.constantColour && (!perParticle || p == lastPointSize))) {
        lastPointSize = p;
        cmd.CloseGLDrawingCommands();
        d.BeginPointShader(a, p);
        float c[4];
        colours.Get4f(static_cast<size_t>(i), c);
        glColor4fv(c);
        d.EnableLight(false);
        d.EnableTexture2D(false);
        d.EnableDepthMask(e.depthMaskPoint);
    }
    cmd.GLDrawBillboardSequentialPSprite(BillboardSequential_cls::KIND_POINTS, pos, p, 0, e.constantColour,
                                         colours.Get16(static_cast<size_t>(i), wide), nullptr, nullptr);
}

void GLDrawData_cls::SequentialPass::DrawSphere(int t, int i, float w, const float* pos, float s, bool sameClass)
{
    const ClassEntry& e = cls[t];
    GLAttribute_cls* a = e.attr;
    if (!(sameClass && e.constantMaterial && e.alphaType == 0)) {
        cmd.CloseGLDrawingCommands();
        SphereMaterial(t, i, e.alphaFactor, w);
        if (prevKind != 2) {
            d.EnableLight(true);
            d.EnableTexture2D(true);
            d.EnableDepthMask(true);
        }
        if (!sameClass && !SharesTextureWithPrevious(t))
            a->BindTexture(-1);
        if (!sameClass)
            a->BeginShader(d.miLightNumber, false, false);
    }
    d.DrawDList(pos, s, e.sphereList);
}

void GLDrawData_cls::SequentialPass::DrawObject(const ClassEntry& e, int i, float w, const float* pos, float s,
                                                bool sameClass)
{
    if (!(sameClass && e.alphaType == 0 && e.constantColour)) {
        float c[4];
        ColourOf(i, A * w, c);
        e.object->GLDrawSetTexture();
        e.object->GLDrawSetMaterial(c);
        e.attr->BeginShader(d.miLightNumber, false, false);
        if (prevKind != 3) {
            d.EnableLight(true);
            d.EnableDepthMask(true);
        }
    }
    d.DrawObjectSlot(pos, s, e.object, SlotOf(e, i));
}

bool GLDrawData_cls::SequentialPass::DrawBillboard(int t, int i, float w, const float* pos, float s, bool sameClass)
{
    const ClassEntry& e = cls[t];
    const float b = (e.drawType == 6 || e.drawType == 7) ? 2 * s : s;
    float c[4];
    ColourOf(i, A * w, c);
    if (!sameClass)
        BeginBillboardClass(t);
    if (!(sameClass && e.constantColour && e.alphaType == 0))
        glColor4fv(c);
    if (e.drawType == 5 && e.object)
        e.object->GLDrawSetMaterial(nullptr);
    EmitBillboard(e, i, pos, b, c);
    if (e.drawType == 6) {
        DrawCombinedSphere(t, i, w, pos, s);
        return true;
    }
    if (e.drawType == 7 && e.object) {
        DrawCombinedObject(e, i, w, pos, s);
        return true;
    }
    return false;
}

// Lighting, texture, depth writes and the gas program of a billboard class taking over.
void GLDrawData_cls::SequentialPass::BeginBillboardClass(int t)
{
    const ClassEntry& e = cls[t];
    GLAttribute_cls* a = e.attr;
    if (prevKind != e.drawType) {
        d.EnableLight(false);
        d.EnableTexture2D(true);
    }
    d.EnableDepthMask(e.depthMaskBillboard);
    if (!SharesTextureWithPrevious(t))
        a->BindTexture(-1);
    const SceneObjTexture_cls& material = a->mCMaterial;
    a->BeginGasShader(e.targeting, d.miLightNumber, e.lightReceive, material.IsFogRecieve(),
                      material.mCAlphaClipping.mValue, material.GetUseDissolve());
    const unsigned gas = a->mCGasShader.mValue;
    if ((gas == 1 || gas == 3 || gas == 4) && !e.pointSprite)
        if (ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl)
            set->CloseShader();  // no sprite program: plain quads, not the last class's program
}

// The quad (or the point its sprite program expands) of size b and colour c into the commands.
void GLDrawData_cls::SequentialPass::EmitBillboard(const ClassEntry& e, int i, const float* pos, float b,
                                                   const float* c)
{
    static const float quad[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    float corners[12], normal[3] = {0, 0, 1}, tangent[3] = {1, 0, 0};
    if (e.targeting)
        BillboardVertex_cls::GetVertexArrayLookAtCamera(d.mfCameraPosTranslated, d.mfCameraBaseUp, pos, corners,
                                                       normal, tangent, scale, msbDataBoxScaleInvNecessary);
    else
        std::copy(tpl, tpl + 12, corners);
    for (float& x : corners)
        x *= b;
    unsigned short rgba[4];
    for (int k = 0; k < 4; ++k)
        rgba[k] = static_cast<unsigned short>(std::min(65535.0f, c[k] * 4096.0f));
    float cell[8];
    if (e.atlasGrid > 0)
        BillboardVertex_cls::AtlasCell(CellOf(e, i) % (e.atlasGrid * e.atlasGrid), e.atlasGrid, cell);
    else
        std::copy(quad, quad + 8, cell);
    if (e.pointSprite) {
        float n3[3] = {0, 0, -1}, t3[3] = {0, 0, 0};
        if (e.targeting)
            BillboardVertex_cls::GetNormalTangentLookAtCamera(d.mfCameraPosTranslated, d.mfCameraBaseUp, pos, n3, t3,
                                                             scale, msbDataBoxScaleInvNecessary);
        const int sub = e.atlasGrid > 0 ? BillboardVertex_cls::PointSubIndex(e.atlasGrid, CellOf(e, i)) : 0;
        cmd.GLDrawBillboardSequentialPSprite(BillboardSequential_cls::KIND_SPRITES, pos, b, sub, e.constantColour,
                                             rgba, e.targeting ? n3 : nullptr, e.targeting ? t3 : nullptr);
    } else {
        // The immediate quads take the GL colour set before; the buffered ones (the debug
        // switch) carry it: once per command for a class of one colour, else per quad.
        cmd.GLDrawBillboardSequential(pos, corners, cell, normal, tangent, e.constantColour && e.alphaType == 0,
                                      rgba);
    }
}

// Kind 6: the sphere inside the billboard, with the object blending and alpha ratio.
void GLDrawData_cls::SequentialPass::DrawCombinedSphere(int t, int i, float w, const float* pos, float s)
{
    const ClassEntry& e = cls[t];
    GLAttribute_cls* a = e.attr;
    cmd.CloseGLDrawingCommands();
    if (e.blendKey != e.objBlendKey)
        a->SetBlendFuncObj();
    SphereMaterial(t, i, e.alphaFactor * e.objAlphaRatio, w);
    d.EnableLight(true);
    d.EnableTexture2D(true);
    d.EnableDepthMask(true);
    a->BindTexture(2);
    a->BeginShader(d.miLightNumber, false, false);
    d.DrawDList(pos, s, e.sphereList);
}

// Kind 7: the Object filter's mesh inside the billboard, with the object blending and alpha ratio.
void GLDrawData_cls::SequentialPass::DrawCombinedObject(const ClassEntry& e, int i, float w, const float* pos,
                                                        float s)
{
    GLAttribute_cls* a = e.attr;
    cmd.CloseGLDrawingCommands();
    if (e.blendKey != e.objBlendKey)
        a->SetBlendFuncObj();
    float c[4];
    ColourOf(i, e.objAlphaRatio * A * w, c);
    e.object->GLDrawSetTexture();
    e.object->GLDrawSetMaterial(c);
    a->BeginShader(d.miLightNumber, false, false);
    d.EnableLight(true);
    d.EnableDepthMask(true);
    d.DrawObjectSlot(pos, s, e.object, SlotOf(e, i));
    d.EnableTexture2D(true);
}

// Material colours of a sphere from the class's curves; alpha by its alpha type.
void GLDrawData_cls::SequentialPass::SphereMaterial(int t, int i, float alphaFactor, float w)
{
    const ClassEntry& e = cls[t];
    const float r = snap->radius && e.radiusType != 1 ? snap->radius[i] : 1.0f;
    float v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = values[t][k] ? values[t][k][i] : 0.0f;  // one value per material curve
    float rgba[4];
    colours.Get4f(static_cast<size_t>(i), rgba);
    SetMaterialColor_Sphere(e.materials, v, rgba, alphaFactor * A, e.alphaType, e.alphaBase, e.alphaMax, w, r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, e.shininess);
}

// The mesh slot an object particle shows: its glyph's script, as the per-kind object drawer
// asks it (the atlas bytes hold cells of a grid, not slots, and exist only for atlases).
int GLDrawData_cls::SequentialPass::SlotOf(const ClassEntry& e, int i) const
{
    if (!e.object || !e.object->IsUseSubIndexLua())
        return 0;
    return e.object->CallLuaSubIndex(i, snap->time, snap->normalizedTime);
}

// The atlas cell of a pseudo object particle: its marked byte.
int GLDrawData_cls::SequentialPass::CellOf(const ClassEntry& e, int i) const
{
    if (!e.object || !e.object->IsUseSubIndexLua() || !snap->atrasIndex)
        return 0;
    return std::min<int>(snap->atrasIndex[i], 15);
}

void GLDrawData_cls::SequentialPass::LogEvent(char what, int t, int i)
{
    char word[32];
    if (i >= 0)
        std::snprintf(word, sizeof word, "%c%d.%d ", what, t, i);
    else
        std::snprintf(word, sizeof word, "%c%d ", what, t);
    d.mstrLastSequentialLog += word;
}
