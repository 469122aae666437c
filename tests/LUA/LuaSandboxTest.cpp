// The sandbox of every state that runs user text: what scripts can and cannot reach.
#include "LUA/LuaBase.h"
#include "LUA/LuaOptimize.h"
#include "RecordingMsgBox.h"
#include <gtest/gtest.h>

namespace {
// Runs a chunk in a fresh sandboxed state; returns "ok:<first result as text>" or "error:<message>".
std::string RunSandboxed(const std::string& chunk)
{
    // A new state for each call keeps globals set by one chunk out of the next.
    lua_State* L = LuaBase_cls::NewSandboxState(nullptr);
    if (!L)
        return "no state";
    std::string out;
    if (LuaBase_cls::RunChunk(L, chunk) == LUA_OK) {
        out = "ok:";
        if (lua_gettop(L) > 0) {
            // luaL_tolstring turns a value of any type into text, so a nil result reads "nil".
            // Only the first result is reported, and a chunk that returns nothing gives a bare
            // "ok:".
            const char* s = luaL_tolstring(L, 1, nullptr);
            out += s ? s : "";
        }
    } else {
        // lua_tostring gives null for an error value that is neither a string nor a number, and a
        // std::string must not be built from null.
        out = "error:" + std::string(lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    }
    // The texts read above lie in the state's memory, so they have to be in out before it closes.
    LuaBase_cls::CloseState(L);
    return out;
}

bool StartsWith(const std::string& s, const std::string& p)
{
    // compare cuts the range to the length of s, so an s shorter than p gives false instead of
    // throwing.
    return s.compare(0, p.size(), p) == 0;
}
}  // namespace

TEST(LuaSandbox, RefusesWhatReachesOutside)
{
    const char* refused[] = {
        "os.execute('touch /tmp/p3_lua_sandbox_must_not_exist')",
        "io.open('/etc/passwd')",
        "io.write('x')",
        "require('os')",
        "dofile('/etc/passwd')",
        "loadfile('/etc/passwd')",
        "os.exit(3)",
        "os.remove('/tmp/p3_lua_sandbox_must_not_exist')",
        "os.rename('a', 'b')",
        "os.getenv('HOME')",
        "os.tmpname()",
        "package.loadlib('libc.so.6', 'system')",
        "debug.getregistry()",
        "collectgarbage.x()",
    };
    for (const char* code : refused) {
        const std::string r = RunSandboxed(code);
        // Only a raised error passes: a reachable os.getenv would return a string or nil, which
        // shows up as "ok:".
        EXPECT_TRUE(StartsWith(r, "error:")) << code << " -> " << r;
    }
    for (const char* name : {"io", "package", "require", "debug", "dofile", "loadfile", "module"})
        EXPECT_EQ(RunSandboxed(std::string("return type(") + name + ")"), "ok:nil") << name;
    // Counts the keys of os, so a fifth function fails here even if no other case names it. The
    // four are clock, time, date and difftime, which the next test calls.
    EXPECT_EQ(RunSandboxed("local n = 0 for _ in pairs(os) do n = n + 1 end return n"), "ok:4");
}

TEST(LuaSandbox, OffersTheSafeLibraries)
{
    // Some results need a second look: 2.25 is an exact tie, so one decimal rounds to the even 2.2
    // and width 5 pads it to 002.2. pcall(error, 'x') returns false and 'x', hence 2. The reader
    // function hands load its source in pieces until it returns nil.
    struct Case {
        const char* code;
        const char* result;
    } cases[] = {
        {"return math.floor(math.sqrt(16) + math.pi)", "ok:7"},
        {"return string.format('%05.1f', 2.25)", "ok:002.2"},
        {"return ('abc'):upper()", "ok:ABC"},
        {"return table.concat({1, 2, 3}, ',')", "ok:1,2,3"},
        {"return type(os.clock()) .. type(os.time()) .. type(os.date('%Y')) .. type(os.difftime(2, 1))",
         "ok:numbernumberstringnumber"},
        {"return select('#', pcall(error, 'x'))", "ok:2"},
        {"return load('return 6*7')()", "ok:42"},
        {"return loadstring('return 6*7')()", "ok:42"},
        {"return load('return y', 'n', 't', {y = 5})()", "ok:5"},  // the environment argument still works
        {"return load('return y', 'n', nil, {y = 6})()", "ok:6"},
        {"local parts = {'return ', '8'} local i = 0 "
         "return load(function() i = i + 1 return parts[i] end)()",
         "ok:8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunSandboxed(c.code), c.result) << c.code;
}

TEST(LuaSandbox, LoadRefusesPrecompiledChunks)
{
    const char* cases[] = {
        "return load(string.dump(function() return 1 end))",
        "return load(string.dump(function() return 1 end), 'x', 'b')",
        "return load(string.dump(function() return 1 end), 'x', 'bt', {})",
        "return loadstring(string.dump(function() return 1 end))",
        "local s = string.dump(function() return 1 end) local done = false "
        "return load(function() if done then return nil end done = true return s end, 'r', 'b')",
    };
    for (const char* code : cases) {
        lua_State* L = LuaBase_cls::NewSandboxState(nullptr);
        // load reports a refusal by returning nil and a message, not by raising, so the chunk
        // itself succeeds and the two values sit at stack slots 1 and 2.
        ASSERT_EQ(LuaBase_cls::RunChunk(L, code), LUA_OK) << code;
        EXPECT_TRUE(lua_isnil(L, 1)) << code;
        EXPECT_NE(std::string(lua_tostring(L, 2)).find("binary"), std::string::npos) << code;
        LuaBase_cls::CloseState(L);
    }
}

TEST(LuaSandbox, TopLevelChunksMustBeText)
{
    lua_State* L = LuaBase_cls::NewSandboxState(nullptr);
    ASSERT_EQ(LuaBase_cls::RunChunk(L, "return string.dump(function() return 1 end)"), LUA_OK);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    // Bytecode contains zero bytes, so the copy goes by length. It must be made before the stack
    // is emptied, after which Lua may collect the string.
    const std::string bytes(s, len);
    lua_settop(L, 0);
    EXPECT_NE(LuaBase_cls::RunChunk(L, bytes), LUA_OK);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("binary"), std::string::npos);
    LuaBase_cls::CloseState(L);

    // The holder's and the slot states' openers refuse it the same way.
    LuaBase_cls base;
    // ISO 8859-1 maps each byte to one character, so bytes that are not valid UTF-8 still reach
    // the opener.
    base.OpenLuaBase(wxString(bytes.data(), wxConvISO8859_1, bytes.size()));
    ASSERT_NE(base.GetLuaState(), nullptr);
    EXPECT_EQ(lua_gettop(base.GetLuaState()), 1);
}

TEST(LuaSandbox, RunawayMemoryFailsInsideLua)
{
    // Two bytes times 2^30 is 2 GiB. The failure has to come back as a Lua error; the next check
    // shows that a million bytes still fit.
    const std::string r = RunSandboxed("local s = string.rep('xx', 2^30) return #s");
    EXPECT_TRUE(StartsWith(r, "error:")) << r;
    EXPECT_EQ(RunSandboxed("return #string.rep('x', 1000000)"), "ok:1000000");
}

TEST(LuaSandbox, SlotStatesAreSandboxedToo)
{
    LuaOptimize_cls opt;
    wxString args;
    const wxString body = "return os.execute ~= nil or io ~= nil or require ~= nil";
    opt.CheckScriptArgument(body, args);
    ASSERT_EQ(opt.SetFunctionsAndOpen(body, args, 0, {{nullptr, nullptr}}), 0);
    lua_State* L = opt.GetLuaSlot(0);
    // The slot keeps the body as a global function named script, which runs only when called.
    lua_getglobal(L, "script");
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
    // One reachable name would make the result true. If os itself were missing, indexing it would
    // already fail the pcall above.
    EXPECT_FALSE(lua_toboolean(L, -1));
}
