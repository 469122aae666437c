// The program's font slots (same pixel height on every screen), text measurement, the font list
// of Resource/FontList.txt (face name to TrueType files for POV-Ray text), and window fitting.
#pragma once
#include <vector>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

class FontFile_cls {
public:
    FontFile_cls(wxString face, wxString regular, wxString bold, wxString italic, wxString boldItalic);
    // Empty when the face differs; else the file of the style (falling back to bold, then regular).
    wxString GetStrFile(const wxString& face, bool bold, bool italic) const;
    wxString mstrFace, mstrRegular, mstrBold, mstrItalic, mstrBoldItalic;
};

class FontProvider_cls {
public:
    static wxFont msACFont[8];
    static std::vector<FontFile_cls> msVCFontFile;
    static int msDDIX;

    static void InitializeStatic();  // needs a display: reads the resolution, makes the slots
    static wxFont& GetFont(int index);
    static void GetBasicFont(wxFont& font, int points);
    static int GetTextWidth(int index, wxString text);
    static int GetScrollBarWidth();
    static float GetPixelWidthInMM();
    static wxString GetFontFileFromList(const wxString& face, bool bold, bool italic);

    // Point size that keeps the pixel height of `nominal` points at 96 pixels per inch.
    static int ScaledPointSize(int nominal, int ddix);
    static int NominalSlotSize(int index);
    // Reads the font list (replacing the current one); a missing file leaves it empty.
    static void ReadFontList(const wxString& path);
    static FontFile_cls ParseFontListLine(const wxString& line);
};

class SizeAdjuster_cls {
public:
    static wxRect GetCRectWindowFitting(wxRect rect);
    static void AdjustWindowFitting(wxWindow* window);
    // The fitting arithmetic against a given client display area.
    static wxRect FitRect(wxRect rect, const wxRect& display);
    // The least width of a combo box that shows the longest of its texts beside its arrow.
    static int ChoiceWidthFor(wxWindow* choice, const wxArrayString& texts);
    // Gives a notebook the least width that shows every tab (GTK would hide the tabs that do not
    // fit behind scroll arrows).
    static void FitTabRow(wxWindow* notebook);
};

// Room the toolkit's combo box takes beside its text: the arrow button and the entry's frame.
constexpr int kChoiceArrowWidth = 60;
