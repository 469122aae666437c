// Drawing attributes of one particle type of a sequence: draw type, alpha rule and the four
// colour curves (colour, ambient, diffuse, specular). Data side, read by the drawn snapshot.
#pragma once
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/LuaDepend.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <memory>

class DrawOption_cls;
class FilterCtrl_cls;
class PDataSequence_cls;
class ShaderCtrl_cls;

class GLAttribute_cls {
public:
    // Curve slots.
    enum { CURVE_COL = 0, CURVE_AMBIENT = 1, CURVE_DIFFUSE = 2, CURVE_SPECULAR = 3 };
    enum { DRAW_SPHERE = 2, DRAW_OBJECT = 3, DRAW_HIDE = 8 };

    GLAttribute_cls(PDataSequence_cls* sequence, int type, int sequenceNumber = 0);
    GLAttribute_cls(const GLAttribute_cls&) = delete;
    GLAttribute_cls& operator=(const GLAttribute_cls&) = delete;

    // Set by the main object at start-up.
    static ShaderCtrl_cls* mspCShaderCtrl;
    static FilterCtrl_cls* mspCFilterCtrlObjectLink;
    static DrawOption_cls* mspCDrawOptionLink;

    int miType;
    wxString mStrPrefix;
    ConfItemList_cls mCConfItemList;
    ConfItemUINT_cls mCDrawType;
    ConfItemUINT_cls mCDrawQuality;
    ConfItemUINT_cls mCAlphaType;
    ConfItemFLOAT_cls mCAlphaFactor;
    ConfItemFLOAT_cls mCAlphaFactorObj;
    ConfItemFLOAT_cls mCAlphaDependBase;
    ConfItemFLOAT_cls mCAlphaMax;
    ConfItemSTR_cls mCExpAlpha;
    std::unique_ptr<ColorCurve_cls> mpCColorCurve[4];
    LuaAlphaDepend_cls mCLuaAlphaDepend;

    int GetDrawType() const { return static_cast<int>(mCDrawType.mValue); }
    int GetAlphaType() const { return static_cast<int>(mCAlphaType.mValue); }
    ColorCurve_cls* GetColorCurve(int slot) const { return slot >= 0 && slot < 4 ? mpCColorCurve[slot].get() : nullptr; }
    // Object drawing with a texture atlas needs the object filters, which are not here yet.
    bool IsAtrasNeeded() const { return false; }
};
