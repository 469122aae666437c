// The OpenEXR writer's arithmetic without a display: source rectangles for wide and tall images,
// coverage averages (clamped far edge, boxes smaller than a texel), window depth to distance,
// the compression table, and writers that fail without losing the slot or staying silent.
#include "ExrTestSupport.h"
#include "HDRI/ThreadHDRISave.h"
#include "RecordingMenuSink.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include <OpenEXR/ImfCompression.h>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// A writer over a source whose channel c of texel (x, y) is 100c + 10y + x.
ThreadHDRISave_cls* MakeWriter(int srcW, int srcH, int outW, int outH, int channels)
{
    auto* w = new ThreadHDRISave_cls();
    float* px = new float[size_t(srcW) * srcH * channels];
    for (int y = 0; y < srcH; ++y)
        for (int x = 0; x < srcW; ++x)
            for (int c = 0; c < channels; ++c)
                px[(size_t(y) * srcW + x) * channels + c] = float(100 * c + 10 * y + x);
    w->SetParameters(nullptr, "unused.exr", px, srcW, srcH, outW, outH, channels, 0, 0, 0, 0);
    return w;
}
}  // namespace

TEST(ExrNames, TheOpenExrProgramListsSixFormatsAndTakesExrInTwoLetterCases)
{
    ExtTemplate_cls ext;
    ASSERT_EQ(ext.mvExt.size(), 6u);
    EXPECT_EQ(ext.mvExt[5], "exr");
    const std::pair<const char*, bool> names[] = {{"a.exr", true},     {"/d/b%04d.EXR", true}, {"a.Exr", false},
                                                  {"a.exr.png", false}, {"exr", false},         {"a.eXR", false}};
    for (const auto& n : names) {
        EXPECT_EQ(ImageIO_cls::IsExrName(n.first), n.second) << n.first;
        ext.SetIndexFromExt(n.first);
        // The format list ignores letter case.
        EXPECT_EQ(ext.miIndex, wxString(n.first).Lower().EndsWith(".exr") ? 5 : 0) << n.first;
    }
}

TEST(ExrResample, SourceRectangleKeepsTheMiddleAlongTheShorterSide)
{
    struct Case {
        int sW, sH, oW, oH, j, i;
        double x0, y0, x1, y1;
    };
    const Case cases[] = {
        // wide: full width, rows 1..3 of a 4-row source for a 4x2 image
        {4, 4, 4, 2, 1, 0, 1, 1, 2, 2},
        {4, 4, 4, 2, 3, 1, 3, 2, 4, 3},
        // tall: full height, columns 1..3 for a 2x4 image
        {4, 4, 2, 4, 0, 3, 1, 3, 2, 4},
        {4, 4, 2, 4, 1, 0, 2, 0, 3, 1},
        // square from square: the whole buffer
        {8, 8, 4, 4, 3, 3, 6, 6, 8, 8},
        // 1920x1080 from 4096x4096: boxes of 2.1333 texels over rows 896 to 3200
        {4096, 4096, 1920, 1080, 0, 0, 0, 896, 4096.0 / 1920, 896 + 4096.0 / 1920},
        {4096, 4096, 1920, 1080, 1919, 1079, 4096 - 4096.0 / 1920, 3200 - 4096.0 / 1920, 4096, 3200},
    };
    for (const Case& c : cases) {
        ThreadHDRISave_cls w;
        w.SetParameters(nullptr, "", nullptr, c.sW, c.sH, c.oW, c.oH, 1, 0, 0, 0, 0);
        double x0, y0, x1, y1;
        w.GetSourceRect(c.j, c.i, x0, y0, x1, y1);
        const std::string at = std::to_string(c.oW) + "x" + std::to_string(c.oH) + " (" + std::to_string(c.j) + "," +
                               std::to_string(c.i) + ")";
        EXPECT_NEAR(x0, c.x0, 1e-9) << at;
        EXPECT_NEAR(y0, c.y0, 1e-9) << at;
        EXPECT_NEAR(x1, c.x1, 1e-9) << at;
        EXPECT_NEAR(y1, c.y1, 1e-9) << at;
    }
}

TEST(ExrResample, AveragesWeighTexelsByCoverage)
{
    std::unique_ptr<ThreadHDRISave_cls> w(MakeWriter(4, 4, 4, 4, 3));
    struct Case {
        double x0, y0, x1, y1;
        int channel;
        float expected;
        const char* what;
    };
    const Case cases[] = {
        {1, 1, 2, 2, 0, 11, "one whole texel"},
        {1, 2, 2, 3, 2, 221, "third channel of a texel"},
        {0.5, 0, 1.5, 1, 0, 0.5f, "half of two neighbours"},
        {0, 0, 2, 2, 1, 105.5f, "a 2x2 block"},
        {0.25, 0, 0.75, 0.5, 0, 0, "a box inside one texel"},
        {3, 3, 4, 4, 0, 33, "far edge clamped into the last texel"},
        {2, 0, 6, 1, 0, 2.5f, "box past the edge keeps only texels inside"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(w->GetAverage(c.x0, c.y0, c.x1, c.y1, c.channel, 3), c.expected, 1e-3) << c.what;
}

TEST(ExrResample, OutputPixelsAreTheAreaMeansOfTheirBoxes)
{
    // 4x4 to 2x1: columns 0-1 and 2-3 of the middle band, rows 1 and 2.
    std::unique_ptr<ThreadHDRISave_cls> wide(MakeWriter(4, 4, 2, 1, 1));
    EXPECT_NEAR(wide->GetResampled(0, 0, 0), 0.5f + 15.0f, 1e-2);
    EXPECT_NEAR(wide->GetResampled(1, 0, 0), 2.5f + 15.0f, 1e-2);
    // 4x4 to 1x2: the middle columns, top and bottom halves.
    std::unique_ptr<ThreadHDRISave_cls> tall(MakeWriter(4, 4, 1, 2, 1));
    EXPECT_NEAR(tall->GetResampled(0, 0, 0), 1.5f + 5.0f, 1e-2);
    EXPECT_NEAR(tall->GetResampled(0, 1, 0), 1.5f + 25.0f, 1e-2);
    // 2x2 to 3x3 (boxes of 2/3 texel): the corner takes its texel, the middle blends all four.
    std::unique_ptr<ThreadHDRISave_cls> up(MakeWriter(2, 2, 3, 3, 1));
    EXPECT_NEAR(up->GetResampled(0, 0, 0), 0.0f, 1e-6);
    EXPECT_NEAR(up->GetResampled(1, 0, 0), 0.5f, 1e-6);
    EXPECT_NEAR(up->GetResampled(1, 1, 0), 5.5f, 1e-6);
}

TEST(ExrDepth, WindowDepthBecomesDistanceAlongTheViewAxis)
{
    struct Case {
        float n, f, d, distance;
    };
    const Case cases[] = {
        {1, 100, 0, 1},   {1, 100, 1, 100},         {1, 100, 0.5f, 200.0f / 101},
        {0.1f, 10, 0, 0.1f}, {0.1f, 10, 1, 10},     {2, 8, 0.75f, 64.0f / 14},
    };
    for (const Case& c : cases) {
        float a = 0, b = 0;
        ImgSequence_cls::DepthCoefficients(c.n, c.f, a, b);
        EXPECT_NEAR(a, -2.0 * c.f * c.n / (c.f - c.n), 1e-5);
        EXPECT_NEAR(ThreadHDRISave_cls::DepthToDistance(c.d, a, b), c.distance, 1e-4 * c.distance)
            << "n " << c.n << " f " << c.f << " d " << c.d;
    }
}

TEST(ExrCompression, SettingsMapToTheLibrarysCompressions)
{
    const std::pair<int, int> cases[] = {{-1, Imf::NO_COMPRESSION},  {0, Imf::ZIP_COMPRESSION},
                                         {1, Imf::PIZ_COMPRESSION},  {2, Imf::RLE_COMPRESSION},
                                         {3, Imf::PXR24_COMPRESSION}, {4, Imf::RLE_COMPRESSION},
                                         {77, Imf::RLE_COMPRESSION}};
    for (const auto& c : cases) {
        ThreadHDRISave_cls w;
        w.compressionSetting = c.first;
        EXPECT_EQ(w.GetCompress(), c.second) << c.first;
    }
}

TEST(ExrFailure, AFailedWriteIsLoggedAndStillFreesTheSlot)
{
    exrtest::TempDir dir;
    RecordingMenuSink sink;
    struct Case {
        std::string name;
        int channels;
        const char* reason;
    };
    const Case cases[] = {
        {dir.Path() + "/missing/a.exr", 3, "cannot be written"},
        {dir.Path() + "/missing/d.exr", 1, "cannot be written"},
        {dir.Path() + "/two.exr", 2, "2 channels"},
    };
    for (const Case& c : cases) {
        sink.Reset();
        std::atomic<bool> done{false};
        ThreadHDRISave_cls w;
        w.SetParameters(&done, c.name, new float[4 * 4 * 4](), 4, 4, 2, 2, c.channels, 0, 0, -2, -1.5f);
        EXPECT_EQ(w.Entry(), 0);
        EXPECT_TRUE(done.load()) << c.name;
        EXPECT_EQ(w.pixels, nullptr);
        EXPECT_FALSE(exrtest::Exists(c.name));
        auto texts = sink.Texts(6057);
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_TRUE(texts[0].StartsWith("Image save failed: " + c.name)) << texts[0];
        EXPECT_TRUE(texts[0].Contains(c.reason)) << texts[0];
    }
}
