// POV-Ray export and render controller: settings, the option objects and the project block.
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovFocalBlur.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovPhotons.h"
#include "POVRAY/PovRadiosity.h"
#include "POVRAY/PovRender.h"
#include <csignal>
#include <wx/filefn.h>

PovRayCtrl_cls* PovRayCtrl_cls::mspCThis = nullptr;
PovRayDialogLink_cls* (*PovRayCtrl_cls::msfnCreateDialog)(PovRayCtrl_cls*, wxWindow*) = nullptr;
void (*PovRayCtrl_cls::msfnGlyphText)(int, wxString&, double, const wxString&, bool, int) = nullptr;

PovRayCtrl_cls::PovRayCtrl_cls()
{
    mspCThis = this;
    msfnPovFilePath = [](const wxString& path) { return mspCThis ? mspCThis->GetStrPovFilePath(path) : path; };
    mpCLaunchState = std::make_shared<PovLaunchState>();
    mfnLaunch = [](std::vector<PovRenderCommand> c, std::shared_ptr<PovLaunchState> s) {
        ThreadPovRay_cls::Start(std::move(c), std::move(s));
    };
    mCConfList.SetTag("PovRayScene");
    mCConfListUser.SetTag("PovRayConfigure");
    mpCFormat = new PovFormat_cls(this);
    mpCRadiosity = new PovRadiosity_cls(this);
    mpCRender = new PovRender_cls(this);
    mpCPhotons = new PovPhotons_cls();
    mpCAdvanced = new PovAdvanced_cls(mpCFormat);
    mpCFocalBlur = new PovFocalBlur_cls();
    SetToDefault();
}

PovRayCtrl_cls::~PovRayCtrl_cls()
{
    DetachWindows();
    delete mpCAdvanced;
    delete mpCFocalBlur;
    delete mpCFormat;
    delete mpCRadiosity;
    delete mpCRender;
    delete mpCPhotons;
    if (mspCThis == this) mspCThis = nullptr;
}

void PovRayCtrl_cls::SetToDefault()
{
    mCConfList.Clear();
    // The executable and the working folder belong to the user (configuration block); a project
    // keeps its file-name patterns. The folder's default is "POV" beside the program's working
    // directory, resolved when used, so that saved files hold no machine path.
    mCConfListUser.Clear();
    mCConfListUser.Add(&mCPathPovRay, "PathPovRay=", "/usr/bin/povray");
    mCConfListUser.Add(&mCPathPovWork, "PathPovWork=", "POV");
    mCConfListPath.Clear();
    mCConfListPath.Add(&mCFilePovSnap, "FilePovSnap=", "povsnap%04d");
    mCConfListPath.Add(&mCFilePovAnim, "FilePovAnim=", "povanim%04d");
    mCConfListOption.Clear();
    mCConfListOption.Add(&mCPovTweaks, "PovTweaks=", "0");
    mCConfListOption.Add(&mCUseCommonSceneFile, "UseCommonSceneFile=", "1");
    mpCFormat->SetToDefault();
    mpCRadiosity->SetToDefault();
    mpCRender->SetToDefault();
    mpCPhotons->SetToDefault();
    mpCAdvanced->SetToDefault();
    mpCFocalBlur->SetToDefault();
}

void PovRayCtrl_cls::Serialize(wxString& out) const
{
    wxString lines = mCConfListPath.SerializeAll() + mCConfListOption.SerializeAll() + mpCRadiosity->Serialize() +
                     mpCRender->Serialize() + mpCPhotons->Serialize() + mpCFocalBlur->Serialize() +
                     mpCFormat->Serialize() + mpCAdvanced->Serialize();
    // The settings go inside the block's begin and end lines.
    wxString block;
    mCConfList.SerializeAllWithTag(block);
    const size_t endLine = block.rfind('\n', block.length() >= 2 ? block.length() - 2 : 0);
    block.insert(endLine == wxString::npos ? 0 : endLine + 1, lines);
    out += block;
}

void PovRayCtrl_cls::ReadStrLine(const wxString& line, bool userPaths)
{
    if (userPaths) mCConfListUser.ReadStrLineAll(line);
    mCConfListPath.ReadStrLineAll(line);
    mCConfListOption.ReadStrLineAll(line);
    mpCRadiosity->ReadStrLine(line);
    mpCRender->ReadStrLine(line);
    mpCPhotons->ReadStrLine(line);
    mpCFocalBlur->ReadStrLine(line);
    mpCFormat->ReadStrLine(line);
    mpCAdvanced->ReadStrLine(line);
}

void PovRayCtrl_cls::InitGUI(FrameMain_cls*)
{
    // The main object hands the main window as a plain window (InitGUI(wxWindow*)).
}

void PovRayCtrl_cls::InitGUI(wxWindow* parent)
{
    if (!mpCDialog && msfnCreateDialog) mpCDialog = msfnCreateDialog(this, parent);
    // A working directory that does not exist falls back to the default; none is created.
    if (!wxDirExists(GetWorkingDirAbsolute())) mCPathPovWork.mStr = "POV";
}

void PovRayCtrl_cls::UpdateItems(bool)
{
    // (Laying out the hidden dialog's pages cost every project open about 10 ms.)
    if (mpCDialog) mpCDialog->UpdateItemsIfShown();
}

void PovRayCtrl_cls::OpenWindow(wxWindow*)
{
    if (mpCDialog) mpCDialog->OpenWindow();
}

void PovRayCtrl_cls::DetachWindows()
{
    {
        std::lock_guard<std::mutex> lock(mpCLaunchState->mutex);
        mpCLaunchState->onDone = nullptr;
    }
    mpCDialog = nullptr;
    mpCFrameLink = nullptr;
    // POV-Ray runs in a child of its own; at quit it is ended rather than left behind.
    const pid_t child = mpCLaunchState->child.load(std::memory_order_acquire);
    if (child > 0) kill(child, SIGTERM);
}

wxString PovRayCtrl_cls::SerializeForConfigure() const
{
    wxString text;
    mCConfListUser.SerializeAllWithTag(text);
    return text;
}

bool PovRayCtrl_cls::IsFastColor() const { return mpCFormat->mCFastColoring.mValue; }

bool PovRayCtrl_cls::IsFileAbsolute() const { return mpCFormat->mCFileAbsolute.mValue; }

wxString PovRayCtrl_cls::GetWorkingDirWithSep(bool absolute) const
{
    wxString dir = mCPathPovWork.GetItemStr();
    if (absolute && !dir.StartsWith("/")) dir = wxGetCwd() + "/" + dir;
    if (!dir.EndsWith("/")) dir += "/";
    return dir;
}

wxString PovRayCtrl_cls::GetPovIdentifier(const void* owner, const wxString& name)
{
    PovRayCtrl_cls* pov = mspCThis;
    const wxString base = PovIdentifier(name);
    if (!pov) return base;
    auto& given = pov->mvPovIdentifiers;
    for (const auto& g : given)
        if (g.owner == owner && g.base == base) return g.id;
    wxString id = base;
    for (int n = 2;; ++n) {
        bool taken = false;
        for (const auto& g : given) taken = taken || g.id == id;
        if (!taken) break;
        id = base + wxString::Format("_%d", n);
    }
    given.push_back({owner, base, id});
    return id;
}
