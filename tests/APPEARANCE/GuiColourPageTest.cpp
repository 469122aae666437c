// The colour-curve page and the expression editors of the attribute and draw-option panels in the
// real main window under Xvfb, with the example project dropped on it: a curve linked by a click
// on an attribute panel's colour button, a committed G value that keys G alone as one undo step,
// each "Editor" button opening its own editor once, the page's controls after a project is
// opened again, and the script editor behind the alpha and classification expressions.
#include "WxTestSupport.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/ClassProvider.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/ColorCurvePanel.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APPEARANCE/GraphEditorGUI.h"
#include "APPEARANCE/GraphPanel.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "RecordingMsgBox.h"
#include "MainWindowHarness.h"
#include "PanelInput.h"
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <vector>
#include <wx/richtext/richtextctrl.h>
#include <wx/timer.h>

namespace {

// Answers every modal script editor that opens while it lives: records its caption and text,
// then writes the answer text and confirms (or cancels without one).
class EditorAnswerer {
public:
    explicit EditorAnswerer(wxString answer = wxString(), bool ok = false) : mAnswer(answer), mOk(ok)
    {
        mTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* d = dynamic_cast<TextEntryDialogEX_cls*>(w);
                auto* other = dynamic_cast<wxDialog*>(w);
                if (!d && other && other->IsModal()) {
                    ++others;  // not the script editor: closed unanswered
                    other->EndModal(wxID_CANCEL);
                    continue;
                }
                if (!d || !d->IsModal() || mSeen.count(d))
                    continue;
                mSeen.insert(d);
                captions.push_back(d->GetTitle());
                texts.push_back(d->GetValue());
                if (mOk)
                    d->GetPCRichText()->SetValue(mAnswer);
                wxCommandEvent e(wxEVT_BUTTON, mOk ? 6543 : 6544);
                d->GetEventHandler()->AddPendingEvent(e);
            }
        });
        mTimer.Start(20);
    }
    std::vector<wxString> captions, texts;
    int others = 0;

private:
    wxString mAnswer;
    bool mOk;
    wxTimer mTimer;
    std::set<wxWindow*> mSeen;
};

class GuiColourPage : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"ICONS", false}, {"GL", false}, {"Example", true}}, "test_appearance"));
        wxInitAllImageHandlers();
        StartMain();
        DropProject();
        ASSERT_NE(Seq(), nullptr);
        GCUndoList.Clear();
    }
    void TearDown() override { End(); }
    void DropProject()
    {
        wxString* list = new wxString[1];  // the event owns the list
        list[0] = wxString::FromUTF8(mDir.File("Example/Disc.rkv"));
        wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, list);
        mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(drop);
        Pump();
    }
    PDataSequence_cls* Seq() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(); }
    GLAttribute_cls* Type0() { return Seq()->GetPPCGLAttribute()[0]; }
    // A left click on a colour button at x: the toggle area (x < 20) or the gradient.
    void ClickButton(ColorCurveBtn_cls* button, int x)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.m_x = x;
        down.m_y = 5;
        down.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.m_x = x;
        up.m_y = 5;
        up.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(up);
        Pump();
    }
    // Type 0's colour curve switched on from its button, which links it to the colour page.
    ColorCurvePanel_cls* LinkTypeColour()
    {
        GLAttributeGUI_cls* gui = Type0()->mpCGUI;
        EXPECT_NE(gui, nullptr);
        if (!gui)
            return nullptr;
        ColorCurveBtn_cls* button = gui->mpCButton[GLAttribute_cls::CURVE_COL];
        ClickButton(button, 5);
        EXPECT_TRUE(Type0()->GetColorCurve(GLAttribute_cls::CURVE_COL)->IsUse());
        GraphEditorGUI_cls* editor = GCClassProvider.GetPCGraphEditorDialogCtrl()->GetPCGUI();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        EXPECT_EQ(mMain->mpCColorCurveCtrl->GetPCColorCurveLinked(), Type0()->GetColorCurve(0));
        return editor->mpCColorPage;
    }
    static void Pick(MultiInputPanel_cls* p, int index, int value) { panelinput::Choose(p, index, unsigned(value), nullptr); }
    void PressButton(MultiInputPanel_cls* p, int index) { panelinput::Press(p, index, [this] { Pump(); }); }
    static void PressEnter(wxWindow* w)
    {
        wxKeyEvent e(wxEVT_CHAR);
        e.m_keyCode = WXK_RETURN;
        e.SetId(w->GetId());
        e.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(e);
    }

    RecordingMsgBox mBoxes;
};

}  // namespace

// A value committed in one component's field keys that component alone, as one undo step, and the
// slider of another row keys its own component; each "Editor" button opens its own editor once.
TEST_F(GuiColourPage, OneEditIsOneKeyOfItsComponentAndOneEditorPerClick)
{
    ColorCurvePanel_cls* page = LinkTypeColour();
    ASSERT_NE(page, nullptr);
    ColorCurve_cls* curve = Type0()->GetColorCurve(GLAttribute_cls::CURVE_COL);
    page->GetPCGraphPanel()->SetGuide(0.5);  // between the curve's keys
    int keys[4];
    for (int c = 0; c < 4; ++c)
        keys[c] = curve->GetKeyCount(c);
    GCUndoList.Clear();

    auto* g = static_cast<AtofTextCtrl_cls*>(page->mpCColor->GetPCwxWindow(page->maiColorRow[1] + 1));
    g->ChangeValue("0.25");
    PressEnter(g);
    Pump();
    EXPECT_EQ(curve->GetKeyCount(1), keys[1] + 1) << "a key in G";
    for (int c : {0, 2, 3})
        EXPECT_EQ(curve->GetKeyCount(c), keys[c]) << "no key in component " << c;
    float rgba[4];
    curve->GetColor4fNormal(rgba, page->mfPosition);  // the key sits at the guide time
    EXPECT_NEAR(rgba[1], 0.25f, 1e-4);
    EXPECT_EQ(GCUndoList.muPosition, 1u) << "one undo step";
    GCUndoList.UndoCurrent();
    EXPECT_EQ(curve->GetKeyCount(1), keys[1]);

    // The B slider moved to 128: a key of B with 128/255.
    auto* slider = dynamic_cast<wxSlider*>(page->mpCColor->GetPCwxWindow(page->maiColorRow[2] + 2));
    ASSERT_NE(slider, nullptr);
    slider->SetValue(128);
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), 128);
    release.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(release);
    Pump();
    EXPECT_EQ(curve->GetKeyCount(2), keys[2] + 1);
    for (int c : {0, 1, 3})
        EXPECT_EQ(curve->GetKeyCount(c), keys[c]) << "no key in component " << c;
    curve->GetColor4fNormal(rgba, page->mfPosition);  // the key sits at the guide time
    EXPECT_NEAR(rgba[2], 128.0f / 255.0f, 1e-3);

    // "Expression" in "Depend on" enables its editor; one click opens the dependence editor once.
    Pick(page->mpCMapping, page->miDependList, 12);
    EXPECT_EQ(curve->GetDependType(), 12);
    EXPECT_TRUE(page->mpCMapping->GetPCwxWindow(page->miItemDependEditor)->IsEnabled());
    {
        EditorAnswerer answer;
        PressButton(page->mpCMapping, page->miItemDependEditor);
        ASSERT_EQ(answer.texts.size(), 1u) << "one editor per click";
        EXPECT_EQ(answer.texts[0], "return value1");
    }
    Pick(page->mpCMapping, page->miItemScaleType, 1);
    {
        EditorAnswerer answer;
        PressButton(page->mpCMapping, page->miItemScaleEditor);
        ASSERT_EQ(answer.texts.size(), 1u) << "one editor per click";
        EXPECT_EQ(answer.texts[0], "return 0, 1");
    }
}

// Opening the project again reads the linked curve's dependence back ("VALUE1"): the page's
// dependence editor follows it.
TEST_F(GuiColourPage, ReopenedProjectLeavesTheDependenceEditorAsItsDependenceSays)
{
    ColorCurvePanel_cls* page = LinkTypeColour();
    ASSERT_NE(page, nullptr);
    Pick(page->mpCMapping, page->miDependList, 12);
    EXPECT_TRUE(page->mpCMapping->GetPCwxWindow(page->miItemDependEditor)->IsEnabled());
    DropProject();
    ColorCurve_cls* linked = mMain->mpCColorCurveCtrl->GetPCColorCurveLinked();
    const int depend = linked ? linked->GetDependType() : 0;
    EXPECT_EQ(depend, 0);
    EXPECT_FALSE(page->mpCMapping->GetPCwxWindow(page->miItemDependEditor)->IsEnabled());
    auto* list = static_cast<AtoiComboCtrl_cls*>(page->mpCMapping->GetPCwxWindow(page->miDependList));
    EXPECT_EQ(list->GetSelection(), depend);
}

// The alpha and classification expressions are written in the script editor, opened from the
// "Editor" buttons of the attribute and draw-option panels; OK stores the text as one undo step.
TEST_F(GuiColourPage, AlphaAndClassificationExpressionsOpenTheScriptEditor)
{
    GLAttributeGUI_cls* gui = Type0()->mpCGUI;
    ASSERT_NE(gui, nullptr);
    Pick(gui->mpCPanel, gui->miAlphaType, 2);
    ASSERT_EQ(Type0()->GetAlphaType(), 2);
    GCUndoList.Clear();
    {
        EditorAnswerer answer("return alpha * 0.5  \n", true);
        PressButton(gui->mpCPanel, gui->miEditor);
        EXPECT_EQ(answer.others, 0);
        ASSERT_EQ(answer.texts.size(), 1u);
        EXPECT_EQ(answer.captions[0], "Expression Editor");
        EXPECT_EQ(answer.texts[0], "return alpha");
    }
    EXPECT_EQ(Type0()->mCExpAlpha.mStr, "return alpha * 0.5");
    EXPECT_EQ(GCUndoList.muPosition, 1u);

    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->mpCGUI, nullptr);
    DrawOptionGUI_cls* panel = options->mpCGUI;
    Pick(panel->mpCPanel, panel->miEditor - 1, 2);
    ASSERT_EQ(options->GetClassify(), 2);
    {
        EditorAnswerer answer("return type", true);
        PressButton(panel->mpCPanel, panel->miEditor);
        EXPECT_EQ(answer.others, 0);
        ASSERT_EQ(answer.texts.size(), 1u);
        EXPECT_EQ(answer.texts[0], "return 0");
    }
    EXPECT_EQ(options->mCClassifyExpression.mStr, "return type");
}
