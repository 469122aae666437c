// The one set of GLSL programs of the views: the built-in programs with their uniform locations
// and value caches, building at the first GL set-up, the smooth-clipping rebuild rule, values
// sent to many programs at once, per-draw program selection, and the three custom fragment
// programs (block "ShaderCtrl"). Reached through GLAttribute_cls::mspCShaderCtrl and the registry.
#pragma once
#include "APPEARANCE/ShaderBase.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class wxWindow;
class SceneObjTexture_cls;

class ShaderCtrl_cls : public ShaderBase_cls {
public:
    // Built-in programs, in the order of the program table.
    enum Program {
        P_BASIC_POINT, P_CIRCLE_POINT, P_CIRCLE_POINT_HQ, P_BASIC_LINE, P_GOURAUD, P_PHONG, P_TOON, P_OUTLINE,
        P_SCATTER, P_SCATTER_TGT, P_SPRITE, P_SPRITE_TGT, P_POBJECT_UC, P_SHADOW_VOLUME, P_SHADOW_VOLUME_OPT,
        P_PROJECTED_NORMAL, P_USE_NORMAL, P_USE_NORMAL_PS, P_USE_NORMAL_PS_TGT, P_BASE_COLOR, P_ALPHA_CLIP,
        P_BUILTIN_COUNT,
        P_CUSTOM0 = P_BUILTIN_COUNT, P_CUSTOM1, P_CUSTOM2, P_COUNT
    };
    // Uniform names of the programs.
    enum Uniform {
        U_POINT_SIZE, U_VIEWPORT, U_FOG_MODE, U_DISSOLVE_MODE, U_ENSEMBLE_A, U_ENSEMBLE_B, U_ENSEMBLE_C,
        U_BASE_DISTANCE, U_PROJ_INV11, U_PROJ_INV15, U_LIGHT_NUMBER, U_TEXTURE_IMAGE, U_TEXTURE_MODE,
        U_LIGHT_RECIEVE, U_USE_TEX_ALPHA, U_SHADOW_VOLUME_MODE, U_EDGE_THRESHOLD, U_BOLDNESS, U_SCATTER,
        U_CLIP_THRESHOLD, U_FACTOR_AMB, U_ASPECT_ANGLE_FACTOR, U_TEXTURE_IMAGE0, U_TEXTURE_IMAGE1, U_GAMMA,
        U_VERTEX, U_INDEX_LIST, U_INDEX_LIST_SIZE, U_COLOR, U_SHADOW_LENGTH, U_CULLING_SIDE, U_CUSTOM_COLOR,
        U_CUSTOM_PARAM, U_COUNT
    };
    struct ProgramInfo {
        int id;
        const char* vertex;
        const char* geometry;
        const char* fragment;
        unsigned long long uniforms;  // bit per Uniform
    };
    static const ProgramInfo msProgramTable[P_BUILTIN_COUNT];
    static const char* const msUniformNames[U_COUNT];

    bool mbInitialized = false;
    wxString mStrDefaultCustom = "//Custum Shader. Template is GL/CustomBase.frag";
    unsigned mCurrentProgram = 0;
    int mFogModeCache = -1;
    bool mbSmoothClipping = false;
    ConfItemList_cls mCConfList;
    ConfItemSTR_cls mCCustomString[3];
    ShaderItem_cls mCItems[P_COUNT];
    int mIDPointSize = -1, mIDSubIndex = -1, mIDTangent = -1;
    int mLocation[P_COUNT][U_COUNT];

    static bool msbSingleLightingMode;
    static int msSingleLightingIndex;
    // The cylinder glyph (128 vertices, 128 strip indices and their count) and the shadow colour
    // that the point-object program expands points into. They point at the glyph's own arrays
    // once the main object links them; until then at empty arrays here.
    static const float* mspPObjectVertex;
    static const int* mspPObjectIndexList;
    static const int* mspPObjectIndexListSize;
    static const float* mspPObjectColor;

    explicit ShaderCtrl_cls(const wxString& folder = "GL/");
    ShaderCtrl_cls(const ShaderCtrl_cls&) = delete;
    ShaderCtrl_cls& operator=(const ShaderCtrl_cls&) = delete;

    void SetToDefault();
    void Serialize(wxString& out) const;
    void ReadStrLine(std::wistream& stream, const wxString& line);

    // --- building
    void InitializeShader(wxWindow* parent, bool available);
    void CompileProgram(int program);
    void SetShaderParamIDs();
    bool IsBuilt(int program) const { return mCItems[program].mbBuilt; }
    void CompileCustomShader(wxWindow* parent, int slot);
    // Lets the user edit the text of a custom slot in the script and shader editor; true on OK
    // (the text, trailing white space removed, becomes the slot's). Defined with the windows.
    bool OpenCustomEditor(wxWindow* parent, int slot);

    // --- current program and shared values
    void UseProgram(ShaderItem_cls& item);
    void CloseShader();
    void EndShader(int);
    void ClearStatus() { mFogModeCache = -1; }
    int GetFogModeCode();
    static void GetProjInvFromProjection(const double* projection, float& projInv11, float& projInv15);
    void SetCommonShaderViewport(const int* viewport, float projInv11, float projInv15);
    void SetCommonShaderSetting(int useTexAlpha);
    void SetEnsembleShaderSetting(int pass);

    // --- per-draw selection
    void BeginBasicPointShader(float pointSize, bool fog, int dissolve);
    void BeginCircularPointShader(float pointSize, float baseDistance, bool fog, int dissolve);
    void BeginCircularPointHQShader(float pointSize, float baseDistance, bool fog, int dissolve);
    void BeginBasicLineShader(bool fog, int dissolve);
    void BeginScatterShader(bool fog, SceneObjTexture_cls* material, int lightNumber, const bool* lightReceive,
                            float scatter, float clipThreshold, int dissolve, bool target, float aspectAngleFactor);
    void BeginAlphaClipShader(SceneObjTexture_cls* material, int dissolve);
    void BeginAlphaClipShaderBasic();
    void BeginPSpriteShader(bool fog, float clipThreshold, int dissolve, bool target, float aspectAngleFactor);
    void BeginUseNormalPSShader(bool fog, int lightNumber, const bool* lightReceive, float clipThreshold, bool target,
                                float aspectAngleFactor, int dissolve);
    void BeginPObjectUCShader();
    void BeginShadowVolumeTriangleMeshOpt();
    void SetShaderParamShadowVolumeTriangleMeshOpt(float shadowLength, int cullingSide);
    void BeginShadowVolumeTriangleMesh();
    void BeginProjectedNormalShader();
    void BeginBaseColorShader();
    void SetBaseColorGamma(float g);
    void SetTextureState(int mode);
    void BeginShader(SceneObjTexture_cls* material, int lightNumber, bool pointObject);
    void SetShaderParamCustom(int slot, int lightNumber, int fogMode, const bool* lightReceive, const float* color,
                              float param);
    void SetTextureStateCustom(int mode, int slot);

    // --- cached uniform uploads to the current program
    void SendIntC(int program, int uniform, int value);
    void SendFloatC(int program, int uniform, float value);
    void SendLightC(int program, const bool* lightReceive);
    void SendInt(int program, int uniform, int value);
    void SendFloat(int program, int uniform, float value);
    void SendLight(int program, const bool* lightReceive);

private:
    struct Cache {
        bool intValid[U_COUNT];
        int intValue[U_COUNT];
        bool floatValid[U_COUNT];
        float floatValue[U_COUNT];
        bool lightValid;
        int lightValue[7];
    };
    Cache mCache[P_COUNT];
    void MarkStale(int program);
    void LookUpLocations(int program);
    // The common frame of the per-draw operations; false when nothing more is to be done.
    bool BeginFrame(int program, bool fogSwitch, bool whenBuilt, int& fog);
    void BuildLightArray(const bool* lightReceive, int* out) const;
    void ShowLog(wxWindow* parent, const wxString& caption);
};
