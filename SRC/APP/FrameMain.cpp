// The main window: two-step construction, layout (splitter, status bar, gauges), its settings
// block "FrameMainConfList", the status text and title.
#include "APP/FrameMain.h"
#include <algorithm>
#include "PDATA/LoadFailures.h"
#include "POVRAY/PovRayCtrl.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/ColorCurvePanel.h"
#include <wx/utils.h>
#include "APP/UpdateStatusBar.h"
#include "PDATA/ConstantPos.h"
#include "APP/ClassProvider.h"
#include "APP/AboutBox.h"
#include "APP/Main.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MsgBox.h"
#include "BASE/MenuCommandId.h"
#include "APP/Preference.h"
#include "APP/Shortcut.h"
#include "APP/UpdateStatusBar.h"
#include "WIDGET/FileDialogEX.h"
#include "BASE/BuildInfo.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "VIEW/GLInfo.h"
#include "FILTER/FilterBase.h"
#include "VIEW/Exposure.h"
#include "VIEW/MainGLCanvas.h"
#include "APP/TopHalfPanel.h"
#include "APP/GLExtraFrame.h"
#include "APP/BtmHalfPanel.h"
#include "VIEW/GLCanvasCtrl.h"
#include "APP/Preference.h"
#include "VIEW/Overlay.h"
#include <sstream>
#include <string>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/thread.h>
#include <wx/utils.h>
#include "BASE/UseGZ.h"
#include "DATAIO/ThreadFileReader.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"

namespace {
// Puts the status bar's gauges on fields 1 and 4 as the bar has laid them out.
void PlaceStatusGauges(FrameMain_cls* frame)
{
    wxStatusBar* status = frame->GetStatusBar();
    if (!status)
        return;
    wxRect r;
    if (frame->mpCGaugeDrawing && status->GetFieldRect(1, r)) {
        frame->mpCGaugeDrawing->SetSize(r.x, r.y + 2, r.width, std::max(r.height - 4, 1));
        frame->mpCGaugeDrawing->SetRange(100);
    }
    if (frame->mpCGaugeOutput && status->GetFieldRect(4, r)) {
        frame->mpCGaugeOutput->SetSize(r.x, r.y + 2, r.width, std::max(r.height - 4, 1));
        frame->mpCGaugeOutput->SetRange(100);
    }
}
}  // namespace

bool GbInitializing = true;
std::atomic<bool> GbQueueStopPlaying{false};
std::atomic<int> GDrawingPercentage{100};
std::atomic<int> GOutputPercentage{100};
// GDrawingStage is defined with the views' scene passes (VIEW/MainGLCanvasScene.cpp).
int GTotalFBO = 1;
int GDrawingFBO = 0;
int GTotalStereo = 1;
int GDrawingStereo = 0;
FrameMain_cls* GpCMainFrameCLS = nullptr;
wxString GMessageTmp;
int GShortcutModifier = 0;
int GShortcutKeycode = 0;

FrameMain_cls* FrameMain_cls::mspCThis = nullptr;

namespace {
// Requests from any thread become menu events queued on the main window, served in order.
class FrameMainSink_cls : public MenuCommandSink_cls {
public:
    void PostMenuCommand(const MenuCommandEvent_cls& request) override
    {
        FrameMain_cls* frame = GpCMainFrameCLS;
        if (!frame)
            return;
        wxCommandEvent* event = new wxCommandEvent(wxEVT_MENU, request.id);
        event->SetInt(request.integer);
        event->SetExtraLong(request.extraLong);
        event->SetString(request.text.Clone());
        frame->GetEventHandler()->QueueEvent(event);
    }
};
FrameMainSink_cls gFrameMainSink;
}  // namespace

FrameMain_cls::FrameMain_cls(const wxString& title, Main_cls* main, int x, int y, int width,
                             int height)
    : wxFrame(nullptr, wxID_ANY, title, wxPoint(x, y), wxSize(width, height),
              wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN),
      mCTimer(this, 0)
{
    // The readers' failures wait for the idle pass, which shows one box per cause and load.
    SetLoadFailureCollecting(true);
    Show(true);
    DragAcceptFiles(true);
    mpCMain = main;
    mbProjectNamed = false;
    mbPlayStateHandled = false;
    mspCThis = this;
    GpCMainFrameCLS = this;
    SetMenuCommandSink(&gFrameMainSink);

    mpCLogWindow = new wxLogWindow(this, "Log", false, false);
    wxLog::SetLogLevel(6);
    if (wxFrame* logFrame = mpCLogWindow->GetFrame()) {
        logFrame->SetWindowStyleFlag(logFrame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
        // Escape hides the log window, as it closes the tool windows.
        logFrame->Bind(wxEVT_CHAR_HOOK, [logFrame](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
                logFrame->Hide();
            else
                event.Skip();
        });
    }
    BindHelpCommands();
}

FrameMain_cls::~FrameMain_cls()
{
    SetLoadFailureCollecting(false);
    if (GetMenuCommandSink() == &gFrameMainSink)
        SetMenuCommandSink(nullptr);
    mCTimer.Stop();
    if (mpCHelpLauncher) {
        // The viewer is ended with the window; its end notice then finds no owner.
        mpCHelpLauncher->mpCOwner = nullptr;
        mpCHelpLauncher->Terminate();
        mpCHelpLauncher = nullptr;
    }
    delete GpCFileDialog;
    GpCFileDialog = nullptr;
    delete GpCClrDialog;
    GpCClrDialog = nullptr;
    delete mpCGLInfo;
    delete mpCPreference;
    MainGLCanvas_cls::msfnShortcutMenuItem = nullptr;
    delete mpCShortcut;
    delete mpCMenuFilterEdit;
    MainGLCanvas_cls::DestructStaticMembers();
    ClassProvider_cls::DeleteInstances();
    if (mpCLogWindow) {
        wxLog::SetActiveTarget(nullptr);
        delete mpCLogWindow;
        mpCLogWindow = nullptr;
    }
    if (mpCMain && mpCMain->mpCFrameMain == this)
        mpCMain->mpCFrameMain = nullptr;
    if (GpCMainFrameCLS == this)
        GpCMainFrameCLS = nullptr;
    if (mspCThis == this)
        mspCThis = nullptr;
}

void FrameMain_cls::SetContents()
{
    mpCPreference = new Preference_cls();

    // The views take these two preferences at their creation, before the configuration is read.
    wxString configPath = mpCMain->GetConfigurePath();
    std::string bytes;
    if (UseGZ_cls::ReadWholePlainFile(configPath, bytes, nullptr, size_t(64) << 20)) {
        wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
        std::wistringstream stream(text.ToStdWstring());
        std::wstring raw;
        while (std::getline(stream, raw))
            mpCPreference->ReadStartupLine(wxString(raw));
    } else {
        GMessageTmp += "Fail" + configPath;
    }

    // Idle and UI-update events go only to the windows that ask for them (this frame, the script
    // editor): sent to every one of the program's many controls, each wake-up of an idle program
    // would cost a walk over all their event tables.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);

    mCConfList.SetTag("FrameMainConfList");
    mCConfList.Add(&mCLastFileRKV, "LastFileRKV=", "None");
    mCConfList.Add(&mCLastFileGRM, "LastFileGRM=", "None");
    mCConfList.Add(&mCLastFileOUT, "LastFileOUT=", "None");
    mCConfList.Add(&mCLastFileOBJ, "LastFileOBJ=", "None");
    mCConfList.Add(&mCLastFileTEX, "LastFileTEX=", "None");
    mCConfList.Add(&mCLastFileTXT, "LastFileTXT=", "None");
    mCConfList.Add(&mCLastFileLTBL, "LastFileLTBL=", "None");
    mCConfList.Add(&mCLastFileLSCR, "LastFileLSCR=", "None");
    mCConfList.Add(&mCMemoString, "MemoString=", "Memo");
    mCConfList.Add(&mCVersionProject, "VersionProject=", BuildInfo::VersionText());

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // Below the content's least size the window scrolls it: squeezed, GTK's notebooks, spin
    // buttons, check boxes and scroll bars would be given less than they need. It starts at the
    // window's size, not smaller than its own scroll bars.
    mpCContentScroll = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, GetClientSize(),
                                            wxHSCROLL | wxVSCROLL | wxNO_BORDER);
    mpCContentScroll->SetScrollRate(10, 10);
    mpCSplitter = new wxSplitterWindow(mpCContentScroll, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D,
                                       "splitter");
    mpCSplitter->SetSashGravity(0.0);
    mpCSplitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &FrameMain_cls::OnSash, this);
    // The view half and the time-line half; their contents are built with the views and the
    // parameter panels.
    mpCTopHalfPanel = new TopHalfPanel_cls(mpCSplitter, this);
    mpCTopHalfPanel->SetBackgroundColour(wxColour("WHITE"));
    mpCBtmHalfPanel = new wxPanel(mpCSplitter, wxID_ANY);
    mpCBtmHalfPanel->SetBackgroundColour(wxColour("BLACK"));
    mpCSplitter->SplitHorizontally(mpCTopHalfPanel, mpCBtmHalfPanel, -30);
    // View 4 in the extra window, on the same GL context as the four views above.
    mpCExtraFrame = new GLExtraFrame_cls(this, mpCTopHalfPanel->GetCanvas(0)->mpCContext.get(),
                                         mpCPreference && mpCPreference->mCGLDepthBit.mValue == 1 ? 32 : 24,
                                         mpCPreference && mpCPreference->mCUseQuadBuffer.mValue == 0);
    mpCTopHalfPanel->LinkExtraView(mpCExtraFrame->mpCCanvasCtrl);
    // A depth or quad-buffer request the display refused: said once, after the start.
    if (!GLCanvasCtrl_cls::msStrAttributeNotice.empty()) {
        const wxString notice = GLCanvasCtrl_cls::msStrAttributeNotice;
        GLCanvasCtrl_cls::msStrAttributeNotice.clear();
        CallAfter([this, notice] { MsgBox(this, notice, wxString("OpenGL")); });
    }
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(mpCSplitter, 1, wxEXPAND);
    mpCContentScroll->SetSizer(content);
    sizer->Add(mpCContentScroll, 1, wxEXPAND);

    // The play-control row and the menus use what start-up thread A builds.
    mpCMain->WaitForThreadA();
    // The views', the time line's and the POV-Ray hooks, before the menus and the time line
    // below are built.
    mpCMain->LinkStatics(Main_cls::LinkStage::Objects);
    InitMenu();
    BindFilterCommands();
    SetTimeLineContents();
    FitLeastSize();
    // A sash dragged up stops where the views' half still has its least height.
    mpCSplitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
        if (mpCTopHalfPanel && event.GetSashPosition() < mpCTopHalfPanel->GetLeastSize().y)
            event.SetSashPosition(mpCTopHalfPanel->GetLeastSize().y);
        event.Skip();
    });
    // A window too small for the views' half pushes the sash up; once there is room again the
    // sash goes back where it was put, so the views and the filter pane get their room back.
    mpCSplitter->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // A sash that moved since the last look was put there (a drag, the start's fit, a
        // project): that is the place to keep. One the window's shrink pushed up sits at the
        // lowest place the time-line half allows.
        const int sash = mpCSplitter->GetSashPosition();
        if (sash != mSashSeen && sash < LowestSash())
            mSashWanted = sash;
        mSashSeen = sash;
        event.Skip();
        CallAfter([this] { RestoreSash(); });
    });

    wxStatusBar* status = CreateStatusBar(5, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE, 0);
    const int widths[5] = {-1, 180, 180, 240, 90};
    status->SetStatusWidths(5, widths);
    // Fields 1 and 4 hold the gauges, which GTK draws as thin bars: no text stands around them.
    for (int i : {0, 2, 3})
        status->SetStatusText(wxString::Format("field_%d", i), i);
    mpCGaugeDrawing = new wxGauge(status, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize,
                                  wxGA_HORIZONTAL);
    mpCGaugeOutput = new wxGauge(status, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize,
                                 wxGA_HORIZONTAL);
    // The bar lays its fields out on its own size event, which comes after the frame's: the
    // gauges are placed once it has (see OnSize).
    status->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { PlaceStatusGauges(this); });
    });

    SetSizer(sizer);
    SetFocus();

    MainGLCanvas_cls::InitializeStaticMembers(mpCMain->mpCOverlay);
    // The draw-option page's shadow colour and opacity follow the shadow settings thread A made.
    if (mpCMain->mpCDrawOption && mpCMain->mpCDrawOption->mpCGUI)
        mpCMain->mpCDrawOption->mpCGUI->LinkShadow();
    ClassProvider_cls::CreateInstances();
    mSashOffset = mpCMain->mDisplayHeight > 1000 ? 210 : 150;
    UpdateTitle();
}

void FrameMain_cls::Serialize(wxString& out) const
{
    if (mpCTopHalfPanel)
        out += mpCTopHalfPanel->Serialize();
    if (mpCExtraFrame)
        out += mpCExtraFrame->mpCCanvasCtrl->Serialize();
}

void FrameMain_cls::SerializeForConfigure(wxString& out) const
{
    mCConfList.SerializeAllWithTag(out);
}

void FrameMain_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    if (mCConfList.ReadStrLineAllWithTag(stream, line))
        return;
    if (mpCTopHalfPanel)
        mpCTopHalfPanel->ReadStrLine(stream, line);
    if (mpCExtraFrame)
        mpCExtraFrame->mpCCanvasCtrl->ReadStrLine(stream, line);
}

void FrameMain_cls::SetProjectPath(const wxString& path)
{
    mCLastFileRKV.SetItem("LastFileRKV=", path);
}

wxString FrameMain_cls::GetProjectPath() const
{
    return mCLastFileRKV.mStr;
}

void FrameMain_cls::SetVersionProject(const wxString& version)
{
    mCVersionProject.SetItem("VersionProject=", version);
}

void FrameMain_cls::FitLeastSize()
{
    if (!mpCSplitter || !mpCTopHalfPanel || !mpCBtmHalfPanel || !mpCBtmHalfPanel->GetSizer())
        return;
    // The splitter keeps its second pane at least at its own minimum height, on a resize too.
    const wxSize bottom = mpCBtmHalfPanel->GetSizer()->GetMinSize();
    if (mpCBtmHalfPanel->GetMinSize().y != bottom.y)
        mpCBtmHalfPanel->SetMinSize(wxSize(-1, bottom.y));
    const wxSize top = mpCTopHalfPanel->GetLeastSize();
    const wxSize least(std::max(top.x, bottom.x), top.y + bottom.y + mpCSplitter->GetSashSize());
    if (mpCSplitter->GetMinSize() != least) {
        mpCSplitter->SetMinSize(least);
        mpCContentScroll->FitInside();
    }
}

void FrameMain_cls::OnSize(wxSizeEvent& event)
{
    FitLeastSize();
    // The status bar takes its new width and fields only after this handler: the gauges are
    // placed on them then, not on the fields of the size before.
    CallAfter([this] { PlaceStatusGauges(this); });
    event.Skip();
}

void FrameMain_cls::OnSash(wxSplitterEvent& event)
{
    // The toolkit's splitter (wx 3.2) takes the pointer's place on release, not the place the
    // changing event gave back: a sash dragged above the views' half's least height goes back to
    // it at once, before GTK lays the squeezed notebooks out.
    if (mpCTopHalfPanel && mpCSplitter->GetSashPosition() < mpCTopHalfPanel->GetLeastSize().y) {
        mpCSplitter->SetSashPosition(mpCTopHalfPanel->GetLeastSize().y);
        mSashSeen = mpCSplitter->GetSashPosition();
    }
    // The time line's scroll position survives the new height of its half.
    if (mpCBtmHalf)
        mpCBtmHalf->RecheckSize();
    event.Skip();
}

void FrameMain_cls::FitSplitterWindow(bool force)
{
    if (!mpCSplitter)
        return;
    int minimum = 0;
    if (mpCBtmHalfPanel && mpCBtmHalfPanel->GetSizer())
        minimum = mpCBtmHalfPanel->GetSizer()->GetMinSize().y;
    minimum = std::min(minimum, 120);
    mpCSplitter->SetMinimumPaneSize(80);
    int height = mpCSplitter->GetClientSize().y;
    if (height - minimum < mpCSplitter->GetSashPosition() || force) {
        mpCSplitter->SetSashPosition(height - mSashOffset);
        Refresh();
    }
}

int FrameMain_cls::LowestSash() const
{
    if (!mpCSplitter || !mpCBtmHalfPanel)
        return 0;
    const int bottom = std::max(mpCSplitter->GetMinimumPaneSize(), mpCBtmHalfPanel->GetMinSize().y);
    return mpCSplitter->GetClientSize().y - mpCSplitter->GetSashSize() - bottom;
}

void FrameMain_cls::RestoreSash()
{
    if (!mpCSplitter || !mpCSplitter->IsSplit() || mSashWanted <= 0)
        return;
    // As low as the wanted place, as long as the time-line half keeps its least height.
    const int position = std::min(mSashWanted, LowestSash());
    if (position > 0 && position != mpCSplitter->GetSashPosition())
        mpCSplitter->SetSashPosition(position);
    mSashSeen = mpCSplitter->GetSashPosition();
}

void FrameMain_cls::UpdateStatusText()
{
    wxStatusBar* status = GetStatusBar();
    if (!status)
        return;
    wxString drawing;
    if (GDrawingStage == 1)
        drawing = "Shadow ";
    else if (GDrawingStage == 2)
        drawing = "Drawing LH";
    else if (GDrawingStage == 0)
        drawing = "Drawing ";
    // A gauge is set only when it shows something else: each set makes the toolkit lay out and
    // repaint the bar, and this runs around every paint.
    auto show = [](wxGauge* gauge, int value) {
        if (gauge && (gauge->GetRange() != 100 || gauge->GetValue() != value))
            gauge->SetValue(value);
    };
    int output = GOutputPercentage.load(std::memory_order_acquire);
    if (output != -1)
        show(mpCGaugeOutput, std::max(0, std::min(output, 100)));
    int percent = GDrawingPercentage.load(std::memory_order_acquire);
    if (percent == -1) {
        drawing.clear();
        // Full, by way of 101 so that the bar is drawn full anew; a bar already full stays.
        if (mpCGaugeDrawing && (mpCGaugeDrawing->GetRange() != 100 || mpCGaugeDrawing->GetValue() != 100)) {
            mpCGaugeDrawing->SetRange(101);
            mpCGaugeDrawing->SetValue(101);
            mpCGaugeDrawing->SetRange(100);
            mpCGaugeDrawing->SetValue(100);
        }
    } else {
        drawing += wxString::Format("%d%%", percent);
        show(mpCGaugeDrawing, std::max(0, std::min(percent, 100)));
    }
    if (!drawing.empty()) {
        if (GTotalFBO != 1)
            drawing += wxString::Format("(%d/%d)", GDrawingFBO + 1, GTotalFBO);
        if (GTotalStereo == 2)
            drawing += GDrawingStereo == 0 ? "L" : "R";
        TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
        if (time && time->mbTimeUseMotionBlur)
            drawing += time->mCMotionBlur.GetStrBlur();
    }
    wxString reading;
    if (GReadingXYZ.load(std::memory_order_acquire) == 1) {
        reading = "Reading XYZ";
    } else {
        // An idle slot (no step index) shows nothing, whatever its last percentage was.
        for (int slot = 0; slot < GReaderSlotCount; ++slot) {
            int percent = GAThreadReaderPercentage[slot].load(std::memory_order_acquire);
            if (percent != 100 && GAThreadReaderIndex[slot].load(std::memory_order_acquire) != -1)
                reading += wxString::Format("%d-Load%d%% ",
                                            GAThreadReaderIndex[slot].load(std::memory_order_acquire), percent);
        }
    }
    const wxString file = StatusFileText();
    status->SetStatusText(file, 0);
    // A narrow window cuts the file field off under the gauges: its whole text is the bar's
    // tooltip (set only when it changes, so that a shown tip is not restarted at every paint).
    if (status->GetToolTipText() != file)
        status->SetToolTip(file);
    status->SetStatusText(drawing, 2);
    status->SetStatusText(reading, 3);
}

wxString FrameMain_cls::StatusFileText() const
{
    // The file of the current frame; a snapshot made by a script has no file of its own.
    wxString text;
    PDataSeqCtrl_cls* data = mpCMain->mpCPDataSeqCtrl;
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    PDataSequence_cls* sequence = data ? data->GetPCActiveFileSequence() : nullptr;
    bool empty = false, failed = false;
    if (sequence && sequence->GetSeqLength() > 0) {
        const int index = time ? time->GetRemappedIndex(-1, -1) : 0;
        text = sequence->GetFilename(index);
        // A step whose file was read but gave no particle says so: the view stays empty.
        const PDataSnap_cls* snap = sequence->GetSnap(index);
        const bool reading = snap && snap->IsItReading();
        const bool loaded = snap && snap->IsItLoaded();
        // A count of -1 is a header that failed: that step was not read, it holds no 0 particles.
        const bool headerFailed = snap && !reading && snap->Block && snap->Block->ParticleNumber < 0;
        empty = loaded && !headerFailed && snap->GetParticleNumber() == 0;
        // So does a step whose file is missing or failed to read: nothing of it is shown.
        failed = snap && !reading && (loaded ? headerFailed : snap->FilenameStatus == 2);
    }
    if (text == "EmptyFile" || text == "EmptyFile.gz")
        text = wxGetTranslation("Data made by script");
    if (text.length() > 50)
        text = ".." + text.Right(50);
    if (empty)
        text += wxGetTranslation(" (0 particles)");
    if (failed)
        text += wxGetTranslation(" (not read)");
    // What the open found, so that a series of one file is told apart from a name that gave
    // no series.
    const wxString series = sequence ? sequence->GetSeriesSummary() : wxString();
    if (!series.empty())
        text += "  [" + series + "]";
    return text;
}

void FrameMain_cls::UpdateTitle()
{
    wxString path = GetProjectPath();
    if (path.empty() || path == "None")
        SetTitle(wxString::FromUTF8(BuildInfo::TitleText()));
    else if (mbProjectNamed)
        SetTitle("Pelistra3 - " + path);
}

void FrameMain_cls::RefreshGLPanels(bool bakeOnly, long stamp, bool positionOnly)
{
    if (mpCTopHalfPanel)
        mpCTopHalfPanel->RefreshGLPanels(bakeOnly, stamp, positionOnly);
    if (mpCExtraFrame && mpCExtraFrame->IsShownOnScreen() &&
        !mpCExtraFrame->mpCCanvasCtrl->mpCCanvas->HasDrawnRequest(stamp)) {
        MainGLCanvas_cls* extra = mpCExtraFrame->mpCCanvasCtrl->mpCCanvas;
        if (positionOnly && !bakeOnly) {
            extra->RequestPositionRepaint();
        } else {
            if (!bakeOnly)
                extra->InvalidateEyeBuffers();
            extra->Refresh(false);
        }
    }
    // A colour curve scaled by an expression relabels its strip with the frame.
    if (ColorCurveCtrl_cls* colours = mpCMain->mpCColorCurveCtrl; colours && colours->mpCPage)
        colours->mpCPage->UpdateTics();
}

void FrameMain_cls::ShortcutDisplayMode(int direction)
{
    // The view-direction keys turn view 0, whichever view is active; its "Point of View" box follows.
    MainGLCanvas_cls* view = mpCTopHalfPanel ? mpCTopHalfPanel->GetCanvas(0) : nullptr;
    if (!view)
        return;
    view->SetDisplayMode(direction, false);
    if (view->mpCParentPanel)
        view->mpCParentPanel->UpdateWindow();
}
void FrameMain_cls::ShortcutNavigatorMode(int mode)
{
    // "Mode Rotation", "Mode Scale", "Mode Translation" start quick input on the active view.
    MainGLCanvas_cls* view = MainGLCanvas_cls::mspCActiveCanvas ? MainGLCanvas_cls::mspCActiveCanvas : GpCurrentGLPanel;
    if (!view || !view->mpCNavigators)
        return;
    Navigators_cls& nav = *view->mpCNavigators;
    if (mode == 0)
        nav.RotationMode(true);
    else if (mode == 1)
        nav.ScaleMode(true);
    else
        nav.TranslationMode(true);
}
void FrameMain_cls::ShortcutDragAxis(int axis)
{
    Navigators_cls::SetDragMode(axis);
}
void FrameMain_cls::ShortcutTimeAction(int type)
{
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    if (!time)
        return;
    switch (type) {
    case 61: time->MoveFrameCommandSnip(1); break;
    case 62: time->MoveFrameCommandSnip(-1); break;
    case 63: time->SetWAMinCommand(time->miFrame, -1); break;
    case 64: time->SetWAMaxCommand(time->miFrame, -1); break;
    case 65: time->ExpandAACommand(true); break;
    case 66: time->ExpandAACommand(false); break;
    case 67: time->StartPlayCommand(1); break;
    case 68: time->MoveFrameCommand(-1); break;
    case 69: time->MoveFrameCommand(1); break;
    default: break;
    }
}
