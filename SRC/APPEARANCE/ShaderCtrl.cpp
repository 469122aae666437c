// The program set: its table of built-in programs, building them at the first GL set-up,
// uniform location lookup, the current-program tracking with the smooth-clipping rebuild,
// the values sent to many programs at once, the custom slots and the settings block.
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/MsgBox.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <cmath>
#include <cstring>

namespace {
// One bit per uniform index. The type must be 64 bits wide, because the 33 names in msUniformNames
// do not fit a 32-bit mask.
constexpr unsigned long long B(int u) { return 1ULL << u; }
using S = ShaderCtrl_cls;
constexpr unsigned long long kEnsemble = B(S::U_ENSEMBLE_A) | B(S::U_ENSEMBLE_B) | B(S::U_ENSEMBLE_C);
constexpr unsigned long long kProj = B(S::U_PROJ_INV11) | B(S::U_PROJ_INV15);
// These masks say which uniforms are looked up for a program. One left out of the mask keeps
// location -1 and is silently never sent, so a uniform newly used in a GLSL source must be added
// to its program's mask as well.
constexpr unsigned long long kPoint =
    B(S::U_POINT_SIZE) | B(S::U_FOG_MODE) | B(S::U_DISSOLVE_MODE) | kEnsemble | kProj;
constexpr unsigned long long kCircle = kPoint | B(S::U_VIEWPORT) | B(S::U_BASE_DISTANCE);
constexpr unsigned long long kLine = B(S::U_FOG_MODE) | B(S::U_DISSOLVE_MODE) | kEnsemble | kProj;
constexpr unsigned long long kLit = B(S::U_LIGHT_NUMBER) | B(S::U_TEXTURE_IMAGE) | B(S::U_TEXTURE_MODE) |
                                    B(S::U_FOG_MODE) | B(S::U_LIGHT_RECIEVE) | B(S::U_USE_TEX_ALPHA) |
                                    B(S::U_DISSOLVE_MODE) | kEnsemble | kProj;
constexpr unsigned long long kToon = kLit | B(S::U_SHADOW_VOLUME_MODE) | B(S::U_EDGE_THRESHOLD);
constexpr unsigned long long kScatterTgt = B(S::U_TEXTURE_IMAGE) | B(S::U_LIGHT_NUMBER) | B(S::U_LIGHT_RECIEVE) |
                                           B(S::U_FOG_MODE) | B(S::U_DISSOLVE_MODE) | B(S::U_SCATTER) |
                                           B(S::U_CLIP_THRESHOLD) | B(S::U_FACTOR_AMB) | kEnsemble | kProj;
constexpr unsigned long long kSpriteTgt =
    B(S::U_TEXTURE_IMAGE) | B(S::U_FOG_MODE) | B(S::U_DISSOLVE_MODE) | kEnsemble | B(S::U_CLIP_THRESHOLD) | kProj;
constexpr unsigned long long kUseNormal = B(S::U_TEXTURE_IMAGE0) | B(S::U_TEXTURE_IMAGE1) | B(S::U_LIGHT_NUMBER) |
                                          B(S::U_FOG_MODE) | B(S::U_LIGHT_RECIEVE) | B(S::U_DISSOLVE_MODE) |
                                          kEnsemble | kProj;
constexpr unsigned long long kShadow = B(S::U_SHADOW_LENGTH) | B(S::U_CULLING_SIDE);
// Custom programs have no ensemble, dissolve or projection uniforms in their mask, but add
// customColor and customParam.
constexpr unsigned long long kCustom = B(S::U_LIGHT_NUMBER) | B(S::U_TEXTURE_IMAGE) | B(S::U_TEXTURE_MODE) |
                                       B(S::U_CUSTOM_COLOR) | B(S::U_CUSTOM_PARAM) | B(S::U_USE_TEX_ALPHA) |
                                       B(S::U_FOG_MODE) | B(S::U_LIGHT_RECIEVE);
}  // namespace

// Rows are indexed by the P_ constants, so their order must match that enumeration. The number in
// front is a separate id: the first row has index 0 but id 14. UseProgram decides by this id
// whether a program depends on smooth clipping. The last column is the uniform mask.
const ShaderCtrl_cls::ProgramInfo ShaderCtrl_cls::msProgramTable[P_BUILTIN_COUNT] = {
    {14, "BasicPoint.vert", "", "BasicPoint.frag", kPoint},
    {15, "CirclePoint.vert", "", "CirclePoint.frag", kCircle},
    {16, "CirclePointHQ.vert", "", "CirclePointHQ.frag", kCircle},
    {17, "BasicLine.vert", "", "BasicLine.frag", kLine},
    {1, "Gouraud.vert", "", "Gouraud.frag", kLit},
    {2, "Phong.vert", "", "Phong.frag", kLit},
    {3, "Cartoon.vert", "", "Cartoon.frag", kToon},
    {4, "Outline.vert", "Outline.geom", "Outline.frag", kToon | B(U_BOLDNESS)},
    {5, "Scatter.vert", "Scatter.geom", "Scatter.frag", kScatterTgt | B(U_ASPECT_ANGLE_FACTOR)},
    {6, "ScatterTgt.vert", "ScatterTgt.geom", "ScatterTgt.frag", kScatterTgt},
    {9, "PointSprite.vert", "PointSprite.geom", "PointSprite.frag", kSpriteTgt | B(U_ASPECT_ANGLE_FACTOR)},
    {10, "PointSpriteTarget.vert", "PointSpriteTarget.geom", "PointSpriteTarget.frag", kSpriteTgt},
    {19, "PointObjectUnicolor.vert", "PointObjectUnicolor.geom", "PointObjectUnicolor.frag",
     B(U_VERTEX) | B(U_INDEX_LIST) | B(U_INDEX_LIST_SIZE) | B(U_COLOR)},
    {20, "ShadowVolumeTriangleMesh.vert", "ShadowVolumeTriangleMesh.geom", "ShadowVolumeTriangleMesh.frag",
     kShadow},
    {21, "ShadowVolumeTriangleMeshOpt.vert", "ShadowVolumeTriangleMeshOpt.geom",
     "ShadowVolumeTriangleMeshOpt.frag", kShadow},
    {22, "ProjectedNormal.vert", "", "ProjectedNormal.frag", 0},
    {11, "UseNormal.vert", "", "UseNormal.frag", kUseNormal},
    {12, "UseNormalPS.vert", "UseNormalPS.geom", "UseNormalPS.frag",
     kUseNormal | B(U_ASPECT_ANGLE_FACTOR) | B(U_CLIP_THRESHOLD)},
    {13, "UseNormalPSTgt.vert", "UseNormalPSTgt.geom", "UseNormalPSTgt.frag", kUseNormal | B(U_CLIP_THRESHOLD)},
    {18, "BaseColor.vert", "", "BaseColor.frag",
     B(U_TEXTURE_IMAGE) | B(U_TEXTURE_MODE) | B(U_USE_TEX_ALPHA) | B(U_GAMMA)},
    {7, "AlphaClip.vert", "", "AlphaClip.frag",
     B(U_TEXTURE_IMAGE) | B(U_FOG_MODE) | B(U_CLIP_THRESHOLD) | B(U_DISSOLVE_MODE) | kEnsemble | kProj},
};

// Indexed by the U_ constants, so the order must match them. The spelling must match the GLSL
// sources exactly, "lightRecieve" included, or the lookup gives -1.
const char* const ShaderCtrl_cls::msUniformNames[U_COUNT] = {
    "pointSize", "viewport", "fogMode", "dissolveMode", "ensembleParamA", "ensembleParamB", "ensembleParamC",
    "baseDistance", "projInv11", "projInv15", "lightNumber", "textureImage", "textureMode", "lightRecieve",
    "useTexAlpha", "shadowVolumeMode", "edgeThreshold", "boldness", "scatter", "clipThreshold", "factorAmb",
    "aspectAngleFactor", "textureImage0", "textureImage1", "gamma", "vertex", "indexList", "indexListSize",
    "color", "shadowLength", "cullingSide", "customColor", "customParam"};

bool ShaderCtrl_cls::msbSingleLightingMode = false;
int ShaderCtrl_cls::msSingleLightingIndex = 0;
namespace {
// Initial targets of the shared object pointers below, so that they point at an empty list with
// size 0 until something else is assigned.
float gNoVertex[128][3] = {};
int gNoIndex[128] = {};
int gNoIndexSize = 0;
float gShadowColor[4] = {0, 0, 0, 0.5f};
}  // namespace
const float* ShaderCtrl_cls::mspPObjectVertex = &gNoVertex[0][0];
const int* ShaderCtrl_cls::mspPObjectIndexList = gNoIndex;
const int* ShaderCtrl_cls::mspPObjectIndexListSize = &gNoIndexSize;
const float* ShaderCtrl_cls::mspPObjectColor = gShadowColor;

// Makes no GL call, so the object can exist before there is a context. With every location at -1
// the send methods upload nothing until LookUpLocations has run.
ShaderCtrl_cls::ShaderCtrl_cls(const wxString& folder) : ShaderBase_cls(folder)
{
    for (auto& item : mCItems)
        item.mStrFolder = folder;
    for (int p = 0; p < P_COUNT; ++p) {
        for (int u = 0; u < U_COUNT; ++u)
            mLocation[p][u] = -1;
        MarkStale(p);
    }
    SetToDefault();
}

void ShaderCtrl_cls::SetToDefault()
{
    // The list is emptied first, so calling this again does not register the three strings twice.
    // The entries point into this object's own members.
    mCConfList.Clear();
    mCConfList.SetTag("ShaderCtrl");
    mCConfList.Add(&mCCustomString[0], "CustomShaderString00=", mStrDefaultCustom);
    mCConfList.Add(&mCCustomString[1], "CustomShaderString01=", mStrDefaultCustom);
    mCConfList.Add(&mCCustomString[2], "CustomShaderString02=", mStrDefaultCustom);
}

void ShaderCtrl_cls::Serialize(wxString& out) const { mCConfList.SerializeAllWithTag(out); }

void ShaderCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}

// Forgets which values a program is known to hold, so that the next cached send of each uniform
// goes to GL even if the value is unchanged. Needed after every relink, because a new program
// starts with its uniforms at their defaults.
void ShaderCtrl_cls::MarkStale(int program)
{
    Cache& c = mCache[program];
    for (int u = 0; u < U_COUNT; ++u) {
        c.intValid[u] = false;
        c.floatValid[u] = false;
    }
    c.lightValid = false;
}

void ShaderCtrl_cls::LookUpLocations(int program)
{
    unsigned handle = mCItems[program].mProgram;
    unsigned long long mask = program < P_BUILTIN_COUNT ? msProgramTable[program].uniforms : kCustom;
    // A failed build has handle 0 and gets -1 everywhere. GL also returns -1 for a name that the
    // linker dropped as unused, so a bit in the mask does not guarantee a location.
    for (int u = 0; u < U_COUNT; ++u)
        mLocation[program][u] = handle && (mask & B(u)) ? glGetUniformLocation(handle, msUniformNames[u]) : -1;
}

// Builds or rebuilds one built-in program: release it, delete it, build it, then refresh its
// locations and cache. The index must be below P_BUILTIN_COUNT, since it selects a table row.
void ShaderCtrl_cls::CompileProgram(int program)
{
    const ProgramInfo& info = msProgramTable[program];
    ShaderItem_cls& item = mCItems[program];
    // GL keeps a deleted program alive while it is current, and may later give its number to a new
    // one. Releasing it here and zeroing mCurrentProgram keeps UseProgram from taking a new
    // program with the same number for the current one.
    if (item.mProgram != 0 && item.mProgram == mCurrentProgram) {
        glUseProgram(0);
        mCurrentProgram = 0;
    }
    item.Clear();
    item.SetShaderInfo(this, info.id, info.vertex, info.geometry, info.fragment, mbSmoothClipping, true);
    // A relinked program may place its uniforms elsewhere, and it holds none of the old values.
    LookUpLocations(program);
    MarkStale(program);
}

// Shows one message box per collected text and leaves the log as it is.
void ShaderCtrl_cls::ShowLog(wxWindow* parent, const wxString& caption)
{
    for (const wxString& text : mVStrCompileLog)
        MsgBox(parent, text, caption);
}

void ShaderCtrl_cls::InitializeShader(wxWindow* parent, bool available)
{
    mbAvailable = available;
    if (!available)
        return;
    // Done once only: a second registration would append the names again and move them to higher
    // locations. On the first call pointSize, subIndex and tangent get 5, 6 and 7. It must come
    // before the compile loop, because locations are bound at link time.
    if (mVStrAttribNames.empty()) {
        mIDPointSize = RegisterCommonIDTag("pointSize");
        mIDSubIndex = RegisterCommonIDTag("subIndex");
        mIDTangent = RegisterCommonIDTag("tangent");
    }
    // Sets the order of building and so of the log texts. A program added to the table must be
    // listed here too, or it is not built at set-up.
    static const int order[] = {P_BASIC_POINT, P_CIRCLE_POINT, P_CIRCLE_POINT_HQ, P_GOURAUD, P_PHONG, P_TOON,
                                P_OUTLINE, P_SCATTER, P_SCATTER_TGT, P_ALPHA_CLIP, P_SPRITE, P_SPRITE_TGT,
                                P_USE_NORMAL, P_USE_NORMAL_PS, P_USE_NORMAL_PS_TGT, P_BASIC_LINE, P_BASE_COLOR,
                                P_POBJECT_UC, P_SHADOW_VOLUME, P_SHADOW_VOLUME_OPT, P_PROJECTED_NORMAL};
    for (int p : order)
        CompileProgram(p);
    ShowLog(parent, "Shader Initializing");
    SetShaderParamIDs();
    CloseShader();
    mbInitialized = true;
}

// Covers the built-in programs only; a custom slot gets its locations in CompileCustomShader.
void ShaderCtrl_cls::SetShaderParamIDs()
{
    for (int p = 0; p < P_BUILTIN_COUNT; ++p)
        LookUpLocations(p);
}

void ShaderCtrl_cls::CompileCustomShader(wxWindow* parent, int slot)
{
    if (!mbAvailable || slot < 0 || slot > 2)
        return;
    // A slot whose text is still the default is not compiled.
    if (mCCustomString[slot].mStr == mStrDefaultCustom)
        return;
    // Empties the log so that the boxes show only what this compile reports.
    ClearLog();
    int program = P_CUSTOM0 + slot;
    ShaderItem_cls& item = mCItems[program];
    if (item.mProgram != 0 && item.mProgram == mCurrentProgram) {
        glUseProgram(0);
        mCurrentProgram = 0;
    }
    item.Clear();
    // The string is the fragment source itself, paired with the Phong vertex stage. It is not
    // spliced, so markers in it stay comments. Id 0 keeps the slot outside the range that
    // UseProgram rebuilds.
    item.SetShaderInfo(this, 0, "Phong.vert", "", mCCustomString[slot].mStr, false, false);
    ShowLog(parent, "Custom Shader Compiling");
    UseProgram(item);
    LookUpLocations(program);
    MarkStale(program);
    CloseShader();
}

// Makes a program current and first brings it up to date with the smooth-clipping setting.
// Programs are thus rebuilt one at a time on their next use after the setting changes, not all at
// once. An item that failed to build has handle 0, which selects fixed function.
void ShaderCtrl_cls::UseProgram(ShaderItem_cls& item)
{
    if (item.mProgram == mCurrentProgram)
        return;
    // Ids 18 to 22 and the custom slots' 0 are left out, so those programs are never rebuilt for
    // clipping. No table row has id 8.
    if (item.mProgramId >= 1 && item.mProgramId <= 17 && item.mProgramId != 8 &&
        item.mbSmoothClipping != mbSmoothClipping) {
        // The index comes from the item's position in mCItems, so the item must be an element of
        // that array.
        int index = int(&item - mCItems);
        if (index >= 0 && index < P_BUILTIN_COUNT)
            CompileProgram(index);
    }
    // The handle is read again here because the rebuild above replaces it.
    glUseProgram(item.mProgram);
    mCurrentProgram = item.mProgram;
}

void ShaderCtrl_cls::CloseShader()
{
    // mCurrentProgram mirrors the GL state to save needless calls. It holds only as long as
    // programs are switched through these methods.
    if (mCurrentProgram != 0) {
        glUseProgram(0);
        mCurrentProgram = 0;
    }
}

void ShaderCtrl_cls::EndShader(int)
{
    if (mbAvailable)
        CloseShader();
}

int ShaderCtrl_cls::GetFogModeCode()
{
    // -1 means not yet known. The answer is kept until the cache is set back to -1, so a later
    // change of the GL fog state has no effect here before that.
    if (mFogModeCache != -1)
        return mFogModeCache;
    if (!glIsEnabled(GL_FOG)) {
        mFogModeCache = 0;
    } else {
        GLint mode = 0;
        glGetIntegerv(GL_FOG_MODE, &mode);
        // The codes are 0 for no fog, 1 for EXP, 2 for EXP2 and 3 for LINEAR; any other mode is
        // passed on as GL's own number.
        mFogModeCache = mode == GL_EXP ? 1 : mode == GL_EXP2 ? 2 : mode == GL_LINEAR ? 3 : mode;
    }
    return mFogModeCache;
}

void ShaderCtrl_cls::GetProjInvFromProjection(const double* p, float& projInv11, float& projInv15)
{
    // Row 3 of the inverse projection: for a perspective matrix (P[11] = -1) this is
    // (1 / P[14], -P[10] / (P[11] P[14])); an orthographic one (P[11] = 0) has the exact
    // inverse row (0, 1), so nothing is ever divided by zero.
    if (p[11] != 0.0 && p[14] != 0.0 && std::isfinite(p[14])) {
        // With near 1 and far 3, P[10] is -2, P[11] is -1 and P[14] is -3, which gives -1/3 and
        // 2/3. Depth -1 then yields 1/3 + 2/3 = 1 and depth 1 yields 1/3, the reciprocals of the
        // two distances.
        projInv11 = float(1.0 / p[14]);
        projInv15 = float(-p[10] / (p[11] * p[14]));
    } else {
        projInv11 = 0.0f;
        projInv15 = p[15] != 0.0 ? float(1.0 / p[15]) : 1.0f;
    }
}

// Uniform values belong to each program object, so every program has to be made current in turn to
// receive them. The viewport must point to four integers, and only the two circle programs use it.
void ShaderCtrl_cls::SetCommonShaderViewport(const int* viewport, float projInv11, float projInv15)
{
    if (!mbAvailable || !mbEnabled)
        return;
    for (int p : {P_BASIC_POINT, P_BASIC_LINE, P_CIRCLE_POINT, P_CIRCLE_POINT_HQ, P_GOURAUD, P_PHONG, P_TOON,
                  P_OUTLINE, P_SCATTER, P_SCATTER_TGT, P_ALPHA_CLIP, P_SPRITE, P_SPRITE_TGT, P_USE_NORMAL,
                  P_USE_NORMAL_PS, P_USE_NORMAL_PS_TGT}) {
        UseProgram(mCItems[p]);
        if (p == P_CIRCLE_POINT || p == P_CIRCLE_POINT_HQ)
            if (mLocation[p][U_VIEWPORT] >= 0)
                glUniform4f(mLocation[p][U_VIEWPORT], float(viewport[0]), float(viewport[1]), float(viewport[2]),
                        float(viewport[3]));
        SendFloat(p, U_PROJ_INV11, projInv11);
        SendFloat(p, U_PROJ_INV15, projInv15);
    }
    CloseShader();
}

// Sends the texture set-up that stays the same between draws. The sampler values are texture unit
// numbers, not texture names.
void ShaderCtrl_cls::SetCommonShaderSetting(int useTexAlpha)
{
    if (!mbAvailable || !mbEnabled)
        return;
    for (int p : {P_GOURAUD, P_PHONG}) {
        UseProgram(mCItems[p]);
        SendInt(p, U_TEXTURE_IMAGE, 0);
        SendInt(p, U_USE_TEX_ALPHA, useTexAlpha);
    }
    for (int p : {P_TOON, P_OUTLINE, P_SCATTER, P_SCATTER_TGT, P_ALPHA_CLIP, P_SPRITE, P_SPRITE_TGT}) {
        UseProgram(mCItems[p]);
        SendInt(p, U_TEXTURE_IMAGE, 0);
    }
    // These programs read two textures at once, from units 0 and 1.
    for (int p : {P_USE_NORMAL, P_USE_NORMAL_PS, P_USE_NORMAL_PS_TGT}) {
        UseProgram(mCItems[p]);
        SendInt(p, U_TEXTURE_IMAGE0, 0);
        SendInt(p, U_TEXTURE_IMAGE1, 1);
    }
    // textureImage is not sent to this program here; a sampler that is never set reads unit 0,
    // GL's initial value.
    UseProgram(mCItems[P_BASE_COLOR]);
    SendInt(P_BASE_COLOR, U_USE_TEX_ALPHA, useTexAlpha);
    if (mLocation[P_BASE_COLOR][U_GAMMA] >= 0)
        glUniform4f(mLocation[P_BASE_COLOR][U_GAMMA], 0, 0, 0, 0);
    // A slot that was never compiled has handle 0 and only -1 locations, so its turn uploads
    // nothing.
    for (int p : {P_CUSTOM0, P_CUSTOM1, P_CUSTOM2}) {
        UseProgram(mCItems[p]);
        SendInt(p, U_USE_TEX_ALPHA, useTexAlpha);
        SendInt(p, U_TEXTURE_IMAGE, 0);
    }
    CloseShader();
}

// Derives the ensemble parameters from the pass number alone, so a given pass always gets the same
// values. Pass 0 gives A = (0, 0) and C of about (9.98, 99.5); pass 1 gives A = (1, 0.5) and C of
// about (19.9, 98.0).
void ShaderCtrl_cls::SetEnsembleShaderSetting(int pass)
{
    if (!mbAvailable || !mbEnabled)
        return;
    double i = pass;
    float a0 = float(i), a1 = float(0.5 * i);
    float b = float(i + 43758.5453);
    // Adding 1 keeps the sine from being 0 on pass 0. The pair runs round a circle of radius 100
    // in steps of 0.1 radian, so about 63 passes make one turn.
    float c0 = float(100.0 * std::sin(0.1 * (i + 1))), c1 = float(100.0 * std::cos(0.1 * (i + 1)));
    for (int p : {P_BASIC_POINT, P_BASIC_LINE, P_CIRCLE_POINT, P_CIRCLE_POINT_HQ, P_GOURAUD, P_PHONG, P_TOON,
                  P_OUTLINE, P_SCATTER, P_SCATTER_TGT, P_ALPHA_CLIP, P_SPRITE, P_SPRITE_TGT, P_USE_NORMAL,
                  P_USE_NORMAL_PS, P_USE_NORMAL_PS_TGT}) {
        UseProgram(mCItems[p]);
        if (mLocation[p][U_ENSEMBLE_A] >= 0)
            glUniform2f(mLocation[p][U_ENSEMBLE_A], a0, a1);
        if (mLocation[p][U_ENSEMBLE_B] >= 0)
            glUniform1f(mLocation[p][U_ENSEMBLE_B], b);
        if (mLocation[p][U_ENSEMBLE_C] >= 0)
            glUniform2f(mLocation[p][U_ENSEMBLE_C], c0, c1);
    }
    CloseShader();
}

// ---------------------------------------------------------------- uniform uploads
// A uniform a program does not use has location -1 and gets nothing: with no program current
// (a slot that failed to build), GL would report an error even for -1.

void ShaderCtrl_cls::SendInt(int program, int uniform, int value)
{
    if (mLocation[program][uniform] >= 0)
        glUniform1i(mLocation[program][uniform], value);
}

void ShaderCtrl_cls::SendFloat(int program, int uniform, float value)
{
    if (mLocation[program][uniform] >= 0)
        glUniform1f(mLocation[program][uniform], value);
}

// Uploads only when the value differs from the last one sent this way, so sending 0 twice in a row
// costs one GL call. The program must be current. SendInt does not update this cache, so a uniform
// sent by both could be skipped here while GL holds the other value.
void ShaderCtrl_cls::SendIntC(int program, int uniform, int value)
{
    Cache& c = mCache[program];
    if (c.intValid[uniform] && c.intValue[uniform] == value)
        return;
    if (mLocation[program][uniform] >= 0)
        glUniform1i(mLocation[program][uniform], value);
    // Recorded even when the location is -1, which lets repeated sends of an unused uniform end at
    // the first test.
    c.intValid[uniform] = true;
    c.intValue[uniform] = value;
}

void ShaderCtrl_cls::SendFloatC(int program, int uniform, float value)
{
    Cache& c = mCache[program];
    // The comparison is exact, with no tolerance. NaN never equals itself, so it is uploaded each
    // time.
    if (c.floatValid[uniform] && c.floatValue[uniform] == value)
        return;
    if (mLocation[program][uniform] >= 0)
        glUniform1f(mLocation[program][uniform], value);
    c.floatValid[uniform] = true;
    c.floatValue[uniform] = value;
}

// Turns the receive flags into the seven integers of the light uniform. The output must have room
// for seven, and a non-null input must hold seven flags. A null input means no light at all.
void ShaderCtrl_cls::BuildLightArray(const bool* lightReceive, int* out) const
{
    for (int i = 0; i < 7; ++i)
        out[i] = 0;
    if (!lightReceive)
        return;
    // In single-light mode only element 0 is used, and it carries the flag of the chosen light.
    // With index 3 and that flag set the result is 1, 0, 0, 0, 0, 0, 0; an index outside 0 to 6
    // gives all zeros.
    if (msbSingleLightingMode) {
        int k = msSingleLightingIndex;
        out[0] = k >= 0 && k < 7 && lightReceive[k] ? 1 : 0;
        return;
    }
    for (int i = 0; i < 7; ++i)
        out[i] = lightReceive[i] ? 1 : 0;
}

// Uploads all seven flags on every call and leaves the light cache untouched.
void ShaderCtrl_cls::SendLight(int program, const bool* lightReceive)
{
    int values[7];
    BuildLightArray(lightReceive, values);
    if (mLocation[program][U_LIGHT_RECIEVE] >= 0)
        glUniform1iv(mLocation[program][U_LIGHT_RECIEVE], 7, values);
}

void ShaderCtrl_cls::SendLightC(int program, const bool* lightReceive)
{
    int values[7];
    BuildLightArray(lightReceive, values);
    Cache& c = mCache[program];
    // Compares the finished array rather than the caller's flags, so a change of the single-light
    // mode or index is noticed even when the flags stay the same.
    if (c.lightValid && std::memcmp(c.lightValue, values, sizeof(values)) == 0)
        return;
    if (mLocation[program][U_LIGHT_RECIEVE] >= 0)
        glUniform1iv(mLocation[program][U_LIGHT_RECIEVE], 7, values);
    c.lightValid = true;
    std::memcpy(c.lightValue, values, sizeof(values));
}
