// Runs a chunk in a sandboxed state with a given function list and collects what it returns,
// for the tables of script-function cases.
#pragma once
#include "LUA/LuaBase.h"
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Runs /usr/bin/lua5.2 -e <code> without a shell; returns the exit status and stdout (trailing
// line breaks removed).
inline int RunLuaInterpreter(const std::string& code, std::string& out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("lua5.2"), const_cast<char*>("-e"), const_cast<char*>(code.c_str()),
                    nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, "/usr/bin/lua5.2", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
