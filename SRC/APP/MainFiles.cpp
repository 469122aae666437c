// The project, configuration and recent-files files of the main object: the fixed block
// order, line-by-line reading, atomic saves, and the recent-projects list.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/Preference.h"
#include "APP/Shortcut.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/BuildInfo.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "DRAW/ShadowVolume.h"
#include "FILTER/FilterCtrl.h"
#include "POVRAY/PovRayCtrl.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRCCtrl.h"
#include "APPEARANCE/DrawOption.h"
#include "VIEW/Exposure.h"
#include "VIEW/ImageIO.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Overlay.h"
#include "VIEW/StereoGram.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {
// Files larger than this are not settings text; refusing them keeps a bad file from
// exhausting memory.
constexpr size_t kMaxSettingsFileBytes = 256u * 1024u * 1024u;

bool EndsWithGz(const wxString& path)
{
    return path.Lower().EndsWith(".gz");
}

// Reads a whole file; gzip data is decompressed (zlib reads plain files unchanged). A named
// pipe, folder or device is refused at once: reading one would block the program for good.
bool ReadWholeFile(const wxString& path, std::string& bytes, wxString* why = nullptr)
{
    return UseGZ_cls::ReadWholePlainFile(path, bytes, why, kMaxSettingsFileBytes);
}

// Every settings file goes through the program's one atomic writer; gzip when the name ends in ".gz".
bool WriteFileAtomic(const wxString& path, const std::string& bytes)
{
    return UseGZ_cls::SaveMemoryToFile(path, bytes.data(), static_cast<long long>(bytes.size()), EndsWithGz(path));
}

wxString DecodeText(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());  // not UTF-8: older files
    return text;
}
}  // namespace

bool Main_cls::IsConfigureFile(const wxString& path)
{
    return path.EndsWith(GstrConfigureFileName);
}

void Main_cls::PushBackRecent(const wxString& path)
{
    int found = kRecentCount - 1;  // none equal: everything moves down, the last is dropped
    for (int i = 0; i < kRecentCount; ++i) {
        if (mastrRecent[i] == path) {
            found = i;
            break;
        }
    }
    for (int i = found; i > 0; --i)
        mastrRecent[i] = mastrRecent[i - 1];
    mastrRecent[0] = path;
}

wxString Main_cls::BuildProjectText(bool bProject) const
{
    wxString text;
    LinkedSerialize(Linked::DataLoader, text);
    LinkedSerialize(Linked::DataExporter, text);
    if (mpCFrameMain)
        mpCFrameMain->SerializeForConfigure(text);
    // Which program Render starts, and where, is the user's: never part of a project.
    if (!bProject)
        text += mpCPovRayCtrl->SerializeForConfigure();
    text += GCImgIO.Serialize();
    text += GetPCPreference()->SerializeForConfigure();
    if (!bProject) {
        text += GetPCShortcut()->SerializeForConfigure();
        return text;
    }
    if (mpCFrameMain)
        mpCFrameMain->Serialize(text);
    LinkedSerialize(Linked::TimeCtrl, text);
    text += mpCDrawOption->Serialize();
    text += mpCOverlay->Serialize();
    text += mpCExposure->Serialize();
    LinkedSerialize(Linked::LuaTable, text);
    LinkedSerialize(Linked::PDataSeqCtrl, text);
    LinkedSerialize(Linked::Periodic, text);
    LinkedSerialize(Linked::SnapModifier, text);
    text += mpCCameraPath->Serialize();
    text += mpCAnchorPath->Serialize();
    text += mpCLightSRCCtrl->Serialize();
    text += mpCStereoGram->Serialize();
    mpCPovRayCtrl->Serialize(text);
    mpCGraphEditorCtrl->Serialize(text);
    GetPCPreference()->Serialize(text);
    text += MainGLCanvas_cls::SerializeStaticMember();
    text += ShadowVolume_cls::SerializeStaticMember();
    GLAttribute_cls::mspCShaderCtrl->Serialize(text);
    LinkedSerialize(Linked::ConstantPos, text);
    for (FilterCtrl_cls* f : mpCFilterCtrl)
        f->Serialize(text);
    return text;
}

bool Main_cls::SaveProjectFile(const wxString& path, bool bProject)
{
    // The text names the project it is saved as; a failed write puts the old name back, and
    // only a written project goes on the recent list.
    const bool isProject = !IsConfigureFile(path);
    const wxString oldPath = mpCFrameMain ? mpCFrameMain->GetProjectPath() : wxString();
    if (isProject && mpCFrameMain)
        mpCFrameMain->SetProjectPath(path);
    if (mpCFrameMain)
        mpCFrameMain->SetVersionProject(BuildInfo::VersionText());
    wxString text = BuildProjectText(bProject);
    wxScopedCharBuffer utf8 = text.utf8_str();
    const bool ok = WriteFileAtomic(path, std::string(utf8.data(), utf8.length()));
    if (isProject) {
        if (ok)
            PushBackRecent(path);
        else if (mpCFrameMain)
            mpCFrameMain->SetProjectPath(oldPath);
    }
    return ok;
}

void Main_cls::ReadProjectText(const wxString& text, bool configure)
{
    std::wistringstream stream(text.ToStdWstring());
    std::wstring raw;
    while (std::getline(stream, raw)) {
        wxString line(raw);
        LinkedReadStrLine(Linked::DataLoader, stream, line);
        LinkedReadStrLine(Linked::DataExporter, stream, line);
        if (mpCFrameMain)
            mpCFrameMain->ReadStrLine(stream, line);
        LinkedReadStrLine(Linked::TimeCtrl, stream, line);
        mpCDrawOption->ReadStrLine(line);
        mpCOverlay->ReadStrLine(line);
        mpCExposure->ReadStrLine(line);
        LinkedReadStrLine(Linked::PDataSeqCtrl, stream, line);
        LinkedReadStrLine(Linked::Periodic, stream, line);
        LinkedReadStrLine(Linked::SnapModifier, stream, line);
        mpCCameraPath->ReadStrLine(stream, line);
        mpCAnchorPath->ReadStrLine(stream, line);
        mpCLightSRCCtrl->ReadStrLine(stream, line);
        LinkedReadStrLine(Linked::LuaTable, stream, line);
        mpCStereoGram->ReadStrLine(stream, line);
        mpCPovRayCtrl->ReadStrLine(line, configure);
        LinkedReadStrLine(Linked::ConstantPos, stream, line);
        mpCGraphEditorCtrl->ReadStrLine(stream, line);
        GCImgIO.ReadStrLine(line);
        GetPCPreference()->ReadStrLine(stream, line);
        GetPCShortcut()->ReadStrLine(stream, line);
        MainGLCanvas_cls::ReadStrLineStaticMember(stream, line);
        ShadowVolume_cls::ReadStrLineStaticMember(stream, line);
        GLAttribute_cls::mspCShaderCtrl->ReadStrLine(stream, line);
        for (FilterCtrl_cls* f : mpCFilterCtrl)
            if (f->ReadStrLine(stream, line, false))
                break;
    }
}

bool Main_cls::LoadProjectText(const wxString& path, wxString& text, wxString& error) const
{
    std::string bytes;
    wxString why;
    if (!ReadWholeFile(path, bytes, &why)) {
        error = wxString("Read Configure Fails ") + path;
        // A missing file says no more; a pipe, a folder or a huge file says what it is.
        if (!why.StartsWith("Can't open"))
            error += "\n" + why;
        return false;
    }
    text = DecodeText(bytes);
    if (IsConfigureFile(path))
        return true;
    // A project is made of settings blocks; a file without one is something else.
    if (!text.StartsWith("-BeginConfItem") && !text.Contains("\n-BeginConfItem")) {
        error = wxString("Read Configure Fails ") + path + "\nThe file holds no project settings.";
        return false;
    }
    return true;
}

void Main_cls::ApplyProjectText(const wxString& path, const wxString& text)
{
    if (!IsConfigureFile(path))
        PushBackRecent(path);
    GbGLLockProjectLoading.store(true, std::memory_order_release);
    // A project's filters replace the present ones; records land in the list of their type, so all
    // three lists are cleared before any section is read.
    if (!IsConfigureFile(path))
        ClearFilters();
    ReadProjectText(text, IsConfigureFile(path));
    for (FilterCtrl_cls* f : mpCFilterCtrl) {
        f->UpdateInterpolatedValue(-1);
        f->UpdateValuesOnPanel();
    }
    ReportSkippedFilterRecords();
}

bool Main_cls::ReadProjectFile(const wxString& path)
{
    wxString text, error;
    if (!LoadProjectText(path, text, error)) {
        if (!IsConfigureFile(path))
            MsgBox(nullptr, error, wxString("Warning"));
        return false;
    }
    ApplyProjectText(path, text);
    return true;
}

void Main_cls::ReadRecentList(const wxString& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    wxString text = DecodeText(bytes);
    std::wistringstream stream(text.ToStdWstring());
    std::wstring raw;
    int entry = 0;
    while (entry < kRecentCount && std::getline(stream, raw)) {
        wxString line(raw);
        line.Trim(true);
        if (line.empty())
            continue;
        mastrRecent[entry++] = line;
    }
}

bool Main_cls::SaveRecentFile(const wxString& path)
{
    wxString text;
    for (const wxString& entry : mastrRecent)
        if (!entry.empty())
            text += entry + "\n";
    wxScopedCharBuffer utf8 = text.utf8_str();
    return WriteFileAtomic(path, std::string(utf8.data(), utf8.length()));
}
