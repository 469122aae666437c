// Per-particle expression evaluators of the colour curves ("DependExpression=") and of the
// particle-type alpha ("ExpAlpha="). The Lua bridge installs the evaluation; until then the
// evaluators leave their outputs as they are.
#pragma once
#include <cstdint>
#include <functional>

// Everything one evaluation pass over a particle range receives.
struct DependArgs_cls {
    int slot = 0;
    int start = 0, end = 0, k = 1;
    int frame = 0;
    double normalizedTime = 0, time = 0;
    float alpha = 1.0f;  // the alpha factor (alpha expressions only)
    float* out = nullptr;
    float (*positions)[3] = nullptr;
    float (*velocities)[3] = nullptr;
    int32_t* ids = nullptr;
    int64_t* longIds = nullptr;
    float* value1 = nullptr;
    float* radii = nullptr;
    uint8_t* types = nullptr;
    int selectedType = -1;
};

using DependEvaluator = std::function<void(const DependArgs_cls&)>;

class LuaColorDepend_cls {
public:
    // Installed by the Lua bridge (and by tests); empty: no evaluation.
    DependEvaluator mEvaluator;
    void OpenLua(int slot) {}
    void CalcDepend(const DependArgs_cls& args) const
    {
        if (mEvaluator)
            mEvaluator(args);
    }
    void CloseLua(int slot) {}
};

class LuaAlphaDepend_cls {
public:
    DependEvaluator mEvaluator;
    void OpenLua(int slot, bool mainLink) {}
    void CalcDepend(const DependArgs_cls& args) const
    {
        if (mEvaluator)
            mEvaluator(args);
    }
    void CloseLua(int slot) {}
};
