// Material settings of a particle type or drawn object, so far the shading values that the
// shader program set reads per draw (the texture files, thumbnails and the custom colours'
// curves join with the scene objects).
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"

class SceneObjTexture_cls {
public:
    ConfItemINT_cls mCShaderType;
    ConfItemBOOL_cls mCFogRecieve;
    ConfItemINT_cls mCUseDissolveObj;
    ConfItemBOOLARRAY_cls mCLightRecieve;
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
        list.Add(&mCFogRecieve, prefix + "FogRecieve=", "1");
        list.Add(&mCUseDissolveObj, prefix + "UseDissolveObj=", "0");
        list.Add(&mCLightRecieve, prefix + "LightRecieve=", "1 1 1 1 1 1 1");
        list.Add(&mCCartoonBold, prefix + "CartoonBold=", "0.2");
        list.Add(&mCOutlineBold, prefix + "OutlineBold=", "0");
        list.Add(&mCAlphaClipping, prefix + "AlphaClipping=", "0.01");
        list.Add(&mCScatterAmbient, prefix + "ScatterAmbient=", "0.5");
        list.Add(&mCCustomParam[0], prefix + "CustomParam0=", "0");
        list.Add(&mCCustomParam[1], prefix + "CustomParam1=", "0");
        list.Add(&mCCustomParam[2], prefix + "CustomParam2=", "0");
    }
    int GetShaderType() const { return mCShaderType.mValue; }
    bool IsFogRecieve() const { return mCFogRecieve.mValue; }
    int GetUseDissolveObj() const { return mCUseDissolveObj.mValue; }
    void GetLightRecieve(bool* out) const
    {
        for (int i = 0; i < 7; ++i)
            out[i] = i < mCLightRecieve.mDim ? mCLightRecieve.mValues[i] : false;
    }
};
