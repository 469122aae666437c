// HDF5 particle files written by h5py (fixtures/make_hdf5.py): the structure lists and the
// check, step groups per file loaded in one pass, the index list, TOKI prediction against the
// script's numpy step, and the table of broken files, each refused with its own message.
#include "LoaderHarness.h"
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/ReadAttributeBase.h"
#include <atomic>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <unistd.h>
#include <cmath>
#include <thread>
#include <cstring>
#include <gtest/gtest.h>

namespace {
template <typename T>
void ExpectRaw(const std::string& file, const T* got, size_t count, const char* what)
{
    const std::vector<char> raw = ReadRaw(file);
    ASSERT_EQ(raw.size(), count * sizeof(T)) << what;
    ASSERT_NE(got, nullptr) << what;
    EXPECT_EQ(std::memcmp(raw.data(), got, raw.size()), 0) << what << " differs";
}

class HDF5Files : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RunFixture("make_hdf5.py", {h.dir}));
        ReadHDF5Data_cls fresh;
        GetSharedReadHDF5().CopyTagsFrom(fresh);
        h.loader.GetGrammer().SetDataType(GDT_HDF5_SIMPLE);
        h.loader.mReadAsSequence = 1;
        h.loader.mSequenceMax = 1;
    }
    wxString File(const char* name) { return wxString::FromUTF8((h.dir + "/" + name).c_str()); }
    std::string Raw(const char* name) { return h.dir + "/" + name; }
    LoaderHarness h;
};
}  // namespace

TEST_F(HDF5Files, StructureListsAndCheck)
{
    ReadHDF5Data_cls r;
    ASSERT_EQ(r.ReadHDF5Data(File("simple.h5")), 1) << r.mErrorText;
    // Walk order: Header, its dataset, Stray, then each step group with its members.
    ASSERT_GE(r.mEntries.size(), 4u);
    EXPECT_EQ(r.mEntries[0]->mName, "Header");
    EXPECT_EQ(r.mEntries[0]->mKindText, "GROUP");
    EXPECT_FALSE(r.mEntries[0]->IsGroup());
    EXPECT_EQ(r.mEntries[1]->mInfo, "llong(3)");
    EXPECT_EQ(r.GetGroupCount(), 3);
    EXPECT_EQ(r.GetStrNthGroupName(1), "step1");
    EXPECT_EQ(r.GetPNum(1, "xyz"), 8);
    EXPECT_EQ(r.GetPCDataSet("xyz", 0)->mInfo, "double(6x3)");
    EXPECT_EQ(r.GetPCDataSet("Stray", 0), nullptr);  // before the first step: in none
    ASSERT_NE(r.GetPCAttrib("time", 2), nullptr);
    EXPECT_EQ(r.GetPCAttrib("time", 2)->mValue, "2.000000(double)");
    EXPECT_EQ(r.GetPCAttrib("number", 1)->mValue, "8(int)");
    EXPECT_EQ(r.GetPCAttrib("number", 1)->mOwner, "step1");
    EXPECT_EQ(r.mAttributes[0]->mOwner, "File");
    EXPECT_EQ(r.mAttributes[0]->mValue, "three steps");

    GrammerHDF5_cls layout;
    ASSERT_TRUE(r.CheckGrammer(layout)) << r.mErrorText;
    // Members in the library's (name) order: ID, mass, type, xyz.
    EXPECT_EQ(layout.GetBodyItems(), (std::vector<int>{6, 8, 7, 0}));
    EXPECT_EQ(layout.mGroupNumbers, (std::vector<int32_t>{6, 8, 5}));
    EXPECT_EQ(layout.mGroupTimes, (std::vector<float>{1.0f, 1.5f, 2.0f}));

    // A dataset named by two tags adds both codes; detaching it clears both tags.
    r.mTagRadius.mStr = "mass";
    ASSERT_TRUE(r.CheckGrammer(layout));
    EXPECT_EQ(layout.GetBodyItems(), (std::vector<int>{6, 5, 8, 7, 0}));
    int massRow = -1;
    for (size_t i = 0; i < r.mEntries.size(); ++i)
        if (r.mEntries[i]->mName == "mass" && massRow < 0)
            massRow = static_cast<int>(i);
    r.SetTagByMeneId(6612, massRow, 1);
    EXPECT_EQ(r.mTagRadius.mStr, "NONE");
    EXPECT_EQ(r.mTagValue1.mStr, "NONE");

    // Without time and number attributes: no times, counts from the positions.
    ASSERT_EQ(r.ReadHDF5Data(File("nonum.h5")), 1);
    ASSERT_TRUE(r.CheckGrammer(layout));
    EXPECT_EQ(layout.mGroupTimes, (std::vector<float>{-9999.0f, -9999.0f}));
    EXPECT_EQ(layout.mGroupNumbers, (std::vector<int32_t>{4, 3}));
}

TEST_F(HDF5Files, StepGroupsOfOneFileLoadInOnePass)
{
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("simple.h5")));
    PDataSequence_cls* seq = h.ctrl.GetPCActiveFileSequence();
    ASSERT_EQ(seq->GetStepCount(), 3);
    PDataSnap_cls* s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    const int counts[] = {6, 8, 5};
    for (int k = 0; k < 3; ++k) {
        PDataSnap_cls* sk = seq->GetSnap(k);
        ASSERT_TRUE(sk->IsItLoaded()) << k;
        PDataBlock_cls* b = sk->Block;
        ASSERT_EQ(b->ParticleNumber, counts[k]);
        EXPECT_DOUBLE_EQ(sk->Time, 1.0 + 0.5 * k);
        const std::string stem = "simple." + std::to_string(k);
        ExpectRaw(Raw((stem + ".pos").c_str()), &b->Pos[0][0], 3 * size_t(counts[k]), "positions");
        ExpectRaw(Raw((stem + ".value1").c_str()), b->Value1, size_t(counts[k]), "value1");
        ExpectRaw(Raw((stem + ".id").c_str()), b->ID, size_t(counts[k]), "IDs");
        ExpectRaw(Raw((stem + ".type").c_str()), b->Type, size_t(counts[k]), "types");
    }
    EXPECT_TRUE(h.boxes.Boxes().empty());

    // Absent times: each snapshot keeps its index as its time.
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("nonum.h5")));
    s = h.LoadStep(1);
    ASSERT_TRUE(s->IsItLoaded());
    EXPECT_DOUBLE_EQ(s->Time, 1.0);
    ExpectRaw(Raw("nonum.1.pos"), &s->Block->Pos[0][0], 9, "positions of step 1");
}

TEST_F(HDF5Files, IndexListScattersRows)
{
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("index.h5")));
    PDataSnap_cls* s = h.LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    ExpectRaw(Raw("index.0.pos"), &s->Block->Pos[0][0], 9, "row i goes to particle index[i]");
}

TEST_F(HDF5Files, TokiPredictsTheParticlesAStepDoesNotStore)
{
    h.loader.GetGrammer().SetDataType(GDT_HDF5_TOKI);
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("toki.h5")));
    PDataSequence_cls* seq = h.ctrl.GetPCActiveFileSequence();
    ASSERT_EQ(seq->GetStepCount(), 2);
    PDataSnap_cls* s = h.LoadStep(1);
    ASSERT_TRUE(s->IsItLoaded());
    PDataBlock_cls* b0 = seq->GetSnap(0)->Block;
    PDataBlock_cls* b1 = seq->GetSnap(1)->Block;
    ASSERT_EQ(b1->ParticleNumber, 100);
    ExpectRaw(Raw("toki.0.pos"), &b0->Pos[0][0], 300, "step 0 is read whole");
    const std::vector<char> wantPos = ReadRaw(Raw("toki.1.pos"));
    const std::vector<char> wantVel = ReadRaw(Raw("toki.1.vel"));
    ASSERT_EQ(wantPos.size(), 1200u);
    const float* p = reinterpret_cast<const float*>(wantPos.data());
    const float* v = reinterpret_cast<const float*>(wantVel.data());
    ASSERT_NE(b1->Vel, nullptr);
    for (int i = 0; i < 100; ++i)
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(b1->Pos[i][c], p[3 * i + c], 2e-6f) << i << "," << c;
            EXPECT_NEAR(b1->Vel[i][c], v[3 * i + c], 2e-6f) << i << "," << c;
        }
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(b1->ID[i], i);  // carried over or read: the same particle
}

// Step 1 released and read again while step 0 stays loaded (as the memory policy does): step 0
// keeps its arrays, and step 1's carried-over particles are predicted from step 0 as the file
// gives it, not from its translated arrays (which would move them twice).
TEST_F(HDF5Files, TokiStepReadAgainAloneLeavesTheStepBeforeAndPredictsFromTheFile)
{
    h.loader.GetGrammer().SetDataType(GDT_HDF5_TOKI);
    h.loader.mTranslate = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("toki.h5")));
    PDataSequence_cls* seq = h.ctrl.GetPCActiveFileSequence();
    ASSERT_TRUE(h.LoadStep(1)->IsItLoaded());
    PDataSnap_cls* s0 = seq->GetSnap(0);
    ASSERT_TRUE(s0->IsItLoaded());
    const uint64_t generation0 = s0->Block->GetDataGeneration();
    seq->GetSnap(1)->ReleaseData();
    ASSERT_FALSE(seq->IsTheIndexLoaded(1));
    ASSERT_TRUE(h.LoadStep(1)->IsItLoaded());
    EXPECT_TRUE(s0->IsItLoaded());
    EXPECT_EQ(s0->Block->GetDataGeneration(), generation0) << "step 0 was filled again";
    const std::vector<char> raw0 = ReadRaw(Raw("toki.0.pos")), raw1 = ReadRaw(Raw("toki.1.pos"));
    ASSERT_EQ(raw1.size(), 1200u);
    const float* p0 = reinterpret_cast<const float*>(raw0.data());
    const float* p1 = reinterpret_cast<const float*>(raw1.data());
    const PDataBlock_cls* b0 = s0->Block;
    const PDataBlock_cls* b1 = seq->GetSnap(1)->Block;
    ASSERT_EQ(b1->ParticleNumber, 100);
    for (int i = 0; i < 100; ++i)
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(b0->Pos[i][c], p0[3 * i + c] + 1.0f + c, 2e-5f) << i << "," << c;
            EXPECT_NEAR(b1->Pos[i][c], p1[3 * i + c] + 1.0f + c, 2e-5f) << i << "," << c;
        }
}

TEST_F(HDF5Files, BrokenFilesAreRefusedWithTheirMessage)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"short.h5", "HDF5 Error. Particle number are not same in a group.\n0:mass"},
        {"nogroup.h5", "HDF5 Error. No group detected."},
        {"nothdf5.h5", "not a file of this type"},
        {"absent.h5", "File Open Failed"},
        {"truncated.h5", "HDF5 Error."},
        {"negnum.h5", "Particle number -5 of group 0 does not fit"},
        {"hugenum.h5", "Particle number 2147483647 of group 0 does not fit"},
        {"hugedim.h5", "does not fit the datasets of the file (at most 0 rows)"},
    };
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("simple.h5")));
    const std::vector<int> before = h.loader.GetGrammerHDF5().GetBodyItems();
    for (const auto& c : cases) {
        h.boxes.Clear();
        EXPECT_FALSE(h.loader.OpenDataFileHDF5(File(c.file))) << c.file;
        auto boxes = h.boxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_TRUE(boxes[0].message.Contains(c.message)) << c.file << ": " << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains(c.file)) << c.file;
        EXPECT_EQ(h.loader.GetGrammerHDF5().GetBodyItems(), before) << c.file;
        EXPECT_EQ(h.loader.mLastOpenedFile, File("simple.h5")) << c.file;
        EXPECT_EQ(h.ctrl.GetPCActiveFileSequence()->GetStepCount(), 3) << c.file;
    }
    // A group that lacks datasets of the first one is a step still being written: the whole
    // steps before it are the file's, and the open says so.
    h.boxes.Clear();
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("missing.h5")));
    EXPECT_EQ(h.ctrl.GetPCActiveFileSequence()->GetStepCount(), 1);
    const auto boxes = h.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("missing.h5: group b lacks ID, type, mass")) << boxes[0].message;
}

// Counts come from the elements a dataset really holds: a 268435456 x 0 x 1 position dataset has
// no rows. And every step's count is checked against the memory budget before anything is
// allocated.
TEST_F(HDF5Files, CountsComeFromTheElementsAndMustFitTheBudget)
{
    ReadHDF5Data_cls r;
    ASSERT_EQ(r.ReadHDF5Data(File("zerodim.h5")), 1) << r.mErrorText;
    const DataSetAndName_cls* xyz = r.GetPCDataSet("xyz", 0);
    ASSERT_NE(xyz, nullptr);
    EXPECT_EQ(xyz->GetNPoints(), 0);
    EXPECT_EQ(xyz->GetFirstDimension(), 0);
    EXPECT_EQ(r.GetPNum(0, "xyz"), 0);
    GrammerHDF5_cls layout;
    if (r.CheckGrammer(layout)) {
        EXPECT_EQ(layout.mGroupNumbers, (std::vector<int32_t>{0}));
    }

    const long long savedBudget = PDataBlock_cls::msMemoryBudgetBytes.load();
    PDataBlock_cls::msMemoryBudgetBytes = 64;  // less than the 6 particles of the first step
    h.boxes.Clear();
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("simple.h5")));
    PDataSnap_cls* snap = h.LoadStep(0);
    PDataBlock_cls::msMemoryBudgetBytes = savedBudget;
    ASSERT_NE(snap, nullptr);
    EXPECT_FALSE(snap->Block->Allocated);
    const auto boxes = h.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("memory budget")) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("simple.h5")) << boxes[0].message;
    // Within the budget the same file loads.
    h.boxes.Clear();
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("simple.h5")));
    snap = h.LoadStep(0);
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->Block->ParticleNumber, 6);
    EXPECT_TRUE(h.boxes.Boxes().empty());
}

// The structure of a file is walked in a child process first: a walk that dies by a signal or
// does not end refuses the file with a message naming it, and the program goes on. Walk
// programs that die or hang stand in for a library that faults on a malformed file.
TEST_F(HDF5Files, AWalkThatDiesOrHangsIsAMessageAndTheProgramGoesOn)
{
    const double savedTimeout = ReadHDF5Data_cls::msChildWalkTimeoutSeconds.load();
    ReadHDF5Data_cls::msChildWalkTimeoutSeconds = 1.0;
    const struct {
        const char* file;
        const char* walk;  // the walk program's text
        const char* message;
    } cases[] = {
        {"crash.h5", "#!/bin/sh\nkill -SEGV $$\n", "crashed (signal 11"},
        {"slow.h5", "#!/bin/sh\nexec sleep 60\n", "did not finish within 1 seconds"},
        {"gone.h5", nullptr, "could not start (No such file"},
    };
    for (const auto& c : cases) {
        std::filesystem::copy_file(Raw("simple.h5"), Raw(c.file));
        ReadHDF5Data_cls::msWalkProgram = h.dir + "/walk-" + c.file + ".sh";
        if (c.walk) {
            std::ofstream(ReadHDF5Data_cls::msWalkProgram) << c.walk;
            std::filesystem::permissions(ReadHDF5Data_cls::msWalkProgram, std::filesystem::perms::owner_all);
        }
        h.boxes.Clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(h.loader.OpenDataFileHDF5(File(c.file))) << c.file;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
        const auto boxes = h.boxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_TRUE(boxes[0].message.Contains(c.message)) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains(c.file)) << boxes[0].message;
    }
    ReadHDF5Data_cls::msWalkProgram.clear();
    ReadHDF5Data_cls::msChildWalkTimeoutSeconds = savedTimeout;
    // The program goes on: the good file opens and loads, checked by the build's walk program.
    h.boxes.Clear();
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("simple.h5")));
    PDataSnap_cls* snap = h.LoadStep(0);
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->Block->ParticleNumber, 6);
    EXPECT_TRUE(h.boxes.Boxes().empty());
}

// The post-process of a file that stores several steps runs once per step, each with its own
// step's normalised time; a numbered pattern is checked on its first file and opens as the
// pattern; types outside 0-3 are clamped.
TEST_F(HDF5Files, PostProcessTimesPatternsAndTypes)
{
    h.loader.mNormalisedTimeOfIndex = [](int index) { return 0.25 * (index + 1); };
    h.loader.mPostProcessMode = 1;
    h.loader.mPostProcessString = "C.SetDataPosition(0, nt, frame, 0)";
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("simple.h5")));
    PDataSequence_cls* seq = h.ctrl.GetPCActiveFileSequence();
    ASSERT_TRUE(h.LoadStep(0)->IsItLoaded());
    for (int k = 0; k < 3; ++k) {
        PDataSnap_cls* sk = seq->GetSnap(k);
        ASSERT_TRUE(sk->IsItLoaded()) << k;
        EXPECT_FLOAT_EQ(sk->Block->Pos[0][0], 0.25f * (k + 1)) << k;
        EXPECT_FLOAT_EQ(sk->Block->Pos[0][1], static_cast<float>(k)) << k;
    }
    h.loader.mPostProcessMode = 0;
    h.loader.mNormalisedTimeOfIndex = nullptr;

    std::filesystem::copy_file(Raw("simple.h5"), Raw("series0000.h5"));
    h.boxes.Clear();
    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("series%04d.h5"))) << (h.boxes.Boxes().empty() ? wxString() : h.boxes.Boxes()[0].message);
    EXPECT_TRUE(h.boxes.Boxes().empty());
    EXPECT_EQ(h.loader.mLastOpenedFile, File("series%04d.h5"));
    EXPECT_EQ(h.ctrl.GetPCActiveFileSequence()->GetStepCount(), 3);
    ASSERT_TRUE(h.LoadStep(0)->IsItLoaded());
    EXPECT_EQ(h.ctrl.GetPCActiveFileSequence()->GetSnap(1)->Block->ParticleNumber, 8);

    ASSERT_TRUE(h.loader.OpenDataFileHDF5(File("bigtype.h5")));
    PDataSnap_cls* t = h.LoadStep(0);
    ASSERT_TRUE(t->IsItLoaded());
    ASSERT_NE(t->Block->Type, nullptr);
    const uint8_t expected[5] = {0, 3, 0, 3, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t->Block->Type[i], expected[i]) << i;
}

TEST_F(HDF5Files, CopyErrorsSkipTheDatasetAndAreLogged)
{
    // Entries outside the step become 0 with one message each.
    ReadHDF5Data_cls r;
    GrammerHDF5_cls layout;
    ASSERT_EQ(r.ReadHDF5Data(File("overflow.h5")), 1);
    ASSERT_TRUE(r.CheckGrammer(layout)) << r.mErrorText;
    std::vector<float> pos(9, -1.0f);
    BasicDataPointers_cls a;
    a.Pos = reinterpret_cast<float(*)[3]>(pos.data());
    r.ReadHDF5DataBody(layout, 0, 3, 0, a);
    EXPECT_EQ(r.mIndexList, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(r.mErrorText.Freq('\n'), 0u);
    EXPECT_TRUE(r.mErrorText.Contains("HDF5 Error. Index overflow is detectedHDF5 Error. Index overflow is detected"));

    // A vector dataset whose rows are not 3 wide is not copied.
    r.mErrorText.clear();
    ASSERT_EQ(r.ReadHDF5Data(File("baddim.h5")), 1);
    ASSERT_TRUE(r.CheckGrammer(layout));
    std::fill(pos.begin(), pos.end(), -1.0f);
    std::vector<float> pos4(12, -1.0f);
    a.Pos = reinterpret_cast<float(*)[3]>(pos4.data());
    r.ReadHDF5DataBody(layout, 0, 4, 0, a);
    EXPECT_TRUE(r.mErrorText.Contains("HDF5 Error. Detect 2nd data size other than 3\n"));
    EXPECT_EQ(pos4[0], -1.0f);

    // A scalar dataset longer than the step's count is refused.
    r.mErrorText.clear();
    ASSERT_EQ(r.ReadHDF5Data(File("simple.h5")), 1);
    ASSERT_TRUE(r.CheckGrammer(layout));
    std::vector<float> value(8, -1.0f);
    r.mPNum = 5;
    EXPECT_FALSE(r.CopyHDF5Data1DimFloat(value.data(), 1, "mass"));
    EXPECT_TRUE(r.mErrorText.Contains("HDF5 Error. Detect data size larger than PNum\n"));
    EXPECT_EQ(value[0], -1.0f);
}

TEST_F(HDF5Files, PrivateReadersOnSeveralThreadsAtOnce)
{
    // Reader threads each use a private reader; the library calls are serialised inside.
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 5; ++k) {
                ReadHDF5Data_cls r;
                GrammerHDF5_cls layout;
                if (r.ReadHDF5Data(File(t % 2 ? "simple.h5" : "toki.h5")) != 1 || !r.CheckGrammer(layout))
                    return;
                std::vector<float> pos(3 * 100);
                BasicDataPointers_cls a;
                a.Pos = reinterpret_cast<float(*)[3]>(pos.data());
                r.ReadHDF5DataBody(layout, 0, layout.mGroupNumbers[0], 1, a);
                if (r.mErrorText.empty())
                    ++good;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(good.load(), 20);
}
