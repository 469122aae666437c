// The drawn snapshot: the particle set of one instant, built from one block and a time
// offset: interpolated positions, radii and value1, effective types, colours and the derived
// scalars of the colour curves. Built by the particle drawer and the next-frame preparation;
// read by drawers, filters, scripts and the exporters.
#pragma once
#include <string>
#include "BASE/ThreadCommon.h"
#include "PDATA/ParticleRecords.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class PDataBlock_cls;
class GLAttribute_cls;
class ColorCurve_cls;

class SnapData_cls : public ThreadCommon_cls, public SnapRecords_cls {
public:
    // The block, count, times and arrays are the records' (SnapRecords_cls); the rest is the build's.
    SnapData_cls(PDataBlock_cls* block, GLAttribute_cls** attrs, double dt, int downSizing, double normalizedTime,
                 int frame, bool isMainLink);
    ~SnapData_cls();
    SnapData_cls(const SnapData_cls&) = delete;
    SnapData_cls& operator=(const SnapData_cls&) = delete;

    // Mirror of the preference "PREF_DOWNSIZE_TYPE=": 1 computes every particle whatever the step.
    static std::atomic<int> msPrefDownsizeType;

    bool isAllocated = false;
    bool isValue1DashAllocated[4] = {false, false, false, false};
    bool isOwnTypeAllocated = false;
    bool isAtrasIndexAllocated = false;
    bool isBoxIndexAllocated = false;
    int32_t interpType = 2;
    int32_t useConstantPos = 0;
    int32_t dataType = 0;
    int32_t downSizing = 1;
    int32_t typeNum[4] = {0, 0, 0, 0};
    // Creation stamp: a program-wide counter, new at every build and rebuild; caches compare it.
    uint64_t timeStamp = 0;
    float* value1Dash[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t value1DashDepend[4] = {-1, -1, -1, -1};
    bool isOwnTypeCleared = false;
    uint8_t* atrasIndex = nullptr;
    // Per particle type: what the atlas cells of that type were marked for ahead, on the frame
    // preparation's thread (object, grid, script and this snapshot's stamp); empty otherwise.
    std::string atrasMemo[4];
    // The BoxCulling filter's sub-box of every particle, and the box total (nx * ny * nz) the marks
    // were made for; 0 while this build has no marks (every rebuild clears it).
    uint16_t* boxIndex = nullptr;
    int32_t boxNumTotal = 0;

    // The velocity of drawn particle i at this snapshot's time: its own velocity when given,
    // else the time derivative of what moves it toward the next block (the linear rate, the
    // cubic's slope at the offset), else the block's velocities; zeros and false without any.
    // GUI thread (reads the block's interpolation job).
    bool GetDrawnVelocity(int64_t i, float* out) const;

    void ReconstructData(PDataBlock_cls* block, GLAttribute_cls** attrs, double dt, int downSizing,
                         double normalizedTime, int frame, bool isMainLink);
    void Allocate(PDataBlock_cls* block);
    void AllocateValue1Dash(int slot);
    void AllocateType();
    void AllocateAtrasIndex();
    void ReleaseData();
    // position, radius and value1 point at arrays of this snapshot (allocated when missing),
    // for the passes that write them.
    void UseOwnValues();
    // position, radius and value1 point at the block's arrays; this snapshot's own go (the
    // positions stay own when they come from the constant-position file).
    void UseBlockValues(PDataBlock_cls* block);
    // Copies whatever still points at the block's arrays, so writers change only this snapshot.
    void DetachFromBlock();
    bool IsItSameSnap(PDataBlock_cls* block, double dt, int downSizing, int frame);
    static bool IsInterpolateRequired(GLAttribute_cls** attrs);
    void InterpolateNot(PDataBlock_cls* block, GLAttribute_cls** attrs);
    void Interpolate(GLAttribute_cls** attrs, double dt);
    void Classify(GLAttribute_cls** attrs);
    void CountTypeNumber();
    bool IsAtrasNeeded(GLAttribute_cls** attrs) const;
    void SetPValue1(float** out, GLAttribute_cls* attributes, int typeIndex, int slot);
    void SetValue1Dash(int typeIndex, ColorCurve_cls* curve, int slot);
    void InterpolateColor(GLAttribute_cls** attrs);
    // Readers that need the wide colours (a POV-Ray particle list, a draw into a half-float
    // buffer) call this before reading: a compact snapshot is coloured again in the wide form,
    // and every later build of this object keeps that form.
    void EnsureWideColor(GLAttribute_cls** attrs);
    // The compact colours converted to the wide form as they are (for a writer that needs the
    // 16-bit channels without colouring again); nothing when already wide.
    void WidenColor();
    // 1 while the GUI thread draws into a half-float frame buffer (set by the buffers' Begin
    // and End), else 0: the particle drawer then asks for the wide form.
    static std::atomic<int> msWideColorTargets;
    // Why the wide form was chosen for the last build (0: compact).
    enum WideColorReason { WIDE_NONE = 0, WIDE_OUT_OF_RANGE = 1, WIDE_MODIFIER = 2, WIDE_READER = 4 };
    int GetWideColorReasons() const { return miWideColorReasons; }
    std::vector<float> GetVCenterOfMass() const;
    std::vector<float> GetVParticleRange() const;

    // The effective downsizing step of the worker passes.
    int GetEffectiveStep() const;
    // "Classify=" of the live draw options (1 without options).
    static int GetClassifyMode();

private:
    void Build(GLAttribute_cls** attrs, double dt, bool construct);
    // Sets the colour form of this build and allocates its array (the other one goes).
    void UseColorForm(bool wide);
    // One colour pass into the current form; true when a channel left [0, 1].
    bool RunColorPass(GLAttribute_cls** attrs);
    void FreeColor();
    // The previous build's pass found a channel above 1: this object starts wide.
    bool mbLastColorOutOfRange = false;
    // A reader needed the wide form once: this object keeps it.
    bool mbWideColorKept = false;
    int miWideColorReasons = 0;
    size_t mColorCount = 0;  // elements the colour array was made for
    static uint64_t NewStamp();
    float (*mOwnPosition)[3] = nullptr;
    float* mOwnRadius = nullptr;
    float* mOwnValue1 = nullptr;
    size_t mOwnCount = 0;  // elements the own arrays were made for
    void FreeOwnValues();
};
