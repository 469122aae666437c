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
};

wxDECLARE_APP(MyApp);
