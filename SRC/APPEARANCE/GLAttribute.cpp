// Particle-type attributes: settings, curves, text, change detection, predicates
// (see GLAttribute.h; the GL calls are in GLAttributeGL.cpp).
#include "APPEARANCE/GLAttribute.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaOptimize.h"
#include "CONFITEM/ConfItemText.h"
#include "PARAM/SettingsStamp.h"
#include <utility>

// Holds the drawing settings of one particle type in a sequence: four colour curves, a material
// and a list of keyed items, named by a prefix made from sequence number and type. These settings
// are written to text, read back line by line, and condensed into a memorized text and stamp that
// show whether anything changed since. Edits of the alpha expression go through the undo list. The
// class-wide function pointers start as null and those called here are tested first, so the
// settings also work without a panel or texture code.
ShaderCtrl_cls* GLAttribute_cls::mspCShaderCtrl = nullptr;
FilterCtrl_cls* GLAttribute_cls::mspCFilterCtrlObjectLink = nullptr;
int (*GLAttribute_cls::msfnObjectGridSize)(int) = nullptr;
bool (*GLAttribute_cls::msfnObjectUseSubTexture)(int) = nullptr;
void (*GLAttribute_cls::msfnObjectPrepareAtlas)(int) = nullptr;
void (*GLAttribute_cls::msfnObjectRenderCell)(int, int, bool, int) = nullptr;
bool (*GLAttribute_cls::msfnObjectColours)(int, float (*)[4]) = nullptr;

DrawOption_cls* GLAttribute_cls::mspCDrawOptionLink = nullptr;
int GLAttribute_cls::msBlendType = 0;
bool GLAttribute_cls::msbUseFBO = false;
GLAttributeGUI_cls* (*GLAttribute_cls::msfnNewGUI)(GLAttribute_cls*, wxWindow*) = nullptr;
void (*GLAttribute_cls::msfnDeleteGUI)(GLAttributeGUI_cls*) = nullptr;
void (*GLAttribute_cls::msfnDeleteTextures)(unsigned*, int) = nullptr;

void LuaAlphaDepend_cls::OpenLua(int slot, bool mainLink)
{
    // With no attributes linked, the fallback script hands alpha back unchanged, like the default
    // of "ExpAlpha=".
    Open(slot, mpCAttributes ? mpCAttributes->mCExpAlpha.mStr : wxString("return alpha"), mainLink);
}

GLAttribute_cls::GLAttribute_cls(PDataSequence_cls* sequence, int type, int sequenceNumber)
    : mpCSequence(sequence), mCLuaAlphaDepend(this), miType(type)
{
    // Sequence 0 and type 1 give "SEQ0TYPE1", hence keys such as "SEQ0TYPE1DrawType=". This keeps
    // the lines of different types apart in one text.
    mStrPrefix = wxString::Format("SEQ%dTYPE%d", sequenceNumber, type);
    mStrTitle = wxString::Format("Attrib %d", type);
    static const char* const kTypeColour[4] = {"0.7 0.7 0.7 1", "0.8 0.5 0.5 1", "0.5 0.8 0.5 1", "0.5 0.5 0.8 1"};
    // A type outside 0 to 3 takes the first colour; type 5 starts grey like type 0.
    const wxString colour = kTypeColour[type >= 0 && type < 4 ? type : 0];
    mpCColorCurve[CURVE_COL].reset(new ColorCurve_cls(mStrPrefix + "Col", mStrTitle + " : Color", colour, 0, nullptr));
    mpCColorCurve[CURVE_AMBIENT].reset(
        new ColorCurve_cls(mStrPrefix + "Ambient", mStrTitle + " : Ambient", "0.2 0.2 0.2 1", 0, nullptr));
    mpCColorCurve[CURVE_DIFFUSE].reset(
        new ColorCurve_cls(mStrPrefix + "Diffuse", mStrTitle + " : Diffuse", colour, 0, nullptr));
    mpCColorCurve[CURVE_SPECULAR].reset(
        new ColorCurve_cls(mStrPrefix + "Specular", mStrTitle + " : Specular", "0.7 0.7 0.7 1", 0, nullptr));

    const wxString& p = mStrPrefix;
    mCConfItemList.SetTag(p + "GLAttrib");
    mCConfItemList.Add(&mCDrawType, p + "DrawType=", "0");
    mCConfItemList.Add(&mCDrawQuality, p + "DrawQuality=", "0");
    mCConfItemList.Add(&mCBlendType, p + "BlendType=", "0");
    mCConfItemList.Add(&mCBlendTypeObj, p + "BlendTypeObj=", "0");
    mCConfItemList.Add(&mCRadiusType, p + "RadiusType=", "0");
    mCConfItemList.Add(&mCRadiusFactor, p + "RadiusFactor=", "1");
    mCConfItemList.Add(&mCRadiusFactorForConst, p + "RadiusFactorForConst=", "0.001");
    mCConfItemList.Add(&mCPointSize, p + "PointSize=", "10");
    mCConfItemList.Add(&mCObjectIndex, p + "ObjectIndex=", "0");
    mCConfItemList.Add(&mCAlphaType, p + "AlphaType=", "0");
    mCConfItemList.Add(&mCAlphaFactor, p + "AlphaFactor=", "1");
    mCConfItemList.Add(&mCAlphaFactorObj, p + "AlphaFactorObj=", "1");
    mCConfItemList.Add(&mCAlphaDependBase, p + "AlphaDependBase=", "1");
    mCConfItemList.Add(&mCAlphaMax, p + "AlphaMax=", "1");
    mCConfItemList.Add(&mCGasScattering, p + "GasScattering=", "1");
    mCConfItemList.Add(&mCExpAlpha, p + "ExpAlpha=", "return alpha");
    // The material's items join the same list, so they are saved, read and stamped along with the
    // type's own.
    mCMaterial.AppendDefaultItems(mCConfItemList, 0, p);
    // Particles draw a soft round image unless the user picks another.
    mCMaterial.mCTexFormat0.SetItem(p + "TexFormat0=", "Texture/ParticleA.png");
}

GLAttribute_cls::~GLAttribute_cls()
{
    // The panel was given a pointer to this object, so it goes first, while the settings still
    // exist.
    if (mpCGUI && msfnDeleteGUI)
        msfnDeleteGUI(mpCGUI);
    mpCGUI = nullptr;
    // GL never hands out texture name 0, so two zeros mean that this pair was not made.
    if (msfnDeleteTextures && (muTexture[0] || muTexture[1]))
        msfnDeleteTextures(muTexture, 2);
    if (msfnDeleteTextures && (muBillboardTexture[0] || muBillboardTexture[1]))
        msfnDeleteTextures(muBillboardTexture, 2);
    // Undo entries must not write into the settings of a type that is gone.
    GCUndoList.DropCommandsOn(this, sizeof *this);
}

// Appends to out without clearing it. The memorized text is built from this, so a setting left out
// here is neither saved nor noticed as a change.
void GLAttribute_cls::Serialize(wxString& out) const
{
    out += mpCColorCurve[CURVE_AMBIENT]->Serialize();
    out += mpCColorCurve[CURVE_DIFFUSE]->Serialize();
    out += mpCColorCurve[CURVE_SPECULAR]->Serialize();
    out += mpCColorCurve[CURVE_COL]->Serialize();
    mCMaterial.SerializeColor(out);
    mCConfItemList.SerializeAllWithTag(out);
}

// Offers the line to one holder after another and stops at the first that takes it. False tells
// the caller that the line belongs to none of them.
bool GLAttribute_cls::ReadStrLine(std::wistream& in, const wxString& line)
{
    for (int s : {CURVE_AMBIENT, CURVE_DIFFUSE, CURVE_SPECULAR, CURVE_COL})
        if (mpCColorCurve[s]->ReadStrLine(in, line))
            return true;
    if (mCMaterial.ReadStrLine(in, line))
        return true;
    if (mCConfItemList.ReadStrLineAllWithTag(in, line))
        return true;
    // Plain key lines outside a tagged block are accepted as well.
    return mCConfItemList.ReadStrLineAll(line);
}

wxString GLAttribute_cls::BuildMemorizeText() const
{
    wxString text;
    Serialize(text);
    // Not a saved setting, but added so that a change in the need for an atlas counts as a
    // difference.
    text += IsAtrasNeeded() ? wxS("1") : wxS("0");
    return text;
}

// Condenses what BuildMemorizeText writes, without building the text. Whatever enters that text
// must enter here too: with an equal stamp the text is not compared, and the change would be
// missed.
uint64_t GLAttribute_cls::BuildMemorizeStamp() const
{
    SettingsStamp st;
    st.Add(ConfText::KeyGeneration());  // the items' keys are in the text
    auto addCurve = [&st](const ColorCurve_cls& c) {
        st.AddList(c.mCConfItemList);
        st.AddGroup(c.GetPCParamGroup());
    };
    for (int s : {CURVE_AMBIENT, CURVE_DIFFUSE, CURVE_SPECULAR, CURVE_COL})
        addCurve(*mpCColorCurve[s]);
    // The counts mark where each list ends, so a curve that moves from one list to the other still
    // alters the stamp.
    st.Add(mCMaterial.mvpCMediaCurves.size());
    for (const auto& c : mCMaterial.mvpCMediaCurves)
        addCurve(*c);
    st.Add(mCMaterial.mvpCCustomCurves.size());
    for (const auto& c : mCMaterial.mvpCCustomCurves)
        addCurve(*c);
    st.AddList(mCConfItemList);
    st.Add(IsAtrasNeeded());
    return st.h;
}

// Text and stamp must describe the same moment, so they are always replaced together.
void GLAttribute_cls::Memorize()
{
    mStrMemorized = BuildMemorizeText();
    mMemorizedStamp = BuildMemorizeStamp();
    mbStampMemorized = true;
}

bool GLAttribute_cls::IsTimeDependent() const
{
    // Draw types 2 and 3 depend on the ambient, diffuse and specular curves, types 0, 1 and 5 on
    // the colour curve, types 4 and 7 on both groups, and type 6 on neither.
    const int d = GetDrawType();
    if (d == 2 || d == 3 || d == 4 || d == 7)
        for (int s = CURVE_AMBIENT; s <= CURVE_SPECULAR; ++s)
            if (mpCColorCurve[s]->IsTimeDepend())
                return true;
    if ((d == 0 || d == 1 || d == 4 || d == 5 || d == 7) && mpCColorCurve[CURVE_COL]->IsTimeDepend())
        return true;
    // The expression matters only with alpha type 2. There "return alpha*nt" makes the type time
    // dependent, while "return alpha" does not.
    if (GetAlphaType() == 2) {
        const wxString& e = mCExpAlpha.mStr;
        if (LuaBase_cls::IsWordExist(e, "nt") || LuaBase_cls::IsWordExist(e, "time") ||
            LuaBase_cls::IsWordExist(e, "frame"))
            return true;
    }
    return false;
}

// Leaves the memorized state untouched. A time-dependent type always differs; otherwise an equal
// stamp settles it cheaply, and an unequal one is no proof, so the texts decide.
bool GLAttribute_cls::IsDifferenceExist() const
{
    if (IsTimeDependent())
        return true;
    if (mbStampMemorized && BuildMemorizeStamp() == mMemorizedStamp)
        return false;
    return BuildMemorizeText() != mStrMemorized;
}

// The same test, but it also stores the present state, so a change in the settings is reported
// once. A time-dependent type is reported at each call.
bool GLAttribute_cls::IsDifferenceExistThenMemorize()
{
    const bool timeDependent = IsTimeDependent();
    const uint64_t stamp = BuildMemorizeStamp();
    if (mbStampMemorized && stamp == mMemorizedStamp)
        return timeDependent;
    wxString text = BuildMemorizeText();
    // Must be evaluated before the new text is moved over the old one.
    const bool changed = timeDependent || text != mStrMemorized;
    mStrMemorized = std::move(text);
    // Stored even when the text proved equal, so the next call can take the short way again.
    mMemorizedStamp = stamp;
    mbStampMemorized = true;
    return changed;
}

void GLAttribute_cls::InstantiateGUI(wxWindow* parent)
{
    // A second call keeps the existing panel.
    if (mpCGUI || !msfnNewGUI)
        return;
    mpCGUI = msfnNewGUI(this, parent);
}

void GLAttribute_cls::SetGLCanvasInfo(int projectionKind, float viewAngle, int width, int height)
{
    miProjectionKind = projectionKind;
    mfViewAngle = viewAngle;
    // A canvas of height 0 gets aspect 1 instead of a division by zero. The casts keep fractions:
    // 300 by 200 gives 1.5, not 1.
    mfAspect = height == 0 ? 1.0f : static_cast<float>(width) / static_cast<float>(height);
}

void GLAttribute_cls::GetColor4fScaled(float out[3][4], float alphaFactor, float x) const
{
    // Pseudo objects take the object entry's colours (nothing when there is no entry).
    if (GetDrawType() == DRAW_PSEUDO_OBJECT) {
        // Without the hook nothing is written, so the caller must have filled out beforehand.
        if (msfnObjectColours)
            msfnObjectColours(mCObjectIndex.mValue, out);
        return;
    }
    // Rows 0, 1 and 2 are ambient, diffuse and specular; this relies on their curve indices being
    // consecutive.
    for (int i = 0; i < 3; ++i) {
        mpCColorCurve[CURVE_AMBIENT + i]->GetColor4fScaled(out[i], 0.0f);
        // Only alpha is scaled: 0.8 from the curve with both factors at 0.5 gives 0.2.
        out[i][3] *= mCAlphaFactorObj.mValue * alphaFactor;
    }
}

bool GLAttribute_cls::IsUseSubTexture(int drawType) const
{
    if (drawType == DRAW_PSEUDO_SPHERE)
        return mCShaderType.mValue == 4 || mCGasShader.mValue == 3;
    return false;  // pseudo objects: the object entry decides
}

bool GLAttribute_cls::IsColorCurve(int i) const
{
    // Counts from the ambient curve, so the plain colour curve cannot be asked for; other indices
    // give false.
    return i >= 0 && i < 3 && mpCColorCurve[CURVE_AMBIENT + i]->IsUse();
}

bool GLAttribute_cls::IsBlack(int i) const
{
    if (i < 0 || i > 2)
        return false;
    const ColorCurve_cls* c = mpCColorCurve[CURVE_AMBIENT + i].get();
    const float* v = c->mCConstantColor.mValues;
    // A curve in use never counts as black, whatever its keys hold. Alpha is ignored.
    return !c->IsUse() && v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f;
}

int GLAttribute_cls::GetTextureSize() const
{
    static const int kSizes[6] = {128, 256, 512, 1024, 1536, 2048};
    int s = mCTextureSize.mValue;
    // Clamps the index to the table: 3 gives 1024, -1 gives 128 and 9 gives 2048.
    s = s < 0 ? 0 : (s > 5 ? 5 : s);
    return kSizes[s];
}

void GLAttribute_cls::SetExpAlphaCommand(const wxString& text)
{
    wxString t = text;
    // Trims the right end only, so added trailing blanks alone make no undo entry.
    t.Trim(true);
    if (t == mCExpAlpha.mStr)
        return;
    const int bits = 0x1002;
    // The first command sets the new text, the second restores the present one. The text itself
    // changes only when the list executes the entry.
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&mCExpAlpha.mStr, t, bits),
                              new CommandSetValue_cls(&mCExpAlpha.mStr, mCExpAlpha.mStr, bits));
    GCUndoList.ExecCurrent();
}

wxString GLAttribute_cls::GetAlphaExpressionHelpText() const
{
    // Alpha is listed twice because the script both receives it and returns it.
    return "-----Predefined Variables\n" + LuaTimeVariables_cls::msstrVariables + LuaOptimize_cls::GetStrVariableList() +
           "alpha\n-----Return Value\nalpha\n";
}
