// The stick list: the cell-grid distance search against a brute-force oracle on a jittered
// lattice (Step, Ramp, Between, type pairs, shuffled draw order), the STICKS text against the
// oracle, binary stick files of exactly 13 + 8N bytes, text stick files in the C locale, the
// "StickPath=" pattern, the validity check, the periodic image shifts and the tube frame.
#include "DRAW/ZSort.h"
#include "POVRAY/PovObjectSticks.h"
#include "PovTestSupport.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

struct Lattice {
    std::vector<float> pos;  // 3 per particle
    std::vector<uint8_t> type;
    std::vector<ArrayAndIndex_cls> order;
    const float (*P() const)[3] { return reinterpret_cast<const float(*)[3]>(pos.data()); }
};

// An n^3 lattice of spacing 1 with jitter, three types, and a shuffled draw order that leaves
// out every 7th particle (downsized or filtered out).
Lattice MakeLattice(int n, float jitter, unsigned seed)
{
    Lattice l;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-jitter, jitter);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                l.pos.push_back(x + u(rng));
                l.pos.push_back(y + u(rng));
                l.pos.push_back(z + u(rng));
                l.type.push_back(static_cast<uint8_t>(rng() % 3));
            }
    const int count = n * n * n;
    std::vector<int> idx;
    for (int i = 0; i < count; ++i)
        if (i % 7 != 3) idx.push_back(i);
    std::shuffle(idx.begin(), idx.end(), rng);
    for (int i : idx) {
        ArrayAndIndex_cls e;
        e.index = i;
        e.key = 0;
        l.order.push_back(e);
    }
    return l;
}

struct Stick {
    int a, b;
    float f;
    bool operator==(const Stick& o) const { return a == o.a && b == o.b && f == o.f; }
};

// Every pair of the draw order, in order, tested by the criterion as written.
std::vector<Stick> BruteForce(const Lattice& l, int crit, float A, float B, int spec, int sa, int sb)
{
    std::vector<Stick> out;
    if (spec < 0 || spec > 1 || crit < 0 || crit > 2) return out;  // unknown choices join nothing
    const int n = static_cast<int>(l.order.size());
    for (int p = 0; p < n; ++p)
        for (int q = p + 1; q < n; ++q) {
            const int a = l.order[p].index, b = l.order[q].index;
            if (spec == 1 && !((l.type[a] == sa && l.type[b] == sb) || (l.type[a] == sb && l.type[b] == sa))) continue;
            float d[3];
            for (int k = 0; k < 3; ++k) d[k] = l.pos[3 * a + k] - l.pos[3 * b + k];
            const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            const float A2 = A * A, B2 = B * B;
            if (crit == 0 && d2 < A2) out.push_back({a, b, 1.f});
            if (crit == 1 && A != B) {
                if (d2 < A2)
                    out.push_back({a, b, 1.f});
                else if (A2 < d2 && d2 < B2)
                    out.push_back({a, b, (B - std::sqrt(d2)) / (B - A)});
            }
            if (crit == 2 && A2 < d2 && d2 < B2) out.push_back({a, b, 1.f});
        }
    return out;
}

std::vector<Stick> ListOf(const PovObjectSticks_cls& s)
{
    std::vector<Stick> out;
    for (int i = 0; i < s.GetCount(); ++i) out.push_back({s.stickFirst[i], s.stickSecond[i], s.stickFactor[i]});
    return out;
}

std::string TempPath(const char* name)
{
    return "/tmp/p3stick_" + std::to_string(getpid()) + "_" + name;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

std::string BondFile(int n, int extra)
{
    std::string b("bond\0\0\0\0\0", 9);
    for (int k = 0; k < 4; ++k) b += static_cast<char>((n >> (8 * k)) & 0xff);
    for (int i = 0; i < n; ++i)
        for (int v : {i, i + 1})
            for (int k = 0; k < 4; ++k) b += static_cast<char>((v >> (8 * k)) & 0xff);
    if (extra > 0) b += std::string(static_cast<size_t>(extra), '\0');
    if (extra < 0) b.resize(b.size() - static_cast<size_t>(-extra));
    return b;
}

}  // namespace

// Step, Ramp and Between (with and without the type pair) on a jittered lattice, with 1 and 8
// workers, give exactly the oracle's sticks in the oracle's order.
TEST(StickSearch, CellGridEqualsBruteForce)
{
    const Lattice l = MakeLattice(9, 0.2f, 5);
    struct Case {
        int crit;
        float A, B;
        int spec;
    } cases[] = {{0, 1.1f, 2.f, 0}, {0, 1.5f, 2.f, 1}, {1, 1.f, 1.8f, 0}, {1, 1.2f, 1.9f, 1},
                 {1, 1.5f, 1.5f, 0}, {1, 1.9f, 1.2f, 0}, {2, 1.1f, 1.6f, 0}, {2, 0.9f, 1.3f, 1},
                 {0, -1.2f, 0.f, 0}, {0, 0.f, 0.f, 0},   {3, 1.f, 2.f, 0},   {0, 1.f, 2.f, 2}};
    for (const Case& c : cases) {
        const std::vector<Stick> want = BruteForce(l, c.crit, c.A, c.B, c.spec, 0, 1);
        for (int threads : {1, 8}) {
            // A list read before from a file, with image codes, is replaced whole.
            PovObjectSticks_cls s;
            s.ReadListFromText("0 1 3\n1 2 5\n", 12);
            ASSERT_TRUE(s.CalcFromArrays(l.P(), l.type.data(), l.order.data(), static_cast<int>(l.order.size()), c.crit,
                                         c.A, c.B, c.spec, 0, 1, threads));
            EXPECT_EQ(ListOf(s), want) << "crit " << c.crit << " A " << c.A << " B " << c.B << " spec " << c.spec
                                       << " threads " << threads;
            for (signed char code : s.stickImage) EXPECT_EQ(code, 0);
        }
        if (c.crit == 1 && c.A == c.B) {
            EXPECT_TRUE(want.empty());
        }
    }
    // Enough sticks that the cases mean something.
    EXPECT_GT(BruteForce(l, 1, 1.f, 1.8f, 0, 0, 0).size(), 1000u);
}

// Exact distances: a pair at A or B is not joined; 1.5 in a Ramp 1..2 has factor 0.5.
TEST(StickSearch, BoundariesAreStrict)
{
    Lattice l;
    l.pos = {0, 0, 0, 1.5f, 0, 0, 0, 0.5f, 0, 0, 0, 2.f};
    l.type = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        ArrayAndIndex_cls e;
        e.index = i;
        e.key = 0;
        l.order.push_back(e);
    }
    PovObjectSticks_cls s;
    s.CalcFromArrays(l.P(), l.type.data(), l.order.data(), 4, 0, 1.5f, 2.f, 0, 0, 1);
    EXPECT_EQ(ListOf(s), BruteForce(l, 0, 1.5f, 2.f, 0, 0, 1));
    for (const Stick& st : ListOf(s)) EXPECT_FALSE(st.a == 0 && st.b == 1);  // exactly 1.5
    s.CalcFromArrays(l.P(), l.type.data(), l.order.data(), 4, 1, 1.f, 2.f, 0, 0, 1);
    const auto ramp = ListOf(s);
    ASSERT_FALSE(ramp.empty());
    EXPECT_EQ(ramp[0].a, 0);
    EXPECT_EQ(ramp[0].b, 1);
    EXPECT_FLOAT_EQ(ramp[0].f, 0.5f);
    for (const Stick& st : ramp) EXPECT_FALSE(st.a == 0 && st.b == 3);  // exactly 2
}

// The STICKS text of the computed list: one CY call per oracle stick in STICKS0, with the
// oracle's factor, and eight unions; sticks of particles outside the draw order are left out.
TEST(StickSearch, PovTextHoldsTheOracleTubes)
{
    const Lattice l = MakeLattice(6, 0.2f, 11);
    const std::vector<Stick> want = BruteForce(l, 1, 1.f, 1.7f, 0, 0, 0);
    PovObjectSticks_cls s;
    s.CalcFromArrays(l.P(), l.type.data(), l.order.data(), static_cast<int>(l.order.size()), 1, 1.f, 1.7f, 0, 0, 0);
    std::vector<float> weights(l.type.size(), 0.f);
    for (const auto& e : l.order) weights[e.index] = 1.f;
    std::string text;
    s.AppendPovSticks(text, 0, l.P(), weights.data(), "CY");
    std::vector<float> factors;
    for (size_t p = text.find("CY(<"); p != std::string::npos; p = text.find("CY(<", p + 1)) {
        const size_t close = text.find(")\n", p);
        const size_t comma = text.rfind(">,", close);
        factors.push_back(std::stof(text.substr(comma + 2, close - comma - 2)));
    }
    ASSERT_EQ(factors.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", want[i].f);
        EXPECT_FLOAT_EQ(factors[i], std::stof(buf)) << i;
    }
    // The first stick's line as printf writes it.
    char line[200];
    const float* a = l.P()[want[0].a];
    const float* b = l.P()[want[0].b];
    std::snprintf(line, sizeof line, "CY(<%.3f, %.3f, %.3f>,<%.3f, %.3f, %.3f>,%.3f)\n", a[0], a[1], a[2], b[0], b[1],
                  b[2], want[0].f);
    EXPECT_EQ(text.substr(0, std::string(line).size()), line);
    // A particle weighted 0 takes its sticks away.
    weights[want[0].a] = 0.f;
    std::string less;
    s.AppendPovSticks(less, 0, l.P(), weights.data(), "CY");
    EXPECT_LT(less.size(), text.size());
    EXPECT_EQ(less.find(line), std::string::npos);
    // Under a decimal-comma locale the text is the same.
    povtest::GermanLocale german;
    if (german.Ok()) {
        weights[want[0].a] = 1.f;
        std::string again;
        s.AppendPovSticks(again, 0, l.P(), weights.data(), "CY");
        EXPECT_EQ(again, text);
    }
}

// The eight unions of many sticks (split over several writers where a code has thousands) equal
// the sticks of each code written by one writer in list order; an export after another one with
// fewer sticks, and after one with more, leaves nothing of the earlier text in the kept buffers.
TEST(StickText, UnionsEqualOneWriterPerCodeAndRepeatedExportsStartClean)
{
    constexpr int n = 3000;
    std::vector<float> pos(3 * n);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-50.f, 50.f);
    for (float& v : pos) v = u(rng);
    // Code 0 for most sticks (many writers), 3 for some (one writer), 6 for one, none for the rest.
    std::string list;
    for (int i = 0; i < 20000; ++i) {
        const int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
        const int code = i % 50 == 0 ? 3 : 0;
        list += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(code) + "\n";
    }
    list += "1 2 6\n";
    PovObjectSticks_cls s;
    s.ReadListFromText(list.data(), list.size());
    ASSERT_EQ(s.GetCount(), 20001);
    const float x[3] = {10, 0, 0}, y[3] = {0, 20, 0}, z[3] = {0, 0, 30};
    s.SetImageShift(x, y, z);
    const auto* p = reinterpret_cast<const float(*)[3]>(pos.data());
    auto expected = [&](const std::vector<float>& w) {
        PovObjectSticks_cls fresh;
        fresh.ReadListFromText(list.data(), list.size());
        fresh.SetImageShift(x, y, z);
        std::string t;
        for (int c = 0; c < 8; ++c) {
            // A union of two or more sticks; one stick an object, none an object without a surface.
            std::string sticks;
            fresh.AppendPovSticks(sticks, c, p, w.data(), "CY_F2");
            const auto n = std::count(sticks.begin(), sticks.end(), '\n');
            t += "#declare STICKS_F2_" + std::to_string(c) + "=\n" +
                 (n >= 2 ? "union{" : n == 1 ? "object{" : "sphere{0,0") + "\n" + sticks + "};\n";
        }
        return t;
    };
    std::vector<float> all(n, 1.f), fewer(n, 1.f);
    for (int i = 0; i < n; i += 3) fewer[static_cast<size_t>(i)] = 0.f;
    const std::string full = expected(all);
    const std::string less = expected(fewer);
    ASSERT_LT(less.size(), full.size());
    EXPECT_EQ(s.MakePovUnions(p, all.data(), "STICKS_F2_", "CY_F2"), full);
    EXPECT_EQ(s.MakePovUnions(p, fewer.data(), "STICKS_F2_", "CY_F2"), less);
    EXPECT_EQ(s.MakePovUnions(p, all.data(), "STICKS_F2_", "CY_F2"), full);
}

// 13 + 8N bytes are a list; one byte more or less, a wrong header or a count that overflows
// 32-bit size arithmetic are refused with a message and leave the list empty.
TEST(StickFiles, BinaryFileSizeIsChecked)
{
    struct Case {
        const char* name;
        std::string bytes;
        int sticks;  // -1 refused
    } cases[] = {
        {"ok.bond", BondFile(3, 0), 3},
        {"empty.bond", BondFile(0, 0), 0},
        {"more.bond", BondFile(3, 1), -1},
        {"less.bond", BondFile(3, -1), -1},
        {"magic.BOND", std::string("bind\0\0\0\0\0\0\0\0\0", 13), -1},
        // N = 0x20000000: 13 + 8N wraps to 13 in 32 bits.
        {"wrap.bond", std::string("bond\0\0\0\0\0\0\0\0\x20", 13), -1},
        {"negative.bond", std::string("bond\0\0\0\0\0\xff\xff\xff\xff", 13), -1},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath(c.name);
        WriteBytes(path, c.bytes);
        PovObjectSticks_cls s;
        s.ReadListFromFile(wxString::FromUTF8(path), 0);
        if (c.sticks < 0) {
            EXPECT_EQ(s.GetCount(), 0) << c.name;
            EXPECT_FALSE(s.GetStrMessage().empty()) << c.name;
        } else {
            ASSERT_EQ(s.GetCount(), c.sticks) << c.name;
            EXPECT_TRUE(s.GetStrMessage().empty()) << c.name;
            for (int i = 0; i < c.sticks; ++i) {
                EXPECT_EQ(s.stickFirst[i], i);
                EXPECT_EQ(s.stickSecond[i], i + 1);
                EXPECT_EQ(s.stickImage[i], 0);
                EXPECT_EQ(s.stickFactor[i], 1.f);
            }
            EXPECT_EQ(s.GetListFileName(), wxString::FromUTF8(path));
        }
        std::remove(path.c_str());
    }
}

// Text lines: two to four numbers, "1 2 0.5" reads code 0 factor 0.5, the code keeps its low
// 8 bits, a line without two numbers is skipped, the first empty line ends the list, CRLF and
// a byte-order mark are read, and a decimal-comma locale changes nothing.
TEST(StickFiles, TextFormParsesInTheCLocale)
{
    const std::string text = "\xEF\xBB\xBF# bonds\r\n1 2\r\n1 2 3\n1 2 0.5\n4 5 261 0.25\n7 8 -1 2e-1\n9\n\n10 11\n";
    std::vector<Stick> want = {{1, 2, 1.f}, {1, 2, 1.f}, {1, 2, 0.5f}, {4, 5, 0.25f}, {7, 8, 0.2f}};
    std::vector<int> codes = {0, 3, 0, 5, -1};
    auto check = [&](const char* label) {
        PovObjectSticks_cls s;
        s.ReadListFromText(text.data(), text.size());
        EXPECT_EQ(ListOf(s), want) << label;
        EXPECT_EQ(std::vector<int>(s.stickImage.begin(), s.stickImage.end()), codes) << label;
    };
    check("C");
    povtest::GermanLocale german;
    if (german.Ok()) check("de");

    // Through the file: gzip is not needed; the same name twice reads once.
    const std::string path = TempPath("list07.txt");
    WriteBytes(path, "0 1\n");
    PovObjectSticks_cls s;
    const wxString pattern = wxString::FromUTF8(TempPath("list%02d.txt"));
    s.ReadListFromFile(pattern, 7);
    ASSERT_EQ(s.GetCount(), 1);
    WriteBytes(path, "0 1\n1 2\n");
    s.ReadListFromFile(pattern, 7);
    EXPECT_EQ(s.GetCount(), 1);
    s.ReadListFromFile(pattern, 8);  // missing: empty and a message
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_FALSE(s.GetStrMessage().empty());
    s.ReadListFromFile(pattern, 7);
    EXPECT_EQ(s.GetCount(), 2);
    std::remove(path.c_str());
}

// A factor that is not a finite number ("nan", "inf", "-inf") would be written into the scene as
// it is: such records are refused with a message naming the file and the first line, the others kept.
TEST(StickFiles, NonFiniteFactorsAreRefusedWithTheFileAndLine)
{
    const std::string path = TempPath("badfactor00.txt");
    WriteBytes(path, "0 1 0 0.5\n1 2 0 nan\n2 3 0 1\n3 4 0 inf\n4 5 0 -INF\n");
    PovObjectSticks_cls s;
    s.ReadListFromFile(wxString::FromUTF8(TempPath("badfactor%02d.txt")), 0);
    EXPECT_EQ(ListOf(s), (std::vector<Stick>{{0, 1, 0.5f}, {2, 3, 1.f}}));
    const std::string message = povtest::Std(s.GetStrMessage());
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("line 2"), std::string::npos) << message;
    EXPECT_NE(message.find("3 such sticks"), std::string::npos) << message;
    std::string text;
    std::vector<float> pos(18, 0.f), weights(6, 1.f);
    for (int i = 0; i < 6; ++i) pos[3 * i] = float(i);
    s.AppendPovSticks(text, 0, reinterpret_cast<const float(*)[3]>(pos.data()), weights.data(), "CY");
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    std::remove(path.c_str());
}

// "StickPath=": one integer field takes the frame; "%%" and any other '%' are literal; two
// fields are refused.
TEST(StickFiles, PathPatternTakesAtMostOneIntegerField)
{
    struct Case {
        const char* pattern;
        bool ok;
        const char* name;
    } cases[] = {{"b%04d.bond", true, "b0012.bond"}, {"b%d.txt", true, "b12.txt"},  {"b%5i", true, "b   12"},
                 {"100%%_%d", true, "100%_12"},       {"a%s%d.txt", true, "a%s12.txt"}, {"%n%x", true, "%n%x"},
                 {"NONE", true, "NONE"},               {"%d_%d", false, ""},           {"%d%%%03d", false, ""}};
    for (const Case& c : cases) {
        wxString name;
        EXPECT_EQ(PovObjectSticks_cls::FormatPath(c.pattern, 12, name), c.ok) << c.pattern;
        EXPECT_EQ(name, wxString(c.name)) << c.pattern;
    }
}

// An end at the particle count makes the list invalid until the count changes; an empty list
// is valid.
TEST(StickFiles, ValidityFollowsTheParticleCount)
{
    PovObjectSticks_cls s;
    const std::string t = "0 4\n";
    s.ReadListFromText(t.data(), t.size());
    s.CheckValidityCount(4);
    EXPECT_FALSE(s.IsValid());
    s.CheckValidityCount(5);
    EXPECT_TRUE(s.IsValid());
    s.ClearList();
    s.CheckValidityCount(3);
    EXPECT_TRUE(s.IsValid());
}

// Periodic images: code 5 is written in STICKS5 with its second end shifted by X + Z; code 0
// unshifted; a code outside 0-7 in no union.
TEST(StickFiles, ImageCodesShiftTheSecondEnd)
{
    PovObjectSticks_cls s;
    const std::string t = "0 1 5\n0 1 0\n0 1 9\n";
    s.ReadListFromText(t.data(), t.size());
    const float x[3] = {10, 0, 0}, y[3] = {0, 20, 0}, z[3] = {0, 0, 30};
    s.SetImageShift(x, y, z);
    const float pos[2][3] = {{0, 0, 0}, {1, 2, 3}};
    const float w[2] = {1, 1};
    std::string c5, c0, c1;
    s.AppendPovSticks(c5, 5, pos, w, "CY");
    s.AppendPovSticks(c0, 0, pos, w, "CY");
    s.AppendPovSticks(c1, 1, pos, w, "CY");
    EXPECT_EQ(c5, "CY(<0.000, 0.000, 0.000>,<11.000, 2.000, 33.000>,1.000)\n");
    EXPECT_EQ(c0, "CY(<0.000, 0.000, 0.000>,<1.000, 2.000, 3.000>,1.000)\n");
    EXPECT_EQ(c1, "");  // code 9 lies outside 0-7: never written
}

// A tube along Z gets a frame (X as its up); only a zero-length stick gets none.
TEST(StickDraw, TubeFrameOfEveryDirection)
{
    const float s[3] = {1, 2, 3};
    for (const auto& e : std::vector<std::array<float, 3>>{{1, 2, 9}, {1, 2, -5}, {4, 2, 3}, {2, 3, 4}}) {
        float up[3], side[3];
        ASSERT_TRUE(PovObjectSticks_cls::GetTubeFrame(s, e.data(), up, side));
        const float axis[3] = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
        EXPECT_NEAR(up[0] * axis[0] + up[1] * axis[1] + up[2] * axis[2], 0.f, 1e-4f);
        EXPECT_NEAR(side[0] * axis[0] + side[1] * axis[1] + side[2] * axis[2], 0.f, 1e-4f);
        EXPECT_NEAR(up[0] * up[0] + up[1] * up[1] + up[2] * up[2], 1.f, 1e-4f);
        EXPECT_NEAR(side[0] * side[0] + side[1] * side[1] + side[2] * side[2], 1.f, 1e-4f);
    }
    float up[3], side[3];
    EXPECT_FALSE(PovObjectSticks_cls::GetTubeFrame(s, s, up, side));
    // The shadow tube's index table as the adjacency layout lays it out.
    const unsigned* ix = PovObjectSticks_cls::GetShadowIndices();
    EXPECT_EQ(std::vector<unsigned>(ix, ix + 12), (std::vector<unsigned>{13, 11, 0, 1, 14, 27, 0, 26, 1, 15, 14, 13}));
    EXPECT_EQ(std::vector<unsigned>(ix + 282, ix + 288), (std::vector<unsigned>{11, 10, 26, 1, 12, 25}));
}

// In a transparent ensemble a stick casts in the share of the passes that its opacity times its
// factor gives; an opaque full stick in every pass, a stick of factor 0 in none. Neighbouring
// sticks do not cast in the same passes.
TEST(StickDraw, EnsembleShadowShareFollowsOpacity)
{
    const struct {
        float alpha, factor;
    } cases[] = {{1.f, 1.f}, {0.f, 1.f}, {1.f, 0.f}, {0.5f, 1.f}, {0.8f, 0.25f}, {0.3f, 0.9f}};
    const int passes = 4096;
    for (const auto& c : cases) {
        for (int stick : {0, 7, 1000}) {
            int cast = 0;
            for (int pass = 0; pass < passes; ++pass) cast += PovObjectSticks_cls::CastsShadowInPass(c.alpha, c.factor, pass, stick);
            const double want = static_cast<double>(c.alpha) * c.factor;
            EXPECT_NEAR(cast / double(passes), want, 0.03) << c.alpha << " " << c.factor << " stick " << stick;
            if (want == 0.0) {
                EXPECT_EQ(cast, 0);
            }
            if (want == 1.0) {
                EXPECT_EQ(cast, passes);
            }
        }
    }
    int same = 0;
    for (int pass = 0; pass < 64; ++pass)
        same += PovObjectSticks_cls::CastsShadowInPass(0.5f, 1.f, pass, 0) ==
                PovObjectSticks_cls::CastsShadowInPass(0.5f, 1.f, pass, 1);
    EXPECT_LT(same, 56);
}

// Every number of a STICKS line is what "%.3f" prints: random values of every size and sign,
// ties, negative zero and values that round to zero.
TEST(StickFiles, NumbersPrintAsPrintfDoes)
{
    std::mt19937 rng(17);
    std::vector<float> values = {0.0625f, -0.0625f, 0.0005f, -0.0001f, -0.0f, 0.f, 1e9f, -123456.789f, 2.5e-4f,
                                 1.0005f, 3.9999999f, 1e15f, -3e20f};
    std::uniform_real_distribution<float> big(-1e6f, 1e6f), small(-2.f, 2.f);
    for (int i = 0; i < 3000; ++i) values.push_back(i % 2 ? big(rng) : small(rng));
    for (size_t i = 0; i + 6 < values.size(); i += 5) {
        PovObjectSticks_cls s;
        const std::string t = "0 1 0 " + std::to_string(std::fabs(small(rng))) + "\n";
        s.ReadListFromText(t.data(), t.size());
        const float pos[2][3] = {{values[i], values[i + 1], values[i + 2]}, {values[i + 3], values[i + 4], values[i + 5]}};
        const float w[2] = {1, 1};
        std::string got;
        s.AppendPovSticks(got, 0, pos, w, "CY");
        // The second end is the position plus the (zero) image shift: -0 becomes +0.
        const float e[3] = {pos[1][0] + 0.f, pos[1][1] + 0.f, pos[1][2] + 0.f};
        char want[400];
        std::snprintf(want, sizeof want, "CY(<%.3f, %.3f, %.3f>,<%.3f, %.3f, %.3f>,%.3f)\n", pos[0][0], pos[0][1],
                      pos[0][2], e[0], e[1], e[2], s.stickFactor[0]);
        char a[200], b[200];
        std::snprintf(a, sizeof a, "%.3f, %.3f, %.3f", pos[0][0], pos[0][1], pos[0][2]);
        std::snprintf(b, sizeof b, "%.3f, %.3f, %.3f", e[0], e[1], e[2]);
        EXPECT_EQ(got, std::string(a) == b ? std::string() : std::string(want)) << i;
    }
}
