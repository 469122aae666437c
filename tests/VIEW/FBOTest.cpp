// Frame buffers on llvmpipe: zero when new, nested Begin/End, exact 8-bit and half-float
// read-back, remaking on changed options, the unsupported path, and the size rule.
#include "GLTestContext.h"
#include "VIEW/FBO.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Every test gets a new fixture object and with it a new context. SetUp also resets the static
// FBO_cls state, because one test switches msbSupported off and entries left on the stacks would
// upset the size checks.
class GuiFBO : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsCurrent()) << mGL.Error();
        FBO_cls::msbInitialized = false;
        FBO_cls::msbSupported = true;
        FBO_cls::msVpCStack.clear();
        FBO_cls::msVbPushedStack.clear();
        ASSERT_TRUE(FBO_cls::Initialize()) << FBO_cls::msStrLastError;
    }
    GLTestContext mGL;
};

// For queries that return a single integer only; a name such as GL_VIEWPORT writes four values and
// would overrun v.
GLint Int(GLenum name)
{
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Reads from whatever framebuffer is bound, so it belongs between Begin and End. Channel c of
// pixel (x, y) is at (y * w + x) * 4 + c, with row 0 at the bottom.
std::vector<float> ReadFloats(int w, int h)
{
    std::vector<float> px(size_t(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, px.data());
    return px;
}
}  // namespace

TEST_F(GuiFBO, NewBufferReadsZeroAndReadBackIsExact)
{
    for (int depth : {8, 16}) {
        FBO_cls fbo(32, 16);
        fbo.SetDepth(depth);
        ASSERT_TRUE(fbo.MakeFBO(true, false)) << FBO_cls::msStrLastError;
        fbo.Begin(false, false);
        // This runs before any clear in the test. OpenGL leaves new texture storage undefined, so
        // the zeros are a promise of FBO_cls and not of the driver.
        for (float v : ReadFloats(32, 16))
            ASSERT_EQ(v, 0.0f) << depth;
        glClearColor(0.5f, 0.25f, 1.0f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<unsigned char> bytes(32 * 16 * 4);
        glReadPixels(0, 0, 32, 16, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<float> f = ReadFloats(32, 16);
        fbo.End();
        if (depth == 16) {
            // Half floats hold 0.5 and 0.25 exactly.
            EXPECT_EQ(f[0], 0.5f);
            EXPECT_EQ(f[1], 0.25f);
            EXPECT_EQ(f[3], 0.5f);
        } else {
            // The expected bytes are rounded: 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75
            // gives 64.
            EXPECT_EQ(bytes[0], 128);
            EXPECT_EQ(bytes[1], 64);
            EXPECT_EQ(bytes[2], 255);
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GuiFBO, NestedBeginEndRestoresBindingViewportAndAttributeStack)
{
    FBO_cls a(64, 64), b(16, 8);
    ASSERT_TRUE(a.MakeFBO(true, false));
    ASSERT_TRUE(b.MakeFBO(false, true));
    // 50 x 40 matches neither buffer, so a viewport that was not restored shows up at the end.
    glViewport(0, 0, 50, 40);
    GLint attrib0 = Int(GL_ATTRIB_STACK_DEPTH);
    a.Begin(true, false);
    EXPECT_EQ(Int(GL_FRAMEBUFFER_BINDING), GLint(a.mFrameBuffer));
    glEnable(GL_STENCIL_TEST);
    // The stencil is filled with 3 and the clear value then returned to 0. Left at 3, a later
    // clear would write 3 again and could not be told from no clear at all.
    glClearStencil(3);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
    b.Begin(true, false);
    EXPECT_EQ(Int(GL_FRAMEBUFFER_BINDING), GLint(b.mFrameBuffer));
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 16);
    EXPECT_EQ(vp[3], 8);
    EXPECT_EQ(FBO_cls::msVpCStack.size(), 2u);
    b.End();
    EXPECT_EQ(Int(GL_FRAMEBUFFER_BINDING), GLint(a.mFrameBuffer));
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 64);
    // This must stop the test on failure, since the next line indexes element 0.
    ASSERT_EQ(FBO_cls::msVpCStack.size(), 1u);
    EXPECT_EQ(FBO_cls::msVpCStack[0], &a);
    // The outer buffer's stencil was cleared on the way back.
    GLubyte stencil = 9;
    glReadPixels(5, 5, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_EQ(stencil, 0);
    // The test was enabled inside a's Begin, so it has to survive the nested pair and disappear
    // only with a.End().
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    a.End();
    EXPECT_EQ(Int(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(Int(GL_ATTRIB_STACK_DEPTH), attrib0);
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 50);
    // keepAttributes: End pops nothing that Begin did not push.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The outer push puts the depth at attrib0 + 1. If End popped it, the glPopAttrib below would
    // underflow the stack.
    a.Begin(false, true);
    a.End();
    EXPECT_EQ(Int(GL_ATTRIB_STACK_DEPTH), attrib0 + 1);
    glPopAttrib();
    EXPECT_TRUE(FBO_cls::msVpCStack.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GuiFBO, RemakesOnlyWhenSettingsChange)
{
    FBO_cls fbo(32, 32);
    ASSERT_TRUE(fbo.MakeFBO(true, false));
    // Unchanged names show that the second call built nothing. GL may reuse freed names, so the
    // remakes further down are checked through the mMade fields instead.
    unsigned tex = fbo.mCTexture.mTexture, fb = fbo.mFrameBuffer;
    ASSERT_TRUE(fbo.MakeFBO(true, false));
    EXPECT_EQ(fbo.mCTexture.mTexture, tex);
    EXPECT_EQ(fbo.mFrameBuffer, fb);
    ASSERT_TRUE(fbo.MakeFBO(false, false));
    EXPECT_EQ(fbo.mbMadeAlpha, false);
    fbo.SetGeometryBuffer(64, 32);
    ASSERT_TRUE(fbo.MakeFBO(false, false));
    EXPECT_EQ(fbo.mMadeWidth, 64);
    // A cleared buffer reads zero again.
    fbo.Begin(false, false);
    // Filling with white first ensures that the zeros read later come from ClearFBO and not from
    // the buffer's initial state.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fbo.End();
    fbo.ClearFBO();
    fbo.Begin(false, false);
    std::vector<float> px = ReadFloats(64, 32);
    fbo.End();
    for (size_t i = 0; i < px.size(); ++i)
        if (i % 4 != 3) {  // a buffer without alpha reads alpha 1
            ASSERT_EQ(px[i], 0.0f) << i;
        }
}

TEST_F(GuiFBO, FailedBuildIsReportedAndNothingIsBound)
{
    // Twice the reported limit fails on any context, whatever its maximum is.
    int huge = Int(GL_MAX_TEXTURE_SIZE) * 2;
    FBO_cls fbo(huge, 4);  // beyond the context's limit
    EXPECT_FALSE(fbo.MakeFBO(true, false));
    EXPECT_FALSE(fbo.IsComplete());
    EXPECT_FALSE(FBO_cls::msStrLastError.empty());
    GLint depth0 = Int(GL_ATTRIB_STACK_DEPTH);
    // Begin and End on an incomplete buffer must leave the default framebuffer bound and the
    // attribute stack level, so a caller may keep the pair even after a failed build.
    fbo.Begin(true, false);
    EXPECT_EQ(Int(GL_FRAMEBUFFER_BINDING), 0);
    fbo.End();
    EXPECT_EQ(Int(GL_ATTRIB_STACK_DEPTH), depth0);
}

// Without support no buffer is made, yet Begin still pushes the attributes and End pops them, so
// callers need no separate path.
TEST_F(GuiFBO, UnsupportedBeginEndStillBalance)
{
    FBO_cls fbo(32, 32);
    FBO_cls::msbSupported = false;
    EXPECT_FALSE(fbo.MakeFBO(true, false));
    GLint depth0 = Int(GL_ATTRIB_STACK_DEPTH);
    fbo.Begin(true, false);
    EXPECT_EQ(Int(GL_ATTRIB_STACK_DEPTH), depth0 + 1);
    fbo.End();
    EXPECT_EQ(Int(GL_ATTRIB_STACK_DEPTH), depth0);
    FBO_cls::msbSupported = true;
}

// Sizes are 256 doubled per index step: index 2 gives 1024. Index -3 is treated as 0, and 99 stops
// at the smaller of the context's limit and 16384 or below.
TEST_F(GuiFBO, BufferSizeIndexIsClampedToTheContext)
{
    EXPECT_EQ(FBO_cls::GetBufferSizeFromIndex(-3), 256);
    EXPECT_EQ(FBO_cls::GetBufferSizeFromIndex(2), 1024);
    int maxTex = Int(GL_MAX_TEXTURE_SIZE);
    int top = FBO_cls::GetBufferSizeFromIndex(99);
    EXPECT_LE(top, maxTex);
    EXPECT_LE(top, 16384);
}

// Needs no GL context, as the factor comes from the width alone. From 256 to 4096 it is width /
// 2048, so 512 gives 0.25 and 4096 gives 2; the larger widths and the odd 300 give 1.
TEST(FBOFactor, LineWidthByWidth)
{
    const int widths[] = {256, 512, 1024, 2048, 4096, 8192, 16384, 300};
    const double factors[] = {0.125, 0.25, 0.5, 1, 2, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(FBO_cls(widths[i], widths[i]).GetLineWidthFactor(), factors[i]) << widths[i];
}
