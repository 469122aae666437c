// Splits a range text such as "1,5-9,20-2-30" into blocks (first, first-last, first-step-last)
// and their parts; used by the filters' index lists.
#pragma once
#include <wx/string.h>

class ParserNumeric_cls {
public:
    // The text up to the first "," (without it), or all of it; text keeps what follows the comma.
    static wxString GetStringBlock(wxString* text);
    // The first number of a block (a leading "-" belongs to it), trimmed.
    static wxString GetStrIni(const wxString& block);
    // The last number of a block, trimmed; "-" when the block has only one number.
    static wxString GetStrFin(const wxString& block);
    // The step of a first-step-last block, trimmed; "1" otherwise.
    static wxString GetStrInc(const wxString& block);
};
