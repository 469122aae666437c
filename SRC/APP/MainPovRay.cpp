// The main object's part of the POV-Ray export: the frame and animation exports, the frame
// render, the scene file of a frame (with the shared particle files of a one-snapshot series),
// the copy loops and the camera path declarations. The main window's POV-Ray commands call them.
#include "APP/Main.h"
#include "APP/FrameMain.h"
#include "BASE/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "POVRAY/PovFocalBlur.h"
#include "POVRAY/PovObjectMesh.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRender.h"
#include "POVRAY/ThreadSPString.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRCCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/StereoGram.h"
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/textfile.h>

namespace {
// Category numbers for FilterCtrl_cls::GetPCCtrl. The script loops in OutputPovRayPov also visit
// category 0, which has no name here.
constexpr int kWorld = 2, kObject = 1;

// Prefers canvas 0 of the top panel and falls back to the first registered view when the frame
// window, the panel or that canvas is absent. The result can still be null, so callers test it and
// use default poses and times.
MainGLCanvas_cls* ViewZero(const Main_cls* main)
{
    if (main->mpCFrameMain && main->mpCFrameMain->mpCTopHalfPanel)
        if (MainGLCanvas_cls* v = main->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0)) return v;
    return MainGLCanvas_cls::GetFirstView();
}

// One file written from pieces in turn through the program's atomic writer: every write
// checked, and a file that fails is never left truncated under its name.
class PovFileWriter {
public:
    // A failed open is only remembered here. The caller has to ask IsOpen before it composes
    // anything, and Close also returns false for a file that never opened.
    explicit PovFileWriter(const wxString& path) { mOpen = mFile.Open(path); }
    bool IsOpen() const { return mOpen; }
    // The scene functions below drop this result and look only at Close, so a failed piece shows
    // up once, at the end.
    bool Write(const char* data, size_t n) { return mFile.Write(data, static_cast<long long>(n)); }
    // A wide text as UTF-8; a text that does not convert fails the file.
    bool Write(const wxString& text)
    {
        // An empty text must leave here, because further down a zero length means a failed
        // conversion. The result then tells whether the earlier pieces went well.
        if (text.empty()) return mFile.IsOk();
        const wxScopedCharBuffer b = text.utf8_str();
        // Some characters went in and no bytes came out, so the conversion failed. Failing the
        // file keeps a scene with a hole in it from being committed, and the flag selects the
        // matching message in ReportWriteFailure.
        if (b.length() == 0) {
            mConversionFailed = true;
            mFile.Fail();
            return false;
        }
        return Write(b.data(), b.length());
    }
    // Has to be called on the success path: the commit is what puts the written pieces under the
    // final name.
    bool Close() { return mOpen && mFile.Commit(); }
    bool mConversionFailed = false;

private:
    AtomicFileWriter_cls mFile;
    bool mOpen = false;
};

// While it lives, imported meshes write their mesh2 lists straight into the file as bytes
// (the text before them first), not through the wide scene text.
class MeshBytesToFile {
public:
    explicit MeshBytesToFile(PovFileWriter& out)
    {
        // The hook is static and holds the writer by reference, so the writer must outlive this
        // object. Only one such object may live at a time, since the destructor sets the hook to
        // null rather than back to an earlier value.
        PovObjectMesh_cls::msfnSceneBytes = [&out](const char* data, size_t n) { out.Write(data, n); };
    }
    ~MeshBytesToFile() { PovObjectMesh_cls::msfnSceneBytes = nullptr; }
    // A copy going out of scope would clear the hook while the original is still in use.
    MeshBytesToFile(const MeshBytesToFile&) = delete;
    MeshBytesToFile& operator=(const MeshBytesToFile&) = delete;
};

// Only queues the message. ExportPovSnap and ExportPovAnim show what was gathered in one box
// through ReportExportFailures once their views are done.
void ReportWriteFailure(PovRayCtrl_cls* pov, const wxString& path, bool conversion)
{
    pov->AddExportFailure((conversion ? wxString("A text of the POV-Ray scene could not be converted to UTF-8:\n")
                                      : wxString("Cannot write the POV-Ray file:\n")) +
                          path);
}

wxString IncludeLine(const wxString& name) { return "#include " + PovRayCtrl_cls::PovQuote(name) + "\n"; }

// Derives the name of the shared definitions file from that of the shared scene file. For example,
// "CommonScene/aCommonScene.inc" becomes "CommonScene/aCommonDefine.inc". OutputPovRayPov applies
// it to both the include name and the write name, so the two stay in step.
wxString DefineName(const wxString& path)
{
    // Only the file name changes; a folder called "CommonScene" keeps its name.
    const int slash = path.Find('/', true);
    // The cut falls just after the last slash, so the folder part keeps its slash and joins up
    // again unchanged.
    wxString dir = slash == wxNOT_FOUND ? wxString() : path.Left(size_t(slash) + 1);
    wxString name = slash == wxNOT_FOUND ? path : path.Mid(size_t(slash) + 1);
    name.Replace("CommonScene", "CommonDefine");
    return dir + name;
}
}  // namespace

// Passes at once when a light is enabled; otherwise the user decides whether to export an unlit
// scene. A missing light controller counts as no light. With perRun false the question comes up on
// each call.
bool Main_cls::IsPovrayCondistionSatisfiled(bool perRun)
{
    if (mpCLightSRCCtrl && mpCLightSRCCtrl->GetNumberLightEnabled() > 0) return true;
    // The stored answer is negative while the question is unasked, 1 for yes and 0 for no.
    PovRayCtrl_cls* pov = mpCPovRayCtrl;
    // An animation asks once per run and keeps the answer for its other frames.
    if (perRun && pov->miNoLightAnswer >= 0) return pov->miNoLightAnswer == 1;
    const bool yes = MsgBoxYesno(mpCFrameMain, wxGetTranslation("Output .pov file").wc_str(),
                                 wxGetTranslation("No Light").wc_str());
    if (perRun) pov->miNoLightAnswer = yes ? 1 : 0;
    return yes;
}

// Gives the views to export as a half-open range: view 0 is the plain picture, 1 and 2 are the
// eyes. With stereo on and an eye setting of 0 neither output is touched, so callers must start
// with 0 and 1, which means the plain view.
void Main_cls::GetStereoRange(int& first, int& end) const
{
    const StereoGram_cls* s = mpCStereoGram;
    if (!s || s->mCStereogramType.mValue == 0) {
        first = 0;
        end = 1;
        return;
    }
    const unsigned eye = s->mCStereogramEye.mValue;
    if (eye == 1) {
        first = 1;
        end = 2;
    } else if (eye == 2) {
        first = 2;
        end = 3;
    } else if (eye >= 3) {
        // Both eyes: the range 1 to 3 makes the callers' loops run for views 1 and 2.
        first = 1;
        end = 3;
    }
}

bool Main_cls::PrepareWorkingDir()
{
    PovRayCtrl_cls* pov = mpCPovRayCtrl;
    if (!pov->CheckPathsForPov(false)) return false;
    const wxString dir = pov->GetWorkingDirAbsolute();
    if (wxDirExists(dir)) return true;
    // The default folder beside the program is made on first use; any other must exist.
    if (pov->mCPathPovWork.mStr == "POV" && wxMkdir(dir)) return true;
    MsgBox(nullptr, "The POV-Ray working directory does not exist:\n" + dir, wxString("Error"));
    return false;
}

bool Main_cls::OutputPovRayPair(const wxString& base, const wxString& includeName, const wxString& writeName, int view)
{
    PovRayCtrl_cls* pov = mpCPovRayCtrl;
    // The option file names the scene: it replaces the old one only once the scene was written
    // whole, so that a failed write never leaves a new option file beside an old (or no) scene.
    AtomicFileWriter_cls ini;
    // The option text is only prepared here and stays uncommitted. A failure is held back in iniOk
    // so that the scene is still written.
    const bool iniOk = pov->OutputPovRayIni(base + ".ini", view, ini);
    if (!OutputPovRayPov(base + ".pov", includeName, writeName, view)) return false;
    if (!iniOk) return false;
    if (!ini.Commit()) {
        pov->AddExportFailure("Cannot write the option file:\n" + base + ".ini");
        return false;
    }
    return true;
}

// Writes the option file and scene for the current picture, once per stereo view, and returns true
// only if they all succeeded. The path settings are taken over from the text fields first, because
// the folder check and the file names depend on them.
bool Main_cls::ExportPovSnap(bool forRender)
{
    PovRayCtrl_cls* pov = mpCPovRayCtrl;
    if (!pov) return false;
    pov->UpdateFromText();
    if (!PrepareWorkingDir()) return false;
    if (!IsPovrayCondistionSatisfiled(false)) return false;
    ConfItemBOOL_cls& absolute = pov->mpCFormat->mCFileAbsolute;
    const bool old = absolute.mValue;
    int first = 0, end = 1;
    GetStereoRange(first, end);
    bool ok = true;
    for (int view = first; view < end; ++view) {
        // The shared scene file needs two names: an absolute one for opening it from this program,
        // and one in the user's chosen form for the include line. GetFileStr has no argument for
        // that, so the setting itself is switched for the one call and put back.
        absolute.mValue = true;
        const wxString writeName = pov->GetFileStr(2, view, -1);
        // POV-Ray runs in the working directory: names relative to it work for a render as well,
        // and only they survive POV-Ray's parsing of folder names with blanks or other letters.
        absolute.mValue = old;
        const wxString includeName = pov->GetFileStr(2, view, -1);
        const wxString base = pov->GetFileStr(0, view, -1);
        // Clearing the flags makes OutputPovRayPov write the shared files again, so a snapshot
        // never refers to particles from an earlier export.
        pov->mbCommonSceneWritten = pov->mbCommonBGWritten = 0;
        if (base.empty()) {
            ok = false;
        } else {
            // The call stands left of the && so that the second eye is still written after the
            // first one failed.
            ok = OutputPovRayPair(base, includeName, writeName, view) && ok;
        }
        absolute.mValue = old;
    }
    // Whatever could not be written, in one box; Render then starts nothing.
    if (pov->ReportExportFailures()) ok = false;
    return ok;
}

// Writes one frame of a running animation export and then moves the run on. Unlike ExportPovSnap
// it leaves mbCommonSceneWritten alone, so shared files already written serve the later frames
// too.
void Main_cls::ExportPovAnim()
{
    PovRayCtrl_cls* pov = mpCPovRayCtrl;
    if (!pov || !pov->mbExportingAnim) return;
    if (!IsPovrayCondistionSatisfiled(true)) return;
    ConfItemBOOL_cls& absolute = pov->mpCFormat->mCFileAbsolute;
    ConfItemBOOL_cls& pause = pov->mpCFormat->mCPauseWhenDone;
    const bool old = absolute.mValue;
    const bool oldPause = pause.mValue;
    // Queued runs follow one another: none may wait for a key.
    if (pov->mbRenderingAnim) pause.mValue = false;
    int first = 0, end = 1;
    GetStereoRange(first, end);
    for (int view = first; view < end; ++view) {
        absolute.mValue = true;
        const wxString writeName = pov->GetFileStr(2, view, -1);
        absolute.mValue = old;
        const wxString includeName = pov->GetFileStr(2, view, -1);
        const wxString base = pov->GetFileStr(1, view, -1);
        if (!base.empty()) {
            OutputPovRayPair(base, includeName, writeName, view);
        }
        absolute.mValue = old;
    }
    // Put back before the failure test, so that both ways out leave the user's setting as it was.
    pause.mValue = oldPause;
    // A frame that could not be written ends the run with one box, not one per frame.
    if (pov->ReportExportFailures()) {
        // Ended as the user's Stop ends it: nothing queued is rendered, playback stops.
        if (mpCTimeCtrl) mpCTimeCtrl->mbRangeOverride = false;
        pov->AbortRenderPovAnim();
        if (pov->mpCFrameLink) pov->mpCFrameLink->EnableMainWindow(true);
        PostMenuCommand(MenuCommandId::StopPlayback);
        return;
    }
    // Reached only when no failure was reported for this frame.
    pov->IncrementAnim();
}

// Takes the same stereo range as ExportPovSnap, so the views rendered are the ones that were
// exported.
bool Main_cls::RenderPovSnap()
{
    int first = 0, end = 1;
    GetStereoRange(first, end);
    return mpCPovRayCtrl && mpCPovRayCtrl->RenderByPovSnap(first, end);
}

// Sets the clock up for the run. Region type 1 overrides the range with frame 0 to the last frame
// and type 2 with the chosen one; for 10 to 20 the override is 10 to 20 and the clock is sent to
// frame 10. Type 0 sets no override. ExportPovAnim drops the override again when a frame fails.
void Main_cls::SetTimeForPovAnim()
{
    TimeCtrl_cls* clock = mpCTimeCtrl;
    PovRayCtrl_cls* pov = mpCPovRayCtrl;
    if (!clock || !pov) return;
    switch (pov->GetRegionType()) {
    case 1:
        clock->mbRangeOverride = true;
        clock->miOverrideFirst = 0;
        clock->miOverrideLast = clock->miTimeMaxFrame;
        clock->SetFrameCommand(0, -1);
        break;
    case 2:
        clock->mbRangeOverride = true;
        clock->miOverrideFirst = pov->GetRegionInit();
        clock->miOverrideLast = pov->GetRegionFin();
        clock->SetFrameCommand(pov->GetRegionInit(), -1);
        break;
    case 0:
        clock->MoveFrameCommandLarge(-1);
        break;
    default:
        break;
    }
    // A repeating playback would never stop, and the stop is what ends the export.
    if (clock->mbTimeRepeat) clock->SetRepeatNative(false);
}

// With a single snapshot the particle data are the same for all frames, so they can sit in one
// included file. With two or more snapshots this is false and each scene carries its own list.
bool Main_cls::IsCommonPDataSceneFileEffective() const
{
    return mpCPovRayCtrl && mpCPovRayCtrl->mCUseCommonSceneFile.mValue && mpCPDataSeqCtrl &&
           mpCPDataSeqCtrl->GetPCActiveFileSequence() && mpCPDataSeqCtrl->GetActiveFileSequenceLength() == 1;
}

namespace {
// One static array shared by the functions below. Attributes refills it and returns its address,
// so a pointer from an earlier call shows the contents of the latest one.
GLAttribute_cls* gAttributes[4] = {nullptr, nullptr, nullptr, nullptr};

GLAttribute_cls** Attributes(Main_cls* main)
{
    PDataSequence_cls* seq = main->mpCPDataSeqCtrl ? main->mpCPDataSeqCtrl->GetPCActiveFileSequence() : nullptr;
    // Without an active sequence the four entries become null, so no pointer to an older
    // sequence's attributes stays behind.
    for (int t = 0; t < 4; ++t) gAttributes[t] = seq ? seq->GetPCGLAttribute(t) : nullptr;
    return gAttributes;
}

// The particle list, streamed part by part (no joined copy of a large list); true when it holds
// particles.
bool WriteParticleData(PovFileWriter& out, PovRayCtrl_cls* pov, GLAttribute_cls** attributes)
{
    PovParticleListData d;
    const bool has = gAttributes[0] && PovRayCtrl_cls::GetParticleListData(d, attributes, pov->IsFastColor(), false) &&
                     d.orderCount > 0;
    if (!has) return false;
    std::vector<std::string> parts;
    pov->GetStrPovParticleParts(parts, attributes);
    for (std::string& p : parts) {
        out.Write(p.data(), p.size());
        // Swapping with an empty string gives the memory back at once, where clear would usually
        // keep it. The unwritten parts are then all that remains in memory.
        std::string().swap(p);
    }
    return true;
}

void AppendSticks(wxString& text, const std::vector<FilterBase_cls*>& sticks, Main_cls* main)
{
    PDataSequence_cls* seq = main->mpCPDataSeqCtrl ? main->mpCPDataSeqCtrl->GetPCActiveFileSequence() : nullptr;
    // The tube texture follows the export's colouring choice.
    FilterStick_cls::msbPovFastColoring = main->mpCPovRayCtrl ? main->mpCPovRayCtrl->IsFastColor() : true;
    for (FilterBase_cls* f : sticks) {
        // The cast is unchecked: the list must hold stick filters only, as the one from
        // GetVpCSticks is meant to.
        auto* stick = static_cast<FilterStick_cls*>(f);
        text += stick->GetStrPovCylinderMacro();
        stick->GetStrPovSticksRef(text, seq ? seq->GetPCGLDrawData() : nullptr);
    }
}
}  // namespace

// Writes the shared file with the particle list first and the sticks after it. Whether there were
// particles goes back through hasData, which is of use only when the function returns true.
bool Main_cls::OutputPovRayCommonScene(bool& hasData, const wxString& path, const std::vector<FilterBase_cls*>& sticks)
{
    PovFileWriter out(path);
    if (!out.IsOpen()) {
        ReportWriteFailure(mpCPovRayCtrl, path, false);
        return false;
    }
    hasData = WriteParticleData(out, mpCPovRayCtrl, Attributes(this));
    wxString text;
    AppendSticks(text, sticks, this);
    out.Write(text);
    if (!out.Close()) {
        ReportWriteFailure(mpCPovRayCtrl, path, out.mConversionFailed);
        return false;
    }
    return true;
}

// Writes the definitions of the object filters into their own shared file, which the scene
// includes ahead of the particle macros.
bool Main_cls::OutputPovRayCommonDefine(const wxString& path)
{
    PovFileWriter out(path);
    if (!out.IsOpen()) {
        ReportWriteFailure(mpCPovRayCtrl, path, false);
        return false;
    }
    wxString text;
    if (FilterCtrl_cls* objects = FilterCtrl_cls::GetPCCtrl(kObject)) {
        // The inner block ends the redirection before the remaining text is written below. Mesh
        // lists reach the file during GetStrPovInclude; whatever is left in the text follows them.
        MeshBytesToFile meshes(out);
        objects->GetStrPovInclude(text, Attributes(this));
    }
    out.Write(text);
    if (!out.Close()) {
        ReportWriteFailure(mpCPovRayCtrl, path, out.mConversionFailed);
        return false;
    }
    return true;
}

// Places the declared particles and sticks once per valid copy, or once without a shift when there
// is no copy filter. Stick objects are named only if a stick filter exists, since POV-Ray stops at
// an undeclared identifier.
void Main_cls::GetStrPovCopyLoopRef(wxString& text, int indent, int stickFilterCount, double dataTime)
{
    PovRayCtrl_cls* pov = mpCPovRayCtrl;
    pov->miObjectIndent = indent;
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(kWorld);
    FilterCopy_cls* copy = world ? world->GetPCCopy() : nullptr;
    if (!copy) {
        // The shift travels in this field and not as an argument, so one left from an earlier
        // output has to be removed.
        pov->mstrCopyTranslate.clear();
        text += pov->GetStrPovParticleObject("PARTICLES");
        if (stickFilterCount > 0) text += pov->GetStrPovParticleObject("STICKS0");
        return;
    }
    for (int i = 0; i < copy->GetNumber(); ++i) {
        if (!copy->GetBValidity(i, dataTime, false, 1)) continue;
        pov->mstrCopyTranslate = copy->GetStrPovTranslate(i, dataTime);
        text += pov->GetStrPovParticleObject("PARTICLES");
        if (stickFilterCount > 0) {
            text += pov->GetStrPovParticleObject("STICKS0");
            // A numbered stick object is added when all bits of its number are set in the copy's
            // boundary bits. For bits 5 (binary 101) these are STICKS1, STICKS4 and STICKS5; for
            // bits 3 they are STICKS1, STICKS2 and STICKS3.
            const int bits = copy->GetBitBoundary(i);
            for (int j = 1; j <= 7; ++j)
                if ((bits & j) == j) text += pov->GetStrPovParticleObject(wxString::Format("STICKS%d", j));
        }
    }
}

// The counterpart of GetStrPovCopyLoopRef for object filters. The colour macro and the locus
// definitions come first and once, ahead of the loop, because POV-Ray needs a declaration before
// its use and the copies share them.
void Main_cls::GetStrPovCopyLoopRefObject(wxString& text, double time, int inUnion, int index, double t0, double dt)
{
    FilterCtrl_cls* objects = FilterCtrl_cls::GetPCCtrl(kObject);
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(kWorld);
    if (!objects) return;
    if (objects->IsFilterExist(13) || objects->IsFilterExist(3)) mpCPovRayCtrl->GetPovMacroTubeColor(text);
    objects->GetStrPovRealLocusDefinitions(text, index, float(dt));
    MainGLCanvas_cls* view = ViewZero(this);
    const PositionAndDirection_cls pose = view ? view->mCCamera : PositionAndDirection_cls();
    FilterCopy_cls* copy = world ? world->GetPCCopy() : nullptr;
    if (!copy) {
        objects->mStrCopyTranslate.clear();
        objects->GetStrPovRealObject(text, index, time, float(dt), false, inUnion, pose);
        return;
    }
    for (int i = 0; i < copy->GetNumber(); ++i) {
        // t0 + dt is the scene time, the moment GetStrPovCopyLoopRef tests as well, so particles
        // and objects appear for the same copies.
        if (!copy->GetBValidity(i, t0 + dt, false, 1)) continue;
        objects->mStrCopyTranslate = copy->GetStrPovTranslate(i, t0);
        objects->GetStrPovRealObject(text, index, time, float(dt), copy->IsCopyInstance(i, false), inUnion, pose);
    }
}

// Builds the camera path as POV-Ray declarations driven by its clock variable, then adds the
// camera template with its placeholders filled in. OutputPovRayPov puts the result into a scene;
// ExportPovPath puts it on the clipboard.
void Main_cls::GetStrPovPathExpression(wxString& text, int view)
{
    text += "#declare t0 = clock;\n";
    if (mpCCameraPath) {
        if (mpCCameraPath->translateGroup) text += mpCCameraPath->translateGroup->GetStrExpression();
        if (mpCCameraPath->rotationGroup) text += mpCCameraPath->rotationGroup->GetStrExpression();
    }
    const bool lookAnchor = mpCCameraPath && mpCCameraPath->lookAnchor.mValue;
    if (lookAnchor && mpCAnchorPath && mpCAnchorPath->translateGroup)
        text += mpCAnchorPath->translateGroup->GetStrExpression();
    const StereoGram_cls* stereo = mpCStereoGram;
    if (stereo && stereo->mCStereogramType.mValue != 0) {
        text += "#declare Stereogram_DistanceOfEye=" + PovSerialize_cls::PovOutg(stereo->GetDistanceOfEye()) + ";\n";
        text += "#declare StereoToeIn=" + PovSerialize_cls::PovOutg(stereo->mCToeInAngle.mValue) + ";\n";
        // The signs agree with the eye shift in OutputPovRayPov: view 1 lies against the camera's
        // right vector, view 2 along it. View 0 stays in the middle.
        if (view == 0) text += "#declare StereoFactor=0;\n";
        if (view == 1) text += "#declare StereoFactor=-1;\n";
        if (view == 2) text += "#declare StereoFactor=1;\n";
    } else {
        // The three names are declared without stereo too, with zeros, so that text using them
        // parses in both cases.
        text += "#declare Stereogram_DistanceOfEye=0;\n#declare StereoToeIn=0;\n#declare StereoFactor=0;\n";
    }
    MainGLCanvas_cls* v = ViewZero(this);
    wxString type = "\tperspective";
    if (v) type = v->GetCCameraStructure(0).GetPovStrCameraType();
    wxString focal;
    if (mpCPovRayCtrl) mpCPovRayCtrl->GetStrPovFocalBlurExpression(focal);
    // Follows the same lookAnchor setting that adds the anchor expressions above. The path is
    // relative, so it is looked up from the program's current directory.
    const wxString path = lookAnchor ? "Resource/cameratemplate.pov" : "Resource/cameratemplateNA.pov";
    wxTextFile file;
    if (!wxFileExists(path) || !file.Open(path, wxConvAuto())) {
        MsgBox(nullptr, "The camera template is missing:\n" + path, wxString("Error"));
        return;
    }
    for (wxString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine()) {
        // Placeholders are replaced wherever they occur in a line. With no focal blur text the
        // second one simply disappears.
        line.Replace("CAMERATYPE", type);
        line.Replace("FOCALBLUR", focal);
        text += line + "\n";
    }
    if (file.GetLineCount() > 0) {
        wxString line = file.GetLastLine();
        (void)line;
    }
}

// Copies the declarations for the plain view to the clipboard; if the clipboard cannot be opened,
// nothing happens.
void Main_cls::ExportPovPath()
{
    wxString text;
    GetStrPovPathExpression(text, 0);
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it must not be deleted here. The
        // flush asks for the text to remain available after the program ends.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
    }
}

// Writes one scene in the order POV-Ray has to read it: globals, camera, lights and background,
// then definitions and macros, then the data, and last the objects that refer to them. includeName
// is what the scene text says; writeName is where the shared file is really written.
bool Main_cls::OutputPovRayPov(const wxString& povPath, const wxString& includeName, const wxString& writeName,
                               int view)
{
    PovRayCtrl_cls* pov = mpCPovRayCtrl;
    pov->ClearPovIdentifiers();  // every scene names its filters afresh
    const wxString defineInclude = DefineName(includeName);
    const wxString defineWrite = DefineName(writeName);
    PovFileWriter out(povPath);
    if (!out.IsOpen()) {
        ReportWriteFailure(pov, povPath, false);
        return false;
    }
    // Inside a paint the filters' scripts are already open; elsewhere they live for this output.
    const bool ownLua = !GbGLLockDrawing;
    if (ownLua)
        for (int category : {2, 1, 0})
            if (FilterCtrl_cls* ctrl = FilterCtrl_cls::GetPCCtrl(category)) ctrl->OpenLua();
    // Closes the scripts on whichever return is taken, including the early one after a shared file
    // failed. The categories are closed in the reverse of the order they were opened in.
    struct LuaCloser {
        bool own;
        ~LuaCloser()
        {
            if (own)
                for (int category : {0, 1, 2})
                    if (FilterCtrl_cls* ctrl = FilterCtrl_cls::GetPCCtrl(category)) ctrl->CloseLua();
        }
    } closer{ownLua};

    MainGLCanvas_cls* v = ViewZero(this);
    const wxString bg = MainGLCanvas_cls::mspCClrCurveBG ? MainGLCanvas_cls::mspCClrCurveBG->GetStrPov()
                                                          : wxString("rgb<0,0,0>");
    wxString head = pov->GetStrPovGlobal(bg);
    const double time = v ? v->mdNormalisedTime : (mpCTimeCtrl ? mpCTimeCtrl->GetDoubleIndex(-1, 0, 0) : 0.0);
    const int index = v ? v->miRemappedIndex : 0;
    const double dataTime = v ? v->mdSceneTime : 0.0;
    PDataSequence_cls* seq = mpCPDataSeqCtrl ? mpCPDataSeqCtrl->GetPCActiveFileSequence() : nullptr;
    // t0 is the time of the snapshot on show and dt the distance from it to the scene time: a
    // snapshot at 2.0 shown at 2.25 gives dt 0.25. Without a sequence t0 equals the scene time and
    // dt is 0.
    const double t0 = seq && seq->GetSeqLength() > 0 ? seq->GetTime(index) : dataTime;
    const double dt = dataTime - t0;

    // Camera: the pose view 0 drew, moved to the eye for a stereo view.
    PositionAndDirection_cls pose = v ? v->mCCamera : PositionAndDirection_cls();
    const StereoGram_cls* stereo = mpCStereoGram;
    if ((view == 1 || view == 2) && stereo)
        for (int k = 0; k < 3; ++k)
            pose.mCPosition.mPos[k] +=
                (view == 1 ? -0.5 : 0.5) * stereo->GetDistanceOfEye() * pose.mCDirection.mRight[k];
    wxString pathExpression;
    if (pov->mpCRender->mCAnimationType.mValue == 1) GetStrPovPathExpression(pathExpression, view);
    const CameraStructure_cls cs = v ? v->GetCCameraStructure(0)
                                     : CameraStructure_cls(pose, Position_cls(), 35, false, false, false, false);
    const float fisheyeOffset = mpCCameraPath ? mpCCameraPath->fishEyeOffset.mValue : 0.f;
    head += pov->GetStrPovCamera(pose, MainGLCanvas_cls::msCAnchorPos, cs.mAngle, view, cs.mbFishEye, fisheyeOffset,
                                 cs.mbOrthographic, cs.mbEquirectangular, cs.mbSphericalFishEye,
                                 stereo ? stereo->mdFocus : 0.0, pathExpression);
    // Refers to the identifier Camera, so it must follow the camera text that declares it.
    head += "camera { Camera }\n";
    if (mpCLightSRCCtrl) {
        // Placed as the view places them (a DataBox of influence 2 carries them).
        const LightDataBox_cls lightBox = v ? v->GetLightDataBox() : LightDataBox_cls();
        head += mpCLightSRCCtrl->GetStrPovLights(time, &lightBox);
    }

    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(kWorld);
    FilterCtrl_cls* objects = FilterCtrl_cls::GetPCCtrl(kObject);
    if (world)
        if (auto* fog = static_cast<FilterFog_cls*>(world->GetPCFog())) head += fog->GetStrPovFog(time);
    if (world) world->GetStrPovBG(head, time, pov);

    GLAttribute_cls** attributes = Attributes(this);
    std::vector<FilterBase_cls*> sticks;
    if (objects) sticks = objects->GetVpCSticks();
    bool hasData = false;
    if (IsCommonPDataSceneFileEffective()) {
        if (!pov->mbCommonSceneWritten) {
            // The flag is set only after both files were written. On a failure it stays 0, and the
            // next scene tries again instead of including a file that is not there.
            if (!OutputPovRayCommonScene(hasData, writeName, sticks) || !OutputPovRayCommonDefine(defineWrite))
                return false;
            // 1 means written with particles, 2 written without any and 0 not written. Later
            // frames skip the writing and get hasData back from this value.
            pov->mbCommonSceneWritten = hasData ? 1 : 2;
        }
        hasData = pov->mbCommonSceneWritten == 1;
        // The order matters: definitions, then the particle macros, then the shared data that rely
        // on them. The macros depend on the frame's time, so they stay in the scene itself.
        head += IncludeLine(defineInclude);
        pov->GetStrPovParticleMacro(head, time, attributes);
        head += IncludeLine(includeName);
        out.Write(head);
    } else {
        if (objects) {
            // Mesh bytes go into the file during this call, so head must already hold everything
            // that belongs before them.
            MeshBytesToFile meshes(out);
            objects->GetStrPovInclude(head, attributes);
        }
        pov->GetStrPovParticleMacro(head, time, attributes);
        out.Write(head);
        // Particles, then sticks, after the definitions and macros: the same sequence that the two
        // includes give in the shared case.
        hasData = WriteParticleData(out, pov, attributes);
        wxString stickText;
        AppendSticks(stickText, sticks, this);
        out.Write(stickText);
    }
    wxString tail;
    FilterData_cls* box = world ? world->GetPCDataBox() : nullptr;
    auto* dataBox = static_cast<FilterDataBoxData_cls*>(box);
    // Without particles no PARTICLES object is named, as nothing would have declared it.
    if (hasData) {
        if (dataBox) {
            // The union gathers the copies into one object, so that the data box's transformation
            // at its end moves them as a whole. Particles and objects get separate unions, told
            // apart by the last argument of GetStrPovModelView.
            tail += "union {\n";
            GetStrPovCopyLoopRef(tail, 1, int(sticks.size()), dataTime);
            dataBox->GetStrPovModelView(tail, time, 0);
            tail += "}\n";
        } else {
            GetStrPovCopyLoopRef(tail, 0, int(sticks.size()), dataTime);
        }
    }
    if (objects && objects->IsObjectExist()) {
        if (dataBox) {
            tail += "union {\n";
            GetStrPovCopyLoopRefObject(tail, time, 1, index, t0, dt);
            dataBox->GetStrPovModelView(tail, time, 1);
            tail += "}\n";
        } else {
            GetStrPovCopyLoopRefObject(tail, time, 0, index, t0, dt);
        }
    }
    out.Write(tail);
    // The only place where a failed write of this scene is noticed. The gauge below advances only
    // for a scene that was committed.
    if (!out.Close()) {
        ReportWriteFailure(pov, povPath, out.mConversionFailed);
        return false;
    }
    pov->UpdateGauge();
    return true;
}
