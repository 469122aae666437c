// The main window: title, menu bar with Quit, status bar.
#include "APP/FrameMain.h"
#include "BASE/BuildInfo.h"

FrameMain_cls::FrameMain_cls()
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(BuildInfo::TitleText()), wxDefaultPosition,
              wxSize(1024, 768))
{
    wxMenu* fileMenu = new wxMenu;
    fileMenu->Append(wxID_EXIT, "Quit\tCtrl+Q");
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(fileMenu, "File");
    SetMenuBar(bar);
    CreateStatusBar(4);
    Bind(wxEVT_MENU, &FrameMain_cls::OnQuit, this, wxID_EXIT);
}

void FrameMain_cls::OnQuit(wxCommandEvent&)
{
    Close(true);
}
