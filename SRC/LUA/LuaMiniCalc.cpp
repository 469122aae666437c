// The expression calculator: wraps the text as "return <text>" in a function and calls it.
#include "LUA/LuaMiniCalc.h"
#include "LUA/LuaBase.h"
#include <algorithm>

bool LuaMiniCalc_cls::IsStringExpression(const wxString& text)
{
    return text.find_first_of("+-*/") != wxString::npos;
}

wxString LuaMiniCalc_cls::BuildChunk(const wxString& expression)
{
    return "function script()\nreturn " + expression + "\nend\n";
}

bool LuaMiniCalc_cls::Evaluate(const wxString& expression, double& value, wxString& why) const
{
    value = 0.0;
    // Only Lua's own (sandboxed) functions: no table "C" of program functions.
    lua_State* L = LuaBase_cls::NewSandboxState(nullptr);
    if (!L)
        return true;
    // A number field waits for its result on the GUI thread, so its calculation gets a short limit.
    const double limit = GetTimeLimit();
    LuaBase_cls::SetTimeLimit(L, limit);
    const std::string chunk = LuaBase_cls::ToAsciiChunk(BuildChunk(expression));
    const char* failedTag = nullptr;
    if (LuaBase_cls::RunChunk(L, chunk) != LUA_OK) {
        failedTag = "MiniCalc::DoString::";
    } else {
        lua_settop(L, 0);
        lua_getglobal(L, "script");
        if (LuaBase_cls::PCall(L, 0, 1) != LUA_OK)
            failedTag = "MiniCalc::";
    }
    if (failedTag && LuaBase_cls::IsTimedOut(L)) {
        // Not a value at all: the field keeps what it had.
        const wxString reason =
            wxString::Format("it ran longer than %g seconds, the limit of a number field's calculation", limit);
        why = "The calculation was stopped: " + reason + ". The field keeps its value.";
        lua_settop(L, 0);
        lua_pushstring(L, ("script stopped: " + reason + " ").utf8_str());
        LuaBase_cls::CheckErrorMessage(L, failedTag);
        LuaBase_cls::CloseState(L);
        return false;
    }
    if (failedTag) {
        LuaBase_cls::CheckErrorMessage(L, failedTag);
        LuaBase_cls::CloseState(L);
        return true;
    }
    int isNumber = 0;
    const double result = lua_tonumberx(L, -1, &isNumber);
    LuaBase_cls::CloseState(L);
    value = isNumber ? result : 0.0;
    return true;
}

double LuaMiniCalc_cls::GetTimeLimit()
{
    return std::min(kTimeLimitSeconds, LuaBase_cls::GetDefaultTimeLimit());
}

double LuaMiniCalc_cls::GetValueDouble(const wxString& expression) const
{
    double value = 0.0;
    wxString why;
    return Evaluate(expression, value, why) ? value : 0.0;
}

float LuaMiniCalc_cls::GetValue(const wxString& expression) const
{
    return static_cast<float>(GetValueDouble(expression));
}
