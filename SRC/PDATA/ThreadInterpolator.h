// The time-interpolation driver: one pool task per pair of loaded blocks that sets up the earlier
// block's interpolation toward the later one (pairing by ID over up to six workers, a team on
// the worker pool) and reports completion to the snapshot, to the global waiters and to the
// main window. At most one runs in the program.
#pragma once
#include "PDATA/BasicDataPointers.h"
#include <atomic>

class PDataLoaderSettings_cls;
class PeriodicBoundary_cls;
class ThreadInterpolator_cls;

// The running driver (null when none) and whether the last started one has finished.
extern std::atomic<ThreadInterpolator_cls*> GpCThreadInterpolate;
extern std::atomic<bool> GbThreadInterpolateFinished;

class ThreadInterpolator_cls {
public:
    ThreadInterpolator_cls() = default;
    ThreadInterpolator_cls(const ThreadInterpolator_cls&) = delete;
    ThreadInterpolator_cls& operator=(const ThreadInterpolator_cls&) = delete;

    // Claims the one driver slot and runs a new driver on the worker pool. False (nothing started) while
    // another driver holds the slot. The finished flag is set to true when the job is done.
    static bool Start(std::atomic<bool>* finished, PDataLoaderSettings_cls* loader, int count, int countNext, float dt,
                      int interpolationType, int pairingMode, int searchLimit, BasicDataPointers_cls* thisBlock,
                      BasicDataPointers_cls* nextBlock);
    // Waits until no driver holds the slot (woken when the driver's task ends; ms scales only a
    // backstop interval); a no-op when none does.
    static void WaitFinished(int ms);

    void SetParameters(std::atomic<bool>* finished, PDataLoaderSettings_cls* loader, int count, int countNext, float dt,
                       int interpolationType, int pairingMode, int searchLimit, BasicDataPointers_cls* thisBlock,
                       BasicDataPointers_cls* nextBlock);
    // The job; the object deletes itself at its end when it was started by Start.
    void Entry();
    int CalcThreadNumber() const { return CalcThreadNumber(mCount); }
    static int CalcThreadNumber(int n);
    static void CalcPInitPFin(int& begin, int& end, int count, int index, int workers);

    std::atomic<bool>* mpbFinished = nullptr;
    PDataLoaderSettings_cls* mpCLoader = nullptr;
    PeriodicBoundary_cls* mpCPeriodic = nullptr;
    int mInterpolationType = 2;
    int mPairingMode = 0;
    int mSearchLimit = 0;
    BasicDataPointers_cls* mpThis = nullptr;
    BasicDataPointers_cls* mpNext = nullptr;
    int mCount = 0;
    int mCountNext = 0;
    float mDt = 1.0f;

private:
    bool mSelfDelete = false;
};
