// Particle block storage: allocation, resizing, memory estimate, bit reduction and copy.
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/ParallelFill.h"
#include "PDATA/ParticleArrayPool.h"
#include "DATAIO/DataLoader.h"
#include <algorithm>
#include <cstring>

DataLoader_cls* PDataBlock_cls::mspCDataLoaderLink = nullptr;

namespace {
// Block arrays come from the pool of released arrays, so a load of the same shape as a
// released block reuses its already mapped pages.
template <typename T>
T* NewArray(size_t n)
{
    return static_cast<T*>(ParticleArrayPool_cls::Acquire(n * sizeof(T)));
}
template <typename T>
void FreeArray(T*& p, size_t n)
{
    ParticleArrayPool_cls::Release(p, n * sizeof(T));
    p = nullptr;
}
}  // namespace

PDataBlock_cls::PDataBlock_cls(PDataSnap_cls* owner) : Owner(owner) {}

PDataBlock_cls::~PDataBlock_cls()
{
    FreeArrays();
}

void PDataBlock_cls::FreeArrays()
{
    const size_t n = mCapacity;
    FreeArray(Pos, n);
    FreeArray(Vel, n);
    FreeArray(HermiteC2, n);
    FreeArray(HermiteC3, n);
    FreeArray(Radius, n);
    FreeArray(RadiusRate, n);
    FreeArray(Value1, n);
    FreeArray(Value1Rate, n);
    FreeArray(Type, n);
    FreeArray(ColorRGBA, n);
    FreeArray(ID, n);
    FreeArray(IDLong, n);
    delete Pointers;
    mCapacity = 0;
    Pointers = nullptr;
    Allocated = false;
}

void PDataBlock_cls::RebuildPointers()
{
    if (!Pointers)
        Pointers = new BasicDataPointers_cls;
    Pointers->Pos = Pos;
    Pointers->Vel = Vel;
    Pointers->HermiteC2 = HermiteC2;
    Pointers->HermiteC3 = HermiteC3;
    Pointers->Radius = Radius;
    Pointers->RadiusRate = RadiusRate;
    Pointers->Value1 = Value1;
    Pointers->Value1Rate = Value1Rate;
    Pointers->Type = Type;
    Pointers->ID = ID;
    Pointers->IDLong = IDLong;
    Pointers->ColorRGBA = ColorRGBA;
}

// Arrays are created without touching their pages; the ones that need an initial value
// are filled by several threads for large blocks, so the page faults of a fresh buffer
// are paid in parallel. The others are first touched by the reader's workers.
void PDataBlock_cls::Allocate(int64_t n)
{
    FreeArrays();
    ParticleNumber = n;
    if (n <= 0)
        return;
    const size_t un = static_cast<size_t>(n);
    mCapacity = un;
    if (ExternalFile == 0) {
        Pos = NewArray<float[3]>(un);
        if (ArrayMode != 2)
            Vel = NewArray<float[3]>(un);
        if (ArrayMode == 1) {
            HermiteC2 = NewArray<float[3]>(un);
            HermiteC3 = NewArray<float[3]>(un);
        }
    }
    if (UseRadius) {
        Radius = NewArray<float>(un);
        if (ArrayMode != 2)
            RadiusRate = NewArray<float>(un);
    }
    if (UseValue1) {
        Value1 = NewArray<float>(un);
        if (ArrayMode != 2)
            Value1Rate = NewArray<float>(un);
    }
    Type = NewArray<uint8_t>(un);
    if (UseColorRGBA)
        ColorRGBA = NewArray<uint8_t[4]>(un);
    if (UseID)
        ID = NewArray<int32_t>(un);
    if (UseIDLong)
        IDLong = NewArray<int64_t>(un);
    ParallelFillBytes(Vel, 0, un * sizeof(float[3]));
    ParallelFillBytes(Type, 0, un);
    ParallelFillBytes(ColorRGBA, 255, un * 4);
    Allocated = true;
    RebuildPointers();
}

namespace {
// old holds cap elements of which the first k are kept.
template <typename T>
T* Grow(T* old, size_t cap, size_t k, size_t n)
{
    T* a = NewArray<T>(n);
    if (old && k)
        std::memcpy(a, old, k * sizeof(T));
    FreeArray(old, cap);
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
    const size_t un = static_cast<size_t>(n);
    const size_t k = static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(ParticleNumber, 0), n));
    const size_t cap = mCapacity;
    using Vec3 = float[3];
    using Rgba = uint8_t[4];
    if (ExternalFile == 0) {
        Pos = reinterpret_cast<Vec3*>(Grow(reinterpret_cast<Vec3*>(Pos), cap, Pos ? k : 0, un));
        if (ArrayMode != 2)
            Vel = Grow(Vel, cap, Vel ? k : 0, un);
        if (ArrayMode == 1) {
            HermiteC2 = Grow(HermiteC2, cap, HermiteC2 ? k : 0, un);
            HermiteC3 = Grow(HermiteC3, cap, HermiteC3 ? k : 0, un);
        }
    }
    const size_t kt = Type ? k : 0;
    Type = Grow(Type, cap, kt, un);
    std::fill(Type + kt, Type + un, uint8_t(0));
    if (UseRadius) {
        const size_t kr = Radius ? k : 0;
        Radius = Grow(Radius, cap, kr, un);
        std::fill(Radius + kr, Radius + un, 1.0f);
        if (ArrayMode != 2) {
            const size_t krr = RadiusRate ? k : 0;
            RadiusRate = Grow(RadiusRate, cap, krr, un);
            std::fill(RadiusRate + krr, RadiusRate + un, 0.0f);
        }
    }
    if (UseValue1) {
        const size_t kv = Value1 ? k : 0;
        Value1 = Grow(Value1, cap, kv, un);
        std::fill(Value1 + kv, Value1 + un, 0.0f);
        if (ArrayMode != 2) {
            const size_t kvr = Value1Rate ? k : 0;
            Value1Rate = Grow(Value1Rate, cap, kvr, un);
            std::fill(Value1Rate + kvr, Value1Rate + un, 0.0f);
        }
    }
    if (UseColorRGBA) {
        const size_t kc = ColorRGBA ? k : 0;
        ColorRGBA = reinterpret_cast<Rgba*>(Grow(reinterpret_cast<Rgba*>(ColorRGBA), cap, kc, un));
        std::memset(ColorRGBA + kc, 255, (un - kc) * 4);
    }
    if (UseID) {
        const size_t ki = ID ? k : 0;
        ID = Grow(ID, cap, ki, un);
        for (size_t i = ki; i < un; ++i)
            ID[i] = static_cast<int32_t>(i);
    }
    if (UseIDLong) {
        const size_t kl = IDLong ? k : 0;
        IDLong = Grow(IDLong, cap, kl, un);
        for (size_t i = kl; i < un; ++i)
            IDLong[i] = static_cast<int64_t>(i);
    }
    ParticleNumber = n;
    mCapacity = un;
    Allocated = true;
    RebuildPointers();
}

void PDataBlock_cls::ReleaseData()
{
    FreeArrays();
    ParticleNumber = -1;
}

long PDataBlock_cls::GetUsedMemoryKB() const
{
    if (ParticleNumber <= 0)
        return 0;
    long w = 1;
    if (Pos) w += 12;
    if (Vel) w += 12;
    if (Value1) w += 8;
    if (Radius) w += 8;
    if (HermiteC2) w += 4;
    if (HermiteC3) w += 4;
    if (ID) w += 4;
    if (IDLong) w += 8;
    return static_cast<long>(ParticleNumber * w / 1024);
}

PDataBlock_cls* PDataBlock_cls::GetPCLinkedBlock(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= Owner->SnapsInFile.size())
        return nullptr;
    return Owner->SnapsInFile[static_cast<size_t>(i)]->Block;
}

void PDataBlock_cls::LimitPNumBlock()
{
    const DataLoaderInfo_cls* info = Info();
    if (info && info->mPNumLimit != 0 && static_cast<int64_t>(info->mPNumLimit) < ParticleNumber)
        ParticleNumber = info->mPNumLimit;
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
    DataLoader_cls* loader = mspCDataLoaderLink;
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
    // Bytes per particle of the arrays Allocate makes for this block.
    long long w = 1;  // type
    if (ExternalFile == 0)
        w += 12 + (ArrayMode != 2 ? 12 : 0) + (ArrayMode == 1 ? 24 : 0);
    if (UseRadius)
        w += ArrayMode != 2 ? 8 : 4;
    if (UseValue1)
        w += ArrayMode != 2 ? 8 : 4;
    if (UseID)
        w += 4;
    if (UseIDLong)
        w += 8;
    if (UseColorRGBA)
        w += 4;
    const long long budget = msMemoryBudgetBytes.load(std::memory_order_relaxed);
    return n <= budget / w;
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
}

const DataLoaderInfo_cls* PDataBlock_cls::Info() const
{
    return mspCDataLoaderLink ? &mspCDataLoaderLink->GetInfo() : nullptr;
}
