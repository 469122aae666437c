// Lua state holder, the sandboxed state factory and script error reporting.
// Every Lua state of the program that runs user or file text is made by NewSandboxState.
#include "LUA/LuaBase.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MsgBox.h"
#include "BASE/UpdateBits.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_set>
#include "BASE/MenuCommandId.h"
#include <wx/thread.h>

wxString LuaTimeVariables_cls::msstrVariables;
bool (*LuaBase_cls::msfnGuiAbortPressed)(bool firstLook) = nullptr;

// The memory all states of one expression share: each allocation of any of them counts here,
// so sixteen worker states of one colour expression get one cap, not sixteen.
struct LuaMemoryGroup_cls {
    std::atomic<size_t> used{0};
};

namespace {
// A script that allocates without bound must fail inside Lua, not take the machine's memory:
// the cap of one expression's states together.
std::atomic<size_t> gMemoryLimit{size_t(1) << 30};

// Set when the program quits: every running script ends at its next hook or pattern step.
std::atomic<bool> gAbortAllScripts{false};

// How often (in VM instructions) the time hook looks at the clock: rare enough to cost nothing
// measurable, often enough to stop a runaway loop within a few milliseconds of its deadline.
constexpr int kHookInstructions = 10000;

std::atomic<double> gDefaultTimeLimit{10.0};

using Clock = std::chrono::steady_clock;
constexpr Clock::rep kNever = std::numeric_limits<Clock::rep>::max();

Clock::rep Ticks(Clock::time_point t)
{
    return t.time_since_epoch().count();
}

// Per-state bookkeeping, reached through the allocator's user data.
struct StateMemory {
    std::shared_ptr<LuaMemoryGroup_cls> group;
    lua_State* state = nullptr;
    double limitSeconds = 0;  // 0: the default limit at arming time
    double armedLimit = 0;    // the limit the current run was armed with
    Clock::time_point start;
    // When the current run must have ended; the watchdog reads it from its own thread.
    std::atomic<Clock::rep> deadline{kNever};
    // Set by the watchdog when it made the hook fire at every instruction.
    std::atomic<bool> kicked{false};
    Clock::rep kickedFor = kNever;  // the deadline the watchdog last acted on (its lock guards it)
    bool timedOut = false;
    // A flag of the run's owner that ends the run at the next check (another thread sets it).
    const std::atomic<bool>* stopFlag = nullptr;
    // The abort button, for a run on the GUI thread: when it was last looked at, and whether
    // this run has looked yet.
    Clock::time_point lastAbortLook;
    bool abortLooked = false;
};

void TimeHook(lua_State* L, lua_Debug*);

// The instruction hook only looks at the clock every kHookInstructions instructions, and one
// library call (a sort, a long string operation) can take seconds between two instructions. The
// watchdog thread sleeps until the earliest deadline of all states and then makes the overdue
// state's hook fire at its next instruction (lua_sethook may be called from another thread, as a
// signal handler does). The running script's own hook then raises the time-limit error.
class ScriptWatchdog_cls {
public:
    static ScriptWatchdog_cls& Get()
    {
        // Never destroyed: states may be closed by static destructors after this file's.
        static ScriptWatchdog_cls* watchdog = new ScriptWatchdog_cls;
        return *watchdog;
    }

    void Add(StateMemory* mem)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStates.insert(mem);
        if (!mbStarted) {
            mbStarted = true;
            try {
                std::thread(&ScriptWatchdog_cls::Run, this).detach();
            } catch (const std::system_error&) {
                MsgBoxExit(nullptr, "Error!", "Can't create thread");
            }
        }
    }

    // Before the state closes: the watchdog must not touch it afterwards.
    void Remove(StateMemory* mem)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStates.erase(mem);
    }

    void Arm(StateMemory* mem, Clock::rep deadline)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mem->deadline.store(deadline, std::memory_order_release);
        if (deadline < mNextWake)
            mWake.notify_one();
    }

    // The hook found the state's count lowered: back to the usual interval.
    void Restore(lua_State* L)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        lua_sethook(L, TimeHook, LUA_MASKCOUNT, kHookInstructions);
    }

    // The program is quitting: every state checks at its next instruction.
    void KickAll()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (StateMemory* mem : mStates)
            Kick(mem);
    }

private:
    void Kick(StateMemory* mem)
    {
        mem->kicked.store(true, std::memory_order_release);
        lua_sethook(mem->state, TimeHook, LUA_MASKCOUNT, 1);
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            const Clock::rep now = Ticks(Clock::now());
            Clock::rep next = kNever;
            for (StateMemory* mem : mStates) {
                const Clock::rep deadline = mem->deadline.load(std::memory_order_acquire);
                if (deadline == kNever || deadline == mem->kickedFor)
                    continue;
                if (deadline <= now) {
                    mem->kickedFor = deadline;
                    Kick(mem);
                } else {
                    next = std::min(next, deadline);
                }
            }
            mNextWake = next;
            if (next == kNever)
                mWake.wait(lock);
            else
                mWake.wait_until(lock, Clock::time_point(Clock::duration(next)));
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::unordered_set<StateMemory*> mStates;
    Clock::rep mNextWake = kNever;
    bool mbStarted = false;
};

StateMemory* MemoryOf(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<StateMemory*>(ud);
}

double LimitOf(const StateMemory* mem)
{
    return mem->limitSeconds > 0 ? mem->limitSeconds : gDefaultTimeLimit.load(std::memory_order_relaxed);
}

// The deadline of a run is its start plus its limit, however the run spends its time.
void SetDeadline(StateMemory* mem)
{
    mem->armedLimit = LimitOf(mem);
    const auto span = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mem->armedLimit));
    ScriptWatchdog_cls::Get().Arm(mem, Ticks(mem->start + span));
}

void ArmState(StateMemory* mem)
{
    mem->start = Clock::now();
    mem->timedOut = false;
    mem->lastAbortLook = mem->start;
    mem->abortLooked = false;
    SetDeadline(mem);
}

// How often a script running on the GUI thread looks at the abort button (each look asks the
// X server), and the first look of a run comes that long after its start.
constexpr auto kAbortLookInterval = std::chrono::milliseconds(50);

bool IsAbortPressedDuringRun(StateMemory* mem)
{
    if (!LuaBase_cls::msfnGuiAbortPressed || !wxIsMainThread())
        return false;
    const Clock::time_point now = Clock::now();
    if (now - mem->lastAbortLook < kAbortLookInterval)
        return false;
    mem->lastAbortLook = now;
    const bool first = !mem->abortLooked;
    mem->abortLooked = true;
    return LuaBase_cls::msfnGuiAbortPressed(first);
}

void CheckLimit(lua_State* L, StateMemory* mem)
{
    if (mem->kicked.exchange(false, std::memory_order_acq_rel))
        ScriptWatchdog_cls::Get().Restore(L);
    if (gAbortAllScripts.load(std::memory_order_acquire)) {
        mem->timedOut = true;
        luaL_error(L, "script stopped: the program is quitting ");
    }
    if (mem->timedOut || Ticks(Clock::now()) > mem->deadline.load(std::memory_order_relaxed)) {
        mem->timedOut = true;
        luaL_error(L, "script stopped: it ran longer than %f seconds ", mem->armedLimit);
    }
    if ((mem->stopFlag && mem->stopFlag->load(std::memory_order_acquire)) || IsAbortPressedDuringRun(mem)) {
        mem->timedOut = true;
        luaL_error(L, "script stopped: the abort button was pressed ");
    }
}

void TimeHook(lua_State* L, lua_Debug*)
{
    CheckLimit(L, MemoryOf(L));
}

// pcall and xpcall of scripts: the time-limit error passes through them, so a script cannot catch
// it and run on. The original function is upvalue 1.
int TimeAwarePCall(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    if (MemoryOf(L)->timedOut) {
        lua_settop(L, 0);
        lua_pushliteral(L, "script stopped: it ran longer than its time limit ");
        return lua_error(L);
    }
    return lua_gettop(L);
}

void* LimitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    std::atomic<size_t>& used = static_cast<StateMemory*>(ud)->group->used;
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        used.fetch_sub(old, std::memory_order_relaxed);
        return nullptr;
    }
    if (nsize <= old) {
        void* block = std::realloc(ptr, nsize);
        if (block)
            used.fetch_sub(old - nsize, std::memory_order_relaxed);
        return block;
    }
    // Reserve the growth first, so states of one group on several threads cannot pass the cap
    // together.
    const size_t grow = nsize - old;
    const size_t limit = gMemoryLimit.load(std::memory_order_relaxed);
    size_t current = used.load(std::memory_order_relaxed);
    do {
        if (current > limit || grow > limit - current)
            return nullptr;
    } while (!used.compare_exchange_weak(current, current + grow, std::memory_order_relaxed));
    void* block = std::realloc(ptr, nsize);
    if (!block)
        used.fetch_sub(grow, std::memory_order_relaxed);
    return block;
}

// setmetatable for scripts: a metatable with a "__gc" field is refused. Lua runs finalizers with
// hooks switched off (also while a state closes), so a finalizer would escape the time limit.
// A field added later does not make an object finalizable. The original function is upvalue 1.
int NoFinalizerSetMetatable(lua_State* L)
{
    if (lua_istable(L, 2)) {
        lua_pushliteral(L, "__gc");
        lua_rawget(L, 2);
        const bool finalizer = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (finalizer)
            return luaL_error(L, "setmetatable: __gc finalizers are not allowed in scripts");
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// load/loadstring for scripts: the mode argument is forced to "t" so precompiled chunks
// (which can break the interpreter) are refused, and the text reaches the compiler in slices
// with the deadline checked before each: compiling a long text is one library call, during
// which no hook fires. A run stopped there stays stopped (load itself would return the error as
// a value). The original function is upvalue 1.
int TextOnlyLoad(lua_State* L)
{
    if (lua_gettop(L) < 3)
        lua_settop(L, 3);  // a nil chunk name means the default name
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    LuaBase_cls::ReplaceLoadChunkByReader(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    if (MemoryOf(L)->timedOut) {
        lua_settop(L, 0);
        lua_pushliteral(L, "script stopped: it ran longer than its time limit ");
        return lua_error(L);
    }
    return lua_gettop(L);
}

struct SetupArgs {
    const luaL_Reg* list;
    size_t count;
    void* upvalue;
};

// Runs protected, so an allocation failure while setting up gives an error code, not a panic.
int SetupSandbox(lua_State* L)
{
    const auto* args = static_cast<const SetupArgs*>(lua_touserdata(L, 1));
    lua_settop(L, 0);

    luaL_requiref(L, "_G", luaopen_base, 1);
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    for (const char* name : {"load", "loadstring"}) {
        lua_getglobal(L, name);
        if (lua_isfunction(L, -1)) {
            lua_pushcclosure(L, TextOnlyLoad, 1);
            lua_setglobal(L, name);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, NoFinalizerSetMetatable, 1);
    lua_setglobal(L, "setmetatable");
    for (const char* name : {"pcall", "xpcall"}) {
        lua_getglobal(L, name);
        lua_pushcclosure(L, TimeAwarePCall, 1);
        lua_setglobal(L, name);
    }
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_settop(L, 0);
    LuaBase_cls::InstallBoundedPatterns(L);
    LuaBase_cls::InstallBoundedLibrary(L);

    // From os only the clock and date functions; the full table is never made global.
    lua_pushcfunction(L, luaopen_os);
    lua_call(L, 0, 1);
    lua_createtable(L, 0, 4);
    for (const char* name : {"clock", "time", "date", "difftime"}) {
        lua_getfield(L, 1, name);
        lua_setfield(L, 2, name);
    }
    lua_setglobal(L, LUA_OSLIBNAME);
    lua_settop(L, 0);

    // The program's functions, in list order.
    lua_newtable(L);
    if (args->list) {
        for (size_t i = 0; i < args->count && args->list[i].name; ++i) {
            if (!args->list[i].func)
                continue;
            if (args->upvalue) {
                lua_pushlightuserdata(L, args->upvalue);
                lua_pushcclosure(L, args->list[i].func, 1);
            } else {
                lua_pushcfunction(L, args->list[i].func);
            }
            lua_setfield(L, -2, args->list[i].name);
        }
    }
    lua_setglobal(L, "C");
    return 0;
}

bool IsWordChar(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c > 127;
}
}  // namespace

std::shared_ptr<LuaMemoryGroup_cls> LuaBase_cls::NewMemoryGroup()
{
    return std::make_shared<LuaMemoryGroup_cls>();
}

void LuaBase_cls::SetMemoryLimit(size_t bytes)
{
    gMemoryLimit.store(bytes, std::memory_order_relaxed);
}

size_t LuaBase_cls::GetMemoryLimit()
{
    return gMemoryLimit.load(std::memory_order_relaxed);
}

void LuaBase_cls::AbortAllScripts(bool abort)
{
    gAbortAllScripts.store(abort, std::memory_order_release);
    if (abort)
        ScriptWatchdog_cls::Get().KickAll();
}

void LuaBase_cls::CheckScriptLimit(lua_State* state)
{
    if (state && lua_gethook(state) == TimeHook)
        CheckLimit(state, MemoryOf(state));
}

lua_State* LuaBase_cls::NewSandboxState(const luaL_Reg* list, size_t count, void* upvalue,
                                        std::shared_ptr<LuaMemoryGroup_cls> group)
{
    auto* mem = new (std::nothrow) StateMemory;
    if (!mem)
        return nullptr;
    mem->group = group ? std::move(group) : NewMemoryGroup();
    lua_State* L = lua_newstate(LimitedAlloc, mem);
    if (!L) {
        delete mem;
        return nullptr;
    }
    mem->state = L;
    SetupArgs args{list, count, upvalue};
    lua_pushcfunction(L, SetupSandbox);
    lua_pushlightuserdata(L, &args);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        CloseState(L);
        return nullptr;
    }
    lua_sethook(L, TimeHook, LUA_MASKCOUNT, kHookInstructions);
    ScriptWatchdog_cls::Get().Add(mem);
    ArmState(mem);
    return L;
}

void LuaBase_cls::ArmDeadline(lua_State* state)
{
    // Every run of user text passes here: whatever it reads (the time, the frame), the picture
    // it helps to draw may change with the position.
    NoteFrameDependentUse();
    if (state && lua_gethook(state) == TimeHook)
        ArmState(MemoryOf(state));
}

void LuaBase_cls::SetTimeLimit(lua_State* state, double seconds)
{
    if (state && lua_gethook(state) == TimeHook) {
        StateMemory* mem = MemoryOf(state);
        mem->limitSeconds = seconds;
        SetDeadline(mem);  // a limit set just after arming applies to the run already armed
    }
}

void LuaBase_cls::SetDefaultTimeLimit(double seconds)
{
    gDefaultTimeLimit.store(seconds, std::memory_order_relaxed);
}

double LuaBase_cls::GetDefaultTimeLimit()
{
    return gDefaultTimeLimit.load(std::memory_order_relaxed);
}

void LuaBase_cls::SetStopFlag(lua_State* state, const std::atomic<bool>* flag)
{
    if (state && lua_gethook(state) == TimeHook)
        MemoryOf(state)->stopFlag = flag;
}

bool LuaBase_cls::LookForGuiAbort(bool firstLook)
{
    return msfnGuiAbortPressed && wxIsMainThread() && msfnGuiAbortPressed(firstLook);
}

void LuaBase_cls::ReportOnScreen(const wxString& place, const wxString& cause, const wxString& consequence)
{
    wxString text = place + ": " + cause;
    text.Trim(true);
    if (!consequence.empty())
        text += "\n" + consequence;
    MsgBox(nullptr, text, place);
}

bool LuaBase_cls::IsTimedOut(lua_State* state)
{
    return state && lua_gethook(state) == TimeHook && MemoryOf(state)->timedOut;
}

int LuaBase_cls::PCall(lua_State* state, int nargs, int nresults)
{
    ArmDeadline(state);
    return lua_pcall(state, nargs, nresults, 0);
}

void LuaBase_cls::CloseState(lua_State* state)
{
    if (!state)
        return;
    void* ud = nullptr;
    lua_Alloc alloc = lua_getallocf(state, &ud);
    if (alloc == LimitedAlloc)
        ScriptWatchdog_cls::Get().Remove(static_cast<StateMemory*>(ud));
    lua_close(state);
    if (alloc == LimitedAlloc)
        delete static_cast<StateMemory*>(ud);
}

int LuaBase_cls::RunChunk(lua_State* state, const std::string& chunk, const char* chunkName)
{
    if (!state)
        return LUA_ERRRUN;
    int rc = luaL_loadbufferx(state, chunk.data(), chunk.size(), chunkName ? chunkName : chunk.c_str(), "t");
    if (rc != LUA_OK)
        return rc;
    return PCall(state, 0, LUA_MULTRET);
}

std::string LuaBase_cls::ToUtf8Chunk(const wxString& text)
{
    const wxScopedCharBuffer buf = text.utf8_str();
    return std::string(buf.data(), buf.length());
}

std::string LuaBase_cls::ToAsciiChunk(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        out.push_back(c.IsAscii() ? static_cast<char>(c.GetValue()) : '_');
    }
    return out;
}

wxString LuaBase_cls::QuoteLuaString(const wxString& text)
{
    const std::string bytes = ToUtf8Chunk(text);
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c >= 32 && c < 127) {
            out.push_back(static_cast<char>(c));
        } else {
            // Three digits always, so a digit that follows cannot join the escape.
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\%03u", static_cast<unsigned>(c));
            out += esc;
        }
    }
    out.push_back('"');
    return wxString::FromAscii(out.c_str());
}

wxString LuaBase_cls::MakeLuaIdentifier(const wxString& id)
{
    static const char* const kReserved[] = {"and", "break", "do", "else", "elseif", "end", "false",
        "for", "function", "goto", "if", "in", "local", "nil", "not", "or", "repeat", "return",
        "then", "true", "until", "while"};
    wxString out;
    for (wxString::const_iterator it = id.begin(); it != id.end(); ++it) {
        const wxUniChar c = *it;
        const bool ok = c.IsAscii() && (std::isalnum(static_cast<unsigned char>(c.GetValue())) || c == '_');
        out += ok ? wxUniChar(c) : wxUniChar('_');
    }
    bool prefix = out.empty() || (out[0] >= '0' && out[0] <= '9');
    for (const char* word : kReserved)
        if (out == word)
            prefix = true;
    return prefix ? "_" + out : out;
}

LuaBase_cls::~LuaBase_cls()
{
    Close(mpLuaState);
}

void LuaBase_cls::Open(lua_State*& state, const wxString& chunk, const luaL_Reg* list,
                       const std::shared_ptr<LuaMemoryGroup_cls>& group)
{
    // The list is used only when the state is made; a changed script needs a close first.
    if (!state)
        state = NewSandboxState(list, static_cast<size_t>(-1), nullptr, group);
    if (!state)
        return;
    RunChunk(state, ToUtf8Chunk(chunk));
}

void LuaBase_cls::Close(lua_State*& state)
{
    CloseState(state);
    state = nullptr;
}

void LuaBase_cls::OpenLuaBase(const wxString& chunk, const luaL_Reg* list)
{
    Open(mpLuaState, chunk, list, mpCMemoryGroup);
}

void LuaBase_cls::OpenLuaBaseSubThread(const wxString& chunk, const luaL_Reg* list)
{
    Open(mpLuaStateSubThread, chunk, list, mpCMemoryGroup);
}

void LuaBase_cls::CloseLuaBase()
{
    Close(mpLuaState);
}

void LuaBase_cls::CloseLuaBaseSubThread()
{
    Close(mpLuaStateSubThread);
}

void LuaBase_cls::ClearLuaStack()
{
    if (mpLuaState)
        lua_settop(mpLuaState, 0);
}

void LuaBase_cls::ClearLuaStackSubThread()
{
    if (mpLuaStateSubThread)
        lua_settop(mpLuaStateSubThread, 0);
}

void LuaBase_cls::SetVariable(lua_State* state, double value, const char* name)
{
    if (!state || !name)
        return;
    lua_pushnumber(state, value);
    lua_setglobal(state, name);
}

void LuaBase_cls::SetVariable(lua_State* state, int value, const char* name)
{
    SetVariable(state, static_cast<double>(value), name);
}

wxString LuaBase_cls::GetErrorText(lua_State* state)
{
    if (!state || lua_gettop(state) == 0)
        return "(no error message)";
    size_t len = 0;
    const char* text = lua_tolstring(state, -1, &len);
    if (!text)
        return wxString::Format("(error object is a %s value)", luaL_typename(state, -1));
    // lua_tolstring turned a number into text in place; that is harmless for an error value.
    wxString out = wxString::FromUTF8(text, len);
    if (out.empty() && len > 0)
        out = wxString(text, wxConvISO8859_1, len);
    return out;
}

void LuaBase_cls::CheckErrorMessage(lua_State* state, const wxString& tag)
{
    // The message is the script's text followed by its owner's tag; it is never a format. It is
    // queued to the main window's log, so any thread may report and no box ever blocks.
    const wxString text = GetErrorText(state) + tag;
    if (HasMenuCommandSink())
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, text);
    else
        std::fprintf(stderr, "Log::%s\n", static_cast<const char*>(text.utf8_str()));
}

bool LuaBase_cls::IsWordExist(const wxString& text, const wxString& word)
{
    if (word.empty())
        return false;
    const std::wstring t = text.ToStdWstring();
    const std::wstring w = word.ToStdWstring();
    for (size_t pos = t.find(w); pos != std::wstring::npos; pos = t.find(w, pos + 1)) {
        if (pos == 0 || !IsWordChar(t[pos - 1]))
            return true;
    }
    return false;
}

void LuaTimeVariables_cls::SetParameters(int frame, double normalizedTime, double time, int slot)
{
    mSlot = slot;
    mFrame = frame;
    mNt = normalizedTime;
    mTime = time;
}

void LuaTimeVariables_cls::AppendVariablesText()
{
    msstrVariables += "nt = normalized time\ntime = time\nframe = frame\n";
}
