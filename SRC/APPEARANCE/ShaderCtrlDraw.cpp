// Per-draw program selection of the program set: each Begin operation picks the program for
// the thing about to be drawn, makes it current and sends its values, skipping uniforms whose
// cached value is unchanged. Called by the particle attributes, drawn-object filters, shadows
// and the wide-angle compositing.
#include "APPEARANCE/ShaderCtrl.h"
#include "SCENE/SceneObjTexture.h"
#include <GL/gl.h>
#include <GL/glext.h>

// Returns true only once the program is current, so callers can send uniforms straight after it.
// On false they must leave at once, because fog is not set on the first two exits. The four
// outcomes are: not available, nothing is touched; available but disabled, the current shader is
// closed; whenBuilt set and the program not built, whatever was current stays current; otherwise
// the program is switched.
bool ShaderCtrl_cls::BeginFrame(int program, bool fogSwitch, bool whenBuilt, int& fog)
{
    if (!mbAvailable)
        return false;
    if (!mbEnabled) {
        CloseShader();
        return false;
    }
    // A draw without fog gets code 0 rather than no value, because the uniform keeps what the
    // previous draw with this program left in it.
    fog = fogSwitch ? GetFogModeCode() : 0;
    if (whenBuilt && !mCItems[program].mbBuilt)
        return false;
    UseProgram(mCItems[program]);
    return true;
}

void ShaderCtrl_cls::BeginBasicPointShader(float pointSize, bool fog, int dissolve)
{
    int f;
    if (!BeginFrame(P_BASIC_POINT, fog, false, f))
        return;
    // Uniform values belong to the program that is current, so each send in these Begin methods
    // has to come after BeginFrame has switched to it.
    SendFloatC(P_BASIC_POINT, U_POINT_SIZE, pointSize);
    SendIntC(P_BASIC_POINT, U_FOG_MODE, f);
    SendIntC(P_BASIC_POINT, U_DISSOLVE_MODE, dissolve);
}

void ShaderCtrl_cls::BeginCircularPointShader(float pointSize, float baseDistance, bool fog, int dissolve)
{
    int f;
    if (!BeginFrame(P_CIRCLE_POINT, fog, false, f))
        return;
    SendFloatC(P_CIRCLE_POINT, U_POINT_SIZE, pointSize);
    SendIntC(P_CIRCLE_POINT, U_FOG_MODE, f);
    SendIntC(P_CIRCLE_POINT, U_DISSOLVE_MODE, dissolve);
    SendFloatC(P_CIRCLE_POINT, U_BASE_DISTANCE, baseDistance);
}

// Sends the same four values as BeginCircularPointShader but to its own program, whose locations
// and cache are separate, so a uniform added to one is not seen by the other.
void ShaderCtrl_cls::BeginCircularPointHQShader(float pointSize, float baseDistance, bool fog, int dissolve)
{
    int f;
    if (!BeginFrame(P_CIRCLE_POINT_HQ, fog, false, f))
        return;
    SendFloatC(P_CIRCLE_POINT_HQ, U_POINT_SIZE, pointSize);
    SendIntC(P_CIRCLE_POINT_HQ, U_FOG_MODE, f);
    SendIntC(P_CIRCLE_POINT_HQ, U_DISSOLVE_MODE, dissolve);
    SendFloatC(P_CIRCLE_POINT_HQ, U_BASE_DISTANCE, baseDistance);
}

void ShaderCtrl_cls::BeginBasicLineShader(bool fog, int dissolve)
{
    int f;
    if (!BeginFrame(P_BASIC_LINE, fog, false, f))
        return;
    SendIntC(P_BASIC_LINE, U_FOG_MODE, f);
    SendIntC(P_BASIC_LINE, U_DISSOLVE_MODE, dissolve);
}

void ShaderCtrl_cls::BeginScatterShader(bool fog, SceneObjTexture_cls* material, int lightNumber,
                                        const bool* lightReceive, float scatter, float clipThreshold, int dissolve,
                                        bool target, float aspectAngleFactor)
{
    // The two variants are separate programs with their own locations and caches, so the chosen
    // index p must be used for the switch and for every send below.
    int p = target ? P_SCATTER_TGT : P_SCATTER;
    int f;
    if (!BeginFrame(p, fog, true, f))
        return;
    SendIntC(p, U_FOG_MODE, f);
    SendIntC(p, U_DISSOLVE_MODE, dissolve);
    // The aspect angle factor goes only to the non-target variant; with target set, the argument
    // is ignored.
    if (!target)
        SendFloatC(p, U_ASPECT_ANGLE_FACTOR, aspectAngleFactor);
    SendFloatC(p, U_CLIP_THRESHOLD, clipThreshold);
    SendFloatC(p, U_SCATTER, scatter);
    // Without a material the ambient factor falls back to 0.5, so a null pointer is accepted here.
    SendFloatC(p, U_FACTOR_AMB, material ? material->mCScatterAmbient.mValue : 0.5f);
    SendIntC(p, U_LIGHT_NUMBER, lightNumber);
    SendLightC(p, lightReceive);
}

void ShaderCtrl_cls::BeginAlphaClipShader(SceneObjTexture_cls* material, int dissolve)
{
    int f;
    // A null material is accepted: fog then counts as received, and the clip threshold further
    // down becomes 0.01.
    if (!BeginFrame(P_ALPHA_CLIP, material ? material->IsFogRecieve() : true, false, f))
        return;
    SendIntC(P_ALPHA_CLIP, U_FOG_MODE, f);
    SendIntC(P_ALPHA_CLIP, U_DISSOLVE_MODE, dissolve);
    SendFloat(P_ALPHA_CLIP, U_CLIP_THRESHOLD, material ? material->mCAlphaClipping.mValue : 0.01f);
}

// Variant of BeginAlphaClipShader for draws that have no material settings: fog follows the scene
// and the threshold is fixed at 0.3.
void ShaderCtrl_cls::BeginAlphaClipShaderBasic()
{
    int f;
    if (!BeginFrame(P_ALPHA_CLIP, true, false, f))
        return;
    SendIntC(P_ALPHA_CLIP, U_FOG_MODE, f);
    // The zero is sent explicitly because this program is shared with BeginAlphaClipShader, which
    // may have left another dissolve mode in it.
    SendIntC(P_ALPHA_CLIP, U_DISSOLVE_MODE, 0);
    SendFloat(P_ALPHA_CLIP, U_CLIP_THRESHOLD, 0.3f);
}

void ShaderCtrl_cls::BeginPSpriteShader(bool fog, float clipThreshold, int dissolve, bool target,
                                        float aspectAngleFactor)
{
    int p = target ? P_SPRITE_TGT : P_SPRITE;
    int f;
    if (!BeginFrame(p, fog, true, f))
        return;
    SendIntC(p, U_FOG_MODE, f);
    SendIntC(p, U_DISSOLVE_MODE, dissolve);
    if (!target)
        SendFloatC(p, U_ASPECT_ANGLE_FACTOR, aspectAngleFactor);
    SendFloatC(p, U_CLIP_THRESHOLD, clipThreshold);
}

void ShaderCtrl_cls::BeginUseNormalPSShader(bool fog, int lightNumber, const bool* lightReceive, float clipThreshold,
                                            bool target, float aspectAngleFactor, int dissolve)
{
    // Works like BeginScatterShader: target picks the program, and only the non-target one
    // receives the aspect angle factor.
    int p = target ? P_USE_NORMAL_PS_TGT : P_USE_NORMAL_PS;
    int f;
    if (!BeginFrame(p, fog, true, f))
        return;
    SendIntC(p, U_FOG_MODE, f);
    SendIntC(p, U_DISSOLVE_MODE, dissolve);
    SendIntC(p, U_LIGHT_NUMBER, lightNumber);
    SendLightC(p, lightReceive);
    SendFloat(p, U_CLIP_THRESHOLD, clipThreshold);
    if (!target)
        SendFloat(p, U_ASPECT_ANGLE_FACTOR, aspectAngleFactor);
}

void ShaderCtrl_cls::BeginPObjectUCShader()
{
    int f;
    if (!BeginFrame(P_POBJECT_UC, false, true, f))
        return;
    // These arrays go out through glUniform directly on each call, with no cached value compared,
    // so a change in the data behind the pointers reaches the next draw. A negative location means
    // the linked program has no such active uniform, and its upload is skipped.
    const int* loc = mLocation[P_POBJECT_UC];
    if (loc[U_COLOR] >= 0)
        glUniform4fv(loc[U_COLOR], 1, mspPObjectColor);
    // The count is in vec3 elements, not floats: 128 vertices read 384 floats from the pointer.
    if (loc[U_VERTEX] >= 0)
        glUniform3fv(loc[U_VERTEX], 128, mspPObjectVertex);
    if (loc[U_INDEX_LIST] >= 0)
        glUniform1iv(loc[U_INDEX_LIST], 128, mspPObjectIndexList);
    if (loc[U_INDEX_LIST_SIZE] >= 0)
        glUniform1i(loc[U_INDEX_LIST_SIZE], *mspPObjectIndexListSize);
}

void ShaderCtrl_cls::BeginShadowVolumeTriangleMeshOpt()
{
    int f;
    BeginFrame(P_SHADOW_VOLUME_OPT, false, true, f);
}

// To be called after BeginShadowVolumeTriangleMeshOpt, which makes the program current. The test
// repeats the conditions under which that call switches programs, so nothing is sent when it
// declined to.
void ShaderCtrl_cls::SetShaderParamShadowVolumeTriangleMeshOpt(float shadowLength, int cullingSide)
{
    if (!mbAvailable || !mbEnabled || !mCItems[P_SHADOW_VOLUME_OPT].mbBuilt)
        return;
    SendFloat(P_SHADOW_VOLUME_OPT, U_SHADOW_LENGTH, shadowLength);
    SendInt(P_SHADOW_VOLUME_OPT, U_CULLING_SIDE, cullingSide);
}

void ShaderCtrl_cls::BeginShadowVolumeTriangleMesh()
{
    int f;
    BeginFrame(P_SHADOW_VOLUME, false, true, f);
}

void ShaderCtrl_cls::BeginProjectedNormalShader()
{
    int f;
    BeginFrame(P_PROJECTED_NORMAL, false, true, f);
}

// Makes the same checks as BeginFrame with whenBuilt set, but without a fog value, and then passes
// on whether 2D texturing is enabled at the moment of the call.
void ShaderCtrl_cls::BeginBaseColorShader()
{
    if (!mbAvailable)
        return;
    if (!mbEnabled) {
        CloseShader();
        return;
    }
    if (!mCItems[P_BASE_COLOR].mbBuilt)
        return;
    bool textured = glIsEnabled(GL_TEXTURE_2D);
    UseProgram(mCItems[P_BASE_COLOR]);
    // Has to follow UseProgram, since SetTextureState finds its target by asking GL which program
    // is current.
    SetTextureState(textured ? 1 : 0);
}

// Needs the base colour program to be current, because glUniform4f writes to the current program
// whatever location it is given. The one value fills all four components.
void ShaderCtrl_cls::SetBaseColorGamma(float g)
{
    if (!mbAvailable || !mCItems[P_BASE_COLOR].mbBuilt)
        return;
    if (mLocation[P_BASE_COLOR][U_GAMMA] >= 0)
        glUniform4f(mLocation[P_BASE_COLOR][U_GAMMA], g, g, g, g);
}

// Lets a caller change the texture mode in mid-draw without knowing which program is in use. It
// reads the current program from GL and matches its name against the five listed programs. With no
// program bound, or one outside the list, nothing is sent; custom programs go through
// SetTextureStateCustom.
void ShaderCtrl_cls::SetTextureState(int mode)
{
    if (!mbAvailable)
        return;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (current == 0)
        return;
    for (int p : {P_GOURAUD, P_PHONG, P_TOON, P_OUTLINE, P_BASE_COLOR}) {
        if (mCItems[p].mProgram == GLuint(current)) {
            SendInt(p, U_TEXTURE_MODE, mode);
            return;
        }
    }
}

// Chooses the program from the material's shader type: 0 closes the shader, 1 and 2 are Gouraud
// and Phong, 3 is toon or outline, 4 is projected normal, 5 to 7 are the custom slots, and 9 is
// the point-object program. Any other type, or an unbuilt program in the cases that test for it,
// leaves the current program as it was.
void ShaderCtrl_cls::BeginShader(SceneObjTexture_cls* material, int lightNumber, bool pointObject)
{
    if (!material || !mbEnabled) {
        CloseShader();
        return;
    }
    if (!mbAvailable)
        return;
    int fog = material->IsFogRecieve() ? GetFogModeCode() : 0;
    int dissolve = material->GetUseDissolveObj();
    int tex = glIsEnabled(GL_TEXTURE_2D) ? 1 : 0;
    int type = material->GetShaderType();
    // A point object overrides the material's type, so one with type 2 still gets the point-object
    // program and not Phong.
    if (pointObject || type == 9) {
        BeginPObjectUCShader();
        return;
    }
    bool receive[7];
    material->GetLightRecieve(receive);
    // Gives 0 only when exactly one light is in use and the red ambient part of light 0 is exactly
    // zero; otherwise 1. For example, two lights give 1 without asking GL. Being a lambda, it
    // costs a GL query only in the toon case that calls it.
    auto shadowMode = [&]() {
        if (lightNumber != 1)
            return 1;
        // Starting from ones means the result is 1 if the query writes nothing.
        GLfloat ambient[4] = {1, 1, 1, 1};
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        return ambient[0] == 0.0f ? 0 : 1;
    };
    switch (type) {
    case 0:
        CloseShader();
        return;
    case 1:
    case 2: {
        int p = type == 1 ? P_GOURAUD : P_PHONG;
        if (!mCItems[p].mbBuilt)
            return;
        UseProgram(mCItems[p]);
        SendInt(p, U_TEXTURE_MODE, tex);
        SendIntC(p, U_FOG_MODE, fog);
        SendIntC(p, U_DISSOLVE_MODE, dissolve);
        SendIntC(p, U_LIGHT_NUMBER, lightNumber);
        SendLightC(p, receive);
        return;
    }
    case 3: {
        // Any non-zero outline width switches from the toon program to the outline program, which
        // takes the width as an extra uniform.
        bool outline = material->mCOutlineBold.mValue != 0.0f;
        int p = outline ? P_OUTLINE : P_TOON;
        if (!mCItems[p].mbBuilt)
            return;
        // Done after the built test so that an unbuilt program does not alter the culling state.
        // The enable is still in force when this method returns.
        if (outline)
            glEnable(GL_CULL_FACE);
        UseProgram(mCItems[p]);
        SendInt(p, U_TEXTURE_MODE, tex);
        SendIntC(p, U_FOG_MODE, fog);
        SendIntC(p, U_DISSOLVE_MODE, dissolve);
        SendInt(p, U_LIGHT_NUMBER, lightNumber);
        SendLight(p, receive);
        SendFloat(p, U_EDGE_THRESHOLD, material->mCCartoonBold.mValue);
        if (outline)
            SendFloat(p, U_BOLDNESS, material->mCOutlineBold.mValue);
        SendInt(p, U_SHADOW_VOLUME_MODE, shadowMode());
        return;
    }
    case 4:
        UseProgram(mCItems[P_PROJECTED_NORMAL]);
        return;
    case 5:
    case 6:
    case 7: {
        // Types 5, 6 and 7 map to slots 0, 1 and 2, so type 6 uses P_CUSTOM1 together with the
        // material's second custom colour and parameter.
        int slot = type - 5;
        if (!mCItems[P_CUSTOM0 + slot].mbBuilt)
            return;
        UseProgram(mCItems[P_CUSTOM0 + slot]);
        SetTextureStateCustom(tex, slot);
        SetShaderParamCustom(slot, lightNumber, fog, receive, material->GetCustomColor(slot),
                             material->mCCustomParam[slot].mValue);
        return;
    }
    default:
        return;
    }
}

// Expects the slot's program to be current and slot to be 0 to 2, as BeginShader arranges. The
// colour is uploaded directly because the Send methods handle single numbers and light arrays, not
// vectors; three floats are read from it.
void ShaderCtrl_cls::SetShaderParamCustom(int slot, int lightNumber, int fogMode, const bool* lightReceive,
                                          const float* color, float param)
{
    int p = P_CUSTOM0 + slot;
    SendInt(p, U_LIGHT_NUMBER, lightNumber);
    SendInt(p, U_FOG_MODE, fogMode);
    SendLight(p, lightReceive);
    if (mLocation[p][U_CUSTOM_COLOR] >= 0)
        glUniform3f(mLocation[p][U_CUSTOM_COLOR], color[0], color[1], color[2]);
    SendFloat(p, U_CUSTOM_PARAM, param);
}

void ShaderCtrl_cls::SetTextureStateCustom(int mode, int slot) { SendInt(P_CUSTOM0 + slot, U_TEXTURE_MODE, mode); }
