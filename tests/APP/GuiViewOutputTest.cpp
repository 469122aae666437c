// A view's frame as the user gets it from the real main window (under Xvfb): the depth range of
// the frame's own time, the scene time of a snapshot read during its paint, failures of image
// output and of data headers shown as boxes after the paint (and in the message line), and saved
// frames free of the view's on-screen furniture.
#include "ChildProcess.h"
#include "MainWindowHarness.h"
#include "PositionSeries.h"
#include "RecordingMsgBox.h"
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/MenuCommandSink.h"
#include "PARAM/PlayCtrlGUI.h"
#include "WIDGET/ControlsEX.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "VIEW/Exposure.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/ImgSequenceGUI.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/StereoGram.h"
#include "SCENE/CameraPath.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <wx/richtext/richtextctrl.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {
// Boxes as the recording sink keeps them, each with whether a view was painting when it opened.
class PaintAwareBoxes : public RecordingMsgBox {
public:
    void ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption) override
    {
        mInPaint.push_back(GbGLLockDrawing);
        RecordingMsgBox::ShowMessage(parent, message, caption);
    }
    // The start of every sequence run asks the view's own questions (camera link, items shown,
    // skipping, downsizing); these tests keep the view as it is and look only at what follows.
    bool AskYesNo(wxWindow* parent, const wxString& message, const wxString& caption) override
    {
        if (caption == "Save Image Sequence")
            return false;
        return RecordingMsgBox::AskYesNo(parent, message, caption);
    }
    std::vector<bool> mInPaint;
};

class GuiViewOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.Begin({{"GL", false}, {"ICONS", false}}));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        mMain = mHarness.StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
    }
    void TearDown() override { mHarness.End(); }
    void Pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; i += 10) {
            mHarness.Pump();
            wxMilliSleep(5);
        }
    }
    MainGLCanvas_cls* View(int i) { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(i); }
    // One more paint of the view, however busy the machine is.
    void Paint(MainGLCanvas_cls* v)
    {
        ASSERT_TRUE(PaintAndWait(v, [this] { Pump(2); })) << "the view did not paint";
    }
    // The frames of a series loaded through the data loader, type 0 drawn as large points of one
    // colour; waits until the first snapshot is read.
    void LoadSeries(const PositionFrames& frames, const float* colour, float pointSize)
    {
        OpenPositionSeries(mMain, mDir, "s", frames);
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        ASSERT_NE(seq, nullptr);
        GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
        a0->mCPointSize.mValue = pointSize;
        ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
        curve->mCUseColorCurve.mValue = false;
        for (int k = 0; k < 4; ++k)
            curve->mCConstantColor.mValues[k] = colour[k];
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(2); }, [&] { View(0)->RefreshEX(true); }));
    }
    // A point straight ahead of view 0's camera at the given distance.
    std::array<float, 3> Ahead(double distance)
    {
        const PositionAndDirection_cls& cam = View(0)->mCCamera;
        std::array<float, 3> p{};
        for (int k = 0; k < 3; ++k)
            p[size_t(k)] = float(cam.mCPosition.mPos[k] + distance * cam.mCDirection.mView[k]);
        return p;
    }
    void Plain(MainGLCanvas_cls* v)
    {
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        v->mCShowNavigator.mValue = false;
        v->mCShowMessage.mValue = false;
    }
    // Red pixels within 40 pixels of the picture's centre (the colour legend lies elsewhere).
    static int CountRedAtCentre(const std::vector<unsigned char>& rgb, int w, int h)
    {
        int n = 0;
        for (int y = h / 2 - 40; y < h / 2 + 40; ++y)
            for (int x = w / 2 - 40; x < w / 2 + 40; ++x) {
                const unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
                n += p[0] > 100 && p[1] < 60 && p[2] < 60;
            }
        return n;
    }
    ImgSequenceGUI_cls* OpenSequenceDialog()
    {
        PostMenuCommand(MenuCommandId::SaveImageSequence);
        Pump();
        return static_cast<ImgSequenceGUI_cls*>(GCClassProvider.GetPCImgSequence()->mpCDialog);
    }
    void Click(wxWindow* dialog, wxButton* button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        dialog->GetEventHandler()->ProcessEvent(e);
    }
    void RunUntilIdle()
    {
        ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (seq->mbRunning && std::chrono::steady_clock::now() < until)
            Pump(1);
        GCImgIO.WaitAll();
        Pump();
    }

    MainWindowHarness mHarness;
    TempDataDir& mDir = mHarness.mDir;
    PaintAwareBoxes mBoxes;
    Main_cls* mMain = nullptr;
};

const float kRed[4] = {1, 0, 0, 1};

}  // namespace

// The depth-range expression typed into the view's editor runs with the frame's normalised time
// and scene time: at nt = 1 it moves the near plane past the particle, which is clipped away.
TEST_F(GuiViewOutput, DepthExpressionAnimatesWithTheFrameTime)
{
    MainGLCanvas_cls* v = View(0);
    Plain(v);
    Paint(v);
    ASSERT_NO_FATAL_FAILURE(LoadSeries(SamePositions({Ahead(5)}), kRed, 12));
    // The editor of the view menu, answered as the user would.
    wxTheApp->CallAfter([] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<TextEntryDialogEX_cls*>(w);
            if (!d || !d->IsModal())
                continue;
            d->GetPCRichText()->SetValue("if nt > 0.5 then return 100, 200 + t end return min, max");
            wxCommandEvent e(wxEVT_BUTTON, 6543);
            d->GetEventHandler()->AddPendingEvent(e);
        }
    });
    wxCommandEvent menu(wxEVT_MENU, 6147);
    menu.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(menu);
    ASSERT_EQ(v->mCCameraProperty.mCExpression.mStr, "if nt > 0.5 then return 100, 200 + t end return min, max");
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    clock->SetFrameNative(0, 0x4006);
    Paint(v);
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mNear), 0.03f);
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mFar), 5000.0f);
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(2); }, rgb, w, h));
    EXPECT_GT(CountRedAtCentre(rgb, w, h), 20) << "the particle is drawn at nt = 0";
    clock->SetFrameNative(1, 0x4006);
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 1, [&] { Paint(v); }));
    Paint(v);
    ASSERT_DOUBLE_EQ(v->mdNormalisedTime, 1.0);
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mNear), 100.0f);
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mFar), 201.0f) << "t is the scene time of snapshot 1";
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(2); }, rgb, w, h));
    EXPECT_EQ(CountRedAtCentre(rgb, w, h), 0) << "the particle lies before the near plane at nt = 1";
}

// A frame whose snapshot is read during its own paint (the view repainted at once after the time
// changed, before any idle pass reads ahead) shows the snapshot's time in that very paint, not
// the "not read" time.
TEST_F(GuiViewOutput, StatusLineShowsTheTimeOfASnapshotReadDuringItsPaint)
{
    MainGLCanvas_cls* v = View(0);
    PositionFrames frames;
    for (int f = 0; f < 12; ++f)
        frames.push_back({{0.01f * f, 0, 0}});
    ASSERT_NO_FATAL_FAILURE(LoadSeries(frames, kRed, 4));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_EQ(seq->GetTime(9), -9999) << "snapshot 9 is not read yet";
    mMain->mpCTimeCtrl->SetFrameNative(9, 0x4006);
    const int before = v->miPaintCount;
    v->Refresh(false);
    v->Update();
    ASSERT_EQ(v->miPaintCount, before + 1);
    EXPECT_TRUE(v->mStrStatusLine.StartsWith("T=9:")) << v->mStrStatusLine;
    EXPECT_EQ(v->mdSceneTime, 9.0);
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 9, [&] { Pump(2); }));
    Paint(v);
    EXPECT_TRUE(v->mStrStatusLine.StartsWith("T=9:")) << v->mStrStatusLine;
}

// Render Snap into a folder that does not exist: the run ends, the view's message line says why,
// and the "Image Saving Failed." box opens once, after the paint. A still snapshot likewise.
TEST_F(GuiViewOutput, FailedImageSavesShowTheBoxAfterThePaintAndTheReasonInTheMessageLine)
{
    MainGLCanvas_cls* v = View(0);
    Paint(v);
    ImgSequenceGUI_cls* dialog = OpenSequenceDialog();
    ASSERT_NE(dialog, nullptr);
    const std::string missing = mDir.File("missing/frame%04d.png");
    dialog->mpCPattern->ChangeValue(wxString::FromUTF8(missing));
    dialog->mpCWidth->SetValue(64);
    dialog->mpCHeight->SetValue(48);
    mBoxes.Clear();
    mBoxes.mInPaint.clear();
    Click(dialog, dialog->mpCRenderSnap);
    RunUntilIdle();
    EXPECT_FALSE(GCClassProvider.GetPCImgSequence()->mbRunning);
    std::vector<RecordedBox> boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Image Saving Failed.")) << boxes[0].message;
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_FALSE(mBoxes.mInPaint[0]) << "the box waits for the end of the paint";
    EXPECT_NE(v->mStrLastMessage.Find("Image Saving Failed. " + wxString::FromUTF8(mDir.File("missing/frame0000.png")) +
                                      ": the folder does not exist"),
              wxNOT_FOUND)
        << v->mStrLastMessage;

    // The snapshot of the File menu into a missing folder.
    mBoxes.Clear();
    mBoxes.mInPaint.clear();
    GCImgIO.mStrSnapshotName = wxString::FromUTF8(mDir.File("missing/shot.png"));
    v->RequestSaveImage();
    Paint(v);
    Pump();
    boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Image Saving Failed.")) << boxes[0].message;
    EXPECT_FALSE(mBoxes.mInPaint[0]);
    EXPECT_NE(v->mStrLastMessage.Find("shot.png: the folder does not exist"), wxNOT_FOUND) << v->mStrLastMessage;
}

// Render Snap and Render Anim into a folder that exists but cannot be written, not even by root
// (/proc): the writer's failure, found after the paint that started the file, shows the
// "Image Saving Failed." box once, after a paint, and the file in the view's message line; Render
// Anim stops there instead of running to the end of the working area; no file is there.
TEST_F(GuiViewOutput, FilesThatCannotBeWrittenShowOneBoxAndStopTheRun)
{
    MainGLCanvas_cls* v = View(0);
    PositionFrames frames;
    for (int f = 0; f < 12; ++f)
        frames.push_back({{0.01f * f, 0, 0}});
    ASSERT_NO_FATAL_FAILURE(LoadSeries(frames, kRed, 4));
    ImgSequenceGUI_cls* dialog = OpenSequenceDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->mpCPattern->ChangeValue("/proc/p3frame%04d.png");
    dialog->mpCWidth->SetValue(64);
    dialog->mpCHeight->SetValue(48);
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    for (wxButton* button : {dialog->mpCRenderSnap, dialog->mpCRenderAnim}) {
        clock->SetFrameNative(0, 0x4006);
        Paint(v);
        mBoxes.Clear();
        mBoxes.mInPaint.clear();
        // The message line of every paint of the view (read when the next one starts).
        struct Lines : wxEventFilter {
            MainGLCanvas_cls* view;
            wxString all;
            int FilterEvent(wxEvent& e) override
            {
                if (e.GetEventType() == wxEVT_PAINT && e.GetEventObject() == view)
                    all += view->mStrLastMessage;
                return Event_Skip;
            }
        } lines;
        lines.view = v;
        wxEvtHandler::AddFilter(&lines);
        Click(dialog, button);
        RunUntilIdle();
        for (int i = 0; i < 100 && mBoxes.Boxes().empty(); ++i)
            Pump(2);
        wxEvtHandler::RemoveFilter(&lines);
        lines.all += v->mStrLastMessage;
        // Later paints bring no second box.
        Paint(v);
        Paint(v);
        const std::vector<RecordedBox> boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << button->GetLabel();
        EXPECT_TRUE(boxes[0].message.StartsWith("Image Saving Failed.")) << boxes[0].message;
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_FALSE(mBoxes.mInPaint[0]) << "the box waits for the end of the paint";
        EXPECT_NE(lines.all.Find("Image Saving Failed. /proc/p3frame0000.png: "), wxNOT_FOUND) << lines.all;
        EXPECT_FALSE(seq->mbRunning);
        EXPECT_FALSE(clock->mbPlaying);
        EXPECT_FALSE(v->mbImgSeqRunning);
        EXPECT_LT(clock->miFrame, 8) << "the run went on after its first unwritten frame";
        EXPECT_EQ(dialog->mpCRenderAnim->GetLabel(), "Render Anim");
        EXPECT_FALSE(std::filesystem::exists("/proc/p3frame0000.png"));
    }
}

// After a Render Snap of a tall output from an off-screen view (the run frames the picture for its
// output size), the view shows its own picture again by itself: what it shows then is what a
// fresh paint of it draws.
TEST_F(GuiViewOutput, AfterAnOffscreenRunTheViewShowsItsOwnPictureAgain)
{
    MainGLCanvas_cls* v = View(0);
    Plain(v);
    Paint(v);
    // A second particle off to the side, where the framing shows.
    const std::array<float, 3> centre = Ahead(5);
    std::array<float, 3> side = centre;
    const PositionAndDirection_cls& cam = v->mCCamera;
    for (int k = 0; k < 3; ++k)
        side[size_t(k)] += float(1.2 * cam.mCDirection.mRight[k]);
    ASSERT_NO_FATAL_FAILURE(LoadSeries(SamePositions({centre, side}), kRed, 12));
    mMain->mpCExposure->ReadStrLine("ExposureGamma=1.01");
    ASSERT_TRUE(v->IsDrawingOffscreen());
    v->mCDrawInfo.ForceNewDraw();
    Paint(v);
    std::filesystem::create_directory(mDir.File("out"));
    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/tall%04d.png")), 0, 1);
    seq->miOutputWidth = 48;
    seq->miOutputHeight = 160;
    ASSERT_TRUE(seq->RenderSnap());
    RunUntilIdle();
    ASSERT_TRUE(std::filesystem::exists(mDir.File("out/tall0000.png")));
    Pump(60);
    std::vector<unsigned char> shown, fresh;
    int w = 0, h = 0;
    // picture-wait: what the view shows by itself once the run has ended (RunUntilIdle waited
    // for that); a paint asked for here would hide a view left showing the run's framing.
    ASSERT_TRUE(ReadLastPaint(v, shown, w, h));
    v->mCDrawInfo.ForceNewDraw();
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(2); }, fresh, w, h));
    ASSERT_EQ(shown.size(), fresh.size());
    int differ = 0;
    for (size_t i = 0; i < shown.size(); i += 3)
        differ += std::abs(shown[i] - fresh[i]) > 40;
    EXPECT_LT(differ, w * h / 200) << "the view still shows the output run's framing";
    mMain->mpCExposure->SetToDefault();
}

// A snapshot whose file lost its header: reading it during a paint gives one "Read Header
// Fails!!" box, shown after the paint, however often the frame is drawn again; a Render Anim over
// the series still writes every frame.
TEST_F(GuiViewOutput, ATruncatedFileOfASeriesGivesOneBoxAfterThePaint)
{
    MainGLCanvas_cls* v = View(0);
    PositionFrames frames;
    for (int f = 0; f < 16; ++f)
        frames.push_back({{0.01f * f, 0, 0}});
    ASSERT_NO_FATAL_FAILURE(LoadSeries(frames, kRed, 4));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_EQ(seq->GetTime(13), -9999) << "snapshot 13 is not read yet";
    std::filesystem::resize_file(mDir.File("s0013.dat"), 3);
    mBoxes.Clear();
    mBoxes.mInPaint.clear();
    // The view repaints at once after the time changed, before any idle pass reads ahead.
    mMain->mpCTimeCtrl->SetFrameNative(13, 0x4006);
    const int before = v->miPaintCount;
    v->Refresh(false);
    v->Update();
    ASSERT_EQ(v->miPaintCount, before + 1);
    Pump();
    for (int f : {12, 13, 14, 13}) {
        mMain->mpCTimeCtrl->SetFrameNative(f, 0x4006);
        Paint(v);
    }
    std::filesystem::create_directory(mDir.File("out"));
    ImgSequence_cls* images = GCClassProvider.GetPCImgSequence();
    images->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/f%04d.png")), 0, 1);
    images->miOutputWidth = 64;
    images->miOutputHeight = 48;
    ASSERT_TRUE(images->RenderAnim());
    RunUntilIdle();
    const std::vector<RecordedBox> boxes = mBoxes.Boxes();
    int header = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].message.StartsWith("Read Header Fails!!")) {
            ++header;
            EXPECT_NE(boxes[i].message.Find("s0013.dat"), wxNOT_FOUND) << boxes[i].message;
            EXPECT_FALSE(mBoxes.mInPaint[i]) << "the box waits for the end of the paint";
        }
    }
    EXPECT_EQ(header, 1);
    EXPECT_TRUE(std::filesystem::exists(mDir.File("out/f0015.png")));
}

// Render Anim with repeat on: the run writes every frame of the working area once and ends at
// its end, whether that is the scene's last frame (where playback queues the stop that wraps) or
// an earlier one (where the step that cannot move wraps); the wrap starts no second round of files.
TEST_F(GuiViewOutput, RenderAnimWithRepeatOnWritesEachFrameOnceAndEnds)
{
    PositionFrames frames;
    for (int f = 0; f < 6; ++f)
        frames.push_back({{0.01f * f, 0, 0}});
    ASSERT_NO_FATAL_FAILURE(LoadSeries(frames, kRed, 4));
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    wxWindow* repeat = clock->mpCPlayCtrlGUI->mpCButton[6];
    wxCommandEvent press(wxEVT_BUTTON, repeat->GetId());
    press.SetEventObject(repeat);
    repeat->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(clock->mbTimeRepeat);
    ImgSequence_cls* images = GCClassProvider.GetPCImgSequence();
    for (int end : {clock->miTimeMaxFrame, 3}) {
        SCOPED_TRACE(end == clock->miTimeMaxFrame ? "to the scene's last frame" : "to frame 3");
        clock->SetWAMaxCommand(end, clock->miTimeWorkAreaMax);
        const std::string dir = mDir.File("out" + std::to_string(end));
        std::filesystem::create_directory(dir);
        images->mCFileSequence.Set(wxString::FromUTF8(dir + "/f%04d.png"), 0, 1);
        images->miOutputWidth = 32;
        images->miOutputHeight = 24;
        ASSERT_TRUE(images->RenderAnim());
        RunUntilIdle();
        EXPECT_FALSE(images->mbRunning);
        Pump();  // playback may go on wrapped: no run writes any more
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> want;
        for (int f = 0; f <= end; ++f) {
            char name[16];
            std::snprintf(name, sizeof name, "f%04d.png", f);
            want.push_back(name);
        }
        EXPECT_EQ(names, want);
        if (clock->mbPlaying)
            clock->StartPlayCommand(1);  // the play button's stop
        ASSERT_FALSE(clock->mbPlaying);
    }
}

// A plain view's sequence frame holds the scene and the overlays, none of the view's furniture:
// no status line at the top, no navigator and buttons in the lower left, although the view shows
// them on screen.
TEST_F(GuiViewOutput, PlainViewSequenceFrameCarriesNoStatusLineNorNavigator)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    ASSERT_TRUE(v->mCShowMessage.mValue);
    ASSERT_TRUE(v->mCShowNavigator.mValue);
    std::vector<unsigned char> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(2); }, shown, w, h));
    auto lit = [](const std::vector<unsigned char>& rgb, int W, int x0, int y0, int x1, int y1, int channels) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &rgb[(size_t(y) * W + x) * size_t(channels)];
                n += p[0] + p[1] + p[2] > 0;
            }
        return n;
    };
    // On screen: the status line along the top, the navigator in the lower left corner.
    ASSERT_GT(lit(shown, w, 0, h - 24, w, h, 3), 10);
    ASSERT_GT(lit(shown, w, 0, 0, 100, 100, 3), 10);
    std::filesystem::create_directory(mDir.File("out"));
    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/plain%04d.png")), 0, 1);
    seq->miOutputWidth = w;
    seq->miOutputHeight = h;
    ASSERT_TRUE(seq->RenderSnap());
    RunUntilIdle();
    EXPECT_TRUE(mBoxes.Boxes().empty());
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(mDir.File("out/plain0000.png")), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(image.GetWidth(), w);
    ASSERT_EQ(image.GetHeight(), h);
    const std::vector<unsigned char> saved(image.GetData(), image.GetData() + size_t(w) * h * 3);
    // Rows of the file run top first: the status line's rows are the first ones.
    EXPECT_EQ(lit(saved, w, 0, 0, w, 24, 3), 0) << "status line pixels in the saved frame";
    EXPECT_EQ(lit(saved, w, 0, h - 100, 100, h, 3), 0) << "navigator pixels in the saved frame";
}

// Render Anim asks before it overwrites the first image of an earlier run, and offers the 4-digit
// tag to a pattern without one; the dialog's size presets write the output size.
TEST_F(GuiViewOutput, RenderAnimAsksBeforeOverwritingAndAppendsTheTagOnYes)
{
    PositionFrames frames;
    for (int f = 0; f < 3; ++f)
        frames.push_back({{0.1f * f, 0, 0}});
    ASSERT_NO_FATAL_FAILURE(LoadSeries(frames, kRed, 4));
    std::filesystem::create_directory(mDir.File("out"));
    ImgSequenceGUI_cls* dialog = OpenSequenceDialog();
    ASSERT_NE(dialog, nullptr);
    // The preset 320x240 sets the output size and locks the fields; "Custom" frees them.
    dialog->mpCSizePreset->SetSelection(5);
    wxCommandEvent choose(wxEVT_CHOICE, dialog->mpCSizePreset->GetId());
    choose.SetEventObject(dialog->mpCSizePreset);
    choose.SetInt(5);
    dialog->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(dialog->mpCWidth->GetValue(), 320);
    EXPECT_EQ(dialog->mpCHeight->GetValue(), 240);
    EXPECT_FALSE(dialog->mpCWidth->IsEnabled());
    dialog->mpCSizePreset->SetSelection(0);
    choose.SetInt(0);
    dialog->GetEventHandler()->ProcessEvent(choose);
    EXPECT_TRUE(dialog->mpCWidth->IsEnabled());
    EXPECT_EQ(dialog->mpCWidth->GetValue(), 320);
    dialog->mpCWidth->SetValue(64);
    dialog->mpCHeight->SetValue(48);

    // No number field: No starts nothing, Yes appends "%04d" and runs.
    dialog->mpCPattern->ChangeValue(wxString::FromUTF8(mDir.File("out/anim.png")));
    mBoxes.Clear();
    mBoxes.QueueAnswer(false);
    Click(dialog, dialog->mpCRenderAnim);
    Pump();
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(mBoxes.Boxes()[0].question);
    EXPECT_EQ(mBoxes.Boxes()[0].message, "Not Sequence. Append 4-digit tag ?");
    EXPECT_EQ(mBoxes.Boxes()[0].caption, "Sequence Format error");
    EXPECT_FALSE(GCClassProvider.GetPCImgSequence()->mbRunning);
    mBoxes.Clear();
    mBoxes.QueueAnswer(true);
    Click(dialog, dialog->mpCRenderAnim);
    RunUntilIdle();
    EXPECT_EQ(dialog->mpCPattern->GetValue(), wxString::FromUTF8(mDir.File("out/anim%04d.png")));
    for (const char* name : {"out/anim0000.png", "out/anim0001.png", "out/anim0002.png"})
        EXPECT_TRUE(std::filesystem::exists(mDir.File(name))) << name;

    // The second run into the same pattern: the question names the first file; No keeps it.
    const auto written = std::filesystem::last_write_time(mDir.File("out/anim0000.png"));
    mBoxes.Clear();
    mBoxes.QueueAnswer(false);
    Click(dialog, dialog->mpCRenderAnim);
    Pump();
    std::vector<RecordedBox> boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].question);
    EXPECT_EQ(boxes[0].message,
              wxString::FromUTF8(mDir.File("out/anim0000.png")) + "\nThis file already exists. Overwrite it ?");
    EXPECT_EQ(boxes[0].caption, "Confirmation");
    EXPECT_FALSE(GCClassProvider.GetPCImgSequence()->mbRunning);
    EXPECT_EQ(dialog->mpCRenderAnim->GetLabel(), "Render Anim");
    EXPECT_EQ(std::filesystem::last_write_time(mDir.File("out/anim0000.png")), written);
    // Yes runs again.
    mBoxes.Clear();
    mBoxes.QueueAnswer(true);
    Click(dialog, dialog->mpCRenderAnim);
    EXPECT_EQ(dialog->mpCRenderAnim->GetLabel(), "Abort Anim");
    RunUntilIdle();
    EXPECT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(dialog->mpCGauge->GetValue(), 0) << "the gauge rests after the run";
}

// One view, two roads: exposure away from its defaults draws the plain view off screen, and the
// picture on the view and a Render Snap of it frame and size the particles exactly as the direct
// road does (same places, same point sizes), on screen and at an output size of its own.
TEST_F(GuiViewOutput, BothDrawingRoadsFrameAndSizeAPlainViewAlike)
{
    MainGLCanvas_cls* v = View(0);
    Plain(v);
    Paint(v);
    // White markers spread over the picture, the outer ones near its edges.
    const PositionAndDirection_cls& cam = v->mCCamera;
    std::vector<std::array<float, 3>> points;
    for (double dx : {-0.55, -0.2, 0.0, 0.3, 0.6})
        for (double dy : {-0.38, 0.0, 0.25, 0.4}) {
            std::array<float, 3> p{};
            for (int k = 0; k < 3; ++k)
                p[size_t(k)] = float(cam.mCPosition.mPos[k] +
                                     5 * (cam.mCDirection.mView[k] + dx * cam.mCDirection.mRight[k] + dy * cam.mCDirection.mUp[k]));
            points.push_back(p);
        }
    const float white[4] = {1, 1, 1, 1};
    ASSERT_NO_FATAL_FAILURE(LoadSeries(SamePositions(points), white, 9));
    auto litMask = [](const unsigned char* rgb, size_t pixels) {
        std::vector<bool> mask(pixels);
        for (size_t i = 0; i < pixels; ++i)
            mask[i] = rgb[i * 3] + rgb[i * 3 + 1] + rgb[i * 3 + 2] > 300;
        return mask;
    };
    auto compare = [](const std::vector<bool>& a, const std::vector<bool>& b, const char* what) {
        ASSERT_EQ(a.size(), b.size()) << what;
        size_t lit = 0, differ = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            lit += a[i];
            differ += a[i] != b[i];
        }
        EXPECT_GT(lit, 20 * 40u) << what << ": the markers are drawn";
        EXPECT_LE(differ, lit / 20) << what << ": " << differ << " of " << lit << " marker pixels differ";
    };
    auto shown = [&]() {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(2); }, rgb, w, h));
        return litMask(rgb.data(), size_t(w) * h);
    };
    std::filesystem::create_directory(mDir.File("out"));
    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    auto snap = [&](const char* stem) {
        seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File(std::string("out/") + stem + "%04d.png")), 0, 1);
        seq->miOutputWidth = 640;
        seq->miOutputHeight = 480;
        EXPECT_TRUE(seq->RenderSnap());
        RunUntilIdle();
        wxImage image;
        EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(mDir.File(std::string("out/") + stem + "0000.png")), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(image.GetWidth(), 640);
        return litMask(image.GetData(), size_t(image.GetWidth()) * image.GetHeight());
    };
    mMain->mpCExposure->SetToDefault();
    const std::vector<bool> directShown = shown();
    ASSERT_FALSE(v->IsDrawingOffscreen());
    const std::vector<bool> directSaved = snap("direct");
    mMain->mpCExposure->ReadStrLine("ExposureSaturation=-100");
    const std::vector<bool> offShown = shown();
    ASSERT_TRUE(v->IsDrawingOffscreen());
    const std::vector<bool> offSaved = snap("exposed");
    mMain->mpCExposure->SetToDefault();
    compare(directShown, offShown, "on the view");
    compare(directSaved, offSaved, "saved 640x480");
}

namespace {
// Nine markers 5 ahead of the camera, spread over the middle of its view (none on the centre lines
// of a pixel grid by chance).
std::vector<std::array<float, 3>> MarkersFiveAhead(const PositionAndDirection_cls& cam)
{
    std::vector<std::array<float, 3>> points;
    for (double dx : {-0.25, 0.0, 0.2})
        for (double dy : {-0.2, 0.0, 0.22}) {
            std::array<float, 3> p{};
            for (int k = 0; k < 3; ++k)
                p[size_t(k)] = float(cam.mCPosition.mPos[k] +
                                     5 * (cam.mCDirection.mView[k] + dx * cam.mCDirection.mRight[k] + dy * cam.mCDirection.mUp[k]));
            points.push_back(p);
        }
    return points;
}
}  // namespace

// The depth picture and the transparent background on a plain view (no stereo, no wide angle,
// exposure at its defaults): both come from the off-screen road and frame the markers exactly as
// the direct road does. The depth picture shows each pixel's window depth (gluProject's z for
// the view's depth range); the transparent one shows the 16-pixel checkerboard behind the scene
// on the view and saves alpha 0 there (ImageMagick reads the file's channels).
TEST_F(GuiViewOutput, DepthAndTransparentOutputsOfAPlainViewFrameAsTheDirectRoad)
{
    MainGLCanvas_cls* v = View(0);
    Plain(v);
    v->mCCameraProperty.mCDepthMin.mValue = 4;
    v->mCCameraProperty.mCDepthMax.mValue = 10;
    Paint(v);
    const PositionAndDirection_cls cam = v->mCCamera;
    const std::vector<std::array<float, 3>> points = MarkersFiveAhead(cam);
    const float white[4] = {1, 1, 1, 1};
    ASSERT_NO_FATAL_FAILURE(LoadSeries(SamePositions(points), white, 9));
    struct RenderTypeGuard {
        ~RenderTypeGuard() { MainGLCanvas_cls::msCRenderType.mValue = 0; }
    } guard;
    // As the settings file gives it.
    auto setRenderType = [](int type) {
        MainGLCanvas_cls::msCConfList.ReadStrLineAll(wxString::Format("GLRenderType=%d", type));
        ASSERT_EQ(int(MainGLCanvas_cls::msCRenderType.mValue), type);
    };
    int w = 0, h = 0;
    auto shown = [&]() {
        std::vector<unsigned char> rgb;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(2); }, rgb, w, h));
        return rgb;
    };
    // Marker pixels above the colour legend's rows.
    auto mask = [&](const std::vector<unsigned char>& rgb, const std::function<bool(const unsigned char*)>& marker) {
        std::vector<bool> m(rgb.size() / 3);
        for (size_t i = size_t(w) * 80; i < m.size(); ++i)
            m[i] = marker(&rgb[i * 3]);
        return m;
    };
    auto compare = [](const std::vector<bool>& a, const std::vector<bool>& b, const char* what) {
        ASSERT_EQ(a.size(), b.size()) << what;
        size_t lit = 0, differ = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            lit += a[i];
            differ += a[i] != b[i];
        }
        EXPECT_GT(lit, 9 * 40u) << what << ": the markers are drawn";
        EXPECT_LE(differ, lit / 20) << what << ": " << differ << " of " << lit << " marker pixels differ";
    };
    const auto isWhite = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };

    mMain->mpCExposure->SetToDefault();
    const std::vector<unsigned char> direct = shown();
    ASSERT_FALSE(v->IsDrawingOffscreen());
    const std::vector<bool> directMask = mask(direct, isWhite);

    // Depth: every marker lies 5 ahead of the eye, so all show one grey, gluProject's window z.
    ASSERT_NO_FATAL_FAILURE(setRenderType(2));
    const std::vector<unsigned char> depth = shown();
    ASSERT_TRUE(v->IsDrawingOffscreen());
    double model[16], projection[16];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const double* e = cam.mCPosition.mPos;
    const double* d = cam.mCDirection.mView;
    const double* u = cam.mCDirection.mUp;
    gluLookAt(e[0], e[1], e[2], e[0] + d[0], e[1] + d[1], e[2] + d[2], u[0], u[1], u[2]);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glLoadIdentity();
    gluPerspective(v->mCPerspective.mViewAngle, double(w) / h, 4, 10);
    glGetDoublev(GL_MODELVIEW_MATRIX, projection);
    glPopMatrix();
    const GLint viewport[4] = {0, 0, w, h};
    double wx = 0, wy = 0, wz = 0;
    ASSERT_TRUE(gluProject(points[4][0], points[4][1], points[4][2], model, projection, viewport, &wx, &wy, &wz));
    const int expected = int(std::lround(wz * 255));
    ASSERT_GT(expected, 40);
    ASSERT_LT(expected, 200);
    const unsigned char* centre = &depth[(size_t(std::lround(wy)) * w + size_t(std::lround(wx))) * 3];
    EXPECT_NEAR(centre[0], expected, 3);
    EXPECT_EQ(centre[0], centre[1]);
    EXPECT_EQ(centre[0], centre[2]);
    EXPECT_GE(depth[(size_t(h) / 2 * w + 5) * 3], 250) << "the background lies at the far plane";
    compare(directMask, mask(depth, [expected](const unsigned char* p) { return std::abs(p[0] - expected) <= 6; }),
            "depth picture");

    // Transparent: the checkerboard around the markers on the view, alpha 0 there in the file.
    ASSERT_NO_FATAL_FAILURE(setRenderType(1));
    const std::vector<unsigned char> transparent = shown();
    ASSERT_TRUE(v->IsDrawingOffscreen());
    compare(directMask, mask(transparent, isWhite), "transparent picture");
    int phase = -1, checked = 0, wrong = 0;
    for (int y = h / 2 - 40; y < h / 2 + 40; ++y)
        for (int x = 8; x < 80; ++x) {
            const unsigned char* p = &transparent[(size_t(y) * w + x) * 3];
            const int parity = ((x / 8) + (y / 8)) % 2;
            const int light = p[0] == 153 ? 0 : p[0] == 102 ? 1 : -1;
            if (light < 0 || p[1] != p[0] || p[2] != p[0]) {
                ++wrong;
                continue;
            }
            if (phase < 0)
                phase = parity ^ light;
            wrong += (parity ^ light) != phase;
            ++checked;
        }
    EXPECT_GT(checked, 5000);
    EXPECT_EQ(wrong, 0) << "pixels off the 16-pixel checkerboard";

    std::filesystem::create_directory(mDir.File("out"));
    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/alpha%04d.png")), 0, 1);
    seq->miOutputWidth = 320;
    seq->miOutputHeight = 240;
    ASSERT_TRUE(seq->RenderSnap());
    RunUntilIdle();
    EXPECT_TRUE(mBoxes.Boxes().empty());
    const std::string file = mDir.File("out/alpha0000.png");
    const std::string channels = testproc::Identify(file, "%[channels] %[fx:minima.a] %[fx:maxima.a]");
    EXPECT_EQ(channels.substr(0, 5), "srgba") << channels;
    EXPECT_NE(channels.find(" 0 1"), std::string::npos) << "alpha from 0 (background) to 1 (markers): " << channels;
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(4, 4), 0);
    EXPECT_EQ(image.GetAlpha(160, 120), 255);
    EXPECT_GT(image.GetRed(160, 120), 200);
}

// The time line's snapshot buttons on a view drawn off screen (exposure away from its defaults):
// the take copies the first eye buffer, the show draws that copy on the view while the button is
// held, and the release draws the scene again.
TEST_F(GuiViewOutput, SnapshotOfAnOffscreenViewRecordsTheEyeBufferAndShowsItWhileHeld)
{
    MainGLCanvas_cls* v = View(0);
    MainGLCanvas_cls::mspCActiveCanvas = v;
    Plain(v);
    Paint(v);
    ASSERT_NO_FATAL_FAILURE(LoadSeries(SamePositions({Ahead(5)}), kRed, 12));
    mMain->mpCExposure->ReadStrLine("ExposureSaturation=-50");
    struct ExposureGuard {
        Main_cls* main;
        ~ExposureGuard() { main->mpCExposure->SetToDefault(); }
    } guard{mMain};
    auto picture = [&] {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(2); }, rgb, w, h));
        return rgb;
    };
    auto menu = [&](int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(e);
    };
    const std::vector<unsigned char> before = picture();
    ASSERT_TRUE(v->IsDrawingOffscreen());
    ASSERT_FALSE(StereoGram_cls::mspCInstance->HasRecordedFBO());
    menu(MenuCommandId::TakeSnapshot);
    EXPECT_EQ(picture(), before);
    EXPECT_FALSE(v->mbRequestSnapshotTake);
    EXPECT_TRUE(StereoGram_cls::mspCInstance->HasRecordedFBO()) << "the take copied the eye buffer";
    // The camera moves sideways: the particle leaves the centre.
    v->mCFreeCamera.mCPosition.mPos[0] += 3;
    const std::vector<unsigned char> moved = picture();
    ASSERT_NE(moved, before);
    menu(MenuCommandId::ShowSnapshot);
    EXPECT_EQ(picture(), before) << "held: the recorded picture";
    menu(MenuCommandId::ShowSnapshotReleased);
    EXPECT_EQ(picture(), moved) << "released: the scene again";
}

// Toe-in stereo shows where the path camera's eyes converge: the crosshair at the focus distance
// (0.5 x eye distance / tan(toe-in angle)) along the camera's view, found where gluProject puts
// it for the view's left eye; off-axis eyes converge nowhere and show none.
TEST_F(GuiViewOutput, ToeInStereoShowsTheFocusCrosshairInFrontOfThePathCamera)
{
    MainGLCanvas_cls* v = View(0);
    Plain(v);
    v->mCShowItems.mValue = true;
    Paint(v);
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    struct StereoGuard {
        StereoGram_cls* s;
        ~StereoGuard() { s->SetToDefault(); }
    } guard{stereo};
    // As the settings file gives them.
    for (const char* line : {"StereogramType=2", "StereogramEye=1", "StereoGramToeInAngle=0.5"})
        ASSERT_TRUE(stereo->mCConfList.ReadStrLineAll(line)) << line;
    stereo->UpdateTLShown();  // as after a project read: the eye distance comes onto the time line
    CameraPath_cls* camera = mMain->mpCCameraPath;
    ASSERT_TRUE(camera->IsVisible());
    const double focusDistance = 0.5 * stereo->GetDistanceOfEye() / std::tan(0.5 * M_PI / 180);
    const PositionAndDirection_cls path = camera->currentPose;
    double focus[3];
    for (int k = 0; k < 3; ++k)
        focus[k] = path.mCPosition.mPos[k] + focusDistance * path.mCDirection.mView[k];
    // The view looks at the focus from 3 units away, its pivot (and the pivot's cross) a unit
    // to the side.
    struct AnchorGuard {
        Position_cls kept = MainGLCanvas_cls::msCAnchorPos;
        ~AnchorGuard() { MainGLCanvas_cls::msCAnchorPos = kept; }
    } anchorGuard;
    PositionAndDirection_cls& free = v->mCFreeCamera;
    for (int k = 0; k < 3; ++k) {
        MainGLCanvas_cls::msCAnchorPos.mPos[k] = focus[k] + free.mCDirection.mRight[k];
        free.mCPosition.mPos[k] = focus[k] - 3 * free.mCDirection.mView[k];
    }
    auto greenNear = [&](double cx, double cy, int radius) {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(2); }, rgb, w, h));
        int n = 0;
        for (int y = std::max(0, int(cy) - radius); y < std::min(h, int(cy) + radius); ++y)
            for (int x = std::max(0, int(cx) - radius); x < std::min(w, int(cx) + radius); ++x) {
                const unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
                n += p[1] > 150 && p[0] < 120 && p[2] < 120;
            }
        return n;
    };
    Paint(v);
    ASSERT_TRUE(v->IsDrawingOffscreen());
    // The left eye's pose and the view's projection (the angle widened to the width).
    PositionAndDirection_cls eye = v->mCCamera;
    stereo->ModifyByStereogram(eye, 1);
    const int w = v->mWidth, h = v->mHeight;
    const double aspect = double(w) / h;
    double angle = v->mCPerspective.mViewAngle;
    if (aspect > 1)
        angle = 2 * std::atan(std::tan(angle * M_PI / 360) * aspect) * 180 / M_PI;
    double model[16], projection[16];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const double* e = eye.mCPosition.mPos;
    const double* d = eye.mCDirection.mView;
    const double* u = eye.mCDirection.mUp;
    gluLookAt(e[0], e[1], e[2], e[0] + d[0], e[1] + d[1], e[2] + d[2], u[0], u[1], u[2]);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glLoadIdentity();
    gluPerspective(angle, aspect, 0.03, 5000);
    glGetDoublev(GL_MODELVIEW_MATRIX, projection);
    glPopMatrix();
    const GLint viewport[4] = {0, 0, w, h};
    double wx = 0, wy = 0, wz = 0;
    ASSERT_TRUE(gluProject(focus[0], focus[1], focus[2], model, projection, viewport, &wx, &wy, &wz));
    ASSERT_GT(wx, 40);
    ASSERT_LT(wx, w - 40);
    EXPECT_GT(greenNear(wx, wy, 3), 3) << "the crosshair crosses at the focus";
    EXPECT_GT(greenNear(wx, wy, 30), 20);
    ASSERT_TRUE(stereo->mCConfList.ReadStrLineAll("StereogramType=1"));
    EXPECT_EQ(greenNear(wx, wy, 30), 0) << "off-axis: no focus";
}

// The image-sequence dialog's remaining questions and its undo: Render Snap of a fish-eye view at a
// size that is not square asks first; Render Anim offers the initial number that numbers the files
// from frame 0 when the working area starts later, and asks before writing a transparent picture
// into a format without alpha. A value committed in a field is one undo step of the Edit menu.
TEST_F(GuiViewOutput, SequenceDialogAsksAboutFishEyeSizeInitialNumberAndAlphaAndUndoesItsEdits)
{
    PositionFrames frames;
    for (int f = 0; f < 3; ++f)
        frames.push_back({{0.1f * f, 0, 0}});
    ASSERT_NO_FATAL_FAILURE(LoadSeries(frames, kRed, 4));
    std::filesystem::create_directory(mDir.File("out"));
    ImgSequenceGUI_cls* dialog = OpenSequenceDialog();
    ASSERT_NE(dialog, nullptr);
    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    auto enter = [&](wxTextCtrl* field, const wxString& text) {
        field->ChangeValue(text);
        wxCommandEvent e(wxEVT_TEXT_ENTER, field->GetId());
        e.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(e);
    };
    auto spin = [&](wxSpinCtrl* field, int value) {
        field->SetValue(value);
        wxSpinEvent e(wxEVT_SPINCTRL, field->GetId());
        e.SetEventObject(field);
        e.SetPosition(value);
        field->GetEventHandler()->ProcessEvent(e);
    };

    // Undo: the output width typed and committed, then the Edit menu's Undo.
    spin(dialog->mpCWidth, 321);
    EXPECT_EQ(seq->miOutputWidth, 321);
    wxCommandEvent undo(wxEVT_MENU, MenuCommandId::Undo);
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(undo);
    Pump();
    EXPECT_EQ(seq->miOutputWidth, 640) << "the undo restored the width";
    EXPECT_EQ(dialog->mpCWidth->GetValue(), 640) << "and the field shows it";
    enter(dialog->mpCPattern, wxString::FromUTF8(mDir.File("out/undo%04d.png")));
    EXPECT_EQ(seq->mCFileSequence.mstrSource, wxString::FromUTF8(mDir.File("out/undo%04d.png")));
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(undo);
    Pump();
    EXPECT_NE(dialog->mpCPattern->GetValue(), wxString::FromUTF8(mDir.File("out/undo%04d.png")));

    // A fish-eye first view and a 64 x 48 output: No keeps the run from starting.
    MainGLCanvas_cls* v = View(0);
    v->mCGLGeometry.mValue = 2;
    ASSERT_TRUE(v->IsFishEye());
    dialog->mpCPattern->ChangeValue(wxString::FromUTF8(mDir.File("out/fish%04d.png")));
    dialog->mpCWidth->SetValue(64);
    dialog->mpCHeight->SetValue(48);
    mBoxes.Clear();
    mBoxes.QueueAnswer(false);
    Click(dialog, dialog->mpCRenderSnap);
    Pump();
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(mBoxes.Boxes()[0].question);
    EXPECT_EQ(mBoxes.Boxes()[0].message, "Output is fisheye, but image size is not square. Continue ?");
    EXPECT_EQ(mBoxes.Boxes()[0].caption, "Confirmation");
    EXPECT_FALSE(seq->mbRunning);
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/fish0000.png")));
    v->mCGLGeometry.mValue = 0;

    // The working area starts at frame 1: Yes takes the recommended initial number 1, so the
    // first image is number 1; then a transparent picture into "jpg" is stopped at No.
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    clock->miTimeWorkAreaMin = 1;
    dialog->mpCPattern->ChangeValue(wxString::FromUTF8(mDir.File("out/wa%04d.png")));
    mBoxes.Clear();
    mBoxes.QueueAnswer(true);
    Click(dialog, dialog->mpCRenderAnim);
    RunUntilIdle();
    std::vector<RecordedBox> boxes = mBoxes.Boxes();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].question);
    EXPECT_EQ(boxes[0].message, "Initial Number is set to 0\nWorking area starts at 1\nRecommended Initial Number is "
                                "1\nChange Initial Number ?");
    EXPECT_EQ(seq->mCInitNum.mValue, 1);
    EXPECT_EQ(dialog->mpCInitNum->GetValue(), "1");
    EXPECT_TRUE(std::filesystem::exists(mDir.File("out/wa0001.png")));
    EXPECT_TRUE(std::filesystem::exists(mDir.File("out/wa0002.png")));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/wa0000.png")));

    struct RenderTypeGuard {
        ~RenderTypeGuard() { MainGLCanvas_cls::msCRenderType.mValue = 0; }
    } guard;
    MainGLCanvas_cls::msCConfList.ReadStrLineAll("GLRenderType=1");
    dialog->mpCPattern->ChangeValue(wxString::FromUTF8(mDir.File("out/alpha%04d.jpg")));
    mBoxes.Clear();
    mBoxes.QueueAnswer(false);
    Click(dialog, dialog->mpCRenderAnim);
    Pump();
    boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "jpeg does can not have alpha channnel. Continue to save ?");
    EXPECT_FALSE(seq->mbRunning);
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/alpha0001.jpg")));
}

// Tiling in the dialog: the four 2 x 2 tiles of a square Render Snap hold the untiled picture's
// quarters at twice the size, each marker where the untiled picture puts it (tile 0 the lower
// left).
TEST_F(GuiViewOutput, TilesOfASquareSnapHoldTheQuartersOfTheWholePicture)
{
    MainGLCanvas_cls* v = View(0);
    Plain(v);
    Paint(v);
    const PositionAndDirection_cls cam = v->mCCamera;
    std::vector<std::array<float, 3>> points;
    for (double dx : {-0.15, 0.12})
        for (double dy : {-0.06, 0.17}) {
            std::array<float, 3> p{};
            for (int k = 0; k < 3; ++k)
                p[size_t(k)] = float(cam.mCPosition.mPos[k] +
                                     5 * (cam.mCDirection.mView[k] + dx * cam.mCDirection.mRight[k] + dy * cam.mCDirection.mUp[k]));
            points.push_back(p);
        }
    const float white[4] = {1, 1, 1, 1};
    ASSERT_NO_FATAL_FAILURE(LoadSeries(SamePositions(points), white, 6));
    std::filesystem::create_directory(mDir.File("out"));
    ImgSequenceGUI_cls* dialog = OpenSequenceDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->mpCWidth->SetValue(200);
    dialog->mpCHeight->SetValue(200);
    // Marker centres (x right, y down) of a saved image, one per quarter of it, above the colour
    // legend along the bottom.
    auto centres = [&](const char* name) {
        wxImage image;
        EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(mDir.File(name)), wxBITMAP_TYPE_PNG)) << name;
        std::array<std::array<double, 3>, 4> sum{};
        if (!image.IsOk())
            return sum;
        const int w = image.GetWidth(), h = image.GetHeight();
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < w; ++x)
                if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200) {
                    std::array<double, 3>& s = sum[size_t((y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1))];
                    s[0] += x + 0.5, s[1] += y + 0.5, s[2] += 1;
                }
        for (auto& s : sum)
            if (s[2] > 0)
                s[0] /= s[2], s[1] /= s[2];
        return sum;
    };
    auto snap = [&](const char* pattern) {
        dialog->mpCPattern->ChangeValue(wxString::FromUTF8(mDir.File(pattern)));
        mBoxes.Clear();
        Click(dialog, dialog->mpCRenderSnap);
        RunUntilIdle();
        EXPECT_TRUE(mBoxes.Boxes().empty());
    };
    snap("out/whole%04d.png");
    const auto whole = centres("out/whole0000.png");
    for (const auto& c : whole)
        ASSERT_GT(c[2], 4) << "a marker in every quarter";
    // The tiling row: "Use", 2 tiles per side, then each tile index.
    dialog->mpCUseTiling->SetValue(true);
    wxCommandEvent check(wxEVT_CHECKBOX, dialog->mpCUseTiling->GetId());
    check.SetEventObject(dialog->mpCUseTiling);
    check.SetInt(1);
    dialog->GetEventHandler()->ProcessEvent(check);
    ASSERT_TRUE(GCClassProvider.GetPCImgSequence()->mbTiled);
    ASSERT_TRUE(dialog->mpCTileIndex->IsEnabled());
    dialog->mpCTileRes->SetValue(2);
    for (int k = 0; k < 4; ++k) {
        dialog->mpCTileIndex->SetValue(k);
        const std::string name = "out/tile" + std::to_string(k) + "_%04d.png";
        snap(name.c_str());
        const auto tile = centres(("out/tile" + std::to_string(k) + "_0000.png").c_str());
        // Tile k covers column k % 2 and row k / 2 counted from the bottom: the whole picture's
        // quarter q (x right, y down) is at index (1 - k / 2) * 2 + k % 2.
        const size_t quarter = size_t((1 - k / 2) * 2 + k % 2);
        const auto& c = whole[quarter];
        const double ex = (c[0] - (k % 2) * 100) * 2, ey = (c[1] - (1 - k / 2) * 100) * 2;
        double tx = 0, ty = 0, n = 0;
        for (const auto& t : tile)
            if (t[2] > 0)
                tx += t[0] * t[2], ty += t[1] * t[2], n += t[2];
        ASSERT_GT(n, 4) << "tile " << k << " holds its marker";
        EXPECT_NEAR(tx / n, ex, 3) << "tile " << k;
        EXPECT_NEAR(ty / n, ey, 3) << "tile " << k;
    }
    dialog->mpCUseTiling->SetValue(false);
    check.SetInt(0);
    dialog->GetEventHandler()->ProcessEvent(check);
}

// The off-screen road shows its square eye buffer from a whole pixel on; where the view's sides
// differ by an odd count (wider or taller than high), the picture still falls on the same pixels as
// on the direct road.
TEST_F(GuiViewOutput, OffscreenRoadFramesAsTheDirectRoadAtOddAndEvenViewSizes)
{
    MainGLCanvas_cls* v = View(0);
    Plain(v);
    Paint(v);
    const float white[4] = {1, 1, 1, 1};
    ASSERT_NO_FATAL_FAILURE(LoadSeries(SamePositions(MarkersFiveAhead(v->mCCamera)), white, 9));
    struct RenderTypeGuard {
        ~RenderTypeGuard() { MainGLCanvas_cls::msCConfList.ReadStrLineAll("GLRenderType=0"); }
    } guard;
    const auto whiteMask = [&](int renderType, int& w, int& h) {
        MainGLCanvas_cls::msCConfList.ReadStrLineAll(wxString::Format("GLRenderType=%d", renderType));
        std::vector<unsigned char> rgb;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(2); }, rgb, w, h));
        std::vector<bool> m(rgb.size() / 3);
        for (size_t i = size_t(w) * 80; i < m.size(); ++i)  // above the colour legend's rows
            m[i] = rgb[i * 3] > 200 && rgb[i * 3 + 1] > 200 && rgb[i * 3 + 2] > 200;
        return m;
    };
    // Frame sizes around the default that give views wider and narrower than high, with odd and
    // even differences of their sides.
    for (int frameWidth : {1070, 1077, 1182, 1189, 1196}) {
        mMain->mpCFrameMain->SetSize(frameWidth, 900);
        Pump(10);
        int w = 0, h = 0, w2 = 0, h2 = 0;
        const std::vector<bool> direct = whiteMask(0, w, h);
        const std::vector<bool> offscreen = whiteMask(1, w2, h2);  // transparent: the off-screen road
        ASSERT_TRUE(v->IsDrawingOffscreen());
        ASSERT_EQ(w, w2);
        ASSERT_EQ(h, h2);
        size_t lit = 0, differ = 0;
        for (size_t i = 0; i < direct.size(); ++i) {
            lit += direct[i];
            differ += direct[i] != offscreen[i];
        }
        SCOPED_TRACE(testing::Message() << "view " << w << "x" << h);
        EXPECT_GT(lit, 9 * 40u) << "the markers are drawn";
        EXPECT_LE(differ, lit / 20) << differ << " of " << lit << " marker pixels differ";
    }
}
