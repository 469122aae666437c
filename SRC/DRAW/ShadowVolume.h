// Stencil shadow volumes of particles: one point with a signed size per casting particle, which
// the shadow program expands into the cylinder along the light; the camera-inside check and its
// four-pass correction; the shadow fill; and the class-wide shadow settings the project keeps.
// Each particle drawer owns one; the view's paint pipeline drives the stencil passes.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "DRAW/ZSort.h"
#include "PDATA/SnapData.h"
#include <cstdint>
#include <functional>
#include <istream>
#include <vector>
#include <wx/string.h>

class ColorCurve_cls;
class GLAttribute_cls;
class RandomTable_cls;

class ShadowVolume_cls {
public:
    static constexpr int BLOCK = 1600;
    static float msVertexArray[BLOCK][3];
    static float msPSizeArray[BLOCK];
    static unsigned int mspIndices[4800];

    static bool msbCrepuscularRay;  // light shafts: the points without stencil work
    static ConfItemList_cls msCConfListStatic;
    static ConfItemUINT_cls msCShadowType;
    static ConfItemUINT_cls msCShadowQuality;
    static ConfItemFLOAT_cls msCShadowLength;
    static ColorCurve_cls* mspCColor;
    // PREF_SHADOW_VOLUME_TYPE: not 0 two wrapping passes per batch, 0 the four-pass sequence.
    static int msShadowVolumeType;

    explicit ShadowVolume_cls(ArrayAndIndex_cls** orderLink = nullptr);
    // Follows a drawer's current draw order through its holder, so a swapped order is followed.
    explicit ShadowVolume_cls(ZSortOrder_cls** orderHolderLink);
    ~ShadowVolume_cls() = default;
    ShadowVolume_cls(const ShadowVolume_cls&) = delete;
    ShadowVolume_cls& operator=(const ShadowVolume_cls&) = delete;

    static void InitializeStaticMembers();
    static void DestructStaticMembers();
    static wxString SerializeStaticMember();
    static void ReadStrLineStaticMember(std::wistream& stream, const wxString& line);

    void SetLightIndex(int light) { miLightIndex = light; }
    int GetLightIndex() const { return miLightIndex; }
    void SetSizeAttribLocation(int location) { miSizeLocation = location; }
    const float* GetLightDirection() const { return mLightDirection; }
    const unsigned char* GetFlags() const { return mvFlags.data(); }
    int GetPendingCount() const { return miPending; }
    // Set when a drawer drew shadow points since the view last cleared it: the view's fill pass
    // is needed only then.
    bool mbUsed = false;
    // Batches drawn since the last reset (each batch draws in two or four passes).
    int miFlushCount = 0;
    // Casting particles drawn (pending or immediate) since the last reset.
    int miCastCount = 0;

    // The two light angles (degrees) that turn the cylinder's axis onto the light vector: the
    // azimuth in the x-y plane and the angle below it.
    static void GetLightAngles(const float* light, double& angle1, double& angle2);
    void UpdateDisplayList(double angle1, double angle2, float sx, float sy, float sz);
    void AllocateList(int n);
    void CheckShadow(int n, const float (*pos)[3], const float* radii, float size, bool constantRadius,
                     const float* camera, const float* light, double angle1, double angle2, float sx, float sy,
                     float sz);
    void CheckShadowSequential(int n, const int* drawType, const int* radiusType, const float* factor,
                               const unsigned char* types, const float (*pos)[3], const float* radii,
                               const float* camera, const float* light, double angle1, double angle2, float sx,
                               float sy, float sz);

    // Which particles cast in a transparent ensemble (TimeUseTransparentShadowEnsemble=), and
    // their opacity rule (from the type's attribute: Ambient curve, AlphaType=, AlphaDependBase=).
    struct CastSelection {
        bool ensemble = false;
        const RandomTable_cls* random = nullptr;
        const ColorCurve_cls* ambient = nullptr;
        int alphaType = 0;
        float alphaBase = 1;
        // Fills the selection from the attribute and the scene clock's switch.
        static CastSelection FromAttribute(const GLAttribute_cls* attr, bool transparentEnsemble,
                                           const RandomTable_cls* random);
    };
    // True when particle index casts in ensemble sample `sample` (sigma: its shadow size).
    static bool IsCasting(const CastSelection& sel, int index, int sample, float sigma, bool constantColour,
                          float alphaFactor, float alpha, const float* values, SnapColor_cls rgba);

    // The shadow points of one type over n draw-order entries; abort(first) is asked at block
    // starts that are multiples of 160000.
    void GLDrawCylinderConstantRadiusPO(int n, const float (*pos)[3], const float* radii, const float* values,
                                        float size, float alphaFactor, int sample, bool constantColour, float alpha,
                                        SnapColor_cls rgba, const CastSelection& sel, bool back,
                                        const std::function<bool(int)>& abort = nullptr);
    void GLDrawCylinderVariableRadiusPO(int n, const float (*pos)[3], const float* radii, const float* values,
                                        float size, float alphaFactor, int sample, bool constantColour, float alpha,
                                        SnapColor_cls rgba, const CastSelection& sel, bool back,
                                        const std::function<bool(int)>& abort = nullptr);
    void DrawCylinderPO(const float* pos, float size, int entry, bool back);
    void SetPoint(const float* pos, float size, bool back);
    void DrawPoint(const float* pos, float size);
    void FinishDrawElement();
    static void PaintShadow();

private:
    void DrawCylinders(int n, const float (*pos)[3], const float* radii, const float* values, float size,
                       bool variable, float alphaFactor, int sample, bool constantColour, float alpha,
                       SnapColor_cls rgba, const CastSelection& sel, bool back,
                       const std::function<bool(int)>& abort);
    void DrawPending();
    void DrawInside(const float* pos, float size);
    const ArrayAndIndex_cls* Order() const;
    ArrayAndIndex_cls** mppOrder = nullptr;
    ZSortOrder_cls** mppOrderHolder = nullptr;
    int miLightIndex = 0;
    float mLightDirection[3] = {0, 0, 1};
    std::vector<unsigned char> mvFlags;
    int miSizeLocation = -1;
    int miPending = 0;
};
