// The Help menu of the main window: About, About Open GL, About Network and the help viewer.
#include "APP/AboutBox.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/MenuCommandId.h"
#include "BASE/MsgBox.h"
#include "BASE/ThreadCommon.h"
#include "VIEW/GLInfo.h"
#include "VIEW/MainGLCanvas.h"
#include <zlib.h>
#include <wx/utils.h>

namespace MC = MenuCommandId;

// Answers the Help menu's commands: three of them gather text and show it in a modal box, the
// fourth starts the help viewer. The text builders only return strings, and ShowAboutBox alone
// handles the box and the flag that keeps a second one from opening. The address objects and the
// viewer's launcher outlive the command that created them.
void FrameMain_cls::BindHelpCommands()
{
    Bind(wxEVT_MENU, &FrameMain_cls::OnAbout, this, MC::About);
    Bind(wxEVT_MENU, &FrameMain_cls::OnAboutOpenGL, this, MC::AboutOpenGL);
    Bind(wxEVT_MENU, &FrameMain_cls::OnAboutNetwork, this, MC::AboutNetwork);
    Bind(wxEVT_MENU, &FrameMain_cls::OnHelp, this, MC::Help);
}

wxString FrameMain_cls::GetStrAbout() const
{
    wxString text = "Pelistra 3 ver 1.04\n";
    // The toolkit this build really runs on.
    text += wxGetTranslation("Powered by") + " wxWidgets " + wxVERSION_NUM_DOT_STRING + "\n";
    text += wxGetTranslation("running under") + " " + wxGetOsDescription() + "\n";
    wxMemorySize free = wxGetFreeMemory();
    // wxGetFreeMemory gives -1 where the platform can't tell. Otherwise bytes are divided down to
    // whole megabytes, the rest cut off: 1610612736 bytes show as 1536.
    wxString memory = free == wxMemorySize(-1) ? wxString("Unknown")
                                               : wxString::Format("%lld", (long long)(free.GetValue() / 1048576));
    text += wxGetTranslation("free memory") + " " + memory + " MB\n";
    text += wxString::Format("CoreNumber: %d\n", ThreadCommon_cls::msCPUCount);
    text += wxString::Format("InitializeTimeA:%d\n", mpCMain->mInitializeTimeA);
    text += wxString::Format("InitializeTimeB:%d\n", mpCMain->mInitializeTimeB);
    text += wxString::Format("InitializeTimeC:%d\n", mpCMain->mInitializeTimeC);
    text += wxString("zlib Version:") + zlibVersion() + "\n";
    return text;
}

wxString FrameMain_cls::GetStrAboutNetwork() const
{
    // Created on first use and kept in the main object, so later openings reuse them.
    if (!mpCMain->mpCIpAddress)
        mpCMain->mpCIpAddress = new IpAddress_cls();
    if (!mpCMain->mpCMacAddress)
        mpCMain->mpCMacAddress = new MacAddress_cls();
    wxString text;
    mpCMain->mpCIpAddress->GetStrAddress(text);
    mpCMain->mpCMacAddress->GetStrInfo(text);
    text += "\n";
    return text;
}

void FrameMain_cls::ShowAboutBox(const wxString& title, const wxString& text, bool withURL)
{
    if (GbGLLockModalDialog)
        return;
    // The flag is set before the modal loop starts, as commands can still arrive during it, and
    // cleared after ShowModal returns. A return added in between would leave it set and block
    // later boxes.
    GbGLLockModalDialog = true;
    AboutBox_cls box(this, -1, title, text);
    if (!withURL)
        box.HideURL();
    box.ShowModal();
    GbGLLockModalDialog = false;
}

void FrameMain_cls::OnAbout(wxCommandEvent&)
{
    ShowAboutBox(wxGetTranslation("About Pelistra3"), GetStrAbout(), true);
}

void FrameMain_cls::OnAboutOpenGL(wxCommandEvent&)
{
    wxString text;
    // Without GL information the box still opens, with empty text.
    if (mpCGLInfo)
        mpCGLInfo->GetAllGLInfo(text);
    ShowAboutBox(wxGetTranslation("About Open GL"), text, false);
}

void FrameMain_cls::OnAboutNetwork(wxCommandEvent&)
{
    ShowAboutBox(wxGetTranslation("About Network"), GetStrAboutNetwork(), false);
}

void FrameMain_cls::OnHelp(wxCommandEvent&)
{
    if (mpCHelpLauncher)
        return;  // one viewer at a time
    auto* launcher = new HelpLauncher_cls(this, "Resource/HELP/Pelistra3.chm");
    wxString error;
    // The launcher is stored only after a successful start. A failed one is deleted and the
    // pointer stays null, so the next Help command tries again.
    if (!launcher->Execute(error)) {
        delete launcher;
        MsgBox(this, error, wxGetTranslation("Help"));
        return;
    }
    mpCHelpLauncher = launcher;
}
