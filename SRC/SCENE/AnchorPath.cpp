// The anchor object "Anchor" and its path: the project block.
#include "SCENE/AnchorPath.h"
#include "BASE/InputStream.h"
#include "PARAM/ParamGroup.h"

AnchorPath_cls::AnchorPath_cls() : SceneObj_cls("Anchor", true, true)
{
    pickId = 1;
    SetInitValueTrans(0, 0, 0);
    SetInitValueRot(0, 0, 0);
    SetInitValueScale(1, 1, 1);
}

wxString AnchorPath_cls::Serialize() const
{
    // Only the position is kept: the anchor is a point.
    return "---AnchorPath\n" + translateGroup->Serialize();
}

void AnchorPath_cls::ReadStrLine(std::wistream& stream, wxString& line)
{
    wxString head = line;
    head.Trim(true);
    if (head != "---AnchorPath")
        return;
    wxString l;
    while (ReadStreamLine(stream, l)) {
        if (l.StartsWith("---")) {
            line = l;
            return;
        }
        if (l.Contains("ParamGroup=")) {
            translateGroup->ReadStrLine(stream, l);
            line.clear();
            return;
        }
    }
    line.clear();
}
