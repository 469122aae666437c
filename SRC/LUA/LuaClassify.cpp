// Per-particle classification by a user expression, one Lua slot per worker.
#include "LUA/LuaClassify.h"
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaTable.h"
#include <cmath>

void LuaClassify_cls::OpenLua(int slot, bool mainThread, const wxString& expression)
{
    if (expression.empty())
        return;
    std::vector<luaL_Reg> list;
    LuaTable_cls::AppendLibTable(list, expression);
    if (mainThread)
        LuaReadSnapData_cls::AppendLibTable(list, expression);
    else
        LuaReadSnapData_cls::AppendLibTableSub(list, expression);
    list.push_back({nullptr, nullptr});
    wxString args;
    mCLuaOptimize.CheckScriptArgument(expression, args);
    mCLuaOptimize.SetFunctionsAndOpen(expression, args, slot, list);
}

bool LuaClassify_cls::ProcPCall(lua_State* L, int argCount, int index, uint8_t* classes)
{
    if (lua_pcall(L, argCount, 1, 0) != LUA_OK) {
        LuaBase_cls::CheckErrorMessage(L, kErrorTag);
        lua_settop(L, 0);
        return false;
    }
    int isNumber = 0;
    const lua_Number v = lua_tonumberx(L, -1, &isNumber);
    lua_pop(L, 1);
    double t = isNumber && std::isfinite(v) ? std::trunc(v) : 0.0;
    if (isNumber && std::isinf(v))
        t = v > 0 ? 3.0 : 0.0;
    classes[index] = static_cast<uint8_t>(t < 0 ? 0 : (t > 3 ? 3 : t));
    return true;
}

void LuaClassify_cls::CalcDepend(int slot, int begin, int end, int stride, int frame, double nt, double time,
                                 uint8_t* classes, float (*positions)[3], float (*velocities)[3], int32_t* ids,
                                 float* value1, float* radius, uint8_t* types)
{
    lua_State* L = mCLuaOptimize.GetLuaSlot(slot);
    if (!L || !classes)
        return;
    // A body that did not compile left its message: that is the error to report, once.
    if (lua_gettop(L) > 0) {
        LuaBase_cls::CheckErrorMessage(L, kErrorTag);
        mCLuaOptimize.CloseLua(slot);
        return;
    }
    LuaBase_cls::SetVariable(L, nt, "nt");
    LuaBase_cls::SetVariable(L, time, "time");
    LuaBase_cls::SetVariable(L, frame, "frame");
    const int n = mCLuaOptimize.GetArgNum();
    const bool pos = !mCLuaOptimize.IsSkipPosition();
    const bool vel = !mCLuaOptimize.IsSkipVelocity();
    const bool id = !mCLuaOptimize.IsSkipID();
    const bool v1 = !mCLuaOptimize.IsSkipValue1();
    const bool rad = !mCLuaOptimize.IsSkipRadius();
    const bool typ = !mCLuaOptimize.IsSkipType();
    const bool idx = !mCLuaOptimize.IsSkipIndex();
    if (stride < 1)
        stride = 1;
    for (int i = begin; i < end; i += stride) {
        lua_getglobal(L, "script");
        if (pos)
            for (int k = 0; k < 3; ++k)
                lua_pushnumber(L, positions ? positions[i][k] : 0.0f);
        if (vel)
            for (int k = 0; k < 3; ++k)
                lua_pushnumber(L, velocities ? velocities[i][k] : 0.0f);
        if (id)
            lua_pushnumber(L, ids ? static_cast<lua_Number>(ids[i]) : static_cast<lua_Number>(i));
        if (v1)
            lua_pushnumber(L, value1 ? value1[i] : 0.0f);
        if (rad)
            lua_pushnumber(L, radius ? radius[i] : 1.0f);
        if (typ)
            lua_pushnumber(L, types ? types[i] : 0);
        if (idx)
            lua_pushnumber(L, i);
        if (!ProcPCall(L, n, i, classes)) {
            mCLuaOptimize.CloseLua(slot);
            return;
        }
    }
}
