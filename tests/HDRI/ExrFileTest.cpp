// OpenEXR files as the writers make them, checked by exrheader (channels, pixel type,
// compression, windows) and read back through the library's reader: every writer, flipped rows,
// averaged boxes, alpha kept or left out, depth written as distance.
#include "ExrTestSupport.h"
#include "HDRI/ThreadHDRISave.h"
#include "RecordingMenuSink.h"
#include "VIEW/ImgSequence.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {
// 4x4 source, channel c of texel (x, y) = 100c + 10y + x; rows bottom first as GL gives them.
float* Source(int channels)
{
    // Callers never free this array: they pass it to SetParameters, and ExrWriterTest expects the
    // writer's pixels pointer to be null after Entry. The formula gives each axis its own digit,
    // so a swapped row, column or channel shows: texel (2, 1) of channel 1 is 112.
    float* px = new float[16 * channels];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < channels; ++c)
                px[(y * 4 + x) * channels + c] = float(100 * c + 10 * y + x);
    return px;
}
}  // namespace

TEST(ToolExrFile, EachWriterMakesTheFileItsSettingsAsk)
{
    struct Case {
        int channels, floatPixels, compression;
        std::vector<std::string> names;
        const char* type;
        const char* compressionText;
    };
    const Case cases[] = {
        {3, 0, 0, {"B", "G", "R"}, "16-bit floating-point", "zip"},
        {4, 0, 1, {"A", "B", "G", "R"}, "16-bit floating-point", "piz"},
        {3, 1, 2, {"B", "G", "R"}, "32-bit floating-point", "run-length"},
        {4, 1, 3, {"A", "B", "G", "R"}, "32-bit floating-point", "pxr24"},
        {4, 1, -1, {"A", "B", "G", "R"}, "32-bit floating-point", "none"},
    };
    exrtest::TempDir dir;
    RecordingMenuSink sink;
    int k = 0;
    for (const Case& c : cases) {
        const std::string file = dir.Path() + "/rgb" + std::to_string(k++) + ".exr";
        std::atomic<bool> done{false};
        ThreadHDRISave_cls w;
        // Each output pixel averages a 2x2 block of the source. The last two arguments are the
        // depth coefficients, which these colour frames leave at 0.
        w.SetParameters(&done, file, Source(c.channels), 4, 4, 2, 2, c.channels, c.floatPixels, c.compression, 0, 0);
        // Called directly, Entry does the writing on this thread, so the flag, the error text and
        // the file can be checked right after it.
        w.Entry();
        ASSERT_TRUE(done.load());
        ASSERT_TRUE(w.mStrError.empty()) << w.mStrError;
        const std::string header = exrtest::Header(file);
        EXPECT_NE(header.find("compression (type compression): " + std::string(c.compressionText)), std::string::npos)
            << header;
        EXPECT_NE(header.find("dataWindow (type box2i): (0 0) - (1 1)"), std::string::npos) << header;
        EXPECT_NE(header.find("displayWindow (type box2i): (0 0) - (1 1)"), std::string::npos) << header;
        EXPECT_NE(header.find("lineOrder (type lineOrder): increasing y"), std::string::npos) << header;
        for (const char* n : {"A", "B", "G", "R"}) {
            const bool wanted = std::find(c.names.begin(), c.names.end(), n) != c.names.end();
            // Compares presence with the wish, so an unwanted A channel fails the test as surely
            // as a missing one.
            EXPECT_EQ(header.find("    " + std::string(n) + ", " + c.type) != std::string::npos, wanted) << n << "\n" << header;
        }
        // GL's upper output row (source rows 2 and 3) is the file's first row.
        exrtest::Pixels p = exrtest::Read(file);
        // At does not check x and y against the size, so a wrong size has to stop the test here.
        ASSERT_EQ(p.width, 2);
        ASSERT_EQ(p.height, 2);
        // Half floats lie 0.25 apart between 256 and 512, where the alpha values fall. pxr24 also
        // drops low bits of 32-bit floats, hence 0.05 rather than an exact match.
        const float tol = c.floatPixels ? 0.05f : 0.3f;
        const char* rgba[] = {"R", "G", "B", "A"};
        for (int ch = 0; ch < c.channels; ++ch) {
            const float base = 100.0f * ch;
            // File pixel (0, 0) covers source columns 0-1 and rows 2-3: 0.5 + 25 = 25.5. Pixel (1,
            // 1) covers columns 2-3 and rows 0-1: 2.5 + 5 = 7.5.
            EXPECT_NEAR(p.At(rgba[ch], 0, 0), base + 25.5f, tol) << rgba[ch];
            EXPECT_NEAR(p.At(rgba[ch], 1, 0), base + 27.5f, tol) << rgba[ch];
            EXPECT_NEAR(p.At(rgba[ch], 0, 1), base + 5.5f, tol) << rgba[ch];
            EXPECT_NEAR(p.At(rgba[ch], 1, 1), base + 7.5f, tol) << rgba[ch];
        }
    }
    EXPECT_TRUE(sink.Texts(6057).empty());
}

TEST(ToolExrFile, DepthFramesHoldDistancesInOneChannelY)
{
    exrtest::TempDir dir;
    float a = 0, b = 0;
    ImgSequence_cls::DepthCoefficients(1, 100, a, b);
    for (int floatPixels : {0, 1}) {
        // Left half at the near plane (window depth 0), right half at the far plane (1).
        float* px = new float[16];
        // The split falls between the 2x2 boxes, so no output pixel mixes near and far depths.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                px[y * 4 + x] = x < 2 ? 0.0f : 1.0f;
        const std::string file = dir.Path() + "/depth" + std::to_string(floatPixels) + ".exr";
        std::atomic<bool> done{false};
        ThreadHDRISave_cls w;
        // One channel makes this a depth frame: a and b turn window depth 0 into 1 and window
        // depth 1 into 100.
        w.SetParameters(&done, file, px, 4, 4, 2, 2, 1, floatPixels, 1, a, b);
        w.Entry();
        ASSERT_TRUE(done.load());
        const std::string header = exrtest::Header(file);
        const std::string type = floatPixels ? "32-bit floating-point" : "16-bit floating-point";
        EXPECT_NE(header.find("channels (type chlist):\n    Y, " + type), std::string::npos) << header;
        EXPECT_NE(header.find("compression (type compression): piz"), std::string::npos) << header;
        exrtest::Pixels p = exrtest::Read(file);
        ASSERT_EQ(p.channels.size(), 1u);
        for (int y = 0; y < 2; ++y) {
            EXPECT_NEAR(p.At("Y", 0, y), 1.0f, 1e-3);
            // Half floats near 100 are 0.0625 apart, so their tolerance is wider.
            EXPECT_NEAR(p.At("Y", 1, y), 100.0f, floatPixels ? 1e-2 : 0.1);
        }
    }
}

TEST(ToolExrFile, APathBeyondAsciiNamesTheChosenFile)
{
    exrtest::TempDir dir;
    // The UTF-8 bytes C3 A4 are one letter; the u after them is no hex digit, so it ends the
    // escape.
    const wxString name = wxString::FromUTF8(dir.Path().c_str()) + wxString::FromUTF8("/b\xC3\xA4ume.exr");
    for (int floatPixels : {0, 1}) {
        std::atomic<bool> done{false};
        ThreadHDRISave_cls w;
        w.SetParameters(&done, name, Source(3), 4, 4, 4, 4, 3, floatPixels, 0, 0, 0);
        w.Entry();
        EXPECT_TRUE(w.mStrError.empty()) << w.mStrError;
        EXPECT_TRUE(exrtest::Exists(std::string(name.utf8_str())));
        EXPECT_EQ(exrtest::Read(std::string(name.utf8_str())).width, 4);
        // Removes the file so that the second pass cannot succeed on the first one's result.
        unlink(name.utf8_str());
    }
}
