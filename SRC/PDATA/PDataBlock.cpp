// Particle block storage: allocation, resizing, memory estimate, bit reduction and copy.
// Loading goes to the reader side through the link.
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataReaderLink.h"
#include "BASE/MsgBox.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UpdateBits.h"
#include "BASE/UseGZ.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/LoadFailures.h"
#include "PDATA/BlockInterpolation.h"
#include "PDATA/ParallelFill.h"
#include "PDATA/ParticleArrayPool.h"
#include "BASE/WorkerPool.h"
#include "LUA/LuaSetData.h"
#include "PDATA/LoaderSettings.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

PDataLoaderSettings_cls* PDataBlock_cls::mspCDataLoaderLink = nullptr;
PDataReaderLink_cls* PDataBlock_cls::mspCReaderLink = nullptr;

namespace {
// Without a reader side nothing loads; files are only looked at.
class NoReaderLink_cls : public PDataReaderLink_cls {
public:
    bool LoadData(PDataBlock_cls&, wxString) override { return false; }
    int StepsPerFile(const wxString&, wxString&) override { return 1; }
    bool CanOpen(const wxString& path) override
    {
        return UseGZ_cls::PlainFileProblem(path).empty();
    }
    wxString TwinName(const wxString& path) override
    {
        return path.EndsWith(".gz") ? path.Left(path.length() - 3) : path + ".gz";
    }
    bool IsReadThreadIdleAny() override { return true; }
    bool IsReadThreadIdleAll() override { return true; }
    int IOThreadCount() override { return 0; }
    bool IsReading(int) override { return false; }
    void ReleaseFinishedSlots() override {}
    void AdjustPositions(float (*)[3], int64_t, int64_t, const float*, const float*, float) override {}
};
}  // namespace

PDataReaderLink_cls& PDataBlock_cls::ReaderLink()
{
    static NoReaderLink_cls none;
    return mspCReaderLink ? *mspCReaderLink : none;
}

bool PDataBlock_cls::LoadData(wxString path)
{
    return ReaderLink().LoadData(*this, path);
}

bool PDataBlock_cls::HeaderFailed(const wxString& message)
{
    // The prefetch meets the same fault in file after file: one box per cause and load.
    NoteLoadFailure(Owner->LoadedPath.empty() ? Owner->FilePath : Owner->LoadedPath, message);
    ParticleNumber = -1;
    ParticleNumberOriginal = -1;
    // Every step of the file is not read, and the status line says so now: no reader runs whose
    // end would refresh it.
    for (PDataSnap_cls* s : Owner->SnapsInFile)
        s->FilenameStatus = 2;
    Owner->FilenameStatus = 2;
    for (PDataSnap_cls* s : Owner->SnapsFilledByLoad())
        s->LoadingStarted.store(false, std::memory_order_relaxed);
    PostMenuCommand(REQUEST_REFRESH_SB);
    return false;
}


namespace {
using R = ParticleArrayRole;

// Block arrays come from the pool of released arrays, so a load of the same shape as a
// released block reuses its already mapped pages; each array is kept and reused by its role.
template <typename T>
T* NewArray(size_t n, R role)
{
    return static_cast<T*>(ParticleArrayPool_cls::Acquire(n * sizeof(T), role));
}
template <typename T>
void FreeArray(T*& p, size_t n, R role)
{
    ParticleArrayPool_cls::Release(p, n * sizeof(T), role);
    p = nullptr;
}
}  // namespace

namespace {
std::atomic<uint64_t> gDataGenerationCounter{0};
}

void PDataBlock_cls::NewDataGeneration()
{
    mDataGeneration.store(gDataGenerationCounter.fetch_add(1, std::memory_order_relaxed) + 1,
                          std::memory_order_release);
    // A block filled or emptied changes what the memory policy may release.
    ParticleArrayPool_cls::NoteMemoryChange();
}

PDataBlock_cls::PDataBlock_cls(PDataSnap_cls* owner)
    : Owner(owner), mpSortedIDs(std::make_unique<SortedIDOrder_cls>()),
      mpInterp(std::make_unique<BlockInterpolation_cls>(this))
{
    NewDataGeneration();
}

PDataBlock_cls::~PDataBlock_cls()
{
    FreeArrays();
}

void PDataBlock_cls::FreeArrays()
{
    // Neither this block's interpolation nor the one toward it may read the arrays any longer.
    mpInterp->ArraysChanging();
    const size_t n = mCapacity;
    FreeArray(Pos, n, R::Position);
    FreeArray(Vel, n, R::Velocity);
    FreeArray(HermiteC2, n, R::Hermite);
    FreeArray(HermiteC3, n, R::Hermite);
    FreeArray(Radius, n, R::Radius);
    FreeArray(RadiusRate, n, R::Rate);
    FreeArray(Value1, n, R::Value1);
    FreeArray(Value1Rate, n, R::Rate);
    FreeArray(Type, n, R::Type);
    FreeArray(ColorRGBA, n, R::Color);
    FreeArray(ID, n, R::ID);
    FreeArray(IDLong, n, R::IDLong);
    delete Pointers;
    mpSortedIDs->Clear();
    mCapacity = 0;
    mbDefaultsPending = false;
    Pointers = nullptr;
    Allocated = false;
    mUsedKB.store(0, std::memory_order_relaxed);
    NewDataGeneration();
}

void PDataBlock_cls::RebuildPointers()
{
    if (!Pointers)
        Pointers = new BasicDataPointers_cls;
    static_cast<BlockArrays_cls&>(*Pointers) = *this;
    Pointers->SortedIDs = mpSortedIDs.get();
    Pointers->Interp = mpInterp.get();
    UpdateUsedMemory();
}

// Only what the reader fills and the views draw is allocated here: velocities only when the
// file (or a post-process script) gives them. The interpolation keeps no per-particle rates (the
// drawn snapshot evaluates both blocks at its time), at most one partner per particle when it
// pairs by ID. Arrays are created without touching their pages; the ones that need an initial value
// are filled by several threads for large blocks, so the page faults of a fresh buffer are
// paid in parallel. The others are first touched by the reader's workers.
void PDataBlock_cls::Allocate(int64_t n, bool fillLater)
{
    FreeArrays();
    ParticleNumber = n;
    if (n <= 0)
        return;
    const size_t un = static_cast<size_t>(n);
    mCapacity = un;
    if (ExternalFile == 0) {
        Pos = NewArray<float[3]>(un, R::Position);
        if (UseVelocity)
            Vel = NewArray<float[3]>(un, R::Velocity);
    }
    if (UseRadius)
        Radius = NewArray<float>(un, R::Radius);
    if (UseValue1)
        Value1 = NewArray<float>(un, R::Value1);
    if (UseType)
        Type = NewArray<uint8_t>(un, R::Type);
    if (UseColorRGBA)
        ColorRGBA = NewArray<uint8_t[4]>(un, R::Color);
    if (UseID)
        ID = NewArray<int32_t>(un, R::ID);
    if (UseIDLong)
        IDLong = NewArray<int64_t>(un, R::IDLong);
    mbDefaultsPending = true;
    if (!fillLater)
        FillPendingDefaults();
    Allocated = true;
    RebuildPointers();
    NewDataGeneration();
}

void PDataBlock_cls::FillPendingDefaults()
{
    if (!mbDefaultsPending)
        return;
    mbDefaultsPending = false;
    const size_t un = mCapacity;
    // The first touch of fresh arrays is most of a read's time where freed memory goes back to
    // the host and must be faulted in there again: every array is touched here at once by the
    // whole team, the ones the reader writes anyway only made resident.
    const FirstTouchPart parts[] = {
        {Vel, un * sizeof(float[3]), 0},
        {Type, un, 0},
        {ColorRGBA, un * 4, 255},
        {Pos, un * sizeof(float[3]), -1},
        {Radius, un * sizeof(float), -1},
        {Value1, un * sizeof(float), -1},
        {ID, un * sizeof(int32_t), -1},
        {IDLong, un * sizeof(int64_t), -1},
    };
    ParallelFirstTouch(parts, sizeof(parts) / sizeof(parts[0]));
}

void PDataBlock_cls::AllocateDerivativeArrays()
{
    if (!Allocated || mCapacity == 0 || ArrayMode == 2)
        return;
    const size_t un = mCapacity;
    bool changed = false;
    if (ExternalFile == 0 && !Vel) {
        Vel = NewArray<float[3]>(un, R::Velocity);
        ParallelFillBytes(Vel, 0, un * sizeof(float[3]));
        changed = true;
    }
    if (ExternalFile == 0 && ArrayMode == 1 && !HermiteC2) {
        HermiteC2 = NewArray<float[3]>(un, R::Hermite);
        HermiteC3 = NewArray<float[3]>(un, R::Hermite);
        changed = true;
    }
    if (UseRadius && Radius && !RadiusRate) {
        RadiusRate = NewArray<float>(un, R::Rate);
        changed = true;
    }
    if (UseValue1 && Value1 && !Value1Rate) {
        Value1Rate = NewArray<float>(un, R::Rate);
        changed = true;
    }
    if (changed)
        RebuildPointers();
}

float (*PDataBlock_cls::GetVelocities() const)[3]
{
    if (!mpInterp->RateVelocitiesPending() || !Pos)
        return Vel;
    std::lock_guard<std::mutex> lock(mVelocityMutex);
    if (mpInterp->RateVelocitiesPending() && Allocated && mCapacity > 0) {
        // Derived data the block keeps once asked for: written here whatever the caller holds.
        PDataBlock_cls& self = const_cast<PDataBlock_cls&>(*this);
        // Not put in the bundle: drivers read the loaded velocities from it.
        if (!self.Vel) {
            self.Vel = NewArray<float[3]>(mCapacity, R::Velocity);
            std::memset(self.Vel, 0, mCapacity * sizeof(float[3]));
            self.UpdateUsedMemory();
        }
        BasicDataPointers_cls arrays = Pointers ? *Pointers : BasicDataPointers_cls();
        arrays.Vel = Vel;
        mpInterp->FillRateVelocities(arrays, self.Vel, 0,
                                     static_cast<int>(std::min<int64_t>(ParticleNumber, static_cast<int64_t>(mCapacity))));
        mpInterp->MarkRateVelocitiesDone();
    }
    return Vel;
}

namespace {
// old holds cap elements of which the first k are kept.
template <typename T>
T* Grow(T* old, size_t cap, size_t k, size_t n, R role)
{
    T* a = NewArray<T>(n, role);
    if (old && k)
        std::memcpy(a, old, k * sizeof(T));
    FreeArray(old, cap, role);
    return a;
}
}  // namespace

void PDataBlock_cls::ReAllocate(int64_t n)
{
    if (n < 0)
        n = 0;  // a script's negative count empties the block
    if (!Allocated) {
        Allocate(n);
        return;
    }
    if (n == 0) {
        FreeArrays();
        ParticleNumber = 0;
        return;
    }
    mpSortedIDs->Clear();  // the IDs change
    mpInterp->ArraysChanging();
    const size_t un = static_cast<size_t>(n);
    const size_t k = static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(ParticleNumber, 0), n));
    const size_t cap = mCapacity;
    using Vec3 = float[3];
    using Rgba = uint8_t[4];
    // The arrays the block has keep their roles; rate and Hermite arrays that a reader gave
    // are dropped.
    FreeArray(HermiteC2, cap, R::Hermite);
    FreeArray(HermiteC3, cap, R::Hermite);
    FreeArray(RadiusRate, cap, R::Rate);
    FreeArray(Value1Rate, cap, R::Rate);
    if (ExternalFile == 0) {
        Pos = reinterpret_cast<Vec3*>(Grow(reinterpret_cast<Vec3*>(Pos), cap, Pos ? k : 0, un, R::Position));
        if (Vel || UseVelocity) {
            const size_t kv = Vel ? k : 0;
            Vel = Grow(Vel, cap, kv, un, R::Velocity);
            std::memset(Vel + kv, 0, (un - kv) * sizeof(Vec3));
        }
    }
    if (Type || UseType) {
        const size_t kt = Type ? k : 0;
        Type = Grow(Type, cap, kt, un, R::Type);
        std::fill(Type + kt, Type + un, uint8_t(0));
    }
    if (UseRadius) {
        const size_t kr = Radius ? k : 0;
        Radius = Grow(Radius, cap, kr, un, R::Radius);
        std::fill(Radius + kr, Radius + un, 1.0f);
    }
    if (UseValue1) {
        const size_t kv = Value1 ? k : 0;
        Value1 = Grow(Value1, cap, kv, un, R::Value1);
        std::fill(Value1 + kv, Value1 + un, 0.0f);
    }
    if (UseColorRGBA) {
        const size_t kc = ColorRGBA ? k : 0;
        ColorRGBA = reinterpret_cast<Rgba*>(Grow(reinterpret_cast<Rgba*>(ColorRGBA), cap, kc, un, R::Color));
        std::memset(ColorRGBA + kc, 255, (un - kc) * 4);
    }
    if (UseID) {
        const size_t ki = ID ? k : 0;
        ID = Grow(ID, cap, ki, un, R::ID);
        for (size_t i = ki; i < un; ++i)
            ID[i] = static_cast<int32_t>(i);
    }
    if (UseIDLong) {
        const size_t kl = IDLong ? k : 0;
        IDLong = Grow(IDLong, cap, kl, un, R::IDLong);
        for (size_t i = kl; i < un; ++i)
            IDLong[i] = static_cast<int64_t>(i);
    }
    ParticleNumber = n;
    mCapacity = un;
    Allocated = true;
    RebuildPointers();
    NewDataGeneration();
}

void PDataBlock_cls::ReleaseData()
{
    // Remove Cache, a close or an open during playback: the next frame's build may be reading.
    if (IsWorkerReading())
        WorkerPool_cls::WaitUntil([this] { return !IsWorkerReading(); });
    FreeArrays();
    AsciiHeaderNumber = -1;
    ParticleNumber = -1;
}

// Exactly the bytes of the arrays the block holds (their allocated length, which a particle
// limit or a script may keep above ParticleNumber), so the budget admits what it says.
void PDataBlock_cls::UpdateUsedMemory()
{
    if (!Allocated) {
        mUsedKB.store(0, std::memory_order_relaxed);
        ParticleArrayPool_cls::NoteMemoryChange();
        return;
    }
    size_t per = 0;
    if (Pos) per += 12;
    if (Vel) per += 12;
    if (HermiteC2) per += 12;
    if (HermiteC3) per += 12;
    if (Radius) per += 4;
    if (RadiusRate) per += 4;
    if (Value1) per += 4;
    if (Value1Rate) per += 4;
    if (Type) per += 1;
    if (ColorRGBA) per += 4;
    if (ID) per += 4;
    if (IDLong) per += 8;
    mUsedKB.store(static_cast<long>(mCapacity * per / 1024), std::memory_order_relaxed);
    ParticleArrayPool_cls::NoteMemoryChange();
}

long PDataBlock_cls::GetUsedMemoryKB() const
{
    return mUsedKB.load(std::memory_order_relaxed) +
           static_cast<long>((mpSortedIDs->Bytes() + mpInterp->Bytes()) / 1024);
}

PDataBlock_cls* PDataBlock_cls::GetPCLinkedBlock(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= Owner->SnapsInFile.size())
        return nullptr;
    return Owner->SnapsInFile[static_cast<size_t>(i)]->Block;
}

void PDataBlock_cls::LimitPNumBlock()
{
    const unsigned limit = mspCDataLoaderLink ? mspCDataLoaderLink->GetOpenedPNumLimit() : 0;
    if (limit != 0 && static_cast<int64_t>(limit) < ParticleNumber)
        ParticleNumber = limit;
}

void PDataBlock_cls::MakeBitMask(unsigned char* mask, int bits)
{
    static const unsigned char table[6][4] = {
        {0xFF, 0xFF, 0xFF, 0xFF}, {0xF0, 0xFF, 0xFF, 0xFF}, {0x00, 0xFF, 0xFF, 0xFF},
        {0x00, 0xF0, 0xFF, 0xFF}, {0x00, 0x00, 0xFF, 0xFF}, {0x00, 0x00, 0xF0, 0xFF},
    };
    int row = 0;
    if (bits <= 0) row = 0;
    else if (bits <= 4) row = 1;
    else if (bits <= 8) row = 2;
    else if (bits <= 12) row = 3;
    else if (bits <= 16) row = 4;
    else row = 5;
    std::memcpy(mask, table[row], 4);
}

namespace {
void AndFloats(float* p, size_t count, int bits)
{
    unsigned char m[4];
    PDataBlock_cls::MakeBitMask(m, bits);
    uint32_t mask;
    std::memcpy(&mask, m, 4);  // little-endian host: byte 0 holds the low mantissa bits
    for (size_t i = 0; i < count; ++i) {
        uint32_t u;
        std::memcpy(&u, p + i, 4);
        u &= mask;
        std::memcpy(p + i, &u, 4);
    }
}
}  // namespace

void PDataBlock_cls::ModifyBit()
{
    const PDataLoaderSettings_cls* loader = mspCDataLoaderLink;
    if (!loader)
        return;
    ModifyBit(loader->mBitReduction, loader->mBitReductionXYZ, loader->mBitReductionVXVYVZ, loader->mBitReductionR,
              loader->mBitReductionValue1);
}

void PDataBlock_cls::ModifyBit(unsigned on, int bitsXYZ, int bitsVel, int bitsRadius, int bitsValue1)
{
    if (on == 0 || ParticleNumber <= 0)
        return;
    const size_t n = static_cast<size_t>(ParticleNumber);
    if (Pos)
        AndFloats(&Pos[0][0], 3 * n, bitsXYZ);
    if (Vel && bitsVel != 0)
        AndFloats(&Vel[0][0], 3 * n, bitsVel);
    if (Radius && bitsRadius != 0)
        AndFloats(Radius, n, bitsRadius);
    if (Value1 && bitsValue1 != 0)
        AndFloats(Value1, n, bitsValue1);
}

std::atomic<long long> PDataBlock_cls::msMemoryBudgetBytes{4096LL << 20};

bool PDataBlock_cls::FitsMemoryBudget(int64_t n) const
{
    if (n <= 0)
        return true;
    // Bytes per particle of the arrays this block holds once loaded (Allocate) and interpolated
    // (the rate velocities a linear block may be asked for, the partners of pairing by ID).
    long long w = UseType ? 1 : 0;
    if (ExternalFile == 0)
        w += 12 + (UseVelocity || ArrayMode == 0 ? 12 : 0);
    if (ArrayMode != 2 && VariableNumber != 0)
        w += 4;
    if (UseRadius)
        w += 4;
    if (UseValue1)
        w += 4;
    if (UseID)
        w += 4;
    if (UseIDLong)
        w += 8;
    if (UseColorRGBA)
        w += 4;
    const long long budget = msMemoryBudgetBytes.load(std::memory_order_relaxed);
    return w == 0 || n <= budget / w;
}

void PDataBlock_cls::Special_Copy(const PDataBlock_cls* source)
{
    if (!source || ParticleNumber <= 0 || source->ParticleNumber < ParticleNumber)
        return;
    const size_t n = static_cast<size_t>(ParticleNumber);
    if (Radius && source->Radius)
        std::memcpy(Radius, source->Radius, n * sizeof(float));
    if (Type && source->Type)
        std::memcpy(Type, source->Type, n);
    if (Value1 && source->Value1)
        std::memcpy(Value1, source->Value1, n * sizeof(float));
    NewDataGeneration();
}


namespace {
// The records the scripts are handed are always a block's: the loader links its block itself.
PDataBlock_cls& BlockOf(BlockRecords_cls& records) { return static_cast<PDataBlock_cls&>(records); }
const PDataBlock_cls& BlockOf(const BlockRecords_cls& records) { return static_cast<const PDataBlock_cls&>(records); }

class BlockScriptEditor_cls : public LuaBlockEditor_cls {
public:
    bool FitsMemoryBudget(const BlockRecords_cls& block, int64_t n) const override
    {
        return BlockOf(block).FitsMemoryBudget(n);
    }
    long long MemoryBudgetBytes() const override
    {
        return PDataBlock_cls::msMemoryBudgetBytes.load(std::memory_order_relaxed);
    }
    void ReAllocate(BlockRecords_cls& block, int64_t n) const override { BlockOf(block).ReAllocate(n); }
    bool UserDefinedFunction(BlockRecords_cls& records, int which, int64_t n, const float* p) const override
    {
        PDataBlock_cls& block = BlockOf(records);
        if (which == 1)
            return block.UserDefinedFunction01(n, p[0], p[1], p[2], p[3], p[4], p[5]);
        if (which == 2)
            return block.UserDefinedFunction02(n, p[0], p[1], p[2], p[3], p[4], p[5]);
        return block.UserDefinedFunction03(n, p[0], p[1], p[2], p[3], p[4], p[5]);
    }
    auto Velocities(const BlockRecords_cls& block) const -> float (*)[3] override
    {
        return BlockOf(block).GetVelocities();
    }
    void SetTime(BlockRecords_cls& records, double time) const override
    {
        PDataBlock_cls& block = BlockOf(records);
        if (block.Owner)
            block.Owner->Time = time;
    }
};
}  // namespace

const LuaBlockEditor_cls& PDataBlock_cls::GetScriptEditor()
{
    static const BlockScriptEditor_cls editor;
    return editor;
}
