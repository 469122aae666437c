// The main object's particle data: the undoable open and close through the data loader, the
// loader and sequence blocks of the project, and a refused open of a missing series. Each
// test makes its own small numbered ASCII series in a temp folder.
#include "SnapshotWait.h"
#include "APP/ClassProvider.h"
#include "APP/Main.h"
#include "BASE/UndoManager.h"
#include "DATAIO/DataLoader.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/ConstantPos.h"
#include "PDATA/PeriodicBoundary.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <filesystem>
#include <chrono>
#include <gtest/gtest.h>
#include "CpuClock.h"
#include <thread>
#include <unistd.h>

namespace {
class MainData : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
        // ASCII files: time line, count line, then x y z per particle.
        GrammerBase_cls& g = mMain->mpCDataLoader->GetGrammer();
        g.SetDataType(1);
        g.SetHeaderGrammer({0, 1});
        g.SetBodyGrammer({0});
        mMain->mpCDataLoader->mReadAsSequence = 1;
        mMain->mpCDataLoader->mSequenceMax = -1;
        mMain->mpCDataLoader->SetLoadInfo();  // the readers use the layout copy of the last open
    }
    void TearDown() override
    {
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    // A series prefix0000.txt ... with particles 1 + file number each.
    wxString MakeSeries(const std::string& prefix, int files)
    {
        for (int f = 0; f < files; ++f) {
            std::string text = std::to_string(f) + ".5\n" + std::to_string(f + 1) + "\n";
            for (int p = 0; p <= f; ++p)
                text += std::to_string(p) + " 0 " + std::to_string(f) + "\n";
            char name[64];
            std::snprintf(name, sizeof name, "%s%04d.txt", prefix.c_str(), f);
            mDir.Write(name, text);
        }
        return wxString::FromUTF8(mDir.File(prefix + "0000.txt"));
    }
    PDataSequence_cls* Seq() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(); }
    bool LoadAndWait(int index) { return LoadSnapshotAndWait(*mMain, index); }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
};
}  // namespace

TEST_F(MainData, RegistryHandsOutTheDataComponents)
{
    EXPECT_EQ(GCClassProvider.GetPCDataLoader(), mMain->mpCDataLoader);
    EXPECT_EQ(GCClassProvider.GetPCPDataSeqCtrl(), mMain->mpCPDataSeqCtrl);
    EXPECT_NE(GCClassProvider.GetPCReadHDF5(), nullptr);
    EXPECT_NE(GCClassProvider.GetPCReadPDC(), nullptr);
    EXPECT_EQ(GCClassProvider.GetPCPeriodic(), PeriodicBoundary_cls::GetPCPeriodic());
    EXPECT_EQ(GCClassProvider.GetPCConstantPos(), ConstantPos_cls::GetPCConstantPos());
    EXPECT_NE(GCClassProvider.GetPCPeriodic(), nullptr);
    EXPECT_EQ(mMain->GetAverageMemoryMB(), -1);  // nothing loaded
    EXPECT_EQ(GCUndoList.GetCount(), 0u);
}

TEST_F(MainData, OpenThroughTheLoaderIsOneUndoStep)
{
    const wxString a = MakeSeries("a", 3);
    mMain->mpCDataLoader->OpenDataFile(a);  // the loader hands the path to the undoable open
    EXPECT_EQ(mMain->mpCDataLoader->mLastOpenedFile, a);
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), a);
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 3);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 2);  // 3 files of one step
    ASSERT_TRUE(LoadAndWait(0));
    EXPECT_EQ(Seq()->GetParticleNumber(0), 1);
    EXPECT_DOUBLE_EQ(Seq()->GetTime(0), 0.5);
    EXPECT_TRUE(mMain->mpCTimeCtrl->IsTheFrameLoaded(0));  // the clock sees the data too

    mMain->Undo();  // no data was open before: the data is gone
    EXPECT_TRUE(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath().empty());
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 0);
    EXPECT_FALSE(mMain->IsTheIndexLoaded(0));

    mMain->Redo();
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), a);
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 3);
    ASSERT_TRUE(LoadAndWait(2));
    EXPECT_EQ(Seq()->GetParticleNumber(2), 3);

    // A second series: one undo goes back to the first one, redo to the second.
    const wxString b = MakeSeries("b", 5);
    ASSERT_TRUE(mMain->OpenDataFileCommand(b));
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 5);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 4);
    mMain->Undo();
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), a);
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 3);
    ASSERT_TRUE(LoadAndWait(1));
    EXPECT_EQ(Seq()->GetParticleNumber(1), 2);
    mMain->Redo();
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), b);

    // Closing is undoable as well.
    mMain->CloseDataCommand();
    EXPECT_TRUE(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath().empty());
    mMain->Undo();
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), b);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(MainData, SingleFileSetsTheDefaultSceneLengthAndRemapKeepsIt)
{
    const wxString one = MakeSeries("one", 1);
    mMain->mpCDataLoader->mReadAsSequence = 0;
    ASSERT_TRUE(mMain->OpenDataFileCommand(one));
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 100);
    mMain->mpCTimeCtrl->mbTimeUseTimeRemap = true;
    mMain->mpCDataLoader->mReadAsSequence = 1;
    ASSERT_TRUE(mMain->OpenDataFileCommand(MakeSeries("c", 4)));
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 100);
}

TEST_F(MainData, ProjectKeepsLoaderAndSequenceBlocksByteForByte)
{
    const wxString a = MakeSeries("a", 3);
    mMain->mpCDataLoader->mPostProcessString = "return";
    mMain->mpCPeriodic->mCPeriodicType.mValue = 1;
    ASSERT_TRUE(mMain->OpenDataFileCommand(a));
    const wxString text = mMain->BuildProjectText(true);
    EXPECT_TRUE(text.StartsWith("-BeginConfItem"));  // the loader's block comes first
    const wxString seqLines = "DataSequence0=0\n" + a + "\n";
    const int exposure = text.Find("ExposureLevel=");
    const int sequence = text.Find(seqLines);
    const int camera = text.Find("---CameraPath");
    const int periodic = text.Find("PeriodicType=");
    ASSERT_NE(sequence, wxNOT_FOUND);
    EXPECT_LT(exposure, sequence);
    EXPECT_LT(sequence, periodic);
    EXPECT_LT(periodic, camera);
    // The configuration keeps the loader layout but not the series.
    const wxString config = mMain->BuildProjectText(false);
    EXPECT_TRUE(config.StartsWith(text.Left(text.Find("-EndConfItem"))));
    EXPECT_EQ(config.Find("DataSequence0="), wxNOT_FOUND);

    ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(mDir.File("p.rkv")), true));
    mMain->CloseData();
    mMain->mpCDataLoader->GetGrammer().SetDataType(0);
    mMain->mpCPeriodic->mCPeriodicType.mValue = 0;
    ASSERT_TRUE(mMain->ReadProjectFile(wxString::FromUTF8(mDir.File("p.rkv"))));
    mMain->UpdateGUIItems();  // as the main window does after a read
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), a);
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 3);
    EXPECT_EQ(mMain->BuildProjectText(true), text);
    EXPECT_EQ(mMain->mpCPeriodic->GetType(), 1);
    ASSERT_TRUE(LoadAndWait(1));  // read with the layout the project brought back
    EXPECT_EQ(Seq()->GetParticleNumber(1), 2);

    // A project without data reads back without a series.
    mMain->CloseData();
    const wxString empty = mMain->BuildProjectText(true);
    EXPECT_NE(empty.Find("DataSequence0=0\n\n"), wxNOT_FOUND);
    ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(mDir.File("e.rkv")), true));
    ASSERT_TRUE(mMain->ReadProjectFile(wxString::FromUTF8(mDir.File("e.rkv"))));
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 0);
    EXPECT_EQ(mMain->BuildProjectText(true), empty);
}

TEST_F(MainData, MissingSeriesIsRefusedAndChangesNothing)
{
    const wxString a = MakeSeries("a", 2);
    ASSERT_TRUE(mMain->OpenDataFileCommand(a));
    ASSERT_TRUE(LoadAndWait(0));
    const size_t pairs = GCUndoList.GetCount();
    const uint32_t position = GCUndoList.muPosition;
    const int length = mMain->mpCTimeCtrl->miTimeMaxFrame;

    const wxString missing = wxString::FromUTF8(mDir.File("gone0000.txt"));
    mMain->mpCDataLoader->OpenDataFile(missing);
    EXPECT_FALSE(mMain->OpenDataFileCommand(missing));
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].message.Contains("gone0000.txt")) << boxes[0].message;
    EXPECT_EQ(boxes[0].caption, "Error!");
    EXPECT_EQ(GCUndoList.GetCount(), pairs);
    EXPECT_EQ(GCUndoList.muPosition, position);
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), a);
    EXPECT_TRUE(mMain->IsTheIndexLoaded(0));
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, length);

    // The undo history still reaches the state before the first open.
    mMain->Undo();
    EXPECT_TRUE(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath().empty());
}

// A data path with a NUL (cut short, it named the folder for every index of the series) or
// another control character is refused with a message, typed or read from a project; the open
// series stays.
TEST_F(MainData, PathsWithControlCharactersAreRefused)
{
    const wxString good = MakeSeries("g", 2);
    ASSERT_TRUE(mMain->OpenDataFileCommand(good));
    ASSERT_EQ(Seq()->GetSeqLength(), 2);
    const wxString before = mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath();
    std::filesystem::create_directory(mDir.File("folder"));
    wxString withNul = wxString::FromUTF8(mDir.File("folder"));
    withNul += wxUniChar(0);
    withNul += "%04d.txt";
    const wxString withTab = wxString::FromUTF8(mDir.File("g\t0000.txt"));
    for (const wxString& bad : {withNul, withTab}) {
        mBoxes.Clear();
        const double start = testcpu::ProcessSeconds();
        EXPECT_FALSE(mMain->OpenDataFileCommand(bad));
        EXPECT_LT(testcpu::SecondsSince(start), 1.0);
        ASSERT_EQ(mBoxes.Boxes().size(), 1u);
        EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains("control character")) << mBoxes.Boxes()[0].message;
        EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains(bad == withNul ? "\\x00" : "\\x09"));
        EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), before);
        EXPECT_EQ(Seq()->GetSeqLength(), 2);

        // The same path as a project's sequence line.
        mBoxes.Clear();
        mMain->ReadProjectText("DataSequence0=0\n" + bad + "\n");
        ASSERT_EQ(mBoxes.Boxes().size(), 1u) << mBoxes.Boxes().size();
        EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains("control character"));
        EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), before);
        EXPECT_EQ(Seq()->GetSeqLength(), 2);
    }
}
