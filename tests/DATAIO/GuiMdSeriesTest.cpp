// Series as a simulation code writes them, opened in the real main window of the HDF5 build
// (fixtures/make_md_series.py): multi-step HDF5 files whose rows change order from step to step,
// paired by ID halfway between steps on both interpolations; every step of the last file
// reached by the play row; a saved project reopened after a restart with the same steps; and
// numbered ASCII dumps (dump.0.txt, dump.50.txt, ...) found as a series and named so in the
// status line. Drawn positions are checked against numpy's analytic motion.
#include "MainWindowHarness.h"
#include "LoaderHarness.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/ReadAttributeBase.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapData.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/ControlsEX.h"
#include "SnapshotWait.h"
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>

namespace {

class GuiMdSeries : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}, "test_dataio"));
        StartShownMain();
        ReadHDF5Data_cls fresh;
        GetSharedReadHDF5().CopyTagsFrom(fresh);
    }
    void TearDown() override { End(); }

    bool Make(std::vector<std::string> args)
    {
        args.insert(args.begin(), mDir.Path());
        return RunFixture("make_md_series.py", args);
    }
    wxString File(const std::string& name) { return wxString::FromUTF8(mDir.File(name)); }
    // The atoms' raw float32 positions of a truth file, by atom (IDs 1 + 3k).
    std::vector<float> Truth(const std::string& name)
    {
        const std::vector<char> raw = ReadRaw(mDir.File(name));
        std::vector<float> out(raw.size() / sizeof(float));
        std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));
        return out;
    }
    MainGLCanvas_cls* View() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    PDataSequence_cls* Seq() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(); }
    PlayCtrlGUI_cls* Row() { return mMain->mpCTimeCtrl->mpCPlayCtrlGUI; }
    void PumpAndWait()
    {
        for (int i = 0; i < 3; ++i) {
            Pump();
            wxMilliSleep(5);
        }
    }
    // The button's own click, served at once (Press) or left to the caller's loop (Click).
    void Click(wxWindow* button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    }
    void Press(wxWindow* button)
    {
        Click(button);
        PumpAndWait();
    }
    // Frames per data step, as the play row's "Interval" field sets it.
    void SetInterval(int frames)
    {
        wxSpinCtrl* spin = Row()->mpCSpinInterp;
        spin->SetValue(frames);
        wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
        e.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(e);
        PumpAndWait();
    }
    // Paints until the drawn snapshot is the one of data time t (bounded by passes, not time).
    const SnapData_cls* WaitForDrawnTime(double t)
    {
        const auto drawn = [t] {
            const SnapData_cls* s = GLDrawData_cls::mspCSnapShot;
            return s && std::fabs(s->time - t) < 1e-9 && s->particleNum > 0;
        };
        if (!framewait::Until(drawn, [this] { PumpAndWait(); }, [this] { View()->RefreshEX(true); }))
            return nullptr;
        return GLDrawData_cls::mspCSnapShot;
    }
    // Drawn positions against the truth by ID, the difference taken modulo the box (a crosser
    // may be drawn just beyond the face it crossed). Returns the number of atoms off.
    int CountOff(const SnapData_cls* s, const std::vector<float>& truth, float box, const char* what)
    {
        const PDataBlock_cls* b = s->block;
        EXPECT_EQ(size_t(s->particleNum) * 3, truth.size()) << what;
        int off = 0;
        for (int i = 0; i < s->particleNum && b && b->ID; ++i) {
            const size_t k = size_t((b->ID[i] - 1) / 3);
            if (3 * k + 2 >= truth.size())
                return -1;
            for (int c = 0; c < 3; ++c) {
                float d = s->position[i][c] - truth[3 * k + size_t(c)];
                if (box > 0)
                    d -= box * std::round(d / box);
                if (std::fabs(d) > 2e-4f) {
                    if (off < 3)
                        ADD_FAILURE() << what << ": ID " << b->ID[i] << " axis " << c << " drawn "
                                      << s->position[i][c] << ", true " << truth[3 * k + size_t(c)];
                    ++off;
                    break;
                }
            }
        }
        return off;
    }
    void OpenHdf5(const std::string& first, int particleNumberMode, int interpolation)
    {
        DataLoader_cls* loader = mMain->mpCDataLoader;
        loader->GetGrammer().SetDataType(2);
        loader->mReadAsSequence = 1;
        loader->mSequenceMax = -1;
        loader->mSequenceInterval = 1;
        loader->mVariableNumber = particleNumberMode;
        loader->mInterpolateType = interpolation;
        ASSERT_TRUE(loader->OpenDataFileHDF5(File(first)));
        PumpAndWait();
    }
    // The dumps dump.0.txt, dump.50.txt, ... as one series of interval 50.
    void OpenDumps(int particleNumberMode, int interpolation)
    {
        DataLoader_cls* loader = mMain->mpCDataLoader;
        GrammerBase_cls& g = loader->GetGrammer();
        g.SetDataType(1);
        // ITEM line, step, ITEM line, count, ITEM line, three bound lines, ITEM line.
        g.SetHeaderGrammer({2, 0, 2, 1, 2, 3, 2});
        g.SetBodyGrammer({6, 7, 0, 1});  // id type x y z vx vy vz
        loader->mReadAsSequence = 1;
        loader->mSequenceMax = -1;
        loader->mSequenceInterval = 50;
        loader->mVariableNumber = particleNumberMode;
        loader->mInterpolateType = interpolation;
        loader->OpenDataFile(File("dump.%d.txt"));
        PumpAndWait();
    }

    RecordingMsgBox mBoxes;
};

}  // namespace

// Step 1 lists the atoms backwards. Halfway between the steps every atom is where its own motion
// puts it, whichever way the pairing mode finds its partner.
TEST_F(GuiMdSeries, HalfwayBetweenHdf5StepsOfChangedRowOrderOnBothInterpolations)
{
    ASSERT_TRUE(Make({"--atoms", "40", "--dumps", "2", "--per-file", "2", "--accel", "4e-4", "--order", "reversed",
                      "--inner", "--no-ascii"}));
    const std::vector<float> lin = Truth("md.0.mid.lin"), herm = Truth("md.0.mid.herm");
    struct Case {
        int mode, interpolation;
        const char* name;
    } cases[] = {{3, 0, "Read and Sort, linear"}, {3, 1, "Read and Sort, Hermite"},
                 {1, 0, "Variable, linear"},      {1, 1, "Variable, Hermite"}};
    for (const Case& c : cases) {
        OpenHdf5("md0000.h5", c.mode, c.interpolation);
        ASSERT_EQ(Seq()->GetStepCount(), 2) << c.name;
        ASSERT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 1) << c.name << ": one file of two steps";
        Press(Row()->mpCButton[0]);
        SetInterval(2);
        Press(Row()->mpCButton[3]);  // one frame on: halfway to step 1
        const SnapData_cls* s = WaitForDrawnTime(25.0);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(CountOff(s, c.interpolation == 1 ? herm : lin, 0.0f, c.name), 0) << c.name;
    }
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.message;
}

// "Constant" over HDF5 steps whose rows hold the atoms in another order: the reader's IDs say so
// once, naming both steps and the mode that pairs them by ID, however far the series is played.
TEST_F(GuiMdSeries, ConstantOverHdf5StepsOfChangedRowOrderIsSaidOnce)
{
    ASSERT_TRUE(Make({"--atoms", "40", "--dumps", "4", "--per-file", "2", "--order", "shuffled", "--no-ascii"}));
    OpenHdf5("md0000.h5", 0, 0);
    ASSERT_EQ(Seq()->GetStepCount(), 4);
    Press(Row()->mpCButton[0]);
    SetInterval(2);
    for (int k = 0; k < 6; ++k) {
        Press(Row()->mpCButton[3]);
        ASSERT_NE(WaitForDrawnTime(25.0 * (k + 1)), nullptr) << k;
    }
    const auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "The rows of step 1 (md0000.h5) hold other IDs than those of step 0 (md0000.h5): "
                                "\"Constant\" pairs them by row; choose Variable or Variable (Read and Sort)");
}

// Two files of three steps: the scene ends at frame 5, the second file's third step, which the
// play row's end button shows; the same steps come back from a saved project after a restart.
TEST_F(GuiMdSeries, LastStepOfTheLastFileIsReachedAlsoFromAProjectAfterARestart)
{
    ASSERT_TRUE(Make({"--atoms", "30", "--dumps", "6", "--per-file", "3", "--no-ascii"}));
    OpenHdf5("md0000.h5", 1, 0);
    ASSERT_EQ(Seq()->GetSeqLength(), 2);
    ASSERT_EQ(Seq()->GetStepCount(), 6);
    std::vector<wxString> names;
    for (int k = 0; k < 6; ++k)
        names.push_back(Seq()->GetSnap(k)->FilePath);
    EXPECT_EQ(names[5], File("md0001.h5"));

    auto expectLastStep = [&](const char* what) {
        EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 5) << what;
        Press(Row()->mpCButton[5]);
        EXPECT_EQ(mMain->mpCTimeCtrl->miFrame, 5) << what;
        const SnapData_cls* s = WaitForDrawnTime(250.0);
        ASSERT_NE(s, nullptr) << what << ": the third step of the second file is not drawn";
        EXPECT_EQ(CountOff(s, Truth("md.5.pos"), 0.0f, what), 0) << what;
        const wxString status = mMain->mpCFrameMain->GetStatusBar()->GetStatusText(0);
        EXPECT_TRUE(status.Contains("md0001.h5")) << what << ": " << status;
        EXPECT_TRUE(status.Contains("[2 files md%04d.h5, 3 steps each]")) << what << ": " << status;
    };
    expectLastStep("opened by hand");

    const wxString project = File("md.rkv");
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(project));
    // A start on another machine (or after data of another type): the program starts without
    // this session's configuration and opens the project.
    StopMain();
    std::filesystem::remove(mDir.File("Pelistra3Configure.txt"));
    StartShownMain();
    mMain->mpCFrameMain->OpenProject(project);
    PumpAndWait();
    ASSERT_EQ(Seq()->GetStepCount(), 6) << "project after a restart";
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Seq()->GetSnap(k)->FilePath, names[size_t(k)]) << "step " << k;
    expectLastStep("project after a restart");

    // Longer data opened by hand into that project: the play range that ended at the project's
    // end now ends at the new last step.
    const std::string longer = mDir.File("long");
    std::filesystem::create_directory(longer);
    ASSERT_TRUE(RunFixture("make_md_series.py", {longer, "--atoms", "30", "--dumps", "9", "--per-file", "3", "--no-ascii"}));
    OpenHdf5("long/md0000.h5", 1, 0);
    ASSERT_EQ(Seq()->GetStepCount(), 9);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 8);
    Press(Row()->mpCButton[5]);
    EXPECT_EQ(mMain->mpCTimeCtrl->miFrame, 8) << "the end button stops short of the last step";
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.message;
}

// The same trajectory of eight steps as HDF5 files of 3, 3 and 2 steps and as one ASCII dump per
// step (rows shuffled from dump to dump, atoms crossing the periodic box), each played with
// Stepping 1, 2, 3 and 5. A stepping of 3 or more keeps only the steps the playback lands on and
// the ones after them, so a skipped step is read again later, in a multi-step file beside
// file-mates that stay loaded and paired. Afterwards, with Stepping 1, every in-between frame is
// where the atoms' own motion puts it, and again under a memory budget that releases every step
// it may while the frames are visited backward and forward.
TEST_F(GuiMdSeries, InBetweenFramesOfMultiStepFilesStayExactAfterPlayingWithStepping)
{
    ASSERT_TRUE(Make({"--atoms", "60", "--dumps", "8", "--sizes", "3,3,2", "--accel", "2e-5"}));
    {
        const std::vector<char> raw = ReadRaw(mDir.File("md.crossers"));
        std::istringstream crossers(std::string(raw.begin(), raw.end()));
        int n = 0, intervals = 0;
        while (crossers >> n) {
            EXPECT_GT(n, 0) << "no atom crosses the box between dumps " << intervals << " and " << intervals + 1;
            ++intervals;
        }
        ASSERT_EQ(intervals, 7);
    }
    constexpr int kSteps = 8;
    struct Case {
        bool hdf5;
        int stepping, mode, interpolation;
    } cases[] = {{true, 1, 1, 0},  {true, 2, 3, 1},  {true, 3, 1, 0},  {true, 3, 3, 1},  {true, 5, 1, 0},
                 {true, 5, 3, 1},  {false, 1, 3, 1}, {false, 2, 1, 0}, {false, 3, 3, 1}, {false, 5, 1, 0}};
    PDataSeqCtrl_cls* data = mMain->mpCPDataSeqCtrl;
    const int budget = data->MemoryLimitMB;
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    // Periodic in xyz space over the fixture's box of side 10 (the default base vectors).
    mMain->mpCPeriodic->mCPeriodicType.mValue = 2;
    auto setStepping = [&](int frames) {
        wxSpinCtrl* spin = Row()->mpCSpinStep;
        spin->SetValue(frames);
        wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
        e.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(e);
        PumpAndWait();
    };
    // With Interval 2, position 2j + 1 lies halfway between steps j and j + 1 (time 50 j + 25).
    auto position = [&] { return clock->miFrame * 2 + clock->miInterpStep; };
    auto checkHalfway = [&](const Case& c, const std::string& what) {
        ASSERT_EQ(position() % 2, 1) << what;
        const int j = position() / 2;
        const SnapData_cls* s = WaitForDrawnTime(50.0 * j + 25.0);
        ASSERT_NE(s, nullptr) << what << ", step " << j;
        const std::string truth = "md." + std::to_string(j) + (c.interpolation == 1 ? ".mid.herm" : ".mid.lin");
        const std::string at = what + ", halfway after step " + std::to_string(j);
        EXPECT_EQ(CountOff(s, Truth(truth), 10.0f, at.c_str()), 0) << at;
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.hdf5 ? "HDF5 files of 3, 3 and 2 steps" : "ASCII dumps") +
                                 ", Stepping " + std::to_string(c.stepping) +
                                 (c.mode == 1 ? ", Variable" : ", Read and Sort") +
                                 (c.interpolation == 1 ? ", Hermite" : ", linear");
        data->MemoryLimitMB = budget;
        if (c.hdf5) {
            OpenHdf5("md0000.h5", c.mode, c.interpolation);
        } else {
            OpenDumps(c.mode, c.interpolation);
        }
        ASSERT_EQ(Seq()->GetStepCount(), kSteps) << name;
        ASSERT_EQ(clock->miTimeMaxFrame, kSteps - 1) << name;
        SetInterval(2);
        setStepping(c.stepping);
        // The playback shows every multiple of the stepping and the frame after it, up to the
        // last one with a step after it (frame 6.5 with Stepping 1, 2 and 3, 5.5 with Stepping 5),
        // and turns there until it is stopped; with Stepping 1 it goes on to the last step and
        // stops there. It is played twice.
        const int turn = 2 * ((kSteps - 2) / c.stepping) * c.stepping + 1;
        for (int play = 0; play < 2; ++play) {
            Press(Row()->mpCButton[0]);
            Click(Row()->mpCButton[4]);
            ASSERT_TRUE(clock->mbPlaying) << name;
            // Served one pass at a time until the turning frame has been shown three times.
            int turns = 0, shown = position();
            for (int i = 0; i < 20000 && turns < 3 && clock->mbPlaying; ++i) {
                wxTheApp->ProcessPendingEvents();
                wxTheApp->ProcessIdle();
                mMain->mpCFrameMain->Update();
                if (position() != shown) {
                    shown = position();
                    EXPECT_TRUE(shown % (2 * c.stepping) < 2 || shown == 2 * kSteps - 2)
                        << name << ": the playback shows position " << shown;
                    if (shown == turn)
                        ++turns;
                }
                mLoop->YieldFor(wxEVT_CATEGORY_ALL);
            }
            if (c.stepping == 1) {
                EXPECT_EQ(turns, 1) << name;
                EXPECT_EQ(position(), 2 * kSteps - 2) << name << ": the playback ends before the last step";
            } else {
                EXPECT_EQ(turns, 3) << name << ": the playback does not turn at position " << turn;
            }
            if (clock->mbPlaying)
                Press(Row()->mpCButton[4]);
            ASSERT_FALSE(clock->mbPlaying) << name;
        }
        // The steps the playback skips are released, beside loaded steps of their files.
        for (int k = 0; k < kSteps && c.stepping >= 3; ++k) {
            if (k % c.stepping > 1) {
                EXPECT_FALSE(Seq()->IsTheIndexLoaded(k)) << name << ", step " << k;
            }
        }
        setStepping(1);
        // Every in-between frame forward from the first, then backward and forward again under
        // a budget of nothing (every step the policy may release goes on each idle pass).
        Press(Row()->mpCButton[0]);
        for (int p = 1; p < 2 * kSteps - 1; ++p) {
            Press(Row()->mpCButton[3]);
            if (p % 2 == 1)
                checkHalfway(c, name + ", after the playback");
        }
        data->MemoryLimitMB = 0;
        for (int p = 2 * kSteps - 3; p > 0; --p) {
            Press(Row()->mpCButton[2]);
            if (p % 2 == 1)
                checkHalfway(c, name + ", under a budget of 0 MB backward");
        }
        for (int p = 2; p < 2 * kSteps - 1; ++p) {
            Press(Row()->mpCButton[3]);
            if (p % 2 == 1)
                checkHalfway(c, name + ", under a budget of 0 MB forward");
        }
    }
    data->MemoryLimitMB = budget;
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.message;
}

// Files that hold different numbers of steps: each file's own steps make the scene, which ends at
// the last step there is; no frame is empty and the status line names the files whose count
// differs from the first file's.
TEST_F(GuiMdSeries, FilesOfDifferentStepCountsGiveEveryStepAndNoEmptyFrame)
{
    struct Case {
        const char* sizes;
        const char* said;
    } cases[] = {{"3,3,2", "md0002.h5 holds 2 steps, the first file 3"},
                 {"2,3,3", "md0001.h5 holds 3 steps, md0002.h5 holds 3 steps, the first file 2"}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(mDir.File("s"));
        std::filesystem::create_directory(mDir.File("s"));
        ASSERT_TRUE(RunFixture("make_md_series.py",
                               {mDir.File("s"), "--atoms", "30", "--dumps", "8", "--sizes", c.sizes, "--no-ascii"}));
        OpenHdf5("s/md0000.h5", 1, 0);
        ASSERT_EQ(Seq()->GetSeqLength(), 3) << c.sizes;
        ASSERT_EQ(Seq()->GetStepCount(), 8) << c.sizes;
        EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 7) << c.sizes;
        EXPECT_EQ(Seq()->GetSnap(7)->FilePath, File("s/md0002.h5")) << c.sizes;
        const std::string truthDir = "s/md.";
        SetInterval(1);
        Press(Row()->mpCButton[0]);
        for (int j = 0; j < 8; ++j) {
            const std::string what = std::string(c.sizes) + ", step " + std::to_string(j);
            const SnapData_cls* s = WaitForDrawnTime(50.0 * j);
            ASSERT_NE(s, nullptr) << what << ": not drawn";
            EXPECT_EQ(s->particleNum, 30) << what;
            EXPECT_EQ(CountOff(s, Truth(truthDir + std::to_string(j) + ".pos"), 0.0f, what.c_str()), 0) << what;
            if (j < 7)
                Press(Row()->mpCButton[3]);
        }
        // The end button lands on the last file's last step.
        Press(Row()->mpCButton[5]);
        EXPECT_EQ(mMain->mpCTimeCtrl->miFrame, 7) << c.sizes;
        ASSERT_NE(WaitForDrawnTime(350.0), nullptr) << c.sizes;
        const wxString status = mMain->mpCFrameMain->GetStatusBar()->GetStatusText(0);
        EXPECT_TRUE(status.Contains("[3 files md%04d.h5, 8 steps: " + wxString(c.said) + "]")) << status;
    }
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.message;
}

// The last dump as a code leaves it while still writing: cut in the middle of an atom's line, the
// header counting every atom. The half line gives no atom (none at its defaults: the origin and
// type 0), the drawn count is what was read, and one box says how many of the header's atoms
// the file holds.
TEST_F(GuiMdSeries, DumpCutInsideALineDrawsWhatWasReadAndSaysSo)
{
    ASSERT_TRUE(Make({"--atoms", "30", "--dumps", "3", "--no-hdf5"}));
    const std::string last = mDir.File("dump.100.txt");
    std::string text;
    {
        const std::vector<char> raw = ReadRaw(last);
        text.assign(raw.begin(), raw.end());
    }
    // 9 header lines and 12 whole atom lines, then the first characters of the 13th.
    size_t at = 0;
    for (int line = 0; line < 9 + 12; ++line)
        at = text.find('\n', at) + 1;
    const size_t cut = at + 6;  // "id type" and a part of x
    ASSERT_LT(cut, text.find('\n', at));
    {
        std::FILE* f = std::fopen(last.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, cut, f);
        std::fclose(f);
    }
    OpenDumps(1, 0);
    ASSERT_EQ(Seq()->GetSeqLength(), 3);
    Press(Row()->mpCButton[5]);
    const SnapData_cls* s = WaitForDrawnTime(100.0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->particleNum, 12) << "the half line is drawn as an atom";
    const PDataBlock_cls* b = s->block;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ParticleNumber, 12);
    const std::vector<float> truth = Truth("md.2.pos");
    for (int i = 0; i < s->particleNum; ++i) {
        ASSERT_GT(b->ID[i], 0) << i;
        const size_t k = size_t((b->ID[i] - 1) / 3);
        EXPECT_NE(b->Type[i], 0) << "ID " << b->ID[i];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(s->position[i][c], truth[3 * k + size_t(c)], 2e-4f) << "ID " << b->ID[i];
    }
    // The box comes from the main window's pass after the reader: waited for by paints.
    for (int i = 0; i < 200 && mBoxes.Boxes().empty(); ++i) {
        View()->RefreshEX(true);
        PumpAndWait();
    }
    int said = 0;
    for (const RecordedBox& box : mBoxes.Boxes()) {
        if (box.message.Contains("dump.100.txt: 12 of 30 particles"))
            ++said;
        else
            ADD_FAILURE() << box.message;
    }
    EXPECT_EQ(said, 1);
    // Read again after the memory policy released it (Stepping 3 keeps no step 2), nothing more
    // is said.
    Press(Row()->mpCButton[0]);
    wxSpinCtrl* stepping = Row()->mpCSpinStep;
    for (int frames : {3, 1}) {
        stepping->SetValue(frames);
        wxSpinEvent e(wxEVT_SPINCTRL, stepping->GetId());
        e.SetEventObject(stepping);
        stepping->GetEventHandler()->ProcessEvent(e);
        PumpAndWait();
        if (frames == 3) {
            EXPECT_FALSE(Seq()->IsTheIndexLoaded(2));
        }
    }
    Press(Row()->mpCButton[5]);
    ASSERT_NE(WaitForDrawnTime(100.0), nullptr);
    EXPECT_EQ(GLDrawData_cls::mspCSnapShot->particleNum, 12);
    for (int i = 0; i < 20; ++i)
        PumpAndWait();
    EXPECT_EQ(mBoxes.Boxes().size(), size_t(1));
}

// Dumps named dump.0.txt, dump.50.txt, ... with a nine-line header, opened by their pattern with
// interval 50: one series of every dump, said so in the status line, drawn at each dump.
TEST_F(GuiMdSeries, NumberedDumpsOpenAsASeriesByTheirPattern)
{
    ASSERT_TRUE(Make({"--atoms", "30", "--dumps", "5", "--no-hdf5"}));
    OpenDumps(1, 0);
    ASSERT_EQ(Seq()->GetSeqLength(), 5);
    EXPECT_EQ(Seq()->GetSnap(4)->FilePath, File("dump.200.txt"));
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 4);
    Press(Row()->mpCButton[5]);
    const SnapData_cls* s = WaitForDrawnTime(200.0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CountOff(s, Truth("md.4.pos"), 0.0f, "dump.200.txt"), 0);
    const wxString status = mMain->mpCFrameMain->GetStatusBar()->GetStatusText(0);
    EXPECT_TRUE(status.EndsWith("dump.200.txt  [5 files dump.%d.txt, every 50]")) << status;

    // Not read as a series: the status line names the pattern its name stands for.
    DataLoader_cls* loader = mMain->mpCDataLoader;
    loader->mReadAsSequence = 0;
    loader->OpenDataFile(File("dump.50.txt"));
    PumpAndWait();
    ASSERT_EQ(Seq()->GetSeqLength(), 1);
    View()->RefreshEX(true);
    PumpAndWait();
    EXPECT_TRUE(mMain->mpCFrameMain->GetStatusBar()->GetStatusText(0).EndsWith(
        "[1 file: the digits of dump.50.txt stand in an extension; type dump.%d.txt for a series]"))
        << mMain->mpCFrameMain->GetStatusBar()->GetStatusText(0);
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.message;
}
