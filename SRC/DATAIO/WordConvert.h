// Conversion of body and header words (float, double, half float) and particle types.
#pragma once
#include "BASE/HalfFloat.h"
#include "DATAIO/GrammerCodes.h"
#include <cstdint>
#include <cstring>

// One word of the base at p (host order, which is the file's little-endian order).
inline float WordToFloat(const char* p, unsigned base)
{
    if (base == GNB_DOUBLE) {
        double d;
        std::memcpy(&d, p, 8);
        return static_cast<float>(d);
    }
    if (base == GNB_HALF) {
        uint16_t h;
        std::memcpy(&h, p, 2);
        return HalfFloat_cls::HalfToSingle(h);
    }
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Particle types read from files or set by scripts are 0 to 3.
inline uint8_t ClampParticleType(long long t)
{
    return static_cast<uint8_t>(t < 0 ? 0 : (t > 3 ? 3 : t));
}
