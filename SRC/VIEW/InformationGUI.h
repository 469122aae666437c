// The particle information panel embedded in the main window: the index and source, and
// read-back fields for position, velocity, type, ID, radius and value. The views' paint calls
// UpdateFromDraw each time it prepares the drawn snapshot; the page takes the drawn values itself
// when it comes on screen and when its index or source is committed. Created through
// Information_cls::InstantiateGUI.
#pragma once
#include "VIEW/Information.h"
#include "WIDGET/HookItem.h"
#include "WIDGET/WidgetCommon.h"
#include <cstdint>

class MultiInputPanel_cls;
class PDataBlock_cls;
class SnapData_cls;
class wxBoxSizer;
class wxWindow;

class InformationGUI_cls : public WidgetCommon_cls, public HookItem_cls {
public:
    InformationGUI_cls(Information_cls* information, wxWindow* parent);
    virtual ~InformationGUI_cls();

    // The program's one panel (the last made), through which each preparation of the drawn
    // snapshot reaches it.
    static InformationGUI_cls* mspCInstance;
    // The update of one preparation of the drawn snapshot: the raw block or the drawn snapshot,
    // by the information source setting.
    static void UpdateFromDraw(SnapData_cls* snap, PDataBlock_cls* block);
    // The same from what the views drew last (the drawn snapshot and its block), when the page
    // comes on screen or the index or source is committed: the page never waits for a paint.
    void ShowDrawn();

    void SetPanel(wxBoxSizer* sizer);
    // The drawn snapshot (interpolated source) or the raw block; nothing while the panel is not
    // on screen or when the same data and index were shown last.
    void UpdateInfo(SnapData_cls* snap);
    void UpdateInfo(PDataBlock_cls* block);
    // A committed index or source (or a pick): the values of what is drawn now, then every field.
    void HookFunc01(int item, void* data) override;
    // Whether the panel is on screen (tests without windows can force it).
    bool IsShown() const;

    Information_cls* mpCInformation;
    wxWindow* mpCParent;
    MultiInputPanel_cls* mpCPanel = nullptr;
    ParticleInfo_cls mCShown;
    bool mbForceShown = false;

    // What was shown last, per source: the snapshot's stamp, the block and its particle count
    // (a reload may reuse a block with fewer particles), and the index.
    uint64_t mLastStamp = 0;
    int64_t mLastSnapIndex = -1;
    const PDataBlock_cls* mpLastBlock = nullptr;
    uint64_t mLastBlockGeneration = 0;  // the block's arrays shown (a reload makes new ones)
    int64_t mLastBlockIndex = -1;
    // The source of the values shown (0 drawn snapshot, 1 raw block; -1 none yet): a change of
    // source takes the values again whatever the two memos above say.
    int miLastSource = -1;

private:
    void ShowFields();
};
