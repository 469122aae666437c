// One text tag of a view: a label at a scene point and its projected window position. The
// views' tag list and the grid glyphs' corner labels hold them.
#pragma once
#include <wx/string.h>

class TagObject_cls {
public:
    TagObject_cls() = default;
    TagObject_cls(const wxString& text, float x, float y, float z) : mText(text), mX(x), mY(y), mZ(z) {}
    wxString mText;
    float mX = 0, mY = 0, mZ = 0;
    double mWinX = 0, mWinY = 0, mWinZ = 0;  // filled when the tags are projected
};
