// Per-particle expression evaluators of the colour curves ("DependExpression=") and of the
// particle-type alpha ("ExpAlpha="): the body is wrapped as the Lua function "script" with only
// the particle quantities it names, one sandboxed state per worker slot (0..15).
// Used by the drawn snapshot's colour-pass workers.
#pragma once
#include "LUA/LuaOptimize.h"
#include <atomic>
#include <cstdint>
#include "BASE/MenuCommandId.h"

class ColorCurve_cls;
class GLAttribute_cls;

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
    // Shared by the workers of one pass: the first failure is reported, the others are not.
    std::atomic<bool>* errorReported = nullptr;
};

// The common part of both evaluators: opening a slot for a body and the particle loop.
class LuaDependBase_cls {
public:
    LuaOptimize_cls mCLuaOptimize;
    void CloseLua(int slot) { mCLuaOptimize.CloseLua(slot); }

protected:
    // mainLink picks the snapshot links of the program functions (main or sub-thread set).
    void Open(int slot, const wxString& body, bool mainLink);
    // clampAlpha: store the result clamped to 0..1; the global "alpha" is set from args.alpha.
    void Calc(const DependArgs_cls& args, bool alphaExpression, const char* tag);
    // The compile error of the last Open per slot (reported by the first call).
    wxString mstrOpenError[LuaOptimize_cls::kSlotCount];
};

class LuaColorDepend_cls : public LuaDependBase_cls {
public:
    explicit LuaColorDepend_cls(ColorCurve_cls* curve) : mpCCurve(curve) {}
    // mainLink: the snapshot being coloured is the drawn frame's (else the prepared frame's).
    void OpenLua(int slot, bool mainLink = true);
    void CalcDepend(const DependArgs_cls& args) { Calc(args, false, "Color Depend::"); }
    ColorCurve_cls* mpCCurve;
};

class LuaAlphaDepend_cls : public LuaDependBase_cls {
public:
    explicit LuaAlphaDepend_cls(GLAttribute_cls* attributes) : mpCAttributes(attributes) {}
    // mainLink picks the snapshot links of the program functions (main or sub-thread set).
    void OpenLua(int slot, bool mainLink);
    void CalcDepend(const DependArgs_cls& args) { Calc(args, true, "Alpha Depend::"); }
    GLAttribute_cls* mpCAttributes;
};
