// Start-up and shutdown of the program: image handlers, the main window, exit status.
#include "APP/MyApp.h"
#include "APP/FrameMain.h"
#include <wx/image.h>

bool MyApp::OnInit()
{
    wxInitAllImageHandlers();
    FrameMain_cls* frame = new FrameMain_cls();
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}

int MyApp::OnExit()
{
    return wxApp::OnExit();
}
