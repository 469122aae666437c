// The BG filter in the real main window: added by the Filter menu, its settings read back from a
// project, drawn by view 0. Every pixel's viewing ray (gluUnProject) meets the background sphere
// in a direction whose colour the image's projection gives: an equirectangular image wrapped on
// the sphere, a fish-eye image on the upper dome, a colour-curve gradient; a star list draws one
// square per valid line with the magnitude's size, recorded once and not again per frame.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/MultiInput.h"
#include "MainWindowHarness.h"
#include "RecordingMsgBox.h"
#include "VIEW/GLTexture.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Overlay.h"
#include "PanelInput.h"
#include "PaintWait.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/image.h>

namespace {
constexpr double kPi = 3.14159265358979;

struct Picture {
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    const unsigned char* At(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * w + x)]; }
    // The unit direction from the origin to where the pixel's ray leaves the sphere of radius r.
    bool Direction(int x, int y, double r, double* dir) const
    {
        double a[3], b[3];
        if (!gluUnProject(x + 0.5, y + 0.5, 0.0, model, proj, port, &a[0], &a[1], &a[2]) ||
            !gluUnProject(x + 0.5, y + 0.5, 1.0, model, proj, port, &b[0], &b[1], &b[2]))
            return false;
        double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const double od = a[0] * d[0] + a[1] * d[1] + a[2] * d[2];
        const double oo = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
        const double disc = od * od - dd * (oo - r * r);
        if (disc < 0)
            return false;
        const double t = (-od + std::sqrt(disc)) / dd;
        double len = 0;
        for (int k = 0; k < 3; ++k) {
            dir[k] = a[k] + t * d[k];
            len += dir[k] * dir[k];
        }
        len = std::sqrt(len);
        for (int k = 0; k < 3; ++k)
            dir[k] /= len;
        return true;
    }
};

// Quadrant colours of the test images: top left, top right, bottom left, bottom right.
const std::array<std::array<int, 3>, 4> kQuadrant = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}};

void WriteQuadrantImage(const std::string& path, int w, int h, bool alpha)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(w, h);
    if (alpha)
        image.InitAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& c = kQuadrant[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
            image.SetRGB(x, y, c[0], c[1], c[2]);
            if (alpha)
                image.SetAlpha(x, y, 255);
        }
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
}

class GuiBGFilter : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        // No Texture folder: the star sprite is the plain white square.
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}, "test_filter"));
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
    }
    MainGLCanvas_cls* View0() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    FilterBG_cls* BG()
    {
        auto all = mMain->mpCFilterCtrl[2]->GetVpCBG();
        return all.empty() ? nullptr : static_cast<FilterBG_cls*>(all[0]);
    }
    bool Paint(Picture& p)
    {
        MainGLCanvas_cls* v = View0();
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        v->mCShowNavigator.mValue = false;
        v->mCShowMessage.mValue = false;
        // The colour legend's corner would hide a part of the background.
        if (mMain->mpCOverlay)
            for (bool& shown : mMain->mpCOverlay->mCShowLegend.mValues)
                shown = false;
        // The free camera near the centre, looking along +x with +z up, at the pivot.
        const double eye[3] = {-20, 0, 0}, up[3] = {0, 0, 1};
        for (int k = 0; k < 3; ++k) {
            v->mCFreeCamera.mCPosition.mPos[k] = eye[k];
            v->mCFreeCamera.mCDirection.mUp[k] = up[k];
            MainGLCanvas_cls::msCAnchorPos.mPos[k] = 0;
        }
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        glGetDoublev(GL_MODELVIEW_MATRIX, p.model);
        glGetDoublev(GL_PROJECTION_MATRIX, p.proj);
        glGetIntegerv(GL_VIEWPORT, p.port);
        return ReadLastPaint(v, p.rgb, p.w, p.h);
    }
    // Adds a BG filter by the Filter menu, saves, lets edit change the project text, reads it back.
    void AddBGThroughProject(const std::vector<std::pair<std::string, std::string>>& values)
    {
        Post(6108);  // Filter > BG
        ASSERT_EQ(mMain->mpCFilterCtrl[2]->GetCount(), 1);
        SaveEditAndReadProject("bg.rkv", [&](std::string& s) {
            for (const auto& [key, value] : values) {
                const size_t at = s.find("\n" + key);
                ASSERT_NE(at, std::string::npos) << key;
                const size_t end = s.find('\n', at + 1);
                s.replace(at + 1, end - at - 1, key + value);
            }
        });
        ASSERT_NE(BG(), nullptr);
    }
    // Checks every 6th pixel whose direction expect() classifies (-1: too near a border): the
    // share of pixels within 40 of the expected colour, and how many of each class were seen.
    void CheckDirections(const Picture& p, double radius, const std::function<int(const double*)>& expect,
                         const std::function<std::array<int, 3>(int)>& colour, int minClasses)
    {
        int checked = 0, good = 0;
        std::set<int> classes;
        for (int y = 3; y < p.h - 3; y += 6)
            for (int x = 3; x < p.w - 3; x += 6) {
                double d[3];
                if (!p.Direction(x, y, radius, d))
                    continue;
                const int c = expect(d);
                if (c < 0)
                    continue;
                const auto want = colour(c);
                const unsigned char* got = p.At(x, y);
                ++checked;
                classes.insert(c);
                if (std::abs(got[0] - want[0]) <= 40 && std::abs(got[1] - want[1]) <= 40 && std::abs(got[2] - want[2]) <= 40)
                    ++good;
                else if (checked - good < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " dir " << d[0] << " " << d[1] << " " << d[2]
                                  << " got " << int(got[0]) << " " << int(got[1]) << " " << int(got[2]) << " class " << c;
            }
        EXPECT_GT(checked, 300);
        EXPECT_GE(static_cast<int>(classes.size()), minClasses);
        EXPECT_EQ(good, checked);
    }
    RecordingMsgBox mBoxes;
};

// Angle (degrees) of a unit direction from the plane whose normal is axis k.
double FromPlane(const double* d, int k) { return std::asin(std::min(1.0, std::fabs(d[k]))) * 180 / kPi; }
}  // namespace

// An equirectangular image on the sphere: its top half above the horizon, its left half toward
// +y (the image runs from +x at its left edge through +y, -x at its centre, -y, back to +x).
TEST_F(GuiBGFilter, SphericalImageLandsWhereTheRaysMeetTheSphere)
{
    WriteQuadrantImage(mDir.File("pano.png"), 256, 128, false);
    AddBGThroughProject({{"BGType=", "1"}, {"BGMappingType=", "1"}, {"BGTectureA=", mDir.File("pano.png")}});
    Picture p;
    ASSERT_TRUE(Paint(p));
    CheckDirections(
        p, 1000,
        [](const double* d) {
            if (FromPlane(d, 2) < 4 || FromPlane(d, 2) > 70 || FromPlane(d, 1) < 4)
                return -1;
            return (d[2] > 0 ? 0 : 2) + (d[1] > 0 ? 0 : 1);
        },
        [](int c) { return kQuadrant[c]; }, 2);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A fish-eye image on the upper dome (equidistant: the centre overhead, the inscribed circle on
// the horizon; image right toward +x, image bottom toward +y); nothing below the horizon without
// a second image. A missing image is reported once.
TEST_F(GuiBGFilter, FishEyeImageCoversTheUpperDome)
{
    WriteQuadrantImage(mDir.File("dome.png"), 128, 128, true);
    AddBGThroughProject({{"BGType=", "1"}, {"BGMappingType=", "0"}, {"BGTectureA=", mDir.File("dome.png")}});
    Picture p;
    ASSERT_TRUE(Paint(p));
    CheckDirections(
        p, 1000,
        [](const double* d) {
            const double elevation = std::asin(d[2]) * 180 / kPi;
            if (elevation < -4)
                return 4;  // below the horizon: the clear colour
            if (elevation < 4 || elevation > 80)
                return -1;
            const double azimuth = std::atan2(d[1], d[0]) * 180 / kPi;
            if (std::fabs(std::fmod(azimuth + 360.0, 90.0)) < 4 || std::fabs(std::fmod(azimuth + 360.0, 90.0)) > 86)
                return -1;
            return (d[1] > 0 ? 2 : 0) + (d[0] > 0 ? 1 : 0);
        },
        [](int c) { return c == 4 ? std::array<int, 3>{0, 0, 0} : kQuadrant[c]; }, 2);
    EXPECT_TRUE(mBoxes.Boxes().empty());
    // A texture that cannot be read: one message, and the dome keeps what it had.
    BG()->GetPCData()->mCBGTectureA.mStr = mDir.File("missing.png");
    ASSERT_TRUE(Paint(p));
    ASSERT_TRUE(Paint(p));
    Pump();
    const auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("missing.png"));
}

// The colour-curve gradient, "Odd": the curve's value 0 at the lower pole, 1 at the upper.
TEST_F(GuiBGFilter, ColourCurveGradientRunsPoleToPole)
{
    AddBGThroughProject({{"BGType=", "2"}, {"BGColorMap=", "0"}});
    ColorCurve_cls* curve = BG()->GetPCData()->GetBGColorCurve();
    ASSERT_NE(curve, nullptr);
    const ColorCurveKeyRow rows[2] = {{0.0, 1, 0, 0, 1}, {1.0, 0, 0, 1, 1}};
    curve->SetKeysDirect(2, rows);
    curve->mCUseColorCurve.mValue = true;
    Picture p;
    ASSERT_TRUE(Paint(p));
    // Value at a direction: (latitude + 90) / 180, red to blue.
    CheckDirections(
        p, 1000,
        [](const double* d) {
            const double lat = std::asin(d[2]) * 180 / kPi;
            return static_cast<int>(std::lround((lat + 90.0) / 180.0 * 20.0));
        },
        [](int c) {
            const double v = c / 20.0;
            return std::array<int, 3>{static_cast<int>(255 * (1 - v)), 0, static_cast<int>(255 * v)};
        },
        3);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A star list with comment, blank and short lines: one white square per valid line (no sprite
// file here), of edge half the star's size for magnitudes 0, 5 and 10; recorded once, not per
// frame; brightness alone does not record again, the star scale does.
TEST_F(GuiBGFilter, StarListDrawsOneSquarePerValidLine)
{
    // Where view 0 looks: the stars go around that direction.
    Picture p;
    ASSERT_TRUE(Paint(p));
    const double view[3] = {-p.model[2], -p.model[6], -p.model[10]};
    const double lon0 = std::atan2(view[1], view[0]) * 180 / kPi, lat0 = std::asin(view[2]) * 180 / kPi;
    struct S {
        double dlon, dlat, magnitude;
    };
    const S stars[] = {{-8, 0, 0}, {0, 0, 5}, {8, 0, 10}, {0, 7, 0}, {0, -7, 5}};
    std::ostringstream list;
    list << "# test sky\n\n";
    for (const S& s : stars) {
        list << lon0 + s.dlon << " " << lat0 + s.dlat << " " << s.magnitude << " 0 0\n";
        list << "1 2 3\n   \n";
    }
    std::ofstream(mDir.File("stars.txt")) << list.str();
    AddBGThroughProject({{"BGType=", "0"}, {"StarType=", "1"}, {"BGStarField=", mDir.File("stars.txt")}});
    FilterBG_cls* bg = BG();
    ASSERT_TRUE(Paint(p));
    EXPECT_EQ(bg->GetStarCount(), 5);
    const int compiled = bg->GetStarCompileCount();
    ASSERT_TRUE(Paint(p));
    ASSERT_TRUE(Paint(p));
    EXPECT_EQ(bg->GetStarCompileCount(), compiled) << "an unchanged star field is not recorded again";

    // Count lit blobs and measure them against the projection of each star's square.
    std::vector<int> label(static_cast<size_t>(p.w) * p.h, 0);
    struct Blob {
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    };
    std::vector<Blob> blobs;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const unsigned char* c = p.At(x, y);
            if (label[static_cast<size_t>(y) * p.w + x] || c[0] + c[1] + c[2] < 60)
                continue;
            blobs.emplace_back();
            std::vector<std::pair<int, int>> stack{{x, y}};
            label[static_cast<size_t>(y) * p.w + x] = static_cast<int>(blobs.size());
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                Blob& b = blobs.back();
                b.minX = std::min(b.minX, cx), b.maxX = std::max(b.maxX, cx);
                b.minY = std::min(b.minY, cy), b.maxY = std::max(b.maxY, cy);
                for (auto [nx, ny] : {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}}) {
                    if (nx < 0 || ny < 0 || nx >= p.w || ny >= p.h)
                        continue;
                    const unsigned char* n = p.At(nx, ny);
                    int& l = label[static_cast<size_t>(ny) * p.w + nx];
                    if (!l && n[0] + n[1] + n[2] >= 60) {
                        l = static_cast<int>(blobs.size());
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    ASSERT_EQ(blobs.size(), std::size(stars));
    const double sizes[3] = {37.858, 12.154, 10.960};  // magnitude 0, 5, 10 with StarScale 3
    for (const S& s : stars) {
        const double lon = (lon0 + s.dlon) * kPi / 180, lat = (lat0 + s.dlat) * kPi / 180;
        const double c[3] = {1000 * std::cos(lat) * std::cos(lon), 1000 * std::cos(lat) * std::sin(lon), 1000 * std::sin(lat)};
        double wx, wy, wz;
        ASSERT_TRUE(gluProject(c[0], c[1], c[2], p.model, p.proj, p.port, &wx, &wy, &wz));
        const int l = label[static_cast<size_t>(wy) * p.w + static_cast<size_t>(wx)];
        ASSERT_GT(l, 0) << "star at magnitude " << s.magnitude;
        // The square's edge across the screen: half the size, projected at the star.
        const double half = sizes[static_cast<int>(s.magnitude) / 5] / 4;
        const double across[3] = {-std::sin(lon), std::cos(lon), 0};
        double ax, ay, az, bx, by, bz;
        gluProject(c[0] - half * across[0], c[1] - half * across[1], c[2], p.model, p.proj, p.port, &ax, &ay, &az);
        gluProject(c[0] + half * across[0], c[1] + half * across[1], c[2], p.model, p.proj, p.port, &bx, &by, &bz);
        const double expected = std::hypot(bx - ax, by - ay);
        const Blob& b = blobs[static_cast<size_t>(l) - 1];
        const double got = std::max(b.maxX - b.minX + 1, b.maxY - b.minY + 1);
        EXPECT_NEAR(got, expected, 2.0) << "magnitude " << s.magnitude;
    }
    // Brightness alone replays the list; the star scale records it again.
    bg->GetPCData()->mCBGBrightness.mValue = 2.5f;
    ASSERT_TRUE(Paint(p));
    EXPECT_EQ(bg->GetStarCompileCount(), compiled);
    bg->GetPCData()->mCStarScale.mValue = 4;
    ASSERT_TRUE(Paint(p));
    EXPECT_EQ(bg->GetStarCompileCount(), compiled + 1);
    // The short lines are reported once.
    Pump();
    const auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("stars.txt"));
}

namespace {
// Picks an entry of a panel's choice as a user does.
void Choose(MultiInputPanel_cls* panel, int item, int selection)
{
    panelinput::Choose(panel, item, unsigned(selection), nullptr);
}

bool Shown(MultiInputPanel_cls* panel, int item) { return panel->GetPCwxWindow(item)->IsShown(); }
}  // namespace

// The Fog panel: the Fog Type choice shows Density for the exponential types and Near/Far for
// the linear one, and the choice is an undoable filter value. The BG panel shows the rows of its
// type, and a ".." button sets the star list through the file chooser as one undoable edit.
TEST_F(GuiBGFilter, FogAndBGPanelsShowTheRowsOfTheirType)
{
    Post(6099);  // Filter > Fog
    auto* fog = static_cast<FilterFog_cls*>(mMain->mpCFilterCtrl[2]->GetPCFog());
    ASSERT_NE(fog, nullptr);
    auto* fogGui = static_cast<FilterFogGUI_cls*>(fog->mpCGUI);
    MultiInputPanel_cls* fp = fogGui->mpCPanel;
    fogGui->SetOpen(true);
    Pump();
    const int density = fogGui->miDensity, nearFar = fogGui->miNearFar + 1;
    EXPECT_TRUE(Shown(fp, density));
    EXPECT_FALSE(Shown(fp, nearFar));
    GCUndoList.Clear();
    Choose(fp, fogGui->miFogType, 2);
    Pump();
    EXPECT_EQ(fog->GetPCData()->mCFogType.mValue, 2u);
    EXPECT_FALSE(Shown(fp, density));
    EXPECT_TRUE(Shown(fp, nearFar));
    GCUndoList.UndoCurrent();
    EXPECT_EQ(fog->GetPCData()->mCFogType.mValue, 0u);

    Post(6108);  // Filter > BG
    FilterBG_cls* bg = BG();
    ASSERT_NE(bg, nullptr);
    auto* gui = static_cast<FilterBGGUI_cls*>(bg->mpCGUI);
    MultiInputPanel_cls* p = gui->mpCPanel;
    gui->SetOpen(true);
    Pump();
    // Star field with random stars: no list file, no textures, no colour.
    EXPECT_TRUE(Shown(p, gui->miStarType));
    EXPECT_FALSE(Shown(p, gui->miStarFileText));
    EXPECT_FALSE(Shown(p, gui->miTextureAText));
    EXPECT_FALSE(Shown(p, gui->miColor));
    Choose(p, gui->miStarType, 1);
    Pump();
    EXPECT_TRUE(Shown(p, gui->miStarFileText));
    // The list chosen in the file chooser.
    std::ofstream(mDir.File("sky.txt")) << "0 0 1 0 0\n";
    wxString wildcard;
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX& fd) {
        wildcard = fd.GetWildcard();
        return wxString::FromUTF8(mDir.File("sky.txt"));
    };
    wxWindow* button = p->GetPCwxWindow(gui->miStarFileButton);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    wxFileDialogEX::msAnswerHook = nullptr;
    Pump();
    EXPECT_EQ(wildcard, "text|*.txt|all|*");
    EXPECT_EQ(bg->GetPCData()->mCBGStarField.mStr, wxString::FromUTF8(mDir.File("sky.txt")));
    GCUndoList.UndoCurrent();
    EXPECT_EQ(bg->GetPCData()->mCBGStarField.mStr, "NONE");
    // Texture map, fish-eye: two texture rows; spherical: one; colour curve: the colour rows only.
    Choose(p, gui->miBGType, 1);
    Pump();
    EXPECT_FALSE(Shown(p, gui->miStarType));
    EXPECT_TRUE(Shown(p, gui->miTextureAText));
    EXPECT_TRUE(Shown(p, gui->miTextureBText));
    Choose(p, gui->miMapping, 1);
    Pump();
    EXPECT_TRUE(Shown(p, gui->miTextureAText));
    EXPECT_FALSE(Shown(p, gui->miTextureBText));
    Choose(p, gui->miBGType, 2);
    Pump();
    EXPECT_FALSE(Shown(p, gui->miTextureAText));
    EXPECT_TRUE(Shown(p, gui->miColor));
    EXPECT_TRUE(Shown(p, gui->miColorMap));
    EXPECT_EQ(bg->GetPCData()->mCBGType.mValue, 2u);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The view's first paint makes its screen textures: the white pixel, the default mask, the
// checkerboard and the fish-eye guide, whose circles and rays are where the guide's geometry
// puts them (a point at angle a and factor r at ((cos a · r + 1) · 512, (sin a · r + 1) · 512)).
TEST_F(GuiBGFilter, ScreenTexturesAndFishEyeGuide)
{
    Picture p;
    ASSERT_TRUE(Paint(p));
    for (GLTexture_cls* t : {MainGLCanvas_cls::mspCWhite, MainGLCanvas_cls::mspCMask, MainGLCanvas_cls::mspCCheckerboard,
                             MainGLCanvas_cls::mspCFisheyeGrid}) {
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->mTexture, 0u);
    }
    GLTexture_cls* grid = MainGLCanvas_cls::mspCFisheyeGrid;
    ASSERT_EQ(grid->mWidth, 1024);
    ASSERT_EQ(grid->mHeight, 1024);
    std::vector<unsigned char> lines(1024 * 1024);
    grid->BindTexture();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, lines.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Lit within a pixel of the point (the pen is 2 wide).
    auto lit = [&](double degrees, double r) {
        const double a = degrees * kPi / 180;
        const int x = static_cast<int>((std::cos(a) * r + 1) * 512), y = static_cast<int>((std::sin(a) * r + 1) * 512);
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = std::max(best, static_cast<int>(lines[static_cast<size_t>(y + dy) * 1024 + x + dx]));
        return best > 128;
    };
    for (double r : {0.997, 8.0 / 9, 5.0 / 9, 1.0 / 9})
        for (double a : {2.5, 100.0, 222.5})
            EXPECT_TRUE(lit(a, r)) << "circle " << r << " at " << a;
    for (double a : {0.0, 45.0, 165.0, 300.0})
        EXPECT_TRUE(lit(a, 0.5)) << "ray at " << a;
    for (double a : {7.5, 187.5})
        EXPECT_FALSE(lit(a, 0.5)) << "between rays at " << a;
    EXPECT_EQ(lines[0], 0) << "black outside the disc";
}
