// Rate workers of the time interpolation: for one index range of the earlier of two blocks,
// position rates (linear) or cubic Hermite coefficients, radius and value1 rates toward the
// later block, pairing particles by index, by ID search or by sorted IDs, optionally across
// the periodic box. Run by ThreadInterpolator_cls on the worker pool, one per range.
#pragma once
#include <algorithm>
#include "PDATA/BasicDataPointers.h"
#include "PDATA/PairByID.h"

class PeriodicBoundary_cls;

// What the linear and Hermite workers share: parameters, thread handling and path choice.
class ThreadInterpBlockBase_cls : public ThreadInterporateCommon_cls {
public:
    virtual ~ThreadInterpBlockBase_cls();
    void SetParameters(int begin, int end, int countNext, float dt, int pairingMode, int searchLimit,
                       PeriodicBoundary_cls* box, BasicDataPointers_cls* thisBlock,
                       BasicDataPointers_cls* nextBlock);
    // The job; runs on a pool thread of the driver's team (tests may call it directly).
    virtual void Entry() = 0;

    int mPairingMode = 0;
    int mSearchLimit = 0;
    int mPeriodicType = 0;
    float mLx = 0, mLy = 0, mLz = 0;
    int mPeriodicEffect = 0;
    BasicDataPointers_cls mThis;
    BasicDataPointers_cls mNext;
    int mBegin = 0, mEnd = 0;
    float mDt = 1.0f;
    // Partners from the join of the sorted IDs (null: the staged search finds each one).
    const int32_t* mpPartner = nullptr;

protected:
    // Partner of particle i in the later block by the staged ID search, -1 when none.
    int FindPartnerStaged(int i) const;
    // The same answer from the joined partners: the search limit's widest window applies, and
    // IDs the later block holds more than once go to the staged search.
    int JoinedPartner(int i) const;
    void PrefetchJoined(int i) const;
    // Cache hints ahead of FindPartnerStaged(i) for later particles, once the ID map exists.
    void PrefetchStaged(int i) const;
    // Partner by the sorted cursor, -1 when none.
    int FindPartnerSorted(int i, int* cursor) const;
    int64_t IdOf(int i) const;
    // Radius and value1 rates of particle a toward b.
    void ScalarRates(int a, int b, float dt);
    // Index paths: radius and value1 rates over [begin, m) array by array.
    void ScalarRatesRange(int begin, int m, float dt);

    // The pairing loops shared by the linear and Hermite workers: each pair goes to the
    // worker's CoreChosen, each particle without a partner to its Unpaired (templates, so the
    // per-particle calls inline).
    template <class W>
    void PairByIndexPeriodic(W& worker)
    {
        const int m = std::max(mBegin, std::min(mCount, mEnd));
        for (int i = mBegin; i < m; ++i)
            worker.CoreChosen(i, i);
        worker.InterpolatePairlessParticles(m, mEnd);
    }
    template <class W>
    void PairBySearchingID(W& worker)
    {
        if (mpPartner) {
            for (int i = mBegin; i < mEnd; ++i) {
                PrefetchJoined(i);
                const int j = JoinedPartner(i);
                if (j >= 0)
                    worker.CoreChosen(i, j);
                else
                    worker.Unpaired(i);
            }
            return;
        }
        for (int i = mBegin; i < mEnd; ++i) {
            PrefetchStaged(i);
            const int j = FindPartnerStaged(i);
            if (j >= 0)
                worker.CoreChosen(i, j);
            else
                worker.Unpaired(i);
        }
    }
    template <class W>
    void PairBySortedID(W& worker)
    {
        int cursor = mBegin < mEnd && mBegin > 0 && (mThis.ID || mThis.IDLong) ? SortedCursorStart(IdOf(mBegin)) : 0;
        for (int i = mBegin; i < mEnd; ++i) {
            const int j = FindPartnerSorted(i, &cursor);
            if (j >= 0)
                worker.CoreChosen(i, j);
            else
                worker.Unpaired(i);
        }
    }
};

class ThreadInterpBlockLinear_cls : public ThreadInterpBlockBase_cls {
public:
    void Entry() override;
    void InterpolateDataLinear();
    void InterpolateDataLinearPeriodic();
    void InterpolateDataLinearSearchingID();
    void InterpolateDataLinearSearchingIDSorted();
    void InterpolatePairlessParticles(int begin, int end);
    void InterpolateDataLinearCore(int a, int b, float dt);
    void InterpolateDataLinearCorePeriodicXYEeffect0(int a, int b, float dt);
    void InterpolateDataLinearCorePeriodicXYEeffect1(int a, int b, float dt);
    void InterpolateDataLinearCorePeriodicXYZEeffect0(int a, int b, float dt);
    void InterpolateDataLinearCorePeriodicXYZEeffect1(int a, int b, float dt);

private:
    friend class ThreadInterpBlockBase_cls;
    void Unpaired(int i);
    // The core for the box's type and effect (a type outside 0-2 counts as no box, an
    // effect other than 1 as effect 0).
    void CoreChosen(int a, int b);
};

class ThreadInterpBlockHermite_cls : public ThreadInterpBlockBase_cls {
public:
    void Entry() override;
    void InterpolateHermite();
    void InterpolateHermitePeriodic();
    void InterpolateHermiteSearchingID();
    void InterpolateHermiteSearchingIDSorted();
    void InterpolatePairlessParticles(int begin, int end);
    void InterpolateHermiteCore(int a, int b, float dt);
    void InterpolateHermiteCorePeriodicXYEeffect0(int a, int b, float dt);
    void InterpolateHermiteCorePeriodicXYEeffect1(int a, int b, float dt);
    void InterpolateHermiteCorePeriodicXYZEeffect0(int a, int b, float dt);
    void InterpolateHermiteCorePeriodicXYZEeffect1(int a, int b, float dt);

private:
    friend class ThreadInterpBlockBase_cls;
    void Unpaired(int i);
    void CoreChosen(int a, int b);
    // One axis of the cubic with start x0 (possibly a periodic image of the stored one).
    void HermiteAxis(int a, int b, int k, float x0, float dt, float dt2);
};
