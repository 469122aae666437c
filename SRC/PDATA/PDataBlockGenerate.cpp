// The built-in particle generators that loader scripts call (C.CallUserDefinedFunction) to make
// data without a file: a random ball and an iterated trigonometric map.
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include <cmath>
#include <cstdint>

namespace {
// The C library's rand()/srand() sequence (additive feedback, degree 31), kept local so that
// concurrent readers cannot disturb each other's sequence and the same seed always gives
// the same particles.
class LocalRand {
public:
    explicit LocalRand(unsigned seed)
    {
        int32_t r[34];
        r[0] = static_cast<int32_t>(seed == 0 ? 1 : seed);
        for (int i = 1; i < 31; ++i) {
            const int64_t word = static_cast<int64_t>(16807) * r[i - 1] % 2147483647;
            r[i] = static_cast<int32_t>(word < 0 ? word + 2147483647 : word);
        }
        for (int i = 31; i < 34; ++i)
            r[i] = r[i - 31];
        for (int i = 0; i < 34; ++i)
            mState[i] = static_cast<uint32_t>(r[i]);
        mPos = 34;
        for (int i = 34; i < 344; ++i)
            Next();
    }
    // A value 0..2^31-1, as rand() gives it.
    int32_t operator()() { return static_cast<int32_t>(Next() >> 1); }

private:
    uint32_t Next()
    {
        const uint32_t v = mState[(mPos - 31) % kSize] + mState[(mPos - 3) % kSize];
        mState[mPos % kSize] = v;
        ++mPos;
        return v;
    }
    static constexpr unsigned kSize = 34;
    uint32_t mState[kSize];
    unsigned mPos;
};
}  // namespace

bool PDataBlock_cls::UserDefinedFunction01(int64_t n, float R, float, float, float, float, float)
{
    // Positions from a constant-position file leave the generator nothing to fill.
    if (ExternalFile != 0)
        return true;
    UseRadius = false;
    UseID = false;
    UseValue1 = false;
    Allocate(n);
    if (n <= 0)
        return false;
    LocalRand random(static_cast<unsigned>(Owner ? Owner->Index : 0));
    const float scale = 1.0f / 2147483648.0f;
    for (int64_t i = 0; i < n; ++i) {
        float x, y, z;
        do {
            x = static_cast<float>(random()) * scale * 2.0f - 1.0f;
            y = static_cast<float>(random()) * scale * 2.0f - 1.0f;
            z = static_cast<float>(random()) * scale * 2.0f - 1.0f;
        } while (x * x + y * y + z * z > 1.0f);
        Pos[i][0] = R * x;
        Pos[i][1] = R * y;
        Pos[i][2] = R * z;
    }
    return false;
}

bool PDataBlock_cls::UserDefinedFunction02(int64_t n, float a, float b, float c, float d, float e, float f)
{
    if (ExternalFile != 0)
        return true;
    UseRadius = false;
    UseID = false;
    UseValue1 = true;
    Allocate(n);
    if (n <= 0)
        return false;
    float x = a, y = b, z = c;
    for (int64_t i = 0; i < n; ++i) {
        float nx, ny, nz;
        if (i % 10000 == 0) {
            const float q = static_cast<float>(i) / static_cast<float>(n);
            nx = static_cast<float>(x + 0.01 * q);
            ny = y;
            nz = z;
        } else {
            nx = static_cast<float>(std::sin(static_cast<double>(d * y)) - z * std::cos(static_cast<double>(e * x)));
            ny = static_cast<float>(z * std::sin(static_cast<double>(f * x)) - std::cos(static_cast<double>(1.5f * y)));
            nz = static_cast<float>(std::sin(static_cast<double>(x)));
        }
        Pos[i][0] = nx;
        Pos[i][1] = ny;
        Pos[i][2] = nz;
        Value1[i] = 0.1f * x * x + 0.01f;
        x = nx;
        y = ny;
        z = nz;
    }
    return false;
}

bool PDataBlock_cls::UserDefinedFunction03(int64_t, float, float, float, float, float, float)
{
    return false;
}
