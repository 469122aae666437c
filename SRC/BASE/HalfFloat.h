// Conversion between packed IEEE 754 half floats (16 bit) and singles (32 bit); used by the
// particle-file readers, the exporter and the image output.
#pragma once

class HalfFloat_cls {
public:
    // count singles from in to count halves at out.
    static void Singles2Half(void* out, const void* in, int count);
    // count halves from in to count singles at out.
    static void Half2Singles(void* out, const void* in, int count);

    static unsigned short SingleToHalf(float value);
    static float HalfToSingle(unsigned short half);
};
