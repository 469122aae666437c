// Storage of the large particle arrays of PDataBlock_cls: huge-page advice for big arrays and a
// small pool of released arrays, kept by role and size, so that loading snapshot after snapshot
// of the same shape reuses memory whose pages are already mapped (positions get released
// positions, never rate or Hermite arrays whose pages may never have been touched).
#pragma once
#include <cstddef>

// What an array holds; arrays are only reused for the same role.
enum class ParticleArrayRole : int {
    Position, Velocity, Hermite, Radius, Value1, Rate, Type, Color, ID, IDLong, Drawn, SortedID, Pairing, Other
};

class ParticleArrayPool_cls {
public:
    // Memory of at least bytes (64-byte aligned); an array kept in the pool when one of exactly
    // this size and role is there. Null only for bytes == 0; throws std::bad_alloc like new.
    static void* Acquire(size_t bytes, ParticleArrayRole role = ParticleArrayRole::Other);
    // Gives back memory from Acquire (null is ignored) under the role it was acquired for. The
    // caller must no longer use it, nor may anyone else (readers and the interpolation finish
    // before a block releases its arrays).
    static void Release(void* p, size_t bytes, ParticleArrayRole role = ParticleArrayRole::Other);
    // Most bytes the pool keeps; the oldest kept arrays are freed when it is lowered.
    static void SetBudgetBytes(size_t bytes);
    static size_t BudgetBytes();
    static size_t KeptBytes();
    // Frees everything kept.
    static void Clear();
    // A count that moves on whenever the bytes a block, its ID order or its interpolation hold
    // change (noted after the change is stored), so the memory policy recomputes its sum only
    // when something changed rather than on every idle pass.
    static void NoteMemoryChange();
    static unsigned long long MemoryEpoch();
};
