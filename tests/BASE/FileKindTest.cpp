// What an existing file is, as the writing choosers' replace questions name it: the program's own
// settings files told apart by their sections, images by their heads, gzip looked into.
#include "BASE/FileKind.h"
#include "BASE/MsgBox.h"
#include "TempDir.h"
#include <gtest/gtest.h>
#include <fstream>

namespace {
// Checks how a file's kind is worked out from its content and how that kind decides whether a
// replace question is put. TextFileKind is given texts directly, while FileKindOf and
// ConfirmReplaceOtherKind get real files written into a temporary folder. Questions go to a
// recorder standing in for the message box, which answers them from a preset flag and keeps their
// wording. The tests then compare both the returned decision and the number of questions, so a
// silent acceptance can be told from an answered one.
void Write(const std::string& path, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test reads it. Binary mode keeps line ends and NUL bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

// These five sections alone count as a layout. The tests append further sections to this text to
// show that one addition changes the kind.
const char* const kLayout =
    "-BeginConfItemDataLoader\nDataLoadDataType=0\n-EndConfItem\n-BeginConfItemGrammerHDF5\n-EndConfItem\n"
    "-BeginConfItemGrammerPDC\n-EndConfItem\n-BeginConfItemReadHDF5\n-EndConfItem\n-BeginConfItemReadPDC\n-EndConfItem\n";

// Installs itself as the message box sink for its own lifetime and puts the previous one back when
// destroyed, so recorders must end in the reverse order of their creation.
class AskRecorder : public MsgBoxSink_cls {
public:
    AskRecorder() { mPrevious = SetMsgBoxSink(this); }
    ~AskRecorder() override { SetMsgBoxSink(mPrevious); }
    void ShowMessage(wxWindow*, const wxString&, const wxString&) override {}
    bool AskYesNo(wxWindow*, const wxString& message, const wxString&) override
    {
        asked.push_back(message);
        return answer;
    }
    std::vector<wxString> asked;
    // Starts as No, so a ConfirmReplaceOtherKind that returns true while this is false cannot have
    // got there through a question.
    bool answer = false;
    MsgBoxSink_cls* mPrevious;
};
}  // namespace

TEST(FileKind, SettingsTextsAreToldApartByTheirSections)
{
    const std::string layout = kLayout;
    // Several rows share the layout sections, so the kind must come from what is added: shortcuts
    // alone are Shortcut, but the layout with a main frame section and shortcuts is Configure. The
    // binary rows pass a length because a string built from a plain literal would end at its first
    // NUL, leaving one byte of the first of them.
    const struct {
        std::string text;
        FileKind_e kind;
    } rows[] = {
        {layout, FileKind_e::Layout},
        {layout + "-BeginConfItemFrameMain\nLastFileRKV=None\n-EndConfItem\n-ShortcutBegin\n0 83 0\n-ShortcutEnd\n",
         FileKind_e::Configure},
        {layout + "-BeginConfItemTimeLine\nTimeMaxFrame=10\n-EndConfItem\n---CameraPath\n", FileKind_e::Project},
        {layout + "---AllLightSource\n---AllLightSourceEnd\n", FileKind_e::Project},
        {"-BeginConfItemLuaTables\nLuaTable5=t.txt\n-EndConfItem\n", FileKind_e::Project},
        {"-ShortcutBegin\r\n0 83 0\r\n-ShortcutEnd\r\n", FileKind_e::Shortcut},
        {layout + "-BeginConfItemPovRayConfigure\n-EndConfItem\n", FileKind_e::Settings},
        {"/home/u/melt.rkv\n/home/u/old.rkv.gz\n", FileKind_e::Recent},
        {"return 6*7\n", FileKind_e::Text},
        {"-- scale\nlocal s = 2\nreturn 1, 2, 3\n", FileKind_e::Text},
        {"1.5 2 3e-4\n-1,2,3\n\n7\n", FileKind_e::Numbers},
        // the data exporter's ASCII text: header stand-ins, time, count, rows
        {"dummy\n0.25\n2\n0.1 0.2 0.3 \n0.4 0.5 0.6 \n", FileKind_e::Numbers},
        {"ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n3\n1 1 0 0 0\n2 1 1 0 0\n3 1 0 1 0\n", FileKind_e::Numbers},
        {std::string("\x01\x00\x00\x00 particles", 13), FileKind_e::Data},
        // float words without a NUL byte
        {std::string("\xcd\xcc\x1c\x3e\x9a\x99\x19\x3f\x17\xd9\x0e\x40", 12), FileKind_e::Data},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TextFileKind(row.text), row.kind) << row.text;
}

TEST(FileKind, FilesAreLookedAtByTheirHeadsAndGzipIsLookedInto)
{
    TempDir dir;
    // The length of 16 keeps the NUL bytes after the eight-byte signature; without it the string
    // would stop there.
    Write(dir.File("shot.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    Write(dir.File("shot.jpg"), "\xff\xd8\xff\xe0xxxx");
    Write(dir.File("my.grm"), kLayout);
    gzFile gz = gzopen(dir.File("melt.rkv.gz").c_str(), "wb");
    // Only the camera path line sets this apart from my.grm, so the Project result below depends
    // on the unpacked text.
    const std::string project = std::string(kLayout) + "---CameraPath\n";
    gzwrite(gz, project.data(), unsigned(project.size()));
    // Closing writes out the buffered compressed data and the gzip trailer; before that the file
    // may be incomplete on disk.
    gzclose(gz);
    EXPECT_EQ(FileKindOf(dir.WxFile("shot.png")), FileKind_e::Image);
    EXPECT_EQ(FileKindOf(dir.WxFile("shot.jpg")), FileKind_e::Image);
    EXPECT_EQ(FileKindOf(dir.WxFile("my.grm")), FileKind_e::Layout);
    EXPECT_EQ(FileKindOf(dir.WxFile("melt.rkv.gz")), FileKind_e::Project);
    // Nothing creates this name, whereas the folder on the next line exists and so is not Missing.
    EXPECT_EQ(FileKindOf(dir.WxFile("none")), FileKind_e::Missing);
    EXPECT_EQ(FileKindOf(wxString::FromUTF8(dir.Path())), FileKind_e::Data);  // a folder
}

// The question names what the file is and what would be written; No (the default) refuses, the
// writer's own kind and a missing file ask nothing.
TEST(FileKind, ReplacingAnotherKindAsksAndNamesIt)
{
    TempDir dir;
    Write(dir.File("my.grm"), kLayout);
    // Here the eight signature bytes are the whole file, and they are enough for it to be called
    // an image.
    Write(dir.File("shot.png"), std::string("\x89PNG\r\n\x1a\n", 8));
    AskRecorder ask;
    EXPECT_FALSE(ConfirmReplaceOtherKind(nullptr, dir.WxFile("my.grm"), FileKind_e::Project));
    // An assertion that stops the test, since the next lines index into the recorded questions.
    ASSERT_EQ(ask.asked.size(), 1u);
    EXPECT_TRUE(ask.asked[0].Contains("is a layout file, not a project")) << ask.asked[0];
    EXPECT_TRUE(ask.asked[0].Contains(dir.WxFile("my.grm")));
    // The recorder would still answer No, so true here means that no question was put; the
    // unchanged count of 1 below confirms it for this call and the next.
    EXPECT_TRUE(ConfirmReplaceOtherKind(nullptr, dir.WxFile("my.grm"), FileKind_e::Layout));
    EXPECT_TRUE(ConfirmReplaceOtherKind(nullptr, dir.WxFile("new.rkv"), FileKind_e::Project));
    EXPECT_EQ(ask.asked.size(), 1u);
    // From here a question is answered Yes, so the call returns true although the kinds differ,
    // and the count rises to 2.
    ask.answer = true;
    EXPECT_TRUE(ConfirmReplaceOtherKind(nullptr, dir.WxFile("shot.png"), FileKind_e::Text));
    ASSERT_EQ(ask.asked.size(), 2u);
    EXPECT_TRUE(ask.asked[1].Contains("is an image file, not a script or text file")) << ask.asked[1];
}

// A script is no particle data, and particle data no script: the editor's save onto a binary or
// an ASCII snapshot and a data export onto a script are asked about, naming what the file is; the
// exporter replaces lines of numbers (what it writes) without a question.
TEST(FileKind, ScriptsAndParticleDataAreEachOthersOtherKind)
{
    // The relation is not symmetric: Data may replace Numbers as its own kind, but Text may not. A
    // missing file counts as own, so there is nothing to ask about.
    const struct {
        FileKind_e writing, existing;
        bool own;
    } rows[] = {
        {FileKind_e::Text, FileKind_e::Data, false},     {FileKind_e::Data, FileKind_e::Text, false},
        {FileKind_e::Text, FileKind_e::Numbers, false},   {FileKind_e::Data, FileKind_e::Numbers, true},
        {FileKind_e::Text, FileKind_e::Text, true},      {FileKind_e::Data, FileKind_e::Data, true},
        {FileKind_e::Text, FileKind_e::Project, false},  {FileKind_e::Image, FileKind_e::Numbers, false},
        {FileKind_e::Project, FileKind_e::Numbers, false}, {FileKind_e::Text, FileKind_e::Missing, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsOwnKind(row.writing, row.existing), row.own) << int(row.writing) << " onto " << int(row.existing);

    TempDir dir;
    std::string snapshot(80000, '\0');
    // Multiplying by 7 and cutting to a byte runs through all 256 values before repeating, so the
    // content holds NUL and control bytes from the start: index 0 gives 0, index 37 gives 259, cut
    // to 3.
    for (size_t i = 0; i < snapshot.size(); ++i)
        snapshot[i] = char(i * 7);
    Write(dir.File("disc_0007.dat"), snapshot);
    Write(dir.File("colour.lua"), "return C.GetDataValue1(i) * 2\n");
    Write(dir.File("old_0000.txt"), "0.5\n2\n0.1 0.2 0.3\n0.4 0.5 0.6\n");
    AskRecorder ask;
    EXPECT_FALSE(ConfirmReplaceOtherKind(nullptr, dir.WxFile("disc_0007.dat"), FileKind_e::Text));
    EXPECT_FALSE(ConfirmReplaceOtherKind(nullptr, dir.WxFile("colour.lua"), FileKind_e::Data));
    EXPECT_TRUE(ConfirmReplaceOtherKind(nullptr, dir.WxFile("old_0000.txt"), FileKind_e::Data));
    EXPECT_FALSE(ConfirmReplaceOtherKind(nullptr, dir.WxFile("old_0000.txt"), FileKind_e::Text));
    // Four calls leave three questions because the export onto the numbers file asks nothing. The
    // third entry therefore belongs to the fourth call, the script save onto that same file.
    ASSERT_EQ(ask.asked.size(), 3u);
    EXPECT_TRUE(ask.asked[0].Contains("is a data file, not a script or text file")) << ask.asked[0];
    EXPECT_TRUE(ask.asked[0].Contains(dir.WxFile("disc_0007.dat")));
    EXPECT_TRUE(ask.asked[1].Contains("is a text file, not exported data")) << ask.asked[1];
    EXPECT_TRUE(ask.asked[2].Contains("is ASCII particle data (a text file of numbers), not a script or text file"))
        << ask.asked[2];
}
