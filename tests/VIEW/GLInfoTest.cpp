// GL information of a real context (llvmpipe) and of a 1.x context described by its texts.
#include "GLTestContext.h"
#include "VIEW/GLInfo.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/arrstr.h>

// Checks the text report that GLInfo_cls builds, once filled by Initialize from a live context and
// once by SetFromStrings from plain texts, which needs no context. Both paths end in GetAllGLInfo,
// whose line order the first test pins by index.
TEST(GuiGLInfo, ListsVersionsLimitsVendorRendererAndExtensions)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    GLInfo_cls info;
    info.Initialize();
    wxString text;
    info.GetAllGLInfo(text);
    GLint maxTex = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    wxArrayString lines = wxSplit(text, '\n');
    // Stops here on a short report, since the checks below index up to lines[9].
    ASSERT_GE(lines.size(), 12u);
    EXPECT_TRUE(lines[0].StartsWith("OpenGL ver. ")) << lines[0];
    EXPECT_EQ(lines[0], wxString::Format("OpenGL ver. %d.%d", info.mGLMajor, info.mGLMinor));
    EXPECT_GE(info.mGLMajor, 2);
    EXPECT_TRUE(lines[1].StartsWith("GLSL ver. ")) << lines[1];
    EXPECT_EQ(lines[2], wxString::Format("Max Elements Vertices: %d", info.mMaxElementsVertices));
    EXPECT_TRUE(lines[3].StartsWith("Max Elements Indices: "));
    EXPECT_EQ(lines[4], wxString::Format("Max Texture Size: %d", maxTex));
    EXPECT_TRUE(lines[5].StartsWith("Max Light Num: 8"));
    EXPECT_EQ(lines[6], "Stencil Bit: 8");
    EXPECT_EQ(lines[7], "Depth Bit: 24");
    EXPECT_EQ(lines[8], "Vendor: " + wxString(reinterpret_cast<const char*>(glGetString(GL_VENDOR))));
    EXPECT_TRUE(lines[9].StartsWith("Renderer: "));
    // The indent and both newlines make this match one whole entry, not a longer name that begins
    // the same way.
    EXPECT_TRUE(text.Contains("\n  GL_ARB_framebuffer_object\n"));
}

TEST(GLInfo, OldContextHasNoGLSL)
{
    GLInfo_cls info;
    // The GLSL text "1.10" is supplied, yet GL 1.4 must still report GLSL as not implemented.
    info.SetFromStrings("V", "R", "1.4 Mesa", "GL_EXT_a GL_EXT_b", "1.10");
    EXPECT_EQ(info.GetGLVersionStr(), "OpenGL ver. 1.4");
    EXPECT_EQ(info.GetGLSLVersionStr(), "GLSL Not Implemented");
    wxString text;
    info.GetAllGLInfo(text);
    EXPECT_TRUE(text.Contains("  GL_EXT_b\n"));
}
