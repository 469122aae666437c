// The generated POV-Ray text rendered by the real POV-Ray 3.7: every texture form, lights, global
// settings and focal blur in one scene; the particle macros with each line form, every "Classify="
// value, an empty draw order and one of a single particle; and an option file of the format and
// radiosity settings. A run passes when POV-Ray exits 0, reports no parse error or warning and
// writes the image.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "ChildProcess.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/ZSort.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/SnapData.h"
#include "POVRAY/PovFocalBlur.h"
#include "POVRAY/PovLightText.h"
#include "POVRAY/PovMaterialColor.h"
#include "POVRAY/PovMaterialText.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovPhotons.h"
#include "POVRAY/PovRadiosity.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRender.h"
#include "POVRAY/ThreadSPString.h"
#include "PovTestSupport.h"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {
using P = PovSerialize_cls;
using MC = PovMaterialColor_cls;
using MT = PovMaterialText_cls;
using povtest::Std;

// mkdtemp replaces the six X characters in the local array with a unique suffix and creates the
// directory. On failure the result is an empty string, so callers assert that it is not empty
// before they build any path from it.
std::string MakeDir()
{
    char tmpl[] = "/tmp/p3povXXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

// Binary mode keeps the bytes unchanged, which matters because a PNG is copied through this
// function as well as scene text. A file that cannot be opened is not reported here; it shows up
// as a failed POV-Ray run.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// A file that cannot be opened gives an empty string, so a missing log and an empty log look the
// same to the caller.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs POV-Ray on one scene (or an option file) in dir; returns an empty text on success, else
// what went wrong with the log's tail.
std::string Render(const std::string& dir, const std::string& name, const std::string& input,
                   const std::vector<std::string>& extra = {})
{
    // The names are relative because the process is started in dir. The picture is only 64 by 48
    // to keep the run short, -D and -P turn off the preview window and the final pause, and +GA
    // copies all of the console streams into the log that is read below.
    std::vector<std::string> argv = {"/usr/bin/povray", input, "+W64", "+H48", "-D", "-P", "+WT2",
                                     "+GA" + name + ".log"};
    // An option file gets neither an output name nor the PNG switch, because it has to supply the
    // output itself. The image is still looked for as name + ".png", so its settings must lead to
    // that file.
    if (input.rfind(".pov") != std::string::npos) {
        argv.push_back("+O" + name + ".png");
        argv.push_back("+FN");
    }
    argv.insert(argv.end(), extra.begin(), extra.end());
    const pid_t pid = testproc::Spawn(argv, dir);
    if (pid < 0) return "cannot start povray";
    testproc::ChildGuard guard(pid);
    const int status = guard.Wait(120000);
    // Read after the wait, since the log is complete only once the process has ended.
    const std::string log = ReadFile(dir + "/" + name + ".log");
    std::string why;
    // Problems are gathered instead of returning at the first one, so one message can hold the
    // exit status, the log's errors and a missing image together.
    if (status != 0) why += "exit status " + std::to_string(status) + "; ";
    why += povtest::PovLogProblems(log);
    struct stat st;
    // A file of zero bytes counts as no image, so a file that was opened but never filled does not
    // pass.
    if (stat((dir + "/" + name + ".png").c_str(), &st) != 0 || st.st_size == 0) why += "no image; ";
    // At most the last 3000 characters are kept: a log of 5000 starts at offset 2000, a shorter
    // one at 0. The size test is needed because the unsigned subtraction would wrap round for a
    // short log.
    if (!why.empty()) why += "\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    return why;
}


// The camera is fixed text with the controller's focal blur lines put inside the braces. It must
// be called again after a setting changes, because the returned string does not follow c.
std::string Camera(const PovRayCtrl_cls& c)
{
    // These numbers must agree with the camera text below. From (0,-10,2) the origin lies along
    // (0,1,-0.2), and (0,0.2,1) is at a right angle to that: 0.2 - 0.2 = 0.
    const PositionAndDirection_cls pose(0, -10, 2, 0, 0, 0, 0, 1, -0.2, 0, 0.2, 1, 1, 0, 0);
    return "camera {\n\tlocation <0,-10,2>\n\tsky <0,0,1>\n\tlook_at <0,0,0>\n" +
           Std(c.mpCFocalBlur->GetPovStrFocalBlur(pose, Position_cls(), 10)) + "}\n";
}

// The scene head the export writes: version, includes, global settings and background.
std::string Head(const PovRayCtrl_cls& c) { return Std(c.GetStrPovGlobal("rgb<0,0,0>")); }

// One light of each kind is written, with the first left at its default type. The point light
// serves as the base that the spot and the cylinder light are copied from.
std::string Lights()
{
    std::string s;
    PovLightSettings l;
    // The three components form a vector of about unit length: 0.25 + 0.25 + 0.5 = 1.
    l.position[0] = 0.5;
    l.position[1] = -0.5;
    l.position[2] = 0.7071;
    l.lightArea = true;
    l.lightAreaSize = 0.002f;
    l.lightAreaQuality = 2;
    s += Std(PovLightText_cls::GetStrPovLight(l));
    PovLightSettings p;
    p.type = PovLightSettings::POINT_LIGHT;
    p.position[1] = -5;
    p.position[2] = 5;
    p.fade = 2;
    p.fadeDistance = 4;
    p.drawObject = true;
    p.strength = 0.5;
    s += Std(PovLightText_cls::GetStrPovLight(p));
    // The copy keeps the point light's place, fade distance, drawn object and strength; just the
    // type, direction, shadow and fade power are changed.
    PovLightSettings spot = p;
    spot.type = PovLightSettings::SPOT_LIGHT;
    spot.direction[1] = -1;
    spot.castShadow = false;
    spot.fade = 1;
    s += Std(PovLightText_cls::GetStrPovLight(spot));
    // Copied from p and not from spot, so the fade of 2 and p's own shadow setting hold here. The
    // tiny strength checks that a small number still gives text POV-Ray accepts.
    PovLightSettings cyl = p;
    cyl.type = PovLightSettings::CYLINDER_LIGHT;
    cyl.strength = 0.0004;
    s += Std(PovLightText_cls::GetStrPovLight(cyl));
    return s;
}

// The body goes inside the sphere's braces, so it must be complete textures, interiors or photon
// blocks. With a radius of 0.8 and centres 2 apart, neighbouring spheres keep a gap of 0.4.
std::string Sphere(double x, double z, const wxString& body)
{
    return "sphere { <" + std::to_string(x) + ",0," + std::to_string(z) + ">, 0.8\n" + Std(body) + "}\n";
}
}  // namespace

TEST(ToolPovRay, TexturesLightsAndGlobalSettings)
{
    const std::string dir = MakeDir();
    ASSERT_FALSE(dir.empty());
    PovRayCtrl_cls c;
    for (const char* l : {"PovRadiosityType=1", "PovPhotonsType=1", "PovFocalBlur=1", "PovFocalBlurScale=2",
                          "PovFocusLocationType=3", "PovFocusDistance=10", "PovFocalBlurQuality=0"})
        c.ReadStrLine(l);
    // Material pieces: reflection, normal patterns, texture placement, media with refraction.
    PovMaterialSettings metal;
    // The three materials take different paths through the text functions: this one has a single
    // normal pattern with scaling and shifting, the second a pair of patterns, and the third
    // refraction with media.
    metal.reflectType = 2;
    metal.reflectFresnel = true;
    metal.reflectConserve = true;
    metal.normalPattern[0] = 3;
    metal.textureScale[0] = 2;
    metal.textureTranslate[1] = 0.5f;
    PovMaterialSettings two;
    // Both pattern slots are filled because this material is later passed to GetStrPovNormal with
    // a count of 2, while metal is passed with 1.
    two.normalPattern[0] = 8;
    two.normalPattern[1] = 11;
    two.reflectType = 1;
    PovMaterialSettings media;
    media.ior = 1.33f;
    media.emission = 0.3f;
    media.absorption = 0.5f;
    media.scattering = 0.2f;
    media.samples = 2;
    // Just the middle row has an alpha below 1. That row is used again on its own for the mono
    // colour and the colour filter further down.
    const float colours[3][4] = {{0.1f, 0.1f, 0.2f, 1}, {0.8f, 0.3f, 0.2f, 0.7f}, {0.5f, 0.5f, 0.5f, 1}};
    const float black[3][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // The source directory macro is joined to the path as adjacent string literals, so it must be
    // defined as a quoted string.
    WriteFile(dir + "/tex.png", ReadFile(P3_SOURCE_DIR "/Texture/ParticleA.png"));
    wxString imageMap;
    // Named as the views read it (here by its full name); POV-Ray runs in dir, its working folder.
    c.mCPathPovWork.mStr = wxString::FromUTF8(dir);
    // The pigment text is made once and used by two spheres, one with the fast texture and one
    // with the texture map.
    P::GetStrPovPigmentImageMap(imageMap, wxString::FromUTF8(dir + "/tex.png"), true, false, 1, 0.5f, 2.2f);

    std::string s = Head(c);
    // In the particle macros FilterAlpha is a parameter. These spheres stand outside any macro, so
    // the names used by the filtered and modulated textures are declared by hand, and before the
    // first sphere, or the scene would not parse.
    s += "#declare FilterAlpha = 0.6;\n#declare clrMod = <1,0.5,0.5,1>;\n";
    s += Camera(c) + Lights();
    wxString t;
    // Fast texture with finish options, texture placement and a normal.
    wxString geometry;
    MT::GetStrPovTexGeometry(geometry, metal);
    P::GetStrPovTextureColor(t, "\t", true, colours, 0.024336f, geometry, MT::GetStrPovFinishOptions(metal, false),
                             MT::GetStrPovNormal(metal, 1), wxString(), false, false, false);
    s += Sphere(-4, 0, t);
    // The text functions append to t. Without this clear the next sphere would also carry the
    // textures of the one before, and one form could hide a mistake in another.
    t.clear();
    // Fast, filter alpha, colour modulation, no diffuse, emissive.
    P::GetStrPovTextureColor(t, "\t", true, colours, 0.1f, wxString(), MT::GetStrPovFinishOptions(two, true),
                             wxString(), wxString(), true, true, true);
    s += Sphere(-2, 0, t);
    t.clear();
    // Fast with an image map as pigment; black colours (zero diffuse length).
    P::GetStrPovTextureColor(t, "\t", true, black, 0.1f, wxString(), wxString(), wxString(), imageMap, false, false, false);
    s += Sphere(0, 0, t);
    t.clear();
    // GL-emulating texture map with two averaged normal patterns and an image map.
    P::GetStrPovTextureColor(t, "\t", false, colours, 0.024336f, wxString(), MT::GetStrPovFinishOptions(two, false),
                             MT::GetStrPovNormal(two, 2), wxString(), true, false, false);
    s += Sphere(2, 0, t);
    t.clear();
    P::GetStrPovTextureColor(t, "\t", false, colours, 0.024336f, wxString(), wxString(), wxString(), imageMap, false, false, false);
    s += Sphere(4, 0, t);
    t.clear();
    // Two-layer textures.
    P::GetStrPovTextureDiffuse(t, "rgb <1,1,0.5>", colours, MT::GetStrPovFinishOptions(metal, false), "normal { bumps 0.3 }");
    // The second row sits at z = 2, directly above the first.
    s += Sphere(-4, 2, t);
    t.clear();
    P::GetStrPovTextureAmbientSpecular(t, "rgb <1,1,0.5>", colours, wxString(), wxString());
    s += Sphere(-2, 2, t);
    t.clear();
    // Mono colour with a finish, a colour filter layer.
    t = "texture {\n";
    // Just the opening of the texture is written by hand. Its closing brace has to come from the
    // called functions, since Sphere adds no more than the sphere's own brace.
    MC::GetStrPovMonoColor(t, colours[1], 0, "phong 1");
    MC::GetStrPovTextureColorFilter(t, "\t", colours[1]);
    s += Sphere(0, 2, t);
    t.clear();
    // Media with refraction in a transparent object, with photon switches.
    t = "\ttexture { pigment { rgbt <1,1,1,0.9> } }\n";
    MT::GetStrPovInterior(t, media);
    // The photon switches belong to the object and not to its texture, so they are appended after
    // the texture has been closed.
    c.GetStrPovPhotonSetting(t, 0.1, 0.2, 0.5, true, true);
    s += Sphere(2, 2, t);
    t.clear();
    // Tube macros in both forms.
    wxString tubes;
    // The macro text depends on the line type set in c. It must stand in the scene before the
    // first TUBE call, because POV-Ray knows a macro only after its definition.
    c.GetPovMacroTubeColor(tubes);
    s += Std(tubes);
    s += "object { TUBEFIN(<3,0,2>, <5,0,2>, 0.1) pigment { rgb 1 } }\n";
    // The coloured tube macros take a finish and a normal as arguments, which are passed here as
    // declared names.
    s += "#declare TF = finish { phong 1 }\n#declare TN = normal { bumps 0.5 }\n";
    s += "object { TUBECLR(<3,0,3>, <5,0,3>, 0.1, rgb <1,0,0>, TF) }\n";
    s += "object { TUBEFINCLRN(<3,0,4>, <5,0,4>, 0.1, rgb <1,0,0>, TF, TN) }\n";
    WriteFile(dir + "/scene.pov", s);
    // An empty string means success. On failure the whole scene is printed too, so the log's line
    // numbers can be looked up.
    EXPECT_EQ(Render(dir, "scene", "scene.pov"), "") << s;

    // The open tube form.
    c.ReadStrLine("PovLineType=1");
    tubes.clear();
    c.GetPovMacroTubeColor(tubes);
    // A second scene is built from the start, with the head, camera and lights generated again
    // from c and the tubes now in their open form.
    std::string open = Head(c) + Camera(c) + Lights() + Std(tubes);
    open += "object { TUBE(<0,0,0>, <1,0,0>, 0.1) pigment { rgb 1 } }\n";
    open += "#declare TF = finish { phong 1 }\n#declare TN = normal { bumps 0.5 }\n";
    open += "object { TUBECLR(<0,0,2>, <1,0,2>, 0.1, rgb <1,0,0>, TF) }\n";
    open += "object { TUBEFINCLRN(<0,0,1>, <1,0,1>, 0.1, rgb <1,0,0>, TF, TN) }\n";
    WriteFile(dir + "/open.pov", open);
    EXPECT_EQ(Render(dir, "open", "open.pov"), "") << open;

    // The option file of the format and radiosity settings, read by POV-Ray itself.
    for (const char* l : {"PovDisplay=0", "PovAntialias=1", "PovJitter=1", "PovOutputFomat=0", "PovRadiosityType=2",
                          "PovRadiosityReuse=1", "PovRadHighReproduce=1", "PovFocalBlur=0"})
        c.ReadStrLine(l);
    // The head and camera are written again after the settings above, so that the scene and the
    // option file describe the same state of c.
    WriteFile(dir + "/opt.pov", Head(c) + Camera(c) + Lights() + "sphere { 0, 1 pigment { rgb 1 } }\n");
    // Render passes nothing but opt.ini, so the names opt.pov and opt.png have to come out of this
    // text. They can be derived from the path given here, which is why the three files share one
    // base name.
    const std::string ini = Std(c.mpCFormat->GetStrPovFormat(dir + "/opt.ini", 0)) + Std(c.mpCRadiosity->GetStrPovIni());
    WriteFile(dir + "/opt.ini", ini);
    // The size and display switches follow the option file on the command line, and POV-Ray lets
    // later options win, so this run stays small and opens no window.
    EXPECT_EQ(Render(dir, "opt", "opt.ini"), "") << ini;
    std::string rm = "rm -rf '" + dir + "'";
    // The directory stays for inspection when something failed or when P3_KEEP_POV is set, even to
    // an empty value, since only the variable's presence is tested.
    if (!::testing::Test::HasFailure() && !std::getenv("P3_KEEP_POV")) {
        EXPECT_EQ(std::system(rm.c_str()), 0);
    }
}

namespace {
// A particle scene: four types with the given draw settings, their macros and the list.
struct ParticleScene {
    GLAttribute_cls a0{nullptr, 0}, a1{nullptr, 1}, a2{nullptr, 2}, a3{nullptr, 3};
    // The array points at this object's own members, so a ParticleScene must stay where it was
    // built; a copy would still point into the original.
    GLAttribute_cls* attrs[4] = {&a0, &a1, &a2, &a3};
    DrawOption_cls option;
    ZSortOrder_cls order;
    // These vectors own the numbers that the particle list data points into. They must live, and
    // keep their size, until the lines have been written.
    std::vector<float> pos, radius, values[3];
    std::vector<uint16_t> colour;
    std::vector<uint8_t> type;

    // The option and the draw order are published through static class members, which is how the
    // code under test finds them. Two scenes alive at once would overwrite each other's links.
    ParticleScene()
    {
        GLAttribute_cls::mspCDrawOptionLink = &option;
        GLDrawBillboard_cls::mspIndexAndZ = &order;
    }
    // The links are cleared because they point into this object. The particle count goes back to 0
    // as well, so the next scene does not start with the count of this one.
    ~ParticleScene()
    {
        GLAttribute_cls::mspCDrawOptionLink = nullptr;
        GLDrawBillboard_cls::mspIndexAndZ = nullptr;
        GLDrawBillboard_cls::msDownsizedAtFBO0 = 0;
    }
    // n particles, particle i of type types[i % types.size()], weight 1 or a half when weighted.
    std::string Text(PovRayCtrl_cls& c, int n, const std::vector<int>& types, bool weighted)
    {
        pos.resize(3 * static_cast<size_t>(n));
        radius.assign(n, 0.0004f);
        colour.resize(4 * static_cast<size_t>(n));
        type.resize(n);
        // Frees the array of an earlier call, so Text can run more than once on one scene. The
        // entries must therefore always come from new[].
        delete[] order.entries;
        // An empty scene still gets an array of one entry. The count passed on stays 0, so that
        // entry is not meant to be read.
        order.entries = new ArrayAndIndex_cls[n > 0 ? n : 1];
        order.capacity = n;
        for (int k = 0; k < 3; ++k) values[k].resize(n);
        for (int i = 0; i < n; ++i) {
            // The particles run along x from -3 up to just below 3: with n = 40 the last one lies
            // at -3 + 6 * 39 / 40 = 2.85.
            pos[3 * i] = -3.f + 6.f * i / n;
            pos[3 * i + 1] = 0.f;
            pos[3 * i + 2] = 0.0001f * (i % 7);
            // The test for an empty list avoids a remainder by zero.
            type[i] = static_cast<uint8_t>(types.empty() ? 0 : types[i % types.size()]);
            // The second component steps through 0, 409, up to 3681 and repeats after ten
            // particles, so neighbours differ while the values stay below 4096.
            const uint16_t c4[4] = {4096, static_cast<uint16_t>(409 * (i % 10)), 1024, 4096};
            for (int k = 0; k < 4; ++k) colour[4 * i + k] = c4[k];
            for (int k = 0; k < 3; ++k) values[k][i] = 0.1f * (i % 10);
            order.entries[i].index = i;
            // The condition groups as (weighted && i % 2). In a weighted scene the odd particles
            // get 2048 and the even ones 4096; otherwise all get 4096.
            order.entries[i].weight = weighted && i % 2 ? 2048 : 4096;
        }
        GLDrawBillboard_cls::msDownsizedAtFBO0 = n;
        wxString macros;
        c.GetStrPovParticleMacros(macros, 0.0, attrs);
        PovParticleListData d;
        // The fast colouring flag comes from the same c that wrote the macros. That keeps the
        // arguments of the particle lines in step with the parameters of the macros they call.
        PovRayCtrl_cls::GetParticleTypeData(d, attrs, c.IsFastColor());
        // From here d receives raw pointers and counts, not copies, so nothing may be resized
        // before WriteAll returns.
        d.order = order.entries;
        d.orderCount = n;
        d.particleCount = n;
        d.type = type.data();
        // The flat vector is viewed as rows of three floats, which fits because it was sized as 3
        // * n.
        d.pos = reinterpret_cast<const float(*)[3]>(pos.data());
        d.radius = radius.data();
        d.color = reinterpret_cast<const uint16_t(*)[4]>(colour.data());
        for (int t = 0; t < 4; ++t) {
            // Fast colouring gives a type one value column, taken from the curve that
            // GetFastColorCurve names, so that number must be a valid index into values. Otherwise
            // the three columns are filled.
            if (c.IsFastColor())
                d.values[t][0] = values[PovRayCtrl_cls::GetFastColorCurve(attrs[t])].data();
            else
                for (int k = 0; k < 3; ++k) d.values[t][k] = values[k].data();
        }
        std::vector<std::string> parts;
        ThreadSPString_cls::WriteAll(parts, d);
        // This works on the parts in place, so it has to come before they are joined.
        PovRayCtrl_cls::DeclareParticleParts(parts);
        // The macros go first because the particle lines call them. The object comes last because
        // it uses what the parts declare.
        std::string s = Std(macros);
        for (const auto& p : parts) s += p;
        s += Std(c.GetStrPovParticleObject("PARTICLES"));
        return s;
    }
};

// The three map flags are set whether on or off, so no default is relied on. A radius type of 0
// takes the radii of the particles themselves, as the snapshot test shows when it finds 4e-05 in a
// line.
void SetType(GLAttribute_cls& a, int drawType, int radiusType, bool ambientMap, bool diffuseMap, bool mainMap)
{
    a.mCDrawType.mValue = drawType;
    a.mCRadiusType.mValue = radiusType;
    a.GetColorCurve(GLAttribute_cls::CURVE_AMBIENT)->mCUseColorCurve.mValue = ambientMap;
    a.GetColorCurve(GLAttribute_cls::CURVE_DIFFUSE)->mCUseColorCurve.mValue = diffuseMap;
    a.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = mainMap;
}
}  // namespace

TEST(ToolPovRay, ParticleMacrosAndLines)
{
    const std::string dir = MakeDir();
    ASSERT_FALSE(dir.empty());
    PovRayCtrl_cls c;
    c.mstrCopyTranslate = "translate <0,0,0.5>";
    c.miObjectIndent = 1;
    c.ReadStrLine("PovPhotonsType=1");  // the materials' photon switches are written
    struct Case {
        const char* name;
        bool fast;
        int classify;
        bool weighted;
        int n;
    };
    // The rows mix both colouring modes with and without weights, and add the smallest scenes. The
    // name also serves as the base of the file names, so it must be unique.
    const Case cases[] = {
        {"gl", false, 1, false, 40}, {"fast", true, 2, false, 40}, {"weighted", false, 3, true, 40},
        {"fastweighted", true, 1, true, 40}, {"classify0", false, 0, false, 20}, {"empty", true, 1, false, 0},
        {"one", false, 1, false, 1},
    };
    for (const auto& k : cases) {
        // The controller is shared by all cases, so the setting is written for off as well as on;
        // otherwise a fast case would leave its mode to the next one.
        c.ReadStrLine(k.fast ? "PovFastColoring=1" : "PovFastColoring=0");
        // A new scene for each case gives fresh attributes, so the materials set below do not add
        // up from case to case.
        ParticleScene ps;
        ps.option.mCClassify.mValue = k.classify;
        // Type 0: constant colours; 1: colour-mapped ambient, radii; 2: pseudo sphere with its main
        // curve mapped (colour modulation) and radii; 3: diffuse map only, modulated.
        SetType(ps.a0, GLAttribute_cls::DRAW_SPHERE, 1, false, false, false);
        SetType(ps.a1, GLAttribute_cls::DRAW_SPHERE, 0, true, false, false);
        SetType(ps.a2, GLAttribute_cls::DRAW_PSEUDO_SPHERE, 0, false, false, true);
        SetType(ps.a3, GLAttribute_cls::DRAW_PSEUDO_SPHERE, 1, false, true, true);
        // The types' own materials, set through their settings: a transparent metal with a bump
        // normal, refraction and an emitting medium (1); two averaged normals, a mirror, photons
        // and no shadow (3).
        for (const char* l : {"SEQ0TYPE1ReflectType=2", "SEQ0TYPE1ReflectFresnel=1", "SEQ0TYPE1NormalPattern0=3",
                              "SEQ0TYPE1IOR=1.33", "SEQ0TYPE1Emission=0.3", "SEQ0TYPE1Samples=2",
                              "SEQ0TYPE1TransmitType=1", "SEQ0TYPE1Alpha=0.5"})
            ASSERT_TRUE(ps.a1.mCConfItemList.ReadStrLineAll(l)) << l;
        // ASSERT stops the test when a key is not accepted. Going on would render the default
        // material, and the checks on the text would then fail for a misleading reason.
        for (const char* l : {"SEQ0TYPE3NormalPattern0=8", "SEQ0TYPE3NormalPattern1=11", "SEQ0TYPE3ReflectType=1",
                              "SEQ0TYPE3PhotonTarget=1", "SEQ0TYPE3PhotonCollect=1", "SEQ0TYPE3CastShadow=0"})
            ASSERT_TRUE(ps.a3.mCConfItemList.ReadStrLineAll(l)) << l;
        // With 0 all particles are of type 0. Otherwise the types take turns, so 40 particles give
        // ten of each.
        const std::vector<int> types = k.classify == 0 ? std::vector<int>{0} : std::vector<int>{0, 1, 2, 3};
        const std::string body = ps.Text(c, k.n, types, k.weighted);
        const std::string scene = Head(c) + Camera(c) + Lights() + body;
        // These pieces come from the materials of types 1 and 3. The scene with one particle holds
        // just type 0 and still has to contain them, because the macros do not depend on which
        // types have particles.
        if (k.n > 0 && k.classify != 0) {
            for (const char* piece : {" reflection{0.200000,0.500000 metallic 1 fresnel on}", "\t\tbumps 0.300000 scale",
                                      " ior 1.330000\t\tmedia{", "\temission 0.300000*<1.000,1.000,1.000>",
                                      "f_ridged_mf(x, y, z, 0.07, 2.2,  7, 0.6, 0.9, 1)", "\tno_shadow\n"})
                EXPECT_NE(scene.find(piece), std::string::npos) << k.name << ": " << piece;
        }
        WriteFile(dir + "/" + k.name + ".pov", scene);
        EXPECT_EQ(Render(dir, k.name, std::string(k.name) + ".pov"), "") << k.name << "\n" << scene;
    }
    std::string rm = "rm -rf '" + dir + "'";
    if (!::testing::Test::HasFailure() && !std::getenv("P3_KEEP_POV")) {
        EXPECT_EQ(std::system(rm.c_str()), 0);
    }
}

// The controller's own path: the drawn snapshot and its draw order (the particle drawer's class
// members) give the macros and the list; data at the 1e-4 scale keeps its radii.
TEST(ToolPovRay, ParticlesOfTheDrawnSnapshot)
{
    const std::string dir = MakeDir();
    ASSERT_FALSE(dir.empty());
    PovRayCtrl_cls c;
    c.ReadStrLine("PovFastColoring=0");
    const int n = 60;
    PDataBlock_cls block(nullptr);
    // The flags say which optional arrays the block holds, so they are set before Allocate; Radius
    // and Value1 are filled in below.
    block.UseRadius = true;
    block.UseValue1 = true;
    block.UseColorRGBA = true;
    block.Allocate(n);
    for (int i = 0; i < n; ++i) {
        // The points run from -0.003 to 0.0029, a cloud about 0.006 wide, which is the scale at
        // which a radius could be rounded to nothing.
        block.Pos[i][0] = -0.003f + 0.0001f * i;
        block.Pos[i][1] = 0.f;
        block.Pos[i][2] = 0.0002f * (i % 3);
        block.Radius[i] = 0.00004f;
        block.Value1[i] = 0.02f * i;
        block.Type[i] = static_cast<uint8_t>(i % 2);
    }
    ParticleScene ps;
    SetType(ps.a0, GLAttribute_cls::DRAW_SPHERE, 0, false, false, false);
    SetType(ps.a1, GLAttribute_cls::DRAW_SPHERE, 0, true, false, false);
    // With a factor of 1 the radius of 0.00004 reaches the text unscaled and can be compared
    // directly.
    ps.a0.mCRadiusFactor.mValue = 1.f;
    ps.a1.mCRadiusFactor.mValue = 1.f;
    SnapData_cls snap(&block, ps.attrs, 0.0, 1, 0.0, 0, true);
    ASSERT_NE(snap.position, nullptr);
    ps.order.entries = new ArrayAndIndex_cls[n];
    // The draw order equals the particle order, so particle 1 gives the second line. The weight is
    // not set here, and the line checked below must end with 1.
    for (int i = 0; i < n; ++i) ps.order.entries[i].index = i;
    GLDrawBillboard_cls::msDownsizedAtFBO0 = n;
    // The snapshot is handed over through a static pointer to a local variable, so it is taken
    // back as soon as the text has been made.
    GLDrawBillboard_cls::mspCSnapShot = &snap;
    wxString text;
    c.GetStrPovParticleMacro(text, 0.0, ps.attrs);
    c.GetStrPovParticle(text, nullptr, ps.attrs, 0.0);
    GLDrawBillboard_cls::mspCSnapShot = nullptr;
    const std::string body = Std(text) + "object { PARTICLES }\n";
    size_t lines = 0;
    // A particle line starts with SP right after a line break. A macro definition starts with
    // #macro, so it is not counted, and the total must equal the number of particles.
    for (size_t p = body.find("\nSP"); p != std::string::npos; p = body.find("\nSP", p + 1)) ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(n));
    // The parameters must match the particle lines in number and order: the place, three values,
    // the radius and the alpha.
    EXPECT_NE(body.find("#macro SP1(VPos,value1_0, value1_1, value1_2,Radi,FilterAlpha)"), std::string::npos) << body;
    // Particle 1: value 0.02 for the three curves, its radius 4e-05 (not rounded away), weight 1.
    const size_t first = body.find("\nSP1(<");
    ASSERT_NE(first, std::string::npos);
    // The length is measured from the line break before the text, so the piece includes its own
    // closing line break, which the next check looks for.
    const std::string line = body.substr(first + 1, body.find('\n', first + 1) - first);
    EXPECT_NE(line.find(">,0.02, 0.02, 0.02,4e-05,1)\n"), std::string::npos) << line;
    // The shared camera stands about 10 units away, where a cloud 0.006 wide would not be visible,
    // so this scene gets a camera and a light at its own scale.
    const std::string scene = Head(c) + "camera { location <0,-0.006,0.001> look_at <0,0,0> sky <0,0,1> }\nlight_source { <0,-1,1> color rgb 1 }\n" +
        body;
    WriteFile(dir + "/snap.pov", scene);
    EXPECT_EQ(Render(dir, "snap", "snap.pov"), "") << scene;
    std::string rm = "rm -rf '" + dir + "'";
    if (!::testing::Test::HasFailure() && !std::getenv("P3_KEEP_POV")) {
        EXPECT_EQ(std::system(rm.c_str()), 0);
    }
}
