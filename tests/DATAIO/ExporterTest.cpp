// Exported particle files read back equal through the loader: binary in every word base and
// both directions, gzip, and text; thinning by index and by ID, one file per snapshot, no file
// for an empty block, zero filler words, write failures reported, and an interpolated linear
// block's deltas written as its velocities.
#include "LoaderHarness.h"
#include "../PDATA/InterpTestSupport.h"
#include "BASE/HalfFloat.h"
#include "DATAIO/DataExporter.h"
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Loads a generated particle file through the loader, writes it out with the exporter and compares
// the result with what was loaded. The source arrays are copied out first, because the same
// harness then opens the exported file. That second open has to be given the layout the exporter
// used. The later tests look at the exporter's text and memory output directly, where counts,
// offsets and filler words can be checked by position. The exporter keeps a file counter and the
// last exported index between calls, so the order of calls within a test matters.
struct Arrays {
    int64_t n = 0;
    double time = 0;
    std::vector<float> pos, vel, radius, value1;
    std::vector<int32_t> id;
    std::vector<uint8_t> type;
};

// Copies the block's arrays into vectors. An array the block lacks stays an empty vector, so a
// field missing on one side only fails the comparison when there are particles.
Arrays Take(const PDataSnap_cls* s)
{
    const PDataBlock_cls* b = s->Block;
    Arrays a;
    a.n = b->ParticleNumber;
    a.time = s->Time;
    const size_t n = static_cast<size_t>(a.n);
    if (b->Pos) a.pos.assign(&b->Pos[0][0], &b->Pos[0][0] + 3 * n);
    if (b->Vel) a.vel.assign(&b->Vel[0][0], &b->Vel[0][0] + 3 * n);
    if (b->Radius) a.radius.assign(b->Radius, b->Radius + n);
    if (b->Value1) a.value1.assign(b->Value1, b->Value1 + n);
    if (b->ID) a.id.assign(b->ID, b->ID + n);
    if (b->Type) a.type.assign(b->Type, b->Type + n);
    return a;
}

// Gives the values expected after a trip through words of the given base. Float and double words
// keep every float exactly, so only the half base changes anything: 0.1 comes back as
// 0.0999755859375.
std::vector<float> Rounded(const std::vector<float>& v, unsigned base)
{
    std::vector<float> out(v);
    if (base == GNB_HALF)
        for (float& f : out)
            f = HalfFloat_cls::HalfToSingle(HalfFloat_cls::SingleToHalf(f));
    return out;
}

// One output form. The base, used for header and body alike, is 0 for float, 1 for double and 2
// for half words; dataType is 0 for binary and 1 for text. Gzip has no field of its own: it
// follows from the extension.
struct ExportCase {
    const char* name;
    int dataType;
    unsigned base;
    unsigned direction;
    const char* extension;
};

class ToolExporter : public testing::TestWithParam<ExportCase> {};
}  // namespace

TEST_P(ToolExporter, ReadsBackEqualThroughTheLoader)
{
    const ExportCase c = GetParam();
    LoaderHarness h;
    ASSERT_TRUE(MakeParticles(h.dir, {"src.dat", "--n", "257"}));
    h.Layout(0, {0, 1}, {0, 1, 5, 6, 7, 8}, 0, false, 0);
    h.loader.mSequenceMax = 1;
    ASSERT_EQ(h.Open(h.dir + "/src.dat", true), 1);
    PDataSnap_cls* s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    const Arrays in = Take(s);

    DataExporter_cls ex(&h.loader);
    ex.SetDataType(c.dataType);
    ex.SetBodyBase(c.base);
    ex.SetHeaderBase(c.base);
    ex.SetDirection(c.direction);
    ex.mCFileSequence.Set(wxString::FromUTF8((h.dir + "/out%03d" + c.extension).c_str()), 0, 1);
    // The file number is this start value plus the file counter, so the first file is out100 and a
    // second would be out101.
    ex.mInitNum.mValue = 100;
    ex.ExportData(s->Block, 1, 0);
    ex.ExportData(s->Block, 1, 0);  // the same snapshot again: no second file
    EXPECT_EQ(ex.miFileCounter, 1);
    const std::string out = h.dir + "/out100" + c.extension;
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_NE(stat((h.dir + "/out101" + c.extension).c_str(), &st), 0);

    // The layout is taken from the exporter's own item lists, so the reader expects the same items
    // in the same order as were written.
    h.Layout(c.dataType, ex.GetHeadItems(), ex.GetBodyItems(), c.base, c.direction == 1, c.base);
    ASSERT_EQ(h.Open(out, true), 1);
    PDataSnap_cls* back = h.LoadStep(0);
    ASSERT_TRUE(back->IsItLoaded());
    const Arrays got = Take(back);
    ASSERT_EQ(got.n, in.n);
    // Text is compared without rounding, so the printed digits must restore each float exactly.
    const unsigned base = c.dataType == 0 ? c.base : GNB_FLOAT;
    EXPECT_EQ(got.pos, Rounded(in.pos, base));
    EXPECT_EQ(got.vel, Rounded(in.vel, base));
    EXPECT_EQ(got.radius, Rounded(in.radius, base));
    EXPECT_EQ(got.value1, Rounded(in.value1, base));
    EXPECT_EQ(got.id, in.id);
    EXPECT_EQ(got.type, in.type);
    // The time is a double in the snapshot but passes through a header word, so both sides are
    // narrowed to float and, for the half base, rounded as well.
    EXPECT_EQ(static_cast<float>(got.time), Rounded({static_cast<float>(in.time)}, base)[0]);
    EXPECT_TRUE(h.boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ToolExporter,
    testing::Values(ExportCase{"float_h", 0, 0, 0, ".dat"}, ExportCase{"double_h", 0, 1, 0, ".dat"},
                    ExportCase{"half_h", 0, 2, 0, ".dat"}, ExportCase{"float_v", 0, 0, 1, ".dat"},
                    ExportCase{"double_v", 0, 1, 1, ".dat"}, ExportCase{"half_v", 0, 2, 1, ".dat"},
                    ExportCase{"gzip_h", 0, 0, 0, ".dat.gz"}, ExportCase{"gzip_hv", 0, 2, 1, ".dat.gz"},
                    ExportCase{"ascii_h", 1, 0, 0, ".txt"}, ExportCase{"ascii_v", 1, 0, 1, ".txt"}),
    [](const testing::TestParamInfo<ExportCase>& i) { return std::string(i.param.name); });

TEST(Exporter, WritesALinearBlocksInterpolationDeltasAsVelocities)
{
    LoaderHarness h;
    auto a = MakeSnap(0, 2, 0, 0.0, false);
    auto b = MakeSnap(1, 2, 0, 0.5, false);
    a->Block->UseVelocity = false;  // a file without velocities
    a->Block->Allocate(2);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            a->Block->Pos[i][k] = b->Block->Pos[i][k] = 0;
    // Particle 1 moves by 1 in x and -0.5 in z over 0.5 time units, so its velocity is 1 / 0.5 = 2
    // and -0.5 / 0.5 = -1. Particle 0 stays at rest.
    b->Block->Pos[1][0] = 1, b->Block->Pos[1][2] = -0.5f;
    DataExporter_cls ex(&h.loader);
    ex.SetDataType(1);
    ex.SetHeaderGrammer({1});  // the count
    ex.SetBodyGrammer({GBI_VXVYVZ});
    EXPECT_EQ(ex.ExportAsciiText(a->Block, 1), "2\n0 0 0 \n0 0 0 \n");  // not interpolated yet
    RunDriver(*a, *b, 0);
    EXPECT_EQ(ex.ExportAsciiText(a->Block, 1), "2\n0 0 0 \n2 0 -1 \n");
}

TEST(Exporter, ThinningFillersEmptyBlocksAndFailures)
{
    LoaderHarness h;
    ASSERT_TRUE(MakeParticles(h.dir, {"src.dat", "--n", "10", "--head", "0,1", "--body", "0,6"}));
    h.Layout(0, {0, 1}, {0, 6}, 0, false, 0);
    h.loader.mSequenceMax = 1;
    ASSERT_EQ(h.Open(h.dir + "/src.dat", true), 1);
    PDataSnap_cls* s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    PDataBlock_cls* b = s->Block;
    ASSERT_EQ(b->Radius, nullptr);

    DataExporter_cls ex(&h.loader);
    ex.SetHeaderGrammer({1});
    // ID comes first, then radius, which this source file does not have.
    ex.SetBodyGrammer({6, 5});
    ex.SetBodyBase(GNB_HALF);
    // Index mode, step 3: particles 0, 3, 6, 9; the missing radius is the half word 0.
    std::vector<char> mem = ex.ExportMemory(b, 3);
    // A 4-byte count, then four records of a 4-byte ID and a 2-byte half: 4 + 4 * 6 = 28 bytes.
    // The ID keeps its 4 bytes whatever the word base.
    ASSERT_EQ(mem.size(), 4u + 4u * 6u);
    int32_t number;
    std::memcpy(&number, mem.data(), 4);
    EXPECT_EQ(number, 4);
    for (int k = 0; k < 4; ++k) {
        int32_t id;
        uint16_t filler;
        // Records are packed without padding, so record 1 starts at byte 10, which is not aligned
        // for an int32_t; hence memcpy instead of a cast.
        std::memcpy(&id, mem.data() + 4 + 6 * k, 4);
        std::memcpy(&filler, mem.data() + 8 + 6 * k, 2);
        EXPECT_EQ(id, b->ID[3 * k]);
        EXPECT_EQ(filler, 0);
    }
    // ID mode: only particles whose ID is a multiple of the step.
    for (int i = 0; i < 10; ++i)
        b->ID[i] = (i == 0) ? 5 : (i == 1 ? 6 : (i == 2 ? 9 : (i == 3 ? 12 : 7)));
    ex.miDownsizeType = 1;
    mem = ex.ExportMemory(b, 3);
    std::memcpy(&number, mem.data(), 4);
    EXPECT_EQ(number, 3);
    ex.SetDataType(1);
    const std::string text = ex.ExportAsciiText(b, 3);
    EXPECT_EQ(text.substr(0, 2), "3\n");
    EXPECT_NE(text.find("6 0 \n9 0 \n12 0 \n"), std::string::npos) << text;

    // An unloaded block writes no file and does not advance the counter.
    ex.SetDataType(0);
    ex.mCFileSequence.Set(wxString::FromUTF8((h.dir + "/e%04d.dat").c_str()), 0, 1);
    PDataSnap_cls lone(nullptr, 0);
    ex.ExportData(lone.Block, 1, 7);
    struct stat st;
    EXPECT_NE(stat((h.dir + "/e0000.dat").c_str(), &st), 0);
    EXPECT_EQ(ex.miFileCounter, 0);

    // A file that can't be written is reported, in every form; the counter stays.
    std::vector<wxString> failures;
    ex.mReportFailure = [&](const wxString& t) { failures.push_back(t); };
    for (const char* name : {"/no/such/dir/x%04d.dat", "/no/such/dir/x%04d.dat.gz"}) {
        ex.mCFileSequence.Set(name, 0, 1);
        // An index equal to the last exported one is skipped as a repeat, so it is reset to let
        // index 0 be tried again for each name.
        ex.miLastExportedIndex = -1;
        ex.ExportData(b, 1, 0);
    }
    ex.SetDataType(1);
    ex.miLastExportedIndex = -1;
    // The pattern left by the loop still points into the missing folder, so the text form fails
    // too and gives the third report.
    ex.ExportData(b, 1, 0);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_TRUE(failures[1].Contains("gzip"));
    EXPECT_EQ(ex.miFileCounter, 0);

    // A literal '%' in the folder is kept; only the number field is a format.
    ex.mReportFailure = nullptr;
    // The folder name itself holds "%d"; formatting the whole path would put a number there and
    // miss this folder.
    ASSERT_EQ(mkdir((h.dir + "/100%d_s").c_str(), 0755), 0);
    ex.mCFileSequence.Set(wxString::FromUTF8((h.dir + "/100%d_s/p%02d.txt").c_str()), 0, 1);
    ex.miLastExportedIndex = -1;
    ex.mInitNum.mValue = 4;
    ex.ExportData(b, 1, 1);
    // The counter was still 0 after the failures, so the export wrote number 4 + 0 and then
    // advanced; the name now given is the next one, 4 + 1.
    EXPECT_EQ(ex.GetWXStrModifiedFilename(), wxString::FromUTF8((h.dir + "/100%d_s/p05.txt").c_str()));
    EXPECT_EQ(stat((h.dir + "/100%d_s/p04.txt").c_str(), &st), 0);
}
