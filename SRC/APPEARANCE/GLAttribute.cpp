// Particle-type attributes (see GLAttribute.h).
#include "APPEARANCE/GLAttribute.h"

ShaderCtrl_cls* GLAttribute_cls::mspCShaderCtrl = nullptr;
FilterCtrl_cls* GLAttribute_cls::mspCFilterCtrlObjectLink = nullptr;
DrawOption_cls* GLAttribute_cls::mspCDrawOptionLink = nullptr;

GLAttribute_cls::GLAttribute_cls(PDataSequence_cls* sequence, int type, int sequenceNumber) : miType(type)
{
    mStrPrefix = wxString::Format("SEQ%dTYPE%d", sequenceNumber, type);
    const wxString title = wxString::Format("Attrib %d", type);
    mCConfItemList.SetTag(mStrPrefix + "GLAttrib");
    mCConfItemList.Add(&mCDrawType, mStrPrefix + "DrawType=", "0");
    mCConfItemList.Add(&mCDrawQuality, mStrPrefix + "DrawQuality=", "0");
    mCConfItemList.Add(&mCAlphaType, mStrPrefix + "AlphaType=", "0");
    mCConfItemList.Add(&mCAlphaFactor, mStrPrefix + "AlphaFactor=", "1");
    mCConfItemList.Add(&mCAlphaFactorObj, mStrPrefix + "AlphaFactorObj=", "1");
    mCConfItemList.Add(&mCAlphaDependBase, mStrPrefix + "AlphaDependBase=", "1");
    mCConfItemList.Add(&mCAlphaMax, mStrPrefix + "AlphaMax=", "1");
    mCConfItemList.Add(&mCExpAlpha, mStrPrefix + "ExpAlpha=", "return alpha");
    static const char* const kTypeColour[4] = {"0.7 0.7 0.7 1", "0.8 0.5 0.5 1", "0.5 0.8 0.5 1", "0.5 0.5 0.8 1"};
    const wxString colour = kTypeColour[type >= 0 && type < 4 ? type : 0];
    mpCColorCurve[CURVE_COL].reset(new ColorCurve_cls(mStrPrefix + "Col", title + " : Color", colour, 0, nullptr));
    mpCColorCurve[CURVE_AMBIENT].reset(
        new ColorCurve_cls(mStrPrefix + "Ambient", title + " : Ambient", "0.2 0.2 0.2 1", 0, nullptr));
    mpCColorCurve[CURVE_DIFFUSE].reset(
        new ColorCurve_cls(mStrPrefix + "Diffuse", title + " : Diffuse", colour, 0, nullptr));
    mpCColorCurve[CURVE_SPECULAR].reset(
        new ColorCurve_cls(mStrPrefix + "Specular", title + " : Specular", "0.7 0.7 0.7 1", 0, nullptr));
}
