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
