// The particle records as the libraries below the data model read and write them (the script
// functions, the classification, the material's time sheet): a block's count, flags and arrays,
// and a drawn snapshot's arrays, times and colours. The block (PDataBlock_cls) and the drawn
// snapshot (SnapData_cls) derive from these and fill them; a reader is handed the object itself
// seen as its records, so it needs no header of the data model, which lies above it.
#pragma once
#include "PDATA/BasicDataPointers.h"
#include <atomic>
#include <cstddef>
#include <cstdint>

class PDataBlock_cls;

// A block's arrays with its count and the flags that say which arrays it uses.
class BlockRecords_cls : public BlockArrays_cls {
public:
    int64_t ParticleNumber = -1;
    bool UseID = true;
    bool UseIDLong = false;
    bool UseRadius = true;
    bool UseValue1 = true;
    bool UseColorRGBA = true;
};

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

// What a drawn snapshot shows: the block it was built from, its count and times, and its arrays.
// The snapshot's build sets every field (see SnapData_cls).
class SnapRecords_cls {
public:
    PDataBlock_cls* block = nullptr;
    bool isMainLink = true;
    int32_t particleNum = 0;
    double time = 0.0;
    double normalizedTime = 0.0;
    int32_t frame = 0;
    // The block's load generation this build was made from (see PDataBlock_cls).
    uint64_t blockGeneration = 0;
    // Drawn positions, radii and value1. At the block's own time without interpolation they
    // are the block's arrays themselves (no copy is held); read-only for every user.
    float (*position)[3] = nullptr;
    float* radius = nullptr;
    float* value1 = nullptr;
    // The colours, in one of two forms (see SnapColor_cls; readers use GetColor()): the wide
    // one only when a pass needs it (ChooseColorForm), the compact one otherwise.
    uint16_t (*color)[4] = nullptr;
    uint8_t (*color8)[4] = nullptr;
    uint8_t* ownType = nullptr;
    uint8_t* type = nullptr;
    int32_t* id = nullptr;
    // Velocities given to this snapshot itself (null: the block's); readers use GetVelocity.
    float (*velocity)[3] = nullptr;

    // The block's velocities, not interpolated: a linear block's position rates toward the
    // next block once it has been interpolated (computed at the first request), the loaded
    // velocities otherwise; null without velocities. Any thread.
    // (Through a function the build sets: scripts and classification call it from libraries
    // that do not link the data model.) Velocities given to the snapshot itself go first.
    float (*GetVelocity() const)[3]
    {
        return velocity || !block || !mpVelocityOf ? velocity : mpVelocityOf(block);
    }
    // Whether the block's arrays are still the ones this build read (and may still lend it):
    // false once they were released, resized or read again. Readers outside the paint check it
    // (inline: scripts call it from libraries that do not link the data model).
    bool IsBlockCurrent() const
    {
        return !mpBlockGeneration || mpBlockGeneration->load(std::memory_order_acquire) == blockGeneration;
    }
    SnapColor_cls GetColor() const { return SnapColor_cls{color8, color}; }
    // The records of the block this build was made from (null without a block).
    const BlockRecords_cls* GetBlockRecords() const { return mpBlockRecords; }

protected:
    const std::atomic<uint64_t>* mpBlockGeneration = nullptr;  // the block's, while it has one
    const BlockRecords_cls* mpBlockRecords = nullptr;           // the block's, set with it
    using VelocityArray = float (*)[3];
    VelocityArray (*mpVelocityOf)(const PDataBlock_cls*) = nullptr;
};
