// Range-text parser for index lists: blocks separated by ",", parts separated by "-".
#include "BASE/ParserNumeric.h"

namespace {
wxString Trimmed(const wxString& s)
{
    wxString t = s;
    t.Trim(true).Trim(false);
    return t;
}

// The block without surrounding blanks and without one leading minus (the first number's sign).
// Blanks are trimmed first so that " -5-10" after a comma still reads as -5 to 10.
wxString Unsigned(const wxString& block)
{
    wxString t = Trimmed(block);
    if (t.StartsWith("-"))
        t.erase(0, 1);
    return t;
}
}  // namespace

wxString ParserNumeric_cls::GetStringBlock(wxString* text)
{
    size_t comma = text->find(',');
    wxString block;
    if (comma == wxString::npos) {
        block = *text;
        text->clear();
    } else {
        block = text->substr(0, comma);
        text->erase(0, comma + 1);
    }
    return block;
}

wxString ParserNumeric_cls::GetStrIni(const wxString& block)
{
    wxString t = Trimmed(block);
    size_t from = t.StartsWith("-") ? 1 : 0;
    size_t dash = t.find('-', from);
    return Trimmed(t.substr(0, dash));  // npos takes the rest
}

wxString ParserNumeric_cls::GetStrFin(const wxString& block)
{
    wxString rest = Unsigned(block);
    size_t first = rest.find('-');
    if (first == wxString::npos)
        return "-";
    wxString after = rest.substr(first + 1);
    size_t second = after.find('-');
    if (second != wxString::npos)
        after = after.substr(second + 1);
    return Trimmed(after);
}

wxString ParserNumeric_cls::GetStrInc(const wxString& block)
{
    wxString rest = Unsigned(block);
    size_t first = rest.find('-');
    if (first == wxString::npos)
        return "1";
    size_t second = rest.find('-', first + 1);
    if (second == wxString::npos)
        return "1";
    return Trimmed(rest.substr(first + 1, second - first - 1));
}
