// Two particle types drawn as the example project draws its points (points of size 10, no point
// program, one constant colour per type), and a type for particle i that mixes the two through a
// file; for the benchmarks of the mixed-type point road.
#pragma once
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include <cstdint>

inline void SetTwoPointTypes(GLAttribute_cls* const* attrs)
{
    const float colours[2][4] = {{0.4f, 0.8f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.8f, 1.0f}};
    for (int t = 0; t < 2; ++t) {
        GLAttribute_cls* a = attrs[t];
        a->mCDrawType.mValue = GLAttribute_cls::DRAW_POINT;
        a->mCPointSize.mValue = 10;
        a->mCPointShader.mValue = 0;
        ColorCurve_cls* curve = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
        curve->mCUseColorCurve.mValue = false;
        for (int k = 0; k < 4; ++k)
            curve->mCConstantColor.mValues[k] = colours[t][k];
    }
}

inline int32_t MixedTypeOf(int i)
{
    return static_cast<int32_t>((static_cast<uint32_t>(i) * 2654435761u >> 7) & 1);
}
