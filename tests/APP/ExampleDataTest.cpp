// The example data set in Example/: its layout file is the Data Loader's own text, its project
// is what the program writes when the layout is loaded, the first file opened and the project
// saved, and it opens the eight-step rotating disc, whose particles read back as
// fixtures/make_example.py wrote them. With P3_WRITE_EXAMPLE=DIR (set by that script) the tests
// use the set in DIR instead, and the project is written there by the program itself.
#include "SnapshotWait.h"
#include "APP/Main.h"
#include "APPEARANCE/GLAttribute.h"
#include "POVRAY/PovRadiosity.h"
#include "POVRAY/PovRayCtrl.h"
#include "SCENE/LightSRCCtrl.h"
#include "DATAIO/DataLoader.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "BASE/ThreadCommon.h"
#include "RecordingMsgBox.h"
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines in which two texts differ (at most a few, with their numbers), empty when equal.
std::string DifferentLines(const std::string& got, const std::string& want)
{
    std::istringstream a(got), b(want);
    std::ostringstream out;
    std::string la, lb;
    int line = 0, shown = 0, differ = 0;
    for (;;) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB)
            break;
        ++line;
        if (moreA && moreB && la == lb)
            continue;
        ++differ;
        if (++shown <= 8)
            out << "line " << line << ": saved \"" << (moreA ? la : "(end)") << "\", committed \""
                << (moreB ? lb : "(end)") << "\"\n";
    }
    if (differ == 0 && got != want)
        return "the line ends differ\n";
    if (differ > 0)
        out << differ << " lines differ\n";
    return out.str();
}

// The tests run in a fresh working folder that holds the run-time data and the example as
// links: the program reads its configuration from its working folder, so a configuration left in
// the repository root by a run cannot change what is written here, and nothing is written into
// the repository. The link is always called Example, so the project names its series as the
// committed one does.
class ExampleData : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        std::string pattern = (fs::temp_directory_path() / "p3exampleXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mWorkDir = pattern;
        for (const char* data : {"GL", "ICONS", "Texture", "Resource"})
            fs::create_directory_symlink(fs::path(P3_SOURCE_DIR) / data, fs::path(mWorkDir) / data);
        const char* target = std::getenv("P3_WRITE_EXAMPLE");
        mWriting = target && *target;
        fs::create_directory_symlink(mWriting ? fs::absolute(target) : fs::path(P3_SOURCE_DIR) / "Example",
                                     fs::path(mWorkDir) / "Example");
        ASSERT_EQ(chdir(mWorkDir.c_str()), 0);
        GbQuitApplication.store(false);  // a window closed by an earlier test stops no reader here
        mMain = std::make_unique<Main_cls>(false);
    }
    void TearDown() override
    {
        mMain.reset();
        (void)chdir(mOldDir.c_str());
        std::error_code ec;
        if (!mWorkDir.empty())
            std::filesystem::remove_all(mWorkDir, ec);  // the links only, never what they name
    }
    PDataSequence_cls* Seq() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(); }
    bool LoadAndWait(int index) { return LoadSnapshotAndWait(*mMain, index); }

    std::string mOldDir;
    std::string mWorkDir;
    bool mWriting = false;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
};
}  // namespace

TEST_F(ExampleData, LayoutFileIsTheLoadersOwnText)
{
    DataLoader_cls* loader = mMain->mpCDataLoader;
    loader->GetGrammer().SetDataType(1);  // not the file's: the read must set it back
    ASSERT_TRUE(loader->LoadGrammer("Example/Disc.grm"));
    wxString text;
    loader->Serialize(text);
    // The layout's blocks and the PDC reader's tags exactly; the HDF5 reader's tags are written
    // only by the build that has that reader.
    const std::string file = ReadBytes("Example/Disc.grm");
    const size_t hdf5Tags = file.find("-BeginConfItemReadHDF5\n");
    ASSERT_NE(hdf5Tags, std::string::npos);
    EXPECT_EQ(std::string(text.utf8_str()).substr(0, hdf5Tags), file.substr(0, hdf5Tags));
    EXPECT_EQ(loader->GetGrammer().GetDataType(), 0);  // simple binary
}

TEST_F(ExampleData, ProjectIsTheProgramsOwnTextAndOpensTheSeries)
{
    // What a user does: load the layout in the Data Loader, open the first file, save. The
    // result is the committed project (or, for the script, becomes it).
    ASSERT_TRUE(mMain->mpCDataLoader->LoadGrammer("Example/Disc.grm"));
    mMain->mpCDataLoader->SetLoadInfo();
    ASSERT_TRUE(mMain->OpenDataFileCommand("Example/disc_0000.dat"));
    const char* saved = mWriting ? "Example/Disc.rkv" : "Saved.rkv";
    ASSERT_TRUE(mMain->SaveProjectFile(saved, true));
    if (!mWriting) {
        const std::string differ = DifferentLines(ReadBytes(saved), ReadBytes("Example/Disc.rkv"));
        EXPECT_TRUE(differ.empty()) << "Example/Disc.rkv is not what the program saves "
                                       "(fixtures/make_example.py writes it again):\n" << differ;
    }

    // The project read by a fresh main object opens the series and is written back unchanged.
    mMain.reset();
    mMain = std::make_unique<Main_cls>(false);
    ASSERT_TRUE(mMain->ReadProjectFile("Example/Disc.rkv"));
    mMain->UpdateGUIItems();
    EXPECT_EQ(std::string(mMain->BuildProjectText(true).utf8_str()), ReadBytes("Example/Disc.rkv"));
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), "Example/disc_0000.dat");
    ASSERT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 8);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 7);

    // Step 3 as the script wrote it: time 0.75, 2000 particles, particle i at radius r_i turned
    // by 2 r^-1.5 t from step 0, same ID, same height.
    ASSERT_TRUE(LoadAndWait(0));
    ASSERT_TRUE(LoadAndWait(3));
    EXPECT_DOUBLE_EQ(Seq()->GetTime(3), 0.75);
    ASSERT_EQ(Seq()->GetParticleNumber(3), 2000);
    const PDataBlock_cls* a = Seq()->GetSnap(0)->Block;
    const PDataBlock_cls* b = Seq()->GetSnap(3)->Block;
    ASSERT_TRUE(a && b);
    for (int i = 0; i < 2000; i += 97) {
        ASSERT_EQ(a->ID[i], i);
        ASSERT_EQ(b->ID[i], i);
        const double r = std::hypot(a->Pos[i][0], a->Pos[i][1]);
        EXPECT_NEAR(std::hypot(b->Pos[i][0], b->Pos[i][1]), r, 1e-4 * r);
        EXPECT_FLOAT_EQ(b->Pos[i][2], a->Pos[i][2]);
        double turn = std::atan2(b->Pos[i][1], b->Pos[i][0]) - std::atan2(a->Pos[i][1], a->Pos[i][0]);
        const double expected = std::fmod(2.0 / std::pow(r, 1.5) * 0.75, 2 * M_PI);
        turn = std::remainder(turn - expected, 2 * M_PI);
        EXPECT_NEAR(turn, 0.0, 2e-3) << "particle " << i;
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Every material value of the example's particle types reads back as the file holds it.
TEST_F(ExampleData, ProjectReadsEveryMaterialValueUnchanged)
{
    ASSERT_TRUE(mMain->ReadProjectFile("Example/Disc.rkv"));
    std::istringstream in(ReadBytes("Example/Disc.rkv"));
    std::string line;
    int matched[4] = {0, 0, 0, 0};
    while (std::getline(in, line)) {
        const wxString l = wxString::FromUTF8(line);
        for (int t = 0; t < 4; ++t) {
            const GLAttribute_cls* a = Seq()->GetPCGLAttribute(t);
            ASSERT_NE(a, nullptr);
            const char* begin = reinterpret_cast<const char*>(&a->mCMaterial);
            for (size_t i = 0; i < a->mCConfItemList.GetCount(); ++i) {
                const ConfItem_cls* item = a->mCConfItemList.GetItem(i);
                const char* at = reinterpret_cast<const char*>(item);
                if (at < begin || at >= begin + sizeof a->mCMaterial || !l.StartsWith(item->mKey))
                    continue;
                EXPECT_EQ(item->Serialize(), l + "\n");
                ++matched[t];
            }
        }
    }
    // The file's attribute blocks hold at least the material keys an older project wrote.
    for (int t = 0; t < 4; ++t)
        EXPECT_GE(matched[t], 26) << "type " << t;
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The POV-Ray settings and texts reach the program through its own project reading: "PovTweaks="
// and the radiosity settings come back from the file and are saved again; the project's lights
// give their light_source blocks.
TEST_F(ExampleData, ProjectCarriesThePovRaySettingsAndLightText)
{
    std::string text = ReadBytes("Example/Disc.rkv");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"PovTweaks=0", "PovTweaks=1"},
                                   {"PovRadiosityType=0", "PovRadiosityType=2"}}) {
        const size_t at = text.find(from + "\n");
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    const std::string path = "/tmp/p3_pov_tweaks_" + std::to_string(getpid()) + ".rkv";
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    ASSERT_TRUE(mMain->ReadProjectFile(path));
    std::remove(path.c_str());
    PovRayCtrl_cls* pov = mMain->mpCPovRayCtrl;
    EXPECT_EQ(pov->GetPovTweaks(), 1u);
    EXPECT_TRUE(pov->mpCRadiosity->IsRowShown(5));
    EXPECT_TRUE(pov->mpCRadiosity->GetStrPovGlobal().StartsWith("\tradiosity {\n\t\talways_sample on\n"));
    const std::string saved(mMain->BuildProjectText(true).utf8_str());
    EXPECT_NE(saved.find("\nPovTweaks=1\n"), std::string::npos);
    EXPECT_NE(saved.find("\nPovRadiosityType=2\n"), std::string::npos);
    const std::string lights(mMain->mpCLightSRCCtrl->GetStrPovLights(0.0).utf8_str());
    size_t blocks = 0;
    for (size_t p = lights.find("light_source {"); p != std::string::npos; p = lights.find("light_source {", p + 1))
        ++blocks;
    EXPECT_EQ(blocks, 2u) << lights;
    EXPECT_NE(lights.find("\tparallel\n"), std::string::npos) << lights;
}
