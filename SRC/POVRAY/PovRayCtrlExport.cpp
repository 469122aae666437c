// The export controller's file names, scene head and camera text, option file, render commands
// and the export and render flows with the render queue. The main object drives them from the
// main window's POV-Ray commands; the scene body is written by the main object.
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "PARAM/TimeCtrl.h"
#include "POVRAY/PovFocalBlur.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovPhotons.h"
#include "POVRAY/PovRadiosity.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRender.h"
#include "VIEW/GLCameraProperty.h"
#include "VIEW/PositionAndDirection.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace {
// Turns the POV-Ray settings into file names, scene head and camera text, option files and render
// commands, and runs the export and render flows. Names come from numbered patterns; a name
// without its extension is the base from which a render command is made, and Launch hands commands
// to the launcher. An animation first exports its frames, then StartRenderPovAnim queues one
// command per frame and view, and ProcessRenderPovAnim starts one of them per call. The two flags
// mbExportingAnim and mbRenderingAnim steer these flows and the menu states. miAnimNumber is a
// frame number while exporting and a queue index while rendering.
bool HasNumberField(const wxString& s, size_t i, size_t& end)
{
    // "%d" or "%0Nd" / "%Nd" starting at i.
    size_t j = i + 1;
    while (j < s.length() && s[j] >= '0' && s[j] <= '9') ++j;
    if (j < s.length() && s[j] == 'd') {
        end = j + 1;
        return true;
    }
    return false;
}
}  // namespace

// Succeeds only when the name part holds exactly one number field; otherwise it returns false and
// leaves out untouched. The pattern "out/img_%04d" with number 7 and marker "L" gives
// "out/img_L0007".
bool PovRayCtrl_cls::FormatNumberedName(const wxString& pattern, int number, const wxString& marker, wxString& out)
{
    // Only the file name part is a template: a "%" in a folder name is a folder name.
    const int slash = pattern.Find('/', true);
    const wxString dir = slash == wxNOT_FOUND ? wxString() : pattern.Left(size_t(slash) + 1);
    const wxString name = slash == wxNOT_FOUND ? pattern : pattern.Mid(size_t(slash) + 1);
    int fields = 0;
    wxString result;
    for (size_t i = 0; i < name.length();) {
        size_t end = 0;
        if (name[i] == '%' && i + 1 < name.length() && name[i + 1] == '%') {
            // "%%" is a percent sign, as in any numbered pattern; a lone '%' stays as it is.
            result += '%';
            i += 2;
        } else if (name[i] == '%' && HasNumberField(name, i, end)) {
            ++fields;
            const wxString spec = name.Mid(i + 1, end - i - 2);  // flags and width only
            long width = 0;
            spec.ToLong(&width);
            // The cap bounds the padding loop below, whatever width the pattern asks for. A plain
            // "%d" has an empty spec and keeps width 0.
            if (width > 64) width = 64;
            const bool zero = spec.StartsWith("0");
            wxString digits = wxString::Format("%d", number < 0 ? -number : number);
            // A minus sign takes one column of the width: -5 in "%04d" leaves w = 3 and gives
            // "-005". The comparison comes before the subtraction because an unsigned width of 0
            // would wrap round.
            const size_t w = size_t(width) > (number < 0 ? 1u : 0u) ? size_t(width) - (number < 0 ? 1 : 0) : 0;
            while (digits.length() < w) digits = (zero ? "0" : " ") + digits;
            result += marker + (number < 0 ? "-" : "") + digits;
            i = end;
        } else {
            result += name[i];
            ++i;
        }
    }
    if (fields != 1) return false;
    out = dir + result;
    return true;
}

wxString PovRayCtrl_cls::GetWorkingDirAbsolute() const
{
    wxString dir = GetWorkingDirWithSep(true);
    // The bare root "/" keeps its slash, since removing it would leave an empty path.
    if (dir.length() > 1 && dir.EndsWith("/")) dir.RemoveLast();
    return dir;
}

wxString PovRayCtrl_cls::GetDefaultWorkingDir() const
{
    char buffer[512];
    if (!getcwd(buffer, sizeof buffer)) return wxString();
    return wxString::FromUTF8(buffer) + "/POV";
}

wxString PovRayCtrl_cls::GetStrRelativePath(const wxString& path) const
{
    // In absolute mode the path is returned as it was given, even if it is relative.
    if (IsFileAbsolute()) return path;
    wxFileName f(path);
    f.MakeRelativeTo(GetWorkingDirAbsolute());
    return f.GetFullPath();
}

// Anchors a relative path at the process's current directory, then expresses it from the working
// directory, where POV-Ray runs. With current directory /data and working directory /data/POV,
// "tex/a.png" becomes "../tex/a.png". Empty paths, "NONE" and paths that start with a slash pass
// through unchanged.
wxString PovRayCtrl_cls::GetStrPovFilePath(const wxString& path) const
{
    if (path.empty() || path == "NONE" || path.StartsWith("/")) return path;
    wxFileName f(path, wxPATH_UNIX);
    f.MakeAbsolute();
    if (!IsFileAbsolute()) {
        // MakeRelativeTo works on a copy, so that f is still the absolute path to fall back on if
        // it fails.
        wxFileName r = f;
        if (r.MakeRelativeTo(GetWorkingDirAbsolute())) return r.GetFullPath(wxPATH_UNIX);
    }
    return f.GetFullPath(wxPATH_UNIX);
}

// Makes a quoted POV-Ray string literal: backslashes and double quotes each get a backslash in
// front, so they neither end the string nor start an escape.
wxString PovRayCtrl_cls::PovQuote(const wxString& text)
{
    wxString s = "\"";
    for (wxUniChar c : text) {
        if (c == '\\' || c == '"') s += '\\';
        s += c;
    }
    return s + "\"";
}

// Gate before an export or render. When several entries are bad, the message shows the last one
// tested. A bad entry holds at least the offending character, so an empty which means that none
// was found.
bool PovRayCtrl_cls::CheckPathsForPov(bool withExecutable)
{
    // The option file names its scene and image in double quotes without escapes: a quote or a
    // line break there would change what POV-Ray reads.
    const auto bad = [](const wxString& s) {
        return s.find('"') != wxString::npos || s.find('\r') != wxString::npos || s.find('\n') != wxString::npos;
    };
    wxString which;
    if (bad(mCPathPovWork.mStr)) which = mCPathPovWork.mStr;
    if (bad(mCFilePovSnap.mStr)) which = mCFilePovSnap.mStr;
    if (bad(mCFilePovAnim.mStr)) which = mCFilePovAnim.mStr;
    if (withExecutable && bad(mCPathPovRay.mStr)) which = mCPathPovRay.mStr;
    // The radiosity directory counts only while radiosity is on and its reuse setting is not zero;
    // otherwise a bad value there does not block the run.
    if (mpCRadiosity->mCType.mValue != 0 && mpCRadiosity->mCReuse.mValue != 0 && bad(mpCRadiosity->mCPathDir.mStr))
        which = mpCRadiosity->mCPathDir.mStr;
    if (which.empty()) return true;
    MsgBox(nullptr, "A POV-Ray path or file name must not hold a double quote or a line break:\n" + which,
           wxString("Error"));
    return false;
}

// Kind 2 is the common scene, kind 0 takes the snapshot pattern and other kinds the animation
// pattern. Views 1 and 2 put L or R before the number, so that a stereo pair gets two names. A bad
// pattern is reported here and gives an empty string, which callers must test for.
wxString PovRayCtrl_cls::GetFileStr(int kind, int view, int number)
{
    if (kind == 2) return IsFileAbsolute() ? GetWorkingDirWithSep(true) + "CommonScene.pov" : wxString("CommonScene.pov");
    const wxString& pattern = kind == 0 ? mCFilePovSnap.mStr : mCFilePovAnim.mStr;
    // -1 stands for the current counter, so it cannot be used to ask for a frame numbered -1.
    if (number == -1) number = kind == 0 ? miSnapNumber : miAnimNumber;
    const wxString marker = view == 1 ? "L" : view == 2 ? "R" : "";
    wxString name;
    if (!FormatNumberedName(pattern, number, marker, name)) {
        MsgBox(nullptr,
               "The file name pattern must hold exactly one number field (%d or %04d):\n" + pattern,
               wxString("Error"));
        return wxString();
    }
    return GetWorkingDirWithSep(true) + name;
}

void PovRayCtrl_cls::UpdateFromText()
{
    if (mpCDialog) mpCDialog->UpdateFromText();
}

int PovRayCtrl_cls::GetRegionType() const { return int(mpCRender->mCRegion.mValue); }
int PovRayCtrl_cls::GetRegionInit() const { return mpCRender->mCCustomMin.mValue; }
int PovRayCtrl_cls::GetRegionFin() const { return mpCRender->mCCustomMax.mValue; }

void PovRayCtrl_cls::EnableMenuItem(bool exportSnap, bool exportAnim, bool renderSnap, bool renderAnim)
{
    if (mpCFrameLink) mpCFrameLink->EnableMenuItemPov(exportSnap, exportAnim, renderSnap, renderAnim);
}

// The entries follow the argument order of EnableMenuItem: export snapshot, export animation,
// render snapshot, render animation. An animation command stays enabled during its own run,
// because StartExportPovAnim stops a running flow when called again. Animation type 1 turns both
// animation commands off.
void PovRayCtrl_cls::GetActionStates(bool on[4]) const
{
    const bool perFrame = mpCRender->mCAnimationType.mValue != 1;
    const bool exporting = mbExportingAnim, rendering = mbRenderingAnim;
    on[0] = !exporting && !rendering;
    on[1] = !rendering && perFrame;
    on[2] = !exporting && !rendering;
    on[3] = (!exporting || rendering) && perFrame;
}

void PovRayCtrl_cls::UpdateMenuItems()
{
    bool on[4];
    GetActionStates(on);
    EnableMenuItem(on[0], on[1], on[2], on[3]);
}

// ---- scene head and camera ----

wxString PovRayCtrl_cls::GetStrPovGlobal(const wxString& backgroundColor) const
{
    // The version comes first, before any include; the option file writes Display_Gamma=1 and
    // File_Gamma=1, so colours are linear all the way, as the views draw them.
    wxString s = "#version 3.7;\n";
    s += "#include \"functions.inc\"\n";
    s += "global_settings {\n";
    s += "\tassumed_gamma 1.0\n";
    // These three parts are written inside the global_settings block, so they must come before its
    // closing brace.
    s += mpCAdvanced->GetStrPovGlobal();
    s += mpCRadiosity->GetStrPovGlobal();
    s += mpCPhotons->GetStrPovGlobal();
    s += "\tcharset utf8\n";
    s += "}\n";
    s += "background {" + backgroundColor + "}\n";
    return s;
}

// Declares CameraAngle and FisheyeOffset for the camera text that follows. For a view angle of 90,
// a square image keeps 90, while a 4:3 image gets 2 atan(1 * 4/3 * 4/3), about 121 degrees.
wxString PovRayCtrl_cls::GetStrPovCameraAngle(float angle, bool fisheye, float fisheyeOffset)
{
    // The views' angle is vertical, and a landscape view widens it by its aspect A (its vertical
    // half-angle tangent is tan(V/2) A); POV-Ray's angle is horizontal. Written with POV-Ray's own
    // image size, so that any render size frames what a view of that shape shows.
    wxString s = "#declare CameraAngle=";
    // These angles are written as they are: the tangent formula would turn 360 into about 0, since
    // tan(pi) is 0.
    if (angle == 360.0f || fisheye)
        s += PovOutd(angle, 6);
    else
        s += "360 * atan2( tan (pi*" + PovOutd(angle, 6) +
             "/360) * max(1, image_width / image_height) * image_width / image_height, 1) / pi";
    s += ";\n";
    s += "#if (CameraAngle < 0)\n#declare CameraAngle = CameraAngle+180;\n#end\n\n";
    s += "#declare FisheyeOffset=" + (fisheye ? PovOutd(fisheyeOffset, 6) : wxString("0")) + ";\n";
    return s;
}

void PovRayCtrl_cls::GetStrPovFocalBlurExpression(wxString& out) const
{
    mpCFocalBlur->GetStrPovFocalBlurExpression(out);
}

wxString PovRayCtrl_cls::GetStrPovCamera(const PositionAndDirection_cls& pose, const Position_cls& anchor,
                                         float angle, int view, bool fisheye, float fisheyeOffset, bool orthographic,
                                         bool equirectangular, bool sphericalFisheye, double stereoFocus,
                                         const wxString& pathExpression)
{
    CameraStructure_cls camera(pose, anchor, angle, fisheye, orthographic, equirectangular, sphericalFisheye);
    wxString s = GetStrPovCameraAngle(camera.GetAngleOverride(angle), fisheye || sphericalFisheye, fisheyeOffset);
    // With animation type 1 the camera comes from pathExpression, which follows the angle
    // declarations; the pose below is then not written.
    if (mpCRender->mCAnimationType.mValue == 1) return s + pathExpression;
    const double d = pose.GetDistanceToAnc();
    // look_at never meets the location: one unit ahead when the anchor sits on the camera.
    const double ahead = d > 0 && std::isfinite(d) ? 2.0 * d : 1.0;
    float position[3], lookAt[3], sky[3];
    for (int k = 0; k < 3; ++k) {
        position[k] = float(pose.mCPosition.mPos[k]);
        lookAt[k] = float(pose.mCPosition.mPos[k] + ahead * pose.mCDirection.mView[k]);
        // + 0 keeps a negated zero from printing as "-0".
        sky[k] = float(equirectangular ? -pose.mCDirection.mUp[k] : pose.mCDirection.mUp[k]) + 0.0f;
    }
    // Plain orthographic applies only when no fisheye or equirectangular projection is asked for.
    // The same string is compared below to choose between an angle and a scaled image plane.
    const wxString type = orthographic && !fisheye && !sphericalFisheye && !equirectangular
                              ? wxString("\torthographic")
                              : camera.GetPovStrCameraType();
    s += "#declare Camera = camera {\n";
    s += type + "\n";
    s += "\tlocation" + PovOut3f(position, 5) + "\n";
    s += "\tlook_at" + PovOut3f(lookAt, 5) + "\n";
    s += "\tsky" + PovOut3f(sky, 8) + "\n";
    if (type != "\torthographic") {
        s += "\tangle CameraAngle\n";
        // POV-Ray's default axes are left-handed; the negative right vector makes the picture
        // right-handed, and without the minus it would come out mirrored.
        s += "\tright -x*image_width/image_height\n";
    } else {
        // An orthographic camera is sized by its right and up vectors instead of an angle. Half
        // the distance to the anchor sets the height: d = 10 gives 5 units, and the width is 5
        // times the image aspect.
        const wxString h = PovOutd(float(d / 2), 6);
        s += "\tright -x*image_width/image_height * " + h + "\n\tup y * " + h + "\n";
    }
    s += mpCFocalBlur->GetPovStrFocalBlur(pose, anchor, stereoFocus);
    s += "}\n";
    return s;
}

// ---- option file ----

wxString PovRayCtrl_cls::GetStrPovIni(wxString& out, const wxString& iniPath, int view)
{
    wxString format = mpCFormat->GetStrPovFormat(iniPath, view);
    // Without a display POV-Ray can show nothing, and a pause would wait for a key nobody can give.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        // The replacement matches the exact text with its line end, so it changes nothing if the
        // format text spells the option differently.
        format.Replace("DISPLAY=on\n", "DISPLAY=off\n");
        format.Replace("Pause_When_Done=on\n", "Pause_When_Done=off\n");
    }
    out += format;
    out += mpCRadiosity->GetStrPovIni();
    out += mpCPhotons->GetStrPovIni();
    // Here POV-Ray steps through the frames itself. Initial and final frame span the full time
    // range and the subset picks the region, so a frame keeps the same clock value whichever
    // region is rendered.
    if (mpCRender->mCAnimationType.mValue == 1) {
        int first = 0, last = 0;
        mpCRender->GetRenderRegion(first, last, mpCTimeCtrl);
        out += "Initial_Frame=0\n";
        out += wxString::Format("Final_Frame=%d\n", mpCTimeCtrl ? mpCTimeCtrl->miTimeMaxFrame : last);
        out += wxString::Format("Subset_Start_Frame=%d\n", first);
        out += wxString::Format("Subset_End_Frame=%d\n", last);
    }
    // The text was appended to out, so the returned string also holds whatever out contained
    // before.
    return out;
}

// Collects messages, parted by a blank line, until ReportExportFailures shows them in one box.
void PovRayCtrl_cls::AddExportFailure(const wxString& text)
{
    if (!mstrExportFailures.empty()) mstrExportFailures += "\n\n";
    mstrExportFailures += text;
}

bool PovRayCtrl_cls::ReportExportFailures()
{
    if (mstrExportFailures.empty()) return false;
    const wxString text = mstrExportFailures;
    // The list is emptied before the box is shown, so each failure is reported once.
    mstrExportFailures.clear();
    MsgBox(nullptr, text, wxString("Error"));
    return true;
}

bool PovRayCtrl_cls::OutputPovRayIni(const wxString& iniPath, int view)
{
    AtomicFileWriter_cls file;
    // The staging overload has already recorded its own failure, so no second message is added
    // here.
    if (!OutputPovRayIni(iniPath, view, file)) return false;
    if (!file.Commit()) {
        AddExportFailure("Cannot write the option file:\n" + iniPath);
        return false;
    }
    return true;
}

// Writes the option file into staged but does not commit it; on success the caller has to call
// Commit for the file to take effect.
bool PovRayCtrl_cls::OutputPovRayIni(const wxString& iniPath, int view, AtomicFileWriter_cls& staged)
{
    if (mpCFormat->mCOutputFormat.mValue >= PovFormat_cls::OUTPUT_TYPES) {
        AddExportFailure(wxString::Format("Unknown POV-Ray output format %u.", mpCFormat->mCOutputFormat.mValue));
        return false;
    }
    wxString text;
    GetStrPovIni(text, iniPath, view);
    const wxScopedCharBuffer bytes = text.utf8_str();
    // No bytes from a text that is not empty means that the UTF-8 conversion failed.
    if (bytes.length() == 0 && !text.empty()) {
        AddExportFailure("The option file's text could not be converted:\n" + iniPath);
        return false;
    }
    // The one atomic writer: a failed write leaves no partial option file.
    if (!staged.Open(iniPath) || !staged.Write(bytes.data(), static_cast<long long>(bytes.length()))) {
        staged.Fail();
        AddExportFailure("Cannot write the option file:\n" + iniPath);
        return false;
    }
    return true;
}

// The base is a scene name without extension. With working directory /data/POV, the base
// /data/POV/img_0007 gives the option file "img_0007.ini".
PovRenderCommand PovRayCtrl_cls::GetPovRayCommand(const wxString& base)
{
    PovRenderCommand c;
    c.povray = mCPathPovRay.mStr;
    c.ini = base + ".ini";
    c.workDir = GetWorkingDirAbsolute();
    // POV-Ray runs in the working directory and names its files from there.
    if (c.ini.StartsWith(c.workDir + "/")) c.ini = c.ini.Mid(c.workDir.length() + 1);
    return c;
}

// ---- flows ----

wxString PovRayCtrl_cls::GetProgressText(double p) const
{
    return wxString::Format("%d", int(p)) + "% : " + GetStrCurrentLapseTime() +
           " : expected finish time = " + GetStrExpectedFinishTime(p);
}

void PovRayCtrl_cls::SetGauge(int percent)
{
    miPercent = percent;
    if (mpCDialog) mpCDialog->SetGauge(percent);
}

// Acts as a toggle: while an animation is exporting or rendering, the call stops it and returns
// false. Otherwise it sets the state for a new run and returns true; render 1 marks that rendering
// follows the export.
bool PovRayCtrl_cls::StartExportPovAnim(int render)
{
    UpdateFromText();
    mbCommonSceneWritten = mbCommonBGWritten = 0;
    miAnimNumber = mpCRender->mCAnimNinit.mValue;
    miNoLightAnswer = -1;
    // Tested before the export flag, because a render run has both flags set during its export
    // phase and both must be cleared.
    if (mbRenderingAnim) {
        mbExportingAnim = mbRenderingAnim = false;
        if (mpCDialog) mpCDialog->UpdateButtonLabel();
        SetGauge(0);
        if (mpCFrameLink) {
            mpCFrameLink->EnableMainWindow(true);
            mpCFrameLink->UpdateStatusText();
        }
        return false;
    }
    if (mbExportingAnim) {
        mbExportingAnim = false;
        if (mpCDialog) mpCDialog->UpdateButtonLabel();
        SetGauge(0);
        if (mpCFrameLink) mpCFrameLink->EnableMainWindow(true);
        return false;
    }
    // Checked before any flag is set, so a refused path leaves the controller idle and the main
    // window enabled.
    if (!CheckPathsForPov(render == 1)) return false;
    mbExportingAnim = true;
    mbRenderingAnim = render == 1;
    if (mpCDialog) mpCDialog->UpdateButtonLabel();
    if (mpCFrameLink) mpCFrameLink->EnableMainWindow(false);
    Start();
    return true;
}

// Ends the export phase. If rendering was requested, the frames exported so far are still queued,
// for view 0 alone, and mbRenderingAnim stays set so that ProcessRenderPovAnim can work through
// them.
void PovRayCtrl_cls::AbortExportPovAnim()
{
    if (!mbExportingAnim) return;
    mbExportingAnim = false;
    if (mbRenderingAnim) StartRenderPovAnim(0, 1);
    if (mpCDialog) mpCDialog->UpdateButtonLabel();
    SetGauge(0);
    if (mpCFrameLink) mpCFrameLink->EnableMainWindow(true);
}

void PovRayCtrl_cls::PushBackCommands(int view, int number)
{
    UpdateFromText();
    const wxString base = GetFileStr(1, view, number);
    // A bad name pattern adds nothing to the queue; GetFileStr has already told the user.
    if (!base.empty()) mAstrRenderQueue.push_back(GetPovRayCommand(base));
}

void PovRayCtrl_cls::StartRenderPovAnim(int firstView, int endView)
{
    mAstrRenderQueue.clear();
    // miAnimNumber is the exclusive end of the exported frames here. A start of 10, miAnimNumber
    // 13 and views 1 to 3 exclusive give six commands, left before right for each frame.
    for (int n = mpCRender->mCAnimNinit.mValue; n < miAnimNumber; ++n)
        for (int v = firstView; v < endView; ++v) PushBackCommands(v, n);
    // From here on the counter is the index of the next queue entry, so it may be reset only after
    // the loop above has used it as a frame number.
    miAnimNumber = 0;
    Start();
}

void PovRayCtrl_cls::AbortRenderPovAnim()
{
    mbExportingAnim = mbRenderingAnim = false;
    if (mpCDialog) mpCDialog->UpdateButtonLabel();
    SetGauge(0);
    if (mpCFrameLink) mpCFrameLink->UpdateStatusText();
}

// Returns true once the commands are handed to the launcher, which says nothing about how the runs
// end.
bool PovRayCtrl_cls::Launch(std::vector<PovRenderCommand> commands)
{
    if (commands.empty()) return false;
    // A missing POV-Ray is told before anything starts; the runs' own failures come from the launcher.
    const wxString exe = commands.front().povray;
    // A path with a slash must name an executable file. A bare command name cannot be checked this
    // way and only has to be non-empty.
    if (!(exe.find('/') != wxString::npos ? wxFileName::IsFileExecutable(exe) : !exe.empty())) {
        MsgBox(nullptr, "POV-Ray was not found or cannot be run:\n" + exe, wxString("Error"));
        return false;
    }
    {
        // The launch state is shared with the launcher, so the callback is replaced under its
        // mutex. The callback captures the frame pointer by value and does not touch the
        // controller.
        std::lock_guard<std::mutex> lock(mpCLaunchState->mutex);
        PovRayFrameLink_cls* frame = mpCFrameLink;
        mpCLaunchState->onDone = [frame]() {
            if (frame) frame->PostRenderDone();
        };
    }
    // Cleared before the hand-over, so that the state already reads busy when the launcher
    // receives it.
    mpCLaunchState->idle.store(false, std::memory_order_release);
    mfnLaunch(std::move(commands), mpCLaunchState);
    if (mpCDialog) mpCDialog->UpdateButtonLabel();
    return true;
}

// Collects the commands of all requested views before launching, so a bad pattern starts none of
// them. Views 0 to 1 exclusive give the single picture, 1 to 3 the left and right pair.
bool PovRayCtrl_cls::RenderByPovSnap(int firstView, int endView)
{
    if (!IsRenderIdle()) return false;
    if (!CheckPathsForPov(true)) return false;
    std::vector<PovRenderCommand> list;
    for (int v = firstView; v < endView; ++v) {
        UpdateFromText();
        const wxString base = GetFileStr(0, v, miSnapNumber);
        if (base.empty()) return false;
        list.push_back(GetPovRayCommand(base));
    }
    Start();
    return Launch(std::move(list));
}

// Starts at most one queued command per call and returns at once while a run or the export is
// still active, so it must be called again to move through the queue. An empty queue, an index out
// of range or a failed launch ends the flow.
void PovRayCtrl_cls::ProcessRenderPovAnim()
{
    if (!mbRenderingAnim || mbExportingAnim || !IsRenderIdle()) return;
    if (mAstrRenderQueue.empty()) {
        AbortRenderPovAnim();
        return;
    }
    if (miAnimNumber < 0 || size_t(miAnimNumber) >= mAstrRenderQueue.size()) {
        AbortRenderPovAnim();
        return;
    }
    if (!Launch({mAstrRenderQueue[size_t(miAnimNumber)]})) {
        AbortRenderPovAnim();
        return;
    }
    // Progress counts launched commands, not finished ones: with four in the queue, the first
    // launch already shows 25 percent.
    ++miAnimNumber;
    const double p = miAnimNumber * 100.0 / double(mAstrRenderQueue.size());
    SetGauge(int(p));
    if (mpCFrameLink) mpCFrameLink->UpdateStatusText();
    if (mpCDialog) mpCDialog->SetProgressText(GetProgressText(p));
    // The flow's flags are cleared as soon as the last command is launched; that run's own state
    // stays in mpCLaunchState.
    if (size_t(miAnimNumber) >= mAstrRenderQueue.size()) {
        mbExportingAnim = mbRenderingAnim = false;
        if (mpCDialog) mpCDialog->UpdateButtonLabel();
        SetGauge(0);
        if (mpCFrameLink) mpCFrameLink->UpdateStatusText();
    }
}

void PovRayCtrl_cls::UpdateGauge()
{
    if (!mbExportingAnim && !mbRenderingAnim) return;
    // Progress is taken from the time control; without one the gauge stays at 0.
    const double p = mpCTimeCtrl ? mpCTimeCtrl->GetPercentage() : 0.0;
    SetGauge(int(p));
    if (mpCDialog) mpCDialog->SetProgressText(GetProgressText(p));
}
