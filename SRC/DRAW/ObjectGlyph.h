// The object a glyph kind (Object, Pseudo Object) shows at every particle, as the particle
// drawers see it: its slot lists and poses and its slot script, used per particle without a
// virtual call, and what it does once per pass (its lists, texture, material and cull face, its
// script's worker state). The Object filter is one; the drawers find the glyph of an
// ObjectIndex= through GLDrawSphere_cls::msfnGetObject.
#pragma once
#include <memory>
#include <wx/string.h>

class LuaBase_cls;

class ObjectGlyph_cls {
public:
    static constexpr int kSlots = 16;

    // Geometry lists per slot (-1: none): the slot's primitive or mesh with the texture matrix.
    // The pose is not in them: it is applied when a list is called, so a keyed pose change never
    // recompiles a list.
    int mDList[kSlots];
    // The pose (transform with scale, column-major) of each slot in use, refreshed every paint.
    double mPoseMatrix[kSlots][16];
    // True when every slot in use has the identity pose; recomputed every paint.
    bool mbIdentity = false;

    // The three material colours (ambient, diffuse, specular) and the shininess exponent.
    struct Material {
        float colours[3][4];
        float shininess;
    };

    // ---- once per pass ----
    // Whether "MultipleMesh=" gives each particle its slot from the script.
    virtual bool IsUseSubIndexLua() const = 0;
    // Cells per side of the texture atlas: 1 (none), 2 or 4.
    virtual int GetTexGridSize() const = 0;
    // The slot script's text, copied (a worker uses it on its own state).
    virtual wxString GetSubIndexExpression() const = 0;
    // The poses at t, the texture bound, and the slot lists remade when they are out of date.
    virtual void UpdateDisplayList(int frame, double t) = 0;
    virtual void GLDrawSetTexture() = 0;
    virtual void GLSetCullFace() const = 0;
    // The material scaled component-wise by scale (null: as it is); see GLSetMaterial.
    virtual void GLDrawSetMaterial(const float* scale) const = 0;
    // The material at scale 1, for loops that set it per particle with GLSetMaterial.
    virtual void GetGlyphMaterial(Material& out) const = 0;
    // The script's worker-thread state, from a copy of its text taken on the GUI thread.
    virtual void OpenLuaSubThread(const wxString& expression) = 0;
    virtual void CloseLuaSubThread() = 0;

    // ---- per particle ----
    // The slot of particle i from the script ("function script(t, nt, i)") on the main or the
    // worker state: clamped to 0..15; 0 while the state is closed, and after an error, which is
    // reported once and closes the state.
    int CallLuaSubIndex(int i, double t, double nt) const;
    int CallLuaSubIndexSubThread(int i, double t, double nt) const;
    // Ambient, diffuse and specular for both faces, each scaled by scale when given, the
    // shininess, and the diffuse colour as the vertex colour (the lit programs take its alpha).
    static void GLSetMaterial(const Material& material, const float* scale);

    // ---- Class-wide hook: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // Keeps every glyph alive while a worker reads them (the glyphs' owner has it): the hold
    // lasts as long as the returned handle; null when there is nothing to hold.
    static std::shared_ptr<void> (*msfnHoldGlyphs)();

protected:
    // script: the state owner whose main and worker states run the slot script.
    explicit ObjectGlyph_cls(LuaBase_cls* script);
    ~ObjectGlyph_cls() = default;
    ObjectGlyph_cls(const ObjectGlyph_cls&) = delete;
    ObjectGlyph_cls& operator=(const ObjectGlyph_cls&) = delete;

private:
    int CallSubIndex(bool sub, int i, double t, double nt) const;
    LuaBase_cls* mpCScript;
};
