// The wx application object: start-up and shutdown of the program.
#pragma once
#include <vector>
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/string.h>

class Main_cls;

class MyApp : public wxApp {
public:
    wxLocale mCLocale;
    Main_cls* mpCMain = nullptr;

    bool OnInit() override;
    int OnExit() override;
    // A lack of memory inside an event handler is reported and the program goes on; any other
    // exception ends it as before.
    bool OnExceptionInMainLoop() override;
    // One box over the main window when the folder the program runs in lacks run-time folders.
    void ReportMissingRunTimeFolders();
};

// The run-time folders ("GL/", "ICONS/", "Texture/", "Resource/") that dir lacks.
std::vector<wxString> MissingRunTimeFolders(const wxString& dir);
// The box's text: the folder looked in and the folders it lacks.
wxString RunTimeFoldersMessage(const wxString& dir, const std::vector<wxString>& missing);
constexpr const char* kRunTimeFoldersCaption = "Run-time folders missing";

wxDECLARE_APP(MyApp);
