// Per-particle expression slots (see LuaExpressionSlot.h).
#include "LUA/LuaExpressionSlot.h"
#include "BASE/MenuCommandId.h"
#include "BASE/MenuCommandSink.h"
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaTable.h"
#include <cstdio>
#include <vector>

// Prepares one worker's slot to run a per-particle expression and sends script messages to the
// log. The body is scanned for its arguments first, because the compile step needs the finished
// list for the function's header. A result of 1 leaves the Lua message on the slot's stack, where
// it is fetched.
void OpenExpressionSlot(LuaOptimize_cls& lua, int slot, const wxString& body, bool mainLink, wxString& error)
{
    error.clear();
    wxString args;
    lua.CheckScriptArgument(body, args);
    std::vector<luaL_Reg> functions;
    LuaTable_cls::AppendLibTable(functions, body);
    if (mainLink)
        LuaReadSnapData_cls::AppendLibTable(functions, body);
    else
        LuaReadSnapData_cls::AppendLibTableSub(functions, body);
    // The null pair marks the end of the list, so it must follow the last append.
    functions.push_back({nullptr, nullptr});
    if (lua.SetFunctionsAndOpen(body, args, slot, functions) == 1) {
        lua_State* L = lua.GetLuaSlot(slot);
        error = L ? LuaBase_cls::GetErrorText(L) : wxString("cannot open the script");
    }
}

void PostLuaLogText(const wxString& text)
{
    if (HasMenuCommandSink())
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, text);
    else
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
}
