// A block's interpolation toward the next block: what places its particles between the two
// snapshots (the later block's arrays, the time between them, the pairing of particles and the
// periodic box). The interpolation driver sets it up, the drawn-position pass evaluates it, and
// the rates are computed from it where they are read. Owned by PDataBlock_cls.
#pragma once
#include "PDATA/BasicDataPointers.h"
#include <atomic>
#include <cstddef>
#include <cstdint>

class PDataBlock_cls;

class BlockInterpolation_cls {
public:
    explicit BlockInterpolation_cls(PDataBlock_cls* owner) : mpOwner(owner) {}
    ~BlockInterpolation_cls();
    BlockInterpolation_cls(const BlockInterpolation_cls&) = delete;
    BlockInterpolation_cls& operator=(const BlockInterpolation_cls&) = delete;

    // Partner entry of a particle whose ID the later block does not hold: it stands still.
    static constexpr int32_t kUnpaired = -1;
    // Partner of a particle past the later block's count when pairing by index: a linear one
    // stands still, a cubic one keeps moving with its own velocity.
    static constexpr int32_t kPairless = -3;

    // The per-particle rates toward the later block, as a rate pass would store them: the
    // velocity (linear: the position rate; cubic: the start slope, 0 where a rule stops the
    // particle), the cubic's c2 and c3, and the radius and value1 rates.
    struct Rates {
        float vel[3] = {0, 0, 0};
        float c2[3] = {0, 0, 0};
        float c3[3] = {0, 0, 0};
        float radius = 0, value1 = 0;
    };

    // Starts a new job (the driver, before its workers): type 0 linear, 1 Hermite; next is
    // the later block's bundle (this block's own for the last step). The job is not valid until
    // Publish.
    void Begin(int type, int count, int countNext, float dt, int periodicType, int periodicEffect, const float L[3],
               const BasicDataPointers_cls& next);
    // The partner array for pairing by ID (count entries), kept until the next job or Drop.
    int32_t* AllocatePartners();
    void Publish();
    // Forgets the job; with resetOwner the owner's snapshot is marked as not interpolated, so
    // that the next preparation runs the job again.
    void Drop(bool resetOwner);
    // The owner block's arrays are about to change or go: its own job and the job of the block
    // that interpolates toward it are dropped.
    void ArraysChanging();

    bool IsValid() const { return mValid.load(std::memory_order_acquire); }
    int Type() const { return mType; }
    int Count() const { return mCount; }
    // Whether particles are paired through partner indices (by ID) rather than by index.
    bool HasPartners() const { return mpPartner != nullptr; }
    int Partner(int i) const
    {
        if (mpPartner)
            return mpPartner[i];
        return i < mCountNext ? i : kPairless;
    }

    // Drawn values at time t after the earlier snapshot over [first, end), every k-th
    // particle: positions (when outPos and self's positions exist), radii and value1 (when
    // the output and self's array exist). self holds this block's arrays.
    void Evaluate(const BasicDataPointers_cls& self, float t, int first, int end, int k, float (*outPos)[3],
                  float* outRadius, float* outValue1) const;
    void RatesOf(const BasicDataPointers_cls& self, int a, Rates& r) const;
    // Linear: the position rates of [first, end) into vel (what readers of the velocities see
    // once a linear block has been interpolated).
    void FillRateVelocities(const BasicDataPointers_cls& self, float (*vel)[3], int first, int end) const;
    // Whether the velocity readers need the rates written, and marking them written.
    bool RateVelocitiesPending() const
    {
        return IsValid() && mType == 0 && !mRateVelocitiesDone.load(std::memory_order_acquire);
    }
    void MarkRateVelocitiesDone() { mRateVelocitiesDone.store(true, std::memory_order_release); }
    // Bytes held per job (the partners), for the memory estimate.
    size_t Bytes() const { return mPartnerBytes.load(std::memory_order_relaxed); }

private:
    PDataBlock_cls* mpOwner;
    // The job of the block that interpolates toward the owner (null: none).
    std::atomic<BlockInterpolation_cls*> mpReadBy{nullptr};
    BlockInterpolation_cls* mpReads = nullptr;  // whose mpReadBy names this job
    std::atomic<bool> mValid{false};
    std::atomic<bool> mRateVelocitiesDone{false};
    int mType = 0;
    int mCount = 0, mCountNext = 0;
    float mDt = 1.0f;
    int mPeriodicType = 0, mPeriodicEffect = 0;
    float mL[3] = {0, 0, 0};
    BasicDataPointers_cls mNext;
    int32_t* mpPartner = nullptr;
    std::atomic<size_t> mPartnerBytes{0};

    void ReleasePartners();
    // Axis rule of the periodic box: 0 plain, 1 shortest image, 2 no motion across the box.
    int Rule(int axis) const;
    void EvaluateOne(const BasicDataPointers_cls& self, int a, float t, float t2, float t3, float (*outPos)[3],
                     float* outRadius, float* outValue1) const;
    // How many particles ahead the partners' data is asked for.
    static constexpr int kPartnerAhead = 16;
    void PrefetchPartner(int j) const;
    void EvaluatePartnersLinear(const BasicDataPointers_cls& self, float t, int first, int end, int step,
                                float (*outPos)[3], float* outRadius, float* outValue1) const;
    void EvaluateIndexRange(const BasicDataPointers_cls& self, float t, int first, int end, float (*outPos)[3],
                            float* outRadius, float* outValue1) const;
};
