// The wx application object: start-up and shutdown of the program.
#pragma once
#include <wx/app.h>
#include <wx/intl.h>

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
};

wxDECLARE_APP(MyApp);
