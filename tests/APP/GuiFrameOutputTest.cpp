// What a view's paint makes of a frame, inside the real main window (under Xvfb): a wide-angle
// geometry chosen in the view panel makes every paint draw the parts and gather them, and
// markers of a loaded series land where the analytic projections put their directions; the
// exposure pass acts on that frame and leaves it unchanged at its defaults; saved frames carry
// the legend, whose place the overlay page sets; the particle information panel follows the
// drawn snapshot.
#include "EyeBuffer.h"
#include "MainWindowHarness.h"
#include "PositionSeries.h"
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/Preference.h"
#include "APP/TopHalfPanel.h"
#include "PARAM/TimeCtrl.h"
#include <wx/notebook.h>
#include <algorithm>
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "DATAIO/DataLoader.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "RecordingMsgBox.h"
#include "VIEW/Exposure.h"
#include "VIEW/Distortion.h"
#include "VIEW/FBO.h"
#include "VIEW/FishEye.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/ImageIO.h"
#include "VIEW/Information.h"
#include "VIEW/InformationGUI.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/Overlay.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/StereoGram.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <GL/gl.h>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>
#include <wx/combobox.h>
#include <wx/image.h>

namespace {
constexpr double kPi = 3.141592653589793;

class GuiFrameOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.Begin({{"GL", false}}));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        mMain = mHarness.StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
    }
    void TearDown() override
    {
        MainGLCanvas_cls::msCFBOSizeIndex.mValue = 3;
        MainGLCanvas_cls::msCFBOSizeFishEye.mValue = 1;
        mHarness.End();
    }
    void Pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; i += 10) {
            mHarness.Pump();
            wxMilliSleep(5);
        }
    }
    MainGLCanvas_cls* View(int i) { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(i); }

    // The user's choice in the view panel's geometry box.
    void ChooseGeometry(MainGLCanvas_cls* v, const char* name)
    {
        wxComboBox* box = v->mpCParentPanel->mpCGeometry;
        box->SetValue(name);
        wxCommandEvent e(wxEVT_COMBOBOX, box->GetId());
        e.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(e);
    }

    // A two-frame series of points at the given world places, loaded through the data loader,
    // drawn as large points in one constant colour.
    void LoadPoints(const std::vector<std::array<double, 3>>& points, const float* colour, float pointSize)
    {
        std::vector<std::array<float, 3>> places;
        for (const auto& p : points)
            places.push_back({float(p[0]), float(p[1]), float(p[2])});
        OpenPositionSeries(mMain, mDir, "w", SamePositions(places));
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        ASSERT_NE(seq->GetPCGLDrawData(), nullptr);
        GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
        a0->mCPointSize.mValue = pointSize;
        ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
        if (colour) {
            curve->mCUseColorCurve.mValue = false;
            for (int k = 0; k < 4; ++k)
                curve->mCConstantColor.mValues[k] = colour[k];
        }
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(2); }, [&] { View(0)->RefreshEX(true); }));
    }

    // The first eye buffer of the last paint: RGBA rows bottom first.
    // picture-wait: every caller waits for its paint first (PaintAndWait).
    std::vector<unsigned char> ReadEye(MainGLCanvas_cls* v, int& side) { return ReadEyeBuffer(v, side); }

    MainWindowHarness mHarness;
    TempDataDir& mDir = mHarness.mDir;
    RecordingMsgBox mBoxes;
    Main_cls* mMain = nullptr;
};

// Analytic output place in [-0.5, 0.5] of a direction of the camera frame (x right, y up, z
// view) for a geometry: polar fish-eye rho = theta / field, equirectangular (lon, lat) / 2pi,
// dual discs of 180 degrees side by side, cylinder angles / (2 field).
void Analytic(int geometry, double field, const double* d, double& x, double& y)
{
    const double lon = std::atan2(d[0], d[2]), lat = std::asin(d[1]);
    auto polar = [](const double* v, double f, double& px, double& py) {
        const double theta = std::acos(v[2]) * 180 / kPi, r = std::hypot(v[0], v[1]);
        px = r > 0 ? theta / f * v[0] / r : 0;
        py = r > 0 ? theta / f * v[1] / r : 0;
    };
    switch (geometry) {
    case 2: polar(d, field, x, y); break;
    case 3:
        x = lon * 180 / kPi / (2 * field);
        y = lat * 180 / kPi / (2 * field);
        break;
    case 5:
        x = lon / (2 * kPi);
        y = lat / (2 * kPi);
        break;
    case 6:
        if (d[2] >= 0) {
            polar(d, 180, x, y);
            x = 0.5 * x - 0.25;
        } else {
            const double back[3] = {-d[0], d[1], -d[2]};
            polar(back, 180, x, y);
            x = 0.5 * x + 0.25;
        }
        y *= 0.5;
        break;
    }
}

bool IsRed(const unsigned char* p) { return p[0] > 60 && p[0] > p[1] + 40 && p[0] > p[2] + 40; }
}  // namespace

TEST_F(GuiFrameOutput, GeometryChosenInThePanelComposesThePartsAtTheAnalyticPlaces)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    // Parts of 512, eye and gather buffers of 2048 (FBOBufferSize= 1, FBOBufferFishEye= 0).
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 1;
    MainGLCanvas_cls::msCFBOSizeFishEye.mValue = 0;
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(10); }));  // the paint sets the drawn camera
    // Markers five units from the camera along directions of its frame.
    const PositionAndDirection_cls cam = v->mCCamera;
    const std::vector<std::array<double, 3>> dirs = {
        {0.3, 0.2, 1}, {-1, 0.5, 0.2}, {0.8, -0.6, -1}, {-0.5, 0.3, -1}, {1, 0.1, 0.05}, {0.1, -0.7, 0.6}};
    std::vector<std::array<double, 3>> unit, world;
    for (const auto& d0 : dirs) {
        const double n = std::sqrt(d0[0] * d0[0] + d0[1] * d0[1] + d0[2] * d0[2]);
        std::array<double, 3> d = {d0[0] / n, d0[1] / n, d0[2] / n}, w{};
        for (int k = 0; k < 3; ++k)
            w[k] = cam.mCPosition.mPos[k] +
                   5 * (d[0] * cam.mCDirection.mRight[k] + d[1] * cam.mCDirection.mUp[k] + d[2] * cam.mCDirection.mView[k]);
        unit.push_back(d);
        world.push_back(w);
    }
    const float red[4] = {1, 0, 0, 1};
    ASSERT_NO_FATAL_FAILURE(LoadPoints(world, red, 12));

    struct Case {
        const char* name;
        int geometry;
        double field;
    } cases[] = {{"Equirectangular", 5, 0}, {"Fisheye", 2, 200}, {"Dual Fisheye", 6, 0}, {"Panoramic", 3, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseGeometry(v, c.name);
        ASSERT_EQ(v->mCGLGeometry.mValue, c.geometry);
        if (c.field > 0)
            v->mCCameraProperty.mCPersAngle.mValue = c.field;
        ASSERT_TRUE(PaintAndWait(v, [&] { Pump(); }));
        EXPECT_EQ(v->mStrLastMessage.Find("does not support"), wxNOT_FOUND) << v->mStrLastMessage;
        int side = 0;
        const std::vector<unsigned char> px = ReadEye(v, side);
        ASSERT_EQ(side, 2048);
        std::vector<bool> claimed(size_t(side) * side, false);
        int seen = 0;
        for (size_t m = 0; m < unit.size(); ++m) {
            double ex = 0, ey = 0;
            Analytic(c.geometry, c.field, unit[m].data(), ex, ey);
            if (c.geometry == 3 && std::fabs(ey) > 0.196 * 180 / (2 * c.field) - 0.01)
                continue;  // outside the panorama band
            if (c.geometry == 2 && std::hypot(ex, ey) > 0.49)
                continue;  // outside the disc
            ++seen;
            ex = (ex + 0.5) * side;
            ey = (ey + 0.5) * side;
            double sw = 0, sx = 0, sy = 0;
            const int r = 24;
            for (int y = std::max(0, int(ey) - r); y < std::min(side, int(ey) + r); ++y)
                for (int x = std::max(0, int(ex) - r); x < std::min(side, int(ex) + r); ++x) {
                    const unsigned char* p = &px[(size_t(y) * side + x) * 4];
                    claimed[size_t(y) * side + x] = true;
                    if (!IsRed(p))
                        continue;
                    sw += p[0];
                    sx += p[0] * (x + 0.5);
                    sy += p[0] * (y + 0.5);
                }
            ASSERT_GT(sw, 0) << "marker " << m << " missing near " << ex << ", " << ey;
            EXPECT_NEAR(sx / sw, ex, 2.0) << "marker " << m;
            EXPECT_NEAR(sy / sw, ey, 2.0) << "marker " << m;
        }
        EXPECT_GE(seen, 3);
        // Nothing red anywhere else in the frame.
        size_t stray = 0;
        for (size_t i = 0; i < claimed.size(); ++i)
            stray += !claimed[i] && IsRed(&px[i * 4]);
        EXPECT_EQ(stray, 0u);
    }
    // The shown frame is the eye buffer fitted to the view: the equirectangular band across its
    // width, the first marker where the fit puts it.
    ChooseGeometry(v, "Equirectangular");
    std::vector<unsigned char> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, shown, w, h));
    double ex = 0, ey = 0;
    Analytic(5, 0, unit[0].data(), ex, ey);
    const double sx = (ex + 0.5) * w, sy = h / 2.0 + ey * w;
    int near = 0;
    for (int y = int(sy) - 6; y <= int(sy) + 6; ++y)
        for (int x = int(sx) - 6; x <= int(sx) + 6; ++x)
            if (x >= 0 && y >= 0 && x < w && y < h) {
                const unsigned char* p = &shown[(size_t(y) * w + x) * 3];
                near += p[0] > 60 && p[0] > p[1] + 40;
            }
    EXPECT_GT(near, 0) << "marker on the view at " << sx << ", " << sy;
    // The navigator belongs to the view: drawn once in its lower left corner, never into a part.
    const std::vector<unsigned char> before = ReadEye(v, w);
    v->mCShowNavigator.mValue = true;
    ASSERT_TRUE(PaintAndWait(v, [&] { Pump(); }));
    int side = 0;
    EXPECT_EQ(ReadEye(v, side), before);
    ASSERT_TRUE(ReadLastPaint(v, shown, w, h));
    int corner = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            corner += shown[(size_t(y) * w + x) * 3] + shown[(size_t(y) * w + x) * 3 + 1] > 100;
    EXPECT_GT(corner, 20);
    // Back to the plain perspective: the picture is drawn directly again.
    ChooseGeometry(v, "Perspective");
    EXPECT_EQ(v->GetMultiPanelMode(), 0);
}

TEST_F(GuiFrameOutput, ExposureActsOnTheOffScreenFrameAndItsDefaultsChangeNothing)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 1;
    MainGLCanvas_cls::msCFBOSizeFishEye.mValue = 0;
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(10); }));  // the paint sets the drawn camera
    const PositionAndDirection_cls cam = v->mCCamera;
    std::vector<std::array<double, 3>> world;
    for (int i = -2; i <= 2; ++i) {
        std::array<double, 3> w{};
        for (int k = 0; k < 3; ++k)
            w[k] = cam.mCPosition.mPos[k] + 5 * cam.mCDirection.mView[k] + 0.4 * i * cam.mCDirection.mRight[k];
        world.push_back(w);
    }
    // An orange whose luma (0.299 r + 0.587 g + 0.114 b) is 0.299 + 0.587 * 0.5 = 0.5925.
    const float orange[4] = {1, 0.5f, 0, 1};
    ASSERT_NO_FATAL_FAILURE(LoadPoints(world, orange, 16));
    ChooseGeometry(v, "Equirectangular");
    auto frame = [&](int edge = 2048) {
        EXPECT_TRUE(PaintAndWait(v, [&] { Pump(); }));
        int side = 0;
        std::vector<unsigned char> px = ReadEye(v, side);
        EXPECT_EQ(side, edge);
        return px;
    };
    const std::vector<unsigned char> plain = frame();
    // The brightest marker pixels of a frame, averaged.
    auto markerColour = [](const std::vector<unsigned char>& px, double* rgb) {
        int n = 0;
        rgb[0] = rgb[1] = rgb[2] = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i] + px[i + 1] + px[i + 2] > 300) {
                for (int k = 0; k < 3; ++k)
                    rgb[k] += px[i + k];
                ++n;
            }
        for (int k = 0; k < 3 && n; ++k)
            rgb[k] /= n;
        return n;
    };
    double rgb[3];
    ASSERT_GT(markerColour(plain, rgb), 10);
    EXPECT_NEAR(rgb[0], 255, 3);
    EXPECT_NEAR(rgb[1], 128, 3);
    EXPECT_NEAR(rgb[2], 0, 3);
    // Saturation -100 through the main object's exposure settings: grey at the luma.
    mMain->mpCExposure->ReadStrLine("ExposureSaturation=-100");
    const std::vector<unsigned char> grey = frame();
    double g[3];
    ASSERT_GT(markerColour(grey, g), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(g[k], 0.5925 * 255, 4) << k;
    // Back to the defaults: the very same pixels as before.
    mMain->mpCExposure->SetToDefault();
    const std::vector<unsigned char> again = frame();
    ASSERT_EQ(again.size(), plain.size());
    size_t differ = 0;
    for (size_t i = 0; i < again.size(); ++i)
        differ += std::abs(int(again[i]) - int(plain[i])) > 1;
    EXPECT_EQ(differ, 0u);
    // A plain perspective view with exposure away from the defaults takes the off-screen road
    // too, and says nothing about direct display.
    ChooseGeometry(v, "Perspective");
    mMain->mpCExposure->ReadStrLine("ExposureSaturation=-100");
    // A plain view's eye holds its frame pixel for pixel along the longer side.
    const wxSize client = v->GetClientSize();
    const std::vector<unsigned char> flat = frame(std::max(client.x, client.y));
    EXPECT_TRUE(v->IsDrawingOffscreen());
    EXPECT_EQ(v->mStrLastMessage.Find("exposure"), wxNOT_FOUND) << v->mStrLastMessage;
    double f[3];
    ASSERT_GT(markerColour(flat, f), 0);
    EXPECT_NEAR(f[0], f[1], 3);
    EXPECT_NEAR(f[1], f[2], 3);
    mMain->mpCExposure->SetToDefault();
}

// A frame saved by the image-sequence tool of a wide-angle view: the composed equirectangular
// picture at the output size, with the colour legend laid over it by the writer at its place and
// in the curve's colours.
TEST_F(GuiFrameOutput, SavedFrameHoldsTheComposedPictureAndTheLegendOverIt)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 1;
    MainGLCanvas_cls::msCFBOSizeFishEye.mValue = 0;
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(10); }));  // the paint sets the drawn camera
    const PositionAndDirection_cls cam = v->mCCamera;
    const double dir[3] = {0.5, 0.3, 0.8};
    const double n = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    std::array<double, 3> w{};
    for (int k = 0; k < 3; ++k)
        w[k] = cam.mCPosition.mPos[k] + 5 / n *
                                            (dir[0] * cam.mCDirection.mRight[k] + dir[1] * cam.mCDirection.mUp[k] +
                                             dir[2] * cam.mCDirection.mView[k]);
    ASSERT_NO_FATAL_FAILURE(LoadPoints({w}, nullptr, 16));
    mMain->mpCOverlay->ReadStrLine("OverLayLegendIgnoreAlphe=1");
    ChooseGeometry(v, "Equirectangular");
    v->RefreshEX(true);
    Pump();

    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    std::filesystem::create_directory(mDir.File("out"));
    seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/wide%04d.png")), 0, 1);
    seq->miOutputWidth = 1920;
    seq->miOutputHeight = 1080;
    ASSERT_TRUE(seq->RenderSnap());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seq->mbRunning && std::chrono::steady_clock::now() < until)
        Pump(1);
    GCImgIO.WaitAll();
    ASSERT_FALSE(seq->mbRunning);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(mDir.File("out/wide0000.png")), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(image.GetWidth(), 1920);
    ASSERT_EQ(image.GetHeight(), 1080);
    const int W = 1920, H = 1080;
    auto px = [&](int col, int rowFromBottom, int c) {
        return int(image.GetData()[(size_t(H - 1 - rowFromBottom) * W + col) * 3 + c]);
    };
    // The legend of type 0: 480 x 54 at the bottom right, 20 px from the edges; its strip (the
    // lower 0.55 / 0.93 of the box) equal to the curve's colours column by column.
    int bw = 0, bh = 0;
    DrawClrLegend_cls::GetBoxSize(W, H, bw, bh);
    ASSERT_EQ(bw, 480);
    ASSERT_EQ(bh, 54);
    ColorCurve_cls* curve = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLAttribute(0)->GetColorCurve(
        GLAttribute_cls::CURVE_COL);
    const int x0 = W - bw - 20, y0 = 20;
    const int stripH = int(0.55 * bh), ticsH = int(0.38 * bh);
    const int row = y0 + int((1.0 - double(ticsH) / (ticsH + stripH)) * bh * 0.5);
    int bad = 0;
    for (int i = 2; i < bw - 3; ++i) {
        uint8_t rgb[3];
        curve->GetRGBBytes(rgb, nullptr, float(1.1 * double(i) / (bw - 1)), true);
        for (int c = 0; c < 3; ++c)
            bad += std::abs(px(x0 + i, row, c) - int(rgb[c])) > 2;
    }
    EXPECT_EQ(bad, 0) << "strip pixels differ from the curve's colours";
    // The marker where the equirectangular band (fitted across the width) puts its direction.
    const double d[3] = {dir[0] / n, dir[1] / n, dir[2] / n};
    const double ex = (std::atan2(d[0], d[2]) / (2 * kPi) + 0.5) * W, ey = H / 2.0 + std::asin(d[1]) / (2 * kPi) * W;
    int lit = 0;
    for (int y = int(ey) - 6; y <= int(ey) + 6; ++y)
        for (int x = int(ex) - 6; x <= int(ex) + 6; ++x)
            lit += px(x, y, 0) + px(x, y, 1) + px(x, y, 2) > 100;
    EXPECT_GT(lit, 4) << "marker near " << ex << ", " << ey;
    // Elsewhere in the band's middle rows the background stays black.
    int stray = 0;
    for (int y = H / 2 - 100; y < H / 2 + 100; ++y)
        for (int x = 0; x < W; ++x)
            if (std::hypot(x - ex, y - ey) > 20)
                stray += px(x, y, 0) + px(x, y, 1) + px(x, y, 2) > 60;
    EXPECT_EQ(stray, 0);
}

// The information panel on its page of the option notebook shows the chosen particle of each
// drawn snapshot: interpolated values or the raw block's, and zeros past the end.
TEST_F(GuiFrameOutput, InformationPanelFollowsTheDrawnSnapshot)
{
    MainGLCanvas_cls* v = View(0);
    std::vector<std::array<double, 3>> world;
    for (int i = 0; i < 6; ++i)
        world.push_back({0.5 * i - 1, 0.25 * i, 1.5 - 0.125 * i});
    ASSERT_NO_FATAL_FAILURE(LoadPoints(world, nullptr, 4));
    wxNotebook* book = mMain->mpCFrameMain->mpCTopHalfPanel->mpCNotebookOption;
    int page = -1;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (book->GetPageText(i) == "Info")
            page = int(i);
    ASSERT_GE(page, 0);
    book->SetSelection(size_t(page));
    Pump();
    Information_cls* info = mMain->mpCInformation;
    InformationGUI_cls* gui = info->mpCGUI;
    ASSERT_NE(gui, nullptr);
    ASSERT_EQ(InformationGUI_cls::mspCInstance, gui);
    ASSERT_TRUE(gui->IsShown());
    // The panel takes the shown particle after the view's paint: wait for the paint, then serve
    // what it posted.
    auto paint = [&]() {
        ASSERT_TRUE(PaintAndWait(v, [this] { Pump(10); }));
        Pump();
    };
    for (int index : {3, 1}) {
        info->SetIndex(index);
        paint();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(gui->mCShown.mPos[k], world[size_t(index)][size_t(k)], 1e-5) << index << " " << k;
        EXPECT_FLOAT_EQ(gui->mCShown.mRadius, 1.0f);  // the file has no radii
    }
    // The raw block: its ID is the index (no IDs in the file).
    info->mCType.mValue = 1;
    info->SetIndex(4);
    paint();
    EXPECT_EQ(gui->mCShown.mID, 4);
    EXPECT_NEAR(gui->mCShown.mPos[0], world[4][0], 1e-5);
    // Past the end: zeros, no stale values.
    info->SetIndex(6);
    paint();
    EXPECT_EQ(gui->mCShown.mID, 0);
    EXPECT_EQ(gui->mCShown.mPos[0], 0.0f);
    EXPECT_EQ(gui->mCShown.mPos[1], 0.0f);
}

// The overlay page of the option notebook edits the main object's overlay settings: the legend
// moved to the top left there is drawn at the top left of the view.
TEST_F(GuiFrameOutput, OverlayPageMovesTheLegend)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    v->mCShowMessage.mValue = false;
    wxNotebook* book = mMain->mpCFrameMain->mpCTopHalfPanel->mpCNotebookOption;
    int page = -1;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (book->GetPageText(i) == "Overlay")
            page = int(i);
    ASSERT_GE(page, 0);
    book->SetSelection(size_t(page));
    Pump();
    ASSERT_NE(mMain->mpCOverlay->mpCGUI, nullptr);
    // The page's two position lists: the time label's, then the legend's.
    std::vector<wxComboBox*> lists;
    std::vector<wxWindow*> todo = {book->GetPage(size_t(page))};
    while (!todo.empty()) {
        wxWindow* w = todo.back();
        todo.pop_back();
        if (auto* box = dynamic_cast<wxComboBox*>(w); box && box->GetCount() == 5 && box->GetString(0) == "Top Left")
            lists.push_back(box);
        for (wxWindow* child : w->GetChildren())
            todo.insert(todo.begin(), child);
    }
    ASSERT_EQ(lists.size(), 2u);
    std::sort(lists.begin(), lists.end(), [](wxComboBox* a, wxComboBox* b) {
        return a->GetPosition().y < b->GetPosition().y;
    });
    wxComboBox* legendPos = lists[1];
    EXPECT_EQ(legendPos->GetSelection(), int(mMain->mpCOverlay->mCLegendPos.mValue));
    auto litIn = [&](int x0, int y0, int x1, int y1) {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
        int lit = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
                lit += rgb[(size_t(y) * w + x) * 3] + rgb[(size_t(y) * w + x) * 3 + 1] > 60;
        return std::make_pair(lit, std::make_pair(w, h));
    };
    const auto size = litIn(0, 0, 0, 0).second;
    const int W = size.first, H = size.second;
    int bw = 0, bh = 0;
    DrawClrLegend_cls::GetBoxSize(W, H, bw, bh);
    // Default: bottom right.
    EXPECT_GT(litIn(W - bw - 20, 20, W - 20, 20 + bh).first, bw * bh / 4);
    EXPECT_EQ(litIn(20, H - 20 - bh, 20 + bw, H - 20).first, 0);
    legendPos->SetSelection(0);
    wxCommandEvent e(wxEVT_COMBOBOX, legendPos->GetId());
    e.SetEventObject(legendPos);
    e.SetInt(0);
    legendPos->GetEventHandler()->ProcessEvent(e);
    Pump();
    EXPECT_EQ(mMain->mpCOverlay->mCLegendPos.mValue, 0u);
    EXPECT_GT(litIn(20, H - 20 - bh, 20 + bw, H - 20).first, bw * bh / 4);
    EXPECT_EQ(litIn(W - bw - 20, 20, W - 20, 20 + bh).first, 0);
}

// Ensemble averaging (the scene clock's TimeUseEnsemble=) draws every part once per pass into its
// work buffer, each pass with its own sample of the particles, and averages the passes: every
// particle shows, at the weight of the passes that drew it.
TEST_F(GuiFrameOutput, EnsemblePassesDrawTheirOwnSamplesAndAverage)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 1;
    MainGLCanvas_cls::msCFBOSizeFishEye.mValue = 5;
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(10); }));  // the paint sets the drawn camera
    const PositionAndDirection_cls cam = v->mCCamera;
    std::vector<std::array<double, 3>> world;
    for (int i = -1; i <= 1; ++i) {  // 15 degrees apart
        const double a = i * 15 * kPi / 180;
        std::array<double, 3> w{};
        for (int k = 0; k < 3; ++k)
            w[k] = cam.mCPosition.mPos[k] + 5 * (std::cos(a) * cam.mCDirection.mView[k] + std::sin(a) * cam.mCDirection.mRight[k]);
        world.push_back(w);
    }
    const float orange[4] = {1, 0.5f, 0, 1};
    ASSERT_NO_FATAL_FAILURE(LoadPoints(world, orange, 24));
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    clock->mbTimeUseGammaEnsemble = false;  // a plain mean of the passes
    // Blobs of a marker stay within the radius; markers are farther apart.
    for (auto [geometry, radius] : {std::pair<const char*, int>{"Equirectangular", 9}, {"Perspective", 30}}) {
        SCOPED_TRACE(geometry);
        ChooseGeometry(v, geometry);
        clock->mbTimeUseEnsemble = true;
        ASSERT_EQ(clock->GetEnsembleSampleNum(), 4);
        ASSERT_TRUE(PaintAndWait(v, [&] { Pump(); }));
        EXPECT_TRUE(v->IsDrawingOffscreen());
        EXPECT_EQ(v->mStrLastMessage.Find("does not support"), wxNOT_FOUND) << v->mStrLastMessage;
        FBO_cls* work = FishEye_cls::GetPCFishEye()->GetPCFBO(true, 0);
        ASSERT_NE(work, nullptr);
        EXPECT_TRUE(work->IsComplete());
        int side = 0;
        const std::vector<unsigned char> px = ReadEye(v, side);
        const wxSize client = v->GetClientSize();
        ASSERT_EQ(side, v->GetMultiPanelMode() == 0 ? std::max(client.x, client.y) : 512);
        // Each marker's brightest pixel: the colour at a quarter (one pass of four drew it).
        std::vector<std::pair<int, int>> peaks;
        std::vector<bool> taken(size_t(side) * side, false);
        for (int round = 0; round < 8; ++round) {
            int best = -1, bestRed = 30;
            for (int i = 0; i < side * side; ++i)
                if (!taken[size_t(i)] && px[size_t(i) * 4] > bestRed) {
                    bestRed = px[size_t(i) * 4];
                    best = i;
                }
            if (best < 0)
                break;
            peaks.push_back({best, bestRed});
            const int bx = best % side, by = best / side;
            for (int y = std::max(0, by - radius); y < std::min(side, by + radius); ++y)
                for (int x = std::max(0, bx - radius); x < std::min(side, bx + radius); ++x)
                    taken[size_t(y) * side + x] = true;
        }
        EXPECT_EQ(peaks.size(), world.size());
        for (const auto& peak : peaks) {
            const unsigned char* p = &px[size_t(peak.first) * 4];
            EXPECT_NEAR(p[0], 64, 4);
            EXPECT_NEAR(p[1], 32, 4);
            EXPECT_NEAR(p[2], 0, 4);
        }
    }
    clock->mbTimeUseEnsemble = false;
}

// A fish-eye disc with the view's Distortion flag goes through the shipped distortion mesh on
// its way into the eye buffer; other kinds ignore the flag there.
TEST_F(GuiFrameOutput, FishEyeDiscGoesThroughTheDistortionMesh)
{
    ASSERT_NE(MainGLCanvas_cls::mspCDistortion, nullptr);
    ASSERT_TRUE(MainGLCanvas_cls::mspCDistortion->mbLoaded);
    MainGLCanvas_cls* v = View(0);
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;
    MainGLCanvas_cls::msCFBOSizeIndex.mValue = 1;
    MainGLCanvas_cls::msCFBOSizeFishEye.mValue = 5;
    auto eye = [&](const char* geometry, bool distortion) {
        ChooseGeometry(v, geometry);
        v->mCCameraProperty.mCPersAngle.mValue = 180;
        v->mCDistortion.mValue = distortion;
        EXPECT_TRUE(PaintAndWait(v, [&] { Pump(); }));
        int side = 0;
        std::vector<unsigned char> px = ReadEye(v, side);
        EXPECT_EQ(side, 512);
        return px;
    };
    auto lit = [](const std::vector<unsigned char>& px) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            n += px[i] + px[i + 1] + px[i + 2] > 60;
        return n;
    };
    const std::vector<unsigned char> disc = eye("Fisheye", false), bent = eye("Fisheye", true);
    EXPECT_GT(lit(disc), 200u);  // the ground grid in the disc
    EXPECT_GT(lit(bent), 200u);
    EXPECT_NE(disc, bent);
    EXPECT_EQ(v->mStrLastMessage.Find("does not support"), wxNOT_FOUND) << v->mStrLastMessage;
    EXPECT_EQ(eye("Equirectangular", false), eye("Equirectangular", true));
    v->mCDistortion.mValue = false;
}
