// Lighting in the real main window's view 0 (under Xvfb): an Object filter's sphere is shaded by
// the light set whatever the shadow setting, brightest where the light's direction puts it; the
// example's two shadow-casting lights leave its unlit points their colour on both drawing roads.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/GLAttribute.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "VIEW/Exposure.h"
#include "DRAW/ShadowVolume.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypesGUI.h"
#include "MainWindowHarness.h"
#include "PARAM/Parameters.h"
#include "RecordingMsgBox.h"
#include "ShadowScene.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/MultiInput.h"
#include "SnapshotWait.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <wx/combobox.h>

namespace {
class GuiLighting : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}, {"Texture", false}, {"Example", false}}));
        Parameters_cls::msCurrentDoubleIndex = 0.0;
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
    }
    MainGLCanvas_cls* View0() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    // Filter > Object, its form chosen in its panel as a user does.
    FilterObject_cls* AddObject(int form)
    {
        Post(6096);
        FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[1];
        if (ctrl->GetCount() < 1)
            return nullptr;
        auto* object = static_cast<FilterObject_cls*>(ctrl->GetPCBase(ctrl->GetCount() - 1));
        MultiInputPanel_cls* panel = object->mpCGUI->mpCPanel;
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (panel->GetItem(int(i))->mstrLabel == "Form")
                if (auto* box = dynamic_cast<wxComboBox*>(panel->GetPCwxWindow(int(i)))) {
                    box->SetSelection(form);
                    wxCommandEvent e(wxEVT_COMBOBOX, box->GetId());
                    e.SetEventObject(box);
                    e.SetInt(form);
                    box->GetEventHandler()->ProcessEvent(e);
                    Pump();
                }
        return object;
    }
    // View 0's scene without its furniture, read back with the matrices it was drawn with.
    ViewPicture Paint()
    {
        View0()->mCShowNavigator.mValue = false;
        return DrawScenePicture(View0());
    }
    RecordingMsgBox mBoxes;
};

// Shading of a sphere at the origin under one parallel light: the disc (found around the
// origin's gluProject place) has many shades, and its brightness follows n.L, with n the
// sphere's normal at each pixel and L the direction towards the light.
struct SphereShading {
    int pixels = 0;
    int darkest = 0, brightest = 0;
    double correlation = 0;  // of brightness with max(0, n.L) over the disc's inner part
};
int Sum(const ViewPicture& p, int x, int y)
{
    const unsigned char* c = &p.rgb[3 * (size_t(y) * p.w + x)];
    return c[0] + c[1] + c[2];
}

SphereShading Shade(const ViewPicture& p, const double towards[3])
{
    SphereShading s;
    double cx, cy, cz;
    gluProject(0, 0, 0, p.model, p.proj, p.port, &cx, &cy, &cz);
    const int background = Sum(p, 2, p.h - 3);
    // The disc: pixels unlike the background along the rows and columns through its centre.
    auto extent = [&](int dx, int dy) {
        int k = 0;
        for (int x = int(cx), y = int(cy); x > 0 && y > 0 && x < p.w - 1 && y < p.h - 1; x += dx, y += dy, ++k)
            if (std::abs(Sum(p, x, y) - background) < 6)
                break;
        return k;
    };
    const double r = (extent(1, 0) + extent(-1, 0) + extent(0, 1) + extent(0, -1)) / 4.0;
    if (r < 10)
        return s;
    // Towards the light in eye space (the model-view matrix's rotation).
    double l[3];
    for (int i = 0; i < 3; ++i)
        l[i] = p.model[i] * towards[0] + p.model[4 + i] * towards[1] + p.model[8 + i] * towards[2];
    const double ln = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    std::vector<double> b, d;
    s.darkest = 1 << 20;
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x) {
            const double nx = (x - cx) / r, ny = (y - cy) / r;
            if (nx * nx + ny * ny > 0.64 || x < 0 || y < 0 || x >= p.w || y >= p.h)
                continue;
            const double nz = std::sqrt(1 - nx * nx - ny * ny);
            const int v = Sum(p, x, y);
            s.darkest = std::min(s.darkest, v);
            s.brightest = std::max(s.brightest, v);
            b.push_back(v);
            d.push_back(std::max(0.0, (nx * l[0] + ny * l[1] + nz * l[2]) / ln));
            ++s.pixels;
        }
    double mb = 0, md = 0;
    for (size_t i = 0; i < b.size(); ++i)
        mb += b[i], md += d[i];
    mb /= double(b.size());
    md /= double(b.size());
    double sbd = 0, sbb = 0, sdd = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        sbd += (b[i] - mb) * (d[i] - md);
        sbb += (b[i] - mb) * (b[i] - mb);
        sdd += (d[i] - md) * (d[i] - md);
    }
    s.correlation = sbb > 0 && sdd > 0 ? sbd / std::sqrt(sbb * sdd) : 0;
    return s;
}
}  // namespace

// With "No Shadow" (the default) and with shadows on, the sphere of an Object filter is lit by
// the light set: many shades, following the light's direction (it was a flat disc without
// shadows).
TEST_F(GuiLighting, AnObjectSphereIsShadedByTheLightsWhateverTheShadowSetting)
{
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    ASSERT_NE(lights, nullptr);
    // One parallel light, so that n.L is the whole diffuse term.
    for (int i = 1; i < 7; ++i)
        lights->lights[i]->enable.mValue = false;
    ASSERT_NE(AddObject(2), nullptr);  // "Sphere"
    float towards[4], angles[2];
    lights->GetLightInfo(0.0, towards, angles, 0, 0, true);
    const double l[3] = {towards[0], towards[1], towards[2]};
    for (unsigned shadow : {0u, 1u}) {
        SCOPED_TRACE("ShadowType " + std::to_string(shadow));
        ShadowVolume_cls::msCShadowType.mValue = shadow;
        const ViewPicture p = Paint();
        const SphereShading s = Shade(p, l);
        ASSERT_GT(s.pixels, 300);
        EXPECT_GT(s.brightest - s.darkest, 60) << "a flat disc";
        EXPECT_GT(s.correlation, 0.8) << "the shading does not follow the light";
    }
    ShadowVolume_cls::msCShadowType.mValue = 0;
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
// Pixels of the example's type-1 points, pink (0.8, 0.5, 0.5): red well above green and blue,
// green and blue alike, and not white.
int CountPink(const ViewPicture& p)
{
    int n = 0;
    for (int y = p.h / 6; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const unsigned char* c = &p.rgb[3 * (size_t(y) * p.w + x)];
            n += c[0] > 120 && c[0] - c[1] > 40 && std::abs(int(c[1]) - int(c[2])) < 25 && c[1] > 40;
        }
    return n;
}
}  // namespace

// The example with spheres for type 0 and its two shadow-casting lights: "Show Shadow" leaves the
// unlit type-1 points as pink as without shadows, on the direct road and on the off-screen one (an
// exposure gamma of 1.01 takes the view there), where each casting light adds only its own light.
TEST_F(GuiLighting, TwoCastingLightsLeaveUnlitPointsTheirColourOnBothRoads)
{
    mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }));
    ASSERT_EQ(mMain->mpCLightSRCCtrl->GetNumberLightWithShadow(), 2);
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    seq->GetPCGLAttribute(0)->mCDrawType.mValue = 2;  // "Sphere"
    for (const float gamma : {1.0f, 1.01f}) {
        SCOPED_TRACE(gamma == 1.0f ? "direct road" : "off-screen road");
        mMain->mpCExposure->mCGamma.mValue = gamma;
        ASSERT_EQ(View0()->IsDrawingOffscreen(), gamma != 1.0f);
        ShadowVolume_cls::msCShadowType.mValue = 0;
        View0()->mCDrawInfo.ForceNewDraw();
        const int without = CountPink(Paint());
        ShadowVolume_cls::msCShadowType.mValue = 1;  // "Show Shadow"
        View0()->mCDrawInfo.ForceNewDraw();
        const int with = CountPink(Paint());
        EXPECT_GT(without, 2000);
        EXPECT_GT(with, without * 9 / 10) << "pink points turned another colour under two lights";
    }
    ShadowVolume_cls::msCShadowType.mValue = 0;
    mMain->mpCExposure->mCGamma.mValue = 1.0f;
}
