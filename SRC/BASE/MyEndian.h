// Byte-order swapping for the particle-file readers and the exporter.
#pragma once
#include <cstddef>

class MyEndian {
public:
    // Reverses the order of size bytes in place.
    static void SwapByte(void* pointer, size_t size)
    {
        auto* b = static_cast<unsigned char*>(pointer);
        for (size_t i = 0, j = size; i + 1 < j; ++i) {
            --j;
            unsigned char t = b[i];
            b[i] = b[j];
            b[j] = t;
        }
    }
};
