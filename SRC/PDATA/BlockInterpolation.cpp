// A block's interpolation toward the next block (see BlockInterpolation.h): the job's set-up,
// its lifetime against the two blocks' arrays, and the drawn values and rates computed from the
// two blocks as they are read.
#include "PDATA/BlockInterpolation.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/ParticleArrayPool.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapDataWorkers.h"
#include "PDATA/StreamStore.h"
#include <algorithm>

// Going away counts as an array change: the job's own partner array is returned, and a job still
// registered as reading this block is dropped before it can use the block's pointers again.
BlockInterpolation_cls::~BlockInterpolation_cls()
{
    ArraysChanging();
}

// Hands the array back with the byte count recorded by AllocatePartners, then zeroes both, so a
// repeated call passes null and 0 bytes instead of releasing the same memory twice.
void BlockInterpolation_cls::ReleasePartners()
{
    ParticleArrayPool_cls::Release(mpPartner, mPartnerBytes.load(std::memory_order_relaxed), ParticleArrayRole::Pairing);
    mpPartner = nullptr;
    mPartnerBytes.store(0, std::memory_order_relaxed);
    ParticleArrayPool_cls::NoteMemoryChange();
}

// Sets the job up but leaves it invalid: the partner array, if pairing is by ID, has to be
// allocated and filled before Publish. Negative counts become 0, and a null L gives box lengths of
// 0.
void BlockInterpolation_cls::Begin(int type, int count, int countNext, float dt, int periodicType,
                                   int periodicEffect, const float L[3], const BasicDataPointers_cls& next)
{
    // The old job goes first, while mpReads still names the block it read; overwriting that
    // pointer earlier would leave this job registered there. The owner's started and finished
    // flags are left as they are.
    Drop(false);
    mType = type;
    mCount = std::max(count, 0);
    mCountNext = std::max(countNext, 0);
    mDt = dt;
    mPeriodicType = periodicType;
    mPeriodicEffect = periodicEffect;
    for (int k = 0; k < 3; ++k)
        mL[k] = L ? L[k] : 0.0f;
    // Only the pointers are copied. The arrays stay the later block's, so this record is usable
    // just as long as they are, which is why the job registers itself with that block below.
    mNext = next;
    // The later block drops this job when its arrays change or go. The last step interpolates
    // toward itself: its own arrays going drop it already, and its block's one reader slot stays
    // with the step before it, which would otherwise be left reading freed memory.
    mpReads = next.Interp;
    if (mpReads && mpReads != this)
        mpReads->mpReadBy.store(this, std::memory_order_release);
}

// Needs mCount from Begin, as the array has one entry for each particle of this block. The entries
// are not set here: the caller writes an index into the later block, or a negative number for no
// partner.
int32_t* BlockInterpolation_cls::AllocatePartners()
{
    ReleasePartners();
    const size_t bytes = static_cast<size_t>(mCount) * sizeof(int32_t);
    mpPartner = static_cast<int32_t*>(ParticleArrayPool_cls::Acquire(bytes, ParticleArrayRole::Pairing));
    mPartnerBytes.store(bytes, std::memory_order_relaxed);
    ParticleArrayPool_cls::NoteMemoryChange();
    return mpPartner;
}

void BlockInterpolation_cls::Publish()
{
    // The rate velocities belong to the previous job, so their flag is cleared before mValid is
    // raised. With the release store last, a thread that reads mValid as true with acquire order
    // also sees this flag, the fields set by Begin and the partners filled in before the call.
    mRateVelocitiesDone.store(false, std::memory_order_release);
    mValid.store(true, std::memory_order_release);
}

void BlockInterpolation_cls::Drop(bool resetOwner)
{
    // Validity is withdrawn before anything is released, so that a check of the flag made from
    // here on does not find a job whose partners are already gone.
    mValid.store(false, std::memory_order_release);
    ReleasePartners();
    if (mpReads) {
        BlockInterpolation_cls* self = this;
        // The slot is cleared only if it still holds this job; a job that has registered there
        // since keeps its place. A failed exchange overwrites its expected value, hence the local
        // copy of this.
        mpReads->mpReadBy.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
        mpReads = nullptr;
    }
    mNext = BasicDataPointers_cls();
    // Asked for when the later block's arrays go while this block's own remain: with both flags
    // down, the owner no longer counts as interpolated.
    if (resetOwner && mpOwner && mpOwner->Owner) {
        mpOwner->Owner->InterpolationStarted.store(false, std::memory_order_release);
        mpOwner->Owner->InterpolationFinished.store(false, std::memory_order_release);
    }
}

// To be called before the block's arrays are freed or replaced, since both this block's job and
// the job of the step before it hold or use pointers to them.
void BlockInterpolation_cls::ArraysChanging()
{
    Drop(false);
    // Taking the reader out of the slot in one exchange means that two callers cannot both drop
    // it. The reader's own attempt to clear the slot then finds null and does nothing.
    BlockInterpolation_cls* reader = mpReadBy.exchange(nullptr, std::memory_order_acq_rel);
    if (reader && reader != this)
        reader->Drop(true);
}

// Gives 0 for an axis without a box, 1 for taking the shortest way across the boundary and 2 for
// no motion on a jump. With type 1 and effect 1, for example, axes 0 and 1 give 2 and axis 2 gives
// 0.
int BlockInterpolation_cls::Rule(int axis) const
{
    // A type outside 0-2 counts as no box, an effect other than 1 as effect 0.
    const int axes = mPeriodicType == 1 ? 2 : mPeriodicType == 2 ? 3 : 0;
    if (axis >= axes)
        return 0;
    return mPeriodicEffect == 1 ? 2 : 1;
}

// Computes the coefficients in t for particle a, where t is the time since this block and not a
// fraction of the step. What cannot be computed stays 0, so the particle keeps its own value
// there.
void BlockInterpolation_cls::RatesOf(const BasicDataPointers_cls& self, int a, Rates& r) const
{
    // Callers may reuse one record for many particles, and the early return and the skipped axes
    // below rely on it starting at zero.
    r = Rates();
    const int b = Partner(a);
    if (b < 0) {
        // Pairless by index: a cubic keeps its own velocity; everything else stands still.
        if (b == kPairless && mType == 1 && self.Vel)
            for (int k = 0; k < 3; ++k)
                r.vel[k] = self.Vel[a][k];
        return;
    }
    const float dt = mDt;
    const float inv = 1.0f / dt;
    if (self.Pos && mNext.Pos) {
        if (mType == 0) {
            for (int k = 0; k < 3; ++k) {
                float d = mNext.Pos[b][k] - self.Pos[a][k];
                const int rule = Rule(k);
                // In a box of length 10, a step from 9.5 to 0.5 is a move of +1, not -9. The drawn
                // point may therefore run past the box edge within the step. Under rule 2 the axis
                // keeps rate 0 instead.
                if (rule == 1)
                    d = Periodic::WrapDisplacement(d, mL[k]);
                else if (rule == 2 && Periodic::IsJump(d, mL[k]))
                    continue;
                r.vel[k] = d * inv;
            }
        } else {
            const float dt2 = dt * dt;
            const float inv2 = 1.0f / dt2;
            for (int k = 0; k < 3; ++k) {
                const float x1 = mNext.Pos[b][k];
                float x0 = self.Pos[a][k];
                const int rule = Rule(k);
                if (rule != 0 && Periodic::IsJump(x1 - x0, mL[k])) {
                    // This also discards the particle's own velocity on the axis, so it stands
                    // still there until the next step.
                    if (rule == 2)
                        continue;  // no motion across the box on this axis
                    // The start at the image of x0 nearest x1, for the coefficients only.
                    x0 = x1 - Periodic::WrapDisplacement(x1 - x0, mL[k]);
                }
                const float s0 = self.Vel ? self.Vel[a][k] : 0.0f;
                const float s1 = mNext.Vel ? mNext.Vel[b][k] : 0.0f;
                r.vel[k] = s0;
                // The curve leaves x0 with slope s0 and reaches x1 with slope s1 at t = dt. With
                // x0 = 0, x1 = 1, no slopes and dt = 2, c2 is 0.75 and c3 is -0.25: t = 1 gives
                // 0.5 and t = 2 gives 1.
                r.c2[k] = (3.0f * x1 - 3.0f * x0) * inv2 - (2.0f * s0 + s1) * inv;
                r.c3[k] = (2.0f * x0 - 2.0f * x1) * (inv2 * inv) + (s0 + s1) * inv2;
            }
        }
    } else if (mType == 1 && self.Vel) {
        for (int k = 0; k < 3; ++k)
            r.vel[k] = self.Vel[a][k];
    }
    // Radius and value follow a straight line even when the positions follow the cubic.
    if (self.Radius && mNext.Radius)
        r.radius = (mNext.Radius[b] - self.Radius[a]) * inv;
    if (self.Value1 && mNext.Value1)
        r.value1 = (mNext.Value1[b] - self.Value1[a]) * inv;
}

// Writes to the particle's own index a, not to a packed position. The powers of t are passed in so
// that a loop computes them once. The terms are summed in the same order as in LineLoop and
// CubicLoop; changing one alone can make the last digits depend on the path taken.
void BlockInterpolation_cls::EvaluateOne(const BasicDataPointers_cls& self, int a, float t, float t2, float t3,
                                         float (*outPos)[3], float* outRadius, float* outValue1) const
{
    Rates r;
    RatesOf(self, a, r);
    if (outPos && self.Pos)
        for (int k = 0; k < 3; ++k)
            outPos[a][k] = mType == 0 ? self.Pos[a][k] + r.vel[k] * t
                                      : self.Pos[a][k] + (r.c2[k] * t2 + r.vel[k] * t + r.c3[k] * t3);
    if (outRadius && self.Radius)
        outRadius[a] = self.Radius[a] + r.radius * t;
    if (outValue1 && self.Value1)
        outValue1[a] = self.Value1[a] + r.value1 * t;
}

namespace {
// out = a + ((b - a) * inv) * t over [j0, j1), the line between two steps.
void LineLoop(float* out, const float* a, const float* b, long long j0, long long j1, float inv, float t)
{
    StreamLoop(
        out, nullptr, j0, j1, [=](long long j) { out[j] = a[j] + ((b[j] - a[j]) * inv) * t; },
        [=](long long j) {
#ifdef __SSE2__
            // Handles elements j to j + 3. The streaming store requires out + j to be aligned to
            // 16 bytes. The arithmetic must match the scalar form above, as both write parts of
            // the same array.
            const __m128 A = Load4(a + j);
            const __m128 rate = _mm_mul_ps(_mm_sub_ps(Load4(b + j), A), _mm_set1_ps(inv));
            _mm_stream_ps(out + j, _mm_add_ps(A, _mm_mul_ps(rate, _mm_set1_ps(t))));
#endif
        });
}

// The cubic from both ends and both slopes (null slopes count as 0) over [j0, j1).
void CubicLoop(float* out, const float* x0, const float* x1, const float* s0n, const float* s1n, long long j0,
               long long j1, float dt, float t)
{
    const float dt2 = dt * dt;
    const float inv = 1.0f / dt, inv2 = 1.0f / dt2, inv3 = inv2 * inv;
    const float t2 = t * t, t3 = t * t * t;
    StreamLoop(
        out, nullptr, j0, j1,
        [=](long long j) {
            const float s0 = s0n ? s0n[j] : 0.0f;
            const float s1 = s1n ? s1n[j] : 0.0f;
            const float c2 = (3.0f * x1[j] - 3.0f * x0[j]) * inv2 - (2.0f * s0 + s1) * inv;
            const float c3 = (2.0f * x0[j] - 2.0f * x1[j]) * inv3 + (s0 + s1) * inv2;
            out[j] = x0[j] + (c2 * t2 + s0 * t + c3 * t3);
        },
        [=](long long j) {
#ifdef __SSE2__
            // The same cubic for four floats at once, with the operations grouped as in the scalar
            // form.
            const __m128 three = _mm_set1_ps(3.0f), two = _mm_set1_ps(2.0f);
            const __m128 X0 = Load4(x0 + j), X1 = Load4(x1 + j);
            const __m128 S0 = s0n ? Load4(s0n + j) : _mm_setzero_ps();
            const __m128 S1 = s1n ? Load4(s1n + j) : _mm_setzero_ps();
            const __m128 c2 =
                _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(three, X1), _mm_mul_ps(three, X0)), _mm_set1_ps(inv2)),
                           _mm_mul_ps(_mm_add_ps(_mm_mul_ps(two, S0), S1), _mm_set1_ps(inv)));
            const __m128 c3 =
                _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(two, X0), _mm_mul_ps(two, X1)), _mm_set1_ps(inv3)),
                           _mm_mul_ps(_mm_add_ps(S0, S1), _mm_set1_ps(inv2)));
            const __m128 a = _mm_add_ps(_mm_mul_ps(c2, _mm_set1_ps(t2)), _mm_mul_ps(S0, _mm_set1_ps(t)));
            const __m128 s = _mm_add_ps(a, _mm_mul_ps(c3, _mm_set1_ps(t3)));
            _mm_stream_ps(out + j, _mm_add_ps(X0, s));
#endif
        });
}
}  // namespace

// With first = 0, end = 100 and 80 particles in the later block, m is 80: the fast loops do 0 to
// 79 and the loop at the end does the rest. If the range starts past 80, m equals first and the
// fast loops are empty.
void BlockInterpolation_cls::EvaluateIndexRange(const BasicDataPointers_cls& self, float t, int first, int end,
                                                float (*outPos)[3], float* outRadius, float* outValue1) const
{
    // Pairs by index without a box: straight loops over the two blocks' arrays.
    const int m = std::max(first, std::min(mCountNext, end));
    const float inv = 1.0f / mDt;
    if (outPos && self.Pos) {
        if (!mNext.Pos) {
            std::copy(self.Pos[first], self.Pos[first] + 3 * (m - first), outPos[first]);
        } else if (mType == 0) {
            // The triples are walked as one flat run of floats, hence the factor 3. It is a 64-bit
            // product because 800 million particles already make 2.4 billion floats, more than an
            // int holds.
            LineLoop(&outPos[0][0], &self.Pos[0][0], &mNext.Pos[0][0], 3LL * first, 3LL * m, inv, t);
        } else {
            CubicLoop(&outPos[0][0], &self.Pos[0][0], &mNext.Pos[0][0], self.Vel ? &self.Vel[0][0] : nullptr,
                      mNext.Vel ? &mNext.Vel[0][0] : nullptr, 3LL * first, 3LL * m, mDt, t);
        }
    }
    // Without a later array the value is held over the step; without an output or an own array
    // nothing is written.
    auto scalar = [&](float* out, const float* a, const float* b) {
        if (!out || !a)
            return;
        if (b)
            LineLoop(out, a, b, first, m, inv, t);
        else
            std::copy(a + first, a + m, out + first);
    };
    scalar(outRadius, self.Radius, mNext.Radius);
    scalar(outValue1, self.Value1, mNext.Value1);
    // Past the later block's count.
    for (int a = m; a < end; ++a)
        EvaluateOne(self, a, t, t * t, t * t * t, outPos, outRadius, outValue1);
}

// Picks the cheapest loop that fits: flat arrays for every particle paired by index without a box,
// the partner loop for lines without a box, and EvaluateOne for everything else. With k above 1
// only a subset is written, and the output entries between keep their former contents.
void BlockInterpolation_cls::Evaluate(const BasicDataPointers_cls& self, float t, int first, int end, int k,
                                      float (*outPos)[3], float* outRadius, float* outValue1) const
{
    // The partner array and the block's own arrays are read up to end, so it must not pass the
    // count given to Begin.
    end = std::min(end, mCount);
    if (first >= end)
        return;
    if (k <= 1 && !mpPartner && mPeriodicType == 0) {
        EvaluateIndexRange(self, t, first, end, outPos, outRadius, outValue1);
        return;
    }
    const int step = std::max(k, 1);
    if (mpPartner && mType == 0 && mPeriodicType == 0) {
        EvaluatePartnersLinear(self, t, first, end, step, outPos, outRadius, outValue1);
        return;
    }
    const float t2 = t * t, t3 = t * t * t;
    // Partners by ID are scattered over the later block: their data is asked for a few
    // particles ahead, so that the reads overlap.
    const int ahead = kPartnerAhead * step;
    for (int a = SnapFirstMultiple(first, step); a < end; a += step) {
        // The look-ahead reads the partner array itself, so it has to stop at the end of the
        // range.
        if (mpPartner && a + ahead < end)
            PrefetchPartner(mpPartner[a + ahead]);
        EvaluateOne(self, a, t, t2, t3, outPos, outRadius, outValue1);
    }
}

void BlockInterpolation_cls::PrefetchPartner(int j) const
{
    // Negative entries mean no partner, and an address outside the later arrays must not even be
    // formed.
    if (j < 0 || j >= mCountNext)
        return;
    const size_t u = static_cast<size_t>(j);
    if (mNext.Pos)
        __builtin_prefetch(&mNext.Pos[u]);
    // Only the cubic reads the later block's velocities; for a line, fetching them would just
    // displace useful data.
    if (mNext.Vel && mType == 1)
        __builtin_prefetch(&mNext.Vel[u]);
    if (mNext.Radius)
        __builtin_prefetch(&mNext.Radius[u]);
    if (mNext.Value1)
        __builtin_prefetch(&mNext.Value1[u]);
}

// Relies on the conditions tested by Evaluate: partners present, line interpolation, no box, and
// end within mCount.
void BlockInterpolation_cls::EvaluatePartnersLinear(const BasicDataPointers_cls& self, float t, int first, int end,
                                                    int step, float (*outPos)[3], float* outRadius,
                                                    float* outValue1) const
{
    // The line without a box through partner indices: the same operations in the same order as
    // EvaluateOne, without its per-particle rate record and axis rules. The partner reads are
    // random, so the loop does nothing else and keeps many of them in flight.
    const bool pos = outPos && self.Pos, rad = outRadius && self.Radius, val = outValue1 && self.Value1;
    // One test up front for a wanted array that the later block lacks lets the main loop read all
    // its sources without null checks.
    if ((pos && !mNext.Pos) || (rad && !mNext.Radius) || (val && !mNext.Value1)) {
        for (int a = SnapFirstMultiple(first, step); a < end; a += step)
            EvaluateOne(self, a, t, t * t, t * t * t, outPos, outRadius, outValue1);
        return;
    }
    const float inv = 1.0f / mDt;
    const int ahead = kPartnerAhead * step;
    const float(*p0)[3] = self.Pos;
    const float(*p1)[3] = mNext.Pos;
    for (int a = SnapFirstMultiple(first, step); a < end; a += step) {
        if (a + ahead < end)
            PrefetchPartner(mpPartner[a + ahead]);
        const int b = mpPartner[a];
        // A particle without a partner still needs its output written: with all rates 0,
        // EvaluateOne copies its own values.
        if (b < 0) {
            EvaluateOne(self, a, t, t * t, t * t * t, outPos, outRadius, outValue1);
            continue;
        }
        if (pos)
            for (int c = 0; c < 3; ++c)
                outPos[a][c] = p0[a][c] + ((p1[b][c] - p0[a][c]) * inv) * t;
        // For example, a radius going from 2 to 6 with dt = 2 has rate 2, so t = 1 gives 4.
        if (rad)
            outRadius[a] = self.Radius[a] + ((mNext.Radius[b] - self.Radius[a]) * inv) * t;
        if (val)
            outValue1[a] = self.Value1[a] + ((mNext.Value1[b] - self.Value1[a]) * inv) * t;
    }
}

// Stores the velocity at the start of the step: the constant rate of the line, or the particle's
// own velocity for the cubic. Entries of vel are indexed by particle, and those at or past mCount
// are left untouched.
void BlockInterpolation_cls::FillRateVelocities(const BasicDataPointers_cls& self, float (*vel)[3], int first,
                                                int end) const
{
    end = std::min(end, mCount);
    Rates r;
    for (int a = first; a < end; ++a) {
        RatesOf(self, a, r);
        for (int k = 0; k < 3; ++k)
            vel[a][k] = r.vel[k];
    }
}
