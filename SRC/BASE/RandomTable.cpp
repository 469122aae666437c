// Random table filled from the C library generator at start-up.
#include "BASE/RandomTable.h"
#include <cmath>
#include <cstdlib>

RandomTable_cls::RandomTable_cls()
{
    const float scale = 1.0f / 2147483648.0f;  // 2^-31
    const float belowOne = std::nextafter(1.0f, 0.0f);
    for (int k = 0; k < mcSize; ++k) {
        float v = static_cast<float>(std::rand()) * scale;
        // Values of rand() near 2^31 round to 1.0 as floats; keep the table inside [0, 1).
        mAValue[k] = v < 1.0f ? v : belowOne;
    }
}
