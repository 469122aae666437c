// The time-interpolation driver thread (see ThreadInterpolator.h).
#include "PDATA/ThreadInterpolator.h"
#include "PDATA/PeriodicBoundary.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UpdateBits.h"
#include "PDATA/ThreadInterpBlock.h"
#include "BASE/WorkerPool.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

std::atomic<ThreadInterpolator_cls*> GpCThreadInterpolate{nullptr};
std::atomic<bool> GbThreadInterpolateFinished{true};

namespace {
// The ID map of the staged search; only the one running driver uses it, and its memory stays
// for the next job (faulting fresh pages in costs more than the search itself).
IDIndexMap_cls sMapStorage;
}  // namespace

bool ThreadInterpolator_cls::Start(std::atomic<bool>* finished, PDataLoaderSettings_cls* loader, int count, int countNext,
                                   float dt, int interpolationType, int pairingMode, int searchLimit,
                                   BasicDataPointers_cls* thisBlock, BasicDataPointers_cls* nextBlock)
{
    auto* driver = new ThreadInterpolator_cls;
    ThreadInterpolator_cls* expected = nullptr;
    // The slot is claimed before anything else happens, so two requests can never both run.
    if (!GpCThreadInterpolate.compare_exchange_strong(expected, driver, std::memory_order_acq_rel)) {
        delete driver;
        return false;
    }
    GbThreadInterpolateFinished.store(false, std::memory_order_release);
    driver->SetParameters(finished, loader, count, countNext, dt, interpolationType, pairingMode, searchLimit,
                          thisBlock, nextBlock);
    driver->mSelfDelete = true;
    WorkerPool_cls::Post([driver] { driver->Entry(); });
    return true;
}

void ThreadInterpolator_cls::WaitFinished(int ms)
{
    // The driver runs in the worker pool, whose finished tasks wake this wait; it frees the slot
    // as its last step.
    WorkerPool_cls::WaitUntil([] { return GpCThreadInterpolate.load(std::memory_order_acquire) == nullptr; },
                              std::max(ms, 1) * 20);
}

void ThreadInterpolator_cls::SetParameters(std::atomic<bool>* finished, PDataLoaderSettings_cls* loader, int count,
                                           int countNext, float dt, int interpolationType, int pairingMode,
                                           int searchLimit, BasicDataPointers_cls* thisBlock,
                                           BasicDataPointers_cls* nextBlock)
{
    mpbFinished = finished;
    mpCLoader = loader;
    mpCPeriodic = PeriodicBoundary_cls::GetPCPeriodic();
    mCount = count < 0 ? 0 : count;
    mCountNext = countNext < 0 ? 0 : countNext;
    mDt = dt;
    mInterpolationType = interpolationType;
    mPairingMode = pairingMode;
    mSearchLimit = searchLimit;
    mpThis = thisBlock;
    mpNext = nextBlock;
}

int ThreadInterpolator_cls::CalcThreadNumber(int n)
{
    if (n <= 100000)
        return 1;
    if (n <= 300000)
        return 2;
    if (n <= 1000000)
        return 3;
    if (n <= 3000000)
        return 4;
    if (n <= 10000000)
        return 5;
    return 6;
}

void ThreadInterpolator_cls::CalcPInitPFin(int& begin, int& end, int count, int index, int workers)
{
    const int q = workers > 0 ? count / workers : count;
    begin = index * q;
    end = index == workers - 1 ? count : (index + 1) * q;
}

void ThreadInterpolator_cls::Entry()
{
    if (mDt == 0.0f)
        mInterpolationType = 2;
    const int W = CalcThreadNumber();
    std::vector<std::unique_ptr<ThreadInterpBlockBase_cls>> workers;
    std::unique_ptr<IDIndexMapLazy_cls> map;
    // The ID map and the workers allocate: a failure stops this job with a message, it never
    // leaves the thread.
    try {
        if ((mInterpolationType == 0 || mInterpolationType == 1) && mpThis && mpNext && mCount > 0) {
            if (mPairingMode == 1)
                map.reset(new IDIndexMapLazy_cls(mpNext->ID, mpThis->IDLong ? mpNext->IDLong : nullptr, mCountNext,
                                                 &sMapStorage));
            for (int j = 0; j < W; ++j) {
                ThreadInterpBlockBase_cls* w = mInterpolationType == 0
                                                   ? static_cast<ThreadInterpBlockBase_cls*>(new ThreadInterpBlockLinear_cls)
                                                   : new ThreadInterpBlockHermite_cls;
                int begin, end;
                CalcPInitPFin(begin, end, mCount, j, W);
                w->SetParameters(begin, end, mCountNext, mDt, mPairingMode, mSearchLimit, mpCPeriodic, mpThis, mpNext);
                w->mpIDMap = map.get();
                workers.emplace_back(w);
            }
            WorkerPool_cls::RunTeam(W, [&workers](int j) { workers[static_cast<size_t>(j)]->Entry(); });
            workers.clear();
        }
    } catch (const std::bad_alloc&) {
        workers.clear();
        PostMenuCommand(6057, 0, 0, "Interpolation stopped: not enough memory for the particle pairing.");
    }
    map.reset();
    // Release stores: a poller that sees either flag also sees every rate written above.
    if (mpbFinished)
        mpbFinished->store(true, std::memory_order_release);
    GbThreadInterpolateFinished.store(true, std::memory_order_release);
    PostMenuCommand(REQUEST_REFRESH_TL);
    std::printf("Thread Interpolate Finished\n");
    // Free the slot (only if it still names this driver), then go.
    ThreadInterpolator_cls* self = this;
    GpCThreadInterpolate.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    if (mSelfDelete)
        delete this;
}
