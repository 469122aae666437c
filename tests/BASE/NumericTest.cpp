// Numeric helpers: vectors and rotations on known values, identity matrices, byte swaps, half
// floats (fixed cases and round trips), the point and random tables, and the index sort on
// equal, NaN, infinite and large inputs.
#include "BASE/Halton.h"
#include "BASE/HalfFloat.h"
#include "BASE/MyEndian.h"
#include "BASE/MyMatrix16.h"
#include "BASE/MyVector.h"
#include "BASE/QuickSort.h"
#include "BASE/RandomTable.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {
// Runs small numeric helpers on inputs whose results are known by hand or follow from a rule. Bits
// and FromBits move between a float and its bit pattern, so the half-float tables can name NaNs
// and signed zeros exactly. The sort tests share MakeKeys, which builds the float keys, and
// CheckSorted, which reads those keys through the sorted indices. The sort works on an index array
// that the caller must fill first. The Halton tables are static and are read only after an object
// has been constructed.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
// Inverse of Bits; memcpy copies the pattern without the aliasing trouble of a pointer cast.
float FromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
}  // namespace

TEST(MyVector, ProductsNormsAndNormalize)
{
    double a[3] = {1, 2, 3}, b[3] = {4, -5, 6}, c[3];
    // 1*4 + 2*(-5) + 3*6 = 12. The cross product below is (2*6 - 3*(-5), 3*4 - 1*6, 1*(-5) - 2*4)
    // = (27, 6, -13).
    EXPECT_DOUBLE_EQ(MyVector::GetScalarProduct(a, b), 12.0);
    MyVector::GetCrossedVector(a, b, c);
    EXPECT_DOUBLE_EQ(c[0], 27);
    EXPECT_DOUBLE_EQ(c[1], 6);
    EXPECT_DOUBLE_EQ(c[2], -13);
    float fx[3] = {1, 0, 0}, fy[3] = {0, 1, 0}, fz[3];
    MyVector::GetCrossedVector(fx, fy, fz);
    EXPECT_EQ(fz[2], 1.0f);
    float v[3] = {3, 4, 0};
    EXPECT_DOUBLE_EQ(MyVector::GetNorm(v), 5.0);
    // The difference of the points is (3, 4, 0), so the relative norm is 5.
    double p[3] = {1, 1, 1}, q[3] = {4, 5, 1};
    EXPECT_DOUBLE_EQ(MyVector::GetNormRelative(p, q), 5.0);
    // The second argument is the length wanted: (3, 4, 0) has norm 5 and is scaled by 2/5 to (1.2,
    // 1.6, 0).
    MyVector::Normalize(v, 2.0);
    EXPECT_NEAR(v[0], 1.2f, 1e-6);
    EXPECT_NEAR(v[1], 1.6f, 1e-6);
    double zero[3] = {0, 0, 0};
    MyVector::Normalize(zero, 1.0);  // no direction: stays zero instead of NaN
    EXPECT_EQ(zero[0], 0.0);
    EXPECT_FALSE(std::isnan(zero[1]));
}

TEST(MyVector, Orthogonalize)
{
    double u[3] = {1, 0, 0};
    // The second vector loses its part along the first, in place. Here nothing remains, so the
    // call returns false and leaves zero, and the caller must not use the result as a direction.
    double parallel[3] = {2, 0, 0};
    EXPECT_FALSE(MyVector::Orthogonalize(u, parallel));
    EXPECT_EQ(parallel[0], 0.0);
    // The part along u is (1, 0, 0); taking it away leaves (0, 1, 0).
    double slanted[3] = {1, 1, 0};
    EXPECT_TRUE(MyVector::Orthogonalize(u, slanted));
    EXPECT_DOUBLE_EQ(slanted[0], 0.0);
    EXPECT_DOUBLE_EQ(slanted[1], 1.0);
    float uf[3] = {0, 0, 1}, vf[3] = {0, 0, -3};
    EXPECT_FALSE(MyVector::Orthogonalize(uf, vf));
}

TEST(MyVector, RotateAboutCoordinateAxes)
{
    // Axes 0, 1 and 2 are x, y and z, and a positive angle turns x to y, y to z and z to x.
    struct Case {
        int axis;
        double degrees;
        double in[3];
        double out[3];
    } cases[] = {
        {2, 90, {1, 0, 0}, {0, 1, 0}},
        {0, 90, {0, 1, 0}, {0, 0, 1}},
        {1, 90, {0, 0, 1}, {1, 0, 0}},
        {2, 180, {1, 2, 3}, {-1, -2, 3}},
        {3, 90, {1, 2, 3}, {1, 2, 3}},  // not an axis: unchanged
    };
    for (const auto& c : cases) {
        double v[3] = {c.in[0], c.in[1], c.in[2]};
        MyVector::Rotate(v, c.degrees, c.axis);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v[i], c.out[i], 1e-5) << "axis " << c.axis << " component " << i;
    }
    // pi is taken as 3.14159: the error is visible beyond 1e-6.
    double v[3] = {1, 0, 0};
    MyVector::Rotate(v, 90, 2);
    // With that pi, 90 degrees falls short by about 1.3e-6 radians, and the cosine left in v[0] is
    // about as large. The table above therefore allows 1e-5.
    EXPECT_GT(std::fabs(v[0]), 1e-6);
}

TEST(MyVector, RotateAroundTurnsOppositeToRotate)
{
    // Row a is the unit vector of the axis that Rotate knows as number a, so one index drives both
    // calls.
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double vecs[2][3] = {{0.3, -1.2, 2.5}, {1, 1, 1}};
    for (int a = 0; a < 3; ++a)
        for (const auto& vec : vecs)
            for (double deg : {30.0, 90.0, -145.0}) {
                double r1[3] = {vec[0], vec[1], vec[2]}, r2[3] = {vec[0], vec[1], vec[2]};
                // The angle is negated because the two functions turn in opposite senses. The
                // 1e-12 tolerance also requires both to use the same value of pi: a more exact one
                // on one side would shift results by about 1e-6.
                MyVector::Rotate(r1, -deg, a);
                MyVector::RotateAround(r2, axes[a], deg);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(r1[i], r2[i], 1e-12);
            }
    double v[3] = {1, 0, 0};
    const double z[3] = {0, 0, 1};
    MyVector::RotateAround(v, z, 90);
    EXPECT_NEAR(v[1], -1.0, 1e-5);
}

TEST(MyMatrix16, Identity)
{
    double d[16];
    float f[16];
    // Filling with 7 first makes an element that the call fails to write show up, the zeros
    // included.
    std::fill(d, d + 16, 7.0);
    std::fill(f, f + 16, 7.0f);
    MyMatrix16::SetIdentityd(d);
    MyMatrix16::SetIdentityf(f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(d[r * 4 + c], r == c ? 1.0 : 0.0);
            EXPECT_EQ(f[r * 4 + c], r == c ? 1.0f : 0.0f);
        }
}

TEST(MyEndian, SwapByte)
{
    // The size is a free byte count and not just 2, 4 or 8: with three bytes the middle one stays
    // and the outer two change places.
    struct Case {
        std::vector<unsigned char> in, out;
    } cases[] = {
        {{1, 2, 3, 4}, {4, 3, 2, 1}},
        {{1, 2}, {2, 1}},
        {{9}, {9}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}},
        {{1, 2, 3}, {3, 2, 1}},
    };
    // The case is copied because the swap works in place on its input.
    for (auto c : cases) {
        MyEndian::SwapByte(c.in.data(), c.in.size());
        EXPECT_EQ(c.in, c.out);
    }
    uint32_t x = 0x11223344u;
    MyEndian::SwapByte(&x, 0);
    EXPECT_EQ(x, 0x11223344u);
    MyEndian::SwapByte(&x, sizeof x);
    EXPECT_EQ(x, 0x44332211u);
}

TEST(HalfFloat, SinglesToHalfTable)
{
    // 65504 is the largest finite half, and 65520 lies midway to the next step, 65536, so it
    // becomes infinity. 2^-24 is the smallest half above zero, and 2^-26 is under half of that and
    // gives zero. Both NaNs give 0xfe00, whatever their sign or payload.
    struct Case {
        uint32_t single;
        uint16_t half;
    } cases[] = {
        {Bits(1.0f), 0x3c00},
        {Bits(-2.0f), 0xc000},
        {Bits(65504.0f), 0x7bff},
        {Bits(65520.0f), 0x7c00},  // rounded up to infinity
        {Bits(1e5f), 0x7c00},
        {Bits(std::ldexp(1.0f, -24)), 0x0001},
        {Bits(std::ldexp(1.0f, -14)), 0x0400},
        {Bits(std::ldexp(1.0f, -25)), 0x0001},        // a tie rounds away from zero
        {Bits(1.0f + std::ldexp(1.0f, -11)), 0x3c01},  // likewise
        {Bits(std::ldexp(1.0f, -26)), 0x0000},
        {0x7fc00000u, 0xfe00},
        {0xffc00001u, 0xfe00},
        {0x7f800000u, 0x7c00},
        {0xff800000u, 0xfc00},
        {0x80000000u, 0x8000},
        {0x00000001u, 0x0000},  // float denormals: signed zero
        {0x80000001u, 0x8000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HalfFloat_cls::SingleToHalf(FromBits(c.single)), c.half) << std::hex << c.single;
}

TEST(HalfFloat, HalfToSinglesTable)
{
    // 0x03ff is the largest denormal, 1023 * 2^-24, and 0x0400 the smallest normal number, 2^-14.
    // NaNs of either sign all become 0xffc00000.
    struct Case {
        uint16_t half;
        uint32_t single;
    } cases[] = {
        {0x0001, Bits(std::ldexp(1.0f, -24))},
        {0x03ff, Bits(std::ldexp(1023.0f, -24))},
        {0x0400, Bits(std::ldexp(1.0f, -14))},
        {0x3c00, Bits(1.0f)},
        {0x7bff, Bits(65504.0f)},
        {0x7c00, 0x7f800000u},
        {0xfc00, 0xff800000u},
        {0x7e00, 0xffc00000u},
        {0xfe01, 0xffc00000u},
        {0x7c01, 0xffc00000u},
        {0x8000, 0x80000000u},
        {0x0000, 0x00000000u},
    };
    // The bits are compared because a NaN never equals itself as a float.
    for (const auto& c : cases)
        EXPECT_EQ(Bits(HalfFloat_cls::HalfToSingle(c.half)), c.single) << std::hex << c.half;
}

TEST(HalfFloat, ArraysConvertExactlyCountValuesAndRoundTrip)
{
    // The last two entries of each array lie beyond the count of 3 and serve as markers that must
    // keep their values.
    float singles[5] = {1.0f, -2.0f, 0.5f, 99.0f, 99.0f};
    uint16_t halves[5] = {0, 0, 0, 0xabcd, 0xabcd};
    HalfFloat_cls::Singles2Half(halves, singles, 3);
    EXPECT_EQ(halves[0], 0x3c00);
    EXPECT_EQ(halves[1], 0xc000);
    EXPECT_EQ(halves[2], 0x3800);
    EXPECT_EQ(halves[3], 0xabcd);
    float back[5] = {0, 0, 0, 42.0f, 42.0f};
    HalfFloat_cls::Half2Singles(back, halves, 3);
    EXPECT_EQ(back[2], 0.5f);
    EXPECT_EQ(back[3], 42.0f);

    // Every half that is not a NaN survives the trip through a single unchanged.
    std::vector<uint16_t> all(65536), again(65536);
    std::iota(all.begin(), all.end(), 0);
    std::vector<float> wide(65536);
    HalfFloat_cls::Half2Singles(wide.data(), all.data(), 65536);
    HalfFloat_cls::Singles2Half(again.data(), wide.data(), 65536);
    for (int h = 0; h < 65536; ++h) {
        // An exponent of all ones with a non-zero mantissa is a NaN. So 0x7c00, infinity, must
        // return as itself, while 0x7c01 comes back as 0xfe00.
        bool nan = (h & 0x7c00) == 0x7c00 && (h & 0x3ff);
        EXPECT_EQ(again[h], nan ? 0xfe00 : h) << std::hex << h;
    }
}

TEST(Halton, PointsLieInTheUnitBallAndFillOnce)
{
    Halton_cls first;
    // The first entries are the radical inverses of 1 in bases 7, 11 and 13.
    EXPECT_FLOAT_EQ(Halton_cls::msAHaltonX[0], 1.0f / 7);
    EXPECT_FLOAT_EQ(Halton_cls::msAHaltonY[0], 1.0f / 11);
    EXPECT_FLOAT_EQ(Halton_cls::msAHaltonZ[0], 1.0f / 13);
    // 8 is written 11 in base 7; mirrored behind the point, its digits give 1/7 + 1/49.
    EXPECT_FLOAT_EQ(Halton_cls::RadicalInverse(8, 7), 1.0f / 7 + 1.0f / 49);
    // The copy is taken before a second object exists, so the comparison at the end shows whether
    // constructing one changes the table.
    std::vector<float> x(Halton_cls::msAHaltonX, Halton_cls::msAHaltonX + 256);
    for (int i = 0; i < 256; ++i) {
        float px = Halton_cls::msAHaltonX[i], py = Halton_cls::msAHaltonY[i], pz = Halton_cls::msAHaltonZ[i];
        EXPECT_LE(px * px + py * py + pz * pz, 1.0f) << i;
        EXPECT_GT(px, 0.0f);
        EXPECT_GT(py, 0.0f);
        EXPECT_GT(pz, 0.0f);
    }
    Halton_cls second;
    EXPECT_EQ(x, std::vector<float>(Halton_cls::msAHaltonX, Halton_cls::msAHaltonX + 256));
}

TEST(RandomTable, ValuesInUnitIntervalAndIndexWraps)
{
    RandomTable_cls table;
    // The index wraps at 4096: 4097 reads entry 1, and 4096 * 3 reads entry 0.
    EXPECT_EQ(table.GetValue(4097), table.GetValue(1));
    EXPECT_EQ(table.GetValue(4096 * 3), table.GetValue(0));
    // Starting from the opposite ends lets the first value replace both. The final checks then
    // need values close to 0 and close to 1.
    float lo = 1, hi = 0;
    for (int i = 0; i < 4096; ++i) {
        float v = table.GetValue(i);
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

namespace {
enum class Keys { Random, FewValues, AllEqual, Sorted, Reversed, WithNaNAndInf, HugeAndClose, Geometric, Single, Two };

std::vector<float> MakeKeys(Keys kind, int n)
{
    // The generator starts from the same seed on each call, so a kind and a length give the same
    // keys again.
    std::mt19937 rng(12345);
    std::vector<float> k(n);
    for (int i = 0; i < n; ++i) {
        switch (kind) {
        case Keys::Random: k[i] = std::uniform_real_distribution<float>(-1e3f, 1e3f)(rng); break;
        case Keys::FewValues: k[i] = static_cast<float>(rng() % 3); break;
        case Keys::AllEqual: k[i] = 2.5f; break;
        case Keys::Sorted: k[i] = static_cast<float>(i); break;
        case Keys::Reversed: k[i] = static_cast<float>(n - i); break;
        case Keys::WithNaNAndInf: {
            const float special[] = {NAN, INFINITY, -INFINITY, 1.0f, -0.0f, 0.0f, FLT_MAX, -FLT_MAX};
            // About one key in four is special. -0.0 and 0.0 compare equal, so either may come
            // first.
            k[i] = (rng() % 4 == 0) ? special[rng() % 8] : std::uniform_real_distribution<float>(-5, 5)(rng);
            break;
        }
        case Keys::HugeAndClose:  // a float mean of these would overflow or round past the maximum
            k[i] = (rng() % 2) ? FLT_MAX : std::nextafter(FLT_MAX, 0.0f);
            // One much smaller key keeps the range wide, while the other keys differ by a single
            // float step at most.
            if (i == 0)
                k[i] = 1e8f;
            break;
        // The powers repeat every 200 keys, so 4000 keys hold each value 20 times. The largest,
        // 1.5^199, is about 1e35 and still finite.
        case Keys::Geometric: k[i] = std::pow(1.5f, static_cast<float>(i % 200)); break;
        case Keys::Single:
        // With n = 2 the keys are 2 and 1, so an ascending sort has to swap the indices.
        case Keys::Two: k[i] = static_cast<float>(n - i); break;
        }
    }
    return k;
}

// Ascending (or descending) with NaN keys last; the indices stay a permutation.
void CheckSorted(const std::vector<int>& idx, const std::vector<float>& keys, int first, int last, bool desc)
{
    // The whole index array is checked here, not just first to last, so an index lost or doubled
    // outside the sorted range is found too.
    std::vector<char> seen(idx.size(), 0);
    for (int i : idx) {
        ASSERT_TRUE(i >= 0 && i < static_cast<int>(idx.size()) && !seen[i]) << "not a permutation: " << i;
        seen[i] = 1;
    }
    bool seenNaN = false;
    for (int k = first; k <= last; ++k) {
        float v = keys[idx[k]];
        if (std::isnan(v)) {
            seenNaN = true;
            continue;
        }
        ASSERT_FALSE(seenNaN) << "number after NaN at " << k;
        // Equal neighbours pass in both directions, since the order of indices with equal keys is
        // left open.
        if (k > first && !std::isnan(keys[idx[k - 1]])) {
            float p = keys[idx[k - 1]];
            if (desc)
                ASSERT_GE(p, v) << "at " << k;
            else
                ASSERT_LE(p, v) << "at " << k;
        }
    }
}
}  // namespace

TEST(QuickSort, OrdersIndicesForAwkwardKeys)
{
    struct Case {
        Keys kind;
        int n;
    } cases[] = {{Keys::Random, 5000}, {Keys::FewValues, 5000}, {Keys::AllEqual, 1000}, {Keys::Sorted, 3000},
                 {Keys::Reversed, 3000}, {Keys::WithNaNAndInf, 5000}, {Keys::HugeAndClose, 2000},
                 {Keys::Geometric, 4000}, {Keys::Single, 1}, {Keys::Two, 2}};
    for (const auto& c : cases) {
        std::vector<float> keys = MakeKeys(c.kind, c.n);
        for (bool desc : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << (desc ? " descending" : ""));
            std::vector<int> idx(c.n);
            // The sort permutes whatever indices it is given, so they start as 0 to n - 1. Both
            // bounds of the calls are inclusive: a single key is the range 0 to 0.
            std::iota(idx.begin(), idx.end(), 0);
            if (desc)
                QuickSort_cls::QuickSortInv(idx.data(), keys.data(), 0, c.n - 1);
            else
                QuickSort_cls::QuickSort(idx.data(), keys.data(), 0, c.n - 1);
            CheckSorted(idx, keys, 0, c.n - 1, desc);
        }
    }
}

TEST(QuickSort, DistinctKeysMatchAFullSortAndOutsideTheRangeIsUntouched)
{
    std::vector<float> keys = MakeKeys(Keys::Random, 2000);
    std::vector<int> idx(2000);
    std::iota(idx.begin(), idx.end(), 0);
    // Sorts positions 100 to 1899, which are 1800 entries, and leaves 100 on either side that must
    // keep their own number.
    QuickSort_cls::QuickSort(idx.data(), keys.data(), 100, 1899);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(idx[i], i);
        EXPECT_EQ(idx[1999 - i], 1999 - i);
    }
    std::vector<int> expected(1800);
    // The sorted range held the indices 100 to 1899, so the reference starts from the same set.
    // Comparing index by index works only while no two keys are equal, as ties could be ordered
    // differently.
    std::iota(expected.begin(), expected.end(), 100);
    std::sort(expected.begin(), expected.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), idx.begin() + 100));
}

TEST(QuickSort, MillionEqualOrTwoValuedKeysNeitherOverflowNorHang)
{
    // Long runs of equal keys are the hard case for a quicksort: a partition that splits off one
    // key at a time would recurse a million levels deep or take quadratic time.
    const int n = 1000000;
    for (Keys kind : {Keys::AllEqual, Keys::FewValues}) {
        std::vector<float> keys = MakeKeys(kind, n);
        std::vector<int> idx(n);
        std::iota(idx.begin(), idx.end(), 0);
        QuickSort_cls::QuickSort(idx.data(), keys.data(), 0, n - 1);
        CheckSorted(idx, keys, 0, n - 1, false);
        // This starts from the ascending result and not from fresh indices, so it also covers
        // input in the reverse of the wanted order.
        QuickSort_cls::QuickSortInv(idx.data(), keys.data(), 0, n - 1);
        CheckSorted(idx, keys, 0, n - 1, true);
    }
}
