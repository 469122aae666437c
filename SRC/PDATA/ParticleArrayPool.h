// Storage of the large particle arrays of PDataBlock_cls: huge-page advice for big arrays and a
// small pool of released arrays, so that loading snapshot after snapshot of the same shape
// reuses memory whose pages are already mapped instead of faulting fresh pages in.
#pragma once
#include <cstddef>

class ParticleArrayPool_cls {
public:
    // Memory of at least bytes (64-byte aligned); an array kept in the pool when one of exactly
    // this size is there. Null only for bytes == 0; throws std::bad_alloc like new.
    static void* Acquire(size_t bytes);
    // Gives back memory from Acquire (null is ignored). The caller must no longer use it, nor
    // may anyone else (readers and the interpolation finish before a block releases its arrays).
    static void Release(void* p, size_t bytes);
    // Most bytes the pool keeps; the oldest kept arrays are freed when it is lowered.
    static void SetBudgetBytes(size_t bytes);
    static size_t BudgetBytes();
    static size_t KeptBytes();
    // Frees everything kept.
    static void Clear();
};
