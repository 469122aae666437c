// Colour curves: the per-frame table against numpy.interp of the keys (wrap on and off,
// numeric and Lua scaling), the colour table, the POV-Ray color_map evaluated by the real
// povray, and the settings text of curves and attribute sets.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/UndoManager.h"
#include "ChildProcess.h"
#include "PARAM/ParamGroup.h"
#include "RecordingMenuSink.h"
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {
std::string MakeTempDir()
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal. On failure the result is an empty string.
    char tmpl[] = "/tmp/p3curveXXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

// Owns one temporary directory for the length of a test. Declare it before the child process
// guard, so that the guard is destroyed before the directory is removed.
struct TempDir {
    std::string path = MakeTempDir();
    ~TempDir()
    {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Each row is a position followed by the red, green, blue and alpha values there.
const ColorCurveKeyRow kRows[] = {
    {0.0, 0.0, 1.0, 0.2, 1.0}, {0.1, 0.9, 0.3, 0.0, 0.5}, {0.37, 0.2, 0.2, 1.0, 0.8},
    {0.5, 1.0, 0.0, 0.5, 0.0}, {0.8, 0.4, 0.7, 0.1, 1.0}, {1.0, 1.0, 0.0, 0.0, 1.0}};

// A curve with keys at different positions per channel, so segments cross table cells unevenly.
void AddUnevenKeys(ColorCurve_cls& c)
{
    // All four channels share the six row positions; then channels 0, 2 and 3 get one extra key
    // each and channel 1 none. That makes nine distinct positions in all, the number the POV-Ray
    // test counts.
    c.SetKeysDirect(6, kRows);
    c.SetKeyDirect(0, 0.2501, 0.05);
    c.SetKeyDirect(2, 0.9, 0.95);
    c.SetKeyDirect(3, 0.6, 0.3);
}
}  // namespace

TEST(ColorCurve, FreshCurveRunsGreenToRedWithTwoKeys)
{
    // A count of 0 with no rows asks for the default keys; the string is the constant colour, used
    // while the curve is switched off.
    ColorCurve_cls c("T", "T : Color", "0.1 0.2 0.3 0.4", 0, nullptr);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(c.GetKeyCount(ch), 2);
    float rgba[4];
    c.GetColor4fNormal(rgba, 0.5f);
    EXPECT_FLOAT_EQ(rgba[3], 0.4f);  // curve off: the constant colour
    c.mCUseColorCurve.mValue = true;
    c.GetColor4fNormal(rgba, 0.0f);
    EXPECT_EQ(rgba[0], 0.0f);
    EXPECT_EQ(rgba[1], 1.0f);
    c.GetColor4fNormal(rgba, 1.0f);
    EXPECT_EQ(rgba[0], 1.0f);
    EXPECT_EQ(rgba[1], 0.0f);
    const double old = ColorCurve_cls::msCurrentDoubleIndex;
    // The constructor reads this static index: at 1.0 the new curve has one key in the checked
    // channel, not two. The old value is put back because later curves in the process read it too.
    ColorCurve_cls::msCurrentDoubleIndex = 1.0;
    ColorCurve_cls late("L", "L", "1 1 1 1", 0, nullptr);
    ColorCurve_cls::msCurrentDoubleIndex = old;
    EXPECT_EQ(late.GetKeyCount(0), 1);
}

// The table lookup equals the keys' own evaluation for every key type (exact segments).
TEST(ColorCurve, TableEqualsKeyEvaluationForEveryKeyType)
{
    ColorCurve_cls c("T", "T", "1 1 1 1", 6, kRows);
    c.mCUseColorCurve.mValue = true;
    ParamGroup_cls* g = c.GetPCParamGroup();
    for (int ch = 0; ch < 4; ++ch) {
        auto& keys = g->mvCParam[ch].mvKey;
        // With six keys per channel, each channel meets all five types, starting at a different
        // one: key 4 of channel 2 gets (4 + 2) % 5 = 1. AdjustAutoControl follows once the types
        // are in place.
        for (size_t k = 0; k < keys.size(); ++k)
            keys[k].mType = static_cast<unsigned>((k + ch) % 5);
        g->mvCParam[ch].AdjustAutoControl();
    }
    // A periodic channel takes the short way round; a channel that is not time dependent
    // holds its first key.
    g->mvCParam[1].mCPeriodic.mValue = 1;
    g->mvCParam[3].mCTimeDepend.mValue = false;
    for (bool wrap : {false, true}) {
        c.mCWrapType.mValue = wrap ? 1 : 0;
        // Called after the keys and the wrap type are set and before any lookup, and again for the
        // second wrap type, so the table and the direct evaluation are compared under the same
        // settings.
        c.PreCalcScaleFactor(0, 0);
        // Positions run from about -0.30 to 1.30, so both sides of the 0 to 1 range are covered.
        // Dividing by 997 keeps the samples off round key positions: 0.5 would need i = 498.5.
        for (int i = -300; i <= 1300; ++i) {
            const float t = i / 997.0f;
            float a[4], b[4];
            c.GetColor4fTable(a, t);
            c.GetColor4fNormal(b, t);
            for (int ch = 0; ch < 4; ++ch)
                ASSERT_NEAR(a[ch], b[ch], 2e-6) << "t=" << t << " ch=" << ch << " wrap=" << wrap;
        }
    }
}

// Scaled lookups of data values against numpy.interp of the keys, for numeric scaling (also a
// zero range), Lua scaling and both wrap types.
TEST(ToolColorCurve, LookupEqualsNumpyInterp)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    ColorCurve_cls c("T", "T", "1 1 1 1", 0, nullptr);
    AddUnevenKeys(c);
    c.mCUseColorCurve.mValue = true;
    // One scaling setup, with the lower limit and range that PreCalcScaleFactor must derive from
    // it. When scaling is 1 the expression supplies the limits and min and max are not used.
    struct Case {
        int wrap, scaling;
        float min, max;
        const char* expression;
        float wantMin, wantRange;
    } cases[] = {
        {0, 0, -2.0f, 3.0f, "", -2.0f, 5.0f},
        {1, 0, -2.0f, 3.0f, "", -2.0f, 5.0f},
        {0, 0, 4.0f, 4.0f, "", 4.0f, 1.0f},  // a zero range becomes 1
        {1, 1, 0.0f, 1.0f, "return -1 + nt, 2 * frame", -0.75f, 8.75f},
    };
    // The fixed seed repeats the same values on every run. The span -8 to 12 goes beyond the
    // limits of all the cases, so clamping and wrapping are both reached.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> values(-8.0f, 12.0f);
    std::ostringstream data;
    // Nine significant digits are enough to read a float back exactly, so the text adds no error
    // of its own to the comparison.
    data.precision(9);
    for (int ch = 0; ch < 4; ++ch) {
        // A K line lists position and value in turn for one channel, and the script splits it into
        // two arrays. C lines open a case, V lines hold one lookup and M lines one table entry.
        const auto& keys = c.GetPCParamGroup()->mvCParam[ch].mvKey;
        data << "K" << ch;
        for (const auto& k : keys)
            data << " " << k.mDoubleIndex << " " << k.mValue;
        data << "\n";
    }
    for (const Case& cs : cases) {
        c.mCWrapType.mValue = cs.wrap;
        c.mCScalingType.mValue = cs.scaling;
        c.mCScalingMin.mValue = cs.min;
        c.mCScalingMax.mValue = cs.max;
        c.mCScaleExpression.mStr = cs.expression;
        ColorCurve_cls::msCurrentTime = 3.0;
        // Passes frame 4 and nt 0.25. The Lua case then returns -1 + 0.25 = -0.75 and 2 * 4 = 8, a
        // range of 8.75.
        c.PreCalcScaleFactor(4, 0.25);
        ASSERT_FLOAT_EQ(c.mfScaleMin, cs.wantMin);
        ASSERT_FLOAT_EQ(c.mfScaleRange, cs.wantRange);
        data << "C " << cs.wrap << " " << cs.wantMin << " " << cs.wantRange << "\n";
        for (int i = 0; i < 2000; ++i) {
            // The first five values sit at 0, 1/4, 1/2, 3/4 and the whole of the range, so both
            // limits are hit exactly; the rest are random.
            const float v = i < 5 ? cs.wantMin + cs.wantRange * (i / 4.0f) : values(rng);
            float rgba[4];
            c.GetColor4fScaled(rgba, v);
            data << "V " << v << " " << rgba[0] << " " << rgba[1] << " " << rgba[2] << " " << rgba[3] << "\n";
        }
    }
    // The 256-entry colour table (mode 0): bytes of the curve at i / 255.
    uint8_t* map = c.GetPNewClrMap(256, 0);
    // The wrap type is still 1 from the last case. Entry 255 lies at position 1.0, which wraps to
    // 0 and gives the first key's colour, and the script follows the same rule.
    for (int i = 0; i < 256; ++i)
        data << "M " << i << " " << int(map[i * 4]) << " " << int(map[i * 4 + 1]) << " " << int(map[i * 4 + 2]) << " "
             << int(map[i * 4 + 3]) << "\n";
    // The table is a new array that belongs to the caller.
    delete[] map;
    // The unnamed stream is destroyed at the end of this statement, so the file is complete and
    // closed before Python opens it.
    std::ofstream(dir.path + "/values.txt") << data.str();
    // The script repeats the scaling in 32-bit floats, since computing it in doubles would shift
    // positions by more than the curve code does. It also checks the totals, 4 cases * 2000 values
    // * 4 channels = 32000 and 256 * 4 = 1024, so lost lines fail the test instead of passing
    // unseen.
    const char* script = R"PY(
import numpy as np, sys
keys = {}; worst = 0.0; count = 0; worst_map = 0; maps = 0
for line in open(sys.argv[1]):
    f = line.split()
    if f[0].startswith('K'):
        v = [float(x) for x in f[1:]]; keys[int(f[0][1])] = (np.array(v[0::2]), np.array(v[1::2]))
    elif f[0] == 'C':
        wrap, lo, rng = int(f[1]), float(f[2]), float(f[3])
    elif f[0] == 'M':
        i = int(f[1]); got = [int(x) for x in f[2:6]]
        t = i / 255.0
        if wrap: t = t - np.floor(t)  # the last case's wrap
        for ch in range(4):
            want = int(np.clip(255.0 * np.interp(t, keys[ch][0], keys[ch][1]), 0, 255))
            worst_map = max(worst_map, abs(want - got[ch])); maps += 1
    else:
        v = float(f[1]); got = [float(x) for x in f[2:6]]
        t = float(np.float32(np.float32(v) - np.float32(lo)) / np.float32(rng))
        if wrap: t = t - np.floor(t)
        for ch in range(4):
            want = np.interp(float(t), keys[ch][0], keys[ch][1])
            worst = max(worst, abs(want - got[ch])); count += 1
print(worst, count, worst_map, maps)
sys.exit(0 if worst < 2e-6 and count == 32000 and worst_map <= 1 and maps == 1024 else 1)
)PY";
    // The child runs inside the temporary directory, so the relative file name resolves there. Its
    // exit status carries the verdict.
    testproc::ChildGuard child(testproc::Spawn({"/usr/bin/python3", "-c", script, "values.txt"}, dir.path));
    EXPECT_EQ(child.Wait(60000), 0);
}

TEST(ColorCurve, ScaleExpressionErrorIsReportedWithTitleAndKeepsNumericLimits)
{
    RecordingMenuSink sink;
    ColorCurve_cls c("T", "Attrib 0 : Color", "1 1 1 1", 0, nullptr);
    c.mCUseColorCurve.mValue = true;
    c.mCScalingType.mValue = 1;
    c.mCScalingMin.mValue = 2;
    c.mCScalingMax.mValue = 6;
    // The first text fails to compile; the second compiles and fails when run. Both must leave the
    // numeric limits 2 and 6 in force, a range of 4.
    for (const char* bad : {"return (", "return nil + 1"}) {
        sink.Reset();
        c.mCScaleExpression.mStr = bad;
        c.PreCalcScaleFactor(0, 0);
        EXPECT_FLOAT_EQ(c.mfScaleMin, 2.0f);
        EXPECT_FLOAT_EQ(c.mfScaleRange, 4.0f);
        // Reset emptied the sink at the start of this round, so exactly one message with this id
        // must come from the single call. The title at its end tells the user which curve is at
        // fault.
        const auto texts = sink.Texts(6057);
        ASSERT_EQ(texts.size(), 1u) << bad;
        EXPECT_TRUE(texts[0].EndsWith("Attrib 0 : Color")) << texts[0];
    }
}

TEST(ColorCurve, EqualLimitsBecomeMinPlusOneInsideOneUndoEntry)
{
    ColorCurve_cls c("T", "T", "1 1 1 1", 0, nullptr);
    c.SetScalingLimitsCommand(3.0f, 3.0f);
    EXPECT_FLOAT_EQ(c.mCScalingMin.mValue, 3.0f);
    EXPECT_FLOAT_EQ(c.mCScalingMax.mValue, 4.0f);
    EXPECT_FLOAT_EQ(c.mfScaleRange, 1.0f);
    // A single undo must bring back both limits; if each were its own entry, one of them would
    // stay changed.
    GCUndoList.UndoCurrent();
    EXPECT_FLOAT_EQ(c.mCScalingMin.mValue, 0.0f);
    EXPECT_FLOAT_EQ(c.mCScalingMax.mValue, 1.0f);
}

TEST(ColorCurve, ColourTableAndScreenColoursClampInsteadOfWrapping)
{
    // Red, green and blue leave the 0 to 1 range at some key, so the byte conversion has something
    // to clamp at both ends.
    const ColorCurveKeyRow rows[] = {{0.0, 1.5, -0.5, 0.5, 1.0}, {1.0, 0.25, 1.0, 2.0, 0.5}};
    ColorCurve_cls c("T", "T", "1.2 0.5 -0.1 0.3", 2, rows);
    uint8_t* off = c.GetPNewClrMap(4, 0);
    EXPECT_EQ(off[0], 255);  // 1.2 saturates, never 306 % 256
    // 0.5 * 255 = 127.5 is cut, not rounded.
    EXPECT_EQ(off[1], 127);
    EXPECT_EQ(off[2], 0);
    EXPECT_EQ(off[3], 255);  // the constant alpha is not used
    delete[] off;
    c.mCUseColorCurve.mValue = true;
    uint8_t* map = c.GetPNewClrMap(256, 0);
    EXPECT_EQ(map[0], 255);
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[255 * 4 + 2], 255);
    // Entry 128 lies at 128 / 255 = 0.502, where alpha has gone from 1 to about 0.749, and 0.749 *
    // 255 = 191.
    EXPECT_NEAR(map[128 * 4 + 3], 191, 1);  // alpha 191/255
    delete[] map;
    // In mode 1 the position falls to 0 at the middle entry and rises again. Red there is 1.5,
    // saturated to 255; the other end of the curve would give 0.25 * 255 = 63.
    uint8_t* mirrored = c.GetPNewClrMap(256, 1);
    EXPECT_EQ(mirrored[128 * 4 + 0], 255);  // |128/128 - 1| = 0: the first key
    delete[] mirrored;
    uint8_t rgb[3];
    const uint8_t bg[3] = {64, 64, 64};
    // At position 0 red 1.5 and green -0.5 become 255 and 0, with no trace of the grey background.
    c.GetRGBBytes(rgb, bg, 0.0f, false);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
}

// The color_map text parsed by povray, evaluated there at many positions and compared with
// the curve; keys shared by channels give one entry each.
TEST(ToolColorCurve, PovColorMapParsesAndMatchesTheCurve)
{
    ColorCurve_cls c("T", "T", "1 1 1 1", 0, nullptr);
    AddUnevenKeys(c);
    c.mCUseColorCurve.mValue = true;
    wxString map;
    c.GetStrPovColorMap(map, "  ", false, 1.0f, false);
    // Positions 0, 0.1, 0.2501, 0.37, 0.5, 0.6, 0.8, 0.9, 1 once each.
    EXPECT_EQ(map.Freq('['), 9) << map;
    TempDir dir;
    // The scene makes povray evaluate the pigment at 100 points and write the results to val.txt.
    // Positions run from 0.0005 to 0.9905, inside one period of the gradient, and the small offset
    // keeps them off keys such as 0.1 and 0.5.
    std::ostringstream scene;
    scene << "#version 3.7;\n#include \"functions.inc\"\n"
          << "#declare P = pigment { gradient x\n" << map.ToStdString() << "}\n"
          << "#fopen F \"val.txt\" write\n#for (I, 0, 99)\n"
          << "#declare C = eval_pigment(P, <I/100 + 0.0005, 0, 0>);\n"
          << "#write (F, str(C.red, 0, 6), \" \", str(C.green, 0, 6), \" \", str(C.blue, 0, 6), \" \", "
             "str(C.transmit, 0, 6), \"\\n\")\n#end\n#fclose F\n"
          << "camera { location <0,0,-3> look_at 0 }\nplane { z, 0 pigment { P } finish { ambient 1 } }\n";
    std::ofstream(dir.path + "/scene.pov") << scene.str();
    testproc::ChildGuard child(
        testproc::Spawn({"/usr/bin/povray", "+Iscene.pov", "+Oout.png", "+W8", "+H8", "-D", "-GA"}, dir.path));
    // A non-zero status also covers a map that povray cannot parse, so the scene text is printed
    // with the failure.
    ASSERT_EQ(child.Wait(60000), 0) << scene.str();
    std::ifstream v(dir.path + "/val.txt");
    for (int i = 0; i < 100; ++i) {
        double r, g, b, t;
        ASSERT_TRUE(v >> r >> g >> b >> t) << i;
        float want[4];
        c.GetColor4fNormal(want, static_cast<float>(i / 100.0 + 0.0005));
        // The map text gives colours to three decimals, so the tolerance has to be far wider than
        // in the numpy comparison.
        EXPECT_NEAR(r, want[0], 2e-3) << i;
        EXPECT_NEAR(g, want[1], 2e-3) << i;
        EXPECT_NEAR(b, want[2], 2e-3) << i;
        // POV-Ray's transmit is the opposite of alpha: 0 is opaque and 1 is fully clear.
        EXPECT_NEAR(t, 1.0 - want[3], 2e-3) << i;
    }
}

TEST(ColorCurve, PovTextsOfConstantColourAndScaling)
{
    ColorCurve_cls c("T", "T", "0.25 0.5 1 1", 0, nullptr);
    EXPECT_EQ(c.GetStrPov(), "rgb<0.250,0.500,1.000>");
    c.mCScalingMin.mValue = 1;
    c.mCScalingMax.mValue = 3;
    wxString s;
    // The last argument becomes the suffix of the variable, value1_2, and the divisor is the range
    // 3 - 1 = 2.
    c.GetStrPovScaling(s, "#declare F = ", 2);
    EXPECT_EQ(s, "#declare F = function { min (1, max(0, (value1_2 - 1.000000)/2.000000))}\n");
    // Limits at a small scale keep their digits instead of becoming 0.000000.
    c.mCScalingMin.mValue = 1e-7f;
    c.mCScalingMax.mValue = 3e-7f;
    s.clear();
    c.GetStrPovScaling(s, "", 0);
    EXPECT_EQ(s, "function { min (1, max(0, (value1_0 - 0.0000001)/0.0000002))}\n");
    const ColorCurveKeyRow rows[] = {{0.0, 1, 0, 0, 1}, {1.0, 0, 0, 1, 1}};
    ColorCurve_cls two("U", "U", "1 1 1 1", 2, rows);
    // Only alpha has a key at 0.5, yet the map entry there needs all channels, so red and blue are
    // interpolated to 0.5. With the alpha factor 0.5, transmit is 1 - 1 * 0.5 = 0.5 at the ends
    // and 1 - 0.5 * 0.5 = 0.75 in the middle.
    two.SetKeyDirect(3, 0.5, 0.5);
    two.mCUseColorCurve.mValue = true;
    wxString map;
    two.GetStrPovColorMap(map, "", true, 0.5f, true);
    EXPECT_EQ(map, "color_map{\n\t[0 rgbt <1.000,0.000,0.000,0.500>*clrMod]\n"
                   "\t[0.5 rgbt <0.500,0.000,0.500,0.750>*clrMod]\n\t[1 rgbt <0.000,0.000,1.000,0.500>*clrMod]\n}\n");
}

TEST(ColorCurve, CurveAndAttributeTextRoundTrips)
{
    // The two numbers become the SEQ1TYPE2 prefix of the saved names. The second set below is
    // built with the same pair so that it recognises those lines.
    GLAttribute_cls a(nullptr, 2, 1);
    ColorCurve_cls* col = a.GetColorCurve(GLAttribute_cls::CURVE_COL);
    AddUnevenKeys(*col);
    col->mCUseColorCurve.mValue = true;
    // Quotes, a backslash followed by n, and a lone backslash all have to survive the escaping.
    col->mCDependExpression.mStr = "return x * 2 -- \"quoted\\n\" \\ end";
    a.GetColorCurve(GLAttribute_cls::CURVE_SPECULAR)->mCConstantColor.mValues[1] = 0.125f;
    a.mCDrawType.mValue = 6;
    a.mCExpAlpha.mStr = "return alpha * 0.5";
    wxString text;
    a.Serialize(text);
    EXPECT_TRUE(text.Contains("SEQ1TYPE2ColConstantColor=")) << text;
    EXPECT_TRUE(text.Contains("-BeginConfItemSEQ1TYPE2GLAttrib") || text.Contains("SEQ1TYPE2GLAttrib")) << text;

    GLAttribute_cls b(nullptr, 2, 1);
    std::wistringstream in(text.ToStdWstring());
    std::wstring raw;
    int taken = 0;
    // ReadStrLine receives the stream as well as the line, so the loop and the reader share one
    // position in the text. The count of accepted lines guards against a read that recognises
    // nothing.
    while (std::getline(in, raw))
        taken += b.ReadStrLine(in, wxString(raw)) ? 1 : 0;
    EXPECT_GT(taken, 0);
    wxString again;
    b.Serialize(again);
    EXPECT_EQ(again, text);
    EXPECT_EQ(b.GetDrawType(), 6);
    EXPECT_EQ(b.GetColorCurve(0)->mCDependExpression.mStr, col->mCDependExpression.mStr);
    EXPECT_EQ(b.GetColorCurve(0)->GetKeyCount(0), col->GetKeyCount(0));
    // Change detection: keys only, then the alpha expression's time words.
    b.Memorize();
    EXPECT_FALSE(b.IsDifferenceExist());
    b.GetColorCurve(0)->SetKeyDirect(1, 0.33, 0.4);
    EXPECT_TRUE(b.IsDifferenceExist());
    b.Memorize();
    EXPECT_FALSE(b.IsDifferenceExist());
    b.mCAlphaType.mValue = 2;
    b.Memorize();
    // An expression that uses frame can give a new result without its text changing, so the set
    // counts as different even straight after Memorize. Once the word is gone and the new text
    // memorised, the answer is no again.
    b.mCExpAlpha.mStr = "return alpha * frame";
    b.Memorize();
    EXPECT_TRUE(b.IsDifferenceExist());
    b.mCExpAlpha.mStr = "return alpha";
    b.Memorize();
    EXPECT_FALSE(b.IsDifferenceExist());
    // A time-dependent colour expression counts for billboards, not for Bill+Sphere.
    b.GetColorCurve(0)->mCDependType.mValue = 12;
    b.GetColorCurve(0)->mCDependExpression.mStr = "return nt";
    b.Memorize();
    // The set already has draw type 6 from the text it read, so this assignment is no difference
    // in itself. The answer no shows that nt in the colour expression is ignored for this type.
    b.mCDrawType.mValue = 6;
    EXPECT_FALSE(b.IsDifferenceExist());
    b.mCDrawType.mValue = 1;
    // Memorised after the switch to type 1, so the switch cannot be what is reported; only the use
    // of nt is left.
    b.Memorize();
    EXPECT_TRUE(b.IsDifferenceExist());
}

// The frame's one-call check gives what the two calls give, step by step, and leaves the same
// memorised text behind.
TEST(ColorCurve, TheFramesOneCallCheckAnswersAsTheTwoCalls)
{
    // One frame of the comparison: an edit made to both sets and the answer expected after it.
    struct Step {
        const char* what;
        std::function<void(GLAttribute_cls&)> edit;
        bool changed;
    };
    // The steps build on one another, so their order matters: each answer is relative to what the
    // step before memorised. A new set has nothing memorised, which is why the first step reports
    // a change without an edit.
    const std::vector<Step> steps = {
        {"first frame", [](GLAttribute_cls&) {}, true},
        {"nothing changed", [](GLAttribute_cls&) {}, false},
        {"a key moved", [](GLAttribute_cls& a) { a.GetColorCurve(0)->SetKeyDirect(1, 0.33, 0.4); }, true},
        {"after the key", [](GLAttribute_cls&) {}, false},
        {"alpha uses the frame",
         [](GLAttribute_cls& a) {
             a.mCAlphaType.mValue = 2;
             a.mCExpAlpha.mStr = "return alpha * frame";
         },
         true},
        {"still the frame", [](GLAttribute_cls&) {}, true},
        {"alpha plain again", [](GLAttribute_cls& a) { a.mCExpAlpha.mStr = "return alpha"; }, true},
        {"after the alpha", [](GLAttribute_cls&) {}, false},
        {"point size", [](GLAttribute_cls& a) { a.mCPointSize.mValue = 3; }, true},
        {"after the size", [](GLAttribute_cls&) {}, false},
        // Each part of the settings text, seen without the text being built at every frame.
        {"a curve switched on", [](GLAttribute_cls& a) { a.GetColorCurve(1)->mCUseColorCurve.mValue = true; }, true},
        {"after the switch", [](GLAttribute_cls&) {}, false},
        {"a medium's colour",
         [](GLAttribute_cls& a) { a.mCMaterial.GetMediaCurve(0)->mCConstantColor.mValues[0] = 0.25f; }, true},
        {"a component's period",
         [](GLAttribute_cls& a) { a.GetColorCurve(0)->GetPCParamGroup()->mvCParam[0].mCPeriodic.mValue = 2; }, true},
        {"a key's interpolation",
         [](GLAttribute_cls& a) { a.GetColorCurve(0)->GetPCParamGroup()->mvCParam[1].mvKey[0].mType ^= 1u; }, true},
        {"after the key's interpolation", [](GLAttribute_cls&) {}, false},
        // An undo entry that left every value as it was: the text is built and found the same.
        {"an undo count alone",
         [](GLAttribute_cls& a) { ++a.GetColorCurve(0)->GetPCParamGroup()->mvCParam[0].mChangeCounter; }, false},
        {"the size back", [](GLAttribute_cls& a) { a.mCPointSize.mValue = 1; }, true},
    };
    // Both sets start alike and get the same edits; one is asked by the pair of calls, the other
    // by the single call.
    GLAttribute_cls two(nullptr, 2, 1), one(nullptr, 2, 1);
    for (const Step& s : steps) {
        s.edit(two);
        s.edit(one);
        // Asked before Memorize, which would overwrite the state being compared.
        const bool byTwo = two.IsDifferenceExist();
        two.Memorize();
        EXPECT_EQ(byTwo, s.changed) << s.what;
        EXPECT_EQ(one.IsDifferenceExistThenMemorize(), byTwo) << s.what;
        // Both have memorised by now, so this compares the state left behind: with frame in the
        // alpha expression both still say yes.
        EXPECT_EQ(one.IsDifferenceExist(), two.IsDifferenceExist()) << s.what;
    }
}

TEST(ColorCurve, NewAttributeSetDefaults)
{
    GLAttribute_cls a(nullptr, 2);
    float rgba[4];
    a.GetColorCurve(0)->GetColor4fNormal(rgba, 0.0f);
    EXPECT_FLOAT_EQ(rgba[0], 0.5f);
    EXPECT_FLOAT_EQ(rgba[1], 0.8f);
    EXPECT_EQ(a.mCPointSize.mValue, 10);
    EXPECT_EQ(a.mCBlendType.mValue, 0u);
    EXPECT_EQ(a.GetColorCurve(1)->mStrTitle, "Attrib 2 : Ambient");
    EXPECT_FLOAT_EQ(a.GetRadiusFactor(), 1.0f);
    a.mCRadiusType.mValue = 1;
    EXPECT_FLOAT_EQ(a.GetRadiusFactor(), 0.001f);
    a.mCTextureSize.mValue = 9;
    // The setting is a choice number and not a size: 9 gives 2048.
    EXPECT_EQ(a.GetTextureSize(), 2048);
    EXPECT_TRUE(a.IsBlack(0) == false);
    // IsBlack(0) answers for the ambient curve, number 1 in GetColorCurve. It turns true once red,
    // green and blue are 0, whatever the alpha.
    a.GetColorCurve(1)->mCConstantColor.mValues[0] = 0;
    a.GetColorCurve(1)->mCConstantColor.mValues[1] = 0;
    a.GetColorCurve(1)->mCConstantColor.mValues[2] = 0;
    EXPECT_TRUE(a.IsBlack(0));
    // Material colours: ambient, diffuse, specular, alphas times "AlphaFactorObj=" and the factor.
    a.mCAlphaFactorObj.mValue = 0.5f;
    float material[3][4];
    // The curves are off, so the data value 123 does not affect the constant colours. Each alpha
    // is 1 * 0.5 * 0.5 = 0.25.
    a.GetColor4fScaled(material, 0.5f, 123.0f);
    EXPECT_FLOAT_EQ(material[1][1], 0.8f);
    EXPECT_FLOAT_EQ(material[2][0], 0.7f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(material[i][3], 0.25f);
    a.mCDrawQuality.mValue = 1;
    a.mCGasShader.mValue = 3;
    EXPECT_TRUE(a.IsNormalRequiredForBillboard());
    EXPECT_TRUE(a.IsTangentRequiredForBillboard());
    EXPECT_TRUE(a.IsUseSubTexture(GLAttribute_cls::DRAW_PSEUDO_SPHERE));
}
