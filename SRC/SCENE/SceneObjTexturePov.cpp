// The material's POV-Ray pieces: its settings handed to the shared material text (texture
// placement, interior with refraction and media, finish options, normal patterns).
#include "SCENE/SceneObjTexture.h"

// Copies the settings into a plain struct, afresh on each call, so the text builders below are
// handed values rather than the settings items. Members not assigned here keep what the struct's
// own construction gives them.
PovMaterialSettings SceneObjTexture_cls::GetPovMaterialSettings() const
{
    PovMaterialSettings m;
    for (int i = 0; i < 3; ++i) {
        // An array with fewer than three entries is filled up with neutral values: no shift, and a
        // scale of 1. Two scale entries 2 and 3 give 2, 3, 1.
        m.textureTranslate[i] = i < mCTextureTranslate.mDim ? mCTextureTranslate.mValues[i] : 0.0f;
        m.textureScale[i] = i < mCTextureScale.mDim ? mCTextureScale.mValues[i] : 1.0f;
    }
    m.emission = mCEmission.mValue;
    m.absorption = mCAbsorption.mValue;
    m.scattering = mCScattering.mValue;
    m.samples = mCSamples.mValue;
    for (int c = 0; c < 3; ++c) {
        const ColorCurve_cls* curve = GetMediaCurve(c);
        // The curves exist only after AppendDefaultItems; without them the struct's own media
        // colour stays. The index c follows the CURVE_ constants, from emission 0 to scattering 2.
        if (!curve)
            continue;
        for (int i = 0; i < 3; ++i)
            m.mediaColor[c][i] = i < curve->mCConstantColor.mDim ? curve->mCConstantColor.mValues[i] : 1.0f;
    }
    m.ior = mCIOR.mValue;
    m.reflectType = static_cast<int>(mCReflectType.mValue);
    m.reflectMin = mCReflectMin.mValue;
    m.reflectMax = mCReflectMax.mValue;
    m.reflectFresnel = mCReflectFresnel.mValue;
    m.reflectConserve = mCReflectConserve.mValue;
    for (int i = 0; i < 2; ++i) {
        m.normalPattern[i] = static_cast<int>(mCNormalPattern[i].mValue);
        m.normalDegree[i] = mCNormalDegree[i].mValue;
        m.normalScale[i] = mCNormalScale[i].mValue;
    }
    return m;
}

void SceneObjTexture_cls::GetStrPovTexGeometry(wxString& out) const
{
    PovMaterialText_cls::GetStrPovTexGeometry(out, GetPovMaterialSettings());
}

void SceneObjTexture_cls::GetStrPovMediaOptions(wxString& out) const
{
    PovMaterialText_cls::GetStrPovMediaOptions(out, GetPovMaterialSettings());
}

void SceneObjTexture_cls::GetStrPovInterior(wxString& out) const
{
    PovMaterialText_cls::GetStrPovInterior(out, GetPovMaterialSettings());
}

void SceneObjTexture_cls::GetStrPovInteriorOptions(wxString& out) const
{
    PovMaterialText_cls::GetStrPovInteriorOptions(out, GetPovMaterialSettings());
}

wxString SceneObjTexture_cls::GetStrPovFinishOptions(bool emissive) const
{
    return PovMaterialText_cls::GetStrPovFinishOptions(GetPovMaterialSettings(), emissive);
}

wxString SceneObjTexture_cls::GetStrPovNormalBase(int i, const float* scale) const
{
    // There are two normal patterns, 0 and 1; another index or a null scale yields an empty text
    // before the settings are gathered.
    if (i < 0 || i > 1 || !scale)
        return wxString();
    return PovMaterialText_cls::GetStrPovNormalBase(GetPovMaterialSettings(), i, scale);
}

wxString SceneObjTexture_cls::GetStrPovNormal(int indent) const
{
    return PovMaterialText_cls::GetStrPovNormal(GetPovMaterialSettings(), indent);
}
