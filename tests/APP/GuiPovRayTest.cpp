// The Pov-Ray menu of the real main window (under Xvfb) on the example project: a frame exported
// and rendered by the installed POV-Ray covers the pixels of view 0's own picture; an animation
// over four frames is exported and rendered in order; the camera path on the clipboard parses;
// the dialog's fields and buttons drive the same commands.
#include "ChildProcess.h"
#include "MainWindowHarness.h"
#include "PointerInput.h"
#include "RecordingMsgBox.h"
#include "WIDGET/FileDialogEX.h"
#include "../POVRAY/PovTestSupport.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "DRAW/GLDrawBillboard.h"
#include "PDATA/SnapData.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterGUI.h"
#include "PanelInput.h"
#include "FILTER/FilterTypes.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "PARAM/ParamGroup.h"
#include "SCENE/LightSRCCtrl.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "POVRAY/PovFocalBlur.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovPhotons.h"
#include "POVRAY/PovRadiosity.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRayGUI.h"
#include "POVRAY/PovRender.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Overlay.h"
#include "PaintWait.h"
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/splitter.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include "SnapshotWait.h"
#include "GtkDialogDriver.h"  // last: Xlib's macros clash with the headers above

namespace {
bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

class GuiPovRay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.Begin({{"GL", false}, {"ICONS", false}, {"Example", false}}));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        mMain = mHarness.StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        mPov = mMain->mpCPovRayCtrl;
        ASSERT_NE(mPov, nullptr);
        mDialog = dynamic_cast<PovRayGUI_cls*>(mPov->mpCDialog);
        ASSERT_NE(mDialog, nullptr);
        // A working folder whose name a shell would act on.
        mWork = mHarness.mDir.File("POV out;$(touch PWNED) é");
        std::filesystem::create_directory(mWork);
        mDialog->mpCPathWork->SetValue(wxString::FromUTF8(mWork));
    }
    void TearDown() override { mHarness.End(); }
    void Pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; i += 10) {
            mHarness.Pump();
            wxMilliSleep(5);
        }
    }
    MainGLCanvas_cls* View0() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    void Paint(MainGLCanvas_cls* v)
    {
        ASSERT_TRUE(PaintAndWait(v, [this] { Pump(2); })) << "the view did not paint";
    }
    void OpenExample()
    {
        ASSERT_TRUE(mMain->ReadProjectFile("Example/Disc.rkv"));
        mMain->UpdateGUIItems();
        MainGLCanvas_cls* v = View0();
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        v->mCShowNavigator.mValue = false;
        v->mCShowMessage.mValue = false;
        for (bool& legend : mMain->mpCOverlay->mCShowLegend.mValues) legend = false;
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(2); }, [&] { v->RefreshEX(true); }));
        Paint(v);
        Paint(v);
        // The settings the example keeps for POV-Ray came with it; the working folder is the test's.
        mDialog->mpCPathWork->SetValue(wxString::FromUTF8(mWork));
        mPov->mpCFormat->mCDisplay.mValue = false;
    }
    // Waits until the launcher has ended and the files exist.
    bool WaitForRender(const std::vector<std::string>& files, int seconds = 180)
    {
        for (int i = 0; i < seconds * 20; ++i) {
            Pump(10);
            bool all = mPov->IsRenderIdle() && !mPov->mbRenderingAnim && !mPov->mbExportingAnim;
            for (const std::string& f : files) all = all && Exists(f);
            if (all) return true;
            wxMilliSleep(40);
        }
        return false;
    }

    // Renders an option file (or a scene) the program wrote, small, with the real POV-Ray in the working
    // folder; gives what went wrong (exit status, a parse error or a warning line)
    // with the log, or an empty text.
    std::string RenderForParse(const std::string& iniName, const std::string& tag)
    {
        const std::string log = tag + ".log";
        const pid_t pid = testproc::Spawn({"/usr/bin/povray", iniName, "+W64", "+H48", "-D", "-P", "+WT2",
                                           "+GA" + log, "+O" + tag + ".png", "+FN"},
                                          mWork);
        if (pid < 0) return "cannot start povray";
        testproc::ChildGuard guard(pid);
        const int status = guard.Wait(180000);
        const std::string text = TempDataDir::ReadFile(mWork + "/" + log);
        std::string why;
        if (status != 0) why += "exit status " + std::to_string(status) + "; ";
        why += povtest::PovLogProblems(text);
        if (!Exists(mWork + "/" + tag + ".png")) why += "no image; ";
        if (!why.empty()) why += "\n" + text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
        return why;
    }

    // Picks an entry of a choice of the dialog as the user does: the choice's own event.
    void Choose(wxChoice* c, int index)
    {
        c->SetSelection(index);
        wxCommandEvent e(wxEVT_CHOICE, c->GetId());
        e.SetEventObject(c);
        e.SetInt(index);
        c->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    // The choice of a page row made by the dialog's choice helper, and the rows a page shows.
    static wxChoice* ChoiceOfRow(wxSizer* row)
    {
        return dynamic_cast<wxChoice*>(row->GetItem(size_t(0))->GetSizer()->GetItem(size_t(1))->GetWindow());
    }
    static std::vector<int> ShownRows(wxSizer* page, const std::vector<wxSizer*>& rows)
    {
        std::vector<int> out;
        for (size_t i = 0; i < rows.size(); ++i)
            if (page->IsShown(rows[i])) out.push_back(int(i) + 1);
        return out;
    }

    MainWindowHarness mHarness;
    RecordingMsgBox mBoxes;
    Main_cls* mMain = nullptr;
    PovRayCtrl_cls* mPov = nullptr;
    PovRayGUI_cls* mDialog = nullptr;
    std::string mWork;
};
}  // namespace

TEST_F(GuiPovRay, RenderedSnapshotCoversTheViewsOwnPicture)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    // The view at the height the overlap bound below was measured with: fixed-size points cover
    // more or less of the picture than the spheres as the view's height changes.
    mMain->mpCFrameMain->mpCSplitter->SetSashPosition(783);
    Pump();
    MainGLCanvas_cls* v = View0();
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    // The picture at the new height: a paint after the resize, not what the old size left.
    ASSERT_TRUE(PaintAndRead(v, [this] { Pump(2); }, rgb, w, h));
    // POV-Ray renders 320 wide at the view's aspect.
    const int pw = 320, ph = int(std::lround(320.0 * h / w));
    mPov->mpCFormat->mCWidth.mValue = pw;
    mPov->mpCFormat->mCHeight.mValue = ph;

    // Export alone writes the scene and option files and starts nothing.
    mHarness.Post(MenuCommandId::PovExportSnapshot);
    const std::string pov = mWork + "/povsnap0000.pov", ini = mWork + "/povsnap0000.ini";
    ASSERT_TRUE(Exists(pov));
    ASSERT_TRUE(Exists(ini));
    const std::string iniText = TempDataDir::ReadFile(ini);
    EXPECT_NE(iniText.find("Input_File_Name=\"povsnap0000.pov\""), std::string::npos) << iniText;
    EXPECT_NE(iniText.find("DISPLAY=off"), std::string::npos);
    const std::string scene = TempDataDir::ReadFile(pov);
    EXPECT_NE(scene.find("#declare PARTICLES="), std::string::npos);
    EXPECT_NE(scene.find("camera { Camera }"), std::string::npos);
    EXPECT_NE(scene.find("light_source"), std::string::npos);
    EXPECT_TRUE(mPov->IsRenderIdle());
    // The scene as written parses without a warning of a possible parse error.
    EXPECT_EQ(scene.rfind("#version 3.7;\n", 0), 0u) << scene.substr(0, 200);
    EXPECT_EQ(RenderForParse("povsnap0000.ini", "parse"), "");

    // Render: the files again, then POV-Ray in the working folder while the window keeps running.
    std::filesystem::remove(ini);
    mHarness.Post(MenuCommandId::PovRenderSnapshot);
    EXPECT_TRUE(Exists(ini));
    const int paintsBefore = v->miPaintCount;
    const std::string png = mWork + "/povsnap0000.png";
    ASSERT_TRUE(WaitForRender({png}));
    Paint(v);
    EXPECT_GT(v->miPaintCount, paintsBefore);
    EXPECT_FALSE(std::filesystem::exists(mHarness.mDir.File("PWNED")));
    EXPECT_FALSE(std::filesystem::exists(mWork + "/PWNED"));

    wxImage image(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(image.GetWidth(), pw);
    ASSERT_EQ(image.GetHeight(), ph);
    // The view draws points of a fixed pixel size where POV-Ray draws spheres of the particles'
    // radii: the masks compared are those of the disc, cells of 16x16 pixels of the 320-wide
    // picture that hold any foreground pixel, over a black background. (An angle 5% off already
    // brings the overlap under 0.9.)
    const int cell = 16, cw = pw / cell, ch = ph / cell;
    std::vector<char> povMask(size_t(cw) * ch, 0), glMask(size_t(cw) * ch, 0);
    for (int y = 0; y < ch * cell; ++y)
        for (int x = 0; x < cw * cell; ++x) {
            const unsigned char* p = image.GetData() + (size_t(y) * pw + x) * 3;
            if (p[0] + p[1] + p[2] > 24) povMask[size_t(y / cell) * cw + x / cell] = 1;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* q = &rgb[(size_t(h - 1 - y) * w + x) * 3];
            const int cx = int(double(x) * pw / w) / cell, cy = int(double(y) * ph / h) / cell;
            if (cx < cw && cy < ch && q[0] + q[1] + q[2] > 24) glMask[size_t(cy) * cw + cx] = 1;
        }
    int both = 0, either = 0, inView = 0;
    for (size_t i = 0; i < povMask.size(); ++i) {
        both += povMask[i] && glMask[i];
        either += povMask[i] || glMask[i];
        inView += glMask[i];
    }
    ASSERT_GT(inView, cw * ch / 5) << "the view shows the disc";
    const double iou = double(both) / double(either);
    EXPECT_GE(iou, 0.9) << "intersection " << both << " union " << either;
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Export Animation writes one numbered scene per frame of the region, none skipped while the
// frames' particles are read; Render Animation writes them again and renders them one after the
// other; the user's Stop ends a run at once.
TEST_F(GuiPovRay, AnimationOfFourFramesIsExportedAndRenderedInOrder)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mPov->mpCFormat->mCWidth.mValue = 80;
    mPov->mpCFormat->mCHeight.mValue = 60;
    mPov->mpCFormat->mCPauseWhenDone.mValue = true;  // cleared for the queued runs, kept in the settings
    PovRender_cls* r = mPov->mpCRender;
    r->mCRegion.mValue = 2;
    r->mCCustomMin.mValue = 0;
    r->mCCustomMax.mValue = 3;
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    ASSERT_GE(clock->miTimeMaxFrame, 4);
    const auto name = [this](int n, const char* ext) {
        return mWork + wxString::Format("/povanim%04d.%s", n, ext).ToStdString();
    };

    // Export alone: four scenes, nothing rendered.
    clock->SetRepeatNative(true);  // the export switches repeat off
    mHarness.Post(MenuCommandId::PovExportAnimation);
    EXPECT_FALSE(mPov->mbRenderingAnim);
    std::vector<std::string> scenes;
    for (int n = 0; n < 4; ++n) scenes.push_back(name(n, "pov"));
    ASSERT_TRUE(WaitForRender(scenes));
    EXPECT_FALSE(clock->mbPlaying);
    EXPECT_FALSE(Exists(name(4, "pov"))) << "the region ends at frame 3";
    for (int n = 0; n < 4; ++n) EXPECT_FALSE(Exists(name(n, "png"))) << n;
    // Each frame's own scene: the particle data differ from frame to frame.
    for (int n = 1; n < 4; ++n) EXPECT_NE(TempDataDir::ReadFile(name(n, "pov")), TempDataDir::ReadFile(name(n - 1, "pov"))) << n;

    // Render Animation, from the dialog's button as the user presses it.
    for (int n = 0; n < 4; ++n) std::filesystem::remove(name(n, "pov"));
    clock->SetRepeatNative(true);
    wxCommandEvent press(wxEVT_BUTTON, mDialog->mpCButtons[3]->GetId());
    press.SetEventObject(mDialog->mpCButtons[3]);
    mDialog->mpCButtons[3]->GetEventHandler()->ProcessEvent(press);
    std::vector<std::string> images;
    for (int n = 0; n < 4; ++n) images.push_back(name(n, "png"));
    ASSERT_TRUE(WaitForRender(images));
    for (int n = 0; n < 4; ++n) {
        EXPECT_TRUE(Exists(name(n, "pov"))) << n;
        EXPECT_NE(TempDataDir::ReadFile(name(n, "ini")).find("Pause_When_Done=off"), std::string::npos) << n;
        wxImage image(wxString::FromUTF8(name(n, "png")), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk()) << n;
        EXPECT_EQ(image.GetWidth(), 80);
        EXPECT_EQ(image.GetHeight(), 60);
    }
    // One run after the other, in frame order.
    for (int n = 1; n < 4; ++n) {
        struct stat a, b;
        ASSERT_EQ(stat(name(n - 1, "png").c_str(), &a), 0);
        ASSERT_EQ(stat(name(n, "png").c_str(), &b), 0);
        EXPECT_TRUE(a.st_mtim.tv_sec < b.st_mtim.tv_sec ||
                    (a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec <= b.st_mtim.tv_nsec))
            << n;
    }
    EXPECT_FALSE(Exists(name(4, "pov")));
    EXPECT_TRUE(mPov->mpCFormat->mCPauseWhenDone.mValue);
    EXPECT_EQ(mDialog->mpCButtons[3]->GetLabel(), "RenderAnim");
    EXPECT_TRUE(mDialog->mpCButtons[0]->IsEnabled());

    // Stop right after Render Animation starts: the run ends, nothing is queued, the window works.
    for (int n = 0; n < 4; ++n) std::filesystem::remove(name(n, "png"));
    wxEvtHandler* frame = mMain->mpCFrameMain->GetEventHandler();
    wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, MenuCommandId::PovRenderAnimation));
    wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, MenuCommandId::StopPlayback));
    Pump();
    EXPECT_FALSE(mPov->mbExportingAnim);
    EXPECT_FALSE(mPov->mbRenderingAnim);
    EXPECT_FALSE(clock->mbPlaying);
    EXPECT_FALSE(clock->mbRangeOverride);
    EXPECT_TRUE(mMain->mpCFrameMain->mpCTopHalfPanel->IsEnabled());
    EXPECT_EQ(mDialog->mpCButtons[3]->GetLabel(), "RenderAnim");
    ASSERT_TRUE(WaitForRender({}));
    for (int n = 0; n < 4; ++n) EXPECT_FALSE(Exists(name(n, "png"))) << n;
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

TEST_F(GuiPovRay, CameraPathOnTheClipboardParses)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mHarness.Post(MenuCommandId::ExportPathClipboard);
    wxString text;
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    text = data.GetText();
    EXPECT_NE(text.Find("#declare t0 = clock;"), wxNOT_FOUND);
    EXPECT_NE(text.Find("#declare Camera = camera"), wxNOT_FOUND);
    // The declarations in a scene of their own: POV-Ray parses them and renders.
    const std::string dir = mHarness.mDir.File("path");
    std::filesystem::create_directory(dir);
    {
        std::ofstream f(dir + "/path.pov");
        f << "#declare CameraAngle=45;\n" << text.utf8_str().data()
          << "camera { Camera }\nlight_source{<0,5,-5> rgb 1}\nsphere{0,1 pigment{rgb 1}}\n";
    }
    const pid_t pid = testproc::Spawn({"/usr/bin/povray", "path.pov", "+W32", "+H24", "-D", "-P", "+GApath.log",
                                       "+Opath.png", "+FN"},
                                      dir);
    ASSERT_GT(pid, 0);
    testproc::ChildGuard guard(pid);
    EXPECT_EQ(guard.Wait(120000), 0) << TempDataDir::ReadFile(dir + "/path.log");
    EXPECT_TRUE(Exists(dir + "/path.png"));
}

TEST_F(GuiPovRay, DialogFieldsShowThePathStateAndFlythroughDisablesAnimations)
{
    wxTextCtrl* exe = mDialog->mpCPathPovRay;
    exe->SetValue("/usr/bin/povray");
    EXPECT_EQ(exe->GetBackgroundColour(), *wxWHITE);
    exe->SetValue("/usr/bin/povra");
    EXPECT_EQ(exe->GetBackgroundColour(), wxColour(255, 128, 128));
    exe->SetValue("/usr/bin/povray");
    mDialog->mpCPathWork->SetValue(wxString::FromUTF8(mWork + "/missing"));
    EXPECT_EQ(mDialog->mpCPathWork->GetBackgroundColour(), wxColour(255, 128, 128));
    mPov->mpCRender->mCAnimationType.mValue = 1;
    mDialog->UpdateButtonLabel();
    EXPECT_FALSE(mDialog->mpCButtons[1]->IsEnabled());
    EXPECT_FALSE(mDialog->mpCButtons[3]->IsEnabled());
    EXPECT_FALSE(mMain->mpCFrameMain->GetMenuBar()->IsEnabled(MenuCommandId::PovRenderAnimation));
    EXPECT_TRUE(mMain->mpCFrameMain->GetMenuBar()->IsEnabled(MenuCommandId::PovExportSnapshot));
    // The menu opens the dialog.
    mHarness.Post(MenuCommandId::PovRayConfigure);
    EXPECT_TRUE(mDialog->IsShown());
}

TEST_F(GuiPovRay, SceneWithFogAndCopiesHoldsOneParticleReferencePerCopyAndRenders)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mPov->mpCFormat->mCWidth.mValue = 80;
    mPov->mpCFormat->mCHeight.mValue = 60;
    mHarness.Post(6099);  // Fog into the World list
    mHarness.Post(6106);  // CopyBox into the World list
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    ASSERT_NE(world->GetPCFog(), nullptr);
    FilterCopy_cls* copy = world->GetPCCopy();
    ASSERT_NE(copy, nullptr);
    Paint(View0());
    mHarness.Post(MenuCommandId::PovRenderSnapshot);
    const std::string png = mWork + "/povsnap0000.png";
    ASSERT_TRUE(WaitForRender({png}));
    const std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
    // The fog's own text (empty for a fog that leaves the picture as it is) is in the scene.
    const wxString fogText = static_cast<FilterFog_cls*>(world->GetPCFog())->GetStrPovFog(View0()->mdNormalisedTime);
    if (!fogText.empty()) {
        EXPECT_NE(scene.find(std::string(fogText.utf8_str())), std::string::npos);
    }
    size_t refs = 0;
    for (size_t at = scene.find("\tPARTICLES\n"); at != std::string::npos; at = scene.find("\tPARTICLES\n", at + 1))
        ++refs;
    int valid = 0;
    for (int i = 0; i < copy->GetNumber(); ++i)
        valid += copy->GetBValidity(i, View0()->mdSceneTime, false, 1) ? 1 : 0;
    EXPECT_GE(valid, 1);
    EXPECT_EQ(refs, size_t(valid));
    EXPECT_NE(scene.find("translate"), std::string::npos);
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Every filter type of the Filter menu in the example's scene, all named alike with a name that
// is no POV-Ray identifier, exported under a decimal-comma locale: the numbers stay in POV-Ray's
// form (the fog distance among them), the names become identifiers, and the real POV-Ray reads
// the scene without a parse error.
TEST_F(GuiPovRay, SceneOfEveryFilterTypeExportedUnderACommaLocaleRenders)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    for (int id = MenuCommandId::AddFilterFirst; id <= MenuCommandId::AddFilterLast; ++id) mHarness.Post(id);
    int count = 0;
    for (int c = 0; c < 3; ++c) count += mMain->mpCFilterCtrl[c]->GetCount();
    EXPECT_EQ(count, MenuCommandId::AddFilterLast - MenuCommandId::AddFilterFirst + 1);
    // Names that are no POV-Ray identifiers, the same on filters of every type.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < mMain->mpCFilterCtrl[c]->GetCount(); ++i)
            mMain->mpCFilterCtrl[c]->GetPCBase(i)->mpCData->mCFilterName.mStr = wxString::FromUTF8("My Trail é");
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    auto* fog = static_cast<FilterFog_cls*>(world->GetPCFog());
    ASSERT_NE(fog, nullptr);
    fog->GetPCData()->mCFogType.mValue = 2;
    fog->GetPCData()->mCFogEnd.mValue = 3.0f;
    Paint(View0());
    mHarness.Post(MenuCommandId::PovExportSnapshot);
    const std::string plain = TempDataDir::ReadFile(mWork + "/povsnap0000.pov"), plainIni = TempDataDir::ReadFile(mWork + "/povsnap0000.ini");
    {
        povtest::GermanLocale de;
        ASSERT_TRUE(de.Ok()) << "the de_DE.UTF-8 locale is missing (scripts/install-deps.sh generates it)";
        mHarness.Post(MenuCommandId::PovExportSnapshot);
    }
    // A decimal comma inside a vector would still parse, as two numbers: the texts must not change.
    const std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
    EXPECT_TRUE(scene == plain) << "the scene differs under the comma locale";
    EXPECT_EQ(TempDataDir::ReadFile(mWork + "/povsnap0000.ini"), plainIni);
    for (const char* piece : {"\tdistance 1.500000\n", "fog {", "#declare LOCUS_My_Trail___", "STICKS0", "matrix<"})
        EXPECT_NE(scene.find(piece), std::string::npos) << piece;
    EXPECT_EQ(scene.find("My Trail"), std::string::npos);
    EXPECT_EQ(RenderForParse("povsnap0000.ini", "comma"), "");
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// The Text filter's background box ("Paint" ticked in its panel) with its X scale typed as 0:
// the view draws no box, and the scene the Pov-Ray menu's snapshot export writes holds none
// either, so the real POV-Ray parses it without a warning; with a scale of 1 the box is there.
TEST_F(GuiPovRay, TextBoxScaledToNothingIsLeftOutOfTheScene)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mHarness.Post(MenuCommandId::AddFilterText);
    FilterText_cls* text = nullptr;
    for (int c = 0; c < 3 && !text; ++c)
        for (int i = 0; i < mMain->mpCFilterCtrl[c]->GetCount() && !text; ++i)
            text = dynamic_cast<FilterText_cls*>(mMain->mpCFilterCtrl[c]->GetPCBase(i));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->mpCGUI, nullptr);
    MultiInputPanel_cls* panel = text->mpCGUI->mpCPanel;
    ASSERT_NE(panel, nullptr);
    auto pump = [this] { Pump(); };
    auto itemOf = [&](void* variable) {
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (panel->GetItem(int(i))->mpVariable == variable)
                return int(i);
        ADD_FAILURE() << "no field";
        return -1;
    };
    FilterTextData_cls* d = text->GetPCData();
    panelinput::Tick(panel, itemOf(&d->mCPaintBG.mValue), true, pump);
    ASSERT_TRUE(d->mCPaintBG.mValue);
    const char* boxLine = "box { <-0.5,-0.5,-0.002>, <0.5,0.5,-0.001>";
    for (const char* typed : {"1", "0"}) {
        SCOPED_TRACE(typed);
        panelinput::TypeAndCommit(panel, itemOf(&d->mCPaintScaleX.mValue), typed, pump);
        ASSERT_EQ(d->mCPaintScaleX.mValue, std::atof(typed));
        Paint(View0());
        std::filesystem::remove(mWork + "/povsnap0000.pov");
        mHarness.Post(MenuCommandId::PovExportSnapshot);
        const std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
        ASSERT_FALSE(scene.empty());
        EXPECT_EQ(scene.find(boxLine) != std::string::npos, d->mCPaintScaleX.mValue != 0) << scene;
        EXPECT_EQ(RenderForParse("povsnap0000.ini", std::string("box") + typed), "");
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Particles drawn as Object (3) and Pseudo Object (5) take the Object filter's object as their
// glyph in the scene: a primitive (hidden itself, so only the macro writes it) and an imported
// OBJ mesh, whose declaration the scene holds. Each export parses and renders.
TEST_F(GuiPovRay, ParticlesDrawnAsObjectsExportAGlyphMacroThatRenders)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mPov->mpCFormat->mCWidth.mValue = 80;
    mPov->mpCFormat->mCHeight.mValue = 60;
    std::filesystem::create_directory(mHarness.mDir.File("glyph"));
    {
        std::ofstream obj(mHarness.mDir.File("glyph/tet.obj"));
        obj << "v -1 -1 -1\nv 1 -1 -1\nv 0 1 -1\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n";
    }
    mHarness.Post(6096);  // Filter > Object
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 1);
    auto* object = static_cast<FilterObject_cls*>(objects->GetPCBase(0));
    FilterObjectData_cls* data = object->GetPCData();
    data->mCFilterValid.mValue = false;
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq, nullptr);
    struct Case {
        const char* name;
        int drawType, form;
        bool constRadius, colourMap;
    };
    const Case cases[] = {
        {"object cube", GLAttribute_cls::DRAW_OBJECT, 0, true, false},
        {"pseudo object cube, radii, colour modulation", GLAttribute_cls::DRAW_PSEUDO_OBJECT, 0, false, true},
        {"object mesh, colour modulation", GLAttribute_cls::DRAW_OBJECT, 6, true, true},
        {"pseudo object mesh", GLAttribute_cls::DRAW_PSEUDO_OBJECT, 6, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->mCObjectType.mValue = unsigned(c.form);
        data->mCImportPath.mStr = c.form == 6 ? "glyph/tet.obj" : "NONE";
        for (int t = 0; t < 4; ++t) {
            GLAttribute_cls* a = seq->GetPCGLAttribute(t);
            a->mCDrawType.mValue = c.drawType;
            a->mCObjectIndex.mValue = 0;
            a->mCRadiusType.mValue = c.constRadius ? 1 : 0;
            a->mCRadiusFactorForConst.mValue = 0.05f;
            a->GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = c.colourMap;
        }
        Paint(View0());
        mHarness.Post(MenuCommandId::PovExportSnapshot);
        const std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
        const size_t macro = scene.find("#macro SP0(Vpos");
        ASSERT_NE(macro, std::string::npos) << scene.substr(0, 4000);
        const std::string body = scene.substr(macro, scene.find("#end", macro) - macro);
        EXPECT_NE(body.find(c.form == 6 ? "object {\n\tMESH_" : "box { <-1, -1, -1>, <1, 1, 1>"), std::string::npos)
            << body;
        EXPECT_NE(body.find("\ttranslate Vpos"), std::string::npos) << body;
        if (c.form == 6) {
            EXPECT_NE(scene.find("#declare MESH_"), std::string::npos);
        }
        EXPECT_EQ(RenderForParse("povsnap0000.ini", "glyph" + std::to_string(n++)), "") << body;
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// A two-slot glyph: slot k of the Object filter shows mesh file k, and the mesh-index script puts
// odd particles on slot 1. Object particles show the slot their script picks, each slot's own
// mesh; Pseudo Object particles with a one-cell atlas show slot 0's, as the view's billboards do.
// Each scene renders without a parse error or warning.
TEST_F(GuiPovRay, ParticleGlyphTakesTheSlotItsScriptPicks)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    std::filesystem::create_directory(mHarness.mDir.File("glyph"));
    {
        std::ofstream tet(mHarness.mDir.File("glyph/shape0.obj"));
        tet << "v -1 -1 -1\nv 1 -1 -1\nv 0 1 -1\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n";
        std::ofstream flat(mHarness.mDir.File("glyph/shape1.obj"));
        flat << "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nv 0 0 0.2\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n";
    }
    mHarness.Post(6096);  // Filter > Object
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 1);
    FilterObjectData_cls* data = static_cast<FilterObject_cls*>(objects->GetPCBase(0))->GetPCData();
    data->mCFilterValid.mValue = false;
    data->mCObjectType.mValue = 6;
    data->mCImportPath.mStr = "glyph/shape%d.obj";
    data->mCMultipleMesh.mValue = true;
    data->mCMeshGrid.mValue = 0;
    data->mCSubIndexExpression.mStr = "return i % 2";
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq, nullptr);
    const struct {
        const char* name;
        int drawType;
        bool slotOfScript;
    } cases[] = {{"object", GLAttribute_cls::DRAW_OBJECT, true},
                 {"pseudo object, one-cell atlas", GLAttribute_cls::DRAW_PSEUDO_OBJECT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int t = 0; t < 4; ++t) {
            GLAttribute_cls* a = seq->GetPCGLAttribute(t);
            a->mCDrawType.mValue = c.drawType;
            a->mCObjectIndex.mValue = 0;
            a->mCRadiusType.mValue = 1;
            a->mCRadiusFactorForConst.mValue = 0.05f;
            a->GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = false;
        }
        Paint(View0());
        mHarness.Post(MenuCommandId::PovExportSnapshot);
        const std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
        // Both meshes are declared, slot 0's under the object's own name.
        std::vector<std::string> meshes;
        for (size_t at = scene.find("=mesh2{"); at != std::string::npos; at = scene.find("=mesh2{", at + 1)) {
            const size_t name = scene.rfind("#declare ", at) + 9;
            meshes.push_back(scene.substr(name, at - name));
        }
        ASSERT_EQ(meshes.size(), 2u) << scene.substr(0, 3000);
        EXPECT_EQ(meshes[1], meshes[0] + "_1");
        // The macro takes the slot last and writes each slot's own mesh.
        const size_t macro = scene.find("#macro SP0(Vpos,Slot)\n");
        ASSERT_NE(macro, std::string::npos) << scene.substr(0, 4000);
        const std::string body = scene.substr(macro, scene.find("#macro", macro + 1) - macro);
        const size_t case0 = body.find("#case (0)\n"), case1 = body.find("#case (1)\n");
        ASSERT_NE(case0, std::string::npos) << body;
        EXPECT_NE(body.find("\t" + meshes[0] + "\n", case0), std::string::npos) << body;
        if (c.slotOfScript) {
            ASSERT_NE(case1, std::string::npos) << body;
            EXPECT_NE(body.find("\t" + meshes[1] + "\n", case1), std::string::npos) << body;
        } else {
            EXPECT_EQ(case1, std::string::npos) << body;
        }
        // Every line's slot is the one the view shows for the particle at that position.
        const SnapData_cls* snap = GLDrawBillboard_cls::GetShownSnapShot();
        ASSERT_NE(snap, nullptr);
        std::map<std::array<float, 3>, int> particleAt;
        for (int i = 0; i < snap->particleNum; ++i)
            particleAt[{snap->position[i][0], snap->position[i][1], snap->position[i][2]}] = i;
        int lines = 0, slot1 = 0;
        std::istringstream in(scene);
        for (std::string line; std::getline(in, line);) {
            std::array<float, 3> p;
            int type = 0, slot = -1;
            char close = 0;
            if (std::sscanf(line.c_str(), "SP%d(<%f,%f,%f>,%d%c", &type, &p[0], &p[1], &p[2], &slot, &close) != 6)
                continue;
            ++lines;
            ASSERT_EQ(close, ')') << line;
            const auto found = particleAt.find(p);
            ASSERT_NE(found, particleAt.end()) << line;
            EXPECT_EQ(slot, c.slotOfScript ? found->second % 2 : 0) << line;
            slot1 += slot == 1 ? 1 : 0;
        }
        EXPECT_GT(lines, 100);
        if (c.slotOfScript) {
            EXPECT_GT(slot1, lines / 4);
        }
        EXPECT_EQ(RenderForParse("povsnap0000.ini", std::string("slot") + (c.slotOfScript ? "3" : "5")), "") << body;
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

namespace {
// A file-size limit stands in for a full disk: writes past it fail (EFBIG) instead of ending the
// process; the old limit comes back when the object goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mOld);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit r = mOld;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    struct rlimit mOld;
    void (*mOldHandler)(int);
};
}  // namespace

// Render Snapshot while the disk is full: what cannot be written is named in one box after the
// command, the files written before stay as they were (no truncated scene beside a new option
// file), and POV-Ray is not started.
TEST_F(GuiPovRay, WriteFailuresGiveOneBoxLeaveTheOldFilesAndStartNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mHarness.Post(MenuCommandId::PovExportSnapshot);
    const std::string pov = mWork + "/povsnap0000.pov", ini = mWork + "/povsnap0000.ini";
    const std::string oldScene = TempDataDir::ReadFile(pov);
    ASSERT_GT(oldScene.size(), 20000u);
    ASSERT_TRUE(mBoxes.Boxes().empty());
    mPov->mpCFormat->mCWidth.mValue = 96;  // the option file changes; the scene stays larger than the limit

    struct Case {
        const char* name;
        rlim_t limit;
        bool iniFails;
    };
    for (const Case& c : {Case{"scene only", 8192, false}, Case{"option file and scene", 16, true}}) {
        SCOPED_TRACE(c.name);
        mBoxes.Clear();
        const std::string iniBefore = TempDataDir::ReadFile(ini);
        {
            FileSizeLimit full(c.limit);
            mHarness.Post(MenuCommandId::PovRenderSnapshot);
        }
        Pump();
        const std::vector<RecordedBox> boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        const std::string text(boxes[0].message.utf8_str());
        EXPECT_NE(text.find("povsnap0000.pov"), std::string::npos) << text;
        EXPECT_EQ(text.find("povsnap0000.ini") != std::string::npos, c.iniFails) << text;
        EXPECT_TRUE(TempDataDir::ReadFile(pov) == oldScene) << "the old scene is kept whole";
        if (c.iniFails) {
            EXPECT_EQ(TempDataDir::ReadFile(ini), iniBefore);
        }
        EXPECT_TRUE(mPov->IsRenderIdle());
        EXPECT_FALSE(Exists(mWork + "/povsnap0000.png"));
        for (const auto& e : std::filesystem::directory_iterator(mWork))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    // With room again the same command writes and renders.
    mBoxes.Clear();
    mHarness.Post(MenuCommandId::PovRenderSnapshot);
    ASSERT_TRUE(WaitForRender({mWork + "/povsnap0000.png"}));
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A frame pattern with a folder part, typed into the dialog: Render writes the scene there and
// POV-Ray, running in the working folder, finds it and writes the image beside it.
TEST_F(GuiPovRay, PatternWithAFolderPartRenders)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mPov->mpCFormat->mCWidth.mValue = 80;
    mPov->mpCFormat->mCHeight.mValue = 60;
    std::filesystem::create_directory(mWork + "/sub 1");
    mDialog->mpCFileSnap->SetValue("sub 1/snap%%%04d");
    mHarness.Post(MenuCommandId::PovRenderSnapshot);
    ASSERT_TRUE(WaitForRender({mWork + "/sub 1/snap%0000.png"}));
    EXPECT_TRUE(Exists(mWork + "/sub 1/snap%0000.pov"));
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Images named relative to the program's folder, as the views read them: an OBJ textured by its
// material file, imported by a relative path, and an Object's own texture file. POV-Ray runs in
// its working folder and still finds every one of them.
TEST_F(GuiPovRay, TexturesNamedByRelativePathsAreFoundByPovRay)
{
    ASSERT_TRUE(std::filesystem::create_directory(mHarness.mDir.File("Texture")) ||
                std::filesystem::exists(mHarness.mDir.File("Texture")));
    std::filesystem::copy_file(P3_SOURCE_DIR "/Texture/ParticleA.png", mHarness.mDir.File("Texture/ParticleA.png"),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mPov->mpCFormat->mCWidth.mValue = 80;
    mPov->mpCFormat->mCHeight.mValue = 60;
    std::filesystem::create_directory(mHarness.mDir.File("spider"));
    std::filesystem::copy_file(P3_SOURCE_DIR "/Texture/ParticleA.png", mHarness.mDir.File("spider/skin.png"));
    {
        std::ofstream obj(mHarness.mDir.File("spider/spider_posix.obj"));
        obj << "mtllib spider.mtl\nv -1 -1 0\nv 1 -1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0.5 1\nusemtl skin\n"
               "f 1/1 2/2 3/3\n";
        std::ofstream mtl(mHarness.mDir.File("spider/spider.mtl"));
        mtl << "newmtl skin\nKd 0.8 0.8 0.8\nmap_Kd skin.png\n";
    }
    mHarness.Post(6096);  // Filter > Object: the imported mesh
    mHarness.Post(6096);  // and a textured cube
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 2);
    FilterObjectData_cls* mesh = static_cast<FilterObject_cls*>(objects->GetPCBase(0))->GetPCData();
    mesh->mCObjectType.mValue = 6;
    mesh->mCImportPath.mStr = "spider/spider_posix.obj";
    FilterObjectData_cls* cube = static_cast<FilterObject_cls*>(objects->GetPCBase(1))->GetPCData();
    cube->mCTexture.mCTexFormat0.mStr = "Texture/ParticleA.png";
    Paint(View0());
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute names" : "relative names");
        mPov->mpCFormat->mCFileAbsolute.mValue = absolute;
        mHarness.Post(MenuCommandId::PovExportSnapshot);
        const std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
        const std::string skin = absolute ? mHarness.mDir.File("spider/skin.png") : "../spider/skin.png";
        const std::string particle = absolute ? mHarness.mDir.File("Texture/ParticleA.png") : "../Texture/ParticleA.png";
        EXPECT_NE(scene.find("png \"" + skin + "\""), std::string::npos) << scene.substr(0, 5000);
        EXPECT_NE(scene.find("png \"" + particle + "\""), std::string::npos);
        // The scene itself: an option file cannot name this working folder absolutely (its ';'
        // starts a comment there).
        const std::string why = RenderForParse("povsnap0000.pov", absolute ? "abs" : "rel");
        EXPECT_EQ(why, "");
        EXPECT_EQ(TempDataDir::ReadFile(mWork + "/" + (absolute ? "abs" : "rel") + ".log").find("Cannot"), std::string::npos);
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

namespace {
// Intersection over union of two foreground masks of one size: the view's picture (bottom row
// first, as GL reads it) and POV-Ray's image; foreground is anything brighter than the black
// background.
double PixelIoU(const std::vector<unsigned char>& gl, const wxImage& pov, int w, int h, int* inView = nullptr)
{
    int both = 0, either = 0, shown = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* q = &gl[(size_t(h - 1 - y) * w + x) * 3];
            const unsigned char* p = pov.GetData() + (size_t(y) * w + x) * 3;
            const bool a = q[0] + q[1] + q[2] > 24, b = p[0] + p[1] + p[2] > 24;
            both += a && b;
            either += a || b;
            shown += a;
        }
    if (inView) *inView = shown;
    return either ? double(both) / either : 0.0;
}
}  // namespace

// The rendered silhouette is the view's, pixel for pixel at the view's size: the example's
// particles drawn as spheres, and an Object cube under a non-identity affine map and a pose
// (the view applies the pose first and the map over it).
TEST_F(GuiPovRay, RenderedSilhouettesMatchTheViewPixelForPixel)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    MainGLCanvas_cls* v = View0();
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq, nullptr);
    const auto renderAndCompare = [&](const char* tag, double minimum) {
        SCOPED_TRACE(tag);
        Paint(v);
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(PaintAndRead(v, [this] { Pump(2); }, rgb, w, h));
        mPov->mpCFormat->mCWidth.mValue = w;
        mPov->mpCFormat->mCHeight.mValue = h;
        const std::string png = mWork + "/povsnap0000.png";
        std::filesystem::remove(png);
        mHarness.Post(MenuCommandId::PovRenderSnapshot);
        ASSERT_TRUE(WaitForRender({png}));
        wxImage image(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        ASSERT_EQ(image.GetWidth(), w);
        ASSERT_EQ(image.GetHeight(), h);
        int shown = 0;
        const double iou = PixelIoU(rgb, image, w, h, &shown);
        EXPECT_GT(shown, w * h / 50) << "the view shows something";
        EXPECT_GE(iou, minimum);
    };
    for (int t = 0; t < 4; ++t) {
        GLAttribute_cls* a = seq->GetPCGLAttribute(t);
        a->mCDrawType.mValue = GLAttribute_cls::DRAW_SPHERE;
    }
    renderAndCompare("particles as spheres", 0.9);

    // The cube alone: the particles hidden, the map doubles x, the pose moves it 3 along x.
    for (int t = 0; t < 4; ++t) seq->GetPCGLAttribute(t)->mCDrawType.mValue = GLAttribute_cls::DRAW_HIDE;
    mHarness.Post(6096);  // Filter > Object
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 1);
    FilterObjectData_cls* cube = static_cast<FilterObject_cls*>(objects->GetPCBase(0))->GetPCData();
    cube->mCArrayVector0.mValues[0] = 2.0f;
    const double move[3] = {3, 0, 0};
    cube->translateGroup->SetKeyFrame(move, true, 0.0, -1);
    renderAndCompare("affine cube", 0.9);
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

namespace {
// The place of the first light_source of a scene.
bool FirstLight(const std::string& scene, double p[3])
{
    const size_t at = scene.find("light_source {\n\t<");
    if (at == std::string::npos) return false;
    return std::sscanf(scene.c_str() + at + 17, "%lf,%lf,%lf", &p[0], &p[1], &p[2]) == 3;
}
}  // namespace

// A DataBox whose "DataBoxInfluence=" is 2 carries the lights in the view; the scene's lights
// follow it too: the box half a turn round one axis turns the example's parallel light with it
// (two of its three components change sign), as the view's light does.
TEST_F(GuiPovRay, LightsFollowADataBoxOfInfluenceTwo)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mHarness.Post(MenuCommandId::PovExportSnapshot);
    double before[3];
    ASSERT_TRUE(FirstLight(TempDataDir::ReadFile(mWork + "/povsnap0000.pov"), before));
    mHarness.Post(6095);  // Filter > DataBox
    auto* box = static_cast<FilterDataBoxData_cls*>(mMain->mpCFilterCtrl[2]->GetPCDataBox());
    ASSERT_NE(box, nullptr);
    const double halfTurn[3] = {180, 0, 0};
    box->rotationGroup->SetKeyFrame(halfTurn, true, 0.0, -1);
    for (unsigned influence : {1u, 2u}) {
        SCOPED_TRACE(influence);
        box->mCDataBoxInfluence.mValue = influence;
        Paint(View0());
        // The view's own light, placed through the box as the paint places it.
        const LightDataBox_cls lightBox = View0()->GetLightDataBox();
        float gl[4];
        mMain->mpCLightSRCCtrl->lights[0]->GetLightInfo(View0()->mdNormalisedTime, 0, gl, nullptr, true, {}, &lightBox);
        mHarness.Post(MenuCommandId::PovExportSnapshot);
        double after[3];
        ASSERT_TRUE(FirstLight(TempDataDir::ReadFile(mWork + "/povsnap0000.pov"), after));
        int flipped = 0;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(std::fabs(after[k]), std::fabs(before[k]), 1e-3 * std::fabs(before[k]) + 1e-6) << k;
            flipped += (after[k] < 0) != (before[k] < 0);
            // The scene's light lies along the view's light (parallel lights are written far out).
            EXPECT_NEAR(after[k] / 1000.0, gl[k], 1e-3) << k;
        }
        EXPECT_EQ(flipped, influence == 2 ? 2 : 0);
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// A background made from the Filter menu has a constant placement: the export writes it once
// into an include file of its own, which the scene includes and POV-Ray reads. After its settings
// change, the next export writes the file again, also when a moving background comes first.
TEST_F(GuiPovRay, ConstantBackgroundWritesItsIncludeAndRewritesItAfterAChange)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mPov->mpCFormat->mCWidth.mValue = 80;
    mPov->mpCFormat->mCHeight.mValue = 60;
    mHarness.Post(6108);  // Filter > BG: a moving one, first in the list
    mHarness.Post(6108);  // and a constant one
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    ASSERT_EQ(world->GetCount(), 2);
    auto* moving = static_cast<FilterBG_cls*>(world->GetPCBase(0));
    auto* still = static_cast<FilterBG_cls*>(world->GetPCBase(1));
    const wxString include = FilterBG_cls::GetPovIncludeName(still->GetPCData()->GetName());
    const std::string includePath = mWork + "/" + std::string(include.utf8_str());

    // Alone (the moving one switched off): the include is written, named and read.
    moving->GetPCData()->mCFilterValid.mValue = false;
    still->GetPCData()->mCBGStarNumber.mValue = 40;
    Paint(View0());
    mHarness.Post(MenuCommandId::PovExportSnapshot);
    std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
    EXPECT_NE(scene.find("#include \"" + std::string(include.utf8_str()) + "\""), std::string::npos)
        << scene.substr(0, 3000);
    ASSERT_TRUE(Exists(includePath));
    const std::string first = TempDataDir::ReadFile(includePath);
    EXPECT_EQ(RenderForParse("povsnap0000.ini", "bg"), "");

    // The moving one first, then the changed constant one: its file follows the change.
    moving->GetPCData()->mCFilterValid.mValue = true;
    moving->GetPCData()->translateGroup->SetTimeDependent(true);
    still->GetPCData()->mCBGStarNumber.mValue = 80;
    Paint(View0());
    mHarness.Post(MenuCommandId::PovExportSnapshot);
    EXPECT_TRUE(TempDataDir::ReadFile(includePath) != first) << "the include holds the new settings";
    EXPECT_EQ(RenderForParse("povsnap0000.ini", "bg2"), "");
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// "Custom" in the size choice stays chosen (with its width and height rows) while the size
// equals a preset; a preset chosen afterwards sets its size and hides the rows again.
TEST_F(GuiPovRay, CustomSizeCanBeChosenWhileTheSizeEqualsAPreset)
{
    wxChoice* preset = mDialog->mpCSizePreset;
    ASSERT_NE(preset, nullptr);
    mDialog->UpdateItems();
    ASSERT_GT(preset->GetSelection(), 0) << "the default 640 x 480 is a preset";
    Choose(preset, 0);
    EXPECT_EQ(preset->GetSelection(), 0);
    EXPECT_TRUE(mDialog->mpCSizeRow->IsShown());
    EXPECT_EQ(mPov->mpCFormat->mCWidth.mValue, 640);
    mDialog->UpdateItems();
    EXPECT_EQ(preset->GetSelection(), 0);
    Choose(preset, 2);
    EXPECT_EQ(preset->GetSelection(), 2);
    EXPECT_FALSE(mDialog->mpCSizeRow->IsShown());
}

// The radiosity page holds its ten rows; choosing a radiosity type in its own choice shows them
// by the panel's rule: only the type without radiosity, the rest with it, and minimum_reuse,
// nearest_count and High Reproducibility only with "PovTweaks=" 1.
TEST_F(GuiPovRay, RadiosityRowsFollowTheTypeAndTheTweaksSetting)
{
    ASSERT_EQ(mDialog->mvRadiosityRows.size(), 10u);
    wxSizer* rows = mDialog->mpCRadiositySizer;
    wxChoice* type = ChoiceOfRow(mDialog->mvRadiosityRows[0]);
    ASSERT_NE(type, nullptr);
    const auto shown = [&] { return ShownRows(rows, mDialog->mvRadiosityRows); };
    Choose(type, 0);
    EXPECT_EQ(mPov->mpCRadiosity->mCType.mValue, 0u);
    EXPECT_EQ(shown(), (std::vector<int>{1}));
    Choose(type, 1);
    EXPECT_EQ(mPov->mpCRadiosity->mCType.mValue, 1u);
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4, 8, 9, 10}));
    mPov->ReadStrLine("PovTweaks=1");
    Choose(type, 2);
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// The photon rows show only while photons are used; the focal-blur rows only while focal blur
// is on, its "Distance" row for the distance focus and its "location" row (x, y, z of a numeric
// focal point, typed into its boxes) for the numeric one.
TEST_F(GuiPovRay, PhotonAndFocalBlurRowsFollowTheirChoices)
{
    ASSERT_EQ(mDialog->mvPhotonRows.size(), 3u);
    wxChoice* photons = ChoiceOfRow(mDialog->mvPhotonRows[0]);
    ASSERT_NE(photons, nullptr);
    Choose(photons, 0);
    EXPECT_EQ(ShownRows(mDialog->mpCPhotonSizer, mDialog->mvPhotonRows), (std::vector<int>{1}));
    Choose(photons, 1);
    EXPECT_EQ(ShownRows(mDialog->mpCPhotonSizer, mDialog->mvPhotonRows), (std::vector<int>{1, 2, 3}));

    ASSERT_EQ(mDialog->mvFocalRows.size(), 6u);
    wxChoice* blur = ChoiceOfRow(mDialog->mvFocalRows[0]);
    wxChoice* focus = ChoiceOfRow(mDialog->mvFocalRows[3]);
    ASSERT_NE(blur, nullptr);
    ASSERT_NE(focus, nullptr);
    Choose(blur, 0);
    EXPECT_EQ(ShownRows(mDialog->mpCFocalSizer, mDialog->mvFocalRows), (std::vector<int>{1}));
    Choose(blur, 1);
    Choose(focus, 3);
    EXPECT_EQ(ShownRows(mDialog->mpCFocalSizer, mDialog->mvFocalRows), (std::vector<int>{1, 2, 3, 4, 5}));
    Choose(focus, 4);
    EXPECT_EQ(ShownRows(mDialog->mpCFocalSizer, mDialog->mvFocalRows), (std::vector<int>{1, 2, 3, 4, 6}));
    // The location boxes hold the focal point the export uses.
    wxSizer* location = mDialog->mvFocalRows[5];
    for (int k = 0; k < 3; ++k) {
        auto* box = dynamic_cast<wxTextCtrl*>(location->GetItem(size_t(k + 1))->GetWindow());
        ASSERT_NE(box, nullptr);
        box->ChangeValue(wxString::Format("%d.5", k + 1));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
        EXPECT_FLOAT_EQ(mPov->mpCFocalBlur->mCLocation.mValues[k], k + 1.5f);
    }
}

// Every label of the dialog and of its Advanced settings has the room its text needs.
// A project opened while the dialog is closed shows in it when the menu opens it, as it shows in
// a dialog that stayed open through the open: choices, rows, fields, their path marks and buttons;
// the fields an export reads back hold the project's names at once.
TEST_F(GuiPovRay, AProjectOpenedWhileTheDialogIsClosedShowsWhenItOpens)
{
    FrameMain_cls* frame = mMain->mpCFrameMain;
    const auto state = [&] {
        std::vector<int> shown = ShownRows(mDialog->mpCRadiositySizer, mDialog->mvRadiosityRows);
        for (const auto& rows : {ShownRows(mDialog->mpCPhotonSizer, mDialog->mvPhotonRows),
                                 ShownRows(mDialog->mpCFocalSizer, mDialog->mvFocalRows)})
            shown.insert(shown.end(), rows.begin(), rows.end());
        std::vector<std::string> out;
        for (int r : shown) out.push_back(std::to_string(r));
        out.push_back("radiosity " + std::to_string(ChoiceOfRow(mDialog->mvRadiosityRows[0])->GetSelection()));
        for (wxWindow* w : {mDialog->mpCCustomRegionRow, mDialog->mpCSizeRow})
            out.push_back(w->IsShown() ? "row shown" : "row hidden");
        for (wxTextCtrl* t : {mDialog->mpCPathPovRay, mDialog->mpCPathWork, mDialog->mpCFileSnap, mDialog->mpCFileAnim})
            out.push_back(t->GetValue().ToStdString() + " " + t->GetBackgroundColour().GetAsString().ToStdString());
        for (wxButton* b : mDialog->mpCButtons) out.push_back(b->IsEnabled() ? "on" : "off");
        // (Not the size: after a hide and a show the toolkit measures the pages a pixel taller or
        // not, whether the hidden dialog was updated or not.)
        return out;
    };
    // Two projects: one with radiosity, photons, focal blur, a flythrough and a custom region, one
    // without any, each with its own scene names.
    const auto save = [&](const std::string& name, unsigned on) {
        mPov->mpCRadiosity->mCType.mValue = on;
        mPov->mpCPhotons->mCType.mValue = on;
        mPov->mpCFocalBlur->mCUse.mValue = on;
        mPov->mpCRender->mCAnimationType.mValue = on;
        mPov->mpCRender->mCRegion.mValue = 2 * on;
        mPov->mCFilePovSnap.mStr = name + "_snap";
        mPov->mCFilePovAnim.mStr = name + "_anim";
        const wxString path = wxString::FromUTF8(mHarness.mDir.File(name + ".rkv"));
        EXPECT_TRUE(mMain->SaveProjectFile(path, true));
        return path;
    };
    const wxString withAll = save("all", 1), withNone = save("none", 0);
    mHarness.Post(MenuCommandId::PovRayConfigure);
    ASSERT_TRUE(mDialog->IsShown());
    frame->OpenProject(withAll);
    Pump();
    const std::vector<std::string> all = state();
    frame->OpenProject(withNone);
    Pump();
    const std::vector<std::string> none = state();
    ASSERT_NE(all, none);
    for (const wxString& path : {withAll, withNone, withAll}) {
        mDialog->Hide();
        Pump();
        frame->OpenProject(path);
        Pump();
        const bool isAll = path == withAll;
        EXPECT_EQ(mDialog->mpCFileSnap->GetValue(), isAll ? "all_snap" : "none_snap");
        EXPECT_EQ(mDialog->mpCFileAnim->GetValue(), isAll ? "all_anim" : "none_anim");
        mHarness.Post(MenuCommandId::PovRayConfigure);
        ASSERT_TRUE(mDialog->IsShown());
        EXPECT_EQ(state(), isAll ? all : none) << path;
    }
}

// A project opened from the recent list while the dialog is closed sets the menu's animation
// items by its animation type: a flythrough has no per-frame animation, whatever the bar the
// open builds or keeps has.
TEST_F(GuiPovRay, AnOpenedFlythroughProjectLeavesTheAnimationMenuItemsDisabled)
{
    wxMenuBar* bar = mMain->mpCFrameMain->GetMenuBar();
    ASSERT_FALSE(mDialog->IsShown());
    for (unsigned type : {1u, 0u, 1u}) {
        mPov->mpCRender->mCAnimationType.mValue = type;
        const wxString path = wxString::FromUTF8(mHarness.mDir.File(type ? "fly.rkv" : "frames.rkv"));
        ASSERT_TRUE(mMain->SaveProjectFile(path, true));
        ASSERT_EQ(mMain->mastrRecent[0], path);
        mPov->mpCRender->mCAnimationType.mValue = 1 - type;  // the open brings the project's own back
        mHarness.Post(MenuCommandId::RecentFirst);
        Pump();
        ASSERT_EQ(mPov->mpCRender->mCAnimationType.mValue, type);
        EXPECT_TRUE(bar->IsEnabled(MenuCommandId::PovExportSnapshot));
        EXPECT_TRUE(bar->IsEnabled(MenuCommandId::PovRenderSnapshot));
        EXPECT_EQ(bar->IsEnabled(MenuCommandId::PovExportAnimation), type == 0) << "type " << type;
        EXPECT_EQ(bar->IsEnabled(MenuCommandId::PovRenderAnimation), type == 0) << "type " << type;
    }
    // The dialog opened from the menu agrees with the menu.
    mHarness.Post(MenuCommandId::PovRayConfigure);
    ASSERT_TRUE(mDialog->IsShown());
    EXPECT_FALSE(mDialog->mpCButtons[1]->IsEnabled());
    EXPECT_FALSE(mDialog->mpCButtons[3]->IsEnabled());
    EXPECT_FALSE(bar->IsEnabled(MenuCommandId::PovExportAnimation));
}

TEST_F(GuiPovRay, DialogLabelsAreNotCut)
{
    mHarness.Post(MenuCommandId::PovRayConfigure);
    Pump();
    std::function<void(wxWindow*)> check = [&](wxWindow* w) {
        for (wxWindow* c : w->GetChildren()) {
            if (auto* t = dynamic_cast<wxStaticText*>(c); t && t->IsShownOnScreen()) {
                EXPECT_GE(t->GetSize().GetWidth(), t->GetBestSize().GetWidth()) << t->GetLabel();
            }
            check(c);
        }
    };
    check(mDialog);
}

namespace {
// Tests that send real X input run alone on the display.
class GuiSerialPovRay : public GuiPovRay {};
}  // namespace

// The number boxes of the option pages that have a slider beside them: each slider maps its
// track to the row's range (the middle of the track is the middle of the range, in the row's
// steps), and a drag with the pointer reaches the box, the scene and the saved project.
TEST_F(GuiSerialPovRay, OptionSlidersDraggedByThePointerReachTheSceneAndTheProject)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    mPov->ReadStrLine("PovTweaks=1");
    Choose(ChoiceOfRow(mDialog->mvRadiosityRows[0]), 1);
    mHarness.Post(MenuCommandId::PovRayConfigure);
    ASSERT_TRUE(mDialog->IsShownOnScreen());
    // Opening shows the controller's folder; the test's own is typed in again.
    mDialog->mpCPathWork->SetValue(wxString::FromUTF8(mWork));
    // Every row whose box has a slider; its two ends give the row's range, through the slider's
    // own event.
    PovRadiosity_cls* r = mPov->mpCRadiosity;
    PovPhotons_cls* p = mPov->mpCPhotons;
    PovFocalBlur_cls* f = mPov->mpCFocalBlur;
    struct Row {
        const char* name;
        wxSizer* row;
        std::function<double()> value;
        double lo, hi;
    };
    const Row rows[] = {
        {"recursion_limit", mDialog->mvRadiosityRows[1], [r] { return r->mCRecursionLimit.mValue; }, 1, 20},
        {"ray count", mDialog->mvRadiosityRows[2], [r] { return r->mCCount.mValue; }, 35, 3200},
        {"error bound", mDialog->mvRadiosityRows[3], [r] { return r->mCError.mValue; }, 0.01, 2.00},
        {"minimum_reuse", mDialog->mvRadiosityRows[4], [r] { return r->mCMinimumReuse.mValue; }, 0.001, 0.030},
        {"nearest_count", mDialog->mvRadiosityRows[5], [r] { return r->mCNearestCount.mValue; }, 3, 20},
        {"photon (x1000)", mDialog->mvPhotonRows[1], [p] { return p->mCCount.mValue; }, 2, 2500},
        {"max_trace_level", mDialog->mvPhotonRows[2], [p] { return p->mCMaxTrace.mValue; }, 2, 10},
        {"Quality", mDialog->mvFocalRows[2], [f] { return double(f->mCQuality.mValue); }, 0, 5},
        {"Distance", mDialog->mvFocalRows[4], [f] { return f->mCDistance.mValue; }, 0, 10.00},
    };
    const auto sliderOf = [](wxSizer* row) -> wxSlider* {
        for (wxSizerItem* item : row->GetChildren())
            if (auto* slider = dynamic_cast<wxSlider*>(item->GetWindow())) return slider;
        return nullptr;
    };
    const auto slide = [](wxSlider* slider, int position) {
        slider->SetValue(position);
        wxCommandEvent e(wxEVT_SLIDER, slider->GetId());
        e.SetEventObject(slider);
        e.SetInt(position);
        slider->GetEventHandler()->ProcessEvent(e);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        wxSlider* slider = sliderOf(row.row);
        ASSERT_NE(slider, nullptr);
        const int was = slider->GetValue();
        slide(slider, slider->GetMax());
        EXPECT_NEAR(row.value(), row.hi, 1e-6);
        slide(slider, slider->GetMin());
        EXPECT_NEAR(row.value(), row.lo, 1e-6);
        slide(slider, was);
    }
    // "error bound" dragged to the middle of its track by the pointer.
    wxSlider* error = sliderOf(mDialog->mvRadiosityRows[3]);
    const auto pump = [this] { Pump(); };
    pointer::Reveal(error, pump);
    ASSERT_TRUE(error->IsShownOnScreen());
    EXPECT_GE(error->GetSize().x, 100) << "too narrow to drag";
    pointer::DragSlider(error, 0.5, pump);
    const float value = mPov->mpCRadiosity->mCError.mValue;
    EXPECT_NEAR(value, 1.005, 2.0 * 0.03);
    EXPECT_NEAR(value, error->GetValue() / 100.0, 1e-6);
    // The box beside it shows the value; the scene and the project take it.
    auto* box = dynamic_cast<wxTextCtrl*>(mDialog->mvRadiosityRows[3]->GetItem(size_t(1))->GetWindow());
    ASSERT_NE(box, nullptr);
    double shown = 0;
    EXPECT_TRUE(box->GetValue().ToCDouble(&shown)) << box->GetValue();
    EXPECT_NEAR(shown, value, 1e-6);
    mHarness.Post(MenuCommandId::PovExportSnapshot);
    const std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
    char line[64];
    std::snprintf(line, sizeof line, "\t\terror_bound %.6f\n", value);
    EXPECT_NE(scene.find(line), std::string::npos) << line;
    const std::string project = mHarness.mDir.File("slider.rkv");
    ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(project), true));
    const std::string saved = TempDataDir::ReadFile(project);
    const size_t at = saved.find("PovRadiosityError=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::stod(saved.substr(at + 18)), value, 1e-6);
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// The dialog's two "..." buttons show the program's one chooser, for real: the POV-Ray program
// chooser offers the program it names and Open takes it; the WorkPath chooser opens in the
// working folder and Select takes that folder. Both land in their fields and settings.
TEST_F(GuiSerialPovRay, ProgramAndWorkPathChoosersAreTheSharedChooser)
{
    gtkdrive::Pointer pointer;
    ASSERT_TRUE(pointer.Ok()) << "needs XTest";
    ASSERT_NE(GpCFileDialog, nullptr);
    mHarness.Post(MenuCommandId::PovRayConfigure);
    ASSERT_TRUE(mDialog->IsShownOnScreen());
    const std::string program = std::filesystem::canonical("/usr/bin/povray").string();
    mDialog->mpCPathPovRay->SetValue(wxString::FromUTF8(program));
    mPov->mCPathPovRay.mStr = wxString::FromUTF8(program);
    mDialog->mpCPathWork->SetValue(wxString::FromUTF8(mWork));
    mPov->mCPathPovWork.mStr = wxString::FromUTF8(mWork);
    const struct {
        int button;
        wxTextCtrl* field;
        std::string chosen;
    } uses[] = {{6558, mDialog->mpCPathPovRay, program}, {6559, mDialog->mpCPathWork, mWork}};
    for (const auto& use : uses) {
        SCOPED_TRACE(use.button);
        use.field->ChangeValue("/nowhere");
        gtkdrive::ChooserClicks clicks(gtkdrive::kAccept);
        clicks.Start();
        wxWindow* button = mDialog->FindWindow(use.button);
        ASSERT_NE(button, nullptr);
        wxCommandEvent press(wxEVT_BUTTON, use.button);
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
        Pump();
        EXPECT_FALSE(clicks.timedOut);
        ASSERT_TRUE(clicks.sawChooser);
        EXPECT_EQ(use.field->GetValue(), wxString::FromUTF8(use.chosen));
        EXPECT_EQ(GpCFileDialog->GetPath(), wxString::FromUTF8(use.chosen)) << "not the shared chooser";
    }
    EXPECT_EQ(mPov->mCPathPovRay.mStr, wxString::FromUTF8(program));
    EXPECT_EQ(mPov->mCPathPovWork.mStr, wxString::FromUTF8(mWork));
    mDialog->Hide();
}
