// The drawn snapshot: the particle set of one instant, built from one block and a time
// offset: interpolated positions, radii and value1, effective types, colours and the derived
// scalars of the colour curves. Built by the particle drawer and the next-frame preparation;
// read by drawers, filters, scripts and the exporters.
#pragma once
#include <string>
#include "BASE/ThreadCommon.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class PDataBlock_cls;
class GLAttribute_cls;
class ColorCurve_cls;

// The drawn snapshot's colours as its readers see them, whichever form the snapshot holds: the
// compact bytes (255 = 1.0, what GL takes) or the wide channels (4096 = 1.0, values above 1
// kept). Exactly one pointer is set while the snapshot has colours.
struct SnapColor_cls {
    const uint8_t (*rgba8)[4] = nullptr;
    const uint16_t (*rgba16)[4] = nullptr;

    SnapColor_cls() = default;
    SnapColor_cls(std::nullptr_t) {}
    SnapColor_cls(const uint16_t (*wide)[4]) : rgba16(wide) {}
    SnapColor_cls(const uint8_t (*compact)[4]) : rgba8(compact) {}
    SnapColor_cls(const uint8_t (*compact)[4], const uint16_t (*wide)[4]) : rgba8(compact), rgba16(wide) {}

    explicit operator bool() const { return rgba8 || rgba16; }
    bool IsCompact() const { return !rgba16 && rgba8; }
    // Channels of particle i, 1.0 = full (the wide form's values above 1 as they are).
    void Get4f(size_t i, float* out) const
    {
        if (rgba16) {
            const float k = 1.0f / 4096.0f;
            for (int c = 0; c < 4; ++c)
                out[c] = rgba16[i][c] * k;
        } else {
            const float k = 1.0f / 255.0f;
            for (int c = 0; c < 4; ++c)
                out[c] = rgba8[i][c] * k;
        }
    }
    float GetAlpha(size_t i) const { return rgba16 ? rgba16[i][3] * (1.0f / 4096.0f) : rgba8[i][3] * (1.0f / 255.0f); }
    // Channels of particle i as 16-bit values (4096 = 1.0): the wide form's own record, or the
    // bytes converted (rounded) into scratch.
    const uint16_t* Get16(size_t i, uint16_t* scratch) const
    {
        if (rgba16)
            return rgba16[i];
        for (int c = 0; c < 4; ++c)
            scratch[c] = static_cast<uint16_t>((rgba8[i][c] * 4096 + 127) / 255);
        return scratch;
    }
};

class SnapData_cls : public ThreadCommon_cls {
public:
    SnapData_cls(PDataBlock_cls* block, GLAttribute_cls** attrs, double dt, int downSizing, double normalizedTime,
                 int frame, bool isMainLink);
    ~SnapData_cls();
    SnapData_cls(const SnapData_cls&) = delete;
    SnapData_cls& operator=(const SnapData_cls&) = delete;

    // Mirror of the preference "PREF_DOWNSIZE_TYPE=": 1 computes every particle whatever the step.
    static std::atomic<int> msPrefDownsizeType;

    PDataBlock_cls* block = nullptr;
    bool isMainLink = true;
    bool isAllocated = false;
    bool isValue1DashAllocated[4] = {false, false, false, false};
    bool isOwnTypeAllocated = false;
    bool isAtrasIndexAllocated = false;
    bool isBoxIndexAllocated = false;
    int32_t particleNum = 0;
    int32_t interpType = 2;
    int32_t useConstantPos = 0;
    int32_t dataType = 0;
    double time = 0.0;
    int32_t downSizing = 1;
    double normalizedTime = 0.0;
    int32_t frame = 0;
    int32_t typeNum[4] = {0, 0, 0, 0};
    // Creation stamp: a program-wide counter, new at every build and rebuild; caches compare it.
    uint64_t timeStamp = 0;
    // The block's load generation this build was made from (see PDataBlock_cls).
    uint64_t blockGeneration = 0;
    // Drawn positions, radii and value1. At the block's own time without interpolation they
    // are the block's arrays themselves (no copy is held); read-only for every user.
    float (*position)[3] = nullptr;
    float* radius = nullptr;
    float* value1 = nullptr;
    float* value1Dash[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t value1DashDepend[4] = {-1, -1, -1, -1};
    // The colours, in one of two forms (see SnapColor_cls; readers use GetColor()): the wide
    // one only when a pass needs it (ChooseColorForm), the compact one otherwise.
    uint16_t (*color)[4] = nullptr;
    uint8_t (*color8)[4] = nullptr;
    uint8_t* ownType = nullptr;
    bool isOwnTypeCleared = false;
    uint8_t* type = nullptr;
    uint8_t* atrasIndex = nullptr;
    // Per particle type: what the atlas cells of that type were marked for ahead, on the frame
    // preparation's thread (object, grid, script and this snapshot's stamp); empty otherwise.
    std::string atrasMemo[4];
    int32_t* id = nullptr;
    // Velocities given to this snapshot itself (null: the block's); readers use GetVelocity.
    float (*velocity)[3] = nullptr;
    // The BoxCulling filter's sub-box of every particle, and the box total (nx * ny * nz) the marks
    // were made for; 0 while this build has no marks (every rebuild clears it).
    uint16_t* boxIndex = nullptr;
    int32_t boxNumTotal = 0;

    // The block's velocities, not interpolated: a linear block's position rates toward the
    // next block once it has been interpolated (computed at the first request), the loaded
    // velocities otherwise; null without velocities. Any thread.
    // (Through a function the build sets: scripts and classification call it from libraries
    // that do not link the data model.) Velocities given to the snapshot itself go first.
    float (*GetVelocity() const)[3]
    {
        return velocity || !block || !mpVelocityOf ? velocity : mpVelocityOf(block);
    }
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
    // Whether the block's arrays are still the ones this build read (and may still lend it):
    // false once they were released, resized or read again. Readers outside the paint check it
    // (inline: scripts call it from libraries that do not link the data model).
    bool IsBlockCurrent() const
    {
        return !mpBlockGeneration || mpBlockGeneration->load(std::memory_order_acquire) == blockGeneration;
    }
    static bool IsInterpolateRequired(GLAttribute_cls** attrs);
    void InterpolateNot(PDataBlock_cls* block, GLAttribute_cls** attrs);
    void Interpolate(GLAttribute_cls** attrs, double dt);
    void Classify(GLAttribute_cls** attrs);
    void CountTypeNumber();
    bool IsAtrasNeeded(GLAttribute_cls** attrs) const;
    void SetPValue1(float** out, GLAttribute_cls* attributes, int typeIndex, int slot);
    void SetValue1Dash(int typeIndex, ColorCurve_cls* curve, int slot);
    void InterpolateColor(GLAttribute_cls** attrs);
    SnapColor_cls GetColor() const { return SnapColor_cls{color8, color}; }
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
    const std::atomic<uint64_t>* mpBlockGeneration = nullptr;  // the block's, while it has one
    using VelocityArray = float (*)[3];
    VelocityArray (*mpVelocityOf)(const PDataBlock_cls*) = nullptr;
    float (*mOwnPosition)[3] = nullptr;
    float* mOwnRadius = nullptr;
    float* mOwnValue1 = nullptr;
    size_t mOwnCount = 0;  // elements the own arrays were made for
    void FreeOwnValues();
};
