// Classification script: evaluates the draw options' "ClassifyExpression=" per particle in
// the Lua slot of each classification worker and stores the particle's type 0..3.
// Used by DrawOption_cls::GetTypeClassified.
#pragma once
#include "LUA/LuaOptimize.h"
#include <atomic>
#include <cstdint>

// What the workers of one classification run share: the first failure (posted to the log once
// per run; its text and whether a limit stopped it stay for the run's owner) and the flag that
// stops every worker at its next check (the owner sets it, and the first failure does).
struct LuaClassifyRun_cls {
    std::atomic<bool> failed{false};
    std::atomic<bool> stop{false};
    wxString errorText;     // written by the worker that set failed, read after the run
    bool timedOut = false;  // that failure was a stop (time limit, abort button, stop flag)
};

class LuaClassify_cls {
public:
    LuaOptimize_cls mCLuaOptimize;

    // For a non-empty expression: detects its arguments and compiles it in the slot as the
    // function "script"; an empty expression opens nothing. mainThread picks the snapshot
    // links of the program functions.
    void OpenLua(int slot, bool mainThread, const wxString& expression);
    // Runs the script for i = begin, begin + stride, ... < end and writes classes[i] (0..3).
    // velocities, ids, value1, radius and types may be null. The whole range gets one time
    // limit, from its start. A failure is posted to the log once per run when a run is given
    // (once per worker otherwise) and stops the run's other workers, the slot is closed and the
    // particles from there on keep their previous classes.
    void CalcDepend(int slot, int begin, int end, int stride, int frame, double nt, double time,
                    uint8_t* classes, float (*positions)[3], float (*velocities)[3], int32_t* ids, float* value1,
                    float* radius, uint8_t* types, LuaClassifyRun_cls* run = nullptr);
    // One protected call with argc arguments (function below them); stores the class of the
    // particle index. False after a failure (reported).
    bool ProcPCall(lua_State* state, int argc, int index, uint8_t* classes, LuaClassifyRun_cls* run);
    void CloseLua(int slot) { mCLuaOptimize.CloseLua(slot); }

    // Truncated toward zero and clamped to 0..3; NaN and non-numbers give 0.
    static uint8_t ToClass(double value);

private:
    wxString mstrOpenError[LuaOptimize_cls::kSlotCount];
    void Report(const wxString& text, bool timedOut, LuaClassifyRun_cls* run);
};
