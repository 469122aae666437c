// The main object without windows: registry getters, the project block order, reading back,
// the recent-projects rules, gzip projects and failed reads. Each test runs in a temp folder.
#include "APP/ClassProvider.h"
#include "APP/Main.h"
#include "APP/Preference.h"
#include "BASE/ThreadCommon.h"
#include "BASE/UseGZ.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/ThreadFileReader.h"
#include "DRAW/ShadowVolume.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include "POVRAY/PovRayCtrl.h"
#include "FILTER/FilterCtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRCCtrl.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
class MainNoWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
    }
    void TearDown() override
    {
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    wxString P(const char* name) const { return wxString::FromUTF8(mDir.File(name)); }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
};
}  // namespace

TEST(Registry, NoMainObjectGivesNullForTheGraphEditors)
{
    ClassProvider_cls provider;
    EXPECT_EQ(provider.GetPCGraphEditorCtrl(), nullptr);
    EXPECT_EQ(provider.GetPCGraphEditorDialogCtrl(), nullptr);
}

TEST_F(MainNoWindow, FilterControlsByEveryType)
{
    const int expected[17] = {-1, 0, 2, 1, 1, 1, 2, 0, 2, 1, 2, 0, 0, 2, 1, 0, -1};
    for (int type = -1; type <= 15; ++type) {
        FilterCtrl_cls* ctrl = GCClassProvider.GetPCFilterCtrlFromType(type);
        int want = expected[type + 1];
        EXPECT_EQ(ctrl, want < 0 ? nullptr : mMain->mpCFilterCtrl[want]) << type;
    }
    EXPECT_EQ(GCClassProvider.GetPCMain(), mMain.get());
    EXPECT_NE(GCClassProvider.GetPCGraphEditorCtrl(), nullptr);
    EXPECT_NE(GCClassProvider.GetPCShaderCtrl(), nullptr);
}

TEST_F(MainNoWindow, ProjectBlocksInFixedOrderAndReadBack)
{
    mMain->mpCFilterCtrl[1]->AddFilter(3, -1, nullptr, nullptr, nullptr, nullptr);
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(GCClassProvider.GetPCTimeCtrl(), time);
    time->miTimeMaxFrame = 250;
    time->miTimeWorkAreaMax = 240;
    time->mbTimeUseTimeRemap = true;  // adds the remap group after the settings block
    time->AddMarkerNative(0, 30);
    ShadowVolume_cls::msCShadowLength.mValue = 7.5f;
    // Camera and anchor keys, as the play row's key buttons set them.
    const double cameraAt[3] = {1, 2, 3}, anchorAt[3] = {-1, 0.5, 4};
    time->miFrame = 20;
    mMain->mpCCameraPath->translateGroup->SetKeyFrame(cameraAt, 3);
    mMain->mpCAnchorPath->translateGroup->SetKeyFrame(anchorAt, 3);
    mMain->mpCCameraPath->lookAnchor.mValue = true;
    const wxString cameraKeys = mMain->mpCCameraPath->translateGroup->Serialize();
    const wxString anchorKeys = mMain->mpCAnchorPath->translateGroup->Serialize();
    wxString text = mMain->BuildProjectText(true);
    const char* order[] = {"PREF_USE_FBO=", "-BeginConfItemTimeLine", "---TimeRemap",
                           "DownSizing=", "OverLayTimePos=",
                           "ExposureLevel=", "---CameraPath\nCameraGeometry=0\nFishEyeOffset=0.000000\nCareraLookAnchor=1\n-ParamGroup=Camera Translate",
                           "-ParamGroup=Camera Rotation", "-ParamGroup=Camera Property", "---AnchorPath\n-ParamGroup=Anchor Translate", "---AllLightSource\nLightNumber=2\n---LightSRC 0\n",
                           "---LightSRC 1\n", "---AllLightSourceEnd\n",
                           "--StereoGram\n", "-BeginConfItemPovRayScene",
                           "-BeginConfItemGraphEditorPanel", "-BeginConfItemPREF_MOUSE",
                           "-BeginConfItemPREF_PARAM", "-BeginConfItemGLCanvasStatic",
                           "ShadowColorUseColorCurve=", "ShadowType=", "-BeginConfItemShaderCtrl",
                           "---FilterCtrl0Begin", "---FilterCtrl1Begin", "---FilterCtrl2Begin"};
    int last = -1;
    for (const char* block : order) {
        int at = text.Find(block);
        EXPECT_GT(at, last) << block;
        last = at;
    }
    EXPECT_TRUE(text.EndsWith("---FilterCtrl2End\n"));
    EXPECT_EQ(text.Find("-ShortcutBegin"), wxNOT_FOUND);
    wxString config = mMain->BuildProjectText(false);
    EXPECT_TRUE(config.EndsWith("-ShortcutEnd\n"));
    EXPECT_EQ(config.Find("PREF_MOUSE"), wxNOT_FOUND);

    ASSERT_TRUE(mMain->SaveProjectFile(P("a.rkv"), true));
    mMain->ClearFilters();
    mMain->GetPCPreference()->mCZoom.mValue = 0;
    time->miTimeMaxFrame = 100;
    time->miTimeWorkAreaMax = 100;
    time->mbTimeUseTimeRemap = false;
    time->mvCMarkers.clear();
    ShadowVolume_cls::msCShadowLength.mValue = 20;
    for (SceneObj_cls* o : std::initializer_list<SceneObj_cls*>{mMain->mpCCameraPath, mMain->mpCAnchorPath})
        for (auto& p : o->translateGroup->mvCParam)
            p.mvKey.clear();
    mMain->mpCCameraPath->lookAnchor.mValue = false;
    ASSERT_TRUE(mMain->ReadProjectFile(P("a.rkv")));
    EXPECT_EQ(mMain->mpCCameraPath->translateGroup->Serialize(), cameraKeys);
    EXPECT_EQ(mMain->mpCAnchorPath->translateGroup->Serialize(), anchorKeys);
    EXPECT_TRUE(mMain->mpCCameraPath->lookAnchor.mValue);
    EXPECT_FLOAT_EQ(ShadowVolume_cls::msCShadowLength.mValue, 7.5f);  // the shadow settings come back
    EXPECT_EQ(mMain->mpCFilterCtrl[1]->GetCount(), 1);
    EXPECT_EQ(time->miTimeMaxFrame, 250);
    EXPECT_TRUE(time->mbTimeUseTimeRemap);
    ASSERT_EQ(time->mvCMarkers.size(), 1u);
    EXPECT_EQ(mMain->BuildProjectText(true), text);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(MainNoWindow, RecentListRules)
{
    mMain->SaveProjectFile(P("A.rkv"), true);
    mMain->SaveProjectFile(P("B.rkv"), true);
    mMain->SaveProjectFile(P("A.rkv"), true);
    EXPECT_EQ(mMain->mastrRecent[0], P("A.rkv"));
    EXPECT_EQ(mMain->mastrRecent[1], P("B.rkv"));
    EXPECT_TRUE(mMain->mastrRecent[2].empty());
    mMain->SaveProjectFile(P("sub-Pelistra3Configure.txt"), true);  // a configuration name
    EXPECT_EQ(mMain->mastrRecent[0], P("A.rkv"));
    for (int i = 0; i < 11; ++i)
        mMain->PushBackRecent(wxString::Format("p%d", i));
    EXPECT_EQ(mMain->mastrRecent[0], "p10");
    EXPECT_EQ(mMain->mastrRecent[9], "p1");

    mDir.Write("r1.txt", "one\n\n  \r\ntwo  \n");
    Main_cls* m = mMain.get();
    for (wxString& e : m->mastrRecent)
        e.clear();
    m->ReadRecentList(P("r1.txt"));
    EXPECT_EQ(m->mastrRecent[0], "one");
    EXPECT_EQ(m->mastrRecent[1], "two");
    EXPECT_TRUE(m->mastrRecent[2].empty());
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "path" + std::to_string(i) + "\n";
    mDir.Write("r2.txt", twelve);
    m->ReadRecentList(P("r2.txt"));
    EXPECT_EQ(m->mastrRecent[9], "path9");
    ASSERT_TRUE(m->SaveRecentFile(P("r3.txt")));
    EXPECT_EQ(mDir.Read("r3.txt").substr(0, 12), "path0\npath1\n");
}

TEST_F(MainNoWindow, FailedReadShowsMessageAndChangesNothing)
{
    wxString before = mMain->BuildProjectText(true);
    EXPECT_FALSE(mMain->ReadProjectFile(P("missing.rkv")));
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].message, "Read Configure Fails " + P("missing.rkv"));
    EXPECT_EQ(mBoxes.Boxes()[0].caption, "Warning");
    EXPECT_TRUE(mMain->mastrRecent[0].empty());
    EXPECT_EQ(mMain->BuildProjectText(true), before);
    // A missing configuration file is silent.
    EXPECT_FALSE(mMain->ReadProjectFile(P("Pelistra3Configure.txt")));
    EXPECT_EQ(mBoxes.Boxes().size(), 1u);
}

TEST_F(MainNoWindow, ToolGzipProjectsOpenAndSave)
{
    ASSERT_TRUE(mMain->SaveProjectFile(P("plain.rkv"), true));
    std::string cmd = "gzip -c '" + mDir.File("plain.rkv") + "' > '" + mDir.File("g.rkv.gz") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(mMain->ReadProjectFile(P("g.rkv.gz")));
    ASSERT_TRUE(mMain->SaveProjectFile(P("out.rkv.gz"), true));
    cmd = "gzip -dc '" + mDir.File("out.rkv.gz") + "' > '" + mDir.File("out.txt") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(mDir.Read("out.txt"), std::string(mMain->BuildProjectText(true).utf8_str()));
}

// Preferences reach the components that use them: a project's preference block (reader slots,
// gzip level of saves, the drawn snapshot's downsizing); the loose lines of the configuration
// file are written at quit but not read back (the reader slots keep their default), nor are a
// project's loose lines.
TEST_F(MainNoWindow, PreferencesReachTheirConsumers)
{
    mMain.reset();
    ThreadFileReader_cls::msIOThreadCount = 1;
    mDir.Write("Pelistra3Configure.txt", "PREF_USE_FBO=1\nPREF_IO_THREAD=3\n");
    mMain = std::make_unique<Main_cls>(false);
    EXPECT_EQ(ThreadFileReader_cls::msIOThreadCount.load(), 1);
    EXPECT_EQ(mMain->GetPCPreference()->mCIOThread.mValue, 1);
    EXPECT_GE(ThreadCommon_cls::msCPUCount, 1);

    // The loose line after the block is not read.
    mDir.Write("p.rkv", "-BeginConfItemPREF_PARAM\nPREF_GZ_QUALITY=1\nPREF_DOWNSIZE_TYPE=1\n"
                        "PREF_IO_THREAD=3\n-EndConfItem\nPREF_IO_THREAD=4\n");
    ASSERT_TRUE(mMain->ReadProjectFile(P("p.rkv")));
    EXPECT_EQ(ThreadFileReader_cls::msIOThreadCount.load(), 3);
    EXPECT_EQ(UseGZ_cls::GetGZLevel(), 1);
    EXPECT_EQ(SnapData_cls::msPrefDownsizeType.load(), 1);
    ASSERT_TRUE(mMain->SaveProjectFile(P("out.rkv.gz"), true));
    std::string gz = mDir.Read("out.rkv.gz");
    ASSERT_GT(gz.size(), 10u);
    EXPECT_EQ(gz[8], 4);  // gzip's flag byte for the fastest level

    mMain->GetPCPreference()->mCIOThread.mValue = 2;
    EXPECT_TRUE(mMain->QuitProcess());
    mMain.reset();
    ThreadFileReader_cls::msIOThreadCount = 1;
    EXPECT_NE(mDir.Read("Pelistra3Configure.txt").find("PREF_IO_THREAD=2\n"), std::string::npos);
    mMain = std::make_unique<Main_cls>(false);
    EXPECT_EQ(ThreadFileReader_cls::msIOThreadCount.load(), 1);
    EXPECT_EQ(UseGZ_cls::GetGZLevel(), 9);  // a new start has the default again
    EXPECT_EQ(SnapData_cls::msPrefDownsizeType.load(), 0);
    ThreadFileReader_cls::msIOThreadCount = 1;
}

// The clock's hooks reach the main object's parameter groups: frames holding keys are marked for
// the next/previous-key jumps, and a change of scene length rescales the keys.
TEST_F(MainNoWindow, ClockKeyMarksAndKeyRemapReachTheGroups)
{
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    ASSERT_NE(time, nullptr);
    ParamGroup_cls* remap = time->GetPCRemapGroup();
    ASSERT_NE(remap, nullptr);
    time->miTimeMaxFrame = 100;
    Parameters_cls::SetFrameNumber(100, time->miTimeAnimInterp);
    remap->SetTimeDependent(true);
    std::vector<double> key(16, 0.3);
    remap->SetKeyFrame(key.data(), true, 0.5, -1);
    time->UpdateSnippingTag();
    time->miFrame = 0;
    EXPECT_EQ(time->GetSnipNext(), 50);
    time->miFrame = 90;
    EXPECT_EQ(time->GetSnipPrev(), 50);

    time->RemapParameterKeys(0.5);  // the scene became twice as long: keys keep their frames
    time->UpdateSnippingTag();
    time->miFrame = 0;
    EXPECT_EQ(time->GetSnipNext(), 25);
}

// More than 10000 files: one rule, one message (the sequence's), and the scene takes the files kept.
TEST_F(MainNoWindow, MoreFilesThanSnapshotSlotsGiveOneMessage)
{
    mMain->mpCTimeCtrl->miTimeMaxFrame = 20000;
    mMain->mpCDataLoader->mReadAsSequence = 1;
    mMain->OpenDataFile("EmptyFile");
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Max file sequence number is 10000")) << boxes[0].message;
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 10000);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 9999);
    mMain->CloseData();
}

namespace {
// The light keys of one light as a project holds them (name "LightSRC" and the index in front).
wxString LightKeys(int i, int type, bool shadow)
{
    return wxString::Format("LightSRC%dType=%d\nLightSRC%dCastShadow=%d\n", i, type, i, shadow ? 1 : 0);
}
}  // namespace

TEST_F(MainNoWindow, LightSetRoundTripsThroughTheProject)
{
    LightSRCCtrl_cls* set = mMain->mpCLightSRCCtrl;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(GCClassProvider.GetPCLightsSRCCtrl(), set);
    EXPECT_EQ(LightSRCCtrl_cls::mspCInstance, set);
    // The fresh set: two parallel lights facing the origin from opposite sides, both casting.
    EXPECT_EQ(set->GetLightNumber(), 2);
    EXPECT_EQ(set->GetNumberLightWithShadow(), 2);
    float pos[4], angles[2];
    set->GetLightInfo(0, pos, angles, 0, 0, true);
    EXPECT_NEAR(pos[0], 0.5, 1e-4);
    EXPECT_NEAR(pos[1], 0.5, 1e-4);
    EXPECT_NEAR(pos[2], std::sqrt(0.5), 1e-4);
    EXPECT_EQ(pos[3], 0);
    EXPECT_NEAR(angles[0], 225, 1e-2);
    EXPECT_NEAR(angles[1], 45, 1e-2);
    set->GetLightInfo(0, pos, angles, 1, 0, false);
    EXPECT_NEAR(pos[2], -2.82842712, 1e-5);
    EXPECT_EQ(pos[3], 1);
    EXPECT_NEAR(set->lights[1]->GetStrength(0), 0.1, 1e-9);

    // Three lights, the third a spot without shadow, keyed at two frames.
    set->lightNumber.mValue = 3;
    LightSRC_cls* spot = set->lights[2];
    spot->type.mValue = LightSRC_cls::SPOT_LIGHT;
    spot->castShadow.mValue = false;
    spot->spotAngle.mValue = 20;
    spot->fade.mValue = 2;
    spot->fadeDistance.mValue = 4;
    const double at[3] = {1, -2, 3}, strength = 0.25;
    mMain->mpCTimeCtrl->miFrame = 10;
    spot->translateGroup->SetKeyFrame(at, 3);
    spot->strengthGroup->SetKeyFrame(&strength, 1);
    set->lights[1]->enable.mValue = false;
    EXPECT_EQ(set->GetNumberLightWithShadow(), 1);
    EXPECT_EQ(set->GetNumberLightEnabled(), 2);
    const wxString spotKeys = spot->translateGroup->Serialize() + spot->strengthGroup->Serialize();
    const wxString text = mMain->BuildProjectText(true);
    EXPECT_NE(text.Find("\nLightSRC2Type=1\n"), wxNOT_FOUND);
    EXPECT_NE(text.Find("\nLightSRC2CastShadow=0\n"), wxNOT_FOUND);
    EXPECT_NE(text.Find("LightSRC2SpotAngle=20\n"), wxNOT_FOUND);
    ASSERT_TRUE(mMain->SaveProjectFile(P("lights.rkv"), true));

    // Forget it all, then read it back through the main object.
    spot->type.mValue = 3;
    spot->castShadow.mValue = true;
    spot->spotAngle.mValue = 35;
    spot->fade.mValue = 0;
    for (auto* g : {spot->translateGroup, spot->strengthGroup})
        for (auto& p : g->mvCParam)
            p.mvKey.clear();
    set->lights[1]->enable.mValue = true;
    set->lightNumber.mValue = 2;
    ASSERT_TRUE(mMain->ReadProjectFile(P("lights.rkv")));
    EXPECT_EQ(set->GetLightNumber(), 3);
    EXPECT_EQ(spot->type.mValue, LightSRC_cls::SPOT_LIGHT);
    EXPECT_FALSE(spot->castShadow.mValue);
    EXPECT_EQ(spot->spotAngle.mValue, 20);
    EXPECT_EQ(spot->fade.mValue, 2);
    EXPECT_FLOAT_EQ(spot->fadeDistance.mValue, 4);
    EXPECT_FALSE(set->lights[1]->enable.mValue);
    EXPECT_EQ(spot->translateGroup->Serialize() + spot->strengthGroup->Serialize(), spotKeys);
    EXPECT_NEAR(spot->GetStrength(-1), 0.25, 1e-9);
    EXPECT_NEAR(spot->scaleGroup->mvCParam[0].GetInterpolatedValue(-1, -1, false), 0.05, 1e-9);  // kept through the block
    EXPECT_EQ(mMain->BuildProjectText(true), text);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(MainNoWindow, LightSectionsOldEmptyRenumberedAndBroken)
{
    LightSRCCtrl_cls* set = mMain->mpCLightSRCCtrl;
    struct Case {
        const char* name;
        wxString section;
        int lights;               // in use afterwards
        int types[3];             // of lights 0 ... 2
        bool shadow0;
        bool message;
    } cases[] = {
        {"older project, empty block", "-BeginConfItemAllLightSource\n-EndConfItem\n", 2, {3, 3, 3}, true, false},
        {"blocks numbered 4, 5, 6 fill 0, 1, 2",
         "---AllLightSource\nLightNumber=3\n---LightSRC 4\n" + LightKeys(0, 0, false) + "--LightSRCEnd\n---LightSRC 5\n" +
             LightKeys(1, 1, true) + "--LightSRCEnd\n---LightSRC 6\n" + LightKeys(2, 2, true) +
             "--LightSRCEnd\n---AllLightSourceEnd\n",
         3, {0, 1, 2}, false, false},
        {"more lights than the set holds", "---AllLightSource\nLightNumber=12\n---AllLightSourceEnd\n", 7, {3, 3, 3}, true,
         true},
        {"negative count", "---AllLightSource\nLightNumber=-4\n---AllLightSourceEnd\n", 0, {3, 3, 3}, true, true},
        {"cut off inside a light", "---AllLightSource\nLightNumber=1\n---LightSRC 0\n" + LightKeys(0, 1, false) +
                                       "-ParamGroup=LightSRC0 Translate\n",
         1, {1, 3, 3}, false, true},
    };
    for (const Case& c : cases) {
        for (LightSRC_cls* l : set->lights) {
            l->type.mValue = 3;
            l->castShadow.mValue = true;
        }
        set->lightNumber.mValue = 2;
        const size_t boxes = mBoxes.Boxes().size();
        mMain->ReadProjectText("-BeginConfItemTimeLine\n-EndConfItem\n" + c.section);
        EXPECT_EQ(set->GetLightNumber(), c.lights) << c.name;
        EXPECT_EQ(set->lightNumber.mValue, c.lights) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(set->lights[i]->type.mValue, c.types[i]) << c.name << " light " << i;
        EXPECT_EQ(set->lights[0]->castShadow.mValue, c.shadow0) << c.name;
        // A broken section says so (its cut-off group may add its own line); a sound one is silent.
        if (c.message)
            EXPECT_GT(mBoxes.Boxes().size(), boxes) << c.name;
        else
            EXPECT_EQ(mBoxes.Boxes().size(), boxes) << c.name;
        EXPECT_TRUE(set->mSelectedLight < std::max(c.lights, 1)) << c.name;
    }
}

// "Shininess=" is an integer exponent: the project writes it so, and an older project's
// "10.000000" form still reads as that number.
TEST_F(MainNoWindow, ShininessIsAnIntegerAndTheOlderDecimalFormReads)
{
    GLAttribute_cls* a = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLAttribute(0);
    ASSERT_NE(a, nullptr);
    const wxString key = a->mCShininess.mKey;
    ASSERT_TRUE(key.EndsWith("Shininess="));
    wxString text = mMain->BuildProjectText(true);
    ASSERT_TRUE(text.Contains("\n" + key + "10\n")) << "written as an integer";
    text.Replace("\n" + key + "10\n", "\n" + key + "7.000000\n");
    mMain->ReadProjectText(text);
    EXPECT_EQ(a->mCShininess.mValue, 7);
    EXPECT_TRUE(mMain->BuildProjectText(true).Contains("\n" + key + "7\n"));
}

// A particle type's material reaches the program through the project: its keys are read under
// the type's prefix, its curves are written with the type, the texture file follows the scene
// clock through its image sequence, and the POV-Ray particle macros carry its text.
TEST_F(MainNoWindow, MaterialOfAParticleTypeThroughTheProject)
{
    GLAttribute_cls* a = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLAttribute(0);
    ASSERT_NE(a, nullptr);
    const wxString p = a->mStrPrefix;
    wxString text = mMain->BuildProjectText(true);
    for (const char* key : {"GasShader=0", "TexFormat0=Texture/ParticleA.png", "Shininess=10", "IOR=1.000000",
                            "TextureWrap0", "NormalScale1=1.000000", "Custom1ConstantColor=1.000000 0.500000 1.000000 1.000000",
                            "EmissionUseColorCurve=0"})
        ASSERT_TRUE(text.Contains("\n" + p + key + "\n")) << key;
    // Decimals on "Shininess=" as older projects wrote it, and material values of our own.
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"Shininess=10", "Shininess=12.000000"},
                                   {"IOR=1.000000", "IOR=1.5"}, {"NormalPattern0=0", "NormalPattern0=3"},
                                   {"ReflectType=0", "ReflectType=1"}, {"UseImgSeq=0", "UseImgSeq=1"},
                                   {"TexFormat0=Texture/ParticleA.png", "TexFormat0=tex%04d.png"}})
        ASSERT_TRUE(text.Replace("\n" + p + from + "\n", "\n" + p + to + "\n")) << from;
    ASSERT_TRUE(text.Replace("\n" + p + "Custom2ConstantColor=1.000000 1.000000 0.500000 1.000000\n",
                             "\n" + p + "Custom2ConstantColor=0.250000 1.000000 0.500000 1.000000\n"));
    mMain->ReadProjectText(text);
    const SceneObjTexture_cls& m = a->mCMaterial;
    EXPECT_EQ(m.mCShininess.mValue, 12);
    EXPECT_FLOAT_EQ(m.mCIOR.mValue, 1.5f);
    EXPECT_FLOAT_EQ(m.GetCustomColor(2)[0], 0.25f);
    const wxString again = mMain->BuildProjectText(true);
    for (const char* key : {"Shininess=12", "IOR=1.500000", "NormalPattern0=3", "UseImgSeq=1",
                            "Custom2ConstantColor=0.250000 1.000000 0.500000 1.000000"})
        EXPECT_TRUE(again.Contains("\n" + p + key + "\n")) << key;

    // The image of the clock's frame (the test runs in its own folder).
    for (int i = 0; i < 6; ++i)
        mDir.Write(wxString::Format("tex%04d.png", i).ToStdString(), "x");
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    clock->miFrame = 4;
    clock->miInterpStep = 0;
    EXPECT_EQ(a->mCMaterial.GetStrTexFile(0, -1), wxString::Format("tex%04d.png", clock->GetOffsetForImgSeq(-1, -1)));
    EXPECT_EQ(a->mCMaterial.GetStrTexFile(0, -1), "tex0004.png");

    // The POV-Ray macros of the controller the main object owns.
    PovRayCtrl_cls* pov = GCClassProvider.GetPCPovRayCtrl();
    ASSERT_NE(pov, nullptr);
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_SPHERE;
    GLAttribute_cls* attrs[4];
    for (int t = 0; t < 4; ++t)
        attrs[t] = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLAttribute(t);
    wxString macros;
    pov->GetStrPovParticleMacros(macros, 0.0, attrs);
    const size_t sp0 = macros.find("#macro SP0");
    ASSERT_NE(sp0, wxString::npos) << macros;
    const wxString sp = macros.Mid(sp0, macros.find("#end", sp0) - sp0);
    for (const char* piece : {" reflection{0.200000,0.500000}", "\t\tbumps 0.300000 scale <1.0000,1.0000,1.0000> }",
                              "\tinterior {\n ior 1.500000\t}\n"})
        EXPECT_TRUE(sp.Contains(piece)) << piece << "\n" << sp;
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A project in the forms other editors leave it in: a byte-order mark, CR LF and CR CR LF line
// ends, blank lines between every line and in runs of 2 MiB. Each reads as the plain text does,
// its first block (the loader's) included, with no box.
TEST_F(MainNoWindow, ByteOrderMarkCrCrLfAndBlankLinesReadAsThePlainText)
{
    const std::string plain = "-BeginConfItemDataLoader\nSearchLimit=5\nLoaderPostProcessString=return 2\n-EndConfItem\n"
                              "-BeginConfItemTimeLine\nTimeMaxFrame=77\n-EndConfItem\n";
    auto replaced = [](std::string text, const std::string& lineEnd) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? lineEnd : std::string(1, c);
        return out;
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"plain", plain},
        {"byte-order mark", "\xEF\xBB\xBF" + plain},
        {"CR LF", replaced(plain, "\r\n")},
        {"CR CR LF", replaced(plain, "\r\r\n")},
        {"mark and CR CR CR LF", "\xEF\xBB\xBF" + replaced(plain, "\r\r\r\n")},
        {"blank lines between", replaced(plain, "\n\n\n")},
        {"2 MiB of blank lines first", std::string(size_t(2) << 20, '\n') + plain},
        {"2 MiB of blank lines in a block",
         "-BeginConfItemDataLoader\n" + std::string(size_t(2) << 20, '\n') + plain.substr(25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mMain->mpCDataLoader->mSearchLimit = 0;
        mMain->mpCDataLoader->mPostProcessString = "return";
        mMain->mpCTimeCtrl->miTimeMaxFrame = 10;
        mBoxes.Clear();
        mDir.Write("p.rkv", c.text);
        ASSERT_TRUE(mMain->ReadProjectFile(P("p.rkv")));
        EXPECT_EQ(mMain->mpCDataLoader->mSearchLimit, 5u);
        EXPECT_EQ(mMain->mpCDataLoader->mPostProcessString, "return 2");
        EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 77);
        EXPECT_TRUE(mBoxes.Boxes().empty());
    }
}

// A block the program cannot read (a tag no part knows, a block the file ends in before its end
// line) is named, with its line, in one box that names the project; the rest is read. An empty
// block of an unknown tag (a reader this build lacks) loses nothing and is not named.
TEST_F(MainNoWindow, BlocksThatCannotBeReadAreNamedWithTheProject)
{
    mMain->mpCDataLoader->mSearchLimit = 0;
    mDir.Write("p.rkv", "-BeginConfItemDataLoaderX\nSearchLimit=9\n-EndConfItem\n\n"
                        "-BeginConfItemDataLoader\nSearchLimit=5\n-EndConfItem\n"
                        "-BeginConfItem\n-EndConfItem\n-BeginConfItemNoReaderHere\n\n-EndConfItem\n"
                        "-BeginConfItemTimeLine\nTimeMaxFrame=77\n");
    ASSERT_TRUE(mMain->ReadProjectFile(P("p.rkv")));
    EXPECT_EQ(mMain->mpCDataLoader->mSearchLimit, 5u);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 77);
    const auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains(P("p.rkv"))) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("line 1: the block \"-BeginConfItemDataLoaderX\" belongs to no part"))
        << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("line 13: the block \"-BeginConfItemTimeLine\" has no \"-EndConfItem\""))
        << boxes[0].message;
    EXPECT_FALSE(boxes[0].message.Contains("line 8")) << boxes[0].message;
    EXPECT_FALSE(boxes[0].message.Contains("NoReaderHere")) << boxes[0].message;
}

// A string setting that ends in CRs is saved so that it reads back exactly, through the file.
TEST_F(MainNoWindow, AStringValueEndingInCarriageReturnsRoundTrips)
{
    for (const char* value : {"abc\r", "abc\r\r", "a\rb", "\r", "x\\r"}) {
        SCOPED_TRACE(value);
        mMain->mpCDataLoader->mPostProcessString = value;
        ASSERT_TRUE(mMain->SaveProjectFile(P("s.rkv"), true));
        mMain->mpCDataLoader->mPostProcessString = "return";
        ASSERT_TRUE(mMain->ReadProjectFile(P("s.rkv")));
        EXPECT_EQ(mMain->mpCDataLoader->mPostProcessString, value);
        ASSERT_TRUE(mMain->SaveProjectFile(P("t.rkv"), true));
        EXPECT_EQ(TempDataDir::ReadFile(mDir.File("t.rkv")), TempDataDir::ReadFile(mDir.File("s.rkv")));
    }
}

// The plain build opens a project of pelistra3-hdf5: its HDF5 settings are said in one line (no
// list of unread blocks), the rest is read, and a save writes the block back as it was; a project
// without them saves the plain build's own empty block again.
TEST_F(MainNoWindow, HDF5SettingsOfTheOtherBuildAreKeptAndSaidInOneLine)
{
    std::string text = TempDataDir::ReadFile(std::string(P3_SOURCE_DIR) + "/Example/Disc.rkv");
    const std::string empty = "-BeginConfItem\n-EndConfItem\n";
    const size_t at = text.find(empty);
    ASSERT_NE(at, std::string::npos);
    const std::string block = "-BeginConfItemReadHDF5\nReadHDF5TagXYZ=coords\nReadHDF5TagID=atom_id\n-EndConfItem\n";
    mDir.Write("hdf5.rkv", text.substr(0, at) + block + text.substr(at + empty.size()) +
                               "-BeginConfItemTimeLine\nTimeMaxFrame=77\n-EndConfItem\n");
    ASSERT_TRUE(mMain->ReadProjectFile(P("hdf5.rkv")));
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 77);
    // Boxes about the settings (the example's data is not in this folder, which is said apart).
    const auto settingsBoxes = [&] {
        std::vector<wxString> out;
        for (const RecordedBox& b : mBoxes.Boxes())
            if (!b.message.Contains("data file"))
                out.push_back(b.message);
        return out;
    };
    auto boxes = settingsBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], P("hdf5.rkv") + ": the project's HDF5 settings need pelistra3-hdf5 (kept, and saved with it).");

    ASSERT_TRUE(mMain->SaveProjectFile(P("again.rkv"), true));
    const std::string saved = mDir.Read("again.rkv");
    EXPECT_NE(saved.find(block), std::string::npos) << saved.substr(0, 2000);
    EXPECT_EQ(saved.find(empty), std::string::npos);

    // What was saved opens the same way; the example project then brings no such block along.
    mBoxes.Clear();
    ASSERT_TRUE(mMain->ReadProjectFile(P("again.rkv")));
    EXPECT_EQ(settingsBoxes().size(), 1u);
    mBoxes.Clear();
    ASSERT_TRUE(mMain->ReadProjectFile(wxString::FromUTF8(P3_SOURCE_DIR) + "/Example/Disc.rkv"));
    EXPECT_TRUE(settingsBoxes().empty());
    ASSERT_TRUE(mMain->SaveProjectFile(P("plain.rkv"), true));
    const std::string plain = mDir.Read("plain.rkv");
    EXPECT_EQ(plain.find("ReadHDF5"), std::string::npos);
    EXPECT_NE(plain.find(empty), std::string::npos);
}

namespace {
long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(key), key) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

// A gzip project of the example and ~60 MiB of empty blocks no component knows reads through
// the main object as File > Open reads it within 3 times the CPU and 1.5 times the added peak
// memory of the same bytes as blank lines, and says the block once, with its count.
TEST_F(MainNoWindow, MillionsOfUnknownBlocksReadLikeBlankLines)
{
    // The peak resident size must follow what is held: large blocks from their own mappings.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    const std::string example = TempDataDir::ReadFile(std::string(P3_SOURCE_DIR) + "/Example/Disc.rkv");
    const std::string unit = "-BeginConfItemZZ\n-EndConfItemX\n";
    const size_t fill = size_t(60) << 20;
    std::string blocks = example, blanks = example;
    blocks.reserve(example.size() + fill + unit.size());
    while (blocks.size() < example.size() + fill)
        blocks += unit;
    blanks.append(blocks.size() - example.size(), '\n');
    ASSERT_EQ(blocks.size(), blanks.size());
    ASSERT_TRUE(UseGZ_cls::SaveMemoryToGZ(P("blocks.rkv.gz"), blocks.data(), static_cast<long long>(blocks.size())));
    ASSERT_TRUE(UseGZ_cls::SaveMemoryToGZ(P("blanks.rkv.gz"), blanks.data(), static_cast<long long>(blanks.size())));
    const size_t count = (blocks.size() - example.size()) / unit.size();
    blocks = std::string();
    blanks = std::string();

    struct Cost {
        double cpu;
        double peakMb;
    };
    const auto open = [&](const char* name) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const long before = StatusKb("VmRSS:");
        const double cpu0 = ProcessCpuSeconds();
        EXPECT_TRUE(mMain->ReadProjectFile(P(name))) << name;
        const Cost c{ProcessCpuSeconds() - cpu0, double(StatusKb("VmHWM:") - before) / 1024.0};
        std::printf("%s: %.3f s CPU, %.1f MB peak\n", name, c.cpu, c.peakMb);
        return c;
    };
    const Cost blank = open("blanks.rkv.gz");
    const size_t blankBoxes = mBoxes.Boxes().size();  // the example's data is not in this folder
    mBoxes.Clear();
    const Cost unknown = open("blocks.rkv.gz");
    EXPECT_LE(unknown.cpu, 3.0 * blank.cpu + 0.05);
    EXPECT_LE(unknown.peakMb, 1.5 * blank.peakMb + 4.0);
    const auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), blankBoxes + 1);
    const wxString head = wxString::Format("line %zu: the block \"-BeginConfItemZZ\" belongs to no part of the program "
                                           "(and %zu more times)",
                                           size_t(std::count(example.begin(), example.end(), '\n')) + 1, count - 1);
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [&](const RecordedBox& b) { return b.message.Contains(head); }), 1)
        << boxes.back().message;
}

// Lines outside every block that begin with a key: a key no component reads there is passed over
// however often it comes, while one that a component reads there is read every time it comes,
// a refused value and the values after it included, and blocks after them are read.
TEST_F(MainNoWindow, RepeatedKeyLinesOutsideBlocksReadAsEachComes)
{
    std::string text = TempDataDir::ReadFile(std::string(P3_SOURCE_DIR) + "/Example/Disc.rkv");
    for (int i = 0; i < 20000; ++i)
        text += "LoaderPostProcessString=" + std::to_string(i) + "\n";
    text += "DownSizing=x\nDownSizing=4\n";
    for (int i = 0; i < 1000; ++i)
        text += "DownSizing=" + std::to_string(5 + i % 3) + "\n";
    text += "Classify=0\nDownSizing=x\nDownSizing=9\n";
    text += "-BeginConfItemDataLoader\nSearchLimit=2\nLoaderPostProcessString=return 5\n-EndConfItem\n";
    mDir.Write("keys.rkv", text);
    mMain->mpCDrawOption->mCClassify.mValue = 1;
    ASSERT_TRUE(mMain->ReadProjectFile(P("keys.rkv")));
    EXPECT_EQ(mMain->mpCDrawOption->GetDownSizing(), 9);
    EXPECT_EQ(mMain->mpCDrawOption->GetClassify(), 0);
    EXPECT_EQ(mMain->mpCDataLoader->mSearchLimit, 2u);
    EXPECT_EQ(mMain->mpCDataLoader->mPostProcessString, "return 5");
}
