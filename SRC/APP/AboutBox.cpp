// About window, network addresses and the help viewer launcher.
#include "APP/AboutBox.h"
#include "APP/FrameMain.h"
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <wx/button.h>
#include <wx/cmdline.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/mimetype.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textfile.h>
#include <wx/utils.h>

// Builds the About window, gathers the machine's hardware and IP addresses as text, and starts the
// help viewer as a child process. The two address classes fill their lists in their constructors,
// and their getters append one line per entry to the caller's string without clearing it. The
// launcher's path runs from Execute, which finds and starts the viewer, to OnTerminate, which
// unlinks the launcher from the main window and deletes it. Terminate merely asks a running viewer
// to end, which leads to the same notice.
const char* const AboutBox_cls::msURL = "https://pelistra.example.org/";

// The text is first made a label wrapped at 520 pixels, because its height can be measured only
// then. Above 400 the label is destroyed and a scrolling field replaces it; at exactly 400 the
// label stays. This is settled before the sizers are filled, since they take whichever control
// mpCText points to.
AboutBox_cls::AboutBox_cls(wxWindow* parent, int id, wxString title, wxString text)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    auto* label = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxSize(520, -1));
    label->Wrap(520);
    mpCText = label;
    if (label->GetBestSize().y > kMaxTextHeight) {
        label->Destroy();
        mpCText = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxSize(520, kMaxTextHeight),
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    }
    mpCHyperLink = new wxHyperlinkCtrl(this, wxID_ANY, msURL, msURL, wxDefaultPosition, wxSize(480, -1),
                                       wxHL_ALIGN_LEFT | wxNO_BORDER | wxHL_CONTEXTMENU);
    mpCHyperLink->SetNormalColour(wxColour(255, 32, 32));
    mpCHyperLink->SetVisitedColour(wxColour(32, 32, 255));
    auto* ok = new wxButton(this, wxID_OK, "OK");
    SetAffirmativeId(wxID_OK);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxEXPAND);
    buttons->AddStretchSpacer();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(30);
    column->Add(mpCText, 0, wxEXPAND);
    column->AddSpacer(10);
    column->Add(mpCHyperLink, 0, wxEXPAND);
    column->AddSpacer(10);
    column->Add(buttons, 0, wxEXPAND);
    column->AddSpacer(10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(50);
    row->Add(column, 1);
    row->AddSpacer(50);
    SetSizerAndFit(row);
    // Return closes the box: the OK button is the default and holds the focus, not the link.
    ok->SetDefault();
    SetDefaultItem(ok);
    ok->SetFocus();
}

// A hidden window takes no room in its sizer, so the contents are laid out again before the dialog
// is fitted to them.
void AboutBox_cls::HideURL()
{
    mpCHyperLink->Hide();
    Layout();
    Fit();
}

// The address is the method's own copy, so the caller's string keeps its colons. Both lists grow
// together and share an index, on which GetStrInfo relies.
void MacAddress_cls::AddInterface(const wxString& interfaceText, wxString address)
{
    address.Replace(":", "-");
    // The comparison uses the dashed form, so the replacement has to come first.
    if (address == "00-00-00-00-00-00")
        return;
    mvstrInterface.push_back(interfaceText);
    mvstrAddress.push_back(address);
}

void MacAddress_cls::InitializeLinux()
{
    // The kernel lists every interface with its hardware address; no outside tool is run.
    wxDir dir("/sys/class/net");
    if (!dir.IsOpened())
        return;
    wxArrayString names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        names.Add(name);
    names.Sort();
    for (const wxString& n : names) {
        wxTextFile file("/sys/class/net/" + n + "/address");
        // An empty file is skipped here because GetFirstLine needs at least one line.
        if (!wxFileName::FileExists(file.GetName()) || !file.Open() || file.GetLineCount() == 0)
            continue;
        wxString address = file.GetFirstLine().Trim().Trim(false);
        // Six hex pairs and five colons make 6 * 2 + 5 = 17 characters; an empty or longer
        // hardware address is left out.
        if (address.length() == 17)
            AddInterface(n, address);
    }
}

void MacAddress_cls::GetStrInfo(wxString& out) const
{
    for (size_t i = 0; i < mvstrAddress.size(); ++i)
        out += mvstrAddress[i] + " : " + mvstrInterface[i] + "\n";
}

void MacAddress_cls::GetStrAddress(wxString& out) const
{
    for (const wxString& a : mvstrAddress)
        out += a + "\n";
}

// The system's list has one entry per address, so an interface with both an IPv4 and an IPv6
// address gives two lines. If the query fails, the list stays empty.
IpAddress_cls::IpAddress_cls()
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    for (struct ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET6_ADDRSTRLEN] = {0};
        // Stays null for other address families, which are then skipped.
        const void* raw = nullptr;
        if (a->ifa_addr->sa_family == AF_INET)
            raw = &reinterpret_cast<struct sockaddr_in*>(a->ifa_addr)->sin_addr;
        else if (a->ifa_addr->sa_family == AF_INET6)
            raw = &reinterpret_cast<struct sockaddr_in6*>(a->ifa_addr)->sin6_addr;
        if (raw && inet_ntop(a->ifa_addr->sa_family, raw, text, sizeof text))
            mvstrAddress.push_back(wxString(text) + " : " + wxString(a->ifa_name));
    }
    freeifaddrs(list);
}

void IpAddress_cls::GetStrAddress(wxString& out) const
{
    for (const wxString& a : mvstrAddress)
        out += a + "\n";
}

HelpLauncher_cls::HelpLauncher_cls(FrameMain_cls* owner, wxString helpFile)
    : wxProcess(nullptr, -1), mpCOwner(owner), mstrHelpFile(std::move(helpFile))
{
}

bool HelpLauncher_cls::Execute(wxString& error)
{
    if (!wxFileName::FileExists(mstrHelpFile)) {
        error = wxString::Format(wxGetTranslation("The help file %s is missing."), mstrHelpFile);
        return false;
    }
    // The caller owns the returned file type, and it is null for an unknown extension, so it is
    // tested before use.
    std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension("chm"));
    wxString command;
    if (!type || !type->GetOpenCommand(&command, wxFileType::MessageParameters(mstrHelpFile)) || command.empty()) {
        error = wxString::Format(wxGetTranslation("No viewer is registered for %s."), mstrHelpFile);
        return false;
    }
    // The registered command is split into words and started without a shell.
    wxArrayString words = wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX);
    if (words.empty()) {
        error = wxString::Format(wxGetTranslation("No viewer is registered for %s."), mstrHelpFile);
        return false;
    }
    // The argument pointers refer to bytes held by these buffers, so the buffers must live until
    // wxExecute returns. A command such as xchm "/a b.chm" becomes two words and the closing null.
    std::vector<wxCharBuffer> buffers;
    std::vector<const char*> argv;
    for (const wxString& w : words) {
        buffers.push_back(w.utf8_str());
        argv.push_back(buffers.back().data());
    }
    argv.push_back(nullptr);
    mPid = wxExecute(argv.data(), wxEXEC_ASYNC, this);
    if (mPid <= 0) {
        error = wxString::Format(wxGetTranslation("The help viewer \"%s\" could not be started."), words[0]);
        return false;
    }
    return true;
}

void HelpLauncher_cls::Terminate()
{
    // mPid is 0 until a viewer has started, and a POSIX kill with 0 would signal the program's own
    // process group.
    if (mPid > 0)
        wxProcess::Kill(static_cast<int>(mPid), wxSIGTERM);
}

void HelpLauncher_cls::OnTerminate(int pid, int status)
{
    // The owner may be null, or may already hold another launcher, whose pointer must not be
    // cleared.
    if (mpCOwner && mpCOwner->mpCHelpLauncher == this)
        mpCOwner->mpCHelpLauncher = nullptr;
    // The launcher frees itself, so it must be created with new and no member may be touched after
    // this.
    delete this;
}
