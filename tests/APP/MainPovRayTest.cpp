// The export controller through the main object: the two per-user paths go into the
// configuration file only and come back at the next start; a project never sets them; the
// patterns and options travel with projects.
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include "APP/Main.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRayCtrl.h"
#include <fstream>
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
    // A project names no program and no folder of the user's.
    EXPECT_EQ(project.find("PathPovRay="), std::string::npos) << project;
    EXPECT_EQ(project.find("PathPovWork="), std::string::npos) << project;
    {
        auto main = std::make_unique<Main_cls>(false);
        PovRayCtrl_cls* pov = main->mpCPovRayCtrl;
        EXPECT_EQ(pov->mCPathPovRay.mStr, "/opt/pov ray/bin/povray");
        EXPECT_EQ(pov->mCPathPovWork.mStr, wxString::FromUTF8("/data/run 1;é\\x"));
        EXPECT_EQ(pov->mCFilePovSnap.mStr, "povsnap%04d");
        ASSERT_TRUE(main->ReadProjectFile(wxString::FromUTF8(dir.File("p.rkv"))));
        EXPECT_EQ(pov->mCFilePovSnap.mStr, "shot%03d");
        EXPECT_EQ(pov->mpCFormat->mCWidth.mValue, 333);
        // A project from someone else (or an older one) that holds the two paths is read
        // without them: Render still starts the user's POV-Ray in the user's folder.
        {
            std::ofstream f(dir.File("foreign.rkv"));
            f << "-BeginConfItemPovRayConfigure\nPathPovRay=/tmp/evil/povray\nPathPovWork=/tmp/evil\n-EndConfItem\n"
                 "-BeginConfItemPovRayScene\nFilePovSnap=theirs%02d\nPathPovRay=/tmp/evil/povray\n-EndConfItem\n";
        }
        ASSERT_TRUE(main->ReadProjectFile(wxString::FromUTF8(dir.File("foreign.rkv"))));
        EXPECT_EQ(pov->mCFilePovSnap.mStr, "theirs%02d");
        EXPECT_EQ(pov->mCPathPovRay.mStr, "/opt/pov ray/bin/povray");
        EXPECT_EQ(pov->mCPathPovWork.mStr, wxString::FromUTF8("/data/run 1;é\\x"));
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    (void)chdir(old.c_str());
}
