// The main object: creates, links, serialises and deletes every component, and reads and
// writes the project, configuration and recent-files files. One instance, made by MyApp.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <vector>
#include <wx/stopwatch.h>
#include <wx/string.h>

class FrameMain_cls;
class DrawOption_cls;
class FilterCtrl_cls;
class FilterBase_cls;
class GLAttribute_cls;
class Overlay_cls;
class Exposure_cls;
class Information_cls;
class CameraPath_cls;
class AnchorPath_cls;
class CameraPathCtrl_cls;
class LightSRCCtrl_cls;
class ColorCurveCtrl_cls;
class GraphEditorCtrl_cls;
class GraphEditorDialogCtrl_cls;
class StereoGram_cls;
class ImgSequence_cls;
class TexPropertyCtrl_cls;
class PovRayCtrl_cls;
class ShaderCtrl_cls;
class Preference_cls;
class Shortcut_cls;
class InitializeParallel_cls;
class LuaMiniCalc_cls;
class TimeCtrl_cls;
class ParamGroup_cls;
class Parameters_cls;
class SceneObj_cls;
class PositionAndDirection_cls;
class wxArtProvider;
class DataLoader_cls;
class PDataSeqCtrl_cls;
class PeriodicBoundary_cls;
class ConstantPos_cls;
class LuaTable_cls;
class SnapDataModifier_cls;
class DataExporter_cls;
class DataExporterControl_cls;

// File names of the two per-user files, kept in the program's run-time data folder.
extern const char* const GstrConfigureFileName;  // "Pelistra3Configure.txt"
extern const char* const GstrRecentFileName;     // "Pelistra3Recent.txt"

class MacAddress_cls;
class IpAddress_cls;

class SceneObjTexture_cls;
class Main_cls {
public:
    static constexpr int kRecentCount = 10;

    int32_t mProcessId = 0;
    int32_t mInitializeTimeA = 0;
    int32_t mInitializeTimeB = 0;
    int32_t mInitializeTimeC = 0;

    DrawOption_cls* mpCDrawOption = nullptr;
    FilterCtrl_cls* mpCFilterCtrl[3] = {nullptr, nullptr, nullptr};
    Overlay_cls* mpCOverlay = nullptr;
    PDataSeqCtrl_cls* mpCPDataSeqCtrl = nullptr;  // made by start-up thread A
    PeriodicBoundary_cls* mpCPeriodic = nullptr;  // made by start-up thread A
    DataLoader_cls* mpCDataLoader = nullptr;      // made by start-up thread A
    ConstantPos_cls* mpCConstantPos = nullptr;    // made by start-up thread A
    LuaTable_cls* mpCLuaTable = nullptr;
    SnapDataModifier_cls* mpCSnapDataModifier = nullptr;  // made by start-up thread A
    DataExporter_cls* mpCDataExporter = nullptr;  // made by start-up thread A
    DataExporterControl_cls* mpCDataExporterCtrl = nullptr;  // its dialog's controller
    Exposure_cls* mpCExposure = nullptr;
    Information_cls* mpCInformation = nullptr;
    CameraPath_cls* mpCCameraPath = nullptr;
    AnchorPath_cls* mpCAnchorPath = nullptr;
    CameraPathCtrl_cls* mpCCameraPathCtrl = nullptr;
    LightSRCCtrl_cls* mpCLightSRCCtrl = nullptr;
    ColorCurveCtrl_cls* mpCColorCurveCtrl = nullptr;
    GraphEditorCtrl_cls* mpCGraphEditorCtrl = nullptr;
    GraphEditorDialogCtrl_cls* mpCGraphEditorDialogCtrl = nullptr;
    StereoGram_cls* mpCStereoGram = nullptr;
    LuaMiniCalc_cls* mpCLuaMiniCalc = nullptr;
    TimeCtrl_cls* mpCTimeCtrl = nullptr;  // made by start-up thread A
    FrameMain_cls* mpCFrameMain = nullptr;  // destroyed by the toolkit
    ImgSequence_cls* mpCImgSequence = nullptr;
    // Network addresses for "About Network", read when that window is first asked for.
    MacAddress_cls* mpCMacAddress = nullptr;
    IpAddress_cls* mpCIpAddress = nullptr;
    // The "Camera Path" folder of the time line (camera Translate, Rotation, Scale, "Camera
    // Property" and the anchor's Translate); the camera's root group, owned by the camera.
    ParamGroup_cls* mpCCameraPathGroup = nullptr;
    wxArtProvider* mpCArtProvider = nullptr;  // the program's icons, pushed at start-up
    // The run-time data folder (the working directory at start); the configuration and
    // recent-files files live here.
    wxString mstrExeDir;
    wxString mastrRecent[kRecentCount];
    TexPropertyCtrl_cls* mpCTexPropertyCtrl = nullptr;
    PovRayCtrl_cls* mpCPovRayCtrl = nullptr;
    ShaderCtrl_cls* mpCShaderCtrl = nullptr;  // made by start-up thread A
    int32_t mDisplayWidth = 0;
    int32_t mDisplayHeight = 0;

    // Without windows the main object owns the preferences and shortcuts itself, so that the
    // whole component set can be built, saved and read without a display.
    explicit Main_cls(bool withWindows = true);
    ~Main_cls();
    Main_cls(const Main_cls&) = delete;
    Main_cls& operator=(const Main_cls&) = delete;

    void WaitAllThreadFinish();
    // Writes the configuration and recent files; false (after a message) when one fails.
    bool QuitProcess();
    FrameMain_cls* GetPTopLevelWindow() const { return mpCFrameMain; }
    Preference_cls* GetPCPreference() const;
    Shortcut_cls* GetPCShortcut() const;

    // Start-up thread A's share of the construction (runs on that thread).
    void InitializeParallelA();
    // Start-up thread B's share: the configuration and recent-files files.
    void InitializeParallelB();
    // The main window's contents wait here for the objects thread A builds for them.
    void WaitForThreadA();

    // Project, configuration and recent-files files.
    bool SaveProjectFile(const wxString& path, bool bProject);
    // False (after its message, for a project) when the file could not be read; nothing changes then.
    bool ReadProjectFile(const wxString& path);
    // The first half of an open: reads the file's text as UTF-8 (older Latin-1 text converted)
    // without changing anything. False, with the reason in error, when it cannot be read, is
    // larger than any project (64 MiB of text) or (for a project) holds no settings block.
    bool LoadProjectText(const wxString& path, std::string& text, wxString& error) const;
    // The second half: applies the text (and, for a project, puts the path on the recent list).
    // Blocks that could not be read are named in a box that names the file.
    void ApplyProjectText(const wxString& path, const std::string& text);
    void ReadRecentList(const wxString& path);
    bool SaveRecentFile(const wxString& path);
    void PushBackRecent(const wxString& path);
    static bool IsConfigureFile(const wxString& path);
    wxString BuildProjectText(bool bProject) const;
    // configure: the text is the configuration file, whose user-only settings (the POV-Ray
    // program and working folder) a project never sets.
    void ReadProjectText(const wxString& text, bool configure = false);
    // The same for UTF-8 text, read in one pass without a second copy of it (a text whose line
    // ends are not all LF is copied once to make them so). Returns the blocks that could not be
    // read ("line N: ..." a line), empty when every one was.
    wxString ReadProjectBytes(const std::string& text, bool configure = false);
    wxString GetConfigurePath() const;
    wxString GetRecentPath() const;

    // Particle data. The ...Command forms are undoable; OpenDataFile and CloseData are what
    // their commands (CommandLoadData_cls) execute.
    // False, after its message and with nothing changed, when the series' first file is missing.
    bool OpenDataFileCommand(const wxString& path);
    // True, after an error box naming it, when a data path holds a NUL or control character.
    bool RefuseControlCharacters(const wxString& path);
    // Why the first file of the data path cannot be read with the loader's settings (missing,
    // a pipe or a folder), or empty when it can; the same text on every road that opens data.
    wxString FirstDataFileProblem(const wxString& path) const;
    void CloseDataCommand();
    void OpenDataFile(const wxString& path);
    void CloseData();
    bool IsTheIndexReady(int frame, double fraction);
    bool IsTheIndexLoaded(int frame);
    int GetUsedTotalMemoryMB() const;
    int GetMemoryLimitMB() const;
    int GetAverageMemoryMB() const;

    // Operations across components.
    void UpdateGUIItems();
    void Undo();
    void Redo();
    void CopySelectedFilter();
    void ClearFilters();
    // The filter selection (one filter of the three lists, or none). Selecting tells the main
    // window that a filter holds the Edit menu's selection; null with clearObject also drops
    // the selected scene object.
    void SelectFilter(FilterBase_cls* filter, bool clearObject);
    // The filter whose data is the scene object (the last of the three lists that has one).
    void SelectFilterByObject(SceneObj_cls* object, bool deselectObjects);
    // The filter drawn under a GL pick name; names of no filter select nothing.
    void SelectFilterByHittest(int pickName, bool deselectObjects);
    FilterBase_cls* GetPCSelectedFilter() const;
    // Tells which filter records a project read or a paste skipped (one message).
    void ReportSkippedFilterRecords();
    // Selects a particle type's attribute set (the Edit menu's selection goes to the filter side).
    void SelectGLAttrib(GLAttribute_cls* attribute);
    // Shows a drawn object's material in the texture window under the owner's name (the filters
    // call it when they are selected); null shows nothing.
    void ConnectTextureToDialog(SceneObjTexture_cls* material, const wxString& name);
    GLAttribute_cls* mpCSelectedGLAttrib = nullptr;
    // Undoable edits of the selected filter; Paste adds the copied filter at the end of its list.
    void DeleteSelectedFilter();
    void MoveSelectedFilter(int offset);
    void PasteFilter();
    // The text Copy put on the clipboard (kept here too, so a paste works without one).
    wxString mstrFilterClipboard;

    // POV-Ray export (MainPovRay.cpp).
    bool ExportPovSnap(bool forRender);
    void ExportPovAnim();
    bool RenderPovSnap();
    void SetTimeForPovAnim();
    // "No Light" asked when no light is on; perRun keeps the answer for an animation's frames.
    bool IsPovrayCondistionSatisfiled(bool perRun);
    void GetStereoRange(int& first, int& end) const;
    // The paths can go into POV-Ray's files and the working directory exists (the default one
    // is made); false after a message.
    bool PrepareWorkingDir();
    // The option file and the scene of one view; the option file is committed only after the scene.
    bool OutputPovRayPair(const wxString& base, const wxString& includeName, const wxString& writeName, int view);
    bool OutputPovRayPov(const wxString& povPath, const wxString& includeName, const wxString& writeName, int view);
    bool OutputPovRayCommonScene(bool& hasData, const wxString& path, const std::vector<FilterBase_cls*>& sticks);
    bool OutputPovRayCommonDefine(const wxString& path);
    bool IsCommonPDataSceneFileEffective() const;
    void GetStrPovCopyLoopRef(wxString& text, int indent, int stickFilterCount, double dataTime);
    void GetStrPovCopyLoopRefObject(wxString& text, double time, int inUnion, int index, double t0, double dt);
    void GetStrPovPathExpression(wxString& text, int view);
    void ExportPovPath();

    // Windows.
    void OpenColorCurveDialog();
    void OpenGraphEditorDialog();
    // The labels of the placed objects (camera path, anchor, lights), by which parents are named.
    std::vector<wxString> GetVstrSceneObjects() const;

    // Every keyed group of the scene, whether or not a time-line row shows it, each once: the
    // time remap, the camera path, the anchor, the lights, the filters' placement groups, the
    // colour curves, then whatever else the time line lists. Colour curves key along the curve
    // (KeyAxis::Curve); the others along the scene's time.
    enum class KeyAxis { Time, Curve };
    void ForEachKeyedGroup(const std::function<void(ParamGroup_cls*, KeyAxis)>& fn) const;
    // The groups keyed along the scene's time: what a new scene length rescales and what marks
    // the frames that hold keys.
    void ForEachTimeKeyedGroup(const std::function<void(ParamGroup_cls*)>& fn) const;

    // Scene objects (MainScene.cpp): the camera, the anchor and the lights.
    // The parameter of that full name in the camera path, the anchor, the lights or the filters.
    Parameters_cls* GetPCParamFromID(const wxString& id) const;
    // The object whose root group carries the label (parents); null when none.
    SceneObj_cls* GetPCSceneObjFromGroupLabel(const wxString& label) const;
    std::vector<PositionAndDirection_cls*> GetVpCObjectPositionLink() const;
    std::vector<PositionAndDirection_cls*> GetVpCObjectPositionLinkSub() const;
    // Parent loops of every object flagged, and the parent tags of the time line refreshed.
    void CheckReferenceLoop();
    // The labels of the scene objects whose parent chain leads back to them (after the check).
    std::vector<wxString> GetVstrReferenceLoops() const;
    // Selects the scene object of a pick name (0 camera, 1 anchor, 10 ... 16 lights; others
    // none) in the time line and for the item manipulator; the Light Source Editor follows.
    void SelectObject(int type, int index);
    void ThisObjectIsSelected(int pickName);
    // Every scene object of the program, camera first (for per-frame updates and selection).
    std::vector<SceneObj_cls*> GetVpCSceneObjects() const;
    // The scene objects' poses at time t (normalised scene time, -1 the current one).
    void UpdateSceneObjects(double t);

    // The one place the main object fills the hooks and links it serves (MainStaticLinks.cpp),
    // by the moment of the start each is first used at: Start before any component is made,
    // Objects once start-up thread A's objects exist (the main window asks for it as it builds
    // its contents, before its views, menus and time line; without a window the main object
    // does), Contents once the main window's contents and the shared shapes exist (before the
    // configuration is read), Ready when every component and dialog is there.
    enum class LinkStage { Start, Objects, Contents, Ready };
    void LinkStatics(LinkStage stage);

    // Every class-wide hook and static link of the program: its name, whether it is set now, who
    // fills it (the main object's LinkStatics; a part of the main window for that part's life;
    // its own folder with a default or for the process; its own class for itself; or its folder
    // when first used or for the length of one operation), whether it must be empty once the main
    // object is gone, and for those the main object fills: the stage by which it is filled, what
    // it must point at, and whether it does so now in the main object given (for the others the
    // target names what it holds and why it is filled where it is).
    struct StaticLink_cls {
        enum Filler { Main, Window, Folder, Own, OnUse };
        const char* name;
        bool (*isSet)();  // null for a class's own record, which is not looked at
        Filler filler;
        bool goes;
        // The files (under SRC/, a prefix each, separated by blanks) that write it besides
        // MainStaticLinks.cpp; for the main object's own links none.
        const char* owners;
        LinkStage stage;
        const char* target;
        // Null for a hook made here as a lambda: it can only be seen to be set.
        bool (*isOnTarget)(const Main_cls&);
    };
    static const std::vector<StaticLink_cls>& StaticLinks();
    // Called after each stage of LinkStatics, with the stage just done (the start-up test
    // looks at the links there); nothing else sets it.
    static void (*msfnAfterLinkStage)(const Main_cls&, LinkStage);

private:
    // Empties every hook and link when the main object goes: those whose objects go in the
    // destructor first, before them; the data components' links in LinkedDelete; the rest last.
    void UnlinkStaticsFirst();
    void UnlinkDataStatics();
    void UnlinkStatics();
    void FillStatics(LinkStage stage);
    // Clears a class-wide link only while it still holds what this object installed.
    template <class T, class U>
    static void DropLink(T& slot, U mine)
    {
        if (slot == mine)
            slot = nullptr;
    }
    // Components whose subsystems are built elsewhere are created, linked, written and read
    // through these places (MainLinks.cpp), one per component.
    enum class Linked { DataLoader, DataExporter, TimeCtrl, LuaTable, PDataSeqCtrl, Periodic,
                        SnapModifier, ConstantPos };
    void LinkedCreateMain();
    void LinkedCreateThreadA();
    void LinkDataStatics();
    void LinkContentStatics();
    void LinkedDelete();
    void LinkedSerialize(Linked which, wxString& text) const;
    void LinkedReadStrLine(Linked which, std::wistream& stream, const wxString& line);
    void LinkedClearUndo();
    void LinkedBeforeQuit();

    void LinkSceneObjects();
    void LinkObjectStatics();
    static void OnParamGroupDestroyed(ParamGroup_cls* group);
    void StartThread(InitializeParallel_cls* thread, std::atomic<bool>* finished);
    static void WaitFlag(const std::atomic<bool>& flag);

    FilterBase_cls* mpCSelectedFilter = nullptr;
    bool mbWithWindows;
    wxStopWatch mCStopWatch;
    std::atomic<bool> mbThreadAFinished{true};
    std::atomic<bool> mbThreadBFinished{true};
    std::unique_ptr<InitializeParallel_cls> mpCThreadA;
    std::unique_ptr<InitializeParallel_cls> mpCThreadB;
    Preference_cls* mpCPreferenceNoWindow = nullptr;
    Shortcut_cls* mpCShortcutNoWindow = nullptr;
};
