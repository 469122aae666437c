// The one file chooser and the one colour chooser of the run: kept alive between uses (the file
// chooser's GTK window only while it is set up and shown), refuse a second opening while one runs,
// expand the image wildcard shorthands, convert float colours.
#pragma once
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <wx/colourdata.h>
#include <wx/colour.h>
#include <wx/string.h>
#include "BASE/FileKind.h"

class wxFileDialog;
class wxColourDialog;
class wxWindow;

class wxFileDialogEX {
public:
    explicit wxFileDialogEX(wxWindow* parent);
    ~wxFileDialogEX();
    void SetMessage(wxString message);
    void SetInitPath(wxString dir, wxString file);
    void SetInitPathFull(wxString path);
    void SetWildcard(wxString wildcard);
    void SetStyle(long style);
    // For a saving use: the kind of file the caller writes. A chosen file that exists and is of
    // another kind (a layout where an image is written) brings a question naming what it is; No
    // ends the use as Cancel. Like the style, it holds for the next showing only.
    void SetWriteKind(FileKind_e kind) { mWriteKind = kind; }
    int ShowModal();
    // A folder chosen instead of a file: the toolkit's folder chooser on parent (the chooser's
    // own parent when null), made for this showing only, with the message and folder given;
    // GetPath then gives the folder. Refused with 0 while the chooser is in use, as ShowModal.
    int ShowFolderModal(wxWindow* parent, const wxString& message, const wxString& folder);
    void UnLock() { mbLock = false; }
    // The Return of the chooser's location entry (GTK's entry widget): true when it accepted the
    // typed name as the chosen file, ending the showing with OK (FileDialogEX.cpp says why).
    bool AcceptTypedName(void* entry);
    wxString GetPath() const;
    wxString GetDirectory() const;
    wxString GetFileName() const;
    // The file name the next showing proposes (what the caller set, or empty).
    wxString GetProposedFileName() const { return mstrFile; }
    wxString GetProposedDirectory() const { return mstrDir; }
    // The GTK chooser, made when asked for; after a showing it is gone until asked for again.
    wxFileDialog* GetPDialog();
    wxString GetMessage() const;
    wxString GetWildcard() const;
    long GetStyle() const;
    // The filter the next showing starts on: the one last used with the wildcard in use (0 for a
    // wildcard not used before).
    int GetProposedFilterIndex() const;
    // Number of filters (description|patterns pairs) in a wildcard.
    static int CountFilters(const wxString& wildcard);

    // Tests answer the chooser instead of a user: the hook gets the chooser (message, wildcard
    // and style as set) and returns the chosen path, or an empty text for Cancel.
    static std::function<wxString(wxFileDialogEX&)> msAnswerHook;

    // "IMAGE" and "IMAGE|EXR" expanded to the image filters; anything else unchanged.
    static wxString ExpandWildcard(const wxString& wildcard);
    // Folder and file name of a full path ("None" gives false: nothing to set).
    static bool SplitInitPath(const wxString& path, wxString& dir, wxString& file);
    // A name typed over the proposed one keeps the filter's extension once: "melt.rkv.rkv" in a
    // "*.rkv" filter gives "melt.rkv". Other names come back unchanged.
    static wxString KeepExtensionOnce(const wxString& path, const wxString& wildcard, int filterIndex);
    // The patterns ("*.rkv;*.rkv.gz") of one filter of a wildcard; empty for an index it lacks.
    static wxString FilterPatterns(const wxString& wildcard, int filterIndex);
    // Whether the filter lists a file of that name (letter case aside); an empty name is shown.
    static bool FilterShows(const wxString& wildcard, int filterIndex, const wxString& name);

private:
    void MakeDialogForStyle();
    void DropDialog();
    void DestroyRetired();
    void KeepFilterIndex();
    int CheckSaveTarget(int result, int filterIndex);

    wxFileDialog* mpCDialog = nullptr;
    // A chooser just answered, destroyed half a second later (or when the next is made): taking
    // GTK's chooser down costs 15-20 ms, which the opened file's first picture need not wait for.
    wxFileDialog* mpCRetired = nullptr;
    class RetireTimer;
    RetireTimer* mpCRetireTimer = nullptr;
    wxWindow* mpCParent = nullptr;
    long mlStyle;         // the style the next showing uses
    long mlCreatedStyle;  // the style the chooser was made with
    wxString mstrDir, mstrFile;  // the folder and name last set or chosen
    wxString mstrMessage, mstrWildcard;
    // The filter last used with each wildcard: an index means something only in its own list.
    std::map<wxString, int> mmFilterIndex;
    wxString mstrChosenPath, mstrChosenDir, mstrChosenFile;  // what the last showing returned
    bool mbLock = false;
    wxString mstrAnswered;  // the hook's answer, returned by GetPath
    bool mbAnswered = false;
    bool mbFileSet = false;  // the caller set a name (or none) for this showing
    FileKind_e mWriteKind = FileKind_e::Missing;  // Missing: the caller checks the target itself
};

// The shared file chooser (GpCFileDialog below), made on first use when the main object has
// not made it.
wxFileDialogEX* GetSharedFileDialog(wxWindow* parent);

class wxColourDialogEX {
public:
    wxColourDialogEX(wxWindow* parent, wxColour initial, bool chooseFull);
    ~wxColourDialogEX();
    void SetColourFloat(float* rgb);
    void SetColour(wxColour c) { mCColour = c; }
    wxColour GetColour() const { return mCColour; }
    int ShowModal();
    int GetR() const;
    int GetG() const;
    int GetB() const;
    float* GetPColorFloat();
    wxString SerializeCustomColors();
    void ReadStrLine(std::wistream& in, std::wstring line);
    wxColourDialog* GetPDialog() const { return mpCDialog; }

    // Component of a float colour: (int)(v * 255) reduced to its low 8 bits.
    static unsigned char FloatToComponent(float v);
    static wxString SerializeCustomColorData(const wxColourData& data);
    // Reads the 16 custom colour lines after "---CustomColors" and the "---END" line. A line
    // without three integers leaves that colour as it was; an early "---END" ends the block.
    static void ReadCustomColorData(std::wistream& in, wxColourData& data);

    static int msLock;

private:
    wxColour mCColour;
    wxColourData mCColourData;
    wxColourDialog* mpCDialog = nullptr;
    wxWindow* mpCParent = nullptr;
    float mafColor[3] = {0, 0, 0};
};

// The run's one file chooser and one colour chooser, made by Main_cls::LinkStatics at start-up
// with the main window as parent and deleted with the main window; null before and after (the
// file chooser is made on first use where no main window runs).
extern wxFileDialogEX* GpCFileDialog;
extern wxColourDialogEX* GpCClrDialog;
