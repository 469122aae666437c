// Simple particle files made by numpy (every base, both directions, headers, gzip by the
// real gzip) load into blocks equal to the script's arrays; series, EmptyFile and .gz twins;
// a long series reuses released arrays by role.
#include <zlib.h>
#include <fstream>
#include "DATAIO/DataFileIO.h"
#include "BASE/ThreadCommon.h"
#include "DATAIO/ThreadFileReader.h"
#include "LUA/LuaBase.h"
#include "LoaderHarness.h"
#include "DATAIO/SimpleBodyReader.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <map>
#include <vector>
#include <unistd.h>

namespace {
struct Case {
    const char* name;
    bool ascii;
    unsigned base;
    bool vertical;
    const char* head;
    const char* body;
    bool gz;
    int n;
};

std::vector<int> Codes(const char* text)
{
    std::vector<int> out;
    for (const char* p = text; *p;) {
        out.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p == ',') ++p;
    }
    return out;
}

template <typename T>
void ExpectArray(const std::string& file, const T* got, size_t count, const char* what)
{
    const std::vector<char> raw = ReadRaw(file);
    ASSERT_EQ(raw.size(), count * sizeof(T)) << what;
    ASSERT_NE(got, nullptr) << what;
    EXPECT_EQ(std::memcmp(raw.data(), got, raw.size()), 0) << what << " differs";
}

class ToolSimpleFiles : public testing::TestWithParam<Case> {};
}  // namespace

TEST_P(ToolSimpleFiles, LoadEqualsNumpyArrays)
{
    const Case c = GetParam();
    LoaderHarness h;
    std::vector<std::string> args = {c.name, "--n", std::to_string(c.n), "--head", c.head, "--body", c.body,
                                     "--base", std::to_string(c.base)};
    if (c.ascii) args.push_back("--ascii");
    if (c.vertical) args.push_back("--vertical");
    if (c.gz) args.push_back("--gz");
    ASSERT_TRUE(MakeParticles(h.dir, args));
    const std::vector<int> body = Codes(c.body);
    h.Layout(c.ascii ? 1 : 0, Codes(c.head), body, c.base, c.vertical, c.base);
    const std::string stem = h.dir + "/" + c.name;
    h.loader.mSequenceMax = 1;  // a sequence of one file keeps the velocity arrays
    ASSERT_EQ(h.Open(stem + (c.gz ? ".gz" : ""), true), 1);
    PDataSnap_cls* s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded()) << "boxes: " << h.boxes.Boxes().size();
    PDataBlock_cls* b = s->Block;
    ASSERT_EQ(b->ParticleNumber, c.n);
    const size_t n = static_cast<size_t>(c.n);
    ExpectArray(stem + ".pos", &b->Pos[0][0], 3 * n, "positions");
    if (std::find(body.begin(), body.end(), 7) != body.end() || b->Type) {
        ExpectArray(stem + ".type", b->Type, n, "types");
    } else {  // a body without types holds no type array: every particle is type 0
        const std::vector<char> raw = ReadRaw(stem + ".type");
        EXPECT_EQ(std::count(raw.begin(), raw.end(), 0), static_cast<long>(raw.size()));
    }
    if (std::find(body.begin(), body.end(), 1) != body.end())
        ExpectArray(stem + ".vel", &b->Vel[0][0], 3 * n, "velocities");
    if (b->Radius) ExpectArray(stem + ".radius", b->Radius, n, "radii");
    if (b->Value1) ExpectArray(stem + ".value1", b->Value1, n, "value1");
    if (b->ID) ExpectArray(stem + ".id", b->ID, n, "IDs");
    if (b->IDLong) ExpectArray(stem + ".idlong", b->IDLong, n, "long IDs");
    if (b->ColorRGBA) ExpectArray(stem + ".rgba", &b->ColorRGBA[0][0], 4 * n, "colours");
    if (std::string(c.head).find('0') != std::string::npos)
        EXPECT_DOUBLE_EQ(s->Time, 2.5);
    else
        EXPECT_DOUBLE_EQ(s->Time, 0.0);  // no Time item: the index
    EXPECT_TRUE(h.boxes.Boxes().empty());
}

// Bodies: the default list (fast path in the original format), positions-radius-value, and
// single components with colours, long IDs, dummies and a code simple files skip (12).
#define BODIES(NAME, ASCII, BASE, VERT, GZ, N)                                                          \
    Case{NAME "_def", ASCII, BASE, VERT, "0,1", "0,1,5,6,7,8", GZ, N},                                 \
        Case{NAME "_prv", ASCII, BASE, VERT, "2,1,0", "0,5,8", GZ, N},                                 \
        Case{NAME "_mix", ASCII, BASE, VERT, "3,0", "18,16,9,2,22,12,7,17,4,10", GZ, N}

INSTANTIATE_TEST_SUITE_P(Binary, ToolSimpleFiles,
                         testing::Values(BODIES("bf", false, 0, false, false, 1500),
                                         BODIES("bd", false, 1, false, false, 700),
                                         BODIES("bh", false, 2, false, false, 900),
                                         BODIES("vf", false, 0, true, false, 1200),
                                         BODIES("vd", false, 1, true, false, 300),
                                         BODIES("vh", false, 2, true, false, 333),
                                         BODIES("gf", false, 0, false, true, 200000),
                                         BODIES("gv", false, 2, true, true, 500)),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Ascii, ToolSimpleFiles,
                         testing::Values(BODIES("ah", true, 0, false, false, 1000),
                                         BODIES("av", true, 0, true, false, 800),
                                         BODIES("ag", true, 0, false, true, 120000),
                                         BODIES("agv", true, 0, true, true, 90000)),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(ToolSimpleSeries, TwentyFilesOpenAsTwentySnapshots)
{
    LoaderHarness h;
    for (int i = 0; i < 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "snap%04d.dat", i);
        ASSERT_TRUE(MakeParticles(h.dir, {name, "--n", std::to_string(10 + i), "--seed", std::to_string(i),
                                          "--head", "1", "--body", "0,5"}));
    }
    h.Layout(0, {1}, {0, 5}, 0, false, 0);
    h.loader.mSequenceInit = 0;
    ASSERT_EQ(h.Open(h.dir + "/snap0000.dat", true), 20);
    PDataSequence_cls* seq = h.ctrl.GetPCActiveFileSequence();
    for (int i : {0, 7, 19}) {
        PDataSnap_cls* s = h.LoadStep(i);
        ASSERT_TRUE(s->IsItLoaded());
        EXPECT_EQ(s->GetParticleNumber(), 10 + i);
        EXPECT_DOUBLE_EQ(s->Time, i);  // no Time item: the index
    }
    EXPECT_EQ(seq->GetSnap(25)->Index, 19);  // clamped to the last step
    EXPECT_EQ(seq->GetLoadedFrameNumber(), 3);
}

TEST(ToolSimpleSeries, MissingFileIsReadFromItsGzTwinAndPlainNameFromGzTwin)
{
    LoaderHarness h;
    ASSERT_TRUE(MakeParticles(h.dir, {"z.dat", "--n", "50", "--gz"}));
    ASSERT_TRUE(MakeParticles(h.dir, {"p.dat", "--n", "40"}));
    h.Layout(0, {0, 1}, {0, 1, 5, 6, 7, 8}, 0, false, 0);
    h.Open(h.dir + "/z.dat", false);
    PDataSnap_cls* s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    EXPECT_EQ(s->GetParticleNumber(), 50);
    EXPECT_EQ(s->LoadedPath, wxString(h.dir + "/z.dat.gz"));
    h.Open(h.dir + "/p.dat.gz", false);
    s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    EXPECT_EQ(s->GetParticleNumber(), 40);
}

TEST(EmptyFile, OneParticleAtTheOriginForEveryFrame)
{
    for (const char* name : {"EmptyFile", "EmptyFile.gz"}) {
        LoaderHarness h;
        const bool series = std::string(name) == "EmptyFile";
        ASSERT_EQ(h.Open(name, series, 5), series ? 5 : 1);
        PDataSnap_cls* s = h.LoadStep(series ? 3 : 0);
        ASSERT_TRUE(s->IsItLoaded()) << name;
        PDataBlock_cls* b = s->Block;
        ASSERT_EQ(b->ParticleNumber, 1);
        EXPECT_EQ(b->Pos[0][0], 0.0f);
        EXPECT_EQ(b->Radius[0], 1.0f);
        EXPECT_EQ(b->Type[0], 0);
        EXPECT_EQ(b->ID[0], 0);
        EXPECT_DOUBLE_EQ(s->Time, series ? 3.0 : 0.0);
    }
}

TEST(EmptyFile, PostProcessScriptMakesParticles)
{
    LoaderHarness h;
    h.loader.mPostProcessMode = 2;
    h.loader.mPostProcessString =
        "C.SetParticleNumber(4)\nfor i=0,3 do C.SetDataPosition(i, i, frame, 0) C.SetDataType(i, 3 - i) end\n"
        "C.SetDataRadius(0, 2)";
    h.Open("EmptyFile", true, 3);
    PDataSnap_cls* s = h.LoadStep(2);
    ASSERT_TRUE(s->IsItLoaded());
    PDataBlock_cls* b = s->Block;
    ASSERT_EQ(b->ParticleNumber, 4);
    EXPECT_EQ(b->Pos[3][0], 3.0f);
    EXPECT_EQ(b->Pos[3][1], 2.0f);
    EXPECT_EQ(b->Type[1], 2);
    EXPECT_TRUE(h.commands.Logs().empty());
}

TEST(PostProcess, ScriptErrorsAndRefusedWritesAreLogged)
{
    LoaderHarness h;
    h.loader.GetGrammer().SetBodyGrammer({0});
    h.loader.mPostProcessMode = 1;
    h.loader.mPostProcessString = "for i=0,PNum-1 do C.SetDataRadius(i, 1) end\nerror('boom')";
    h.Open("EmptyFile", false);
    ASSERT_TRUE(h.LoadStep(0)->IsItLoaded());
    auto logs = h.commands.Logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_TRUE(logs[0].EndsWith("Data Script"));
    EXPECT_EQ(logs[1], "Radius is not allocated, but lua script tried to set Radius.");
}

TEST(PostProcess, SandboxHasNoFileAccess)
{
    LoaderHarness h;
    h.loader.mPostProcessMode = 1;
    h.loader.mPostProcessString = "io.open('/tmp/x','w')";
    h.Open("EmptyFile", false);
    ASSERT_TRUE(h.LoadStep(0)->IsItLoaded());
    ASSERT_EQ(h.commands.Logs().size(), 1u);
    EXPECT_TRUE(h.commands.Logs()[0].Contains("io"));
}

TEST(Reader, CompletionEventsComeBeforeTheFinishedFlag)
{
    LoaderHarness h;
    h.Open("EmptyFile", false);
    h.LoadStep(0);
    auto posted = h.commands.Posted();
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted[posted.size() - 2].first, GMenuRefreshStatusBar);
    EXPECT_EQ(posted.back().first, GMenuRefreshTimeline);
}

// A line that does not hold the numbers the layout names (a bad number, or a last line cut while
// the file was written) gives no particle: the ones after it move up, row by row and column by
// column.
TEST(AsciiParse, LinesWithoutTheLayoutsNumbersGiveNoParticle)
{
    struct Case {
        const char* name;
        bool vertical;
        std::string body;
        int64_t n;
        std::vector<int32_t> ids;
        const char* warning;
    } cases[] = {
        {"rows: a bad number and a cut last line", false, "1 0.5 0.5 0.5\n2 1 1 1\n3 x 2 2\n4 3 3 3\n5 4", 5, {1, 2, 4},
         "2 lines do not hold the numbers the layout names (lines 4, 6); they are not drawn."},
        {"rows: only the cut last line", false, "1 0.5 0.5 0.5\n2 1 1 1\n3 2", 3, {1, 2},
         "line 4 does not hold the numbers the layout names; it is not drawn."},
        {"columns: one particle's positions cut", true, "1\n2\n3\n0.5 0.5 0.5\n1 1\n2 2 2", 3, {1, 3},
         "line 6 does not hold the numbers the layout names; it is not drawn."},
    };
    for (const Case& c : cases) {
        SimpleBodyLayout layout;
        layout.body = {6, 0};
        layout.headerLines = 1;
        layout.vertical = c.vertical;
        std::vector<float> pos(static_cast<size_t>(3 * c.n), -1.0f);
        std::vector<int32_t> id(static_cast<size_t>(c.n), -1);
        BasicDataPointers_cls d;
        d.Pos = reinterpret_cast<float(*)[3]>(pos.data());
        d.ID = id.data();
        SimpleAsciiText scanned;
        scanned.text = "head\n" + c.body;
        SimpleAsciiScan(scanned);
        wxString err, warning;
        int64_t kept = -1;
        ASSERT_TRUE(ReadSimpleAsciiBody(scanned, layout, c.n, c.n, d, true, 1, {}, err, warning, kept)) << c.name << err;
        ASSERT_EQ(kept, static_cast<int64_t>(c.ids.size())) << c.name;
        EXPECT_EQ(warning, c.warning) << c.name;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(id[i], c.ids[i]) << c.name << " row " << i;
            // Particle k of these bodies stands at k - 1 on every axis, the first at 0.5.
            const float x = c.ids[i] == 1 ? 0.5f : static_cast<float>(c.ids[i] - 1);
            for (int a = 0; a < 3; ++a)
                EXPECT_FLOAT_EQ(pos[3 * i + static_cast<size_t>(a)], x) << c.name << " row " << i;
        }
    }
}

TEST(AsciiParse, FourThreadsGiveTheSameArraysAsOne)
{
    // 3000 lines of x y z type value, parsed with 1 and with 4 threads.
    std::string text = "7\n";
    for (int i = 0; i < 30000; ++i)
        text += std::to_string(i * 0.5) + " " + std::to_string(-i) + " 1e-3 " + std::to_string(i % 7 - 2) + " +" +
                std::to_string(i) + "\n";
    SimpleBodyLayout layout;
    layout.body = {0, 7, 8};
    layout.headerLines = 1;
    std::vector<float> pos1(90000), pos4(90000), v1(30000), v4(30000);
    std::vector<uint8_t> t1(30000), t4(30000);
    BasicDataPointers_cls d1, d4;
    d1.Pos = reinterpret_cast<float(*)[3]>(pos1.data());
    d1.Value1 = v1.data();
    d1.Type = t1.data();
    d4.Pos = reinterpret_cast<float(*)[3]>(pos4.data());
    d4.Value1 = v4.data();
    d4.Type = t4.data();
    wxString err, warning;
    int64_t kept = 0;
    SimpleAsciiText scanned;
    scanned.text = text;
    SimpleAsciiScan(scanned);
    EXPECT_EQ(scanned.lines, 30001);
    ASSERT_TRUE(ReadSimpleAsciiBody(scanned, layout, 30000, 30000, d1, false, 1, {}, err, warning, kept)) << err;
    ASSERT_TRUE(ReadSimpleAsciiBody(scanned, layout, 30000, 30000, d4, false, 4, {}, err, warning, kept)) << err;
    EXPECT_EQ(kept, 30000);
    EXPECT_TRUE(warning.empty());
    EXPECT_EQ(pos1, pos4);
    EXPECT_EQ(v1, v4);
    EXPECT_EQ(t1, t4);
    EXPECT_EQ(pos1[3 * 29999], 29999 * 0.5f);
    EXPECT_EQ(t1[0], 0);  // -2 clamps to 0
    EXPECT_EQ(t1[6], 3);  // 4 clamps to 3
    EXPECT_EQ(v1[12], 12.0f);
}

namespace {
long ResidentKB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
}  // namespace

TEST(ToolSeriesMemory, FurtherLoadsReuseReleasedArraysByRole)
{
    // Twenty snapshots of 400,000 particles (x y z, radius, value1: 8 MB of arrays each) played
    // one after the other under a 40 MB budget, so that the sequence controller releases steps
    // as new ones load. Radius and value1 arrays have the same size; each must get its own kind.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "resident memory is the sanitizer's here (quarantine and shadow memory)";
#endif
    LoaderHarness h;
    ASSERT_TRUE(MakeParticles(h.dir, {"base.dat", "--n", "400000", "--head", "1", "--body", "0,5,8"}));
    for (int i = 0; i < 20; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/snap%04d.dat", h.dir.c_str(), i);
        ASSERT_EQ(symlink((h.dir + "/base.dat").c_str(), name), 0);
    }
    h.Layout(0, {1}, {0, 5, 8}, 0, false, 0);
    h.loader.mSequenceInit = 0;
    ASSERT_EQ(h.Open(h.dir + "/snap0000.dat", true), 20);
    h.ctrl.MemoryLimitMB = 40;
    PDataSequence_cls* seq = h.ctrl.GetPCActiveFileSequence();
    using Arrays = std::array<const void*, 3>;
    auto arraysOf = [](PDataBlock_cls* b) { return Arrays{b->Pos, b->Radius, b->Value1}; };
    std::vector<Arrays> released;  // by the last clean-up
    long residentAfterWarmUp = 0;
    int reused = 0;
    // The sequence's sum (kept between memory changes) against the snapshots' own figures now.
    auto expectSum = [seq](const char* when, int i) {
        long long kb = 0;
        for (int k = 0; k < seq->GetStepCount(); ++k)
            kb += seq->GetSnap(k)->GetUsedMemoryKB();
        EXPECT_EQ(seq->GetUsedTotalMemoryMB(), static_cast<int>(kb / 1024)) << when << " " << i;
    };
    for (int i = 0; i < 20; ++i) {
        PDataSnap_cls* s = h.LoadStep(i);
        ASSERT_TRUE(s->IsItLoaded()) << i;
        expectSum("after the load of", i);
        PDataBlock_cls* b = s->Block;
        ASSERT_EQ(b->Vel, nullptr);  // neither given by the file nor interpolated
        ASSERT_EQ(b->RadiusRate, nullptr);
        if (!released.empty()) {
            // All three arrays come from one released block, each in its own role.
            EXPECT_NE(std::find(released.begin(), released.end(), arraysOf(b)), released.end()) << i;
            ++reused;
        }
        std::map<int, Arrays> before;
        for (int k = 0; k <= i; ++k)
            if (seq->IsTheIndexLoaded(k))
                before[k] = arraysOf(seq->GetSnap(k)->Block);
        h.ctrl.CleanUpMemory(i, 1);
        expectSum("after the clean-up at", i);
        released.clear();
        for (auto& [k, arrays] : before)
            if (!seq->IsTheIndexLoaded(k))
                released.push_back(arrays);
        // Blocks and kept arrays together stay within the budget.
        EXPECT_LE(h.ctrl.CalcAndGetUsedTotalMemoryMB(), h.ctrl.MemoryLimitMB) << i;
        if (i == 6)
            residentAfterWarmUp = ResidentKB();
    }
    EXPECT_GE(reused, 13);  // every load once the budget is full
    EXPECT_LT(ResidentKB() - residentAfterWarmUp, 2 * 1024) << "resident memory grew over the series";
}

TEST(AsciiParse, FileReadInChunksCountsAndSplitsLikeTheTextScan)
{
    // About 10 MB: several read chunks, lines of varied length, one very long line across a
    // chunk edge, and blank lines at the end (not particles).
    LoaderHarness h;
    std::string text;
    for (int i = 0; text.size() < (size_t(10) << 20); ++i) {
        text += std::to_string(i) + " " + std::to_string(i % 13 * 0.25) + " " + std::string(i % 37, ' ') + "7\n";
        if (i == 150000)
            text += std::string(5 << 20, ' ') + "1 2 3\n";
    }
    text += "8 9 10";  // last line without a line feed
    text += "\n \n\n";
    const std::string path = h.dir + "/chunks.txt";
    {
        std::ofstream f(path, std::ios::binary);
        f << text;
    }
    for (int threads : {1, 3}) {
        SimpleAsciiText read;
        wxString err;
        ASSERT_TRUE(SimpleAsciiReadText(wxString::FromUTF8(path.c_str()), read, err, threads)) << err;
        ASSERT_EQ(read.Size(), text.size());
        EXPECT_EQ(std::memcmp(read.Data(), text.data(), text.size()), 0);
        EXPECT_EQ(read.lines, SimpleAsciiLineCount(text.data(), text.size()));
        ASSERT_GT(read.pieces.size(), 1u);
        size_t at = 0;
        int64_t first = 0;
        for (const auto& pc : read.pieces) {
            EXPECT_EQ(pc.begin, at);
            EXPECT_EQ(pc.firstLine, first);
            EXPECT_EQ(pc.lines, SimpleAsciiLineCount(text.data() + pc.begin, pc.end - pc.begin));
            at = pc.end;
            first += pc.lines;
        }
        EXPECT_EQ(first, read.lines);
        SimpleAsciiText scanned;
        scanned.text = text;
        SimpleAsciiScan(scanned);
        EXPECT_EQ(scanned.lines, read.lines);
    }
}

// The post-process runs in the common sandbox: no bytecode, capped memory, a time limit with one
// report for the whole series, and C.SetTime keeps double precision.
TEST(PostProcess, CommonSandboxLimitsAndDoubleTime)
{
    {
        LoaderHarness h;
        h.loader.mPostProcessMode = 1;
        h.loader.mPostProcessString =
            "local f = load(string.dump(function() return 1 end))\n"
            "C.SetTime((f == nil and io == nil and os.execute == nil) and 1234567.891 or -1)";
        h.Open("EmptyFile", false);
        PDataSnap_cls* s = h.LoadStep(0);
        ASSERT_TRUE(s->IsItLoaded());
        EXPECT_EQ(s->Time, 1234567.891);
        EXPECT_TRUE(h.commands.Logs().empty());
    }
    {
        LoaderHarness h;
        h.loader.mPostProcessMode = 1;
        h.loader.mPostProcessString = "local s = string.rep('xy', 2^30 - 1) C.SetTime(#s)";
        h.Open("EmptyFile", false);
        PDataSnap_cls* s = h.LoadStep(0);
        ASSERT_TRUE(s->IsItLoaded());
        EXPECT_EQ(s->Time, 0.0);
        ASSERT_EQ(h.commands.Logs().size(), 1u);
        EXPECT_TRUE(h.commands.Logs()[0].Contains("memory")) << h.commands.Logs()[0];
    }
    {
        const double saved = LuaBase_cls::GetDefaultTimeLimit();
        LuaBase_cls::SetDefaultTimeLimit(0.05);
        LoaderHarness h;
        h.boxes.Clear();
        h.loader.mPostProcessMode = 1;
        h.loader.mPostProcessString = "while true do pcall(function() while true do end end) end";
        ASSERT_EQ(h.Open("EmptyFile", true, 3), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(h.LoadStep(i)->IsItLoaded());
        LuaBase_cls::SetDefaultTimeLimit(saved);
        auto logs = h.commands.Logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_TRUE(logs[0].Contains("ran longer than")) << logs[0];
        EXPECT_TRUE(logs[0].EndsWith("Data Script")) << logs[0];
        // The stop is on screen too, once: a box named after the script's place, with the cause.
        const std::vector<RecordedBox> shown = h.boxes.Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Data Script");
        EXPECT_TRUE(shown[0].message.StartsWith("Data Script: ")) << shown[0].message;
        EXPECT_TRUE(shown[0].message.Contains("ran longer than")) << shown[0].message;
    }
}

// A script's particle count is checked against the memory budget before anything is allocated:
// the request fails with a message and the snapshot keeps what it had.
TEST(PostProcess, SetParticleNumberBeyondTheBudgetIsRefused)
{
    LoaderHarness h;
    PDataBlock_cls::msMemoryBudgetBytes = 64LL << 20;
    h.loader.mPostProcessMode = 1;
    h.loader.mPostProcessString = "C.SetParticleNumber(50000000)";
    h.Open("EmptyFile", false);
    PDataSnap_cls* s = h.LoadStep(0);
    PDataBlock_cls::msMemoryBudgetBytes = 4096LL << 20;
    ASSERT_TRUE(s->IsItLoaded());
    EXPECT_EQ(s->Block->ParticleNumber, 1);
    ASSERT_EQ(h.commands.Logs().size(), 1u);
    EXPECT_TRUE(h.commands.Logs()[0].Contains("memory budget")) << h.commands.Logs()[0];
}

// A reader works from the settings it was given at its start; a later change by the GUI
// thread (post-process text, bit reduction) does not reach a running read.
TEST(Reader, SettingsAreCopiedWhenTheReaderStarts)
{
    LoaderHarness h;
    h.loader.mPostProcessMode = 1;
    h.loader.mPostProcessString = "C.SetTime(11)";
    h.loader.mBitReduction = 0;
    h.Open("EmptyFile", false);
    PDataSnap_cls* s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    ThreadFileReader_cls reader;
    reader.SetParameters(0, &h.loader, s->Block, "EmptyFile", 1, 1, false);
    h.loader.mPostProcessString = "C.SetTime(22) C.SetDataPosition(0, 1.2345678, 0, 0)";
    h.loader.mBitReduction = 1;
    h.loader.mBitReductionXYZ = 2;
    reader.Entry();
    EXPECT_EQ(s->Time, 11.0);
    EXPECT_EQ(s->Block->Pos[0][0], 0.0f);
}

// While the program closes, no new read starts.
TEST(Reader, NoReadStartsWhileTheProgramQuits)
{
    LoaderHarness h;
    h.Open("EmptyFile", true, 3);
    GbQuitApplication = true;
    PDataSnap_cls* s = h.LoadStep(1);
    GbQuitApplication = false;
    EXPECT_FALSE(s->IsItLoaded());
    EXPECT_FALSE(s->LoadingStarted.load());
    EXPECT_TRUE(ThreadFileReader_cls::IsReadThreadIdleAll());
    EXPECT_TRUE(h.LoadStep(1)->IsItLoaded());
}

// The ASCII header reader keeps only the header lines and counts the particle lines by streaming;
// its count equals the body reader's for every kind of ending, plain and gzip-compressed, also
// across its buffer's boundaries.
TEST(AsciiParse, StreamedHeaderLinesAndCountMatchTheBodyReader)
{
    LoaderHarness h;
    std::string big;
    for (int i = 0; i < 40000; ++i)
        big += "1 2 3\n";
    const std::string texts[] = {"", "\n\n", "1.5\n3\n", "1.5\n3\n1 2 3\n4 5 6", "t\nn\n1 2 3\n \t\r\n\n  ",
                                 "t\r\nn\r\n1 2 3\r\n", "only one line", big + "   \n\n", big + "x"};
    int k = 0;
    for (const std::string& text : texts) {
        for (bool gz : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "case " << k << (gz ? " gz" : " plain"));
            std::string path = h.dir + "/c" + std::to_string(k) + (gz ? ".txt.gz" : ".txt");
            if (gz) {
                gzFile f = gzopen(path.c_str(), "wb");
                if (!text.empty())
                    gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
                gzclose(f);
            } else {
                std::ofstream(path, std::ios::binary) << text;
            }
            std::string head;
            int64_t count = -1;
            wxString err;
            ASSERT_TRUE(DataFileReadHeadLines(wxString::FromUTF8(path), 2, head, count, err)) << err;
            EXPECT_EQ(count, SimpleAsciiLineCount(text.data(), text.size()));
            size_t second = text.find('\n', text.find('\n') + 1);
            EXPECT_EQ(head, second == std::string::npos ? text : text.substr(0, second + 1));
        }
        ++k;
    }
}

namespace {
// Bytes this thread has read from files so far, as the kernel counts them.
uint64_t BytesReadByThisThread()
{
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    ADD_FAILURE() << "no rchar line in /proc/thread-self/io";
    return 0;
}
}  // namespace

// Taking an ASCII file's header on the calling (GUI) thread reads its header lines only: the
// text of the body is read, its lines counted and its arrays allocated on the reader thread,
// plain or gzip-compressed. The snapshot still gets the count of its lines (fewer than the
// header says, which a box tells) and its values.
TEST(Reader, AsciiHeaderOnTheCallingThreadLeavesTheBodyToTheReader)
{
    constexpr int kLines = 60000;
    std::string text = "2.5\n100000\n";
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 8) % 2000000 - 1000000;
    };
    std::vector<std::array<int, 4>> values(kLines);
    for (auto& v : values) {
        for (int& x : v)
            x = next();
        text += std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " " +
                std::to_string(v[3]) + "\n";
    }
    for (bool gz : {false, true}) {
        SCOPED_TRACE(gz ? "gzip" : "plain");
        LoaderHarness h;
        h.Layout(1, {0, 1}, {0, 8}, 0, false, 0);
        const std::string path = h.dir + (gz ? "/big.txt.gz" : "/big.txt");
        if (gz) {
            gzFile f = gzopen(path.c_str(), "wb");
            gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
            gzclose(f);
        } else {
            std::ofstream(path, std::ios::binary) << text;
        }
        std::ifstream sized(path, std::ios::binary | std::ios::ate);
        const uint64_t fileBytes = static_cast<uint64_t>(sized.tellg());
        ASSERT_GT(fileBytes, 512u * 1024u);
        ASSERT_EQ(h.Open(path, false), 1);
        PDataSnap_cls* s = h.ctrl.GetPCActiveFileSequence()->GetSnap(0);
        ASSERT_FALSE(s->LoadingStarted.load());
        const uint64_t before = BytesReadByThisThread();
        s->PrepareData(false, false);  // the header here, the body on a reader
        const uint64_t onCaller = BytesReadByThisThread() - before;
        ASSERT_TRUE(s->LoadingStarted.load());
        EXPECT_LT(onCaller, 64u * 1024u) << "of " << fileBytes << " bytes";
        // What the GUI thread shows while the reader counts and fills (the sanitizer build
        // watches these reads): no count until the reader is done, then the whole one.
        const long shown = s->GetParticleNumber();
        EXPECT_TRUE(shown == 0 || shown == kLines) << shown;
        EXPECT_GE(h.ctrl.CalcAndGetUsedTotalMemoryMB(), 0);
        s->PrepareData(false, true);
        ASSERT_TRUE(s->IsItLoaded()) << (h.boxes.Boxes().empty() ? wxString() : h.boxes.Boxes()[0].message);
        PDataBlock_cls* b = s->Block;
        EXPECT_EQ(s->Time, 2.5);
        ASSERT_EQ(b->ParticleNumber, kLines);
        EXPECT_EQ(b->ParticleNumberOriginal, kLines);
        EXPECT_EQ(s->GetParticleNumber(), kLines);
        EXPECT_GE(b->GetUsedMemoryKB(), kLines * 16 / 1024);
        for (int i : {0, 1, kLines / 2, kLines - 1}) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(b->Pos[i][k], static_cast<float>(values[static_cast<size_t>(i)][k])) << i;
            EXPECT_EQ(b->Value1[i], static_cast<float>(values[static_cast<size_t>(i)][3])) << i;
        }
        // The header's count that the body does not reach is said, once.
        ASSERT_EQ(h.boxes.Boxes().size(), 1u);
        EXPECT_TRUE(h.boxes.Boxes()[0].message.Contains(wxString(path) + ": 60000 of 100000 particles"))
            << h.boxes.Boxes()[0].message;
    }
}
