// POV-Ray export and render controller: its settings, the six option objects, and the POV-Ray text
// of particles, colour-mapped textures and tube macros. The main object owns the one instance.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "BASE/ExpectTime.h"
#include "POVRAY/PovSerialize.h"
#include "POVRAY/ThreadPovRay.h"
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/string.h>

class AtomicFileWriter_cls;
class FrameMain_cls;
class wxWindow;
class GLAttribute_cls;
class PDataBlock_cls;
class PovFormat_cls;
class PovRadiosity_cls;
class PovRender_cls;
class PovPhotons_cls;
class PovAdvanced_cls;
class PovFocalBlur_cls;
struct PovParticleListData;
struct PovMaterialSettings;
class TimeCtrl_cls;
class PositionAndDirection_cls;
class Position_cls;
class CameraStructure_cls;

// What the controller asks of its dialog (the window lives in the GUI library).
class PovRayDialogLink_cls {
public:
    virtual ~PovRayDialogLink_cls() = default;
    // Copies the four text fields and the number spin into the settings.
    virtual void UpdateFromText() = 0;
    virtual void UpdateButtonLabel() = 0;
    virtual void SetGauge(int percent) = 0;
    virtual void SetProgressText(const wxString& text) = 0;
    // Shows the settings again (after defaults or a project read).
    virtual void UpdateItems() = 0;
    // UpdateItems when shown; a hidden dialog gets only the text fields that UpdateFromText
    // reads back, and the rest when it opens (OpenWindow updates a hidden dialog whole).
    virtual void UpdateItemsIfShown() = 0;
    virtual void OpenWindow() = 0;
};

// The main window's side of the flows (status bar, enabling, the POV-Ray menu items).
class PovRayFrameLink_cls {
public:
    virtual ~PovRayFrameLink_cls() = default;
    virtual void EnableMainWindow(bool enable) = 0;
    virtual void UpdateStatusText() = 0;
    virtual void EnableMenuItemPov(bool exportSnap, bool exportAnim, bool renderSnap, bool renderAnim) = 0;
    // Wakes the GUI thread after a launcher ended (any thread).
    virtual void PostRenderDone() = 0;
};

class PovRayCtrl_cls : public PovSerialize_cls, public ExpectTime_cls {
public:
    static PovRayCtrl_cls* mspCThis;

    ConfItemList_cls mCConfList;      // the project block's tag
    ConfItemList_cls mCConfListUser;  // per user (configuration block): "PathPovRay=", "PathPovWork="
    ConfItemList_cls mCConfListPath;  // "FilePovSnap=", "FilePovAnim="
    ConfItemList_cls mCConfListOption;  // "PovTweaks=", "UseCommonSceneFile="
    ConfItemSTR_cls mCPathPovRay;
    ConfItemSTR_cls mCPathPovWork;
    ConfItemSTR_cls mCFilePovSnap;
    ConfItemSTR_cls mCFilePovAnim;
    ConfItemUINT_cls mCPovTweaks;
    ConfItemBOOL_cls mCUseCommonSceneFile;

    // The export's background include files: the flag is set to 0 at the start of every export,
    // so that the first BG filter of the export forgets the files of the last one; each BG filter
    // of constant placement then writes its own file once per export (filter name, file name).
    int mbCommonBGWritten = 0;
    std::vector<std::pair<wxString, wxString>> mvBGSharedFiles;

    // What the export being written could not write, one entry each: shown together in one box
    // by ReportExportFailures (after the paint when the export runs inside one).
    wxString mstrExportFailures;
    void AddExportFailure(const wxString& text);
    // Shows the collected failures in one box and forgets them; true when there were any.
    bool ReportExportFailures();

    // The identifiers the scene being written has handed out, one per owner (a filter), none
    // given to two owners: the export clears them when it starts a scene.
    struct PovIdentifierGiven {
        const void* owner;
        wxString base, id;
    };
    std::vector<PovIdentifierGiven> mvPovIdentifiers;
    void ClearPovIdentifiers() { mvPovIdentifiers.clear(); }
    // The identifier of owner in the current scene, made from name (PovIdentifier) the first time
    // and numbered "_2", "_3", ... when another owner has it; without a controller, the plain form.
    static wxString GetPovIdentifier(const void* owner, const wxString& name);

    // Tab depth of object references and the translate text of the copy being written.
    int miObjectIndent = 0;
    wxString mstrCopyTranslate;

    PovAdvanced_cls* mpCAdvanced;
    PovFocalBlur_cls* mpCFocalBlur;
    PovFormat_cls* mpCFormat;
    PovRadiosity_cls* mpCRadiosity;
    PovRender_cls* mpCRender;
    PovPhotons_cls* mpCPhotons;

    PovRayDialogLink_cls* mpCDialog = nullptr;
    PovRayFrameLink_cls* mpCFrameLink = nullptr;
    TimeCtrl_cls* mpCTimeCtrl = nullptr;  // the scene clock, set by the main object
    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // Builds the dialog on the main window (null in tools and unit tests).
    static PovRayDialogLink_cls* (*msfnCreateDialog)(PovRayCtrl_cls* ctrl, wxWindow* parent);
    // A glyph's text for one slot (a particle macro's body), by the glyph's place in the Object
    // list. The glyphs are the Object filters, which lie above this library: they have it
    // (FilterObject_cls::LinkAttributeHooks); the particle writer finds the glyphs themselves
    // through GLDrawSphere_cls::msfnGetObject, as the drawers do.
    static void (*msfnGlyphText)(int objectIndex, wxString& out, double t, const wxString& transform, bool clrMod,
                                 int slot);

    // Flows and the render queue.
    std::shared_ptr<PovLaunchState> mpCLaunchState;
    std::vector<PovRenderCommand> mAstrRenderQueue;
    bool mbExportingAnim = false;
    bool mbRenderingAnim = false;
    int miSnapNumber = 0;
    int miAnimNumber = 0;
    int mbCommonSceneWritten = 0;
    int miPercent = 0;  // the gauge
    // "No Light" was answered in this animation run (asked once per run).
    int miNoLightAnswer = -1;
    // Starts a launcher for a list; the real one unless a test put its own in.
    std::function<void(std::vector<PovRenderCommand>, std::shared_ptr<PovLaunchState>)> mfnLaunch;
    bool IsRenderIdle() const { return mpCLaunchState->idle.load(std::memory_order_acquire); }

    PovRayCtrl_cls();
    ~PovRayCtrl_cls();
    PovRayCtrl_cls(const PovRayCtrl_cls&) = delete;
    PovRayCtrl_cls& operator=(const PovRayCtrl_cls&) = delete;
    void SetToDefault();
    // The project block: paths, options, then the radiosity, render, photons, focal blur, format
    // and advanced settings.
    void Serialize(wxString& out) const;
    // The user's lines ("PathPovRay=", "PathPovWork=") are read only with userPaths: from the
    // configuration file, never from a project.
    void ReadStrLine(const wxString& line, bool userPaths = true);
    wxString SerializeForConfigure() const;
    void InitGUI(FrameMain_cls* frame);
    void InitGUI(wxWindow* parent);
    void UpdateItems(bool all);
    void OpenWindow(wxWindow* caller);
    // Forgets the windows and the callback of a running launcher (quit): nothing it does later
    // reaches a window. A running POV-Ray is ended.
    void DetachWindows();

    // ---- file names (PovRayCtrlExport.cpp) ----
    // kind 0 frame export, 1 animation frame, 2 the shared scene file; view 0 mono, 1 left,
    // 2 right; number -1 the current one. Empty (after a message) for a bad pattern.
    wxString GetFileStr(int kind, int view, int number);
    // The pattern with its one number field (%d or %0Nd) filled; every other "%" is literal.
    // False when the pattern holds no number field or more than one. marker goes before the field.
    static bool FormatNumberedName(const wxString& pattern, int number, const wxString& marker, wxString& out);
    wxString GetWorkingDirAbsolute() const;
    wxString GetDefaultWorkingDir() const;
    wxString GetStrRelativePath(const wxString& path) const;
    // A file the scene reads (image, font), named as the views read it (relative to the
    // program's folder, or absolute), named so that POV-Ray finds it from the working folder:
    // absolute with "PovFileAbsolute=", else relative to the working folder. Absolute names stay.
    wxString GetStrPovFilePath(const wxString& path) const;
    // A text in double quotes for a POV-Ray scene: backslashes and quotes escaped.
    static wxString PovQuote(const wxString& text);
    // Paths that cannot go into an option file's quoted names ('"', CR, LF); a message names them.
    bool CheckPathsForPov(bool withExecutable);
    TimeCtrl_cls* GetPCTimeCtrl() const { return mpCTimeCtrl; }
    int GetRegionType() const;
    int GetRegionInit() const;
    int GetRegionFin() const;
    void IncrementAnim() { ++miAnimNumber; }
    void EnableMenuItem(bool exportSnap, bool exportAnim, bool renderSnap, bool renderAnim);
    // Which of ExportSnap, ExportAnim, RenderSnap and RenderAnim can be started now: a
    // flythrough has no per-frame animation, a running export or render leaves only its own.
    void GetActionStates(bool on[4]) const;
    // The four menu items set to those states (a rebuilt or reset menu bar enables them all).
    void UpdateMenuItems();
    void UpdateFromText();

    // ---- scene text ----
    wxString GetStrPovGlobal(const wxString& backgroundColor) const;
    wxString GetStrPovCamera(const PositionAndDirection_cls& pose, const Position_cls& anchor, float angle, int view,
                             bool fisheye, float fisheyeOffset, bool orthographic, bool equirectangular,
                             bool sphericalFisheye, double stereoFocus, const wxString& pathExpression);
    static wxString GetStrPovCameraAngle(float angle, bool fisheye, float fisheyeOffset);
    void GetStrPovFocalBlurExpression(wxString& out) const;

    // ---- option file and render commands ----
    wxString GetStrPovIni(wxString& out, const wxString& iniPath, int view);
    bool OutputPovRayIni(const wxString& iniPath, int view);
    // The same text written into staged (opened here) and left there for the caller to commit, so
    // that the option file replaces the old one only after its scene was written.
    bool OutputPovRayIni(const wxString& iniPath, int view, AtomicFileWriter_cls& staged);
    PovRenderCommand GetPovRayCommand(const wxString& base);

    // ---- flows ----
    bool StartExportPovAnim(int render);
    void AbortExportPovAnim();
    void StartRenderPovAnim(int firstView, int endView);
    void PushBackCommands(int view, int number);
    void ProcessRenderPovAnim();
    void AbortRenderPovAnim();
    bool RenderByPovSnap(int firstView, int endView);
    void UpdateGauge();
    wxString GetProgressText(double percent) const;
    // Starts one launcher for the list; false (with a message) when POV-Ray cannot be found.
    bool Launch(std::vector<PovRenderCommand> commands);
    void SetGauge(int percent);

    bool IsFastColor() const;
    bool IsFileAbsolute() const;
    unsigned GetPovTweaks() const { return mCPovTweaks.mValue; }
    // The working directory with a trailing "/"; absolute asks for the full path even when the
    // project writes relative names.
    wxString GetWorkingDirWithSep(bool absolute) const;

    // Colour-mapped textures of particle types (material colours: ambient, diffuse, specular).
    static void GetStrPovTexColorMap(wxString& out, const wxString& tab, const float colors[3][4], float roughness,
                                     const wxString& finishExtra, const wxString& afterFinish,
                                     GLAttribute_cls* attribute, bool filterAlpha, bool clrMod);
    static void GetStrPovTexColorMapFast(wxString& out, const wxString& tab, const float colors[3][4],
                                         float roughness, const wxString& finishExtra, const wxString& afterFinish,
                                         GLAttribute_cls* attribute, bool filterAlpha, bool clrMod);
    static void GetStrPovTexColorMapGL(wxString& out, const wxString& tab, const float colors[3][4], float roughness,
                                       const wxString& finishExtra, const wxString& afterFinish,
                                       GLAttribute_cls* attribute, bool filterAlpha, bool clrMod);
    static void GetStrPovTexColorMapPigment(wxString& out, const wxString& tab, bool filterAlpha,
                                            GLAttribute_cls* attribute, int curve, bool clrMod);
    // The curve that colours a fast-mode colour-mapped texture: ambient, else diffuse, else specular.
    static int GetFastColorCurve(const GLAttribute_cls* attribute);

    // Particle macros SP0 ... SP3 and the particle list of the drawn snapshot.
    void GetStrPovParticleMacro(wxString& out, double time, GLAttribute_cls** attributes);
    // The macros of every type a list line can call, whether a drawn snapshot exists or not.
    void GetStrPovParticleMacros(wxString& out, double time, GLAttribute_cls** attributes);
    wxString GetPovMacroSphereVariousColor(int type, const float colors[3][4], bool constantRadius, float size,
                                           float roughness, GLAttribute_cls* attribute, bool clrMod,
                                           const wxString& translateScale, const wxString& scale);
    wxString GetPovMacroSphereVariousAlpha(int type, const float colors[3][4], bool constantRadius, float size,
                                           float roughness, GLAttribute_cls* attribute, bool clrMod,
                                           const wxString& translateScale, const wxString& scale);
    wxString GetPovMacroSphereConstColor(int type, const float colors[3][4], bool constantRadius, float size,
                                         float roughness, GLAttribute_cls* attribute, bool clrMod,
                                         const wxString& translateScale, const wxString& scale);
    void GetStrPovParticleMacroObject(wxString& out, int objectIndex, double time, const wxString& transform,
                                      bool clrMod, int slot = 0);
    // The texture of the sphere macros with constant colours (filterAlpha: with a weight).
    void SphereTexture(wxString& texture, const float colors[3][4], float roughness, const PovMaterialSettings& m,
                       GLAttribute_cls* attribute, bool filterAlpha, bool clrMod);
    void GetStrPovParticle(wxString& out, PDataBlock_cls* block, GLAttribute_cls** attributes, double time);
    // The same list as ASCII parts in order (head, the workers' texts, tail), for a writer that
    // streams them to the file one after another instead of joining a copy of the whole list.
    void GetStrPovParticleParts(std::vector<std::string>& parts, GLAttribute_cls** attributes);
    // Puts the declaration of PARTICLES around the list lines in parts.
    static void DeclareParticleParts(std::vector<std::string>& parts);
    wxString GetStrPovParticleObject(const wxString& name) const;
    void GetPovMacroTubeColor(wxString& out) const;
    void GetStrPovPhotonSetting(wxString& out, double alpha, double reflectMin, double reflectMax, bool target,
                                bool collect) const;

    // Per-type values of the drawn snapshot for the list writer; false without a snapshot.
    // withSlots: also each particle's glyph slot (runs the Object filters' mesh-index scripts).
    static bool GetParticleListData(PovParticleListData& d, GLAttribute_cls** attributes, bool fastColor,
                                    bool withSlots = true);
    // Each particle's glyph slot as the view shows it, for the types whose Object filter picks
    // one per particle (use[t]); slots is left empty when no type does.
    static void GetGlyphSlots(std::vector<uint8_t>& slots, bool use[4], GLAttribute_cls** attributes);
    // The per-type decisions alone (list-writer form), as the macros see them.
    static void GetParticleTypeData(PovParticleListData& d, GLAttribute_cls** attributes, bool fastColor);
};
