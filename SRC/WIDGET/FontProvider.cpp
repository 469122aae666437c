// Font slots, font list and window fitting (see FontProvider.h); used by every window class.
#include "WIDGET/FontProvider.h"
#include "BASE/UseGZ.h"
#include <algorithm>
#include <fstream>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/arrstr.h>
#include <wx/bookctrl.h>
#include <wx/window.h>

// Font sizes are turned into point sizes that keep their pixel height, text is measured, font
// files are looked up by face and style, and windows are moved onto the display. InitializeStatic
// comes first: it stores the resolution in msDDIX, makes the slots from it and fills msVCFontFile.
// GetFont and GetBasicFont scale by the same msDDIX, and GetFontFileFromList searches the list
// that ReadFontList built. The window functions use none of this state.
wxFont FontProvider_cls::msACFont[8];
std::vector<FontFile_cls> FontProvider_cls::msVCFontFile;
int FontProvider_cls::msDDIX = 96;

FontFile_cls::FontFile_cls(wxString face, wxString regular, wxString bold, wxString italic,
                           wxString boldItalic)
    : mstrFace(face), mstrRegular(regular), mstrBold(bold), mstrItalic(italic),
      mstrBoldItalic(boldItalic)
{
}

// The face must match exactly, case included. For bold italic the italic file is not tried: an
// entry with only regular and italic files gives the regular one.
wxString FontFile_cls::GetStrFile(const wxString& face, bool bold, bool italic) const
{
    if (face != mstrFace)
        return wxString();
    if (bold && italic) {
        if (!mstrBoldItalic.empty())
            return mstrBoldItalic;
        if (!mstrBold.empty())
            return mstrBold;
        return mstrRegular;
    }
    if (bold)
        return mstrBold.empty() ? mstrRegular : mstrBold;
    if (italic)
        return mstrItalic.empty() ? mstrRegular : mstrItalic;
    return mstrRegular;
}

int FontProvider_cls::NominalSlotSize(int index)
{
    static const int sizes[8] = {9, 12, 9, 12, 16, 24, 36, 48};
    return (index >= 0 && index < 8) ? sizes[index] : 9;
}

// Integer division drops the fraction: 12 points at 144 pixels per inch give 12 * 96 / 144 = 8,
// and 9 points at 120 give 7. A resolution of zero or less counts as 96, which also keeps the
// division valid.
int FontProvider_cls::ScaledPointSize(int nominal, int ddix)
{
    if (ddix <= 0)
        ddix = 96;
    return (nominal * 96) / ddix;
}

void FontProvider_cls::InitializeStatic()
{
    {
        wxScreenDC dc;
        msDDIX = dc.GetPPI().x;
    }
    if (msDDIX <= 0)
        msDDIX = 96;
    for (int i = 0; i < 8; ++i)
        msACFont[i] = wxFont(ScaledPointSize(NominalSlotSize(i), msDDIX), wxFONTFAMILY_DEFAULT,
                             wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                             wxFONTENCODING_DEFAULT);
    ReadFontList("Resource/FontList.txt");
}

// Returns the shared slot itself, so a change through the reference reaches every later user of
// that slot. An index outside 0 to 7 gives slot 0.
wxFont& FontProvider_cls::GetFont(int index)
{
    // Before start-up has made the slots (tests, early dialogs) a slot is made on first use.
    if (index < 0 || index > 7)
        index = 0;
    if (!msACFont[index].IsOk())
        msACFont[index] = wxFont(ScaledPointSize(NominalSlotSize(index), msDDIX),
                                 wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    return msACFont[index];
}

void FontProvider_cls::GetBasicFont(wxFont& font, int points)
{
    font = wxFont(ScaledPointSize(points, msDDIX), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                  wxFONTWEIGHT_NORMAL);
}

int FontProvider_cls::GetTextWidth(int index, wxString text)
{
    wxScreenDC dc;
    dc.SetFont(GetFont(index));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    return w;
}

int FontProvider_cls::GetScrollBarWidth()
{
    return msDDIX <= 96 ? 17 : 21;
}

// Asks the screen afresh instead of using msDDIX, so it does not depend on InitializeStatic. At 96
// pixels per inch a pixel is about 0.265 mm wide.
float FontProvider_cls::GetPixelWidthInMM()
{
    wxScreenDC dc;
    int ppi = dc.GetPPI().x;
    return ppi > 0 ? 25.4f / (float)ppi : 25.4f / 96.0f;
}

// Once no comma is left, rest keeps its value, so missing last fields repeat the last one given:
// "Arial,a.ttf" yields a.ttf for all four styles. The fifth field takes whatever remains, further
// commas included.
FontFile_cls FontProvider_cls::ParseFontListLine(const wxString& line)
{
    wxString rest = line;
    wxString fields[5];
    for (int i = 0; i < 4; ++i) {
        int comma = rest.Find(',');
        if (comma == wxNOT_FOUND) {
            fields[i] = rest;
            fields[i].Trim(true).Trim(false);
        } else {
            fields[i] = rest.Left(comma);
            fields[i].Trim(true).Trim(false);
            rest = rest.Mid(comma + 1);
        }
    }
    fields[4] = rest;
    fields[4].Trim(true).Trim(false);
    return FontFile_cls(fields[0], fields[1], fields[2], fields[3], fields[4]);
}

void FontProvider_cls::ReadFontList(const wxString& path)
{
    msVCFontFile.clear();
    if (!UseGZ_cls::PlainFileProblem(path).empty())
        return;
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in)
        return;
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        msVCFontFile.push_back(ParseFontListLine(wxString::FromUTF8(raw.c_str())));
    }
}

wxString FontProvider_cls::GetFontFileFromList(const wxString& face, bool bold, bool italic)
{
    if (msVCFontFile.empty())
        return wxString();
    // An empty answer means another face or an entry with no file for the style, so the search
    // goes on. When nothing matches, the first entry's regular file stands in for the face.
    for (const FontFile_cls& f : msVCFontFile) {
        wxString s = f.GetStrFile(face, bold, italic);
        if (!s.empty())
            return s;
    }
    return msVCFontFile.front().mstrRegular;
}

wxRect SizeAdjuster_cls::FitRect(wxRect r, const wxRect& d)
{
    const int right = d.x + d.width - 1;
    const int bottom = d.y + d.height - 1;
    // Counts the pixels past the right edge. On a display 1000 wide from 0, a rectangle at 900
    // with width 300 has 200 over and moves to 700; the move stops at 0.
    int over = r.x + r.width - 1 - right;
    if (over > 0)
        r.x -= std::min(over, std::max(r.x, 0)), r.x = std::max(r.x, 0);
    over = r.y + r.height - 1 - bottom;
    if (over > 0)
        r.y -= std::min(over, std::max(r.y, 0)), r.y = std::max(r.y, 0);
    // Measured again after the move, since a rectangle stopped at 0 may still reach past the edge.
    over = r.x + r.width - 1 - right;
    if (over > 0)
        r.Inflate(-over, 0);
    over = r.y + r.height - 1 - bottom;
    if (over > 0)
        r.Inflate(0, -over);
    return r;
}

wxRect SizeAdjuster_cls::GetCRectWindowFitting(wxRect rect)
{
    return FitRect(rect, wxGetClientDisplayRect());
}

void SizeAdjuster_cls::AdjustWindowFitting(wxWindow* window)
{
    if (!window)
        return;
    wxRect r(window->GetPosition(), window->GetSize());
    wxRect fitted = FitRect(r, wxGetClientDisplayRect());
    // Keep the size: a window larger than the display stays at the display's edge.
    if (fitted.width < r.width)
        fitted.x = std::max(0, std::min(r.x, fitted.x));
    if (fitted.height < r.height)
        fitted.y = std::max(0, std::min(r.y, fitted.y));
    if (fitted.x != r.x || fitted.y != r.y)
        window->SetSize(fitted.x, fitted.y, -1, -1);
}

int SizeAdjuster_cls::ChoiceWidthFor(wxWindow* choice, const wxArrayString& texts)
{
    int longest = 0;
    for (const wxString& text : texts)
        longest = std::max(longest, choice->GetTextExtent(text).x);
    return longest + kChoiceArrowWidth;
}

void SizeAdjuster_cls::FitTabRow(wxWindow* notebook)
{
    auto* book = dynamic_cast<wxBookCtrlBase*>(notebook);
    if (!book)
        return;
    // Each tab takes its text and the theme's padding around it (about 12 pixels a side, and
    // a little more for the tab's frame); the row has the notebook's frame at both ends.
    constexpr int kTabPadding = 32;
    // Three tabs with 50 pixels of text each need 40 + 3 * (50 + 32) = 286. A larger minimum width
    // already set is kept.
    int row = 40;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        row += book->GetTextExtent(book->GetPageText(i)).x + kTabPadding;
    const wxSize least = book->GetMinSize();
    if (least.x < row)
        book->SetMinSize(wxSize(row, least.y));
}
