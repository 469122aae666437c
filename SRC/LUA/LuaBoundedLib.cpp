// The library calls of sandboxed states that can run long inside one C call (table.sort,
// table.concat, string.rep, and the compiling of load) made to look at the script's deadline
// as they go: the instruction-count hook only fires between VM instructions, so one such call
// would otherwise outrun the time limit by seconds. Installed by LuaBase_cls::NewSandboxState.
#include "LUA/LuaBase.h"
#include <climits>
#include <cstring>

// These functions raise Lua errors (a longjmp in the C build of Lua): no function here may hold
// an object with a destructor.
namespace {

// Comparisons, copies or fields between two looks at the deadline.
constexpr unsigned kStepsPerCheck = 4096;
// The largest piece the compiler gets at once from load: small enough that compiling one piece
// takes a few milliseconds.
constexpr size_t kLoadSlice = 64 * 1024;

struct Steps {
    lua_State* L;
    unsigned n = 0;
    void Step()
    {
        if (++n >= kStepsPerCheck) {
            n = 0;
            LuaBase_cls::CheckScriptLimit(L);
        }
    }
};

// ---- table.sort: Lua 5.2's quicksort with the deadline checked between comparisons ----

void Set2(lua_State* L, int i, int j)
{
    lua_rawseti(L, 1, i);
    lua_rawseti(L, 1, j);
}

int SortComp(lua_State* L, Steps& steps, int a, int b)
{
    steps.Step();
    if (!lua_isnil(L, 2)) {
        lua_pushvalue(L, 2);
        lua_pushvalue(L, a - 1);  // -1 for the function just pushed
        lua_pushvalue(L, b - 2);  // -2 for the function and a
        lua_call(L, 2, 1);
        const int res = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return res;
    }
    return lua_compare(L, a, b, LUA_OPLT);
}

void AuxSort(lua_State* L, Steps& steps, int l, int u)
{
    while (l < u) {
        // a[l], a[(l+u)/2] and a[u] in order
        lua_rawgeti(L, 1, l);
        lua_rawgeti(L, 1, u);
        if (SortComp(L, steps, -1, -2))
            Set2(L, l, u);
        else
            lua_pop(L, 2);
        if (u - l == 1)
            break;
        int i = l + (u - l) / 2;
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 1, l);
        if (SortComp(L, steps, -2, -1)) {
            Set2(L, i, l);
        } else {
            lua_pop(L, 1);
            lua_rawgeti(L, 1, u);
            if (SortComp(L, steps, -1, -2))
                Set2(L, i, u);
            else
                lua_pop(L, 2);
        }
        if (u - l == 2)
            break;
        lua_rawgeti(L, 1, i);  // the pivot
        lua_pushvalue(L, -1);
        lua_rawgeti(L, 1, u - 1);
        Set2(L, i, u - 1);
        // a[l] <= P == a[u-1] <= a[u]: only l+1 .. u-2 are left
        i = l;
        int j = u - 1;
        for (;;) {
            while (lua_rawgeti(L, 1, ++i), SortComp(L, steps, -1, -2)) {
                if (i >= u)
                    luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            while (lua_rawgeti(L, 1, --j), SortComp(L, steps, -3, -1)) {
                if (j <= l)
                    luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            if (j < i) {
                lua_pop(L, 3);
                break;
            }
            Set2(L, i, j);
        }
        lua_rawgeti(L, 1, u - 1);
        lua_rawgeti(L, 1, i);
        Set2(L, u - 1, i);
        // The smaller half by recursion, the larger one by the loop.
        if (i - l < u - i) {
            j = l;
            i = i - 1;
            l = i + 2;
        } else {
            j = i + 1;
            i = u;
            u = j - 2;
        }
        AuxSort(L, steps, j, i);
    }
}

int TableSort(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int n = luaL_len(L, 1);
    luaL_checkstack(L, 40, "");
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    Steps steps{L};
    AuxSort(L, steps, 1, n);
    return 0;
}

// ---- table.concat ----

void AddField(lua_State* L, luaL_Buffer* b, int i)
{
    lua_rawgeti(L, 1, i);
    if (!lua_isstring(L, -1))
        luaL_error(L, "invalid value (at index %d) in table for 'concat'", i);
    luaL_addvalue(b);
}

int TableConcat(lua_State* L)
{
    size_t lsep = 0;
    const char* sep = luaL_optlstring(L, 2, "", &lsep);
    luaL_checktype(L, 1, LUA_TTABLE);
    int i = luaL_optint(L, 3, 1);
    const int last = lua_isnoneornil(L, 4) ? luaL_len(L, 1) : luaL_checkint(L, 4);
    Steps steps{L};
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (; i < last; ++i) {
        steps.Step();
        AddField(L, &b, i);
        luaL_addlstring(&b, sep, lsep);
    }
    if (i == last)
        AddField(L, &b, i);
    luaL_pushresult(&b);
    return 1;
}

// ---- string.rep ----

int StrRep(lua_State* L)
{
    size_t l = 0, lsep = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    const int n = luaL_checkint(L, 2);
    const char* sep = luaL_optlstring(L, 3, "", &lsep);
    if (n <= 0 || (l == 0 && lsep == 0)) {
        // Nothing to copy, however many times: the result is empty at once.
        lua_pushliteral(L, "");
        return 1;
    }
    // Larger than the memory budget cannot be made; say so (as a failed allocation would)
    // before copying anything.
    const size_t cap = LuaBase_cls::GetMemoryLimit();
    const size_t count = static_cast<size_t>(n);
    if (l > cap / count || lsep > cap / count || l * count + lsep * (count - 1) > cap)
        return luaL_error(L, "not enough memory for the result of string.rep");
    const size_t total = l * count + lsep * (count - 1);
    luaL_Buffer b;
    char* p = luaL_buffinitsize(L, &b, total);
    Steps steps{L};
    size_t sinceCheck = 0;
    for (size_t k = 0; k < count; ++k) {
        std::memcpy(p, s, l);
        p += l;
        if (k + 1 < count && lsep > 0) {
            std::memcpy(p, sep, lsep);
            p += lsep;
        }
        sinceCheck += l + lsep;
        if (sinceCheck >= (size_t(16) << 20)) {  // a look at the clock per 16 MB copied too
            sinceCheck = 0;
            LuaBase_cls::CheckScriptLimit(L);
        }
        steps.Step();
    }
    luaL_pushresultsize(&b, total);
    return 1;
}

// ---- load ----

// Hands on the next slice of text from offset `at` and keeps the new offset in the reader's
// upvalue `offsetUpvalue`.
int PushSlice(lua_State* L, const char* text, size_t len, size_t at, int offsetUpvalue)
{
    const size_t n = len - at < kLoadSlice ? len - at : kLoadSlice;
    lua_pushinteger(L, static_cast<lua_Integer>(at + n));
    lua_replace(L, lua_upvalueindex(offsetUpvalue));
    lua_pushlstring(L, text + at, n);
    return 1;
}

// The reader load gets in place of a chunk text: the text in slices, the deadline checked
// before each. Upvalues: the text, the offset reached.
int SliceReader(lua_State* L)
{
    LuaBase_cls::CheckScriptLimit(L);
    size_t len = 0;
    const char* text = lua_tolstring(L, lua_upvalueindex(1), &len);
    const size_t at = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(2)));
    if (!text || at >= len) {
        lua_pushnil(L);
        return 1;
    }
    return PushSlice(L, text, len, at, 2);
}

// The reader around a script's own reader function: its pieces are handed on in slices as well.
// Upvalues: the script's function, the piece being handed on, the offset in it.
int PieceReader(lua_State* L)
{
    LuaBase_cls::CheckScriptLimit(L);
    size_t len = 0;
    const char* piece = lua_tolstring(L, lua_upvalueindex(2), &len);
    size_t at = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
    if (!piece || at >= len) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1))
            return 1;
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        lua_pushvalue(L, -1);
        lua_replace(L, lua_upvalueindex(2));
        piece = lua_tolstring(L, -1, &len);
        at = 0;
        lua_pop(L, 1);
        if (len == 0) {
            lua_pushnil(L);
            return 1;
        }
    }
    return PushSlice(L, piece, len, at, 3);
}

}  // namespace

void LuaBase_cls::ReplaceLoadChunkByReader(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TSTRING) {
        // A text's chunk name is the text itself unless one is given, as load does.
        if (lua_isnoneornil(L, 2)) {
            lua_pushvalue(L, 1);
            lua_replace(L, 2);
        }
        lua_pushvalue(L, 1);
        lua_pushinteger(L, 0);
        lua_pushcclosure(L, SliceReader, 2);
        lua_replace(L, 1);
    } else if (lua_type(L, 1) == LUA_TFUNCTION) {
        lua_pushvalue(L, 1);
        lua_pushnil(L);
        lua_pushinteger(L, 0);
        lua_pushcclosure(L, PieceReader, 3);
        lua_replace(L, 1);
    }
}

void LuaBase_cls::InstallBoundedLibrary(lua_State* L)
{
    lua_getglobal(L, LUA_STRLIBNAME);
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, StrRep);
        lua_setfield(L, -2, "rep");
    }
    lua_pop(L, 1);
    lua_getglobal(L, LUA_TABLIBNAME);
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, TableSort);
        lua_setfield(L, -2, "sort");
        lua_pushcfunction(L, TableConcat);
        lua_setfield(L, -2, "concat");
    }
    lua_pop(L, 1);
}
