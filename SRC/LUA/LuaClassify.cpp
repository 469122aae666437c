// Classification script (see LuaClassify.h).
#include "LUA/LuaClassify.h"
#include "LUA/LuaExpressionSlot.h"
#include <cmath>

uint8_t LuaClassify_cls::ToClass(double v)
{
    if (!(v > 0.0))  // also NaN
        return 0;
    if (v >= 3.0)
        return 3;
    return static_cast<uint8_t>(v);  // truncation toward zero
}

void LuaClassify_cls::Report(const wxString& text, std::atomic<bool>* errorReported)
{
    if (errorReported && errorReported->exchange(true, std::memory_order_acq_rel))
        return;
    PostLuaLogText(text + "Classify::");
}

void LuaClassify_cls::OpenLua(int slot, bool mainThread, const wxString& expression)
{
    if (slot < 0 || slot >= LuaOptimize_cls::kSlotCount)
        return;
    mstrOpenError[slot].clear();
    mCLuaOptimize.CloseLua(slot);
    if (expression.empty())
        return;
    OpenExpressionSlot(mCLuaOptimize, slot, expression, mainThread, mstrOpenError[slot]);
}

bool LuaClassify_cls::ProcPCall(lua_State* L, int argc, int index, uint8_t* classes,
                                std::atomic<bool>* errorReported)
{
    if (lua_pcall(L, argc, 1, 0) != LUA_OK) {
        Report(LuaBase_cls::GetErrorText(L), errorReported);
        return false;
    }
    classes[index] = ToClass(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return true;
}

void LuaClassify_cls::CalcDepend(int slot, int begin, int end, int stride, int frame, double nt, double time,
                                 uint8_t* classes, float (*positions)[3], float (*velocities)[3], int32_t* ids,
                                 float* value1, float* radius, uint8_t* types, std::atomic<bool>* errorReported)
{
    lua_State* L = mCLuaOptimize.GetLuaSlot(slot);
    if (!L || !classes || !positions)
        return;
    if (!mstrOpenError[slot].empty()) {
        Report(mstrOpenError[slot], errorReported);
        mCLuaOptimize.CloseLua(slot);
        return;
    }
    lua_settop(L, 0);
    LuaBase_cls::SetVariable(L, nt, "nt");
    LuaBase_cls::SetVariable(L, time, "time");
    LuaBase_cls::SetVariable(L, frame, "frame");
    const ExpressionArguments_cls arguments(mCLuaOptimize);
    const int argc = mCLuaOptimize.GetArgNum();
    if (stride < 1)
        stride = 1;
    lua_getglobal(L, "script");  // stays at index 1 for the whole loop
    int calls = 0;
    for (int i = begin; i < end; i += stride) {
        // A fresh time budget every 1024 particles: an endless script stops, a long run does not.
        if ((calls++ & 1023) == 0)
            LuaBase_cls::ArmDeadline(L);
        lua_pushvalue(L, 1);
        arguments.Push(L, i, positions, velocities, ids, nullptr, value1, radius, types);
        if (!ProcPCall(L, argc, i, classes, errorReported)) {
            mCLuaOptimize.CloseLua(slot);
            return;
        }
    }
    lua_settop(L, 0);
}
