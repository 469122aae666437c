// Line-by-line reader over a wide text (key-frame pasting, text filter).
#include "BASE/InputStream.h"

void InputStream_cls::SetString(const wxString& text)
{
    mStrText = text;
    mPos = 0;
}

wxString InputStream_cls::GetLine()
{
    if (Eof())
        return wxString();
    size_t nl = mStrText.find('\n', mPos);
    wxString line;
    if (nl == wxString::npos) {
        line = mStrText.substr(mPos);
        mStrText.clear();
        mPos = 0;
    } else {
        line = mStrText.substr(mPos, nl - mPos);
        mPos = nl + 1;
    }
    return line;
}

bool ReadStreamLine(std::wistream& in, wxString& line, std::wistream::pos_type* start)
{
    if (start)
        *start = in.tellg();
    std::wstring w;
    if (!std::getline(in, w))
        return false;
    // CRs before the LF are part of the line end, however many.
    while (!w.empty() && w.back() == L'\r')
        w.pop_back();
    line = wxString(w);
    return true;
}

void UnreadStreamLine(std::wistream& in, std::wistream::pos_type start)
{
    if (start != std::wistream::pos_type(-1)) {
        in.clear();
        in.seekg(start);
    }
}
