// The placement and world filters in the real main window: BoxCulling on a 10 x 10 x 10 lattice
// draws exactly the particles of the sub-boxes that gluProject puts in the view (also after the
// panel's box counts change, and after undo); an Analytics filter's centre reaches a colour
// script through C.GetFilterInfo("analytics"); the CopyBox panel's rows act, "Editor" is one
// undo step and an empty range says so in the view's message line; the DataBox panel places
// particle 0 where gluProject puts the independently composed transform, for the six orders.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/UndoManager.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/GLDrawData.h"
#include "FILTER/FilterAnalytics.h"
#include "FILTER/FilterBoxCulling.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypes.h"
#include "MainWindowHarness.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "WIDGET/BitmapPanel.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PeriodicBoundaryGUI.h"
#include "PDATA/SnapData.h"
#include "PositionSeries.h"
#include "RecordingMsgBox.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "ScriptEditorAnswer.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/InputItem.h"
#include "WIDGET/MultiInput.h"
#include "PanelInput.h"
#include "GizmoEdges.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <array>
#include <cmath>
#include <set>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {
class GuiPlacementFilter : public ::testing::Test, public MainWindowHarness, public panelinput::Steps<GuiPlacementFilter> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}, "test_filter"));
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
        mPivot = MainGLCanvas_cls::msCAnchorPos;
    }
    // The pivot is shared by the views of the process: later tests start from the usual one.
    void TearDown() override { MainGLCanvas_cls::msCAnchorPos = mPivot; }
    Position_cls mPivot;
    MainGLCanvas_cls* View() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    GLDrawData_cls* Drawer()
    {
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        return seq ? seq->GetPCGLDrawData() : nullptr;
    }
    // Loads the points (white, 5 px, nothing else drawn) and waits until they are drawn.
    void Load(const std::vector<std::array<float, 3>>& points)
    {
        OpenPositionSeries(mMain, mDir, "p", SamePositions(points));
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        ASSERT_NE(seq, nullptr);
        GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
        a0->mCPointSize.mValue = 5;
        ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
        curve->mCUseColorCurve.mValue = false;
        const float white[4] = {1, 1, 1, 1};
        std::copy(white, white + 4, curve->mCConstantColor.mValues);
        MainGLCanvas_cls* v = View();
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        ASSERT_TRUE(framewait::Until([&] { return v->mbParticlesReady && Drawer() && Drawer()->miDrawnEntryCount > 0; },
                                     [this] { Pump(); }, [v] { v->RefreshEX(true); }));
    }
    // One direct paint of view 0; its picture and the scene's matrices.
    void Paint(std::vector<unsigned char>* rgb = nullptr, int* w = nullptr, int* h = nullptr, GLdouble* model = nullptr,
               GLdouble* proj = nullptr, GLint* port = nullptr)
    {
        MainGLCanvas_cls* v = View();
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        if (model)
            glGetDoublev(GL_MODELVIEW_MATRIX, model);
        if (proj)
            glGetDoublev(GL_PROJECTION_MATRIX, proj);
        if (port)
            glGetIntegerv(GL_VIEWPORT, port);
        if (rgb)
            ReadLastPaint(v, *rgb, *w, *h);
    }
    void Look(const double eye[3], const double view[3], const double up[3]) { gizmoedges::Look(View(), eye, view, up); }
    // Paints view 0 and looks at the midpoints of the twelve edges of the cube [lo, hi]^3 that fall
    // inside the view: how many show the colour `shows` accepts within two pixels; `inside` is set
    // to how many fall inside.
    int LitEdgeMidpoints(double lo, double hi, const std::function<bool(const unsigned char*)>& shows, int& inside)
    {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        GLdouble model[16], proj[16];
        GLint port[4];
        Paint(&rgb, &w, &h, model, proj, port);
        return gizmoedges::LitEdgeMidpoints(rgb, w, h, model, proj, port, lo, hi, shows, inside);
    }
    RecordingMsgBox mBoxes;
};

// Independent count: the lattice points whose 4 x 4 x 4 (or n^3) sub-box has a corner (of the box
// enlarged by the margin) in the view, by gluProject of the corners under the list's matrices.
std::set<int> OracleDrawn(const std::vector<std::array<float, 3>>& points, int n, double margin, const double* mv,
                          const double* pr, const int* vp)
{
    std::vector<bool> visible(static_cast<size_t>(n * n * n));
    const double L = 10.0 / n;
    for (int iz = 0; iz < n; ++iz)
        for (int iy = 0; iy < n; ++iy)
            for (int ix = 0; ix < n; ++ix) {
                bool left = true, right = true, below = true, above = true, nearer = true, beyond = true;
                for (int c = 0; c < 8; ++c) {
                    const double x = (ix + ((c & 1) ? 1 + margin : -margin)) * L;
                    const double y = (iy + ((c & 2) ? 1 + margin : -margin)) * L;
                    const double z = (iz + ((c & 4) ? 1 + margin : -margin)) * L;
                    double wx, wy, wz;
                    gluProject(x, y, z, mv, pr, vp, &wx, &wy, &wz);
                    left = left && wx < vp[0];
                    right = right && wx > vp[0] + vp[2];
                    below = below && wy < vp[1];
                    above = above && wy > vp[1] + vp[3];
                    nearer = nearer && wz <= 0;
                    beyond = beyond && wz >= 1;
                }
                visible[ix + n * (iy + n * iz)] = !(left || right || below || above || nearer || beyond);
            }
    std::set<int> drawn;
    for (size_t i = 0; i < points.size(); ++i) {
        int b[3];
        for (int a = 0; a < 3; ++a)
            b[a] = static_cast<int>(std::floor(points[i][a] / L));
        if (visible[b[0] + n * (b[1] + n * b[2])])
            drawn.insert(static_cast<int>(i));
    }
    return drawn;
}
}  // namespace

TEST_F(GuiPlacementFilter, BoxCullingOnALatticeDrawsWhatGluProjectSees)
{
    std::vector<std::array<float, 3>> lattice;
    for (int z = 0; z < 10; ++z)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                lattice.push_back({x + 0.5f, y + 0.5f, z + 0.5f});
    Load(lattice);
    // In front of one face, looking through the cell a little askew: the near side boxes fall out.
    const double eye[3] = {-2.5, 4.0, 6.0}, view[3] = {1, 0.15, -0.1}, up[3] = {0, 0, 1};
    Look(eye, view, up);
    FilterCtrl_cls* filtering = mMain->mpCFilterCtrl[0];
    Post(6102);  // Filter > Box Culling
    ASSERT_EQ(filtering->GetCount(), 1);
    auto* f = static_cast<FilterBoxCulling_cls*>(filtering->GetPCBase(0));
    auto check = [&](int n) {
        const int builds = f->miListBuilds;
        Paint();
        EXPECT_EQ(f->miListBuilds, builds + 1);  // once for the one pass without copies
        GLDrawData_cls* d = Drawer();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(f->GetValidityList().size(), static_cast<size_t>(n * n * n));
        const std::set<int> want = OracleDrawn(lattice, n, f->GetPCData()->mCMargin.mValue, f->mdLastModelView,
                                               f->mdLastProjection, f->miLastViewport);
        EXPECT_GT(want.size(), 0u);
        if (n == 4) {
            EXPECT_LT(want.size(), lattice.size() * 9 / 10);  // the view does cull
        }
        EXPECT_EQ(d->miDrawnEntryCount, static_cast<int>(want.size())) << n;
        EXPECT_EQ(d->miCulledEntryCount, static_cast<int>(lattice.size() - want.size())) << n;
        std::set<int> drawn;
        for (int j = 0; j < d->miDrawnEntryCount; ++j)
            drawn.insert(d->mCCulledOrder.entries[j].index);
        EXPECT_EQ(drawn, want) << n;
    };
    check(4);
    // The panel's box counts: every changed field is an undo step of its own.
    MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
    const int first = Item(panel, "boxnum");
    ASSERT_GE(first, 0);
    for (int a = 0; a < 3; ++a)
        Spin(panel, first + a, 2);
    EXPECT_EQ(f->GetPCData()->GetBoxNumTotal(), 8);
    check(2);
    for (int a = 0; a < 3; ++a)
        Post(6023);  // Edit > Undo
    EXPECT_EQ(f->GetPCData()->GetBoxNumTotal(), 64);
    EXPECT_EQ(panel->GetPCwxWindow(first) ? static_cast<wxSpinCtrl*>(panel->GetPCwxWindow(first))->GetValue() : 0, 4);
    check(4);
    // Undo the filter itself: everything is drawn again.
    Post(6023);
    ASSERT_EQ(filtering->GetCount(), 0);
    Paint();
    EXPECT_EQ(Drawer()->miDrawnEntryCount, 1000);
    EXPECT_EQ(Drawer()->miCulledEntryCount, 0);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiPlacementFilter, AnalyticsCentreReachesAColourScript)
{
    std::vector<std::array<float, 3>> points;
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < 50; ++i) {
        const std::array<float, 3> p{float(i % 7) * 1.5f, float(i % 3) - 4.0f, float(i) * 0.25f};
        points.push_back(p);
        for (int k = 0; k < 3; ++k)
            sum[k] += p[k];
    }
    Load(points);
    Post(6103);  // Filter > Analytics
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    ASSERT_EQ(world->GetCount(), 1);
    auto* f = static_cast<FilterAnalytics_cls*>(world->GetPCAnalytics());
    ASSERT_NE(f, nullptr);
    Paint();
    const std::vector<float> r = world->GetVAnalysisResult();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(r[k], sum[k] / points.size(), 1e-5) << k;
    // The panel shows them.
    MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
    wxTextCtrl* shown = nullptr;
    for (size_t i = 0; i < panel->GetItemCount(); ++i)
        if (panel->GetItem(int(i))->mpVariable == &f->GetPCData()->mfResult[0])
            shown = dynamic_cast<wxTextCtrl*>(panel->GetPCwxWindow(int(i)));
    ASSERT_NE(shown, nullptr);
    double value = 0;
    ASSERT_TRUE(shown->GetValue().ToCDouble(&value)) << shown->GetValue();
    EXPECT_NEAR(value, r[0], 1e-3);
    // A colour script of type 0 reads the centre's y as the value its curve maps.
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ColorCurve_cls* curve = seq->GetPCGLAttribute(0)->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = true;
    curve->mCDependType.mValue = ColorCurve_cls::DEPEND_EXPRESSION;
    curve->mCDependExpression.mStr = "local x, y, z = C.GetFilterInfo(\"analytics\")\nreturn y";
    Paint();
    Paint();
    const SnapData_cls* snap = GLDrawBillboard_cls::mspCSnapShot;
    ASSERT_NE(snap, nullptr);
    int slots = 0;
    for (int s = 0; s < 4; ++s) {
        if (!snap->value1Dash[s])
            continue;
        ++slots;
        for (int i = 0; i < snap->particleNum; ++i)
            ASSERT_NEAR(snap->value1Dash[s][i], sum[1] / points.size(), 1e-5) << s << " " << i;
    }
    EXPECT_GE(slots, 1);
    // Type "Center" through the panel is an undo step; Custom with the default script agrees.
    Choose(panel, Item(panel, "Type"), 0);
    EXPECT_EQ(f->GetPCData()->mCAnalyticsType.mValue, 0u);
    Paint();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(world->GetVAnalysisResult()[k], sum[k] / points.size(), 1e-4) << k;
    Post(6023);
    EXPECT_EQ(f->GetPCData()->mCAnalyticsType.mValue, 1u);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiPlacementFilter, CopyBoxPanelRowsActAndTheEditorIsOneUndoStep)
{
    Load({{1, 1, 1}, {2, 2, 2}});
    Post(6106);  // Filter > CopyBox
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    ASSERT_EQ(world->GetCount(), 1);
    auto* copy = world->GetPCCopy();
    ASSERT_NE(copy, nullptr);
    MultiInputPanel_cls* panel = copy->mpCGUI->mpCPanel;
    const int a0 = Item(panel, "Array 0"), a1 = Item(panel, "Array 1"), a2 = Item(panel, "Array 2");
    ASSERT_GE(a0, 0);
    ASSERT_GE(a1, 0);
    ASSERT_GE(a2, 0);
    Type(panel, a0 + 1, "3");
    Type(panel, a1 + 1, "2");
    EXPECT_EQ(copy->GetNumber(), 6);
    Paint();
    EXPECT_EQ(View()->miDrawnCopies, 6);
    // Max equal to Min: nothing is drawn and the message line says why.
    Type(panel, a2, "1");
    EXPECT_EQ(copy->GetNumber(), 0);
    Paint();
    Paint();
    EXPECT_EQ(View()->miDrawnCopies, 0);
    EXPECT_NE(View()->mStrLastMessage.Find("copy range is empty"), wxNOT_FOUND) << View()->mStrLastMessage;
    Post(6023);
    EXPECT_EQ(copy->GetNumber(), 6);
    // "Box Culling" on: the copies far outside the view are skipped.
    Check(panel, Item(panel, "Box Culling"), true);
    EXPECT_TRUE(copy->GetPCData()->mCUseBoxCulling.mValue);
    Check(panel, Item(panel, "Box Culling"), false);
    // "Boundary Size" opens the periodic box window.
    Press(panel, Item(panel, "Boundary Size"));
    PeriodicBoundaryGUI_cls* dialog = PeriodicBoundaryGUI_cls::GetInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    dialog->Hide();
    // "Use Expression" and "Editor": the new text is one undo step.
    Check(panel, Item(panel, "Use Expression"), true);
    const wxString before = copy->GetPCData()->mCExpression.mStr;
    AnswerNextScriptEditor(nullptr, true, "return nx, ny, nz, nx == 0, true  \n");
    Press(panel, Item(panel, "Editor"));
    EXPECT_EQ(copy->GetPCData()->mCExpression.mStr, "return nx, ny, nz, nx == 0, true");
    Paint();
    EXPECT_EQ(View()->miDrawnCopies, 2);  // only the copies with nx 0
    Post(6023);
    EXPECT_EQ(copy->GetPCData()->mCExpression.mStr, before);
    EXPECT_TRUE(copy->GetPCData()->mCUseExpression.mValue);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
// Rotation about the box's own axes in the order a RotateOrder names (x 0, y 1, z 2), written from
// the right-handed single-axis matrices; R = E(first) E(second) E(third).
void Turn(int order, const double degrees[3], double R[3][3])
{
    static const int kSequence[6][3] = {{2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis : kSequence[order]) {
        const double a = degrees[axis] * M_PI / 180, c = std::cos(a), s = std::sin(a);
        double e[3][3];
        if (axis == 0) {
            const double x[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
            std::copy(&x[0][0], &x[0][0] + 9, &e[0][0]);
        } else if (axis == 1) {
            const double y[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
            std::copy(&y[0][0], &y[0][0] + 9, &e[0][0]);
        } else {
            const double z[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
            std::copy(&z[0][0], &z[0][0] + 9, &e[0][0]);
        }
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] = m[i][0] * e[0][j] + m[i][1] * e[1][j] + m[i][2] * e[2][j];
        std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
    }
    std::copy(&m[0][0], &m[0][0] + 9, &R[0][0]);
}

// The centre of the lit pixels (any channel above half) within 40 px of (x, y): the particle,
// not the view's message text.
bool LitCentre(const std::vector<unsigned char>& rgb, int w, int h, double& x, double& y)
{
    double sx = 0, sy = 0;
    int n = 0;
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    for (int j = std::max(0, cy - 40); j < std::min(h, cy + 40); ++j)
        for (int i = std::max(0, cx - 40); i < std::min(w, cx + 40); ++i) {
            const unsigned char* c = &rgb[3 * (static_cast<size_t>(j) * w + i)];
            if (c[0] > 128 || c[1] > 128 || c[2] > 128) {
                sx += i + 0.5;
                sy += j + 0.5;
                ++n;
            }
        }
    if (n == 0)
        return false;
    x = sx / n;
    y = sy / n;
    return true;
}
}  // namespace

TEST_F(GuiPlacementFilter, DataBoxPanelPlacesParticleZeroInEachRotationOrder)
{
    const std::array<float, 3> p0{1, 2, 3};
    Load({p0});
    const double eye[3] = {5, -25, 1}, view[3] = {0, 1, 0}, up[3] = {0, 0, 1};
    Look(eye, view, up);
    Post(6095);  // Filter > DataBox
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    ASSERT_EQ(world->GetCount(), 1);
    auto* box = static_cast<FilterDataBoxData_cls*>(world->GetPCDataBox());
    ASSERT_NE(box, nullptr);
    MultiInputPanel_cls* panel = world->GetPCBase(0)->mpCGUI->mpCPanel;
    const int t = Item(panel, "T"), r = Item(panel, "R"), rotation = Item(panel, "Rotation"),
              influence = Item(panel, "Influence");
    ASSERT_GE(t, 0);
    ASSERT_GE(r, 0);
    ASSERT_GE(rotation, 0);
    ASSERT_GE(influence, 0);
    ASSERT_GE(Item(panel, "A"), 0);
    ASSERT_GE(Item(panel, "S"), 0);
    Type(panel, t, "5");
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    GLdouble model[16], proj[16];
    GLint port[4];
    auto expectAt = [&](const double world3[3], const char* what) {
        Paint(&rgb, &w, &h, model, proj, port);
        double wx, wy, wz;
        ASSERT_TRUE(gluProject(world3[0], world3[1], world3[2], model, proj, port, &wx, &wy, &wz));
        double x = wx, y = wy;
        ASSERT_TRUE(LitCentre(rgb, w, h, x, y)) << what;
        EXPECT_NEAR(x, wx, 2.0) << what;
        EXPECT_NEAR(y, wy, 2.0) << what;
    };
    const double moved[3] = {p0[0] + 5.0, p0[1], p0[2]};
    expectAt(moved, "translate (5, 0, 0)");
    const double degrees[3] = {30, 40, 50};
    Type(panel, r, "30");
    Type(panel, r + 1, "40");
    Type(panel, r + 2, "50");
    for (int order = 0; order < 6; ++order) {
        Choose(panel, rotation, order);
        ASSERT_EQ(box->mCRotateOrder.mValue, static_cast<unsigned>(order));
        double R[3][3];
        Turn(order, degrees, R);
        double where[3];
        for (int k = 0; k < 3; ++k)
            where[k] = (k == 0 ? 5.0 : 0.0) + R[k][0] * p0[0] + R[k][1] * p0[1] + R[k][2] * p0[2];
        expectAt(where, ("order " + std::to_string(order)).c_str());
        // The depth sort sees the camera in the box's coordinates: R^T (eye - T).
        GLDrawData_cls* d = Drawer();
        const double rel[3] = {eye[0] - 5, eye[1], eye[2]};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(d->mfCameraPos[k], R[0][k] * rel[0] + R[1][k] * rel[1] + R[2][k] * rel[2], 1e-3) << order;
    }
    // Influence "All" moves the lights with the box; "Particle and Objects" leaves them.
    LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance;
    ASSERT_NE(lights, nullptr);
    const int light = lights->GetFirstValidLight();
    ASSERT_GE(light, 0);
    float own[4] = {0, 0, 0, 1};
    const bool parallel = lights->lights[light]->type.mValue == LightSRC_cls::PARALLEL_LIGHT;
    lights->GetLightInfo(-1, own, nullptr, light, 0, parallel);
    auto lightInEye = [&](float* out) {
        Paint(nullptr, nullptr, nullptr, model);
        glGetLightfv(GL_LIGHT0 + light, GL_POSITION, out);
    };
    auto eyeOf = [&](const double p[4], double* out) {
        for (int k = 0; k < 4; ++k)
            out[k] = model[k] * p[0] + model[4 + k] * p[1] + model[8 + k] * p[2] + model[12 + k] * p[3];
    };
    float got[4];
    double want[4];
    lightInEye(got);
    const double plain[4] = {own[0], own[1], own[2], own[3]};
    eyeOf(plain, want);
    auto same = [&](const char* what) {
        double g = 0, v = 0;
        for (int k = 0; k < 3; ++k) {
            g += double(got[k]) * got[k];
            v += want[k] * want[k];
        }
        // A parallel light keeps only its direction.
        const double gs = parallel ? std::sqrt(g) : 1.0, vs = parallel ? std::sqrt(v) : 1.0;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k] / gs, want[k] / vs, 1e-3) << what << ", " << k;
    };
    same("influence 1");
    Choose(panel, influence, 2);
    ASSERT_EQ(box->mCDataBoxInfluence.mValue, 2u);
    lightInEye(got);
    double R[3][3];
    Turn(5, degrees, R);
    double placed[4] = {own[3] * 5.0, 0, 0, own[3]};
    for (int k = 0; k < 3; ++k)
        placed[k] += R[k][0] * own[0] + R[k][1] * own[1] + R[k][2] * own[2];
    eyeOf(placed, want);
    same("influence 2");
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The Periodic and BoxCulling panels: "Boundary Size" opens the periodic box window, and the
// Periodic filter's gizmo draws the box's edges where gluProject puts them.
TEST_F(GuiPlacementFilter, PeriodicAndBoxCullingPanelsOpenTheBoxAndDrawTheCell)
{
    Load({{50, 50, 50}});
    const double eye[3] = {5, -20, 14}, view[3] = {0, 0.8, -0.6}, up[3] = {0, 0.6, 0.8};
    Look(eye, view, up);
    FilterCtrl_cls* filtering = mMain->mpCFilterCtrl[0];
    for (int command : {6101, 6102}) {  // Filter > Periodic, Filter > Box Culling
        Post(command);
        MultiInputPanel_cls* panel = filtering->GetPCBase(filtering->GetCount() - 1)->mpCGUI->mpCPanel;
        ASSERT_GE(Item(panel, "Centering"), 0);
        ASSERT_GE(Item(panel, "T"), 0);
        Press(panel, Item(panel, "Boundary Size"));
        PeriodicBoundaryGUI_cls* dialog = PeriodicBoundaryGUI_cls::GetInstance();
        ASSERT_NE(dialog, nullptr) << command;
        EXPECT_TRUE(dialog->IsShown()) << command;
        dialog->Hide();
        Pump();
    }
    ASSERT_EQ(filtering->GetCount(), 2);
    // The Box Culling gizmo is the same cell: take it away to see the Periodic one alone.
    filtering->GetPCBase(1)->GetPCData()->mCFilterValid.mValue = false;
    filtering->GetPCBase(1)->GetPCData()->rootGroup->mbVisible = false;
    View()->mCShowItems.mValue = true;
    // Midpoints of the twelve edges of the 10-box: each lit in the gizmo's green.
    int inside = 0;
    const int lit = LitEdgeMidpoints(0, 10, [](const unsigned char* px) {
        return px[1] > 150 && px[1] > px[0] + 60 && px[1] > px[2] + 60;
    }, inside);
    EXPECT_GE(inside, 6);
    EXPECT_EQ(lit, inside);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The DataBox cube is drawn only while the filter is valid and its group is shown on the time
// line: the valid box and the group's eye, clicked as a user does, take it away and bring it back.
TEST_F(GuiPlacementFilter, DataBoxCubeOnlyWhileValidAndItsGroupShown)
{
    Load({{50, 50, 50}});
    const double eye[3] = {0.4, -2.4, 1.8}, view[3] = {0, 0.8, -0.6}, up[3] = {0, 0.6, 0.8};
    Look(eye, view, up);
    Post(6095);  // Filter > DataBox
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    ASSERT_EQ(world->GetCount(), 1);
    FilterData_cls* data = world->GetPCBase(0)->GetPCData();
    MultiInputPanel_cls* panel = world->GetPCBase(0)->mpCGUI->mpCPanel;
    View()->mCShowItems.mValue = true;
    // Midpoints of the unit cube's twelve edges in view, and how many show the gizmo's colour
    // (green, or yellow while selected).
    auto edges = [&](int& inside) {
        return LitEdgeMidpoints(-0.5, 0.5, [](const unsigned char* px) { return px[1] > 150 && px[2] + 60 < px[1]; },
                                inside);
    };
    int inside = 0;
    EXPECT_EQ(edges(inside), inside);
    ASSERT_GE(inside, 6);

    const int valid = 3;  // the header's valid box
    Check(panel, valid, false);
    ASSERT_FALSE(data->IsValid());
    EXPECT_EQ(edges(inside), 0) << "an invalid DataBox draws no cube";
    Check(panel, valid, true);
    EXPECT_EQ(edges(inside), inside);

    // The eye of the filter's group on the time line.
    ParamGroupGUI_cls* row = data->rootGroup->mpCParamGroupGUI;
    ASSERT_NE(row, nullptr);
    auto clickEye = [&] {
        wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
        down.SetEventObject(row->mpCEye);
        up.SetEventObject(row->mpCEye);
        row->mpCEye->GetEventHandler()->ProcessEvent(down);
        row->mpCEye->GetEventHandler()->ProcessEvent(up);
        Pump();
    };
    clickEye();
    ASSERT_FALSE(data->rootGroup->mbVisible);
    EXPECT_EQ(edges(inside), 0) << "a hidden group draws no cube";
    EXPECT_TRUE(data->IsValid()) << "the placement stays in force";
    clickEye();
    EXPECT_EQ(edges(inside), inside);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}
