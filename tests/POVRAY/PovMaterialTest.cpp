// Material colour text (finishes, pigments, fast and GL-like textures, two-layer textures) and the
// material's own pieces (texture placement, interior and media, finish options, normal patterns):
// exact texts, the same bytes under a German locale.
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/ZSort.h"
#include "POVRAY/PovMaterialColor.h"
#include "POVRAY/PovMaterialText.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovSerialize.h"
#include "PovTestSupport.h"
#include <gtest/gtest.h>

namespace {
using MC = PovMaterialColor_cls;
using MT = PovMaterialText_cls;
using P = PovSerialize_cls;

// Row 0 feeds the emission, row 1 the pigment and row 2 the highlight. The fast texture divides by
// the diffuse colour, as POV-Ray tints emission and metallic highlights with the pigment: 0.2 /
// 0.5 = 0.4 and 0.3 / 0.5 = 0.6. With a pigment override nothing is divided: emission stays 0.2,
// and diffuse and specular become the lengths of their rows, 0.5 * sqrt(3) = 0.866025 and 0.3 *
// sqrt(3) = 0.519615.
const float kGrey[3][4] = {{0.2f, 0.2f, 0.2f, 1.f}, {0.5f, 0.5f, 0.5f, 1.f}, {0.3f, 0.3f, 0.3f, 1.f}};
// A zero diffuse colour cannot be a divisor. The fast texture then writes the ambient row
// undivided and a specular of 0, so the 0.3 of row 2 is not seen.
const float kBlackDiffuse[3][4] = {{0.2f, 0.1f, 0.f, 1.f}, {0.f, 0.f, 0.f, 1.f}, {0.3f, 0.3f, 0.3f, 1.f}};
// The diffuse alpha of 0.8 selects rgbt with a transmit of 1 - 0.8 = 0.2. The three flags that end
// a fast texture call switch on, in order, the FilterAlpha factor, a diffuse of 0, and the clrMod
// product. A transparent colour is multiplied by the whole of clrMod, an opaque one by its x, y
// and z.
const float kFilter[3][4] = {{0.2f, 0.2f, 0.2f, 1.f}, {0.5f, 0.5f, 0.5f, 0.8f}, {0.3f, 0.3f, 0.3f, 1.f}};
// Input for the two-layer textures. The diffuse alpha 0.75 reaches the filter layer as 0.5, with
// transmit 1 - 0.5. Specular components below 0.01 are raised to 0.01, both in that layer and as
// divisors: emission is 2 * 0.1 / 0.01 = 20 for red and blue and 2 * 0.1 / 0.5 = 0.4 for green.
const float kSpec[3][4] = {{0.1f, 0.1f, 0.1f, 1.f}, {0.5f, 0.5f, 0.5f, 0.75f}, {0.f, 0.5f, 0.005f, 1.f}};

PovMaterialSettings Mat(void (*edit)(PovMaterialSettings&))
{
    PovMaterialSettings m;
    edit(m);
    return m;
}

// The MT writers append to the string they are given, so these helpers start from an empty one.
// Texture placement writes the reciprocal of the scale, 2 to 0.5 and 4 to 0.25, and a scale of 0
// counts as 1. The translate line comes before the scale line, and POV-Ray applies transforms in
// the order written.
wxString Geometry(const PovMaterialSettings& m)
{
    wxString s;
    MT::GetStrPovTexGeometry(s, m);
    return s;
}
// Media text is asked for directly, without the interior around it. The second samples number is
// four times the first, 4,16 by default and 2,8 for samples = 2; row 2 of mediaColor tints the
// scattering.
wxString Media(const PovMaterialSettings& m)
{
    wxString s;
    MT::GetStrPovMediaOptions(s, m);
    return s;
}
// The default material gives no interior, and an ior alone gives one without hollow. With a medium
// hollow is added, which POV-Ray needs to show media inside a solid.
wxString Interior(const PovMaterialSettings& m)
{
    wxString s;
    MT::GetStrPovInterior(s, m);
    return s;
}

// The sphere macro of a particle type whose material is set through the type's own settings.
wxString TypeMacro(std::initializer_list<const char*> lines)
{
    GLAttribute_cls a(nullptr, 0);
    a.mCDrawType.mValue = GLAttribute_cls::DRAW_SPHERE;
    a.mCRadiusType.mValue = 1;
    // A key that is not read ends the helper with its own text, so a renamed setting fails the
    // comparison by name instead of leaving a default in place. This return comes before the
    // static links are set, so it has nothing to undo.
    for (const char* l : lines)
        if (!a.mCConfItemList.ReadStrLineAll(l))
            return wxString("unknown key: ") + l;
    DrawOption_cls option;
    ZSortOrder_cls order;
    // Both static pointers now lead to locals of this function. They must be cleared before it
    // returns, or later code that reads them would follow dangling pointers; a new return between
    // here and the resets would have to clear them too.
    GLAttribute_cls::mspCDrawOptionLink = &option;
    GLDrawBillboard_cls::mspIndexAndZ = &order;
    PovRayCtrl_cls c;
    // Photons are off by default and then write nothing, so this line brings the photons block
    // into the macro text.
    c.ReadStrLine("PovPhotonsType=1");
    // Only slot 0 holds an attribute; the null slots give no macro, so the expected text is SP0
    // alone.
    GLAttribute_cls* attrs[4] = {&a, nullptr, nullptr, nullptr};
    wxString s;
    c.GetStrPovParticleMacros(s, 0.0, attrs);
    GLAttribute_cls::mspCDrawOptionLink = nullptr;
    GLDrawBillboard_cls::mspIndexAndZ = nullptr;
    return s;
}

// The two particle macro cases go through the controller: set beside the empty key list, the
// material keys add the reflection, normal, no_shadow and interior text and switch photon target
// and refraction on.
const std::vector<povtest::TextCase>& Cases()
{
    // GetStrPovTextureFinish puts the strength in emission for component 0, in diffuse for 1 and
    // in specular for 2, with the other two at 0 and roughness written for 2 alone. Component 3
    // leaves the braces empty and even drops the extra options, yet the text after the brace is
    // still added.
    static const std::vector<povtest::TextCase> cases = {
        {"finish individual", [] { wxString s; const float e[3] = {0, 0, 0};
             MC::GetStrPovFinishIndividual(s, "\t", e, 2.f, 0.f, 0.f, " T"); return s; },
         "\tfinish { emission <0.000,0.000,0.000> diffuse 2.000 specular 0.000 metallic roughness 0.000 T}"},
        {"finish component 3", [] { wxString s; MC::GetStrPovTextureFinish(s, "\t", 3, 0.024336f, " X", " AF", 2); return s; },
         "\tfinish { } AF"},
        {"finish component 0", [] { wxString s; MC::GetStrPovTextureFinish(s, "", 0, 0.024336f, " X", "", 3); return s; },
         "finish { emission 3 diffuse 0 specular 0 X}"},
        {"finish component 1", [] { wxString s; MC::GetStrPovTextureFinish(s, "", 1, 0.024336f, "", "", 1); return s; },
         "finish { emission 0 diffuse 1 specular 0}"},
        {"finish component 2", [] { wxString s; MC::GetStrPovTextureFinish(s, "", 2, 0.024336f, " X", "", 3); return s; },
         "finish { emission 0 diffuse 0 specular 3 metallic roughness 0.024336 X}"},
        {"ambient in specular finish, no specular", [] { const float a[3] = {0.2f, 0.2f, 0.2f}, sp[3] = {0, 0, 0};
             // Emission is 2 * 0.2 / (0 + 0.002) = 200: the small term keeps a zero specular
             // colour from dividing by zero. The GL texture map shows the same sum with specular
             // 0.3, 0.4 / 0.302 = 1.3245. Its finishes use strength 2 because the average of two
             // textures halves each.
             return MC::GetStrPovTextureFinishAmbSp(0.024336f, a, sp, "", " N"); },
         "finish { emission rgb <200.0000,200.0000,200.0000> diffuse 0 specular 2 metallic roughness 0.024336 } N"},
        {"material colour", [] { wxString s; const float c[4] = {0.7f, 0.7f, 0.7f, 1.f}; MC::GetStrPovMaterialColor(s, c, false); return s; },
         "pigment { rgb <0.7000,0.7000,0.7000>}"},
        {"fast, black diffuse", [] { return MC::GetStrPovTextureFastColor("", kBlackDiffuse, 0.024336f, "", "", false, false, false); },
         "\tpigment {rgb <0.0000,0.0000,0.0000>}\n"
         "\tfinish { emission <0.2000,0.1000,0.0000> diffuse 1.000000 specular 0.000000 metallic roughness 0.024336}\n"},
        {"fast, filter alpha", [] { return MC::GetStrPovTextureFastColor("\t", kFilter, 0.024336f, " E", "", true, false, false); },
         "\t\tpigment {rgbt <0.500000,0.500000,0.500000,1-0.800000*FilterAlpha>}\n"
         "\t\tfinish { emission <0.4000,0.4000,0.4000> diffuse 1.000000 specular 0.600000*FilterAlpha  metallic roughness 0.024336 E}\n"},
        {"fast, transparent, colour modulation, no diffuse", [] { return MC::GetStrPovTextureFastColor("", kFilter, 0.5f, "", "", false, true, true); },
         "\tpigment {rgbt <0.5000,0.5000,0.5000,0.2000>* clrMod}\n"
         "\tfinish { emission <0.4000,0.4000,0.4000> diffuse 0.000000 specular 0.600000 metallic roughness 0.500000}\n"},
        {"fast, opaque, colour modulation by the rgb of clrMod", [] { return MC::GetStrPovTextureFastColor("", kGrey, 0.5f, "", "", false, false, true); },
         "\tpigment {rgb <0.5000,0.5000,0.5000>*<clrMod.x,clrMod.y,clrMod.z>}\n"
         "\tfinish { emission <0.4000,0.4000,0.4000> diffuse 1.000000 specular 0.600000 metallic roughness 0.500000}\n"},
        {"fast, pigment override", [] { return MC::GetStrPovTextureFastColor("", kGrey, 0.5f, "", "image_map { png \"a.png\"}", false, false, false); },
         "\tpigment {image_map { png \"a.png\"}}\n"
         "\tfinish { emission <0.2000,0.2000,0.2000> diffuse 0.866025 specular 0.519615 metallic roughness 0.500000}\n"},
        {"GL texture map", [] { return MC::GetStrPovTextureGLColor("", kGrey, 0.024336f, " E", " N", "", false); },
         "\taverage\n\ttexture_map {\n"
         "\t\t[pigment { rgb <0.5000,0.5000,0.5000>} finish { emission 0 diffuse 2 specular 0 E} N]\n"
         "\t\t[pigment { rgb <0.3000,0.3000,0.3000>} finish { emission rgb <1.3245,1.3245,1.3245> diffuse 0 specular 2 metallic roughness 0.024336  E} N]\n"
         "\t}\n"},
        {"texture base", [] { return MC::GetStrPovTextureBase("\t", "rgb 1", "\tfinish {}", "C"); },
         "\ttexture {\n\t\tpigment {rgb 1}\n\t\tfinish {}\n\tC\n\t}\n"},
        {"colour filter", [] { wxString s; const float c[4] = {0.5f, 0.25f, 1.f, 0.75f}; MC::GetStrPovTextureColorFilter(s, "", c); return s; },
         "texture { pigment { rgbft <0.500,0.250,1.000,0.750,0.250>}}\n"},
        {"mono colour", [] { wxString s; const float c[4] = {1, 0, 0, 1}; MC::GetStrPovMonoColor(s, c, 1, ""); return s; },
         "\t\tpigment{ rgb <1.000,0.000,0.000>}\n\t}\n"},
        {"mono colour with finish", [] { wxString s; const float c[4] = {1, 0, 0, 0.5f}; MC::GetStrPovMonoColor(s, c, 0, "phong 1"); return s; },
         "\tpigment{ rgbt <1.000,0.000,0.000,0.500>}\n\tfinish {phong 1}\n}\n"},
        {"texture fast", [] { wxString s; P::GetStrPovTextureColor(s, "", true, kGrey, 0.5f, "C", "", "N", "", false, false, false); return s; },
         "texture {\n\tpigment {rgb <0.5000,0.5000,0.5000>}\n"
         "\tfinish { emission <0.4000,0.4000,0.4000> diffuse 1.000000 specular 0.600000 metallic roughness 0.500000}\nNC\n}\n"},
        {"texture diffuse two layers", [] { wxString s; P::GetStrPovTextureDiffuse(s, "rgb 1", kSpec, "", ""); return s; },
         "texture {\n\tpigment {rgb 1}\n\tfinish { emission <0.000,0.000,0.000> diffuse 2.000 specular 0.000 metallic roughness 0.0243}\n}\n"
         "texture { pigment { rgbft <0.500,0.500,0.500,0.500,0.500>}}\n"},
        {"texture ambient specular two layers", [] { wxString s; P::GetStrPovTextureAmbientSpecular(s, "rgb 1", kSpec, "", ""); return s; },
         "texture {\n\tpigment {rgb 1}\n\tfinish { emission <20.000,0.400,20.000> diffuse 0.000 specular 2.000 metallic roughness 0.0243}\n}\n"
         "texture { pigment { rgbft <0.010,0.500,0.010,1.000,0.000>}}\n"},
        // The material's own pieces.
        {"geometry default", [] { return Geometry(PovMaterialSettings()); }, ""},
        {"geometry scale", [] { return Geometry(Mat([](PovMaterialSettings& m) { m.textureScale[0] = 2; m.textureScale[1] = 4; })); },
         "\tscale <0.50000000,0.25000000,1.00000000>\n"},
        {"geometry translate", [] { return Geometry(Mat([](PovMaterialSettings& m) { m.textureTranslate[2] = -0.5f; m.textureScale[1] = 0; })); },
         "\ttranslate <0.00000000,0.00000000,-0.50000000>\n\tscale <1.00000000,1.00000000,1.00000000>\n"},
        {"media emission", [] { return Media(Mat([](PovMaterialSettings& m) { m.emission = 0.5f; })); },
         "\t\tmedia{\n\t\t\temission 0.500000*<1.000,1.000,1.000>\n\t\t\tmethod 3\n\t\t\tsamples 4,16\n\t\t}\n"},
        {"media scattering", [] { return Media(Mat([](PovMaterialSettings& m) { m.scattering = 0.2f; m.mediaColor[2][1] = 0.5f; })); },
         "\t\tmedia{\n\t\t\tscattering { 1, 0.200000*<1.000,0.500,1.000>}\n\t\t\tmethod 3\n\t\t\tsamples 4,16\n\t\t}\n"},
        {"interior none", [] { return Interior(PovMaterialSettings()); }, ""},
        {"interior ior", [] { return Interior(Mat([](PovMaterialSettings& m) { m.ior = 1.5f; })); },
         "\tinterior {\n ior 1.500000\t}\n"},
        {"interior media", [] { return Interior(Mat([](PovMaterialSettings& m) { m.ior = 1.33f; m.absorption = 2; m.samples = 2; })); },
         "\tinterior {\n ior 1.330000\t\tmedia{\n\t\t\tabsorption 2.000000*<1.000,1.000,1.000>\n\t\t\tmethod 3\n\t\t\tsamples 2,8\n\t\t}\n\t}\n\thollow\n"},
        {"finish options metal", [] { return MT::GetStrPovFinishOptions(Mat([](PovMaterialSettings& m) {
             // The fresnel switch writes inside the reflection braces, conserve_energy after them.
             // Type 1 in the next case differs by having no metallic.
             m.reflectType = 2; m.reflectFresnel = true; m.reflectConserve = true; }), false); },
         " reflection{0.200000,0.500000 metallic 1 fresnel on} conserve_energy"},
        {"finish options mirror, conserve", [] { return MT::GetStrPovFinishOptions(Mat([](PovMaterialSettings& m) {
             m.reflectType = 1; m.reflectConserve = true; }), false); },
         " reflection{0.200000,0.500000} conserve_energy"},
        {"finish options emissive", [] { return MT::GetStrPovFinishOptions(PovMaterialSettings(), true); },
         " diffuse 0 specular 0 emission 1"},
        {"finish options none", [] { return MT::GetStrPovFinishOptions(PovMaterialSettings(), false); }, ""},
        {"normal base", [] { const float s[3] = {1, 1, 1};
             // The three scale factors come in as an argument; the material supplies pattern 3,
             // written as bumps, and the default degree of 0.3.
             return MT::GetStrPovNormalBase(Mat([](PovMaterialSettings& m) { m.normalPattern[0] = 3; }), 0, s); },
         "bumps 0.300000 scale <1.0000,1.0000,1.0000>"},
        {"normal two", [] { return MT::GetStrPovNormal(Mat([](PovMaterialSettings& m) {
             // Two patterns need an averaged normal_map, each with weight 1.00, so both count
             // equally. The scale of 0.5 reaches only the second entry, and the final argument 1
             // is the number of leading tabs.
             m.normalPattern[0] = 3; m.normalPattern[1] = 8; m.normalScale[1] = 0.5f; }), 1); },
         "\tnormal {\n\t\taverage\n\t\t\tnormal_map {\n"
         "\t\t\t\t[ 1.00 bumps 0.300000 scale <1.0000,1.0000,1.0000> ]\n"
         "\t\t\t\t[ 1.00 dents 0.300000 scale <0.5000,0.5000,0.5000> ]\n"
         "\t\t\t}\n\t}\n"},
        {"normal second only", [] { return MT::GetStrPovNormal(Mat([](PovMaterialSettings& m) {
             // With slot 0 unset, slot 1 is written straight into the normal block, with no map
             // around it, and its degree of 0.5 replaces the 0.3. Pattern 11 comes out as a
             // function; 12, in the last case, gives no text at all.
             m.normalPattern[1] = 11; m.normalDegree[1] = 0.5f; }), 0); },
         "normal {\n\tfunction { f_ridged_mf(x, y, z, 0.07, 2.2,  7, 0.6, 0.9, 1) } 0.500000 scale <1.0000,1.0000,1.0000> }"},
        {"particle macro with its material", [] { return TypeMacro({"SEQ0TYPE0ReflectType=2", "SEQ0TYPE0ReflectConserve=1",
             "SEQ0TYPE0NormalPattern1=4", "SEQ0TYPE0IOR=1.5", "SEQ0TYPE0TransmitType=1", "SEQ0TYPE0Alpha=0.5",
             "SEQ0TYPE0PhotonTarget=1", "SEQ0TYPE0CastShadow=0"}); },
         "#macro SP0(VPos)\nsphere{ <0,0,0>,0.001000\n\ttexture {\n\t\tpigment {rgb <0.7000,0.7000,0.7000>}\n"
         "\t\tfinish { emission <0.2857,0.2857,0.2857> diffuse 1.000000 specular 1.000000 metallic roughness 0.024336"
         " reflection{0.200000,0.500000 metallic 1} conserve_energy}\n"
         "\t\tnormal {\n\t\tbrick 0.300000 scale <1.0000,1.0000,1.0000> }\t}\n"
         "\ttranslate VPos* <1.000000,1.000000,1.000000>\n\tscale <1.000000,1.000000,1.000000>\tno_shadow\n"
         "\tinterior {\n ior 1.500000\t}\n\tphotons{ target on reflection on refraction on collect off }\n}\n#end\n"},
        {"particle macro, default material", [] { return TypeMacro({}); },
         "#macro SP0(VPos)\nsphere{ <0,0,0>,0.001000\n\ttexture {\n\t\tpigment {rgb <0.7000,0.7000,0.7000>}\n"
         "\t\tfinish { emission <0.2857,0.2857,0.2857> diffuse 1.000000 specular 1.000000 metallic roughness 0.024336}\n"
         "\t}\n\ttranslate VPos* <1.000000,1.000000,1.000000>\n\tscale <1.000000,1.000000,1.000000>"
         "\tphotons{ target off reflection on refraction off collect off }\n}\n#end\n"},
        {"normal none", [] { return MT::GetStrPovNormal(Mat([](PovMaterialSettings& m) { m.normalPattern[0] = 12; }), 0); }, ""},
    };
    return cases;
}
}  // namespace

TEST(PovMaterial, ExactTexts) { povtest::ExpectTexts(Cases()); }

TEST(PovMaterial, SameBytesUnderGermanLocale) { povtest::ExpectSameUnderGermanLocale(Cases()); }
