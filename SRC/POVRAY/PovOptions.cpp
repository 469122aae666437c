// Output format options and the leading block of the POV-Ray option file.
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRender.h"
#include "POVRAY/PovSerialize.h"
#include <cstdlib>
#include <wx/filename.h>

// Binds the output settings to their keys in the project block and turns them into the first lines
// of a POV-Ray option file. SetToDefault registers the items in the inherited list, through which
// lines are read and saved; GetStrPovFormat then reads the values, the owner's working folder and
// the render object's animation type, and changes none of them. The label and code tables share
// one index, the output type, so a new type needs an entry at the same place in both.
const char* const PovFormat_cls::msOutputLabel[OUTPUT_TYPES] = {
    "PNG(3x8bit)", "PNG(3x12bit)", "PNG(3x16bit)", "SYS(BMP/PICT)", "PPM", "JPEG", "EXR", "HDR"};
const char PovFormat_cls::msOutputCode[OUTPUT_TYPES] = {'N', 'N', 'N', 'B', 'P', 'J', 'E', 'H'};

// The controller is still creating its option objects when this runs, so owner is only stored here
// and not used.
PovFormat_cls::PovFormat_cls(PovRayCtrl_cls* o) : owner(o) { SetToDefault(); }

void PovFormat_cls::SetToDefault()
{
    // Runs again on every reset, so the list is emptied before the same members are added anew.
    list.Clear();
    // Saved projects hold these keys letter for letter; a respelled key would no longer match
    // their lines.
    list.Add(&mCOutputFormat, "PovOutputFomat=", "0");
    list.Add(&mCWidth, "PovCameraWidth=", "640");
    list.Add(&mCHeight, "PovCameraHeight=", "480");
    list.Add(&mCAntialias, "PovAntialias=", "0");
    list.Add(&mCDisplay, "PovDisplay=", "1");
    list.Add(&mCPauseWhenDone, "PovPauseWhenDone=", "0");
    list.Add(&mCJitter, "PovJitter=", "0");
    list.Add(&mCOutputAlpha, "PovOutputAlpha=", "0");
    list.Add(&mCAntiAliasThreshold, "PovAntiAliasThreshold=", "0.15");
    list.Add(&mCAntiAliasDepth, "PovAntiAliasDepth=", "3");
    list.Add(&mCJitterAmount, "PovJitterAmount=", "1");
    list.Add(&mCFastColoring, "PovFastColoring=", "1");
    list.Add(&mCLineUnicolor, "PovLineUnicolor=", "1");
    list.Add(&mCFileAbsolute, "PovFileAbsolute=", "0");
    list.Add(&mCBoundingMethod, "PovBoundingMethod=", "1");
}

namespace {
wxString OnOff(bool b) { return b ? "on" : "off"; }
wxString Int(long long n) { return wxString::Format("%lld", n); }
}  // namespace

wxString PovFormat_cls::GetStrPovFormat(const wxString& iniPath, int stereo) const
{
    wxString s;
    s += "width=" + Int(mCWidth.mValue) + "\n";
    s += "height=" + Int(mCHeight.mValue) + "\n";
    s += "DISPLAY=" + OnOff(mCDisplay.mValue) + "\n";
    s += "Pause_When_Done=" + OnOff(mCPauseWhenDone.mValue) + "\n";
    s += "Version=3.7\n";
    s += "Display_Gamma=1\n";
    s += "File_Gamma=1\n";
    s += "Render_Block_Size=48\n";
    s += "Render_Pattern=3\n";
    // Any other value writes no line and leaves the method to POV-Ray.
    if (mCBoundingMethod.mValue == 1) s += "Bounding_Method=2\n";
    s += "Antialias=" + Int(mCAntialias.mValue ? 1 : 0) + "\n";
    if (mCAntialias.mValue) {
        s += "Antialias_Threshold=" + PovSerialize_cls::PovOutf(mCAntiAliasThreshold.mValue, 6) + "\n";
        s += "Antialias_Depth=" + Int(mCAntiAliasDepth.mValue) + "\n";
    }
    s += "Jitter=" + Int(mCJitter.mValue ? 1 : 0) + "\n";
    if (mCJitter.mValue) s += "Jitter_Amount=" + PovSerialize_cls::PovOutf(mCJitterAmount.mValue, 6) + "\n";
    // A hand-edited type outside the table writes PNG.
    const unsigned type = mCOutputFormat.mValue < OUTPUT_TYPES ? mCOutputFormat.mValue : 0;
    // Types 0, 1 and 2 share the code N, so only the bit depth tells them apart; type 0 relies on
    // POV-Ray's default of 8.
    if (type == 1) s += "Bits_Per_Color=12\n";
    if (type == 2) s += "Bits_Per_Color=16\n";
    s += wxString("Output_File_Type=") + msOutputCode[type] + "\n";
    if (type == 5) s += "Compression=95\n";
    s += "Output_Alpha=" + Int(mCOutputAlpha.mValue ? 1 : 0) + "\n";
    // Renaming acts on the file name only; folder names stay as they are.
    const int slash = iniPath.Find('/', true);
    const wxString dir = slash == wxNOT_FOUND ? wxString() : iniPath.Left(size_t(slash) + 1);
    wxString name = slash == wxNOT_FOUND ? iniPath : iniPath.Mid(size_t(slash) + 1);
    name.Replace(".ini", ".pov");
    // POV-Ray runs in the working folder: relative names keep the pattern's own folder part
    // ("sub/snap%04d"), which is the folder's path below the working folder.
    wxString folder = mCFileAbsolute.mValue ? dir : wxString();
    if (!mCFileAbsolute.mValue && owner) {
        const wxString work = owner->GetWorkingDirWithSep(true);
        // Both paths end in "/", so "/w/POV2/" does not pass for "/w/POV/". With work "/w/POV/",
        // "/w/POV/sub/a.ini" gives "sub/"; a folder outside work leaves the bare name.
        if (dir.StartsWith(work)) folder = dir.Mid(work.length());
    }
    s += "Input_File_Name=\"" + folder + name + "\"\n";
    wxString outName = name;
    // A flythrough renames only the image: for "a.pov" and stereo 2 the output becomes
    // "FlythroughR.pov", while the input line above keeps "a.pov".
    if (owner && owner->mpCRender && owner->mpCRender->mCAnimationType.mValue == 1) {
        const int dot = outName.Find('.', true);
        outName = wxString("Flythrough") + (stereo == 1 ? "L" : stereo == 2 ? "R" : "") +
                  (dot == wxNOT_FOUND ? wxString() : outName.Mid(size_t(dot)));
    }
    // POV-Ray appends the extension of the chosen output type itself.
    outName.Replace(".pov", "");
    const wxString output = folder + outName;
    s += "Output_File_Name=\"" + output + "\"\n";
    return s;
}
