// Per-particle script wrapping: argument detection, chunk texts, slot opening and the name filter.
#include "LUA/LuaOptimize.h"
#include "RecordingMsgBox.h"
#include <gtest/gtest.h>
#include <thread>

namespace {
// Seven and Eight return different numbers, so a result shows which function a name was bound to.
int Seven(lua_State* L)
{
    lua_pushnumber(L, 7);
    return 1;
}
int Eight(lua_State* L)
{
    lua_pushnumber(L, 8);
    return 1;
}
}  // namespace

TEST(LuaOptimize, ArgumentDetection)
{
    // Names are found as plain substrings, so a script may be passed groups it does not use.
    // Position and velocity are taken as whole triples: "z" alone brings in x, y and z and counts
    // 3. All groups together make 3 + 3 + 5 = 11.
    struct Case {
        const char* body;
        const char* args;
        int argNum;
    } cases[] = {
        {"return 1", "", 0},
        {"return id + radius", "id, radius", 2},
        {"return type", "x,y,z, type", 4},  // "type" contains "y"
        {"return vx", "x,y,z, vx,vy,vz", 6},  // "x" occurs inside "vx"
        {"return vy", "x,y,z, vx,vy,vz", 6},
        {"return index", "x,y,z, index", 4},  // "index" contains "x"
        {"return math.max(1, 2)", "x,y,z", 3},  // x inside max
        {"return value1 * 2", "value1", 1},
        {"return z + vz + id + value1 + radius + type + index",
         "x,y,z, vx,vy,vz, id, value1, radius, type, index", 11},
        {"return X + ID", "", 0},  // case-sensitive
    };
    for (const Case& c : cases) {
        LuaOptimize_cls opt;
        wxString args;
        // The call does two things: it writes the parameter list into args and keeps the matching
        // groups in opt. GetArgNum reads the latter, so it describes the last script examined.
        opt.CheckScriptArgument(c.body, args);
        EXPECT_EQ(args, c.args) << c.body;
        EXPECT_EQ(opt.GetArgNum(), c.argNum) << c.body;
    }
}

TEST(LuaOptimize, SkipFlagsFollowTheLastScript)
{
    LuaOptimize_cls opt;
    EXPECT_EQ(opt.GetArgNum(), 11);  // every group counts until a script is examined
    wxString args;
    opt.CheckScriptArgument("return id", args);
    EXPECT_TRUE(opt.IsSkipPosition());
    EXPECT_TRUE(opt.IsSkipVelocity());
    // A skip flag is true when its group is not passed. "return id" contains none of the other
    // names, so ID is the only group left.
    EXPECT_FALSE(opt.IsSkipID());
    EXPECT_TRUE(opt.IsSkipValue1());
    EXPECT_TRUE(opt.IsSkipRadius());
    EXPECT_TRUE(opt.IsSkipType());
    EXPECT_TRUE(opt.IsSkipIndex());
}

TEST(LuaOptimize, ChunkText)
{
    EXPECT_EQ(LuaOptimize_cls::BuildChunk("return 1", ""), "function script()\nreturn 1\nend\n");
    EXPECT_EQ(LuaOptimize_cls::BuildChunk("return id", "id"), "function script(id)\nreturn id\nend\n");
}

TEST(LuaOptimize, CallPassesTheUsedGroupsInHeaderOrder)
{
    LuaOptimize_cls opt;
    const wxString body = "return x * 1000 + vz * 100 + radius * 10 + index";
    wxString args;
    opt.CheckScriptArgument(body, args);
    // Position 3, velocity 3, radius and index make 8. The caller has to push exactly this many
    // values.
    ASSERT_EQ(opt.GetArgNum(), 8);
    ASSERT_EQ(opt.SetFunctionsAndOpen(body, args, 3, {{nullptr, nullptr}}), 0);
    lua_State* L = opt.GetLuaSlot(3);
    ASSERT_NE(L, nullptr);
    lua_getglobal(L, "script");
    // In header order these are x 1, y 0, z 0, vx 0, vy 0, vz 2, radius 3, index 4. The weights
    // give each used argument its own digit, 1000 + 200 + 30 + 4, so a swapped pair would change
    // the result.
    for (double v : {1.0, 0.0, 0.0, 0.0, 0.0, 2.0, 3.0, 4.0})
        lua_pushnumber(L, v);
    ASSERT_EQ(lua_pcall(L, opt.GetArgNum(), 1, 0), LUA_OK);
    EXPECT_EQ(lua_tonumber(L, -1), 1234.0);
    opt.CloseLua(3);
    EXPECT_EQ(opt.GetLuaSlot(3), nullptr);
}

TEST(LuaOptimize, OpenResults)
{
    RecordingMsgBox rec;
    LuaOptimize_cls opt;
    // The results seen here are 0 for success, 1 when the chunk does not compile or fails while it
    // runs, and 255 for a slot number that is out of range.
    EXPECT_EQ(opt.SetFunctionsAndOpen("return 1", "", 0, {{nullptr, nullptr}}), 0);
    EXPECT_EQ(opt.SetFunctionsAndOpen("return (", "", 1, {{nullptr, nullptr}}), 1);
    ASSERT_NE(opt.GetLuaSlot(1), nullptr);  // the state stays, with the message on its stack
    EXPECT_TRUE(lua_isstring(opt.GetLuaSlot(1), -1));
    // The leading end closes the wrapper's function early, so error('x') stands at the top level
    // of the chunk. The second function header then takes the wrapper's own end. The text
    // therefore compiles and fails only when it is run.
    EXPECT_EQ(opt.SetFunctionsAndOpen("end error('x') function script() ", "", 2, {}), 1);  // fails while defining
    EXPECT_EQ(opt.SetFunctionsAndOpen("return 1", "", 16, {}), 255);
    EXPECT_EQ(opt.SetFunctionsAndOpen("return 1", "", -1, {}), 255);
    EXPECT_TRUE(rec.Boxes().empty());  // nothing is reported while opening
    // Reopening a slot that is still open replaces its state.
    EXPECT_EQ(opt.SetFunctionsAndOpen("return 2", "", 0, {}), 0);
    // The pointer is fetched again after the reopen, because the state made by the first open of
    // slot 0 has been replaced.
    lua_State* L = opt.GetLuaSlot(0);
    lua_getglobal(L, "script");
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
    EXPECT_EQ(lua_tonumber(L, -1), 2.0);
}

TEST(LuaOptimize, NonAsciiBecomesUnderscore)
{
    LuaOptimize_cls opt;
    // "\u00e9" becomes "_", so the body reads a global named _ that the script itself sets.
    ASSERT_EQ(opt.SetFunctionsAndOpen(wxString::FromUTF8("_ = 5 return \xC3\xA9"), "", 0, {}), 0);
    lua_State* L = opt.GetLuaSlot(0);
    lua_getglobal(L, "script");
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
    // The count of underscores matters: replacing each of the two UTF-8 bytes would give the name
    // __, which is nil, and the result would read as 0.
    EXPECT_EQ(lua_tonumber(L, -1), 5.0);
}

TEST(LuaOptimize, OnlyNamedFunctionsAreRegistered)
{
    // The filter looks at the plain text, comments included, so GetEight is registered although no
    // code calls it.
    const wxString body = "-- GetEight is only named in this comment\nreturn C.GetSeven()";
    std::vector<luaL_Reg> list;
    LuaOptimize_cls::AppendLibItem(list, "GetSeven", body, Seven);
    LuaOptimize_cls::AppendLibItem(list, "GetEight", body, Eight);
    // The body does not contain GetNine, so nothing is appended: two functions and the terminator
    // make 3 entries.
    LuaOptimize_cls::AppendLibItem(list, "GetNine", body, Eight);
    // AppendLibItem adds no terminator, and a luaL_Reg list has to end with a null pair.
    list.push_back({nullptr, nullptr});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0].name, "GetSeven");
    EXPECT_STREQ(list[1].name, "GetEight");

    LuaOptimize_cls opt;
    // The added line continues the return expression and names GetNine only after the list was
    // built. C.GetNine is therefore nil and the sum is 7 + 0.
    ASSERT_EQ(opt.SetFunctionsAndOpen(body + "\n + (C.GetNine and 1 or 0)", "", 5, list), 0);
    lua_State* L = opt.GetLuaSlot(5);
    lua_getglobal(L, "script");
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tonumber(L, -1), 7.0);
    // The stack is emptied so that the two results of the next chunk land at indexes 1 and 2.
    lua_settop(L, 0);
    ASSERT_EQ(LuaBase_cls::RunChunk(L, "return type(C.GetEight), type(C.GetNine)"), LUA_OK);
    EXPECT_STREQ(lua_tostring(L, 1), "function");
    EXPECT_STREQ(lua_tostring(L, 2), "nil");
}

TEST(LuaOptimize, TerminatorOnlyListGivesAnEmptyTableC)
{
    LuaOptimize_cls opt;
    // The three parts are the type, the length and the first key of C. If C were missing, #C would
    // raise an error, so "table0nil" shows a table that exists and has no entries.
    ASSERT_EQ(opt.SetFunctionsAndOpen("return type(C) .. #C .. tostring(next(C))", "", 0, {{nullptr, nullptr}}), 0);
    lua_State* L = opt.GetLuaSlot(0);
    lua_getglobal(L, "script");
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
    EXPECT_STREQ(lua_tostring(L, -1), "table0nil");
}

TEST(LuaOptimize, VariableHelpText)
{
    // The text is compared whole, so its order and line breaks count too, including the final line
    // break.
    EXPECT_EQ(LuaOptimize_cls::GetStrVariableList(),
              "index = index\nx,y,z,vx,vy,vz = position and velocity\nvalue1 = value1\n"
              "radius = radius\nid = id\ntype = type\n");
}

TEST(LuaOptimize, WorkersOpenTheirSlotsConcurrently)
{
    // One object serves all workers. Each opens, uses and closes only the state in its own slot.
    LuaOptimize_cls opt;
    const wxString body = "return index * 2";
    // Starting at -1 exposes a worker that left early, since 0 is the correct sum for slot 0.
    std::vector<double> results(LuaOptimize_cls::kSlotCount, -1.0);
    std::vector<std::thread> workers;
    for (int slot = 0; slot < LuaOptimize_cls::kSlotCount; ++slot) {
        workers.emplace_back([&, slot] {
            wxString args;
            // args is local to each worker, but the argument count lives in the shared object. A
            // different script in one worker would change GetArgNum for the others between their
            // pushes and their calls.
            opt.CheckScriptArgument(body, args);  // every worker examines the same script
            if (opt.SetFunctionsAndOpen(body, args, slot, {{nullptr, nullptr}}) != 0)
                return;
            lua_State* L = opt.GetLuaSlot(slot);
            double sum = 0;
            for (int i = 0; i < 100; ++i) {
                lua_getglobal(L, "script");
                // "index" also contains "x", so four values are pushed: x, y, z and index. All get
                // the slot number, so the result does not depend on the position of index.
                for (int k = 0; k < opt.GetArgNum(); ++k)
                    lua_pushnumber(L, slot);
                if (lua_pcall(L, opt.GetArgNum(), 1, 0) == LUA_OK)
                    sum += lua_tonumber(L, -1);
                // Success and failure both leave one value, so popping one each round keeps the
                // stack level over the 100 calls.
                lua_pop(L, 1);
            }
            results[slot] = sum;
            opt.CloseLua(slot);
        });
    }
    // Joining comes before the results are read, and before opt and results, which the workers use
    // by reference, go out of scope.
    for (std::thread& t : workers)
        t.join();
    // Each of the 100 calls returns slot * 2, so the sum is 200 * slot; a single failed call would
    // make it smaller for every slot but 0.
    for (int slot = 0; slot < LuaOptimize_cls::kSlotCount; ++slot)
        EXPECT_EQ(results[slot], 200.0 * slot) << slot;
}
