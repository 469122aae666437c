// Constant positions: both file forms, counts, the compressed ASCII refusal, the loader's
// adjusting, reading once, and the copies into drawn snapshots.
#include "InterpTestSupport.h"
#include "PDATA/ConstantPos.h"
#include "DATAIO/DataLoader.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// GoogleTest builds a fresh fixture for each test, so translate and scale values set on the loader
// in one test do not reach the next.
class ConstantPosFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // directory; tests within one process reuse the name, which is why TearDown removes the
        // whole tree.
        dir = std::filesystem::temp_directory_path() / ("p3_constpos_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of its statement, so the bytes are on file before the
    // path is returned. Writing an existing name replaces its content.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir;
    DataLoader_cls loader;
};

// Packs the values as raw floats in host byte order, without header or separators: six values make
// 24 bytes, two positions.
std::string Floats(std::initializer_list<float> v)
{
    std::string s;
    for (float f : v)
        s.append(reinterpret_cast<const char*>(&f), sizeof f);
    return s;
}

TEST_F(ConstantPosFiles, BinaryCountsWholeTriplets)
{
    ConstantPos_cls c;
    // 25 bytes at 12 per position give two whole triplets; the odd last byte is dropped.
    c.mCFileName.mStr = Write("p.bin", Floats({1, 2, 3, 4, 5, 6}) + "x");
    c.ReadFileIfNotYet(0, &loader);
    ASSERT_EQ(c.mllCount, 2);
    EXPECT_EQ(c.mpPos[1][2], 6);
    float out[2][3] = {};
    c.CopyPos(out, 3);
    EXPECT_EQ(out[1][2], 0);  // another count: nothing copied
    c.CopyPos(out, 2);
    EXPECT_EQ(out[1][2], 6);

    ConstantPos_cls e;
    e.mCFileName.mStr = Write("e.bin", "");
    e.ReadFileIfNotYet(0, &loader);
    EXPECT_EQ(e.mllCount, 0);
    EXPECT_EQ(e.mpPos, nullptr);
}

TEST_F(ConstantPosFiles, AsciiLinesWithAndWithoutFinalNewline)
{
    // The first text ends without a newline and uses a decimal comma, the second has CRLF endings
    // and a decimal point; both must give three positions and 7.5.
    for (const char* text : {"1 2 3\n4 5 6\n7,5 8 9", "1 2 3\r\n4 5 6\r\n7.5 8 9\r\n"}) {
        ConstantPos_cls c;
        c.mCFileName.mStr = Write("p.txt", text);
        c.ReadFileIfNotYet(1, &loader);
        ASSERT_EQ(c.mllCount, 3) << text;
        EXPECT_EQ(c.mpPos[2][0], 7.5f);
        EXPECT_EQ(c.mpPos[1][2], 6);
    }
}

TEST_F(ConstantPosFiles, CompressedAsciiAndMissingFilesAreNotRead)
{
    ConstantPos_cls c;
    c.mCFileName.mStr = Write("p.gz", "1 2 3\n");
    c.ReadFileIfNotYet(1, &loader);
    // A count of -1 means nothing was read, as distinct from the 0 an empty binary file gives.
    EXPECT_EQ(c.mllCount, -1);
    EXPECT_TRUE(c.mStrLoadedName.empty());
    c.mCFileName.mStr = "None";
    c.ReadFileIfNotYet(0, &loader);
    EXPECT_EQ(c.mllCount, -1);
    EXPECT_EQ(GReadingXYZ.load(), 0);
}

TEST_F(ConstantPosFiles, AdjustedOnceAndReadOnce)
{
    // Translation comes before scaling: x becomes (1 + 1) * 2 = 4, where the reverse order would
    // give 3.
    loader.mTranslate = {1, 0, 0};
    loader.mScale = {2, 2, 2, 1};
    ConstantPos_cls c;
    const std::string path = Write("p.txt", "1 1 1\n");
    c.mCFileName.mStr = path;
    c.ReadFileIfNotYet(1, &loader);
    EXPECT_EQ(c.mpPos[0][0], 4);
    EXPECT_EQ(c.mpPos[0][1], 2);
    // New content under the same name exposes an unwanted second read, which would turn 4 into (9
    // + 1) * 2 = 20.
    Write("p.txt", "9 9 9\n");
    c.ReadFileIfNotYet(1, &loader);  // same name: only copies from now on
    EXPECT_EQ(c.mpPos[0][0], 4);
    c.ReleaseData();  // a new data file: read and adjust again
    c.ReadFileIfNotYet(1, &loader);
    EXPECT_EQ(c.mpPos[0][0], 20);
    wxString text;
    c.Serialize(text);
    EXPECT_EQ(text, "ConstantPosFile=" + wxString(path) + "\n");
    EXPECT_TRUE(c.ReadStrLine("ConstantPosFile=None"));
    EXPECT_EQ(c.GetFileName(), "None");
}

TEST_F(ConstantPosFiles, DrawnSnapshotTakesTheFilePositions)
{
    ConstantPos_cls c;
    ConstantPos_cls* previous = ConstantPos_cls::mspCInstance;
    // The drawn snapshot finds the positions through this static pointer. It must be put back
    // before the local object goes out of scope.
    ConstantPos_cls::mspCInstance = &c;
    c.mCFileName.mStr = Write("p.bin", Floats({1, 2, 3, 4, 5, 6}));
    auto a = MakeSnap(0, 3, 0, 0.0);  // one particle more than the file holds
    auto next = MakeSnap(1, 3, 0, 1.0);
    for (auto* s : {a.get(), next.get()}) {
        s->Block->ExternalFile = 1;
        s->Block->Allocate(3);
        for (int i = 0; i < 3; ++i) {
            s->Block->Radius[i] = s == a.get() ? 1 : 3;
            s->Block->Type[i] = 0;
        }
    }
    RunDriver(*a, *next, 0);
    TypeAttributes attrs;
    // Halfway between times 0 and 1 the radius is 1 + (3 - 1) * 0.5 = 2, also for the third
    // particle, which has no file position.
    SnapData_cls moved(a->Block, attrs.get(), 0.5, 1, 0, 0, true);
    EXPECT_EQ(moved.position[1][0], 4);
    EXPECT_EQ(moved.position[2][0], 0);  // past the held count
    EXPECT_EQ(moved.radius[2], 2);
    ConstantPos_cls::mspCInstance = previous;
}

}  // namespace

// The data model reads the loader's settings through its own header and links the scripting
// bridge, never the reader side's headers nor the other way round (the bridge links only the
// header-only records, p3_pdata_records).
TEST(Layering, DataModelIncludesNoReaderHeaderAndLuaLinksNoDataModel)
{
    // Looks at the directory's direct entries only, and matches the include text anywhere in a
    // line.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(P3_SOURCE_DIR) + "/SRC/PDATA")) {
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            EXPECT_EQ(line.find("#include \"DATAIO/"), std::string::npos) << entry.path() << ": " << line;
    }
    std::ifstream lua(std::string(P3_SOURCE_DIR) + "/SRC/LUA/CMakeLists.txt");
    std::string line;
    while (std::getline(lua, line))
        if (line.find("target_link_libraries") != std::string::npos || line.find("LIBS") != std::string::npos) {
            std::istringstream words(line);
            std::string word;
            // rfind at position 0 is a prefix test: p3_pdata fails, while p3_pdata_records passes
            // as an exact word.
            while (words >> word)
                EXPECT_TRUE(word.rfind("p3_pdata", 0) != 0 || word == "p3_pdata_records") << line;
        }
}
