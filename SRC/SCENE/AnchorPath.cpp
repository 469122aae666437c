// The anchor object "Anchor" and its path: defaults and the settings block.
#include "SCENE/AnchorPath.h"

AnchorPath_cls::AnchorPath_cls() : SceneObj_cls("Anchor")
{
    mCConfList.SetTag("AnchorPath");
    SetToDefault();
}

void AnchorPath_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString AnchorPath_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void AnchorPath_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
