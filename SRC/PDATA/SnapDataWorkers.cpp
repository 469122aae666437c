// Drawn-snapshot position pass: SnapData_cls::Interpolate, the zero-offset copy and the step,
// linear and Hermite workers.
#include "PDATA/SnapDataWorkers.h"
#include "PDATA/BlockInterpolation.h"
#include "PDATA/ConstantPos.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/SnapData.h"
#include "PDATA/StreamStore.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// out = src + rate * t over [first, end) every k-th; rate null: out = src.
inline void RateLine(float* out, const float* src, const float* rate, float t, int first, int end, int k)
{
    // A missing source or target skips the quantity, so callers can pass optional arrays such as
    // radii without testing them.
    if (!out || !src)
        return;
    if (k <= 1) {
        // An empty or reversed range must stop here, since a negative length cast to size_t would
        // make memcpy run far out of bounds.
        if (first >= end)
            return;
        if (!rate) {
            std::memcpy(out + first, src + first, static_cast<size_t>(end - first) * sizeof(float));
            return;
        }
        // One pass, stores past the cache (the drawn arrays go to the renderer, not back here).
        StreamLoop(
            out, nullptr, first, end, [=](long long i) { out[i] = src[i] + rate[i] * t; },
            [=](long long i) {
#ifdef __SSE2__
                // _mm_stream_ps needs a 16-byte aligned target. The arithmetic must stay equal to
                // the scalar body's, so that a value does not depend on which body computed it.
                _mm_stream_ps(out + i, _mm_add_ps(Load4(src + i), _mm_mul_ps(Load4(rate + i), _mm_set1_ps(t))));
#endif
            });
        return;
    }
    // Only multiples of k are written; for [0, 10) and k = 4 these are 0, 4 and 8, and the other
    // elements keep their old contents.
    for (int i = SnapFirstMultiple(first, k); i < end; i += k)
        out[i] = rate ? src[i] + rate[i] * t : src[i];
}

inline void RateVec(float (*out)[3], float (*src)[3], float (*rate)[3], float t, int first, int end, int k)
{
    if (!out || !src)
        return;
    if (k <= 1) {
        // With no stride the vectors are treated as one flat run of floats: particles [2, 5)
        // become floats [6, 15). A stride cannot go this way, because every k-th float is not
        // every k-th particle.
        RateLine(&out[0][0], &src[0][0], rate ? &rate[0][0] : nullptr, t, 3 * first, 3 * end, 1);
        return;
    }
    for (int i = SnapFirstMultiple(first, k); i < end; i += k)
        for (int c = 0; c < 3; ++c)
            out[i][c] = rate ? src[i][c] + rate[i][c] * t : src[i][c];
}
}  // namespace

// ---- shared ----

void RunSnapPass(int n, const std::function<void(int, int)>& work, int minWorkers)
{
    // The caller's minimum can raise the number of workers, but never above the team width. With a
    // width of 8 and a thread count of 2, a minimum of 3 (what Interpolate asks for 250000
    // particles paired through partners) gives 3, and a minimum of 20 gives 8. Interpolate's work
    // function refers to its local variables, so the chunks must be finished before this returns.
    const int width = WorkerPool_cls::TeamWidth();
    const int workers = std::min(width, std::max(minWorkers, ThreadCommon_cls::GetThreadCount(n)));
    WorkerPool_cls::RunChunks(n, workers, kSnapPassChunk, work);
}

void ThreadSnapInterpSlice_cls::SetSlice(std::atomic<bool>* finish, int first, int end, int k, float t,
                                         float (*outPos)[3], float* outRadii, float* outValue1)
{
    mpbFinish = finish;
    mFirst = first;
    mEnd = end;
    // Raised to at least 1, because the strided loops add mK to their index.
    mK = k < 1 ? 1 : k;
    mT = t;
    mpOutPos = outPos;
    mpOutRadius = outRadii;
    mpOutValue1 = outValue1;
}

void ThreadSnapInterpSlice_cls::Finished()
{
    // The flag is optional: the chunks of Interpolate run with null. When there is one, release
    // order makes the outputs visible to a thread that reads it with acquire, so an Entry calls
    // this last.
    if (mpbFinish)
        mpbFinish->store(true, std::memory_order_release);
}

// ---- step ----

void ThreadSnapInterpStep_cls::SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t,
                                             float (*pos)[3], float* radii, float* value1, float (*outPos)[3],
                                             float* outRadii, float* outValue1)
{
    // The time is stored with the slice but has no effect here, since the step copies pass a null
    // rate and 0.
    SetSlice(finish, first, end, k, t, outPos, outRadii, outValue1);
    mpPos = pos;
    mpRadius = radii;
    mpValue1 = value1;
}

void ThreadSnapInterpStep_cls::Entry()
{
    // Null source positions mean that the block holds none and they come from the
    // constant-position data instead.
    if (mpPos)
        InterpolateDataStep();
    else
        InterpolateDataStepConstantPos();
    Finished();
}

void ThreadSnapInterpStep_cls::InterpolateDataStep()
{
    RateVec(mpOutPos, mpPos, nullptr, 0, mFirst, mEnd, mK);
    RateLine(mpOutRadius, mpRadius, nullptr, 0, mFirst, mEnd, mK);
    RateLine(mpOutValue1, mpValue1, nullptr, 0, mFirst, mEnd, mK);
}

void ThreadSnapInterpStep_cls::InterpolateDataStepConstantPos()
{
    // This copy covers the whole range and takes no account of mK, unlike the scalar copies below.
    // Without a constant-position object the output positions are left as they were.
    if (ConstantPos_cls* c = ConstantPos_cls::GetPCConstantPos())
        c->CopyPosRange(mpOutPos, mFirst, mEnd);
    RateLine(mpOutRadius, mpRadius, nullptr, 0, mFirst, mEnd, mK);
    RateLine(mpOutValue1, mpValue1, nullptr, 0, mFirst, mEnd, mK);
}

// ---- linear ----

void ThreadSnapInterpLinear_cls::SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t,
                                               float (*pos)[3], float (*rates)[3], float* radii,
                                               float* radiusRates, float* value1, float* value1Rates,
                                               float (*outPos)[3], float* outRadii, float* outValue1)
{
    SetSlice(finish, first, end, k, t, outPos, outRadii, outValue1);
    mpPos = pos;
    mpRate = rates;
    mpRadius = radii;
    mpRadiusRate = radiusRates;
    mpValue1 = value1;
    mpValue1Rate = value1Rates;
}

void ThreadSnapInterpLinear_cls::Entry()
{
    if (mpPos)
        InterpolateDataLinear();
    else
        InterpolateDataLinearConstantPos();
    Finished();
}

void ThreadSnapInterpLinear_cls::Scalars()
{
    // A null rate array holds the scalar at its start value; a null source leaves the output
    // untouched.
    RateLine(mpOutRadius, mpRadius, mpRadiusRate, mT, mFirst, mEnd, mK);
    RateLine(mpOutValue1, mpValue1, mpValue1Rate, mT, mFirst, mEnd, mK);
}

void ThreadSnapInterpLinear_cls::InterpolateDataLinear()
{
    // Each component is start + rate * t: a start of 1, a rate of 2 and t = 0.25 give 1.5.
    RateVec(mpOutPos, mpPos, mpRate, mT, mFirst, mEnd, mK);
    Scalars();
}

void ThreadSnapInterpLinear_cls::InterpolateDataLinearConstantPos()
{
    // Constant positions do not depend on t, so they are copied while radius and value1 still move
    // with their rates.
    if (ConstantPos_cls* c = ConstantPos_cls::GetPCConstantPos())
        c->CopyPosRange(mpOutPos, mFirst, mEnd);
    Scalars();
}

// ---- Hermite ----

void ThreadSnapInterpHermite_cls::SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t,
                                                float (*pos)[3], float (*vel)[3], float (*c2)[3], float (*c3)[3],
                                                float* radii, float* radiusRates, float* value1,
                                                float* value1Rates, float (*outPos)[3], float* outRadii,
                                                float* outValue1)
{
    SetSlice(finish, first, end, k, t, outPos, outRadii, outValue1);
    mpPos = pos;
    mpVel = vel;
    mpC2 = c2;
    mpC3 = c3;
    mpRadius = radii;
    mpRadiusRate = radiusRates;
    mpValue1 = value1;
    mpValue1Rate = value1Rates;
}

void ThreadSnapInterpHermite_cls::Entry()
{
    InterpolateDataHermite();
    Finished();
}

void ThreadSnapInterpHermite_cls::InterpolateDataHermite()
{
    // The scalars come first because the position part below can return early, and they must be
    // written in that case too.
    RateLine(mpOutRadius, mpRadius, mpRadiusRate, mT, mFirst, mEnd, mK);
    RateLine(mpOutValue1, mpValue1, mpValue1Rate, mT, mFirst, mEnd, mK);
    if (!mpOutPos || !mpPos)
        return;
    const float t = mT;
    const float t2 = t * t;
    const float t3 = t * t * t;
    // The cubic is used only when all three arrays exist. If one coefficient array is missing, the
    // other is left out as well.
    if (!mpVel || !mpC2 || !mpC3) {
        // Missing coefficients count as 0: linear in what is there, else the start value.
        RateVec(mpOutPos, mpPos, mpVel, t, mFirst, mEnd, mK);
        return;
    }
    if (mK <= 1) {
        float* out = &mpOutPos[0][0];
        const float* p = &mpPos[0][0];
        const float* v = &mpVel[0][0];
        const float* c2 = &mpC2[0][0];
        const float* c3 = &mpC3[0][0];
        // The value is p + v * t + c2 * t2 + c3 * t3. With p = 1, v = 2, c2 = 3, c3 = 4 and t =
        // 0.5 that is 1 + (0.75 + 1 + 0.5) = 3.25. The bounds count floats, three per particle,
        // and are multiplied in 64 bits.
        StreamLoop(
            out, nullptr, 3LL * mFirst, 3LL * mEnd,
            [=](long long j) { out[j] = p[j] + (c2[j] * t2 + v[j] * t + c3[j] * t3); },
            [=](long long j) {
#ifdef __SSE2__
                // The terms are added in the scalar body's order (c2 and v, then c3, then the
                // start), because another order could round differently.
                const __m128 a = _mm_add_ps(_mm_mul_ps(Load4(c2 + j), _mm_set1_ps(t2)),
                                            _mm_mul_ps(Load4(v + j), _mm_set1_ps(t)));
                const __m128 b = _mm_add_ps(a, _mm_mul_ps(Load4(c3 + j), _mm_set1_ps(t3)));
                _mm_stream_ps(out + j, _mm_add_ps(Load4(p + j), b));
#endif
            });
        return;
    }
    // The strided form walks whole particles and repeats the same formula and order of terms.
    for (int i = SnapFirstMultiple(mFirst, mK); i < mEnd; i += mK)
        for (int c = 0; c < 3; ++c)
            mpOutPos[i][c] = mpPos[i][c] + (mpC2[i][c] * t2 + mpVel[i][c] * t + mpC3[i][c] * t3);
}

// ---- between two blocks ----

void ThreadSnapInterpBlocks_cls::SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t,
                                               const BlockInterpolation_cls* job, const BasicDataPointers_cls& self,
                                               float (*outPos)[3], float* outRadii, float* outValue1)
{
    SetSlice(finish, first, end, k, t, outPos, outRadii, outValue1);
    // The job is kept by pointer, so it must outlive Entry.
    mpJob = job;
    mSelf = self;
}

void ThreadSnapInterpBlocks_cls::Entry()
{
    // Without positions of its own the block takes them from the constant-position data. Evaluate
    // then gets a null position output, so it cannot overwrite what was copied, and is left with
    // radius and value1.
    if (!mSelf.Pos)
        if (ConstantPos_cls* c = ConstantPos_cls::GetPCConstantPos())
            c->CopyPosRange(mpOutPos, mFirst, mEnd);
    if (mpJob)
        mpJob->Evaluate(mSelf, mT, mFirst, mEnd, mK, mSelf.Pos ? mpOutPos : nullptr, mpOutRadius, mpOutValue1);
    Finished();
}

// ---- the pass ----

void SnapData_cls::InterpolateNot(PDataBlock_cls* blk, GLAttribute_cls** attrs)
{
    // Only curve 0 of each of the four attributes is prepared, and this happens before the early
    // return, so it is done even for an empty snapshot.
    for (int t = 0; t < 4; ++t)
        if (attrs && attrs[t] && attrs[t]->GetColorCurve(0))
            attrs[t]->GetColorCurve(0)->PreCalcScaleFactor(frame, normalizedTime);
    if (particleNum <= 0 || !blk)
        return;
    // At the block's own time the drawn values are the block's: no copy is held.
    UseBlockValues(blk);
    // CopyPos writes through the position pointer as UseBlockValues left it, so it has to come
    // second.
    if (useConstantPos == 1)
        if (ConstantPos_cls* c = ConstantPos_cls::GetPCConstantPos())
            c->CopyPos(position, particleNum);
}

void SnapData_cls::Interpolate(GLAttribute_cls** attrs, double dt)
{
    // The constant positions are read here, before the pass starts, so that the workers only have
    // to copy from them.
    if (useConstantPos == 1)
        if (ConstantPos_cls* c = ConstantPos_cls::GetPCConstantPos())
            c->ReadFileIfNotYet(dataType, PDataBlock_cls::mspCDataLoaderLink);
    // At offset 0 the block's values can be drawn directly, unless the attributes still require a
    // pass of their own.
    if (dt == 0.0 && !IsInterpolateRequired(attrs)) {
        InterpolateNot(block, attrs);
        return;
    }
    // The curves' scales are set by the colour pass, under its lock.
    if (!block || particleNum <= 0 || (interpType < 0 || interpType > 2))
        return;
    // Must come before position, radius and value1 are read below: after a zero-offset frame the
    // drawn values are the block's, and the workers would write into its data.
    UseOwnValues();
    const int k = GetEffectiveStep();
    const float t = static_cast<float>(dt);
    PDataBlock_cls* b = block;
    // Constant-position blocks hold no positions; their workers copy from the file's.
    float (*src)[3] = useConstantPos == 1 ? nullptr : b->Pos;
    const BlockInterpolation_cls* job = &b->Interpolation();
    // Pairing through partner indices reads the later block at random: the pass waits on
    // memory, not arithmetic, so every processor takes a part to keep more reads in flight.
    const int minWorkers = interpType != 2 && job->IsValid() && job->HasPartners() ? particleNum / 100000 + 1 : 1;
    // Once the interpolation toward the next block has run, both blocks are evaluated at t;
    // before that (or without a next block) a block's own velocities serve as rates.
    BasicDataPointers_cls self;
    // Type 2 is the step mode, which holds the block's values and so never uses the pair job, even
    // a valid one.
    const bool pairs = interpType != 2 && job->IsValid();
    if (pairs) {
        // Null for constant positions, which makes the pair worker copy them instead of evaluating
        // them.
        self.Pos = src;
        self.Vel = job->Type() == 1 ? b->Vel : nullptr;  // a linear job reads no velocities
        self.Radius = b->Radius;
        self.Value1 = b->Value1;
    }
    float(*outPos)[3] = position;
    float* outRadius = radius;
    float* outValue1 = value1;
    // Each call builds its worker on its own stack, so chunks running at the same time share only
    // their inputs and write to separate ranges.
    auto chunk = [&](int first, int end) {
        if (pairs) {
            ThreadSnapInterpBlocks_cls w;
            w.SetParameters(nullptr, first, end, k, t, job, self, outPos, outRadius, outValue1);
            w.Entry();
        } else if (interpType == 2) {
            ThreadSnapInterpStep_cls w;
            w.SetParameters(nullptr, first, end, k, t, src, b->Radius, b->Value1, outPos, outRadius, outValue1);
            w.Entry();
        } else if (interpType == 0 || src == nullptr) {
            // Constant positions go to the linear worker even in Hermite mode, because the Hermite
            // worker has no branch for a null source and would leave the positions unwritten.
            ThreadSnapInterpLinear_cls w;
            w.SetParameters(nullptr, first, end, k, t, src, src ? b->Vel : nullptr, b->Radius, b->RadiusRate,
                            b->Value1, b->Value1Rate, outPos, outRadius, outValue1);
            w.Entry();
        } else {
            // Left for type 1 with real positions and no valid job; the block's own velocities and
            // coefficients then shape the path.
            ThreadSnapInterpHermite_cls w;
            w.SetParameters(nullptr, first, end, k, t, src, b->Vel, b->HermiteC2, b->HermiteC3, b->Radius,
                            b->RadiusRate, b->Value1, b->Value1Rate, outPos, outRadius, outValue1);
            w.Entry();
        }
    };
    // One pass over the team, each value computed as the particle's own formula whatever the chunk.
    RunSnapPass(particleNum, chunk, minWorkers);
}
