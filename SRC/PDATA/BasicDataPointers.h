// The twelve array pointers of one particle block, handed to readers and worker threads, and
// the block's sorted ID order and interpolation state that the interpolation keeps with it.
#pragma once
#include <cstdint>

class SortedIDOrder_cls;
class BlockInterpolation_cls;

// The twelve arrays themselves, defined once: the block holds them (PDataBlock_cls derives from
// this), and each record handed on copies them from the block with one assignment.
class BlockArrays_cls {
public:
    float (*Pos)[3] = nullptr;
    float (*Vel)[3] = nullptr;
    float (*HermiteC2)[3] = nullptr;
    float (*HermiteC3)[3] = nullptr;
    float* Radius = nullptr;
    float* RadiusRate = nullptr;
    float* Value1 = nullptr;
    float* Value1Rate = nullptr;
    uint8_t* Type = nullptr;
    int32_t* ID = nullptr;
    int64_t* IDLong = nullptr;
    uint8_t (*ColorRGBA)[4] = nullptr;
};

class BasicDataPointers_cls : public BlockArrays_cls {
public:
    // Owned by the block; filled by the interpolation driver when it pairs by ID.
    SortedIDOrder_cls* SortedIDs = nullptr;
    // Owned by the block; its interpolation toward the next block, set up by the driver.
    BlockInterpolation_cls* Interp = nullptr;
};
