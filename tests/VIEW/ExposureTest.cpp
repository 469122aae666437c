// The exposure pass: settings and their "Default" undo step headless; on llvmpipe the program is
// neutral at the defaults, acts when changed, receives the ensemble gamma, and stays out of the
// way without GLSL.
#include "BASE/UndoManager.h"
#include "GLTestContext.h"
#include "VIEW/Exposure.h"
#include "VIEW/ExposureGUI.h"
#include "VIEW/FBO.h"
#include "VIEW/TextureBase.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <random>
#include <vector>

// Settings go in as text lines, the way a stored file would supply them, and the button then has
// to reset all four in a single undo entry. Undo and redo act on the shared GCUndoList, so nothing
// else may add an entry between the button press and those calls.
TEST(Exposure, DefaultsSettingsTextAndDefaultButtonIsOneUndoStep)
{
    Exposure_cls e;
    EXPECT_TRUE(e.IsDefault());
    EXPECT_EQ(e.Serialize().ToStdString(), "ExposureLevel=0 1\nExposureGamma=1.000000\nExposureHueOffset=0\nExposureSaturation=0\n");
    EXPECT_TRUE(e.GetDirectModeWarning().empty());
    e.ReadStrLine("ExposureSaturation=10");
    EXPECT_FALSE(e.IsDefault());
    EXPECT_EQ(e.GetDirectModeWarning().ToStdString(), "Direct Display Mode does not support exposure.");

    e.ReadStrLine("ExposureLevel=0.2 1.5");
    e.ReadStrLine("ExposureGamma=2");
    e.ReadStrLine("ExposureHueOffset=-30");
    // This has to run before the button press, which goes through mpCGUI.
    e.InstantiateGUI(nullptr);
    e.mpCGUI->OnButton();
    EXPECT_TRUE(e.IsDefault());
    EXPECT_EQ(e.Serialize().ToStdString(), "ExposureLevel=0 1\nExposureGamma=1.000000\nExposureHueOffset=0\nExposureSaturation=0\n");
    // One undo must bring back four values together: level 0.2 1.5, gamma 2, hue -30 and the
    // saturation 10 set earlier. With one entry per setting, some would still be at their defaults
    // here.
    GCUndoList.UndoCurrent();
    EXPECT_DOUBLE_EQ(e.mCLevel.mValues[0], 0.2);
    EXPECT_DOUBLE_EQ(e.mCLevel.mValues[1], 1.5);
    EXPECT_FLOAT_EQ(e.mCGamma.mValue, 2.0f);
    EXPECT_EQ(e.mCHueOffset.mValue, -30);
    EXPECT_EQ(e.mCSaturation.mValue, 10);
    GCUndoList.ExecCurrent();
    EXPECT_TRUE(e.IsDefault());
}

namespace {
class GuiExposure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsCurrent()) << mGL.Error();
        // These statics outlive the GL context of an earlier test in the same process, so they are
        // put back before Initialize runs against this test's context.
        FBO_cls::msbInitialized = false;
        FBO_cls::msbSupported = true;
        FBO_cls::msVpCStack.clear();
        FBO_cls::msVbPushedStack.clear();
        ASSERT_TRUE(FBO_cls::Initialize()) << FBO_cls::msStrLastError;
    }

    // Draws a texture of the given bytes through the pass into an 8-bit buffer and reads it back.
    std::vector<unsigned char> Pass(Exposure_cls& e, const std::vector<unsigned char>& src, int n, float g)
    {
        // The upload reads n * n * 4 bytes, so src must hold at least that many; the result has
        // the size of src.
        TextureBase_cls tex;
        tex.GenerateAndBindTexture();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Only level 0 is uploaded, and the default minifying filter would need mipmaps. Nearest
        // filtering also gives each pixel one unblended texel, which the exact comparison relies
        // on.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, src.data());
        FBO_cls out(n, n);
        out.SetDepth(8);
        EXPECT_TRUE(out.MakeFBO(true, false));
        out.Begin(true, true);
        glViewport(0, 0, n, n);
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        e.Begin(g);
        tex.DrawOnScreen2DFit(n, n, 2, false);
        e.End();
        std::vector<unsigned char> px(src.size());
        // The read has to come before out.End(), while the buffer is still bound.
        glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        out.End();
        return px;
    }

    GLTestContext mGL{64, 64};
};
}  // namespace

// One object is used throughout and its settings persist, so each stage sets the previous one back
// to neutral before changing the next.
TEST_F(GuiExposure, NeutralAtDefaultsAndActsWhenChanged)
{
    Exposure_cls e;
    e.Initialize(nullptr, true);
    ASSERT_TRUE(e.IsActive());
    ASSERT_TRUE(e.mCShader.mbBuilt) << "exposure program did not build";
    const int n = 32;
    std::vector<unsigned char> src(size_t(n) * n * 4);
    // The fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (unsigned char& b : src)
        b = (unsigned char)(rng() & 255);
    for (size_t i = 3; i < src.size(); i += 4)
        src[i] = 255;
    EXPECT_EQ(Pass(e, src, n, 1.0f), src) << "the default settings changed pixels";

    e.ReadStrLine("ExposureSaturation=-100");
    std::vector<unsigned char> grey = Pass(e, src, n, 1.0f);
    for (size_t i = 0; i < grey.size(); i += 4) {
        EXPECT_NEAR(grey[i], grey[i + 1], 2);
        EXPECT_NEAR(grey[i], grey[i + 2], 2);
        // Luma kept: 0.299 R + 0.587 G + 0.114 B.
        EXPECT_NEAR(grey[i], 0.299 * src[i] + 0.587 * src[i + 1] + 0.114 * src[i + 2], 2.0);
    }
    e.ReadStrLine("ExposureSaturation=0");
    // An upper level of 0.5 stretches the lower half over the full range: 100 becomes 200, while
    // 200 would become 400 and is clamped to 255.
    e.ReadStrLine("ExposureLevel=0 0.5");
    std::vector<unsigned char> bright = Pass(e, src, n, 1.0f);
    for (size_t i = 0; i < bright.size(); i += 4)
        EXPECT_NEAR(bright[i], std::min(255, 2 * src[i]), 1);

    // The caller's ensemble gamma multiplies the setting.
    e.ReadStrLine("ExposureLevel=0 1");
    e.ReadStrLine("ExposureGamma=2");
    // No drawing is needed: the program stays bound until End, so its uniform can be read. The
    // expected value is 2 * 0.4545 = 0.909.
    e.Begin(0.4545f);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLuint(program), e.mCShader.mProgram);
    float gamma[4] = {};
    glGetUniformfv(program, e.mLocation[Exposure_cls::U_GAMMA], gamma);
    EXPECT_NEAR(gamma[0], 0.909, 1e-4);
    e.End();
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

TEST_F(GuiExposure, WithoutGLSLTheProgramStateIsUntouched)
{
    Exposure_cls e;
    e.Initialize(nullptr, false);
    EXPECT_FALSE(e.IsActive());
    Exposure_cls other;
    // A second object supplies a real program to bind first. With program 0 current, an unwanted
    // glUseProgram(0) in Begin or End would go unnoticed.
    other.Initialize(nullptr, true);
    glUseProgram(other.mCShader.mProgram);
    e.Begin(1.0f);
    e.End();
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLuint(program), other.mCShader.mProgram);
    glUseProgram(0);
}
