// Radiosity options: global_settings text, option-file lines and the pretrace file check.
#include "POVRAY/PovRadiosity.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovSerialize.h"
#include <unistd.h>
#include <wx/filename.h>

// Turns the radiosity settings into scene text and option-file lines, and tells whether the sample
// file can be used. Type 0 switches both texts off, and the reuse mode decides whether the option
// file saves samples, loads them or does neither. GetStrPovIni asks IsRadiosityFormatOK before it
// names the file, so both must agree on what the reuse values mean.
const char* const PovRadiosity_cls::msOnOff[2] = {"off", "on"};

PovRadiosity_cls::PovRadiosity_cls(PovRayCtrl_cls* o) : owner(o) { SetToDefault(); }

void PovRadiosity_cls::SetToDefault()
{
    list.Clear();
    list.Add(&mCType, "PovRadiosityType=", "0");
    list.Add(&mCReuse, "PovRadiosityReuse=", "0");
    // "NONE" stands for no file chosen; IsRadiosityFormatOK rejects it just like an empty path.
    list.Add(&mCPathDir, "PovRadiosityPathDir=", "NONE");
    list.Add(&mCCount, "PovRadiosityCount=", "35");
    list.Add(&mCError, "PovRadiosityError=", "1.8");
    list.Add(&mCMinimumReuse, "PovRadiosityMinimumReuse=", "0.015");
    list.Add(&mCRecursionLimit, "PovRadiosityRecursionLimit=", "3");
    list.Add(&mCNearestCount, "PovRadiosityNearestCount=", "5");
    list.Add(&mCTraceStart, "PovRadiosityTraceStrat=", "0.08");
    list.Add(&mCTraceEnd, "PovRadiosityTraceEnd=", "0.04");
    list.Add(&mCZeroAmbient, "PovRadiosityZeroAmbient=", "1");
    list.Add(&mCMedia, "PovRadiosityMedia=", "0");
    list.Add(&mCNormal, "PovRadiosityNormal=", "1");
    list.Add(&mCHighReproduce, "PovRadHighReproduce=", "0");
}

namespace {
wxString F6(double x) { return PovSerialize_cls::PovOutd(x, 6); }
wxString Int(long long n) { return wxString::Format("%lld", n); }
}  // namespace

wxString PovRadiosity_cls::GetStrPovGlobal() const
{
    if (mCType.mValue == 0) return wxString();
    wxString s = "\tradiosity {\n";
    // Only type 2 lets the final trace take new samples; type 1 lives on those of the pretrace.
    s += wxString("\t\talways_sample ") + (mCType.mValue == 2 ? "on" : "off") + "\n";
    s += "\t\tpretrace_start " + F6(mCTraceStart.mValue) + "\n";
    s += "\t\tpretrace_end " + F6(mCTraceEnd.mValue) + "\n";
    s += "\t\tcount " + Int(mCCount.mValue) + "\n";
    s += "\t\tnearest_count " + Int(mCNearestCount.mValue) + "\n";
    s += "\t\terror_bound " + F6(mCError.mValue) + "\n";
    s += "\t\tminimum_reuse " + F6(mCMinimumReuse.mValue) + "\n";
    s += "\t\trecursion_limit " + Int(mCRecursionLimit.mValue) + "\n";
    if (mCMedia.mValue) s += "\t\tmedia on\n";
    if (mCNormal.mValue) s += "\t\tnormal on\n";
    s += "\t}\n";
    // This belongs to global_settings itself, so it comes after the radiosity block is closed; it
    // keeps ambient light from adding to the light that radiosity computes.
    if (mCZeroAmbient.mValue) s += "\tambient_light 0\n";
    return s;
}

wxString PovRadiosity_cls::GetStrPovIni() const
{
    if (mCType.mValue == 0) return wxString();
    wxString s;
    wxString path = mCPathDir.GetItemStr();
    // POV-Ray runs in the working folder, so "/w/POV/rad.dat" can shrink to "./rad.dat".
    if (owner && !owner->IsFileAbsolute()) path.Replace(owner->GetWorkingDirWithSep(true), "./");
    const unsigned reuse = mCReuse.mValue;
    if (reuse != 0) {
        // The check reads the stored path again, not the shortened one, because "./" would here
        // mean this program's current folder.
        if (IsRadiosityFormatOK()) s += "Radiosity_File_Name=\"" + path + "\"\n";
        if (reuse == 1) s += "Radiosity_To_File=on\n";
        if (reuse == 2) s += "Radiosity_From_File=on\n";
    }
    s += "Radiosity_Vain_Pretrace=off\n";
    // A hand-edited value other than 0 and 1 counts as off.
    s += wxString("High_Reproducibility=") + msOnOff[mCHighReproduce.mValue == 1 ? 1 : 0] + "\n";
    return s;
}

bool PovRadiosity_cls::IsRadiosityFormatOK() const
{
    // Nothing is read or written in these cases, so a missing path is no error.
    if (mCType.mValue == 0 || mCReuse.mValue == 0) return true;
    const wxString path = mCPathDir.GetItemStr();
    if (path == "NONE" || path.empty()) return false;
    if (mCReuse.mValue == 1) {
        // The file is written into its own folder: that folder must be writable.
        wxString dir = wxFileName(path, wxPATH_UNIX).GetPath(wxPATH_GET_VOLUME, wxPATH_UNIX);
        // A bare file name has no folder part, and access() would fail on an empty string.
        if (dir.empty()) dir = ".";
        return access(dir.utf8_str(), W_OK) == 0;
    }
    if (mCReuse.mValue == 2) return access(path.utf8_str(), R_OK) == 0;
    // A hand-edited reuse above 2 with a path set passes unchecked; GetStrPovIni then names the
    // file but writes neither the save nor the load line.
    return true;
}

bool PovRadiosity_cls::IsRowShown(int row) const
{
    // Tested before the type, so that this row stays visible with radiosity off.
    if (row == 1) return true;
    if (mCType.mValue == 0) return false;
    // Must precede the range test below, which would let rows 5 to 7 through without the tweak
    // setting; without an owner they stay hidden.
    if (row == 5 || row == 6 || row == 7) return owner && owner->GetPovTweaks() == 1;
    return row >= 2 && row <= 10;
}
