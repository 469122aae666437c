// The particle list lines: the twelve line forms and the fast-colour form, skipped particles, the
// split over the workers, read-back of small-scale data, a list of 10^7 particles, and the list
// of the drawn snapshot in its 16-bit colours.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/ZSort.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/SnapData.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/ThreadSPString.h"
#include "PovTestSupport.h"
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {
// Owns the arrays that d refers to by pointer and fills them with n identical particles, so a test
// changes just the element or flag it is about. Writing to an element shows in the next Text(),
// but resizing a vector moves its storage away from d, and a copied Fixture would have a d that
// still points into the original.
struct Fixture {
    std::vector<float> pos;
    std::vector<float> radius;
    std::vector<uint16_t> color;
    std::vector<uint8_t> type;
    std::vector<ArrayAndIndex_cls> order;
    std::vector<float> values[3];
    PovParticleListData d;

    explicit Fixture(int n)
        : pos(3 * static_cast<size_t>(n)), radius(n, 2.f), color(4 * static_cast<size_t>(n)), type(n, 0), order(n)
    {
        for (int i = 0; i < n; ++i) {
            pos[3 * i] = 1.f;
            pos[3 * i + 1] = 2.5f;
            pos[3 * i + 2] = -3.f;
            // Channels count in steps of 1/4096, so this colour is written as <1, 0.5, 0, 1>.
            const uint16_t c[4] = {4096, 2048, 0, 4096};
            std::memcpy(&color[4 * i], c, sizeof c);
            order[i].index = i;
            order[i].key = 0;
            // Written as 2048/4096 = 0.5, which differs from the written radius of 1, so a swap of
            // the two fields shows in the text.
            order[i].weight = 2048;
        }
        // Three different values make a swap of components visible, and being exact in binary they
        // print short.
        const float v[3] = {0.25f, 0.5f, 0.75f};
        for (int k = 0; k < 3; ++k) values[k].assign(n, v[k]);
        d.order = order.data();
        d.orderCount = n;
        d.particleCount = n;
        d.type = type.data();
        d.pos = reinterpret_cast<const float(*)[3]>(pos.data());
        d.radius = radius.data();
        d.color = reinterpret_cast<const uint16_t(*)[4]>(color.data());
        // Value arrays and a size are set for type 0 alone; a test that uses another type must set
        // what its line form reads.
        for (int k = 0; k < 3; ++k) d.values[0][k] = values[k].data();
        // The written radius is the size of the type times the particle's radius: 0.5 * 2 = 1.
        d.size[0] = 0.5f;
    }
    // begin and end are positions in the draw order, not particle numbers. A negative end stands
    // for orderCount, so Text() gives the whole list in one pass.
    std::string Text(int begin = 0, int end = -1) const
    {
        std::string s;
        ThreadSPString_cls::WriteLines(s, d, begin, end < 0 ? d.orderCount : end, 1);
        return s;
    }
};

// One combination of flags for type 0 and the exact line it must give, spaces and line break
// included.
struct FormCase {
    bool constColor, noWeight, constRadius, clrMod, fast;
    const char* line;
};
}  // namespace

TEST(ParticleList, LineForms)
{
    // The fields come in a fixed order: position, curve values, radius, weight, colour. The weight
    // is also written when the colour is not constant, whatever noWeight says: the row {false,
    // true, true, false, false} still ends in 0.5. The fast form writes the first of the three
    // values and drops the other two.
    const FormCase cases[] = {
        {true, true, true, false, false, "SP0(<1,2.5,-3>)\n"},
        {true, true, true, true, false, "SP0(<1,2.5,-3>,<1, 0.5, 0, 1>)\n"},
        {true, true, false, false, false, "SP0(<1,2.5,-3>,1)\n"},
        {true, true, false, true, false, "SP0(<1,2.5,-3>,1,<1, 0.5, 0, 1>)\n"},
        {true, false, true, false, false, "SP0(<1,2.5,-3>,0.5)\n"},
        {true, false, true, true, false, "SP0(<1,2.5,-3>,0.5,<1,0.5,0,1>)\n"},
        {true, false, false, false, false, "SP0(<1,2.5,-3>,1,0.5)\n"},
        {true, false, false, true, false, "SP0(<1,2.5,-3>,1,0.5,<1,0.5,0,1>)\n"},
        {false, true, true, false, false, "SP0(<1,2.5,-3>,0.25, 0.5, 0.75,0.5)\n"},
        {false, false, true, true, false, "SP0(<1,2.5,-3>,0.25, 0.5, 0.75,0.5,<1,0.5,0,1>)\n"},
        {false, true, false, false, false, "SP0(<1,2.5,-3>,0.25, 0.5, 0.75,1,0.5)\n"},
        {false, false, false, true, false, "SP0(<1,2.5,-3>,0.25, 0.5, 0.75,1,0.5,<1,0.5,0,1>)\n"},
        {false, true, false, false, true, "SP0(<1,2.5,-3>,0.25,1,0.5)\n"},
    };
    for (const auto& c : cases) {
        // A new fixture per case keeps the flags of one row from reaching the next.
        Fixture f(1);
        f.d.constColor[0] = c.constColor;
        f.d.noWeight[0] = c.noWeight;
        f.d.radiusType[0] = c.constRadius ? 1 : 0;
        f.d.noClrMod[0] = !c.clrMod;
        f.d.fastColor = c.fast;
        EXPECT_EQ(f.Text(), c.line) << c.line;
    }
    // An absent value array writes 0; another type number names its own macro.
    Fixture f(1);
    f.d.fastColor = false;
    f.type[0] = 2;
    f.d.constColor[2] = false;
    // Component 1 gets no array, which gives the 0 between 0.25 and 0.75.
    f.d.values[2][0] = f.values[0].data();
    f.d.values[2][2] = f.values[2].data();
    EXPECT_EQ(f.Text(), "SP2(<1,2.5,-3>,0.25, 0, 0.75,0.5)\n");
}

TEST(ParticleList, SkipsHiddenTypesAndZeroWeights)
{
    Fixture f(4);
    f.order[1].weight = 0;
    f.type[2] = 1;
    f.d.drawType[1] = 8;
    // Particle 1 drops out by its weight and particle 2 by the draw type of its type. The x of 7
    // marks particle 3, so the text shows which particles are left.
    f.pos[3 * 3] = 7.f;
    EXPECT_EQ(f.Text(), "SP0(<1,2.5,-3>)\nSP0(<7,2.5,-3>)\n");
}

TEST(ParticleList, WorkersSplitTheOrderAndKeepIt)
{
    Fixture f(10);
    // With x as the particle's number, a lost, doubled or moved line changes the joined text.
    for (int i = 0; i < 10; ++i) f.pos[3 * i] = static_cast<float>(i);
    std::vector<std::string> parts;
    ThreadSPString_cls::WriteAll(parts, f.d);
    ASSERT_EQ(parts.size(), 4u);
    // Ten entries cut at k * 10 / 4, rounded down, give the bounds 0, 2, 5, 7, 10 and so these
    // line counts.
    const size_t lines[4] = {2, 3, 2, 3};
    std::string all;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(static_cast<size_t>(std::count(parts[k].begin(), parts[k].end(), '\n')), lines[k]);
        all += parts[k];
    }
    EXPECT_EQ(all, f.Text());
    EXPECT_EQ(all.substr(0, 16), "SP0(<0,2.5,-3>)\n");

    Fixture empty(0);
    // parts still holds the ten lines of the call before, so this also checks that old text is
    // dropped when there is nothing to write.
    ThreadSPString_cls::WriteAll(parts, empty.d);
    for (const auto& p : parts) EXPECT_TRUE(p.empty());
}

// Data at the 1e-4 scale reads back (C-locale parse) to the very same floats, also under a German
// locale.
TEST(ParticleList, SmallScaleReadsBackEqual)
{
    const int n = 2000;
    Fixture f(n);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1e-4f, 1e-4f);
    for (auto& p : f.pos) p = u(rng);
    for (auto& r : f.radius) r = std::abs(u(rng));
    f.d.radiusType[0] = 0;
    // With a size of 1 the product is the stored radius itself, so got[3] can be compared for
    // equality.
    f.d.size[0] = 1.f;
    // Must be in force before Text() runs, since the writing is what is tested; from_chars ignores
    // the locale and would stop at a decimal comma.
    povtest::GermanLocale de;
    ASSERT_TRUE(de.Ok());
    const std::string text = f.Text();
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(std::strncmp(p, "SP0(<", 5), 0);
        p += 5;
        float got[4];
        for (int k = 0; k < 4; ++k) {
            auto r = std::from_chars(p, end, got[k]);
            ASSERT_EQ(r.ec, std::errc()) << std::string(p, 20);
            p = r.ptr;
            ASSERT_EQ(*p, k < 2 ? ',' : k == 2 ? '>' : ')');
            p += k == 2 ? 2 : 1;  // ">," after the position
        }
        for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], f.pos[3 * i + k]);
        EXPECT_EQ(got[3], f.radius[i]);
        ASSERT_EQ(*p++, '\n');
    }
    EXPECT_EQ(p, end);
}

// Ten million particles: the buffers grow with what is written, whatever the line lengths.
TEST(ParticleList, TenMillionParticlesWriteWhole)
{
    const int n = 10000000;
    Fixture f(n);
    for (int i = 0; i < n; ++i) {
        // i + 1 stays below 2^24, so it converts to float exactly; the last particle gets about
        // -1.2345679e-23.
        f.pos[3 * i] = -1.2345678e-30f * static_cast<float>(i + 1);
        f.pos[3 * i + 1] = 3.4028e38f;
        f.pos[3 * i + 2] = -0.123456789f;
    }
    // These flags select the longest line form: three values, radius, weight and colour.
    f.d.constColor[0] = false;
    f.d.noClrMod[0] = false;
    f.d.radiusType[0] = 0;
    f.d.fastColor = false;
    std::vector<std::string> parts;
    const auto t0 = std::chrono::steady_clock::now();
    ThreadSPString_cls::WriteAll(parts, f.d);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The time is printed but not checked, so a slow machine does not fail the test.
    std::printf("10^7 particle lines written in %.2f s\n", seconds);
    size_t lines = 0, bytes = 0;
    for (const auto& p : parts) {
        lines += static_cast<size_t>(std::count(p.begin(), p.end(), '\n'));
        bytes += p.size();
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.back(), '\n');
        // The buffer holds its text with little slack.
        EXPECT_LE(p.capacity(), p.size() * 13 / 10 + 4096);
    }
    EXPECT_EQ(lines, static_cast<size_t>(n));
    const std::string& last = parts[3];
    // Starting at size - 2 steps over the final line break, so the search finds the end of the
    // line before, and + 1 is the start of the last line.
    const size_t start = last.rfind('\n', last.size() - 2) + 1;
    EXPECT_EQ(last.substr(start), "SP0(<-1.2345679e-23,3.4028e+38,-0.12345679>,0.25, 0.5, 0.75,1,0.5,<1,0.5,0,1>)\n");
    EXPECT_GT(bytes, static_cast<size_t>(n) * 60);
}

// The controller's list of the drawn snapshot: a snapshot built with byte colours is coloured
// again in 16-bit channels before the list is read, so the text is that of a snapshot coloured
// wide from the start (0.3 is written as 1228/4096, not as 77/255), and the object keeps the
// wide form for its next builds.
TEST(ParticleList, DrawnSnapshotListIsWrittenFromTheSixteenBitColours)
{
    GLAttribute_cls a0{nullptr, 0}, a1{nullptr, 1}, a2{nullptr, 2}, a3{nullptr, 3};
    GLAttribute_cls* attrs[4] = {&a0, &a1, &a2, &a3};
    DrawOption_cls option;
    option.mCClassify.mValue = 0;
    GLAttribute_cls::mspCDrawOptionLink = &option;
    a0.mCDrawType.mValue = GLAttribute_cls::DRAW_PSEUDO_SPHERE;
    ColorCurve_cls* main = a0.GetColorCurve(GLAttribute_cls::CURVE_COL);
    main->mCUseColorCurve.mValue = true;
    main->mCDependType.mValue = 3;  // x position over 0..1: 0.3 up to 0.9 in red, blue 0.11
    ColorCurveKeyRow rows[2] = {{0.0, 0.3, 0.5, 0.11, 0.5}, {1.0, 0.9, 0.5, 0.11, 1.0}};
    main->SetKeysDirect(2, rows);
    const int n = 40;
    PDataBlock_cls block(nullptr);
    block.UseRadius = true;
    block.Allocate(n);
    ZSortOrder_cls order;
    order.entries = new ArrayAndIndex_cls[n];
    for (int i = 0; i < n; ++i) {
        block.Pos[i][0] = static_cast<float>(i) / n;
        block.Pos[i][1] = block.Pos[i][2] = 0.f;
        block.Radius[i] = 1.f;
        block.Type[i] = 0;
        order.entries[i].index = i;
        order.entries[i].weight = 4096;
    }
    // GetParticleListData is handed no order or snapshot, so these statics must be set before
    // listOf is called.
    GLDrawBillboard_cls::mspIndexAndZ = &order;
    GLDrawBillboard_cls::msDownsizedAtFBO0 = n;
    // Takes the snapshot by reference, so a change of its colour form stays in the caller's
    // object, where the later IsCompact check looks for it.
    auto listOf = [&](SnapData_cls& s) {
        GLDrawBillboard_cls::mspCSnapShot = &s;
        PovParticleListData d;
        EXPECT_TRUE(PovRayCtrl_cls::GetParticleListData(d, attrs, false));
        GLDrawBillboard_cls::mspCSnapShot = nullptr;
        std::vector<std::string> parts;
        ThreadSPString_cls::WriteAll(parts, d);
        std::string text;
        for (const auto& p : parts) text += p;
        return text;
    };
    SnapData_cls wide(&block, attrs, 0.0, 1, 0.0, 0, true);
    wide.EnsureWideColor(attrs);
    SnapData_cls drawn(&block, attrs, 0.0, 1, 0.0, 0, true);
    // Has to come before listOf(drawn), which turns the colours wide.
    ASSERT_TRUE(drawn.GetColor().IsCompact()) << "in-range colours are built as bytes";
    const std::string want = listOf(wide);
    EXPECT_EQ(listOf(drawn), want);
    EXPECT_FALSE(drawn.GetColor().IsCompact());
    // Particle 0: red 0.3 as 1228/4096 and blue 0.11 as 450/4096; bytes would give 77/255 and 28/255.
    EXPECT_EQ(want.substr(0, want.find('\n') + 1), "SP0(<0,0,0>,1,<0.2998047, 0.5, 0.10986328, 0.5>)\n");
    // Builds the same object again from the block: the reason noted by the first list read must
    // outlast the rebuild, and the text must not change.
    drawn.ReconstructData(&block, attrs, 0.0, 1, 0.0, 0, true);
    EXPECT_EQ(drawn.GetWideColorReasons(), SnapData_cls::WIDE_READER);
    EXPECT_EQ(listOf(drawn), want);
    // The statics point to locals of this test, so they are cleared before it returns; a later
    // test in the same process would otherwise follow dangling pointers.
    delete[] order.entries;
    order.entries = nullptr;
    GLDrawBillboard_cls::mspIndexAndZ = nullptr;
    GLDrawBillboard_cls::msDownsizedAtFBO0 = 0;
    GLAttribute_cls::mspCDrawOptionLink = nullptr;
}
