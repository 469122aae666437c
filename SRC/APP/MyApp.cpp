// Start-up and shutdown of the program: locale, image handlers, message boxes, the main object.
#include "APP/MyApp.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/MsgBox.h"
#include "WIDGET/MsgBoxDialog.h"
#include <cstdio>
#include <iostream>
#include <new>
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
