// Classification script (see LuaClassify.h).
#include "LUA/LuaClassify.h"
#include "LUA/LuaExpressionSlot.h"
#include <cmath>

// Turns a per-particle script result into a class byte, one Lua slot per caller. OpenLua prepares
// a slot and keeps any opening error as text; CalcDepend later reports that text or runs the
// script over its range, each call passing through ProcPCall and ToClass. Failures meet in Report,
// which uses the shared run to stop the other workers.
uint8_t LuaClassify_cls::ToClass(double v)
{
    if (!(v > 0.0))  // also NaN
        return 0;
    // Tested before the cast, since converting a double outside the range of uint8_t is undefined;
    // 2.9 passes on and becomes 2.
    if (v >= 3.0)
        return 3;
    return static_cast<uint8_t>(v);  // truncation toward zero
}

void LuaClassify_cls::Report(const wxString& text, bool timedOut, LuaClassifyRun_cls* run)
{
    if (run) {
        // The other workers' results are of no use any more.
        run->stop.store(true, std::memory_order_release);
        // exchange returns the old value, so exactly one worker sees false and writes the text
        // below without a lock.
        if (run->failed.exchange(true, std::memory_order_acq_rel))
            return;
        run->errorText = text;
        run->timedOut = timedOut;
    }
    PostLuaLogText(text + "Classify::");
}

void LuaClassify_cls::OpenLua(int slot, bool mainThread, const wxString& expression)
{
    if (slot < 0 || slot >= LuaOptimize_cls::kSlotCount)
        return;
    mstrOpenError[slot].clear();
    // Closed before the empty test, so clearing the expression also drops the previous script.
    mCLuaOptimize.CloseLua(slot);
    if (expression.empty())
        return;
    OpenExpressionSlot(mCLuaOptimize, slot, expression, mainThread, mstrOpenError[slot]);
}

bool LuaClassify_cls::ProcPCall(lua_State* L, int argc, int index, uint8_t* classes, LuaClassifyRun_cls* run)
{
    if (lua_pcall(L, argc, 1, 0) != LUA_OK) {
        Report(LuaBase_cls::GetErrorText(L), LuaBase_cls::IsTimedOut(L), run);
        return false;
    }
    classes[index] = ToClass(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return true;
}

void LuaClassify_cls::CalcDepend(int slot, int begin, int end, int stride, int frame, double nt, double time,
                                 uint8_t* classes, float (*positions)[3], float (*velocities)[3], int32_t* ids,
                                 float* value1, float* radius, uint8_t* types, LuaClassifyRun_cls* run)
{
    lua_State* L = mCLuaOptimize.GetLuaSlot(slot);
    if (!L || !classes || !positions)
        return;
    if (!mstrOpenError[slot].empty()) {
        Report(mstrOpenError[slot], false, run);
        mCLuaOptimize.CloseLua(slot);
        return;
    }
    lua_settop(L, 0);
    LuaBase_cls::SetVariable(L, nt, "nt");
    LuaBase_cls::SetVariable(L, time, "time");
    LuaBase_cls::SetVariable(L, frame, "frame");
    const ExpressionArguments_cls arguments(mCLuaOptimize);
    const int argc = mCLuaOptimize.GetArgNum();
    // A stride of 0 or less would keep the loop from ever reaching end.
    if (stride < 1)
        stride = 1;
    lua_getglobal(L, "script");  // stays at index 1 for the whole loop
    // One time limit for the whole range: a script slow on every particle stops within it,
    // however many particles there are.
    LuaBase_cls::ArmDeadline(L);
    LuaBase_cls::SetStopFlag(L, run ? &run->stop : nullptr);
    for (int i = begin; i < end; i += stride) {
        // lua_pcall consumes the function it calls, so each particle gets a fresh copy.
        lua_pushvalue(L, 1);
        arguments.Push(L, i, positions, velocities, ids, nullptr, value1, radius, types);
        if (!ProcPCall(L, argc, i, classes, run)) {
            // The flag lives in the caller's run, so the state must not keep its address after
            // returning.
            LuaBase_cls::SetStopFlag(L, nullptr);
            mCLuaOptimize.CloseLua(slot);
            return;
        }
    }
    LuaBase_cls::SetStopFlag(L, nullptr);
    lua_settop(L, 0);
}
