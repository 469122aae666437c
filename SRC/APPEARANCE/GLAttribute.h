// Drawing attributes of one particle type of a sequence: draw type, quality, blending, radius
// and alpha rules, the Lua alpha expression, the four colour curves (colour, ambient, diffuse,
// specular), the shading keys of its material, change detection and the blend functions.
// Each data sequence owns four; the drawn snapshot and the drawers read them.
#pragma once
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/LuaDepend.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "SCENE/SceneObjTexture.h"
#include <istream>
#include <memory>

class DrawOption_cls;
class FilterCtrl_cls;
class PDataSequence_cls;
class ShaderCtrl_cls;
class GLAttributeGUI_cls;
class wxWindow;

class GLAttribute_cls {
public:
    // Curve slots.
    enum { CURVE_COL = 0, CURVE_AMBIENT = 1, CURVE_DIFFUSE = 2, CURVE_SPECULAR = 3 };
    // DrawTypeCode.
    enum { DRAW_POINT = 0, DRAW_BILLBOARD = 1, DRAW_SPHERE = 2, DRAW_OBJECT = 3, DRAW_PSEUDO_SPHERE = 4,
           DRAW_PSEUDO_OBJECT = 5, DRAW_BILL_SPHERE = 6, DRAW_BILL_OBJECT = 7, DRAW_HIDE = 8 };

    GLAttribute_cls(PDataSequence_cls* sequence, int type, int sequenceNumber = 0);
    ~GLAttribute_cls();
    GLAttribute_cls(const GLAttribute_cls&) = delete;
    GLAttribute_cls& operator=(const GLAttribute_cls&) = delete;

    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics and emptied by UnlinkStatics
    // (the texture release: by the GL file when it first makes a texture).
    // The Object filters' controller and the draw options.
    static FilterCtrl_cls* mspCFilterCtrlObjectLink;
    static DrawOption_cls* mspCDrawOptionLink;
    // Make and delete panel objects (the panel's file, which the data side does not link, has
    // RegisterAppearanceGUI).
    static GLAttributeGUI_cls* (*msfnNewGUI)(GLAttribute_cls* attributes, wxWindow* parent);
    static void (*msfnDeleteGUI)(GLAttributeGUI_cls* panel);
    // What the Object filters give the attributes (null: no objects): the atlas grid of the
    // object at an "ObjectIndex=" (0: no Object filter there), whether it asks for a second,
    // base-colour atlas, the list checks before an atlas is made, and one cell drawn at the
    // origin with its material, texture and program (base colour for the second).
    static int (*msfnObjectGridSize)(int objectIndex);
    static bool (*msfnObjectUseSubTexture)(int objectIndex);
    static void (*msfnObjectPrepareAtlas)(int objectIndex);
    static void (*msfnObjectRenderCell)(int objectIndex, int cell, bool baseColour, int lightCount);
    // The object's ambient, diffuse and specular colours with its alpha; false (out untouched)
    // when there is no Object filter at the index. Read-only: worker threads call it too.
    static bool (*msfnObjectColours)(int objectIndex, float (*out)[4]);
    // Frees the GL textures (the GUI thread with a context current).
    static void (*msfnDeleteTextures)(unsigned* names, int count);

    // The main object's shader programs (made by start-up thread A, owned there): linked by
    // Main_cls::LinkStatics, emptied by UnlinkStatics.
    static ShaderCtrl_cls* mspCShaderCtrl;
    // Preferences the view copies at each paint: plain two-factor blending, frame buffers in use.
    static int msBlendType;
    static bool msbUseFBO;

    // Canvas information of the view being drawn.
    int miProjectionKind = 0;
    float mfViewAngle = 0.0f;
    float mfAspect = 0.0f;
    PDataSequence_cls* mpCSequence;
    GLAttributeGUI_cls* mpCGUI = nullptr;
    std::unique_ptr<ColorCurve_cls> mpCColorCurve[4];
    // The material: shading, textures, light and fog reception, dissolve, shadows, POV-Ray
    // reflection, interior and normals, and its six colour curves.
    SceneObjTexture_cls mCMaterial;
    LuaAlphaDepend_cls mCLuaAlphaDepend;
    int miType;
    wxString mStrPrefix;
    wxString mStrTitle;
    ConfItemList_cls mCConfItemList;
    ConfItemUINT_cls mCDrawType;
    ConfItemUINT_cls mCDrawQuality;
    ConfItemUINT_cls mCBlendType;
    ConfItemUINT_cls mCBlendTypeObj;
    ConfItemUINT_cls mCRadiusType;
    ConfItemFLOAT_cls mCRadiusFactor;
    ConfItemFLOAT_cls mCRadiusFactorForConst;
    ConfItemINT_cls mCPointSize;
    ConfItemINT_cls mCObjectIndex;
    ConfItemUINT_cls mCAlphaType;
    ConfItemFLOAT_cls mCAlphaFactor;
    ConfItemFLOAT_cls mCAlphaFactorObj;
    ConfItemFLOAT_cls mCAlphaDependBase;
    ConfItemFLOAT_cls mCAlphaMax;
    ConfItemFLOAT_cls mCGasScattering;
    ConfItemSTR_cls mCExpAlpha;
    // The material's keys this type reads under its own names; the items live in the material
    // (same prefix, same keys as before they moved there).
    ConfItemUINT_cls& mCShaderType = mCMaterial.mCShaderType;
    ConfItemUINT_cls& mCGasShader = mCMaterial.mCGasShader;
    ConfItemUINT_cls& mCPointShader = mCMaterial.mCPointShader;
    ConfItemUINT_cls& mCUseDepthMask = mCMaterial.mCUseDepthMask;
    ConfItemUINT_cls& mCUseDepthMaskPoint = mCMaterial.mCUseDepthMaskPoint;
    ConfItemBOOL_cls& mCDistantDependent = mCMaterial.mCDistantDependent;
    ConfItemFLOAT_cls& mCBaseDistance = mCMaterial.mCBaseDistance;
    ConfItemINT_cls& mCShininess = mCMaterial.mCShininess;  // integer; an older "10.000000" reads as 10
    ConfItemUINT_cls& mCTextureSize = mCMaterial.mCTextureSize;
    ConfItemSTR_cls& mCTexFormat0 = mCMaterial.mCTexFormat0;
    ConfItemSTR_cls& mCTexFormat1 = mCMaterial.mCTexFormat1;
    wxString mStrMemorized;
    // The stamp of the settings when mStrMemorized was built (valid when mbStampMemorized).
    uint64_t mMemorizedStamp = 0;
    bool mbStampMemorized = false;
    // Texture slots 0 (billboards) and 1 (spheres): has-texture flag, GL name (0 none), size and
    // the file the texture came from.
    bool mbHasTexture[2] = {false, false};
    unsigned muTexture[2] = {0, 0};
    int miTexWidth[2] = {0, 0};
    int miTexHeight[2] = {0, 0};
    wxString mstrTexFile[2];

    int GetDrawType() const { return static_cast<int>(mCDrawType.mValue); }
    int GetAlphaType() const { return static_cast<int>(mCAlphaType.mValue); }
    ColorCurve_cls* GetColorCurve(int slot) const { return slot >= 0 && slot < 4 ? mpCColorCurve[slot].get() : nullptr; }

    // Settings text: the four curves, then the block tagged prefix + "GLAttrib".
    void Serialize(wxString& out) const;
    bool ReadStrLine(std::wistream& in, const wxString& line);
    void Memorize();
    bool IsDifferenceExist() const;
    // IsDifferenceExist() and then Memorize(), as each drawn frame asks, building the settings
    // text once instead of twice, and only when the settings' stamp moved.
    bool IsDifferenceExistThenMemorize();

    void InstantiateGUI(wxWindow* parent);
    void SetGLCanvasInfo(int projectionKind, float viewAngle, int width, int height);

    // Texture of a slot from the material's file ("TexFormat0=", "TexFormat1="): true when a
    // new texture was loaded. BindTexture binds the texture a draw type uses (-1: our own).
    bool RefreshTex(int slot);
    void BindTexture(int drawType) const;

    // Billboard images of a pseudo sphere (GL texture names, 0 none; image 1 is the base colour
    // for the normal-map shading), drawn for the view's orientation (forward and up vectors) under
    // the lights of the paint (GL; a context current). Pseudo objects keep plain quads until the
    // object filters give their texture atlas.
    unsigned muBillboardTexture[2] = {0, 0};
    int miBillboardSize[2] = {0, 0};
    void UpdateBillboardTexture(const float* forward, const float* up, int lightCount);
    void MakePseudoSphere(const float* forward, const float* up, int lightCount, int images);
    // Pseudo objects: the object's slot lists rendered into the cells of a g x g atlas per image.
    void MakeTextureAtras(const float* forward, const float* up, int lightCount, int images);

    // Blend functions (GL; the GUI thread with a context current).
    void SetBlendFunc() const;
    void SetBlendFuncObj() const;

    // Programs of the shared program set for this type's points, billboards and solids (GL;
    // nothing when the set is absent or not built). EndShader ends the solid program.
    void BeginPointShader(bool highQuality, bool fog, int dissolve);
    void BeginGasShader(bool target, int lightNumber, const bool* lightReceive, bool fog, float clipThreshold,
                        int dissolve);
    void BeginShader(int lightNumber, bool pointObject, bool baseColour);
    void EndShader();
    // The billboard scale the billboard programs need (projection kind, view angle, aspect).
    float GetAspectAngleFactor() const;
    // "CastShadow=" 3: the type casts its shadow but is itself not drawn.
    bool IsShadowOnly() const { return mCMaterial.GetCastShadow() == 3; }

    // Material colours (ambient, diffuse, specular) for the data value 0, alphas multiplied by
    // "AlphaFactorObj=" and the factor; x has no effect.
    void GetColor4fScaled(float out[3][4], float alphaFactor, float x) const;

    // The drawn size of points ("PointSize="), for every point drawer and the point programs:
    // scaled by the drawer's downsizing radius factor and ensemble factor, in whole pixels and
    // at least 1 (a file may hold 0 or less, which GL refuses as a point size).
    float GetDrawnPointSize(float radiusFactor = 1.0f, float ensembleFactor = 1.0f) const
    {
        float p = ensembleFactor * (radiusFactor * static_cast<float>(mCPointSize.mValue));
        p = p < 65536.0f ? p : 65536.0f;  // far above any GL point size; keeps the cast defined
        p = static_cast<float>(static_cast<int>(p));
        return p < 1.0f ? 1.0f : p;
    }
    float GetRadiusFactor() const
    {
        return mCRadiusType.mValue == 1 ? mCRadiusFactorForConst.mValue : mCRadiusFactor.mValue;
    }
    bool IsObjectCalling(int n) const
    {
        return (GetDrawType() == DRAW_OBJECT || GetDrawType() == DRAW_PSEUDO_OBJECT) && mCObjectIndex.mValue == n;
    }
    // Object drawing with a texture atlas needs the object filters' entries.
    bool IsAtrasNeeded() const
    {
        const int d = GetDrawType();
        return (d == DRAW_OBJECT || d == DRAW_PSEUDO_OBJECT) && msfnObjectGridSize &&
               msfnObjectGridSize(mCObjectIndex.mValue) > 1;
    }
    bool IsUseSubTexture(int drawType) const;
    bool DoesUseDepthMaskBillboard() const { return mCUseDepthMask.mValue != 0; }
    bool DoesUseDepthMaskPoint() const { return mCUseDepthMaskPoint.mValue != 0; }
    bool IsNormalRequiredForBillboard() const
    {
        return mCDrawQuality.mValue != 0 && (mCGasShader.mValue == 1 || mCGasShader.mValue == 3);
    }
    bool IsTangentRequiredForBillboard() const { return mCDrawQuality.mValue != 0 && mCGasShader.mValue == 3; }
    bool IsColorCurve(int i) const;
    bool IsBlack(int i) const;
    // Billboard image size of "TextureSize=" (128 .. 2048; the table's range serves beyond it).
    int GetTextureSize() const;

    // The alpha expression editor's OK: one undo entry that sets "ExpAlpha=".
    void SetExpAlphaCommand(const wxString& text);
    wxString GetAlphaExpressionHelpText() const;

private:
    wxString BuildMemorizeText() const;
    // Stamp of everything the memorized text is built from: while it stays the same the text
    // would be the same, and no text is built.
    uint64_t BuildMemorizeStamp() const;
    // True when a time-dependent curve or alpha expression changes the picture at every frame.
    bool IsTimeDependent() const;
};

// Applies one blend value (0 alpha blend, 1 additive; others nothing).
void GLAttributeApplyBlend(unsigned blend);
