// The script editor's colouring (plain substring markers for Lua, GLSL and line comments), its
// search box and the caret's line indicator.
#include "WIDGET/TextEntryDialogEX.h"
#include <algorithm>
#include <cwchar>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>

// Recolours the editor's text and moves its caret to search hits. An edit reaches OnText, and
// HilitAll picks the scanner for the current mode. The scanner lays the normal style over the
// whole text, then styles marker runs through ApplyStyle, whose end position is exclusive and
// which skips empty ranges. Search and GetLinePos both work from the caret, and OnIdle shows its
// line.
void TextEntryDialogEX_cls::ApplyStyle(long from, long to, const wxTextAttr& style, int flags)
{
    if (to > from)
        mpCTextCtrl->SetStyleEx(wxRichTextRange(from, to), wxRichTextAttr(style), flags);
}

void TextEntryDialogEX_cls::OnText(wxCommandEvent&)
{
    if (miHilitMode == HILIT_NONE || !mpCTextCtrl)
        return;
    HilitAll();
}

void TextEntryDialogEX_cls::HilitAll()
{
    if (!mpCTextCtrl)
        return;
    // One repaint after the whole text is styled, not one per marker.
    mpCTextCtrl->Freeze();
    switch (miHilitMode) {
    case HILIT_LUA:
        HilitLua();
        break;
    case HILIT_GLSL:
        HilitGLSL();
        break;
    case HILIT_COMMENT_OUT:
        HilitCommentOut();
        break;
    default:
        break;
    }
    mpCTextCtrl->Thaw();
    mpCTextCtrl->Refresh(true);
}

// Each marker colours from itself up to (not including) the next line feed, or to the end.
void TextEntryDialogEX_cls::HilitLineMarkers(const std::vector<wxString>& markers,
                                             const std::vector<const wxTextAttr*>& styles)
{
    const std::wstring text = mpCTextCtrl->GetValue().ToStdWstring();
    const long length = static_cast<long>(text.size());
    // Flags of 0 leave out undo, so colouring does not fill the undo history. This must come
    // before the marker runs, which it would otherwise overwrite.
    ApplyStyle(0, length, mCStyleNormal, 0);
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t best = std::wstring::npos;
        size_t which = 0;
        for (size_t m = 0; m < markers.size(); ++m) {
            size_t at = text.find(markers[m].ToStdWstring(), begin);
            // Strictly less: the earliest marker in the text wins, and at equal positions the one
            // listed first.
            if (at < best) {
                best = at;
                which = m;
            }
        }
        if (best == std::wstring::npos)
            break;
        long a = static_cast<long>(best);
        size_t lf = text.find(L'\n', best + 1);
        long f = lf == std::wstring::npos ? length - (a + 1) : static_cast<long>(lf) - (a + 1);
        ApplyStyle(a, a + f + 1, *styles[which], 0);
        // Resumes after the line feed, so markers inside a coloured run are ignored. In "x--y\nz"
        // the marker is at 1 and the line feed at 4: f is 2, the run is 1 to 4, the scan resumes
        // at 5. Without a line feed begin becomes length + 1, which ends the loop.
        begin = static_cast<size_t>(a + f + 2);
    }
}

void TextEntryDialogEX_cls::HilitLua()
{
    HilitLineMarkers({"--", "#"}, {&mCStyleComment, &mCStyleDirective});
}

void TextEntryDialogEX_cls::HilitCommentOut()
{
    HilitLineMarkers({"//"}, {&mCStyleComment});
}

void TextEntryDialogEX_cls::HilitGLSL()
{
    struct Marker {
        const wchar_t* start;
        const wchar_t* end;
        const wxTextAttr* style;
    };
    const Marker markers[] = {
        {L"//", L"\n", &mCStyleComment},          {L"/*", L"*/", &mCStyleComment},
        {L"#", L"\n", &mCStyleDirective},          {L"\nuniform", L" ", &mCStyleDeclaration},
        {L"\nvarying", L" ", &mCStyleDeclaration},
    };
    const std::wstring text = mpCTextCtrl->GetValue().ToStdWstring();
    const long length = static_cast<long>(text.size());
    ApplyStyle(0, length, mCStyleNormal, wxRICHTEXT_SETSTYLE_RESET);
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t best = std::wstring::npos;
        const Marker* win = nullptr;
        for (const Marker& m : markers) {
            size_t at = text.find(m.start, begin);
            if (at < best) {
                best = at;
                win = &m;
            }
        }
        if (!win)
            break;
        long a = static_cast<long>(best);
        size_t t = text.find(win->end, best + 1);
        long e = t == std::wstring::npos ? length - (a + 1) : static_cast<long>(t) - (a + 1);
        long to = std::min(length, a + 1 + e + static_cast<long>(std::wcslen(win->end)));
        ApplyStyle(a, to, *win->style, 0);
        begin = static_cast<size_t>(a + e + 2);
    }
}

// ---- search ----

void TextEntryDialogEX_cls::OnSearch(wxCommandEvent&)
{
    Search(false);
}

void TextEntryDialogEX_cls::OnSearchKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == 13) {
        Search(false);
        return;
    }
    event.Skip();
}

bool TextEntryDialogEX_cls::Search(bool wrapped)
{
    if (!mpCTextCtrl)
        return false;
    wxString what = mpCSearchText->GetValue();
    if (what.empty()) {
        mpCSearchText->SetFocus();
        return false;
    }
    const std::wstring text = mpCTextCtrl->GetValue().ToStdWstring();
    const std::wstring needle = what.ToStdWstring();
    long p = mpCTextCtrl->GetInsertionPoint();
    // Starts one past the caret, so repeating the search on a hit at 4 looks from 5 on instead of
    // finding it again.
    size_t found = text.find(needle, static_cast<size_t>(p + 1));
    if (found == std::wstring::npos) {
        // With wrapped false the search gets a second try from the top; with true it stops here.
        if (wrapped)
            return false;
        mpCTextCtrl->SetInsertionPoint(0);
        found = text.find(needle, 0);
        if (found == std::wstring::npos) {
            mpCTextCtrl->SetInsertionPoint(p);
            return false;
        }
    }
    mpCTextCtrl->SetInsertionPoint(static_cast<long>(found));
    mpCTextCtrl->ShowPosition(static_cast<long>(found));
    mpCTextCtrl->SetFocus();
    return true;
}

// ---- keys and the line indicator ----

void TextEntryDialogEX_cls::OnKey(wxKeyEvent& event)
{
    int code = event.GetKeyCode();
    // Ctrl+F ends here, while the Alt shortcuts press a snippet button and still pass the key on.
    if (event.ControlDown() && code == 'F') {
        Search(false);
        return;
    }
    if (event.AltDown()) {
        if (code == 'P')
            SendButtonEvent(this, 6630);
        else if (code == 'B')
            SendButtonEvent(this, 6638);
        else if (code == 'M')
            SendButtonEvent(this, 6649);
    }
    event.Skip();
}

int TextEntryDialogEX_cls::GetLinePos() const
{
    if (!mpCTextCtrl)
        return 1;
    // The line is one more than the line feeds before the caret: in "a\nb" with the caret at 3 it
    // is 2.
    return 1 + static_cast<int>(mpCTextCtrl->GetRange(0, mpCTextCtrl->GetInsertionPoint()).Freq('\n'));
}

void TextEntryDialogEX_cls::OnIdle(wxIdleEvent&)
{
    if (!mpCTextCtrl)
        return;
    int line = GetLinePos();
    if (line == miLineNumber)
        return;
    mpCLineNumber->SetLabel(wxGetTranslation("line: ") + wxString::Format("%d", line));
    miLineNumber = line;
}
