// Position workers of the drawn snapshot: values at a time offset by step, linear or Hermite
// interpolation over one index slice (every k-th particle). Started by SnapData_cls::Interpolate.
#pragma once
#include <atomic>

class ThreadSnapInterpStep_cls {
public:
    void SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t, float (*pos)[3],
                       float* radii, float* value1, float (*outPos)[3], float* outRadii, float* outValue1);
    void Entry();
    void InterpolateDataStep();
    void InterpolateDataStepConstantPos();

    std::atomic<bool>* mpbFinish = nullptr;
    float mT = 0;
    float (*mpPos)[3] = nullptr;
    float* mpRadius = nullptr;
    float* mpValue1 = nullptr;
    float (*mpOutPos)[3] = nullptr;
    float* mpOutRadius = nullptr;
    float* mpOutValue1 = nullptr;
    int mFirst = 0, mEnd = 0, mK = 1;
};

class ThreadSnapInterpLinear_cls {
public:
    void SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t, float (*pos)[3],
                       float (*rates)[3], float* radii, float* radiusRates, float* value1, float* value1Rates,
                       float (*outPos)[3], float* outRadii, float* outValue1);
    void Entry();
    void InterpolateDataLinear();
    void InterpolateDataLinearConstantPos();

    std::atomic<bool>* mpbFinish = nullptr;
    float mT = 0;
    float (*mpPos)[3] = nullptr;
    float (*mpRate)[3] = nullptr;
    float* mpRadius = nullptr;
    float* mpRadiusRate = nullptr;
    float* mpValue1 = nullptr;
    float* mpValue1Rate = nullptr;
    float (*mpOutPos)[3] = nullptr;
    float* mpOutRadius = nullptr;
    float* mpOutValue1 = nullptr;
    int mFirst = 0, mEnd = 0, mK = 1;

private:
    void Scalars();
};

class ThreadSnapInterpHermite_cls {
public:
    void SetParameters(std::atomic<bool>* finish, int first, int end, int k, float t, float (*pos)[3],
                       float (*vel)[3], float (*c2)[3], float (*c3)[3], float* radii, float* radiusRates,
                       float* value1, float* value1Rates, float (*outPos)[3], float* outRadii, float* outValue1);
    void Entry();
    void InterpolateDataHermite();

    std::atomic<bool>* mpbFinish = nullptr;
    float mT = 0;
    float (*mpPos)[3] = nullptr;
    float (*mpVel)[3] = nullptr;
    float (*mpC2)[3] = nullptr;
    float (*mpC3)[3] = nullptr;
    float* mpRadius = nullptr;
    float* mpRadiusRate = nullptr;
    float* mpValue1 = nullptr;
    float* mpValue1Rate = nullptr;
    float (*mpOutPos)[3] = nullptr;
    float* mpOutRadius = nullptr;
    float* mpOutValue1 = nullptr;
    int mFirst = 0, mEnd = 0, mK = 1;
};

// First index of [first, ...) that is a multiple of k.
inline int SnapFirstMultiple(int first, int k)
{
    if (k <= 1)
        return first;
    const int r = first % k;
    return r == 0 ? first : first + (k - r);
}
