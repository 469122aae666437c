// Colour-mapped textures of particle types: the entries of the GL-emulating texture map by which
// curves are black or mapped, and the fast body's emission and driving value.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "POVRAY/PovRayCtrl.h"
#include "PovTestSupport.h"
#include <gtest/gtest.h>

namespace {
using povtest::Std;

size_t Count(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

void Curve(GLAttribute_cls& a, int k, bool mapped, float grey)
{
    ColorCurve_cls* c = a.GetColorCurve(GLAttribute_cls::CURVE_AMBIENT + k);
    c->mCUseColorCurve.mValue = mapped;
    for (int i = 0; i < 3; ++i) c->mCConstantColor.mValues[i] = grey;
}

std::string Texture(PovRayCtrl_cls& c, GLAttribute_cls& a, bool fast)
{
    c.ReadStrLine(fast ? "PovFastColoring=1" : "PovFastColoring=0");
    const float colours[3][4] = {{0.2f, 0.2f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.3f, 0.3f, 0.3f, 1}};
    wxString s;
    PovRayCtrl_cls::GetStrPovTexColorMap(s, "\t", colours, 0.024336f, "", "", &a, true, false);
    return Std(s);
}
}  // namespace

TEST(PovColorMap, GLEntriesFollowBlackAndMappedCurves)
{
    PovRayCtrl_cls c;
    GLAttribute_cls a(nullptr, 0);
    // Black ambient and specular: one diffuse entry with full weight.
    Curve(a, 0, false, 0.f);
    Curve(a, 1, true, 0.5f);
    Curve(a, 2, false, 0.f);
    std::string s = Texture(c, a, false);
    EXPECT_EQ(s.rfind("\ttexture {\n\t\taverage\n\t\ttexture_map {\n", 0), 0u) << s;
    EXPECT_EQ(Count(s, "finish { "), 1u) << s;
    EXPECT_NE(s.find("finish { emission 0 diffuse 1 specular 0}"), std::string::npos) << s;
    EXPECT_NE(s.find("(value1_1 - "), std::string::npos) << s;
    // All three coloured, the ambient mapped: three entries, each weighted 3.
    Curve(a, 0, true, 0.2f);
    Curve(a, 2, false, 0.3f);
    s = Texture(c, a, false);
    EXPECT_EQ(Count(s, "finish { "), 3u) << s;
    EXPECT_NE(s.find("finish { emission 3 diffuse 0 specular 0}"), std::string::npos) << s;
    EXPECT_NE(s.find("finish { emission 0 diffuse 3 specular 0}"), std::string::npos) << s;
    EXPECT_NE(s.find("[pigment { rgbt <0.3000,0.3000,0.3000,1-1.0000*FilterAlpha>}finish { emission 0 diffuse 0 specular 3"),
              std::string::npos)
        << s;
    // Ambient and specular constant: the diffuse map weighted 2 and the folded ambient-specular entry.
    Curve(a, 0, false, 0.2f);
    s = Texture(c, a, false);
    EXPECT_EQ(Count(s, "finish { "), 2u) << s;
    EXPECT_NE(s.find("finish { emission 0 diffuse 2 specular 0}"), std::string::npos) << s;
    EXPECT_NE(s.find("finish { emission rgb <1.3245,1.3245,1.3245> diffuse 0 specular 2 metallic roughness 0.024336 }"),
              std::string::npos)
        << s;
}

TEST(PovColorMap, FastBodyUsesTheCurveThatColours)
{
    PovRayCtrl_cls c;
    GLAttribute_cls a(nullptr, 0);
    Curve(a, 0, true, 0.2f);
    std::string s = Texture(c, a, true);
    EXPECT_NE(s.find("(value1_0 - "), std::string::npos) << s;
    EXPECT_NE(s.find("\t\tfinish { emission 0.3 diffuse 1 specular 0.3\t\t}\n"), std::string::npos) << s;
    // Only the diffuse curve mapped: its value drives the pigment, the ambient colour the emission.
    Curve(a, 0, false, 0.25f);
    Curve(a, 1, true, 0.5f);
    EXPECT_EQ(PovRayCtrl_cls::GetFastColorCurve(&a), 1);
    s = Texture(c, a, true);
    EXPECT_NE(s.find("(value1_1 - "), std::string::npos) << s;
    EXPECT_NE(s.find("finish { emission rgb<0.250,0.250,0.250> diffuse 1 specular 0.3"), std::string::npos) << s;
}
