// Colour pass of the drawn snapshot: SnapData_cls::InterpolateColor, the alpha-expression
// workers and the colour workers.
#include "PDATA/ColorWorkers.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/SnapData.h"
#include "PDATA/SnapDataWorkers.h"
#include "PDATA/SnapDataModifier.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>
#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace {
// Fixed point with 4096 as 1.0, cut toward zero: 0.5 gives 2048. Zero, negative values and NaN
// give 0, and anything from 65535 / 4096 (just under 16) upward saturates, so the cast never sees
// a value that does not fit.
inline uint16_t Channel16(float c)
{
    const float v = c * 4096.0f;
    if (!(v > 0.0f))  // also NaN
        return 0;
    return v >= 65535.0f ? 65535 : static_cast<uint16_t>(v);
}

// Every record of [first, end) set to rec, stored past the cache where whole 16-byte pieces
// allow: the colours go to the renderer, and a pass that reads no line first moves half the bytes.
template <typename Channel>
void FillRecords(Channel (*out)[4], const Channel* rec, int first, int end)
{
    int i = first;
#ifdef __SSE2__
    // Two records per 16-byte piece in the wide form (8 bytes each), four in the compact one (4
    // bytes each).
    constexpr int perPiece = 16 / sizeof(Channel[4]);
    auto misaligned = [](const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) != 0; };
    // The streaming store needs a 16-byte aligned address, so leading records are copied singly
    // until one starts there; compact records starting 4 bytes past a boundary need three copies.
    // If the records can never line up, this loop fills the whole range.
    for (; i < end && misaligned(out[i]); ++i)
        std::copy(rec, rec + 4, out[i]);
    if (!misaligned(out[i])) {
        alignas(16) Channel piece[perPiece][4];
        for (int j = 0; j < perPiece; ++j)
            std::copy(rec, rec + 4, piece[j]);
        const __m128i value = _mm_load_si128(reinterpret_cast<const __m128i*>(piece));
        for (; i + perPiece <= end; i += perPiece)
            _mm_stream_si128(reinterpret_cast<__m128i*>(out[i]), value);
        // Streamed stores are weakly ordered. The fence makes them visible before whatever this
        // thread stores next, such as a completion flag.
        _mm_sfence();
    }
#endif
    // Takes the records left over after the last whole piece, or the full range in a build without
    // SSE2.
    for (; i < end; ++i)
        std::copy(rec, rec + 4, out[i]);
}

// 255 = 1.0, rounded; the caller has checked that c is at most 1.
inline uint8_t Channel8(float c)
{
    const float v = c * 255.0f;
    if (!(v > 0.0f))  // also NaN
        return 0;
    return static_cast<uint8_t>(v + 0.5f);
}
}  // namespace

// Makes up for drawing only every k-th particle by raising alpha. k = 1 gives 1, k = 2 gives 1 +
// 0.788 = 1.788, and from k = 7 on the cap of 5 holds. A factor above 1 can push alpha past what
// the compact form can store.
float ThreadSnapInterpColor_cls::GetDownsizeAlphaFactor(int k)
{
    const float m = 1.0f + static_cast<float>(k - 1) * std::max(0.2f, 0.8f - 0.006f * static_cast<float>(k));
    return std::min(5.0f, m);
}

// Alpha stops at 15.0 (15 * 4096 = 61440), while the colour channels may go on to 65535. A NaN
// alpha fails the comparison and becomes 0 in Channel16.
void ThreadSnapInterpColor_cls::Store(uint16_t* rec, const float* rgb, float alpha)
{
    rec[0] = Channel16(rgb[0]);
    rec[1] = Channel16(rgb[1]);
    rec[2] = Channel16(rgb[2]);
    rec[3] = alpha > 15.0f ? 61440 : Channel16(alpha);
}

// The range is tested before anything is written, so a false return leaves the record as it was.
// NaN passes the test and is stored as 0.
bool ThreadSnapInterpColor_cls::Store8(uint8_t* rec, const float* rgb, float alpha)
{
    // Below 0 both forms hold 0; above 1 only the wide one keeps the value.
    if (rgb[0] > 1.0f || rgb[1] > 1.0f || rgb[2] > 1.0f || alpha > 1.0f)
        return false;
    rec[0] = Channel8(rgb[0]);
    rec[1] = Channel8(rgb[1]);
    rec[2] = Channel8(rgb[2]);
    rec[3] = Channel8(alpha);
    return true;
}

// A wide record is stored even when a channel exceeds 1 and the flag only reports it; a compact
// one is then left unwritten, and the flag tells the caller that the pass has to be repeated wide.
void ThreadSnapInterpColor_cls::Put(int i, const float* rgb, float alpha)
{
    if (mpWide) {
        Store(mpWide[i], rgb, alpha);
        mbOutOfRange = mbOutOfRange || rgb[0] > 1.0f || rgb[1] > 1.0f || rgb[2] > 1.0f || alpha > 1.0f;
    } else if (!Store8(mpCompact[i], rgb, alpha)) {
        mbOutOfRange = true;
    }
}

// The four-entry arrays are indexed by particle type and their entries copied, but the scalar,
// curve and expression data behind them is only pointed to and must outlive the worker.
void ThreadSnapInterpColor_cls::SetParameters(std::atomic<bool>* finish, int first, int end, int k,
                                              SnapData_cls* snapshot, float** scalars, ColorCurve_cls** curves,
                                              int* alphaRules, float* bases, float* maxima, float* factors,
                                              float* expressionValues)
{
    mpbFinish = finish;
    mFirst = first;
    mEnd = end;
    mK = k < 1 ? 1 : k;
    mpCSnap = snapshot;
    mpCBlock = snapshot ? snapshot->block : nullptr;
    mpWide = snapshot ? snapshot->color : nullptr;
    // At most one of the two destinations is set, the wide one winning. With a null snapshot both
    // stay null, and InterpolateColor returns before it touches mpCSnap.
    mpCompact = snapshot && !mpWide ? snapshot->color8 : nullptr;
    mbOutOfRange = false;
    for (int t = 0; t < 4; ++t) {
        mpScalar[t] = scalars[t];
        mpCCurve[t] = curves[t];
        miAlphaRule[t] = alphaRules[t];
        mfBase[t] = bases[t];
        mfMax[t] = maxima[t];
        mfFactor[t] = factors[t];
    }
    mpExpression = expressionValues;
    mfMultiplier = GetDownsizeAlphaFactor(mK);
    miClassify = SnapData_cls::GetClassifyMode();
}

// The flag is optional and is stored last, with release order, so that a thread which acquires it
// also sees the finished colours.
void ThreadSnapInterpColor_cls::Entry()
{
    InterpolateColor();
    if (mpbFinish)
        mpbFinish->store(true, std::memory_order_release);
}

// Turns the colour's own alpha a into the particle's alpha, before the downsizing multiplier. Rule
// 1 falls with the square of the radius: base 2, radius 4 and a = 0.8 give 4 / 16 * 0.8 = 0.2. A
// zero radius, with base and a positive, gives infinity and so the maximum. Rule 2 leaves mfFactor
// out because the expression worker has already received it as its input alpha.
float ThreadSnapInterpColor_cls::Alpha(int t, int i, float a) const
{
    const float* radius = mpCSnap->radius;
    switch (miAlphaRule[t]) {
    case 1:
        if (radius)
            return std::min(mfMax[t], mfBase[t] * mfBase[t] / radius[i] / radius[i] * a);
        return mfBase[t] * mfBase[t] * a;
    case 2:
        return a * (mpExpression ? mpExpression[i] : 0.5f);
    default:
        return mfFactor[t] * a;
    }
}

void ThreadSnapInterpColor_cls::InterpolateColor()
{
    if (!mpWide && !mpCompact)
        return;
    // Without classification every particle uses the attributes of type 0, and the loop below with
    // its per-type choices is skipped.
    if (miClassify == 0) {
        InterpolateColorParticle0();
        return;
    }
    const uint8_t* types = mpCSnap->type;
    uint8_t (*rgbaBytes)[4] = mpCBlock ? mpCBlock->ColorRGBA : nullptr;
    // A type whose colour and alpha are the same for all its particles (a constant colour, an
    // alpha that reads no radius and no expression) is coloured once: the record of its first
    // particle in this range is copied to the others.
    bool same[4];
    int first[4] = {-1, -1, -1, -1};
    for (int t = 0; t < 4; ++t) {
        const int rule = miAlphaRule[t];
        // Rule 1 counts as constant when there are no radii, since Alpha then uses only the base.
        // A curve in use rules copying out, as its colour may follow each particle's scalar.
        same[t] = (!mpCCurve[t] || !mpCCurve[t]->IsUse()) && rule != 2 && !(rule == 1 && mpCSnap->radius);
    }
    for (int i = SnapFirstMultiple(mFirst, mK); i < mEnd; i += mK) {
        // A missing type array or a type of 4 and above falls back to type 0, which keeps the
        // index inside the four-entry arrays.
        const int t = types && types[i] < 4 ? types[i] : 0;
        // Copies need no range check: Put has already set the flag for the record they come from.
        if (first[t] >= 0) {
            if (mpWide)
                std::copy(mpWide[first[t]], mpWide[first[t]] + 4, mpWide[i]);
            else
                std::copy(mpCompact[first[t]], mpCompact[first[t]] + 4, mpCompact[i]);
            continue;
        }
        ColorCurve_cls* c = mpCCurve[t];
        // A type without a curve is drawn black, with a = 1 going into its alpha rule.
        float rgba[4] = {0, 0, 0, 1};
        // Here the colour comes from the data's own bytes. Dividing by 256 makes the wide channel
        // exactly 16 times the byte: 128 becomes 0.5 and then 2048.
        if (rgbaBytes && c && c->IsUse() && c->GetDependType() == 11) {
            for (int q = 0; q < 4; ++q)
                rgba[q] = rgbaBytes[i][q] / 256.0f;
        } else if (c) {
            c->GetColor4fScaled(rgba, mpScalar[t] ? mpScalar[t][i] : 0.0f);
        }
        Put(i, rgba, Alpha(t, i, rgba[3]) * mfMultiplier);
        if (mbOutOfRange && !mpWide)
            return;  // coloured again wide
        if (same[t])
            first[t] = i;
    }
}

// Picks the cheapest loop that fits: the data's bytes, one colour for all when there is no scalar
// or no curve, or else a curve lookup per particle.
void ThreadSnapInterpColor_cls::InterpolateColorParticle0()
{
    ColorCurve_cls* c = mpCCurve[0];
    if (mpCBlock && mpCBlock->ColorRGBA && c && c->IsUse() && c->GetDependType() == 11) {
        InterpolateColorParticle0RGBA();
        return;
    }
    if (!mpScalar[0] || !c) {
        InterpolateColorParticle0Const();
        return;
    }
    const float* s = mpScalar[0];
    for (int i = SnapFirstMultiple(mFirst, mK); i < mEnd; i += mK) {
        float rgba[4];
        c->GetColor4fScaled(rgba, s[i]);
        Put(i, rgba, Alpha(0, i, rgba[3]) * mfMultiplier);
        if (mbOutOfRange && !mpWide)
            return;
    }
}

// Only alpha can leave the range here, as the largest colour byte gives 255 * 16 = 4080, below
// 4096. That is why the colour channels go unchecked in both forms.
void ThreadSnapInterpColor_cls::InterpolateColorParticle0RGBA()
{
    uint8_t (*bytes)[4] = mpCBlock->ColorRGBA;
    const int first = SnapFirstMultiple(mFirst, mK);
    if (mpWide) {
        for (int i = first; i < mEnd; i += mK) {
            uint16_t* rec = mpWide[i];
            rec[0] = static_cast<uint16_t>(bytes[i][0] * 16);
            rec[1] = static_cast<uint16_t>(bytes[i][1] * 16);
            rec[2] = static_cast<uint16_t>(bytes[i][2] * 16);
            const float a = bytes[i][3] / 256.0f * mfFactor[0] * mfMultiplier;
            rec[3] = a > 15.0f ? 61440 : Channel16(a);
            mbOutOfRange = mbOutOfRange || a > 1.0f;
        }
        return;
    }
    // The data's bytes are drawn as they are (the wide form's bytes*16 gives them back).
    for (int i = first; i < mEnd; i += mK) {
        uint8_t* rec = mpCompact[i];
        const float a = bytes[i][3] / 256.0f * mfFactor[0] * mfMultiplier;
        // Tested before the record is touched. Byte 128 with factor 2 and multiplier 1 gives
        // exactly 1.0 and is stored as 255; byte 200 gives 1.5625 and ends the compact pass.
        if (a > 1.0f) {
            mbOutOfRange = true;
            return;
        }
        rec[0] = bytes[i][0];
        rec[1] = bytes[i][1];
        rec[2] = bytes[i][2];
        rec[3] = Channel8(a);
    }
}

void ThreadSnapInterpColor_cls::InterpolateColorParticle0Const()
{
    ColorCurve_cls* c = mpCCurve[0];
    float rgba[4] = {0, 0, 0, 1};
    if (c)
        c->GetColor4fScaled(rgba, 0.0f);
    // Alpha may differ between particles here, so each goes through Put. A compact pass that
    // leaves the range runs on to the end, but the flag still brings the wide repeat.
    if (mpCSnap->radius || miAlphaRule[0] == 2) {
        for (int i = SnapFirstMultiple(mFirst, mK); i < mEnd; i += mK)
            Put(i, rgba, Alpha(0, i, rgba[3]) * mfMultiplier);
        return;
    }
    // Repeats Alpha's arithmetic for rule 1 without radii and for the plain factor; rule 2 has
    // gone through the loop above. A change to either formula has to be made in both places.
    const float a = (miAlphaRule[0] == 1 ? mfBase[0] * mfBase[0] * rgba[3] : mfFactor[0] * rgba[3]) * mfMultiplier;
    const int first = SnapFirstMultiple(mFirst, mK);
    if (mpWide) {
        uint16_t rec[4];
        Store(rec, rgba, a);
        mbOutOfRange = rgba[0] > 1.0f || rgba[1] > 1.0f || rgba[2] > 1.0f || a > 1.0f;
        // A block fill is possible only when every record is wanted. With a larger step, the
        // records between the drawn particles are left untouched.
        if (mK == 1) {
            FillRecords(mpWide, rec, first, mEnd);
            return;
        }
        for (int i = first; i < mEnd; i += mK)
            std::copy(rec, rec + 4, mpWide[i]);
        return;
    }
    uint8_t rec[4];
    if (!Store8(rec, rgba, a)) {
        mbOutOfRange = true;
        return;
    }
    if (mK == 1) {
        FillRecords(mpCompact, rec, first, mEnd);
        return;
    }
    for (int i = first; i < mEnd; i += mK)
        std::copy(rec, rec + 4, mpCompact[i]);
}

// ---- alpha expressions ----

void ThreadSnapSetAlphaExpressionList::SetParameters(std::atomic<bool>* finish, int slot, int first, int end,
                                                     int k, GLAttribute_cls* attrs, float factor,
                                                     SnapData_cls* snapshot, float* output, uint8_t* types,
                                                     int selectedType)
{
    SetTimeVariables(*this, snapshot, slot);
    mpbFinish = finish;
    mFirst = first;
    mEnd = end;
    mK = k < 1 ? 1 : k;
    mpCAttrs = attrs;
    mfFactor = factor;
    mpOut = output;
    mpType = types;
    miSelectedType = selectedType;
    // The snapshot is read without a check from here on, so it must not be null, unlike in the
    // colour worker. Only its block may be missing.
    mbMainLink = snapshot->isMainLink;
    mpPos = snapshot->position;
    mpRadius = snapshot->radius;
    mpValue1 = snapshot->value1;
    mpVel = snapshot->GetVelocity();
    mpID = snapshot->id;
    mpIDLong = snapshot->block ? snapshot->block->IDLong : nullptr;
}

// Runs the expression over this worker's range in the Lua slot given to it, opening and closing
// the slot around the calculation. The flag is set even when attributes or output are missing;
// otherwise the waiting thread would never be released.
void ThreadSnapSetAlphaExpressionList::Entry()
{
    if (mpCAttrs && mpOut) {
        LuaAlphaDepend_cls& lua = mpCAttrs->mCLuaAlphaDepend;
        lua.OpenLua(mSlot, mbMainLink);
        DependArgs_cls a;
        FillDependArgs(a, *this);
        a.alpha = mfFactor;
        a.types = mpType;
        a.selectedType = miSelectedType;
        lua.CalcDepend(a);
        lua.CloseLua(mSlot);
    }
    if (mpbFinish)
        mpbFinish->store(true, std::memory_order_release);
}

// ---- the pass ----

namespace {
// The snapshot of the frame shown and the one prepared for the next frame may be coloured at
// the same time with the same attributes: their curves' scales and tables and the Lua slots of
// their expressions serve one pass at a time.
std::mutex gMutexColorPass;
}  // namespace

void SnapData_cls::InterpolateColor(GLAttribute_cls** attrs)
{
    if (!attrs || particleNum <= 0 || (!color && !color8))
        return;
    // The wide form where a later reader needs the 16-bit channels: the snapshot modifier
    // (scripts read and write them in steps of 1/4096), readers that asked for it (POV-Ray
    // lists, draws into half-float buffers), and channels above 1 in the last pass of this
    // object (steady playback then pays one pass per frame, not a compact one and a wide one).
    int reasons = WIDE_NONE;
    const SnapDataModifier_cls* modifier = SnapDataModifier_cls::mspCInstance.load(std::memory_order_acquire);
    if (modifier && modifier->DoesUseModifier())
        reasons |= WIDE_MODIFIER;
    if (mbWideColorKept)
        reasons |= WIDE_READER;
    if (mbLastColorOutOfRange)
        reasons |= WIDE_OUT_OF_RANGE;
    // The form has to be settled before the pass starts, because each worker picks its destination
    // from whether color is set.
    UseColorForm(reasons != WIDE_NONE);
    bool outOfRange = RunColorPass(attrs);
    // Only a compact pass is repeated. Drawing every second particle at alpha 1, for instance,
    // gives 1.788 and ends up here.
    if (outOfRange && !color) {
        reasons |= WIDE_OUT_OF_RANGE;
        UseColorForm(true);
        outOfRange = RunColorPass(attrs);
    }
    // Taken from the last pass run, so a wide pass that finds no channel above 1 lets the next
    // frame go back to the compact form, unless another reason holds.
    mbLastColorOutOfRange = outOfRange;
    miWideColorReasons = reasons;
}

// Gathers the settings per type, evaluates the alpha expressions and then colours the particles,
// in that order because the colour workers read the expression results. The lock is held
// throughout. Returns whether some channel exceeded 1.
bool SnapData_cls::RunColorPass(GLAttribute_cls** attrs)
{
    std::lock_guard<std::mutex> lock(gMutexColorPass);
    float* scalars[4] = {};
    ColorCurve_cls* curves[4] = {};
    int rules[4] = {};
    float bases[4] = {}, maxima[4] = {}, factors[4] = {};
    bool anyExpression = false;
    for (int t = 0; t < 4; ++t) {
        GLAttribute_cls* a = attrs[t];
        // A type without attributes keeps a null curve, rule 0 and factor 0, so its particles come
        // out black with alpha 0.
        if (!a)
            continue;
        const int drawType = a->GetDrawType();
        factors[t] = drawType == 2 || drawType == 3 ? a->mCAlphaFactorObj.mValue : a->mCAlphaFactor.mValue;
        rules[t] = a->GetAlphaType();
        bases[t] = a->mCAlphaDependBase.mValue;
        maxima[t] = a->mCAlphaMax.mValue;
        curves[t] = a->GetColorCurve(0);
        anyExpression = anyExpression || rules[t] == 2;
    }
    // Scale and lookup table once per frame, before any worker reads them.
    for (int t = 0; t < 4; ++t)
        if (curves[t] && curves[t]->IsUse())
            curves[t]->PreCalcScaleFactor(frame, normalizedTime);
    for (int t = 0; t < 4; ++t)
        if (attrs[t])
            SetPValue1(&scalars[t], attrs[t], t, 0);
    const int k = GetEffectiveStep();
    std::unique_ptr<float[]> expression;
    if (anyExpression) {
        expression.reset(new float[static_cast<size_t>(particleNum)]);
        // The new array is uninitialised. Entries that no expression writes keep 0.5, the same
        // value Alpha uses when there is no expression array.
        std::fill(expression.get(), expression.get() + particleNum, 0.5f);
        for (int t = 0; t < 4; ++t) {
            if (rules[t] != 2)
                continue;
            int count = 0;
            std::atomic<bool> errorReported{false};
            std::atomic<bool>* flags = GetNewPCbFinishList(count, particleNum);
            // Sized once and never grown, so the pointers held by the detached threads stay valid.
            std::vector<ThreadSnapSetAlphaExpressionList> workers(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                int first, end;
                GetIniAndFin(first, end, i, count, particleNum);
                ThreadSnapSetAlphaExpressionList* w = &workers[static_cast<size_t>(i)];
                w->SetParameters(&flags[i], i, first, end, k, attrs[t], factors[t], this, expression.get(), type, t);
                w->mpbErrorReported = &errorReported;
                StartDetached([w] { w->Entry(); });
            }
            // The workers, their flags and errorReported belong to this iteration, so it must not
            // end while a thread still runs. Waiting here also finishes one type before the next
            // starts writing to the shared array.
            WaitThreadsAndDeleteFlag(flags, count, 3);
        }
    }
    // One pass over the team in chunks (RunSnapPass).
    std::atomic<bool> outOfRange{false};
    const bool wide = color != nullptr;
    RunSnapPass(particleNum, [&](int first, int end) {
        // The flag is only a hint to skip useless work, so relaxed order is enough: a chunk that
        // misses it just colours records that will be overwritten.
        if (!wide && outOfRange.load(std::memory_order_relaxed))
            return;  // the compact pass is run again wide
        ThreadSnapInterpColor_cls w;
        // No finish flag is passed. The lambda captures locals by reference, so this relies on
        // RunSnapPass returning only after its last chunk, which also makes the final read of
        // outOfRange complete.
        w.SetParameters(nullptr, first, end, k, this, scalars, curves, rules, bases, maxima, factors,
                        expression.get());
        w.Entry();
        if (w.mbOutOfRange)
            outOfRange.store(true, std::memory_order_relaxed);
    });
    return outOfRange.load(std::memory_order_relaxed);
}
