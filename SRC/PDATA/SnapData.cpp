// The drawn snapshot: construction, rebuild, arrays, reuse test, classification and the
// small queries. The worker passes are in SnapDataWorkers.cpp, SnapDataValue1Dash.cpp and
// ColorWorkers.cpp.
#include "PDATA/SnapData.h"
#include "PDATA/BlockInterpolation.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/ParticleArrayPool.h"
#include "PDATA/ParallelFill.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/UpdateBits.h"
#include "PDATA/LoaderSettings.h"
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaTable.h"
#include "PDATA/SnapDataModifier.h"
#include "PDATA/SnapDataWorkers.h"
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

std::atomic<int> SnapData_cls::msPrefDownsizeType{0};
std::atomic<int> SnapData_cls::msWideColorTargets{0};

namespace {
std::atomic<uint64_t> gStampCounter{0};
}

uint64_t SnapData_cls::NewStamp()
{
    return gStampCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

int SnapData_cls::GetClassifyMode()
{
    const DrawOption_cls* o = GLAttribute_cls::mspCDrawOptionLink;
    return o ? o->GetClassify() : 1;
}

int SnapData_cls::GetEffectiveStep() const
{
    if (msPrefDownsizeType.load(std::memory_order_relaxed) == 1)
        return 1;
    return downSizing > 1 ? downSizing : 1;
}

SnapData_cls::SnapData_cls(PDataBlock_cls* blk, GLAttribute_cls** attrs, double dt, int step, double nt, int frm,
                           bool mainLink)
{
    block = blk;
    Allocate(blk);
    if (PDataBlock_cls::mspCDataLoaderLink)
        dataType = PDataBlock_cls::mspCDataLoaderLink->GetOpenedDataType();
    time = dt + (blk && blk->Owner ? blk->Owner->Time : 0.0);
    normalizedTime = nt;
    downSizing = step;
    frame = frm;
    isMainLink = mainLink;
    Build(attrs, dt, true);
}

SnapData_cls::~SnapData_cls()
{
    // Scripts must not read a snapshot that is gone.
    SnapRecords_cls* self = this;
    LuaReadSnapData_cls::mspCSnapShotLink.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    self = this;
    LuaReadSnapData_cls::mspCSnapShotLinkSubThread.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    if (isAllocated)
        ReleaseData();
}

void SnapData_cls::ReconstructData(PDataBlock_cls* blk, GLAttribute_cls** attrs, double dt, int step, double nt,
                                   int frm, bool mainLink)
{
    block = blk;
    time = dt + (blk && blk->Owner ? blk->Owner->Time : 0.0);
    normalizedTime = nt;
    downSizing = step;
    frame = frm;
    isMainLink = mainLink;
    for (int s = 0; s < 4; ++s)
        value1DashDepend[s] = -1;
    Build(attrs, dt, false);
}

void SnapData_cls::Build(GLAttribute_cls** attrs, double dt, bool construct)
{
    mpVelocityOf = [](const PDataBlock_cls* b) { return b->GetVelocities(); };
    timeStamp = NewStamp();
    mpBlockGeneration = block ? &block->DataGeneration() : nullptr;
    blockGeneration = block ? block->GetDataGeneration() : 0;
    mpBlockRecords = block;
    boxNumTotal = 0;  // marks of an earlier build never describe these positions
    if (block) {
        interpType = block->ArrayMode;
        useConstantPos = block->ExternalFile;
    }
    Interpolate(attrs, dt);
    if (construct)
        isOwnTypeCleared = false;
    // Scripts run by the following passes read this snapshot: the drawn frame's through the
    // main set, the prepared one's through the sub-thread set.
    if (isMainLink)
        LuaReadSnapData_cls::SetSnapshotLink(this);
    else
        LuaReadSnapData_cls::SetSnapshotLinkSubThread(this);
    id = block ? block->ID : nullptr;
    Classify(attrs);
    {
        // Colour scripts may read the user tables: none is rewritten meanwhile.
        LuaTableReadLock_cls tables;
        InterpolateColor(attrs);
    }
    SnapDataModifier_cls* modifier = SnapDataModifier_cls::mspCInstance.load(std::memory_order_acquire);
    if (modifier && modifier->DoesUseModifier()) {
        // The body writes positions, radii and value1: never into the block's own arrays.
        DetachFromBlock();
        modifier->ModifySnapData(this);
        // The body may have written the own types: the next build that wants them all 0 clears them.
        isOwnTypeCleared = false;
        // The body may have changed types: per-type counts size the drawers' buffers.
        CountTypeNumber();
    }
}

// The drawn arrays come from the particle array pool too: huge-page advice for large ones, so
// the passes that write them every frame do not stall on page-table walks.
namespace {
template <typename T>
T* DrawnArray(size_t n)
{
    return static_cast<T*>(ParticleArrayPool_cls::Acquire(n * sizeof(T), ParticleArrayRole::Drawn));
}
// Zeroed over the worker team in 2 MB pieces: a fresh array's first touch (most of its cost on
// this machine's memory) is not paid by the painting thread alone.
template <typename T>
void ZeroDrawnArray(T* p, size_t n)
{
    const FirstTouchPart part{p, n * sizeof(T), 0};
    ParallelFirstTouch(&part, 1);
}
template <typename T>
void FreeDrawnArray(T*& p, size_t n)
{
    ParticleArrayPool_cls::Release(p, n * sizeof(T), ParticleArrayRole::Drawn);
    p = nullptr;
}
}  // namespace

void SnapData_cls::EnsureWideColor(GLAttribute_cls** attrs)
{
    mbWideColorKept = true;
    if (color || !color8)
        return;
    LuaTableReadLock_cls tables;
    InterpolateColor(attrs);
}

void SnapData_cls::WidenColor()
{
    if (color || !color8)
        return;
    const size_t un = static_cast<size_t>(particleNum);
    uint16_t(*wide)[4] = DrawnArray<uint16_t[4]>(un);
    const SnapColor_cls compact(color8);
    for (size_t i = 0; i < un; ++i)
        compact.Get16(i, wide[i]);
    FreeDrawnArray(color8, mColorCount);
    color = wide;
}

void SnapData_cls::Allocate(PDataBlock_cls* blk)
{
    const int64_t n = blk ? blk->ParticleNumber : -1;
    particleNum = n < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
    if (particleNum <= 0)
        return;
    const size_t un = static_cast<size_t>(particleNum);
    // Positions, radii and value1 come with the first build: the block's own arrays or copies.
    // The colours start compact and black; the colour pass picks the form it needs.
    mColorCount = un;
    color8 = DrawnArray<uint8_t[4]>(un);
    ZeroDrawnArray(color8, un);
    isAllocated = true;
}

void SnapData_cls::UseColorForm(bool wide)
{
    if (particleNum <= 0 || (wide ? color != nullptr : color8 != nullptr))
        return;
    const size_t un = static_cast<size_t>(particleNum);
    FreeColor();
    mColorCount = un;
    // Zeroed: a downsized pass writes every k-th particle only, the rest reads as black.
    if (wide) {
        color = DrawnArray<uint16_t[4]>(un);
        ZeroDrawnArray(color, un);
    } else {
        color8 = DrawnArray<uint8_t[4]>(un);
        ZeroDrawnArray(color8, un);
    }
}

void SnapData_cls::FreeColor()
{
    FreeDrawnArray(color, mColorCount);
    FreeDrawnArray(color8, mColorCount);
    mColorCount = 0;
}

void SnapData_cls::FreeOwnValues()
{
    FreeDrawnArray(mOwnPosition, mOwnCount);
    FreeDrawnArray(mOwnRadius, mOwnCount);
    FreeDrawnArray(mOwnValue1, mOwnCount);
    mOwnCount = 0;
}

void SnapData_cls::UseOwnValues()
{
    if (particleNum <= 0)
        return;
    const size_t un = static_cast<size_t>(particleNum);
    if (mOwnCount != un)
        FreeOwnValues();
    mOwnCount = un;
    if (!mOwnPosition)
        mOwnPosition = DrawnArray<float[3]>(un);
    if (block && block->Radius && !mOwnRadius)
        mOwnRadius = DrawnArray<float>(un);
    if (block && block->Value1 && !mOwnValue1)
        mOwnValue1 = DrawnArray<float>(un);
    position = mOwnPosition;
    radius = block && block->Radius ? mOwnRadius : nullptr;
    value1 = block && block->Value1 ? mOwnValue1 : nullptr;
}

void SnapData_cls::DetachFromBlock()
{
    if (!block || particleNum <= 0)
        return;
    const size_t un = static_cast<size_t>(particleNum);
    float(*pos)[3] = position;
    float* rad = radius;
    float* val = value1;
    mOwnCount = un;  // own arrays all have the snapshot's count (see FreeOwnValues)
    if (pos && pos == block->Pos) {
        mOwnPosition = DrawnArray<float[3]>(un);
        std::memcpy(mOwnPosition, pos, un * sizeof *mOwnPosition);
        position = mOwnPosition;
    }
    if (rad && rad == block->Radius) {
        mOwnRadius = DrawnArray<float>(un);
        std::memcpy(mOwnRadius, rad, un * sizeof *mOwnRadius);
        radius = mOwnRadius;
    }
    if (val && val == block->Value1) {
        mOwnValue1 = DrawnArray<float>(un);
        std::memcpy(mOwnValue1, val, un * sizeof *mOwnValue1);
        value1 = mOwnValue1;
    }
}

void SnapData_cls::UseBlockValues(PDataBlock_cls* blk)
{
    float(*keep)[3] = nullptr;
    if (useConstantPos == 1 && particleNum > 0) {
        if (mOwnCount == static_cast<size_t>(particleNum)) {
            keep = mOwnPosition;
            mOwnPosition = nullptr;
        }
        if (!keep)
            keep = DrawnArray<float[3]>(static_cast<size_t>(particleNum));
    }
    FreeOwnValues();
    mOwnPosition = keep;
    mOwnCount = keep ? static_cast<size_t>(particleNum) : 0;
    position = keep ? keep : (blk ? blk->Pos : nullptr);
    radius = blk ? blk->Radius : nullptr;
    value1 = blk ? blk->Value1 : nullptr;
}

void SnapData_cls::AllocateValue1Dash(int slot)
{
    if (slot < 0 || slot > 3 || isValue1DashAllocated[slot] || particleNum <= 0)
        return;
    value1Dash[slot] = new float[static_cast<size_t>(particleNum)];
    isValue1DashAllocated[slot] = true;
}

void SnapData_cls::AllocateType()
{
    if (isOwnTypeAllocated || particleNum <= 0)
        return;
    // Valid types from the start: a classification that fails keeps what the array holds.
    ownType = new uint8_t[static_cast<size_t>(particleNum)]();
    isOwnTypeAllocated = true;
}

void SnapData_cls::AllocateAtrasIndex()
{
    if (isAtrasIndexAllocated || particleNum <= 0)
        return;
    atrasIndex = new uint8_t[static_cast<size_t>(particleNum)];
    isAtrasIndexAllocated = true;
}

void SnapData_cls::ReleaseData()
{
    if (!isAllocated) {
        std::printf("Release Snap failed\n");
        return;
    }
    FreeOwnValues();
    FreeColor();
    position = nullptr;
    radius = nullptr;
    value1 = nullptr;
    for (int s = 0; s < 4; ++s) {
        delete[] value1Dash[s];
        value1Dash[s] = nullptr;
        isValue1DashAllocated[s] = false;
    }
    delete[] ownType;
    ownType = nullptr;
    isOwnTypeAllocated = false;
    if (type != nullptr && !(block && type == block->Type))
        type = nullptr;
    delete[] atrasIndex;
    atrasIndex = nullptr;
    isAtrasIndexAllocated = false;
    delete[] boxIndex;
    boxIndex = nullptr;
    isBoxIndexAllocated = false;
    boxNumTotal = 0;
    isAllocated = false;
}

bool SnapData_cls::IsItSameSnap(PDataBlock_cls* blk, double dt, int step, int frm)
{
    bool expected = true;
    if (GbSnapDataRefresh.compare_exchange_strong(expected, false, std::memory_order_acq_rel))
        return false;
    // Another block, or the same block object with other arrays (a series opened again reuses
    // its blocks), is another snapshot.
    if (blk != block || !IsBlockCurrent())
        return false;
    const double t = dt + (blk && blk->Owner ? blk->Owner->Time : 0.0);
    if (t != time)
        return false;
    if (step != downSizing && downSizing != 1)
        return false;
    if (frm == frame)
        return true;
    return GetClassifyMode() != 2;
}

bool SnapData_cls::IsInterpolateRequired(GLAttribute_cls** attrs)
{
    if (GetClassifyMode() == 2)
        return true;
    if (!attrs)
        return false;
    for (int t = 0; t < 4; ++t) {
        const GLAttribute_cls* a = attrs[t];
        if (!a)
            continue;
        if (a->GetAlphaType() == 2)
            return true;
        if (a->GetDrawType() == GLAttribute_cls::DRAW_SPHERE) {
            for (int s = 1; s < 4; ++s)
                if (a->GetColorCurve(s) && a->GetColorCurve(s)->GetDependType() >= 2)
                    return true;
        } else if (a->GetColorCurve(0) && a->GetColorCurve(0)->GetDependType() >= 2) {
            return true;
        }
    }
    return false;
}

void SnapData_cls::Classify(GLAttribute_cls** attrs)
{
    const int mode = GetClassifyMode();
    // Types from the data need the block's type array; without it every particle is type 0.
    const bool fromData = mode == 1 && block && block->Type;
    if (fromData) {
        type = block->Type;
    } else if (mode == 0 || mode == 1) {
        AllocateType();
        if (!isOwnTypeCleared && ownType)
            std::memset(ownType, 0, static_cast<size_t>(particleNum));
        isOwnTypeCleared = true;
        type = ownType;
    } else if (mode == 2) {
        AllocateType();
        // A fresh set of classifiers per run, with the live options' values.
        DrawOption_cls temp;
        temp.Initialize();
        if (const DrawOption_cls* live = GLAttribute_cls::mspCDrawOptionLink) {
            temp.mCDownSizing.mValue = live->mCDownSizing.mValue;
            temp.mCSortOrder.mValue = live->mCSortOrder.mValue;
            temp.mCClassify.mValue = live->mCClassify.mValue;
            temp.mCClassifyExpression.mStr = live->mCClassifyExpression.mStr;
        }
        temp.GetTypeClassified(this, ownType);
        isOwnTypeCleared = false;
        type = ownType;
    }
    if (!type && particleNum > 0) {
        // A classification value outside 0-2 before any type was set: all type 0.
        AllocateType();
        std::memset(ownType, 0, static_cast<size_t>(particleNum));
        isOwnTypeCleared = true;
        type = ownType;
    }
    // Atlas indices need the object filters' mesh-choice scripts (not available here).
    CountTypeNumber();
}

void SnapData_cls::CountTypeNumber()
{
    for (int t = 0; t < 4; ++t)
        typeNum[t] = 0;
    if (!type)
        return;
    // The own types, cleared and not written since: every particle is type 0, no pass needed.
    if (type == ownType && isOwnTypeCleared) {
        typeNum[0] = particleNum;
        return;
    }
    // One pass over the team in chunks (RunSnapPass): every frame of a large snapshot counts its types.
    std::atomic<int32_t> totals[4] = {{0}, {0}, {0}, {0}};
    RunSnapPass(particleNum, [&](int first, int end) {
        int32_t n[256] = {};
        for (int i = first; i < end; ++i)
            ++n[type[i]];
        for (int t = 0; t < 4; ++t)
            totals[t].fetch_add(n[t], std::memory_order_relaxed);
    });
    for (int t = 0; t < 4; ++t)
        typeNum[t] = totals[t].load(std::memory_order_relaxed);
}

bool SnapData_cls::IsAtrasNeeded(GLAttribute_cls** attrs) const
{
    if (!attrs)
        return false;
    for (int t = 0; t < 4; ++t)
        if (attrs[t] && attrs[t]->IsAtrasNeeded())
            return true;
    return false;
}

std::vector<float> SnapData_cls::GetVCenterOfMass() const
{
    if (particleNum <= 0 || !position)
        return {0.0f, 0.0f, 0.0f};
    double s[3] = {0, 0, 0};
    for (int i = 0; i < particleNum; ++i)
        for (int k = 0; k < 3; ++k)
            s[k] += position[i][k];
    return {static_cast<float>(s[0] / particleNum), static_cast<float>(s[1] / particleNum),
            static_cast<float>(s[2] / particleNum)};
}

std::vector<float> SnapData_cls::GetVParticleRange() const
{
    if (particleNum <= 0 || !position)
        return {-10, 10, -10, 10, -10, 10};
    std::vector<float> r = {position[0][0], position[0][0], position[0][1],
                            position[0][1], position[0][2], position[0][2]};
    for (int i = 1; i < particleNum; ++i)
        for (int k = 0; k < 3; ++k) {
            r[static_cast<size_t>(2 * k)] = std::min(r[static_cast<size_t>(2 * k)], position[i][k]);
            r[static_cast<size_t>(2 * k + 1)] = std::max(r[static_cast<size_t>(2 * k + 1)], position[i][k]);
        }
    return r;
}

bool SnapData_cls::GetDrawnVelocity(int64_t i, float* out) const
{
    out[0] = out[1] = out[2] = 0;
    if (i < 0 || i >= particleNum)
        return false;
    if (velocity) {
        std::copy(velocity[i], velocity[i] + 3, out);
        return true;
    }
    if (!block || i >= block->ParticleNumber)
        return false;
    // The job the positions were evaluated with: the derivative of the same motion.
    const BlockInterpolation_cls& job = block->Interpolation();
    if (interpType != 2 && useConstantPos != 1 && block->Pos && job.IsValid() && i < job.Count()) {
        BasicDataPointers_cls self;
        self.Pos = block->Pos;
        self.Vel = job.Type() == 1 ? block->Vel : nullptr;
        BlockInterpolation_cls::Rates r;
        job.RatesOf(self, static_cast<int>(i), r);
        const float t = static_cast<float>(time - (block->Owner ? block->Owner->Time : 0.0));
        for (int k = 0; k < 3; ++k)
            out[k] = r.vel[k] + (2.0f * r.c2[k] + 3.0f * r.c3[k] * t) * t;
        return true;
    }
    float(*read)[3] = GetVelocity();
    if (!read)
        return false;
    std::copy(read[i], read[i] + 3, out);
    return true;
}
