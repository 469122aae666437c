// Text and Grid filters in the real main window: made from the Filter menu, edited in their panels
// or read from a project, drawn by view 0 (the text's rectangle against gluProject, the grid's
// lines counted in GL feedback) and written to POV-Ray and rendered by the real povray.
#include "../POVRAY/PovTestSupport.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "BASE/UndoManager.h"
#include "ChildProcess.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypes.h"
#include "MainWindowHarness.h"
#include "POVRAY/PovRayCtrl.h"
#include "RecordingMsgBox.h"
#include "ScriptEditorAnswer.h"
#include "FILTER/FilterTypesGUI.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include "PanelInput.h"
#include "PaintWait.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <wx/image.h>
#include <wx/textctrl.h>

namespace {
constexpr int kAddGrid = 6094 + 3;
constexpr int kAddText = 6094 + 4;

class GuiTextGrid : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}, "test_filter"));
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
        // Opaque white text for easy reading of the picture, as the user would set it.
        View0()->mCShowGrid.mValue = false;
        View0()->mCShowItems.mValue = false;
    }
    MainGLCanvas_cls* View0() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    FilterCtrl_cls* Objects() { return mMain->mpCFilterCtrl[1]; }
    bool Paint(std::vector<unsigned char>& rgb, int& w, int& h, GLdouble* model, GLdouble* proj, GLint* port)
    {
        MainGLCanvas_cls* v = View0();
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, port);
        return ReadLastPaint(v, rgb, w, h);
    }
    // Types into the panel's text box bound to the variable and commits it with Return.
    void Type(FilterBase_cls* f, void* variable, const wxString& text)
    {
        MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
        for (size_t i = 0; i < panel->GetItemCount(); ++i) {
            InputItem_cls* it = panel->GetItem(int(i));
            if (it->mpVariable != variable || !panel->GetPCwxWindow(int(i)))
                continue;
            panelinput::TypeAndCommit(panel, int(i), text, [this] { Pump(); });
            return;
        }
        ADD_FAILURE() << "no input for the variable";
    }
    // Saves the project, lets edit change its text, and reads it back as File > Open does.
    void RoundTripProject(const std::function<void(std::string&)>& edit) { SaveEditAndReadProject("text.rkv", edit); }
    static void Replace(std::string& s, const std::string& key, const std::string& value, size_t from = 0)
    {
        const size_t at = s.find("\n" + key, from);
        ASSERT_NE(at, std::string::npos) << key;
        const size_t end = s.find('\n', at + 1);
        s.replace(at + 1, end - at - 1, key + value);
    }
    // Lines the Object controller's grid pass draws, counted in GL feedback mode with the
    // view's matrices.
    int FeedbackLines()
    {
        MainGLCanvas_cls* v = View0();
        v->SetCurrent(*v->mpCContext);
        std::vector<GLfloat> buffer(1 << 22);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        Objects()->GLDrawRealGrid(0, v->mCCamera, nullptr);
        const GLint n = glRenderMode(GL_RENDER);
        EXPECT_GE(n, 0) << "feedback buffer overflow";
        int lines = 0;
        for (GLint i = 0; i < n;) {
            const int token = static_cast<int>(buffer[i]);
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                ++lines;
                i += 1 + 2 * 3;
            } else if (token == GL_POLYGON_TOKEN) {
                i += 2 + static_cast<int>(buffer[i + 1]) * 3;
            } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                       token == GL_COPY_PIXEL_TOKEN) {
                i += 1 + 3;
            } else {
                i += 2;  // pass-through token and its value
            }
        }
        return lines;
    }
    RecordingMsgBox mBoxes;
};

// Pixels of a colour (within tol per channel) and their bounding box.
struct Box {
    int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box Find(const std::vector<unsigned char>& rgb, int w, int h, int r, int g, int b, int tol = 12,
         const Box* within = nullptr)
{
    Box box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (within && (x < within->x0 - 3 || x > within->x1 + 3 || y < within->y0 - 3 || y > within->y1 + 3))
                continue;
            const unsigned char* c = &rgb[3 * (static_cast<size_t>(y) * w + x)];
            if (std::abs(c[0] - r) > tol || std::abs(c[1] - g) > tol || std::abs(c[2] - b) > tol)
                continue;
            ++box.count;
            box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
        }
    return box;
}
}  // namespace

// Filter > Text, the text typed into its panel: a red background rectangle exactly as high as one
// scene unit at the text's place (gluProject of its top and bottom along the screen's up) and
// a wide, axis-parallel on screen from an oblique camera; blue glyphs inside it. Two paints
// render the texture once.
TEST_F(GuiTextGrid, TextFacesTheCameraOneUnitHighAndIsRenderedOnce)
{
    Post(kAddText);
    ASSERT_EQ(Objects()->GetCount(), 1);
    auto* text = static_cast<FilterText_cls*>(Objects()->GetPCBase(0));
    ASSERT_NE(text->mpCGUI, nullptr);
    FilterTextData_cls* d = text->GetPCData();
    Type(text, &d->mCTextText.mStr, "Hello \"x\" \\");
    EXPECT_EQ(d->mCTextText.mStr, "Hello \"x\" \\");
    RoundTripProject([](std::string& s) {
        Replace(s, "PaintBG=", "1");
        Replace(s, "ColorConstantColor=", "0 0 1 1");
        Replace(s, "ColorBGConstantColor=", "1 0 0 1");
    });
    ASSERT_EQ(Objects()->GetCount(), 1);
    text = static_cast<FilterText_cls*>(Objects()->GetPCBase(0));
    d = text->GetPCData();
    EXPECT_EQ(d->mCTextText.mStr, "Hello \"x\" \\");
    ASSERT_TRUE(d->mCPaintBG.mValue);

    // An oblique camera: text drawn in the scene's x-y plane would be sheared on screen.
    MainGLCanvas_cls* v = View0();
    const double eye[3] = {4, 3, 6}, at[3] = {0, 0, 0};
    double view[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    const double up[3] = {0, 1, 0};
    v->mCCamera.mCPosition.mPos[0] = eye[0];
    v->mCCamera.mCPosition.mPos[1] = eye[1];
    v->mCCamera.mCPosition.mPos[2] = eye[2];
    v->mCCamera.mCDirection.Setv(view, up);
    v->mCCamera.mCDirection.NormalizeAndOrthogonalize();

    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    EXPECT_EQ(text->mnTextureBuilds, 1);
    ASSERT_EQ(text->mvCItems.size(), 1u);
    const TextItem& item = text->mvCItems[0];
    const double a = double(item.texWidth) / item.texHeight;

    // The screen's right and up directions in the scene are the model-view's first two rows.
    const double right[3] = {model[0], model[4], model[8]};
    const double upS[3] = {model[1], model[5], model[9]};
    double xs[4], ys[4], z;
    int k = 0;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const double p[3] = {sx * 0.5 * a * right[0] + sy * 0.5 * upS[0],
                                 sx * 0.5 * a * right[1] + sy * 0.5 * upS[1],
                                 sx * 0.5 * a * right[2] + sy * 0.5 * upS[2]};
            ASSERT_TRUE(gluProject(p[0], p[1], p[2], model, proj, port, &xs[k], &ys[k], &z));
            ++k;
        }
    const double left = *std::min_element(xs, xs + 4), rightPx = *std::max_element(xs, xs + 4);
    const double bottom = *std::min_element(ys, ys + 4), top = *std::max_element(ys, ys + 4);
    // One unit projects to this many pixels at the text's depth.
    ASSERT_GT(top - bottom, 20);
    // The projected corners form an upright rectangle: the text faces the camera.
    EXPECT_NEAR(ys[0], ys[2], 1.0);
    EXPECT_NEAR(xs[0], xs[1], 1.0);

    const Box red = Find(rgb, w, h, 255, 0, 0);
    ASSERT_GT(red.count, 100);
    EXPECT_NEAR(red.y1 - red.y0 + 1, top - bottom, 2.0);
    EXPECT_NEAR(red.x1 - red.x0 + 1, rightPx - left, 2.0);
    EXPECT_NEAR(red.y0, bottom, 2.0);
    EXPECT_NEAR(red.x0, left, 2.0);
    // The glyphs: blue pixels over the rectangle (the view's axis gizmo elsewhere is blue too),
    // spread over most of its width and covering part of it.
    const Box blue = Find(rgb, w, h, 0, 0, 255, 60, &red);
    ASSERT_GT(blue.count, 100);
    EXPECT_GT(blue.x1 - blue.x0, (red.x1 - red.x0) * 3 / 4);
    EXPECT_LT(blue.count, red.count);

    // A new text renders the texture again, once.
    Type(text, &d->mCTextText.mStr, "Other");
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    EXPECT_EQ(text->mnTextureBuilds, 2);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A text list file named in the project is read: one piece per entry with its offset, drawn in
// the view.
TEST_F(GuiTextGrid, TextListFileImports)
{
    const std::string list = mDir.File("labels.txt");
    std::ofstream(list) << "// two labels\nFirst | 0,0,0\nSecond\nline | 0,1.5,0 | 2,2,2\n";
    Post(kAddText);
    ASSERT_EQ(Objects()->GetCount(), 1);
    RoundTripProject([&](std::string& s) {
        Replace(s, "TextImportList=", "1");
        Replace(s, "TextImportLath=", list);
    });
    auto* text = static_cast<FilterText_cls*>(Objects()->GetPCBase(0));
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    ASSERT_EQ(text->mvCItems.size(), 2u);
    EXPECT_EQ(text->mvCItems[1].text, "Second\nline");
    EXPECT_FLOAT_EQ(text->mvCItems[1].offset[1], 1.5f);
    EXPECT_FLOAT_EQ(text->mvCItems[1].scale[0], 2.0f);
    EXPECT_EQ(text->mvpCTextures.size(), 2u);
    // The default text colour (0.8 grey) reaches the picture.
    EXPECT_GT(Find(rgb, w, h, 204, 204, 204, 40).count, 10);
}

// The list row's "Editor" edits the list file itself: saved (through the program's file writer)
// only after the user confirms the overwrite; the text is then rebuilt from the new file.
TEST_F(GuiTextGrid, ListEditorSavesOnlyAfterConfirmation)
{
    const std::string list = mDir.File("edit.txt");
    std::ofstream(list) << "A | 0,0,0\n";
    Post(kAddText);
    RoundTripProject([&](std::string& s) {
        Replace(s, "TextImportList=", "1");
        Replace(s, "TextImportLath=", list);
    });
    auto* text = static_cast<FilterText_cls*>(Objects()->GetPCBase(0));
    auto* gui = static_cast<FilterTextGUI_cls*>(text->mpCGUI);
    ASSERT_NE(gui, nullptr);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    ASSERT_EQ(text->mvCItems.size(), 1u);
    wxWindow* button = gui->mpCPanel->FindWindow(gui->mIdListEditor);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnabled());
    auto press = [&] {
        wxCommandEvent e(wxEVT_BUTTON, gui->mIdListEditor);
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    const wxString edited = "B | 0,1,0\nC | 0,2,0";
    wxString shown;
    AnswerNextScriptEditor([&](TextEntryDialogEX_cls& d) { shown = d.GetValue(); }, true, edited);
    mBoxes.QueueAnswer(false);
    press();
    EXPECT_TRUE(shown.StartsWith("A | 0,0,0")) << shown;
    std::stringstream kept;
    kept << std::ifstream(list).rdbuf();
    EXPECT_EQ(kept.str(), "A | 0,0,0\n");
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(mBoxes.Boxes()[0].question);

    AnswerNextScriptEditor(nullptr, true, edited);
    mBoxes.QueueAnswer(true);
    press();
    std::stringstream saved;
    saved << std::ifstream(list).rdbuf();
    EXPECT_EQ(saved.str(), "B | 0,1,0\nC | 0,2,0\n");
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    ASSERT_EQ(text->mvCItems.size(), 2u);
    EXPECT_FLOAT_EQ(text->mvCItems[1].offset[1], 2.0f);
    EXPECT_EQ(mBoxes.Boxes().size(), 2u);
}

// Filter > Grid with its defaults: 21 + 21 lines and four corner labels; the y-z and x-z planes
// draw the same count, and the circle form draws its rings.
TEST_F(GuiTextGrid, GridFormsDrawTheirLinesAndLabels)
{
    Post(kAddGrid);
    ASSERT_EQ(Objects()->GetCount(), 1);
    auto* grid = static_cast<FilterGrid_cls*>(Objects()->GetPCBase(0));
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    EXPECT_EQ(FeedbackLines(), 42);
    // The four corner tags went to the label text and were drawn.
    ASSERT_NE(grid->mpCLabel, nullptr);
    EXPECT_EQ(grid->mpCLabel->mvCItems.size(), 4u);
    EXPECT_EQ(grid->mpCLabel->mvpCTextures.size(), 4u);
    EXPECT_EQ(grid->mpCLabel->mvCItems[0].text, "(-1, -1, 0)");
    EXPECT_FLOAT_EQ(grid->mpCLabel->mvCItems[0].offset[0], -1.0f);
    EXPECT_FLOAT_EQ(grid->mpCLabel->mvCItems[0].offset[1], -1.0f);
    // The grid's grey reaches the picture.
    EXPECT_GT(Find(rgb, w, h, 128, 128, 128, 30).count, 50);

    // Axis labels join the corner tags on a Cartesian form.
    RoundTripProject([](std::string& s) {
        const size_t grid = s.find("FilterType=3");
        Replace(s, "GridAxis=", "1", grid);
        Replace(s, "GridType=", "2", grid);
    });
    grid = static_cast<FilterGrid_cls*>(Objects()->GetPCBase(0));
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    EXPECT_EQ(FeedbackLines(), 42);
    EXPECT_EQ(grid->mpCLabel->mvCItems.size(), 8u);

    RoundTripProject([](std::string& s) { Replace(s, "GridType=", "4", s.find("FilterType=3")); });
    grid = static_cast<FilterGrid_cls*>(Objects()->GetPCBase(0));
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    // Rings of radius 0, 0.1, ... 1 (negative radii skipped), each a closed strip of segments.
    const int ringLines = FeedbackLines();
    EXPECT_GE(ringLines, 10 * 36);
    // One radius tag per ring (the ring at 0 may fall a rounding below 0 and be skipped), no axis labels.
    EXPECT_GE(grid->mpCLabel->mvCItems.size(), 10u);
    EXPECT_LE(grid->mpCLabel->mvCItems.size(), 11u);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Filter > Grid, Grid Type "Spherical" chosen in its panel: view 0 shows the shared unit sphere
// in the grid's grey. Points on the sphere, put on the window by gluProject with the view's own
// matrices, fall on grey; points of the view plane 1.4 to 1.8 units out from the centre stay
// background. Its POV-Ray text is the range's wrapper (the union and its texture) with no lines,
// and the real povray renders it without a warning.
TEST_F(GuiTextGrid, SphericalGridDrawsTheSharedSphereAndWritesItsWrapperToPovRay)
{
    Post(kAddGrid);
    ASSERT_EQ(Objects()->GetCount(), 1);
    auto* grid = static_cast<FilterGrid_cls*>(Objects()->GetPCBase(0));
    MultiInputPanel_cls* panel = grid->mpCGUI->mpCPanel;
    int type = -1;  // the choice of the "Grid Type" row
    for (size_t i = 0; i < panel->GetItemCount(); ++i)
        if (panel->GetItem(int(i))->mpVariable == &grid->GetPCData()->mCGridType.mValue)
            type = int(i);
    ASSERT_GE(type, 0);
    panelinput::Choose(panel, type, 5, [this] { Pump(); });
    ASSERT_EQ(grid->GetPCData()->mCGridType.mValue, 5u) << "the choice did not reach the grid";

    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    ASSERT_TRUE(Paint(rgb, w, h, model, proj, port));
    ASSERT_EQ(port[2], w);
    ASSERT_EQ(port[3], h);
    auto grey = [&](double x, double y) {
        const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
        if (px < 0 || py < 0 || px >= w || py >= h)
            return -1;
        const unsigned char* c = &rgb[3 * (static_cast<size_t>(py) * w + px)];
        return std::abs(c[0] - 128) <= 30 && std::abs(c[1] - 128) <= 30 && std::abs(c[2] - 128) <= 30 ? 1 : 0;
    };
    // The sphere: latitude and longitude steps of 15 degrees, a little inside the surface so that
    // the icosphere's flat faces cover every point.
    int inside = 0, onGrey = 0;
    for (int lat = -75; lat <= 75; lat += 15)
        for (int lon = 0; lon < 360; lon += 15) {
            const double a = lat * M_PI / 180, b = lon * M_PI / 180, r = 0.95;
            double x, y, z;
            ASSERT_TRUE(gluProject(r * std::cos(a) * std::cos(b), r * std::cos(a) * std::sin(b), r * std::sin(a), model,
                                   proj, port, &x, &y, &z));
            const int g = grey(x, y);
            if (g < 0)
                continue;
            ++inside;
            onGrey += g;
            const unsigned char* c = &rgb[3 * (static_cast<size_t>(std::lround(y)) * w + std::lround(x))];
            if (c[0] < 20 && c[1] < 20 && c[2] < 20)
                ADD_FAILURE() << "background at lat " << lat << ", lon " << lon << " of the sphere";
        }
    ASSERT_GT(inside, 200) << "the sphere lies outside the view";
    // The camera glyph and the anchor cross are drawn over the sphere where they stand.
    EXPECT_GE(onGrey, inside * 97 / 100) << "points of the sphere that are not drawn";
    // Around it in the plane through its centre facing the camera: the view's right and up in
    // world coordinates are the model-view matrix's first two rows.
    const double right[3] = {model[0], model[4], model[8]}, up[3] = {model[1], model[5], model[9]};
    int outside = 0, outGrey = 0;
    for (double r : {1.4, 1.6, 1.8})
        for (int k = 0; k < 36; ++k) {
            const double c = std::cos(k * M_PI / 18) * r, sn = std::sin(k * M_PI / 18) * r;
            double x, y, z;
            ASSERT_TRUE(gluProject(c * right[0] + sn * up[0], c * right[1] + sn * up[1], c * right[2] + sn * up[2], model,
                                   proj, port, &x, &y, &z));
            const int g = grey(x, y);
            if (g < 0)
                continue;
            ++outside;
            outGrey += g;
        }
    ASSERT_GT(outside, 30);
    EXPECT_EQ(outGrey, 0) << "grey beyond the unit sphere";

    // POV-Ray: the wrapper of the one range, with its texture and no grid lines.
    const std::string dir = mDir.Path();
    mMain->mpCPovRayCtrl->mCPathPovWork.mStr = wxString::FromUTF8(dir);
    PositionAndDirection_cls camera(0, 0, 6, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    wxString body;
    Objects()->GetStrPovRealObject(body, 0, 0, 0, false, 0, camera);
    EXPECT_EQ(body.find("TUBEFIN("), wxString::npos) << body;
    EXPECT_NE(body.find("texture{"), wxString::npos) << body;
    wxString macros;
    mMain->mpCPovRayCtrl->GetPovMacroTubeColor(macros);
    const std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
                              "camera { location <0,0,6> look_at <0,0,0> right x up y angle 40 }\n"
                              "light_source { <3,4,10> rgb 1 }\n"
                              "background { rgb 0 }\n" +
                              std::string(macros.utf8_str()) + std::string(body.utf8_str());
    std::ofstream(dir + "/sphere.pov") << scene;
    const std::vector<std::string> argv = {"/usr/bin/povray", "sphere.pov", "+W64", "+H48", "-D", "-P", "+WT2",
                                           "+GAsphere.log", "+Osphere.png", "+FN"};
    const pid_t pid = testproc::Spawn(argv, dir);
    ASSERT_GT(pid, 0);
    testproc::ChildGuard guard(pid);
    ASSERT_EQ(guard.Wait(120000), 0) << scene;
    std::stringstream log;
    log << std::ifstream(dir + "/sphere.log").rdbuf();
    EXPECT_EQ(povtest::PovLogProblems(log.str()), "") << log.str() << scene;
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The grid is drawn once per level of the views' exposure pass, as the main window links it:
// a project with "ExposureLevel=0 2" draws its lines twice, and back at "0 1" once.
TEST_F(GuiTextGrid, GridLinesAreDrawnOncePerExposureLevel)
{
    Post(kAddGrid);
    ASSERT_EQ(Objects()->GetCount(), 1);
    const int once = FeedbackLines();
    EXPECT_EQ(once, 42);
    RoundTripProject([](std::string& s) { Replace(s, "ExposureLevel=", "0 2"); });
    ASSERT_EQ(Objects()->GetCount(), 1);
    EXPECT_EQ(FeedbackLines(), 2 * once);
    RoundTripProject([](std::string& s) { Replace(s, "ExposureLevel=", "0 1"); });
    EXPECT_EQ(FeedbackLines(), once);
}

// POV-Ray: the quoted text (exported before any draw) and a grid with a zero-length range, written
// by the Object controller, render in povray 3.7; the text is a text object in the font list's
// TrueType file.
TEST_F(GuiTextGrid, TextAndDegenerateGridRenderInPovRay)
{
    Post(kAddText);
    Post(kAddGrid);
    ASSERT_EQ(Objects()->GetCount(), 2);
    // The text and the grid's ranges come from a project, read as File > Open does; nothing is
    // drawn before the export.
    const std::string file = mDir.File("pov.rkv");
    ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(file), true));
    std::stringstream saved;
    saved << std::ifstream(file).rdbuf();
    std::string s = saved.str();
    Replace(s, "TextText=", "Hello \"x\" \\\\");
    const size_t at = s.find("FilterType=3");
    Replace(s, "GridUseString=", "1", at);
    Replace(s, "GridString=", "-1-0.5-1,2", at);  // the second range has lines of zero length only
    Replace(s, "GridType=", "1", at);
    std::ofstream(file, std::ios::trunc) << s;
    ASSERT_TRUE(mMain->ReadProjectFile(wxString::FromUTF8(file)));
    ASSERT_EQ(Objects()->GetCount(), 2);
    auto* text = static_cast<FilterText_cls*>(Objects()->GetPCBase(0));
    EXPECT_EQ(text->GetPCData()->mCTextText.mStr, "Hello \"x\" \\");

    const std::string dir = mDir.Path();
    mMain->mpCPovRayCtrl->mCPathPovWork.mStr = wxString::FromUTF8(dir);
    PositionAndDirection_cls camera(0, 0, 6, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    wxString body;
    Objects()->GetStrPovRealObject(body, 0, 0, 0, false, 0, camera);
    EXPECT_EQ(text->mnTextureBuilds, 0);  // nothing was drawn
    ASSERT_EQ(text->mvCItems.size(), 1u);
    EXPECT_GT(text->mvCItems[0].texWidth, 2 * text->mvCItems[0].texHeight);
    // One text object in the listed TrueType file, the text quoted for POV-Ray; no picture.
    EXPECT_NE(body.find("text { ttf \"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\" \"Hello \\\"x\\\" \\\\\" 0.01, 0 "),
              wxString::npos)
        << body;
    EXPECT_EQ(body.find("image_map"), wxString::npos) << body;

    wxString macros;
    mMain->mpCPovRayCtrl->GetPovMacroTubeColor(macros);
    const std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 charset utf8 }\n"
                              "camera { location <0,0,6> look_at <0,0,0> right x up y angle 40 }\n"
                              "light_source { <3,4,10> rgb 1 }\n"
                              "background { rgb 0 }\n" +
                              std::string(macros.utf8_str()) + std::string(body.utf8_str());
    std::ofstream(dir + "/scene.pov") << scene;
    const std::vector<std::string> argv = {"/usr/bin/povray", "scene.pov", "+W120", "+H90", "-D", "-P", "+WT2",
                                           "+GAscene.log", "+Oscene.png", "+FN"};
    const pid_t pid = testproc::Spawn(argv, dir);
    ASSERT_GT(pid, 0);
    testproc::ChildGuard guard(pid);
    ASSERT_EQ(guard.Wait(120000), 0) << scene;
    std::stringstream log;
    log << std::ifstream(dir + "/scene.log").rdbuf();
    EXPECT_EQ(povtest::PovLogProblems(log.str()), "") << log.str();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(dir + "/scene.png"), wxBITMAP_TYPE_PNG));
    // The light grey text in the middle of the picture.
    int bright = 0;
    for (int y = 30; y < 60; ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 100 && image.GetGreen(x, y) > 100)
                ++bright;
    EXPECT_GT(bright, 20);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The text object's font file comes from Resource/FontList.txt: a face the list lacks takes its
// first entry's regular file, a bold face the bold file, both without a message; a list whose
// file does not exist gives POV-Ray's internal font and one message naming the font, however
// often the scene is written.
TEST_F(GuiTextGrid, TextFontFileComesFromTheFontList)
{
    Post(kAddText);
    auto* text = static_cast<FilterText_cls*>(Objects()->GetPCBase(0));
    PovRayCtrl_cls* pov = mMain->mpCPovRayCtrl;
    pov->mCPathPovWork.mStr = wxString::FromUTF8(mDir.Path());
    const auto scene = [&] {
        wxString body;
        PositionAndDirection_cls camera;
        Objects()->GetStrPovRealObject(body, 0, 0, 0, false, 0, camera);
        return std::string(body.utf8_str());
    };
    struct Case {
        const char* font;
        const char* file;
    };
    const Case cases[] = {{"Nosuchface Sans 20", "\"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\""},
                          {"DejaVu Sans Bold 20", "\"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\""},
                          {"DejaVu Serif 20", "\"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf\""}};
    for (const Case& c : cases) {
        text->GetPCData()->mCTextFontDesc.mStr = c.font;
        EXPECT_NE(scene().find("text { ttf " + std::string(c.file)), std::string::npos) << c.font;
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());

    std::ofstream(mDir.File("Resource/FontList.txt"), std::ios::trunc) << "Gone Sans, /nonexistent/gone.ttf, , , \n";
    FontProvider_cls::ReadFontList("Resource/FontList.txt");
    text->GetPCData()->mCTextFontDesc.mStr = "Gone Sans 20";
    const std::string body = scene();
    EXPECT_NE(body.find("text { internal 1 \"Text\""), std::string::npos) << body;
    EXPECT_EQ(body.find("gone.ttf"), std::string::npos) << body;
    scene();
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains("Gone Sans")) << mBoxes.Boxes()[0].message;
    EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains("/nonexistent/gone.ttf")) << mBoxes.Boxes()[0].message;
}
