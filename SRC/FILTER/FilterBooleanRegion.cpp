// The Boolean filter's region tests: hard membership and soft-border factors of the box, plane,
// sphere, cylinder and wedge in the unit frame, one loop per shape, border and rotation.
// Used by FilterBoolean_cls::CheckBoolean on the pool's threads.
#include "FILTER/FilterBoolean.h"
#include "DRAW/ZSort.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
constexpr double kDeg = 57.295827908797776;  // 180 / 3.14159, as the drawn wedge uses

// 1 within the half-width 0.5, falling linearly to 0 at (1 + b) / 2.
// k is 2 / b, worked out once per slice: a division per coordinate costs more than the test.
inline double Ramp(double u, double b, double k)
{
    // Both sides computed and picked by bit masks: branches on random positions would be
    // mispredicted (the compiler turns plain selects back into branches).
    const double a = std::fabs(u);
    const double ramp = 1.0 - (a - 0.5) * k;
    const uint64_t inner = 0ull - uint64_t(a <= 0.5), band = 0ull - uint64_t(a < (1.0 + b) * 0.5);
    uint64_t r, one;
    const double unit = 1.0;
    std::memcpy(&r, &ramp, 8);
    std::memcpy(&one, &unit, 8);
    r = (inner & one) | (~inner & band & r);
    double f;
    std::memcpy(&f, &r, 8);
    return f;
}

// An angular range [lo, hi] with bands of width g on both sides.
inline double Band(double v, double lo, double hi, double g)
{
    double f = 1.0;
    if (v < lo - g)
        return 0.0;
    if (v < lo)
        f = 1.0 - (lo - v) / g;
    if (v > hi + g)
        return 0.0;
    if (v > hi)
        f *= 1.0 - (v - hi) / g;
    return f;
}

struct WedgeAngles {
    double r, e, h;
};

inline WedgeAngles Angles(double x, double y, double z, double p0, double p1)
{
    WedgeAngles a;
    const double rho = std::sqrt(x * x + y * y);
    a.r = std::sqrt(x * x + y * y + z * z);
    a.e = std::atan2(z, rho) * kDeg;
    // On the z axis (signed zeros included) the azimuth is 0.
    a.h = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x) * kDeg;
    if (a.h < 0.0)
        a.h += 360.0;
    // An upper limit above 360 carries the range through 0.
    if (p1 > 360.0 && a.h < p0)
        a.h += 360.0;
    return a;
}
}  // namespace

void ThreadBooleanCheckBase_cls::SetParameters(std::atomic<bool>* finish, ArrayAndIndex_cls* entries,
                                               const float (*positions)[3], float* factors, int op, float border,
                                               const float* matrix, bool rotate, float r0, float r1, float t0,
                                               float t1, float p0, float p1, int first, int end)
{
    mpbFinish = finish;
    mpEntries = entries;
    mpPositions = positions;
    mpFactors = factors;
    miOperator = op;
    mfBorder = border;
    mpMatrix = matrix;
    mbRotate = rotate;
    mfR0 = r0;
    mfR1 = r1;
    mfT0 = t0;
    mfT1 = t1;
    mfP0 = p0;
    mfP1 = p1;
    miFirst = first;
    miEnd = end;
}

int ThreadBooleanCheckBase_cls::Run()
{
    if (miEnd > miFirst)
        Entry();
    if (mpbFinish)
        mpbFinish->store(true, std::memory_order_release);
    return 0;
}

template <bool Rotate, bool Hard, class Region>
void ThreadBooleanCheckBase_cls::Loop(const Region& region)
{
    const ArrayAndIndex_cls* e = mpEntries;
    const float (*pos)[3] = mpPositions;
    float* q = mpFactors;
    const int first = miFirst, end = miEnd;
    // The operator is chosen once per slice; the region answers true/false (hard) or a factor.
    auto run = [&](auto apply) {
        for (int k = first; k < end; ++k)
            apply(q[k], region(pos[e[k].index]));
    };
    if constexpr (Hard) {
        // By bit masks rather than branches, which random positions would mispredict: a cleared
        // factor is +0 whatever it held (a NaN included), a set one exactly 1.
        auto bits = [](float v) { uint32_t b; std::memcpy(&b, &v, 4); return b; };
        auto value = [](uint32_t b) { float v; std::memcpy(&v, &b, 4); return v; };
        const uint32_t one = bits(1.0f);
        switch (miOperator) {
        case 0: run([&](float& v, bool in) { v = value(bits(v) & (0u - uint32_t(in))); }); break;
        case 1: run([&](float& v, bool in) { v = value(bits(v) & (uint32_t(in) - 1u)); }); break;
        case 2:
            run([&](float& v, bool in) {
                const uint32_t mask = 0u - uint32_t(in);
                v = value((bits(v) & ~mask) | (one & mask));
            });
            break;
        default: break;
        }
    } else {
        switch (miOperator) {
        case 0: run([](float& v, double f) { v = static_cast<float>(v * f); }); break;
        case 1: run([](float& v, double f) { v = static_cast<float>(v * (1.0 - f)); }); break;
        case 2: run([](float& v, double f) { v = static_cast<float>(std::min(1.0, v + f)); }); break;
        default: break;
        }
    }
}

// The matrix of a loop in double, held by value: loaded once per slice, never per particle (a
// float pointer could alias the factors the loop writes).
struct DMatrix {
    double v[16];
    DMatrix(const float* f)  // NOLINT: converting, so that the region structs take the float matrix
    {
        for (int i = 0; i < 16; ++i)
            v[i] = f[i];
    }
    double operator[](int i) const { return v[i]; }
};

#define P3_BOOLEAN_MAP(R)                                                                \
    double x, y, z;                                                                      \
    if constexpr (R) {                                                                   \
        x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];                             \
        y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];                             \
        z = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];                            \
    } else {                                                                             \
        x = m[0] * p[0] + m[12];                                                         \
        y = m[5] * p[1] + m[13];                                                         \
        z = m[10] * p[2] + m[14];                                                        \
    }

// ---- box ----
namespace {
template <bool R>
struct BoxHard {
    DMatrix m;
    bool operator()(const float* p) const
    {
        P3_BOOLEAN_MAP(R)
        // Without short cuts: a branch per face would be mispredicted at random positions.
        return (x > -0.5) & (x < 0.5) & (y > -0.5) & (y < 0.5) & (z > -0.5) & (z < 0.5);
    }
};
template <bool R>
struct BoxSoft {
    DMatrix m;
    double b;
    double k = 2.0 / b;
    double operator()(const float* p) const
    {
        P3_BOOLEAN_MAP(R)
        return Ramp(x, b, k) * Ramp(y, b, k) * Ramp(z, b, k);
    }
};

// Only z' is needed: one row of the matrix (or its diagonal term).
template <bool R>
inline double PlaneZ(const DMatrix& m, const float* p)
{
    if constexpr (R)
        return m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
    else
        return m[10] * p[2] + m[14];
}
template <bool R>
struct PlaneHard {
    DMatrix m;
    bool operator()(const float* p) const { return PlaneZ<R>(m, p) < 0.0; }
};
template <bool R>
struct PlaneSoft {
    DMatrix m;
    double b;
    double operator()(const float* p) const
    {
        const double z = PlaneZ<R>(m, p);
        if (z <= 0.0)
            return 1.0;
        if (z <= b)
            return 1.0 - z / b;
        return 0.0;
    }
};

template <bool R>
struct SphereHard {
    DMatrix m;
    bool operator()(const float* p) const
    {
        P3_BOOLEAN_MAP(R)
        return x * x + y * y + z * z < 0.25;
    }
};
template <bool R>
struct SphereSoft {
    DMatrix m;
    double b;
    double k = 2.0 / b;
    double operator()(const float* p) const
    {
        P3_BOOLEAN_MAP(R)
        return Ramp(std::sqrt(x * x + y * y + z * z), b, k);
    }
};

template <bool R>
struct CylinderHard {
    DMatrix m;
    bool operator()(const float* p) const
    {
        double x, y;
        if constexpr (R) {
            x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
            y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
        } else {
            x = m[0] * p[0] + m[12];
            y = m[5] * p[1] + m[13];
        }
        if (!(x * x + y * y < 0.25))
            return false;
        const double z = PlaneZ<R>(m, p);
        return z > -0.5 && z < 0.5;
    }
};
template <bool R>
struct CylinderSoft {
    DMatrix m;
    double b;
    double k = 2.0 / b;
    double operator()(const float* p) const
    {
        P3_BOOLEAN_MAP(R)
        return Ramp(std::sqrt(x * x + y * y), b, k) * Ramp(z, b, k);
    }
};

struct WedgeLimits {
    double r0, r1, t0, t1, p0, p1;
    bool skipT() const { return t0 == -180.0 && t1 == 180.0; }
    bool skipP() const { return p0 == 0.0 && p1 == 360.0; }
};
template <bool R>
struct WedgeHard {
    DMatrix m;
    WedgeLimits w;
    bool operator()(const float* p) const
    {
        P3_BOOLEAN_MAP(R)
        const WedgeAngles a = Angles(x, y, z, w.p0, w.p1);
        if ((w.r0 > 0.0 && a.r < w.r0) || (w.r1 > 0.0 && a.r > w.r1))
            return false;
        if (!w.skipT() && !(w.t0 <= a.e && a.e <= w.t1))
            return false;
        if (!w.skipP() && !(w.p0 <= a.h && a.h <= w.p1))
            return false;
        return true;
    }
};
template <bool R>
struct WedgeSoft {
    DMatrix m;
    WedgeLimits w;
    double b;
    double operator()(const float* p) const
    {
        P3_BOOLEAN_MAP(R)
        const WedgeAngles a = Angles(x, y, z, w.p0, w.p1);
        double f = 1.0;
        if (w.r0 > 0.0) {
            if (a.r < (1.0 - b) * w.r0)
                return 0.0;
            if (a.r < w.r0)
                f = 1.0 - (w.r0 - a.r) / (b * w.r0);
        }
        if (w.r1 > 0.0) {
            if (a.r > (1.0 + b) * w.r1)
                return 0.0;
            if (a.r > w.r1)
                f *= 1.0 - (a.r - w.r1) / (b * w.r1);
        }
        const double g = 90.0 * b;
        if (!w.skipT())
            f *= Band(a.e, w.t0, w.t1, g);
        if (!w.skipP())
            f *= Band(a.h, w.p0, w.p1, g);
        return f;
    }
};
}  // namespace

#undef P3_BOOLEAN_MAP

// A NaN border counts as a soft border (b != 0 is true for it).
#define P3_BOOLEAN_ENTRY(Cls, Shape)                                   \
    void Cls::Entry()                                                  \
    {                                                                  \
        if (mfBorder != 0.0f) {                                        \
            if (mbRotate)                                              \
                Cut##Shape##BorderOnRotateOn();                        \
            else                                                       \
                Cut##Shape##BorderOnRotateOff();                       \
        } else {                                                       \
            if (mbRotate)                                              \
                Cut##Shape##BorderOffRotateOn();                       \
            else                                                       \
                Cut##Shape##BorderOffRotateOff();                      \
        }                                                              \
    }                                                                  \
    void Cls::Cut##Shape##BorderOffRotateOn() { Loop<true, true>(Shape##Hard<true>{mpMatrix}); }       \
    void Cls::Cut##Shape##BorderOffRotateOff() { Loop<false, true>(Shape##Hard<false>{mpMatrix}); }    \
    void Cls::Cut##Shape##BorderOnRotateOn() { Loop<true, false>(Shape##Soft<true>{mpMatrix, mfBorder}); } \
    void Cls::Cut##Shape##BorderOnRotateOff() { Loop<false, false>(Shape##Soft<false>{mpMatrix, mfBorder}); }

P3_BOOLEAN_ENTRY(ThreadBooleanCheckBox_cls, Box)
P3_BOOLEAN_ENTRY(ThreadBooleanCheckPlane_cls, Plane)
P3_BOOLEAN_ENTRY(ThreadBooleanCheckSphere_cls, Sphere)
P3_BOOLEAN_ENTRY(ThreadBooleanCheckCylinder_cls, Cylinder)
#undef P3_BOOLEAN_ENTRY

void ThreadBooleanCheckWedge_cls::Entry()
{
    if (mfBorder != 0.0f) {
        if (mbRotate)
            CutWedgeBorderOnRotateOn();
        else
            CutWedgeBorderOnRotateOff();
    } else {
        if (mbRotate)
            CutWedgeBorderOffRotateOn();
        else
            CutWedgeBorderOffRotateOff();
    }
}

namespace {
WedgeLimits Limits(const ThreadBooleanCheckBase_cls& t)
{
    return WedgeLimits{t.mfR0, t.mfR1, t.mfT0, t.mfT1, t.mfP0, t.mfP1};
}
}  // namespace

void ThreadBooleanCheckWedge_cls::CutWedgeBorderOffRotateOn() { Loop<true, true>(WedgeHard<true>{mpMatrix, Limits(*this)}); }
void ThreadBooleanCheckWedge_cls::CutWedgeBorderOffRotateOff() { Loop<false, true>(WedgeHard<false>{mpMatrix, Limits(*this)}); }
void ThreadBooleanCheckWedge_cls::CutWedgeBorderOnRotateOn()
{
    Loop<true, false>(WedgeSoft<true>{mpMatrix, Limits(*this), mfBorder});
}
void ThreadBooleanCheckWedge_cls::CutWedgeBorderOnRotateOff()
{
    Loop<false, false>(WedgeSoft<false>{mpMatrix, Limits(*this), mfBorder});
}
