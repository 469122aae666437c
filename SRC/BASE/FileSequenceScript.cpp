// The naming-script step of FileSequence_cls: a Lua function body that turns an index into a file
// number. Kept in its own file because it needs the Lua bridge.
#include "BASE/FileSequence.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaTable.h"
#include <cmath>

long long FileSequence_cls::RunNamingScript(const wxString& script, int index, long long number) const
{
    // A fresh sandboxed state for every expansion, so nothing of an earlier run survives.
    // The user number tables are the one program function a naming script may call.
    std::vector<luaL_Reg> functions;
    LuaTable_cls::AppendLibTable(functions, script);
    functions.push_back({nullptr, nullptr});
    LuaBase_cls lua;
    lua.OpenLuaBase("function script(index)\n" + script + "\nend\n", functions.data());
    lua_State* L = lua.GetLuaState();
    if (!L)
        return number;
    // The chunk only defines the function, so anything on the stack is its compile or run
    // error: report that one rather than the call of a missing function that would follow.
    if (lua_gettop(L) > 0) {
        LuaBase_cls::CheckErrorMessage(L, "FileSequence");
        return number;
    }
    lua_getglobal(L, "script");
    lua_pushnumber(L, index);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        LuaBase_cls::CheckErrorMessage(L, "FileSequence");
        return number;
    }
    const double value = lua_tonumberx(L, -1, nullptr);  // a non-number reads as 0
    lua_pop(L, 1);
    // NaN, infinities and values beyond a file number's range would make the conversion undefined.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18) {
        lua_pushfstring(L, "naming script result %f is not a usable file number ", value);
        LuaBase_cls::CheckErrorMessage(L, "FileSequence");
        return number;
    }
    return static_cast<long long>(std::trunc(value));
}
