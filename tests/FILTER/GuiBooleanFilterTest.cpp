// A Boolean sphere added from the Filter menu of the real main window on the example series: the
// view draws exactly the particles inside it, counted here from the data file itself; with a soft
// border the billboards fade outward across the band, as read back from the view.
#include "APP/FrameMain.h"
#include <wx/splitter.h>
#include "APP/Main.h"
#include "BASE/MenuCommandId.h"
#include "BASE/UndoManager.h"
#include "DRAW/GLDrawData.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/GLDrawBillboard.h"
#include "PanelInput.h"
#include "MainWindowHarness.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/SnapData.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMsgBox.h"
#include "VIEW/MainGLCanvas.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <map>
#include "WIDGET/MultiInput.h"
#include "PaintWait.h"
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>
#include <string>
#include <iterator>
#include <sstream>
#include <utility>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {
// Particles of a snapshot file inside the ball of the radius about the origin. The file is a
// float time and an int32 count, then per particle 40 bytes starting with x, y, z as float32.
int CountInside(const std::string& path, double radius)
{
    std::ifstream in(path, std::ios::binary);
    char head[8];
    if (!in.read(head, 8))
        return -1;
    int32_t n;
    std::memcpy(&n, head + 4, 4);
    int inside = 0;
    std::vector<char> rec(40);
    for (int i = 0; i < n; ++i) {
        if (!in.read(rec.data(), 40))
            return -1;
        float p[3];
        std::memcpy(p, rec.data(), 12);
        const double r2 = double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2];
        inside += r2 < radius * radius;
    }
    return inside;
}

class GuiBooleanWindow : public ::testing::Test, public MainWindowHarness, public panelinput::Steps<GuiBooleanWindow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}, {"Texture", false}}, "test_filter"));
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
    }
    // An Enter key for the window, delivered to the target (the window itself unless given).
    void PressEnter(wxWindow* w, wxWindow* target = nullptr)
    {
        wxKeyEvent e(wxEVT_CHAR);
        e.m_keyCode = WXK_RETURN;
        e.SetId(w->GetId());
        e.SetEventObject(w);
        (target ? target : w)->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    // The example opened and drawn, then a Boolean filter added from the Filter menu; null on failure.
    FilterBoolean_cls* AddBooleanOnExample()
    {
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        EXPECT_EQ(DrawnWhen(2000), 2000);
        Post(6094);  // Filter > Boolean
        FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
        EXPECT_EQ(ctrl->GetCount(), 1);
        auto* f = ctrl->GetCount() == 1 ? static_cast<FilterBoolean_cls*>(ctrl->GetPCBase(0)) : nullptr;
        return f && dynamic_cast<FilterBooleanGUI_cls*>(f->mpCGUI) ? f : nullptr;
    }
    static bool Shown(MultiInputPanel_cls* panel, int item)
    {
        wxWindow* w = panel->GetPCwxWindow(item);
        return w && w->IsShown();
    }
    static std::vector<std::string> Entries(MultiInputPanel_cls* panel, int item)
    {
        std::vector<std::string> out;
        if (auto* w = dynamic_cast<wxItemContainer*>(panel->GetPCwxWindow(item)))
            for (unsigned k = 0; k < w->GetCount(); ++k)
                out.push_back(w->GetString(k).ToStdString());
        return out;
    }
    // The number of entries the view drew, once it equals want or after some seconds of paints.
    int DrawnWhen(int want)
    {
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        int drawn = -1;
        for (int i = 0; i < 1000; ++i) {
            GLDrawData_cls* d = seq ? seq->GetPCGLDrawData() : nullptr;
            drawn = d ? d->miDrawnEntryCount : -1;
            if (drawn == want)
                break;
            mMain->mpCFrameMain->Refresh();
            Pump();
            wxMilliSleep(10);
        }
        return drawn;
    }
    // A button of the play row pressed (0 first frame, 2 step back, 5 last frame).
    void PressPlayRow(int button)
    {
        wxWindow* b = mMain->mpCTimeCtrl->mpCPlayCtrlGUI->mpCButton[button];
        wxCommandEvent click(wxEVT_BUTTON, b->GetId());
        click.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(click);
        Pump();
    }
    RecordingMsgBox mBoxes;
};

// The keys (position, value) of one component of a group as a saved project holds them.
std::vector<std::pair<double, double>> SavedKeys(const std::string& text, const wxString& group, const char* id)
{
    std::istringstream in(text);
    std::string line;
    bool inGroup = false;
    const std::string header = "-ParamGroup=" + group.ToStdString();
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("-ParamGroup=", 0) == 0) {
            inGroup = line == header;
            continue;
        }
        if (!inGroup || line != std::string("Parameter_") + id)
            continue;
        while (std::getline(in, line) && line.rfind("itemnum ", 0) != 0) {
        }
        std::vector<std::pair<double, double>> keys;
        const int n = line.size() > 8 ? std::atoi(line.c_str() + 8) : 0;
        for (int i = 0; i < n && std::getline(in, line); ++i) {
            std::istringstream key(line);
            double at = -1, type = -1, value = 0;  // position, interpolation type, value, ...
            key >> at >> type >> value;
            keys.emplace_back(at, value);
        }
        return keys;
    }
    return {};
}
}  // namespace

// The panel of a Boolean filter added from the Filter menu on the example series: the choices
// carry their labels, the wedge's rows show for the wedge only, a sphere with Intersect leaves
// exactly the particles inside it (counted here from the data file itself), and each edit is one
// step that Edit > Undo takes back.
TEST_F(GuiBooleanWindow, SphereFromTheMenuKeepsTheParticlesInside)
{
    FilterBoolean_cls* f = AddBooleanOnExample();
    ASSERT_NE(f, nullptr);
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    auto* gui = dynamic_cast<FilterBooleanGUI_cls*>(f->mpCGUI);
    MultiInputPanel_cls* panel = gui->mpCPanel;
    const int op = Item(panel, "Operator"), region = gui->miRegionType;
    ASSERT_GT(op, 0);
    EXPECT_EQ(region, op + 1);
    EXPECT_EQ(Entries(panel, op), (std::vector<std::string>{"Intersect", "Difference", "Add"}));
    EXPECT_EQ(Entries(panel, region), (std::vector<std::string>{"Box", "Plane", "Sphere", "Cylinder", "Wedge"}));
    const int rRow = Item(panel, "R min/max"), thetaRow = Item(panel, "Theta"), phiRow = Item(panel, "Phi");
    ASSERT_GT(rRow, 0);
    ASSERT_GT(thetaRow, 0);
    ASSERT_GT(phiRow, 0);
    const int wedgeFields[3] = {rRow, thetaRow, phiRow};
    auto wedgeShown = [&](bool want) {
        for (int item : wedgeFields)
            for (int k = 0; k < 2; ++k)
                if (Shown(panel, item + k) != want)
                    return false;
        return true;
    };
    EXPECT_TRUE(wedgeShown(false)) << "a box shows no wedge rows";
    EXPECT_TRUE(Shown(panel, Item(panel, "Border")));
    for (const char* row : {"T", "R", "S"})
        EXPECT_TRUE(Shown(panel, Item(panel, row))) << row;

    // The wedge shows its limits; an edited limit is one undo step.
    const size_t steps = GCUndoList.GetCount();
    Choose(panel, region, 4);
    EXPECT_EQ(f->GetPCData()->mCRegionType.mValue, 4u);
    EXPECT_TRUE(wedgeShown(true));
    Type(panel, phiRow + 1, "180");
    EXPECT_EQ(f->GetPCData()->mCWedgePhi.mValues[1], 180.0f);
    EXPECT_EQ(GCUndoList.GetCount(), steps + 2);
    Post(6023);  // Edit > Undo
    EXPECT_EQ(f->GetPCData()->mCWedgePhi.mValues[1], 360.0f);

    Choose(panel, region, 2);  // sphere, operator Intersect by default
    EXPECT_EQ(f->GetPCData()->mCRegionType.mValue, 2u);
    EXPECT_TRUE(wedgeShown(false));
    Type(panel, Item(panel, "Border"), "0");
    EXPECT_EQ(f->GetPCData()->mCBorderFactor.mValue, 0.0f);
    const int s = Item(panel, "S");
    ASSERT_GT(s, 0);
    for (int k = 0; k < 3; ++k)
        Type(panel, s + k, "10");  // radius 5

    const int inside = CountInside(mDir.File("Example/disc_0000.dat"), 5.0);
    ASSERT_GT(inside, 100);
    ASSERT_LT(inside, 1900);
    EXPECT_EQ(DrawnWhen(inside), inside);
    EXPECT_FALSE(ctrl->IsBooleanChangeConstantColor());

    // Difference keeps the rest; Edit > Undo brings Intersect back.
    Choose(panel, op, 1);
    EXPECT_EQ(f->GetPCData()->mCOperatorType.mValue, 1u);
    EXPECT_EQ(DrawnWhen(2000 - inside), 2000 - inside);
    Post(6023);
    EXPECT_EQ(f->GetPCData()->mCOperatorType.mValue, 0u);
    EXPECT_EQ(dynamic_cast<wxItemContainer*>(panel->GetPCwxWindow(op))->GetSelection(), 0);
    EXPECT_EQ(DrawnWhen(inside), inside);

    Choose(panel, region, 4);
    EXPECT_TRUE(wedgeShown(true));
    // Folded, the wedge rows stay hidden whatever the region.
    gui->SetOpen(false);
    Pump();
    EXPECT_TRUE(wedgeShown(false));
    gui->SetOpen(true);
    Pump();
    EXPECT_TRUE(wedgeShown(true));

    // Deleting the filter brings all back at full weight.
    mMain->SelectFilter(f, true);
    Post(6109);  // delete the filter
    ASSERT_EQ(ctrl->GetCount(), 0);
    EXPECT_EQ(DrawnWhen(2000), 2000);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A Boolean sphere of radius 5 with the border 0.5 (its band reaches out to 7.5), set through its
// panel, on the example drawn as billboards: the view keeps the particles out to 7.5, and each
// isolated particle's brightness at its gluProject place, against the inside particles of the
// same colour, follows the ramp 1 - (r / 10 - 0.5) · 2 / 0.5 of the unit radius r / 10: it falls
// outward, and particles past 7.5 are not drawn.
TEST_F(GuiBooleanWindow, SoftSphereBorderFadesTheParticlesOutward)
{
    mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    // The view at the height the brightness bounds below were measured with: billboards of a
    // fixed world size cover other pixels as the view's height changes.
    mMain->mpCFrameMain->mpCSplitter->SetSashPosition(783);
    Pump();
    ASSERT_EQ(DrawnWhen(2000), 2000);
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq, nullptr);
    for (int type = 0; type < 2; ++type)
        seq->GetPCGLAttribute(type)->mCDrawType.mValue = GLAttribute_cls::DRAW_BILLBOARD;

    Post(6094);  // Filter > Boolean
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    ASSERT_EQ(ctrl->GetCount(), 1);
    auto* f = static_cast<FilterBoolean_cls*>(ctrl->GetPCBase(0));
    auto* gui = dynamic_cast<FilterBooleanGUI_cls*>(f->mpCGUI);
    ASSERT_NE(gui, nullptr);
    MultiInputPanel_cls* panel = gui->mpCPanel;
    Choose(panel, gui->miRegionType, 2);  // sphere
    Type(panel, Item(panel, "Border"), "0.5");
    const int s = Item(panel, "S");
    ASSERT_GT(s, 0);
    for (int k = 0; k < 3; ++k)
        Type(panel, s + k, "10");
    ASSERT_EQ(f->GetPCData()->mCBorderFactor.mValue, 0.5f);
    EXPECT_TRUE(ctrl->IsBooleanChangeConstantColor());
    const int kept = CountInside(mDir.File("Example/disc_0000.dat"), 7.5);
    EXPECT_EQ(DrawnWhen(kept), kept);

    // One paint of view 0 without the grid and the gizmos, read back with the matrices it was
    // drawn with.
    MainGLCanvas_cls* v = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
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
    const SnapData_cls* snap = GLDrawBillboard_cls::mspCSnapShot;
    ASSERT_NE(snap, nullptr);
    const int n = snap->particleNum;
    std::vector<double> px(n), py(n);
    for (int i = 0; i < n; ++i) {
        const float* p = snap->position[i];
        double z;
        gluProject(p[0], p[1], p[2], model, proj, port, &px[i], &py[i], &z);
    }
    // Particles with no other particle within 12 pixels, so that no neighbour adds to them.
    auto isolated = [&](int i) {
        if (px[i] < 2 || py[i] < 2 || px[i] >= w - 2 || py[i] >= h - 2)
            return false;
        for (int j = 0; j < n; ++j)
            if (j != i && std::hypot(px[j] - px[i], py[j] - py[i]) < 12.0)
                return false;
        return true;
    };
    auto bright = [&](int i) {
        const unsigned char* c = &rgb[3 * (size_t(int(py[i])) * w + size_t(int(px[i])))];
        return double(std::max({c[0], c[1], c[2]}));
    };
    auto colourKey = [&](int i) {
        float f[4];
        snap->GetColor().Get4f(size_t(i), f);
        uint64_t key = 0;
        for (float x : f)
            key = (key << 16) | uint64_t(std::lround(x * 4096.0f));
        return key;
    };
    // Full brightness per colour: the median over isolated particles well inside.
    std::map<uint64_t, std::vector<double>> inside;
    for (int i = 0; i < n; ++i) {
        const float* p = snap->position[i];
        if (std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]) < 4.5 && isolated(i))
            inside[colourKey(i)].push_back(bright(i));
    }
    ASSERT_FALSE(inside.empty());
    int band = 0, faint = 0, strong = 0, beyond = 0;
    for (int i = 0; i < n; ++i) {
        const float* p = snap->position[i];
        const double r = std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
        if (r < 5.05 || !isolated(i))
            continue;
        if (r > 7.55) {
            ++beyond;
            EXPECT_LE(bright(i), 2.0) << "particle " << i << " at r " << r << " is drawn";
            continue;
        }
        auto full = inside.find(colourKey(i));
        if (full == inside.end() || full->second.size() < 3)
            continue;
        std::vector<double> b = full->second;
        std::nth_element(b.begin(), b.begin() + b.size() / 2, b.end());
        const double top = b[b.size() / 2];
        ASSERT_GT(top, 60.0);
        const double fade = 1.0 - (r / 10.0 - 0.5) * 2.0 / 0.5;  // unit radius r / 10 against 0.5
        EXPECT_NEAR(bright(i), fade * top, 0.1 * top + 3.0) << "particle " << i << " at r " << r;
        ++band;
        faint += fade < 0.4;
        strong += fade > 0.6;
    }
    EXPECT_GE(band, 6);
    EXPECT_GE(faint, 2);
    EXPECT_GE(strong, 2);
    EXPECT_GE(beyond, 2);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Filter names are the user's text: a project naming its Boolean filters "Sphere" and
// "Sphere::Keep & Co" shows the second name as written in its panel's header, and unticking its
// valid box and choosing Difference change that filter (not "Sphere"), undo, and are what Save
// writes and a reopen reads.
TEST_F(GuiBooleanWindow, NamesWithColonsAndAmpersandsAreEditedAndSaved)
{
    const wxString name = "Sphere::Keep & Co";
    Post(6094);
    Post(6094);
    const wxString file = wxString::FromUTF8(mDir.File("names.rkv"));
    ASSERT_TRUE(mMain->SaveProjectFile(file, true));
    std::string text;
    {
        std::ifstream in(mDir.File("names.rkv"), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"FilterName=Boolean00", "FilterName=Sphere"},
                                   {"FilterName=Boolean01", "FilterName=" + name.ToStdString()}}) {
        const size_t at = text.find(from + "\n");
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    std::ofstream(mDir.File("names.rkv"), std::ios::binary) << text;

    auto open = [&] {
        mMain->mpCFrameMain->OpenProject(file);
        Pump();
    };
    open();
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    ASSERT_EQ(ctrl->GetCount(), 2);
    FilterBase_cls* sphere = ctrl->GetPCFilter("Sphere");
    FilterBase_cls* keep = ctrl->GetPCFilter(name);
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(keep, nullptr);
    MultiInputPanel_cls* panel = keep->mpCGUI->mpCPanel;
    auto* header = dynamic_cast<wxStaticText*>(panel->GetPCwxWindow(2));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetLabelText(), name) << "the & is shown, not taken as a mnemonic";

    auto* valid = static_cast<wxCheckBox*>(panel->GetPCwxWindow(3));
    panelinput::Tick(valid, false, [this] { Pump(); });
    Choose(panel, Item(panel, "Operator"), 1);
    auto* keepData = static_cast<FilterBooleanData_cls*>(keep->GetPCData());
    auto* sphereData = static_cast<FilterBooleanData_cls*>(sphere->GetPCData());
    EXPECT_FALSE(keepData->IsValid());
    EXPECT_EQ(keepData->mCOperatorType.mValue, 1u);
    EXPECT_TRUE(sphereData->IsValid());
    EXPECT_EQ(sphereData->mCOperatorType.mValue, 0u);
    Post(6023);  // Edit > Undo
    EXPECT_EQ(keepData->mCOperatorType.mValue, 0u);
    Post(6024);  // Edit > Redo
    EXPECT_EQ(keepData->mCOperatorType.mValue, 1u);

    ASSERT_TRUE(mMain->SaveProjectFile(file, true));
    open();
    keep = ctrl->GetPCFilter(name);
    ASSERT_NE(keep, nullptr);
    EXPECT_FALSE(keep->GetPCData()->IsValid());
    EXPECT_EQ(static_cast<FilterBooleanData_cls*>(keep->GetPCData())->mCOperatorType.mValue, 1u);
    EXPECT_TRUE(ctrl->GetPCFilter("Sphere")->GetPCData()->IsValid());
}

// Wedge angles of any size, typed into the panel's Theta and Phi fields or read from a saved
// project, draw the wedge's outline at once: the view keeps painting and the window closes.
TEST_F(GuiBooleanWindow, HugeWedgeAnglesDrawAtOnce)
{
    FilterBoolean_cls* f = AddBooleanOnExample();
    ASSERT_NE(f, nullptr);
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    auto* gui = dynamic_cast<FilterBooleanGUI_cls*>(f->mpCGUI);
    MultiInputPanel_cls* panel = gui->mpCPanel;
    Choose(panel, gui->miRegionType, 4);
    ASSERT_TRUE(f->GetPCData()->IsVisible());
    const int thetaRow = Item(panel, "Theta"), phiRow = Item(panel, "Phi");
    ASSERT_GT(thetaRow, 0);
    ASSERT_GT(phiRow, 0);
    // Through each field's own commit, as a user types; each paint draws the outline.
    auto commit = [&](int item, const char* text) {
        auto* w = dynamic_cast<wxTextCtrl*>(panel->GetPCwxWindow(item));
        ASSERT_NE(w, nullptr);
        w->ChangeValue(text);
        PressEnter(w);
        mMain->mpCFrameMain->Refresh();
        Pump();
    };
    commit(phiRow + 1, "100000000");
    EXPECT_EQ(f->GetPCData()->mCWedgePhi.mValues[1], 1e8f);
    commit(thetaRow, "-100000000");
    commit(thetaRow + 1, "100000000");
    commit(phiRow, "-3e38");
    EXPECT_EQ(f->GetPCData()->mCWedgeTheta.mValues[1], 1e8f);

    // The same wedge saved and opened again.
    const wxString saved = wxString::FromUTF8(mDir.File("huge-wedge.rkv"));
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(saved));
    mMain->mpCFrameMain->OpenProject(saved);
    Pump();
    ASSERT_EQ(ctrl->GetCount(), 1);
    auto* reopened = static_cast<FilterBoolean_cls*>(ctrl->GetPCBase(0));
    EXPECT_EQ(reopened->GetPCData()->mCRegionType.mValue, 4u);
    EXPECT_EQ(reopened->GetPCData()->mCWedgePhi.mValues[1], 1e8f);
    for (int i = 0; i < 3; ++i) {
        mMain->mpCFrameMain->Refresh();
        Pump();
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A Boolean region keyed at two frames (S x 1 at the first, 8 at the last), saved, then opened in
// a second program start and again in the same one. At the last frame the panel shows the pose
// drawn there; an Operator change there keys nothing of the pose, so the project saved after it
// holds both keys as they were. An undo and a step back show the values of the frame; a value
// being typed stays in its field across a frame change.
TEST_F(GuiBooleanWindow, KeyedPoseSurvivesAnEditAtAnotherFrameAfterAnOpen)
{
    FilterBoolean_cls* f = AddBooleanOnExample();
    ASSERT_NE(f, nullptr);
    MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
    const int s = Item(panel, "S"), op = Item(panel, "Operator");
    ASSERT_GT(s, 0);
    ASSERT_GT(op, 0);
    PressPlayRow(0);
    ASSERT_EQ(panelinput::FieldText(panel, s).ToStdString(), "1");
    PressPlayRow(5);
    const int last = mMain->mpCTimeCtrl->miFrame;
    ASSERT_GT(last, 1);
    Type(panel, s, "8");
    const wxString group = f->GetPCData()->scaleGroup->mStrName;
    const std::vector<std::pair<double, double>> keyed = {{0, 1}, {1, 8}};
    const wxString saved = wxString::FromUTF8(mDir.File("Example/Keyed.rkv"));
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(saved));
    ASSERT_EQ(SavedKeys(TempDataDir::ReadFile(mDir.File("Example/Keyed.rkv")), group, "x"), keyed);

    for (const char* how : {"a second program start", "a second open"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "a second program start") {
            StopMain();
            StartShownMain();
            PressPlayRow(0);
        }
        mMain->mpCFrameMain->OpenProject(saved);
        Pump();
        FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
        ASSERT_EQ(ctrl->GetCount(), 1);
        f = static_cast<FilterBoolean_cls*>(ctrl->GetPCBase(0));
        panel = f->mpCGUI->mpCPanel;
        Parameters_cls& sx = f->GetPCData()->scaleGroup->mvCParam[0];
        PressPlayRow(5);
        ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, last);
        EXPECT_EQ(panelinput::FieldText(panel, s).ToStdString(), "8") << "the panel shows another frame's pose";
        GCUndoList.Clear();
        Choose(panel, op, 1);  // Difference
        ASSERT_EQ(f->GetPCData()->mCOperatorType.mValue, 1u);
        const std::string again = mDir.File("Example/Again.rkv");
        ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(wxString::FromUTF8(again)));
        EXPECT_EQ(SavedKeys(TempDataDir::ReadFile(again), group, "x"), keyed) << "the operator change keyed the pose";
        EXPECT_EQ(panelinput::FieldText(panel, s).ToStdString(), "8");
        // Undo of the operator change: the panel still shows the keyed 8 of this frame.
        Post(6023);  // Edit > Undo
        EXPECT_EQ(f->GetPCData()->mCOperatorType.mValue, 0u);
        EXPECT_EQ(panelinput::FieldText(panel, s).ToStdString(), "8");
        EXPECT_EQ(sx.GetKeyNumber(), 2);

        // One frame back the field shows that frame's value; a value typed into S y (not yet
        // committed) stays while the frame changes.
        auto* sy = dynamic_cast<wxTextCtrl*>(panel->GetPCwxWindow(s + 1));
        ASSERT_NE(sy, nullptr);
        sy->ChangeValue("4");
        PressPlayRow(2);
        ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, last - 1);
        double shown = 0;
        ASSERT_TRUE(panelinput::FieldText(panel, s).ToCDouble(&shown)) << panelinput::FieldText(panel, s);
        const double between = sx.GetInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false);
        EXPECT_GT(between, 1.0);
        EXPECT_LT(between, 8.0);
        EXPECT_NEAR(shown, between, 1e-5);
        EXPECT_EQ(sy->GetValue().ToStdString(), "4") << "a frame change replaced the value being typed";
        sy->ChangeValue("1");  // as shown: nothing typed
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The wedge's rows follow the region type after every restore of a Boolean filter: after Delete
// and Undo, after Copy, Paste and Up (the pasted copy and the one it passes), for a box (hidden)
// and for a wedge (shown), while the rows every region has stay shown.
TEST_F(GuiBooleanWindow, WedgeRowsFollowTheRegionAfterUndoPasteAndUp)
{
    ASSERT_NE(AddBooleanOnExample(), nullptr);
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    auto wedgeShown = [](FilterBase_cls* f) {
        MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
        int shown = 0;
        for (const char* row : {"R min/max", "Theta", "Phi"}) {
            const int item = Item(panel, row);
            EXPECT_GT(item, 0) << row;
            for (int k = 0; k < 2; ++k)
                shown += Shown(panel, item + k);
        }
        EXPECT_TRUE(Shown(panel, Item(panel, "Border")));
        return shown;
    };
    for (unsigned region : {0u, 4u}) {
        SCOPED_TRACE(region == 0 ? "box" : "wedge");
        const int want = region == 4 ? 6 : 0;
        FilterBase_cls* f = ctrl->GetPCBase(0);
        auto* gui = dynamic_cast<FilterBooleanGUI_cls*>(f->mpCGUI);
        ASSERT_NE(gui, nullptr);
        Choose(gui->mpCPanel, gui->miRegionType, region);
        ASSERT_EQ(static_cast<FilterBoolean_cls*>(f)->GetPCData()->mCRegionType.mValue, region);
        EXPECT_EQ(wedgeShown(f), want);

        mMain->SelectFilter(f, true);
        Post(MenuCommandId::FilterDelete);
        ASSERT_EQ(ctrl->GetCount(), 0);
        Post(MenuCommandId::Undo);
        ASSERT_EQ(ctrl->GetCount(), 1);
        f = ctrl->GetPCBase(0);
        EXPECT_EQ(static_cast<FilterBoolean_cls*>(f)->GetPCData()->mCRegionType.mValue, region);
        EXPECT_EQ(wedgeShown(f), want) << "after Delete and Undo";

        mMain->SelectFilter(f, true);
        Post(MenuCommandId::FilterCopy);
        Post(MenuCommandId::FilterPaste);
        ASSERT_EQ(ctrl->GetCount(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(wedgeShown(ctrl->GetPCBase(i)), want) << "after Paste, filter " << i;
        FilterBase_cls* copy = ctrl->GetPCBase(1);
        mMain->SelectFilter(copy, true);
        Post(MenuCommandId::FilterUp);
        ASSERT_EQ(ctrl->GetCount(), 2);
        EXPECT_EQ(ctrl->GetPCBase(0)->GetPCData()->GetName(), copy->GetPCData()->GetName()) << "the copy moved up";
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(wedgeShown(ctrl->GetPCBase(i)), want) << "after Up, filter " << i;
        // One filter goes on to the next region.
        mMain->SelectFilter(ctrl->GetPCBase(0), true);
        Post(MenuCommandId::FilterDelete);
        ASSERT_EQ(ctrl->GetCount(), 1);
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}
