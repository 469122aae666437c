// Half-float conversion for the particle readers, the exporter and the image output.
#include "BASE/HalfFloat.h"
#include <cstdint>
#include <cstring>

unsigned short HalfFloat_cls::SingleToHalf(float value)
{
    uint32_t f;
    std::memcpy(&f, &value, 4);
    uint32_t s = (f >> 16) & 0x8000u;
    uint32_t e = (f >> 23) & 0xffu;
    uint32_t m = f & 0x7fffffu;
    if ((f & 0x7fffffffu) == 0 || e == 0)
        return static_cast<unsigned short>(s);  // zeros and float denormals: signed zero
    if (e == 255) {
        if (m == 0)
            return static_cast<unsigned short>(s | 0x7c00u);
        return 0xfe00u;  // every NaN becomes one pattern, whatever its sign
    }
    int h = static_cast<int>(e) - 112;
    if (h > 30)
        return static_cast<unsigned short>(s | 0x7c00u);
    // Rounding looks only at the first dropped bit, so exact ties round away from zero
    // (e.g. 2^-25 gives the smallest denormal, 1 + 2^-11 gives 1 + 2^-10), not to even.
    if (h >= 1) {
        uint32_t r = s | (static_cast<uint32_t>(h) << 10) | (m >> 13);
        if (m & 0x1000u)
            ++r;  // a carry may run into the exponent, up to infinity
        return static_cast<unsigned short>(r);
    }
    uint32_t M = m | 0x800000u;
    int shift = 14 - h;
    if (shift > 24)
        return static_cast<unsigned short>(s);
    uint32_t r = s | (M >> shift);
    if ((M >> (13 - h)) & 1u)
        ++r;
    return static_cast<unsigned short>(r);
}

float HalfFloat_cls::HalfToSingle(unsigned short half)
{
    uint32_t s = static_cast<uint32_t>(half & 0x8000u) << 16;
    uint32_t e = (half >> 10) & 0x1fu;
    uint32_t m = half & 0x3ffu;
    uint32_t f;
    if (e == 0 && m == 0) {
        f = s;
    } else if (e == 0) {
        int t = 0;
        while (!(m & 0x400u)) {
            m <<= 1;
            ++t;
        }
        f = s | (static_cast<uint32_t>(113 - t) << 23) | ((m & 0x3ffu) << 13);
    } else if (e < 31) {
        f = s | ((e + 112) << 23) | (m << 13);
    } else if (m == 0) {
        f = s | 0x7f800000u;
    } else {
        f = 0xffc00000u;
    }
    float out;
    std::memcpy(&out, &f, 4);
    return out;
}

void HalfFloat_cls::Singles2Half(void* out, const void* in, int count)
{
    auto* dst = static_cast<unsigned char*>(out);
    const auto* src = static_cast<const unsigned char*>(in);
    for (int i = 0; i < count; ++i) {
        float v;
        std::memcpy(&v, src + 4 * i, 4);  // callers' buffers need not be aligned
        unsigned short h = SingleToHalf(v);
        std::memcpy(dst + 2 * i, &h, 2);
    }
}

void HalfFloat_cls::Half2Singles(void* out, const void* in, int count)
{
    auto* dst = static_cast<unsigned char*>(out);
    const auto* src = static_cast<const unsigned char*>(in);
    for (int i = 0; i < count; ++i) {
        unsigned short h;
        std::memcpy(&h, src + 2 * i, 2);
        float v = HalfToSingle(h);
        std::memcpy(dst + 4 * i, &v, 4);
    }
}
