// The two halves of the real main window under Xvfb with the example project open: the side
// column's fold buttons and the filter notebook that takes the room they leave, the redraw and
// re-bake requests with the views' tool rows, the sash that ends a pending time-line resize, and
// a group header's input button with its editor.
#include "APP/BtmHalfPanel.h"
#include "APP/FilterPanelPain.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "BASE/UndoManager.h"
#include "MainWindowHarness.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/ParametersPanel.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/CameraPath.h"
#include "ScriptEditorAnswer.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/ControlsEX.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

namespace MC = MenuCommandId;

namespace {
class GuiMainWindowPanels : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", true}, {"ICONS", true}}));
        wxInitAllImageHandlers();
        StartMain();
        mFrame = mMain->mpCFrameMain;
        ASSERT_NE(mFrame, nullptr);
        mFrame->SetSize(1400, 1000);
        mFrame->Show();
        Pump();
        mFrame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        Pump();
        GCUndoList.Clear();
    }
    void TearDown() override { End(); }

    // A press and release on a bitmap button (it hands the click to its parent afterwards).
    void Click(wxWindow* w)
    {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.m_x = e.m_y = 3;
            e.m_leftDown = type == wxEVT_LEFT_DOWN;
            e.SetId(w->GetId());
            e.SetEventObject(w);
            w->GetEventHandler()->ProcessEvent(e);
        }
    }
    ParamGUICtrl_cls* Area() { return mFrame->mpCBtmHalf->mpCParamGUICtrl; }

    FrameMain_cls* mFrame = nullptr;
};
}  // namespace

// Folding the attribute notebook hides it and gives its room to the filter notebook, which then
// reaches down to the foot of the views; unfolding brings both back. The filter pages are made
// taller than the room by adding filters through the menu.
TEST_F(GuiMainWindowPanels, FoldButtonsGiveTheUpperNotebooksRoomToTheFilterNotebook)
{
    TopHalfPanel_cls* top = mFrame->mpCTopHalfPanel;
    ASSERT_NE(top->mpCFoldAttrib, nullptr);
    ASSERT_NE(top->mpCFoldOption, nullptr);
    mFrame->mpCSplitter->SetSashPosition(820);
    // A filter page taller than the column, as a long filter list makes it.
    auto* page = new wxPanel(top->mpCFilterPanel[0]);
    page->SetMinSize(wxSize(100, 2000));
    top->mpCFilterPanel[0]->mpSizer->Add(page, 0, wxEXPAND);
    Post(MC::RelayoutFilters);
    const int views = top->mpCSplitterOuter->GetSize().y;
    const int attrib = top->mpCNotebookAttrib->GetSize().y;
    const int option = top->mpCNotebookOption->GetSize().y;
    auto bottom = [&] { return top->mpCNotebookFilter->GetRect().GetBottom() + 1; };
    auto height = [&] { return top->mpCNotebookFilter->GetSize().y; };
    // Shown, each upper notebook takes its fold button and its height; what is left (at least
    // the tabs' 60 pixels) is the filter notebook's, down to the foot of the views.
    const int before = height();
    EXPECT_EQ(before, std::max(views - 24 - attrib - option, 60));
    if (views - 24 - attrib - option > 60)
        EXPECT_EQ(bottom(), views);

    Click(top->mpCFoldAttrib);
    Pump();
    EXPECT_EQ(top->mpCFoldAttrib->GetStatus(), 1u);
    EXPECT_FALSE(top->mpCNotebookAttrib->IsShown());
    EXPECT_TRUE(top->mpCNotebookOption->IsShown());
    EXPECT_EQ(height(), std::max(views - 24 - option, 60));
    EXPECT_EQ(bottom(), views) << "the filter notebook ends at the foot of the views";

    Click(top->mpCFoldOption);
    Pump();
    EXPECT_FALSE(top->mpCNotebookOption->IsShown());
    EXPECT_EQ(height(), views - 24);

    Click(top->mpCFoldAttrib);
    Click(top->mpCFoldOption);
    Pump();
    EXPECT_TRUE(top->mpCNotebookAttrib->IsShown());
    EXPECT_TRUE(top->mpCNotebookOption->IsShown());
    EXPECT_EQ(height(), before);

    // Without tall pages the notebook is no taller than its tabs need, folded or not.
    page->Destroy();
    Post(MC::RelayoutFilters);
    const int empty = height();
    EXPECT_LT(empty, before);
    Click(top->mpCFoldAttrib);
    Pump();
    EXPECT_EQ(height(), empty);
}

// A redraw request brings the shown views' tool rows in line with their switches (a project read
// turns view 0's items off); a re-bake request marks only the shown views for re-composition
// and passes on to a redraw.
TEST_F(GuiMainWindowPanels, RedrawUpdatesTheShownToolRowsAndRebakeMarksOnlyShownViews)
{
    TopHalfPanel_cls* top = mFrame->mpCTopHalfPanel;
    GLCanvasCtrl_cls* row = top->mpCGLCanvasCtrl[0];
    MainGLCanvas_cls* view = top->GetCanvas(0);
    ASSERT_TRUE(view->mCShowItems.mValue);
    // Items switched off and saved; switched on again; the saved project read back.
    Click(row->mpCToggle[2]);
    Pump();
    ASSERT_FALSE(view->mCShowItems.mValue);
    ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(mDir.File("noitems.rkv")), true));
    Click(row->mpCToggle[2]);
    Pump();
    ASSERT_TRUE(view->mCShowItems.mValue);
    ASSERT_EQ(row->mpCToggle[2]->GetStatus(), 0u);
    mFrame->OpenProject(wxString::FromUTF8(mDir.File("noitems.rkv")));
    Pump();
    EXPECT_FALSE(view->mCShowItems.mValue);
    EXPECT_EQ(row->mpCToggle[2]->GetStatus(), 1u) << "the tool row shows what the project says";

    for (int i = 0; i < 4; ++i)
        top->GetCanvas(i)->mbRequestRebakeOnly = false;
    Post(MC::RedrawViews);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(top->GetCanvas(i)->mbRequestRebakeOnly) << i;
    Post(MC::RebakeViews);
    EXPECT_TRUE(view->mbRequestRebakeOnly) << "view 0 is shown";
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(top->GetCanvas(i)->mbRequestRebakeOnly) << "hidden view " << i;
}

// Folding a group freezes the time line until its resize request is served; a sash move in
// between serves it at once: the panel thaws at its old scroll position.
TEST_F(GuiMainWindowPanels, SashMoveEndsAPendingTimeLineResize)
{
    ParamGroupGUI_cls* header = mMain->mpCCameraPathGroup->mpCParamGroupGUI;
    ASSERT_NE(header, nullptr);
    Click(header->mpCOpen);
    // The button's press and release reach the header; the resize request waits in the main window.
    for (int i = 0; i < 2; ++i)
        header->GetEventHandler()->ProcessPendingEvents();
    ASSERT_TRUE(mMain->mpCCameraPathGroup->IsFolded());
    ASSERT_TRUE(Area()->IsFrozen());
    wxSplitterEvent sash(wxEVT_SPLITTER_SASH_POS_CHANGED, mFrame->mpCSplitter);
    sash.SetSashPosition(mFrame->mpCSplitter->GetSashPosition() - 20);
    mFrame->mpCSplitter->GetEventHandler()->ProcessEvent(sash);
    EXPECT_FALSE(Area()->IsFrozen());
    EXPECT_EQ(Area()->mPendingScrollY, -1);
    Pump();
    EXPECT_FALSE(Area()->IsFrozen());
}

// The input button of a group with an expression opens the expression editor on the group's
// text; OK stores the edited text (trailing blanks removed) as one undoable change.
TEST_F(GuiMainWindowPanels, InputButtonOpensTheExpressionEditor)
{
    ParamGroup_cls* translate = mMain->mpCCameraPath->translateGroup;
    ParamGroupGUI_cls* header = translate->mpCParamGroupGUI;
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->mpCInput, nullptr);
    Click(header->mpCExpression);
    Pump();
    ASSERT_TRUE(translate->mCExpression.mValue);
    ASSERT_TRUE(header->mpCInput->IsShown());
    const wxString old = translate->mCStrExpression.mStr;
    GCUndoList.Clear();
    wxString caption, prompt;
    Click(header->mpCInput);  // the header opens the editor when it serves the click
    AnswerNextScriptEditor(
        [&](TextEntryDialogEX_cls& d) {
            caption = d.GetTitle();
            for (wxWindow* child : d.GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child))
                    prompt += text->GetLabel() + "\n";
        },
        true, "return x+1,y,z  \n");
    Pump();
    EXPECT_EQ(caption, "Expression Editor");
    EXPECT_NE(prompt.Find("x,y,z = original values"), wxNOT_FOUND) << prompt;
    EXPECT_EQ(translate->mCStrExpression.mStr, "return x+1,y,z");
    Post(MC::Undo);
    EXPECT_EQ(translate->mCStrExpression.mStr, old);
}
