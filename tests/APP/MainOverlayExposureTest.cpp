// The main object's overlay, exposure and information components: their settings lines travel
// with the project file through the main object's own save and read.
#include "APP/Main.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include "VIEW/Exposure.h"
#include "VIEW/Information.h"
#include "VIEW/Overlay.h"
#include <gtest/gtest.h>
#include <unistd.h>

// Gives overlay and exposure settings chosen values, checks the project text built from them, then
// saves, resets both components and reads the file back, so the values checked last come from the
// file, not from memory.
TEST(MainOverlayExposure, SettingsTravelWithTheProjectFile)
{
    TempDataDir dir;
    char buffer[4096];
    const std::string old = getcwd(buffer, sizeof buffer) ? buffer : ".";
    // Comes before the main object is built, because that object looks for its configuration file
    // in the working folder.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    RecordingMsgBox boxes;
    {
        Main_cls main(false);
        ASSERT_NE(main.mpCOverlay, nullptr);
        ASSERT_NE(main.mpCExposure, nullptr);
        ASSERT_NE(main.mpCInformation, nullptr);
        main.mpCOverlay->ReadStrLine("OverLayLegendPos=0");
        // The trailing space belongs to the value: with time 3 the label must read "t of run 3",
        // not "t of run3".
        main.mpCOverlay->ReadStrLine("OverLayTimeTag=t of run ");
        main.mpCExposure->ReadStrLine("ExposureSaturation=-40");
        main.mpCInformation->SetIndex(12);
        wxString text = main.BuildProjectText(true);
        // The newlines on both sides make this match a whole line, so "OverLayLegendPos=01" would
        // fail.
        EXPECT_TRUE(text.Contains("\nOverLayLegendPos=0\n")) << text;
        EXPECT_TRUE(text.Contains("\nExposureSaturation=-40\n")) << text;
        // The information panel's settings last only while the program runs.
        EXPECT_FALSE(text.Contains("InformationIndex=")) << text;
        const wxString path = wxString::FromUTF8(dir.File("a.rkv"));
        ASSERT_TRUE(main.SaveProjectFile(path, true));
        main.mpCOverlay->SetToDefault();
        main.mpCExposure->SetToDefault();
        // Without a proven reset, a leftover -40 would let the check after reading pass.
        EXPECT_TRUE(main.mpCExposure->IsDefault());
        ASSERT_TRUE(main.ReadProjectFile(path));
        EXPECT_EQ(main.mpCOverlay->mCLegendPos.mValue, 0u);
        EXPECT_EQ(main.mpCOverlay->GetTimeText(3).ToStdString(), "t of run 3");
        EXPECT_EQ(main.mpCExposure->mCSaturation.mValue, -40);
        EXPECT_FALSE(main.mpCExposure->IsDefault());
    }
    // Checked after the block, so boxes raised while the main object is destroyed count too.
    EXPECT_TRUE(boxes.Boxes().empty());
    (void)chdir(old.c_str());
}
