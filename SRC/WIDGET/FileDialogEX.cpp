// Shared file and colour choosers (see FileDialogEX.h).
#include "WIDGET/FileDialogEX.h"
#include <sstream>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/toplevel.h>
#include <wx/window.h>

wxFileDialogEX* GpCFileDialog = nullptr;
wxColourDialogEX* GpCClrDialog = nullptr;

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
        miFilterIndex = mpCDialog->GetFilterIndex();
        mpCDialog->Destroy();
    }
    mpCDialog = new wxFileDialog(mpCParent, mstrMessage, mstrDir, mstrFile, mstrWildcard, mlStyle);
    mpCDialog->SetFilterIndex(miFilterIndex);
    mlCreatedStyle = mlStyle;
}

// The GTK chooser exists only while it is set up and shown: a hidden one keeps watching its
// folder, the mounts and the recent files, and wakes the idle program every few seconds.
void wxFileDialogEX::DropDialog()
{
    if (!mpCDialog)
        return;
    miFilterIndex = mpCDialog->GetFilterIndex();
    mpCDialog->Destroy();
    mpCDialog = nullptr;
}

wxFileDialogEX::~wxFileDialogEX()
{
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
    mstrWildcard = ExpandWildcard(wildcard);
    if (mpCDialog)
        mpCDialog->SetWildcard(mstrWildcard);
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

int wxFileDialogEX::ShowModal()
{
    if (mbLock)
        return 0;
    mbLock = true;
    mbAnswered = false;
    int r;
    // A chooser that writes and was given no name of its own proposes none: the file another
    // use chose (a data file the loader opened) is never offered for replacing.
    if ((mlStyle & wxFD_SAVE) && !mbFileSet)
        mstrFile.clear();
    MakeDialogForStyle();
    if ((mlStyle & wxFD_SAVE) && !mbFileSet)
        mpCDialog->SetFilename(wxEmptyString);
    mbFileSet = false;
    if (msAnswerHook) {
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
        r = mpCDialog->ShowModal();
        mstrChosenPath = mpCDialog->GetPath();
        mstrChosenDir = mpCDialog->GetDirectory();
        mstrChosenFile = mpCDialog->GetFilename();
        // A chooser made anew for another kind of use opens where this one was left.
        if (r == wxID_OK) {
            mstrDir = mstrChosenDir;
            mstrFile = mstrChosenFile;
        }
        DropDialog();
    }
    mbLock = false;
    // A save style set by one caller must not leak into the next (the chooser itself is made
    // again only when a later caller shows it).
    mlStyle = wxFD_OPEN;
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
