// Argument helpers shared by the script functions of the ScriptFunctionTable (snapshot readers,
// data-making, snapshot-modifier and table functions): index truncation, range checks and the
// Lua errors that refused setter arguments raise.
#pragma once
#include <lua.hpp>
#include <cmath>
#include <cstdint>

namespace LuaArgs {

// The argument as a particle index truncated toward zero, when it is a number (or a numeric
// text) inside 0..count-1; false otherwise. Getters answer nothing then.
inline bool GetIndex(lua_State* L, int arg, int64_t count, int64_t& index)
{
    int isNumber = 0;
    const lua_Number v = lua_tonumberx(L, arg, &isNumber);
    if (!isNumber || !std::isfinite(v))
        return false;
    const lua_Number t = std::trunc(v);
    if (t < 0 || t >= static_cast<lua_Number>(count))
        return false;
    index = static_cast<int64_t>(t);
    return true;
}

// A setter's particle index: a Lua error naming the function when it is not a number or lies
// outside 0..count-1, so that nothing is ever written out of bounds. (luaL_error does not
// return; callers keep no object with a destructor alive across this call.)
inline int64_t CheckIndex(lua_State* L, int arg, int64_t count, const char* function)
{
    int isNumber = 0;
    const lua_Number v = lua_tonumberx(L, arg, &isNumber);
    if (!isNumber)
        luaL_error(L, "C.%s: the particle index must be a number, got %s", function, luaL_typename(L, arg));
    const lua_Number t = std::isfinite(v) ? std::trunc(v) : -1;
    if (t < 0 || t >= static_cast<lua_Number>(count))
        luaL_error(L, "C.%s: particle index %f is outside 0..%d", function, static_cast<double>(v),
                   static_cast<int>(count > 0 ? count - 1 : -1));
    return static_cast<int64_t>(t);
}

// A setter's value: a missing argument counts as 0; anything that is not a number is an error.
inline lua_Number CheckValue(lua_State* L, int arg, const char* function)
{
    if (lua_isnoneornil(L, arg))
        return 0;
    int isNumber = 0;
    const lua_Number v = lua_tonumberx(L, arg, &isNumber);
    if (!isNumber)
        luaL_error(L, "C.%s: argument %d must be a number, got %s", function, arg, luaL_typename(L, arg));
    return v;
}

// A particle type: a whole number 0..3 (after truncation), else an error.
inline uint8_t CheckType(lua_State* L, int arg, const char* function)
{
    const lua_Number v = CheckValue(L, arg, function);
    const lua_Number t = std::isfinite(v) ? std::trunc(v) : -1;
    if (t < 0 || t > 3)
        luaL_error(L, "C.%s: particle type %f is outside 0..3", function, static_cast<double>(v));
    return static_cast<uint8_t>(t);
}

// The integer part of v kept to the low bits of mask (8 bits for bytes, 16 for fixed-point
// channels); a value that is not finite counts as 0.
inline uint32_t KeepBits(lua_Number v, uint32_t mask)
{
    if (!std::isfinite(v))
        return 0;
    const lua_Number t = std::fmod(std::trunc(v), 4294967296.0);
    const int64_t i = static_cast<int64_t>(t);
    return static_cast<uint32_t>(i) & mask;
}

// A number argument truncated toward zero (0 when it is not a number), for table rows and
// table numbers; values too large for an int become INT32_MIN so that every range test fails.
inline int32_t TruncInt(lua_State* L, int arg)
{
    int isNumber = 0;
    const lua_Number v = lua_tonumberx(L, arg, &isNumber);
    if (!isNumber || !std::isfinite(v))
        return isNumber ? INT32_MIN : 0;
    const lua_Number t = std::trunc(v);
    if (t < -2147483648.0 || t > 2147483647.0)
        return INT32_MIN;
    return static_cast<int32_t>(t);
}

}  // namespace LuaArgs
