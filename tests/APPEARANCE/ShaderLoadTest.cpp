// Program loading without GL: snippet splicing, geometry parameter lines, the compile log's
// joining rule, attribute locations, and the inverse-projection values for both projections.
#include "APPEARANCE/ShaderBase.h"
#include "APPEARANCE/ShaderCtrl.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(ShaderLoad, SnippetsAreReadAndSplicedAtEveryMarker)
{
    // The path is relative, so the test has to run from the directory that holds GL/; the
    // constructor reads the snippet files from there.
    ShaderBase_cls base("GL/");
    ASSERT_FALSE(base.mStrFogEffect.empty());
    ASSERT_TRUE(base.mStrFogEffect.EndsWith("\n"));
    wxString src = "//##FUNC_FOG_EFFECT##\nvoid main(){\n//##APPLY_FOG_EFFECT##\n//##APPLY_FOG_EFFECT##\n"
                   "//##FUNC_SMOOTHCLIPPING##\n//##APPLY_SMOOTHCLIPPING##\n}\n";
    // With smooth clipping off, both of its markers must survive as plain GLSL comments, while the
    // fog markers are replaced in either mode.
    wxString off = base.SpliceFragment(src, false);
    EXPECT_EQ(off.Freq('\n') > 0, true);
    size_t calls = 0;
    // The search resumes one character past the last hit. It runs over the spliced snippet as
    // well, so a total of 2 means one call per APPLY marker and none inside the fog snippet
    // itself.
    for (size_t at = off.find("FogEffect();"); at != wxString::npos; at = off.find("FogEffect();", at + 1))
        ++calls;
    EXPECT_EQ(calls, 2u);
    EXPECT_TRUE(off.Contains("//##FUNC_SMOOTHCLIPPING##"));
    EXPECT_TRUE(off.Contains("//##APPLY_SMOOTHCLIPPING##"));
    EXPECT_TRUE(off.Contains(base.mStrFogEffect));
    wxString on = base.SpliceFragment(src, true);
    EXPECT_TRUE(on.Contains("alpha *= SmoothClipping();"));
    EXPECT_TRUE(on.Contains(base.mStrSmoothClipping));
    // A directory that does not exist gives empty snippets; the constructor still completes.
    ShaderBase_cls missing("/nonexistent/");
    EXPECT_TRUE(missing.mStrSpotEffect.empty());
}

TEST(ShaderLoad, GeometryParameterLines)
{
    // The numbers are GL enum values: GL_POINTS is 0, GL_TRIANGLES 4, GL_TRIANGLE_STRIP 5 and
    // GL_TRIANGLES_ADJACENCY_EXT 12. An item starts with 4, 4 and 3, so a line that is not
    // accepted shows up as those three values unchanged.
    struct Case {
        const char* line;
        int in, out, vertices;
    } cases[] = {
        {"// SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS", 0, 4, 3},
        {"// SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_TRIANGLES_ADJACENCY_EXT", 12, 4, 3},
        {"// SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP", 4, 5, 3},
        {"// SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS ", 4, 4, 3},  // trailing blank: no name
        {"// SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=128", 4, 4, 128},
        {"// SetParameter GL_GEOMETRY_VERTICES_OUT_EXT 128", 4, 4, 3},     // no "="
        {"// Parameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_LINES", 4, 4, 3},
    };
    for (const Case& c : cases) {
        // A new item for each line keeps a value set by one case from passing for the result of
        // the next.
        ShaderItem_cls item;
        item.ReadGeometryShaderStrForParameter(c.line);
        EXPECT_EQ(item.mGeometryInputType, c.in) << c.line;
        EXPECT_EQ(item.mGeometryOutputType, c.out) << c.line;
        EXPECT_EQ(item.mVerticesOut, c.vertices) << c.line;
    }
}

TEST(ShaderLoad, CompileLogJoinsShortEntries)
{
    ShaderBase_cls base("GL/");
    // -1 is no GL object kind, so the text gets the fallback heading and a line end, 20 characters
    // in all.
    base.AppendLog(-1, "X");
    EXPECT_EQ(base.mVStrCompileLog.size(), 1u);
    EXPECT_EQ(base.mVStrCompileLog[0], "Unrecognized ErrorX\n");
    // The 20-character entry still takes 1100 more characters. At 1120 or more it is full, so even
    // the four letters of "next" open a second entry.
    base.AppendLogText(wxString('a', 1100));
    EXPECT_EQ(base.mVStrCompileLog.size(), 1u);
    base.AppendLogText("next");
    EXPECT_EQ(base.mVStrCompileLog.size(), 2u);
    // Numbers are handed out in order of registration, starting at 5; the shader set's tests rely
    // on pointSize being 5 and tangent 7.
    EXPECT_EQ(base.RegisterCommonIDTag("pointSize"), 5);
    EXPECT_EQ(base.RegisterCommonIDTag("subIndex"), 6);
    EXPECT_EQ(base.RegisterCommonIDTag("tangent"), 7);
}

TEST(ShaderLoad, InverseProjectionRowNeverDividesByZero)
{
    // gluPerspective(60, 1, 1, 100) and glOrtho(-1, 1, -1, 1, -10, 10), column-major.
    double f = 1.0 / std::tan(30 * 3.14159265358979 / 180);
    double persp[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, -101.0 / 99, -1, 0, 0, -200.0 / 99, 0};
    float a, b;
    // With entries 10 and 14 as A and B, z_ndc = -A + B / distance, so a = 1 / B = -0.495 and b =
    // A / B = 0.505. That gives b - a = 1 and b + a = 0.01.
    ShaderCtrl_cls::GetProjInvFromProjection(persp, a, b);
    // 1 / eye distance = a * z_ndc + b: the near plane (z_ndc -1) is at 1, the far (1) at 100.
    EXPECT_NEAR(1.0 / (b - a), 1.0, 1e-5);
    EXPECT_NEAR(1.0 / (b + a), 100.0, 1e-3);
    // Entry 14 is 0 here because the depth range is symmetric, so the perspective formula would
    // divide by zero. The fixed pair 0 and 1 makes a * z_ndc + b equal 1 at every depth.
    double ortho[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.1, 0, 0, 0, 0, 1};
    ShaderCtrl_cls::GetProjInvFromProjection(ortho, a, b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST(ShaderLoad, CustomTextsAreSettings)
{
    ShaderCtrl_cls set("GL/");
    wxString text;
    set.Serialize(text);
    EXPECT_TRUE(text.Contains("-BeginConfItemShaderCtrl"));
    EXPECT_TRUE(text.Contains("CustomShaderString00=//Custum Shader. Template is GL/CustomBase.frag"));
    EXPECT_TRUE(text.Contains("CustomShaderString02="));
}
