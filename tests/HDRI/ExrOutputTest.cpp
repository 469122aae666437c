// Frames drawn into the program's frame buffers and saved through the image writer (GCImgIO)
// and the image-sequence tool under an .exr name: the colour and the depth of the drawing read
// back from the files, the waiting of the unthreaded mode, the ring over more than four frames,
// and the letter case that decides which writer a name goes to.
#include "ExrTestSupport.h"
#include "GLTestContext.h"
#include "RecordingMenuSink.h"
#include "VIEW/FBO.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include <GL/gl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {
class GuiExrOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsCurrent()) << mGL.Error();
        FBO_cls::msbInitialized = false;
        FBO_cls::msbSupported = true;
        ASSERT_TRUE(FBO_cls::Initialize()) << FBO_cls::msStrLastError;
        GCImgIO.SetToDefault();
    }
    void TearDown() override { GCImgIO.WaitAll(); }

    // 64x48 half-float frame: black (alpha 1), the upper-left quadrant (1.5, 0.5, 0.25, 0.75):
    // a colour above 1 that only a float file keeps.
    void DrawColour(FBO_cls& fbo, bool alpha)
    {
        fbo.SetDepth(16);
        ASSERT_TRUE(fbo.MakeFBO(alpha, false)) << FBO_cls::msStrLastError;
        fbo.Begin(true, false);
        glClampColor(GL_CLAMP_VERTEX_COLOR, GL_FALSE);
        glClampColor(GL_CLAMP_FRAGMENT_COLOR, GL_FALSE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 0, 48, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1.5f, 0.5f, 0.25f, 0.75f);
        glRectf(0, 24, 32, 48);
        fbo.End();
    }
    GLTestContext mGL;
    exrtest::TempDir mDir;
    RecordingMenuSink mSink;
};
}  // namespace

TEST_F(GuiExrOutput, ColourFramesKeepTheirFloatsAndAlphaOnlyWithATransparentBackground)
{
    FBO_cls fbo(64, 48);
    struct Case {
        int renderType;
        unsigned float32;
        const char* name;
        bool hasAlpha;
    };
    const Case cases[] = {{0, 0, "rgb_half.exr", false}, {1, 0, "rgba_half.EXR", true}, {1, 1, "rgba_float.exr", true},
                          {0, 1, "rgb_float.exr", false}};
    for (const Case& c : cases) {
        DrawColour(fbo, c.renderType == 1);
        GCImgIO.mCExrDepth.mValue = c.float32;
        const std::string file = mDir.Path() + "/" + c.name;
        ASSERT_TRUE(GCImgIO.SaveImageFromFBO(&fbo, nullptr, 32, 24, file, c.renderType, false, 0, 0, false));
        GCImgIO.WaitAll();
        const std::string header = exrtest::Header(file);
        const std::string type = c.float32 ? "32-bit floating-point" : "16-bit floating-point";
        EXPECT_NE(header.find("R, " + type), std::string::npos) << header;
        EXPECT_EQ(header.find("A, ") != std::string::npos, c.hasAlpha) << header;
        exrtest::Pixels p = exrtest::Read(file);
        ASSERT_EQ(p.width, 32);
        ASSERT_EQ(p.height, 24);
        // The drawn quadrant is the file's upper left (files run top down).
        EXPECT_NEAR(p.At("R", 2, 2), 1.5f, 1e-3) << c.name;
        EXPECT_NEAR(p.At("G", 2, 2), 0.5f, 1e-3);
        EXPECT_NEAR(p.At("B", 2, 2), 0.25f, 1e-3);
        EXPECT_NEAR(p.At("R", 29, 21), 0.0f, 1e-3);
        EXPECT_NEAR(p.At("R", 2, 21), 0.0f, 1e-3);
        if (c.hasAlpha) {
            EXPECT_NEAR(p.At("A", 2, 2), 0.75f, 1e-3);
            EXPECT_NEAR(p.At("A", 29, 21), 1.0f, 1e-3);
        }
    }
    EXPECT_TRUE(mSink.Texts(6057).empty());
}

TEST_F(GuiExrOutput, DepthFramesHoldTheDistanceOfADrawnPlane)
{
    // A plane 4 units ahead over the left half; the right half stays at the far plane (10).
    FBO_cls fbo(64, 64);
    fbo.SetDepth(16);
    ASSERT_TRUE(fbo.MakeFBO(false, true)) << FBO_cls::msStrLastError;
    fbo.Begin(true, false);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex3f(-8, -8, -4);
    glVertex3f(0, -8, -4);
    glVertex3f(0, 8, -4);
    glVertex3f(-8, 8, -4);
    glEnd();
    fbo.End();
    ImgSequence_cls seq(nullptr);
    seq.SetDepthInfo(1, 10);
    seq.mCFileSequence.Set(wxString::FromUTF8(mDir.Path().c_str()) + "/depth%04d.exr", 0, 1);
    seq.miOutputWidth = 16;
    seq.miOutputHeight = 16;
    for (unsigned float32 : {0u, 1u}) {
        GCImgIO.mCExrDepth.mValue = float32;
        seq.InitializeOutputState();
        ASSERT_TRUE(seq.SaveImageFromFBO(&GCImgIO, &fbo, nullptr, 2, 64, 64, int(float32), 0, false, true));
        GCImgIO.WaitAll();
        const std::string file = mDir.Path() + "/depth000" + std::to_string(float32) + ".exr";
        const std::string header = exrtest::Header(file);
        EXPECT_NE(header.find("channels (type chlist):\n    Y, "), std::string::npos) << header;
        exrtest::Pixels p = exrtest::Read(file);
        ASSERT_EQ(p.channels.size(), 1u);
        const float tol = float32 ? 1e-3f : 5e-3f;
        for (int y : {0, 7, 15}) {
            EXPECT_NEAR(p.At("Y", 2, y), 4.0f, 4 * tol) << y;
            EXPECT_NEAR(p.At("Y", 13, y), 10.0f, 10 * tol) << y;
        }
    }
}

TEST_F(GuiExrOutput, TheSequenceToolWritesNumberedFilesThroughTheRing)
{
    FBO_cls fbo(64, 48);
    DrawColour(fbo, false);
    ImgSequence_cls seq(nullptr);
    seq.mCFileSequence.Set(wxString::FromUTF8(mDir.Path().c_str()) + "/frame%04d.exr", 0, 1);
    seq.miOutputWidth = 20;
    seq.miOutputHeight = 10;
    seq.InitializeOutputState();
    const int firstSlot = GCImgIO.exrSlotIndex;
    // Six frames: the fifth and sixth reuse the slots of the first two.
    for (int frame = 0; frame < 6; ++frame)
        ASSERT_TRUE(seq.SaveImageFromFBO(&GCImgIO, &fbo, nullptr, 0, 64, 48, frame, 0, false, false));
    EXPECT_EQ(GCImgIO.exrSlotIndex, (firstSlot + 6) % 4);
    GCImgIO.WaitAll();
    for (int frame = 0; frame < 6; ++frame) {
        const std::string file = mDir.Path() + "/frame000" + std::to_string(frame) + ".exr";
        exrtest::Pixels p = exrtest::Read(file);
        EXPECT_EQ(p.width, 20) << file;
        EXPECT_EQ(p.height, 10) << file;
        EXPECT_NEAR(p.At("R", 0, 0), 1.5f, 1e-3) << file;
    }
    EXPECT_TRUE(mSink.Texts(6057).empty());
}

TEST_F(GuiExrOutput, UnthreadedSavesReturnWithTheFileComplete)
{
    FBO_cls fbo(64, 48);
    DrawColour(fbo, false);
    GCImgIO.mCMultiThread.mValue = 0;
    for (int k = 0; k < 3; ++k) {
        const std::string file = mDir.Path() + "/now" + std::to_string(k) + ".exr";
        ASSERT_TRUE(GCImgIO.SaveImageFromFBO(&fbo, nullptr, 64, 48, file, 0, false, 0, 0, false));
        // No wait here: the call itself waited for its writer.
        EXPECT_TRUE(GCImgIO.exrSlotDone[(GCImgIO.exrSlotIndex + 3) % 4].load());
        EXPECT_EQ(exrtest::Read(file).width, 64);
    }
}

TEST_F(GuiExrOutput, NamesAndFailuresChooseAndReportTheirPath)
{
    FBO_cls fbo(64, 48);
    DrawColour(fbo, false);
    // Mixed letter case goes to the 8-bit writer, which has no OpenEXR encoder and says so.
    const std::string mixed = mDir.Path() + "/mixed.Exr";
    ASSERT_TRUE(GCImgIO.SaveImageFromFBO(&fbo, nullptr, 32, 24, mixed, 0, false, 0, 0, false));
    GCImgIO.WaitAll();
    auto texts = mSink.Texts(6057);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].Contains("no image writer for \".exr\" files")) << texts[0];
    EXPECT_FALSE(exrtest::Exists(mixed));
    // A missing folder is refused before anything is read.
    EXPECT_FALSE(GCImgIO.SaveImageFromFBO(&fbo, nullptr, 32, 24, mDir.Path() + "/none/x.exr", 0, false, 0, 0, false));
    // A depth frame from a buffer without a depth texture: refused with the reason.
    mSink.Reset();
    const std::string nodepth = mDir.Path() + "/nodepth.exr";
    EXPECT_FALSE(GCImgIO.SaveImageFromFBO(&fbo, nullptr, 32, 24, nodepth, 2, false, 0, 0, true));
    texts = mSink.Texts(6057);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].Contains("no depth texture")) << texts[0];
    EXPECT_FALSE(exrtest::Exists(nodepth));
    // A folder that cannot be written: the writer reports it and its slot is free again.
    const std::string locked = mDir.Path() + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    mSink.Reset();
    if (geteuid() != 0) {
        ASSERT_TRUE(GCImgIO.SaveImageFromFBO(&fbo, nullptr, 32, 24, locked + "/y.exr", 0, false, 0, 0, false));
        GCImgIO.WaitAll();
        texts = mSink.Texts(6057);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].StartsWith("Image save failed: " + locked + "/y.exr")) << texts[0];
    }
}
