// The exposure pass of the views' image stage: input levels, gamma, hue rotation and saturation,
// applied by a GLSL program while the frame-buffer images are gathered into the final picture.
// Main_cls owns it; the views call Initialize, Begin and End; ExposureGUI_cls is its panel.
#pragma once
#include "APPEARANCE/ShaderBase.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <wx/string.h>

class ExposureGUI_cls;
class wxWindow;

class Exposure_cls {
public:
    ShaderBase_cls mCShaderBase;
    ExposureGUI_cls* mpCGUI = nullptr;
    ConfItemList_cls mCConfList;
    ConfItemDOUBLEARRAY_cls mCLevel;
    ConfItemFLOAT_cls mCGamma;
    ConfItemINT_cls mCHueOffset;
    ConfItemINT_cls mCSaturation;
    float mfAlpha = 1.0f;
    int mBlendMode = 0;
    enum { U_TEXTURE, U_LEVEL_MIN, U_LEVEL_MAX, U_EXPOSURE, U_GAMMA, U_HUE, U_SATURATION, U_ALPHA, U_BLEND, U_COUNT };
    int mLocation[U_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    ShaderItem_cls mCShader;

    Exposure_cls();
    ~Exposure_cls();
    Exposure_cls(const Exposure_cls&) = delete;
    Exposure_cls& operator=(const Exposure_cls&) = delete;

    void InstantiateGUI(wxWindow* parent);
    // The views call this when they set up GL and shaders, with whether GLSL programs work.
    void Initialize(wxWindow* parent, bool usable);
    // Around the drawing of each gathered texture; g is the scene clock's ensemble gamma.
    void Begin(float g);
    void End();
    bool IsActive() const { return mCShaderBase.mbAvailable; }
    bool IsDefault() const;
    // The warning a view in direct display mode draws when the settings are not the defaults.
    wxString GetDirectModeWarning() const;
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(const wxString& line);
};
