// The component through which the program reaches the particle data: opens and clears
// the sequence and keeps the loaded snapshots within the memory budget.
#pragma once
#include "PDATA/PDataSequence.h"
#include <atomic>
#include <memory>

class PDataLoaderSettings_cls;

class PDataSeqCtrl_cls {
public:
    // freeMemoryMB: the free memory to size the budget from; negative asks the platform.
    explicit PDataSeqCtrl_cls(long freeMemoryMB = -1);

    // The budget for a free memory (MB); unknown (negative) free memory gives 4096 MB,
    // the budget for an ordinary machine, rather than 0.
    static int ComputeMemoryLimitMB(long freeMemoryMB);
    // Free memory in MB from the platform, -1 when unknown.
    static long QueryFreeMemoryMB();

    PDataSequence_cls* GetPCActiveFileSequence() { return mSequence.get(); }
    int OpenDataFile(const wxString& path, const PDataLoaderSettings_cls& loader, int frames);
    wxString GetStrActiveFileSequencePath() const { return mSequence->GetSourceName(); }
    int GetActiveFileSequenceLength() const { return mSequence->GetSeqLength(); }
    void ClearData(int sequence, int step, bool full);
    void CleanUpMemory(int current, int step);
    // Loaded blocks plus the released arrays the pool keeps for reuse and the trails.
    int CalcAndGetUsedTotalMemoryMB() const;
    // Bytes the Locus trails keep from the data (their per-snapshot copies of traced particles);
    // they share the budget with the blocks, which are released first to make room.
    static std::atomic<long long> msTrailBytes;
    // Whether trails may grow by the bytes without passing the budget.
    static bool TrailFitsBudget(long long bytes);
    // Grows whenever a series is opened or its data cleared: copies taken from the data (the
    // trails) are stale after a change.
    static std::atomic<unsigned> msDataGeneration;

    int UsedMemoryMB = 0;
    int MemoryLimitMB = 4096;

private:
    void SetPoolBudget(int loadedMB);
    // Room the blocks leave in the budget for arrays kept for reuse (see CleanUpMemory).
    int mPoolReserveMB = 0;
    // What the last CleanUpMemory pass started from; an idle pass with the same needs nothing.
    struct CleanUpKey {
        unsigned long long epoch = ~0ull;
        const PDataSequence_cls* sequence = nullptr;
        int current = 0, step = 0, limitMB = 0, reserveMB = 0;
        long long trailBytes = 0;
        size_t keptBytes = 0;
        bool operator==(const CleanUpKey& o) const
        {
            return epoch == o.epoch && sequence == o.sequence && current == o.current && step == o.step &&
                   limitMB == o.limitMB && reserveMB == o.reserveMB && trailBytes == o.trailBytes &&
                   keptBytes == o.keptBytes;
        }
    } mCLastCleanUp;
    std::unique_ptr<PDataSequence_cls> mSequence;
};
