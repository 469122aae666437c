// The two halves of the real main window under Xvfb with the example project open: the side
// column's fold buttons and the filter notebook that takes the room they leave, the redraw and
// re-bake requests with the views' tool rows, the sash that ends a pending time-line resize, and
// a group header's input button with its editor; picture buttons clicked behind a queued refresh;
// output runs (image sequence, data export) carried by playback and ended by its stop request;
// re-bake requests that compose the views' last drawing again only while it still shows the scene.
#include "ChildProcess.h"
#include "APP/BtmHalfPanel.h"
#include "APP/ClassProvider.h"
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APPEARANCE/GraphEditorGUI.h"
#include "APPEARANCE/GraphEditorPanel.h"
#include "APP/FilterPanelPain.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "BASE/UndoManager.h"
#include "DATAIO/DataExporter.h"
#include "RecordingMsgBox.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/ImgSequenceGUI.h"
#include "VIEW/StereoGram.h"
#include "MainWindowHarness.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/ParametersPanel.h"
#include "PARAM/TimeCtrl.h"
#include "PARAM/TimeCtrlGUIBox.h"
#include "SCENE/CameraPath.h"
#include "ScriptEditorAnswer.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/ControlsEX.h"
#include "PaintWait.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

namespace MC = MenuCommandId;

namespace {
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every stop request (6083) that reaches the main window, with its integer (1: the clock's own
// report that playback has stopped).
class StopRequestRecorder : public wxEventFilter {
public:
    StopRequestRecorder() { wxEvtHandler::AddFilter(this); }
    ~StopRequestRecorder() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& e) override
    {
        if (e.GetEventType() == wxEVT_MENU && e.GetId() == MenuCommandId::StopPlayback)
            mInts.push_back(static_cast<wxCommandEvent&>(e).GetInt());
        return Event_Skip;
    }
    std::vector<int> mInts;
};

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
    // Serves events until running() turns false (bounded by time: the machine may be busy);
    // tells whether playback was seen running meanwhile.
    bool RunWhile(const std::function<bool()>& running)
    {
        bool played = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (running() && std::chrono::steady_clock::now() < until) {
            played = played || mMain->mpCTimeCtrl->mbPlaying;
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            mLoop->YieldFor(wxEVT_CATEGORY_ALL);
        }
        return played;
    }

    FrameMain_cls* mFrame = nullptr;
    RecordingMsgBox mBoxes;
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
    if (views - 24 - attrib - option > 60) {
        EXPECT_EQ(bottom(), views);
    }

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
    // The request lasts until the view's next paint: looked at before it.
    wxQueueEvent(mFrame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MC::RebakeViews));
    wxTheApp->ProcessPendingEvents();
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
    ASSERT_TRUE(PumpUntil([&] { return translate->mCExpression.mValue; })) << "the click did not turn the expression on";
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

// A click on a group header's flag button toggles the group's flag even when a time-line refresh
// was queued before it (the open's snapshot read, a played step queue one): the refresh sets the
// buttons back to the flags before the header serves the click, which then still toggles its flag
// once, and the button shows the new state.
TEST_F(GuiMainWindowPanels, HeaderButtonsToggleTheirFlagBehindAQueuedRefresh)
{
    ParamGroup_cls* translate = mMain->mpCCameraPath->translateGroup;
    ParamGroupGUI_cls* header = translate->mpCParamGroupGUI;
    ASSERT_NE(header, nullptr);
    const struct {
        const char* what;
        BitmapPanel_cls* button;
        bool* flag;
        unsigned (*shown)(bool);  // the button's state for a flag
    } buttons[] = {
        {"expression", header->mpCExpression, &translate->mCExpression.mValue, [](bool on) { return on ? 1u : 0u; }},
        {"link", header->mpCLink, &translate->mCLink.mValue, [](bool on) { return on ? 0u : 1u; }},
        {"shy", header->mpCShy, &translate->mCShy.mValue, [](bool on) { return on ? 1u : 0u; }},
    };
    for (const auto& b : buttons) {
        ASSERT_NE(b.button, nullptr) << b.what;
        for (int click = 0; click < 2; ++click) {
            const bool before = *b.flag;
            ASSERT_EQ(b.button->GetStatus(), b.shown(before)) << b.what;
            wxQueueEvent(mFrame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MC::RefreshTimeLine));
            Click(b.button);
            EXPECT_TRUE(PumpUntil([&] { return *b.flag != before; })) << b.what << ": the click was lost";
            Pump();
            EXPECT_NE(*b.flag, before) << b.what << ": toggled back";
            EXPECT_EQ(b.button->GetStatus(), b.shown(*b.flag)) << b.what;
        }
    }
}

// The other picture buttons whose owners keep the state they show (the time line's shy switch,
// a row's time switch, the graph editor's link and time icons, a view's tool-row toggles) toggle
// that state once per click even behind a queued refresh that sets the buttons from it.
TEST_F(GuiMainWindowPanels, PictureButtonsToggleTheirOwnersStateBehindAQueuedRefresh)
{
    ParamGroup_cls* translate = mMain->mpCCameraPath->translateGroup;
    ParamGroupGUI_cls* header = translate->mpCParamGroupGUI;
    ASSERT_NE(header, nullptr);
    if (header->IsFolded()) {
        Click(header->mpCOpen);
        ASSERT_TRUE(PumpUntil([&] { return !header->IsFolded(); }));
    }
    ASSERT_FALSE(translate->mvpCPanel.empty());
    ParametersPanel_cls* row = translate->mvpCPanel[0];
    Parameters_cls* x = &translate->mvCParam[0];
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    GCClassProvider.GetPCGraphEditorCtrl()->LinkParamGroup(translate);
    Post(MC::GraphEditor);
    GraphEditorGUI_cls* editor = GCClassProvider.GetPCGraphEditorDialogCtrl()->GetPCGUI();
    ASSERT_NE(editor, nullptr);
    GraphEditorPanel_cls* graph = editor->mpCGraphPage;
    ASSERT_TRUE(PumpUntil([&] { return graph->IsShownOnScreen(); }));
    GLCanvasCtrl_cls* tools = mFrame->mpCTopHalfPanel->mpCGLCanvasCtrl[0];
    MainGLCanvas_cls* view = mFrame->mpCTopHalfPanel->GetCanvas(0);
    const struct {
        const char* what;
        BitmapPanel_cls* button;
        std::function<bool()> state;
        unsigned onStatus;  // the button's state while the owner's is on (two-state buttons)
        int refresh;
    } buttons[] = {
        {"shy switch", clock->mpCTimeCtrlGUIButtons->mpCKilroy, [&] { return clock->mbHideShy; }, 1, MC::RefreshTimeLine},
        {"row time switch", row->mpCTimeSwitch, [&] { return x->IsTimeDependent(); }, 1, MC::RefreshTimeLine},
        {"graph link", graph->mpCLinkIcon, [&] { return translate->IsLinked(); }, 0, MC::RefreshGraphEditor},
        {"graph time", graph->mpCTimeIcon[0], [&] { return x->IsTimeDependent(); }, 1, MC::RefreshGraphEditor},
        {"message", tools->mpCToggle[0], [&] { return view->mCShowMessage.mValue; }, 0, MC::RedrawViews},
        {"data", tools->mpCToggle[1], [&] { return view->mCShowData.mValue; }, 0, MC::RedrawViews},
        {"items", tools->mpCToggle[2], [&] { return view->mCShowItems.mValue; }, 0, MC::RedrawViews},
        {"grid", tools->mpCToggle[3], [&] { return view->mCShowGrid.mValue; }, 0, MC::RedrawViews},
        {"navigator", tools->mpCToggle[4], [&] { return view->mCShowNavigator.mValue; }, 0, MC::RedrawViews},
    };
    for (const auto& b : buttons) {
        ASSERT_NE(b.button, nullptr) << b.what;
        const auto shown = [&b](bool on) { return on ? b.onStatus : 1u - b.onStatus; };
        for (int click = 0; click < 2; ++click) {
            const bool before = b.state();
            ASSERT_EQ(b.button->GetStatus(), shown(before)) << b.what;
            wxQueueEvent(mFrame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, b.refresh));
            Click(b.button);
            EXPECT_TRUE(PumpUntil([&] { return b.state() != before; })) << b.what << ": the click was lost";
            Pump();
            EXPECT_NE(b.state(), before) << b.what << ": toggled back";
            EXPECT_EQ(b.button->GetStatus(), shown(b.state())) << b.what;
        }
    }
}

// An image sequence started with the sequence window's Render Anim button and a data export
// started with the exporter's request (6088) are carried by playback from the working-area
// start: every played frame is written once, and playback's stop at the area's end reaches the
// main window as its stop request (6083), which ends the run. The export's change of the clock
// (one step per frame, the jump to the start, the play) is one undo step.
TEST_F(GuiMainWindowPanels, OutputRunsRideOnPlaybackAndEndThroughTheStopRequest)
{
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    ASSERT_EQ(clock->miTimeMaxFrame, 7);
    clock->miTimeWorkAreaMin = 1;
    clock->miTimeWorkAreaMax = 4;
    clock->SetFrameNative(6, 0x4006);
    Pump();
    std::filesystem::create_directory(mDir.File("out"));

    Post(MC::SaveImageSequence);
    ImgSequence_cls* seq = ImgSequence_cls::mspCInstance;
    ASSERT_NE(seq, nullptr);
    auto* dialog = static_cast<ImgSequenceGUI_cls*>(seq->mpCDialog);
    ASSERT_NE(dialog, nullptr);
    dialog->mpCPattern->ChangeValue(wxString::FromUTF8(mDir.File("out/img%04d.png")));
    dialog->mpCInitNum->ChangeValue("1");  // the files carry the frame numbers
    dialog->mpCWidth->SetValue(64);
    dialog->mpCHeight->SetValue(48);
    StopRequestRecorder stops;
    wxCommandEvent render(wxEVT_BUTTON, dialog->mpCRenderAnim->GetId());
    render.SetEventObject(dialog->mpCRenderAnim);
    dialog->mpCRenderAnim->GetEventHandler()->ProcessEvent(render);
    ASSERT_TRUE(seq->mbRunning);
    EXPECT_TRUE(RunWhile([&] { return seq->mbRunning; })) << "the frames are played";
    GCImgIO.WaitAll();
    EXPECT_FALSE(seq->mbRunning);
    EXPECT_FALSE(clock->mbPlaying);
    EXPECT_EQ(clock->miFrame, 4) << "playback stopped at the working area's end";
    EXPECT_NE(std::find(stops.mInts.begin(), stops.mInts.end(), 1), stops.mInts.end())
        << "the clock's stop reached the main window";
    for (int f = 1; f <= 4; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "out/img%04d.png", f);
        EXPECT_EQ(testproc::Identify(mDir.File(name)), "PNG 64x48") << name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir.File("out")), {}), 4);
    EXPECT_EQ(dialog->mpCRenderAnim->GetLabel(), "Render Anim");
    MainGLCanvas_cls* view = mFrame->mpCTopHalfPanel->GetCanvas(0);
    EXPECT_FALSE(view->mbImgSeqRunning);

    // The export: two steps per frame before, one during the run; each frame's snapshot is
    // written as it was read.
    clock->SetAnimInterpNative(2);
    clock->SetFrameNative(6, 0x4006);
    Pump();
    DataExporter_cls* exporter = mMain->mpCDataExporter;
    exporter->CopyFromLoader();
    exporter->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/data%04d.dat")), 0, 1);
    exporter->mbRun = true;
    GCUndoList.Clear();
    stops.mInts.clear();
    wxQueueEvent(mFrame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MC::BeginDataExport));
    EXPECT_TRUE(RunWhile([&] { return exporter->mbRun; })) << "the frames are played";
    EXPECT_FALSE(exporter->mbRun);
    EXPECT_FALSE(clock->mbPlaying);
    EXPECT_FALSE(view->mbRequestExportData);
    EXPECT_EQ(clock->miTimeAnimInterp, 1);
    EXPECT_EQ(clock->miFrame, 4);
    EXPECT_NE(std::find(stops.mInts.begin(), stops.mInts.end(), 1), stops.mInts.end());
    ASSERT_EQ(exporter->miFileCounter, 4);
    for (int f = 0; f < 4; ++f) {
        char name[32], source[32];
        std::snprintf(name, sizeof name, "out/data%04d.dat", f);
        std::snprintf(source, sizeof source, "Example/disc_%04d.dat", f + 1);
        const std::string written = FileBytes(mDir.File(name));
        EXPECT_FALSE(written.empty()) << name;
        EXPECT_EQ(written, FileBytes(mDir.File(source))) << name;
    }
    Post(MC::Undo);
    EXPECT_EQ(clock->miTimeAnimInterp, 2) << "one undo step takes the run's clock changes back";
    EXPECT_EQ(clock->miFrame, 6);
}

namespace {
// The bright pixels (particles, not the grey grid) of a view's last picture in the left and right
// halves of its middle rows, and the picture itself; the status and message lines at the top
// and foot are left out.
struct LitPicture {
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    long left = 0, right = 0;
    bool Read(MainGLCanvas_cls* view)
    {
        // picture-wait: the caller waits for the paint its request makes (RunWhile on the paint count).
        if (!ReadLastPaint(view, rgb, w, h))
            return false;
        left = right = 0;
        for (int y = 40; y < h - 40; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &rgb[3 * (size_t(y) * w + x)];
                if (p[0] + p[1] + p[2] > 400)
                    ++(x < w / 2 ? left : right);
            }
        return true;
    }
    // Same middle rows, pixel for pixel.
    bool SameMiddle(const LitPicture& o) const
    {
        if (w != o.w || h != o.h)
            return false;
        const size_t from = 3 * size_t(40) * w, to = 3 * size_t(h - 40) * w;
        return std::equal(rgb.begin() + long(from), rgb.begin() + long(to), o.rgb.begin() + long(from));
    }
};
}  // namespace

// A re-bake request (6033) composes the view's last off-screen drawing again, both eyes of a
// stereo pair, without drawing the scene: what changed without a redraw request does not show
// until a redraw (6032). When the drawing no longer shows the scene now due (another frame, a
// new size) the re-bake draws the scene instead, so it never shows a stale or empty picture.
TEST_F(GuiMainWindowPanels, RebakeComposesTheLastDrawingAgainOnlyWhileItShowsTheScene)
{
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    ASSERT_NE(stereo, nullptr);
    stereo->mCStereogramType.mValue = 1;
    stereo->mCStereogramEye.mValue = 6;  // two eyes side by side
    stereo->mCDualOutput.mValue = 0;
    MainGLCanvas_cls* view = mFrame->mpCTopHalfPanel->GetCanvas(0);
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    auto after = [&](int id) {
        const int before = view->miPaintCount;
        wxQueueEvent(mFrame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, id));
        RunWhile([&] { return view->miPaintCount == before; });
        Pump();
        LitPicture picture;
        EXPECT_TRUE(picture.Read(view));
        return picture;
    };
    const LitPicture full = after(MC::RedrawViews);
    ASSERT_TRUE(view->IsDrawingOffscreen());
    ASSERT_GT(full.left, 50) << "left eye";
    ASSERT_GT(full.right, 50) << "right eye";

    // The particles hidden without a redraw request: the re-bake shows the last drawing, the
    // redraw shows the scene.
    view->mCShowData.mValue = false;
    const LitPicture baked = after(MC::RebakeViews);
    EXPECT_TRUE(baked.SameMiddle(full)) << "both eyes composed again from the last drawing";
    const LitPicture hidden = after(MC::RedrawViews);
    EXPECT_LT(hidden.left + hidden.right, (full.left + full.right) / 10);
    view->mCShowData.mValue = true;
    const LitPicture shown = after(MC::RedrawViews);
    EXPECT_TRUE(shown.SameMiddle(full));

    // The drawing no longer shows the scene due (another frame, then a new size): the re-bake
    // draws the scene, in which the particles are hidden by now.
    clock->SetFrameNative(4, 0x4006);
    RunWhile([&] { return !mMain->IsTheIndexLoaded(4); });
    ASSERT_TRUE(mMain->IsTheIndexLoaded(4));
    clock->SetFrameNative(0, 0x4006);
    ASSERT_TRUE(after(MC::RedrawViews).SameMiddle(full));
    view->mCShowData.mValue = false;
    clock->SetFrameNative(4, 0x4006);
    const LitPicture moved = after(MC::RebakeViews);
    EXPECT_LT(moved.left + moved.right, (full.left + full.right) / 10) << "drawn at the new frame";
    view->mCShowData.mValue = true;
    const LitPicture movedFull = after(MC::RedrawViews);
    EXPECT_GT(movedFull.left, 50);
    EXPECT_GT(movedFull.right, 50);

    view->mCShowData.mValue = false;
    mFrame->mpCSplitter->SetSashPosition(mFrame->mpCSplitter->GetSashPosition() - 60);
    const LitPicture resized = after(MC::RebakeViews);
    EXPECT_NE(resized.h, full.h);
    EXPECT_LT(resized.left + resized.right, (full.left + full.right) / 10) << "drawn at the new size";
    view->mCShowData.mValue = true;
    stereo->mCStereogramType.mValue = 0;
}
