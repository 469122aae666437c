// Quasi-random point table shared by the sampling code.
#include "BASE/Halton.h"
#include <mutex>

float Halton_cls::msAHaltonX[Halton_cls::mcNumPoints] = {-1.0f};
float Halton_cls::msAHaltonY[Halton_cls::mcNumPoints] = {-1.0f};
float Halton_cls::msAHaltonZ[Halton_cls::mcNumPoints] = {-1.0f};

namespace {
std::mutex GHaltonMutex;  // the tables may be first built from several threads at once
}

float Halton_cls::RadicalInverse(int n, int base)
{
    const float inv = 1.0f / static_cast<float>(base);
    float weight = inv;
    float sum = 0.0f;
    while (n > 0) {
        sum += static_cast<float>(n % base) * weight;
        n /= base;
        weight *= inv;
    }
    return sum;
}

Halton_cls::Halton_cls()
{
    std::lock_guard<std::mutex> lock(GHaltonMutex);
    if (msAHaltonX[0] != -1.0f)
        return;
    float x[mcNumPoints], y[mcNumPoints], z[mcNumPoints];
    int i = 0;
    for (int n = 1; i < mcNumPoints; ++n) {
        x[i] = RadicalInverse(n, 7);
        y[i] = RadicalInverse(n, 11);
        z[i] = RadicalInverse(n, 13);
        if (x[i] * x[i] + y[i] * y[i] + z[i] * z[i] <= 1.0f)
            ++i;
    }
    // The first X element is the "filled" mark, so it is written last.
    for (int k = mcNumPoints - 1; k >= 0; --k) {
        msAHaltonX[k] = x[k];
        msAHaltonY[k] = y[k];
        msAHaltonZ[k] = z[k];
    }
}
