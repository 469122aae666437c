// The stereo controller: renders and eyes per stereo type, the eye cameras (off-axis shift,
// toe-in turn) and the focus distance, refused unknown values in the settings block, and both
// eyes combined into one buffer for a saved picture.
#include "GLTestContext.h"
#include "VIEW/FBO.h"
#include "VIEW/PositionAndDirection.h"
#include "VIEW/StereoGram.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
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
        if (r.renders == 2) {
            EXPECT_EQ(s.GetStereoEye(1), r.eye1) << r.camera << " " << r.type;
        }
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

// The section "--StereoGram": the five settings, then the keyed eye distance; a project of the
// older settings block (eye distance fixed at 0.1) still reads; a section cut short keeps what it read.
TEST(StereoGram, SectionRoundTripAndOlderBlocks)
{
    StereoGram_cls s;
    s.mCStereogramType.mValue = 2;
    s.mCStereogramEye.mValue = 6;
    s.mCToeInAngle.mValue = 1.25;
    s.mCDualOutput.mValue = 0;
    s.mCFlip.mValue = true;
    Parameters_cls& eye = s.mpCParamGroup->mvCParam[0];
    eye.mvKey[0].mValue = 0.25;
    eye.InsertKey(1.0, 0.75, 0, 0, -1, -1);
    const wxString text = s.Serialize();
    EXPECT_TRUE(text.StartsWith("--StereoGram\n")) << text;
    EXPECT_TRUE(text.Contains("-ParamGroup=Stereogram")) << text;
    EXPECT_NEAR(s.GetDistanceOfEye(0.5), 0.5, 1e-9);
    EXPECT_NEAR(s.GetDistanceToFocus(0.5), 0.5 * 0.5 / std::tan(3.141592653589793 * 1.25 / 180), 1e-9);

    StereoGram_cls r;
    std::wistringstream in(text.ToStdWstring() + L"--NextSection\n");
    std::wstring first;
    std::getline(in, first);
    r.ReadStrLine(in, first);
    EXPECT_EQ(r.mCStereogramType.mValue, 2u);
    EXPECT_EQ(r.mCStereogramEye.mValue, 6u);
    EXPECT_DOUBLE_EQ(r.mCToeInAngle.mValue, 1.25);
    EXPECT_EQ(r.mCDualOutput.mValue, 0u);
    EXPECT_TRUE(r.mCFlip.mValue);
    ASSERT_EQ(r.mpCParamGroup->mvCParam[0].GetKeyNumber(), 2);
    EXPECT_NEAR(r.GetDistanceOfEye(0.0), 0.25, 1e-9);
    EXPECT_NEAR(r.GetDistanceOfEye(1.0), 0.75, 1e-9);
    std::wstring next;
    std::getline(in, next);
    EXPECT_EQ(next, L"--NextSection");  // the group's block ends the section

    // The older block: settings only, the eye distance stays at its first key.
    StereoGram_cls old;
    std::wistringstream oldIn(L"StereogramType=1\nStereogramEye=4\nStereoGramFlip=1\n-EndConfItem\nAfter\n");
    old.ReadStrLine(oldIn, "-BeginConfItemStereoGram");
    EXPECT_EQ(old.mCStereogramType.mValue, 1u);
    EXPECT_EQ(old.mCStereogramEye.mValue, 4u);
    EXPECT_TRUE(old.mCFlip.mValue);
    EXPECT_NEAR(old.GetDistanceOfEye(0.3), 0.1, 1e-12);

    // A section without the group block: every line goes to the settings until the stream ends.
    StereoGram_cls cut;
    std::wistringstream cutIn(L"StereogramType=2\nStereoGramToeInAngle=3\n");
    cut.ReadStrLine(cutIn, "--StereoGram");
    EXPECT_EQ(cut.mCStereogramType.mValue, 2u);
    EXPECT_DOUBLE_EQ(cut.mCToeInAngle.mValue, 3.0);
    EXPECT_NEAR(cut.GetDistanceOfEye(0.5), 0.1, 1e-12);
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
