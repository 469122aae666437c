// The "Scene Config" dialog's owner: scene length, working area with its sub-steps and the key
// remap choice, applied through the scene clock's undoable commands in one undo block. Opened
// from the main window's scene menu item.
#pragma once
#include <wx/gdicmn.h>

class TimeCtrl_cls;
class wxWindow;

class Scene_cls {
public:
    Scene_cls(wxWindow* parent, TimeCtrl_cls* clock) : mpParent(parent), mpCTimeCtrl(clock) {}
    // Shows the dialog modally and applies it on OK; true when applied.
    bool Open();

    wxWindow* mpParent;
    TimeCtrl_cls* mpCTimeCtrl;
    wxPoint mCPosition = wxDefaultPosition;
};
