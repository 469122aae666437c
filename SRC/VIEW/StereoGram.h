// The stereo controller: camera setting, stereo type, toe-in angle, file output and flip, the
// eye distance and focus, how many renders a frame takes and how each eye's camera moves.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class PositionAndDirection_cls;

class StereoGram_cls {
public:
    // The program's one object (set by its constructor) for the views.
    static StereoGram_cls* mspCInstance;

    ConfItemList_cls mCConfList;
    ConfItemUINT_cls mCStereogramType;  // 0 off, 1 off-axis, 2 toe-in
    ConfItemUINT_cls mCStereogramEye;   // 0 none .. 7 quad buffering
    ConfItemDOUBLE_cls mCToeInAngle;
    ConfItemUINT_cls mCDualOutput;      // 0 combined, 1 one file per eye
    ConfItemBOOL_cls mCFlip;
    // The eye distance (the "DistanceOfEye" of the stereo time line; its first key).
    double mdDistanceOfEye = 0.1;
    double mdFocus = 0;

    void UpdateTLShown() {}
    void UpdateItems(bool) { mdFocus = GetDistanceToFocus(); }
    void HideAndShowStereo() {}
    StereoGram_cls();
    ~StereoGram_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);

    bool IsOn() const { return mCStereogramType.mValue != 0; }
    // Renders per frame: 2 for the two-eye types 3 to 7, else 1.
    int GetStereoNum() const;
    // Eye of a render: 0 none, 1 left, 2 right.
    int GetStereoEye(int render) const;
    // Moves the camera by half the eye distance along its right vector (and turns it for toe-in).
    void ModifyByStereogram(PositionAndDirection_cls& pose, int eye) const;
    double GetDistanceToFocus() const;
    // Whether a run saves one file per eye (eye tags "L" and "R" in the names).
    bool IsDualOutput() const { return IsOn() && GetStereoNum() == 2 && mCDualOutput.mValue == 1; }
};
