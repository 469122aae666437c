// Image output of a moving particle through the real main window (under Xvfb): with motion blur
// each written frame is the mean of its samples, a streak of blobs at the places gluProject gives
// for the interpolated positions, checked with numpy; without blur the same frames are sharp.
// Two-eye still images are written as one file per eye.
#include "MainWindowHarness.h"
#include "PositionSeries.h"
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "DATAIO/DataLoader.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/StereoGram.h"
#include "SnapshotWait.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include <wx/image.h>

namespace {
std::string RunPython(const std::string& script, const std::string& args)
{
    std::string out;
    const std::string cmd = "/usr/bin/python3 -c '" + script + "' " + args;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// argv: image, then x y pairs (rows from the top). Prints the image's total brightness, then the
// brightest red value within 3 px of each place.
const char* kBlobScript = R"(import sys
import numpy as np
from PIL import Image
a = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int64)
r = a[:, :, 0]
out = [int(a.sum())]
v = sys.argv[2:]
for i in range(0, len(v), 2):
    x, y = int(round(float(v[i]))), int(round(float(v[i + 1])))
    out.append(int(r[max(0, y - 3):y + 4, max(0, x - 3):x + 4].max()))
print(*out))";

class GuiMotionBlur : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.Begin({{"GL", false}}));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        mMain = mHarness.StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        MainGLCanvas_cls* v = View();
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        v->mCShowNavigator.mValue = false;
        v->mCShowMessage.mValue = false;
        v->RefreshEX(true);
        Pump();
    }
    void TearDown() override
    {
        if (StereoGram_cls* stereo = StereoGram_cls::mspCInstance)
            stereo->mCStereogramType.mValue = 0;
        mHarness.End();
    }
    void Pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; i += 10) {
            mHarness.Pump();
            wxMilliSleep(5);
        }
    }
    MainGLCanvas_cls* View() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }

    // The view's matrices as its paint leaves them.
    void ReadMatrices()
    {
        MainGLCanvas_cls* v = View();
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        glGetDoublev(GL_MODELVIEW_MATRIX, mModel);
        glGetDoublev(GL_PROJECTION_MATRIX, mProj);
        glGetIntegerv(GL_VIEWPORT, mViewport);
    }
    // Pixel of a world point, rows counted from the top.
    std::array<double, 2> Project(const std::array<double, 3>& p) const
    {
        double wx, wy, wz;
        gluProject(p[0], p[1], p[2], mModel, mProj, mViewport, &wx, &wy, &wz);
        return {wx - 0.5, mViewport[3] - wy - 0.5};
    }

    // A one-particle series, frame f at place(f), loaded through the data loader (linear
    // interpolation) and drawn as a large white point.
    template <class Place>
    void LoadMovingParticle(int frames, Place place)
    {
        PositionFrames moving;
        for (int f = 0; f < frames; ++f) {
            const std::array<double, 3> p = place(f);
            moving.push_back({{float(p[0]), float(p[1]), float(p[2])}});
        }
        // Straight lines between snapshots, so that a sample's place is a plain fraction.
        OpenPositionSeries(mMain, mDir, "m", moving, 0);
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        ASSERT_NE(seq, nullptr);
        ASSERT_NE(seq->GetPCGLDrawData(), nullptr);
        GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
        a0->mCPointSize.mValue = 6;
        ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
        curve->mCUseColorCurve.mValue = false;
        for (int k = 0; k < 4; ++k)
            curve->mCConstantColor.mValues[k] = 1;
        // Every snapshot read before the runs, so that no reader is left behind at the end.
        for (int f = 0; f < frames; ++f) {
            mMain->mpCTimeCtrl->SetFrameNative(f, 0x4006);
            ASSERT_TRUE(WaitForLoadedFrame(mMain, f, [&] { Pump(2); }, [&] { View()->RefreshEX(true); })) << "snapshot " << f;
        }
        mMain->mpCTimeCtrl->SetFrameNative(0, 0x4006);
        Pump();
    }

    // Runs an image sequence over the working area into pattern; false when it did not end.
    bool RenderAnim(const std::string& pattern)
    {
        return StartAnim(pattern) && WaitAnim();
    }
    bool StartAnim(const std::string& pattern)
    {
        ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
        seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File(pattern)), 0, 1);
        seq->miOutputWidth = mViewport[2];
        seq->miOutputHeight = mViewport[3];
        wxString reason;
        if (!seq->RenderAnim(&reason)) {
            ADD_FAILURE() << reason;
            return false;
        }
        return true;
    }
    bool WaitAnim()
    {
        ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (seq->mbRunning && std::chrono::steady_clock::now() < until)
            Pump(1);
        GCImgIO.WaitAll();
        return !seq->mbRunning;
    }

    // numpy's reading of a file: its total brightness and the peak near each place.
    std::vector<long long> Blobs(const std::string& file, const std::vector<std::array<double, 2>>& places)
    {
        std::ostringstream args;
        args << mDir.File(file);
        for (const auto& p : places)
            args << ' ' << p[0] << ' ' << p[1];
        std::istringstream out(RunPython(kBlobScript, args.str()));
        std::vector<long long> values;
        long long v;
        while (out >> v)
            values.push_back(v);
        return values;
    }

    MainWindowHarness mHarness;
    TempDataDir& mDir = mHarness.mDir;
    Main_cls* mMain = nullptr;
    GLdouble mModel[16] = {}, mProj[16] = {};
    GLint mViewport[4] = {};
};
}  // namespace

TEST_F(GuiMotionBlur, BlurredFramesAreTheMeanOfTheirSamplesAndPlainFramesAreSharp)
{
    ReadMatrices();
    const PositionAndDirection_cls cam = View()->mCCamera;
    // In front of the camera, moving to the right by about 160 pixels a frame.
    std::array<double, 3> start{}, right{};
    for (int k = 0; k < 3; ++k) {
        start[k] = cam.mCPosition.mPos[k] + 5 * cam.mCDirection.mView[k] - 0.8 * cam.mCDirection.mRight[k];
        right[k] = cam.mCDirection.mRight[k];
    }
    const auto at = [&](double d) {  // d world units to the right of the start
        std::array<double, 3> p = start;
        for (int k = 0; k < 3; ++k)
            p[k] += d * right[k];
        return p;
    };
    const double pixelsPerUnit = Project(at(1))[0] - Project(at(0))[0];
    ASSERT_GT(pixelsPerUnit, 50);
    const double step = 160.0 / pixelsPerUnit;  // world units per frame
    ASSERT_NO_FATAL_FAILURE(LoadMovingParticle(3, [&](int f) { return at(f * step); }));
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    ASSERT_EQ(clock->miTimeMaxFrame, 2);
    clock->SetAnimInterpNative(1);
    clock->SetWAMinNative(0);
    clock->SetWAMaxNative(2);  // the run ends on the scene's last frame
    std::filesystem::create_directory(mDir.File("out"));

    // Sample s of frame f sits s/8 of the way to the next snapshot (shutter 0.5, four samples).
    auto places = [&](int f) {
        std::vector<std::array<double, 2>> v;
        for (int s = 0; s < 4; ++s)
            v.push_back(Project(at((f + s * 0.125) * step)));
        return v;
    };
    ASSERT_TRUE(RenderAnim("out/sharp%04d.png"));
    clock->mbTimeUseMotionBlur = true;
    const int paintsBefore = View()->miPaintCount;
    ASSERT_TRUE(RenderAnim("out/blur%04d.png"));
    EXPECT_GE(View()->miPaintCount - paintsBefore, 8) << "one paint per sample";
    EXPECT_FALSE(clock->mCMotionBlur.mbActive) << "the end of the run ends the sampling";
    clock->mbTimeUseMotionBlur = false;
    // The run's last frame is written too, whole, as the sharp run writes it.
    for (const char* last : {"out/sharp0002.png", "out/blur0002.png"}) {
        ASSERT_TRUE(std::filesystem::exists(mDir.File(last))) << last << " was not written";
        std::istringstream size(RunPython("import sys\nfrom PIL import Image\nprint(*Image.open(sys.argv[1]).size)", mDir.File(last)));
        int w = 0, h = 0;
        size >> w >> h;
        EXPECT_EQ(w, mViewport[2]) << last;
        EXPECT_EQ(h, mViewport[3]) << last;
    }

    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        char sharpName[32], blurName[32];
        std::snprintf(sharpName, sizeof sharpName, "out/sharp%04d.png", f);
        std::snprintf(blurName, sizeof blurName, "out/blur%04d.png", f);
        const auto where = places(f);
        const std::vector<long long> sharp = Blobs(sharpName, where), blur = Blobs(blurName, where);
        ASSERT_EQ(sharp.size(), 5u);
        ASSERT_EQ(blur.size(), 5u);
        // Sharp: one full blob at the frame's own place, nothing where the later samples are.
        ASSERT_GT(sharp[1], 200);
        for (int s = 1; s < 4; ++s)
            EXPECT_LT(sharp[1 + s], 10) << "sample " << s;
        // Blurred: the same blob at each of the four places, at a quarter of its brightness,
        // and the same light in total.
        for (int s = 0; s < 4; ++s)
            EXPECT_NEAR(double(blur[1 + s]), sharp[1] / 4.0, 6) << "sample " << s;
        EXPECT_NEAR(double(blur[0]), double(sharp[0]), 0.03 * sharp[0]);
    }

    // The off-screen road (a one-eye stereo type draws through the eye buffer; its files carry
    // the eye's "L"): the frames are summed the same way. Its square eye buffer is resized to
    // the output, so numpy reads the streak's peaks and light in the band of rows it crosses
    // (the view's middle) rather than the places.
    StereoGram_cls* stereo = GCClassProvider.GetPCStereogram();
    stereo->mCStereogramType.mValue = 1;
    stereo->mCStereogramEye.mValue = 1;
    ASSERT_TRUE(View()->IsDrawingOffscreen());
    ASSERT_TRUE(RenderAnim("out/eye%04d.png"));
    clock->mbTimeUseMotionBlur = true;
    ASSERT_TRUE(RenderAnim("out/eyeblur%04d.png"));
    clock->mbTimeUseMotionBlur = false;
    const char* peaks = "import sys\nimport numpy as np\nfrom PIL import Image\n"
                        "y = int(sys.argv[1])\n"
                        "for n in sys.argv[2:]:\n"
                        "    a = np.asarray(Image.open(n).convert(\"RGB\")).astype(int)[y - 12:y + 13]\n"
                        "    r = a[:, :, 0]\n"
                        "    print(int(r.max()), int((r > 20).sum()), int(a.sum()))";
    const int row = int(std::lround(Project(start)[1]));
    ASSERT_NEAR(row, mViewport[3] / 2.0, 2);
    std::istringstream out(RunPython(peaks, std::to_string(row) + " " + mDir.File("out/eyeL0000.png") + " " +
                                                mDir.File("out/eyeblurL0000.png")));
    long long sharpPeak = 0, sharpLit = 0, sharpSum = 0, blurPeak = 0, blurLit = 0, blurSum = 0;
    out >> sharpPeak >> sharpLit >> sharpSum >> blurPeak >> blurLit >> blurSum;
    ASSERT_GT(sharpPeak, 200);
    EXPECT_NEAR(double(blurPeak), sharpPeak / 4.0, 8);
    EXPECT_GT(blurLit, 3 * sharpLit) << "a streak, wider than the sharp blob";
    EXPECT_NEAR(double(blurSum), double(sharpSum), 0.05 * sharpSum);
}

TEST_F(GuiMotionBlur, StillSaveMadeDuringABlurredRunTakesTheSummedPicture)
{
    ReadMatrices();
    const PositionAndDirection_cls cam = View()->mCCamera;
    std::array<double, 3> start{}, right{};
    for (int k = 0; k < 3; ++k) {
        start[k] = cam.mCPosition.mPos[k] + 5 * cam.mCDirection.mView[k] - 0.5 * cam.mCDirection.mRight[k];
        right[k] = cam.mCDirection.mRight[k];
    }
    ASSERT_NO_FATAL_FAILURE(LoadMovingParticle(2, [&](int f) {
        std::array<double, 3> p = start;
        for (int k = 0; k < 3; ++k)
            p[k] += 0.8 * f * right[k];
        return p;
    }));
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    clock->SetAnimInterpNative(1);
    clock->SetWAMinNative(0);
    clock->SetWAMaxNative(0);
    clock->mbTimeUseMotionBlur = true;
    std::filesystem::create_directory(mDir.File("out"));
    // The still request (the file chosen before, as the menu command does) reaches the first
    // sample's paint, which must not take it.
    GCImgIO.mStrSnapshotName = wxString::FromUTF8(mDir.File("out/still.png"));
    ASSERT_TRUE(StartAnim("out/run%04d.png"));
    View()->mbRequestSaveImage = true;
    ASSERT_TRUE(WaitAnim());
    clock->mbTimeUseMotionBlur = false;
    EXPECT_FALSE(View()->mbRequestSaveImage);
    ASSERT_TRUE(std::filesystem::exists(mDir.File("out/still.png")));
    // The band of rows the particle crosses (the saved frame also carries the overlays, which
    // the view's picture does not): the same streak in both, its blobs at a quarter of full.
    const int row = int(std::lround(Project(start)[1]));
    const std::string diff = RunPython(
        "import sys\nimport numpy as np\nfrom PIL import Image\n"
        "a, b = (np.asarray(Image.open(n).convert(\"RGB\")).astype(int) for n in sys.argv[1:3])\n"
        "y = int(sys.argv[3])\n"
        "a, b = a[y - 8:y + 9], b[y - 8:y + 9]\n"
        "print(a.shape == b.shape, int(np.abs(a - b).max()), int(a[:, :, 0].max()), int((a[:, :, 0] > 20).sum()))",
        mDir.File("out/still.png") + " " + mDir.File("out/run0000.png") + " " + std::to_string(row));
    int maxDiff = -1, peak = -1, lit = -1;
    char shape[8] = {};
    ASSERT_EQ(std::sscanf(diff.c_str(), "%7s %d %d %d", shape, &maxDiff, &peak, &lit), 4) << diff;
    EXPECT_STREQ(shape, "True");
    EXPECT_LE(maxDiff, 2) << "the still is the summed picture, not its last sample";
    EXPECT_NEAR(peak, 64, 6);
    EXPECT_GT(lit, 4 * 20);
}

// A two-eye stereo type with one file per eye: a still save writes the left and the right eye
// (names with "L" and "R"), each from its own camera; an axis view saves one combined picture.
TEST_F(GuiMotionBlur, TwoEyeStillSaveWritesOneFilePerEye)
{
    ReadMatrices();
    const PositionAndDirection_cls cam = View()->mCCamera;
    std::array<double, 3> p{};
    for (int k = 0; k < 3; ++k)
        p[k] = cam.mCPosition.mPos[k] + 2 * cam.mCDirection.mView[k];
    ASSERT_NO_FATAL_FAILURE(LoadMovingParticle(2, [&](int) { return p; }));
    StereoGram_cls* stereo = GCClassProvider.GetPCStereogram();
    stereo->mCStereogramType.mValue = 1;
    stereo->mCStereogramEye.mValue = 6;  // side by side on the screen
    stereo->mCDualOutput.mValue = 1;
    stereo->mpCParamGroup->mvCParam[0].mvKey[0].mValue = 0.4;  // one key: the distance of the whole scene
    std::filesystem::create_directory(mDir.File("out"));
    MainGLCanvas_cls* v = View();
    GCImgIO.mStrSnapshotName = wxString::FromUTF8(mDir.File("out/pair.png"));
    v->RequestSaveImage();
    Pump();
    GCImgIO.WaitAll();
    EXPECT_FALSE(v->mbRequestSaveImage);
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/pair.png")));
    ASSERT_TRUE(std::filesystem::exists(mDir.File("out/pairL.png")));
    ASSERT_TRUE(std::filesystem::exists(mDir.File("out/pairR.png")));
    // numpy: each eye's picture is whole (not half of a side-by-side) and at the view's size; the
    // left eye sits left of the centre line, so the particle shows right of where the right eye
    // sees it.
    // Only the band of rows around the particle: the files also carry the overlays.
    const char* centroid = "import sys\nimport numpy as np\nfrom PIL import Image\n"
                           "y = int(sys.argv[1])\n"
                           "for n in sys.argv[2:]:\n"
                           "    a = np.asarray(Image.open(n).convert(\"RGB\")).astype(int)\n"
                           "    m = a.min(axis=2) > 100\n"
                           "    m[:y - 20] = False\n"
                           "    m[y + 21:] = False\n"
                           "    ys, xs = np.nonzero(m)\n"
                           "    print(a.shape[1], a.shape[0], int(m.sum()), float(xs.mean()) if len(xs) else -1.0)";
    const int row = int(std::lround(Project(p)[1]));
    std::istringstream out(RunPython(centroid, std::to_string(row) + " " + mDir.File("out/pairL.png") + " " +
                                                   mDir.File("out/pairR.png")));
    int w[2] = {}, h[2] = {}, n[2] = {};
    double cx[2] = {};
    for (int e = 0; e < 2; ++e)
        out >> w[e] >> h[e] >> n[e] >> cx[e];
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(w[e], mViewport[2]);
        EXPECT_EQ(h[e], mViewport[3]);
        EXPECT_GT(n[e], 4) << "eye " << e;
    }
    EXPECT_GT(cx[0], cx[1] + 5);
    EXPECT_LT(std::abs((cx[0] + cx[1]) / 2 - mViewport[2] / 2.0), 6) << "the eyes straddle the centre";
    // The view's overlays (the colour legend at the bottom right) are laid over each eye's file.
    const std::string legend = RunPython(
        "import sys\nimport numpy as np\nfrom PIL import Image\n"
        "for n in sys.argv[1:]:\n"
        "    a = np.asarray(Image.open(n).convert(\"RGB\")).astype(int)\n"
        "    h, w = a.shape[:2]\n"
        "    print(int((a[h * 3 // 4:, w // 2:].max(axis=2) > 60).sum()))",
        mDir.File("out/pairL.png") + " " + mDir.File("out/pairR.png"));
    int legendL = 0, legendR = 0;
    ASSERT_EQ(std::sscanf(legend.c_str(), "%d %d", &legendL, &legendR), 2) << legend;
    EXPECT_GT(legendL, 100);
    EXPECT_GT(legendR, 100);

    // One file per eye only for views that follow the free or path camera.
    v->SetDisplayMode(1, true);
    GCImgIO.mStrSnapshotName = wxString::FromUTF8(mDir.File("out/axis.png"));
    v->RequestSaveImage();
    Pump();
    GCImgIO.WaitAll();
    EXPECT_TRUE(std::filesystem::exists(mDir.File("out/axis.png")));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/axisL.png")));
    v->SetDisplayMode(0, true);

    // "Combined": one picture.
    stereo->mCDualOutput.mValue = 0;
    GCImgIO.mStrSnapshotName = wxString::FromUTF8(mDir.File("out/both.png"));
    v->RequestSaveImage();
    Pump();
    GCImgIO.WaitAll();
    EXPECT_TRUE(std::filesystem::exists(mDir.File("out/both.png")));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/bothL.png")));
}
