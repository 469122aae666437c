// Runs a chunk in a sandboxed state with a given function list and collects what it returns,
// for the tables of script-function cases.
#pragma once
#include "LUA/LuaBase.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct LuaRunResult {
    bool ok = false;
    std::string error;
    std::vector<double> numbers;  // returned values; a nil counts as NaN
    int count = 0;                // number of returned values
};

inline LuaRunResult RunLua(const luaL_Reg* list, const std::string& chunk)
{
    LuaRunResult r;
    lua_State* L = LuaBase_cls::NewSandboxState(list);
    if (!L) {
        r.error = "no state";
        return r;
    }
    const int rc = LuaBase_cls::RunChunk(L, chunk, "=case");
    if (rc != LUA_OK) {
        const char* m = lua_tostring(L, -1);
        r.error = m ? m : "?";
    } else {
        r.ok = true;
        r.count = lua_gettop(L);
        for (int i = 1; i <= r.count; ++i)
            r.numbers.push_back(lua_isnumber(L, i) ? lua_tonumber(L, i) : std::nan(""));
    }
    LuaBase_cls::CloseState(L);
    return r;
}

// One case: the chunk, whether it must run, the values it must return (when it runs) or a
// piece of the error text (when it must fail).
struct LuaCase {
    std::string chunk;
    bool ok;
    std::vector<double> results;
    std::string errorPart;
};

inline void CheckCases(const luaL_Reg* list, const std::vector<LuaCase>& cases)
{
    for (const LuaCase& c : cases) {
        const LuaRunResult r = RunLua(list, c.chunk);
        EXPECT_EQ(r.ok, c.ok) << c.chunk << " -> " << r.error;
        if (c.ok && r.ok) {
            ASSERT_EQ(r.numbers.size(), c.results.size()) << c.chunk;
            for (size_t i = 0; i < c.results.size(); ++i)
                EXPECT_FLOAT_EQ(static_cast<float>(r.numbers[i]), static_cast<float>(c.results[i]))
                    << c.chunk << " value " << i;
        }
        if (!c.ok && !c.errorPart.empty()) {
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.chunk << " -> " << r.error;
        }
    }
}
