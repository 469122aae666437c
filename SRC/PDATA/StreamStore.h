// Loops whose results are not read again within the pass, with stores that bypass the cache
// (SSE2 streaming stores on four floats). Used by the rate passes and the drawn-position pass.
#pragma once
#include <cstdint>
#ifdef __SSE2__
#include <immintrin.h>
#endif

// Runs scalar(j) or vector(j) (four values at j) over [j0, j1): the vector form where out0 + j
// (and out1 + j, when given) are 16-byte aligned. Without a cache read of every destination
// line, a pass bound by memory bandwidth moves a third less. scalar and vector must compute the
// same operations in the same order, so that both give the same values.
template <class Scalar, class Vector>
inline void StreamLoop(const float* out0, const float* out1, long long j0, long long j1, Scalar scalar,
                       Vector vector)
{
    long long j = j0;
#ifdef __SSE2__
    auto misaligned = [](const float* p) { return (reinterpret_cast<uintptr_t>(p) & 15) != 0; };
    for (; j < j1 && misaligned(out0 + j); ++j)
        scalar(j);
    if (!out1 || !misaligned(out1 + j)) {
        for (; j + 4 <= j1; j += 4)
            vector(j);
        _mm_sfence();
    }
#else
    (void)out0;
    (void)out1;
    (void)vector;
#endif
    for (; j < j1; ++j)
        scalar(j);
}

#ifdef __SSE2__
inline __m128 Load4(const float* p)
{
    return _mm_loadu_ps(p);
}
#endif
