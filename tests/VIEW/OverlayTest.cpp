// Overlays: settings, label texts and legend box sizes headless; on llvmpipe the legend boxes of
// saved images sit at their pixels with the curve's colours, and label textures are rebuilt only
// when their content changes.
#include "WxTestSupport.h"
#include "APPEARANCE/ColorCurve.h"
#include "GLTestContext.h"
#include "VIEW/FBO.h"
#include "VIEW/ImageIO.h"
#include "VIEW/Overlay.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

TEST(Overlay, DefaultsTextsAndBoxSizes)
{
    Overlay_cls o;
    EXPECT_EQ(o.Serialize().ToStdString(),
              "OverLayTimePos=4\nOverLayTimeFontFamily=2\nOverLayTimeFontPoint=18\nOverLayTimeCustomFont=\n"
              "OverLayTimeTag=Time=\nOverLayShowLegend=1 0 0 0\nOverLayLegendPos=3\nOverLayLegendIgnoreAlphe=0\n"
              "OverLayLegendIgnoreTics=0\n");
    EXPECT_TRUE(o.IsOverlayExist());
    o.ReadStrLine("OverLayShowLegend=0 0 0 0");
    EXPECT_FALSE(o.IsOverlayExist());
    o.ReadStrLine("OverLayTimePos=1");
    EXPECT_TRUE(o.IsOverlayExist());
    // "Do not show" with a legend flag set still counts as an overlay.
    o.ReadStrLine("OverLayTimePos=4");
    o.ReadStrLine("OverLayShowLegend=0 1 0 0");
    o.ReadStrLine("OverLayLegendPos=4");
    EXPECT_TRUE(o.IsOverlayExist());

    EXPECT_EQ(o.GetTimeText(2.5).ToStdString(), "Time=2.5");
    EXPECT_EQ(o.GetTimeText(-9999).ToStdString(), "Time=Not Defined");
    o.ReadStrLine("OverLayTimeTag=t of run ");
    EXPECT_EQ(o.GetTimeText(1e-7).ToStdString(), "t of run 1e-07");
    o.ReadStrLine("OverLayTimeTag=");
    EXPECT_EQ(o.GetTimeText(12).ToStdString(), "12");

    struct Case {
        int w, h, bw, bh;
    } cases[] = {{800, 600, 240, 36}, {959, 700, 240, 36}, {1920, 1080, 480, 54}, {1920, 400, 480, 72},
                 {1000, 400, 250, 37}, {1000, 700, 250, 36}};
    for (const Case& c : cases) {
        int bw, bh;
        DrawClrLegend_cls::GetBoxSize(c.w, c.h, bw, bh);
        EXPECT_EQ(bw, c.bw) << c.w << "x" << c.h;
        EXPECT_EQ(bh, c.bh) << c.w << "x" << c.h;
    }
}

namespace {
void StartWx()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    static int argc = 1;
    static char name[] = "test_view";
    static char* argv[] = {name, nullptr};
    wxSetAssertHandler(AbortOnAssert);
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "needs an X display";
    wxTheApp->CallOnInit();
    wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
}

class GuiOverlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartWx();
        ASSERT_TRUE(mGL.IsCurrent()) << mGL.Error();
        FBO_cls::msbInitialized = false;
        FBO_cls::msbSupported = true;
        FBO_cls::msVpCStack.clear();
        FBO_cls::msVbPushedStack.clear();
        ASSERT_TRUE(FBO_cls::Initialize()) << FBO_cls::msStrLastError;
        char dir[] = "/tmp/p3overlayXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
    }
    void TearDown() override
    {
        if (!mDir.empty())
            (void)std::system(("rm -rf '" + mDir + "'").c_str());
    }

    // A grey scene and the legends in an overlay buffer, saved through the image writer; the
    // saved PNG read back.
    wxImage SaveWithLegends(DrawClrLegend_cls& legend, ColorCurve_cls** curves, int w, int h)
    {
        FBO_cls scene(w, h), overlay(w, h);
        scene.SetDepth(8);
        overlay.SetDepth(8);
        EXPECT_TRUE(scene.MakeFBO(true, false));
        EXPECT_TRUE(overlay.MakeFBO(true, false));
        scene.Begin(true, true);
        glClearColor(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        scene.End();
        overlay.Begin(true, true);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        legend.DrawClrLegend(curves, w, h);
        overlay.End();
        std::string path = mDir + "/legend.png";
        ImageIO_cls io;
        io.mCMultiThread.mValue = 0;
        EXPECT_TRUE(io.SaveImageFromFBO(&scene, &overlay, w, h, path, 0, false, 0, 0, false));
        wxImage image;
        EXPECT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG));
        return image;
    }

    // Checks one legend box (lower-left corner x, y counted from the bottom) in a top-down image:
    // grey just outside, and the strip rows equal to the curve's colours column by column.
    void CheckBox(const wxImage& image, ColorCurve_cls& curve, int x, int y, int bw, int bh, const char* what)
    {
        int H = image.GetHeight();
        auto px = [&](int col, int rowFromBottom, int c) {
            return int(image.GetData()[(size_t(H - 1 - rowFromBottom) * image.GetWidth() + col) * 3 + c]);
        };
        // Outside the box: scene grey.
        for (int c = 0; c < 3; ++c) {
            if (x > 0) {
                EXPECT_EQ(px(x - 1, y + bh / 2, c), 50) << what;
            }
            if (x + bw < image.GetWidth()) {
                EXPECT_EQ(px(x + bw, y + bh / 2, c), 50) << what;
            }
            if (y > 0) {
                EXPECT_EQ(px(x + bw / 2, y - 1, c), 50) << what;
            }
            if (y + bh < H) {
                EXPECT_EQ(px(x + bw / 2, y + bh, c), 50) << what;
            }
        }
        // The strip fills the lower 0.55 / 0.93 of the box; sample a row a quarter up its height.
        int stripH = int(0.55 * bh), ticsH = int(0.38 * bh);
        double stripTop = double(ticsH) / (ticsH + stripH);  // fraction of the box from the top
        int row = y + int((1.0 - stripTop) * bh * 0.5);
        int bad = 0;
        for (int i = 2; i < bw - 3; ++i) {
            float t = float(1.1 * double(i) / (bw - 1));
            uint8_t rgb[3];
            curve.GetRGBBytes(rgb, nullptr, t, true);
            for (int c = 0; c < 3; ++c)
                if (std::abs(px(x + i, row, c) - int(rgb[c])) > 2)
                    ++bad;
        }
        EXPECT_EQ(bad, 0) << what << ": strip pixels differ from the curve's colours";
    }

    GLTestContext mGL{64, 64};
    std::string mDir;
};

const ColorCurveKeyRow kRedToBlue[] = {{0.0, 1.0, 0.1, 0.1, 1.0}, {1.0, 0.1, 0.2, 1.0, 1.0}};
const ColorCurveKeyRow kGreenToYellow[] = {{0.0, 0.1, 0.8, 0.1, 1.0}, {0.5, 0.3, 1.0, 0.4, 1.0},
                                           {1.0, 1.0, 0.9, 0.1, 1.0}};
}  // namespace

TEST_F(GuiOverlay, LegendBoxesSitAtTheirPixelsWithTheCurvesColoursInSavedImages)
{
    ColorCurve_cls c0("C0", "C0", "1 1 1 1", 2, kRedToBlue);
    ColorCurve_cls c1("C1", "C1", "1 1 1 1", 3, kGreenToYellow);
    c0.mCUseColorCurve.mValue = true;
    c1.mCUseColorCurve.mValue = true;
    ColorCurve_cls* curves[4] = {&c0, &c1, nullptr, nullptr};

    Overlay_cls o;
    o.ReadStrLine("OverLayLegendIgnoreAlphe=1");
    {
        // Defaults at 1920 x 1080: type 0 bottom right, 480 x 54, 20 px from the edges.
        DrawClrLegend_cls legend(&o);
        wxImage image = SaveWithLegends(legend, curves, 1920, 1080);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(legend.mBoxWidth, 480);
        EXPECT_EQ(legend.mBoxHeight, 54);
        CheckBox(image, c0, 1920 - 480 - 20, 20, 480, 54, "1920x1080");
    }
    {
        // Two legends at the top left of 800 x 600: boxes at y = 564 and 528.
        o.ReadStrLine("OverLayShowLegend=1 1 0 0");
        o.ReadStrLine("OverLayLegendPos=0");
        DrawClrLegend_cls legend(&o);
        wxImage image = SaveWithLegends(legend, curves, 800, 600);
        ASSERT_TRUE(image.IsOk());
        CheckBox(image, c0, 20, 564, 240, 36, "800x600 first");
        CheckBox(image, c1, 20, 528, 240, 36, "800x600 second");
    }
}

TEST_F(GuiOverlay, LabelTexturesAreRebuiltOnlyWhenTheirContentChanges)
{
    ColorCurve_cls c0("C0", "C0", "1 1 1 1", 2, kRedToBlue);
    c0.mCUseColorCurve.mValue = true;
    ColorCurve_cls* curves[4] = {&c0, nullptr, nullptr, nullptr};
    Overlay_cls o;
    o.ReadStrLine("OverLayTimePos=2");
    DrawClrLegend_cls legend(&o);
    DrawTimeIndex_cls time(&o);
    FBO_cls target(640, 480);
    target.SetDepth(8);
    ASSERT_TRUE(target.MakeFBO(true, false));
    target.Begin(true, true);
    for (int i = 0; i < 3; ++i) {
        time.DrawTimeInfo(1.5, 640, 480);
        legend.DrawClrLegend(curves, 640, 480);
    }
    EXPECT_EQ(time.mBuildCount, 1);
    EXPECT_EQ(legend.mBuildCount, 1);
    // The time label shows white text inside its box at the bottom left.
    std::vector<unsigned char> px(640 * 480 * 4);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int lit = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool bright = px[(size_t(y) * 640 + x) * 4] > 128;
            bool inBox = x >= 20 && x < 280 && y >= 6 && y < 46;
            bool inLegend = x >= 640 - 240 - 20 && y >= 20 && y < 56;
            if (bright && inBox)
                ++lit;
            else if (bright && !inLegend)
                ++outside;
        }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);

    time.DrawTimeInfo(2.5, 640, 480);
    EXPECT_EQ(time.mBuildCount, 2);
    c0.SetKeyDirect(1, 0.5, 0.9);
    legend.DrawClrLegend(curves, 640, 480);
    EXPECT_EQ(legend.mBuildCount, 2);
    legend.DrawClrLegend(curves, 1920, 1080);  // a new size is new content
    EXPECT_EQ(legend.mBuildCount, 3);
    target.End();
}

#include "VIEW/Exposure.h"
#include "VIEW/ExposureGUI.h"
#include "VIEW/Information.h"
#include "VIEW/InformationGUI.h"
#include "VIEW/OverlayGUI.h"
#include "WIDGET/MultiInput.h"
#include <chrono>
#include <thread>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

namespace {
void Pump(int ms = 50)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}
}  // namespace

// The three panels built as option pages the way the main window's option notebook builds them
// (InstantiateGUI on the notebook, SetPanel with no sizer); the exposure "Default" button pressed.
TEST(GuiOptionPages, ExposureOverlayAndInformationPanels)
{
    StartWx();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(400, 600));
    auto* book = new wxNotebook(frame, wxID_ANY);
    Overlay_cls overlay;
    Exposure_cls exposure;
    Information_cls information;
    overlay.InstantiateGUI(book);
    exposure.InstantiateGUI(book);
    information.InstantiateGUI(book);
    overlay.mpCGUI->SetPanel(nullptr);
    exposure.mpCGUI->SetPanel(nullptr);
    information.mpCGUI->SetPanel(nullptr);
    book->AddPage(overlay.mpCGUI->mpCPanel, "Overlay");
    book->AddPage(exposure.mpCGUI->mpCPanel, "Exposure");
    book->AddPage(information.mpCGUI->mpCPanel, "Info");
    frame->Show();
    Pump(150);
    // Without GLSL the exposure panel is disabled.
    exposure.Initialize(nullptr, false);
    EXPECT_FALSE(exposure.mpCGUI->mpCPanel->IsEnabled());

    exposure.ReadStrLine("ExposureGamma=2.5");
    exposure.ReadStrLine("ExposureHueOffset=90");
    wxWindow* button = exposure.mpCGUI->mpCPanel->GetPCwxWindow(exposure.mpCGUI->miDefaultButton);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    Pump(50);
    EXPECT_TRUE(exposure.IsDefault());

    // The information page, shown, takes the particle of the index from a block.
    book->SetSelection(2);
    Pump(100);
    EXPECT_TRUE(information.mpCGUI->IsShown());
    frame->Destroy();
    Pump(50);
}
