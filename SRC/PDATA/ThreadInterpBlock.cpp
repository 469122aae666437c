// Linear and Hermite rate workers (see ThreadInterpBlock.h).
#include "PDATA/ThreadInterpBlock.h"
#include "PDATA/PeriodicBoundary.h"
#include <algorithm>

// ---- shared ----

ThreadInterpBlockBase_cls::~ThreadInterpBlockBase_cls() = default;

void ThreadInterpBlockBase_cls::SetParameters(int begin, int end, int countNext, float dt, int pairingMode,
                                              int searchLimit, PeriodicBoundary_cls* box,
                                              BasicDataPointers_cls* thisBlock, BasicDataPointers_cls* nextBlock)
{
    mBegin = begin;
    mEnd = end;
    mCount = countNext < 0 ? 0 : countNext;
    mDt = dt;
    mPairingMode = pairingMode;
    mSearchLimit = searchLimit;
    if (box) {
        mPeriodicType = box->GetType();
        mPeriodicEffect = box->GetEffect();
        float v[3];
        box->GetBoundaryVector(v, 0);
        mLx = v[0];
        box->GetBoundaryVector(v, 1);
        mLy = v[1];
        box->GetBoundaryVector(v, 2);
        mLz = v[2];
    } else {
        mPeriodicType = 0;
        mPeriodicEffect = 0;
    }
    mThis = thisBlock ? *thisBlock : BasicDataPointers_cls();
    mNext = nextBlock ? *nextBlock : BasicDataPointers_cls();
    mpID = mNext.ID;
    mpIDLong = mNext.IDLong;
    mpColorRGBA = mNext.ColorRGBA;
}

int64_t ThreadInterpBlockBase_cls::IdOf(int i) const
{
    return mThis.IDLong ? mThis.IDLong[i] : static_cast<int64_t>(mThis.ID[i]);
}

int ThreadInterpBlockBase_cls::FindPartnerStaged(int i) const
{
    if (mThis.IDLong) {
        const int64_t id = mThis.IDLong[i];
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

void ThreadInterpBlockBase_cls::PrefetchStaged(int i) const
{
    // Slots 16 particles ahead, then the entry and the partner's data 8 ahead: the random
    // reads of several particles overlap instead of waiting one after the other.
    constexpr int kSlotAhead = 16, kEntryAhead = 8;
    const IDIndexMap_cls* map = mpIDMap ? mpIDMap->IfBuilt() : nullptr;
    if (!map || (!mThis.IDLong && !mThis.ID))
        return;
    if (i + kSlotAhead < mEnd)
        map->PrefetchSlot(IdOf(i + kSlotAhead));
    if (i + kEntryAhead >= mEnd)
        return;
    const int j = map->PrefetchEntry(IdOf(i + kEntryAhead));
    if (j < 0 || j >= mCount)
        return;
    const size_t u = static_cast<size_t>(j);
    if (mNext.Pos)
        __builtin_prefetch(&mNext.Pos[u]);
    if (mNext.Vel)
        __builtin_prefetch(&mNext.Vel[u]);
    if (mNext.Radius)
        __builtin_prefetch(&mNext.Radius[u]);
    if (mNext.Value1)
        __builtin_prefetch(&mNext.Value1[u]);
}

int ThreadInterpBlockBase_cls::FindPartnerSorted(int i, int* cursor) const
{
    if (mThis.IDLong)
        return SearchIDLongFrom(cursor, mThis.IDLong[i]);
    if (!mThis.ID)
        return -1;
    return SearchIDFrom(cursor, mThis.ID[i]);
}

void ThreadInterpBlockBase_cls::ScalarRates(int a, int b, float dt)
{
    if (mThis.Radius && mThis.RadiusRate && mNext.Radius)
        mThis.RadiusRate[a] = (mNext.Radius[b] - mThis.Radius[a]) / dt;
    if (mThis.Value1 && mThis.Value1Rate && mNext.Value1)
        mThis.Value1Rate[a] = (mNext.Value1[b] - mThis.Value1[a]) / dt;
}

void ThreadInterpBlockBase_cls::ScalarRatesRange(int begin, int m, float dt)
{
    if (mThis.Radius && mThis.RadiusRate && mNext.Radius) {
        const float* r0 = mThis.Radius;
        const float* r1 = mNext.Radius;
        float* out = mThis.RadiusRate;
        for (int i = begin; i < m; ++i)
            out[i] = (r1[i] - r0[i]) / dt;
    }
    if (mThis.Value1 && mThis.Value1Rate && mNext.Value1) {
        const float* v0 = mThis.Value1;
        const float* v1 = mNext.Value1;
        float* out = mThis.Value1Rate;
        for (int i = begin; i < m; ++i)
            out[i] = (v1[i] - v0[i]) / dt;
    }
}


// ---- linear ----

void ThreadInterpBlockLinear_cls::Entry()
{
    switch (mPairingMode) {
    case 0:
        if (mPeriodicType != 0)
            InterpolateDataLinearPeriodic();
        else
            InterpolateDataLinear();
        break;
    case 1:
        InterpolateDataLinearSearchingID();
        break;
    case 2:
    case 3:
        InterpolateDataLinearSearchingIDSorted();
        break;
    default:
        break;
    }
}

void ThreadInterpBlockLinear_cls::InterpolateDataLinear()
{
    const int m = std::max(mBegin, std::min(mCount, mEnd));
    const float dt = mDt;
    ScalarRatesRange(mBegin, m, dt);
    if (mThis.Vel && mThis.Pos && mNext.Pos) {
        const float* p0 = &mThis.Pos[0][0];
        const float* p1 = &mNext.Pos[0][0];
        float* v = &mThis.Vel[0][0];
        for (long long j = 3LL * mBegin; j < 3LL * m; ++j)
            v[j] = (p1[j] - p0[j]) / dt;
    }
    InterpolatePairlessParticles(m, mEnd);
}

void ThreadInterpBlockLinear_cls::InterpolateDataLinearPeriodic()
{
    PairByIndexPeriodic(*this);
}

void ThreadInterpBlockLinear_cls::InterpolateDataLinearSearchingID()
{
    PairBySearchingID(*this);
}

void ThreadInterpBlockLinear_cls::InterpolateDataLinearSearchingIDSorted()
{
    PairBySortedID(*this);
}

void ThreadInterpBlockLinear_cls::InterpolatePairlessParticles(int begin, int end)
{
    for (int i = begin; i < end; ++i)
        Unpaired(i);
}

void ThreadInterpBlockLinear_cls::Unpaired(int i)
{
    if (mThis.Vel)
        mThis.Vel[i][0] = mThis.Vel[i][1] = mThis.Vel[i][2] = 0.0f;
    if (mThis.RadiusRate)
        mThis.RadiusRate[i] = 0.0f;
    if (mThis.Value1Rate)
        mThis.Value1Rate[i] = 0.0f;
}

void ThreadInterpBlockLinear_cls::CoreChosen(int a, int b)
{
    const bool effect1 = mPeriodicEffect == 1;
    switch (mPeriodicType) {
    case 1:
        effect1 ? InterpolateDataLinearCorePeriodicXYEeffect1(a, b, mDt)
                : InterpolateDataLinearCorePeriodicXYEeffect0(a, b, mDt);
        break;
    case 2:
        effect1 ? InterpolateDataLinearCorePeriodicXYZEeffect1(a, b, mDt)
                : InterpolateDataLinearCorePeriodicXYZEeffect0(a, b, mDt);
        break;
    default:
        InterpolateDataLinearCore(a, b, mDt);
        break;
    }
}

namespace {
// One linear axis: plain, shortest image (effect 0) or no motion across the box (effect 1).
inline float LinearAxis(float x0, float x1, float L, int rule, float dt)
{
    float d = x1 - x0;
    if (rule == 1)
        d = Periodic::WrapDisplacement(d, L);
    else if (rule == 2 && Periodic::IsJump(d, L))
        return 0.0f;
    return d / dt;
}
}  // namespace

#define P3_LINEAR_CORE(NAME, RULE, AXES)                                                        \
    void ThreadInterpBlockLinear_cls::NAME(int a, int b, float dt)                              \
    {                                                                                           \
        if (mThis.Vel && mThis.Pos && mNext.Pos) {                                              \
            const float L[3] = {mLx, mLy, mLz};                                                 \
            for (int k = 0; k < 3; ++k)                                                         \
                mThis.Vel[a][k] = LinearAxis(mThis.Pos[a][k], mNext.Pos[b][k], L[k],            \
                                             k < (AXES) ? (RULE) : 0, dt);                      \
        }                                                                                       \
        ScalarRates(a, b, dt);                                                                  \
    }

P3_LINEAR_CORE(InterpolateDataLinearCore, 0, 0)
P3_LINEAR_CORE(InterpolateDataLinearCorePeriodicXYEeffect0, 1, 2)
P3_LINEAR_CORE(InterpolateDataLinearCorePeriodicXYEeffect1, 2, 2)
P3_LINEAR_CORE(InterpolateDataLinearCorePeriodicXYZEeffect0, 1, 3)
P3_LINEAR_CORE(InterpolateDataLinearCorePeriodicXYZEeffect1, 2, 3)
#undef P3_LINEAR_CORE

// ---- Hermite ----

void ThreadInterpBlockHermite_cls::Entry()
{
    switch (mPairingMode) {
    case 0:
        if (mPeriodicType != 0)
            InterpolateHermitePeriodic();
        else
            InterpolateHermite();
        break;
    case 1:
        InterpolateHermiteSearchingID();
        break;
    case 2:
    case 3:
        InterpolateHermiteSearchingIDSorted();
        break;
    default:
        break;
    }
}

void ThreadInterpBlockHermite_cls::InterpolateHermite()
{
    const int m = std::max(mBegin, std::min(mCount, mEnd));
    const float dt = mDt;
    const float dt2 = dt * dt;
    ScalarRatesRange(mBegin, m, dt);
    if (mThis.Pos && mThis.Vel && mThis.HermiteC2 && mThis.HermiteC3 && mNext.Pos) {
        const float* x0 = &mThis.Pos[0][0];
        const float* x1 = &mNext.Pos[0][0];
        const float* s0 = &mThis.Vel[0][0];
        const float* s1n = mNext.Vel ? &mNext.Vel[0][0] : nullptr;
        float* c2 = &mThis.HermiteC2[0][0];
        float* c3 = &mThis.HermiteC3[0][0];
        if (s1n) {
            for (long long j = 3LL * mBegin; j < 3LL * m; ++j) {
                c2[j] = (3.0f * x1[j] - 3.0f * x0[j]) / dt2 - (2.0f * s0[j] + s1n[j]) / dt;
                c3[j] = (2.0f * x0[j] - 2.0f * x1[j]) / dt2 / dt + (s0[j] + s1n[j]) / dt2;
            }
        } else {
            for (long long j = 3LL * mBegin; j < 3LL * m; ++j) {
                c2[j] = (3.0f * x1[j] - 3.0f * x0[j]) / dt2 - (2.0f * s0[j]) / dt;
                c3[j] = (2.0f * x0[j] - 2.0f * x1[j]) / dt2 / dt + s0[j] / dt2;
            }
        }
    }
    InterpolatePairlessParticles(m, mEnd);
}

void ThreadInterpBlockHermite_cls::InterpolateHermitePeriodic()
{
    PairByIndexPeriodic(*this);
}

void ThreadInterpBlockHermite_cls::InterpolateHermiteSearchingID()
{
    PairBySearchingID(*this);
}

void ThreadInterpBlockHermite_cls::InterpolateHermiteSearchingIDSorted()
{
    PairBySortedID(*this);
}

void ThreadInterpBlockHermite_cls::InterpolatePairlessParticles(int begin, int end)
{
    // Pairless: keeps its own velocity and moves on a straight line.
    for (int i = begin; i < end; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (mThis.HermiteC2)
                mThis.HermiteC2[i][k] = 0.0f;
            if (mThis.HermiteC3)
                mThis.HermiteC3[i][k] = 0.0f;
        }
        if (mThis.RadiusRate)
            mThis.RadiusRate[i] = 0.0f;
        if (mThis.Value1Rate)
            mThis.Value1Rate[i] = 0.0f;
    }
}

void ThreadInterpBlockHermite_cls::Unpaired(int i)
{
    // Unpaired (its ID is gone): stands still.
    if (mThis.Vel)
        mThis.Vel[i][0] = mThis.Vel[i][1] = mThis.Vel[i][2] = 0.0f;
    InterpolatePairlessParticles(i, i + 1);
}

void ThreadInterpBlockHermite_cls::CoreChosen(int a, int b)
{
    const bool effect1 = mPeriodicEffect == 1;
    switch (mPeriodicType) {
    case 1:
        effect1 ? InterpolateHermiteCorePeriodicXYEeffect1(a, b, mDt)
                : InterpolateHermiteCorePeriodicXYEeffect0(a, b, mDt);
        break;
    case 2:
        effect1 ? InterpolateHermiteCorePeriodicXYZEeffect1(a, b, mDt)
                : InterpolateHermiteCorePeriodicXYZEeffect0(a, b, mDt);
        break;
    default:
        InterpolateHermiteCore(a, b, mDt);
        break;
    }
}

void ThreadInterpBlockHermite_cls::HermiteAxis(int a, int b, int k, float x0, float dt, float dt2)
{
    const float x1 = mNext.Pos[b][k];
    const float s0 = mThis.Vel[a][k];
    const float s1 = mNext.Vel ? mNext.Vel[b][k] : 0.0f;
    mThis.HermiteC2[a][k] = (3.0f * x1 - 3.0f * x0) / dt2 - (2.0f * s0 + s1) / dt;
    mThis.HermiteC3[a][k] = (2.0f * x0 - 2.0f * x1) / dt2 / dt + (s0 + s1) / dt2;
}

// RULE 0 plain, 1 shortest image (the start is taken at the image of x0 nearest x1, on the
// side the linear rule moves to), 2 no motion across the box.
#define P3_HERMITE_CORE(NAME, RULE, AXES)                                                       \
    void ThreadInterpBlockHermite_cls::NAME(int a, int b, float dt)                             \
    {                                                                                           \
        if (mThis.Pos && mThis.Vel && mThis.HermiteC2 && mThis.HermiteC3 && mNext.Pos) {        \
            const float dt2 = dt * dt;                                                          \
            const float L[3] = {mLx, mLy, mLz};                                                 \
            for (int k = 0; k < 3; ++k) {                                                       \
                const int rule = k < (AXES) ? (RULE) : 0;                                       \
                const float x0 = mThis.Pos[a][k];                                               \
                const float x1 = mNext.Pos[b][k];                                               \
                if (rule == 2 && Periodic::IsJump(x1 - x0, L[k])) {                             \
                    mThis.Vel[a][k] = 0.0f;                                                     \
                    mThis.HermiteC2[a][k] = 0.0f;                                               \
                    mThis.HermiteC3[a][k] = 0.0f;                                               \
                } else if (rule == 1 && Periodic::IsJump(x1 - x0, L[k])) {                      \
                    HermiteAxis(a, b, k, x1 - Periodic::WrapDisplacement(x1 - x0, L[k]), dt, dt2); \
                } else {                                                                        \
                    HermiteAxis(a, b, k, x0, dt, dt2);                                          \
                }                                                                               \
            }                                                                                   \
        }                                                                                       \
        ScalarRates(a, b, dt);                                                                  \
    }

P3_HERMITE_CORE(InterpolateHermiteCore, 0, 0)
P3_HERMITE_CORE(InterpolateHermiteCorePeriodicXYEeffect0, 1, 2)
P3_HERMITE_CORE(InterpolateHermiteCorePeriodicXYEeffect1, 2, 2)
P3_HERMITE_CORE(InterpolateHermiteCorePeriodicXYZEeffect0, 1, 3)
P3_HERMITE_CORE(InterpolateHermiteCorePeriodicXYZEeffect1, 2, 3)
#undef P3_HERMITE_CORE
