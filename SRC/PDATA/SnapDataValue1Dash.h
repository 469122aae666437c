// Colour-curve scalar workers: the derived per-particle scalar ("value1-dash") that drives a
// colour curve, for every particle (classification off) or for one effective type.
#pragma once
#include <atomic>
#include <cstdint>
#include "LUA/LuaBase.h"
#include "PDATA/SnapDataWorkers.h"

class ColorCurve_cls;
class SnapData_cls;

// Slot, frame, normalised time and data time of a snapshot, handed to per-particle workers.
void SetTimeVariables(LuaTimeVariables_cls& variables, const SnapData_cls* snapshot, int slot);

// The arguments of one expression pass over a worker's range: its time variables, its stride
// from the first multiple of k, and its particle arrays. Both expression workers (colour-curve
// scalar and type alpha) keep these under the same names; the caller adds the rest.
template <class Args, class Worker>
void FillDependArgs(Args& a, const Worker& w)
{
    a.slot = w.mSlot;
    a.start = SnapFirstMultiple(w.mFirst, w.mK);
    a.end = w.mEnd;
    a.k = w.mK;
    a.frame = w.mFrame;
    a.normalizedTime = w.mNt;
    a.time = w.mTime;
    a.out = w.mpOut;
    a.positions = w.mpPos;
    a.velocities = w.mpVel;
    a.ids = w.mpID;
    a.longIds = w.mpIDLong;
    a.value1 = w.mpValue1;
    a.radii = w.mpRadius;
    a.errorReported = w.mpbErrorReported;
}

class ThreadSetValue1DashBase_cls : public LuaTimeVariables_cls {
public:
    void SetParameters(const SnapData_cls* snapshot, int slot, ColorCurve_cls* curve);
    ColorCurve_cls* mpCCurve = nullptr;
    int32_t miDependType = 0;
    bool mbMainLink = true;  // the snapshot's set of script functions: drawn or prepared frame
};

class ThreadSetValue1DashType0_cls : public ThreadSetValue1DashBase_cls {
public:
    void SetParameters(std::atomic<bool>* finish, const SnapData_cls* snapshot, int slot, int first, int end, int k,
                       ColorCurve_cls* curve, float* out, float (*pos)[3], float (*vel)[3], int32_t* ids,
                       int64_t* longIds, float* radii, float* value1);
    void Entry();
    void SetValue1Dash();
    void SetValue1DashExpression();

    std::atomic<bool>* mpbFinish = nullptr;
    std::atomic<bool>* mpbErrorReported = nullptr;  // shared by the workers of one pass
    float* mpOut = nullptr;
    float (*mpPos)[3] = nullptr;
    float (*mpVel)[3] = nullptr;
    int32_t* mpID = nullptr;
    int64_t* mpIDLong = nullptr;
    float* mpRadius = nullptr;
    float* mpValue1 = nullptr;
    int mFirst = 0, mEnd = 0, mK = 1;
    // Classify variant: only particles whose type equals the selected one (-1: all).
    int32_t miSelectedType = -1;
    uint8_t* mpType = nullptr;
};

class ThreadSetValue1DashClassify_cls : public ThreadSetValue1DashType0_cls {
public:
    void SetParameters(std::atomic<bool>* finish, const SnapData_cls* snapshot, int slot, int first, int end, int k,
                       ColorCurve_cls* curve, float* out, float (*pos)[3], float (*vel)[3], int32_t* ids,
                       int64_t* longIds, float* radii, float* value1, int selectedType, uint8_t* types);
};

// The scalar of one dependence kind for particle i (kinds 0, 11, 12 and above 12 give 0).
float Value1DashScalar(int kind, int i, const float (*pos)[3], const float (*vel)[3], const int32_t* ids,
                       const int64_t* longIds, const float* radii);
