// The filter framework in the real main window: the Filter menu adds panels with their header and
// placement rows in the right page, undo, up and down, cut and paste, a placement edit keyed on the
// time line under the filter's own name, and picks of the filters' gizmos in a view.
#include "APP/FilterPanelPain.h"
#include "APP/TopHalfPanel.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypes.h"
#include "PanelInput.h"
#include "MainWindowHarness.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "RecordingMsgBox.h"
#include "APP/BtmHalfPanel.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include <GL/glu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace {
class GuiFilterWindow : public ::testing::Test, public MainWindowHarness, public panelinput::Steps<GuiFilterWindow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}, "test_filter"));
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
    }
    FilterCtrl_cls* Ctrl(int c) { return mMain->mpCFilterCtrl[c]; }
    MultiInputPanel_cls* Panel(FilterBase_cls* f) { return f->mpCGUI ? f->mpCGUI->mpCPanel : nullptr; }
    // The position of the panel's window in its pane's sizer.
    int SizerIndex(FilterCtrl_cls* ctrl, FilterBase_cls* f)
    {
        wxSizer* s = ctrl->mpCPane->GetSizer();
        for (size_t i = 0; i < s->GetItemCount(); ++i)
            if (s->GetItem(i)->GetWindow() == Panel(f))
                return static_cast<int>(i);
        return -1;
    }
    RecordingMsgBox mBoxes;
};
}  // namespace

// Each Filter menu entry adds a panel named after its type in its own page, with the fold button,
// the valid box and, for placed types, the rows the type shows; one undo removes it again.
TEST_F(GuiFilterWindow, MenuEntriesAddNamedPanelsWithHeaderAndRows)
{
    struct Case {
        int id, type, category;
        const char* name;
        int rows;
    };
    const Case cases[] = {{6094, 0, 0, "Boolean00", 3},  {6095, 1, 2, "DataBox00", 3},   {6096, 2, 1, "Object00", 3},
                          {6097, 3, 1, "Grid00", 0},     {6098, 4, 1, "Text00", 3},      {6099, 5, 2, "Fog00", 0},
                          {6100, 6, 0, "Filtering00", 0}, {6101, 10, 0, "Periodic00", 2}, {6102, 11, 0, "Box Culling00", 1},
                          {6103, 12, 2, "Analytics00", 0}, {6104, 13, 1, "Locus00", 3},  {6105, 14, 0, "Info00", 0},
                          {6106, 7, 2, "CopyBox00", 0},  {6107, 8, 1, "Stick00", 0},     {6108, 9, 2, "BG00", 1}};
    TopHalfPanel_cls* top = mMain->mpCFrameMain->mpCTopHalfPanel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterCtrl_cls* ctrl = Ctrl(c.category);
        const int before = ctrl->GetCount();
        Post(c.id);
        ASSERT_EQ(ctrl->GetCount(), before + 1);
        FilterBase_cls* f = ctrl->GetPCBase(before);
        EXPECT_EQ(f->GetType(), c.type);
        EXPECT_EQ(f->GetPCData()->GetName(), c.name);
        MultiInputPanel_cls* panel = Panel(f);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetParent(), top->mpCFilterPanel[c.category]);
        EXPECT_EQ(SizerIndex(ctrl, f), before);
        EXPECT_EQ(panel->GetPCwxWindow(1)->GetId(), FilterGUI_cls::kFoldButtonId);
        EXPECT_EQ(static_cast<wxStaticText*>(panel->GetPCwxWindow(2))->GetLabel(), c.name);
        EXPECT_NE(dynamic_cast<wxCheckBox*>(panel->GetPCwxWindow(3)), nullptr);
        int rows = 0;
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (panel->GetItem(static_cast<int>(i))->muType == ITEM_STATIC_TEXT) {
                const wxString l = panel->GetItem(static_cast<int>(i))->mstrLabel;
                rows += l == "T" || l == "R" || l == "S";
            }
        EXPECT_EQ(rows, c.rows);
        // Placed filters list their root group on the time line.
        ParamGUICtrl_cls* timeLine = mMain->mpCFrameMain->mpCBtmHalf->mpCParamGUICtrl;
        EXPECT_EQ(timeLine->IsListed(f->GetPCData()->rootGroup), f->GetPCData()->HasPlacement());
        EXPECT_EQ(mMain->GetPCSelectedFilter(), f);
        EXPECT_EQ(panel->GetBackgroundColour(), f->mCColor[1]);
    }
    // Undo (the Edit menu's entry) takes the last addition away, panel and row included.
    FilterBase_cls* bg = Ctrl(2)->GetPCBase(Ctrl(2)->GetCount() - 1);
    ParamGroup_cls* root = bg->GetPCData()->rootGroup;
    ParamGUICtrl_cls* timeLine = mMain->mpCFrameMain->mpCBtmHalf->mpCParamGUICtrl;
    ASSERT_TRUE(timeLine->IsListed(root));
    const size_t panes = Ctrl(2)->mpCPane->GetSizer()->GetItemCount();
    Post(6023);
    EXPECT_EQ(Ctrl(2)->mpCPane->GetSizer()->GetItemCount(), panes - 1);
    EXPECT_EQ(Ctrl(2)->GetPCBase(Ctrl(2)->GetCount() - 1)->GetType(), 7);
    EXPECT_EQ(timeLine->mvGroups.size(), std::count_if(timeLine->mvGroups.begin(), timeLine->mvGroups.end(),
                                                        [&](ParamGroup_cls* g) { return g != root; }));
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Up and Down move the selected panel and its list entry; Cut then Paste gives the next free name.
TEST_F(GuiFilterWindow, UpDownCutAndPasteThroughTheMenus)
{
    FilterCtrl_cls* ctrl = Ctrl(0);
    Post(6094);
    Post(6094);
    Post(6094);
    ASSERT_EQ(ctrl->GetCount(), 3);
    FilterBase_cls* last = ctrl->GetPCBase(2);
    EXPECT_EQ(last->GetPCData()->GetName(), "Boolean02");
    Post(6110);  // Up
    EXPECT_EQ(ctrl->GetPCBase(1), last);
    EXPECT_EQ(SizerIndex(ctrl, last), 1);
    Post(6110);
    Post(6110);  // already first: nothing
    EXPECT_EQ(ctrl->GetPCBase(0), last);
    EXPECT_EQ(SizerIndex(ctrl, last), 0);
    Post(6111);  // Down
    EXPECT_EQ(SizerIndex(ctrl, last), 1);
    Post(6023);  // undo the move down
    EXPECT_EQ(ctrl->GetPCBase(0), last);
    EXPECT_EQ(SizerIndex(ctrl, last), 0);

    // Select Boolean01 by a click on its panel, then Cut (Edit menu) and Paste.
    FilterBase_cls* middle = ctrl->GetPCFilter("Boolean01");
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetId(Panel(middle)->GetId());
    click.SetEventObject(Panel(middle));
    Panel(middle)->GetEventHandler()->ProcessEvent(click);
    Pump();
    EXPECT_EQ(mMain->GetPCSelectedFilter(), middle);
    EXPECT_EQ(Panel(middle)->GetBackgroundColour(), middle->mCColor[1]);
    Post(6029);  // Cut
    ASSERT_EQ(ctrl->GetCount(), 2);
    EXPECT_EQ(ctrl->GetPCFilter("Boolean01"), nullptr);
    Post(6028);  // Paste
    ASSERT_EQ(ctrl->GetCount(), 3);
    EXPECT_EQ(ctrl->GetPCBase(2)->GetPCData()->GetName(), "Boolean01");
    Post(6028);
    ASSERT_EQ(ctrl->GetCount(), 4);
    EXPECT_EQ(ctrl->GetPCBase(3)->GetPCData()->GetName(), "Boolean03");
    EXPECT_EQ(SizerIndex(ctrl, ctrl->GetPCBase(3)), 3);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// An edit in a T row keys "<name> Translate" on the time line; undoing the second filter's key
// leaves the first filter's key alone; folding stores the panel state.
TEST_F(GuiFilterWindow, PlacementEditsKeyTheRightFilter)
{
    FilterCtrl_cls* ctrl = Ctrl(0);
    Post(6094);
    Post(6094);
    FilterBase_cls* a = ctrl->GetPCBase(0);
    FilterBase_cls* b = ctrl->GetPCBase(1);
    auto tx = [](FilterBase_cls* f) {
        MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (panel->GetItem(static_cast<int>(i))->muType == ITEM_STATIC_TEXT &&
                panel->GetItem(static_cast<int>(i))->mstrLabel == "T")
                return static_cast<int>(i) + 1;
        return -1;
    };
    ASSERT_GT(tx(a), 0);
    Type(Panel(a), tx(a), "2.5");
    Parameters_cls* ax = mMain->GetPCParamFromID("Boolean00 Translate x");
    ASSERT_EQ(ax, &a->GetPCData()->translateGroup->mvCParam[0]);
    EXPECT_DOUBLE_EQ(ax->mvKey[0].mValue, 2.5);
    Type(Panel(b), tx(b), "7");
    Parameters_cls* bx = &b->GetPCData()->translateGroup->mvCParam[0];
    EXPECT_DOUBLE_EQ(bx->mvKey[0].mValue, 7.0);
    Post(6023);  // undo Boolean01's key
    EXPECT_DOUBLE_EQ(bx->mvKey[0].mValue, 0.0);
    EXPECT_DOUBLE_EQ(ax->mvKey[0].mValue, 2.5);
    Post(6024);
    EXPECT_DOUBLE_EQ(bx->mvKey[0].mValue, 7.0);

    // The fold button folds the panel and the setting follows.
    BitmapPanel_cls* fold = a->mpCGUI->mpCFoldButton;
    wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
    down.SetEventObject(fold);
    up.SetEventObject(fold);
    fold->GetEventHandler()->ProcessEvent(down);
    fold->GetEventHandler()->ProcessEvent(up);
    Pump();
    EXPECT_FALSE(a->GetPCData()->mCFilterGUIOpen.mValue);
    EXPECT_FALSE(Panel(a)->GetPCwxWindow(tx(a))->IsShown());
    // The valid box is a filter value command: undoable by name.
    auto* valid = static_cast<wxCheckBox*>(Panel(b)->GetPCwxWindow(3));
    panelinput::Tick(valid, false, [this] { Pump(); });
    EXPECT_FALSE(b->GetPCData()->IsValid());
    // Delete and undo bring Boolean01 back as a new object; undoing the valid edit still finds it.
    mMain->SelectFilter(b, true);
    Post(6109);
    ASSERT_EQ(ctrl->GetCount(), 1);
    Post(6023);
    ASSERT_EQ(ctrl->GetCount(), 2);
    FilterBase_cls* back = ctrl->GetPCFilter("Boolean01");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->GetPCData()->IsValid());
    Post(6023);
    EXPECT_TRUE(back->GetPCData()->IsValid());
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// With 25 Filtering filters a pick on the 21st gizmo selects the 21st; a World gizmo is pickable and
// its panel takes the selection colour.
TEST_F(GuiFilterWindow, PicksOnGizmosSelectTheirFilters)
{
    FilterCtrl_cls* filtering = Ctrl(0);
    for (int i = 0; i < 25; ++i)
        Post(6094);
    Post(6095);  // DataBox in the World list
    ASSERT_EQ(filtering->GetCount(), 25);
    // A 5 x 5 grid of boxes of size 0.2, 0.5 apart; the data box above them.
    auto place = [](FilterData_cls* d, double x, double y, double z) {
        const double v[3] = {x, y, z}, s[3] = {0.2, 0.2, 0.2};
        d->translateGroup->SetKeyFrame(v, true, -1, -1);
        d->scaleGroup->SetKeyFrame(s, true, -1, -1);
    };
    for (int i = 0; i < 25; ++i)
        place(filtering->GetPCData(i), (i % 5 - 2) * 0.5, (i / 5 - 2) * 0.5, 0);
    FilterData_cls* box = Ctrl(2)->GetPCData(0);
    place(box, 0, 1.4, 0);
    mMain->SelectFilter(nullptr, true);
    MainGLCanvas_cls* v = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    auto at = [&](const double* p) {
        double wx, wy, wz;
        gluProject(p[0], p[1], p[2], model, proj, view, &wx, &wy, &wz);
        return wxPoint(int(wx), view[3] - 1 - int(wy));
    };
    auto pickAt = [&](wxPoint pt) {
        wxMouseEvent press(wxEVT_RIGHT_DOWN);
        press.m_x = pt.x;
        press.m_y = pt.y;
        press.m_rightDown = true;
        press.m_shiftDown = true;
        press.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(press);
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        wxMouseEvent release(wxEVT_RIGHT_UP);
        release.m_x = pt.x;
        release.m_y = pt.y;
        release.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(release);
        Pump();
    };
    // A corner of the 21st box (index 20).
    const double* p = filtering->GetPCData(20)->currentPose.mCPosition.mPos;
    const double corner[3] = {p[0] + 0.1, p[1] + 0.1, p[2] + 0.1};
    const wxPoint c21 = at(corner);
    ASSERT_TRUE(c21.x > 5 && c21.y > 5 && c21.x < view[2] - 5 && c21.y < view[3] - 5) << c21.x << "," << c21.y;
    pickAt(c21);
    EXPECT_EQ(v->miPickedObject, FilterCtrl_cls::GetPickName(0, 20));
    EXPECT_EQ(mMain->GetPCSelectedFilter(), filtering->GetPCBase(20));

    const double* q = box->currentPose.mCPosition.mPos;
    const double boxCorner[3] = {q[0] + 0.1, q[1] - 0.1, q[2] + 0.1};
    const wxPoint cb = at(boxCorner);
    ASSERT_TRUE(cb.x > 5 && cb.y > 5 && cb.x < view[2] - 5 && cb.y < view[3] - 5) << cb.x << "," << cb.y;
    pickAt(cb);
    FilterBase_cls* dataBox = Ctrl(2)->GetPCBase(0);
    EXPECT_EQ(mMain->GetPCSelectedFilter(), dataBox);
    EXPECT_EQ(Panel(dataBox)->GetBackgroundColour(), dataBox->mCColor[1]);
    EXPECT_EQ(Panel(filtering->GetPCBase(20))->GetBackgroundColour(), filtering->GetPCBase(20)->mCColor[0]);
}
