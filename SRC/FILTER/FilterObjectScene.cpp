// The Object filter in the shadow pass (point shadow of its origin or its mesh's shadow volume,
// counted in the stencil buffer) and in POV-Ray scenes (mesh declaration and object text).
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/RandomTable.h"
#include "DRAW/ShadowVolume.h"
#include "FILTER/FilterObject.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "POVRAY/PovMaterialColor.h"
#include "POVRAY/PovRayCtrl.h"
#include <GL/glext.h>
#include <algorithm>

namespace {
// Draws the Object filter's shadow into the stencil buffer and writes the object as POV-Ray text.
// GLDrawShadow decides whether a shadow is due, sets the shared GL state, then draws one point at
// the origin or hands over to GLDrawMeshShadow. For POV-Ray, GetStrPovInclude declares imported
// meshes and GetStrPovRealObject writes the object that refers to them, so the include text has to
// come first. Both paths pick meshes by slot, and the names stored in the slots link declaration
// and use. Shaders gives null until the shader set is initialized, and the shadow code then draws
// nothing.
ShaderCtrl_cls* Shaders()
{
    ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl;
    return set && set->mbInitialized ? set : nullptr;
}
}  // namespace

// The shader in use must already be bound, as the size goes to it as a vertex attribute. It is set
// before glBegin so that it holds for the one vertex; a negative attribute location skips it.
void FilterObject_cls::DrawPoint(const float* position, float size, bool)
{
    if (msIDPointSize >= 0)
        glVertexAttrib1f(static_cast<GLuint>(msIDPointSize), size);
    glBegin(GL_POINTS);
    glVertex3fv(position);
    glEnd();
}

void FilterObject_cls::GLDrawShadow(bool copyPass, int listPosition, int sample)
{
    FilterObjectData_cls* d = GetPCData();
    SceneObjTexture_cls& tex = d->mCTexture;
    // An object fixed in world coordinates is left out of the copy pass, since each copy would
    // land on the same spot.
    if (!d->IsValid() || tex.mCCastShadow.mValue == 0 || (d->mCWorldCoord.mValue && copyPass))
        return;
    TimeCtrl_cls* clock = Parameters_cls::mspCTimeCtrlLink;
    // A transparent object casts a full shadow in some samples and none in others, so the average
    // looks partly transparent. With alpha 0.3, a value of 0.5 skips the sample and 0.2 draws it.
    // Sample 5 at list position 2 asks for entry 205, which keeps neighbouring positions apart.
    if (clock && clock->mbTimeUseTransparentShadowEnsemble) {
        static const RandomTable_cls table;
        const float r = table.GetValue(sample + listPosition * 100);
        if (r > tex.GetAlpha())
            return;
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    // The volume must not write depth, because its later passes are still tested against the depth
    // of the scene.
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    // Values 2 and 3 cast the shape of the mesh; other nonzero values fall through to the point
    // shadow.
    if (tex.mCCastShadow.mValue == 2 || tex.mCCastShadow.mValue == 3) {
        GLDrawMeshShadow();
        return;
    }
    // Tested before glPushMatrix, so the early return leaves the matrix stack balanced.
    ShaderCtrl_cls* set = Shaders();
    if (!set)
        return;
    glPushMatrix();
    d->GLSetMatrix();
    set->BeginPObjectUCShader();
    const float origin[3] = {0, 0, 0};
    if (ShadowVolume_cls::msbCrepuscularRay) {
        DrawPoint(origin, 1.0f, false);
    } else if (ShadowVolume_cls::msShadowVolumeType != 0) {
        glEnable(GL_DEPTH_TEST);
        // The count changes only where the depth test passes: the first point adds and the second,
        // with its size negated, takes away. Pixels where both are in front of the scene return to
        // their old count.
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        DrawPoint(origin, 1.0f, false);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        DrawPoint(origin, -1.0f, false);
    } else {
        // Each size is drawn once without and once with the depth test, with opposite operations,
        // so its visible part cancels and its hidden part remains. Size -1 hidden behind the scene
        // leaves +1 and size 1 leaves -1. A surface that hides only the -1 part therefore ends at
        // +1, in shadow. The last pass has depth on, so the test stays enabled afterwards.
        const struct {
            GLenum op;
            bool depth;
            float size;
        } passes[4] = {{GL_INCR_WRAP, false, -1}, {GL_INCR, true, 1}, {GL_DECR_WRAP, false, 1}, {GL_DECR, true, -1}};
        for (const auto& p : passes) {
            if (p.depth)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            glStencilOp(GL_KEEP, GL_KEEP, p.op);
            DrawPoint(origin, p.size, false);
        }
    }
    set->EndShader(0);
    glPopMatrix();
}

void FilterObject_cls::GLDrawMeshShadow()
{
    // A slot without a display list has not been built, so there is no shape to cast a shadow
    // from.
    const int slot = GetCurrentSlot();
    if (mDList[slot] == -1)
        return;
    FilterObjectData_cls* d = GetPCData();
    VBOBaseObject_cls& shadow = mCVBOShadow[slot];
    // The cached shadow geometry is rebuilt only when it belongs to another form or its name
    // differs from the stamp of the mesh the slot shows now.
    if (d->mCObjectType.mValue == 6 && (shadow.miShapeCode != 6 || shadow.mStrName != GetSlotMesh(slot).mesh.stamp)) {
        GetSlotMesh(slot).mesh.SetVBOShadowGeometry(&shadow);
        shadow.miShapeCode = 6;
    }
    if (shadow.miElementCount <= 0)
        return;
    ShaderCtrl_cls* set = Shaders();
    if (!set)
        return;
    const float length = d->mCTexture.mCShadowLength.mValue;
    glPushMatrix();
    // The volume follows the object as it is drawn: the affine map, then the slot's pose.
    double affine[16];
    GetAffineMatrix(affine);
    // OpenGL applies the matrix multiplied last to the vertex first. With a pose moving x by 1 and
    // a map doubling x, the point 0 lands at 2; swapped, it would land at 1.
    glMultMatrixd(affine);
    glMultMatrixd(mPoseMatrix[slot]);
    set->BeginShadowVolumeTriangleMeshOpt();
    // Culling is off so that GL discards neither side of a triangle; the flag passed to the shader
    // tells the passes apart.
    glDisable(GL_CULL_FACE);
    shadow.PrepareState(VBOBaseObject_cls::STATE_SHADOW);
    // Same scheme as the four point passes: flag 1 leaves +1 where it is hidden, flag 0 leaves -1,
    // and visible parts cancel.
    const struct {
        int flag;
        GLenum op;
        bool depth;
    } passes[4] = {{1, GL_INCR_WRAP, false}, {0, GL_INCR, true}, {0, GL_DECR_WRAP, false}, {1, GL_DECR, true}};
    for (const auto& p : passes) {
        set->SetShaderParamShadowVolumeTriangleMeshOpt(length, p.flag);
        glStencilOp(GL_KEEP, GL_KEEP, p.op);
        if (p.depth)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        shadow.Draw(VBOBaseObject_cls::STATE_SHADOW, true);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    VBOBaseObject_cls::FinishClientState();
    set->EndShader(0);
    glPopMatrix();
}

void FilterObject_cls::GetStrPovInclude(wxString& out, bool force)
{
    FilterObjectData_cls* d = GetPCData();
    // Forms other than Import need no declaration, as they are written directly as POV-Ray
    // primitives.
    if (d->mCObjectType.mValue != 6 || !(d->IsValid() || force))
        return;
    // The declaration needs the mesh even when no view has drawn it yet.
    if (mCMesh[0].mesh.vertices.empty())
        ReadMesh(0, 0);
    float colours[3][4];
    GetColor4fNormal(colours, 0);
    const wxString finish = d->mCTexture.GetStrPovFinishOptions(false);
    const wxString normal = d->mCTexture.GetStrPovNormal(1);
    // GetStrPovRealObject builds its names from the same call, so a change here must be made there
    // too.
    const wxString name = PovRayCtrl_cls::GetPovIdentifier(this, GetEnglishName());
    // The object's texture replaces the meshes' own maps, as in the view's display lists.
    const wxString file = d->mCTexture.GetStrTexFile(0, -1);
    const wxString texture = file == "NONE" ? wxString() : file;
    // The override goes to every slot before the first declaration, so the slots declared in the
    // loop below use the same texture.
    for (int k = 0; k < kSlots; ++k)
        mCMesh[k].materials.overrideTexture = texture;
    mCMesh[0].GetStrPovInclude(out, name, d->mCMaterialType.mValue == 1, colours, finish, normal);
    // The other slots matter only to a forced call with a script choosing the mesh; a single
    // object needs slot 0 alone.
    if (!force || !IsUseSubIndexLua())
        return;
    // Particles may show any slot: each file of the series is declared once, under the name of
    // the first slot that reads it (slots past the series show file 0, like the view).
    for (int k = 1; k < kSlots; ++k) {
        // The mesh is read first because miMeshSource[k] tells only afterwards whether the slot
        // got its own file. Slot 0 keeps the bare name, slot 2 gets "_2".
        ReadMesh(k, k);
        if (miMeshSource[k] == k)
            mCMesh[k].GetStrPovInclude(out, name + wxString::Format("_%d", k), d->mCMaterialType.mValue == 1, colours,
                                       finish, normal);
    }
}

void FilterObject_cls::GetStrPovRealObjectTexDeclare(wxString& out, const wxString& name, const float (*colours)[4],
                                                     int mapKind, const wxString& finish, const wxString& normal,
                                                     bool colourModulation)
{
    SceneObjTexture_cls& tex = GetPCData()->mCTexture;
    // The pigment is declared before the texture, since POV-Ray can only refer to a name already
    // declared.
    const wxString pigment = name + "_PIGMENT";
    out += "#declare " + pigment + "=pigment{";
    GetStrPovPigmentImageMap(out, tex.mCTexFormat0.mStr, tex.mCTextureInterpolate.mValue == 1, false, mapKind, 1.0f,
                             1.0f);
    out += "}\n";
    wxString geometry;
    tex.GetStrPovTexGeometry(geometry);
    float c[3][4];
    for (int i = 0; i < 3; ++i)
        std::copy(colours[i], colours[i] + 4, c[i]);
    // Lit as the view lights a textured object, with fast colouring or without; a particle's
    // colour does not tint the image.
    (void)colourModulation;
    out += "#declare " + name + "_TEXTURE=\n";
    PovMaterialColor_cls::GetStrPovTextureImageLit(out, pigment, c, 0.024336f, finish, normal, geometry);
    out += ";\n";
}

void FilterObject_cls::GetStrPovRealObject(wxString& out, double t, wxString extra, bool copyPass, wxString indent,
                                           bool force, bool colourModulation, bool close, int slot, bool affineMap)
{
    // Out-of-range slots are pulled to the nearest valid one, so -3 becomes 0 and the arrays are
    // not overrun.
    slot = std::max(0, std::min(slot, kSlots - 1));
    FilterObjectData_cls* d = GetPCData();
    SceneObjTexture_cls& tex = d->mCTexture;
    // Force overrides the validity test but not the rule that world-fixed objects are left out of
    // copies.
    if ((!d->IsValid() && !force) || (d->mCWorldCoord.mValue && copyPass))
        return;
    const wxString finish = tex.GetStrPovFinishOptions(false);
    const wxString normal = tex.GetStrPovNormal(1);
    float colours[3][4];
    GetColor4fNormal(colours, 0);
    const wxString name = PovRayCtrl_cls::GetPovIdentifier(this, GetEnglishName());
    const int type = static_cast<int>(d->mCObjectType.mValue);
    const bool textured = tex.mCTexFormat0.mStr != "NONE";
    wxString mapping;
    // An imported mesh is excluded, as its texture is settled in its own declaration.
    if (textured && type <= 5) {
        int kind = 0;
        switch (tex.mCMapping.mValue) {
        // POV-Ray lays an image over 0 to 1. Moving it by -0.5 centres it and scaling by 2
        // stretches it to -1 to 1, the extent of the box: edge 0 goes to -0.5, then -1. The
        // rotations choose the plane it faces.
        case 0: mapping = "translate<-0.5, -0.5, -0.5> rotate <90, 0, 0> rotate <0, 0, 90> scale 2"; break;
        case 1: mapping = "translate<-0.5, -0.5, -0.5> rotate <90, 0, 0> scale 2"; break;
        case 2: mapping = "translate<-0.5, -0.5, -0.5> scale 2"; break;
        case 3:
            // The sphere alone passes kind 1. The turn about x carries the y axis onto z, the axis
            // used by the cylinder and cone below.
            if (type == 2) {
                mapping = "rotate <90, 0, 0>";
                kind = 1;
            } else {
                mapping = "translate<-0.5, -0.5, -0.5>";
            }
            break;
        default: break;
        }
        GetStrPovRealObjectTexDeclare(out, name, colours, kind, finish, normal, colourModulation);
    }
    // Each case leaves its block open, so that texture, transforms and flags can be added before
    // the closing brace.
    switch (type) {
    case 0: out += indent + "box { <-1, -1, -1>, <1, 1, 1>\n"; break;
    case 1: out += indent + "polygon { 4, <-1, -1, 0>, <1, -1, 0>, <1, 1, 0>, <-1, 1, 0>\n"; break;
    case 2: out += indent + "sphere { <0, 0, 0>, 1\n"; break;
    case 3: out += indent + "cylinder { <0, 0, -1>, <0, 0, 1>, 1\n"; break;
    case 4: out += indent + "cone { <0, 0, -1>, 1, <0, 0, 1>, 0\n"; break;
    // A POV-Ray torus lies around the y axis; the rotation brings its axis to z.
    case 5: out += indent + "torus { 1, 0.35\n" + indent + "\trotate <90, 0, 0>\n"; break;
    case 6:
        if (mCMesh[0].meshName.empty())
            mCMesh[0].meshName = "MESH_" + PovRayCtrl_cls::GetPovIdentifier(this, GetEnglishName());
        // A slot whose mesh was not declared (no include written for it) shows slot 0's.
        out += "object {\n\t" +
               (GetSlotMesh(slot).meshName.empty() ? mCMesh[0].meshName : GetSlotMesh(slot).meshName) + "\n";
        break;
    default: return;
    }
    if (type <= 5 && d->mCMaterialType.mValue == 0) {
        if (textured) {
            out += indent + "\ttexture{ " + name + "_TEXTURE " + mapping + "}\n";
        } else {
            // Without a POV-Ray controller, fast colouring is assumed.
            PovRayCtrl_cls* pov = PovRayCtrl_cls::mspCThis;
            GetStrPovTextureColor(out, indent + "\t", pov ? pov->IsFastColor() : true, colours, 0.024336f, wxString(),
                                  finish, normal, wxString(), false, false, colourModulation);
        }
    } else if (type == 6 && d->mCMaterialType.mValue == 0 && colourModulation) {
        // The text refers to clrMod, so the scene around it must define that name.
        out += indent + "\ttexture { pigment { rgb <clrMod.x,clrMod.y,clrMod.z> filter 1} }\n";
    }
    tex.GetStrPovInterior(out);
    if (PovRayCtrl_cls* pov = PovRayCtrl_cls::mspCThis)
        pov->GetStrPovPhotonSetting(out, tex.GetAlpha(), tex.mCReflectMin.mValue, tex.mCReflectMax.mValue,
                                    tex.mCPhotonTarget.mValue, tex.mCPhotonCollect.mValue);
    // The view draws the pose first and the affine map over it (v -> A(P v)); POV-Ray applies
    // transforms in the order written.
    out += indent;
    d->GetStrPovModelView(out, t, {}, 0, slot);
    // A caller passing false must apply the affine map itself.
    if (affineMap)
        out += indent + d->GetStrPovMatrix() + "\n";
    // Placed after pose and affine map, so a transform given in extra acts on the object already
    // placed.
    if (!extra.empty())
        out += indent + "\t" + extra + "\n";
    if (tex.mCCastShadow.mValue == 0)
        out += indent + "no_shadow\n";
    // With close false the caller can append more modifiers, and must write the closing brace
    // itself.
    if (close)
        out += indent + "} //\n";
}
