// A fixed table of 256 quasi-random points in the positive octant of the unit ball (Halton
// sequence in the bases 7, 11 and 13); used by ambient-occlusion style sampling and area lights.
#pragma once

class Halton_cls {
public:
    // Fills the tables once; later constructions change nothing.
    Halton_cls();

    static constexpr int mcNumPoints = 256;
    // First element -1 until filled.
    static float msAHaltonX[mcNumPoints];
    static float msAHaltonY[mcNumPoints];
    static float msAHaltonZ[mcNumPoints];

    // Radical inverse of n in the given base, summed in single precision.
    static float RadicalInverse(int n, int base);
};
