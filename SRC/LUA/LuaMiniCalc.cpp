// The expression calculator: wraps the text as "return <text>" in a function and calls it.
#include "LUA/LuaMiniCalc.h"
#include "LUA/LuaBase.h"

bool LuaMiniCalc_cls::IsStringExpression(const wxString& text)
{
    return text.find_first_of("+-*/") != wxString::npos;
}

wxString LuaMiniCalc_cls::BuildChunk(const wxString& expression)
{
    return "function script()\nreturn " + expression + "\nend\n";
}

double LuaMiniCalc_cls::GetValueDouble(const wxString& expression) const
{
    // Only Lua's own (sandboxed) functions: no table "C" of program functions.
    lua_State* L = LuaBase_cls::NewSandboxState(nullptr);
    if (!L)
        return 0.0;
    const std::string chunk = LuaBase_cls::ToAsciiChunk(BuildChunk(expression));
    if (LuaBase_cls::RunChunk(L, chunk) != LUA_OK) {
        LuaBase_cls::CheckErrorMessage(L, "MiniCalc::DoString::");
        LuaBase_cls::CloseState(L);
        return 0.0;
    }
    lua_settop(L, 0);
    lua_getglobal(L, "script");
    if (LuaBase_cls::PCall(L, 0, 1) != LUA_OK) {
        LuaBase_cls::CheckErrorMessage(L, "MiniCalc::");
        LuaBase_cls::CloseState(L);
        return 0.0;
    }
    int isNumber = 0;
    double value = lua_tonumberx(L, -1, &isNumber);
    lua_pop(L, 1);
    LuaBase_cls::CloseState(L);
    return isNumber ? value : 0.0;
}

float LuaMiniCalc_cls::GetValue(const wxString& expression) const
{
    return static_cast<float>(GetValueDouble(expression));
}
