// Image-sequence output settings and their dialog.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class Main_cls;
class FrameMain_cls;
class wxWindow;

class ImgSequence_cls {
public:
    ConfItemList_cls mCConfList;
    Main_cls* mpCMain;
    int mWAStartFrame = 0;
    void SetDefaultPath(const wxString& path) { mstrDefaultPath = path; }
    wxString mstrDefaultPath;
    explicit ImgSequence_cls(Main_cls* main);
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(const wxString& line);
    wxWindow* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    void UpdateItems(bool all) {}
    void OpenWindow(wxWindow* caller);
};
