// The twelve array pointers of one particle block, handed to readers and worker threads.
#pragma once
#include <cstdint>

class BasicDataPointers_cls {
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
