// The particle information settings and the taking of one particle's values from a drawn
// snapshot or a raw block, bounded by what the data holds now.
#include "VIEW/Information.h"
#include "PDATA/ConstantPos.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/SnapData.h"
#include "VIEW/InformationGUI.h"

Information_cls::Information_cls() { SetToDefault(); }

Information_cls::~Information_cls() { delete mpCGUI; }

// Clearing the list first lets a repeated call register the two items again without listing them
// twice.
void Information_cls::SetToDefault()
{
    mCConfList.Clear();
    mCConfList.Add(&mCIndex, "InformationIndex=", "0");
    mCConfList.Add(&mCType, "InformationType=", "0");
}

void Information_cls::InstantiateGUI(wxWindow* parent)
{
    // A later call keeps the existing panel and ignores its parent argument.
    if (!mpCGUI)
        mpCGUI = new InformationGUI_cls(this, parent);
}

void Information_cls::SetIndex(int64_t index)
{
    // An index outside the range of the panel's spin field leaves the old one in place; the upper
    // bound also keeps the cast to int32_t lossless.
    if (index < 0 || index > 500000000)
        return;
    mCIndex.mValue = int32_t(index);
    // The hook makes an open panel take the drawn values now instead of at the next paint.
    if (mpCGUI)
        mpCGUI->HookFunc01(0, nullptr);
}

bool Information_cls::TakeFromSnap(const SnapData_cls* snap, int64_t i, ParticleInfo_cls& out)
{
    // A snapshot without positions fails like an index outside it, and the reset clears the
    // previous particle's values.
    if (!snap || i < 0 || i >= snap->particleNum || !snap->position) {
        out = ParticleInfo_cls();
        return false;
    }
    for (int k = 0; k < 3; ++k)
        out.mPos[k] = snap->position[i][k];
    out.mRadius = snap->radius ? snap->radius[i] : 1.0f;
    out.mValue = snap->value1 ? snap->value1[i] : 0.0f;
    out.mType = snap->type ? snap->type[i] : 0;
    snap->GetDrawnVelocity(i, out.mVel);
    const PDataBlock_cls* block = snap->block;
    // The block's count is checked separately because it can differ from the snapshot's.
    if (snap->id)
        out.mID = snap->id[i];
    else if (block && block->IDLong && i < block->ParticleNumber)
        out.mID = block->IDLong[i];
    else
        out.mID = i;
    return true;
}

bool Information_cls::TakeFromBlock(const PDataBlock_cls* block, int64_t i, ParticleInfo_cls& out)
{
    // Resetting before the checks leaves zeros on failure and in position or velocity fields
    // without a source.
    out = ParticleInfo_cls();
    if (!block || i < 0 || i >= block->ParticleNumber)
        return false;
    if (block->Pos) {
        for (int k = 0; k < 3; ++k)
            out.mPos[k] = block->Pos[i][k];
    } else if (const ConstantPos_cls* c = ConstantPos_cls::GetPCConstantPos()) {
        // The table may be shorter than the block: with 80 entries, particle 90 of 100 keeps
        // position 0 and the call still returns true.
        if (c->mpPos && i < c->mllCount)
            for (int k = 0; k < 3; ++k)
                out.mPos[k] = c->mpPos[i][k];
    }
    float (*vel)[3] = block->GetVelocities();
    if (vel)
        for (int k = 0; k < 3; ++k)
            out.mVel[k] = vel[i][k];
    out.mRadius = block->Radius ? block->Radius[i] : 1.0f;
    out.mValue = block->Value1 ? block->Value1[i] : 0.0f;
    if (block->IDLong)
        out.mID = block->IDLong[i];
    else if (block->ID)
        out.mID = block->ID[i];
    else
        out.mID = i;
    out.mType = block->Type ? block->Type[i] : 0;
    return true;
}
