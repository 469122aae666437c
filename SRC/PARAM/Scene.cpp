// The Scene Config dialog: working copies of the clock's values, and their undoable apply.
#include "PARAM/Scene.h"
#include "BASE/UndoManager.h"
#include "PARAM/TimeCtrl.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include <algorithm>
#include <wx/artprov.h>
#include <wx/intl.h>

// Runs in three stages: copy the clock's values into locals, let the modal dialog edit them, then
// check them and send them back as commands. The panel holds pointers to these locals, so they
// must stay alive until ShowModal returns.
bool Scene_cls::Open()
{
    TimeCtrl_cls* t = mpCTimeCtrl;
    if (!t)
        return false;
    MultiInputDialog_cls dialog(mpParent, -1, wxGetTranslation("Scene Config"), mCPosition, wxDefaultSize,
                                FontProvider_cls::GetFont(0),
                                wxArtProvider::GetBitmap("wxART_SCENE", "wxART_FRAME_ICON_C"),
                                wxDEFAULT_DIALOG_STYLE);
    // The position is a member, so it outlives the dialog and is also the starting position of the
    // next one.
    dialog.SetPCPosInfoAtClose(&mCPosition);
    int length = t->miTimeMaxFrame;
    int start = t->miTimeWorkAreaMin, end = t->miTimeWorkAreaMax;
    // The list has two entries, so any larger stored value is brought down to 1, the second
    // choice.
    unsigned remap = std::min(t->muTimeSceneLengthType, 1u);
    int subStart = t->miTimeWorkAreaSubMin, subEnd = t->miTimeWorkAreaSubMax;
    MultiInputPanel_cls* panel = dialog.mpCPanel;
    // The inputs edit these copies only; Cancel leaves the clock as it was.
    panel->miUndoMode = 0;
    panel->miLabelWidth = 100;
    panel->miControlWidth = -1;
    panel->CombinePointer(ITEM_INT_SPIN, &length, wxGetTranslation("Scene Length"));
    panel->SetRange(-1, 0, 65535, 1);
    panel->CombinePointerSizer(2, wxGetTranslation("Work Area"));
    panel->CombinePointer(ITEM_INT_SPIN, &start, wxEmptyString);
    panel->SetRange(-1, 0, 65535, 1);
    panel->CombinePointer(ITEM_INT_SPIN, &end, wxEmptyString);
    panel->SetRange(-1, 0, 65535, 1);
    // With one interpolation step per frame there are no substeps to choose, so both fields are
    // disabled; their values still go back to the clock below.
    const bool subEditable = t->miTimeAnimInterp != 1;
    panel->CombinePointerSizer(2, wxGetTranslation("Substep"), subEditable);
    panel->CombinePointer(ITEM_INT_SPIN, &subStart, wxEmptyString, subEditable);
    panel->SetRange(-1, 0, 65535, 1);
    panel->CombinePointer(ITEM_INT_SPIN, &subEnd, wxEmptyString, subEditable);
    panel->SetRange(-1, 0, 65535, 1);
    wxString choices[2] = {wxGetTranslation("do remap"), wxGetTranslation("do not remap")};
    panel->CombinePointerList(&remap, 2, choices, wxGetTranslation("key remap"));
    dialog.MakeGeometry();
    dialog.UpdateValues(-3);
    if (dialog.ShowModal() != wxID_OK)
        return false;

    // Must be read before SetMaxFrameCommand, since the remap factor is old length over new: 100
    // frames extended to 200 give 0.5. A new length of 0 skips the remap, which would divide by
    // it.
    const int oldLength = t->miTimeMaxFrame;
    // Both ends are cut to the new length before they are ordered. With length 100, a start of 250
    // and an end of 40 become 100 and 40, then swap to 40 and 100.
    start = std::min(start, length);
    end = std::min(end, length);
    if (end < start)
        std::swap(start, end);
    GCUndoList.OpenBlock("");
    t->SetWAMinCommand(start, -1);
    t->SetWAMaxCommand(end, -1);
    t->SetWASubMinCommand(subStart, -1);
    t->SetWASubMaxCommand(subEnd, -1);
    t->SetMaxFrameCommand(length);
    t->muTimeSceneLengthType = remap;
    // Stored 0 ("do remap") rescales every key so that keys stay on their frames.
    if (remap == 0 && length != oldLength && length != 0)
        t->RemapParameterKeys(static_cast<double>(oldLength) / length);
    // Closed only after the key remap, so that it falls in the same undo block as the length
    // change.
    GCUndoList.CloseBlock("");
    t->RefreshGUI();
    return true;
}
