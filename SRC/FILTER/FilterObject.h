// The Object filter (type 2) and its drawn object as the particle drawers use it: up to 16 display
// lists (one per sub-object of a 1x1, 2x2 or 4x4 texture grid), its material and texture set-up
// and the per-particle sub-object choice. The sphere and object drawer and the sequential drawer
// draw particles with it.
#pragma once
#include "FILTER/FilterBase.h"
#include "FILTER/FilterTypes.h"
#include <GL/gl.h>
#include <functional>

class FilterCtrl_cls;
class wxWindow;

class FilterObject_cls : public FilterBase_cls {
public:
    // Without a controller and a pane: a drawn object only (no panel).
    explicit FilterObject_cls(FilterCtrl_cls* parent = nullptr, wxWindow* pane = nullptr);
    FilterObjectData_cls* GetPCData() override;

    int mDList[16] = {};
    int miTexGridSize = 1;       // 1, 2 or 4
    bool mbMultipleMesh = false;  // MultipleMesh=: the sub-index expression picks the list
    // The SubIndexExpression= script ("function script(t, nt, i)"); empty when it has no state.
    std::function<int(double t, double nt, int particle)> mfnSubIndex;
    // The filter's own material and texture set-up; empty: a plain diffuse colour material.
    std::function<void(const float* colour)> mfnSetMaterial;
    std::function<void()> mfnSetTexture;

    int GetTexGridSize() const { return miTexGridSize; }
    bool IsUseSubIndexLua() const { return mbMultipleMesh && static_cast<bool>(mfnSubIndex); }
    // The list index of a particle: 0 when the script is missing; results outside 0..15 fall back to 0.
    int CallLuaSubIndex(int particle, double t, double nt) const
    {
        if (!mfnSubIndex)
            return 0;
        int k = mfnSubIndex(t, nt, particle);
        return (k >= 0 && k < 16) ? k : 0;
    }
    void GLDrawSetMaterial(const float* colour) const
    {
        if (mfnSetMaterial) {
            mfnSetMaterial(colour);
        } else if (colour) {
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
            glColor4fv(colour);
        }
    }
    // The object in the scene at normalised time t (FilterObjectScene.cpp); pass 0 before the
    // particles, 1 after them, 2 or more regardless of "DrawLater=".
    void GLDrawRealObject(int mesh, double t, int lightNumber, bool copyPass, int pass);
    // The object's shadow into the stencil buffer; the controller has set the light and cylinder.
    void GLDrawShadow(bool copyPass, int listPosition, int sample);
    // The mesh declaration of an imported object (force: a particle type draws it as its glyph).
    void GetStrPovInclude(wxString& out, bool force);
    // The object as POV-Ray text at normalised time t; extra is a transform after the pose.
    void GetStrPovRealObject(wxString& out, double t, wxString extra, bool copyPass, wxString indent, bool force,
                             bool colourModulation, bool close);
    void GLDrawSetTexture() const
    {
        if (mfnSetTexture)
            mfnSetTexture();
    }
};
