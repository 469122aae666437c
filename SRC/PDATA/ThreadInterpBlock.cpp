// Pairing workers of the time interpolation (see ThreadInterpBlock.h).
#include "PDATA/ThreadInterpBlock.h"

// Fills the partner slots of one index range of the earlier block, each with an index into the
// later block or -1. SetParameters comes first, then the driver sets the ID map and the joined
// flag, and Entry picks the pairing pass by mode. Workers share the partner array without locks
// because their ranges do not overlap.
void ThreadInterpBlock_cls::SetParameters(int begin, int end, int countNext, int pairingMode, int searchLimit,
                                          BasicDataPointers_cls* thisBlock, BasicDataPointers_cls* nextBlock,
                                          int32_t* partner)
{
    mBegin = begin;
    mEnd = end;
    mCount = countNext < 0 ? 0 : countNext;
    mPairingMode = pairingMode;
    mSearchLimit = searchLimit;
    mThis = thisBlock ? *thisBlock : BasicDataPointers_cls();
    mNext = nextBlock ? *nextBlock : BasicDataPointers_cls();
    mpID = mNext.ID;
    mpIDLong = mNext.IDLong;
    mpColorRGBA = mNext.ColorRGBA;
    mpPartner = partner;
}

void ThreadInterpBlock_cls::Entry()
{
    // Without a partner array there is nowhere to write; modes other than 1 to 3 leave the array
    // untouched.
    if (!mpPartner)
        return;
    if (mPairingMode == 1)
        InterpolateSearchingID();
    else if (mPairingMode == 2 || mPairingMode == 3)
        InterpolateSearchingIDSorted();
}

int64_t ThreadInterpBlock_cls::IdOf(int i) const
{
    // Callers check first that one of the two ID arrays exists.
    return mThis.IDLong ? mThis.IDLong[i] : static_cast<int64_t>(mThis.ID[i]);
}

int ThreadInterpBlock_cls::FindPartnerStaged(int i) const
{
    if (mThis.IDLong) {
        const int64_t id = mThis.IDLong[i];
        // The same index is tried first, as particles often keep their place; mCount is the later
        // block's count, which may be smaller than i.
        if (i < mCount && mNext.IDLong && mNext.IDLong[i] == id)
            return i;
        return SearchIDLongNearBy(i, id, mSearchLimit);
    }
    if (!mThis.ID)
        return -1;
    const int32_t id = mThis.ID[i];
    if (i < mCount && mNext.ID && mNext.ID[i] == id)
        return i;
    return SearchIDNearBy(i, id, mSearchLimit);
}

int ThreadInterpBlock_cls::JoinedPartner(int i) const
{
    const int j = mpPartner[i];
    // Tested first, so the marker is never taken for an index or for none.
    if (j == kPartnerAmbiguous)
        return FindPartnerStaged(i);
    if (j < 0)
        return -1;
    const int widest = StagedMaxHalfWidth(mSearchLimit);
    // The window is half open: with i = 1000 and widest = 100, j = 900 is kept and j = 1100 is
    // refused. A negative widest means no limit.
    if (widest >= 0 && (static_cast<long long>(j) < static_cast<long long>(i) - widest ||
                        static_cast<long long>(j) >= static_cast<long long>(i) + widest))
        return -1;
    return j;
}

void ThreadInterpBlock_cls::PrefetchStaged(int i) const
{
    // Slots 16 particles ahead, then the entry 8 ahead: the random reads of several particles
    // overlap instead of waiting one after the other.
    constexpr int kSlotAhead = 16, kEntryAhead = 8;
    const IDIndexMap_cls* map = mpIDMap ? mpIDMap->IfBuilt() : nullptr;
    if (!map || (!mThis.IDLong && !mThis.ID))
        return;
    if (i + kSlotAhead < mEnd)
        map->PrefetchSlot(IdOf(i + kSlotAhead));
    if (i + kEntryAhead < mEnd)
        map->PrefetchEntry(IdOf(i + kEntryAhead));
}

void ThreadInterpBlock_cls::InterpolateSearchingID()
{
    // Each entry is read before it is written, and only by this particle: in place is safe.
    if (mJoined) {
        for (int i = mBegin; i < mEnd; ++i)
            mpPartner[i] = JoinedPartner(i);
        return;
    }
    for (int i = mBegin; i < mEnd; ++i) {
        PrefetchStaged(i);
        mpPartner[i] = FindPartnerStaged(i);
    }
}

void ThreadInterpBlock_cls::InterpolateSearchingIDSorted()
{
    const bool ids = mThis.ID || mThis.IDLong;
    // A range that does not begin at 0 finds its own cursor start from its first ID, so it need
    // not wait for earlier ranges.
    int cursor = mBegin < mEnd && mBegin > 0 && ids ? SortedCursorStart(IdOf(mBegin)) : 0;
    for (int i = mBegin; i < mEnd; ++i) {
        if (mThis.IDLong)
            mpPartner[i] = SearchIDLongFrom(&cursor, mThis.IDLong[i]);
        else
            mpPartner[i] = mThis.ID ? SearchIDFrom(&cursor, mThis.ID[i]) : -1;
    }
}
