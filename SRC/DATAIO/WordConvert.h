// Conversion of body and header words (float, double, half float) and particle types.
#pragma once
#include "DATAIO/GrammerCodes.h"
#include <cstdint>
#include <cstring>

// IEEE 754 half precision to single precision, exact for every half value.
inline float HalfToFloat(uint16_t h)
{
    const uint32_t sign = static_cast<uint32_t>(h & 0x8000u) << 16;
    uint32_t exp = (h >> 10) & 0x1Fu;
    uint32_t mant = h & 0x3FFu;
    uint32_t bits;
    if (exp == 0) {
        if (mant == 0) {
            bits = sign;
        } else {  // subnormal: normalise
            exp = 127 - 15 + 1;
            while ((mant & 0x400u) == 0) {
                mant <<= 1;
                --exp;
            }
            mant &= 0x3FFu;
            bits = sign | (exp << 23) | (mant << 13);
        }
    } else if (exp == 0x1F) {
        bits = sign | 0x7F800000u | (mant << 13);
    } else {
        bits = sign | ((exp + 127 - 15) << 23) | (mant << 13);
    }
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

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
        return HalfToFloat(h);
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
