// The single-type entries of the particle drawer for billboards, spheres and objects: GL state
// for the whole type, constant or per-particle colour and size, then the block drawers.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "DRAW/BillboardSprite.h"
#include "DRAW/BillboardThreaded.h"
#include "DRAW/DrawFilters.h"
#include "DRAW/GLDrawData.h"
#include "DRAW/ObjectGlyph.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <algorithm>
#include <cstdio>

namespace {

// Falls back to 1 without linked draw options or for a value below 1, so the radius and alpha
// stepping factors are not asked for a step of 0.
int DownSizingOption()
{
    DrawOption_cls* o = GLAttribute_cls::mspCDrawOptionLink;
    return o ? std::max(1, o->mCDownSizing.mValue) : 1;
}

}  // namespace

// Picks the program by the type's gas shader value and takes its _TGT variant when the draw
// quality is not 0. A missing or disabled program set, a program that is not built, or a value
// other than 1, 3 or 4 gives false, and GLDrawBillboardAll then draws quads.
bool GLDrawData_cls::IsSpriteProgramReady(const GLAttribute_cls* attr)
{
    const ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl;
    // A negative location means the programs have no point size attribute, so the size of a sprite
    // could not be handed over even if the program itself was built.
    if (!set || !set->mbAvailable || !set->mbEnabled || set->mIDPointSize < 0)
        return false;
    const bool target = attr->mCDrawQuality.mValue != 0;
    switch (attr->mCGasShader.mValue) {
    case 1:
        return set->IsBuilt(target ? ShaderCtrl_cls::P_SCATTER_TGT : ShaderCtrl_cls::P_SCATTER);
    case 3:
        return set->IsBuilt(target ? ShaderCtrl_cls::P_USE_NORMAL_PS_TGT : ShaderCtrl_cls::P_USE_NORMAL_PS);
    case 4:
        return set->IsBuilt(target ? ShaderCtrl_cls::P_SPRITE_TGT : ShaderCtrl_cls::P_SPRITE);
    default:
        return false;
    }
}

bool GLDrawData_cls::FiltersChangeColour()
{
    // A soft Boolean border weights particles one by one: their colours (and alphas) can then no
    // longer be one colour for the whole type.
    const DrawFilterSource_cls* filtering = mspCFilterCtrlFilteringLink;
    // With no filtering source linked there is nothing to weight particles, so the answer is
    // false.
    return filtering && filtering->IsBooleanChangeConstantColor();
}

// Reads curve 0 alone; GLDrawSphereAll has a rule of its own for curves 1 to 3. With alpha type 1,
// no curve in use and no weighting filter, billboards (plainAlpha true) are not one colour, while
// objects (plainAlpha false) are.
bool GLDrawData_cls::IsOneColour(GLAttribute_cls* attr, bool plainAlpha)
{
    return (!plainAlpha || attr->GetAlphaType() == 0) && !attr->GetColorCurve(0)->IsUse() && !FiltersChangeColour();
}

// Size, facing and data-box scaling of this frame's billboards, as both billboard roads use them.
BillboardShape_cls GLDrawData_cls::MakeBillboardShape(const SnapData_cls* snap, GLAttribute_cls* attr, bool facing) const
{
    // The corner template and the atlas grid are not filled in here; the quad road sets them on
    // the result, and the sprite road draws without them.
    BillboardShape_cls shape;
    shape.size = attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption());
    // A snapshot without radii counts as constant size whatever the type's radius setting says, so
    // a null radius array is never paired with per-particle sizes.
    shape.constantSize = !snap->radius || attr->mCRadiusType.mValue == 1;
    shape.facing = facing;
    for (int i = 0; i < 3; ++i) {
        shape.facingPoint[i] = mfCameraPosTranslated[i];
        shape.up[i] = mfCameraBaseUp[i];
        // Takes the diagonal of the 4 x 4 matrix: elements 0, 5 and 10 are the x, y and z scales.
        shape.scale[i] = msDataBoxScaleInvMatrix[5 * i];
    }
    shape.scaleNecessary = msbDataBoxScaleInvNecessary;
    return shape;
}

// Draws the order's first n entries as points for the sprite program to expand. Texture, blending,
// depth state and the gas shader must already be set, as GLDrawBillboardAll does before calling
// it. The arrays it switches on are switched off again before it returns.
void GLDrawData_cls::GLDrawBillboardAllPSprite(int n, SnapData_cls* snap, GLAttribute_cls* attr, bool withNormals)
{
    miLastPath = 10;
    BillboardShape_cls shape = MakeBillboardShape(snap, attr, withNormals);
    const bool oneColour = IsOneColour(attr, true);
    // The first particle's colour becomes GL's current colour. It counts for the whole draw
    // because the colour array stays off in this case; an enabled array would override it.
    if (oneColour) {
        float c[4];
        snap->GetColor().Get4f(0, c);
        for (float& x : c)
            x = std::min(1.0f, x);  // as the fixed pipeline clamps the quads' colour
        glColor4fv(c);
    }
    BillboardSource_cls src;
    src.order = mspIndexAndZ->Entries();
    src.position = snap->position;
    src.radius = snap->radius;
    src.rgba = snap->GetColor();
    src.subIndex = snap->atrasIndex;
    const ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl;
    SpriteAttribs_cls attribs;
    // Without a program set the locations stay -1, which the loops below take as "not used". The
    // tangent is also left out when no normals are asked for.
    attribs.size = set ? set->mIDPointSize : -1;
    attribs.subIndex = set ? set->mIDSubIndex : -1;
    attribs.tangent = withNormals && set ? set->mIDTangent : -1;
    // The snapshot's own positions only when the order keeps every particle in file order: a
    // filtered or thinned order draws its kept particles, never the first n of the snapshot.
    DrawOption_cls* o = GLAttribute_cls::mspCDrawOptionLink;
    // A missing options link counts as no sorting and no thinning. The order itself is compared
    // with file order only after both options have passed, since a filter can still have removed
    // particles from an unsorted, unthinned order.
    const bool plainOrder = (!o || (o->mCSortOrder.mValue == 0 && o->mCDownSizing.mValue <= 1)) &&
                            BillboardVertex_cls::IsIdentityOrder(src.order, n, snap->particleNum);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (withNormals)
        glEnableClientState(GL_NORMAL_ARRAY);
    if (!oneColour)
        glEnableClientState(GL_COLOR_ARRAY);
    // Locations of -1 have to be skipped: cast to GLuint they would become a huge index that GL
    // rejects.
    for (int loc : {attribs.size, attribs.subIndex, attribs.tangent})
        if (loc >= 0)
            glEnableVertexAttribArray(GLuint(loc));
    DrawBillboardSprites(src, shape, n, oneColour, plainOrder, attribs, mfnAbort);
    for (int loc : {attribs.size, attribs.subIndex, attribs.tangent})
        if (loc >= 0)
            glDisableVertexAttribArray(GLuint(loc));
    // Colour and normal arrays are switched off without repeating the conditions above; disabling
    // an array that is already off does nothing in GL.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Joins object address, grid size, snapshot stamp and script into one text, so a change in any of
// them gives a different memo and the cells are marked again.
std::string GLDrawData_cls::AtlasMemo(const void* object, int grid, const wxString& script, uint64_t stamp)
{
    // The head has a bounded length: with an 18-character pointer, 11 characters for the grid, 20
    // for the stamp and three spaces it needs 52 plus the terminator. The script can be of any
    // length, so it is appended outside this buffer.
    char head[64];
    std::snprintf(head, sizeof head, "%p %d %llu ", object, grid, static_cast<unsigned long long>(stamp));
    return head + std::string(script.utf8_str());
}

// Returns the grid size for the billboard shape, or 0 when the object is not found or there is no
// cell array to write to.
int GLDrawData_cls::MarkAtlasCells(SnapData_cls* snap, GLAttribute_cls* attr)
{
    ObjectGlyph_cls* object = msfnGetObject ? msfnGetObject(attr->mCObjectIndex.mValue) : nullptr;
    if (!object)
        return 0;
    // Cells per side, which must be at least 1 because AtlasCell takes the slot modulo its square.
    // In a 2 x 2 atlas slot 5 wraps to cell 1.
    const int g = object->GetTexGridSize();
    snap->AllocateAtrasIndex();
    if (!snap->atrasIndex)
        return 0;
    // Types 0 to 3 have a memo slot; for another type the script runs for its particles on each
    // call. Nothing here stores a memo, so cells marked by this loop are worked out again the next
    // time. Particles of other types keep their cells, as mixed snapshots share one array.
    const int type = attr->miType;
    // A snapshot prepared ahead comes with its cells marked by the worker's own script state.
    if (type >= 0 && type < 4 && !snap->atrasMemo[type].empty() &&
        snap->atrasMemo[type] == AtlasMemo(object, g, object->GetSubIndexExpression(), snap->timeStamp))
        return g;
    // Each particle of this type gets its slot from the object's script (clamped to 0..15).
    for (int i = 0; i < snap->particleNum; ++i)
        if (!snap->type || snap->type[i] == type)
            snap->atrasIndex[i] = AtlasCell(object->CallLuaSubIndex(i, snap->time, snap->normalizedTime), g);
    return g;
}

// Sets the GL state for the whole type, then takes one of three roads: point sprites when a gas
// shader asks for them and its program is ready, threaded quads for large counts, or quads in
// blocks. The shadow pass branches off first.
void GLDrawData_cls::GLDrawBillboardAll(int n, SnapData_cls* snap, GLAttribute_cls* attr, int sample)
{
    miLastPath = 6;
    // Leaves before any state below is touched, because enabling blending, texture or depth writes
    // would disturb the stencil state the view has set for the shadow volumes.
    if (mbShadowPass) {
        const bool constantSize = !snap->radius || attr->mCRadiusType.mValue == 1;
        const bool oneColour = IsOneColour(attr, true);
        GLDrawShadowVolumeAll(n, snap->position, snap->radius,
                              attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption()),
                              attr->mCAlphaFactor.mValue, snap, attr, oneColour, constantSize, sample, true);
        return;
    }
    float mv[16], tpl[12];
    // The template is built from the modelview matrix current at this moment, so the view's
    // transformation has to be in place before this method is called.
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    BillboardVertex_cls::MakeCornerTemplate(mv, msDataBoxScaleInvMatrix, tpl);
    glDisable(GL_LIGHTING);
    // mbLightOn and mbTexture2DOn mirror the GL state. Where GL is switched directly, as here, the
    // flag has to be set along with it or the two drift apart.
    mbLightOn = false;
    glEnable(GL_TEXTURE_2D);
    mbTexture2DOn = true;
    attr->SetBlendFunc();
    const SceneObjTexture_cls& material = attr->mCMaterial;
    bool receive[7];
    material.GetLightRecieve(receive);
    attr->BeginGasShader(attr->mCDrawQuality.mValue > 0, miLightNumber, receive, material.IsFogRecieve(),
                         material.mCAlphaClipping.mValue, material.GetUseDissolve());
    glEnable(GL_DEPTH_TEST);
    EnableDepthMask(attr->DoesUseDepthMaskBillboard());
    glEnable(GL_BLEND);
    // Modulate multiplies the texture by the particle colour, so the texture shapes the billboard
    // while colour and alpha still come from the particle.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    attr->BindTexture(-1);
    const unsigned gas = attr->mCGasShader.mValue;
    // These are the values IsSpriteProgramReady knows. A new sprite shader has to be added in both
    // places, or its billboards are drawn as quads.
    if (gas == 1 || gas == 3 || gas == 4) {
        if (IsSpriteProgramReady(attr)) {
            GLDrawBillboardAllPSprite(n, snap, attr, attr->mCDrawQuality.mValue > 0);
            // Repeats the closing state of the quad road, because this branch returns early. The
            // client arrays were already switched off by the sprite drawer.
            glDisable(GL_BLEND);
            glDisable(GL_TEXTURE_2D);
            mbTexture2DOn = false;
            glEnable(GL_DEPTH_TEST);
            return;
        }
        // Without the sprite program the same billboards are drawn as quads.
        if (ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl)
            set->CloseShader();
    }

    BillboardShape_cls shape = MakeBillboardShape(snap, attr, attr->mCDrawQuality.mValue != 0);
    // The shape keeps a pointer to the local template, so the drawing has to finish before this
    // method returns.
    shape.corners = tpl;
    // Has to run before src.subIndex is read below: marking may allocate the cell array, and a
    // pointer taken earlier could still be null.
    if (attr->GetDrawType() == GLAttribute_cls::DRAW_PSEUDO_OBJECT && attr->IsAtrasNeeded())
        shape.atlasGrid = MarkAtlasCells(snap, attr);
    const bool oneColour = IsOneColour(attr, true);
    if (oneColour) {
        float c[4];
        snap->GetColor().Get4f(0, c);
        glColor4fv(c);
    }
    BillboardSource_cls src;
    src.order = mspIndexAndZ->Entries();
    src.position = snap->position;
    src.radius = snap->radius;
    src.rgba = snap->GetColor();
    src.subIndex = snap->atrasIndex;

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (shape.facing)
        glEnableClientState(GL_NORMAL_ARRAY);
    if (!oneColour)
        glEnableClientState(GL_COLOR_ARRAY);
    const int bufferMax = BillboardThreaded_cls::msPrefBillboardBufferMax;
    // Threads are used above one and a half buffers. With a buffer maximum of 1000, 1500
    // billboards still go through the blocks and 1501 go to the threaded drawer.
    if (BillboardThreaded_cls::msPrefBillboardMulti != 0 && n > 1.5 * bufferMax) {
        // Made on first use and then kept by the drawer, so later paints reuse the same object.
        if (!mpCThreadedBillboards)
            mpCThreadedBillboards = std::make_unique<BillboardThreaded_cls>();
        mstrLastBillboardLog = mpCThreadedBillboards->Draw(src, shape, n, bufferMax,
                                                           std::max(1, BillboardThreaded_cls::msPrefVertexArrayMax),
                                                           oneColour);
        // Replaces the 6 set at the start, so that messages and tests can tell the threaded road
        // from the blocks.
        miLastPath = 7;
        // The chunks' timing goes to the log window.
        wxString log = wxString::FromUTF8(mstrLastBillboardLog);
        PostLog(log);
    } else {
        // This road and the sprite road are given mfnAbort; the threaded drawer's call does not
        // take it.
        DrawBillboardBlocks(src, shape, n, oneColour, mfnAbort);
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

// Draws lit spheres through one of four drawers, chosen by whether the radius and the colour are
// the same for the whole type. The material and the current colour set first serve the one-colour
// cases; the others also get the colours and the curve values per particle.
void GLDrawData_cls::GLDrawSphereAll(int n, SnapData_cls* snap, GLAttribute_cls* attr, int sample)
{
    miLastPath = 8;
    if (mbShadowPass) {
        ColorCurve_cls* curves[3] = {attr->GetColorCurve(1), attr->GetColorCurve(2), attr->GetColorCurve(3)};
        const int alphaType = attr->GetAlphaType();
        const bool constantRadius = attr->mCRadiusType.mValue == 1;
        // Alpha type 2 rules out one colour, and type 1 does so when the radius varies. Type 1
        // with radius type 1 therefore stays one colour, while with radius type 0 it does not. The
        // same rule stands again in the normal pass below; change both together, or shadows and
        // spheres will disagree.
        bool oneColour = alphaType != 2 && !(alphaType == 1 && !constantRadius) && !FiltersChangeColour();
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
    glColor4f(1, 1, 1, mats[1][3]);  // the lit programs' base colour and alpha
    // A larger setting gives a wider, softer highlight: 0 gives an exponent of 128, the highest
    // the fixed pipeline accepts, and 3 gives 32.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f / (attr->mCShininess.mValue + 1.0f));
    const bool textured = attr->mbHasTexture[1];  // the sphere slot ("TexFormat1=")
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
    // The scaling used for the spheres also scales their normals; without renormalising, the
    // lighting would change with the sphere size.
    glEnable(GL_NORMALIZE);
    const float size = attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption());
    ColorCurve_cls* curves[3] = {attr->GetColorCurve(1), attr->GetColorCurve(2), attr->GetColorCurve(3)};
    const int alphaType = attr->GetAlphaType();
    const bool constantRadius = attr->mCRadiusType.mValue == 1;
    bool oneColour = alphaType != 2 && !(alphaType == 1 && !constantRadius) && !FiltersChangeColour();
    for (ColorCurve_cls* c : curves)
        if (c && c->IsUse())
            oneColour = false;
    // Each material curve reads the quantity its dependence names.
    float* values[3] = {nullptr, nullptr, nullptr};
    // Fills one value pointer for each of the ambient, diffuse and specular curves, in the order
    // of curves 1 to 3 above. This relies on the CURVE_ constants being consecutive from
    // CURVE_AMBIENT.
    for (int k = 0; k < 3; ++k)
        snap->SetPValue1(&values[k], attr, 0, GLAttribute_cls::CURVE_AMBIENT + k);
    EnableDepthMask(true);
    attr->BeginShader(miLightNumber, false, false);
    const int quality = static_cast<int>(attr->mCDrawQuality.mValue);
    glPushMatrix();
    if (constantRadius) {
        // One scale serves all spheres when the radius is constant. It acts on positions as well,
        // so the drawer is given size together with the unscaled positions.
        glScalef(size, size, size);
        if (oneColour)
            GLDrawSOAll_ConstRadiusConstColor(n, textured, snap->position, size, quality, nullptr, nullptr);
        else
            GLDrawSOAll_ConstRadiusVariableColor(n, textured, snap->position, values, snap->GetColor(), size, quality,
                                                 alpha, attr, nullptr, nullptr);
    } else if (oneColour) {
        // With varying radii the matrix stays unscaled, and size goes along as a factor beside the
        // radius array.
        GLDrawSOAll_VariableRadiusConstColor(n, textured, snap->position, snap->radius, size, quality, nullptr,
                                             nullptr);
    } else {
        GLDrawSphereVariableRadiusVariableColor(n, textured, snap->position, snap->radius, values, snap->GetColor(), size,
                                                float(quality), alpha, attr, nullptr, nullptr);
    }
    glPopMatrix();
    attr->EndShader();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    mbTexture2DOn = false;
    glEnable(GL_DEPTH_TEST);
}

// Draws the object's display lists at the particles through the same four drawers as the spheres.
// The lists and the object are passed where spheres pass null, and the sphere texture flag and
// quality are fixed at false and 0.
void GLDrawData_cls::GLDrawObjectAll(int n, SnapData_cls* snap, GLAttribute_cls* attr, int sample)
{
    miLastPath = 9;
    ObjectGlyph_cls* object = msfnGetObject ? msfnGetObject(attr->mCObjectIndex.mValue) : nullptr;
    if (!object)
        return;  // no object filter of that index: nothing to draw
    // Comes after the object lookup, so a type whose object is missing casts no shadow either.
    if (mbShadowPass) {
        GLDrawShadowVolumeAll(n, snap->position, snap->radius,
                              attr->GetRadiusFactor() * GetSteppingRadiusFactor(DownSizingOption()),
                              attr->mCAlphaFactorObj.mValue, snap, attr, IsOneColour(attr, false),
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
    const bool oneColour = IsOneColour(attr, false);
    float c[4];
    snap->GetColor().Get4f(0, c);
    // The alpha factor for thinning has to be applied before both glColor4fv and
    // GLDrawSetMaterial, so that the current colour and the object's material carry the same
    // alpha.
    c[3] *= alpha;
    glColor4fv(c);
    EnableDepthMask(true);
    object->GLDrawSetTexture();
    object->GLDrawSetMaterial(c);
    object->GLSetCullFace();
    attr->BeginShader(miLightNumber, false, false);
    // Lists and slot poses for this frame (a keyed pose changes only the poses).
    const SnapData_cls* drawn = mspCSnapShot;
    // Has to precede the copy of mDList below, or the drawers could be given list names from
    // before the update. Without a current snapshot, frame 0 and time 0 are used.
    object->UpdateDisplayList(drawn ? drawn->frame : 0, drawn ? drawn->normalizedTime : 0.0);
    int lists[16];
    std::copy(object->mDList, object->mDList + 16, lists);
    const bool constantRadius = attr->mCRadiusType.mValue == 1;
    glPushMatrix();
    if (constantRadius) {
        glScalef(size, size, size);
        if (oneColour)
            GLDrawSOAll_ConstRadiusConstColor(n, false, snap->position, size, 0, lists, object);
        else
            GLDrawSOAll_ConstRadiusVariableColor(n, false, snap->position, nullptr, snap->GetColor(), size, 0, alpha, attr,
                                                 lists, object);
    } else if (oneColour) {
        GLDrawSOAll_VariableRadiusConstColor(n, false, snap->position, snap->radius, size, 0, lists, object);
    } else {
        GLDrawSphereVariableRadiusVariableColor(n, false, snap->position, snap->radius, nullptr, snap->GetColor(), size, 0,
                                                alpha, attr, lists, object);
    }
    // Undoes the constant-radius scale, so that what is drawn next starts from the view's own
    // matrix.
    glPopMatrix();
    object->mbIdentity = false;
    attr->EndShader();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    mbTexture2DOn = false;
    glEnable(GL_DEPTH_TEST);
}
