// The Help menu's helpers: the About window, the machine's network addresses for "About
// Network", and the launcher that opens the help file in the desktop's viewer.
// Used by the main window's Help commands.
#pragma once
#include <vector>
#include <wx/dialog.h>
#include <wx/process.h>
#include <wx/string.h>

class FrameMain_cls;
class wxHyperlinkCtrl;

class AboutBox_cls : public wxDialog {
public:
    AboutBox_cls(wxWindow* parent, int id, wxString title, wxString text);
    void HideURL();
    wxHyperlinkCtrl* mpCHyperLink = nullptr;
    // A text taller than kMaxTextHeight (the OpenGL extension list) is shown in a read-only
    // text field of that height with a scroll bar, so that the OK button stays on screen.
    static constexpr int kMaxTextHeight = 400;
    wxWindow* mpCText = nullptr;
    // The product's web page shown by the link.
    static const char* const msURL;
};

// Hardware addresses of the network interfaces, read from the kernel's interface list.
class MacAddress_cls {
public:
    MacAddress_cls() { InitializeLinux(); }
    void GetStrInfo(wxString& out) const;
    void GetStrAddress(wxString& out) const;
    static wxString GetStrStatus(unsigned long code) { return "Undefined"; }
    // Adds an interface unless its address is all zeros; colons become dashes.
    void AddInterface(const wxString& interfaceText, wxString address);

    std::vector<wxString> mvstrInterface;
    std::vector<wxString> mvstrAddress;

private:
    void InitializeLinux();
};

// IP addresses of the machine's interfaces (IPv4 and IPv6, loopback left out).
class IpAddress_cls {
public:
    IpAddress_cls();
    void GetStrAddress(wxString& out) const;
    std::vector<wxString> mvstrAddress;
};

// Starts the desktop's viewer for the help file and watches it until it ends.
class HelpLauncher_cls : public wxProcess {
public:
    HelpLauncher_cls(FrameMain_cls* owner, wxString helpFile);
    // Starts the viewer; false (with the reason) when there is none or it cannot start.
    bool Execute(wxString& error);
    void Terminate();
    void OnTerminate(int pid, int status) override;

    FrameMain_cls* mpCOwner;
    wxString mstrHelpFile;
    long mPid = 0;
};
