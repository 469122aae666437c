// The anchor object "Anchor" and its path: the project block.
#include "SCENE/AnchorPath.h"
#include "BASE/InputStream.h"

AnchorPath_cls::AnchorPath_cls() : SceneObj_cls("Anchor") {}

wxString AnchorPath_cls::Serialize() const
{
    // Only the position is kept: the anchor is a point.
    return "---AnchorPath\n" + mCTranslate.Serialize();
}

void AnchorPath_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    wxString head = line;
    head.Trim(true);
    if (head != "---AnchorPath")
        return;
    wxString l;
    while (ReadStreamLine(stream, l))
        if (l.Contains("ParamGroup=")) {
            mCTranslate.ReadStrLine(stream, l);
            return;
        }
}
