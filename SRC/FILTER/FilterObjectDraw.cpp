// The Object filter in GL: its gizmo, the solid object of the scene pass, the display-list cache
// shared with the particle glyphs (geometry only: poses are applied at call time), material,
// texture and shader set-up. GUI thread, with the views' context current.
#include "BASE/MsgBox.h"
#include "BASE/Filename.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "DRAW/GLDrawSphere.h"
#include "DRAW/VBOShapes.h"
#include "PARAM/Parameters.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "POVRAY/PovRayCtrl.h"
#include <GL/glext.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <shared_mutex>
#include <wx/image.h>
#include <wx/thread.h>

namespace {
// Elements 0, 5, 10 and 15 are the diagonal. The comparison is exact: a rounding error makes the
// answer false, which costs a matrix multiplication but does not change the picture.
bool IsIdentity(const double* m)
{
    for (int j = 0; j < 16; ++j)
        if (m[j] != ((j % 5 == 0) ? 1.0 : 0.0))
            return false;
    return true;
}

// Null until the shader set is linked and initialized; the callers then leave out their shader
// calls.
ShaderCtrl_cls* Shaders()
{
    ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl;
    return set && set->mbInitialized ? set : nullptr;
}
}  // namespace

// Types 2 and 1 have wireframes of their own; the others, imported meshes included, share
// wireframe 0.
void FilterObject_cls::GLDraw()
{
    FilterObjectData_cls* d = GetPCData();
    if (!d->IsVisible())
        return;
    switch (d->mCObjectType.mValue) {
    case 2: d->GLDrawWireframe(2, 1.0f); break;
    case 1: d->GLDrawWireframe(1, 2.0f); break;
    default: d->GLDrawWireframe(0, 2.0f); break;
    }
}

void FilterObject_cls::GetAffineMatrix(double* m) const
{
    const FilterObjectData_cls* d = GetData();
    const ConfItemFLOATARRAY_cls* v[3] = {&d->mCArrayVector0, &d->mCArrayVector1, &d->mCArrayVector2};
    for (int c = 0; c < 3; ++c) {
        // GL matrices are stored by columns: component 2 of ArrayVector1 goes to element 4 * 1 + 2
        // = 6.
        for (int k = 0; k < 3; ++k)
            m[4 * c + k] = v[c]->mValues[k];
        m[4 * c + 3] = 0;
    }
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}

// Moves the data's current pose through the slots in use and stores a matrix for each. Slots
// beyond that number keep their previous matrix. GLCallSlot relies on both results, so this has to
// run before a paint calls any list.
void FilterObject_cls::RefreshPoses(double t)
{
    FilterObjectData_cls* d = GetPCData();
    const int n = GetSlotsInUse();
    bool identity = true;
    for (int k = 0; k < n; ++k) {
        d->UpdateCurrentObj(t, k, SceneObjVisited_cls());
        double m[16];
        d->currentPose.GetGLMatrix(m);
        const double* s = d->currentPose.mCPosition.mScale;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r)
                m[4 * c + r] *= s[c];
        std::memcpy(mPoseMatrix[k], m, sizeof m);
        // One slot with a real pose clears the flag for the whole object, since GLCallSlot tests
        // one flag for all slots.
        identity = identity && IsIdentity(m);
    }
    if (n > 1)
        d->UpdateCurrentObj(t, 0, SceneObjVisited_cls());
    mbIdentity = identity;
}

// Reads the pose the data holds now, without updating it for a time. The scale is tested
// separately because RefreshPoses too multiplies it in after GetGLMatrix.
void FilterObject_cls::CheckMatrixIdentity()
{
    FilterObjectData_cls* d = GetPCData();
    double m[16];
    d->currentPose.GetGLMatrix(m);
    const double* s = d->currentPose.mCPosition.mScale;
    mbIdentity = IsIdentity(m) && s[0] == 1 && s[1] == 1 && s[2] == 1;
}

void FilterObject_cls::CheckMatrixIdentityForMultiObject(double t)
{
    if (!GetData()->mCMultipleMesh.mValue)
        return;
    RefreshPoses(t);
}

void FilterObject_cls::GLCallSlot(int slot) const
{
    // An out-of-range slot number is drawn as the nearest valid slot: -3 becomes 0 and 20 becomes
    // 15.
    slot = std::max(0, std::min(slot, kSlots - 1));
    if (mDList[slot] < 0)
        return;
    if (mbIdentity) {
        glCallList(static_cast<GLuint>(mDList[slot]));
        return;
    }
    // The pose is multiplied onto the caller's matrix, so whatever the caller set up, such as the
    // affine map, applies after it.
    glPushMatrix();
    glMultMatrixd(mPoseMatrix[slot]);
    glCallList(static_cast<GLuint>(mDList[slot]));
    glPopMatrix();
}

void FilterObject_cls::ReleaseList(int slot)
{
    const int list = mDList[slot];
    // Unset before the search below, so the slot does not count itself as a user. If slots 0 and 3
    // show list 7, releasing slot 0 keeps the list and releasing slot 3 then deletes it.
    mDList[slot] = -1;
    if (list == -1)
        return;
    for (int k = 0; k < kSlots; ++k)
        if (mDList[k] == list)
            return;  // still shown by another slot
    glDeleteLists(static_cast<GLuint>(list), 1);
}

// Compares the settings that are built into the lists with those recorded at the last clearing,
// and on a difference drops the lists of all slots. It compiles nothing: the caller makes what is
// missing. The first call finds a difference because the recorded type starts at -1. A setting
// newly built into a list must also be compared and recorded here, or the old picture stays.
bool FilterObject_cls::CheckForClearDisplayList(double t)
{
    (void)t;
    const FilterObjectData_cls* d = GetData();
    const SceneObjTexture_cls& tex = d->mCTexture;
    bool stale = miCompiledType != static_cast<int>(d->mCObjectType.mValue) ||
                 miCompiledMaterial != static_cast<int>(d->mCMaterialType.mValue) ||
                 miCompiledMapping != static_cast<int>(tex.mCMapping.mValue) ||
                 miCompiledMultiple != static_cast<int>(d->mCMultipleMesh.mValue) ||
                 mstrCompiledPath != d->mCImportPath.mStr || miCompiledTexMatrix != tex.mCTextureMatrix.mValue;
    for (int k = 0; k < 3 && !stale; ++k)
        stale = mfCompiledTexTranslate[k] != tex.mCTextureTranslate.mValues[k] ||
                mfCompiledTexScale[k] != tex.mCTextureScale.mValues[k];
    // The poses are not compiled into the lists: a keyed pose never makes them stale.
    if (!stale) {
        // Returns at once while the count is known.
        UpdateMaxSubIndex();
        return false;
    }
    bool any = false;
    for (int k = 0; k < kSlots; ++k) {
        any = any || mDList[k] != -1;
        ReleaseList(k);
    }
    // Must come before UpdateMaxSubIndex below, which keeps any count other than -1.
    miMaxSubIndex = -1;
    // Lifts the block that status 1 puts on compiling, so changed settings get a new attempt.
    if (miMeshStatus != -1)
        SetMeshStatus(-1);
    // Settings recorded now, so that a slot that cannot be compiled is not retried every paint.
    miCompiledType = static_cast<int>(d->mCObjectType.mValue);
    miCompiledMaterial = static_cast<int>(d->mCMaterialType.mValue);
    miCompiledMapping = static_cast<int>(tex.mCMapping.mValue);
    miCompiledMultiple = static_cast<int>(d->mCMultipleMesh.mValue);
    mstrCompiledPath = d->mCImportPath.mStr;
    miCompiledTexMatrix = tex.mCTextureMatrix.mValue;
    for (int k = 0; k < 3; ++k) {
        mfCompiledTexTranslate[k] = tex.mCTextureTranslate.mValues[k];
        mfCompiledTexScale[k] = tex.mCTextureScale.mValues[k];
    }
    // Can set the status to 1 again, for a refused path or a series that cannot be counted; the
    // callers test the status after this.
    UpdateMaxSubIndex();
    return true || any;
}

// Prepares the lists for the particle glyphs: poses first, then the stale check, the texture, and
// last the missing lists. With "MultipleMesh=" all 16 are made, even if the grid uses fewer.
void FilterObject_cls::UpdateDisplayList(int frame, double t)
{
    (void)frame;
    RefreshPoses(t);
    const bool cleared = CheckForClearDisplayList(t);
    GLDrawSetTexture();
    // Without "MultipleMesh=" every particle shows slot 0: the other slots are not made.
    const int slots = GetData()->mCMultipleMesh.mValue ? kSlots : 1;
    bool missing = false;
    for (int k = 0; k < slots; ++k)
        missing = missing || mDList[k] == -1;
    // Status 1 stops the attempts until changed settings reset it; otherwise an unusable mesh
    // would be tried again at each call.
    if ((cleared || missing) && miMeshStatus != 1) {
        int made = 0;
        for (int k = 0; k < slots; ++k)
            if (mDList[k] == -1) {
                GLMakeDisplayList(k, k, t, GL_COMPILE);
                made += mDList[k] != -1 ? 1 : 0;
            }
        if (made > 0)
            PostLog(made == 1 ? wxString("NewList meshIndex=0") : wxString::Format("NewList meshIndex=0-%d", kSlots - 1));
    }
}

// Fills the slot's list in three steps: find the geometry (a mesh file or a primitive's buffers),
// release the old list, record the new one. A type outside 0 to 6 leaves the slot as it is.
// Callers go through the slots in ascending order, so a shared mesh usually finds its source's
// list ready.
void FilterObject_cls::GLMakeDisplayList(int slot, int mesh, double t, int mode)
{
    (void)mesh;
    (void)t;
    if (slot < 0 || slot >= kSlots)
        return;
    FilterObjectData_cls* d = GetPCData();
    SceneObjTexture_cls& tex = d->mCTexture;
    const int type = static_cast<int>(d->mCObjectType.mValue);
    if (type == 6) {
        ReadMesh(slot, slot);
        const int source = miMeshSource[slot];
        // If the source has no list yet, the code goes on and compiles the source's mesh into a
        // list of this slot's own.
        if (source != slot && mDList[source] != -1) {
            // The same mesh as an earlier slot: its list is shown, not compiled again.
            ReleaseList(slot);
            // Two slots now hold the same list number, which is why lists must be deleted through
            // ReleaseList.
            mDList[slot] = mDList[source];
            if (miMeshStatus != 0)
                SetMeshStatus(0);
            return;
        }
        PovObjectMesh_cls& m = GetSlotMesh(slot);
        if (m.mesh.vertices.empty()) {
            SetMeshStatus(1);
            return;
        }
        m.currentMaterial = -1;
        m.useFileColours = d->mCMaterialType.mValue == 1;
        const wxString file = tex.GetStrTexFile(0, -1);
        // The object's texture replaces every material's map, also where the list applies a
        // material while it draws.
        m.materials.overrideTexture = file == "NONE" ? wxString() : file;
        // Runs before glNewList, so any GL calls it makes take effect now and are not recorded in
        // the list.
        m.CallAllMaterial();
    } else if (type < 0 || type > 5) {
        return;
    }
    // Has to come before the new number is stored, or the old list could no longer be found and
    // deleted.
    ReleaseList(slot);
    mDList[slot] = static_cast<int>(glGenLists(1));
    ++mslListCompiles;
    VBOBaseObject_cls& vbo = mCVBO[slot];
    // The buffers outlive the list: a changed mapping or texture matrix compiles a new list from
    // the same geometry, and only another shape or a missing buffer builds it again.
    if (type <= 5 && (vbo.miShapeCode != type || vbo.mVertexBuffer == 0)) {
        static VBOCube_cls cube;
        static VBOPlane_cls plane;
        static VBOSphere_cls sphere;
        static VBOCylinder_cls cylinder;
        static VBOCone_cls cone;
        static VBOTorus_cls torus;
        static VBOShapeBuilder_cls* const own[6] = {&cube, &plane, &sphere, &cylinder, &cone, &torus};
        // Uses the registry's builder when one is linked, else the static one, so an object can be
        // drawn without the registry.
        const VBOShapeBuilder_cls* b = mspCShapeBuilder[type] ? mspCShapeBuilder[type] : own[type];
        b->SetGeometry(&vbo);
        b->SetShadowGeometry(&mCVBOShadow[slot]);
    }
    glNewList(static_cast<GLuint>(mDList[slot]), static_cast<GLenum>(mode));
    // The texture matrix is recorded in the list, so CheckForClearDisplayList has to compare its
    // scale and translation.
    d->SetTextureMatrix(true);
    if (type == 6) {
        vbo.miTextureSet = 0;
        GetSlotMesh(slot).GLDraw(d->mCMaterialType.mValue == 1);
    } else {
        // The plane uses texture set 0 whatever the mapping; for other primitives the mapping is
        // capped at 3, so 5 selects set 3.
        vbo.miTextureSet = type == 1 ? 0 : static_cast<int>(std::min(tex.mCMapping.mValue, 3u));
        vbo.Draw(0, false);
        // GL does not record client-state calls in a list: these run now and leave the arrays off
        // for the code that draws next.
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        VBOBaseObject_cls::FinishClientState();
    }
    d->SetTextureMatrix(false);
    glEndList();
    if (miMeshStatus != 0)
        SetMeshStatus(0);
}

// Fills three colours, so the caller's array needs three rows. A missing curve gives opaque white,
// and the alpha step runs last, on the finished colours.
void FilterObject_cls::GetColor4fNormal(float (*colours)[4], float value) const
{
    const FilterObjectData_cls* d = GetData();
    for (int k = 0; k < 3; ++k) {
        if (k < static_cast<int>(d->mvpCColorCurve.size()))
            d->mvpCColorCurve[k]->GetColor4fNormal(colours[k], value);
        else
            colours[k][0] = colours[k][1] = colours[k][2] = colours[k][3] = 1;
    }
    d->mCTexture.GetAlphaInfo(colours);
}

void FilterObject_cls::GetGlyphMaterial(Material& out) const
{
    GetColor4fNormal(out.colours, 0);
    // Maps the setting into GL's exponent range, whose upper limit is 128: 0 gives 128, 3 gives 32
    // and 127 gives 1.
    out.shininess = 128.0f / (GetData()->mCTexture.mCShininess.mValue + 1.0f);
}

void FilterObject_cls::GLDrawSetMaterial(const float* scale) const
{
    Material m;
    GetGlyphMaterial(m);
    GLSetMaterial(m, scale);
}

void FilterObject_cls::GLSetCullFace() const
{
    // Not part of the material: the sequential drawer sets materials between its vertices.
    if (GetData()->mCCullFace.mValue)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

// Loads the image if needed, keeps the panel's thumbnail in step and sets the texture state for
// the next draw. It runs at each paint, so the thumbnail is renewed only when LoadImage reports a
// fresh load.
void FilterObject_cls::GLDrawSetTexture()
{
    FilterObjectData_cls* d = GetPCData();
    SceneObjTexture_cls& tex = d->mCTexture;
    const bool hasFile = tex.mCTexFormat0.mStr != "NONE";
    const wxString file = tex.GetStrTexFile(0, -1);
    if (!file.empty() && file != "NONE") {
        mCTexture.mMinFilter = mCTexture.mMagFilter = static_cast<unsigned>(tex.GetGLTexFilter());
        mCTexture.mWrap = static_cast<unsigned>(tex.GetGLTexWrap());
        wxImage image;
        const GLTexture_cls::LoadResult result = mCTexture.LoadImage(file, true, image);
        if (result == GLTexture_cls::LoadResult::Loaded && image.IsOk()) {
            tex.UpdateThumbnail(0, image.GetData(), image.HasAlpha() ? image.GetAlpha() : nullptr, image.GetWidth(),
                                image.GetHeight(), 64, 64, file);
        } else if (result == GLTexture_cls::LoadResult::Failed) {
            // Once per name: the texture keeps the name it failed with, and a paint asks again
            // only for another one. The box waits until the paint is over.
            const wxString why = Filename_cls::NotPlainFileMessage(file);
            if (!why.empty())
                MsgBox(nullptr, wxString::Format("The Object filter's texture is not used: %s.", why),
                       wxString("Warning"));
        }
    } else if (mstrLastTexFile != file) {
        tex.UpdateThumbnail(0, nullptr, nullptr, 0, 0, 0, 0, wxString());
    }
    mstrLastTexFile = file;
    // No texture is bound here for an imported mesh: its maps go through its materials, see
    // CheckOverwriteTexture.
    if (d->mCObjectType.mValue == 6) {
        glEnable(GL_TEXTURE_2D);
    } else if (hasFile) {
        glEnable(GL_TEXTURE_2D);
        mCTexture.BindTexture();
        // The texel multiplies the lit colour: 0.5 on 0.5 gives 0.25.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void FilterObject_cls::CheckOverwriteTexture(int slot)
{
    FilterObjectData_cls* d = GetPCData();
    if (d->mCObjectType.mValue != 6 || slot < 0 || slot >= kSlots)
        return;
    const wxString file = d->mCTexture.GetStrTexFile(0, -1);
    WavefrontMaterialCtrl_cls& materials = GetSlotMesh(slot).materials;
    if (file != "NONE" && !file.empty()) {
        materials.GLOverwriteTexture(file);
    } else {
        // Without an object texture the replacement is taken away again and the material set anew,
        // so the mesh does not keep a texture chosen earlier.
        materials.overrideTexture.clear();
        materials.GLOverwriteTexture(wxString());
        materials.GLSetMaterial(-1, d->mCMaterialType.mValue == 1);
    }
}

void FilterObject_cls::CheckOverwriteTextureFull()
{
    const FilterObjectData_cls* d = GetData();
    if (!d->mCMultipleMesh.mValue) {
        CheckOverwriteTexture(0);
        return;
    }
    // The same numbers as GetSlotsInUse: 4 for grid setting 1, 16 for 2, else 1.
    const int k = d->mCMeshGrid.mValue == 1 ? 4 : (d->mCMeshGrid.mValue == 2 ? 16 : 1);
    for (int i = 0; i < k; ++i)
        CheckOverwriteTexture(i);
}

void FilterObject_cls::GLDrawSetShaderBegin(int lightNumber, bool baseColour)
{
    ShaderCtrl_cls* set = Shaders();
    if (!set)
        return;
    if (baseColour)
        set->BeginBaseColorShader();
    else
        set->BeginShader(&GetPCData()->mCTexture, lightNumber, false);
}

void FilterObject_cls::GLDrawSetShaderEnd()
{
    ShaderCtrl_cls* set = Shaders();
    if (!set)
        return;
    // Ends the shader by the current shader type, so the setting must not change between begin and
    // end.
    set->EndShader(static_cast<int>(GetData()->mCTexture.mCShaderType.mValue));
    set->ClearStatus();
}

// Draws the object in the scene, or returns before touching GL. An object with CastShadow 3 is
// left out, as is one in world coordinates during the copy pass. Pass 0 takes the objects without
// "draw later", pass 1 those with it, and any other pass value takes both.
void FilterObject_cls::GLDrawRealObject(int mesh, double t, int lightNumber, bool copyPass, int pass)
{
    FilterObjectData_cls* d = GetPCData();
    if (!d->IsValid() || d->mCTexture.mCCastShadow.mValue == 3 || (d->mCWorldCoord.mValue && copyPass))
        return;
    if ((pass == 0 && d->mCDrawLater.mValue) || (pass == 1 && !d->mCDrawLater.mValue))
        return;
    // All early returns lie above, so both pushes meet their pops below; the affine map that
    // GLDrawBody multiplies in is undone there.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    GLDrawSetMaterial(nullptr);
    GLSetCullFace();
    // The identity flag and the slot poses are the paint's own: refreshed every time.
    RefreshPoses(t);
    // Must run before GLDrawBody, which compiles only unset lists and would otherwise call a stale
    // one.
    CheckForClearDisplayList(t);
    GLDrawSetTexture();
    GLDrawSetShaderBegin(lightNumber, false);
    GLDrawBody(mesh, t, GL_COMPILE_AND_EXECUTE);
    GLDrawSetShaderEnd();
    glPopMatrix();
    glPopAttrib();
}

void FilterObject_cls::GLDrawBody(int mesh, double t, int mode)
{
    glEnable(GL_BLEND);
    // The affine map and the pose can scale, which changes the length of the normals; GL makes
    // them unit length again so that the lighting stays right.
    glEnable(GL_NORMALIZE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int slot = GetCurrentSlot();
    double affine[16];
    GetAffineMatrix(affine);
    // Multiplied in before GLCallSlot adds the pose, so a vertex gets the slot's pose first and
    // the affine map after it.
    glMultMatrixd(affine);
    if (mDList[slot] == -1 && miMeshStatus != 1) {
        // Compiled without executing; the list is then called under its pose like any other.
        int made = 0;
        // With several meshes all missing slots are made at once, so a script that later picks
        // another slot does not have to wait for a compile.
        if (GetData()->mCMultipleMesh.mValue) {
            for (int k = 0; k < kSlots; ++k)
                if (mDList[k] == -1) {
                    GLMakeDisplayList(k, mesh, t, GL_COMPILE);
                    made += mDList[k] != -1 ? 1 : 0;
                }
        } else {
            GLMakeDisplayList(slot, mesh, t, GL_COMPILE);
            made += mDList[slot] != -1 ? 1 : 0;
        }
        if (made > 0)
            PostLog(made == 1 ? wxString::Format("NewList meshIndex=%d", slot)
                              : wxString::Format("NewList meshIndex=0-%d", kSlots - 1));
        // Making a list can call material code that touches the texture state, so the object's own
        // is set again before drawing.
        GLDrawSetTexture();
    }
    (void)mode;
    if (mDList[slot] != -1) {
        CheckOverwriteTexture(slot);
        GLCallSlot(slot);
    }
}

namespace {
// Null when the hook is not linked or has no object for the index; the functions below then do
// nothing or return 0 or false.
FilterObject_cls* GlyphObject(int index)
{
    // Every glyph the main object hands out is an Object filter.
    return GLDrawSphere_cls::msfnGetObject ? static_cast<FilterObject_cls*>(GLDrawSphere_cls::msfnGetObject(index))
                                           : nullptr;
}
}  // namespace

// Stores functions without captures in static hooks, so the particle and POV-Ray code can use
// Object filters by index. The object is looked up anew at each call and no pointer to it is kept.
void FilterObject_cls::LinkAttributeHooks()
{
    // The next frame's preparation runs the Object filters' scripts: none of them is deleted
    // meanwhile (the list lock first, as removal takes them).
    ObjectGlyph_cls::msfnHoldGlyphs = []() -> std::shared_ptr<void> {
        FilterCtrl_cls* objects = GLAttribute_cls::mspCFilterCtrlObjectLink;
        if (!objects)
            return nullptr;
        // Members are built in the order declared and destroyed in reverse: the list lock is taken
        // first and released last. Swapping the two lines would change the lock order.
        struct Hold {
            std::shared_lock<std::shared_mutex> list;
            wxMutexLocker filters;
            explicit Hold(FilterCtrl_cls* c) : list(c->mCListMutex), filters(GCMutexFilters) {}
        };
        // The caller holds both locks for as long as it keeps the pointer; dropping the last copy
        // releases them.
        return std::make_shared<Hold>(objects);
    };
    PovRayCtrl_cls::msfnGlyphText = [](int index, wxString& out, double t, const wxString& transform, bool clrMod,
                                       int slot) {
        if (FilterObject_cls* o = GlyphObject(index))
            o->GetStrPovRealObject(out, t, transform, false, "\t", true, clrMod, false, slot, false);
    };
    GLAttribute_cls::msfnObjectGridSize = [](int index) {
        FilterObject_cls* o = GlyphObject(index);
        return o ? o->GetTexGridSize() : 0;
    };
    GLAttribute_cls::msfnObjectUseSubTexture = [](int index) {
        FilterObject_cls* o = GlyphObject(index);
        return o && o->DoesUseSubTexture();
    };
    // Refreshes poses and drops stale lists once before the cells are rendered; the lists
    // themselves are made by the cell function below when first needed.
    GLAttribute_cls::msfnObjectPrepareAtlas = [](int index) {
        if (FilterObject_cls* o = GlyphObject(index)) {
            const double t = Parameters_cls::msCurrentDoubleIndex;
            o->RefreshPoses(t);
            o->CheckForClearDisplayList(t);
        }
    };
    // False means that no object was found and the caller's colours are unchanged.
    GLAttribute_cls::msfnObjectColours = [](int index, float (*out)[4]) {
        FilterObject_cls* o = GlyphObject(index);
        if (o)
            o->GetColor4fNormal(out, 0.0f);
        return o != nullptr;
    };
    GLAttribute_cls::msfnObjectRenderCell = [](int index, int cell, bool baseColour, int lightCount) {
        FilterObject_cls* o = GlyphObject(index);
        if (!o || cell < 0 || cell >= kSlots)
            return;
        // Compiled before the material, texture and shader are set, so that state left by the
        // compile does not reach the drawing of the cell.
        if (o->mDList[cell] == -1 && o->miMeshStatus != 1)
            o->GLMakeDisplayList(cell, cell, Parameters_cls::msCurrentDoubleIndex, GL_COMPILE);
        o->GLDrawSetMaterial(nullptr);
        o->GLSetCullFace();
        o->GLDrawSetTexture();
        o->GLDrawSetShaderBegin(lightCount, baseColour);
        o->GLCallSlot(cell);
        o->GLDrawSetShaderEnd();
    };
}
