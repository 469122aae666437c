// POV-Ray renders of the program's own export against view 0's picture at the same size, through
// the real main window under Xvfb: an imported mesh that takes the object's texture, the Text
// filter's text objects, the Stick filter's lines and cylinders, two Object filters in a parent
// loop; the option file of a scene that could not be
// written; the Rendering Configure window on the screen with every row shown.
#include "ChildProcess.h"
#include "MainWindowHarness.h"
#include "PovViewSession.h"
#include "PointerInput.h"
#include "RecordingMsgBox.h"
#include "SingleChoiceAnswer.h"
#include "UnweldedCubeObj.h"
#include "../POVRAY/PovTestSupport.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/GLAttribute.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovPhotons.h"
#include "POVRAY/PovRadiosity.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRayGUI.h"
#include "POVRAY/PovRender.h"
#include "VIEW/Exposure.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Overlay.h"
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

namespace {
bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

using povview::IoU;
using povview::Picture;

// Makes writes past a size fail (EFBIG) while it lives, for root too: a full disk.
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

class GuiPovViewMatch : public povview::Session {
protected:
    void SetUp() override
    {
        povview::Session::SetUp();
        mDialog->mpCPathWork->SetValue(wxString::FromUTF8(mWork));
    }
    // The example with its particles hidden: only what a test adds is drawn.
    void OpenExampleEmpty()
    {
        ASSERT_NO_FATAL_FAILURE(OpenExample());
        for (int t = 0; t < 4; ++t) Type(t)->mCDrawType.mValue = GLAttribute_cls::DRAW_HIDE;
        Paint();
    }
    // The view's picture and the render compared on the direct drawing road and on the off-screen
    // one (an exposure gamma of 1.01 takes the view there): overlap of the masks of pixels above
    // the threshold, and with brightness the mean brightness of the render within 20 % of the
    // view's. check sees both pictures.
    void CompareOnBothRoads(const char* tag, bool brightness, int threshold = 24, double minimum = 0.9,
                            const std::function<void(const Picture&, const Picture&)>& check = nullptr)
    {
        for (const float gamma : {1.0f, 1.01f}) {
            SCOPED_TRACE(gamma == 1.0f ? "direct road" : "off-screen road");
            mMain->mpCExposure->mCGamma.mValue = gamma;
            View0()->mCDrawInfo.ForceNewDraw();
            Picture view = ViewPicture();
            view.threshold = threshold;
            ASSERT_EQ(View0()->IsDrawingOffscreen(), gamma != 1.0f);
            ASSERT_GT(view.Shown(), view.w * view.h / 200) << "the view shows something";
            std::string why;
            Picture pov = Render(view, std::string(tag) + (gamma == 1.0f ? "-direct" : "-offscreen"), why);
            pov.threshold = threshold;
            ASSERT_EQ(why, "");
            EXPECT_GE(IoU(view, pov), minimum) << "view " << view.Shown() << " pixels, render " << pov.Shown();
            if (brightness) {
                EXPECT_NEAR(pov.Brightness(), view.Brightness(), 0.2 * view.Brightness()) << "mean brightness";
            }
            if (check) check(view, pov);
        }
        mMain->mpCExposure->mCGamma.mValue = 1.0f;
    }
    FilterObjectData_cls* AddObject()
    {
        FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
        const int before = objects->GetCount();
        mHarness.Post(6096);  // Filter > Object
        EXPECT_EQ(objects->GetCount(), before + 1);
        if (objects->GetCount() != before + 1) return nullptr;
        return static_cast<FilterObject_cls*>(objects->GetPCBase(before))->GetPCData();
    }

};

void SavePng(const std::string& path, unsigned char r0, unsigned char g0, unsigned char b0, unsigned char r1,
             unsigned char g1, unsigned char b1)
{
    wxImage image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool odd = ((x / 2) + (y / 2)) % 2;
            image.SetRGB(x, y, odd ? r1 : r0, odd ? g1 : g0, odd ? b1 : b0);
        }
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
}
}  // namespace

// An imported cube with texture coordinates shows the object's red-and-yellow checker in the view,
// whether it has no material at all or a material with a blue map of its own; the render shows the
// same checker (red and green well above blue) on the view's silhouette, as bright as the view.
TEST_F(GuiPovViewMatch, MeshTakesTheObjectsTextureInTheRender)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleEmpty());
    SavePng(mHarness.mDir.File("checker.png"), 230, 40, 30, 230, 220, 30);
    SavePng(mHarness.mDir.File("blue.png"), 30, 40, 230, 30, 40, 230);
    std::filesystem::create_directory(mHarness.mDir.File("mesh"));
    std::ofstream(mHarness.mDir.File("mesh/plain.obj")) << UnweldedCubeObj(1.0, true);
    std::ofstream(mHarness.mDir.File("mesh/blue.mtl")) << "newmtl skin\nKd 0.8 0.8 0.8\nmap_Kd ../blue.png\n";
    std::ofstream(mHarness.mDir.File("mesh/mapped.obj")) << "mtllib blue.mtl\nusemtl skin\n" << UnweldedCubeObj(1.0, true);
    FilterObjectData_cls* mesh = AddObject();
    ASSERT_NE(mesh, nullptr);
    mesh->mCObjectType.mValue = 6;
    const double turn[3] = {30, 40, 0};
    mesh->rotationGroup->SetKeyFrame(turn, true, 0.0, -1);
    mesh->mCTexture.mCTexFormat0.mStr = "checker.png";
    for (const char* file : {"plain", "mapped"}) {
        SCOPED_TRACE(file);
        mesh->mCImportPath.mStr = wxString("mesh/") + file + ".obj";
        CompareOnBothRoads(file, true, 24, 0.9, [](const Picture& view, const Picture& pov) {
            EXPECT_GT(view.Mean(0), 2 * view.Mean(2) + 10) << "the view shows the checker";
            EXPECT_GT(pov.Mean(0), 2 * pov.Mean(2) + 10) << "the render shows the checker";
            EXPECT_GT(pov.Mean(1), 2 * pov.Mean(2)) << "with its yellow squares";
        });
        const std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
        EXPECT_NE(scene.find("checker.png"), std::string::npos);
        EXPECT_EQ(scene.find("blue.png"), std::string::npos);
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// The Object filter's own cube with the checker image: the view multiplies the image by the
// object's diffuse colour and lights it with its ambient and diffuse colours; the render shows the
// checker on the view's silhouette and as bright, with "Fast Coloring" and without. The image
// repeats: the faces along the projection then take its edge colours in both pictures (a clamped
// image fades into its transparent border there in the view).
TEST_F(GuiPovViewMatch, TexturedCubeRendersAsBrightAsTheView)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleEmpty());
    SavePng(mHarness.mDir.File("checker.png"), 230, 40, 30, 230, 220, 30);
    FilterObjectData_cls* cube = AddObject();
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(cube->mCObjectType.mValue, 0u);
    const double turn[3] = {30, 40, 0};
    cube->rotationGroup->SetKeyFrame(turn, true, 0.0, -1);
    cube->mCTexture.mCTexFormat0.mStr = "checker.png";
    cube->mCTexture.mCTextureWrap.mValue = 1;
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast colouring" : "GL colouring");
        mPov->mpCFormat->mCFastColoring.mValue = fast;
        CompareOnBothRoads(fast ? "cube-fast" : "cube-gl", true, 24, 0.9, [](const Picture& view, const Picture& pov) {
            EXPECT_GT(view.Mean(0), 2 * view.Mean(2) + 10) << "the view shows the checker";
            EXPECT_GT(pov.Mean(0), 2 * pov.Mean(2) + 10) << "the render shows the checker";
        });
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// The box of the lit pixels of a picture: left, top, right, bottom; -1 when nothing is lit.
struct LitBox {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
};
LitBox BoxOf(const Picture& p)
{
    LitBox b;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.Lit(x, y)) {
                if (b.x0 < 0 || x < b.x0) b.x0 = x;
                if (x > b.x1) b.x1 = x;
                if (b.y0 < 0) b.y0 = y;
                b.y1 = y;
            }
    return b;
}

// The lines of the text objects of a scene ("text { ttf "<file>" ...").
std::vector<std::string> TextObjects(const std::string& scene)
{
    std::vector<std::string> lines;
    for (size_t at = scene.find("text { "); at != std::string::npos; at = scene.find("text { ", at + 1))
        lines.push_back(scene.substr(at, scene.find('\n', at) - at));
    return lines;
}

// A three-line text of the Text filter, bare and on its background box with its rim: the render
// shows it as bright as the view does and where the view does (the box of its lit pixels within
// a few pixels of the view's; the glyph outlines are POV-Ray's font, not the screen's). The scene
// holds one text object per line in a font file that exists and no picture; at four times the
// view's size the text is drawn as sharply as at the view's size, not as a magnified raster.
TEST_F(GuiPovViewMatch, TextRendersAsTextObjectsWhereTheViewShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleEmpty());
    mHarness.Post(6094 + 4);  // Filter > Text
    ASSERT_EQ(mMain->mpCFilterCtrl[1]->GetCount(), 1);
    // Nothing chosen, as after a click on empty space: the view draws no mover axes over the text.
    mMain->SelectObject(-1, 0);
    auto* text = static_cast<FilterText_cls*>(mMain->mpCFilterCtrl[1]->GetPCBase(0));
    FilterTextData_cls* d = text->GetPCData();
    d->mCTextText.mStr = "Pelistra\nthree\nlines";
    const double large[3] = {1.2, 1.2, 1.2};
    d->scaleGroup->SetKeyFrame(large, true, 0.0, -1);
    struct Case {
        const char* tag;
        bool box;       // the background box and its rim
        int threshold;  // bare text: the glyphs at half their brightness
        int slack;      // pixels the box of lit pixels may differ by on each side
    };
    const Case cases[] = {{"text", false, 300, 6}, {"textbox", true, 24, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        d->mCPaintBG.mValue = c.box;
        d->mCPaintRim.mValue = c.box;
        CompareOnBothRoads(c.tag, true, c.threshold, 0.0, [&](const Picture& view, const Picture& pov) {
            const LitBox v = BoxOf(view), r = BoxOf(pov);
            ASSERT_GE(v.x0, 0);
            EXPECT_NEAR(r.x0, v.x0, c.slack) << "left";
            // POV-Ray sizes a line's em as the line height less the descent, a little more than
            // the screen font's em: the lines may end a little earlier or later.
            EXPECT_NEAR(r.x1, v.x1, c.slack + 0.1 * (v.x1 - v.x0)) << "right";
            EXPECT_NEAR(r.y0, v.y0, c.slack) << "top";
            EXPECT_NEAR(r.y1, v.y1, c.slack) << "bottom";
            EXPECT_GT(v.y1 - v.y0, view.h / 5) << "three lines of large text";
        });
        const std::string scene = Scene();
        const std::vector<std::string> objects = TextObjects(scene);
        EXPECT_EQ(objects.size(), 3u) << scene;
        for (const std::string& line : objects) {
            const size_t from = line.find("ttf \"");
            ASSERT_NE(from, std::string::npos) << line;
            const std::string font = line.substr(from + 5, line.find('"', from + 5) - from - 5);
            EXPECT_TRUE(Exists(font.front() == '/' ? font : mWork + "/" + font)) << line;
        }
        if (objects.size() == 3) { EXPECT_NE(objects[1].find("\"three\""), std::string::npos) << objects[1]; }
        EXPECT_EQ(scene.find("image_map"), std::string::npos) << "no picture of the text";
        for (const auto& e : std::filesystem::directory_iterator(mWork))
            EXPECT_EQ(e.path().filename().string().find("_TEXT"), std::string::npos) << e.path();
    }

    // The bare text at four times the view's size: the pixels at the glyphs' edges (between a
    // fifth and four fifths of the text's brightness) are few against the glyphs' own, as at the
    // view's size; a magnified picture blurs its edges over many pixels.
    d->mCPaintBG.mValue = false;
    d->mCPaintRim.mValue = false;
    Picture view = ViewPicture();
    const auto edgeShare = [](const Picture& p) {
        int edge = 0, full = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const unsigned char* q = p.At(x, y);
                const int sum = q[0] + q[1] + q[2];
                edge += sum > 122 && sum < 490;  // of 612, the text's 0.8 grey
                full += sum >= 490;
            }
        return full ? double(edge) / full : 1.0;
    };
    Picture large4;
    large4.w = 4 * view.w;
    large4.h = 4 * view.h;
    std::string why;
    Picture pov4 = Render(large4, "text4x", why);
    ASSERT_EQ(why, "");
    EXPECT_LT(edgeShare(pov4), 0.12) << "the text at four times the size has sharp edges";
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// A Stick filter that finds the example's neighbours (Calculate, CritA 0.6) over hidden
// particles: drawn as lines of "StickWidth=" pixels, the render's tubes are about as thin as the
// view's lines (their radius the width times "PovLineWidthBase="); drawn as cylinders, the tubes
// take "StickRadius=" in both.
TEST_F(GuiPovViewMatch, SticksRenderAsThickAsTheViewDrawsThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleEmpty());
    mHarness.Post(6107);  // Filter > Stick
    const std::vector<FilterBase_cls*> sticks = mMain->mpCFilterCtrl[1]->GetVpCSticks();
    ASSERT_EQ(sticks.size(), 1u);
    auto* d = static_cast<FilterStickData_cls*>(sticks[0]->GetPCData());
    d->mCCalcType.mValue = 1;
    d->mCCritA.mValue = 0.6f;
    ASSERT_EQ(d->mCStickWidth.mValue, 10);
    ASSERT_FLOAT_EQ(d->mCStickRadius.mValue, 0.5f);
    mMain->SelectObject(-1, 0);
    struct Case {
        const char* tag;
        unsigned type;       // 0 line, 1 cylinder
        float stickRadius;   // "StickRadius=" (its row shows for cylinders only: the default for lines)
        const char* radius;  // in the scene's macro
        double overlap;      // of the view's and the render's sticks
        double fewest, most; // the render's lit pixels against the view's
    };
    // The view draws lines of a fixed pixel width, the render tubes in perspective: their pixels
    // agree within a factor; tubes of radius 0.5 would cover the disc.
    const Case cases[] = {{"sticks-line", 0, 0.5f, "cylinder{ VPos0,VPos1,0.010000 open", 0.0, 0.3, 1.5},
                          {"sticks-cylinder", 1, 0.03f, "cylinder{ VPos0,VPos1,0.030000 open", 0.8, 0.7, 1.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        d->mCStickType.mValue = c.type;
        d->mCStickRadius.mValue = c.stickRadius;
        CompareOnBothRoads(c.tag, false, 24, c.overlap, [&c](const Picture& view, const Picture& pov) {
            EXPECT_GT(pov.Shown(), c.fewest * view.Shown()) << "view " << view.Shown() << ", render " << pov.Shown();
            EXPECT_LT(pov.Shown(), c.most * view.Shown()) << "view " << view.Shown() << ", render " << pov.Shown();
        });
        EXPECT_NE(Scene().find(c.radius), std::string::npos) << c.radius;
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Two cubes made parents of each other with the time line's "Set Parent Object": the view cuts
// the loop where it comes back, so each cube is placed through the other one; the render places
// them where the view draws them.
TEST_F(GuiPovViewMatch, ObjectsInAParentLoopRenderWhereTheViewDrawsThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleEmpty());
    FilterObjectData_cls* a = AddObject();
    FilterObjectData_cls* b = AddObject();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const double ta[3] = {3, 0, 0}, tb[3] = {0, 2.5, 0}, half[3] = {0.5, 0.5, 0.5};
    a->translateGroup->SetKeyFrame(ta, true, 0.0, -1);
    b->translateGroup->SetKeyFrame(tb, true, 0.0, -1);
    b->scaleGroup->SetKeyFrame(half, true, 0.0, -1);
    const auto setParent = [this](FilterObjectData_cls* child, FilterObjectData_cls* parent) {
        ParamGroupGUI_cls* header = child->rootGroup->mpCParamGroupGUI;
        ASSERT_NE(header, nullptr);
        AnswerChoice(parent->GetLabel(), nullptr);
        wxCommandEvent e(wxEVT_MENU, 6124);  // "Set Parent Object"
        e.SetEventObject(header);
        header->GetEventHandler()->ProcessEvent(e);
        Pump();
        ASSERT_EQ(child->parentObjectName.mStr, parent->GetLabel());
    };
    setParent(a, b);
    setParent(b, a);
    ASSERT_TRUE(a->referenceLoop);
    ASSERT_TRUE(b->referenceLoop);
    CompareOnBothRoads("loop", false);
    for (const RecordedBox& box : mBoxes.Boxes())
        if (!box.message.Contains(a->GetLabel())) ADD_FAILURE() << box.message;
}

// A scene that cannot be written (the disk full) leaves the option file as it was: Render
// Snapshot keeps the old pair, and an animation into an empty folder leaves no option file.
TEST_F(GuiPovViewMatch, FailedSceneLeavesNoNewOptionFile)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleEmpty());
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    for (int t = 0; t < 4; ++t) seq->GetPCGLAttribute(t)->mCDrawType.mValue = GLAttribute_cls::DRAW_SPHERE;
    Paint();
    mPov->mpCFormat->mCWidth.mValue = 64;
    mPov->mpCFormat->mCHeight.mValue = 48;
    mHarness.Post(MenuCommandId::PovExportSnapshot);
    const std::string pov = mWork + "/povsnap0000.pov", ini = mWork + "/povsnap0000.ini";
    const std::string oldScene = TempDataDir::ReadFile(pov), oldIni = TempDataDir::ReadFile(ini);
    ASSERT_GT(oldScene.size(), 20000u);
    ASSERT_NE(oldIni.find("width=64"), std::string::npos);
    ASSERT_TRUE(mBoxes.Boxes().empty());

    mPov->mpCFormat->mCWidth.mValue = 96;  // a new option file, smaller than the limit; the scene is not
    {
        FileSizeLimit full(8192);
        mHarness.Post(MenuCommandId::PovRenderSnapshot);
    }
    Pump();
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains("povsnap0000.pov")) << mBoxes.Boxes()[0].message;
    EXPECT_TRUE(TempDataDir::ReadFile(pov) == oldScene);
    EXPECT_EQ(TempDataDir::ReadFile(ini), oldIni) << "the option file still names the old scene's size";
    EXPECT_TRUE(mPov->IsRenderIdle());
    EXPECT_FALSE(Exists(mWork + "/povsnap0000.png"));

    // Export Animation of frames 0 to 1 into a fresh folder: nothing is left there.
    const std::string anim = mHarness.mDir.File("anim");
    std::filesystem::create_directory(anim);
    mDialog->mpCPathWork->SetValue(wxString::FromUTF8(anim));
    PovRender_cls* r = mPov->mpCRender;
    r->mCRegion.mValue = 2;
    r->mCCustomMin.mValue = 0;
    r->mCCustomMax.mValue = 1;
    mBoxes.Clear();
    {
        FileSizeLimit full(8192);
        mHarness.Post(MenuCommandId::PovExportAnimation);
        for (int i = 0; i < 400 && (mPov->mbExportingAnim || mBoxes.Boxes().empty()); ++i) Pump(10);
    }
    Pump();
    EXPECT_FALSE(mPov->mbExportingAnim);
    ASSERT_GE(mBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains("povanim0000.pov")) << mBoxes.Boxes()[0].message;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(anim)) left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.size() << " files, the first " << (left.empty() ? "" : left[0]);
}

namespace {
// Tests that send real X input run alone on the display.
class GuiSerialPovViewMatch : public GuiPovViewMatch {};
}  // namespace

// The Rendering Configure window with radiosity, its tweak rows and photons shown: every row of
// the Format page lies inside its page, the window lies on the screen's work area with its action
// buttons, and ExportSnap clicked with the pointer writes the scene; the photon choice reads as
// the user knows it.
TEST_F(GuiSerialPovViewMatch, ConfigureWindowShowsEveryRowAndItsButtonsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleEmpty());
    mPov->ReadStrLine("PovTweaks=1");
    mPov->mpCRadiosity->mCType.mValue = 2;
    mPov->mpCPhotons->mCType.mValue = 1;
    mHarness.Post(MenuCommandId::PovRayConfigure);
    ASSERT_TRUE(mDialog->IsShownOnScreen());
    // The window placed low on the screen, as a user may have left it; the next layout brings it back.
    mDialog->Move(mDialog->GetPosition().x, 900);
    mDialog->UpdateItems();
    Pump();
    // Opening shows the controller's folder; the test's own is typed in again.
    mDialog->mpCPathWork->SetValue(wxString::FromUTF8(mWork));

    // The photon row's labels.
    wxSizer* photonRow = mDialog->mvPhotonRows[0]->GetItem(size_t(0))->GetSizer();
    ASSERT_NE(photonRow, nullptr);
    auto* photonLabel = dynamic_cast<wxStaticText*>(photonRow->GetItem(size_t(0))->GetWindow());
    auto* photonChoice = dynamic_cast<wxChoice*>(photonRow->GetItem(size_t(1))->GetWindow());
    ASSERT_NE(photonLabel, nullptr);
    ASSERT_NE(photonChoice, nullptr);
    EXPECT_EQ(photonLabel->GetLabel(), "Photon Mapping");
    ASSERT_EQ(photonChoice->GetCount(), 2u);
    EXPECT_EQ(photonChoice->GetString(0), "No Photons");
    EXPECT_EQ(photonChoice->GetString(1), "Use Photons");

    // Every control of the Format page lies inside the page the notebook shows.
    wxWindow* format = mDialog->mpCPages[0];
    mDialog->mpCBook1->SetSelection(0);
    Pump();
    const wxRect page = format->GetScreenRect();
    for (wxWindow* c : format->GetChildren()) {
        if (!c->IsShown()) continue;
        const wxRect r = c->GetScreenRect();
        EXPECT_TRUE(page.Contains(r)) << c->GetLabel() << " at " << r.y << ".." << r.GetBottom() << ", page to "
                                      << page.GetBottom();
    }
    // The window and its buttons on the work area.
    const int index = wxDisplay::GetFromWindow(mDialog);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    const wxRect frame = mDialog->GetScreenRect();
    EXPECT_TRUE(area.Contains(frame)) << frame.y << "+" << frame.height << " on " << area.height;
    for (wxButton* b : mDialog->mpCButtons) EXPECT_TRUE(area.Contains(b->GetScreenRect())) << b->GetLabel();
    // The pages scroll when the window has less room than they need.
    wxScrolledWindow* scroll = mDialog->mpCScroll;
    ASSERT_NE(scroll, nullptr);
    const int need = scroll->GetSizer()->GetMinSize().y;
    if (scroll->GetClientSize().y < need) {
        EXPECT_GE(scroll->GetVirtualSize().y, need);
    }

    // ExportSnap pressed with the pointer.
    const std::string pov = mWork + "/povsnap0000.pov";
    ASSERT_FALSE(Exists(pov));
    wxButton* exportSnap = mDialog->mpCButtons[0];
    const auto pump = [this] { Pump(); };
    pointer::ClickAt(exportSnap, wxPoint(exportSnap->GetSize().x / 2, exportSnap->GetSize().y / 2), pump);
    for (int i = 0; i < 200 && !Exists(pov); ++i) Pump(10);
    EXPECT_TRUE(Exists(pov));
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}
