// Spheres and objects drawn as display lists, one call per particle under a transformation that
// places and scales it, relative to the previous particle inside blocks of 1600. Base of the
// particle drawer (GLDrawData_cls); the single-type and sequential entries call it.
#pragma once
#include "DRAW/GLDrawBillboard.h"
#include "PDATA/SnapData.h"
#include <cstdint>
#include <functional>

class ColorCurve_cls;
class ObjectGlyph_cls;
class GLAttribute_cls;
class Sphere_cls;

class GLDrawSphere_cls : public GLDrawBillboard_cls {
public:
    GLDrawSphere_cls() = default;

    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // The shared sphere lists (GpCSphere; the registry empties it when it deletes them).
    static Sphere_cls* mspCSphereLink;
    // The glyph of ObjectIndex= n (an Object filter).
    static ObjectGlyph_cls* (*msfnGetObject)(int objectIndex);
    // Progress and abort: asked at block starts that are multiples of 160000 (index).
    std::function<bool(int)> mfnAbort;
    // Display-list calls made by the last operation (for the views' messages and the tests).
    int miListCalls = 0;

    static int GetPackNumberForBlock(int start, int n) { return n - start < 1600 ? n - start : 1600; }
    static void MakeDList(int* table, const int* objectLists, bool textured, int quality);
    static bool IsUseSubIndexLua(const ObjectGlyph_cls* object);
    int GetSubIndex(bool use, int particle, const ObjectGlyph_cls* object) const;

    void GLDrawSOAll_ConstRadiusConstColor(int n, bool textured, const float (*pos)[3], float size, int quality,
                                           const int* lists, const ObjectGlyph_cls* object);
    void GLDrawSOAll_ConstRadiusVariableColor(int n, bool textured, const float (*pos)[3], float* const* values,
                                              SnapColor_cls rgba, float size, int quality, float alphaFactor,
                                              const GLAttribute_cls* attr, const int* lists,
                                              const ObjectGlyph_cls* object);
    void GLDrawSOAll_VariableRadiusConstColor(int n, bool textured, const float (*pos)[3], const float* radii,
                                              float size, int quality, const int* lists,
                                              const ObjectGlyph_cls* object);
    void GLDrawSphereVariableRadiusVariableColor(int n, bool textured, const float (*pos)[3], const float* radii,
                                                 float* const* values, SnapColor_cls rgba, float size,
                                                 float quality, float alphaFactor, const GLAttribute_cls* attr,
                                                 const int* lists, const ObjectGlyph_cls* object);
    // rgba: the particle's colour channels (1.0 = full), as SnapColor_cls::Get4f gives them.
    static void SetMaterialColor_Sphere(ColorCurve_cls* const* curves, const float* values, const float* rgba,
                                        float alphaFactor, int alphaType, float dependBase, float alphaMax, float w,
                                        float r);
    // Material alpha of one curve colour (steps 2 and 3 of the material rule).
    static float MaterialAlpha(float a, const float* rgba, float alphaFactor, int alphaType, float dependBase,
                               float alphaMax, float w, float r);
    void DrawDList(const float* pos, float size, int list);
    // One object glyph: its slot's list under the slot's pose.
    void DrawObjectSlot(const float* pos, float size, const ObjectGlyph_cls* object, int slot);

private:
    void CallList(int list, bool wrap);
    void CallSlot(const int* table, int slot, bool wrap, const ObjectGlyph_cls* object);
    bool Interval(int i);
};
