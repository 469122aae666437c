// The main window: splitter with the view half above and the time-line half below, menu bar
// from the shortcut table, five-field status bar with two gauges, the command dispatch of
// every MenuCommandId, the idle loop and the reader-slot timer.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <atomic>
#include <istream>
#include <memory>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>
#include "BASE/MenuCommandId.h"

class Main_cls;
class Preference_cls;
class Shortcut_cls;
class GLInfo_cls;
class HelpLauncher_cls;
class wxSplitterWindow;
class TopHalfPanel_cls;
class GLExtraFrame_cls;
class wxSplitterEvent;
class wxGauge;
class wxLogWindow;
class wxMenu;
class wxMenuItem;
class wxMenuBar;
class BtmHalfPanel_cls;
class wxPoint;
class FilterCtrl_cls;
class PovRayFrameLink_cls;
class MainGLCanvas_cls;

// Globals kept with the main window.
extern bool GbInitializing;
extern std::atomic<bool> GbQueueStopPlaying;
extern std::atomic<bool> GbQuitApplication;
extern std::atomic<int> GDrawingPercentage;
extern std::atomic<int> GOutputPercentage;
extern int GDrawingStage;
extern int GTotalFBO;
extern int GDrawingFBO;
extern int GTotalStereo;
extern int GDrawingStereo;
extern class FrameMain_cls* GpCMainFrameCLS;
extern wxString GMessageTmp;
extern int GShortcutModifier;
extern int GShortcutKeycode;

class FrameMain_cls : public wxFrame {
public:
    // Menu commands whose windows this program does not have; shown greyed.
    // Whether the window has a menu handler for the command id (its event table or a bound handler).
    bool IsCommandHandled(int id) const;
    static FrameMain_cls* mspCThis;

    Main_cls* mpCMain;
    // The window's content: scrolls when the window is smaller than the content's least size.
    wxScrolledWindow* mpCContentScroll = nullptr;
    wxSplitterWindow* mpCSplitter = nullptr;
    TopHalfPanel_cls* mpCTopHalfPanel = nullptr;
    GLExtraFrame_cls* mpCExtraFrame = nullptr;  // view 4
    wxWindow* mpCBtmHalfPanel = nullptr;
    BtmHalfPanel_cls* mpCBtmHalf = nullptr;  // the time-line half, filling mpCBtmHalfPanel
    wxGauge* mpCGaugeDrawing = nullptr;
    wxGauge* mpCGaugeOutput = nullptr;
    wxMenuBar* mpCMenuBar = nullptr;
    wxMenu* mpCMenuEdit = nullptr;
    wxMenu* mpCMenuRecent = nullptr;
    wxMenu* mpCMenuFilterEdit = nullptr;
    wxMenu* mpCMenuFilterAdd[3] = {nullptr, nullptr, nullptr};
    wxMenuItem* mpCMenuPov[4] = {nullptr, nullptr, nullptr, nullptr};
    wxString mstrMenuBuiltFrom;  // the shortcut table's menu texts the bar was built with
    wxTimer mCTimer;
    wxString mActiveSelection;
    Preference_cls* mpCPreference = nullptr;
    Shortcut_cls* mpCShortcut = nullptr;  // made by start-up thread A
    GLInfo_cls* mpCGLInfo = nullptr;      // made by start-up thread A
    wxLogWindow* mpCLogWindow = nullptr;
    HelpLauncher_cls* mpCHelpLauncher = nullptr;  // the running help viewer, if any
    int mSashOffset = 150;
    // Where the sash was last put (a drag, the start's fit) and where the last resize left it: a
    // resize that had to move it puts it back once the window has room again.
    int mSashWanted = -1;
    int mSashSeen = -1;
    bool mbPlayStateHandled = false;
    long long mllPlayWaitStart = 0;  // when the last play step began to wait for its paint (ms)
    int miPlayWaitPasses = 0;  // idle passes that have waited for that paint
    bool mbProjectNamed = false;
    wxString mstrScriptPath;

    ConfItemList_cls mCConfList;
    ConfItemSTR_cls mCLastFileRKV, mCLastFileGRM, mCLastFileOUT, mCLastFileOBJ, mCLastFileTEX,
        mCLastFileTXT, mCLastFileLTBL, mCLastFileLSCR, mCMemoString, mCVersionProject;

    FrameMain_cls(const wxString& title, Main_cls* main, int x, int y, int width, int height);
    ~FrameMain_cls() override;
    void SetContents();

    void Serialize(wxString& out) const;
    void SerializeForConfigure(wxString& out) const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    void SetProjectPath(const wxString& path);
    // The name the project chooser proposes, and the check of the chosen target (the ".rkv"
    // added to a bare name; a question before a file that is no project, or a project the
    // chooser did not name, is replaced); false: not saved.
    wxString ProposedProjectPath() const;
    bool ConfirmProjectTarget(wxString& path);
    wxString GetProjectPath() const;
    void SetVersionProject(const wxString& version);

    // Menus (built through the shortcut table).
    void InitMenu();
    void SetMenuItem();
    void UpdateMenu();
    // After a project is read: the bar is rebuilt only when the shortcut table gives its entries
    // other texts; else the entries are set back to a new bar's states (all enabled, unchecked).
    void UpdateMenuIfChanged();
    void UpdateRecentMenu();
    void UpdatePovMenuItems();
    void EnableMenuItemPov(bool exportSnap, bool exportAnim, bool renderSnap, bool renderAnim);
    // POV-Ray commands (FrameMainPovRay.cpp).
    std::unique_ptr<PovRayFrameLink_cls> mpCPovLink;
    void OnPovExportSnap(wxCommandEvent& event);
    void OnPovRenderSnap(wxCommandEvent& event);
    void OnPovExportAnim(wxCommandEvent& event);
    void OnPovConfigure(wxCommandEvent& event);
    void OnPovExportPath(wxCommandEvent& event);
    void OnPovRenderDone(wxCommandEvent& event);
    // Stops a POV-Ray animation export or render (the stop command).
    // byUser: a Stop from the user aborts the whole run; the clock's own stop at the end of the
    // region ends the export and starts the queued renders.
    void StopPovRay(bool byUser);
    // Links the export controller to this window and builds its dialog.
    void InitPovLink();

    void UpdateStatusText();
    // Status field 0: the current frame's data file, shortened to its last 50 characters.
    wxString StatusFileText() const;
    void UpdateTitle();
    // Called by the progress reporter during long loops: a left press on the abort button sets
    // GbForceAbort, and an abort stops playback.
    // A left press since the last look counts too, however short (FrameMainAbort.cpp).
    void CheckAbortion();
    void CheckAbortionAt(bool leftDown, const wxPoint& screenPosition);
    // A paint begins: earlier presses are forgotten, a button held down aborts it.
    void BeginAbortWatch();
    // A look for a script running on the GUI thread (or the GUI thread waiting for script
    // workers): true when the abort button is held or was pressed since the last look, which
    // also aborts a paint in progress. The first look of a run forgets presses made before it,
    // unless a paint runs (they are the paint's).
    bool LookForAbortPress(bool firstLook);
    void FitSplitterWindow(bool force);
    void RestoreSash();
    // The lowest sash place that leaves the time-line half its least height.
    int LowestSash() const;
    // Gives the time-line half the least height its rows and scroll bar need, and the content the
    // least size of both halves: a smaller window scrolls its content instead of squeezing it.
    void FitLeastSize();
    // Redraws the shown views; bake-only lets them compose their last drawing again (RebakeViews).
    // With the stamp of a redraw request, a view that began a paint after it was made is left alone.
    // positionOnly: only moves of the clock asked for it (a view may put its kept scene back).
    void RefreshGLPanels(bool bakeOnly = false, long stamp = 0, bool positionOnly = false);
    // The redraw asked for above, painted now rather than at the toolkit's next frame (up to a
    // frame interval later): the opened project's picture and a frame whose data just arrived.
    void PaintRequestedViewsNow();
    // An open keeps the panels beside the views (the attribute, option and filter notebooks and
    // the time-line half) frozen until the views' first paint of the project: the picture is
    // not queued behind their repaint, which follows it. True while they are held.
    void HoldPanelsUntilPicture();
    void ReleaseHeldPanels();
    bool ArePanelsHeld() const { return !mvpHeldPanels.empty(); }

    // Direct shortcut actions on the main view and the time control.
    void ShortcutDisplayMode(int direction);
    void ShortcutNavigatorMode(int mode);
    void ShortcutDragAxis(int axis);
    void ShortcutTimeAction(int type);

    // Frame readiness for the views and the idle loop; frame -1 is the current frame.
    bool IsTheFrameReady(int frame);
    void PrepareTheFrame(int frame);
    void PrepareFramesAhead(int direction);

    void OpenProject(const wxString& path);
    bool SaveProject();
    bool SaveProjectAs(const wxString& chosenPath);

    // Texts of the Help menu's information windows.
    wxString GetStrAbout() const;
    wxString GetStrAboutNetwork() const;
    // The time-line half and the play row, and the commands they serve (FrameMainTimeLine.cpp).
    void SetTimeLineContents();
    void OnMenuSceneConfig(wxCommandEvent& event);
    void OnMenuPeriodicBoundary(wxCommandEvent& event);
    void OnMenuTimeLineResized(wxCommandEvent& event);
    void OnMenuRefreshTimeLinePanels(wxCommandEvent& event);
    void OnMenuTimeRemapRows(wxCommandEvent& event);
    void OnMenuEditToTrack(wxCommandEvent& event);

    // Filters: the type an add-filter id makes, and adding one as one undoable step.
    static int GetFilterTypeFromEnum(int id);
    void ProcAddFilter(FilterCtrl_cls* ctrl, int type);

    // The log window's recent lines (also what LogLine appended), newest last.
    const wxArrayString& GetLogLines() const { return mastrLog; }
    // The lines the log window's list keeps, and its text about as many (it is cut back once it
    // holds a quarter more).
    static constexpr int LOG_LINES_KEPT = 1000;

private:
    void BindHelpCommands();
    void BindFilterCommands();
    void OnAddFilter(wxCommandEvent& event);
    void OnFilterAddPopup(wxCommandEvent& event);
    void OnFilterEditPopup(wxCommandEvent& event);
    void OnFilterEdit(wxCommandEvent& event);
    void OnRefreshFilters(wxCommandEvent& event);
    void OnRelayoutFilters(wxCommandEvent& event);
    void OnMoveFrame(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnAboutOpenGL(wxCommandEvent& event);
    void OnAboutNetwork(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void ShowAboutBox(const wxString& title, const wxString& text, bool withURL);

    void OnClose(wxCloseEvent& event);
    void OnGraphEditor(wxCommandEvent& event);
    // Builds the custom fragment shaders of a freshly read project with a view's context.
    void CompileCustomShaders();
    void OnColorCurveEditor(wxCommandEvent& event);
    void OnLightSourceEditor(wxCommandEvent& event);
    void OnCameraConfig(wxCommandEvent& event);
    void OnTexProperty(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSash(wxSplitterEvent& event);

    void OnQuit(wxCommandEvent& event);
    void OnOpenProject(wxCommandEvent& event);
    void OnSaveProject(wxCommandEvent& event);
    void OnSaveProjectAs(wxCommandEvent& event);
    void OnRecent(wxCommandEvent& event);
    void OnRedraw(wxCommandEvent& event);
    // RebakeViews: the shown views compose their last render again instead of drawing the scene.
    void OnRebake(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnRefreshTimeLine(wxCommandEvent& event);
    void OnStatusRefresh(wxCommandEvent& event);
    void OnForwardedShortcut(wxCommandEvent& event);
    // UpdateViewControls: the control rows above the views (their mode and geometry boxes) follow
    // settings changed elsewhere, as in the View and Camera Config window.
    void OnUpdateViewControls(wxCommandEvent& event);
    void OnActiveSelection(wxCommandEvent& event);
    void OnLogLine(wxCommandEvent& event);
    void TrimLogWindowText();
    void OnLogDialog(wxCommandEvent& event);
    void OnUnlock(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnTimeRemap(wxCommandEvent& event);
    void OnPreference(wxCommandEvent& event);
    void OnTablesForLua(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnBeginImgSequence(wxCommandEvent& event);
    void OnSaveImageSequence(wxCommandEvent& event);
    void OnCloseData(wxCommandEvent& event);
    void OnRemoveCache(wxCommandEvent& event);
    void OnSplitPanel(wxCommandEvent& event);
    void OnSnapshot(wxCommandEvent& event);
    void OnViewCommand(wxCommandEvent& event);
    void OnExtraPanel(wxCommandEvent& event);
    // The data loader and exporter dialogs (FrameMainData.cpp).
    void OnLoadData(wxCommandEvent& event);
    void OnExportData(wxCommandEvent& event);
    void OnBeginDataExport(wxCommandEvent& event);
    void OnSnapshotCompare(wxCommandEvent& event);
    void StopDataExport();
    void RefreshDataExporter();
    // Steps of the idle pass (FrameMainIdle.cpp, which lists them in order).
    void StartSlotTimerWhileReading();
    void EmptyDrawingFieldBetweenPaints();
    // Ends a finished project load with a repaint of the views; true ends the pass.
    bool EndProjectLoading();
    void ProcFrameReadiness();
    // True while playback's last step waits for its paint (the pass ends there).
    bool WaitForPlayStepPaint(wxIdleEvent& event);
    void ProcPlayback();
    void HoldPlaybackForPaint();
    void HoldPlaybackAfterWrap();
    // The view running an output run (image sequence, data export, POV-Ray text), or null.
    MainGLCanvas_cls* GetOutputRunView();
    // Playback that runs when an output run starts is halted without a stop request (which
    // would end the run being started); the run then starts its own playback.
    void HaltPlaybackForOutputRun();
    void RequestCurrentFrame();

    bool mbFirstIdlePassDone = false;
    std::vector<wxWindow*> mvpHeldPanels;
    wxArrayString mastrLog;
    wxDECLARE_EVENT_TABLE();
};
