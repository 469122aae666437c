// The particle arrays of one snapshot: storage, allocation, resizing, memory estimate and
// bit reduction. Owned by PDataSnap_cls; loaded and filled by the reader side (DATAIO)
// through PDataReaderLink_cls.
#pragma once
#include "PDATA/ParticleRecords.h"
#include "PDATA/PairByID.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <wx/string.h>

class PDataSnap_cls;
class BlockInterpolation_cls;
class PDataLoaderSettings_cls;
class LuaBlockEditor_cls;
class PDataReaderLink_cls;

// The arrays (Pos ... ColorRGBA), the count and the arrays' flags are the base's (the records the
// scripts edit); Pointers is the arrays' record for the workers.
class PDataBlock_cls : public BlockRecords_cls {
public:
    explicit PDataBlock_cls(PDataSnap_cls* owner);
    ~PDataBlock_cls();
    PDataBlock_cls(const PDataBlock_cls&) = delete;
    PDataBlock_cls& operator=(const PDataBlock_cls&) = delete;

    // ---- Class-wide links: the loader's settings filled by Main_cls::LinkStatics and dropped by
    // Main_cls::LinkedDelete; the reader side installed by the data loader, for the process.
    // The one data loader of the program, through which blocks reach the layout copy.
    static PDataLoaderSettings_cls* mspCDataLoaderLink;
    // The reader side; the data model calls no reader itself.
    static PDataReaderLink_cls* mspCReaderLink;

    PDataSnap_cls* Owner;
    BasicDataPointers_cls* Pointers = nullptr;
    int64_t ParticleNumberOriginal = -1;
    bool Allocated = false;
    int32_t InterpolateType = 1;
    int32_t ArrayMode = 1;
    int32_t ExternalFile = 0;
    int32_t VariableNumber = 0;
    int32_t SearchLimit = 0;
    // Whether the loaded data gives velocities or types (the layout or a post-process script);
    // without types the drawn snapshot holds the all-0 types itself.
    bool UseVelocity = true;
    bool UseType = true;
    // The count an ASCII header gives (-1: it gives none), kept from the header reading for the
    // reader thread: that thread reads the text once, counts its lines and allocates.
    int64_t AsciiHeaderNumber = -1;

    // The load generation of the arrays: new (unique in the program) whenever they are made,
    // resized, released or filled by a reader. The drawn snapshot and what is cached for it
    // compare this, never the block's address: a series loaded again reuses its block objects,
    // and the pool may hand the released arrays' memory to them again. Any thread.
    uint64_t GetDataGeneration() const { return mDataGeneration.load(std::memory_order_acquire); }
    const std::atomic<uint64_t>& DataGeneration() const { return mDataGeneration; }
    void NewDataGeneration();

    // The arrays that loading fills and drawing reads (see UseVelocity and the Use flags).
    // With fillLater the arrays' first values (0 velocities and types, opaque colours) are left
    // to FillPendingDefaults, which the reader thread runs before it reads the body: the page
    // faults of a large fresh block are then not paid on the GUI thread.
    void Allocate(int64_t n, bool fillLater = false);
    void FillPendingDefaults();
    // Adds the arrays that self-describing files may fill besides positions: velocities (0
    // where the file gives none), accelerations and jerks (HermiteC2, HermiteC3), radius and
    // value1 rates (the Hermite arrays in cubic mode only; nothing without interpolation); a
    // no-op for arrays already there. Only while no reader uses the block.
    void AllocateDerivativeArrays();
    // The velocities as their readers see them (colour curves, scripts, the exporter, the
    // information panel): once a linear block has been interpolated, the position rates toward
    // the next block, written into Vel (made when the file gave none) at the first request;
    // otherwise Vel as loaded. Any thread.
    float (*GetVelocities() const)[3];
    // The interpolation toward the next block (set up by the driver).
    BlockInterpolation_cls& Interpolation() { return *mpInterp; }
    const BlockInterpolation_cls& Interpolation() const { return *mpInterp; }
    void ReAllocate(int64_t n);
    // Frees the arrays; waits first while the next frame's preparation still reads them.
    void ReleaseData();
    // The next frame's preparation marks the blocks it reads on its worker (GUI thread at the
    // job's start, the worker at its end), so that no release frees arrays under it.
    void BeginWorkerRead() { mWorkerReads.fetch_add(1, std::memory_order_relaxed); }
    void EndWorkerRead() { mWorkerReads.fetch_sub(1, std::memory_order_release); }
    bool IsWorkerReading() const { return mWorkerReads.load(std::memory_order_acquire) != 0; }
    // Bytes of the arrays held, in KB; any thread (a reader may be allocating meanwhile).
    long GetUsedMemoryKB() const;
    PDataBlock_cls* GetPCLinkedBlock(int i);
    void LimitPNumBlock();
    static void MakeBitMask(unsigned char* mask, int bits);
    void ModifyBit();
    // The same with the reduction settings given (the reader passes its own copies).
    void ModifyBit(unsigned on, int bitsXYZ, int bitsVel, int bitsRadius, int bitsValue1);
    // Whether n particles with this block's arrays fit the memory budget; counts that no file
    // size bounds (a script's request, a header over records of 0 bytes) are checked here.
    bool FitsMemoryBudget(int64_t n) const;
    // What the loader's data-making script functions edit blocks with (resizing, the budget,
    // the generators), handed to them with the block.
    static const LuaBlockEditor_cls& GetScriptEditor();
    // The budget in bytes, set by the sequence controller.
    static std::atomic<long long> msMemoryBudgetBytes;
    void Special_Copy(const PDataBlock_cls* source);

    // Built-in generators (PDataBlockGenerate.cpp), called by loader scripts: each replaces the
    // block's arrays with n synthetic particles and answers true on failure.
    // 01: random points in a ball of radius p1, seeded by the snapshot index.
    bool UserDefinedFunction01(int64_t n, float p1, float p2, float p3, float p4, float p5, float p6);
    // 02: points of an iterated trigonometric map started at (p1, p2, p3) with factors p4..p6.
    bool UserDefinedFunction02(int64_t n, float p1, float p2, float p3, float p4, float p5, float p6);
    // 03: does nothing.
    bool UserDefinedFunction03(int64_t n, float p1, float p2, float p3, float p4, float p5, float p6);

    // The reader link, or a stand-in that reads nothing, when no loader has installed one.
    static PDataReaderLink_cls& ReaderLink();

    // Loading (GUI thread), done by the reader side: header, array choice, allocation and
    // the start of a reader. False when the header could not be read; the reason has been
    // shown and the snapshot is marked as having no usable file (HeaderFailed).
    bool LoadData(wxString path);
    bool HeaderFailed(const wxString& message);
    // Starts the one interpolation driver toward next (this block when there is no next);
    // false when nothing was started (another driver runs, next holds no arrays, or this
    // block has no particles).
    bool InterpolateData(PDataBlock_cls* next);

private:
    // The IDs in ascending order with their indices, kept from the first pairing by ID that
    // uses this block until its arrays change.
    std::unique_ptr<SortedIDOrder_cls> mpSortedIDs;
    std::unique_ptr<BlockInterpolation_cls> mpInterp;
    mutable std::mutex mVelocityMutex;  // writing the rate velocities
    // Elements each array was allocated for (ParticleNumber may be limited below it).
    size_t mCapacity = 0;
    bool mbDefaultsPending = false;  // set by Allocate(n, true) until FillPendingDefaults
    // GetUsedMemoryKB's answer, kept up to date as arrays come and go: the memory policy asks
    // for it on the GUI thread while a reader thread allocates an ASCII block.
    std::atomic<long> mUsedKB{0};
    std::atomic<uint64_t> mDataGeneration{0};
    std::atomic<int> mWorkerReads{0};
    void UpdateUsedMemory();
    void FreeArrays();
    void RebuildPointers();
};
