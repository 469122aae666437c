// Shadow-volume drawing settings shared by all drawers (static): defaults and the settings block.
#include "DRAW/ShadowVolume.h"

ConfItemList_cls ShadowVolume_cls::msCConfList;

void ShadowVolume_cls::InitializeStaticMembers()
{
    msCConfList.SetTag("ShadowVolume");
}

void ShadowVolume_cls::DestructStaticMembers()
{
    msCConfList.Clear();
}

wxString ShadowVolume_cls::SerializeStaticMember()
{
    wxString text;
    msCConfList.SerializeAllWithTag(text);
    return text;
}

void ShadowVolume_cls::ReadStrLineStaticMember(std::wistream& stream, const wxString& line)
{
    msCConfList.ReadStrLineAllWithTag(stream, line);
}
