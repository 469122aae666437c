// Bad particle files give their message, leave the snapshot unloaded and never crash.
#include "LoaderHarness.h"
#include "DATAIO/BlockLoader.h"
#include "DATAIO/ThreadFileReader.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace {
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

std::string Header(int32_t count)
{
    std::string h(8, '\0');
    const float t = 1.0f;
    std::memcpy(&h[0], &t, 4);
    std::memcpy(&h[4], &count, 4);
    return h;
}
}  // namespace

TEST(BadInput, BinaryHeadersThatDoNotFitTheFile)
{
    struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"count larger than the file", Header(1000) + std::string(40 * 10, '\0'), "the body holds only"},
        {"negative count", Header(-5) + std::string(40, '\0'), "negative particle count"},
        {"file shorter than its header", std::string(5, '\0'), "less than its 8-byte header"},
    };
    for (auto& c : cases) {
        LoaderHarness h;
        WriteFile(h.dir + "/bad.dat", c.bytes);
        h.Open(h.dir + "/bad.dat", false);
        PDataSnap_cls* s = h.LoadStep(0);
        EXPECT_FALSE(s->IsItLoaded()) << c.what;
        EXPECT_TRUE(s->IsItReady(false)) << c.what;  // playback does not wait for it
        auto boxes = h.boxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_TRUE(boxes[0].message.Contains(c.message)) << c.what << ": " << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains("bad.dat")) << c.what;
    }
}

// A header base that is not a word format (set past the layout check) fails the header with a
// message instead of reading outside the header bytes.
TEST(BadInput, HeaderItemsOutsideTheHeaderFailTheHeader)
{
    LoaderHarness h;
    h.Layout(0, {0, 1}, {0}, 0, false, 3);
    WriteFile(h.dir + "/bad.dat", Header(1) + std::string(12, '\0'));
    h.Open(h.dir + "/bad.dat", false);
    PDataSnap_cls* s = h.LoadStep(0);
    EXPECT_FALSE(s->IsItLoaded());
    auto boxes = h.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("word base 3 is unknown")) << boxes[0].message;
}

// Records of 0 bytes: the file size cannot bound the header's count, the memory budget does.
TEST(BadInput, ZeroByteRecordsWithAHugeCountAreRefused)
{
    LoaderHarness h;
    h.Layout(0, {0, 1}, {99}, 0, false, 0);
    WriteFile(h.dir + "/zero.dat", Header(2000000000));
    h.Open(h.dir + "/zero.dat", false);
    PDataSnap_cls* s = h.LoadStep(0);
    EXPECT_FALSE(s->IsItLoaded());
    auto boxes = h.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("memory budget")) << boxes[0].message;
}

TEST(ToolBadInput, TruncatedGzipBodyIsAnError)
{
    LoaderHarness h;
    ASSERT_TRUE(MakeParticles(h.dir, {"t.dat", "--n", "20000", "--gz"}));
    const std::string gz = h.dir + "/t.dat.gz";
    std::vector<char> raw = ReadRaw(gz);
    raw.resize(raw.size() / 2);
    WriteFile(gz, std::string(raw.begin(), raw.end()));
    h.Open(gz, false);
    PDataSnap_cls* s = h.LoadStep(0);
    EXPECT_FALSE(s->IsItLoaded());
    // The header (with its count) is read from the first bytes only, on the GUI thread; the
    // damage is found by the reader thread, whose failure is then shown.
    auto boxes = h.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Can't read")) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("truncated")) << boxes[0].message;
}

TEST(BadInput, BodyTruncatedAfterTheHeaderWasReadFailsTheRead)
{
    LoaderHarness h;
    const std::string path = h.dir + "/cut.dat";
    WriteFile(path, Header(10) + std::string(400, '\0'));
    h.Open(path, false);
    PDataSequence_cls* seq = h.ctrl.GetPCActiveFileSequence();
    PDataSnap_cls* s = seq->GetSnap(0);
    // The file shrinks between header and body: the reader must notice, not read past.
    ThreadFileReader_cls::msIOThreadCount = 0;
    s->MarkLoadingStateStart();
    s->Block->LoadData(path);
    WriteFile(path, Header(10) + std::string(100, '\0'));
    ThreadFileReader_cls::msIOThreadCount = 1;
    ASSERT_TRUE(GetBlockLoader().StartLoadingData(*s->Block, path));
    LoaderHarness::WaitIdle();
    s->PrepareData(false, true);
    EXPECT_FALSE(s->IsItLoaded());
    ASSERT_EQ(h.boxes.Boxes().size(), 1u);
    EXPECT_TRUE(h.boxes.Boxes()[0].message.Contains("too short")) << h.boxes.Boxes()[0].message;
    ASSERT_EQ(h.commands.Logs().size(), 1u);
}

TEST(BadInput, MalformedAsciiLinesAreNamedAndTheGoodParticlesLoad)
{
    // Horizontal: x y z value1 per line; particle 1 has a word, particle 3 too few values. Their
    // lines give no particle, and the header's count that is not met is said in one box.
    {
        LoaderHarness h;
        const std::string path = h.dir + "/g.txt";
        WriteFile(path, "1.5\n5\n1 2 3 10\n4 five 6 11\n7 8 9 12\n1 1\n-1 -2 -3 14\n");
        h.Layout(1, {0, 1}, {0, 8}, 0, false, 0);
        h.Open(path, false);
        PDataSnap_cls* s = h.LoadStep(0);
        ASSERT_TRUE(s->IsItLoaded());
        ASSERT_EQ(h.boxes.Boxes().size(), 1u);
        EXPECT_TRUE(h.boxes.Boxes()[0].message.Contains("g.txt: 3 of 5 particles")) << h.boxes.Boxes()[0].message;
        PDataBlock_cls* b = s->Block;
        ASSERT_EQ(b->ParticleNumber, 3);
        const float want[3][4] = {{1, 2, 3, 10}, {7, 8, 9, 12}, {-1, -2, -3, 14}};
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(b->Pos[i][k], want[i][k]) << i;
            EXPECT_EQ(b->Value1[i], want[i][3]) << i;
        }
        auto logs = h.commands.Logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_TRUE(logs[0].Contains("g.txt")) << logs[0];
        EXPECT_TRUE(logs[0].Contains("2 lines")) << logs[0];
        EXPECT_TRUE(logs[0].Contains("lines 4, 6")) << logs[0];
    }
    // Many bad lines: the first five are named with the total; the good ones still load.
    {
        LoaderHarness h;
        const std::string path = h.dir + "/many.txt";
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += i % 20 == 7 ? "x y z\n" : std::to_string(i) + " 0 0\n";
        WriteFile(path, text);
        h.Layout(1, {}, {0}, 0, false, 0);
        h.Open(path, false);
        PDataSnap_cls* s = h.LoadStep(0);
        ASSERT_TRUE(s->IsItLoaded());
        // Without a count in the header nothing is missing: no box, only the log line.
        EXPECT_TRUE(h.boxes.Boxes().empty());
        ASSERT_EQ(s->Block->ParticleNumber, 285);
        EXPECT_EQ(s->Block->Pos[284][0], 299.0f);
        EXPECT_EQ(s->Block->Pos[7][0], 8.0f);
        auto logs = h.commands.Logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_TRUE(logs[0].Contains("15 lines")) << logs[0];
        EXPECT_TRUE(logs[0].Contains("lines 8, 28, 48, 68, 88, ...")) << logs[0];
    }
    // Nothing readable at all: the snapshot is not loaded and the message names the first line.
    {
        LoaderHarness h;
        const std::string path = h.dir + "/none.txt";
        WriteFile(path, "1.5\n2\na b c\nd e f\n");
        h.Layout(1, {0, 1}, {0}, 0, false, 0);
        h.Open(path, false);
        EXPECT_FALSE(h.LoadStep(0)->IsItLoaded());
        ASSERT_EQ(h.boxes.Boxes().size(), 1u);
        EXPECT_TRUE(h.boxes.Boxes()[0].message.Contains("line 3")) << h.boxes.Boxes()[0].message;
    }
}

TEST(BadInput, ColumnOrderedAsciiWithAParticleLimitKeepsTheFileStride)
{
    // Six particles in columns (x y z block, then value1 block); a limit of 4 keeps particles
    // 0-3 of every column, not the first lines of the text.
    LoaderHarness h;
    const std::string path = h.dir + "/v.txt";
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += std::to_string(i) + " " + std::to_string(10 * i) + " " + std::to_string(100 * i) + "\n";
    for (int i = 0; i < 6; ++i)
        text += std::to_string(i + 0.5) + "\n";
    WriteFile(path, text);
    h.Layout(1, {}, {0, 8}, 0, true, 0);
    h.loader.mPNumLimit = 4;
    h.Open(path, false);
    PDataSnap_cls* s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    PDataBlock_cls* b = s->Block;
    ASSERT_EQ(b->ParticleNumber, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b->Pos[i][0], float(i)) << i;
        EXPECT_EQ(b->Pos[i][1], float(10 * i)) << i;
        EXPECT_EQ(b->Pos[i][2], float(100 * i)) << i;
        EXPECT_EQ(b->Value1[i], i + 0.5f) << i;
    }
    EXPECT_TRUE(h.boxes.Boxes().empty());
    EXPECT_TRUE(h.commands.Logs().empty());
}

// The count line must hold a whole number alone: the time and the count written on one line
// give the first particle line to the count, whose leading "0" of a decimal is no count.
TEST(BadInput, AsciiCountLineThatIsNotAWholeNumberAlone)
{
    struct Case {
        const char* line;
        bool loads;
    };
    const Case cases[] = {{"many", false}, {"0.802085 -1.256766 0.5", false}, {"12abc", false}, {"3.0", false},
                          {"7 8", false},  {"", false},                       {"1", true},      {" +1 \r", true},
                          {"1\t", true}};
    for (const Case& c : cases) {
        LoaderHarness h;
        const std::string path = h.dir + "/c.txt";
        WriteFile(path, std::string("1.5\n") + c.line + "\n1 2 3\n");
        h.Layout(1, {0, 1}, {0}, 0, false, 0);
        h.Open(path, false);
        EXPECT_EQ(h.LoadStep(0)->IsItLoaded(), c.loads) << c.line;
        if (c.loads) {
            EXPECT_EQ(h.LoadStep(0)->Block->ParticleNumber, 1) << c.line;
            EXPECT_TRUE(h.boxes.Boxes().empty()) << c.line;
        } else {
            ASSERT_EQ(h.boxes.Boxes().size(), 1u) << c.line;
            EXPECT_TRUE(h.boxes.Boxes()[0].message.Contains("line 2")) << c.line;
        }
    }
}

TEST(BadInput, MissingFileInTheMiddleOfASeries)
{
    LoaderHarness h;
    for (int i : {0, 1, 3})
        WriteFile(h.dir + "/s" + std::to_string(i) + ".dat", Header(1) + std::string(40, '\0'));
    h.loader.mSequenceMax = 4;
    ASSERT_EQ(h.Open(h.dir + "/s0.dat", true), 4);
    EXPECT_TRUE(h.LoadStep(1)->IsItLoaded());
    PDataSnap_cls* gap = h.LoadStep(2);
    EXPECT_FALSE(gap->IsItLoaded());
    EXPECT_TRUE(gap->IsItReady(false));
    EXPECT_TRUE(h.LoadStep(3)->IsItLoaded());
    auto boxes = h.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("s2.dat"));
}

TEST(BadInput, MissingFileOpenedAloneGivesItsMessage)
{
    LoaderHarness h;
    h.Open(h.dir + "/nothing.dat", false);
    EXPECT_FALSE(h.LoadStep(0)->IsItLoaded());
    EXPECT_EQ(h.boxes.Boxes().size(), 1u);
}

namespace {
// Sets the memory budget for one test and puts the program's back.
struct BudgetForTest {
    explicit BudgetForTest(long long bytes) : mOld(PDataBlock_cls::msMemoryBudgetBytes.load())
    {
        PDataBlock_cls::msMemoryBudgetBytes = bytes;
    }
    ~BudgetForTest() { PDataBlock_cls::msMemoryBudgetBytes = mOld; }
    long long mOld;
};
}  // namespace

// An ASCII body's count (the smaller of its lines and the header's number) is found by the
// reader thread, which checks it against the memory budget before it allocates: a count too
// large fails the snapshot with a message naming the file, a smaller header count loads, and
// the program goes on to load the file once the budget allows it.
TEST(BadInput, AsciiCountBeyondTheMemoryBudgetIsRefusedByTheReader)
{
    constexpr int kLines = 50000;
    std::string body;
    for (int i = 0; i < kLines; ++i)
        body += "1 2 3 4\n";
    // 16 bytes a particle (positions, value1): 256 KiB hold 16384 particles.
    struct {
        const char* header;
        bool loads;
        int count;
    } cases[] = {
        {"1.0\n50000\n", false, 0},
        {"1.0\n900000\n", false, 0},
        {"1.0\n100\n", true, 100},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.header);
        LoaderHarness h;
        h.Layout(1, {0, 1}, {0, 8}, 0, false, 0);
        const std::string path = h.dir + "/many.txt";
        WriteFile(path, c.header + body);
        {
            BudgetForTest budget(256 << 10);
            h.Open(path, false);
            PDataSnap_cls* s = h.LoadStep(0);
            EXPECT_EQ(s->IsItLoaded(), c.loads);
            auto boxes = h.boxes.Boxes();
            if (c.loads) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(s->Block->ParticleNumber, c.count);
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].message.Contains("memory budget")) << boxes[0].message;
            EXPECT_TRUE(boxes[0].message.Contains("many.txt")) << boxes[0].message;
            EXPECT_TRUE(boxes[0].message.Contains("50000 particles")) << boxes[0].message;
            EXPECT_FALSE(s->Block->Allocated);
            EXPECT_EQ(s->GetUsedMemoryKB(), 0);
            EXPECT_TRUE(s->IsItReady(false));  // playback does not wait for it
        }
        h.Open(path, false);
        PDataSnap_cls* s = h.LoadStep(0);
        ASSERT_TRUE(s->IsItLoaded());
        EXPECT_EQ(s->Block->ParticleNumber, kLines);
        EXPECT_EQ(s->Block->Pos[kLines - 1][2], 3.0f);
    }
}

// The calling thread reads the header lines and no further: header lines that do not end
// within a megabyte are refused with a message instead of being read on and on.
TEST(BadInput, AsciiHeaderLinesAreReadWithinABound)
{
    LoaderHarness h;
    h.Layout(1, {0, 1}, {0}, 0, false, 0);
    const std::string path = h.dir + "/long.txt";
    WriteFile(path, "1.5\n3" + std::string(2 << 20, ' ') + "\n1 2 3\n4 5 6\n7 8 9\n");
    h.Open(path, false);
    EXPECT_FALSE(h.LoadStep(0)->IsItLoaded());
    ASSERT_EQ(h.boxes.Boxes().size(), 1u);
    EXPECT_TRUE(h.boxes.Boxes()[0].message.Contains("do not end within")) << h.boxes.Boxes()[0].message;
}
