// The wx application object: start-up and shutdown of the program.
#pragma once
#include <wx/app.h>

class FrameMain_cls;

class MyApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(MyApp);
