// Linear and Hermite rate workers (see ThreadInterpBlock.h).
#include "PDATA/ThreadInterpBlock.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/StreamStore.h"
#include <algorithm>

// ---- shared ----

namespace {
// out[j] = (b[j] - a[j]) * inv over [j0, j1).
void RateLoop(float* out, const float* a, const float* b, long long j0, long long j1, float inv)
{
    StreamLoop(
        out, nullptr, j0, j1, [=](long long j) { out[j] = (b[j] - a[j]) * inv; },
        [=](long long j) {
#ifdef __SSE2__
            _mm_stream_ps(out + j, _mm_mul_ps(_mm_sub_ps(Load4(b + j), Load4(a + j)), _mm_set1_ps(inv)));
#endif
        });
}
}  // namespace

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

int ThreadInterpBlockBase_cls::JoinedPartner(int i) const
{
    const int j = mpPartner[i];
    if (j == kPartnerAmbiguous)
        return FindPartnerStaged(i);
    if (j < 0)
        return -1;
    const int widest = StagedMaxHalfWidth(mSearchLimit);
    if (widest >= 0 && (static_cast<long long>(j) < static_cast<long long>(i) - widest ||
                        static_cast<long long>(j) >= static_cast<long long>(i) + widest))
        return -1;
    return j;
}

void ThreadInterpBlockBase_cls::PrefetchJoined(int i) const
{
    // The partners' data 8 particles ahead: the random reads of several particles overlap.
    constexpr int kAhead = 8;
    if (i + kAhead >= mEnd)
        return;
    const int j = mpPartner[i + kAhead];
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
        mThis.RadiusRate[a] = (mNext.Radius[b] - mThis.Radius[a]) * (1.0f / dt);
    if (mThis.Value1 && mThis.Value1Rate && mNext.Value1)
        mThis.Value1Rate[a] = (mNext.Value1[b] - mThis.Value1[a]) * (1.0f / dt);
}

void ThreadInterpBlockBase_cls::ScalarRatesRange(int begin, int m, float dt)
{
    // Products with the reciprocal: a division per value would bound the pass by the divider.
    const float inv = 1.0f / dt;
    if (mThis.Radius && mThis.RadiusRate && mNext.Radius)
        RateLoop(mThis.RadiusRate, mThis.Radius, mNext.Radius, begin, m, inv);
    if (mThis.Value1 && mThis.Value1Rate && mNext.Value1)
        RateLoop(mThis.Value1Rate, mThis.Value1, mNext.Value1, begin, m, inv);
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
    const float inv = 1.0f / dt;
    if (mThis.Vel && mThis.Pos && mNext.Pos) {
        RateLoop(&mThis.Vel[0][0], &mThis.Pos[0][0], &mNext.Pos[0][0], 3LL * mBegin, 3LL * m, inv);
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
    return d * (1.0f / dt);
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
    const float inv = 1.0f / dt, inv2 = 1.0f / dt2, inv3 = inv2 * inv;
    ScalarRatesRange(mBegin, m, dt);
    if (mThis.Pos && mThis.Vel && mThis.HermiteC2 && mThis.HermiteC3 && mNext.Pos) {
        const float* x0 = &mThis.Pos[0][0];
        const float* x1 = &mNext.Pos[0][0];
        const float* s0 = &mThis.Vel[0][0];
        const float* s1n = mNext.Vel ? &mNext.Vel[0][0] : nullptr;
        float* c2 = &mThis.HermiteC2[0][0];
        float* c3 = &mThis.HermiteC3[0][0];
        const long long j0 = 3LL * mBegin, j1 = 3LL * m;
        // Without the later step's velocities its slopes count as 0.
        auto scalar = [=](long long j) {
            const float t = s1n ? s1n[j] : 0.0f;
            c2[j] = (3.0f * x1[j] - 3.0f * x0[j]) * inv2 - (2.0f * s0[j] + t) * inv;
            c3[j] = (2.0f * x0[j] - 2.0f * x1[j]) * inv3 + (s0[j] + t) * inv2;
        };
        auto vector = [=](long long j) {
#ifdef __SSE2__
            const __m128 three = _mm_set1_ps(3.0f), two = _mm_set1_ps(2.0f);
            const __m128 X0 = Load4(x0 + j), X1 = Load4(x1 + j), S0 = Load4(s0 + j);
            const __m128 S1 = s1n ? Load4(s1n + j) : _mm_setzero_ps();
            const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(three, X1), _mm_mul_ps(three, X0)), _mm_set1_ps(inv2));
            const __m128 b = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(two, S0), S1), _mm_set1_ps(inv));
            _mm_stream_ps(c2 + j, _mm_sub_ps(a, b));
            const __m128 c = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(two, X0), _mm_mul_ps(two, X1)), _mm_set1_ps(inv3));
            const __m128 d = _mm_mul_ps(_mm_add_ps(S0, S1), _mm_set1_ps(inv2));
            _mm_stream_ps(c3 + j, _mm_add_ps(c, d));
#endif
        };
        StreamLoop(c2, c3, j0, j1, scalar, vector);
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
    const float inv = 1.0f / dt, inv2 = 1.0f / dt2;
    mThis.HermiteC2[a][k] = (3.0f * x1 - 3.0f * x0) * inv2 - (2.0f * s0 + s1) * inv;
    mThis.HermiteC3[a][k] = (2.0f * x0 - 2.0f * x1) * (inv2 * inv) + (s0 + s1) * inv2;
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
