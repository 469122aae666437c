// The plain program has no HDF5 reader: through its main window's "load data" command the
// Data Loader dialog shows the HDF5 data types as "--disabled--", has no HDF5 page, snaps a
// chosen HDF5 type back to "Simple Binary", and an .h5 file is refused with a message.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/BuildInfo.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataLoaderGUI.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "RecordingMsgBox.h"
#include "MainWindowHarness.h"
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/ctrlsub.h>
#include <wx/evtloop.h>
#include <wx/log.h>

TEST(GuiPlainLoader, HdfFiveIsDisabledAndRefused)
{
    MainWindowHarness wx;
    ASSERT_TRUE(wx.Begin({}));
    TempDataDir& dir = wx.mDir;
    RecordingMsgBox boxes;
    auto pump = [&] { wx.Pump(); };
    {
        EXPECT_FALSE(HDF5ReaderAvailable());
        auto* main = new Main_cls(true);
        pump();
        wxCommandEvent open(wxEVT_MENU, 6015);
        main->mpCFrameMain->GetEventHandler()->ProcessEvent(open);
        pump();
        DataLoaderGUI_cls* d = DataLoaderGUI_cls::mspCInstance;
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->IsShown());
        EXPECT_EQ(d->mpCHDF5, nullptr);
        EXPECT_FALSE(d->mpCCheckHDF5->IsShown());
        auto* choice = dynamic_cast<wxItemContainerImmutable*>(d->mpCMain->GetPCwxWindow(1));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->GetString(0), "Simple Binary");
        EXPECT_EQ(choice->GetString(2), "--disabled--");
        EXPECT_EQ(choice->GetString(3), "--disabled--");
        EXPECT_EQ(choice->GetString(4), "Maya PDC");
        // Choosing an HDF5 type snaps back.
        main->mpCDataLoader->GetGrammer().SetDataType(3);
        d->HookFunc01(0, nullptr);
        EXPECT_EQ(main->mpCDataLoader->GetGrammer().GetDataType(), 0);
        // An .h5 file is refused with a message and opens nothing.
        std::ofstream(dir.File("a.h5")) << "whatever";
        EXPECT_FALSE(main->mpCDataLoader->OpenDataFileHDF5(wxString::FromUTF8(dir.File("a.h5").c_str())));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Boxes()[0].message.Contains("no HDF5 reader")) << boxes.Boxes()[0].message;
        EXPECT_EQ(main->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetStepCount(), 0);
        main->mpCFrameMain->Close(true);
        pump();
        delete main;
    }
    wx.End();
}
