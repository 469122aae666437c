// The main window of the program.
#pragma once
#include <wx/frame.h>

class FrameMain_cls : public wxFrame {
public:
    FrameMain_cls();

private:
    void OnQuit(wxCommandEvent& event);
};
