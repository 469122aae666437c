// Maya PDC files written by fixtures/make_pdc.py (Python struct, big-endian, all six attribute
// types): the reader's table, tags and body copy, the open through the loader, and the table of
// broken files, each refused with its own message.
#include "LoaderHarness.h"
#include "DATAIO/DataFileIO.h"
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/ReadAttributeBase.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {
// Compares what the PDC reader delivers with raw arrays written by the fixture script, byte for
// byte and only after the sizes agree. The tests first use ReadPDCData_cls alone, where the
// attribute table is read, CheckGrammer turns tagged attributes into a layout and ReadMayaPDCBody
// fills the arrays. They then take the same file through the loader into a block. Broken files go
// both ways, to show that the reader's message reaches the user and that the loader keeps its
// earlier state.
template <typename T>
void ExpectRaw(const std::string& file, const T* got, size_t count, const char* what)
{
    const std::vector<char> raw = ReadRaw(file);
    ASSERT_EQ(raw.size(), count * sizeof(T)) << what;
    ASSERT_NE(got, nullptr) << what;
    EXPECT_EQ(std::memcmp(raw.data(), got, raw.size()), 0) << what << " differs";
}

class PDCFiles : public testing::Test {
protected:
    // Runs before each test, so each has its own set of files; a failure here keeps the test body
    // from running.
    void SetUp() override { ASSERT_TRUE(RunFixture("make_pdc.py", {h.dir})); }
    std::string File(const char* name) { return h.dir + "/" + name; }
    LoaderHarness h;
};
}  // namespace

TEST_F(PDCFiles, TableTagsAndBodyOfAllSixTypes)
{
    ReadPDCData_cls r;
    ASSERT_TRUE(r.ReadPDCData(File("good.pdc"))) << r.mErrorText;
    EXPECT_EQ(r.mFormatVersion, 3);
    EXPECT_EQ(r.mParticleNumber, 7);
    ASSERT_EQ(r.mAttributeCount, 8);
    const char* types[] = {"Vector Array", "Double Array", "Integer Array", "Double",
                           "Double Array", "Integer",      "Vector",        "Vector Array"};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(r.mAttributes[static_cast<size_t>(k)].mTypeText, types[k]) << k;
    // The first value follows the 28-byte header, a 4-byte name length, the 8 letters of position
    // and a 4-byte type code, which puts it at byte 44.
    EXPECT_EQ(r.mAttributes[0].mDataPosition, 28 + 4 + 8 + 4);

    GrammerPDC_cls layout;
    EXPECT_TRUE(r.CheckGrammer(layout));
    // The codes stand in the order of the file's attributes. There are eight attributes but seven
    // codes, so one of them is read into the table without feeding any array.
    EXPECT_EQ(layout.GetBodyItems(), (std::vector<int>{0, 1, 6, 8, 7, 5, 12}));

    const int n = 7;
    std::vector<float> pos(3 * n), vel(3 * n), acc(3 * n), radius(n), value1(n);
    std::vector<int32_t> ids(n);
    std::vector<uint8_t> type(n);
    DataFileSource_cls src;
    wxString err;
    ASSERT_TRUE(src.Open(File("good.pdc"), err));
    // The flat vectors are passed as rows of three floats, so each needs room for 3 * n values.
    // Null pointers stand for arrays this read does not fill.
    ASSERT_TRUE(r.ReadMayaPDCBody(src, layout, n, reinterpret_cast<float(*)[3]>(pos.data()),
                                  reinterpret_cast<float(*)[3]>(vel.data()), reinterpret_cast<float(*)[3]>(acc.data()),
                                  nullptr, ids.data(), type.data(), radius.data(), value1.data(), nullptr, nullptr));
    ExpectRaw(File("good.pos"), pos.data(), pos.size(), "positions");
    ExpectRaw(File("good.vel"), vel.data(), vel.size(), "velocities as (v, 0, 0)");
    ExpectRaw(File("good.acc"), acc.data(), acc.size(), "one vector for every particle");
    ExpectRaw(File("good.id"), ids.data(), ids.size(), "IDs");
    ExpectRaw(File("good.type"), type.data(), type.size(), "types truncated, low byte, above 3 made 3");
    ExpectRaw(File("good.value1"), value1.data(), value1.size(), "one double for every value1");
    ExpectRaw(File("good.radius"), radius.data(), radius.size(), "one integer for every radius");
    // One message per attribute read by conversion, run together.
    EXPECT_EQ(r.mErrorText.ToStdString(), "Read 1-dim array for 3-dim array"
                                          "Read single value for 1-dim array"
                                          "Read single value for 1-dim array");

    // Tags from the menu: the velocity tag on the position attribute feeds both; detach clears both.
    r.SetTagByMeneId(6614, 0);
    // The layout is a separate object, so a changed tag shows in it only after another check.
    r.CheckGrammer(layout);
    EXPECT_EQ(layout.GetBodyItems()[0], 0);
    EXPECT_EQ(layout.GetBodyItems()[1], 1);
    EXPECT_EQ(r.AddTagStringIfMatched("position"), "[xyz][v]position");
    r.SetTagByMeneId(6612, 0);
    EXPECT_EQ(r.mTagXYZ.mStr, "NONE");
    EXPECT_EQ(r.mTagVXVYVZ.mStr, "NONE");
    r.SetTagByMeneId(6699, 1);  // unknown ids change nothing
    r.SetTagByMeneId(6613, 99);  // nor rows that do not exist
    EXPECT_EQ(r.mTagXYZ.mStr, "NONE");
}

// The loader works with one shared PDC reader whose tags outlive a test. Copying the tags of a
// fresh reader over it first keeps an earlier test's choice of attributes out of this one.
TEST_F(PDCFiles, OpensThroughTheLoaderAndLoadsTheSeries)
{
    { ReadPDCData_cls fresh; GetSharedReadPDC().CopyTagsFrom(fresh); }
    h.loader.GetGrammer().SetDataType(GDT_MAYA_PDC);
    h.loader.mReadAsSequence = 1;  // a sequence of one file keeps the Hermite arrays
    h.loader.mSequenceMax = 1;
    h.loader.mInterpolateType = 1;
    ASSERT_TRUE(h.loader.OpenDataFileMayaPDC(wxString::FromUTF8(File("good.pdc").c_str())));
    EXPECT_EQ(h.loader.GetGrammerPDC().GetBodyItems(), (std::vector<int>{0, 1, 6, 8, 7, 5, 12}));
    PDataSnap_cls* s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    PDataBlock_cls* b = s->Block;
    ASSERT_EQ(b->ParticleNumber, 7);
    ExpectRaw(File("good.pos"), &b->Pos[0][0], 21, "positions");
    ExpectRaw(File("good.id"), b->ID, 7, "IDs");
    ExpectRaw(File("good.type"), b->Type, 7, "types");
    ExpectRaw(File("good.value1"), b->Value1, 7, "value1");
    // Item 12 ends up here because the open asked for a sequence with interpolation type 1. The 21
    // floats are 7 particles with 3 components each.
    ExpectRaw(File("good.acc"), &b->HermiteC2[0][0], 21, "accelerations into the first Hermite array");
    bool warned = false;
    // Values read by conversion are still loaded; the notice goes to the log as a warning, and no
    // box appears.
    for (const wxString& l : h.commands.Logs())
        warned = warned || (l.StartsWith("PDC Warning::") && l.Contains("Read single value for 1-dim array"));
    EXPECT_TRUE(warned);
    EXPECT_TRUE(h.boxes.Boxes().empty());

    // The particle-number limit keeps the first values of every array.
    h.loader.mPNumLimit = 3;
    // The file is opened again so that a new series is read under the limit; its block then holds
    // 3 of the 7 particles.
    ASSERT_TRUE(h.loader.OpenDataFileMayaPDC(wxString::FromUTF8(File("good.pdc").c_str())));
    s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    ASSERT_EQ(s->Block->ParticleNumber, 3);
    EXPECT_EQ(s->Block->ID[2], 106);
}

TEST_F(PDCFiles, BrokenFilesAreRefusedWithTheirMessage)
{
    // The damage lies in different places: the file itself, its tag, the fixed header, the counts
    // and the attribute data. Sizes such as 2147483647, the largest signed 32-bit number, must be
    // refused as not fitting the file.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.pdc", "File Open Failed"},
        {"notpdc.pdc", "PDC tag does not exist."},
        {"shortheader.pdc", "ends inside its 28-byte header"},
        {"negcount.pdc", "Negative particle number"},
        {"hugecount.pdc", "is truncated"},
        {"hugename.pdc", "Name length 2147483647 of attribute 0 does not fit"},
        {"unknowntype.pdc", "Unknown data type 9"},
        {"toomanyattrs.pdc", "Attribute number 1073741824 does not fit"},
        {"negattrs.pdc", "Attribute number -3 does not fit"},
        {"truncated.pdc", "The file ends inside attribute 3"},
    };
    { ReadPDCData_cls fresh; GetSharedReadPDC().CopyTagsFrom(fresh); }
    h.loader.GetGrammer().SetDataType(GDT_MAYA_PDC);
    // A good file first: a refused one must leave its layout and series untouched.
    ASSERT_TRUE(h.loader.OpenDataFileMayaPDC(wxString::FromUTF8(File("good.pdc").c_str())));
    const std::vector<int> before = h.loader.GetGrammerPDC().GetBodyItems();
    for (const auto& c : cases) {
        h.boxes.Clear();
        // A new reader for each file, so the message and the empty table come from this read
        // alone.
        ReadPDCData_cls r;
        EXPECT_FALSE(r.ReadPDCData(File(c.file))) << c.file;
        EXPECT_TRUE(r.mErrorText.Contains(c.message)) << c.file << ": " << r.mErrorText;
        EXPECT_TRUE(r.mAttributes.empty()) << c.file;

        EXPECT_FALSE(h.loader.OpenDataFileMayaPDC(wxString::FromUTF8(File(c.file).c_str()))) << c.file;
        auto boxes = h.boxes.Boxes();
        // Boxes were cleared at the start of the round and the direct read above puts its text in
        // mErrorText, so the single box belongs to the loader's open.
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_TRUE(boxes[0].message.Contains(c.message)) << c.file << ": " << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains(c.file)) << c.file;
        EXPECT_EQ(h.loader.GetGrammerPDC().GetBodyItems(), before) << c.file;
        // The last opened file still names good.pdc, so the loader may record a path only once its
        // file has been accepted.
        EXPECT_EQ(h.loader.mLastOpenedFile, wxString::FromUTF8(File("good.pdc").c_str())) << c.file;
    }
}
