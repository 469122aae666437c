// Hands out the lines of a wide text one at a time; used by key-frame pasting and the text filter.
#pragma once
#include <cstddef>
#include <istream>
#include <wx/string.h>

class InputStream_cls {
public:
    InputStream_cls() = default;
    explicit InputStream_cls(const wxString& text) { SetString(text); }

    // The remaining text becomes the given text.
    void SetString(const wxString& text);
    // The remaining text up to the first "\n" (without it; a "\r" before it stays), or all of it.
    wxString GetLine();
    bool Eof() const { return mPos >= mStrText.length(); }

private:
    // The remaining text is mStrText from mPos on (no copying per line).
    wxString mStrText;
    size_t mPos = 0;
};

// One line of a wide settings stream without its newline or the CRs before it. When start is given it
// receives where the line began, so that a reader can hand back a line that belongs to someone
// else with UnreadStreamLine.
bool ReadStreamLine(std::wistream& in, wxString& line, std::wistream::pos_type* start = nullptr);
void UnreadStreamLine(std::wistream& in, std::wistream::pos_type start);
