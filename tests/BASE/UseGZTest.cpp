// Whole-file and gzip I/O: reading plain and gzip files, line counts, damaged gzip data, writing
// with failure reporting, and agreement with the gzip program.
#include "BASE/UseGZ.h"
#include "ChildProcess.h"
#include "TempDir.h"
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>

namespace {

// Bytes that compress a little but not trivially, so gzip streams span several blocks.
std::string TestData(size_t n)
{
    std::string s(n, '\0');
    unsigned x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = (i % 61 == 60) ? '\n' : static_cast<char>('a' + ((x >> 16) % 7));
    }
    return s;
}

struct ReadResult {
    bool memoryOk = false;
    std::string memory;  // including the final zero
    bool stringOk = false;
    std::string string;
};

ReadResult ReadBoth(const wxString& name)
{
    ReadResult r;
    long long size = -7;
    std::unique_ptr<char[]> buf(UseGZ_cls::CopyToMemory(name, size));
    r.memoryOk = buf != nullptr;
    if (buf)
        r.memory.assign(buf.get(), static_cast<size_t>(size));
    else
        EXPECT_EQ(size, -7) << "size must stay untouched on failure";
    r.string = "untouched";
    r.stringOk = UseGZ_cls::CopyToString(&r.string, name);
    return r;
}

}  // namespace

struct ReadCase {
    const char* label;
    size_t size;
};

class UseGZRead : public ::testing::TestWithParam<ReadCase> {};

// Each size is read plain and gzip-compressed; the result is the data plus one zero byte.
TEST_P(UseGZRead, PlainAndGzipGiveTheDataAndAZeroByte)
{
    TempDir dir;
    std::string data = TestData(GetParam().size);
    WriteBytes(dir.File("x.dat"), data);
    WriteGZBytes(dir.File("x.dat.gz"), data);
    std::string expected = data + '\0';
    for (const char* name : {"x.dat", "x.dat.gz"}) {
        SCOPED_TRACE(name);
        ReadResult r = ReadBoth(dir.WxFile(name));
        ASSERT_TRUE(r.memoryOk);
        ASSERT_TRUE(r.stringOk);
        EXPECT_EQ(r.memory.size(), data.size() + 1);
        EXPECT_TRUE(r.memory == expected);
        EXPECT_TRUE(r.string == expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, UseGZRead,
                         ::testing::Values(ReadCase{"empty", 0}, ReadCase{"one", 1},
                                           ReadCase{"chunk8192", 8192}, ReadCase{"chunk512k", 524288},
                                           ReadCase{"severalChunks", 1300001}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(UseGZ, OnlyTheExactExtensionGzIsDecompressed)
{
    TempDir dir;
    std::string data = "hello gzip\n";
    struct {
        const char* name;
        bool decompressed;
    } cases[] = {{"x.dat.gz", true}, {"x.gz", true}, {"x.gz.dat", false}, {"x.GZ", false}, {"xgz", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteGZBytes(dir.File(c.name), data);
        std::string raw = ReadBytes(dir.File(c.name));
        ReadResult r = ReadBoth(dir.WxFile(c.name));
        ASSERT_TRUE(r.stringOk);
        EXPECT_EQ(r.string, (c.decompressed ? data : raw) + '\0');
        EXPECT_EQ(UseGZ_cls::IsGZName(dir.WxFile(c.name)), c.decompressed);
    }
}

// Concatenated gzip members are one file (gzip -c a b > ab.gz); the length field at the end
// then names only the last member, so the reader must grow past it.
TEST(UseGZ, ConcatenatedMembersReadCompletely)
{
    TempDir dir;
    std::string first = TestData(700000), second = "\ntail\n";
    WriteGZBytes(dir.File("a.gz"), first);
    WriteGZBytes(dir.File("b.gz"), second);
    WriteBytes(dir.File("ab.gz"), ReadBytes(dir.File("a.gz")) + ReadBytes(dir.File("b.gz")));
    ReadResult r = ReadBoth(dir.WxFile("ab.gz"));
    ASSERT_TRUE(r.memoryOk);
    ASSERT_TRUE(r.stringOk);
    EXPECT_TRUE(r.memory == first + second + '\0');
    EXPECT_TRUE(r.string == first + second + '\0');
    EXPECT_EQ(UseGZ_cls::GetLineNumber(dir.WxFile("ab.gz")), UseGZ_cls::GetLineNumber(dir.WxFile("a.gz")) + 1);
}

TEST(UseGZ, PlainTextNamedGzIsPassedThrough)
{
    TempDir dir;
    WriteBytes(dir.File("plain.gz"), "not compressed\n");
    ReadResult r = ReadBoth(dir.WxFile("plain.gz"));
    ASSERT_TRUE(r.stringOk);
    EXPECT_EQ(r.string, std::string("not compressed\n") + '\0');
}

TEST(UseGZ, MissingFilesFailAndLeaveTheOutputsUntouched)
{
    TempDir dir;
    for (const char* name : {"missing.dat", "missing.dat.gz"}) {
        SCOPED_TRACE(name);
        ReadResult r = ReadBoth(dir.WxFile(name));
        EXPECT_FALSE(r.memoryOk);
        EXPECT_FALSE(r.stringOk);
        EXPECT_EQ(r.string, "untouched");
        EXPECT_EQ(UseGZ_cls::GetLineNumber(dir.WxFile(name)), 0);
    }
    // A folder is not a readable file.
    ReadResult r = ReadBoth(wxString::FromUTF8(dir.Path()));
    EXPECT_FALSE(r.memoryOk);
    EXPECT_FALSE(r.stringOk);
}

// Damaged gzip data is an error, not short data.
TEST(UseGZ, TruncatedOrCorruptGzipFilesAreErrors)
{
    TempDir dir;
    std::string data = TestData(200000);
    WriteGZBytes(dir.File("good.gz"), data);
    std::string gz = ReadBytes(dir.File("good.gz"));
    ASSERT_GT(gz.size(), 100u);
    std::string badCrc = gz;
    badCrc[gz.size() - 6] ^= 0x55;  // inside the CRC-32 of the trailer
    std::string badData = gz;
    badData[gz.size() / 2] ^= 0xff;
    std::string badLength = gz;
    badLength[gz.size() - 2] ^= 0x01;  // the stored length of the trailer
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no_trailer.gz", gz.substr(0, gz.size() - 8)},
        {"half.gz", gz.substr(0, gz.size() / 2)},
        {"header_only.gz", gz.substr(0, 12)},
        {"bad_crc.gz", badCrc},
        {"bad_data.gz", badData},
        {"bad_length.gz", badLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File(c.name), c.bytes);
        ReadResult r = ReadBoth(dir.WxFile(c.name));
        EXPECT_FALSE(r.memoryOk);
        EXPECT_FALSE(r.stringOk);
        EXPECT_EQ(r.string, "untouched");
        EXPECT_EQ(UseGZ_cls::GetLineNumber(dir.WxFile(c.name)), 0);
    }
}

TEST(UseGZ, LineCountsOfPlainAndGzipFiles)
{
    TempDir dir;
    struct {
        const char* label;
        std::string text;
        int lines;
    } cases[] = {
        {"empty", "", 0},
        {"oneWithoutNewline", "a", 1},
        {"twoWithoutFinalNewline", "a\nb", 2},
        {"twoWithFinalNewline", "a\nb\n", 2},
        {"crlf", "a\r\nb\r\n", 2},
        {"emptyLines", "\n\n\n", 3},
        {"acrossChunks", TestData(100000), 100000 / 61 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteBytes(dir.File("t.txt"), c.text);
        WriteGZBytes(dir.File("t.txt.gz"), c.text);
        EXPECT_EQ(UseGZ_cls::GetLineNumber(dir.WxFile("t.txt")), c.lines);
        EXPECT_EQ(UseGZ_cls::GetLineNumber(dir.WxFile("t.txt.gz")), c.lines);
    }
}

TEST(UseGZ, WideTextConversionTakesTheBuffer)
{
    std::string oldLocale = setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    struct {
        const char* label;
        const char* text;
        const wchar_t* expected;
    } cases[] = {
        {"ascii", "abc\n", L"abc\n"},
        {"utf8", "Gr\xC3\xB6\xC3\x9F" "e", L"Gr\u00f6\u00dfe"},
        {"empty", "", L""},
        {"invalid", "ab\xff\xfe", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        char* buf = new char[strlen(c.text) + 1];
        strcpy(buf, c.text);
        std::unique_ptr<wchar_t[]> wide(UseGZ_cls::Convert2wchar_tDeleteBuf(buf));
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(std::wstring(wide.get()), std::wstring(c.expected));
    }
    setlocale(LC_CTYPE, oldLocale.c_str());
}

TEST(UseGZ, VersionDigits)
{
    struct {
        const char* text;
        long major, sub, subsub;
    } cases[] = {{"1.2.8", 1, 2, 8}, {"1.2.11", 1, 2, 1}, {"1.x.3", 1, 0, 3}, {"1.2", 1, 2, 0}, {"", 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UseGZ_cls::VersionCheck(c.text);
        EXPECT_EQ(UseGZ_cls::msVersionMajor, c.major);
        EXPECT_EQ(UseGZ_cls::msVersionSub, c.sub);
        EXPECT_EQ(UseGZ_cls::msVersionSubSub, c.subsub);
    }
    UseGZ_cls::VersionCheck();
    EXPECT_EQ(UseGZ_cls::msVersionMajor, ZLIB_VERSION[0] - '0');
}

// Saving writes a gzip file that reads back equal, at the level the preference asks for
// (the gzip header's XFL byte is 2 for level 9 and 4 for level 1), and leaves no temporary file.
TEST(UseGZ, SaveWritesGzipAtThePreferredLevel)
{
    static unsigned sQuality;
    struct {
        const char* label;
        bool withSource;
        unsigned quality;
        int xfl;
    } cases[] = {{"noPreferences", false, 0, 2}, {"low", true, 0, 2}, {"high1", true, 1, 4}, {"other", true, 2, 2}};
    TempDir dir;
    std::string data = TestData(300000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        sQuality = c.quality;
        UseGZ_cls::SetGZQualitySource(c.withSource ? +[]() { return sQuality; } : nullptr);
        // The name's extension does not matter.
        ASSERT_TRUE(UseGZ_cls::SaveMemoryToGZ(dir.WxFile("out.bin"), data.data(), static_cast<long long>(data.size())));
        std::string gz = ReadBytes(dir.File("out.bin"));
        ASSERT_GT(gz.size(), 10u);
        EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8b);
        EXPECT_EQ(gz[8], c.xfl);
        std::rename(dir.File("out.bin").c_str(), dir.File("out.bin.gz").c_str());
        std::string back;
        ASSERT_TRUE(UseGZ_cls::CopyToString(&back, dir.WxFile("out.bin.gz")));
        EXPECT_TRUE(back == data + '\0');
        EXPECT_EQ(ListDir(dir.Path()).size(), 1u);
    }
    UseGZ_cls::SetGZQualitySource(nullptr);
}

TEST(UseGZ, SaveReplacesAnOldFileAndKeepsItsPermissions)
{
    TempDir dir;
    WriteBytes(dir.File("p.gz"), "old");
    chmod(dir.File("p.gz").c_str(), 0640);
    ASSERT_TRUE(UseGZ_cls::SaveMemoryToGZ(dir.WxFile("p.gz"), "new\n", 4));
    std::string back;
    ASSERT_TRUE(UseGZ_cls::CopyToString(&back, dir.WxFile("p.gz")));
    EXPECT_EQ(back, std::string("new\n") + '\0');
    struct stat st;
    ASSERT_EQ(stat(dir.File("p.gz").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A save that cannot complete reports failure and leaves the old file as it was.
TEST(UseGZ, FailedSavesReportFailureAndKeepTheOldFile)
{
    TempDir dir;
    std::string data = TestData(1000);
    EXPECT_FALSE(UseGZ_cls::SaveMemoryToGZ(dir.WxFile("no/such/dir/x.gz"), data.data(), 1000));
    // The target is a folder: the rename fails and the temporary file is removed.
    mkdir(dir.File("folder.gz").c_str(), 0755);
    EXPECT_FALSE(UseGZ_cls::SaveMemoryToGZ(dir.WxFile("folder.gz"), data.data(), 1000));
    EXPECT_EQ(ListDir(dir.Path()).size(), 1u);
    EXPECT_FALSE(UseGZ_cls::SaveMemoryToGZ(dir.WxFile("x.gz"), nullptr, 10));
}

TEST(UseGZ, SaveIntoUnwritableFolderFails)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    std::string sub = dir.File("ro");
    mkdir(sub.c_str(), 0755);
    WriteBytes(sub + "/keep.gz", "old contents");
    chmod(sub.c_str(), 0555);
    EXPECT_FALSE(UseGZ_cls::SaveMemoryToGZ(wxString::FromUTF8(sub + "/keep.gz"), "new", 3));
    chmod(sub.c_str(), 0755);
    EXPECT_EQ(ReadBytes(sub + "/keep.gz"), "old contents");
}

namespace {
[[noreturn]] void SaveUnderFileSizeLimit(const std::string& target)
{
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lim);
    std::string data = TestData(2000000);
    bool saved = UseGZ_cls::SaveMemoryToGZ(wxString::FromUTF8(target), data.data(),
                                           static_cast<long long>(data.size()));
    _exit(saved ? 1 : 0);
}
}  // namespace

// Writes that fail half-way (here: the file-size limit, which also binds root) are seen.
TEST(UseGZ, WriteErrorDuringSaveKeepsTheOldFile)
{
    TempDir dir;
    std::string target = dir.File("big.gz");
    WriteBytes(target, "old contents");
    EXPECT_EXIT(SaveUnderFileSizeLimit(target), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(target), "old contents");
    EXPECT_EQ(ListDir(dir.Path()).size(), 1u);
}

// Agreement with the gzip program.
namespace {
const char* GzipProgram()
{
    for (const char* p : {"/usr/bin/gzip", "/bin/gzip"})
        if (access(p, X_OK) == 0)
            return p;
    return nullptr;
}

int RunGzip(const std::vector<std::string>& args, const std::string& workdir)
{
    std::vector<std::string> argv{GzipProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    testproc::ChildGuard guard(testproc::Spawn(argv, workdir));
    return guard.Wait(30000);
}
}  // namespace

TEST(ToolGzip, SavedFilesPassGzipTest)
{
    if (!GzipProgram())
        GTEST_SKIP() << "gzip not installed";
    TempDir dir;
    static unsigned sQuality;
    std::string data = TestData(700000);
    for (unsigned quality : {0u, 1u}) {
        SCOPED_TRACE(quality);
        sQuality = quality;
        UseGZ_cls::SetGZQualitySource(+[]() { return sQuality; });
        ASSERT_TRUE(UseGZ_cls::SaveMemoryToGZ(dir.WxFile("s.dat.gz"), data.data(), static_cast<long long>(data.size())));
        EXPECT_EQ(RunGzip({"-t", "s.dat.gz"}, dir.Path()), 0);
        ASSERT_TRUE(UseGZ_cls::SaveMemoryToGZ(dir.WxFile("empty.gz"), "", 0));
        EXPECT_EQ(RunGzip({"-t", "empty.gz"}, dir.Path()), 0);
    }
    UseGZ_cls::SetGZQualitySource(nullptr);
}

TEST(ToolGzip, FilesMadeByGzipReadBackEqual)
{
    if (!GzipProgram())
        GTEST_SKIP() << "gzip not installed";
    TempDir dir;
    std::string data = TestData(900000);
    for (const char* level : {"-1", "-9"}) {
        SCOPED_TRACE(level);
        WriteBytes(dir.File("g.dat"), data);
        ASSERT_EQ(RunGzip({level, "-f", "g.dat"}, dir.Path()), 0);
        ReadResult r = ReadBoth(dir.WxFile("g.dat.gz"));
        ASSERT_TRUE(r.memoryOk);
        ASSERT_TRUE(r.stringOk);
        EXPECT_TRUE(r.memory == data + '\0');
        EXPECT_TRUE(r.string == data + '\0');
        EXPECT_EQ(UseGZ_cls::GetLineNumber(dir.WxFile("g.dat.gz")), static_cast<int>(900000 / 61 + 1));
    }
}

// The one writer behind every save: new files follow the umask, replaced files keep their mode,
// plain and gzip data both arrive, and a save onto a link writes through it to its target.
TEST(UseGZ, AtomicWriterModesPlainGzipAndLinks)
{
    TempDir dir;
    mode_t oldMask = umask(027);
    ASSERT_TRUE(UseGZ_cls::SaveTextToFile(dir.WxFile("new.txt"), "plain text\n"));
    ASSERT_TRUE(UseGZ_cls::SaveMemoryToGZ(dir.WxFile("new.gz"), "abc", 3));
    umask(oldMask);
    struct stat st;
    for (const char* name : {"new.txt", "new.gz"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(stat(dir.File(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    EXPECT_EQ(ReadBytes(dir.File("new.txt")), "plain text\n");

    // A plain save over an old file keeps its mode.
    WriteBytes(dir.File("old.txt"), "old");
    chmod(dir.File("old.txt").c_str(), 0604);
    ASSERT_TRUE(UseGZ_cls::SaveMemoryToFile(dir.WxFile("old.txt"), "x", 1, false));
    ASSERT_EQ(stat(dir.File("old.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(ReadBytes(dir.File("old.txt")), "x");

    // A ".gz" text save is gzip data that reads back as the text.
    ASSERT_TRUE(UseGZ_cls::SaveTextToFile(dir.WxFile("p.txt.gz"), wxString::FromUTF8("caf\xc3\xa9\n")));
    std::string gz = ReadBytes(dir.File("p.txt.gz"));
    ASSERT_GT(gz.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);
    std::string back;
    ASSERT_TRUE(UseGZ_cls::CopyToString(&back, dir.WxFile("p.txt.gz")));
    EXPECT_EQ(back, std::string("caf\xc3\xa9\n") + '\0');

    // No temporary file is left behind by any of the saves.
    EXPECT_EQ(ListDir(dir.Path()).size(), 4u);
}

// A save onto a link keeps the link and replaces its target (its mode kept), whether the link
// is absolute, relative from its own folder, one of a chain, or dangling; a loop is refused.
TEST(UseGZ, SaveOntoALinkWritesThroughToItsTarget)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("links").c_str(), 0755), 0);
    WriteBytes(dir.File("real/p.rkv"), "old project");
    chmod(dir.File("real/p.rkv").c_str(), 0640);
    ASSERT_EQ(symlink(dir.File("real/p.rkv").c_str(), dir.File("links/abs.rkv").c_str()), 0);
    ASSERT_EQ(symlink("../real/p.rkv", dir.File("links/rel.rkv").c_str()), 0);
    ASSERT_EQ(symlink("rel.rkv", dir.File("links/chain.rkv").c_str()), 0);
    struct stat st;
    for (const char* link : {"links/abs.rkv", "links/rel.rkv", "links/chain.rkv"}) {
        SCOPED_TRACE(link);
        const std::string text = std::string("saved through ") + link;
        ASSERT_TRUE(UseGZ_cls::SaveTextToFile(dir.WxFile(link), wxString::FromUTF8(text.c_str())));
        ASSERT_EQ(lstat(dir.File(link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(ReadBytes(dir.File("real/p.rkv")), text);
        ASSERT_EQ(stat(dir.File("real/p.rkv").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    // The temporary file went beside the target and was renamed there: nothing else in either folder.
    EXPECT_EQ(ListDir(dir.File("real")).size(), 1u);
    EXPECT_EQ(ListDir(dir.File("links")).size(), 3u);

    // A dangling link: its target is made.
    ASSERT_EQ(symlink("../real/new.rkv", dir.File("links/dangling.rkv").c_str()), 0);
    ASSERT_TRUE(UseGZ_cls::SaveTextToFile(dir.WxFile("links/dangling.rkv"), "fresh"));
    EXPECT_EQ(ReadBytes(dir.File("real/new.rkv")), "fresh");
    ASSERT_EQ(lstat(dir.File("links/dangling.rkv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A loop of links, and a link to a folder, are refused and left as they are.
    ASSERT_EQ(symlink("loop2", dir.File("links/loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", dir.File("links/loop2").c_str()), 0);
    EXPECT_FALSE(UseGZ_cls::SaveTextToFile(dir.WxFile("links/loop1"), "x"));
    ASSERT_EQ(symlink("../real", dir.File("links/folder").c_str()), 0);
    EXPECT_FALSE(UseGZ_cls::SaveTextToFile(dir.WxFile("links/folder"), "x"));
    EXPECT_EQ(ListDir(dir.File("real")).size(), 2u);
    EXPECT_EQ(ListDir(dir.File("links")).size(), 7u);

    // In a sticky folder anyone may write to, someone else's link is not followed (as the
    // kernel's protected links); this user's own is.
    ASSERT_EQ(mkdir(dir.File("shared").c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.File("shared").c_str(), 01777), 0);
    ASSERT_EQ(symlink("../real/p.rkv", dir.File("shared/mine.rkv").c_str()), 0);
    ASSERT_TRUE(UseGZ_cls::SaveTextToFile(dir.WxFile("shared/mine.rkv"), "mine"));
    EXPECT_EQ(ReadBytes(dir.File("real/p.rkv")), "mine");
    ASSERT_EQ(symlink("../real/p.rkv", dir.File("shared/planted.rkv").c_str()), 0);
    if (geteuid() == 0 && lchown(dir.File("shared/planted.rkv").c_str(), 54321, 54321) == 0) {
        EXPECT_FALSE(UseGZ_cls::SaveTextToFile(dir.WxFile("shared/planted.rkv"), "planted"));
        EXPECT_EQ(ReadBytes(dir.File("real/p.rkv")), "mine");
        ASSERT_EQ(lstat(dir.File("shared/planted.rkv").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
}

namespace {
// Every temporary file in the folder as if last written two minutes ago.
void AgeTemporaries(const std::string& folder)
{
    const timespec past[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
    for (const std::string& name : ListDir(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            utimensat(AT_FDCWD, (folder + "/" + name).c_str(), past, AT_SYMLINK_NOFOLLOW);
}

// A save killed while it writes (as kill -9 does), in a child: its temporary file stays.
void SaveKilledMidWrite(const std::string& target)
{
    AtomicFileWriter_cls file;
    if (!file.Open(wxString::FromUTF8(target.c_str())) || !file.Write("half a project", 14))
        _exit(1);
    raise(SIGKILL);
}
}  // namespace

// The next save in a folder removes the temporary files of saves whose process is gone (of any
// name in the folder), and keeps those of a running process, those written to within the last
// minute (a process of another machine) and every other file.
TEST(UseGZ, NextSaveRemovesTemporariesOfGoneSaves)
{
    TempDir dir;
    WriteBytes(dir.File("p.rkv"), "old project");
    EXPECT_EXIT(SaveKilledMidWrite(dir.File("p.rkv")), ::testing::KilledBySignal(SIGKILL), "");
    std::vector<std::string> litter = ListDir(dir.Path());
    ASSERT_EQ(litter.size(), 2u);
    // Just written: kept by a save at once.
    ASSERT_TRUE(UseGZ_cls::SaveTextToFile(dir.WxFile("q.txt"), "q"));
    EXPECT_EQ(ListDir(dir.Path()).size(), 3u);
    ASSERT_EQ(unlink(dir.File("q.txt").c_str()), 0);
    // A minute on, a save of another name in the folder removes it, and is killed in turn.
    AgeTemporaries(dir.Path());
    EXPECT_EXIT(SaveKilledMidWrite(dir.File("other.rkv")), ::testing::KilledBySignal(SIGKILL), "");
    std::vector<std::string> litter2 = ListDir(dir.Path());
    ASSERT_EQ(litter2.size(), 2u);
    EXPECT_NE(litter, litter2);
    EXPECT_EQ(ReadBytes(dir.File("p.rkv")), "old project");
    // A running process's save (this one's parent stands in for it), and files that only look alike.
    const std::string running = ".q.rkv." + std::to_string(getppid()) + ".0.1f.tmp";
    const std::vector<std::string> kept = {running, ".q.rkv.x.0.1f.tmp", "..1.0.1f.tmp", ".q.rkv.12.0.tmp", "notes.tmp"};
    for (const std::string& name : kept)
        WriteBytes(dir.File(name.c_str()), "keep");
    AgeTemporaries(dir.Path());

    ASSERT_TRUE(UseGZ_cls::SaveTextToFile(dir.WxFile("p.rkv"), "new project"));
    EXPECT_EQ(ReadBytes(dir.File("p.rkv")), "new project");
    std::vector<std::string> left = ListDir(dir.Path());
    std::sort(left.begin(), left.end());
    std::vector<std::string> want = kept;
    want.push_back("p.rkv");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);

    // A save onto a link in another folder clears both: the target's, and the link's, where
    // earlier saves onto the link's name wrote their temporary files.
    ASSERT_EQ(mkdir(dir.File("links").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../p.rkv", dir.File("links/l.rkv").c_str()), 0);
    EXPECT_EXIT(SaveKilledMidWrite(dir.File("p.rkv")), ::testing::KilledBySignal(SIGKILL), "");
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    WriteBytes(dir.File(".l.rkv." + std::to_string(gone) + ".0.1f.tmp"), "old litter");
    WriteBytes(dir.File("links/.l.rkv." + std::to_string(gone) + ".0.1f.tmp"), "old litter");
    AgeTemporaries(dir.Path());
    AgeTemporaries(dir.File("links"));
    ASSERT_TRUE(UseGZ_cls::SaveTextToFile(dir.WxFile("links/l.rkv"), "through the link"));
    EXPECT_EQ(ReadBytes(dir.File("p.rkv")), "through the link");
    EXPECT_EQ(ListDir(dir.File("links")), std::vector<std::string>{"l.rkv"});
    left = ListDir(dir.Path());
    std::sort(left.begin(), left.end());
    want.push_back("links");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
}
