// The particle information settings: which particle (by index) and which source (interpolated
// drawn snapshot or raw block) the information panel shows. Main_cls owns it; the values are
// taken by InformationGUI_cls, which the particle drawer updates when it prepares a snapshot.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <cstdint>
#include <wx/string.h>

class InformationGUI_cls;
class PDataBlock_cls;
class SnapData_cls;
class wxWindow;

// The values of one particle as the panel shows them.
struct ParticleInfo_cls {
    float mPos[3] = {0, 0, 0};
    float mVel[3] = {0, 0, 0};
    int32_t mType = 0;
    int64_t mID = 0;
    float mRadius = 0;
    float mValue = 0;
};

class Information_cls {
public:
    ConfItemList_cls mCConfList;
    ConfItemINT_cls mCIndex;
    ConfItemUINT_cls mCType;
    InformationGUI_cls* mpCGUI = nullptr;

    Information_cls();
    ~Information_cls();
    Information_cls(const Information_cls&) = delete;
    Information_cls& operator=(const Information_cls&) = delete;

    void InstantiateGUI(wxWindow* parent);
    int64_t GetIndex() const { return mCIndex.mValue; }
    bool IsRawData() const { return mCType.mValue != 0; }
    // A pick in a view: show that particle from the next update on.
    void SetIndex(int64_t index);
    void SetToDefault();

    // Values of particle i of a drawn snapshot, as drawn: position, radius (1 without radii),
    // value (0 without values), classified type, its velocity at the snapshot's time (read, or
    // derived from the motion between the blocks; 0 without either) and its ID (the index
    // without IDs). Zeros when i is outside the snapshot (a reload with fewer particles). False
    // when nothing was taken because i is outside.
    static bool TakeFromSnap(const SnapData_cls* snap, int64_t i, ParticleInfo_cls& out);
    // Values of particle i of a raw block; positions of a block without them come from the
    // constant-position table.
    static bool TakeFromBlock(const PDataBlock_cls* block, int64_t i, ParticleInfo_cls& out);
};
