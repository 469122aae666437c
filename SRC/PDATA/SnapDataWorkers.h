// Position workers of the drawn snapshot: values at a time offset by step, between two
// interpolated blocks, or linear or Hermite from rates a block holds, over one index slice
// (every k-th particle). Started by SnapData_cls::Interpolate.
#pragma once
#include "PDATA/BasicDataPointers.h"
#include <atomic>
#include <functional>

class BlockInterpolation_cls;

// What every position worker holds: its finish flag, index slice, step, time offset and the
// drawn snapshot's outputs.
class ThreadSnapInterpSlice_cls {
public:
    void SetSlice(std::atomic<bool>* finish, int first, int end, int k, float t, float (*outPos)[3], float* outRadii,
                  float* outValue1);
    // Raises the finish flag (the worker's last act).
    void Finished();

    std::atomic<bool>* mpbFinish = nullptr;
    float mT = 0;
    float (*mpOutPos)[3] = nullptr;
    float* mpOutRadius = nullptr;
    float* mpOutValue1 = nullptr;
    int mFirst = 0, mEnd = 0, mK = 1;
};

class ThreadSnapInterpStep_cls : public ThreadSnapInterpSlice_cls {
public:
    void SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t, float (*pos)[3],
                       float* radii, float* value1, float (*outPos)[3], float* outRadii, float* outValue1);
    void Entry();
    void InterpolateDataStep();
    void InterpolateDataStepConstantPos();

    float (*mpPos)[3] = nullptr;
    float* mpRadius = nullptr;
    float* mpValue1 = nullptr;
};

class ThreadSnapInterpLinear_cls : public ThreadSnapInterpSlice_cls {
public:
    void SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t, float (*pos)[3],
                       float (*rates)[3], float* radii, float* radiusRates, float* value1, float* value1Rates,
                       float (*outPos)[3], float* outRadii, float* outValue1);
    void Entry();
    void InterpolateDataLinear();
    void InterpolateDataLinearConstantPos();

    float (*mpPos)[3] = nullptr;
    float (*mpRate)[3] = nullptr;
    float* mpRadius = nullptr;
    float* mpRadiusRate = nullptr;
    float* mpValue1 = nullptr;
    float* mpValue1Rate = nullptr;

private:
    void Scalars();
};

class ThreadSnapInterpHermite_cls : public ThreadSnapInterpSlice_cls {
public:
    void SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t, float (*pos)[3],
                       float (*vel)[3], float (*c2)[3], float (*c3)[3], float* radii, float* radiusRates,
                       float* value1, float* value1Rates, float (*outPos)[3], float* outRadii, float* outValue1);
    void Entry();
    void InterpolateDataHermite();

    float (*mpPos)[3] = nullptr;
    float (*mpVel)[3] = nullptr;
    float (*mpC2)[3] = nullptr;
    float (*mpC3)[3] = nullptr;
    float* mpRadius = nullptr;
    float* mpRadiusRate = nullptr;
    float* mpValue1 = nullptr;
    float* mpValue1Rate = nullptr;
};

// Between two interpolated blocks: positions (linear or cubic), radii and value1 evaluated from
// both blocks' arrays through the earlier block's interpolation; constant positions are copied.
class ThreadSnapInterpBlocks_cls : public ThreadSnapInterpSlice_cls {
public:
    void SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t, const BlockInterpolation_cls* job,
                       const BasicDataPointers_cls& self, float (*outPos)[3], float* outRadii, float* outValue1);
    void Entry();

    const BlockInterpolation_cls* mpJob = nullptr;
    BasicDataPointers_cls mSelf;  // the earlier block's arrays (no positions: constant ones)
};

// Particles per chunk of the snapshot's passes over the worker team (positions, colours, type
// counts): 384 KB of positions, small enough that a late thread only leaves a little for the others.
constexpr int kSnapPassChunk = 1 << 15;

// Runs work(first, end) over [0, n) in chunks of kSnapPassChunk claimed by the team as its threads
// come free (one that starts late on a loaded machine takes fewer chunks instead of holding up the
// end): as many workers as ThreadCommon_cls gives a pass over n particles, at least minWorkers,
// never more than the team is wide.
void RunSnapPass(int n, const std::function<void(int first, int end)>& work, int minWorkers = 1);

// First index of [first, ...) that is a multiple of k.
inline int SnapFirstMultiple(int first, int k)
{
    if (k <= 1)
        return first;
    const int r = first % k;
    return r == 0 ? first : first + (k - r);
}
