// The library calls of sandboxed states that can run long inside one C call (table.sort,
// table.concat, table.insert, table.remove, table.maxn, string.rep, string.format,
// string.upper, string.lower, string.reverse, and the compiling of load) made to look at the
// script's deadline as they go: the instruction-count hook only fires between VM instructions,
// so one such call would otherwise outrun the time limit by seconds. Installed by
// LuaBase_cls::NewSandboxState.
#include "LUA/LuaBase.h"
#include <cctype>
#include <climits>
#include <cstdio>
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

// Bytes copied, converted or written between two looks at the deadline: a few hundred
// microseconds of work.
constexpr size_t kBytesPerCheck = size_t(256) << 10;

struct ByteWork {
    lua_State* L;
    size_t n = 0;
    void Add(size_t bytes)
    {
        n += bytes;
        if (n >= kBytesPerCheck) {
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

// ---- table.insert, table.remove, table.maxn: one move or key per step ----

int TableInsert(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int e = luaL_len(L, 1) + 1;  // the first empty place
    int pos = e;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3: {
        pos = luaL_checkint(L, 2);
        luaL_argcheck(L, 1 <= pos && pos <= e, 2, "position out of bounds");
        Steps steps{L};
        for (int i = e; i > pos; i--) {
            steps.Step();
            lua_rawgeti(L, 1, i - 1);
            lua_rawseti(L, 1, i);
        }
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(L, 1, pos);
    return 0;
}

int TableRemove(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int size = luaL_len(L, 1);
    int pos = luaL_optint(L, 2, size);
    if (pos != size)
        luaL_argcheck(L, 1 <= pos && pos <= size + 1, 1, "position out of bounds");
    lua_rawgeti(L, 1, pos);
    Steps steps{L};
    for (; pos < size; pos++) {
        steps.Step();
        lua_rawgeti(L, 1, pos + 1);
        lua_rawseti(L, 1, pos);
    }
    lua_pushnil(L);
    lua_rawseti(L, 1, pos);
    return 1;
}

int TableMaxn(lua_State* L)
{
    lua_Number max = 0;
    luaL_checktype(L, 1, LUA_TTABLE);
    Steps steps{L};
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        steps.Step();
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER) {
            const lua_Number v = lua_tonumber(L, -1);
            if (v > max)
                max = v;
        }
    }
    lua_pushnumber(L, max);
    return 1;
}

// ---- string.upper, string.lower, string.reverse: converted in pieces ----

enum class Convert { Upper, Lower, Reverse };

int ConvertString(lua_State* L, Convert how)
{
    size_t l = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    luaL_Buffer b;
    char* p = luaL_buffinitsize(L, &b, l);
    for (size_t at = 0; at < l;) {
        const size_t end = l - at < kBytesPerCheck ? l : at + kBytesPerCheck;
        switch (how) {
        case Convert::Upper:
            for (size_t i = at; i < end; i++)
                p[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
            break;
        case Convert::Lower:
            for (size_t i = at; i < end; i++)
                p[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            break;
        case Convert::Reverse:
            for (size_t i = at; i < end; i++)
                p[i] = s[l - i - 1];
            break;
        }
        at = end;
        LuaBase_cls::CheckScriptLimit(L);
    }
    luaL_pushresultsize(&b, l);
    return 1;
}

int StrUpper(lua_State* L)
{
    return ConvertString(L, Convert::Upper);
}

int StrLower(lua_State* L)
{
    return ConvertString(L, Convert::Lower);
}

int StrReverse(lua_State* L)
{
    return ConvertString(L, Convert::Reverse);
}

// ---- string.format: Lua 5.2's rules, the deadline checked per item and per piece of text ----

constexpr char kFormatFlags[] = "-+ #0";
constexpr size_t kMaxItem = 512;  // room for one number or padded short text
constexpr size_t kMaxFormat = 32;

// A text quoted as Lua reads it back: quote, backslash and line feed escaped, other control
// characters as decimal escapes (three digits when a digit follows). Runs of plain characters
// are copied at once.
void AddQuoted(lua_State* L, luaL_Buffer* b, int arg, ByteWork& work)
{
    size_t l = 0;
    const char* s = luaL_checklstring(L, arg, &l);
    const char* end = s + l;
    luaL_addchar(b, '"');
    while (s < end) {
        const char* run = s;
        const char* runEnd = end - s < static_cast<ptrdiff_t>(kBytesPerCheck) ? end : s + kBytesPerCheck;
        while (s < runEnd) {
            const unsigned char c = static_cast<unsigned char>(*s);
            if (c == '"' || c == '\\' || c == '\n' || c == '\0' || std::iscntrl(c))
                break;
            s++;
        }
        luaL_addlstring(b, run, static_cast<size_t>(s - run));
        work.Add(static_cast<size_t>(s - run));
        // Then escapes, up to the next plain character or the end of this piece.
        while (s < runEnd) {
            const unsigned char c = static_cast<unsigned char>(*s);
            if (c == '"' || c == '\\' || c == '\n') {
                luaL_addchar(b, '\\');
                luaL_addchar(b, static_cast<char>(c));
            } else if (c == '\0' || std::iscntrl(c)) {
                // The text's closing zero stands after its last byte, so s[1] is always there.
                const bool digitNext = std::isdigit(static_cast<unsigned char>(s[1])) != 0;
                char esc[5] = {'\\', 0, 0, 0, 0};
                int k = 1;
                if (digitNext || c >= 100)
                    esc[k++] = static_cast<char>('0' + c / 100);
                if (digitNext || c >= 10)
                    esc[k++] = static_cast<char>('0' + c / 10 % 10);
                esc[k++] = static_cast<char>('0' + c % 10);
                luaL_addlstring(b, esc, static_cast<size_t>(k));
            } else {
                break;
            }
            s++;
            work.Add(4);
        }
    }
    luaL_addchar(b, '"');
}

const char* ScanFormat(lua_State* L, const char* strfrmt, char* form)
{
    const char* p = strfrmt;
    while (*p != '\0' && std::strchr(kFormatFlags, *p) != nullptr)
        p++;
    if (static_cast<size_t>(p - strfrmt) >= sizeof(kFormatFlags))
        luaL_error(L, "invalid format (repeated flags)");
    if (std::isdigit(static_cast<unsigned char>(*p)))
        p++;  // width: two digits at most
    if (std::isdigit(static_cast<unsigned char>(*p)))
        p++;
    if (*p == '.') {
        p++;
        if (std::isdigit(static_cast<unsigned char>(*p)))
            p++;  // precision: two digits at most
        if (std::isdigit(static_cast<unsigned char>(*p)))
            p++;
    }
    if (std::isdigit(static_cast<unsigned char>(*p)))
        luaL_error(L, "invalid format (width or precision too long)");
    *(form++) = '%';
    std::memcpy(form, strfrmt, static_cast<size_t>(p - strfrmt + 1));
    form += p - strfrmt + 1;
    *form = '\0';
    return p;
}

// Puts the length modifier before the conversion letter ("%5d" with "ll" gives "%5lld").
void AddLengthModifier(char* form, const char* lenmod)
{
    const size_t l = std::strlen(form);
    const size_t lm = std::strlen(lenmod);
    const char spec = form[l - 1];
    std::memcpy(form + l - 1, lenmod, lm);
    form[l + lm - 1] = spec;
    form[l + lm] = '\0';
}

int StrFormat(lua_State* L)
{
    const int top = lua_gettop(L);
    int arg = 1;
    size_t sfl = 0;
    const char* strfrmt = luaL_checklstring(L, arg, &sfl);
    const char* strfrmtEnd = strfrmt + sfl;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    Steps items{L};
    ByteWork work{L};
    while (strfrmt < strfrmtEnd) {
        if (*strfrmt != '%') {
            // Plain text up to the next item, in pieces.
            const char* stop = static_cast<const char*>(std::memchr(strfrmt, '%', static_cast<size_t>(strfrmtEnd - strfrmt)));
            if (!stop)
                stop = strfrmtEnd;
            if (static_cast<size_t>(stop - strfrmt) > kBytesPerCheck)
                stop = strfrmt + kBytesPerCheck;
            luaL_addlstring(&b, strfrmt, static_cast<size_t>(stop - strfrmt));
            work.Add(static_cast<size_t>(stop - strfrmt));
            strfrmt = stop;
            continue;
        }
        items.Step();
        if (*++strfrmt == '%') {
            luaL_addchar(&b, *strfrmt++);
            continue;
        }
        char form[kMaxFormat];
        char* buff = luaL_prepbuffsize(&b, kMaxItem);
        int nb = 0;
        if (++arg > top)
            luaL_argerror(L, arg, "no value");
        strfrmt = ScanFormat(L, strfrmt, form);
        switch (*strfrmt++) {
        case 'c':
            nb = std::snprintf(buff, kMaxItem, form, luaL_checkint(L, arg));
            break;
        case 'd':
        case 'i': {
            const lua_Number n = luaL_checknumber(L, arg);
            const long long ni = static_cast<long long>(n);
            const lua_Number diff = n - static_cast<lua_Number>(ni);
            luaL_argcheck(L, -1 < diff && diff < 1, arg, "not a number in proper range");
            AddLengthModifier(form, "ll");
            nb = std::snprintf(buff, kMaxItem, form, ni);
            break;
        }
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
            const lua_Number n = luaL_checknumber(L, arg);
            const unsigned long long ni = static_cast<unsigned long long>(n);
            const lua_Number diff = n - static_cast<lua_Number>(ni);
            luaL_argcheck(L, -1 < diff && diff < 1, arg, "not a non-negative number in proper range");
            AddLengthModifier(form, "ll");
            nb = std::snprintf(buff, kMaxItem, form, ni);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'a':
        case 'A':
        case 'g':
        case 'G':
            nb = std::snprintf(buff, kMaxItem, form, static_cast<double>(luaL_checknumber(L, arg)));
            break;
        case 'q':
            AddQuoted(L, &b, arg, work);
            break;
        case 's': {
            size_t l = 0;
            const char* s = luaL_tolstring(L, arg, &l);
            if (!std::strchr(form, '.') && l >= 100) {
                // No precision and too long to pad: the text as it is.
                luaL_addvalue(&b);
                work.Add(l);
            } else {
                nb = std::snprintf(buff, kMaxItem, form, s);
                lua_pop(L, 1);
            }
            break;
        }
        default:
            return luaL_error(L, "invalid option '%%%c' to 'format'", *(strfrmt - 1));
        }
        if (nb < 0)
            nb = 0;
        else if (static_cast<size_t>(nb) >= kMaxItem)
            nb = static_cast<int>(kMaxItem - 1);  // cannot happen with two-digit widths
        luaL_addsize(&b, static_cast<size_t>(nb));
    }
    luaL_pushresult(&b);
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
        static const luaL_Reg kString[] = {{"rep", StrRep},         {"format", StrFormat},
                                           {"upper", StrUpper},     {"lower", StrLower},
                                           {"reverse", StrReverse}, {nullptr, nullptr}};
        luaL_setfuncs(L, kString, 0);
    }
    lua_pop(L, 1);
    lua_getglobal(L, LUA_TABLIBNAME);
    if (lua_istable(L, -1)) {
        static const luaL_Reg kTable[] = {{"sort", TableSort},     {"concat", TableConcat}, {"insert", TableInsert},
                                          {"remove", TableRemove}, {"maxn", TableMaxn},     {nullptr, nullptr}};
        luaL_setfuncs(L, kTable, 0);
    }
    lua_pop(L, 1);
}
