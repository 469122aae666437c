// Index sort by float keys with the mean of the range as pivot. Equal keys end in no particular
// order; infinities sort as the extreme values and NaN keys go to the end of the range.
#include "BASE/QuickSort.h"
#include <cmath>
#include <utility>

namespace {
// Moves the indices whose key satisfies pred to the front of [first, last]; returns the first
// position after them.
template <typename Pred>
int MoveToFront(int* idx, const float* keys, int first, int last, Pred pred)
{
    int w = first;
    for (int k = first; k <= last; ++k)
        if (pred(keys[idx[k]]))
            std::swap(idx[w++], idx[k]);
    return w;
}

// Sorts a range of finite keys. The pivot is the mean of the range's keys; when rounding puts it
// on or past the range's maximum (ascending) the minimum is used instead, so every pass splits the range.
// Recursion goes into the smaller part and the loop continues on the larger one: the depth stays
// logarithmic even for many equal keys.
template <bool Descending>
void SortFinite(int* idx, const float* keys, int first, int last)
{
    while (first < last) {
        double sum = 0.0;
        float lo = keys[idx[first]], hi = lo;
        for (int k = first; k <= last; ++k) {
            float v = keys[idx[k]];
            sum += v;
            if (v < lo)
                lo = v;
            if (v > hi)
                hi = v;
        }
        if (lo == hi)
            return;  // all keys equal: nothing to order
        double pivot = sum / (last - first + 1);
        if (!Descending && !(pivot >= lo && pivot < hi))
            pivot = lo;
        if (Descending && !(pivot > lo && pivot <= hi))
            pivot = hi;
        auto left = [pivot](float v) { return Descending ? v >= pivot : v <= pivot; };
        int i = first, j = last;
        for (;;) {
            while (i <= j && left(keys[idx[i]]))
                ++i;
            while (i <= j && !left(keys[idx[j]]))
                --j;
            if (i >= j)
                break;
            std::swap(idx[i], idx[j]);
            ++i;
            --j;
        }
        // [first, i) holds the left keys, [i, last] the right ones; both are non-empty.
        if (i - first < last - i + 1) {
            SortFinite<Descending>(idx, keys, first, i - 1);
            first = i;
        } else {
            SortFinite<Descending>(idx, keys, i, last);
            last = i - 1;
        }
    }
}

template <bool Descending>
void SortIndices(int* idx, const float* keys, int first, int last)
{
    if (!idx || !keys || first >= last)
        return;
    // NaN keys compare false with every pivot; they are set apart at the end.
    int nanStart = MoveToFront(idx, keys, first, last, [](float v) { return !std::isnan(v); });
    int end = nanStart - 1;
    // Infinities would make the mean infinite; the extreme ones go to their ends first.
    const float lowInf = Descending ? INFINITY : -INFINITY;
    const float highInf = -lowInf;
    int start = MoveToFront(idx, keys, first, end, [lowInf](float v) { return v == lowInf; });
    int k = end;
    for (int r = end; r >= start; --r)
        if (keys[idx[r]] == highInf)
            std::swap(idx[r], idx[k--]);
    SortFinite<Descending>(idx, keys, start, k);
}
}  // namespace

void QuickSort_cls::QuickSort(int* indices, const float* keys, int first, int last)
{
    SortIndices<false>(indices, keys, first, last);
}

void QuickSort_cls::QuickSortInv(int* indices, const float* keys, int first, int last)
{
    SortIndices<true>(indices, keys, first, last);
}
