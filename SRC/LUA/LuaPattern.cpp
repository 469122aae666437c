// The string library's pattern functions (find, match, gmatch, gsub) for sandboxed states,
// with Lua 5.2's pattern rules and a step budget: the library's own matcher runs in C, where
// the instruction-count hook never fires, so a backtracking pattern would never return.
// Installed by LuaBase_cls::NewSandboxState in place of the library's functions.
#include "LUA/LuaBase.h"
#include <cctype>
#include <cstddef>
#include <cstring>

// The matcher raises Lua errors (a longjmp in the C build of Lua): no function here may hold
// an object with a destructor.
namespace {

// Matches Lua patterns by recursive backtracking while counting steps, so that a long search still
// meets the script's deadline. The four library functions set up a MatchState on the C stack and
// call DoMatch at successive start positions, or once for an anchored pattern in find, match and
// gsub. DoMatch walks the pattern and hands captures and repetitions to helpers, which call it
// again for the rest of the pattern. A null result means no match, and helpers that changed the
// captures undo their change before passing it on. Captures are pushed to Lua only after a
// complete match.
constexpr int kMaxCaptures = 32;  // LUA_MAXCAPTURES
// Limits nested DoMatch calls, and with them the use of the C stack. Plain characters are handled
// in a loop and use no depth.
constexpr int kMaxMatchDepth = 200;
// This and the next value stand in a capture's len. Both are negative, so they cannot clash with a
// real length.
constexpr int kCapUnfinished = -1;
constexpr int kCapPosition = -2;
constexpr char kEsc = '%';
// Matcher steps between two looks at the script's deadline.
constexpr unsigned kStepsPerCheck = 4096;

// The state of one library call. The ends are kept as pointers because subject and pattern may
// contain zero bytes. Entries of capture below level are in use, whether still open or closed.
struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    const char* patEnd;
    lua_State* L;
    int level;
    int matchDepth;
    unsigned steps;
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

// One unit of matching work; every so often the script's time limit is checked, which ends
// the call with the script's time-limit error.
inline void Step(MatchState* ms)
{
    if (++ms->steps % kStepsPerCheck == 0)
        LuaBase_cls::CheckScriptLimit(ms->L);
}

// Work that grows with a length inside one step (comparing a back reference, copying a
// replacement text) counts one step per 64 bytes, so a long capture or replacement repeated
// at every place cannot pass the deadline between two looks.
inline void StepBytes(MatchState* ms, size_t bytes)
{
    // The counter can jump past a multiple of kStepsPerCheck, so the quotients are compared
    // instead of testing for a zero remainder. From 4090 steps, 640 bytes add 10 and give 4100:
    // the quotient goes from 0 to 1 and the deadline is checked.
    const unsigned before = ms->steps;
    ms->steps += static_cast<unsigned>(bytes / 64);
    if (ms->steps / kStepsPerCheck != before / kStepsPerCheck)
        LuaBase_cls::CheckScriptLimit(ms->L);
}

const char* DoMatch(MatchState* ms, const char* s, const char* p);

int CheckCapture(MatchState* ms, int l)
{
    // The argument is the digit character from the pattern, so '1' becomes index 0. A capture that
    // is still open cannot be referred to, because its length is not known yet.
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    return l;
}

int CaptureToClose(MatchState* ms)
{
    int level = ms->level;
    // The search runs from the newest capture down, so a ")" closes the innermost open "(".
    // Position captures carry their own mark and are passed over.
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kCapUnfinished)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the place just after one single-character item, which is where a repetition suffix would
// stand. The errors raised here keep the scan from running past the end of the pattern.
const char* ClassEnd(MatchState* ms, const char* p)
{
    switch (*p++) {
    case kEsc:
        if (p == ms->patEnd)
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        // The body runs before the test for ']', so a ']' directly after "[" or "[^" is an
        // ordinary member: "[]]" matches a closing bracket.
        do {
            if (p == ms->patEnd)
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEsc && p < ms->patEnd)
                p++;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

int MatchClass(int c, int cl)
{
    int res;
    // The lower-case letter picks the test and an upper-case one inverts its result: for "%D" and
    // '7', isdigit is true, so the answer is 0. Other characters stand for themselves, which is
    // how "%." matches a dot.
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'g': res = std::isgraph(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = (c == 0); break;
    default: return cl == c;
    }
    return std::islower(cl) ? res : !res;
}

// Here p is at the '[' and ec at the closing ']'. For "[^0-9]" sig becomes 0, so '5' falls in the
// range and returns 0, while 'x' reaches the end and returns 1.
int MatchBracketClass(int c, const char* p, const char* ec)
{
    int sig = 1;
    if (*(p + 1) == '^') {
        sig = 0;
        p++;
    }
    while (++p < ec) {
        if (*p == kEsc) {
            p++;
            if (MatchClass(c, static_cast<unsigned char>(*p)))
                return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A range needs a character after the '-' and before the bracket's end, so the '-' in
            // "[a-]" is a plain member. The ends are compared as unsigned bytes, which keeps
            // values above 127 in order.
            p += 2;
            if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p))
                return sig;
        } else if (static_cast<unsigned char>(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

int SingleMatch(MatchState* ms, const char* s, const char* p, const char* ep)
{
    // The end of the subject matches no item, not even '.', which is also what stops the loops in
    // MaxExpand and MinExpand.
    if (s >= ms->srcEnd)
        return 0;
    const int c = static_cast<unsigned char>(*s);
    switch (*p) {
    case '.': return 1;
    case kEsc: return MatchClass(c, static_cast<unsigned char>(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* MatchBalance(MatchState* ms, const char* s, const char* p)
{
    if (p >= ms->patEnd - 1)
        luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    if (*s != *p)
        return nullptr;
    // With "%b()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and the match ends after the seventh
    // character. The closing character is tested first, so a pair of equal characters such as
    // "%b||" closes at the next one.
    const int b = *p, e = *(p + 1);
    int cont = 1;
    while (++s < ms->srcEnd) {
        Step(ms);
        if (*s == e) {
            if (--cont == 0)
                return s + 1;
        } else if (*s == b) {
            cont++;
        }
    }
    return nullptr;
}

// Takes as many characters as the item allows, then gives them back one at a time until the rest
// matches. For "a*ab" on "aaab" i reaches 3, the rest fails there, and with i = 2 it matches "ab".
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep)) {
        Step(ms);
        i++;
    }
    while (i >= 0) {
        const char* res = DoMatch(ms, s + i, ep + 1);
        if (res)
            return res;
        i--;
    }
    return nullptr;
}

// Tries the rest of the pattern first and takes one more character only when that fails, so the
// shortest repetition wins. DoMatch counts a step in each round, so this loop needs no count of
// its own.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        const char* res = DoMatch(ms, s, ep + 1);
        if (res)
            return res;
        if (!SingleMatch(ms, s, p, ep))
            return nullptr;
        s++;
    }
}

const char* StartCapture(MatchState* ms, const char* s, const char* p, int what)
{
    const int level = ms->level;
    if (level >= kMaxCaptures)
        luaL_error(ms->L, "too many captures");
    // The slot is filled before the rest is matched, because the rest may close this capture or
    // refer to it. If the rest fails, the level drops back so that another attempt can use the
    // slot again.
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = DoMatch(ms, s, p);
    if (!res)
        ms->level--;
    return res;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = DoMatch(ms, s, p);
    // The capture is opened again on failure, so a shorter or longer repetition inside it can
    // reach the same ")" and close it at another place.
    if (!res)
        ms->capture[l].len = kCapUnfinished;
    return res;
}

// Matches a back reference such as "%1": with "(%a)%1" on "xaa" the attempt at the first 'a'
// captures "a" and finds the same text next. The remaining length is tested first so that memcmp
// stays inside the subject.
const char* MatchCapture(MatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const size_t len = static_cast<size_t>(ms->capture[l].len);
    StepBytes(ms, len);
    if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// Returns the end of the match for the pattern from p onwards, or null. Items that need no
// backtracking move s and p on and loop; the others recurse and return the result for the whole
// rest of the pattern.
const char* DoMatch(MatchState* ms, const char* s, const char* p)
{
    Step(ms);
    // With a start value of 200, the 201st nested call raises the error. The increment at the
    // function's single exit restores the count for the next attempt.
    if (ms->matchDepth-- == 0)
        luaL_error(ms->L, "pattern too complex");
    for (;;) {
        if (p == ms->patEnd)
            break;
        bool plain = false;
        switch (*p) {
        case '(':
            s = (*(p + 1) == ')') ? StartCapture(ms, s, p + 2, kCapPosition)
                                  : StartCapture(ms, s, p + 1, kCapUnfinished);
            break;
        case ')':
            s = EndCapture(ms, s, p + 1);
            break;
        case '$':
            // A '$' is an anchor only as the last pattern character; elsewhere it is matched as
            // itself.
            if (p + 1 == ms->patEnd) {
                s = (s == ms->srcEnd) ? s : nullptr;
                break;
            }
            plain = true;
            break;
        case kEsc:
            switch (*(p + 1)) {
            case 'b':
                s = MatchBalance(ms, s, p + 2);
                if (s) {
                    // Four characters are skipped: '%', 'b' and the two delimiters.
                    p += 4;
                    Step(ms);
                    continue;
                }
                break;
            case 'f': {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                // The frontier tests the characters on both sides of s and consumes neither. The
                // start counts as '\0', and at the end *s reads the zero that Lua keeps after a
                // string. "%f[%a]" on "1ab" holds only at 'a', where '1' is outside the set and
                // 'a' inside.
                const char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
                if (!MatchBracketClass(static_cast<unsigned char>(previous), p, ep - 1) &&
                    MatchBracketClass(static_cast<unsigned char>(*s), p, ep - 1)) {
                    p = ep;
                    Step(ms);
                    continue;
                }
                s = nullptr;
                break;
            }
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                s = MatchCapture(ms, s, static_cast<unsigned char>(*(p + 1)));
                if (s) {
                    p += 2;
                    Step(ms);
                    continue;
                }
                break;
            default:
                plain = true;
                break;
            }
            break;
        default:
            plain = true;
            break;
        }
        // The items handled so far have already set s to the final result, so only
        // single-character items go on.
        if (!plain)
            break;
        // A single character class with its optional suffix.
        const char* ep = ClassEnd(ms, p);
        if (!SingleMatch(ms, s, p, ep)) {
            // These three suffixes accept zero repetitions, so a failed item is skipped. With '+'
            // or no suffix the match fails.
            if (*ep == '*' || *ep == '?' || *ep == '-') {
                p = ep + 1;
                Step(ms);
                continue;
            }
            s = nullptr;
            break;
        }
        if (*ep == '?') {
            // The version that takes the character is tried first; if the rest fails after it, the
            // item is skipped and s stays where it was.
            const char* res = DoMatch(ms, s + 1, ep + 1);
            if (res) {
                s = res;
                break;
            }
            p = ep + 1;
            Step(ms);
            continue;
        }
        if (*ep == '+') {
            // One character has already matched, so starting at s + 1 gives the "at least one"
            // meaning of '+'.
            s = MaxExpand(ms, s + 1, p, ep);
            break;
        }
        if (*ep == '*') {
            s = MaxExpand(ms, s, p, ep);
            break;
        }
        if (*ep == '-') {
            s = MinExpand(ms, s, p, ep);
            break;
        }
        s++;
        p = ep;
        Step(ms);
    }
    ms->matchDepth++;
    return s;
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->level) {
        // A pattern without captures treats the whole match as capture 1, so "%1" in a replacement
        // works there too.
        if (i == 0)
            lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t l = ms->capture[i].len;
    if (l == kCapUnfinished)
        luaL_error(ms->L, "unfinished capture");
    // A position capture gives a 1-based index into the subject instead of text.
    if (l == kCapPosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
}

int PushCaptures(MatchState* ms, const char* s, const char* e)
{
    // Callers that pass a null s, as find does, get no whole-match value, since they return its
    // two positions anyway.
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    // The stack is grown before the pushes, because up to 32 captures can exceed the room a C
    // function is given.
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++)
        PushOneCapture(ms, i, s, e);
    return levels;
}

void InitState(MatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp)
{
    ms->L = L;
    ms->matchDepth = kMaxMatchDepth;
    ms->srcInit = s;
    ms->srcEnd = s + ls;
    ms->patEnd = p + lp;
    ms->level = 0;
    ms->steps = 0;
}

// Turns a position counted from the end into a 1-based one: -2 with length 5 gives 4. A position
// before the start gives 0, which FindAux raises to 1.
size_t RelativePosition(lua_Integer pos, size_t len)
{
    if (pos >= 0)
        return static_cast<size_t>(pos);
    if (static_cast<size_t>(0u - static_cast<size_t>(pos)) > len)
        return 0;
    return len - static_cast<size_t>(-pos) + 1;
}

bool NoSpecials(const char* p, size_t l)
{
    // strpbrk stops at a zero byte, so a pattern containing zeros is tested one piece at a time
    // until its full length is covered.
    size_t upto = 0;
    do {
        if (std::strpbrk(p + upto, "^$*+?.([%-"))
            return false;
        upto += std::strlen(p + upto) + 1;
    } while (upto <= l);
    return true;
}

// A plain search takes time linear in both lengths (the C library's two-way search), so a long
// needle that almost matches everywhere cannot run for minutes inside one call.
const char* FindPlain(const char* s1, size_t l1, const char* s2, size_t l2)
{
    if (l2 == 0)
        return s1;
    if (l2 > l1)
        return nullptr;
    return static_cast<const char*>(memmem(s1, l1, s2, l2));
}

// Does the work of both find and match. They share the search and differ in what they push: find
// gives 1-based first and last positions followed by the captures, match gives the captures or the
// whole match.
int FindAux(lua_State* L, bool find)
{
    size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    size_t init = RelativePosition(luaL_optinteger(L, 3, 1), ls);
    // A start at ls + 1 is still allowed, because an empty pattern can match just after the last
    // character.
    if (init < 1) {
        init = 1;
    } else if (init > ls + 1) {
        lua_pushnil(L);
        return 1;
    }
    MatchState ms;
    InitState(&ms, L, s, ls, p, lp);
    // Without special characters, or when the fourth argument is true, a byte search replaces the
    // matcher. Finding "ll" in "hello" gives s2 - s = 2, so the results are 3 and 4.
    if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
        const char* s2 = FindPlain(s + init - 1, ls - init + 1, p, lp);
        if (s2) {
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(s2 - s + lp));
            return 2;
        }
    } else {
        const char* s1 = s + init - 1;
        const bool anchor = (*p == '^');
        // The '^' is removed here because DoMatch has no case for it and would compare it as a
        // character. The loop then makes a single attempt.
        if (anchor) {
            p++;
            lp--;
            ms.patEnd = p + lp;
        }
        // The end is tested after the attempt, so the place behind the last character is tried too
        // and patterns such as "$" can match there.
        do {
            ms.level = 0;
            const char* e = DoMatch(&ms, s1, p);
            if (e) {
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);
                    lua_pushinteger(L, e - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, e);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int StrFind(lua_State* L)
{
    return FindAux(L, true);
}

int StrMatch(lua_State* L)
{
    return FindAux(L, false);
}

// One step of the iterator. The upvalues hold the subject, the pattern and the 0-based offset to
// continue from, and returning no values ends the script's for loop. A leading '^' is not an
// anchor here but an ordinary character.
int GmatchAux(lua_State* L)
{
    size_t ls = 0, lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    MatchState ms;
    InitState(&ms, L, s, ls, p, lp);
    for (const char* src = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd; src++) {
        ms.level = 0;
        const char* e = DoMatch(&ms, src, p);
        if (e) {
            // An empty match at the very end stores a length plus one, so the next call starts
            // beyond srcEnd and stops. "%d*" on "ab" stores 1, 2 and 3.
            lua_Integer next = e - s;
            if (e == src)
                next++;  // an empty match moves on at least one place
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, src, e);
        }
    }
    return 0;
}

int StrGmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Extra arguments are dropped so that the closure takes exactly the subject, the pattern and
    // the starting offset, in the order GmatchAux reads them.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchAux, 3);
    return 1;
}

// Appends the replacement text with its '%' sequences filled in: "%0" is the whole match, "%1" to
// "%9" are captures and "%%" is a percent sign. With "(a)" and "<%1>" the subject "ab" becomes
// "<a>b".
void AddString(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t l = 0;
    lua_State* L = ms->L;
    const char* news = lua_tolstring(L, 3, &l);
    StepBytes(ms, l);
    for (size_t i = 0; i < l; i++) {
        if (news[i] != kEsc) {
            luaL_addchar(b, news[i]);
            continue;
        }
        i++;
        // A '%' at the very end meets the string's closing zero here, which is not a digit, and so
        // raises the error.
        if (!std::isdigit(static_cast<unsigned char>(news[i]))) {
            if (news[i] != kEsc)
                luaL_error(L, "invalid use of '%c' in replacement string", kEsc);
            luaL_addchar(b, news[i]);
        } else if (news[i] == '0') {
            StepBytes(ms, static_cast<size_t>(e - s));
            luaL_addlstring(b, s, static_cast<size_t>(e - s));
        } else {
            PushOneCapture(ms, news[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr)
{
    lua_State* L = ms->L;
    switch (tr) {
    case LUA_TFUNCTION: {
        // The replacement is addressed by its absolute index, because the buffer may keep values
        // of its own on the stack above it.
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        AddString(ms, b, s, e);
        return;
    }
    // A nil or false result from the function or table keeps the matched text unchanged. Either
    // way one string or number is left on top for luaL_addvalue to take.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int StrGsub(lua_State* L)
{
    size_t srcl = 0, lp = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int tr = lua_type(L, 3);
    // The default limit is the largest possible number of matches, one at each character and one
    // at the end, so it never cuts a replacement short.
    const size_t maxS = static_cast<size_t>(luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl + 1)));
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = (*p == '^');
    if (anchor) {
        p++;
        lp--;
    }
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    MatchState ms;
    InitState(&ms, L, src, srcl, p, lp);
    size_t n = 0;
    while (n < maxS) {
        ms.level = 0;
        const char* e = DoMatch(&ms, src, p);
        if (e) {
            n++;
            AddValue(&ms, &b, src, e, tr);
        }
        // A non-empty match continues at its end. After an empty or failed one, a character is
        // copied and skipped, or the loop would never advance: "x*" replaced by "-" in "ab" gives
        // "-a-b-" with a count of 3.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    // Copies what the loop did not reach, after the limit or after the single attempt of an
    // anchored pattern.
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, static_cast<lua_Integer>(n));
    return 2;
}

}  // namespace

void LuaBase_cls::InstallBoundedPatterns(lua_State* L)
{
    // The string table is also the strings' method table, so s:find(...) gets these too.
    lua_getglobal(L, LUA_STRLIBNAME);
    // Without a string table there is nothing to replace, so the string library has to be opened
    // before this is called.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    static const luaL_Reg kFunctions[] = {
        {"find", StrFind}, {"match", StrMatch}, {"gmatch", StrGmatch}, {"gsub", StrGsub}, {nullptr, nullptr}};
    // Overwrites these four entries and leaves the table's other functions as they are.
    luaL_setfuncs(L, kFunctions, 0);
    lua_pop(L, 1);
}
