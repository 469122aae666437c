// The anchor object "Anchor" and its path: a placed scene object whose keyed position is the
// point a camera path can look at and the pivot that follows it.
// Its project block ("---AnchorPath") holds the keyed position.
#pragma once
#include "SCENE/SceneObj.h"
#include <istream>
#include <wx/string.h>

class AnchorPath_cls : public SceneObj_cls {
public:
    AnchorPath_cls();
    // The cross (when selected or away from the origin) and the keyed path.
    void GLDraw(bool withoutPath);
    wxString Serialize() const;
    // Reads the anchor block when line is "---AnchorPath"; the block ends at the next "---"
    // line, which is left in line for the next reader.
    void ReadStrLine(std::wistream& stream, wxString& line);
};
