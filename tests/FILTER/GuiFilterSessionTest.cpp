// Filters in the real main window on the example series as a user meets them over a session: a
// Locus whose expression answers with a comparison (a boolean) traces the particles it is true
// for, counted from the data file itself; the Object filter's gizmo in its own form and size and
// hidden with its eye; the Locus and Text colour buttons wide enough to show their colour; a name
// with '&' shown whole on the time line; a degenerate periodic box told once per project.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "MainWindowHarness.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMsgBox.h"
#include "ScriptEditorAnswer.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/TextCtrlEX.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "FILTER/FilterObject.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "SCENE/SceneObj.h"
#include "PanelInput.h"
#include "GizmoEdges.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <GL/glu.h>
#include <functional>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {
class GuiFilterSession : public ::testing::Test, public MainWindowHarness, public panelinput::Steps<GuiFilterSession> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}, {"Example", false}}, "test_filter"));
        StartShownMain();
    }
    MainGLCanvas_cls* View() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    void Open()
    {
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }));
        Paint();
    }
    void Paint()
    {
        MainGLCanvas_cls* v = View();
        v->Refresh(false);
        v->Update();
        Pump();
    }
    void Look(const double eye[3], const double view[3], const double up[3]) { gizmoedges::Look(View(), eye, view, up); }
    // Paints view 0 and counts the midpoints of the twelve edges of the cube [lo, hi]^3 in view
    // (gluProject) that show the gizmo's colour (green, or yellow while selected) within 2 px.
    int LitEdgeMidpoints(double lo, double hi, int& inside)
    {
        MainGLCanvas_cls* v = View();
        v->mCShowGrid.mValue = false;
        v->mCShowMessage.mValue = false;
        v->mCShowItems.mValue = true;
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        GLdouble model[16], proj[16];
        GLint port[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, port);
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        if (!ReadLastPaint(v, rgb, w, h))
            return -1;
        auto shows = [](const unsigned char* px) { return px[1] > 150 && px[2] + 60 < px[1]; };
        return gizmoedges::LitEdgeMidpoints(rgb, w, h, model, proj, port, lo, hi, shows, inside);
    }
    RecordingMsgBox mBoxes;
};

// The particles of the example's first file (IDs and x), read from the file itself.
struct FirstFile {
    std::vector<int32_t> ids;
    std::vector<float> x;
    explicit FirstFile(const std::string& text)
    {
        int32_t n = 0;
        if (text.size() >= 8)
            std::memcpy(&n, text.data() + 4, 4);
        for (int32_t i = 0; i < n && 8 + size_t(i + 1) * 40 <= text.size(); ++i) {
            float p;
            int32_t id;
            std::memcpy(&p, text.data() + 8 + size_t(i) * 40, 4);
            std::memcpy(&id, text.data() + 8 + size_t(i) * 40 + 28, 4);
            x.push_back(p);
            ids.push_back(id);
        }
    }
};

// A Locus from the Filter menu over every particle, refined through its "Use Expression" switch
// and its "Editor": a comparison answers true or false and traces the particles it is true for
// (as many as the file holds with x > 0), the same as the answer written as a number; false and
// a plain true trace none and all. No message: a boolean is an answer.
TEST_F(GuiFilterSession, LocusExpressionAnswersWithABoolean)
{
    Open();
    const FirstFile file(mDir.Read("Example/disc_0000.dat"));
    ASSERT_EQ(file.ids.size(), 2000u);
    std::vector<long long> positive, all;
    for (size_t i = 0; i < file.ids.size(); ++i) {
        all.push_back(file.ids[i]);
        if (file.x[i] > 0)
            positive.push_back(file.ids[i]);
    }
    std::sort(positive.begin(), positive.end());
    std::sort(all.begin(), all.end());
    ASSERT_GT(positive.size(), 100u);
    ASSERT_LT(positive.size(), 1900u);

    Post(6104);  // Filter > Locus
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(ctrl->GetCount(), 1);
    auto* f = static_cast<FilterLocus_cls*>(ctrl->GetPCBase(0));
    MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
    Type(panel, Item(panel, "String Input"), "0-1999");
    Check(panel, Item(panel, "Use Expression"), true);
    struct Case {
        const char* body;
        const std::vector<long long>& want;
    };
    const std::vector<long long> none;
    const Case cases[] = {{"return x > 0", positive},
                          {"return x > 0 and 1 or 0", positive},
                          {"return false", none},
                          {"return true", all},
                          {"return flag == 1 and x > 0", positive}};
    for (const Case& c : cases) {
        AnswerNextScriptEditor(nullptr, true, c.body);
        Press(panel, Item(panel, "Editor"));
        ASSERT_EQ(f->GetPCData()->mCLocusExpression.mStr, c.body);
        Paint();
        std::vector<long long> got = f->GetIndexList();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got.size(), c.want.size()) << c.body;
        EXPECT_TRUE(got == c.want) << c.body;
    }
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// An Object from the Filter menu: its gizmo is its own form at its own size (a wire box of edge 2
// around the unit cube it draws, so the cube does not hide it), a form chosen in the panel
// changes it (a sphere has no box edges), and the eye of its group on the time line hides it.
TEST_F(GuiFilterSession, ObjectGizmoFollowsItsFormSizeAndEye)
{
    const double eye[3] = {3.2, -4.0, 2.6}, view[3] = {-0.55, 0.69, -0.47}, up[3] = {-0.3, 0.37, 0.88};
    Look(eye, view, up);
    Post(6096);  // Filter > Object
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(ctrl->GetCount(), 1);
    auto* f = static_cast<FilterObject_cls*>(ctrl->GetPCBase(0));
    FilterObjectData_cls* d = f->GetPCData();
    ASSERT_EQ(d->mCObjectType.mValue, 0);  // Cube
    // The box's far edges may pass behind the cube: the near ones show.
    int inside = 0;
    const int lit = LitEdgeMidpoints(-1, 1, inside);
    ASSERT_GE(inside, 9);
    EXPECT_GE(lit, inside - 3) << "the box of edge 2 around the cube";
    MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
    const int form = Item(panel, "Form");
    ASSERT_GE(form, 0);
    Choose(panel, form, 2);  // Sphere
    ASSERT_EQ(d->mCObjectType.mValue, 2);
    EXPECT_LE(LitEdgeMidpoints(-1, 1, inside), 2) << "a sphere's gizmo has no box edges";
    Choose(panel, form, 0);
    ParamGroupGUI_cls* row = d->rootGroup->mpCParamGroupGUI;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->mpCEye, nullptr);
    wxMouseEvent down(wxEVT_LEFT_DOWN), up2(wxEVT_LEFT_UP);
    down.SetEventObject(row->mpCEye);
    up2.SetEventObject(row->mpCEye);
    row->mpCEye->GetEventHandler()->ProcessEvent(down);
    row->mpCEye->GetEventHandler()->ProcessEvent(up2);
    Pump();
    ASSERT_FALSE(d->rootGroup->mbVisible);
    EXPECT_EQ(LitEdgeMidpoints(-1, 1, inside), 0) << "a hidden group draws no gizmo";
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// The Locus and Text panels' colour buttons leave room right of their 20-pixel curve switch for
// the colour they show, as the Grid's and Fog's do.
TEST_F(GuiFilterSession, LocusAndTextColourButtonsShowTheirColour)
{
    for (int command : {6104, 6098}) {  // Filter > Locus, Filter > Text
        SCOPED_TRACE(command);
        int before[3];
        for (int c = 0; c < 3; ++c)
            before[c] = mMain->mpCFilterCtrl[c]->GetCount();
        Post(command);
        FilterBase_cls* f = nullptr;
        for (int c = 0; c < 3; ++c)
            if (mMain->mpCFilterCtrl[c]->GetCount() > before[c])
                f = mMain->mpCFilterCtrl[c]->GetPCBase(mMain->mpCFilterCtrl[c]->GetCount() - 1);
        ASSERT_NE(f, nullptr);
        MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
        int buttons = 0;
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (auto* b = dynamic_cast<ColorCurveBtn_cls*>(panel->GetPCwxWindow(int(i)))) {
                ++buttons;
                EXPECT_GE(b->GetSize().x, 40) << "no room for the colour right of the switch";
            }
        EXPECT_GE(buttons, 1);
    }
}

// A Boolean filter named "A&B" in a project: its time line row and its panel header show the
// name whole (GTK takes a lone '&' for a mnemonic and drops it).
TEST_F(GuiFilterSession, NamesWithAnAmpersandAreShownWhole)
{
    Post(6094);  // Filter > Boolean
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    ASSERT_EQ(ctrl->GetCount(), 1);
    const wxString file = wxString::FromUTF8(mDir.File("amp.rkv"));
    mMain->mpCFrameMain->SaveProjectAs(file);
    std::string text = mDir.Read("amp.rkv");
    const size_t at = text.find("FilterName=Boolean00");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("FilterName=Boolean00").size(), "FilterName=A&B");
    mDir.Write("amp.rkv", text);
    mMain->mpCFrameMain->OpenProject(file);
    Pump();
    ASSERT_EQ(ctrl->GetCount(), 1);
    FilterData_cls* d = ctrl->GetPCBase(0)->GetPCData();
    ASSERT_EQ(d->mCFilterName.mStr, "A&B");
    ParamGroupGUI_cls* row = d->rootGroup->mpCParamGroupGUI;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mpCLabel->GetLabelText(), "A&B");
    MultiInputPanel_cls* panel = ctrl->GetPCBase(0)->mpCGUI->mpCPanel;
    bool header = false;
    for (size_t i = 0; i < panel->GetItemCount(); ++i)
        if (auto* t = dynamic_cast<wxStaticText*>(panel->GetPCwxWindow(int(i))))
            header = header || t->GetLabelText() == "A&B";
    EXPECT_TRUE(header);
}

// A project whose periodic box has a side of 0 and a Periodic filter: its message comes once when
// it is opened, however often the frame is drawn, and once more when it is opened again (another
// project of the session), not once for the whole process.
TEST_F(GuiFilterSession, ADegeneratePeriodicBoxIsToldOncePerProject)
{
    Open();
    Post(6101);  // Filter > Periodic
    ASSERT_EQ(mMain->mpCFilterCtrl[0]->GetCount(), 1);
    const wxString file = wxString::FromUTF8(mDir.File("flat.rkv"));
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(file));
    std::string text = mDir.Read("flat.rkv");
    const size_t at = text.find("PeriodicSize=");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, "PeriodicSize=0.000000 1.000000 1.000000");
    mDir.Write("flat.rkv", text);
    auto told = [&] {
        int n = 0;
        for (const RecordedBox& b : mBoxes.Boxes())
            n += b.message.Contains("periodic box has zero or negative size") ? 1 : 0;
        return n;
    };
    for (int project = 1; project <= 2; ++project) {
        SCOPED_TRACE(project);
        mMain->mpCFrameMain->OpenProject(file);
        for (int i = 0; i < 300 && told() < project; ++i) {
            Paint();
            wxMilliSleep(10);
        }
        for (int k = 0; k < 3; ++k) {
            mMain->mpCTimeCtrl->MoveFrameCommand(1);
            Paint();
        }
        EXPECT_EQ(told(), project);
    }
}
}  // namespace
