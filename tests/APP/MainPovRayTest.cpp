// The export controller through the main object: the two per-user paths go into the
// configuration file and come back at the next start; the patterns and options travel with projects.
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include "APP/Main.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRayCtrl.h"
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

TEST(MainPovRay, PathsRoundTripInTheConfigurationAndTheRestInTheProject)
{
    TempDataDir dir;
    char buffer[4096];
    const std::string old = getcwd(buffer, sizeof buffer) ? buffer : ".";
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    RecordingMsgBox boxes;
    {
        auto main = std::make_unique<Main_cls>(false);
        PovRayCtrl_cls* pov = main->mpCPovRayCtrl;
        pov->mCPathPovRay.mStr = "/opt/pov ray/bin/povray";
        pov->mCPathPovWork.mStr = wxString::FromUTF8("/data/run 1;é\\x");
        pov->mCFilePovSnap.mStr = "shot%03d";
        pov->mpCFormat->mCWidth.mValue = 333;
        ASSERT_TRUE(main->SaveProjectFile(wxString::FromUTF8(dir.File("p.rkv")), true));
        ASSERT_TRUE(main->QuitProcess());
    }
    const std::string config = dir.Read("Pelistra3Configure.txt");
    EXPECT_NE(config.find("PathPovRay=/opt/pov ray/bin/povray\n"), std::string::npos) << config;
    EXPECT_NE(config.find("PathPovWork=/data/run 1;é\\\\x\n"), std::string::npos) << config;
    EXPECT_EQ(config.find("FilePovSnap="), std::string::npos);
    const std::string project = dir.Read("p.rkv");
    EXPECT_NE(project.find("FilePovSnap=shot%03d\n"), std::string::npos);
    {
        auto main = std::make_unique<Main_cls>(false);
        PovRayCtrl_cls* pov = main->mpCPovRayCtrl;
        EXPECT_EQ(pov->mCPathPovRay.mStr, "/opt/pov ray/bin/povray");
        EXPECT_EQ(pov->mCPathPovWork.mStr, wxString::FromUTF8("/data/run 1;é\\x"));
        EXPECT_EQ(pov->mCFilePovSnap.mStr, "povsnap%04d");
        ASSERT_TRUE(main->ReadProjectFile(wxString::FromUTF8(dir.File("p.rkv"))));
        EXPECT_EQ(pov->mCFilePovSnap.mStr, "shot%03d");
        EXPECT_EQ(pov->mpCFormat->mCWidth.mValue, 333);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    (void)chdir(old.c_str());
}
