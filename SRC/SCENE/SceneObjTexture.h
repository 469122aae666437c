// Material and texture settings of something drawn: a particle type's attributes and the drawn
// filter objects each hold one. Its keys live in the owner's settings list behind the owner's
// prefix; its six colour curves are written and read through the owner. The drawers, the shader
// program set, the texture loaders and the POV-Ray writers read its members directly.
#pragma once
#include "APPEARANCE/ColorCurve.h"
#include "BASE/FileSequence.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "LUA/LuaReadSnapData.h"
#include "POVRAY/PovMaterialText.h"
#include "POVRAY/PovSerialize.h"
#include <istream>
#include <memory>
#include <vector>
#include <wx/string.h>

class TexPropertyGUI_cls;

// A preview image: RGB bytes, rows top down. Kept free of the toolkit's image class so that
// the material stays usable without a display.
struct MaterialThumbnail_cls {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    bool IsOk() const { return width > 0 && height > 0; }
};

class SceneObjTexture_cls {
public:
    enum { CURVE_EMISSION = 0, CURVE_ABSORPTION = 1, CURVE_SCATTERING = 2 };

    PovSerialize_cls mCPovSerialize;
    LuaReadSnapData_cls mCTimeSheetLua;
    // 0 particle-type attributes, 1 Object and Text filters, 2 Grid and Locus filters, 3 Stick filter.
    int mOwnerKind = 0;

    // The settings, in the order of the owner's list.
    ConfItemUINT_cls mCShaderType;
    ConfItemUINT_cls mCGasShader;
    ConfItemUINT_cls mCPointShader;
    ConfItemUINT_cls mCUseDepthMask;
    ConfItemUINT_cls mCUseDepthMaskPoint;
    ConfItemUINT_cls mCUseDepthMaskLine;
    ConfItemUINT_cls mCUseDissolve;
    ConfItemUINT_cls mCUseDissolveObj;
    ConfItemUINT_cls mCUseDissolvePoint;
    ConfItemUINT_cls mCUseDissolveLine;
    ConfItemBOOL_cls mCDistantDependent;
    ConfItemFLOAT_cls mCBaseDistance;
    ConfItemINT_cls mCShininess;  // an integer exponent; an older "10.000000" reads as 10
    ConfItemFLOAT_cls mCCartoonBold;
    ConfItemFLOAT_cls mCOutlineBold;
    ConfItemFLOAT_cls mCAlphaClipping;
    ConfItemFLOAT_cls mCScatterAmbient;
    ConfItemFLOAT_cls mCCustomParam[3];
    ConfItemUINT_cls mCTransmitType;
    ConfItemFLOAT_cls mCAlpha;
    ConfItemFLOAT_cls mCAlphaLine;
    ConfItemINT_cls mCWidthLine;
    ConfItemUINT_cls mCReflectType;
    ConfItemFLOAT_cls mCReflectMin;
    ConfItemFLOAT_cls mCReflectMax;
    ConfItemBOOL_cls mCReflectFresnel;
    ConfItemBOOL_cls mCReflectConserve;
    ConfItemFLOAT_cls mCIOR;
    ConfItemFLOAT_cls mCEmission;
    ConfItemFLOAT_cls mCAbsorption;
    ConfItemFLOAT_cls mCScattering;
    ConfItemINT_cls mCSamples;
    ConfItemBOOL_cls mCPhotonTarget;
    ConfItemBOOL_cls mCPhotonCollect;
    ConfItemSTR_cls mCTexFormat0;
    ConfItemSTR_cls mCTexFormat1;
    ConfItemUINT_cls mCMapping;
    ConfItemUINT_cls mCTextureMatrix;
    ConfItemUINT_cls mCTextureSize;
    ConfItemBOOL_cls mCUseImgSeq;
    ConfItemBOOL_cls mCImgSeqRepeat;
    ConfItemINT_cls mCImgSeqOffset;
    ConfItemINT_cls mCImgSeqLength;
    ConfItemUINT_cls mCImgFrameBase;
    ConfItemSTR_cls mCTimeSheetExpression;
    ConfItemBOOLARRAY_cls mCLightRecieve;
    ConfItemBOOLARRAY_cls mCCastShadowRespective;
    ConfItemFLOATARRAY_cls mCTextureScale;
    ConfItemFLOATARRAY_cls mCTextureTranslate;
    ConfItemUINT_cls mCTextureInterpolate;
    ConfItemUINT_cls mCTextureWrap;
    ConfItemBOOL_cls mCFogRecieve;
    // 0 "No Shadow", 1 "Spherical Shadow", 2 "Polygon Shadow (slow)", 3 "Shadow Only".
    ConfItemUINT_cls mCCastShadow;
    ConfItemFLOAT_cls mCShadowLength;
    ConfItemUINT_cls mCNormalPattern[2];
    ConfItemFLOAT_cls mCNormalDegree[2];
    ConfItemFLOAT_cls mCNormalScale[2];

    // Emission, Absorption, Scattering (POV-Ray media colours) and Custom0..2 (the custom
    // shaders' colours); made by AppendDefaultItems.
    std::vector<std::unique_ptr<ColorCurve_cls>> mvpCMediaCurves;
    std::vector<std::unique_ptr<ColorCurve_cls>> mvpCCustomCurves;

    // The numbered images of texture slot 0 and the values it was last set up with.
    FileSequence_cls mCImageSequence;
    int miCachedOffset = -1;
    wxString mstrCachedPattern;
    // A refused sequence pattern is reported once, not at every frame.
    wxString mstrRefusedPattern;

    MaterialThumbnail_cls mCThumbnails[2];
    wxString mstrThumbnailNames[2];
    // The texture dialog showing this material, or null; set and cleared by that dialog.
    TexPropertyGUI_cls* mpCTextureDialog = nullptr;
    // ---- Class-wide hook: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // Tells that dialog to show nothing (TexPropertyGUI_cls::DetachDialog; the material does not
    // link the dialog's file).
    static void (*msfnDetachDialog)(TexPropertyGUI_cls* dialog);

    SceneObjTexture_cls();
    ~SceneObjTexture_cls();
    SceneObjTexture_cls(const SceneObjTexture_cls&) = delete;
    SceneObjTexture_cls& operator=(const SceneObjTexture_cls&) = delete;

    // Registers every key, prefixed, with its default in the owner's list, and makes the curves.
    // Called once, right after construction.
    void AppendDefaultItems(ConfItemList_cls& list, int ownerKind, const wxString& prefix);
    // The curves' texts: media curves, then custom curves.
    void SerializeColor(wxString& out) const;
    bool ReadStrLine(std::wistream& in, const wxString& line);

    float GetAlpha() const { return mCTransmitType.mValue != 0 ? mCAlpha.mValue : 1.0f; }
    void GetAlphaInfo(float colours[3][4]) const
    {
        const float a = GetAlpha();
        for (int i = 0; i < 3; ++i)
            colours[i][3] = a;
    }
    int GetGLTexFilter() const { return mCTextureInterpolate.mValue == 1 ? 0x2601 : 0x2600; }  // GL_LINEAR, GL_NEAREST
    int GetGLTexWrap() const { return mCTextureWrap.mValue == 1 ? 0x2901 : 0x2900; }           // GL_REPEAT, GL_CLAMP
    // A new buffer of the size's width x height x 3 bytes for the caller to fill and free (delete[]).
    unsigned char* MallocData(int& width, int& height, float& aspect, int sizeWidth, int sizeHeight) const;

    // The texture file of slot 0 or 1 now (frame -1) or for an image-sequence index; "NONE"
    // when no file is set, empty when a sequence has no file or its pattern is refused.
    wxString GetStrTexFile(int slot, int frame);
    // Checks an image-sequence pattern: at most one number field ("%d" or "%0Nd", N 1..9), "%%"
    // a literal percent sign, no other '%'. On success literal is the pattern with "%%" turned
    // into "%"; on failure message says why.
    static bool CheckSequencePattern(const wxString& pattern, wxString& literal, wxString& message);

    // Rebuilds thumbnail slot from an RGB image (rows top down, optional alpha) fitted to w x h;
    // true when the name differs from the one the slot was made from. An empty source keeps the
    // thumbnail; a zero width clears it.
    bool UpdateThumbnail(int slot, const unsigned char* rgb, const unsigned char* alpha, int sourceWidth,
                         int sourceHeight, int w, int h, const wxString& name);

    // Values the drawers and the program set read.
    int GetShaderType() const { return static_cast<int>(mCShaderType.mValue); }
    bool IsFogRecieve() const { return mCFogRecieve.mValue; }
    int GetUseDissolveObj() const { return static_cast<int>(mCUseDissolveObj.mValue); }
    int GetUseDissolve() const { return static_cast<int>(mCUseDissolve.mValue); }
    int GetUseDissolvePoint() const { return static_cast<int>(mCUseDissolvePoint.mValue); }
    void GetLightRecieve(bool* out) const
    {
        for (int i = 0; i < 7; ++i)
            out[i] = i < mCLightRecieve.mDim ? mCLightRecieve.mValues[i] : false;
    }
    bool IsLightRecieve(int light) const
    {
        return light >= 0 && light < 7 && light < mCLightRecieve.mDim && mCLightRecieve.mValues[light];
    }
    int GetCastShadow() const { return static_cast<int>(mCCastShadow.mValue); }
    // Casts a shadow from this light: a shadow kind is chosen and the light's flag is set.
    bool IsCastShadow(int light) const
    {
        return mCCastShadow.mValue != 0 && light >= 0 && light < 7 && light < mCCastShadowRespective.mDim &&
               mCCastShadowRespective.mValues[light];
    }
    // The constant colour (RGBA) of custom curve slot 0..2.
    const float* GetCustomColor(int slot) const;
    ColorCurve_cls* GetMediaCurve(int i) const
    {
        return i >= 0 && i < static_cast<int>(mvpCMediaCurves.size()) ? mvpCMediaCurves[i].get() : nullptr;
    }
    ColorCurve_cls* GetCustomCurve(int i) const
    {
        return i >= 0 && i < static_cast<int>(mvpCCustomCurves.size()) ? mvpCCustomCurves[i].get() : nullptr;
    }

    // POV-Ray pieces of the material (texture placement, interior with refraction and media,
    // finish options, normal patterns); the writers place them in their own statements.
    PovMaterialSettings GetPovMaterialSettings() const;
    void GetStrPovTexGeometry(wxString& out) const;
    void GetStrPovMediaOptions(wxString& out) const;
    void GetStrPovInterior(wxString& out) const;
    void GetStrPovInteriorOptions(wxString& out) const;
    wxString GetStrPovFinishOptions(bool emissive) const;
    wxString GetStrPovNormalBase(int i, const float* scale) const;
    wxString GetStrPovNormal(int indent) const;

private:
    int RunTimeSheet(int frame);
};
