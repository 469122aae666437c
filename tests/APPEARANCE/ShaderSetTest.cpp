// The program set on llvmpipe: every shipped program builds, the per-draw caches keep GL
// traffic down (recorded call stream), the smooth-clipping rebuild, shared values, fog codes,
// a broken source reported and falling back, and a geometry stage that really expands points.
#include "APPEARANCE/ShaderCtrl.h"
#include "GLCallRecorder.h"
#include "GLTestContext.h"
#include "RecordingMsgBox.h"
#include "SCENE/SceneObjTexture.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {
// Each test gets its own context and a freshly built program set. A failed ASSERT in SetUp keeps
// the test body from running without a context.
class GuiShaderSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsCurrent()) << mGL.Error();
        mSet.EnableShader(true);
        // The second argument says whether shaders are available; glslInit returns 0 on success.
        // With false the set would build nothing and every test below would fail.
        mSet.InitializeShader(nullptr, glslInit() == 0);
    }
    // Asks GL itself rather than the set's own record, so a cache that disagrees with the driver
    // is noticed.
    GLint Current()
    {
        GLint p = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &p);
        return p;
    }
    // Declaration order matters: the context is made first and destroyed last, so it outlives the
    // program set, and the box recorder is in place before the set can report anything.
    GLTestContext mGL;
    RecordingMsgBox mBoxes;
    ShaderCtrl_cls mSet{"GL/"};
};

// Adds 1 for each call whose name matches exactly, so glUniform1f does not count glUniform1fv.
size_t Count(const std::vector<GLCall>& calls, const std::string& name)
{
    size_t n = 0;
    for (const GLCall& c : calls)
        n += c.name == name;
    return n;
}
}  // namespace

TEST_F(GuiShaderSet, EveryProgramBuildsAndLinksWithoutMessages)
{
    // SetUp has already built the programs, so whatever the build had to say is in these boxes;
    // each one becomes a failure with its text.
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
    EXPECT_TRUE(mSet.mbInitialized);
    for (int p = 0; p < ShaderCtrl_cls::P_BUILTIN_COUNT; ++p) {
        // The same index p addresses the table row and the built item, so the two must stay in the
        // same order.
        EXPECT_TRUE(mSet.IsBuilt(p)) << ShaderCtrl_cls::msProgramTable[p].vertex;
        EXPECT_NE(mSet.mCItems[p].mProgram, 0u);
    }
    EXPECT_EQ(mSet.mIDPointSize, 5);
    EXPECT_EQ(mSet.mIDTangent, 7);
    // The billboard programs read the size attribute from the bound location.
    EXPECT_EQ(glGetAttribLocation(mSet.mCItems[ShaderCtrl_cls::P_SPRITE].mProgram, "pointSize"), 5);
    // Building must leave no program selected, or fixed-function drawing that follows would run
    // through the last one.
    EXPECT_EQ(Current(), 0);
    // Smooth clipping on: every program that takes it still builds.
    mSet.mbSmoothClipping = true;
    for (int p = 0; p < ShaderCtrl_cls::P_BUILTIN_COUNT; ++p) {
        // Setting the flag rebuilds nothing by itself. Each program is rebuilt when it is next
        // selected, which is why the loop selects every one before looking at it.
        mSet.UseProgram(mSet.mCItems[p]);
        EXPECT_TRUE(mSet.IsBuilt(p)) << ShaderCtrl_cls::msProgramTable[p].fragment;
    }
    EXPECT_TRUE(mSet.mVStrCompileLog.empty());
    mSet.CloseShader();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GuiShaderSet, IdenticalSelectionsMakeOneUseProgramAndNoRepeatedUploads)
{
    glrec::Start();
    mSet.BeginBasicPointShader(10, false, 0);
    mSet.BeginBasicPointShader(10, false, 0);
    std::vector<GLCall> calls = glrec::Stop();
    // The recording spans both selections, so these totals all belong to the first; the second one
    // finds program and values unchanged and sends nothing.
    EXPECT_EQ(Count(calls, "glUseProgram"), 1u);
    EXPECT_EQ(Count(calls, "glUniform1f"), 1u);  // pointSize
    EXPECT_EQ(Count(calls, "glUniform1i"), 2u);  // fogMode, dissolveMode
    // A changed value goes out alone.
    glrec::Start();
    mSet.BeginBasicPointShader(12, false, 0);
    calls = glrec::Stop();
    // The total is checked, not only the uniform calls, so a needless glUseProgram would fail here
    // too.
    EXPECT_EQ(calls.size(), 1u);
    // The sent values are really in the program.
    GLfloat size = 0;
    // glGetUniformfv names the program explicitly and reads the value the driver holds, not the
    // set's cached copy.
    glGetUniformfv(mSet.mCItems[ShaderCtrl_cls::P_BASIC_POINT].mProgram,
                   mSet.mLocation[ShaderCtrl_cls::P_BASIC_POINT][ShaderCtrl_cls::U_POINT_SIZE], &size);
    EXPECT_EQ(size, 12.0f);
    mSet.CloseShader();
}

TEST_F(GuiShaderSet, SmoothClippingRebuildsLazilyAndResendsValues)
{
    // Fills the value cache of the circle program while smooth clipping is off; the same call is
    // repeated below after the switch.
    mSet.BeginCircularPointShader(4, 0, false, 0);
    unsigned before = mSet.mCItems[ShaderCtrl_cls::P_GOURAUD].mProgram;
    unsigned baseBefore = mSet.mCItems[ShaderCtrl_cls::P_BASE_COLOR].mProgram;
    mSet.mbSmoothClipping = true;
    mSet.UseProgram(mSet.mCItems[ShaderCtrl_cls::P_GOURAUD]);
    // The item's flag shows that the rebuild took place. The program name could not, because GL
    // may give a deleted program's name to a new one.
    EXPECT_TRUE(mSet.mCItems[ShaderCtrl_cls::P_GOURAUD].mbSmoothClipping);
    EXPECT_NE(mSet.mCItems[ShaderCtrl_cls::P_GOURAUD].mProgram, 0u);
    (void)before;
    // The base colour program does not take smooth clipping, so selecting it must neither rebuild
    // it nor set its flag.
    mSet.UseProgram(mSet.mCItems[ShaderCtrl_cls::P_BASE_COLOR]);
    EXPECT_EQ(mSet.mCItems[ShaderCtrl_cls::P_BASE_COLOR].mProgram, baseBefore);
    EXPECT_FALSE(mSet.mCItems[ShaderCtrl_cls::P_BASE_COLOR].mbSmoothClipping);
    glrec::Start();
    // The arguments are those of the first call, so without a rebuild nothing would be sent. A
    // newly linked program starts with its uniforms at 0, and the cached values must be forgotten
    // with the old program.
    mSet.BeginCircularPointShader(4, 0, false, 0);
    std::vector<GLCall> calls = glrec::Stop();
    EXPECT_TRUE(mSet.mCItems[ShaderCtrl_cls::P_CIRCLE_POINT].mbSmoothClipping);
    EXPECT_EQ(Count(calls, "glUniform1f") + Count(calls, "glUniform1i"), 4u);  // all four sent again
    mSet.CloseShader();
}

TEST_F(GuiShaderSet, SharedValuesAndFogCodes)
{
    // Uniform values belong to the program object, so they can be read back below although no
    // program is selected any more.
    mSet.SetEnsembleShaderSetting(0);
    EXPECT_EQ(Current(), 0);
    unsigned prog = mSet.mCItems[ShaderCtrl_cls::P_GOURAUD].mProgram;
    GLfloat a[2], b, c[2];
    glGetUniformfv(prog, mSet.mLocation[ShaderCtrl_cls::P_GOURAUD][ShaderCtrl_cls::U_ENSEMBLE_A], a);
    glGetUniformfv(prog, mSet.mLocation[ShaderCtrl_cls::P_GOURAUD][ShaderCtrl_cls::U_ENSEMBLE_B], &b);
    glGetUniformfv(prog, mSet.mLocation[ShaderCtrl_cls::P_GOURAUD][ShaderCtrl_cls::U_ENSEMBLE_C], c);
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_EQ(a[1], 0.0f);
    // The expected numbers are rounded to float first because that is how GL stores them; compared
    // as doubles they would differ. The two values of c come to about 9.98 and 99.50.
    EXPECT_EQ(b, float(43758.5453));
    EXPECT_EQ(c[0], float(100 * std::sin(0.1)));
    EXPECT_EQ(c[1], float(100 * std::cos(0.1)));
    int vp[4] = {0, 0, 640, 480};
    mSet.SetCommonShaderViewport(vp, 0.5f, 2.0f);
    mSet.SetCommonShaderSetting(1);
    EXPECT_EQ(Current(), 0);
    // The unbuilt custom slots get nothing, and GL reports no error for them.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLfloat v[4];
    // The viewport arrives as x, y, width, height, so v[2] is the 640 of vp.
    glGetUniformfv(mSet.mCItems[ShaderCtrl_cls::P_CIRCLE_POINT].mProgram,
                   mSet.mLocation[ShaderCtrl_cls::P_CIRCLE_POINT][ShaderCtrl_cls::U_VIEWPORT], v);
    EXPECT_EQ(v[2], 640.0f);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // The fog mode is cached until ClearStatus, so code that changes GL's fog state must call it
    // before the next selection. Linear gives 3, GL_EXP2 gives 2.
    mSet.ClearStatus();
    EXPECT_EQ(mSet.GetFogModeCode(), 3);
    glFogi(GL_FOG_MODE, GL_EXP2);
    EXPECT_EQ(mSet.GetFogModeCode(), 3);  // read once until the next ClearStatus
    mSet.ClearStatus();
    EXPECT_EQ(mSet.GetFogModeCode(), 2);
    glDisable(GL_FOG);
    mSet.ClearStatus();
    // GL_FOG_MODE still holds GL_EXP2 here; the code is 0 because the enable switch is looked at
    // as well.
    EXPECT_EQ(mSet.GetFogModeCode(), 0);
}

TEST_F(GuiShaderSet, MaterialSelection)
{
    SceneObjTexture_cls material;
    // Shader type 3 leads to two programs: with an outline width of 0.5 the outline program is
    // chosen, with 0 the toon program.
    material.mCShaderType.mValue = 3;
    material.mCOutlineBold.mValue = 0.5f;
    // Culling is switched off first so that finding it on afterwards proves the outline selection
    // did it.
    glDisable(GL_CULL_FACE);
    mSet.BeginShader(&material, 1, false);
    EXPECT_EQ(Current(), GLint(mSet.mCItems[ShaderCtrl_cls::P_OUTLINE].mProgram));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    material.mCOutlineBold.mValue = 0;
    mSet.BeginShader(&material, 1, false);
    EXPECT_EQ(Current(), GLint(mSet.mCItems[ShaderCtrl_cls::P_TOON].mProgram));
    material.mCShaderType.mValue = 8;
    mSet.BeginShader(&material, 1, false);
    EXPECT_EQ(Current(), GLint(mSet.mCItems[ShaderCtrl_cls::P_TOON].mProgram));
    // Without a material no program stays selected.
    mSet.BeginShader(nullptr, 1, false);
    EXPECT_EQ(Current(), 0);
    // Texture state goes only to the programs that take it.
    mSet.BeginPSpriteShader(false, 0.1f, 0, false, 1);
    glrec::Start();
    mSet.SetTextureState(1);
    // The sprite program is current and takes no texture state, so not a single GL call may be
    // recorded.
    EXPECT_TRUE(glrec::Stop().empty());
    mSet.CloseShader();
    // Switched off: selections close the program.
    mSet.BeginBasicLineShader(false, 0);
    // The line program is current at this point, so the 0 read below shows that it was really
    // closed and not merely left unselected.
    mSet.EnableShader(false);
    mSet.BeginBasicLineShader(false, 0);
    EXPECT_EQ(Current(), 0);
}

TEST_F(GuiShaderSet, GeometryStageExpandsAPointIntoATexturedQuad)
{
    // A single white texel leaves the vertex colour unchanged, so the green drawn below arrives at
    // full strength.
    const unsigned char white[4] = {255, 255, 255, 255};
    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Draw into an off-screen buffer: the pbuffer's own surface is not read back.
    GLuint target, fb;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // The null pointer only allocates the 64 by 64 pixels; their content is undefined until the
    // glClear below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The white texture must be bound again, because sampling the texture that is being drawn into
    // gives undefined results.
    glBindTexture(GL_TEXTURE_2D, tex);
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Two units span 64 pixels, so one eye unit is 32 pixels and the origin falls in the middle of
    // the image.
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    mSet.SetCommonShaderSetting(0);
    mSet.BeginPSpriteShader(false, 0.1f, 0, false, 1.0f);
    // Location 5 is the one bound to pointSize. No array feeds it, so this current value applies
    // to the vertex that follows.
    glVertexAttrib1f(5, 0.25f);  // half-size of the quad in eye units: 8 pixels
    glColor4f(0, 1, 0, 1);
    glBegin(GL_POINTS);
    glVertex3f(0, 0, 0);
    glEnd();
    mSet.CloseShader();
    glFinish();
    std::vector<unsigned char> px(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Rows of 64 pixels with 4 bytes each, the first row at the bottom; the offset 1 picks the
    // green byte.
    auto green = [&](int x, int y) { return px[(size_t(y) * 64 + x) * 4 + 1]; };
    // The quad reaches 8 pixels from the centre and covers 24 to 39 on both axes. Pixel (26, 26)
    // is inside, which an unexpanded one-pixel point could not reach; x = 20 and y = 44 lie
    // outside.
    EXPECT_EQ(green(32, 32), 255);
    EXPECT_EQ(green(26, 26), 255);
    EXPECT_EQ(green(20, 32), 0);
    EXPECT_EQ(green(32, 44), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &tex);
}

TEST(GuiShaderFailure, BrokenSourceIsReportedOnceAndFallsBack)
{
    // The fixture cannot serve here, since it builds from GL/ before the test body runs, and these
    // sources have to be broken before the set reads them.
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    std::string dir = "/tmp/p3glXXXXXX";
    // mkdtemp writes the final name over the six X in place. The copy and the removal below both
    // depend on that name, hence the ASSERT.
    ASSERT_NE(mkdtemp(&dir[0]), nullptr);
    // The unclosed text appended to the end of three copied fragment sources makes each a syntax
    // error; the files in GL/ stay untouched.
    std::string cmd = "cp GL/* " + dir + "/ && printf 'broken(' >> " + dir + "/BasicLine.frag && printf 'x(' >> " +
                      dir + "/Phong.frag && printf 'y(' >> " + dir + "/Scatter.frag";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    RecordingMsgBox boxes;
    ShaderCtrl_cls set(dir + "/");
    set.EnableShader(true);
    set.InitializeShader(nullptr, true);
    auto b = boxes.Boxes();
    ASSERT_GE(b.size(), 1u);
    // Kept so that the custom shader's message can later be recognised as exactly one box more.
    size_t initBoxes = b.size();
    wxString all;
    for (const RecordedBox& box : b) {
        EXPECT_EQ(box.caption, "Shader Initializing");
        EXPECT_LT(box.message.length(), 1023u + 2048u);
        all += box.message;
    }
    // Short logs share a box, in building order.
    EXPECT_TRUE(b[0].message.StartsWith("Logs in " + dir + "/Phong.frag\n")) << b[0].message;
    EXPECT_TRUE(b[0].message.Contains("Logs in " + dir + "/Scatter.frag\n"));
    // This log is looked for in all boxes together, because how many logs fit into the first one
    // depends on the length of the driver's messages.
    EXPECT_TRUE(all.Contains("Logs in " + dir + "/BasicLine.frag\n"));
    EXPECT_FALSE(set.IsBuilt(ShaderCtrl_cls::P_BASIC_LINE));
    // A program that fails is left as 0, not as a half-linked object, and the failure does not
    // stop the others from being built.
    EXPECT_EQ(set.mCItems[ShaderCtrl_cls::P_BASIC_LINE].mProgram, 0u);
    EXPECT_TRUE(set.IsBuilt(ShaderCtrl_cls::P_BASIC_POINT));
    // A failed program that needs a build leaves the current program as it was.
    set.BeginBasicPointShader(3, false, 0);
    GLint before = 0, after = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &before);
    set.BeginScatterShader(false, nullptr, 1, nullptr, 0.5f, 0.1f, 0, false, 1);
    glGetIntegerv(GL_CURRENT_PROGRAM, &after);
    EXPECT_EQ(before, after);
    // Custom slot with a syntax error: one box, the driver's log under "Fragment Shader".
    set.mCCustomString[0].mStr = "void main() { gl_FragColor = vec4(1) }";
    // The text lacks the semicolon after vec4(1), so the compile must fail; slot 0 is then
    // reported as not built.
    set.CompileCustomShader(nullptr, 0);
    b = boxes.Boxes();
    ASSERT_EQ(b.size(), initBoxes + 1);
    EXPECT_EQ(b.back().caption, "Custom Shader Compiling");
    EXPECT_TRUE(b.back().message.StartsWith("Logs in Fragment Shader\n"));
    EXPECT_FALSE(set.IsBuilt(ShaderCtrl_cls::P_CUSTOM0));
    // A failed compile is recorded in the shader's status and log, not as a GL error, so an error
    // here would mean a wrong call on the failure path.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::system(("rm -rf " + dir).c_str());
}

TEST(GuiShaderFailure, NotAvailableBuildsNothing)
{
    RecordingMsgBox boxes;
    ShaderCtrl_cls set("GL/");
    // Unavailable shaders are no fault to report: the set stays uninitialized and shows no box.
    set.InitializeShader(nullptr, false);
    EXPECT_FALSE(set.mbInitialized);
    set.BeginBasicPointShader(1, false, 0);  // no GL call, no context needed
    EXPECT_TRUE(boxes.Boxes().empty());
}
