// Start-up and shutdown of the program: locale, image handlers, message boxes, the main object.
#include "APP/MyApp.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/MsgBox.h"
#include "WIDGET/MsgBoxDialog.h"
#include <cstdio>
#include <iostream>
#include <new>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

namespace {
// Failed checks inside the toolkit are reported on stderr; they never open a dialog.
void PrintAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                 const wxString& msg)
{
    std::fprintf(stderr, "wx assert %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()),
                 line, static_cast<const char*>(func.utf8_str()),
                 static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(msg.utf8_str()));
}
}  // namespace

std::vector<wxString> MissingRunTimeFolders(const wxString& dir)
{
    std::vector<wxString> missing;
    for (const char* name : {"GL", "ICONS", "Texture", "Resource"})
        if (!wxDirExists(dir + "/" + name))
            missing.push_back(wxString(name) + "/");
    return missing;
}

wxString RunTimeFoldersMessage(const wxString& dir, const std::vector<wxString>& missing)
{
    wxString list;
    for (size_t i = 0; i < missing.size(); ++i)
        list += (i ? ", " : "") + missing[i];
    return wxString::Format(
        "The program looks for its run-time folders GL/, ICONS/, Texture/ and Resource/ in the folder it "
        "was started in:\n%s\nThere it lacks %s.\n\nWithout them the views have no shaders, the buttons "
        "no icons, and textures and POV-Ray templates are missing. Start the program in the folder "
        "that holds them (scripts/run.sh starts it in the repository root).",
        dir, list);
}

void MyApp::ReportMissingRunTimeFolders()
{
    if (!mpCMain)
        return;
    const wxString dir = mpCMain->mstrExeDir;
    const std::vector<wxString> missing = MissingRunTimeFolders(dir);
    if (missing.empty())
        return;
    MsgBox(mpCMain->mpCFrameMain, RunTimeFoldersMessage(dir, missing), wxString(kRunTimeFoldersCaption));
}

bool MyApp::OnInit()
{
    wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(PrintAssert);
    mCLocale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
    mCLocale.AddCatalogLookupPathPrefix(".");
    mCLocale.AddCatalogLookupPathPrefix("./locale");
    mCLocale.AddCatalog("Pelistra2");
    std::ios::sync_with_stdio(false);

    // The toolkit brings its BMP reader itself: a handler is added only for a type it lacks (a
    // second one is logged as a duplicate and never used).
    wxImageHandler* handlers[] = {new wxBMPHandler, new wxPNGHandler, new wxJPEGHandler, new wxTIFFHandler,
                                  new wxTGAHandler};
    for (wxImageHandler* handler : handlers) {
        if (wxImage::FindHandler(handler->GetType()))
            delete handler;
        else
            wxImage::AddHandler(handler);
    }

    // Message boxes become modal dialogs; a sink installed before start (a test) is kept.
    if (!GetMsgBoxSink())
        InstallMsgBoxDialogSink();

    mpCMain = new Main_cls(true);
    SetTopWindow(mpCMain->mpCFrameMain);
    // Started away from its data the program would show blank buttons and say why on stderr
    // only: one box says it over the main window once that is up.
    CallAfter([this] { ReportMissingRunTimeFolders(); });
    return true;
}

int MyApp::OnExit()
{
    delete mpCMain;
    mpCMain = nullptr;
    return 0;
}

bool MyApp::OnExceptionInMainLoop()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        MsgBox(nullptr, wxString("Not enough memory for the last action; it was not completed."),
               wxString("Error!"));
        return true;
    }
}
