// Finishes, pigments and textures that emulate the views' ambient, diffuse and specular material
// colours in POV-Ray; used by the particle macros, grids, meshes and the texture writers of the base.
#pragma once
#include <wx/string.h>

class PovMaterialColor_cls {
public:
    // Material colours are three RGBA colours: ambient, diffuse, specular.
    static void GetStrPovFinishIndividual(wxString& out, const wxString& tab, const float emission[3], float diffuse,
                                          float specular, float roughness, const wxString& tail);
    // The finish of one light component (0 ambient, 1 diffuse, 2 specular) with the given weight.
    static void GetStrPovTextureFinish(wxString& out, const wxString& tab, int component, float roughness,
                                       const wxString& finishExtra, const wxString& afterFinish, int value);
    // A metallic specular finish that folds the ambient light into its emission.
    static wxString GetStrPovTextureFinishAmbSp(float roughness, const float ambient[], const float specular[],
                                                const wxString& finishExtra, const wxString& afterFinish,
                                                bool unused = false);
    static wxString GetStrPovTextureFastColor(const wxString& tab, const float colors[3][4], float roughness,
                                              const wxString& finishExtra, const wxString& pigmentOverride,
                                              bool filterAlpha, bool noDiffuse, bool clrMod);
    // With clrMod the colour is tinted by the particle colour clrMod of the particle macros.
    static void GetStrPovMaterialColor(wxString& out, const float rgba[4], bool filterAlpha, bool clrMod = false);
    static wxString GetStrPovTextureGLColor(const wxString& tab, const float colors[3][4], float roughness,
                                            const wxString& finishExtra, const wxString& afterFinish,
                                            const wxString& pigmentOverride, bool filterAlpha, bool clrMod = false);
    // The GL-like texture with only the components tint names (ambient, diffuse, specular)
    // tinted by the particle colour clrMod.
    static wxString GetStrPovTextureGLColorTinted(const wxString& tab, const float colors[3][4], float roughness,
                                                  const wxString& finishExtra, const wxString& afterFinish,
                                                  bool filterAlpha, const bool tint[3]);
    static wxString GetStrPovTextureBase(const wxString& tab, const wxString& pigment, const wxString& finish,
                                         const wxString& closingExtra);
    static void GetStrPovTextureColorFilter(wxString& out, const wxString& tab, const float rgba[4]);
    // A texture image lit as the views light it (image pigment; ambient, diffuse, specular RGBA):
    // a declaration's body of two layers, without a name or a closing semicolon.
    static void GetStrPovTextureImageLit(wxString& out, const wxString& pigment, const float colors[3][4],
                                         float roughness, const wxString& finishExtra, const wxString& afterFinish,
                                         const wxString& closingExtra);
    static void GetStrPovMonoColor(wxString& out, const float rgba[4], int depth, const wxString& finish);
};
