// Shadow-volume drawing settings shared by all drawers (static).
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class ShadowVolume_cls {
public:
    static ConfItemList_cls msCConfList;
    ShadowVolume_cls();
    static void InitializeStaticMembers();
    static void DestructStaticMembers();
    static wxString SerializeStaticMember();
    static void ReadStrLineStaticMember(std::wistream& stream, const wxString& line);
};
