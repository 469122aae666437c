// Scripts end within their limits whatever they call: the pattern functions (which match in C,
// out of the instruction hook's reach) with their step budget, finalizers refused, one memory
// cap for all states of one expression, and the program-wide stop at quit.
#include "BASE/FileSequence.h"
#include "LUA/FileSequenceScript.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaMiniCalc.h"
#include "LUA/LuaOptimize.h"
#include "LUA/LuaReadSnapData.h"
#include "LuaTestRun.h"
#include "RecordingLog.h"
#include <chrono>
#include <gtest/gtest.h>
#include "CpuClock.h"
#include <sstream>
#include <thread>
#include <vector>

namespace {
// The results of a chunk as one text: "ok:" and every returned value, or "error:" and the message.
std::string RunText(const std::string& chunk)
{
    lua_State* L = LuaBase_cls::NewSandboxState(nullptr);
    if (!L)
        return "no state";
    std::string out;
    if (LuaBase_cls::RunChunk(L, chunk, "=case") == LUA_OK) {
        out = "ok:";
        for (int i = 1; i <= lua_gettop(L); ++i) {
            const char* s = luaL_tolstring(L, i, nullptr);
            out += std::string(i > 1 ? "," : "") + (s ? s : "");
            lua_pop(L, 1);
        }
    } else {
        out = "error:" + std::string(lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    }
    LuaBase_cls::CloseState(L);
    return out;
}

// CPU seconds since a start (the same bound on a loaded machine as on an idle one).
double Seconds(double since) { return testcpu::SecondsSince(since); }

class LimitGuard {
public:
    explicit LimitGuard(double seconds) : mSaved(LuaBase_cls::GetDefaultTimeLimit())
    {
        LuaBase_cls::SetDefaultTimeLimit(seconds);
    }
    ~LimitGuard() { LuaBase_cls::SetDefaultTimeLimit(mSaved); }

private:
    double mSaved;
};

// Runs each case (a function body) in the interpreter and in a sandboxed state and expects the
// same results, errors included. Control characters and backslashes in a result are written as
// decimal escapes, so each case gives one line.
void ExpectSameAsInterpreter(const std::vector<std::string>& cases)
{
    const std::string prelude =
        "local function ser(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
        "return select('#', ...) .. ':' .. table.concat(t, ',') end "
        "local function try(f) return ser(pcall(f)) end "
        "local function all(s, p) local t = {} for a, b in string.gmatch(s, p) do t[#t + 1] = tostring(a) .. '/' .. tostring(b) end return table.concat(t, ' ') end "
        "local function sum(s) local h = 0 for i = 1, #s, 3 do h = (h * 31 + s:byte(i)) % 4294967296 end "
        "return #s .. '/' .. h .. '/' .. s:sub(-12) end "
        "local out = {} local function c(f) out[#out + 1] = (try(f):gsub('[%c\\\\]', function(x) return '\\\\' .. x:byte() end)) end ";
    std::string body;
    for (const std::string& c : cases)
        body += "c(function() " + c + " end) ";
    const std::string chunk = prelude + body + "return table.concat(out, '\\n')";

    std::string interpreter;
    ASSERT_EQ(RunLuaInterpreter("io.write((function() " + chunk + " end)())", interpreter), 0);
    const std::string ours = RunText(chunk);
    ASSERT_EQ(ours.rfind("ok:", 0), 0u) << ours;
    std::istringstream a(interpreter), b(ours.substr(3));
    std::string la, lb;
    for (const std::string& c : cases) {
        std::getline(a, la);
        std::getline(b, lb);
        for (size_t at; (at = la.find("(command line):")) != std::string::npos;)
            la.replace(at, 15, "case:");  // the chunk names differ
        EXPECT_EQ(lb, la) << c;
    }
}

// Every pattern function, called as a library function and as a string method; each takes
// exponential time with a backtracking matcher.
const char* const kPathological[] = {
    "return string.rep('a', 30):find(string.rep('a*', 30) .. 'b')",
    "return (string.rep('a', 30)):match(string.rep('a*', 30) .. 'b')",
    "local n = 0 for w in string.gmatch(string.rep('a', 30), string.rep('a*', 30) .. 'b') do n = n + 1 end return n",
    "return string.gsub(string.rep('a', 30), string.rep('a*', 30) .. 'b', 'x')",
    "return pcall(string.find, string.rep('a', 30), string.rep('a*', 30) .. 'b')",
};
}  // namespace

TEST(LuaScriptLimit, PathologicalPatternsEndAtTheTimeLimit)
{
    LimitGuard limit(0.3);
    for (const char* chunk : kPathological) {
        const double start = testcpu::ProcessSeconds();
        const std::string r = RunText(chunk);
        EXPECT_LT(Seconds(start), 0.3 + 2.0) << chunk;
        EXPECT_EQ(r.rfind("error:", 0), 0u) << chunk << " -> " << r;
        EXPECT_NE(r.find("ran longer than"), std::string::npos) << chunk << " -> " << r;
    }
}

TEST(LuaScriptLimit, FinalizersAreRefused)
{
    LimitGuard limit(0.3);
    const char* const chunks[] = {
        "setmetatable({}, {__gc = function() while true do end end}) return 1",
        "local mt = {__gc = function() end} return pcall(setmetatable, {}, mt) and 'set' or 'refused'",
        "collectgarbage() setmetatable({}, {__gc = function() while true do end end}) collectgarbage() return 1",
    };
    for (const char* chunk : chunks) {
        const double start = testcpu::ProcessSeconds();
        const std::string r = RunText(chunk);  // closing the state would run a finalizer
        EXPECT_LT(Seconds(start), 2.0) << chunk;
        EXPECT_TRUE(r.find("__gc finalizers are not allowed") != std::string::npos || r == "ok:refused")
            << chunk << " -> " << r;
    }
    // Metatables without a finalizer work as before; a "__gc" added later makes nothing finalizable.
    EXPECT_EQ(RunText("local t = setmetatable({}, {__index = function(_, k) return k .. '!' end}) return t.x"),
              "ok:x!");
    EXPECT_EQ(RunText("local mt = {} local t = setmetatable({}, mt) mt.__gc = function() while true do end end "
                      "t = nil collectgarbage() return 2"),
              "ok:2");
}

// The bounded matcher gives what the interpreter's own string library gives, errors included.
TEST(ToolLuaScriptLimit, PatternFunctionsMatchTheInterpreter)
{
    if (access("/usr/bin/lua5.2", X_OK) != 0)
        GTEST_SKIP() << "lua5.2 is not installed";
    const std::vector<std::string> cases = {
        "return string.find('hello world', 'o w')",
        "return string.find('hello world', 'l+')",
        "return string.find('hello', 'l', 1, true)",
        "return string.find('a.b', '.', 1, true)",
        "return string.find('hello', '')",
        "return string.find('hello', '', 10)",
        "return string.find('hello', 'o', -2)",
        "return string.find('hello', 'h', -100)",
        "return string.find('hello', '^h(e)(l*)')",
        "return string.find('hello', '^e')",
        "return string.find('key = value', '(%w+)%s*=%s*(%w+)')",
        "return string.find('THE (quick) fox', '%((%a+)%)')",
        "return string.find('f(a(b)c)d', '%b()')",
        "return string.find('THE (quick) fox', '%f[%a]%a+', 5)",
        "return string.find('abc', '()b()')",
        "return string.find('x = 12.5e3', '[%d%.e]+')",
        "return string.find('a-b', '[a%-]+')",
        "return string.find('zzz]', '[]]')",
        "return string.find('abc', '[^%a]')",
        "return string.find('abcabc', '(abc)%1')",
        "return string.find('aaa', 'a-b')",
        "return string.find('aaab', 'a-b')",
        "return string.find('ab', 'a?b?c?$')",
        "return string.find('a$b', 'a$b')",
        "return string.find('a\\0b', '%z')",
        "return string.find('abc', '%')",
        "return string.find('abc', '[a')",
        "return string.find('abc', '(a')",
        "return string.find('abc', 'a)')",
        "return string.find('abc', '%1')",
        "return string.find('abc', '%f')",
        "return string.find('abc', '%b')",
        "return string.match('  trim me  ', '^%s*(.-)%s*$')",
        "return string.match('2024-05-06', '(%d+)-(%d+)-(%d+)')",
        "return string.match('hello', '.-(l+)(.*)')",
        "return string.match('hello', 'x')",
        "return string.match('hello', '()ll()')",
        "return string.match('UPPER lower 123', '%u+ %l+ %d+')",
        "return string.match('tab\\there', '%c')",
        "return string.match('a,b;c', '%p')",
        "return string.match('hex ff', '%x%x$')",
        "return string.match('a b', '%S+%s%S+')",
        "return string.match(12345, '3(%d)')",
        "return all('one two three', '(%a+)')",
        "return all('k1=v1, k2=v2', '(%w+)=(%w+)')",
        "return all('abc', '')",
        "return all('abc', '()')",
        "return all('^a^a', '^a')",
        "return string.gsub('hello world', 'o', '0')",
        "return string.gsub('hello world', '(%w+)', '<%1>')",
        "return string.gsub('hello world', '%w+', '%0 %0', 1)",
        "return string.gsub('abc', '', '-')",
        "return string.gsub('hello', '^h', 'H')",
        "return string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 7})",
        "return string.gsub('1 2 3', '%d', function(d) return d * 2 end)",
        "return string.gsub('1 2 3', '%d', function(d) if d == '2' then return false end return 'x' end)",
        "return string.gsub('abc', 'b', '%2')",
        "return string.gsub('abc', 'b', '%x')",
        "return string.gsub('abc', 'b', '%%')",
        "return string.gsub('abc', 'b', {b = {}})",
        "return string.gsub('abc', 'b', true)",
        "return string.gsub('abc', '(b)', '[%1%0]')",
        "return ('method'):find('th')",
        "return ('x'):rep(3):gsub('x', 'y')",
    };
    ExpectSameAsInterpreter(cases);
}

// The bounded string and table functions give what the interpreter's own library gives.
TEST(ToolLuaScriptLimit, BoundedLibraryFunctionsMatchTheInterpreter)
{
    if (access("/usr/bin/lua5.2", X_OK) != 0)
        GTEST_SKIP() << "lua5.2 is not installed";
    const std::vector<std::string> cases = {
        "return string.format('%q', 'a\\0b\\0001\\r\\n\\\\\"\\127\\31x\\2009')",
        "return sum(string.format('%q', string.rep('ab\\1', 100000) .. '\\0009'))",
        "return string.format('%q', 1 / 3)",
        "return string.format('%5.2s|%-8s|%s|%.3s', 'abc', 'left', string.rep('x', 150), string.rep('y', 150))",
        "return string.format('%99s', 'w')",
        "return string.format('%d %5i %-5d| %x %X %o %u %c', 42, -7, 3, 255, 255, 8, 9, 65)",
        "return string.format('%e %.3f %g %G %a %A %+.1e % f %#x %05d', 1e10, math.pi, 1e-5, 1e20, 1, 0.5, 12, 3, 255, 42)",
        "return string.format('100%% %s %s', true, nil)",
        "return string.format('%s', setmetatable({}, {__tostring = function() return 'meta' end}))",
        "return sum(string.format(string.rep('%%', 70000) .. string.rep('z', 300000) .. '%s', 'end'))",
        "return string.format('%d', 1.5)",
        "return string.format('%x', -1)",
        "return string.format('%100d', 1)",
        "return string.format('%------d', 1)",
        "return string.format('%y', 1)",
        "return string.format('%d')",
        "return string.format('%s %s', 1)",
        "return ('%d-%d'):format(1, 2)",
        "return string.upper('Hello, World! \\200'), string.lower('Hello, World! \\200'), string.reverse('abc\\0d')",
        "return sum(string.upper(string.rep('ab', 300000) .. 'c')), sum(string.lower(string.rep('AB', 300000) .. 'C'))",
        "return sum(string.reverse(string.rep('abc', 200000) .. 'd')), string.reverse(''), string.upper(12)",
        "return string.upper()",
        "local t = {1, 2, 3} table.insert(t, 4) table.insert(t, 1, 0) table.insert(t, 3, 'x') return table.concat(t, ' ')",
        "local t = {1, 2, 3} table.insert(t, 5, 9) return #t",
        "local t = {1, 2, 3} table.insert(t, 1, 2, 3) return #t",
        "local t = {} for i = 1, 300000 do t[i] = i end table.insert(t, 1, 0) return #t, t[1], t[2], t[300001]",
        "local t = {1, 2, 3} return table.remove(t), table.remove(t, 1), #t, t[1]",
        "local t = {} return table.remove(t), table.remove(t, 0), table.remove(t, 1), #t",
        "local t = {1, 2} return table.remove(t, 5)",
        "local t = {} for i = 1, 300000 do t[i] = i end return table.remove(t, 1), #t, t[1], t[299999]",
        "return table.maxn({1, 2, [10] = 3, [2.5] = 4, x = 5}), table.maxn({}), table.maxn({[-3] = 1})",
        "return table.insert(1, 2)",
    };
    ExpectSameAsInterpreter(cases);
}

// Sixteen worker states of one expression hold at most the cap together.
TEST(LuaScriptLimit, OneMemoryCapForAllStatesOfAnExpression)
{
    const size_t saved = LuaBase_cls::GetMemoryLimit();
    LuaBase_cls::SetMemoryLimit(size_t(64) << 20);
    // Each slot keeps 8 MB; sixteen would need 128 MB.
    const wxString body = "keep = keep or string.rep('x', 8 * 1024 * 1024) collectgarbage() return 1";
    auto countFilled = [&](LuaOptimize_cls& opt) {
        int filled = 0;
        for (int slot = 0; slot < LuaOptimize_cls::kSlotCount; ++slot) {
            wxString args;
            opt.CheckScriptArgument(body, args);
            if (opt.SetFunctionsAndOpen(body, args, slot, {{nullptr, nullptr}}) != 0)
                continue;
            lua_State* L = opt.GetLuaSlot(slot);
            lua_getglobal(L, "script");
            if (LuaBase_cls::PCall(L, 0, 1) == LUA_OK)
                ++filled;
            lua_settop(L, 0);
        }
        return filled;
    };
    {
        LuaOptimize_cls opt;
        const int filled = countFilled(opt);
        EXPECT_GE(filled, 3);
        EXPECT_LE(filled, 8);
    }
    {
        // A filter or group's own states count with its slots.
        LuaReadSnapData_cls reader;
        reader.OpenLuaBase("big = string.rep('y', 24 * 1024 * 1024) collectgarbage()");
        ASSERT_NE(reader.GetLuaState(), nullptr);
        lua_getglobal(reader.GetLuaState(), "big");
        ASSERT_TRUE(lua_isstring(reader.GetLuaState(), -1));  // the group's own state got its share
        const int filled = countFilled(reader);
        EXPECT_LE(filled, 3);
        reader.CloseLuaBase();
    }
    {
        // Closed states give their memory back: a new expression gets the whole cap again.
        LuaOptimize_cls opt;
        EXPECT_GE(countFilled(opt), 3);
        for (int slot = 0; slot < LuaOptimize_cls::kSlotCount; ++slot)
            opt.CloseLua(slot);
        EXPECT_GE(countFilled(opt), 3);
    }
    LuaBase_cls::SetMemoryLimit(saved);
}

// The program's stop at quit ends a script that has a long limit at its next check, also in
// the middle of a pattern match.
TEST(LuaScriptLimit, AbortEndsRunningScriptsAtOnce)
{
    LimitGuard limit(600);
    for (const char* chunk : {"while true do end", kPathological[0]}) {
        std::string result;
        std::thread worker([&] { result = RunText(chunk); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double start = testcpu::ProcessSeconds();
        LuaBase_cls::AbortAllScripts(true);
        worker.join();
        LuaBase_cls::AbortAllScripts(false);
        EXPECT_LT(Seconds(start), 2.0) << chunk;
        EXPECT_NE(result.find("quitting"), std::string::npos) << chunk << " -> " << result;
    }
    EXPECT_EQ(RunText("return 1 + 1"), "ok:2");
}

// Scripts whose time goes into library calls end at their limit in every route a user's text takes:
// the number-field calculator, a component's state holder and a file-naming script. Each spends
// long stretches inside single C calls, where the instruction hook never looks at the clock.
TEST(LuaScriptLimit, LongLibraryCallsEndAtTheLimitInEveryRoute)
{
    const double limit = 1.0;
    LimitGuard guard(limit);
    RecordingLog rec;
    RegisterFileSequenceScript();  // as the program's start does
    struct Case {
        const char* script;
        const char* name;  // the naming route's file name when the script is stopped (the computed one)
    } cases[] = {
        {"while true do local x = string.rep('a', 300000) end", "a0011.png"},
        {"local t = {} for i = 1, 2e5 do t[i] = i end while true do table.sort(t) end", "a0011.png"},
        // The plain search is linear, so this one ends inside the limit on a quiet machine.
        {"local s = string.rep('a', 2^24) return s:find(string.rep('a', 2^23) .. 'b', 1, true)", nullptr},
    };
    for (const Case& c : cases) {
        const char* script = c.script;
        SCOPED_TRACE(script);
        {
            const double start = testcpu::ProcessSeconds();
            LuaMiniCalc_cls calc;
            const double v = calc.GetValueDouble(wxString("(function() ") + script + " end)() or 0");
            EXPECT_LT(Seconds(start), limit + 1.0) << "calculator";
            EXPECT_EQ(v, 0.0);
        }
        {
            const double start = testcpu::ProcessSeconds();
            LuaBase_cls holder;
            holder.OpenLuaBase(script);
            EXPECT_LT(Seconds(start), limit + 1.0) << "holder";
        }
        {
            const double start = testcpu::ProcessSeconds();
            FileSequence_cls seq;
            seq.Set("a%04d.png", 5, 2);
            const wxString name = seq.GetModifiedStr(3, 0, script);
            if (c.name) {
                EXPECT_EQ(name, c.name);
            }
            EXPECT_LT(Seconds(start), limit + 1.0) << "naming";
        }
    }
}
