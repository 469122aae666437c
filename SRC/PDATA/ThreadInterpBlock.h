// Pairing workers of the time interpolation: for one index range of the earlier of two blocks,
// the partner of each particle in the later block by ID (from the join of the sorted IDs, the
// staged ID search or the sorted cursor), written into the earlier block's interpolation job.
// Run by ThreadInterpolator_cls on the worker pool, one per range.
#pragma once
#include "PDATA/BasicDataPointers.h"
#include "PDATA/PairByID.h"

class ThreadInterpBlock_cls : public ThreadInterporateCommon_cls {
public:
    void SetParameters(int begin, int end, int countNext, int pairingMode, int searchLimit,
                       BasicDataPointers_cls* thisBlock, BasicDataPointers_cls* nextBlock, int32_t* partner);
    // The job; runs on a pool thread of the driver's team (tests may call it directly).
    void Entry();
    // Pairing mode 1: the joined partners when there are (entries already in place), else the
    // staged search.
    void InterpolateSearchingID();
    // Pairing modes 2 and 3: one cursor over the later block's ascending IDs.
    void InterpolateSearchingIDSorted();

    int mPairingMode = 0;
    int mSearchLimit = 0;
    BasicDataPointers_cls mThis;
    BasicDataPointers_cls mNext;
    int mBegin = 0, mEnd = 0;
    // Partners of the earlier block's particles: the join's answers on entry when it ran
    // (mJoined), the pairing's on return (an index, or -1 for none).
    int32_t* mpPartner = nullptr;
    bool mJoined = false;

private:
    // Partner of particle i in the later block by the staged ID search, -1 when none.
    int FindPartnerStaged(int i) const;
    // The same answer from the joined partners: the search limit's widest window applies, and
    // IDs the later block holds more than once go to the staged search.
    int JoinedPartner(int i) const;
    // Cache hints ahead of FindPartnerStaged(i) for later particles, once the ID map exists.
    void PrefetchStaged(int i) const;
    int64_t IdOf(int i) const;
};
