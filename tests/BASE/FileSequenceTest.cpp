// Numbered file sequences and file names: patterns from names, expansion with prefixes, padding
// and stereo markers, literal '%' in paths, counting a series on disk.
#include "BASE/FileSequence.h"
#include "BASE/FileCheker.h"
#include "BASE/Filename.h"
#include "TempDir.h"
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include "CpuClock.h"

struct SetCase {
    const char* text;
    int initial, step;
    // expected fields
    int digits, initialOut;
    const char* format;
    const char* prefix;
    const char* extension;
    // one expansion
    int index;
    const char* name;
};

void PrintTo(const SetCase& c, std::ostream* os)
{
    *os << c.text << " index " << c.index;
}

class FileSequenceSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(FileSequenceSet, FieldsAndExpansion)
{
    const SetCase& c = GetParam();
    FileSequence_cls seq;
    seq.Set(wxString::FromUTF8(c.text), c.initial, c.step);
    EXPECT_EQ(seq.mstrSource, wxString::FromUTF8(c.text));
    EXPECT_EQ(seq.miStep, c.step);
    EXPECT_EQ(seq.miDigits, c.digits);
    EXPECT_EQ(seq.miInitialNumber, c.initialOut);
    EXPECT_EQ(seq.GetFormat(), wxString::FromUTF8(c.format));
    EXPECT_EQ(seq.mstrPrefix, wxString::FromUTF8(c.prefix));
    EXPECT_EQ(seq.mstrExtension, wxString::FromUTF8(c.extension));
    EXPECT_EQ(seq.GetModifiedStr(c.index, 0, wxString()), wxString::FromUTF8(c.name));
    // A pattern set again from its own text names the same files.
    FileSequence_cls again;
    again.Set(seq.GetFormat(), seq.miInitialNumber, seq.miStep);
    EXPECT_EQ(again.GetModifiedStr(c.index, 0, wxString()), wxString::FromUTF8(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileSequenceSet,
    ::testing::Values(
        // example names: trailing digits before all extensions; the given initial number is unused
        SetCase{"snap0012.dat.gz", 0, 1, 4, 12, "snap%04d.dat.gz", "snap", ".dat.gz", 3, "snap0015.dat.gz"},
        SetCase{"/data/snap0012.dat.gz", 99, 1, 4, 12, "/data/snap%04d.dat.gz", "/data/snap", ".dat.gz", 0,
                "/data/snap0012.dat.gz"},
        SetCase{"a12", 0, 1, 2, 12, "a%02d", "a", "", 100, "a112"},
        SetCase{"run/img007.png", 0, 10, 3, 7, "run/img%03d.png", "run/img", ".png", 2, "run/img027.png"},
        // patterns with a number field: the given initial number and step count
        SetCase{"a%04d.png", 5, 2, 4, 5, "a%04d.png", "a", ".png", 3, "a0011.png"},
        SetCase{"run%d.txt", 7, 1, 0, 7, "run%d.txt", "run", ".txt", 3, "run10.txt"},
        SetCase{"/o/f%09d.x", 0, 1, 9, 0, "/o/f%09d.x", "/o/f", ".x", 42, "/o/f000000042.x"},
        // names without number
        SetCase{"out.txt", 3, 1, -1, 0, "out.txt", "out", ".txt", 5, "out.txt"},
        // digits inside an extension are no number: the name stands alone
        SetCase{"snap.0012", 0, 1, -1, 0, "snap.0012", "snap", ".0012", 1, "snap.0012"},
        SetCase{"dump.50.txt", 0, 50, -1, 0, "dump.50.txt", "dump", ".50.txt", 2, "dump.50.txt"},
        SetCase{"/md/dump.0.txt.gz", 0, 1, -1, 0, "/md/dump.0.txt.gz", "/md/dump", ".0.txt.gz", 3,
                "/md/dump.0.txt.gz"},
        // trailing digits before every extension still count
        SetCase{"v1.2.x10.dat", 0, 1, 1, 1, "v%01d.2.x10.dat", "v", ".2.x10.dat", 1, "v2.2.x10.dat"},
        // a '%' in a folder is a plain character, in names and in patterns
        SetCase{"/tmp/50%/snap0012.dat", 0, 1, 4, 12, "/tmp/50%/snap%04d.dat", "/tmp/50%/snap", ".dat", 1,
                "/tmp/50%/snap0013.dat"},
        SetCase{"/tmp/50%/img%03d.png", 0, 1, 3, 0, "/tmp/50%/img%03d.png", "/tmp/50%/img", ".png", 7,
                "/tmp/50%/img007.png"},
        SetCase{"/t/%s%n%x/f0001.dat", 0, 1, 4, 1, "/t/%s%n%x/f%04d.dat", "/t/%s%n%x/f", ".dat", 1,
                "/t/%s%n%x/f0002.dat"},
        // a field written in a folder is the number field of the pattern
        SetCase{"/t/run%02d/snap.dat", 3, 1, 2, 3, "/t/run%02d/snap.dat", "/t/run", ".dat", 1, "/t/run04/snap.dat"},
        // long digit runs: the last nine digits count, the rest stays in the prefix
        SetCase{"snap123456789012.dat", 0, 1, 9, 456789012, "snap123%09d.dat", "snap123", ".dat", 1,
                "snap123456789013.dat"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FileSequence, DefaultsAndEmptyText)
{
    FileSequence_cls seq;
    EXPECT_EQ(seq.miDigits, -1);
    EXPECT_EQ(seq.miStep, 1);
    EXPECT_EQ(seq.miFileCount, -1);
    seq.Set(wxT("snap0012.dat"), 0, 1);
    seq.Set(wxString(), 4, 3);  // only source and step change
    EXPECT_EQ(seq.mstrSource, wxString());
    EXPECT_EQ(seq.miStep, 3);
    EXPECT_EQ(seq.GetFormat(), wxT("snap%04d.dat"));
    EXPECT_EQ(seq.miInitialNumber, 12);
    FileSequence_cls fromText(wxT("x07.bin"));
    EXPECT_EQ(fromText.GetFormat(), wxT("x%02d.bin"));
    EXPECT_EQ(fromText.miInitialNumber, 7);
}

TEST(FileSequence, StereoMarkers)
{
    struct {
        const char* text;
        int index, stereo;
        const char* name;
    } cases[] = {
        {"img%04d.png", 7, 2, "imgR0007.png"},
        {"img%04d.png", 12, 1, "imgL0012.png"},
        {"img%04d.png", 12, 3, "img0012.png"},  // other values: no marker
        {"/o/50%/img%04d.png", 1, 1, "/o/50%/imgL0001.png"},
        {"img.png", 0, 1, "imgL.png"},
        {"/a/b/img.png", 4, 2, "/a/b/imgR.png"},
        {"img", 0, 1, "imgL"},
        {"/a/50%/img.tar.gz", 0, 1, "/a/50%/img.tarL.gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FileSequence_cls seq;
        seq.Set(wxString::FromUTF8(c.text), 0, 1);
        EXPECT_EQ(seq.GetModifiedStr(c.index, c.stereo, wxString()), wxString::FromUTF8(c.name));
    }
}

TEST(FileSequence, CheckAndRemoveStereoMarker)
{
    struct {
        const char* text;
        bool marked;
        const char* removed;
    } cases[] = {
        {"imgL%04d.png", true, "img%04d.png"},
        {"imgR%04d.png", true, "img%04d.png"},
        {"img%04d.png", false, "img%04d.png"},
        {"/o/L%/img%04d.png", false, "/o/L%/img%04d.png"},  // a folder "L%" is no marker
        {"imgL.png", false, "imgL.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FileSequence_cls seq;
        seq.Set(wxString::FromUTF8(c.text), 0, 1);
        EXPECT_EQ(seq.CheckStereoLR(), c.marked);
        seq.RemoveStereoLR();
        EXPECT_EQ(seq.GetFormat(), wxString::FromUTF8(c.removed));
    }
}

TEST(FileSequence, AppendDefaultSequenceTag)
{
    struct {
        const char* text;
        const char* format;
    } cases[] = {{"out.txt", "out%04d.txt"}, {"/d/50%/out.tar.gz", "/d/50%/out%04d.tar.gz"}, {"out", "out%04d"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FileSequence_cls seq;
        seq.Set(wxString::FromUTF8(c.text), 0, 5);
        ASSERT_EQ(seq.miDigits, -1);
        seq.AppendDefaultSequenceTag();
        EXPECT_EQ(seq.GetFormat(), wxString::FromUTF8(c.format));
        EXPECT_EQ(seq.miDigits, 4);
        EXPECT_EQ(seq.miInitialNumber, 0);
        EXPECT_EQ(seq.miStep, 1);
    }
}

TEST(FileSequence, CountString)
{
    EXPECT_EQ(FileSequence_cls::CountString(wxT("a%b%c"), wxT("%")), 2);
    EXPECT_EQ(FileSequence_cls::CountString(wxT("aaaa"), wxT("aa")), 2);  // non-overlapping
    EXPECT_EQ(FileSequence_cls::CountString(wxT("abc"), wxT("x")), 0);
    EXPECT_EQ(FileSequence_cls::CountString(wxT("abc"), wxString()), 0);
}

// Counting a series on disk: falling probes from index 0, with gzip twins.
TEST(FileSequence, CountsTheFilesOnDisk)
{
    struct {
        const char* label;
        const char* pattern;  // relative to the temp dir
        int initial, step;
        std::vector<std::string> files;
        bool ok;
        int count;
    } cases[] = {
        {"none", "x%04d.dat", 0, 1, {}, false, 0},
        {"one", "x%04d.dat", 0, 1, {"x0000.dat"}, true, 1},
        {"withTwin", "x%04d.dat", 0, 1, {}, true, 101},
        {"gzPatternPlainTwin", "y%04d.dat.gz", 0, 1, {"y0000.dat.gz", "y0001.dat", "y0002.dat.gz"}, true, 3},
        {"initialAndStep", "s%03d.txt", 10, 5, {"s010.txt", "s015.txt", "s020.txt", "s026.txt"}, true, 3},
        {"percentFolder", "50%/p%02d", 0, 1, {"50%/p00", "50%/p01"}, true, 2},
        {"noNumber", "single.dat", 0, 1, {}, true, 1},
        {"stepZero", "z%02d", 0, 0, {"z00"}, true, 1},
    };
    // x0000.dat to x0099.dat and x0100.dat.gz
    for (int i = 0; i < 100; ++i)
        cases[2].files.push_back(wxString::Format("x%04d.dat", i).ToStdString());
    cases[2].files.push_back("x0100.dat.gz");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        mkdir(dir.File("50%").c_str(), 0755);
        for (const auto& f : c.files)
            WriteBytes(dir.File(f), "d");
        FileSequence_cls seq;
        seq.Set(dir.WxFile(c.pattern), c.initial, c.step);
        EXPECT_EQ(seq.CalcMaxOffset(true), c.ok);
        EXPECT_EQ(seq.miFileCount, c.count);
    }
}

// A name whose number stands in an extension opens alone; the pattern to type for its series
// keeps the number's padding. Other names have no such pattern.
TEST(FileSequence, PatternOfDigitsInAnExtension)
{
    const char* cases[][2] = {
        {"dump.0.txt", "dump.%d.txt"},
        {"/md/dump.50.txt.gz", "/md/dump.%d.txt.gz"},
        {"snap.0012", "snap.%04d"},
        {"a.1.b.22.dat", "a.1.b.%d.dat"},  // the last run of digits alone
        {"out.txt", ""},
        {"snap0012.dat", ""},  // a number of its own
        {"dump.%d.txt", ""},
        {"x.1234567890.dat", ""},  // no field holds ten digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        FileSequence_cls seq;
        seq.Set(wxString::FromUTF8(c[0]), 0, 1);
        EXPECT_EQ(seq.GetExtensionDigitsPattern(), wxString::FromUTF8(c[1]));
    }
}

// Files there only at a regular step of the numbers asked for: the common step of the present
// ones, which the interval must be multiplied by to find them all.
TEST(FileSequence, StepOfFilesPresentOnlyAtARegularStep)
{
    struct {
        const char* label;
        const char* pattern;
        int initial, step;
        std::vector<int> numbers;  // files present
        int count;                 // as counted
        int common, present;
    } cases[] = {
        {"every50", "dump.%d.txt", 0, 1, {0, 50, 100}, 101, 50, 3},
        // the count stops where its falling probes miss: the files beyond are counted at the step
        {"every50From40", "dump.%d.txt", 40, 1, {40, 90, 140, 190}, 101, 50, 4},
        {"every40", "dump.%d.txt", 0, 1, {0, 40, 80, 120, 160, 200}, 1, 40, 6},
        {"interval10OverEvery40", "dump.%d.txt", 0, 10, {0, 40, 80}, 1, 4, 3},
        {"contiguous", "s%03d.dat", 0, 1, {0, 1, 2, 3}, 4, 1, 4},
        // one lost file: counted, and no step to name
        {"oneHole", "s%03d.dat", 0, 1, {0, 1, 3}, 4, 1, 4},
        {"secondLost", "dump.%d.txt", 0, 25, {0, 50}, 3, 1, 3},
        {"lostAfterAStep", "dump.%d.txt", 0, 25, {0, 50, 75}, 4, 1, 4},
        // two lost in a row end the count; the files at their step are named
        {"twoLost", "s%03d.dat", 0, 1, {0, 3}, 1, 3, 2},
        {"irregular", "s%03d.dat", 0, 1, {0, 6, 9}, 1, 1, 1},
        {"noCommonStep", "s%03d.dat", 0, 1, {0, 2, 3}, 4, 1, 4},
        {"alone", "s%03d.dat", 0, 1, {0}, 1, 1, 1},
        {"two", "s%03d.dat", 0, 1, {0, 1}, 2, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        FileSequence_cls seq;
        seq.Set(dir.WxFile(c.pattern), c.initial, c.step);
        for (int n : c.numbers) {
            FileSequence_cls name;
            name.Set(dir.WxFile(c.pattern), n, 1);
            WriteBytes(name.GetModifiedStr(0, 0, wxString()).ToStdString(), "d");
        }
        ASSERT_TRUE(seq.CalcMaxOffset(true));
        ASSERT_EQ(seq.miFileCount, c.count);
        int present = -1;
        EXPECT_EQ(seq.FindStepOfPresentFiles(seq.miFileCount, present), c.common);
        if (c.common > 1) {
            EXPECT_EQ(present, c.present);
        }
    }
}

// The search reads the folder once and opens only the names there: gzip twins and files in
// the folder count as before, names elsewhere are never taken from the listing.
TEST(FileSequence, StepOfPresentFilesSeesGzipTwins)
{
    TempDir dir;
    WriteBytes(dir.File("dump.0.txt"), "d");
    WriteBytes(dir.File("dump.40.txt.gz"), "d");
    WriteBytes(dir.File("dump.80.txt.gz"), "d");
    std::filesystem::create_directory(dir.File("dump.120.txt"));  // a folder is no member
    FileSequence_cls seq;
    seq.Set(dir.WxFile("dump.%d.txt"), 0, 1);
    ASSERT_TRUE(seq.CalcMaxOffset(true));
    int present = -1;
    EXPECT_EQ(seq.FindStepOfPresentFiles(seq.miFileCount, present), 40);
    EXPECT_EQ(present, 3);
}

// The indexes the search tries come from the folder's names where the number is in the file
// name: names that only look like members (another width, a sign, other text around the number)
// are no members; where the number is in a folder's name, every index is still tried.
TEST(FileSequence, StepOfPresentFilesFromTheFolderNamesAndAcrossFolders)
{
    {
        TempDir dir;
        for (const char* name : {"s000.dat", "s040.dat", "s080.dat.gz", "s0120.dat", "s-40.dat", "s020.dat.old",
                                 "xs060.dat"})
            WriteBytes(dir.File(name), "d");
        FileSequence_cls seq;
        seq.Set(dir.WxFile("s%03d.dat"), 0, 1);
        ASSERT_TRUE(seq.CalcMaxOffset(true));
        int present = -1;
        EXPECT_EQ(seq.FindStepOfPresentFiles(seq.miFileCount, present), 40);
        EXPECT_EQ(present, 3);
    }
    {
        TempDir dir;
        for (const char* folder : {"run000", "run030", "run060", "run090"}) {
            std::filesystem::create_directory(dir.File(folder));
            WriteBytes(dir.File(std::string(folder) + "/s.dat"), "d");
        }
        FileSequence_cls seq;
        seq.Set(dir.WxFile("run%03d/s.dat"), 0, 1);
        ASSERT_TRUE(seq.CalcMaxOffset(true));
        int present = -1;
        EXPECT_EQ(seq.FindStepOfPresentFiles(seq.miFileCount, present), 30);
        EXPECT_EQ(present, 4);
    }
}

TEST(FileSequence, CountsALongContiguousSeries)
{
    TempDir dir;
    for (int i = 0; i < 346; ++i)
        WriteBytes(dir.File(wxString::Format("f%03d.bin", i).ToStdString()), "");
    FileSequence_cls seq(dir.WxFile("f000.bin"));
    ASSERT_TRUE(seq.CalcMaxOffset(false));
    EXPECT_EQ(seq.miFileCount, 346);
    EXPECT_EQ(seq.GetInfoStr(), dir.WxFile("f%03d.bin") + wxT(" (0-346)"));
    FileSequence_cls plain(dir.WxFile("f.bin"));
    EXPECT_EQ(plain.GetInfoStr(), dir.WxFile("f.bin"));
}

// A NUL in a series name would cut the native name at a folder that fopen opens for every index:
// such names open nothing, a folder is no member of a series, and the search ends by itself.
TEST(FileSequence, OnlyRegularFilesWithoutControlCharactersAreMembers)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("x"));
    wxString withNul = dir.WxFile("x");
    withNul += wxUniChar(0);
    withNul += "%04d.dat";
    FileSequence_cls cut(withNul);
    const double start = testcpu::ProcessSeconds();
    EXPECT_FALSE(cut.CalcMaxOffset(false));
    EXPECT_EQ(cut.miFileCount, 0);
    EXPECT_LT(testcpu::SecondsSince(start), 1.0);
    EXPECT_EQ(Filename_cls::ToFileSystem(withNul), "");

    // Files 0 and 1, a folder at 2 and 3, a file at 4: the series is 0 and 1 (one folder alone is
    // passed as a lost file is).
    WriteBytes(dir.File("s0000.dat"), "d");
    WriteBytes(dir.File("s0001.dat"), "d");
    std::filesystem::create_directory(dir.File("s0002.dat"));
    std::filesystem::create_directory(dir.File("s0003.dat"));
    WriteBytes(dir.File("s0004.dat"), "d");
    FileSequence_cls seq(dir.WxFile("s0000.dat"));
    ASSERT_TRUE(seq.CalcMaxOffset(false));
    EXPECT_EQ(seq.miFileCount, 2);
    // A folder as the first member opens nothing.
    std::filesystem::create_directory(dir.File("d0000.dat"));
    FileSequence_cls folders(dir.WxFile("d0000.dat"));
    EXPECT_FALSE(folders.CalcMaxOffset(false));

    EXPECT_TRUE(Filename_cls::HasControlCharacter(withNul));
    EXPECT_TRUE(Filename_cls::HasControlCharacter("a\tb"));
    EXPECT_TRUE(Filename_cls::HasControlCharacter(wxString("a") + wxUniChar(0x7F)));
    EXPECT_FALSE(Filename_cls::HasControlCharacter(wxString::FromUTF8("/d\xc3\xa4ta/x 1%.dat")));
    EXPECT_EQ(Filename_cls::ShowControlCharacters("a\tb"), "a\\x09b");
}

// The search ends one file beyond the most a series holds (the sequence then says that files
// were left out), however many there are.
TEST(FileSequence, SearchIsBoundedByTheSeriesLimit)
{
    TempDir dir;
    for (int i = 0; i <= kMaxSeriesFiles + 20; ++i)
        WriteBytes(dir.File(wxString::Format("n%04d.dat", i).ToStdString()), "");
    FileSequence_cls seq(dir.WxFile("n0000.dat"));
    ASSERT_TRUE(seq.CalcMaxOffset(false));
    EXPECT_EQ(seq.miFileCount, kMaxSeriesFiles + 1);
}

TEST(Filename, HoldsAndEscapesNames)
{
    Filename_cls a(L"C:\\data\\x.dat");
    EXPECT_STREQ(a.c_str(), L"C:\\data\\x.dat");
    Filename_cls b(wxString(wxT("/t/y.dat")));
    EXPECT_STREQ(b.c_str(), L"/t/y.dat");
    b.Set(wxT("z.h5"));
    EXPECT_STREQ(b.c_str(), L"z.h5");
    EXPECT_TRUE(FileCheker_cls(b).IsHDF5File());
    wxString text = wxT("a\\b\\\\c");
    Filename_cls::DoubleSlash(text);
    EXPECT_EQ(text, wxT("a\\\\b\\\\\\\\c"));
}
