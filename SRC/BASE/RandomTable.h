// A fixed table of 4096 random numbers in [0, 1), made once at start-up and reached through the
// registry; the same in every run because the C library generator is not seeded before.
#pragma once

class RandomTable_cls {
public:
    RandomTable_cls();
    static constexpr int mcSize = 4096;
    // The entry at index modulo 4096.
    float GetValue(int index) const { return mAValue[static_cast<unsigned>(index) % mcSize]; }

private:
    float mAValue[mcSize];
};
