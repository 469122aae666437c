// Locus filter: the traced list (index ranges or a region box, refined by a Lua expression) and
// the per-paint update of the locus snapshots, with their memory counted in the data's budget.
// Called by the view once per paint (MakeLocusStructure); drawing is in FilterLocusGL.cpp.
#include "FILTER/FilterTypes.h"
#include "BASE/ParserNumeric.h"
#include "FILTER/FilterLocusSelect.h"
#include "FILTER/FilterTypesGUI.h"
#include "LUA/LuaBase.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/PeriodicBoundary.h"
#include "SCENE/SceneObj.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
extern "C" {
#include <lua.h>
}

// ---- LocusSnap_cls ----

size_t LocusSnap_cls::GetBytes() const
{
    // A position entry takes 13 bytes, three floats and one validity byte; velocities add 12 and
    // the found places 4. A slot with 1000 particles thus counts 17000 bytes after
    // ConstructSnapPos and 25000 after ConstructSnapVel, which drops the found places. Buffers
    // count by segment.
    const size_t n = static_cast<size_t>(mLocusNum);
    size_t b = mpPos ? n * 13 : 0;
    if (mpV)
        b += n * 12;
    if (mpFound)
        b += n * 4;
    if (mVBOVertex)
        b += static_cast<size_t>(mSegmentNum) * 32;  // 24 of vertices, 8 of indices
    if (mVBOColor)
        b += static_cast<size_t>(mSegmentNum) * 32;
    return b;
}

// Moves the slot's own count and the shared total by the same amount. Callers pass GetBytes() less
// mCountedBytes, so a repeated call adds just the difference. Relaxed order is enough because the
// total is a plain sum that publishes no other data.
void LocusSnap_cls::AddBytes(long long delta)
{
    mCountedBytes += delta;
    PDataSeqCtrl_cls::msTrailBytes.fetch_add(delta, std::memory_order_relaxed);
}

// Expects an empty slot. Each entry starts as valid, and later steps only clear the flag; the
// positions hold no defined values until the caller fills them.
void LocusSnap_cls::AllocatePos(int n)
{
    wxASSERT_MSG(mLocusNum == 0, "mLocusNum == 0");
    mpPos.reset(new float[static_cast<size_t>(n) * 3]);
    mpValid.reset(new unsigned char[static_cast<size_t>(n)]);
    std::memset(mpValid.get(), 1, static_cast<size_t>(n));
    mLocusNum = n;
}

// Takes its size from mLocusNum, so AllocatePos must have run first.
void LocusSnap_cls::AllocateVel()
{
    wxASSERT_MSG(!mpV, "mpV == 0");
    mpV.reset(new float[static_cast<size_t>(mLocusNum) * 3]);
}

// The ID arrays stay the block's property; the slot borrows the pointers. A negative particle
// number counts as 0.
void LocusSnap_cls::SetSearchBlock(PDataBlock_cls* block)
{
    mpID = block->ID;
    mpIDLong = block->IDLong;
    mCount = static_cast<int>(std::max<int64_t>(0, block->ParticleNumber));
}

// The block's IDs looked up, built at the first miss (data in ID order never needs it). IDs
// that span at most a few times the particle count go into a direct table, ID minus the lowest
// ID to the lowest index holding it, in memory the filter keeps from slot to slot: one pass over
// the block and no fresh pages. Sparser IDs (or no kept memory) use a hash map of the IDs.
class LocusSnap_cls::IDLookup {
public:
    IDLookup(const int32_t* ids, const int64_t* idsLong, int n, std::vector<int32_t>* table)
        : mIds(ids), mIdsLong(idsLong), mN(n), mpTable(table), mMap(ids, idsLong, n)
    {
    }
    // Lowest index holding v; -1 when none; -2 when neither look-up could be built.
    int First(long long v)
    {
        // Building waits for the first look-up that needs it, so creating an IDLookup costs little
        // when Find's guess hits each time.
        if (mState == 0)
            Build();
        // Inside the table's range, an ID that no particle has still reads as -1, the value the
        // table was filled with.
        if (mState == 1)
            return v < mLow || v > mHigh ? -1 : (*mpTable)[static_cast<size_t>(v - mLow)];
        if (const IDIndexMap_cls* m = mMap.Get())
            return m->First(v);
        return -2;
    }

private:
    long long IdAt(int i) const { return mIdsLong ? mIdsLong[i] : static_cast<long long>(mIds[i]); }
    void Build()
    {
        // State 2 is set first, so each early return below leaves the look-up on the hash map;
        // state 1 is set only after the table is complete.
        mState = 2;
        if (!mpTable || mN <= 0)
            return;
        long long lo = IdAt(0), hi = lo;
        for (int i = 1; i < mN; ++i) {
            const long long v = IdAt(i);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        // The span taken unsigned: IDs far apart (even of opposite sign) cannot overflow it.
        const unsigned long long span = static_cast<unsigned long long>(hi) - static_cast<unsigned long long>(lo);
        if (span >= 4ULL * static_cast<unsigned long long>(mN) + 4096)
            return;
        try {
            // assign reuses the vector's existing capacity when that suffices. If memory runs out,
            // the map takes over instead of the error reaching the paint.
            mpTable->assign(static_cast<size_t>(span) + 1, -1);
        } catch (const std::bad_alloc&) {
            return;
        }
        int32_t* t = mpTable->data();
        for (int i = mN - 1; i >= 0; --i)  // the lowest index of an ID is written last
            t[IdAt(i) - lo] = i;
        mLow = lo;
        mHigh = hi;
        mState = 1;
    }
    const int32_t* mIds;
    const int64_t* mIdsLong;
    int mN;
    std::vector<int32_t>* mpTable;
    IDIndexMapLazy_cls mMap;
    int mState = 0;  // 0 not built, 1 table, 2 map
    long long mLow = 0, mHigh = -1;
};

// Turns a list entry into an index from 0 to n - 1, or -1 when no particle matches. With the first
// ID 100 and v = 105 the guess is index 5, accepted only if the ID stored there really is 105.
// When IDs are not searched or the block has none, v itself is the index.
int LocusSnap_cls::Find(long long v, bool searchID, int n, IDLookup& lookup) const
{
    int r = -1;
    if (searchID && (mpIDLong || mpID)) {
        // The guess from the first ID finds data in ID order at once; anything else is looked up.
        // (Taken unsigned: IDs far apart must not overflow the difference.)
        const long long first = mpIDLong ? mpIDLong[0] : mpID[0];
        const unsigned long long g = static_cast<unsigned long long>(v) - static_cast<unsigned long long>(first);
        const int guess = g < static_cast<unsigned long long>(n) ? static_cast<int>(g) : -1;
        if (guess >= 0 && (mpIDLong ? mpIDLong[guess] : static_cast<long long>(mpID[guess])) == v)
            return guess;
        // No 32-bit ID can equal such a value; leaving here also keeps the cast to int below from
        // changing it.
        if (!mpIDLong && (v < INT32_MIN || v > INT32_MAX))
            return -1;
        r = lookup.First(v);
        // With neither table nor map, the near-by search starts from the guess, or from 0 when the
        // guess fell outside the block.
        if (r == -2) {
            if (mpIDLong)
                r = SearchIDLongNearBy(guess < 0 ? 0 : guess, v, 0);
            else
                r = SearchIDNearBy(guess < 0 ? 0 : guess, static_cast<int>(v), 0);
        }
    } else {
        r = v >= 0 && v < n ? static_cast<int>(v) : -1;
    }
    return r >= 0 && r < n ? r : -1;
}

void LocusSnap_cls::ConstructSnapPos(PDataBlock_cls* block, const std::vector<long long>& list, bool searchID,
                                     std::vector<int32_t>* idTable)
{
    if (list.empty() || !block || !block->Pos)
        return;
    // The next time is provisional, one unit on, until ConstructSnapVel puts in the real one.
    // CalcGeometry divides by the difference of the two.
    mTime = block->Owner ? block->Owner->Time : 0.0;
    mTimeNext = mTime + 1;
    AllocatePos(static_cast<int>(list.size()));
    SetSearchBlock(block);
    const int n = mCount;
    // The found places are kept, with the block and its generation, so that ConstructSnapVel can
    // reuse them without searching again.
    mpFound.reset(new int[list.size()]);
    mpFoundBlock = block;
    mFoundGeneration = block->GetDataGeneration();
    IDLookup lookup(mpID, mpIDLong, n, idTable);
    for (size_t k = 0; k < list.size(); ++k) {
        const int i = n > 0 ? Find(list[k], searchID, n, lookup) : -1;
        mpFound[k] = i;
        float* to = &mpPos[k * 3];
        if (i >= 0) {
            std::memcpy(to, block->Pos[i], sizeof(float) * 3);
        } else {
            // A particle that is not in this block keeps its place in the arrays and is only
            // marked invalid. Entry k must mean the same particle in every slot, because trails
            // join the k-th entries of neighbouring slots.
            to[0] = to[1] = to[2] = 0;
            mpValid[k] = 0;
        }
    }
    AddBytes(static_cast<long long>(GetBytes()) - mCountedBytes);
}

void LocusSnap_cls::ConstructSnapVel(PDataBlock_cls* block, const std::vector<long long>& list, bool searchID,
                                     std::vector<int32_t>* idTable)
{
    // Positions come first: an empty slot has no entries for velocities to belong to. The list
    // must also still have the length the slot was filled with, which the test below enforces when
    // assertions are off.
    if (list.empty() || !block || mLocusNum == 0)
        return;
    wxASSERT_MSG(static_cast<int>(list.size()) == mLocusNum, "indexSize == mLocusNum");
    if (static_cast<int>(list.size()) != mLocusNum)
        return;
    // Step interpolation keeps no rates: the trail then has no interpolated head or tail.
    float (*vel)[3] = block->InterpolateType != 0 ? block->GetVelocities() : nullptr;
    // The last snapshot of a series has no successor, so there is no interval to interpolate over
    // and the slot stays without velocities.
    if (!vel || !block->Owner || !block->Owner->PNextSnap)
        return;
    mTimeNext = block->Owner->PNextSnap->Time;
    AllocateVel();
    // The places found for the positions hold while the block is the same one, unchanged.
    const bool found = mpFound && mpFoundBlock == block && mFoundGeneration == block->GetDataGeneration() &&
                       mpID == block->ID && mpIDLong == block->IDLong &&
                       mCount == static_cast<int>(std::max<int64_t>(0, block->ParticleNumber));
    SetSearchBlock(block);
    const int n = mCount;
    IDLookup lookup(mpID, mpIDLong, n, idTable);
    for (size_t k = 0; k < list.size(); ++k) {
        // When the places are still good, the look-up is not consulted and never built.
        const int i = found ? mpFound[k] : n > 0 ? Find(list[k], searchID, n, lookup) : -1;
        float* to = &mpV[k * 3];
        if (i >= 0) {
            std::memcpy(to, vel[i], sizeof(float) * 3);
        } else {
            to[0] = to[1] = to[2] = 0;
            mpValid[k] = 0;
        }
    }
    // The places have served their purpose. Freeing them before the count makes the net change 8
    // bytes per entry: 12 for the velocity less 4 for the place.
    mpFound.reset();
    mpFoundBlock = nullptr;
    AddBytes(static_cast<long long>(GetBytes()) - mCountedBytes);
}

// Marks particles that jumped across a periodic boundary between this slot and the next. The step
// d is projected on each box vector as a fraction of its length, and more than half a box counts
// as a jump. With a box 10 long in x, a move from 9.8 to 0.1 gives -0.97 and is cut, while 4 to 5
// gives 0.1 and stays. The flag is cleared on this slot, where the segment starts.
void LocusSnap_cls::CheckValidity(const LocusSnap_cls* next, const float b[3][3])
{
    // Without a matching next slot there is nothing to compare, yet the slot counts as checked, so
    // WalkTrail does not ask again.
    if (!next || next->mLocusNum != mLocusNum) {
        mbBoundaryChecked = true;
        return;
    }
    double bb[3];
    for (int j = 0; j < 3; ++j)
        bb[j] = double(b[j][0]) * b[j][0] + double(b[j][1]) * b[j][1] + double(b[j][2]) * b[j][2];
    for (int k = 0; k < mLocusNum; ++k) {
        const float* p = &mpPos[static_cast<size_t>(k) * 3];
        const float* q = &next->mpPos[static_cast<size_t>(k) * 3];
        const double d[3] = {double(q[0]) - p[0], double(q[1]) - p[1], double(q[2]) - p[2]};
        for (int j = 0; j < 3; ++j) {
            // A zero vector gives NaN, which fails both comparisons and cuts nothing.
            const double t = (d[0] * b[j][0] + d[1] * b[j][1] + d[2] * b[j][2]) / bb[j];
            if (t < -0.5 || t > 0.5)
                mpValid[static_cast<size_t>(k)] = 0;
        }
    }
    mbBoundaryChecked = true;
}

// ---- the traced list ----

void LocusRangeList(const wxString& text, int n, const int32_t* id, const int64_t* idLong, bool searchID,
                    std::vector<long long>& list, unsigned char* flags)
{
    // With flags, which must hold n bytes, the chosen indices are marked there and list is left
    // alone. Without them the entries are appended to list in the order of the text, and
    // overlapping blocks add a particle twice.
    if (flags)
        std::memset(flags, 0, static_cast<size_t>(std::max(0, n)));
    if (n <= 0)
        return;
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed == "all") {
        if (flags)
            std::memset(flags, 1, static_cast<size_t>(n));
        else
            for (int i = 0; i < n && static_cast<long long>(list.size()) < kLocusListMax; ++i)
                list.push_back(LocusEntryOf(i, id, idLong, searchID));
        return;
    }
    wxString rest = text;
    while (!rest.empty()) {
        const wxString block = ParserNumeric_cls::GetStringBlock(&rest);
        if (block.Strip(wxString::both).empty())
            continue;
        long long start = 0, end = 0, step = 1;
        if (!ParserNumeric_cls::GetStrIni(block).ToLongLong(&start))
            continue;
        const wxString fin = ParserNumeric_cls::GetStrFin(block);
        // A "-" stands for a missing end, so the block names a single index.
        if (fin == "-")
            end = start;
        else if (!fin.ToLongLong(&end))
            continue;
        // A missing, unreadable or non-positive step becomes 1; the walk must go forward to
        // finish.
        if (!ParserNumeric_cls::GetStrInc(block).ToLongLong(&step) || step < 1)
            step = 1;
        if (end < start || end < 0)
            continue;
        // Only indices of this block can name a particle: the walk stays inside it. Any of the
        // three numbers may be near the ends of the 64-bit range, so nothing here may overflow.
        end = std::min<long long>(end, n - 1);
        // A negative start is moved to the first step at or past 0, keeping the rhythm of the
        // walk. For start -5 and step 3, behind is 5 and over is 2, so the walk begins at 3 - 2 =
        // 1, just as -5, -2, 1 would.
        if (start < 0) {
            // The first index of the walk at or past 0, in unsigned arithmetic: -start fits there.
            const unsigned long long behind = 0ULL - static_cast<unsigned long long>(start);
            const unsigned long long over = behind % static_cast<unsigned long long>(step);
            if (over == 0)
                start = 0;
            else if (static_cast<unsigned long long>(step) - over > static_cast<unsigned long long>(end))
                continue;
            else
                start = step - static_cast<long long>(over);
        }
        // The remaining distance is compared before stepping, so p + step cannot overflow. From 0
        // to 9 by 4 the walk takes 0, 4 and 8; then 9 - 8 is less than 4 and p becomes 10, which
        // ends it.
        for (long long p = start; p <= end; p = end - p < step ? end + 1 : p + step) {
            if (flags) {
                flags[p] = 1;
            } else {
                if (static_cast<long long>(list.size()) >= kLocusListMax)
                    return;
                list.push_back(LocusEntryOf(static_cast<int>(p), id, idLong, searchID));
            }
        }
    }
}

int FilterLocus_cls::BlockCount(const PDataBlock_cls* block)
{
    // A block without positions counts as empty, and the result is limited to the range of an int,
    // which the index loops use.
    if (!block || !block->Pos)
        return 0;
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(0, block->ParticleNumber), INT32_MAX));
}

FilterLocus_cls::FilterLocus_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    // The slots are created once, empty, and reused; a slot's number is the index of the data
    // snapshot it holds.
    mpLocusSnap.reserve(kLocusSnapCount);
    for (int k = 0; k < kLocusSnapCount; ++k)
        mpLocusSnap.emplace_back(new LocusSnap_cls);
    Construct(13, new FilterLocusData_cls, new FilterLocusGUI_cls(this), pane);
}

FilterLocus_cls::~FilterLocus_cls()
{
    ClearLocusSnaps();
}

void FilterLocus_cls::ClearLocusSnaps()
{
    for (auto& s : mpLocusSnap)
        s->Release();
}

void FilterLocus_cls::AppendFlagged(PDataBlock_cls* block, const unsigned char* flags)
{
    // Entries come out in rising index order, one for each flagged particle, up to kLocusListMax.
    // searchID must be the setting later given to Find, which reads the entries as IDs or as
    // indices by it.
    const int n = BlockCount(block);
    const bool searchID = GetPCData()->mCLocusSearchIDNearBy.mValue;
    for (int i = 0; i < n && static_cast<long long>(mvIndexList.size()) < kLocusListMax; ++i)
        if (flags[i])
            mvIndexList.push_back(LocusEntryOf(i, block->ID, block->IDLong, searchID));
}

void FilterLocus_cls::MakeIndexListSimple(PDataBlock_cls* block)
{
    // Without an expression, the list can be made straight from the text with no flags array, so
    // the order of the text and its repeats survive.
    FilterLocusData_cls* d = GetPCData();
    LocusRangeList(d->mCLocusString.mStr, BlockCount(block), block->ID, block->IDLong,
                   d->mCLocusSearchIDNearBy.mValue, mvIndexList, nullptr);
}

void FilterLocus_cls::MakeIndexList(PDataBlock_cls* block)
{
    FilterLocusData_cls* d = GetPCData();
    // Every input of the list is compared, the list kind and the expression switch too: a change
    // of any of them takes effect at once.
    if (mbListBuilt && mListType == 0 && d->mCLocusString.mStr == mStrLocusString &&
        d->mCLocusSearchIDNearBy.mValue == mbSearchID && d->mCLocusExpression.mStr == mStrLocusExpression &&
        d->mCLocusUseExpression.mValue == mbUseExpression)
        return;
    mStrLocusString = d->mCLocusString.mStr;
    mbSearchID = d->mCLocusSearchIDNearBy.mValue;
    mStrLocusExpression = d->mCLocusExpression.mStr;
    mbUseExpression = d->mCLocusUseExpression.mValue;
    mListType = 0;
    mbListBuilt = true;
    // The slots were filled by the old list, entry by entry, so they are released together with
    // it. Resetting the region index and list kind makes a later switch to the region box rebuild
    // as well.
    mRegionIndex = -1;
    ClearLocusSnaps();
    mvIndexList.clear();
    if (!mbUseExpression) {
        MakeIndexListSimple(block);
        return;
    }
    const int n = BlockCount(block);
    std::vector<unsigned char> flags;
    // If the flags do not fit in memory the list stays empty, and it is not tried again until an
    // input or the data changes, since it already counts as built.
    try {
        flags.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return;
    }
    std::vector<long long> unused;
    // The text first sets the flags, the expression then works on them, and AppendFlagged turns
    // the result into entries.
    LocusRangeList(mStrLocusString, n, block->ID, block->IDLong, mbSearchID, unused, flags.data());
    MakeIndexListExpression(block, flags.data());
    AppendFlagged(block, flags.data());
}

// Produces the matrix that takes a world point into the region's own unscaled frame: the inverse
// pose, with each row divided by that axis's scale. The array is column by column, so col * 4 +
// row walks along a row, including the translation in column 3. With scale 2 in x, a point 4 along
// that axis comes out at 2.
void FilterLocus_cls::GetInvertMatrix(float* out, bool& rotated, double time)
{
    FilterLocusData_cls* d = GetPCData();
    double s[3] = {1, 1, 1}, r[3] = {0, 0, 0};
    SceneObj_cls::EvalGroup3(d->scaleGroup, time, -1.0, 0, s);
    SceneObj_cls::EvalGroup3(d->rotationGroup, time, -1.0, 0, r);
    rotated = !(r[0] == 0.0 && r[1] == 0.0 && r[2] == 0.0);
    d->currentPose.GetGLMatrixInvf(out);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            out[col * 4 + row] = static_cast<float>(out[col * 4 + row] / s[row]);
}

bool FilterLocus_cls::CheckMatrix(const float* m) const
{
    // The comparison is bit by bit, so the smallest change in the region's placement counts as a
    // new region.
    return std::memcmp(m, mRegionMatrix, sizeof(mRegionMatrix)) == 0;
}

void FilterLocus_cls::MakeIndexListFromRegion(PDataBlock_cls* block, int index, double time)
{
    FilterLocusData_cls* d = GetPCData();
    // The region picks its particles at one chosen snapshot. At the others the existing list is
    // kept, so the same particles are followed wherever they go.
    if (index != d->mCLocusRegionIndex.mValue)
        return;
    float m[16];
    bool rotated = false;
    GetInvertMatrix(m, rotated, time);
    if (mbListBuilt && mListType == 1 && index == mRegionIndex && d->mCLocusSearchIDNearBy.mValue == mbSearchID &&
        d->mCLocusExpression.mStr == mStrLocusExpression && d->mCLocusUseExpression.mValue == mbUseExpression &&
        CheckMatrix(m))
        return;
    mbSearchID = d->mCLocusSearchIDNearBy.mValue;
    mStrLocusExpression = d->mCLocusExpression.mStr;
    mbUseExpression = d->mCLocusUseExpression.mValue;
    std::memcpy(mRegionMatrix, m, sizeof(mRegionMatrix));
    mListType = 1;
    mbListBuilt = true;
    mStrLocusString.clear();
    // As in MakeIndexList, the slots belong to the old list and must go before the new one is
    // filled.
    ClearLocusSnaps();
    mvIndexList.clear();
    const int n = BlockCount(block);
    std::vector<unsigned char> flags;
    try {
        flags.assign(static_cast<size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (n > 0)
        CheckRegion(block, n, m, flags.data());  // on the worker pool (FilterLocusSelect.cpp)
    if (mbUseExpression)
        MakeIndexListExpression(block, flags.data());
    AppendFlagged(block, flags.data());
    mRegionIndex = index;
}

// ---- the per-paint update ----

void FilterLocus_cls::MakeLocusStructure(PDataBlock_cls* block, float offset, double time)
{
    if (!block || !block->Owner)
        return;
    FilterLocusData_cls* d = GetPCData();
    // The snapshot's index chooses the slot. The list is brought up to date before that slot is
    // touched, because rebuilding it releases all slots.
    const int k = block->Owner->Index;
    const unsigned generation = PDataSeqCtrl_cls::msDataGeneration.load(std::memory_order_acquire);
    if (generation != mDataGeneration) {
        // Another series or reloaded data: what the slots copied is stale, and so is the list.
        mDataGeneration = generation;
        ClearLocusSnaps();
        mbListBuilt = false;
    }
    if (d->mCLocusListType.mValue == 1)
        MakeIndexListFromRegion(block, k, time);
    else
        MakeIndexList(block);
    if (k < 0 || k >= kLocusSnapCount)
        return;  // no slot for it
    const bool searchID = d->mCLocusSearchIDNearBy.mValue;
    LocusSnap_cls* slot = mpLocusSnap[static_cast<size_t>(k)].get();
    if (!slot->HasData()) {
        // The budget is asked before anything is allocated. When it is used up the slot stays
        // empty, WalkTrail skips the gap, and the next paint of this snapshot tries again.
        if (!PDataSeqCtrl_cls::TrailFitsBudget(static_cast<long long>(LocusSnap_cls::BytesFor(mvIndexList.size(), false)))) {
            mStrWarning = "Locus: " + d->GetName() + ": memory budget reached, trail not extended";
        } else {
            mStrWarning.clear();
            slot->ConstructSnapPos(block, mvIndexList, searchID, &mvIDTable);
        }
    } else if (!slot->HasVelocity() && offset != 0) {
        // Velocities are added in a later call than the positions, and only when the view stands
        // between snapshots. They cost 12 bytes per entry, and without room for them the slot
        // keeps its positions alone.
        if (PDataSeqCtrl_cls::TrailFitsBudget(static_cast<long long>(mvIndexList.size()) * 12))
            slot->ConstructSnapVel(block, mvIndexList, searchID, &mvIDTable);
    }
    if (d->mCLocusAutoRelease.mValue) {
        // Only the slots from k - L to k are kept: at k = 20 with length 5, those are 15 to 20.
        // Slots ahead of k go too, as after stepping back in time.
        const int L = d->mCLocusLength.mValue;
        for (int i = 0; i < kLocusSnapCount; ++i)
            if ((i < k - L || i > k) && mpLocusSnap[static_cast<size_t>(i)]->HasData())
                mpLocusSnap[static_cast<size_t>(i)]->Release();
    }
}

void FilterLocus_cls::GetBoundaryVectors(float b[3][3]) const
{
    // Without a periodic boundary the vectors stay zero, which CheckValidity reads as no cut.
    for (int j = 0; j < 3; ++j)
        b[j][0] = b[j][1] = b[j][2] = 0;
    if (PeriodicBoundary_cls* p = PeriodicBoundary_cls::GetPCPeriodic())
        for (int j = 0; j < 3; ++j)
            p->GetBoundaryVector(b[j], j);
}

FilterLocus_cls::Geometry FilterLocus_cls::CalcGeometry(int index, float offset)
{
    Geometry g;
    const int L = GetPCData()->mCLocusLength.mValue;
    LocusSnap_cls* now = GetSnap(index);
    if (offset != 0 && now && now->HasData() && now->mTimeNext != now->mTime)
        g.x = static_cast<float>(offset / (now->mTimeNext - now->mTime));
    mColorIndexMin = static_cast<float>(index - L) + g.x;
    mColorIndexMax = static_cast<float>(index) + g.x;
    g.start = index - L;
    g.interpolateTail = g.start >= 1;
    if (g.start < 1)
        g.start = 1;
    return g;
}

// Hands out the trail's pieces from oldest to newest. With index 8, length 3 and x = 0.25, start
// is 5: a tail from 4.25 to 5, segments 5 to 6, 6 to 7 and 7 to 8, then a head from 8 to 8.25.
void FilterLocus_cls::WalkTrail(int index, float offset, const Geometry& g,
                                const std::function<void(const TrailPiece&)>& piece)
{
    const bool check = GetPCData()->mCLocusCheckBoundary.mValue;
    float boundary[3][3];
    if (check)
        GetBoundaryVectors(boundary);
    for (int j = g.start; j <= index; ++j) {
        LocusSnap_cls* prev = GetSnap(j - 1);
        LocusSnap_cls* cur = GetSnap(j);
        // A segment needs data at both ends; a slot that was never filled or was released leaves a
        // gap.
        if (!prev || !cur || !prev->HasData() || !cur->HasData())
            continue;
        if (g.interpolateTail && g.x != 0 && j == g.start) {
            piece({TrailPiece::Tail, prev, cur, static_cast<float>(j - 1) + g.x, static_cast<float>(j)});
        } else {
            // The boundary test runs here, on first use, because it needs the positions of both
            // slots; the flag spares later walks from repeating it.
            if (check && !prev->mbBoundaryChecked)
                prev->CheckValidity(cur, boundary);
            piece({TrailPiece::Segment, prev, cur, static_cast<float>(j - 1), static_cast<float>(j)});
        }
    }
    LocusSnap_cls* now = GetSnap(index);
    if (offset != 0 && now && now->HasData())
        piece({TrailPiece::Head, now, nullptr, static_cast<float>(index), static_cast<float>(index) + g.x});
}

float FilterLocus_cls::CalcNormalColorIndex(float s) const
{
    // Maps a position on the trail to the colour scale, 0 at mColorIndexMin and 1 at the head,
    // using the range from the last CalcGeometry.
    return (s - mColorIndexMin) / (mColorIndexMax - mColorIndexMin);
}

void FilterLocus_cls::ColorAt(float s, float* out) const
{
    const FilterLocusData_cls* d = static_cast<const FilterLocusData_cls*>(mpCData);
    // Light grey, opaque, stands in when there is no colour curve. The line's alpha multiplies
    // whichever alpha results.
    out[0] = out[1] = out[2] = 0.8f;
    out[3] = 1;
    if (ColorCurve_cls* c = d->GetColorCurve())
        c->GetColor4fNormal(out, CalcNormalColorIndex(s));
    out[3] *= d->mCMaterial.mCAlphaLine.mValue;
}
