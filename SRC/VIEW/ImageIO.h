// Image-output settings (kept per user in the configuration file).
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class ImageIO_cls {
public:
    ConfItemList_cls mCConfList;
    ImageIO_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(const wxString& line);
};

// The one image-output settings object.
extern ImageIO_cls GCImgIO;
