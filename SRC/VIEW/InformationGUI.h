// The particle information panel embedded in the main window: the index and source, and
// read-back fields for position, velocity, type, ID, radius and value. The particle drawer calls
// UpdateFromDraw each time it prepares the drawn snapshot. Created through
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

    void SetPanel(wxBoxSizer* sizer);
    // The drawn snapshot (interpolated source) or the raw block; nothing while the panel is not
    // on screen or when the same data and index were shown last.
    void UpdateInfo(SnapData_cls* snap);
    void UpdateInfo(PDataBlock_cls* block);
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
};
