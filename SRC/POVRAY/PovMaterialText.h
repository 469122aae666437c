// The POV-Ray pieces of a material: texture placement, interior with refraction and media, finish
// options and normal patterns, written from the material's settings. The material (scene objects,
// particle types, drawn filter objects) hands its values over; the writers place the pieces.
#pragma once
#include <wx/string.h>

// The material settings its POV-Ray text reads, by key, with the keys' defaults.
struct PovMaterialSettings {
    float textureTranslate[3] = {0.f, 0.f, 0.f};  // "TextureTranslate="
    float textureScale[3] = {1.f, 1.f, 1.f};      // "TextureScale="
    float emission = 0.f;                         // "Emission="
    float absorption = 0.f;                       // "Absorption="
    float scattering = 0.f;                       // "Scattering="
    int samples = 4;                              // "Samples="
    // Constant colours (RGB) of the Emission, Absorption and Scattering curves.
    float mediaColor[3][3] = {{1.f, 1.f, 1.f}, {1.f, 1.f, 1.f}, {1.f, 1.f, 1.f}};
    float ior = 1.f;               // "IOR="
    int reflectType = 0;           // "ReflectType=": 0 no mirror, 1 mirror like, 2 metal like
    float reflectMin = 0.2f;       // "ReflectMin="
    float reflectMax = 0.5f;       // "ReflectMax="
    bool reflectFresnel = false;   // "ReflectFresnel="
    bool reflectConserve = false;  // "ReflectConserve="
    int normalPattern[2] = {0, 0};          // "NormalPattern0=", "NormalPattern1=": 0 none, 1 ... 11
    float normalDegree[2] = {0.3f, 0.3f};   // "NormalDegree0=", ...
    float normalScale[2] = {1.f, 1.f};      // "NormalScale0=", ...
};

class PovMaterialText_cls {
public:
    static constexpr int NORMAL_PATTERN_COUNT = 12;
    static const char* const msNormalPatternName[NORMAL_PATTERN_COUNT];

    static void GetStrPovTexGeometry(wxString& out, const PovMaterialSettings& m);
    static void GetStrPovMediaOptions(wxString& out, const PovMaterialSettings& m);
    static void GetStrPovInterior(wxString& out, const PovMaterialSettings& m);
    static void GetStrPovInteriorOptions(wxString& out, const PovMaterialSettings& m);
    static wxString GetStrPovFinishOptions(const PovMaterialSettings& m, bool emissive);
    static wxString GetStrPovNormalBase(const PovMaterialSettings& m, int i, const float scale[3]);
    // The normal block at the caller's indent; a single pattern ends with " }" and no line end.
    static wxString GetStrPovNormal(const PovMaterialSettings& m, int indent);
};
