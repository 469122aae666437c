// Material settings of a particle type or drawn object, so far the shading values that the
// shader program set reads per draw and the shadow settings the particle drawers read (the
// texture files, thumbnails and the custom colours' curves join with the scene objects).
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"

class SceneObjTexture_cls {
public:
    ConfItemUINT_cls mCShaderType;
    ConfItemUINT_cls mCUseDissolve;
    ConfItemBOOL_cls mCFogRecieve;
    ConfItemINT_cls mCUseDissolveObj;
    ConfItemUINT_cls mCUseDissolvePoint;
    ConfItemBOOLARRAY_cls mCLightRecieve;
    ConfItemBOOLARRAY_cls mCCastShadowRespective;
    // 0 "No Shadow", 1 "Spherical Shadow", 2 "Polygon Shadow (slow)", 3 "Shadow Only".
    ConfItemUINT_cls mCCastShadow;
    ConfItemFLOAT_cls mCShadowLength;
    ConfItemFLOAT_cls mCCartoonBold;
    ConfItemFLOAT_cls mCOutlineBold;
    ConfItemFLOAT_cls mCAlphaClipping;
    ConfItemFLOAT_cls mCScatterAmbient;
    ConfItemFLOAT_cls mCCustomParam[3];
    // Constant colours of the Custom0..2 curves.
    float mCustomColor[3][4] = {{0.5f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.5f, 1.0f}};
    int mOwnerKind = 0;

    SceneObjTexture_cls()
    {
        ConfItemList_cls list;
        AppendDefaultItems(list, 0, "");
    }
    // Registers the material keys, prefixed, with their defaults in the owner's list.
    void AppendDefaultItems(ConfItemList_cls& list, int ownerKind, const wxString& prefix)
    {
        mOwnerKind = ownerKind;
        list.Add(&mCShaderType, prefix + "ShaderType=", "2");
        list.Add(&mCUseDissolve, prefix + "UseDissolve=", "0");
        list.Add(&mCFogRecieve, prefix + "FogRecieve=", "1");
        list.Add(&mCUseDissolveObj, prefix + "UseDissolveObj=", "0");
        list.Add(&mCUseDissolvePoint, prefix + "UseDissolvePoint=", "0");
        list.Add(&mCLightRecieve, prefix + "LightRecieve=", "1 1 1 1 1 1 1");
        list.Add(&mCCastShadowRespective, prefix + "CastShadowRespective=", "1 1 1 1 1 1 1");
        list.Add(&mCCastShadow, prefix + "CastShadow=", "1");
        list.Add(&mCShadowLength, prefix + "ShadowLength=", "20");
        list.Add(&mCCartoonBold, prefix + "CartoonBold=", "0.2");
        list.Add(&mCOutlineBold, prefix + "OutlineBold=", "0");
        list.Add(&mCAlphaClipping, prefix + "AlphaClipping=", "0.01");
        list.Add(&mCScatterAmbient, prefix + "ScatterAmbient=", "0.5");
        list.Add(&mCCustomParam[0], prefix + "CustomParam0=", "0");
        list.Add(&mCCustomParam[1], prefix + "CustomParam1=", "0");
        list.Add(&mCCustomParam[2], prefix + "CustomParam2=", "0");
    }
    int GetShaderType() const { return static_cast<int>(mCShaderType.mValue); }
    bool IsFogRecieve() const { return mCFogRecieve.mValue; }
    int GetUseDissolveObj() const { return mCUseDissolveObj.mValue; }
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
    int GetUseDissolve() const { return static_cast<int>(mCUseDissolve.mValue); }
    int GetUseDissolvePoint() const { return static_cast<int>(mCUseDissolvePoint.mValue); }
};
