// The views' background and the Fog filter in the real main window: the BGColor curve read from
// a project clears the views, a linear Fog read back from a project pulls the clear colour toward
// the fog colour and fogs particles by their eye distance as GL's linear fog does.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "MainWindowHarness.h"
#include "PARAM/ParamGroup.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PositionSeries.h"
#include "RecordingMsgBox.h"
#include "VIEW/MainGLCanvas.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <array>
#include <functional>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {
class GuiFog : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}, "test_filter"));
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
    }
    MainGLCanvas_cls* View0() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    // Paints view 0 once, directly, and reads its picture and the matrices it was drawn with.
    bool Paint(std::vector<unsigned char>& rgb, int& w, int& h, GLdouble* model = nullptr)
    {
        MainGLCanvas_cls* v = View0();
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        if (model)
            glGetDoublev(GL_MODELVIEW_MATRIX, model);
        return ReadLastPaint(v, rgb, w, h);
    }
    // Saves the project, lets edit change its text, and reads it back as File > Open does.
    void RoundTripProject(const std::function<void(std::string&)>& edit) { SaveEditAndReadProject("fog.rkv", edit); }
    // Gives the first line with the key (at a line start) the value.
    static void Replace(std::string& s, const std::string& key, const std::string& value)
    {
        const size_t at = s.find("\n" + key);
        ASSERT_NE(at, std::string::npos) << key;
        const size_t end = s.find('\n', at + 1);
        s.replace(at + 1, end - at - 1, key + value);
    }
    RecordingMsgBox mBoxes;
};
}  // namespace

// A BGColor written in the project is the clear colour of the views; without it they stay black.
TEST_F(GuiFog, BGColorOfTheProjectClearsTheViews)
{
    View0()->mCShowGrid.mValue = false;
    View0()->mCShowItems.mValue = false;
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0) << "default background";
    RoundTripProject([](std::string& s) {
        Replace(s, "BGColorConstantColor=", "0.2 0.4 0.6 1");
    });
    ASSERT_NE(MainGLCanvas_cls::mspCClrCurveBG, nullptr);
    View0()->mCShowGrid.mValue = false;
    View0()->mCShowItems.mValue = false;
    ASSERT_TRUE(Paint(rgb, w, h));
    for (size_t at : {size_t(0), 3 * (static_cast<size_t>(h / 2) * w + w / 2)}) {
        EXPECT_NEAR(rgb[at], 51, 1);
        EXPECT_NEAR(rgb[at + 1], 102, 1);
        EXPECT_NEAR(rgb[at + 2], 153, 1);
    }
    // And it is written back.
    EXPECT_TRUE(MainGLCanvas_cls::SerializeStaticMember().Contains("BGColorConstantColor=0.200000 0.400000 0.600000 1.000000"));
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A linear Fog from 5 to 15 (added by the Filter menu, travelling through the project): the clear
// colour is fog · alpha + background · (1 - alpha), and a particle at eye distance d shows
// mix(fog, colour, (15 - d) / 10) as GL's linear fog gives, within 2/255.
TEST_F(GuiFog, LinearFogMixesTheClearColourAndFogsParticlesByDistance)
{
    MainGLCanvas_cls* v = View0();
    // Particles straight ahead of the camera at known distances, spread over the picture's height.
    const double* eye = v->mCCamera.mCPosition.mPos;
    const double* view = v->mCCamera.mCDirection.mView;
    const double* up = v->mCCamera.mCDirection.mUp;
    const double distances[] = {3, 6, 8, 10, 12, 14, 20};
    std::vector<std::array<float, 3>> points;
    for (size_t i = 0; i < std::size(distances); ++i) {
        const double d = distances[i], lift = (static_cast<double>(i) / (std::size(distances) - 1) - 0.5) * 0.3 * d;
        points.push_back({static_cast<float>(eye[0] + view[0] * d + up[0] * lift),
                          static_cast<float>(eye[1] + view[1] * d + up[1] * lift),
                          static_cast<float>(eye[2] + view[2] * d + up[2] * lift)});
    }
    OpenPositionSeries(mMain, mDir, "f", SamePositions(points));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq, nullptr);
    GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
    a0->mCPointSize.mValue = 4;
    ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    const float colour[4] = {1.0f, 0.25f, 0.5f, 1.0f};
    std::copy(colour, colour + 4, curve->mCConstantColor.mValues);

    Post(6099);  // Filter > Fog
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    ASSERT_EQ(world->GetCount(), 1);
    RoundTripProject([](std::string& s) {
        Replace(s, "BGColorConstantColor=", "0 0 1 1");
        Replace(s, "FogType=", "2");
        Replace(s, "FogStart=", "5");
        Replace(s, "FogEnd=", "15");
        Replace(s, "FogColorConstantColor=", "1 1 1 1");
    });
    ASSERT_EQ(world->GetCount(), 1);
    auto* fog = static_cast<FilterFog_cls*>(world->GetPCFog());
    ASSERT_NE(fog, nullptr);
    ASSERT_EQ(fog->GetPCData()->mCFogType.mValue, 2u);
    // The fog alpha as the panel's alpha box keys it: a quarter of the fog colour in the clear colour.
    const double values[2] = {0.0, 0.25};
    fog->GetPCData()->mpCParameter->SetKeyFrame(values, true, -1, -1);

    v = View0();
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { v->RefreshEX(true); }));
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    ASSERT_TRUE(Paint(rgb, w, h, model));
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, port);
    ASSERT_TRUE(v->mbParticlesReady);
    // Clear colour: white · 0.25 + blue · 0.75.
    EXPECT_NEAR(rgb[0], 64, 1);
    EXPECT_NEAR(rgb[1], 64, 1);
    EXPECT_NEAR(rgb[2], 255, 1);
    int checked = 0;
    for (const auto& p : points) {
        double wx, wy, wz;
        ASSERT_TRUE(gluProject(p[0], p[1], p[2], model, proj, port, &wx, &wy, &wz));
        const int px = static_cast<int>(wx), py = static_cast<int>(wy);
        if (px < 2 || py < 2 || px >= w - 2 || py >= h - 2 || wz < 0 || wz > 1)
            continue;
        const double d = -(model[2] * p[0] + model[6] * p[1] + model[10] * p[2] + model[14]);
        const double f = std::clamp((15.0 - d) / 10.0, 0.0, 1.0);
        const unsigned char* c = &rgb[3 * (static_cast<size_t>(py) * w + px)];
        SCOPED_TRACE("eye distance " + std::to_string(d));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c[k], 255.0 * (colour[k] * f + 1.0 * (1 - f)), 2.0) << "channel " << k;
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(points.size()));

    // A transparent render keeps its clear alpha 0 under the fog.
    MainGLCanvas_cls::msCRenderType.mValue = 1;
    MainGLCanvas_cls::SetSceneClearColor(0);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[3], 0.0f);
    EXPECT_NEAR(clear[0], 0.25f, 1e-6);
    MainGLCanvas_cls::msCRenderType.mValue = 0;
    EXPECT_TRUE(mBoxes.Boxes().empty());
}
