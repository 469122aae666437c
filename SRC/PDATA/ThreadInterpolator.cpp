// The time-interpolation driver thread (see ThreadInterpolator.h).
#include "PDATA/ThreadInterpolator.h"
#include "PDATA/PeriodicBoundary.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UpdateBits.h"
#include "PDATA/ThreadInterpBlock.h"
#include "PDATA/BlockInterpolation.h"
#include "PDATA/ParticleArrayPool.h"
#include "BASE/WorkerPool.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>
#include "BASE/MenuCommandId.h"

std::atomic<ThreadInterpolator_cls*> GpCThreadInterpolate{nullptr};
std::atomic<bool> GbThreadInterpolateFinished{true};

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
    int W = CalcThreadNumber();
    BlockInterpolation_cls* job = mpThis ? mpThis->Interp : nullptr;
    std::vector<std::unique_ptr<ThreadInterpBlock_cls>> workers;
    std::unique_ptr<IDIndexMapLazy_cls> map;
    SortedIDOrder_cls ownThis, ownNext;
    // The job holds no per-particle rates: the drawn snapshot evaluates the two blocks at its
    // time. Only pairing by ID leaves something behind, one partner per particle. The pairing
    // arrays and the workers allocate: a failure stops this job with a message, it never leaves
    // the thread.
    try {
        if ((mInterpolationType == 0 || mInterpolationType == 1) && mpThis && mpNext && mCount > 0 && job) {
            int periodicType = 0, periodicEffect = 0;
            float L[3] = {0, 0, 0};
            if (mpCPeriodic) {
                periodicType = mpCPeriodic->GetType();
                periodicEffect = mpCPeriodic->GetEffect();
                float v[3];
                for (int k = 0; k < 3; ++k) {
                    mpCPeriodic->GetBoundaryVector(v, k);
                    L[k] = v[k];
                }
            }
            job->Begin(mInterpolationType, mCount, mCountNext, mDt, periodicType, periodicEffect, L, *mpNext);
            if (mPairingMode >= 1 && mPairingMode <= 3) {
                int32_t* partner = job->AllocatePartners();
                bool joined = false;
                if (mPairingMode == 1) {
                    // One merge of both blocks' sorted IDs gives every partner; the blocks keep
                    // their orders, so the next job sorts only its later block. Only IDs that the
                    // later block holds more than once go through the staged search (and its
                    // map), whose windows decide between them.
                    const int64_t* ids64 = mpThis->IDLong;
                    const int32_t* ids32 = ids64 ? nullptr : mpThis->ID;
                    const int64_t* next64 = ids64 ? mpNext->IDLong : nullptr;
                    const int32_t* next32 = ids64 ? nullptr : mpNext->ID;
                    if ((ids64 || ids32) && (next64 || next32)) {
                        const int width = WorkerPool_cls::TeamWidth();
                        SortedIDOrder_cls* a = mpThis->SortedIDs ? mpThis->SortedIDs : &ownThis;
                        SortedIDOrder_cls* b = mpNext->SortedIDs ? mpNext->SortedIDs : &ownNext;
                        a->Build(ids32, ids64, mCount, width);
                        b->Build(next32, next64, mCountNext, width);
                        JoinSortedIDs(*a, *b, partner, width);
                        joined = true;
                        W = std::max(W, std::min(width, mCount / 100000 + 1));
                    }
                    map.reset(new IDIndexMapLazy_cls(mpNext->ID, mpThis->IDLong ? mpNext->IDLong : nullptr, mCountNext));
                }
                for (int j = 0; j < W; ++j) {
                    auto* w = new ThreadInterpBlock_cls;
                    int begin, end;
                    CalcPInitPFin(begin, end, mCount, j, W);
                    w->SetParameters(begin, end, mCountNext, mPairingMode, mSearchLimit, mpThis, mpNext, partner);
                    w->mpIDMap = map.get();
                    w->mJoined = joined;
                    workers.emplace_back(w);
                }
                WorkerPool_cls::RunTeam(W, [&workers](int j) { workers[static_cast<size_t>(j)]->Entry(); });
                workers.clear();
            }
            job->Publish();
        }
    } catch (const std::bad_alloc&) {
        workers.clear();
        if (job)
            job->Drop(false);
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Interpolation stopped: not enough memory for the particle pairing.");
    }
    map.reset();
    // Release stores: a poller that sees either flag also sees the job published above.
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
