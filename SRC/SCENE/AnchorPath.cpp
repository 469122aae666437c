// The anchor object "Anchor" and its path: the project block.
#include "SCENE/AnchorPath.h"
#include <cwchar>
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
    // Passed over in place, without a copy or a converted literal, unless it is the head.
    static const wchar_t kHead[] = L"---AnchorPath";
    constexpr size_t kHeadLength = sizeof kHead / sizeof kHead[0] - 1;
    if (line.length() < kHeadLength || std::wmemcmp(line.wx_str(), kHead, kHeadLength) != 0)
        return;
    wxString head = line;
    head.Trim(true);
    if (head != kHead)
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
