// Shared file and colour choosers (see FileDialogEX.h).
#include "WIDGET/FileDialogEX.h"
#include "BASE/MsgBox.h"
#include "WIDGET/RecentFilesWatch.h"
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <wx/dirdlg.h>
#include <sstream>
#include <wx/tokenzr.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/timer.h>
#include <wx/filename.h>
#include <wx/toplevel.h>
#include <wx/window.h>

wxFileDialogEX* GpCFileDialog = nullptr;
wxColourDialogEX* GpCClrDialog = nullptr;

namespace {
template <typename F>
F GtkSymbol(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The folder a GTK chooser shows now (after Cancel too, where the toolkit keeps only the folder
// it was made with); empty when it shows none of its own (the "Recent" place).
wxString ShownFolder(wxFileDialog* dialog)
{
    auto current = GtkSymbol<char* (*)(void*)>("gtk_file_chooser_get_current_folder");
    auto gfree = GtkSymbol<void (*)(void*)>("g_free");
    if (!current || !gfree || !dialog->GetHandle())
        return wxString();
    char* folder = current(dialog->GetHandle());
    const wxString s = folder ? wxString(folder, *wxConvFileName) : wxString();
    gfree(folder);
    return s;
}

// Before a chooser shows the recent files again: the list as it is now (the watch would have
// followed the changes).
void RefreshRecentList()
{
    if (!RecentWatchWasStopped())
        return;
    auto emit = GtkSymbol<void (*)(void*, const char*, ...)>("g_signal_emit_by_name");
    auto getDefault = GtkSymbol<void* (*)()>("gtk_recent_manager_get_default");
    if (emit && getDefault)
        emit(getDefault(), "changed");
}

// The chooser being shown (at most one: it is modal).
wxFileDialogEX* gpShowing = nullptr;
const char* const kReturnHooked = "p3-return-hooked";

void OnTypedNameActivated(void* entry, void*)
{
    if (gpShowing && gpShowing->AcceptTypedName(entry))
        if (auto stop = GtkSymbol<void (*)(void*, const char*)>("g_signal_stop_emission_by_name"))
            stop(entry, "activate");
}

// GTK makes the chooser's location entry when it first shows it: each one gets the Return
// handler once, when it takes the focus (before GTK's own handler of its activation).
void OnChooserFocus(void*, void* widget, void*)
{
    auto typeName = GtkSymbol<const char* (*)(void*)>("g_type_name_from_instance");
    auto getData = GtkSymbol<void* (*)(void*, const char*)>("g_object_get_data");
    auto setData = GtkSymbol<void (*)(void*, const char*, void*)>("g_object_set_data");
    auto connect = GtkSymbol<unsigned long (*)(void*, const char*, void*, void*, void*, int)>("g_signal_connect_data");
    if (!widget || !typeName || !getData || !setData || !connect)
        return;
    const char* type = typeName(widget);
    if (!type || std::strcmp(type, "GtkFileChooserEntry") != 0 || getData(widget, kReturnHooked))
        return;
    setData(widget, kReturnHooked, widget);
    connect(widget, "activate", reinterpret_cast<void*>(&OnTypedNameActivated), nullptr, nullptr, 0);
}

void HookTypedNameReturn(void* chooser)
{
    if (auto connect = GtkSymbol<unsigned long (*)(void*, const char*, void*, void*, void*, int)>("g_signal_connect_data"))
        connect(chooser, "set-focus", reinterpret_cast<void*>(&OnChooserFocus), nullptr, nullptr, 0);
}
}  // namespace

// GTK answers a Return in the chooser's location entry through its default button, and a button
// worked from the keyboard shows itself pressed for a quarter of a second before it acts: once
// before the chooser looks whether the typed name is a file, and again before it answers, half a
// second in all. A typed name of an existing file of an opening chooser is accepted at once,
// as the chooser would after its look (the file goes on the recent list as it does there); a
// folder, a missing name, a saving chooser or a remote file take the chooser's own way.
bool wxFileDialogEX::AcceptTypedName(void* entry)
{
    if (!mpCDialog || !mbLock || (mlCreatedStyle & (wxFD_SAVE | wxFD_MULTIPLE | wxFD_CHANGE_DIR)))
        return false;
    void* chooser = mpCDialog->GetHandle();
    auto toplevel = GtkSymbol<void* (*)(void*)>("gtk_widget_get_toplevel");
    auto action = GtkSymbol<int (*)(void*)>("gtk_file_chooser_get_action");
    auto getFile = GtkSymbol<void* (*)(void*)>("gtk_file_chooser_get_file");
    auto getPath = GtkSymbol<char* (*)(void*)>("g_file_get_path");
    auto getUri = GtkSymbol<char* (*)(void*)>("g_file_get_uri");
    auto unref = GtkSymbol<void (*)(void*)>("g_object_unref");
    auto gfree = GtkSymbol<void (*)(void*)>("g_free");
    auto recent = GtkSymbol<void* (*)()>("gtk_recent_manager_get_default");
    auto addRecent = GtkSymbol<int (*)(void*, const char*)>("gtk_recent_manager_add_item");
    if (!chooser || !toplevel || !action || !getFile || !getPath || !getUri || !unref || !gfree || !recent ||
        !addRecent || toplevel(entry) != chooser || action(chooser) != 0 /* GTK_FILE_CHOOSER_ACTION_OPEN */)
        return false;
    // With the entry focused the chooser's file is the one typed there, as its own look reads it.
    void* file = getFile(chooser);
    if (!file)
        return false;
    char* path = getPath(file);
    struct stat st;
    const bool regular = path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
    gfree(path);
    if (regular) {
        char* uri = getUri(file);
        if (uri)
            addRecent(recent(), uri);
        gfree(uri);
    }
    unref(file);
    if (!regular)
        return false;
    // The answer the toolkit's own accept gives the dialog.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(mpCDialog);
    mpCDialog->HandleWindowEvent(ok);
    return true;
}

wxFileDialogEX::wxFileDialogEX(wxWindow* parent)
    : mpCParent(parent), mlStyle(wxFD_OPEN), mlCreatedStyle(wxFD_OPEN), mstrMessage("FileDialogEX"),
      mstrWildcard(wxFileSelectorDefaultWildcardStr)
{
}

void wxFileDialogEX::MakeDialogForStyle()
{
    // GTK fixes a chooser's action (open or save) and its overwrite question when it is made: a
    // chooser of another kind is made anew, keeping what the caller has set.
    if (mpCDialog && mlCreatedStyle == mlStyle)
        return;
    if (mpCDialog) {
        KeepFilterIndex();
        mpCDialog->Destroy();
    }
    RefreshRecentList();
    // An open chooser selects the name it is given, and GTK drops the filter to show a name the
    // filter hides: a project name kept from the project chooser would be offered as a table,
    // with every file listed. Such a name is not given; the folder is.
    const int index = GetProposedFilterIndex();
    const bool opens = !(mlStyle & wxFD_SAVE);
    const wxString file = opens && !FilterShows(mstrWildcard, index, mstrFile) ? wxString() : mstrFile;
    DestroyRetired();
    mpCDialog = new wxFileDialog(mpCParent, mstrMessage, mstrDir, file, mstrWildcard, mlStyle);
    HookTypedNameReturn(mpCDialog->GetHandle());
    if (index)
        mpCDialog->SetFilterIndex(index);
    mlCreatedStyle = mlStyle;
}

wxString wxFileDialogEX::FilterPatterns(const wxString& wildcard, int filterIndex)
{
    // Every second field of the wildcard; a bare pattern list is its own filter.
    wxArrayString fields = wxSplit(wildcard, '|', '\0');
    if (fields.size() == 1)
        return fields[0];
    if (filterIndex >= 0 && size_t(2 * filterIndex + 1) < fields.size())
        return fields[2 * filterIndex + 1];
    return wxString();
}

bool wxFileDialogEX::FilterShows(const wxString& wildcard, int filterIndex, const wxString& name)
{
    if (name.empty())
        return true;
    const wxString lower = name.Lower();
    wxStringTokenizer each(FilterPatterns(wildcard, filterIndex), ";");
    while (each.HasMoreTokens()) {
        const wxString pattern = each.GetNextToken().Trim().Trim(false).Lower();
        if (!pattern.empty() && wxMatchWild(pattern, lower, false))
            return true;
    }
    return false;
}

int wxFileDialogEX::CountFilters(const wxString& wildcard)
{
    if (wildcard.empty())
        return 0;
    // Pairs of description and patterns; a bare pattern ("*.txt") is one filter.
    const int bars = static_cast<int>(wildcard.Freq('|'));
    return bars == 0 ? 1 : (bars + 1) / 2;
}

int wxFileDialogEX::GetProposedFilterIndex() const
{
    const auto kept = mmFilterIndex.find(mstrWildcard);
    if (kept == mmFilterIndex.end())
        return 0;
    return kept->second >= 0 && kept->second < CountFilters(mstrWildcard) ? kept->second : 0;
}

// The filter the user left the chooser on belongs to the wildcard the chooser was made with.
void wxFileDialogEX::KeepFilterIndex()
{
    if (!mpCDialog)
        return;
    const int index = mpCDialog->GetFilterIndex();
    if (index >= 0 && index < CountFilters(mpCDialog->GetWildcard()))
        mmFilterIndex[mpCDialog->GetWildcard()] = index;
}

// Destroys the answered chooser once its half second is over.
class wxFileDialogEX::RetireTimer : public wxTimer {
public:
    explicit RetireTimer(wxFileDialogEX* owner) : mpCOwner(owner) {}
    void Notify() override { mpCOwner->DestroyRetired(); }

private:
    wxFileDialogEX* mpCOwner;
};

// The GTK chooser exists only while it is set up and shown: a hidden one keeps watching its
// folder, the mounts and the recent files, and wakes the idle program every few seconds.
void wxFileDialogEX::DropDialog()
{
    if (!mpCDialog)
        return;
    KeepFilterIndex();
    DestroyRetired();
    mpCRetired = mpCDialog;
    mpCDialog = nullptr;
    StopRecentWatch();
    if (!mpCRetireTimer)
        mpCRetireTimer = new RetireTimer(this);
    mpCRetireTimer->StartOnce(500);
}

void wxFileDialogEX::DestroyRetired()
{
    if (mpCRetireTimer)
        mpCRetireTimer->Stop();
    if (mpCRetired)
        mpCRetired->Destroy();
    mpCRetired = nullptr;
}

wxFileDialogEX::~wxFileDialogEX()
{
    if (gpShowing == this)
        gpShowing = nullptr;
    DestroyRetired();
    delete mpCRetireTimer;
    if (mpCDialog)
        mpCDialog->Destroy();
}

wxFileDialog* wxFileDialogEX::GetPDialog()
{
    MakeDialogForStyle();
    return mpCDialog;
}

void wxFileDialogEX::SetMessage(wxString message)
{
    mstrMessage = message;
    if (mpCDialog)
        mpCDialog->SetMessage(message);
}

void wxFileDialogEX::SetInitPath(wxString dir, wxString file)
{
    if (!dir.empty()) {
        mstrDir = dir;
        if (mpCDialog)
            mpCDialog->SetDirectory(dir);
    }
    // An empty name is a name too: the chooser must not offer the file another use left in it.
    mstrFile = file;
    if (mpCDialog)
        mpCDialog->SetFilename(file);
    mbFileSet = true;
}

bool wxFileDialogEX::SplitInitPath(const wxString& path, wxString& dir, wxString& file)
{
    if (path == "None")
        return false;
    wxFileName fn(path);
    dir = fn.GetVolume().empty() ? fn.GetPath() : fn.GetVolume() + wxFileName::GetVolumeSeparator() + fn.GetPath();
    file = fn.GetFullName();
    return true;
}

void wxFileDialogEX::SetInitPathFull(wxString path)
{
    wxString dir, file;
    if (!SplitInitPath(path, dir, file))
        return;
    mstrDir = dir;
    mstrFile = file;
    if (mpCDialog) {
        mpCDialog->SetDirectory(dir);
        mpCDialog->SetFilename(file);
    }
    mbFileSet = true;
}

wxString wxFileDialogEX::ExpandWildcard(const wxString& w)
{
    const bool exr = w == "IMAGE|EXR";
    if (w != "IMAGE" && !exr)
        return w;
    wxString s = "image (*.png, *.jpg, *.tiff, *.tga, *.bmp";
    if (exr)
        s += ", *.exr";
    s += ")|*.png;*.PNG;*.jpg;*.JPG;*.jpeg;*.JPEG;*.tif;*.TIF;*.tga;*.TGA;*.bmp;*.BMP;";
    if (exr)
        s += "*.exr;*.EXR;";
    s += "|png (*.png)|*.png;*.PNG|jpg (*.jpg)|*.jpg;*.JPG;*.jpeg;*.JPEG|tiff (*.tiff)|*.tif;*.TIF;"
         "*.tiff;*.TIFF|tga (*.tga)|*.tga;*.TGA|bmp (*.bmp)|*.bmp;*.BMP";
    if (exr)
        s += "|exr (*.exr)|*.exr;*.EXR";
    s += "|all|*";
    return s;
}

void wxFileDialogEX::SetWildcard(wxString wildcard)
{
    const wxString expanded = ExpandWildcard(wildcard);
    if (expanded == mstrWildcard)
        return;
    mstrWildcard = expanded;
    if (mpCDialog) {
        // The chooser's filter list changes: the index it shows must be one of the new list.
        KeepFilterIndex();
        mpCDialog->SetWildcard(mstrWildcard);
        mpCDialog->SetFilterIndex(GetProposedFilterIndex());
    }
}

void wxFileDialogEX::SetStyle(long style)
{
    mlStyle = style;
}

std::function<wxString(wxFileDialogEX&)> wxFileDialogEX::msAnswerHook;
// The main object makes the shared chooser at start-up (and the main window deletes it); a
// dialog used without them makes it on first use.
wxFileDialogEX* GetSharedFileDialog(wxWindow* parent)
{
    if (!GpCFileDialog)
        GpCFileDialog = new wxFileDialogEX(parent ? wxGetTopLevelParent(parent) : nullptr);
    return GpCFileDialog;
}

wxString wxFileDialogEX::GetMessage() const { return mstrMessage; }
wxString wxFileDialogEX::GetWildcard() const { return mstrWildcard; }
long wxFileDialogEX::GetStyle() const { return mlStyle; }

wxString wxFileDialogEX::KeepExtensionOnce(const wxString& path, const wxString& wildcard, int filterIndex)
{
    wxStringTokenizer each(FilterPatterns(wildcard, filterIndex), ";");
    const wxString lower = path.Lower();
    while (each.HasMoreTokens()) {
        const wxString pattern = each.GetNextToken().Trim().Trim(false).Lower();
        if (!pattern.StartsWith("*.") || pattern.find_first_of("*?[", 1) != wxString::npos)
            continue;
        const wxString ext = pattern.Mid(1);  // ".rkv"
        const wxString name = wxFileName(path).GetFullName().Lower();
        if (name.length() > 2 * ext.length() && name.EndsWith(ext + ext) && !wxFileName::Exists(path))
            return path.Left(path.length() - ext.length());
    }
    return path;
}

// What a saving use chose, checked before the caller writes: the extension typed twice is kept
// once (the chooser then has not asked about that name, so a file there brings the question),
// and a file of another kind than the one written is named in a question of its own.
int wxFileDialogEX::CheckSaveTarget(int result, int filterIndex)
{
    if (result != wxID_OK || !(mlStyle & wxFD_SAVE))
        return result;
    const wxString chosen = mstrChosenPath;
    mstrChosenPath = KeepExtensionOnce(chosen, mstrWildcard, filterIndex);
    const bool renamed = mstrChosenPath != chosen;
    if (renamed) {
        wxString dir, file;
        SplitInitPath(mstrChosenPath, dir, file);
        mstrChosenFile = mstrFile = file;
    }
    if (!wxFileName::Exists(mstrChosenPath))
        return result;
    if (mWriteKind != FileKind_e::Missing && !IsOwnKind(mWriteKind, FileKindOf(mstrChosenPath)))
        return ConfirmReplaceOtherKind(mpCParent, mstrChosenPath, mWriteKind) ? result : wxID_CANCEL;
    if (renamed && (mlStyle & wxFD_OVERWRITE_PROMPT) &&
        !MsgBoxYesno(mpCParent, std::string("Confirmation"),
                     std::string(wxString::Format("\"%s\" already exists.\nReplace it?", mstrChosenPath).utf8_str())))
        return wxID_CANCEL;
    return result;
}

int wxFileDialogEX::ShowModal()
{
    if (mbLock)
        return 0;
    mbLock = true;
    mbAnswered = false;
    int r;
    int filterIndex = 0;
    // A chooser that writes and was given no name of its own proposes none: the file another
    // use chose (a data file the loader opened) is never offered for replacing.
    if ((mlStyle & wxFD_SAVE) && !mbFileSet)
        mstrFile.clear();
    MakeDialogForStyle();
    if ((mlStyle & wxFD_SAVE) && !mbFileSet)
        mpCDialog->SetFilename(wxEmptyString);
    mbFileSet = false;
    if (msAnswerHook) {
        filterIndex = GetProposedFilterIndex();
        mstrAnswered = msAnswerHook(*this);
        mbAnswered = true;
        r = mstrAnswered.empty() ? wxID_CANCEL : wxID_OK;
        // The chooser keeps an answered path as it keeps a user's choice.
        wxString dir, file;
        if (r == wxID_OK && SplitInitPath(mstrAnswered, dir, file)) {
            mstrDir = mstrChosenDir = dir;
            mstrFile = mstrChosenFile = file;
        }
        mstrChosenPath = mstrAnswered;
        DropDialog();
    } else {
        gpShowing = this;
        r = mpCDialog->ShowModal();
        gpShowing = nullptr;
        filterIndex = mpCDialog->GetFilterIndex();
        mstrChosenPath = mpCDialog->GetPath();
        mstrChosenDir = r == wxID_OK ? mpCDialog->GetDirectory() : ShownFolder(mpCDialog);
        mstrChosenFile = mpCDialog->GetFilename();
        // The next use opens where this one was left, whether it ended with a choice or with
        // Cancel; only a choice names the file.
        if (!mstrChosenDir.empty())
            mstrDir = mstrChosenDir;
        if (r == wxID_OK)
            mstrFile = mstrChosenFile;
        DropDialog();
    }
    r = CheckSaveTarget(r, filterIndex);
    // GetPath gives what this use chose (checked above), not what a chooser made later holds.
    mstrAnswered = mstrChosenPath;
    mbAnswered = true;
    mbLock = false;
    // A save style set by one caller must not leak into the next (the chooser itself is made
    // again only when a later caller shows it).
    mlStyle = wxFD_OPEN;
    mWriteKind = FileKind_e::Missing;
    return r;
}

int wxFileDialogEX::ShowFolderModal(wxWindow* parent, const wxString& message, const wxString& folder)
{
    if (mbLock)
        return 0;
    mbLock = true;
    mstrMessage = message;
    int r;
    if (msAnswerHook) {
        mstrAnswered = msAnswerHook(*this);
        r = mstrAnswered.empty() ? wxID_CANCEL : wxID_OK;
    } else {
        RefreshRecentList();
        wxDirDialog dialog(parent ? parent : mpCParent, message, folder);
        r = dialog.ShowModal();
        mstrAnswered = r == wxID_OK ? dialog.GetPath() : wxString();
    }
    // The toolkit's folder chooser is gone here; its recent-files watch goes with it.
    StopRecentWatch();
    mstrChosenPath = mstrChosenDir = mstrAnswered;
    mstrChosenFile.clear();
    mbAnswered = true;
    mbLock = false;
    mlStyle = wxFD_OPEN;
    mWriteKind = FileKind_e::Missing;
    return r;
}

wxString wxFileDialogEX::GetPath() const
{
    if (mbAnswered)
        return mstrAnswered;
    return mpCDialog ? mpCDialog->GetPath() : mstrChosenPath;
}
wxString wxFileDialogEX::GetDirectory() const { return mpCDialog ? mpCDialog->GetDirectory() : mstrChosenDir; }
wxString wxFileDialogEX::GetFileName() const { return mpCDialog ? mpCDialog->GetFilename() : mstrChosenFile; }

int wxColourDialogEX::msLock = 0;

wxColourDialogEX::wxColourDialogEX(wxWindow* parent, wxColour initial, bool chooseFull)
    : mCColour(initial), mpCParent(parent)
{
    mCColourData.SetColour(initial);
    mCColourData.SetChooseFull(chooseFull);
    mpCDialog = new wxColourDialog(parent, &mCColourData);
}

wxColourDialogEX::~wxColourDialogEX()
{
    if (mpCDialog)
        mpCDialog->Destroy();
}

unsigned char wxColourDialogEX::FloatToComponent(float v)
{
    // Colours clamp: 1.2 is white, not 306 modulo 256.
    const float c = v * 255.0f;
    return c > 0.0f ? (c < 255.0f ? (unsigned char)c : 255) : 0;
}

void wxColourDialogEX::SetColourFloat(float* rgb)
{
    for (int i = 0; i < 3; ++i)
        mafColor[i] = rgb[i];
    mCColour = wxColour(FloatToComponent(rgb[0]), FloatToComponent(rgb[1]), FloatToComponent(rgb[2]), 255);
}

int wxColourDialogEX::ShowModal()
{
    if (msLock)
        return wxID_CANCEL;
    msLock = 1;
    mpCDialog->GetColourData().SetColour(mCColour);
    int r = mpCDialog->ShowModal();
    msLock = 0;
    return r;
}

int wxColourDialogEX::GetR() const { return mpCDialog->GetColourData().GetColour().Red(); }
int wxColourDialogEX::GetG() const { return mpCDialog->GetColourData().GetColour().Green(); }
int wxColourDialogEX::GetB() const { return mpCDialog->GetColourData().GetColour().Blue(); }

float* wxColourDialogEX::GetPColorFloat()
{
    mafColor[0] = GetR() / 255.0f;
    mafColor[1] = GetG() / 255.0f;
    mafColor[2] = GetB() / 255.0f;
    return mafColor;
}

wxString wxColourDialogEX::SerializeCustomColorData(const wxColourData& data)
{
    wxString s = "---CustomColors\n";
    for (int i = 0; i < 16; ++i) {
        wxColour c = data.GetCustomColour(i);
        if (!c.IsOk())
            c = wxColour(255, 255, 255);
        s += wxString::Format("%d %d %d\n", (int)c.Red(), (int)c.Green(), (int)c.Blue());
    }
    s += "---END\n";
    return s;
}

wxString wxColourDialogEX::SerializeCustomColors()
{
    mCColourData = mpCDialog->GetColourData();
    return SerializeCustomColorData(mCColourData);
}

void wxColourDialogEX::ReadCustomColorData(std::wistream& in, wxColourData& data)
{
    std::wstring line;
    for (int i = 0; i < 16; ++i) {
        if (!std::getline(in, line))
            return;
        if (line.find(L"---END") != std::wstring::npos)
            return;
        std::wistringstream ls(line);
        long r, g, b;
        if (ls >> r >> g >> b)
            data.SetCustomColour(i, wxColour((unsigned char)(r & 0xff), (unsigned char)(g & 0xff),
                                             (unsigned char)(b & 0xff), 255));
    }
    std::getline(in, line);  // the "---END" line
}

void wxColourDialogEX::ReadStrLine(std::wistream& in, std::wstring line)
{
    if (line.find(L"---CustomColors") == std::wstring::npos)
        return;
    mCColourData = mpCDialog->GetColourData();
    ReadCustomColorData(in, mCColourData);
    mpCDialog->Destroy();
    mpCDialog = new wxColourDialog(mpCParent, &mCColourData);
}
