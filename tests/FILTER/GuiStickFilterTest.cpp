// The Stick filter in the real main window: two Stick filters added by the Filter menu and set
// to "Calculate" through the project text draw tubes between the loaded particles, one of them
// parallel to Z, found at the gluProject places of the sticks' midpoints; switched off, the
// pixels go back to the background. The same filters' macros and STICKS unions for the drawn
// snapshot render in the real POV-Ray.
#include "../POVRAY/PovTestSupport.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "BASE/UndoManager.h"
#include "PanelInput.h"
#include "ChildProcess.h"
#include "DRAW/ShadowVolume.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "WIDGET/MultiInput.h"
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include "MainWindowHarness.h"
#include "PARAM/ParamGroup.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "POVRAY/PovObjectSticks.h"
#include "PositionSeries.h"
#include "RecordingMsgBox.h"
#include "ShadowScene.h"
#include "VIEW/MainGLCanvas.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {
class GuiStickFilter : public ::testing::Test, public MainWindowHarness, public panelinput::Steps<GuiStickFilter> {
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
    bool Paint(std::vector<unsigned char>& rgb, int& w, int& h, GLdouble* model, GLdouble* proj, GLint* port)
    {
        MainGLCanvas_cls* v = View0();
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, port);
        return ReadLastPaint(v, rgb, w, h);
    }
    // Saves the project, gives every line with the key the value, and reads it back as File > Open does.
    void RoundTripProject(const std::vector<std::pair<std::string, std::string>>& edits)
    {
        SaveEditAndReadProject("stick.rkv", [&](std::string& text) {
            std::string s = "\n" + text;
            for (const auto& e : edits) {
                int found = 0;
                for (size_t at = s.find("\n" + e.first); at != std::string::npos; at = s.find("\n" + e.first, at + 1)) {
                    const size_t end = s.find('\n', at + 1);
                    s.replace(at + 1, end - at - 1, e.first + e.second);
                    ++found;
                }
                ASSERT_GT(found, 0) << e.first;
            }
            text = s.substr(1);
        });
    }
    RecordingMsgBox mBoxes;
};

std::array<float, 3> Along(const double* eye, const double* view, const double* up, double d, double lift)
{
    return {static_cast<float>(eye[0] + view[0] * d + up[0] * lift), static_cast<float>(eye[1] + view[1] * d + up[1] * lift),
            static_cast<float>(eye[2] + view[2] * d + up[2] * lift)};
}
}  // namespace

TEST_F(GuiStickFilter, CalculatedTubesAreDrawnAlsoAlongZAndRenderInPovRay)
{
    MainGLCanvas_cls* v = View0();
    const double* eye = v->mCCamera.mCPosition.mPos;
    const double* view = v->mCCamera.mCDirection.mView;
    const double* up = v->mCCamera.mCDirection.mUp;
    ASSERT_LT(std::fabs(view[2]), 0.9) << "the camera must not look along Z for this picture";
    // Pair 0-1 along world Z, pair 2-3 along the view's right, far enough apart not to join.
    const std::array<float, 3> a = Along(eye, view, up, 10, -1.5);
    const std::array<float, 3> c = Along(eye, view, up, 10, 2.0);
    double right[3] = {view[1] * up[2] - view[2] * up[1], view[2] * up[0] - view[0] * up[2],
                       view[0] * up[1] - view[1] * up[0]};
    const std::vector<std::array<float, 3>> points = {
        a, {a[0], a[1], a[2] + 1.5f}, c,
        {c[0] + 1.5f * float(right[0]), c[1] + 1.5f * float(right[1]), c[2] + 1.5f * float(right[2])}};
    OpenPositionSeries(mMain, mDir, "s", SamePositions(points));

    Post(6107);  // Filter > Stick, twice
    Post(6107);
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetVpCSticks().size(), 2u);
    RoundTripProject({{"StickType=", "1"},
                      {"CalcType=", "1"},
                      {"CritType=", "0"},
                      {"CritA=", "1.6"},
                      {"StickRadius=", "0.12"}});
    const std::vector<FilterBase_cls*> sticks = objects->GetVpCSticks();
    ASSERT_EQ(sticks.size(), 2u);
    auto* first = static_cast<FilterStick_cls*>(sticks[0]);
    auto* second = static_cast<FilterStick_cls*>(sticks[1]);
    ASSERT_EQ(first->GetPCData()->mCCalcType.mValue, 1u);

    v = View0();
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { v->RefreshEX(true); }));
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    ASSERT_TRUE(v->mbParticlesReady);
    EXPECT_EQ(first->GetPCData()->mpCSticks->GetCount(), 2);
    EXPECT_EQ(second->GetPCData()->mpCSticks->GetCount(), 2);

    // The midpoints (and the quarter points) of both sticks are covered by a lit tube.
    auto pixel = [&](const std::array<float, 3>& p0, const std::array<float, 3>& p1, double t) {
        double wx, wy, wz;
        EXPECT_TRUE(gluProject(p0[0] + t * (p1[0] - p0[0]), p0[1] + t * (p1[1] - p0[1]), p0[2] + t * (p1[2] - p0[2]),
                               model, proj, port, &wx, &wy, &wz));
        const int px = static_cast<int>(wx), py = static_cast<int>(wy);
        if (px < 0 || py < 0 || px >= w || py >= h) return -1;
        const unsigned char* q = &rgb[3 * (static_cast<size_t>(py) * w + px)];
        return q[0] + q[1] + q[2];
    };
    for (double t : {0.3, 0.5, 0.7}) {
        EXPECT_GT(pixel(points[0], points[1], t), 30) << "Z-parallel stick at " << t;
        EXPECT_GT(pixel(points[2], points[3], t), 30) << "stick across the view at " << t;
    }
    // Between the two pairs (no stick) the background shows.
    EXPECT_EQ(pixel(points[0], points[2], 0.5), 0);

    // POV-Ray: each filter's macro and unions; the second one adds its sticks to STICKS<c>.
    wxString scene = "#version 3.7;\nglobal_settings { assumed_gamma 1 }\n";
    scene += wxString::Format("camera { location <%f,%f,%f> look_at <%f,%f,%f> }\n", eye[0], eye[1], eye[2], a[0], a[1],
                              a[2]);
    scene += wxString::Format("light_source { <%f,%f,%f> color rgb 1 }\n", eye[0], eye[1], eye[2] + 5);
    wxString text;
    for (FilterBase_cls* f : sticks) {
        text += static_cast<FilterStick_cls*>(f)->GetStrPovCylinderMacro();
        static_cast<FilterStick_cls*>(f)->GetStrPovSticksRef(text, nullptr);
    }
    const std::string body(text.utf8_str());
    EXPECT_NE(body.find("#macro CY(VPos0,VPos1,FilterAlpha)"), std::string::npos);
    EXPECT_NE(body.find("#macro CY_F1(VPos0,VPos1,FilterAlpha)"), std::string::npos);
    EXPECT_EQ(body.find("#macro CY("), body.rfind("#macro CY("));  // CY once
    EXPECT_NE(body.find("#declare STICKS_F1_0="), std::string::npos);
    EXPECT_NE(body.find("#declare STICKS0=union{object{STICKS0} object{STICKS_F1_0}}"), std::string::npos);
    size_t calls = 0;
    for (size_t p = body.find("CY(<"); p != std::string::npos; p = body.find("CY(<", p + 1)) ++calls;
    size_t calls1 = 0;
    for (size_t p = body.find("CY_F1(<"); p != std::string::npos; p = body.find("CY_F1(<", p + 1)) ++calls1;
    EXPECT_EQ(calls, 2u);
    EXPECT_EQ(calls1, 2u);
    scene += text + "object { STICKS0 }\nobject { STICKS1 }\n";

    char tmpl[] = "/tmp/p3stickXXXXXX";
    const char* dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    std::ofstream(std::string(dir) + "/s.pov") << std::string(scene.utf8_str());
    const pid_t pid = testproc::Spawn({"/usr/bin/povray", "s.pov", "+W64", "+H48", "-D", "-P", "+WT2", "+GAs.log",
                                       "+Os.png", "+FN"},
                                      dir);
    ASSERT_GT(pid, 0);
    testproc::ChildGuard guard(pid);
    EXPECT_EQ(guard.Wait(120000), 0);
    std::stringstream log;
    log << std::ifstream(std::string(dir) + "/s.log").rdbuf();
    EXPECT_EQ(povtest::PovLogProblems(log.str()), "") << log.str();
    struct stat st;
    EXPECT_EQ(stat((std::string(dir) + "/s.png").c_str(), &st), 0);
    for (const char* f : {"/s.pov", "/s.log", "/s.png"}) std::remove((std::string(dir) + f).c_str());
    rmdir(dir);

    // Switched off, the tubes go and the background shows at the midpoints.
    first->GetPCData()->mCFilterValid.mValue = false;
    second->GetPCData()->mCFilterValid.mValue = false;
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    EXPECT_EQ(pixel(points[0], points[1], 0.5), 0);
    EXPECT_EQ(pixel(points[2], points[3], 0.5), 0);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A stick list file whose stick has image code 1 (second end shifted by the periodic X vector),
// with a CopyBox of two copies along X: the tube is drawn in the first copy, whose boundary bits
// include X, and not in the last; the POV-Ray union STICKS1 holds it with the shifted end.
TEST_F(GuiStickFilter, PeriodicImageStickFollowsTheCopyBoundaryBits)
{
    MainGLCanvas_cls* v = View0();
    const double* eye = v->mCCamera.mCPosition.mPos;
    const double* view = v->mCCamera.mCDirection.mView;
    const double* up = v->mCCamera.mCDirection.mUp;
    ASSERT_LT(std::fabs(view[2]), 0.9);
    const std::array<float, 3> a = Along(eye, view, up, 14, -1.0);
    // b + X = a + (0, 0, 1): the image stick runs along Z.
    const std::array<float, 3> b = {a[0] - 2.f, a[1], a[2] + 1.f};
    OpenPositionSeries(mMain, mDir, "p", SamePositions({a, b}));
    std::ofstream(mDir.File("bonds0.txt")) << "0 1 1\n";

    Post(6107);  // Filter > Stick
    Post(6106);  // Filter > CopyBox
    RoundTripProject({{"StickType=", "1"},
                      {"StickRadius=", "0.1"},
                      {"StickPath=", mDir.File("bonds%d.txt")},
                      {"CopyArrayMax0=", "2"},
                      {"PeriodicBaseVector0=", "2 0 0"}});
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetVpCSticks().size(), 1u);
    auto* stick = static_cast<FilterStick_cls*>(objects->GetVpCSticks()[0]);

    v = View0();
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { v->RefreshEX(true); }));
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    ASSERT_EQ(v->miDrawnCopies, 2);
    ASSERT_EQ(stick->GetPCData()->mpCSticks->GetCount(), 1);
    auto sum = [&](double x, double y, double z) {
        double wx, wy, wz;
        EXPECT_TRUE(gluProject(x, y, z, model, proj, port, &wx, &wy, &wz));
        const int px = static_cast<int>(wx), py = static_cast<int>(wy);
        if (px < 0 || py < 0 || px >= w || py >= h) return -1;
        const unsigned char* q = &rgb[3 * (static_cast<size_t>(py) * w + px)];
        return q[0] + q[1] + q[2];
    };
    EXPECT_GT(sum(a[0], a[1], a[2] + 0.5), 30) << "image stick of the first copy";
    EXPECT_EQ(sum(a[0] + 2.0, a[1], a[2] + 0.5), 0) << "the last copy along X has no X image";

    wxString text;
    stick->GetStrPovSticksRef(text, nullptr);
    const std::string body(text.utf8_str());
    char line[200];
    // One stick is an object of its own, none an object without a surface (no union of fewer
    // than two, which POV-Ray warns on).
    std::snprintf(line, sizeof line, "#declare STICKS1=\nobject{\nCY(<%.3f, %.3f, %.3f>,<%.3f, %.3f, %.3f>,1.000)\n};",
                  a[0], a[1], a[2], b[0] + 2.f, b[1], b[2]);
    EXPECT_NE(body.find(line), std::string::npos) << body;
    EXPECT_NE(body.find("#declare STICKS0=\nsphere{0,0\n};"), std::string::npos);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The panel's rows follow its choices: a new filter (Line, Load File) shows the line width and
// the path; "Calculate" shows the criterion rows and hides the path; "Cylinder" the radius;
// "Connect between A and B" the type row. Each choice is an undoable value of the filter.
TEST_F(GuiStickFilter, PanelRowsFollowTheChoices)
{
    Post(6107);
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 1);
    auto* f = static_cast<FilterStick_cls*>(objects->GetPCBase(0));
    auto* gui = static_cast<FilterStickGUI_cls*>(f->mpCGUI);
    MultiInputPanel_cls* panel = gui->mpCPanel;
    ASSERT_NE(panel, nullptr);
    auto shown = [&](int item) { return panel->GetPCwxWindow(item) && panel->GetPCwxWindow(item)->IsShown(); };
    const int stickType = gui->miRadius - 2, calcType = gui->miRadius - 1;
    EXPECT_TRUE(shown(gui->miWidth + 1));
    EXPECT_FALSE(shown(gui->miRadius + 1));
    EXPECT_TRUE(shown(gui->miPath + 1));
    EXPECT_FALSE(shown(gui->miCritType));

    Choose(panel, calcType, 1);
    EXPECT_EQ(f->GetPCData()->mCCalcType.mValue, 1u);
    EXPECT_TRUE(shown(gui->miCritType));
    EXPECT_TRUE(shown(gui->miCrit + 2));
    EXPECT_FALSE(panel->GetPCwxWindow(gui->miCritB)->IsEnabled());  // Step uses A only
    EXPECT_FALSE(shown(gui->miPath + 1));
    EXPECT_FALSE(shown(gui->miSpec + 2));
    Choose(panel, gui->miSpecType, 1);
    EXPECT_TRUE(shown(gui->miSpec + 2));
    Choose(panel, gui->miCritType, 1);
    EXPECT_TRUE(panel->GetPCwxWindow(gui->miCritB)->IsEnabled());
    Choose(panel, stickType, 1);
    EXPECT_TRUE(shown(gui->miRadius + 1));
    EXPECT_FALSE(shown(gui->miWidth + 1));

    // Undo takes back the last choice.
    GCUndoList.UndoCurrent();
    Pump();
    EXPECT_EQ(f->GetPCData()->mCStickType.mValue, 0u);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Tubes over a plane (an Object filter) under a light falling at 45 degrees: with stencil
// shadows the plane darkens under the middle of a tube across the light and of a tube along Z;
// a tube whose particle the Filtering filter hides is not drawn and casts nothing until that
// filter is switched off in its panel.
TEST_F(GuiStickFilter, TubesCastStencilShadowsExceptForFilteredParticles)
{
    // Ends: A across the light, B along Z, C whose particle 5 is filtered out.
    const std::vector<std::array<float, 3>> points = {{1.5f, -3.2f, 2.f}, {1.5f, -0.3f, 2.f}, {1.5f, 1.5f, 0.7f},
                                                      {1.5f, 1.5f, 3.3f}, {2.5f, 2.2f, 1.5f}, {2.5f, 3.9f, 1.5f}};
    OpenPositionSeries(mMain, mDir, "sh", SamePositions(points));
    std::ofstream(mDir.File("bonds0.txt")) << "0 1\n2 3\n4 5\n";
    Post(6096);  // Filter > Object (a cube at first)
    Post(6107);  // Filter > Stick
    Post(6100);  // Filter > Filtering
    RoundTripProject({{"ObjectType=", "1"},
                      {"StickType=", "1"},
                      {"StickRadius=", "0.3"},
                      {"StickPath=", mDir.File("bonds%d.txt")},
                      {"FilteringType=", "1"},
                      {"FilteringString=", "5"}});
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetVpCSticks().size(), 1u);
    auto* stick = static_cast<FilterStick_cls*>(objects->GetVpCSticks()[0]);
    FilterObject_cls* plane = nullptr;
    for (int i = 0; i < objects->GetCount(); ++i)
        if (auto* o = dynamic_cast<FilterObject_cls*>(objects->GetPCBase(i))) plane = o;
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetPCData()->mCObjectType.mValue, 1u);
    const double four[3] = {4, 4, 4};
    plane->GetPCData()->scaleGroup->SetKeyFrame(four, true, 0.0, -1);
    FilterCtrl_cls* filtering = mMain->mpCFilterCtrl[0];
    ASSERT_EQ(filtering->GetCount(), 1);
    ASSERT_EQ(stick->GetPCData()->mpCTexture->mCCastShadow.mValue, 1u);

    MainGLCanvas_cls* v = View0();
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { v->RefreshEX(true); }));
    auto paint = [&](unsigned shadowType) {
        ShadowVolume_cls::msCShadowType.mValue = shadowType;
        mMain->ReadProjectText(FallingShadowLight());
        v = View0();
        return DrawScenePicture(v);
    };
    // Where the middles of the three tubes shade the plane, and a lit place away from them all.
    const double shadeA[3] = {-0.5, -1.75, 0}, shadeB[3] = {-0.5, 1.5, 0}, shadeC[3] = {1.0, 3.05, 0},
                 lit[3] = {-3.0, -1.0, 0};
    const ViewPicture plain = paint(0);
    ASSERT_EQ(stick->GetPCData()->mpCSticks->GetCount(), 3);
    const int reference = plain.At(lit[0], lit[1], lit[2]);
    ASSERT_GT(reference, 60) << "the plane is drawn";
    // The lit plane's shading varies over it (its highlight); nothing darkens it by a quarter.
    for (const double* s : {shadeA, shadeB, shadeC})
        EXPECT_GT(plain.At(s[0], s[1], s[2]), reference * 3 / 4) << "no tube covers " << s[0] << " " << s[1];

    // Both ways of counting the volumes into the stencil: depth-fail (0) and depth-pass (1).
    const int volumeType = ShadowVolume_cls::msShadowVolumeType;
    for (int type : {0, 1}) {
        ShadowVolume_cls::msShadowVolumeType = type;
        const ViewPicture shaded = paint(1);
        ASSERT_EQ(v->GetShadowLightCount(), 1);
        const int bright = shaded.At(lit[0], lit[1], lit[2]);
        EXPECT_GT(bright, 150) << "outside the shadows the plane stays lit; type " << type;
        EXPECT_LT(shaded.At(shadeA[0], shadeA[1], shadeA[2]), bright / 2) << "tube across the light; type " << type;
        EXPECT_LT(shaded.At(shadeB[0], shadeB[1], shadeB[2]), bright / 2) << "tube along Z; type " << type;
        // The plane's shading varies over it; a shadow is darker than half the lit plane.
        EXPECT_GT(shaded.At(shadeC[0], shadeC[1], shadeC[2]), bright * 3 / 4)
            << "the filtered-out particle's tube; type " << type;
    }
    ShadowVolume_cls::msShadowVolumeType = volumeType;

    // The Filtering filter switched off by its check box: C's particle and its shadow come back.
    MultiInputPanel_cls* panel = filtering->GetPCBase(0)->mpCGUI->mpCPanel;
    auto* valid = dynamic_cast<wxCheckBox*>(panel->GetPCwxWindow(3));
    ASSERT_NE(valid, nullptr);
    panelinput::Tick(valid, false, [this] { Pump(); });
    ASSERT_FALSE(filtering->GetPCBase(0)->GetPCData()->IsValid());
    for (int i = 0; i < 20; ++i) {
        v->RefreshEX(true);
        Pump();
    }
    const ViewPicture all = paint(1);
    EXPECT_LT(all.At(shadeC[0], shadeC[1], shadeC[2]), all.At(lit[0], lit[1], lit[2]) / 2)
        << "with its particle shown the tube casts";
    ShadowVolume_cls::msCShadowType.mValue = 0;
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
float gPickedColour[3] = {0, 1, 0};
bool PickColour(wxWindow*, float* rgb)
{
    for (int k = 0; k < 3; ++k) rgb[k] = gPickedColour[k];
    return true;
}
}  // namespace

// The panel's "Radius" slider and "Diffuse" button act on the drawn tube: a drag of the slider is
// one undo step and widens the tube over a place beside its axis; a colour chosen through the
// Diffuse button (one undo step) turns the lit tube green. Undo brings back both.
TEST_F(GuiStickFilter, RadiusSliderAndDiffuseButtonReachTheTube)
{
    MainGLCanvas_cls* v = View0();
    const double* eye = v->mCCamera.mCPosition.mPos;
    const double* view = v->mCCamera.mCDirection.mView;
    const double* up = v->mCCamera.mCDirection.mUp;
    const double right[3] = {view[1] * up[2] - view[2] * up[1], view[2] * up[0] - view[0] * up[2],
                             view[0] * up[1] - view[1] * up[0]};
    const std::array<float, 3> a = Along(eye, view, up, 10, 0);
    const std::array<float, 3> b = {a[0] + 1.5f * float(right[0]), a[1] + 1.5f * float(right[1]),
                                    a[2] + 1.5f * float(right[2])};
    OpenPositionSeries(mMain, mDir, "r", SamePositions({a, b}));
    Post(6107);
    RoundTripProject({{"StickType=", "1"}, {"CalcType=", "1"}, {"CritA=", "1.6"}, {"StickRadius=", "0.1"}});
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetVpCSticks().size(), 1u);
    auto* f = static_cast<FilterStick_cls*>(objects->GetVpCSticks()[0]);
    auto* gui = static_cast<FilterStickGUI_cls*>(f->mpCGUI);
    MultiInputPanel_cls* panel = gui->mpCPanel;
    v = View0();
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { v->RefreshEX(true); }));
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    // The colour at a place on the tube's middle, lifted by `lift` along the view's up.
    auto colourAt = [&](double lift) {
        EXPECT_TRUE(Paint(rgb, w, h, model, proj, port));
        double wx, wy, wz;
        gluProject(0.5 * (a[0] + b[0]) + lift * up[0], 0.5 * (a[1] + b[1]) + lift * up[1],
                   0.5 * (a[2] + b[2]) + lift * up[2], model, proj, port, &wx, &wy, &wz);
        std::array<int, 3> c{-1, -1, -1};
        const int px = int(wx), py = int(wy);
        if (px >= 0 && py >= 0 && px < w && py < h)
            for (int k = 0; k < 3; ++k) c[k] = rgb[3 * (size_t(py) * w + px) + k];
        return c;
    };
    auto sum = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; };
    EXPECT_GT(sum(colourAt(0)), 30) << "the tube";
    EXPECT_EQ(sum(colourAt(0.3)), 0) << "beside the thin tube";

    // Drag the slider to 0.5 and let go: one undo step.
    auto* slider = dynamic_cast<wxSlider*>(panel->GetPCwxWindow(gui->miRadius + 2));
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->IsShown());
    for (int pos : {20, 35, 50}) {
        slider->SetValue(pos);
        wxScrollEvent e(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), pos);
        e.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), 50);
    release.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(release);
    Pump();
    EXPECT_FLOAT_EQ(f->GetPCData()->mCStickRadius.mValue, 0.5f);
    EXPECT_EQ(GCUndoList.miBlockDepth, 0);
    EXPECT_GT(sum(colourAt(0.3)), 30) << "the wide tube covers the place";

    // The Diffuse button (the second curve button), clicked on its colour: the chooser's green.
    ColorCurveBtn_cls* diffuse = nullptr;
    for (size_t i = 0; i < panel->GetItemCount(); ++i)
        if (auto* btn = dynamic_cast<ColorCurveBtn_cls*>(panel->GetPCwxWindow(int(i))))
            if (btn->GetPCColorCurve() == f->GetPCData()->mvpCColorCurve[1]) diffuse = btn;
    ASSERT_NE(diffuse, nullptr);
    auto* oldChooser = ColorCurveBtn_cls::msfnChooseColour;
    ColorCurveBtn_cls::msfnChooseColour = PickColour;
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x = 40;
    down.m_y = 5;
    down.SetEventObject(diffuse);
    diffuse->GetEventHandler()->ProcessEvent(down);
    Pump();
    ColorCurveBtn_cls::msfnChooseColour = oldChooser;
    const std::array<int, 3> green = colourAt(0);
    EXPECT_GT(green[1], green[0] + 40) << green[0] << " " << green[1] << " " << green[2];
    EXPECT_GT(green[1], green[2] + 40);

    // One undo step takes back the colour, the next one the whole drag.
    GCUndoList.UndoCurrent();
    Pump();
    const std::array<int, 3> grey = colourAt(0);
    EXPECT_LT(std::abs(grey[1] - grey[0]), 30) << "the grey diffuse colour is back";
    EXPECT_FLOAT_EQ(f->GetPCData()->mCStickRadius.mValue, 0.5f);
    GCUndoList.UndoCurrent();
    Pump();
    EXPECT_FLOAT_EQ(f->GetPCData()->mCStickRadius.mValue, 0.1f);
    EXPECT_EQ(sum(colourAt(0.3)), 0);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}
