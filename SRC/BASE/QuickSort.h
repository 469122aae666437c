// Sorts an index array by float keys (depth sort of particles, sticks and transparent objects).
#pragma once

class QuickSort_cls {
public:
    // Reorders indices[first..last] so that keys[indices[k]] ascends.
    static void QuickSort(int* indices, const float* keys, int first, int last);
    // Reorders indices[first..last] so that keys[indices[k]] descends.
    static void QuickSortInv(int* indices, const float* keys, int first, int last);
};
