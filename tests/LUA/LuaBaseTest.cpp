// The Lua state holder: whole-word test, opening rules, error reports and the text helpers.
#include "LUA/LuaBase.h"
#include "RecordingLog.h"
#include "RecordingMsgBox.h"
#include <gtest/gtest.h>

namespace {
// ReturnsOne and ReturnsTwo give different numbers, so a test can tell which registration list
// reached the state. The returned 1 is the count of results on the stack, not the value.
int ReturnsOne(lua_State* L)
{
    lua_pushnumber(L, 1);
    return 1;
}
int ReturnsTwo(lua_State* L)
{
    lua_pushnumber(L, 2);
    return 1;
}

// Calls a global function with no arguments; true and the number on success.
bool CallNumber(lua_State* L, const char* name, double& out)
{
    lua_getglobal(L, name);
    // After lua_pcall exactly one value is left, the result or the error message, so both branches
    // pop one and the stack keeps its height. A missing global also ends here, because calling nil
    // is an error.
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    // lua_tonumber gives 0 for a value that is no number, so true means only that the call
    // succeeded.
    out = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return true;
}
}  // namespace

// Only the character before an occurrence decides. In "int nt" the match at offset 1 follows 'i'
// and is rejected, then the one at offset 4 follows a blank and counts. An empty text or an empty
// word gives false.
TEST(LuaBase, WholeWordTest)
{
    struct Case {
        const char* text;
        const char* word;
        bool found;
    } cases[] = {
        {"nt+1", "nt", true},
        {"a+nt", "nt", true},
        {"x(nt)", "nt", true},
        {"print(x)", "nt", false},  // "nt" inside print is preceded by 'i'
        {"_nt", "nt", false},
        {"ntime", "nt", true},  // the character after is not examined
        {"2nt", "nt", true},    // digits are no word characters
        {"Znt", "nt", false},
        {"int nt", "nt", true},  // a later occurrence counts
        {"nnt", "nt", false},
        {"\u00e9nt", "nt", false},  // a non-ASCII character counts as a word character
        {"frame*2", "frame", true},
        {"", "nt", false},
        {"nt", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LuaBase_cls::IsWordExist(wxString::FromUTF8(c.text), c.word), c.found)
            << c.text << " / " << c.word;
}

TEST(LuaBase, RegistrationListIsUsedOnlyWhenTheStateIsMade)
{
    const luaL_Reg first[] = {{"One", ReturnsOne}, {nullptr, nullptr}};
    const luaL_Reg second[] = {{"Two", ReturnsTwo}, {nullptr, nullptr}};
    LuaBase_cls base;
    EXPECT_EQ(base.GetLuaState(), nullptr);
    // The first open makes the state and fills table C from its list. The second finds a state
    // already there, so it only runs its chunk in it: a stays defined, b is added, and the second
    // list has no effect.
    base.OpenLuaBase("function a() return C.One() end", first);
    base.OpenLuaBase("function b() return C.Two() end", second);
    lua_State* L = base.GetLuaState();
    ASSERT_NE(L, nullptr);
    double v = 0;
    EXPECT_TRUE(CallNumber(L, "a", v));
    EXPECT_EQ(v, 1);
    // C.Two is nil, so calling b raises an error. The chunk itself opened without trouble, since
    // the name is looked up only when b runs.
    EXPECT_FALSE(CallNumber(L, "b", v));  // C.Two was never registered
    base.CloseLuaBase();
    EXPECT_EQ(base.GetLuaState(), nullptr);
}

TEST(LuaBase, NullListLeavesAnEmptyTableC)
{
    LuaBase_cls base;
    // pairs(nil) would raise an error and fail the call, so a count of 0 shows both that C exists
    // and that it is empty.
    base.OpenLuaBase("function n() local k = 0 for _ in pairs(C) do k = k + 1 end return k end", nullptr);
    // Starting at -1 keeps an untouched output from passing as the expected 0.
    double v = -1;
    ASSERT_TRUE(CallNumber(base.GetLuaState(), "n", v));
    EXPECT_EQ(v, 0);
}

TEST(LuaBase, SyntaxErrorStaysOnTheStackUnreported)
{
    RecordingMsgBox rec;
    LuaBase_cls base;
    base.OpenLuaBase("function script(\n return 1\nend\n");
    lua_State* L = base.GetLuaState();
    ASSERT_NE(L, nullptr);
    // The single value is the compiler's message. Opening neither reports nor removes it, so the
    // caller has to read it or clear the stack.
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_isstring(L, -1));
    EXPECT_TRUE(rec.Boxes().empty());
    // The chunk did not compile and so never ran, which leaves script undefined. This pushes nil
    // as a second value, and ClearLuaStack then has to remove both.
    lua_getglobal(L, "script");
    EXPECT_TRUE(lua_isnil(L, -1));
    base.ClearLuaStack();
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaBase, ErrorReportIsMessageFollowedByTag)
{
    // Two recorders tell the channels apart: boxes0 catches message boxes, rec catches log lines.
    RecordingMsgBox boxes0;
    RecordingLog rec;
    LuaBase_cls base;
    base.OpenLuaBase("function script(i)\nreturn i + nothing\nend\n");
    lua_State* L = base.GetLuaState();
    lua_getglobal(L, "script");
    lua_pushnumber(L, 1);
    // The global named nothing is nil, so 1 + nil fails at run time, after a clean compile.
    ASSERT_NE(lua_pcall(L, 1, 1, 0), LUA_OK);
    // Copied before the report, so the comparison below uses Lua's own text, position prefix
    // included, without spelling that prefix out.
    const wxString luaMessage = wxString::FromUTF8(lua_tostring(L, -1));
    LuaBase_cls::CheckErrorMessage(L, "Classify::");
    EXPECT_EQ(lua_gettop(L), 1);  // nothing popped
    auto boxes = rec.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, luaMessage + "Classify::");
    EXPECT_TRUE(boxes[0].message.Contains("attempt to perform arithmetic"));
    EXPECT_TRUE(boxes0.Boxes().empty());  // a log line, never a box
}

TEST(LuaBase, ErrorTextIsNeverAFormat)
{
    RecordingMsgBox boxes0;
    RecordingLog rec;
    LuaBase_cls base;
    // Level 0 stops Lua from putting the chunk name and line in front, so the message is exactly
    // the given text and can be compared whole.
    base.OpenLuaBase("function script() error('100%s %d %n', 0) end");
    lua_State* L = base.GetLuaState();
    lua_getglobal(L, "script");
    ASSERT_NE(lua_pcall(L, 0, 0, 0), LUA_OK);
    LuaBase_cls::CheckErrorMessage(L, "Tag%s");
    ASSERT_EQ(rec.Boxes().size(), 1u);
    // Both the message and the tag carry percent signs. If either were used as a format string,
    // %s, %d and %n would look for arguments that were never passed.
    EXPECT_EQ(rec.Boxes()[0].message, "100%s %d %nTag%s");
}

TEST(LuaBase, ErrorObjectsThatAreNotText)
{
    RecordingMsgBox boxes0;
    RecordingLog rec;
    LuaBase_cls base;
    // A plain table has no text form, so the report has to name the type of the error object
    // instead.
    base.OpenLuaBase("function script() error({}) end");
    lua_State* L = base.GetLuaState();
    lua_getglobal(L, "script");
    ASSERT_NE(lua_pcall(L, 0, 0, 0), LUA_OK);
    LuaBase_cls::CheckErrorMessage(L, "X");
    lua_settop(L, 0);
    LuaBase_cls::CheckErrorMessage(L, "Y");        // empty stack
    LuaBase_cls::CheckErrorMessage(nullptr, "Z");  // no state
    auto boxes = rec.Boxes();
    // Each call logs one line even with no message or no state to read. For those two only the tag
    // at the end is checked, not the wording before it.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].message, "(error object is a table value)X");
    EXPECT_TRUE(boxes[1].message.EndsWith("Y"));
    EXPECT_TRUE(boxes[2].message.EndsWith("Z"));
}

TEST(LuaBase, SetVariableAndSubThreadState)
{
    LuaBase_cls base;
    // The sub-thread state is separate from the main one: this open leaves GetLuaState null, and
    // each has its own close call.
    base.OpenLuaBaseSubThread("function f() return nt * 10 + frame end");
    lua_State* L = base.GetLuaStateSubThread();
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(base.GetLuaState(), nullptr);
    // The variables become globals of the state. They may be set after the chunk is opened because
    // f looks them up when called: 0.5 * 10 + 7 = 12.
    LuaBase_cls::SetVariable(L, 0.5, "nt");
    LuaBase_cls::SetVariable(L, 7, "frame");
    double v = 0;
    ASSERT_TRUE(CallNumber(L, "f", v));
    EXPECT_DOUBLE_EQ(v, 12.0);
    base.CloseLuaBaseSubThread();
    EXPECT_EQ(base.GetLuaStateSubThread(), nullptr);
}

TEST(LuaBase, ChunkTextIsUtf8)
{
    LuaBase_cls base;
    // The wxString holds one character, while Lua's # counts bytes. A one-byte encoding of the
    // chunk would give 1 here.
    base.OpenLuaBase(wxString::FromUTF8("function f() return #\"\xC3\xA9\" end"));
    double v = 0;
    ASSERT_TRUE(CallNumber(base.GetLuaState(), "f", v));
    EXPECT_EQ(v, 2);  // two UTF-8 bytes
}

TEST(LuaBase, QuotedStringsRoundTrip)
{
    // Each text is awkward for some way of quoting. "]]==]]" would close a long bracket early.
    // "1\0012" is '1', byte 1, '2': an unpadded decimal escape \1 followed by 2 would be read by
    // Lua as \12, a line break.
    const char* texts[] = {"plain", "Clip Min", "quote \" and \\ back", "line\nbreak\r\t", "]]==]]",
                           "\xC3\xA9t\xC3\xA9 42", "1\0012", "--[[ x", ""};
    for (const char* t : texts) {
        const wxString text = wxString::FromUTF8(t);
        lua_State* L = LuaBase_cls::NewSandboxState(nullptr);
        ASSERT_NE(L, nullptr);
        const std::string chunk = "return " + LuaBase_cls::ToUtf8Chunk(LuaBase_cls::QuoteLuaString(text));
        ASSERT_EQ(LuaBase_cls::RunChunk(L, chunk), LUA_OK) << chunk;
        // The length is taken from Lua, so the comparison covers the whole string rather than
        // stopping at a zero byte.
        size_t len = 0;
        const char* back = lua_tolstring(L, -1, &len);
        EXPECT_EQ(std::string(back, len), std::string(t)) << chunk;
        // A state from NewSandboxState has no holder to close it. The close comes after the
        // comparison because back points into memory owned by the state.
        LuaBase_cls::CloseState(L);
    }
}

TEST(LuaBase, IdentifiersFromIdsMakeValidHeaders)
{
    struct Case {
        const char* id;
        const char* name;
    } cases[] = {{"x", "x"},           {"Clip Min", "Clip_Min"}, {"3D", "_3D"}, {"end", "_end"},
                 {"", "_"},            {"a-b.c", "a_b_c"},       {"\xC3\xA9t\xC3\xA9", "_t_"},
                 {"Time", "Time"}};
    for (const Case& c : cases)
        EXPECT_EQ(LuaBase_cls::MakeLuaIdentifier(wxString::FromUTF8(c.id)), c.name) << c.id;

    // A header built from ids with blanks compiles and takes the values in order.
    wxString header = "function script(t,nt";
    for (const char* id : {"Clip Min", "Clip Max", "end"})
        header += "," + LuaBase_cls::MakeLuaIdentifier(id);
    LuaBase_cls base;
    base.OpenLuaBase(header + ", index)\nreturn Clip_Max - Clip_Min + _end\nend\n");
    lua_State* L = base.GetLuaState();
    lua_getglobal(L, "script");
    // The values follow the header: t 0, nt 0, Clip_Min 1, Clip_Max 5, _end 100, index 0. The
    // result is 5 - 1 + 100 = 104.
    for (double v : {0.0, 0.0, 1.0, 5.0, 100.0, 0.0})
        lua_pushnumber(L, v);
    ASSERT_EQ(lua_pcall(L, 6, 1, 0), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tonumber(L, -1), 104.0);
}

TEST(LuaTimeVariables, StoresTheSnapshotValues)
{
    LuaTimeVariables_cls v;
    // The order is frame, nt, time and then slot, so the slot comes last although it is checked
    // first below.
    v.SetParameters(12, 0.25, 3.5, 4);
    EXPECT_EQ(v.mSlot, 4);
    EXPECT_EQ(v.mFrame, 12);
    EXPECT_EQ(v.mNt, 0.25);
    EXPECT_EQ(v.mTime, 3.5);
    // The help text is static and appended to, so it is emptied first to drop whatever was there
    // before.
    LuaTimeVariables_cls::msstrVariables.clear();
    LuaTimeVariables_cls::AppendVariablesText();
    EXPECT_EQ(LuaTimeVariables_cls::msstrVariables, "nt = normalized time\ntime = time\nframe = frame\n");
}
