// The main window's dispatch table and its command handlers: project files, quit and close,
// keys, log lines and the refresh requests other components post.
#include "APP/FrameMain.h"
#include "WIDGET/FileDialogEX.h"
#include <wx/textctrl.h>
#include "APP/Main.h"
#include <wx/notebook.h>
#include "BASE/MenuCommandId.h"
#include "BASE/UpdateBits.h"
#include "BASE/MenuCommandSink.h"
#include "APP/Preference.h"
#include "APP/Shortcut.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/CameraPathCtrl.h"
#include "SCENE/TexPropertyCtrl.h"
#include "VIEW/StereoGram.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "BASE/FileKind.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "PDATA/PDataSequence.h"
#include "LUA/LuaTable.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "POVRAY/PovRayCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/Exposure.h"
#include "VIEW/ExposureGUI.h"
#include "VIEW/Overlay.h"
#include "VIEW/OverlayGUI.h"
#include "WIDGET/MultiInput.h"
#include "APP/TopHalfPanel.h"
#include "APP/GLExtraFrame.h"
#include "APP/BtmHalfPanel.h"
#include "PARAM/ParamGUICtrl.h"
#include "APP/AboutBox.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/GLInfo.h"
#include "VIEW/ImgSequence.h"
#include "WIDGET/MultiInput.h"
#include <chrono>
#include <thread>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>

namespace MC = MenuCommandId;

namespace {
// The integer of the redraw request that a re-bake request posts.
constexpr int kRedrawAfterRebake = 1;  // kRedrawForPositionOnly (BASE/UpdateBits.h) is 2
}  // namespace

wxBEGIN_EVENT_TABLE(FrameMain_cls, wxFrame)
    EVT_CLOSE(FrameMain_cls::OnClose)
    EVT_SIZE(FrameMain_cls::OnSize)
    EVT_KEY_DOWN(FrameMain_cls::OnKeyDown)
    EVT_DROP_FILES(FrameMain_cls::OnDropFiles)
    EVT_IDLE(FrameMain_cls::OnIdle)
    EVT_TIMER(0, FrameMain_cls::OnTimer)
    EVT_MENU(MC::Quit, FrameMain_cls::OnQuit)
    EVT_MENU(MC::OpenProject, FrameMain_cls::OnOpenProject)
    EVT_MENU(MC::SaveProject, FrameMain_cls::OnSaveProject)
    EVT_MENU(MC::SaveProjectAs, FrameMain_cls::OnSaveProjectAs)
    EVT_MENU_RANGE(MC::RecentFirst, MC::RecentLast, FrameMain_cls::OnRecent)
    EVT_MENU(MC::Undo, FrameMain_cls::OnUndo)
    EVT_MENU(MC::Redo, FrameMain_cls::OnRedo)
    EVT_MENU(MC::TimeRemap, FrameMain_cls::OnTimeRemap)
    EVT_MENU(MC::RedrawViews, FrameMain_cls::OnRedraw)
    EVT_MENU(MC::RebakeViews, FrameMain_cls::OnRebake)
    EVT_MENU(MC::RefreshTimeLine, FrameMain_cls::OnRefreshTimeLine)
    EVT_MENU(MC::RefreshStatusBar, FrameMain_cls::OnStatusRefresh)
    EVT_MENU_RANGE(MC::RefreshAttributes, MC::TimeLineResized, FrameMain_cls::OnRefresh)
    EVT_MENU(MC::ForwardedShortcut, FrameMain_cls::OnForwardedShortcut)
    EVT_MENU(MC::UpdateViewControls, FrameMain_cls::OnUpdateViewControls)
    EVT_MENU(MC::ActiveSelectionChanged, FrameMain_cls::OnActiveSelection)
    EVT_MENU(MC::LogLine, FrameMain_cls::OnLogLine)
    EVT_MENU(MC::LogDialog, FrameMain_cls::OnLogDialog)
    EVT_MENU(MC::Preference, FrameMain_cls::OnPreference)
    EVT_MENU(MC::TablesForLua, FrameMain_cls::OnTablesForLua)
    EVT_MENU(MC::UnlockDebug, FrameMain_cls::OnUnlock)
    EVT_MENU(MC::StopPlayback, FrameMain_cls::OnStop)
    EVT_MENU(MC::PovExportSnapshot, FrameMain_cls::OnPovExportSnap)
    EVT_MENU(MC::PovRenderSnapshot, FrameMain_cls::OnPovRenderSnap)
    EVT_MENU(MC::PovExportAnimation, FrameMain_cls::OnPovExportAnim)
    EVT_MENU(MC::PovRenderAnimation, FrameMain_cls::OnPovExportAnim)
    EVT_MENU(MC::PovRayConfigure, FrameMain_cls::OnPovConfigure)
    EVT_MENU(MC::ExportPathClipboard, FrameMain_cls::OnPovExportPath)
    EVT_MENU(MC::PovRenderDone, FrameMain_cls::OnPovRenderDone)
    EVT_MENU(MC::BeginImgSequence, FrameMain_cls::OnBeginImgSequence)
    EVT_MENU(MC::SaveImageSequence, FrameMain_cls::OnSaveImageSequence)
    EVT_MENU(MC::CloseParticleData, FrameMain_cls::OnCloseData)
    EVT_MENU(MC::RemoveCacheSnapshot, FrameMain_cls::OnRemoveCache)
    EVT_MENU(MC::RemoveCacheAll, FrameMain_cls::OnRemoveCache)
    EVT_MENU(MC::GraphEditor, FrameMain_cls::OnGraphEditor)
    EVT_MENU(MC::ColorCurveEditor, FrameMain_cls::OnColorCurveEditor)
    EVT_MENU(MC::LightSourceEditor, FrameMain_cls::OnLightSourceEditor)
    EVT_MENU(MC::CameraConfig, FrameMain_cls::OnCameraConfig)
    EVT_MENU(MC::StereogramConfig, FrameMain_cls::OnCameraConfig)
    EVT_MENU(MC::TextureEditor, FrameMain_cls::OnTexProperty)
    EVT_MENU_RANGE(MC::SplitFirst, MC::SplitFirst + 4, FrameMain_cls::OnSplitPanel)
    EVT_MENU_RANGE(MC::ViewPopupFirst, MC::ViewPopupLast, FrameMain_cls::OnViewCommand)
    EVT_MENU_RANGE(MC::SetKeyPosition, MC::SetKeyAnchor, FrameMain_cls::OnViewCommand)
    EVT_MENU(MC::ExtraPanel, FrameMain_cls::OnExtraPanel)
    EVT_MENU(MC::FullScreen, FrameMain_cls::OnExtraPanel)
    EVT_MENU(MC::FullScreenOff, FrameMain_cls::OnExtraPanel)
    EVT_MENU(MC::SaveSnapshot, FrameMain_cls::OnSnapshot)
    EVT_MENU(MC::CopySnapshot, FrameMain_cls::OnSnapshot)
    EVT_MENU(MC::LoadParticleData, FrameMain_cls::OnLoadData)
    EVT_MENU(MC::ExportParticleData, FrameMain_cls::OnExportData)
    EVT_MENU(MC::BeginDataExport, FrameMain_cls::OnBeginDataExport)
    EVT_MENU_RANGE(MC::TakeSnapshot, MC::ShowSnapshotReleased, FrameMain_cls::OnSnapshotCompare)
wxEND_EVENT_TABLE()

void FrameMain_cls::OnQuit(wxCommandEvent&)
{
    if (GbGLLockModalDialog)
        return;
    GbGLLockModalDialog = true;
    bool yes = MsgBoxYesno(this, wxGetTranslation("Query").wc_str(),
                           wxGetTranslation("Really Quit ?").wc_str());
    if (yes)
        Close(true);
    GbGLLockModalDialog = false;
}

void FrameMain_cls::OnClose(wxCloseEvent& event)
{
    if (mpCHelpLauncher) {
        // The viewer ends with the window; its end notice then finds no owner.
        mpCHelpLauncher->mpCOwner = nullptr;
        mpCHelpLauncher->Terminate();
        mpCHelpLauncher = nullptr;
    }
    if (mpCLogWindow) {
        wxLog::SetActiveTarget(nullptr);
        delete mpCLogWindow;
        mpCLogWindow = nullptr;
    }
    GbQuitApplication.store(true, std::memory_order_release);
    // A running POV-Ray launcher keeps its own state and reaches no window after this.
    if (mpCMain->mpCPovRayCtrl)
        mpCMain->mpCPovRayCtrl->DetachWindows();
    MainGLCanvas_cls::msfnExportPovAnim = nullptr;
    MainGLCanvas_cls::msfnEnsemblePose = nullptr;
    mpCMain->WaitAllThreadFinish();
    mpCMain->QuitProcess();
    event.Skip();
}

void FrameMain_cls::OnKeyDown(wxKeyEvent& event)
{
    int modifiers = (event.AltDown() ? 1 : 0) | (event.ControlDown() ? 2 : 0) |
                    (event.ShiftDown() ? 4 : 0) | (event.MetaDown() ? 8 : 0);
    if (mpCShortcut)
        mpCShortcut->ProcShortcutKey(modifiers, event.GetKeyCode());
    event.Skip();
}

void FrameMain_cls::OnUpdateViewControls(wxCommandEvent&)
{
    if (mpCTopHalfPanel)
        for (GLCanvasCtrl_cls* ctrl : mpCTopHalfPanel->mpCGLCanvasCtrl)
            if (ctrl)
                ctrl->UpdateWindow();
    if (mpCExtraFrame && mpCExtraFrame->mpCCanvasCtrl)
        mpCExtraFrame->mpCCanvasCtrl->UpdateWindow();
}

void FrameMain_cls::OnForwardedShortcut(wxCommandEvent& event)
{
    // The key travels in the request itself (modifier mask in the integer, key code in the
    // extra long), so that two keys posted in a row never overwrite each other; the globals
    // keep the key being served for the code that reads them.
    GShortcutModifier = event.GetInt();
    GShortcutKeycode = static_cast<int>(event.GetExtraLong());
    if (mpCShortcut)
        mpCShortcut->ProcShortcutKey(GShortcutModifier, GShortcutKeycode);
}

void FrameMain_cls::OnDropFiles(wxDropFilesEvent& event)
{
    if (event.GetNumberOfFiles() < 1)
        return;
    wxString path = event.GetFiles()[0];
    // Anything by that name, a named pipe included: the open says why it cannot read it.
    if (!wxFileName::Exists(path))
        return;
    if (path.EndsWith(".rkv") || path.EndsWith(".rkv.gz"))
        OpenProject(path);
}

void FrameMain_cls::OnOpenProject(wxCommandEvent&)
{
    // The run's shared chooser: it remembers its folder, and refuses a second opening.
    if (!GpCFileDialog)
        return;
    GpCFileDialog->SetMessage("Select a project file");
    GpCFileDialog->SetInitPathFull(GetProjectPath());
    GpCFileDialog->SetWildcard("Project file (*.rkv;*.rkv.gz)|*.rkv;*.rkv.gz");
    GpCFileDialog->SetStyle(wxFD_OPEN);
    if (GpCFileDialog->ShowModal() == wxID_OK)
        OpenProject(GpCFileDialog->GetPath());
}

void FrameMain_cls::OpenProject(const wxString& path)
{
    wxBusyCursor busy;
    // Read and decode first: a file that cannot be opened as a project changes nothing.
    std::string text;
    wxString error;
    if (!mpCMain->LoadProjectText(path, text, error)) {
        MsgBox(nullptr, error, wxString("Warning"));
        return;
    }
    // Held before the status line's repaint below: that repaint also draws what the panels
    // had pending, which would then come before the picture.
    HoldPanelsUntilPicture();
    if (GetStatusBar())
        SetStatusText("Reading Project...", 3);
    if (TimeCtrl_cls* time = mpCMain->mpCTimeCtrl) {
        time->miFrame = 0;
        time->miInterpStep = 0;
        // The key time follows the frame: keys the project's new objects set land at frame 0.
        Parameters_cls::msCurrentDoubleIndex = time->GetDoubleIndex(-1, 0, 0);
    }
    // Reading the project and bringing the windows up to date show and hide the time line's
    // rows several times; the area is measured and laid out once, when its rows are final.
    ParamGUICtrl_cls* timeLine = mpCBtmHalf ? mpCBtmHalf->mpCParamGUICtrl : nullptr;
    if (timeLine)
        timeLine->HoldLayout();
    mpCMain->CloseData();  // the project names its own series
    mpCMain->ClearFilters();
    mpCMain->ApplyProjectText(path, text);
    SetProjectPath(path);
    mbProjectNamed = true;
    // The project names its frame: its read starts now, beside the window's refresh below, not
    // at the first paint (which would draw the scene without it first).
    if (mpCMain->mpCTimeCtrl && mpCMain->mpCPDataSeqCtrl && mpCMain->mpCPDataSeqCtrl->GetPCActiveFileSequence() &&
        !IsTheFrameReady(-1))
        RequestCurrentFrame();
    CompileCustomShaders();
    mpCMain->UpdateGUIItems();
    if (mpCTopHalfPanel)
        mpCTopHalfPanel->ClearStatusGLPanels();
    RefreshGLPanels();
    // The project's time-remap switch (and its shy flags) decide which rows the time line shows.
    if (timeLine) {
        timeLine->HideAndShow();
        timeLine->ReleaseLayout();
    }
    if (mpCBtmHalf)
        mpCBtmHalf->RefreshTLPanels();
    if (mpCTopHalfPanel)
        mpCTopHalfPanel->RefreshAttrib();
    if (mpCMain->mpCColorCurveCtrl)
        mpCMain->mpCColorCurveCtrl->UpdateItems(false);
    if (mpCMain->mpCGraphEditorCtrl)
        mpCMain->mpCGraphEditorCtrl->UpdateItems(false);
    wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MC::RelayoutFilters));
    wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MC::RefreshFilters));
    wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MC::RefreshDrawOption));
    if (mpCTopHalfPanel)
        for (GLCanvasCtrl_cls* view : mpCTopHalfPanel->mpCGLCanvasCtrl)
            if (view) {
                view->HideAndShow();
                view->AutoHideAndShow();
            }
    if (mpCExtraFrame && mpCExtraFrame->mpCCanvasCtrl) {
        mpCExtraFrame->mpCCanvasCtrl->HideAndShow();
        mpCExtraFrame->mpCCanvasCtrl->AutoHideAndShow();
    }
    if (mpCMenuEdit && mpCMenuEdit->FindItem(MC::TimeRemap))
        mpCMenuEdit->Check(MC::TimeRemap, mpCMain->mpCTimeCtrl && mpCMain->mpCTimeCtrl->mbTimeUseTimeRemap);
    // A parent chain in the file that comes back to its object is cut where it returns (the
    // poses and the POV-Ray text follow it only once round); the user is told which objects.
    mpCMain->CheckReferenceLoop();
    const std::vector<wxString> loops = mpCMain->GetVstrReferenceLoops();
    if (!loops.empty()) {
        wxString names;
        for (const wxString& label : loops)
            names += (names.empty() ? "" : ", ") + label;
        MsgBox(this,
               wxGetTranslation("The parents of these objects form a loop, which is cut where it comes back:") +
                   "\n" + names + "\n" + wxGetTranslation("Set or detach their parents on the time line."),
               wxString("Warning"));
    }
    if (GetStatusBar())
        SetStatusText("", 3);
    UpdateTitle();
    UpdateRecentMenu();
}

void FrameMain_cls::HoldPanelsUntilPicture()
{
    // Held once: a second open before the idle pass adds nothing to release.
    if (ArePanelsHeld() || !mpCTopHalfPanel)
        return;
    for (wxWindow* panel : {static_cast<wxWindow*>(mpCTopHalfPanel->mpCNotebookAttrib),
                            static_cast<wxWindow*>(mpCTopHalfPanel->mpCNotebookOption),
                            static_cast<wxWindow*>(mpCTopHalfPanel->mpCNotebookFilter),
                            static_cast<wxWindow*>(mpCBtmHalf)})
        if (panel) {
            panel->Freeze();
            mvpHeldPanels.push_back(panel);
        }
}

void FrameMain_cls::ReleaseHeldPanels()
{
    std::vector<wxWindow*> held;
    held.swap(mvpHeldPanels);
    for (wxWindow* panel : held)
        panel->Thaw();
}

bool FrameMain_cls::SaveProject()
{
    if (!mbProjectNamed) {
        wxCommandEvent event;
        OnSaveProjectAs(event);
        return mbProjectNamed;
    }
    if (GbGLLockModalDialog)
        return false;
    // The file the project was opened from may be no project (a layout opened as one): it is
    // not replaced without the question that names it.
    if (!ConfirmReplaceOtherKind(this, GetProjectPath(), FileKind_e::Project))
        return false;
    GbGLLockModalDialog = true;
    bool ok;
    {
        wxBusyCursor busy;
        ok = mpCMain->SaveProjectFile(GetProjectPath(), true);
        UpdateRecentMenu();
    }
    if (!ok)
        MsgBox(this, wxString("File writing failed."), wxString("Error"));
    GbGLLockModalDialog = false;
    UpdateTitle();
    return ok;
}

bool FrameMain_cls::SaveProjectAs(const wxString& chosenPath)
{
    // Path, title and recent list change only when the file was written.
    bool ok = mpCMain->SaveProjectFile(chosenPath, true);
    if (!ok) {
        MsgBox(this, wxString("File writing failed."), wxString("Error"));
        return false;
    }
    mbProjectNamed = true;
    SetProjectPath(chosenPath);
    UpdateTitle();
    UpdateRecentMenu();
    return true;
}

void FrameMain_cls::OnSaveProject(wxCommandEvent&)
{
    SaveProject();
}

wxString FrameMain_cls::ProposedProjectPath() const
{
    // A project name of its own kind: the project's own; else the series' base name beside the
    // series; else a new name in the last project's folder. Never the file another chooser held.
    const wxString path = GetProjectPath();
    if (mbProjectNamed && !path.empty() && path != "None")
        return path;
    PDataSequence_cls* seq = mpCMain->mpCPDataSeqCtrl ? mpCMain->mpCPDataSeqCtrl->GetPCActiveFileSequence() : nullptr;
    wxString source = seq ? seq->GetSourceName() : wxString();
    if (!source.empty() && source != "None" && source != "NONE") {
        wxFileName fn(source);
        wxString base = fn.GetName();
        if (base.Lower().EndsWith(".gz") || fn.GetExt().Lower() == "gz")
            base = wxFileName(base).GetName();
        const int percent = base.Find('%');
        if (percent != wxNOT_FOUND)
            base = base.Left(percent);
        while (!base.empty() && (wxIsdigit(base.Last()) || base.Last() == '_' || base.Last() == '-' || base.Last() == '.'))
            base.RemoveLast();
        if (base.empty())
            base = "project";
        fn.SetFullName(base + ".rkv");
        return fn.GetFullPath();
    }
    wxFileName fn(path.empty() || path == "None" ? wxString("project.rkv") : path);
    fn.SetFullName("project.rkv");
    return fn.GetFullPath();
}

bool FrameMain_cls::ConfirmProjectTarget(wxString& path)
{
    // A name typed without the extension gets it, so the project never takes another file's name.
    // A file chosen by its full name is the one asked about below, whatever its extension.
    const wxString lower = path.Lower();
    const bool extended = !lower.EndsWith(".rkv") && !lower.EndsWith(".rkv.gz") && !wxFileName::Exists(path);
    if (extended)
        path += ".rkv";
    if (!wxFileName::Exists(path))
        return true;
    const wxString problem = UseGZ_cls::PlainFileProblem(path);
    if (!problem.empty()) {
        MsgBox(this, problem + "\nThe project is not saved there.", wxString("Error"));
        return false;
    }
    // A project the chooser named was asked about by the chooser's own replace question; a
    // layout, the configuration or anything else that is no project is named as what it is (the
    // answer defaults to No).
    if (FileKindOf(path) != FileKind_e::Project)
        return ConfirmReplaceOtherKind(this, path, FileKind_e::Project);
    return !extended ||
           MsgBoxYesno(this, std::string("Confirmation"),
                       std::string(wxString::Format("The project file \"%s\" already exists.\nReplace it?", path).utf8_str()));
}

void FrameMain_cls::OnSaveProjectAs(wxCommandEvent&)
{
    if (!GpCFileDialog)
        return;
    const wxFileName proposed(ProposedProjectPath());
    GpCFileDialog->SetMessage("Select project file name to save");
    GpCFileDialog->SetInitPath(proposed.GetPath(), proposed.GetFullName());
    GpCFileDialog->SetWildcard("Project file (*.rkv)|*.rkv");
    // The chooser asks before it replaces a file; a file that is no project gets a second
    // question that says so (ConfirmProjectTarget).
    GpCFileDialog->SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (GpCFileDialog->ShowModal() != wxID_OK)
        return;
    wxString path = GpCFileDialog->GetPath();
    if (!ConfirmProjectTarget(path))
        return;
    SaveProjectAs(path);
}

void FrameMain_cls::OnRecent(wxCommandEvent& event)
{
    int index = event.GetId() - MC::RecentFirst;
    if (index < 0 || index >= Main_cls::kRecentCount)
        return;
    wxString path = mpCMain->mastrRecent[index];
    if (!path.empty())
        OpenProject(path);
}

void FrameMain_cls::OnUndo(wxCommandEvent&)
{
    mpCMain->Undo();
}

void FrameMain_cls::OnRedo(wxCommandEvent&)
{
    mpCMain->Redo();
}

void FrameMain_cls::OnTimeRemap(wxCommandEvent& event)
{
    // The check item's new state arrives in the event's integer. The shortcut posts the id
    // without a state: it toggles the check item, so that the key can switch remap on as well
    // as off. The parameter panel shows or hides the remap group once it exists.
    bool on = event.GetInt() != 0;
    if (!event.GetEventObject() && mpCMenuEdit && mpCMenuEdit->FindItem(MC::TimeRemap)) {
        on = !mpCMenuEdit->IsChecked(MC::TimeRemap);
        mpCMenuEdit->Check(MC::TimeRemap, on);
    }
    if (mpCMain->mpCTimeCtrl)
        mpCMain->mpCTimeCtrl->mbTimeUseTimeRemap = on;
}

void FrameMain_cls::OnRedraw(wxCommandEvent& event)
{
    if (GbInitializing)
        return;
    // Every view sets its item manipulator up again at its next paint (an undone drag, a new key).
    if (mpCTopHalfPanel)
        for (int i = 0; i < 4; ++i)
            if (MainGLCanvas_cls* view = mpCTopHalfPanel->GetCanvas(i))
                view->mdManipulatorTime = -1;
    if (mpCExtraFrame && mpCExtraFrame->mpCCanvasCtrl)
        mpCExtraFrame->mpCCanvasCtrl->mpCCanvas->mdManipulatorTime = -1;
    // A changed table file name takes effect before the views draw again.
    if (mpCMain->mpCLuaTable)
        mpCMain->mpCLuaTable->UpdateTables(false);
    // The redraw that a re-bake request passes on (marked 1) keeps the views' last drawing;
    // every other one draws the scene again.
    RefreshGLPanels(event.GetInt() == kRedrawAfterRebake, event.GetExtraLong(),
                    event.GetInt() == kRedrawForPositionOnly);
}

void FrameMain_cls::OnRebake(wxCommandEvent&)
{
    if (mpCTopHalfPanel)
        for (int i = 0; i < 4; ++i)
            if (MainGLCanvas_cls* view = mpCTopHalfPanel->GetCanvas(i); view && view->IsShownOnScreen())
                view->mbRequestRebakeOnly = true;
    if (mpCExtraFrame && mpCExtraFrame->mpCCanvasCtrl && mpCExtraFrame->mpCCanvasCtrl->mpCCanvas &&
        mpCExtraFrame->mpCCanvasCtrl->mpCCanvas->IsShownOnScreen())
        mpCExtraFrame->mpCCanvasCtrl->mpCCanvas->mbRequestRebakeOnly = true;
    auto* redraw = new wxCommandEvent(wxEVT_MENU, MC::RedrawViews);
    redraw->SetInt(kRedrawAfterRebake);
    redraw->SetExtraLong(NewRedrawStamp());
    wxQueueEvent(GetEventHandler(), redraw);
}

void FrameMain_cls::OnRefreshTimeLine(wxCommandEvent& event)
{
    if (GbInitializing || !mpCMain->mpCTimeCtrl)
        return;
    // A move of the position (a played step, a drag of the current time) changes only what the
    // rows and the clock's panels show, which OnMenuRefreshTimeLinePanels has refreshed just
    // before: the rest of the half (headers, buttons, labels) is not painted again.
    if (event.GetInt() == kTimeLineForPositionOnly)
        return;
    mpCMain->mpCTimeCtrl->RefreshGUI();
}

void FrameMain_cls::OnRefresh(wxCommandEvent& event)
{
    if (GbInitializing)
        return;
    if (event.GetId() == MC::RefreshDataExporter) {
        RefreshDataExporter();
        return;
    }
    if (event.GetId() == MC::RefreshColorCurve) {
        mpCMain->mpCColorCurveCtrl->UpdateItems(false);
        return;
    }
    if (event.GetId() == MC::RefreshGraphEditor) {
        // Only a graph editor on screen follows the time line's active area and current time.
        GraphEditorDialogCtrl_cls* owner = mpCMain->mpCGraphEditorDialogCtrl;
        TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
        if (!owner || !time || !owner->IsGUIShownOnScreen())
            return;
        float a = static_cast<float>(time->GetDoubleIndex(-2, 0.0, 0));
        float b = static_cast<float>(time->GetDoubleIndex(-3, 0.0, 0));
        float centre = (a + b) * 0.5f, half = (b - a) * 0.5f * 1.05f;
        mpCMain->mpCGraphEditorCtrl->SetXRange(centre - half, centre + half);
        mpCMain->mpCGraphEditorCtrl->UpdateCurrentNT(time->GetDoubleIndex(-1, 0, 0));
        mpCMain->mpCGraphEditorCtrl->UpdateItems(false);
    }
    if (event.GetId() == MC::RefreshAttributes && mpCTopHalfPanel)
        mpCTopHalfPanel->RefreshAttrib();
    if (event.GetId() == MC::RefreshImgSequence && mpCMain->mpCImgSequence)
        mpCMain->mpCImgSequence->UpdateItems(false);
    if (event.GetId() == MC::RefreshDrawOption && mpCMain->mpCDrawOption) {
        if (DrawOptionGUI_cls* gui = mpCMain->mpCDrawOption->mpCGUI) {
            gui->HideAndShow();
            if (gui->mpCPanel)
                gui->mpCPanel->UpdateValues(-3);
        }
    }
    // Overlay and exposure pages: their fields follow settings changed elsewhere (undo, Default).
    if (event.GetId() == MC::RefreshDrawOption || event.GetId() == MC::RefreshExposure) {
        if (mpCMain->mpCOverlay && mpCMain->mpCOverlay->mpCGUI && mpCMain->mpCOverlay->mpCGUI->mpCPanel)
            mpCMain->mpCOverlay->mpCGUI->mpCPanel->UpdateValues(-3);
        if (mpCMain->mpCExposure && mpCMain->mpCExposure->mpCGUI && mpCMain->mpCExposure->mpCGUI->mpCPanel)
            mpCMain->mpCExposure->mpCGUI->mpCPanel->UpdateValues(-3);
    }
    // The camera configuration: the stereo focus follows the eye distance at the current time,
    // and the window follows the views' cameras and settings changed elsewhere.
    if (event.GetId() == MC::RefreshCamera) {
        if (mpCMain->mpCStereoGram)
            mpCMain->mpCStereoGram->UpdateItems(true);
        if (mpCMain->mpCCameraPathCtrl)
            mpCMain->mpCCameraPathCtrl->UpdateItems(true);
        // An undone view setting (the geometry) shows in the view's own row as well.
        OnUpdateViewControls(event);
    }
    if (event.GetId() == MC::RefreshLights && mpCMain->mpCLightSRCCtrl)
        mpCMain->mpCLightSRCCtrl->UpdateItems(true);
    if (event.GetId() == MC::RefreshTexture && mpCMain->mpCTexPropertyCtrl)
        mpCMain->mpCTexPropertyCtrl->UpdateItems(true);
}

void FrameMain_cls::CompileCustomShaders()
{
    // Each slot that differs from the default reports its own errors, slot 0 first. Building
    // needs the views' context; before their first paint the set is not available and builds nothing.
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    MainGLCanvas_cls* canvas = mpCTopHalfPanel ? mpCTopHalfPanel->GetCanvas(0) : nullptr;
    if (!shaders || !canvas || !canvas->mpCContext || !canvas->IsShownOnScreen())
        return;
    canvas->SetCurrent(*canvas->mpCContext);
    for (int slot = 0; slot < 3; ++slot)
        shaders->CompileCustomShader(this, slot);
}

void FrameMain_cls::OnGraphEditor(wxCommandEvent&)
{
    mpCMain->OpenGraphEditorDialog();
}

void FrameMain_cls::OnLightSourceEditor(wxCommandEvent&)
{
    if (mpCMain && mpCMain->mpCLightSRCCtrl)
        mpCMain->mpCLightSRCCtrl->OpenWindow(this);
}

void FrameMain_cls::OnCameraConfig(wxCommandEvent& event)
{
    if (mpCMain && mpCMain->mpCCameraPathCtrl)
        mpCMain->mpCCameraPathCtrl->OpenWindow(this, event.GetId() == MC::StereogramConfig);
}

void FrameMain_cls::OnTexProperty(wxCommandEvent&)
{
    if (mpCMain && mpCMain->mpCTexPropertyCtrl)
        mpCMain->mpCTexPropertyCtrl->OpenWindow(this);
}

void FrameMain_cls::OnColorCurveEditor(wxCommandEvent&)
{
    mpCMain->OpenColorCurveDialog();
}

void FrameMain_cls::OnStatusRefresh(wxCommandEvent&)
{
    UpdateStatusText();
}

void FrameMain_cls::OnActiveSelection(wxCommandEvent& event)
{
    mActiveSelection = event.GetString();
}

void FrameMain_cls::OnLogLine(wxCommandEvent& event)
{
    mastrLog.Add(event.GetString());
    if (mastrLog.size() > LOG_LINES_KEPT)
        mastrLog.RemoveAt(0, mastrLog.size() - LOG_LINES_KEPT);
    if (mpCLogWindow) {
        wxLog::SetActiveTarget(mpCLogWindow);
        wxLog::SetLogLevel(6);
        wxLogMessage("Log::%s", event.GetString());  // the text is an argument, never a format
        mpCLogWindow->Flush();
        TrimLogWindowText();
    }
}

void FrameMain_cls::TrimLogWindowText()
{
    // Every played step writes a line: over hours of looped playback the window's text would
    // grow without bound. It keeps the newest lines, as the list does.
    wxFrame* frame = mpCLogWindow ? mpCLogWindow->GetFrame() : nullptr;
    if (!frame)
        return;
    for (wxWindow* child : frame->GetChildren())
        if (auto* text = wxDynamicCast(child, wxTextCtrl)) {
            const int lines = text->GetNumberOfLines();
            if (lines > LOG_LINES_KEPT + LOG_LINES_KEPT / 4) {
                const long end = text->XYToPosition(0, lines - LOG_LINES_KEPT);
                if (end > 0)
                    text->Remove(0, end);
            }
            return;
        }
}

void FrameMain_cls::OnLogDialog(wxCommandEvent&)
{
    if (mpCLogWindow)
        mpCLogWindow->Show(true);
}

void FrameMain_cls::OnTablesForLua(wxCommandEvent&)
{
    if (mpCMain->mpCLuaTable)
        mpCMain->mpCLuaTable->OpenWindow(this);
}

void FrameMain_cls::OnPreference(wxCommandEvent&)
{
    if (mpCPreference)
        mpCPreference->OpenWindow(this);
}

void FrameMain_cls::OnUnlock(wxCommandEvent&)
{
    GbGLLockDrawing = false;
}

void FrameMain_cls::OnStop(wxCommandEvent& event)
{
    // Output runs (image sequence, data export, POV-Ray text) stop here once the views run them.
    // A stop from any other source than the clock's own report (integer 1) stops playback too.
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    if (time && time->mbPlaying && event.GetInt() != 1)
        time->ProcStopPlaying();
    if (MainGLCanvas_cls* view = mpCTopHalfPanel ? mpCTopHalfPanel->GetCanvas(0) : nullptr)
        if (view->mbImgSeqRunning)
            view->StopSaveImgSeqProcess();
    mbPlayStateHandled = false;
    // The export run belongs to the view that was active at its start (the extra view included).
    if (MainGLCanvas_cls::mspCActiveCanvas)
        MainGLCanvas_cls::mspCActiveCanvas->StopExportDataProcess();
    if (mpCTopHalfPanel)
        for (int i = 0; i < 4; ++i)
            if (MainGLCanvas_cls* v = mpCTopHalfPanel->GetCanvas(i))
                v->StopExportDataProcess();
    StopDataExport();
    StopPovRay(event.GetInt() != 1);
}

void FrameMain_cls::OnSaveImageSequence(wxCommandEvent&)
{
    ImgSequence_cls* seq = mpCMain->mpCImgSequence;
    if (!seq)
        return;
    if (MainGLCanvas_cls* view = mpCTopHalfPanel ? mpCTopHalfPanel->GetCanvas(0) : nullptr)
        seq->SetGeom(view->mWidth, view->mHeight, static_cast<float>(view->mCPerspective.mViewAngle), false);
    seq->OpenWindow(this);
}

void FrameMain_cls::OnBeginImgSequence(wxCommandEvent&)
{
    // Image sequences are drawn by the first view. Before it starts, the user is told of a size
    // the OpenGL textures cannot hold and asked about what would spoil the output: a view that
    // does not follow the camera path, items drawn over the data, skipped frames and reduced
    // particles.
    MainGLCanvas_cls* view = mpCTopHalfPanel ? mpCTopHalfPanel->GetCanvas(0) : nullptr;
    ImgSequence_cls* seq = ImgSequence_cls::mspCInstance;
    if (!view) {
        if (seq)
            seq->OutputFinish();
        return;
    }
    if (seq && seq->mbRunning) {
        HaltPlaybackForOutputRun();
        wxWindow* parent = seq->mpCDialog;
        const wxString caption = wxGetTranslation("Save Image Sequence");
        auto ask = [&](const wxString& message) {
            return MsgBoxYesno(parent, caption.ToStdString(), message.ToStdString());
        };
        const int maxTexture = mpCGLInfo ? mpCGLInfo->mMaxTextureSize : 0;
        if (maxTexture > 0 && !seq->IsSizeValid(maxTexture)) {
            seq->OutputFinish();
            MsgBox(parent, wxGetTranslation("Size over flow. Open GL Texture size limit is reached,"), caption);
            return;
        }
        if (view->GetDisplayMode() < 8 && ask(wxGetTranslation("Panel 0 is not linked to camera")))
            view->LinkageConnect();
        if (view->mCShowItems.mValue && ask(wxGetTranslation("Items are shown. Hide them ?"))) {
            view->mCShowItems.mValue = false;
            if (view->mpCParentPanel)
                view->mpCParentPanel->UpdateToggleButtonsAndParams();
        }
        TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
        if (time && time->GetAnimStep() != 1 &&
            ask(wxString::Format("%s%d\n%s", wxGetTranslation("Playing mode is Skipping: "), time->GetAnimStep(),
                                 wxGetTranslation("Change Skipping to 1 ?")))) {
            time->SetAnimStepNative(1);
            if (mpCBtmHalf)
                mpCBtmHalf->RefreshTLPanels();
        }
        DrawOption_cls* options = mpCMain->mpCDrawOption;
        if (options && options->mCDownSizing.mValue != 1 &&
            ask(wxGetTranslation("Partiecles are downsized.") + "\n" + wxGetTranslation("Show full particles?"))) {
            options->mCDownSizing.mValue = 1;
            if (mpCTopHalfPanel)
                mpCTopHalfPanel->RefreshAttrib();
        }
    }
    // The run plays the working area (or the current frame alone); playback's stop ends it.
    view->StartSaveImgSeqProcess(seq);
}

void FrameMain_cls::OnCloseData(wxCommandEvent&)
{
    mpCMain->CloseDataCommand();
    RefreshGLPanels();
    if (mpCBtmHalf)
        mpCBtmHalf->RefreshTLPanels();
}

void FrameMain_cls::OnRemoveCache(wxCommandEvent& event)
{
    PDataSeqCtrl_cls* ctrl = mpCMain->mpCPDataSeqCtrl;
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    if (!ctrl)
        return;
    if (event.GetId() == MC::RemoveCacheSnapshot)
        ctrl->ClearData(-1, time ? time->GetRemappedIndex(-1, -1) : 0, false);
    else
        ctrl->ClearData(-1, -2, false);
    RefreshGLPanels();
}

void FrameMain_cls::OnSplitPanel(wxCommandEvent& event)
{
    if (mpCTopHalfPanel)
        mpCTopHalfPanel->SplitPanel(unsigned(event.GetId() - MenuCommandId::SplitFirst));
}

void FrameMain_cls::OnSnapshot(wxCommandEvent& event)
{
    // The active view saves or copies its next picture; the file is chosen here, before the
    // paint, so no dialog opens inside it.
    MainGLCanvas_cls* view = MainGLCanvas_cls::mspCActiveCanvas;
    if (!view && mpCTopHalfPanel)
        view = mpCTopHalfPanel->GetCanvas(0);
    if (!view)
        return;
    if (event.GetId() == MenuCommandId::CopySnapshot) {
        view->RequestClipboard();
        return;
    }
    if (GbGLLockModalDialog)
        return;
    GbGLLockModalDialog = true;
    bool chosen = GCImgIO.SelectFile(GCImgIO.mStrSnapshotName.empty() ? wxString("None") : GCImgIO.mStrSnapshotName,
                                     this);
    GbGLLockModalDialog = false;
    if (chosen)
        view->RequestSaveImage();
}

void FrameMain_cls::OnViewCommand(wxCommandEvent& event)
{
    // View commands act on the active view. Keys of the camera path and anchor come from the
    // active view by its menu (ViewKeyPosition to ViewKeyAnchor) and from view 0 by the play row
    // (SetKeyPosition to SetKeyAnchor).
    int id = event.GetId();
    MainGLCanvas_cls* view = MainGLCanvas_cls::mspCActiveCanvas;
    if (!view && mpCTopHalfPanel)
        view = mpCTopHalfPanel->GetCanvas(0);
    const bool playRow = id >= MC::SetKeyPosition && id <= MC::SetKeyAnchor;
    if (playRow || (id >= MenuCommandId::ViewKeyPosition && id <= MenuCommandId::ViewKeyAnchor)) {
        MainGLCanvas_cls* keyed = playRow ? (mpCTopHalfPanel ? mpCTopHalfPanel->GetCanvas(0) : nullptr) : view;
        const int which = playRow ? id - MC::SetKeyPosition : id - MenuCommandId::ViewKeyPosition;
        if (keyed) {
            if (which == 0)
                keyed->SetKeyPos();
            else if (which == 1)
                keyed->SetKeyPosRot();
            else
                keyed->SetKeyAnc();
        }
        RefreshGLPanels();
        if (mpCBtmHalf)
            mpCBtmHalf->RefreshTLPanels();
        return;
    }
    if (view)
        view->ProcMenuCommand(id);
}

void FrameMain_cls::OnExtraPanel(wxCommandEvent& event)
{
    if (!mpCExtraFrame)
        return;
    if (event.GetId() == MenuCommandId::ExtraPanel) {
        if (mpCExtraFrame->GetSize().y < 200)
            mpCExtraFrame->SetSize(640, 480);
        mpCExtraFrame->Show();
        mpCExtraFrame->Raise();
    } else if (event.GetId() == MenuCommandId::FullScreen) {
        mpCExtraFrame->FullScreenMode();
    } else {
        mpCExtraFrame->FullScreenModeOff();
    }
}
