// The stereo controller: renders and eyes per stereo type, the eye cameras (off-axis shift,
// toe-in turn) and the focus distance, refused unknown values in the settings block, and both
// eyes combined into one buffer for a saved picture.
#include "GLTestContext.h"
#include "VIEW/FBO.h"
#include "VIEW/PositionAndDirection.h"
#include "VIEW/StereoGram.h"
#include <GL/gl.h>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

TEST(StereoGram, RendersAndEyesPerStereoType)
{
    StereoGram_cls s;
    struct Row {
        unsigned camera, type;
        int renders, eye0, eye1;
    };
    const Row rows[] = {{0, 6, 1, 0, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 1, 2, 2},
                        {1, 3, 2, 1, 2}, {1, 4, 2, 1, 2}, {2, 6, 2, 1, 2}, {1, 7, 2, 1, 2}};
    for (const Row& r : rows) {
        s.mCStereogramType.mValue = r.camera;
        s.mCStereogramEye.mValue = r.type;
        EXPECT_EQ(s.GetStereoNum(), r.renders) << r.camera << " " << r.type;
        EXPECT_EQ(s.GetStereoEye(0), r.eye0) << r.camera << " " << r.type;
        if (r.renders == 2)
            EXPECT_EQ(s.GetStereoEye(1), r.eye1) << r.camera << " " << r.type;
    }
    s.mCStereogramEye.mValue = 6;
    s.mCDualOutput.mValue = 1;
    EXPECT_TRUE(s.IsDualOutput());
    s.mCDualOutput.mValue = 0;
    EXPECT_FALSE(s.IsDualOutput());
}

TEST(StereoGram, EyeCamerasAndFocus)
{
    StereoGram_cls s;
    PositionAndDirection_cls pose;
    const PositionAndDirection_cls start = pose;
    s.mCStereogramType.mValue = 1;  // off-axis: shifted, never turned
    s.mCToeInAngle.mValue = 10;
    s.ModifyByStereogram(pose, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pose.mCPosition.mPos[i], start.mCPosition.mPos[i] - 0.05 * start.mCDirection.mRight[i], 1e-12);
        EXPECT_NEAR(pose.mCDirection.mView[i], start.mCDirection.mView[i], 1e-12);
    }
    pose = start;
    s.mCStereogramType.mValue = 2;  // toe-in: the right eye turns towards the left
    s.ModifyByStereogram(pose, 2);
    double dot = 0;
    for (int i = 0; i < 3; ++i)
        dot += pose.mCDirection.mView[i] * start.mCDirection.mView[i];
    EXPECT_NEAR(std::acos(std::min(1.0, dot)) * 180.0 / 3.141592653589793, 10.0, 1e-4);
    s.mCToeInAngle.mValue = 0.5;
    EXPECT_NEAR(s.GetDistanceToFocus(), 5.7294, 1e-4);
    s.mCToeInAngle.mValue = 0;
    EXPECT_EQ(s.GetDistanceToFocus(), 99999);
    pose = start;
    s.mCStereogramType.mValue = 0;
    s.ModifyByStereogram(pose, 1);
    EXPECT_EQ(pose.mCPosition.mPos[0], start.mCPosition.mPos[0]);
}

namespace {
// Buffer `render` of the controller filled with one colour (alpha 1).
void FillEye(StereoGram_cls& s, int render, float r, float g, float b)
{
    s.PrepareStereogram(render);
    ASSERT_TRUE(s.DrawOnFBOBegin(render)) << FBO_cls::msStrLastError;
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    s.DrawOnFBOEnd(render);
}
}  // namespace

TEST(GuiStereoGram, CombiningPutsBothEyesIntoTheFirstBuffer)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    FBO_cls::msbInitialized = false;
    FBO_cls::msbSupported = true;
    ASSERT_TRUE(FBO_cls::Initialize());
    StereoGram_cls s;
    s.mCStereogramType.mValue = 1;
    s.miSide = 64;
    auto read = [&](int x, int y) {
        FBO_cls* a = s.GetFBO(0);
        a->Begin(false, false);
        unsigned char p[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        a->End();
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    struct Case {
        unsigned type;
        bool flip;
        std::array<int, 3> left, right;  // colour of the combined picture's left and right halves
    };
    // Left eye red, right eye green and blue (an anaglyph's masked channels add up).
    const Case cases[] = {
        {4, false, {255, 255, 255}, {255, 255, 255}},
        {6, false, {255, 0, 0}, {0, 255, 255}},
        {6, true, {255, 0, 0}, {0, 255, 255}},  // buffer 0 stays on the left whatever the flip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        s.mCStereogramEye.mValue = c.type;
        s.mCFlip.mValue = c.flip;
        FillEye(s, 0, 1, 0, 0);
        FillEye(s, 1, 0, 1, 1);
        s.CombineStereoBuffer();
        EXPECT_EQ(read(8, 32), c.left);
        EXPECT_EQ(read(56, 32), c.right);
    }
    // One buffer missing: nothing changes.
    StereoGram_cls one;
    one.mCStereogramType.mValue = 1;
    one.mCStereogramEye.mValue = 4;
    one.miSide = 16;
    FillEye(one, 0, 0, 0, 1);
    one.CombineStereoBuffer();
    FBO_cls* a = one.GetFBO(0);
    a->Begin(false, false);
    unsigned char p[4];
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    a->End();
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[0], 0);
}
