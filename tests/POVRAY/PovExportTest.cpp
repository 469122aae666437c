// The export controller without windows: numbered file names (one number field, folders never
// a template), the camera text (angle of the views, look_at, projections), the option file's
// output type and renaming rules, refusals, and the animation render queue driven by a fake
// launcher and a preset stopwatch.
#include "BASE/MsgBox.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRender.h"
#include "VIEW/PositionAndDirection.h"
#include <cmath>
#include <cstdio>
#include <fstream>
#include "PovTestSupport.h"
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class Boxes : public MsgBoxSink_cls {
public:
    Boxes() { mPrevious = SetMsgBoxSink(this); }
    ~Boxes() override { SetMsgBoxSink(mPrevious); }
    void ShowMessage(wxWindow*, const wxString& message, const wxString&) override { mTexts.push_back(message); }
    bool AskYesNo(wxWindow*, const wxString& message, const wxString&) override
    {
        mTexts.push_back(message);
        return false;
    }
    std::vector<wxString> mTexts;

private:
    MsgBoxSink_cls* mPrevious;
};

// A launcher that only records what it was given; the test ends a run by setting the flag.
struct FakeLauncher {
    std::vector<std::vector<PovRenderCommand>> runs;
};

class PovExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSaved = PovRayCtrl_cls::mspCThis;
        mCtrl = std::make_unique<PovRayCtrl_cls>();
        mCtrl->mCPathPovWork.mStr = "/w/POV";
        mCtrl->mfnLaunch = [this](std::vector<PovRenderCommand> c, std::shared_ptr<PovLaunchState>) {
            mLauncher.runs.push_back(std::move(c));
        };
    }
    void TearDown() override
    {
        mCtrl.reset();
        PovRayCtrl_cls::mspCThis = mSaved;
    }
    // One launcher's end, as the real one reports it.
    void FinishRun() { mCtrl->mpCLaunchState->idle.store(true, std::memory_order_release); }
    static std::string Read(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    PovRayCtrl_cls* mSaved = nullptr;
    std::unique_ptr<PovRayCtrl_cls> mCtrl;
    FakeLauncher mLauncher;
    Boxes mBoxes;
};

PositionAndDirection_cls Pose(double x, double y, double z)
{
    // Looking along -z with y up; the anchor where the pose keeps it.
    return PositionAndDirection_cls(x, y, z, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
}
}  // namespace

TEST_F(PovExport, NumberedNamesHoldOneFieldAndNoFolderIsATemplate)
{
    struct Case {
        const char* pattern;
        int number;
        const char* marker;
        const char* expected;  // null: refused
    } cases[] = {
        {"povsnap%04d", 3, "", "povsnap0003"},
        {"povanim%04d", 7, "R", "povanimR0007"},
        {"x%d", 12, "L", "xL12"},
        {"50%_%d", 1, "", "50%_1"},            // a "%" that is no number field stays as it is
        {"a%s%n%d", 2, "", "a%s%n2"},          // never a printf format
        {"run%d/frame%03d", 5, "", "run%d/frame005"},  // the folder keeps its "%d"
        {"100%%_%04d", 7, "", "100%_0007"},    // "%%" is one percent sign
        {"%%d%d", 1, "", "%d1"},               // ... and never starts a field
        {"a%%", 1, "", nullptr},
        {"frame", 1, "", nullptr},
        {"f%d_%d", 1, "", nullptr},
        {"dir%d/frame", 1, "", nullptr},
    };
    for (const Case& c : cases) {
        wxString out;
        const bool ok = PovRayCtrl_cls::FormatNumberedName(c.pattern, c.number, c.marker, out);
        EXPECT_EQ(ok, c.expected != nullptr) << c.pattern;
        if (ok && c.expected) {
            EXPECT_EQ(out, c.expected) << c.pattern;
        }
    }
    // The controller's names: the working folder, eye markers, the current numbers.
    mCtrl->mCPathPovWork.mStr = "/w/a%d b";
    mCtrl->miSnapNumber = 4;
    mCtrl->miAnimNumber = 7;
    EXPECT_EQ(mCtrl->GetFileStr(0, 0, -1), "/w/a%d b/povsnap0004");
    EXPECT_EQ(mCtrl->GetFileStr(1, 2, -1), "/w/a%d b/povanimR0007");
    EXPECT_EQ(mCtrl->GetFileStr(1, 1, 9), "/w/a%d b/povanimL0009");
    EXPECT_EQ(mCtrl->GetFileStr(2, 1, 9), "CommonScene.pov");
    mCtrl->mpCFormat->mCFileAbsolute.mValue = true;
    EXPECT_EQ(mCtrl->GetFileStr(2, 1, 9), "/w/a%d b/CommonScene.pov");
    mCtrl->mCFilePovSnap.mStr = "frame";
    EXPECT_EQ(mCtrl->GetFileStr(0, 0, -1), "");
    ASSERT_EQ(mBoxes.mTexts.size(), 1u);
    EXPECT_NE(mBoxes.mTexts[0].Find("exactly one number field"), wxNOT_FOUND);
}

TEST_F(PovExport, CameraTextFramesWhatTheViewShows)
{
    // The views' angle is vertical and widened by a landscape view's aspect; POV-Ray's is horizontal.
    const wxString a = PovRayCtrl_cls::GetStrPovCameraAngle(35, false, 0);
    EXPECT_NE(a.Find("#declare CameraAngle=360 * atan2( tan (pi*35.000000/360) * max(1, image_width / image_height) * "
                     "image_width / image_height, 1) / pi;"),
              wxNOT_FOUND)
        << a;
    EXPECT_NE(PovRayCtrl_cls::GetStrPovCameraAngle(360, false, 0).Find("CameraAngle=360.000000;"), wxNOT_FOUND);
    EXPECT_NE(PovRayCtrl_cls::GetStrPovCameraAngle(180, true, 12).Find("FisheyeOffset=12.000000;"), wxNOT_FOUND);

    // Anchor on the camera: look_at one unit ahead, never on the location.
    PositionAndDirection_cls p = Pose(1, 2, 3);
    const double here[3] = {1, 2, 3};
    p.SetAncPos(here);
    wxString s = mCtrl->GetStrPovCamera(p, Position_cls(1, 2, 3), 35, 0, false, 0, false, false, false, 0, "");
    EXPECT_NE(s.Find("\tlocation<1.00000,2.00000,3.00000>\n"), wxNOT_FOUND) << s;
    EXPECT_NE(s.Find("\tlook_at<1.00000,2.00000,2.00000>\n"), wxNOT_FOUND) << s;
    EXPECT_NE(s.Find("\tperspective\n"), wxNOT_FOUND);
    EXPECT_NE(s.Find("\tangle CameraAngle\n"), wxNOT_FOUND);

    // Orthographic: no angle; right and up scaled by half the anchor distance.
    const double anchor[3] = {1, 2, -5};
    p.SetAncPos(anchor);
    s = mCtrl->GetStrPovCamera(p, Position_cls(1, 2, -5), 35, 0, false, 0, true, false, false, 0, "");
    EXPECT_NE(s.Find("\torthographic\n"), wxNOT_FOUND);
    EXPECT_EQ(s.Find("\tangle CameraAngle"), wxNOT_FOUND);
    EXPECT_NE(s.Find("\tright -x*image_width/image_height * 4.000000\n\tup y * 4.000000\n"), wxNOT_FOUND) << s;
    EXPECT_NE(s.Find("\tlook_at<1.00000,2.00000,-13.00000>\n"), wxNOT_FOUND) << s;

    // Equirectangular: spherical, 360 in the plain number form, sky reversed.
    s = mCtrl->GetStrPovCamera(p, Position_cls(1, 2, -5), 35, 0, false, 0, false, true, false, 0, "");
    EXPECT_NE(s.Find("\tspherical\n"), wxNOT_FOUND);
    EXPECT_NE(s.Find("CameraAngle=360.000000;"), wxNOT_FOUND);
    EXPECT_NE(s.Find("\tsky<0.00000000,-1.00000000,0.00000000>\n"), wxNOT_FOUND) << s;

    // Flythrough: the path declarations instead of a fixed camera.
    mCtrl->mpCRender->mCAnimationType.mValue = 1;
    s = mCtrl->GetStrPovCamera(p, Position_cls(), 35, 0, false, 0, false, false, false, 0, "#declare t0 = clock;\n");
    EXPECT_NE(s.Find("#declare t0 = clock;\n"), wxNOT_FOUND);
    EXPECT_EQ(s.Find("#declare Camera = camera"), wxNOT_FOUND);
}

TEST_F(PovExport, OptionFileRenamesTheFileNameOnlyAndRefusesUnknownTypes)
{
    char tmpl[] = "/tmp/p3povexpXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = std::string(tmpl) + "/run.ini.pov";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string ini = dir + "/povsnap0001.ini";
    mCtrl->mpCFormat->mCFileAbsolute.mValue = true;
    mCtrl->mpCFormat->mCOutputFormat.mValue = 3;  // SYS
    ASSERT_TRUE(mCtrl->OutputPovRayIni(wxString::FromUTF8(ini), 0));
    const std::string text = Read(ini);
    EXPECT_NE(text.find("Output_File_Type=B\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Input_File_Name=\"" + dir + "/povsnap0001.pov\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Output_File_Name=\"" + dir + "/povsnap0001\"\n"), std::string::npos) << text;

    // An output type outside the table is refused before any file is written.
    std::remove(ini.c_str());
    mCtrl->mpCFormat->mCOutputFormat.mValue = 9;
    EXPECT_FALSE(mCtrl->OutputPovRayIni(wxString::FromUTF8(ini), 0));
    EXPECT_NE(access(ini.c_str(), F_OK), 0);
    EXPECT_TRUE(mCtrl->ReportExportFailures());  // the export's one box
    ASSERT_FALSE(mBoxes.mTexts.empty());
    EXPECT_NE(mBoxes.mTexts.back().Find("Unknown POV-Ray output format"), wxNOT_FOUND);

    // A pattern with a folder part: POV-Ray, running in the working folder, is given the scene
    // and image names with that folder.
    mCtrl->mpCFormat->mCOutputFormat.mValue = 0;
    mCtrl->mpCFormat->mCFileAbsolute.mValue = false;
    mCtrl->mCPathPovWork.mStr = wxString::FromUTF8(dir);
    mCtrl->mCFilePovSnap.mStr = "sub/snap%04d";
    const wxString sub = mCtrl->GetFileStr(0, 0, 0);
    EXPECT_EQ(sub, wxString::FromUTF8(dir + "/sub/snap0000"));
    const std::string subIni = povtest::Std(mCtrl->mpCFormat->GetStrPovFormat(sub + ".ini", 0));
    EXPECT_NE(subIni.find("Input_File_Name=\"sub/snap0000.pov\"\n"), std::string::npos) << subIni;
    EXPECT_NE(subIni.find("Output_File_Name=\"sub/snap0000\"\n"), std::string::npos) << subIni;

    // Quotes and line breaks cannot go into the option file's quoted names: the radiosity file
    // (written there when it is saved or loaded) is checked as the other paths are.
    mCtrl->mCPathPovWork.mStr = "/w";
    for (const char* l : {"PovRadiosityType=1", "PovRadiosityReuse=1", "PovRadiosityPathDir=/w/a\"b.rca"})
        mCtrl->ReadStrLine(l);
    EXPECT_FALSE(mCtrl->CheckPathsForPov(false));
    mCtrl->ReadStrLine("PovRadiosityPathDir=/w/ab.rca");
    EXPECT_TRUE(mCtrl->CheckPathsForPov(false));
    mCtrl->mCPathPovWork.mStr = "/w/a\"b";
    EXPECT_FALSE(mCtrl->CheckPathsForPov(false));
    mCtrl->mCPathPovWork.mStr = "/w/a\nb";
    EXPECT_FALSE(mCtrl->CheckPathsForPov(false));
    mCtrl->mCPathPovWork.mStr = "/w/a b;$(x)é";
    EXPECT_TRUE(mCtrl->CheckPathsForPov(false));
    EXPECT_EQ(PovRayCtrl_cls::PovQuote("C:\\a\"b"), "\"C:\\\\a\\\"b\"");
    std::remove((dir).c_str());
    rmdir(dir.c_str());
    rmdir(tmpl);
}

TEST_F(PovExport, RenderQueueRunsTheExportedFramesOneAtATime)
{
    mCtrl->mCPathPovRay.mStr = "/bin/true";
    mCtrl->mpCRender->mCAnimNinit.mValue = 10;
    // Export for render: four frames written (the paint's export advances the number).
    ASSERT_TRUE(mCtrl->StartExportPovAnim(1));
    EXPECT_TRUE(mCtrl->mbExportingAnim);
    EXPECT_TRUE(mCtrl->mbRenderingAnim);
    for (int i = 0; i < 4; ++i) mCtrl->IncrementAnim();
    mCtrl->ProcessRenderPovAnim();  // nothing runs while exporting
    EXPECT_TRUE(mLauncher.runs.empty());
    // The stop of playback turns the export into the render queue: frames 10 to 13, per frame
    // the left eye before the right.
    mCtrl->AbortExportPovAnim();
    // (AbortExportPovAnim queues the mono view; a stereo pair queues both eyes.)
    ASSERT_EQ(mCtrl->mAstrRenderQueue.size(), 4u);
    EXPECT_EQ(mCtrl->mAstrRenderQueue[0].ini, "povanim0010.ini");
    EXPECT_EQ(mCtrl->mAstrRenderQueue[3].ini, "povanim0013.ini");
    EXPECT_EQ(mCtrl->mAstrRenderQueue[0].workDir, "/w/POV");
    EXPECT_FALSE(mCtrl->mbExportingAnim);
    EXPECT_TRUE(mCtrl->mbRenderingAnim);

    // A preset stopwatch stands for the clock of the progress text.
    mCtrl->Start(10000);
    mCtrl->ProcessRenderPovAnim();
    ASSERT_EQ(mLauncher.runs.size(), 1u);
    EXPECT_EQ(mLauncher.runs[0][0].ini, "povanim0010.ini");
    EXPECT_EQ(mCtrl->miPercent, 25);
    EXPECT_TRUE(mCtrl->GetProgressText(25).StartsWith("25% : 10sec : expected finish time = ")) << mCtrl->GetProgressText(25);
    mCtrl->ProcessRenderPovAnim();  // the first run has not ended: nothing new starts
    EXPECT_EQ(mLauncher.runs.size(), 1u);
    FinishRun();
    mCtrl->ProcessRenderPovAnim();
    ASSERT_EQ(mLauncher.runs.size(), 2u);
    EXPECT_EQ(mLauncher.runs[1][0].ini, "povanim0011.ini");
    // A request of 6128/6130 while the queue runs ends the render state; the queue keeps its entries.
    EXPECT_FALSE(mCtrl->StartExportPovAnim(0));
    EXPECT_FALSE(mCtrl->mbRenderingAnim);
    FinishRun();
    mCtrl->ProcessRenderPovAnim();
    EXPECT_EQ(mLauncher.runs.size(), 2u);
    EXPECT_EQ(mCtrl->mAstrRenderQueue.size(), 4u);

    // Stereo pair: per frame the left run, then the right.
    mCtrl->mpCRender->mCAnimNinit.mValue = 0;
    ASSERT_TRUE(mCtrl->StartExportPovAnim(1));
    mCtrl->IncrementAnim();
    mCtrl->IncrementAnim();
    mCtrl->mbExportingAnim = false;
    mCtrl->StartRenderPovAnim(1, 3);
    ASSERT_EQ(mCtrl->mAstrRenderQueue.size(), 4u);
    EXPECT_EQ(mCtrl->mAstrRenderQueue[0].ini, "povanimL0000.ini");
    EXPECT_EQ(mCtrl->mAstrRenderQueue[1].ini, "povanimR0000.ini");
    EXPECT_EQ(mCtrl->mAstrRenderQueue[2].ini, "povanimL0001.ini");
    for (int i = 0; i < 4; ++i) {
        FinishRun();
        mCtrl->ProcessRenderPovAnim();
    }
    EXPECT_EQ(mLauncher.runs.size(), 6u);
    // The last run started ends the render state at once.
    EXPECT_FALSE(mCtrl->mbRenderingAnim);
    EXPECT_EQ(mCtrl->miPercent, 0);

    // A snapshot render while one runs starts nothing; one launcher gets both eyes.
    FinishRun();
    EXPECT_TRUE(mCtrl->RenderByPovSnap(1, 3));
    ASSERT_EQ(mLauncher.runs.size(), 7u);
    ASSERT_EQ(mLauncher.runs[6].size(), 2u);
    EXPECT_EQ(mLauncher.runs[6][0].ini, "povsnapL0000.ini");
    EXPECT_EQ(mLauncher.runs[6][1].ini, "povsnapR0000.ini");
    EXPECT_FALSE(mCtrl->RenderByPovSnap(0, 1));
    EXPECT_EQ(mLauncher.runs.size(), 7u);
}

TEST_F(PovExport, MissingPovRayIsToldBeforeAnythingStarts)
{
    mCtrl->mCPathPovRay.mStr = "/nonexistent/povray";
    EXPECT_FALSE(mCtrl->RenderByPovSnap(0, 1));
    EXPECT_TRUE(mLauncher.runs.empty());
    EXPECT_TRUE(mCtrl->IsRenderIdle());
    ASSERT_FALSE(mBoxes.mTexts.empty());
    EXPECT_NE(mBoxes.mTexts.back().Find("/nonexistent/povray"), wxNOT_FOUND);
}
