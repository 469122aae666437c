// The Object filter in the real main window: added by Filter > Object, its form chosen in its
// panel, drawn in view 0 (pixel coverage at the gluProject place of the object), a keyed pose
// that moves the object without recompiling its lists, an imported OBJ mesh, a refused path
// pattern, the POV-Ray text of an imported mesh parsed by the real povray, and a cube over a
// plane: both drawn, the cube's stencil shadow on the plane where the light and its affine map put it,
// its own lit face left lit, and the same for a face-split imported OBJ cube.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "DRAW/ShadowVolume.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypesGUI.h"
#include "MainWindowHarness.h"
#include "PARAM/ParamGroup.h"
#include "SCENE/SceneObj.h"
#include "WIDGET/TextCtrlEX.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMsgBox.h"
#include "ShadowScene.h"
#include "SingleChoiceAnswer.h"
#include "UnweldedCubeObj.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/GLDrawData.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include "PositionSeries.h"
#include "PanelInput.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <algorithm>
#include <array>
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/textctrl.h>

namespace {
// Under a sanitizer the resident memory is the sanitizer's too (quarantine, shadow memory): the
// memory bounds are checked in the plain build only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentMemoryIsOurs = false;
#else
constexpr bool kResidentMemoryIsOurs = true;
#endif

class GuiObjectFilter : public ::testing::Test, public MainWindowHarness, public panelinput::Steps<GuiObjectFilter> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}, {"Texture", false}}, "test_filter"));
        // The scene time is a process-wide value that an earlier test's clock may have moved.
        Parameters_cls::msCurrentDoubleIndex = 0.0;
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
    }
    MainGLCanvas_cls* View0() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    // Type 0 of the loaded series takes glyph 0 of the Object filters at a constant radius of 0.3;
    // returns its attributes once frame 0 is read.
    GLAttribute_cls* GlyphsOfObjectZero()
    {
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        EXPECT_NE(seq, nullptr);
        if (!seq)
            return nullptr;
        GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
        a0->mCObjectIndex.mValue = 0;
        a0->mCRadiusType.mValue = 1;
        a0->mCRadiusFactorForConst.mValue = 0.3f;
        EXPECT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { View0()->RefreshEX(true); }));
        return a0;
    }
    FilterObject_cls* AddObject()
    {
        Post(6096);  // Filter > Object
        FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[1];
        if (ctrl->GetCount() < 1)
            return nullptr;
        return static_cast<FilterObject_cls*>(ctrl->GetPCBase(ctrl->GetCount() - 1));
    }
    // Paints view 0 and reads its picture; centre is where the origin lands (gluProject).
    bool Paint(std::vector<unsigned char>& rgb, int& w, int& h, double* centre = nullptr)
    {
        MainGLCanvas_cls* v = View0();
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        v->mCShowMessage.mValue = false;
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        GLdouble model[16], proj[16];
        GLint port[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, port);
        if (centre) {
            double z;
            gluProject(0, 0, 0, model, proj, port, &centre[0], &centre[1], &z);
        }
        return ReadLastPaint(v, rgb, w, h);
    }
    // Lit pixels, their mean place and their bounding box (x0, y0, x1, y1).
    static int Coverage(const std::vector<unsigned char>& rgb, int w, int h, double* mean = nullptr,
                        int* box = nullptr)
    {
        int n = 0;
        double sx = 0, sy = 0;
        int b[4] = {w, h, -1, -1};
        // The bottom strip holds the colour legend and the axis glyph, not the scene.
        for (int y = h / 6; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* c = &rgb[3 * (static_cast<size_t>(y) * w + x)];
                if (c[0] + c[1] + c[2] > 30) {
                    b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
                    ++n;
                    sx += x;
                    sy += y;
                }
            }
        if (mean && n > 0) {
            mean[0] = sx / n;
            mean[1] = sy / n;
        }
        if (box)
            std::copy(b, b + 4, box);
        return n;
    }
    RecordingMsgBox mBoxes;
};
}  // namespace

// Each of the six forms chosen in the panel covers pixels around the origin's projected place;
// a texture on the cube changes its colours; the lists are compiled once and then reused.
TEST_F(GuiObjectFilter, SixFormsDrawWithMaterialAndTexture)
{
    FilterObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    MultiInputPanel_cls* panel = object->mpCGUI->mpCPanel;
    const int form = Item(panel, "Form");
    ASSERT_GE(form, 0);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    for (int type = 5; type >= 0; --type) {
        SCOPED_TRACE("form " + std::to_string(type));
        Choose(panel, form, type);
        ASSERT_EQ(object->GetPCData()->mCObjectType.mValue, unsigned(type));
        double centre[2], mean[2];
        int box[4];
        ASSERT_TRUE(Paint(rgb, w, h, centre));
        const int lit = Coverage(rgb, w, h, mean, box);
        EXPECT_GT(lit, 1000);
        EXPECT_LT(lit, w * h / 2);
        // The object's silhouette surrounds the origin's projection.
        EXPECT_LT(box[0], centre[0]);
        EXPECT_GT(box[2], centre[0]);
        EXPECT_LT(box[1], centre[1]);
        EXPECT_GT(box[3], centre[1]);
    }
    // Cube, untextured, then with the particle texture: the picture differs, the silhouette stays.
    ASSERT_TRUE(Paint(rgb, w, h));
    const std::vector<unsigned char> plain = rgb;
    const int plainLit = Coverage(plain, w, h);
    object->GetPCData()->mCTexture.mCTexFormat0.mStr = "Texture/ParticleA.png";
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_NE(rgb, plain);
    EXPECT_NEAR(Coverage(rgb, w, h), plainLit, plainLit / 50);
    const long long compiles = FilterObject_cls::mslListCompiles;
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_EQ(FilterObject_cls::mslListCompiles, compiles) << "an unchanged object reuses its lists";
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A keyed pose moves the drawn object between two scene times with no list recompiled.
TEST_F(GuiObjectFilter, KeyedPoseMovesTheObjectWithoutRecompiling)
{
    FilterObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    ParamGroup_cls* translate = object->GetPCData()->translateGroup;
    const double a[3] = {-1.5, 0, 0}, b[3] = {1.5, 0, 0};
    translate->SetKeyFrame(a, true, 0.0, -1);
    translate->SetKeyFrame(b, true, 1.0, -1);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    double first[2] = {0, 0}, second[2] = {0, 0};
    mMain->mpCTimeCtrl->SetFrameFromDoubleCommand(0.0);
    Pump();
    ASSERT_TRUE(Paint(rgb, w, h));
    ASSERT_GT(Coverage(rgb, w, h, first), 100);
    const long long compiles = FilterObject_cls::mslListCompiles;
    mMain->mpCTimeCtrl->SetFrameFromDoubleCommand(1.0);
    Pump();
    ASSERT_TRUE(Paint(rgb, w, h));
    ASSERT_GT(Coverage(rgb, w, h, second), 100);
    EXPECT_GT(std::abs(second[0] - first[0]) + std::abs(second[1] - first[1]), w * 0.1) << "the object moved";
    EXPECT_EQ(FilterObject_cls::mslListCompiles, compiles) << "a keyed pose compiles no list";
}

// An imported OBJ tetrahedron draws a silhouette at the origin's projected place; a path with a
// second field is refused with a message and draws nothing; the mesh exports and parses in POV-Ray.
TEST_F(GuiObjectFilter, ImportedObjDrawsAndExportsAndABadPatternIsRefused)
{
    {
        std::ofstream obj(mDir.File("tet.obj"));
        obj << "v -1 -1 -1\nv 1 -1 -1\nv 0 1 -1\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n";
    }
    FilterObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    MultiInputPanel_cls* panel = object->mpCGUI->mpCPanel;
    Choose(panel, Item(panel, "Form"), 6);
    auto* gui = static_cast<FilterObjectGUI_cls*>(object->mpCGUI);
    ASSERT_GE(gui->miPathItem, 0);
    Type(panel, gui->miPathItem, "tet.obj");
    ASSERT_EQ(object->GetPCData()->mCImportPath.mStr, "tet.obj");
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    double centre[2], mean[2];
    ASSERT_TRUE(Paint(rgb, w, h, centre));
    EXPECT_GT(Coverage(rgb, w, h, mean), 100);
    // The tetrahedron's centroid (0, -0.25, -0.5) lies near the origin: within a tenth of the view.
    EXPECT_NEAR(mean[0], centre[0], w * 0.1);
    EXPECT_NEAR(mean[1], centre[1], h * 0.1);
    EXPECT_EQ(object->miMeshStatus, 0);
    EXPECT_TRUE(mBoxes.Boxes().empty());

    // POV-Ray: the include and the object of a renamed filter, identifiers sanitised.
    object->GetPCData()->mCFilterName.mStr = "my obj-1";
    wxString scene = "#version 3.7;\ncamera { location <0, 0, -6> look_at <0, 0, 0> }\n"
                     "light_source { <5, 5, -5> color rgb 1 }\n";
    object->GetStrPovInclude(scene, false);
    object->GetStrPovRealObject(scene, 0.0, wxString(), false, wxString(), false, false, true);
    EXPECT_TRUE(scene.Contains("MESH_my_obj_1")) << scene;
    {
        std::ofstream pov(mDir.File("scene.pov"));
        pov << scene.utf8_str();
    }
    const std::string command = "cd '" + mDir.Path() + "' && povray -D +W16 +H16 +Iscene.pov +Oscene.png >povray.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << scene;

    // A second field: refused with a message, the path turns red and nothing is drawn.
    Type(panel, gui->miPathItem, "tet%d_%d.obj");
    EXPECT_FALSE(mBoxes.Boxes().empty());
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_LT(Coverage(rgb, w, h), 1000) << "only the view's centre mark is left";
    EXPECT_EQ(object->miMeshStatus, 1);
}

// A path to a file that is not a mesh (another extension) after a drawn mesh: one message naming
// the file, the old mesh is no longer drawn nor exported, and the path field turns red.
TEST_F(GuiObjectFilter, APathToANonMeshFileSaysSoAndDrawsNoMesh)
{
    {
        std::ofstream obj(mDir.File("tet.obj"));
        obj << "v -1 -1 -1\nv 1 -1 -1\nv 0 1 -1\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n";
        std::ofstream(mDir.File("notes.txt")) << "v 0 0 0\n";
    }
    FilterObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    MultiInputPanel_cls* panel = object->mpCGUI->mpCPanel;
    Choose(panel, Item(panel, "Form"), 6);
    auto* gui = static_cast<FilterObjectGUI_cls*>(object->mpCGUI);
    Type(panel, gui->miPathItem, "tet.obj");
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(Paint(rgb, w, h));
    ASSERT_GT(Coverage(rgb, w, h), 1000);
    ASSERT_TRUE(mBoxes.Boxes().empty());

    Type(panel, gui->miPathItem, "notes.txt");
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_LT(Coverage(rgb, w, h), 1000) << "only the view's centre mark is left";
    EXPECT_EQ(object->miMeshStatus, 1);
    ASSERT_TRUE(Paint(rgb, w, h));
    const std::vector<RecordedBox> boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "one message, not one per paint";
    EXPECT_TRUE(boxes[0].message.Contains("notes.txt")) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("not a mesh")) << boxes[0].message;
    wxString scene;
    object->GetStrPovInclude(scene, false);
    object->GetStrPovRealObject(scene, 0.0, wxString(), false, wxString(), false, false, true);
    EXPECT_FALSE(scene.Contains("mesh2")) << scene;
}

// An imported cube with texture coordinates but no material (no usemtl) is drawn with the lit
// brightness of the same cube without them (not black), and takes the object's own texture.
TEST_F(GuiObjectFilter, ATexturedObjWithoutMaterialsTakesTheObjectsTexture)
{
    std::ofstream(mDir.File("plain.obj")) << UnweldedCubeObj();
    std::ofstream(mDir.File("uv.obj")) << UnweldedCubeObj(1.0, true);
    {
        wxInitAllImageHandlers();
        wxImage red(8, 8);
        red.SetRGB(wxRect(0, 0, 8, 8), 255, 0, 0);
        ASSERT_TRUE(red.SaveFile(wxString::FromUTF8(mDir.File("red.png")), wxBITMAP_TYPE_PNG));
    }
    FilterObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    MultiInputPanel_cls* panel = object->mpCGUI->mpCPanel;
    Choose(panel, Item(panel, "Form"), 6);
    auto* gui = static_cast<FilterObjectGUI_cls*>(object->mpCGUI);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    Type(panel, gui->miPathItem, "plain.obj");
    ASSERT_TRUE(Paint(rgb, w, h));
    // The plain cube's silhouette is where the others are measured.
    std::vector<size_t> mask;
    double plain = 0;
    for (size_t i = 0; i < size_t(w) * h; ++i)
        if (i / size_t(w) >= size_t(h / 6) && rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2] > 30) {
            mask.push_back(i);
            plain += rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
        }
    ASSERT_GT(mask.size(), 1000u);
    plain /= 3.0 * mask.size();
    auto mean = [&](int channel) {
        double sum = 0;
        for (size_t i : mask)
            sum += channel < 0 ? (rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]) / 3.0 : rgb[3 * i + channel];
        return sum / mask.size();
    };
    Type(panel, gui->miPathItem, "uv.obj");
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_NEAR(mean(-1), plain, plain * 0.1) << "lit like the cube without texture coordinates";
    Choose(panel, Item(panel, "Form"), 0);
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_NEAR(mean(-1), plain, plain * 0.1) << "and like the primitive cube of the same size";
    Choose(panel, Item(panel, "Form"), 6);
    object->GetPCData()->mCTexture.mCTexFormat0.mStr = "red.png";
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_GT(mean(0), 4 * mean(1) + 10) << "the object's red texture";
    EXPECT_GT(mean(0), 4 * mean(2) + 10);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
// Loads four particles and waits until view 0 has drawn them.
void LoadFour(Main_cls* main, TempDataDir& dir, const std::vector<std::array<float, 3>>& points)
{
    OpenPositionSeries(main, dir, "g", SamePositions(points));
}
}  // namespace

// Draw type Object puts the Object filter's cube on every particle (lit at each gluProject
// place); Pseudo Object with "MultipleMesh=" and the script "return i % 4" builds a 2 x 2 atlas
// whose four cells hold the object and gives particle i the cell i % 4; while playing, the frame
// prepared ahead gets its cells from the worker's own script state.
TEST_F(GuiObjectFilter, ObjectAndPseudoObjectGlyphsOnParticles)
{
    const std::vector<std::array<float, 3>> points = {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    mMain->mpCTimeCtrl->SetFrameFromDoubleCommand(0.0);  // the scene clock is shared by the process
    LoadFour(mMain, mDir, points);
    FilterObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    object->GetPCData()->mCFilterValid.mValue = false;  // only the glyphs, not the object itself
    GLAttribute_cls* a0 = GlyphsOfObjectZero();
    ASSERT_NE(a0, nullptr);
    a0->mCDrawType.mValue = GLAttribute_cls::DRAW_OBJECT;
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    MainGLCanvas_cls* v = View0();
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        v->mCShowMessage.mValue = false;
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        GLdouble model[16], proj[16];
        GLint port[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, port);
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadLastPaint(v, rgb, w, h));
        for (const auto& p : points) {
            double wx, wy, wz;
            ASSERT_TRUE(gluProject(p[0], p[1], p[2], model, proj, port, &wx, &wy, &wz));
            const unsigned char* c = &rgb[3 * (static_cast<size_t>(wy) * w + static_cast<size_t>(wx))];
            EXPECT_GT(c[0] + c[1] + c[2], 30) << p[0] << " " << p[1];
        }
        // Between two particles the background stays.
        double mx, my, mz;
        gluProject(-1, 0, 0, model, proj, port, &mx, &my, &mz);
        const unsigned char* c = &rgb[3 * (static_cast<size_t>(my) * w + static_cast<size_t>(mx))];
        EXPECT_LE(c[0] + c[1] + c[2], 30);
    };
    check("object glyphs");
    object->GetPCData()->mCMultipleMesh.mValue = true;
    object->GetPCData()->mCMeshGrid.mValue = 1;
    object->GetPCData()->mCSubIndexExpression.mStr = "return i % 4";
    a0->mCDrawType.mValue = GLAttribute_cls::DRAW_PSEUDO_OBJECT;
    EXPECT_TRUE(a0->IsAtrasNeeded());
    check("pseudo object billboards");
    SnapData_cls* snap = GLDrawBillboard_cls::mspCSnapShot;
    ASSERT_NE(snap, nullptr);
    ASSERT_NE(snap->atrasIndex, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(snap->atrasIndex[i], i % 4);
    // Every quarter of the atlas holds an object image.
    ASSERT_NE(a0->muBillboardTexture[0], 0u);
    const int d = a0->miBillboardSize[0];
    std::vector<unsigned char> atlas(static_cast<size_t>(d) * d * 4);
    glBindTexture(GL_TEXTURE_2D, a0->muBillboardTexture[0]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
    for (int cell = 0; cell < 4; ++cell) {
        int lit = 0;
        for (int y = (cell / 2) * d / 2; y < (cell / 2 + 1) * d / 2; ++y)
            for (int x = (cell % 2) * d / 2; x < (cell % 2 + 1) * d / 2; ++x)
                lit += atlas[4 * (static_cast<size_t>(y) * d + x) + 3] > 0 ? 1 : 0;
        EXPECT_GT(lit, d * d / 40) << "cell " << cell;
    }

    // Playing, the next frame is prepared ahead on a worker, which marks that snapshot's atlas
    // cells with the object's worker-thread script state at the snapshot's own time; the paint of
    // that frame swaps it in with its cells.
    object->GetPCData()->mCSubIndexExpression.mStr = "return (i + math.floor(t + 0.5)) % 4";
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    for (const double frame : {1.0, 0.0}) {
        clock->SetFrameFromDoubleCommand(frame);
        ASSERT_TRUE(WaitForLoadedFrame(mMain, int(frame), [&] { Pump(); }, [&] { v->RefreshEX(true); }));
    }
    GLDrawData_cls* drawer = seq->GetPCGLDrawData();
    ASSERT_NE(drawer, nullptr);
    const int swapped = drawer->miPrecalcSuccess;
    clock->mbPlaying = true;
    check("playing, frame 0");
    ASSERT_TRUE(drawer->IsPreparingNext());
    drawer->WaitThreadPreparingNext();
    SnapData_cls* next = drawer->mpCSnapShotPrepare;
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->atrasIndex, nullptr);
    const int shift = int(std::floor(next->time + 0.5));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(next->atrasIndex[i], (i + shift) % 4) << "particle " << i << " at t " << next->time;
    EXPECT_FALSE(next->atrasMemo[0].empty()) << "marked by the worker";
    EXPECT_EQ(object->GetLuaStateSubThread(), nullptr) << "the worker closes its state after the loop";
    clock->SetFrameFromDoubleCommand(1.0);
    clock->mbPlaying = true;
    check("playing, frame 1");
    clock->mbPlaying = false;
    EXPECT_EQ(drawer->miPrecalcSuccess, swapped + 1) << "the prepared frame was shown";
    snap = GLDrawBillboard_cls::mspCSnapShot;
    ASSERT_EQ(snap, next);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(snap->atrasIndex[i], (i + shift) % 4);
    if (drawer->IsPreparingNext())
        drawer->WaitThreadPreparingNext();
    clock->SetFrameFromDoubleCommand(0.0);  // the scene time is shared by the whole process
}



// Particles drawn as Object and as Pseudo Object glyphs of an imported OBJ cube are lit like the
// glyphs of the primitive cube of the same size: the mean brightness over the primitive's glyph
// pixels agrees within a tenth.
TEST_F(GuiObjectFilter, ImportedCubeGlyphsAreLitLikeThePrimitiveCube)
{
    std::ofstream(mDir.File("cube.obj")) << UnweldedCubeObj();
    const std::vector<std::array<float, 3>> points = {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    mMain->mpCTimeCtrl->SetFrameFromDoubleCommand(0.0);
    LoadFour(mMain, mDir, points);
    FilterObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    MultiInputPanel_cls* panel = object->mpCGUI->mpCPanel;
    auto* gui = static_cast<FilterObjectGUI_cls*>(object->mpCGUI);
    object->GetPCData()->mCFilterValid.mValue = false;  // only the glyphs, not the object itself
    GLAttribute_cls* a0 = GlyphsOfObjectZero();
    ASSERT_NE(a0, nullptr);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    for (const int type : {int(GLAttribute_cls::DRAW_OBJECT), int(GLAttribute_cls::DRAW_PSEUDO_OBJECT)}) {
        SCOPED_TRACE(type);
        a0->mCDrawType.mValue = type;
        Choose(panel, Item(panel, "Form"), 0);
        ASSERT_TRUE(Paint(rgb, w, h));
        std::vector<size_t> mask;
        double primitive = 0;
        for (size_t i = size_t(w) * (h / 6); i < size_t(w) * h; ++i)
            if (rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2] > 30) {
                mask.push_back(i);
                primitive += rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
            }
        ASSERT_GT(mask.size(), 400u);
        primitive /= 3.0 * mask.size();
        Choose(panel, Item(panel, "Form"), 6);
        if (object->GetPCData()->mCImportPath.mStr != "cube.obj")
            Type(panel, gui->miPathItem, "cube.obj");
        ASSERT_TRUE(Paint(rgb, w, h));
        double mesh = 0;
        for (size_t i : mask)
            mesh += (rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]) / 3.0;
        mesh /= mask.size();
        EXPECT_NEAR(mesh, primitive, primitive * 0.1);
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}


// Object filters are scene objects that can be parents: the parent menu of an Object filter's
// header on the time line offers the other Object filters, a parent chain of two Object filters
// that loops is flagged (both tags red) and named in the message when its project is opened,
// detaching mends it, and their poses are among the position links.
TEST_F(GuiObjectFilter, ObjectFiltersTakePartInParentLoops)
{
    FilterObject_cls* a = AddObject();
    FilterObject_cls* b = AddObject();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    FilterObjectData_cls* da = a->GetPCData();
    FilterObjectData_cls* db = b->GetPCData();
    const wxString la = da->GetLabel(), lb = db->GetLabel();
    ParamGroupGUI_cls* ha = da->rootGroup->mpCParamGroupGUI;
    ParamGroupGUI_cls* hb = db->rootGroup->mpCParamGroupGUI;
    ASSERT_NE(ha, nullptr);
    ASSERT_NE(hb, nullptr);
    auto choose = [&](ParamGroupGUI_cls* header, int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(header);
        header->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    std::vector<wxString> offered;
    AnswerChoice(lb, &offered);
    choose(ha, 6124);  // "Set Parent Object"
    EXPECT_NE(std::find(offered.begin(), offered.end(), la), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), lb), offered.end());
    ASSERT_EQ(da->parentObjectName.mStr, lb);
    EXPECT_FALSE(da->referenceLoop);
    EXPECT_TRUE(ha->mpCParentTag->GetLabel().StartsWith(" - " + lb)) << ha->mpCParentTag->GetLabel();
    AnswerChoice(la, nullptr);
    choose(hb, 6124);
    ASSERT_EQ(db->parentObjectName.mStr, la);
    EXPECT_TRUE(da->referenceLoop);
    EXPECT_TRUE(db->referenceLoop);
    for (ParamGroupGUI_cls* h : {ha, hb})
        EXPECT_EQ(h->mpCParentTag->GetForegroundColour(), wxColour(255, 96, 96));
    EXPECT_EQ(mMain->GetVstrReferenceLoops(), (std::vector<wxString>{la, lb}));
    const std::vector<PositionAndDirection_cls*> links = mMain->GetVpCObjectPositionLink();
    const std::vector<PositionAndDirection_cls*> subs = mMain->GetVpCObjectPositionLinkSub();
    ASSERT_EQ(links.size(), mMain->GetVstrSceneObjects().size());
    ASSERT_EQ(subs.size(), links.size());
    EXPECT_EQ(links[links.size() - 2], &da->currentPose);
    EXPECT_EQ(links.back(), &db->currentPose);
    EXPECT_EQ(subs.back(), &db->nextPose);

    // Saved and opened again: the loop is named when the project opens.
    const wxString file = wxString::FromUTF8(mDir.File("loop.rkv"));
    ASSERT_TRUE(mMain->SaveProjectFile(file, true));
    mBoxes.Clear();
    mMain->mpCFrameMain->OpenProject(file);
    Pump();
    const std::vector<RecordedBox> boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].message.Find(la + ", " + lb), wxNOT_FOUND) << boxes[0].message;
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(ctrl->GetCount(), 2);
    auto* ra = static_cast<FilterObject_cls*>(ctrl->GetPCBase(0))->GetPCData();
    auto* rb = static_cast<FilterObject_cls*>(ctrl->GetPCBase(1))->GetPCData();
    EXPECT_TRUE(ra->referenceLoop);
    EXPECT_TRUE(rb->referenceLoop);

    // "Detach from Parent Obj" on one of them ends the loop for both.
    choose(rb->rootGroup->mpCParamGroupGUI, 6126);
    EXPECT_TRUE(rb->parentObjectName.mStr.empty());
    EXPECT_FALSE(ra->referenceLoop);
    EXPECT_FALSE(rb->referenceLoop);
    EXPECT_EQ(ra->rootGroup->mpCParamGroupGUI->mpCParentTag->GetForegroundColour(), wxColour(96, 96, 128));
    EXPECT_EQ(rb->rootGroup->mpCParamGroupGUI->mpCParentTag->GetLabel(), "");
    EXPECT_TRUE(mMain->GetVstrReferenceLoops().empty());
}

namespace {
// Resident memory of this process in bytes.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}
}  // namespace

// A large imported mesh used as a particle glyph: slots that show the same file share its mesh
// and its list. Without "MultipleMesh=" only slot 0 is made and the glyphs add at most a fifth of
// what drawing the mesh once took; with it, every slot shows slot 0's list (one compile) and
// holds no mesh of its own.
TEST_F(GuiObjectFilter, GlyphSlotsOfOneMeshShareIt)
{
    {
        // A 400 x 400 vertex sheet: 318402 triangles.
        const int n = 400;
        std::string obj;
        obj.reserve(size_t(n) * n * 60);
        char line[96];
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                std::snprintf(line, sizeof line, "v %.5f %.5f %.5f\n", x / (n - 1.0) - 0.5, y / (n - 1.0) - 0.5,
                              0.05 * std::sin(x * 0.3) * std::cos(y * 0.2));
                obj += line;
            }
        for (int y = 0; y + 1 < n; ++y)
            for (int x = 0; x + 1 < n; ++x) {
                const int a = y * n + x + 1, b = a + 1, c = a + n, d = c + 1;
                std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
                obj += line;
            }
        std::ofstream(mDir.File("sheet.obj")) << obj;
    }
    // The particles lie far outside the view: their glyphs are cut before the rasterizer sorts
    // them into tiles, so what is measured is what the program holds, not the renderer's
    // per-frame work (which grows with every triangle drawn).
    const std::vector<std::array<float, 3>> points = {{900, 900, 900}, {-900, 900, 900}, {900, -900, 900},
                                                      {900, 900, -900}};
    mMain->mpCTimeCtrl->SetFrameFromDoubleCommand(0.0);
    LoadFour(mMain, mDir, points);
    MainGLCanvas_cls* v = View0();
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { v->RefreshEX(true); }));
    FilterObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    MultiInputPanel_cls* panel = object->mpCGUI->mpCPanel;
    auto* gui = static_cast<FilterObjectGUI_cls*>(object->mpCGUI);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    // The glyph path drawn once with the primitive cube first: what it costs whatever the mesh
    // (its programs, its buffers) is paid before the measurement.
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq, nullptr);
    GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
    const unsigned pointType = a0->mCDrawType.mValue;
    a0->mCObjectIndex.mValue = 0;
    a0->mCRadiusType.mValue = 1;
    a0->mCRadiusFactorForConst.mValue = 0.3f;
    a0->mCDrawType.mValue = GLAttribute_cls::DRAW_OBJECT;
    ASSERT_TRUE(Paint(rgb, w, h));
    a0->mCDrawType.mValue = pointType;
    ASSERT_TRUE(Paint(rgb, w, h));
    const double before = ResidentBytes();
    Choose(panel, Item(panel, "Form"), 6);
    Type(panel, gui->miPathItem, "sheet.obj");
    ASSERT_TRUE(Paint(rgb, w, h));
    ASSERT_FALSE(object->mCMesh[0].mesh.vertices.empty());
    const double once = ResidentBytes() - before;
    ASSERT_GT(once, 10e6) << "the mesh and its list take room";

    // The same object as the glyph of the four particles.
    a0->mCDrawType.mValue = GLAttribute_cls::DRAW_OBJECT;
    const long long compiles = FilterObject_cls::mslListCompiles;
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_EQ(FilterObject_cls::mslListCompiles, compiles) << "the glyphs call the object's own list";
    for (int k = 1; k < FilterObject_cls::kSlots; ++k) {
        EXPECT_EQ(object->mDList[k], -1) << "slot " << k;
        EXPECT_TRUE(object->mCMesh[k].mesh.vertices.empty()) << "slot " << k;
    }
    if (kResidentMemoryIsOurs) {
        EXPECT_LE(ResidentBytes() - before, 1.2 * once);
    }

    // Several meshes, all from the one file: one mesh, one list (compiled again once, as the
    // switch changes the lists), sixteen slots showing it. The list it replaced may still hold
    // its pages in the allocator, hence one more mesh's room.
    object->GetPCData()->mCMultipleMesh.mValue = true;
    ASSERT_TRUE(Paint(rgb, w, h));
    EXPECT_EQ(FilterObject_cls::mslListCompiles, compiles + 1);
    ASSERT_NE(object->mDList[0], -1);
    for (int k = 1; k < FilterObject_cls::kSlots; ++k) {
        EXPECT_EQ(object->mDList[k], object->mDList[0]) << "slot " << k;
        EXPECT_EQ(object->miMeshSource[k], 0) << "slot " << k;
        EXPECT_TRUE(object->mCMesh[k].mesh.vertices.empty()) << "slot " << k;
    }
    EXPECT_EQ(object->miMeshStatus, 0);
    if (kResidentMemoryIsOurs) {
        EXPECT_LE(ResidentBytes() - before, 2.2 * once);
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Two Object filters from Filter > Object: a plane of half side 4 at z = 0 and a cube of half side
// 0.5 at (0, 0, 2) whose affine map shears y by 0.8 z, so that it stands over (0, 1.6). Both are
// drawn; with the polygon shadow and the project's light falling towards -x at 45 degrees, the
// cube's shadow covers (-2, 1.6, 0) on the plane, while (-2, -1.6, 0) beside it and (-2, 0, 0),
// where the cube without its affine map would shade, stay lit.
TEST_F(GuiObjectFilter, CubeOverPlaneCastsItsMeshShadowThroughItsAffineMap)
{
    FilterObject_cls* plane = AddObject();
    ASSERT_NE(plane, nullptr);
    Choose(plane->mpCGUI->mpCPanel, Item(plane->mpCGUI->mpCPanel, "Form"), 1);
    FilterObject_cls* cube = AddObject();
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(cube, plane);
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(ctrl->GetCount(), 2);
    ASSERT_EQ(plane->GetPCData()->mCObjectType.mValue, 1u);
    ASSERT_EQ(cube->GetPCData()->mCObjectType.mValue, 0u);
    const double four[3] = {4, 4, 4}, half[3] = {0.5, 0.5, 0.5}, up[3] = {0, 0, 2};
    plane->GetPCData()->scaleGroup->SetKeyFrame(four, true, 0.0, -1);
    cube->GetPCData()->scaleGroup->SetKeyFrame(half, true, 0.0, -1);
    cube->GetPCData()->translateGroup->SetKeyFrame(up, true, 0.0, -1);
    // The edits the panel and its Affine map dialog commit: polygon shadow, and Z-axis (0, 0.8, 1).
    FilterObjectData_cls* c = cube->GetPCData();
    GCUndoList.PushNewCommand(
        new CommandFilterValue_cls(ctrl, ctrl->GetHeaderStrFromPointer(&c->mCTexture.mCCastShadow.mValue), 2u, 0x2),
        new CommandFilterValue_cls(ctrl, ctrl->GetHeaderStrFromPointer(&c->mCTexture.mCCastShadow.mValue), 0u, 0x2));
    GCUndoList.ExecCurrent();
    ASSERT_EQ(c->mCTexture.mCCastShadow.mValue, 2u);
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&c->mCArrayVector2.mValues[1], 0.8f, 0x202),
                              new CommandSetValue_cls(&c->mCArrayVector2.mValues[1], 0.0f, 0x202));
    GCUndoList.ExecCurrent();
    mMain->mpCTimeCtrl->SetFrameFromDoubleCommand(0.0);
    Pump();

    MainGLCanvas_cls* v = View0();
    auto paint = [&](unsigned shadowType) {
        ShadowVolume_cls::msCShadowType.mValue = shadowType;
        mMain->ReadProjectText(FallingShadowLight());
        return DrawScenePicture(v);
    };
    const ViewPicture plain = paint(0);
    // Both objects are drawn: the sheared cube's top centre and the plane around it.
    EXPECT_GT(plain.At(0, 1.6 + 0.8 * 0.5, 2.5), 60) << "the second object, the cube, is drawn";
    const int besideLit = plain.At(-2, -1.6, 0), underLit = plain.At(-2, 1.6, 0);
    EXPECT_GT(besideLit, 60) << "the plane, the first object, is drawn";
    // The lit plane's shading varies over it (its highlight); no shadow darkens it by a quarter.
    EXPECT_GT(underLit, besideLit * 3 / 4) << "without shadows the place is lit";

    // The same cube as a face-split OBJ (each face its own corners): its edges pair by place.
    {
        std::ofstream obj(mDir.File("split.obj"));
        obj << UnweldedCubeObj();
    }
    for (const bool imported : {false, true}) {
        SCOPED_TRACE(imported ? "imported face-split cube" : "cube");
        if (imported) {
            auto* gui = static_cast<FilterObjectGUI_cls*>(cube->mpCGUI);
            Choose(gui->mpCPanel, gui->miTypeItem, 6);
            Type(gui->mpCPanel, gui->miPathItem, "split.obj");
            ASSERT_EQ(c->mCObjectType.mValue, 6u);
        }
        const ViewPicture shaded = paint(1);
        if (imported) {
            EXPECT_EQ(cube->miMeshStatus, 0) << "the OBJ cube was read and drawn";
        }
        EXPECT_EQ(v->GetShadowLightCount(), 1);
        const int beside = shaded.At(-2, -1.6, 0), under = shaded.At(-2, 1.6, 0), unsheared = shaded.At(-2, 0, 0);
        // The shadow pass lights the plane by the light's own shading, so the reference is the lit
        // plane of the same picture on either side of the shadow.
        EXPECT_GT(beside, 200) << "outside the shadow the plane stays lit";
        EXPECT_GT(unsheared, 200) << "no shadow where the cube would stand without its affine map";
        EXPECT_LT(under, beside / 2) << "the cube's shadow falls where its affine map puts it";
        EXPECT_LT(under, unsheared / 2) << "the shadow is darker than the lit plane beside it";
        // The cube's faces towards the light (+x and the top) lie in no volume: they keep the light.
        const double litFaces[2][3] = {{0.5, 1.6, 2.0}, {0.3, 2.2, 2.5}};
        for (const auto& q : litFaces)
            EXPECT_GT(shaded.At(q[0], q[1], q[2]), 2 * under) << "a lit face of the cube at " << q[0] << " " << q[1]
                                                                << " " << q[2] << " is not darkened by its own volume";
    }
    ShadowVolume_cls::msCShadowType.mValue = 0;
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
bool ChooseRed(wxWindow*, float* rgb)
{
    rgb[0] = 1.0f, rgb[1] = 0.0f, rgb[2] = 0.0f;
    return true;
}
void ClickAt(wxWindow* w, int x)
{
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = 5;
        e.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(e);
    }
}
}  // namespace

// The panel's material buttons, shown with the details: a click on the Diffuse colour sets it
// (one undo step) and Pseudo Object particles, whose colours come from the object, turn red; undo
// brings the grey back. The toggle area of Ambient switches it to a curve (one step) and hands
// the curve to the colour-curve editor.
TEST_F(GuiObjectFilter, MaterialButtonsColourTheObjectAndItsPseudoObjectParticles)
{
    const std::vector<std::array<float, 3>> points = {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    mMain->mpCTimeCtrl->SetFrameFromDoubleCommand(0.0);
    LoadFour(mMain, mDir, points);
    FilterObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    FilterObjectData_cls* d = object->GetPCData();
    d->mCFilterValid.mValue = false;  // only the glyphs
    auto* gui = static_cast<FilterObjectGUI_cls*>(object->mpCGUI);
    ColorCurveBtn_cls* const* buttons = gui->mpCColorButton;
    ASSERT_NE(buttons[0], nullptr);
    ASSERT_NE(buttons[2], nullptr);
    EXPECT_FALSE(buttons[1]->IsShown()) << "the material rows belong to the details";
    ClickAt(gui->mpCDetails, 3);
    Pump();
    EXPECT_TRUE(buttons[1]->IsShown());

    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq, nullptr);
    GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
    a0->mCDrawType.mValue = GLAttribute_cls::DRAW_PSEUDO_OBJECT;
    a0->mCObjectIndex.mValue = 0;
    a0->mCRadiusType.mValue = 1;
    a0->mCRadiusFactorForConst.mValue = 0.4f;
    MainGLCanvas_cls* v = View0();
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { v->RefreshEX(true); }));
    // Red and green-blue summed over a small square around each particle's projected place.
    auto colours = [&](int& red, int& others) {
        red = others = 0;
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        v->mCShowMessage.mValue = false;
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        GLdouble model[16], proj[16];
        GLint port[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, port);
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadLastPaint(v, rgb, w, h));
        for (const auto& p : points) {
            double wx, wy, wz;
            ASSERT_TRUE(gluProject(p[0], p[1], p[2], model, proj, port, &wx, &wy, &wz));
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const unsigned char* c = &rgb[3 * (size_t(int(wy) + dy) * w + size_t(int(wx) + dx))];
                    red += c[0];
                    others += (c[1] + c[2]) / 2;
                }
        }
    };
    int red = 0, others = 0;
    colours(red, others);
    EXPECT_GT(red, 0) << "the billboards are drawn";
    EXPECT_NEAR(red, others, red / 4 + 1) << "grey by default";

    bool (*const chooser)(wxWindow*, float*) = ColorCurveBtn_cls::msfnChooseColour;
    ColorCurveBtn_cls::msfnChooseColour = ChooseRed;
    const size_t steps = GCUndoList.GetCount();
    ClickAt(buttons[1], 60);  // the colour strip, past the toggle area
    Pump();
    EXPECT_EQ(GCUndoList.GetCount(), steps + 1);
    const float* diffuse = d->mvpCColorCurve[1]->mCConstantColor.mValues;
    EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(diffuse[1], 0.0f);
    // The attribute's material colours of a Pseudo Object type are the object's.
    float mats[3][4] = {};
    a0->GetColor4fScaled(mats, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(mats[1][0], 1.0f);
    EXPECT_FLOAT_EQ(mats[1][1], 0.0f);
    EXPECT_FLOAT_EQ(mats[0][0], 0.2f) << "ambient as the object's curve holds it";
    colours(red, others);
    EXPECT_GT(red, 2 * others) << "the object's red diffuse colours the particles";

    GCUndoList.UndoCurrent();
    EXPECT_FLOAT_EQ(diffuse[1], 0.7f);
    colours(red, others);
    EXPECT_NEAR(red, others, red / 4 + 1) << "undo brings the grey back";

    ClickAt(buttons[0], 5);  // the toggle area
    Pump();
    EXPECT_TRUE(d->mvpCColorCurve[0]->IsUse());
    EXPECT_EQ(mMain->mpCColorCurveCtrl->GetPCColorCurveLinked(), d->mvpCColorCurve[0]);
    GCUndoList.UndoCurrent();
    EXPECT_FALSE(d->mvpCColorCurve[0]->IsUse()) << "the switch was one step";
    ColorCurveBtn_cls::msfnChooseColour = chooser;
    EXPECT_TRUE(mBoxes.Boxes().empty());
}
