// Lua state holder of a component (main and sub-thread states), the sandboxed state factory,
// error reporting and text helpers; used by every component that runs user scripts.
#pragma once
#include <lua.hpp>
#include <atomic>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

struct LuaMemoryGroup_cls;

// Holds the interpreter states of one component. A state opened here runs user text, so it
// only ever gets the sandboxed libraries (see NewSandboxState) and the global table "C" of
// program functions.
class LuaBase_cls {
public:
    LuaBase_cls() = default;
    ~LuaBase_cls();
    LuaBase_cls(const LuaBase_cls&) = delete;
    LuaBase_cls& operator=(const LuaBase_cls&) = delete;

    // Creates the main state when it is closed (registering the list, ended by a null name, as
    // table "C"; a null list leaves "C" empty), then runs the chunk (converted to UTF-8).
    // Compile and run errors are not reported: the message stays on the stack and the
    // functions the chunk should define are simply absent.
    void OpenLuaBase(const wxString& chunk, const luaL_Reg* list = nullptr);
    void OpenLuaBaseSubThread(const wxString& chunk, const luaL_Reg* list = nullptr);
    void CloseLuaBase();
    void CloseLuaBaseSubThread();
    void ClearLuaStack();
    void ClearLuaStackSubThread();

    lua_State* GetLuaState() const { return mpLuaState; }
    lua_State* GetLuaStateSubThread() const { return mpLuaStateSubThread; }

    static void SetVariable(lua_State* state, double value, const char* name);
    static void SetVariable(lua_State* state, int value, const char* name);

    // Posts the error text at the top of the stack followed directly by the tag to the main
    // window's log (from any thread; stderr without a main window); the stack keeps its values.
    static void CheckErrorMessage(lua_State* state, const wxString& tag);
    // The error text at the top of the stack (a non-text error object is described instead).
    static wxString GetErrorText(lua_State* state);

    // True when the word occurs in the text with no word character (A-Z, a-z, _ or non-ASCII)
    // directly before it; the character after it is not examined.
    static bool IsWordExist(const wxString& text, const wxString& word);

    // --- Sandbox and chunk helpers shared by the other Lua classes ---

    // A new state with only the safe libraries: base without dofile/loadfile (load takes text
    // chunks only), string, table, math and os.clock/time/date/difftime; plus the table "C"
    // filled from the list (at most count entries, stopping at a null name); with an upvalue,
    // every function gets it as its upvalue 1. Memory is capped, and an instruction-count hook
    // stops a run that outlasts the state's time limit with a Lua error (once the deadline has
    // passed inside a long library call, a watchdog thread makes the hook fire at the next
    // instruction). Null on failure.
    // States made with the same memory group share one memory cap (none given: a group of
    // its own). Finalizers ("__gc" in a metatable) are refused, and the string library's
    // pattern functions check the time limit while they match.
    static lua_State* NewSandboxState(const luaL_Reg* list, size_t count = static_cast<size_t>(-1),
                                      void* upvalue = nullptr, std::shared_ptr<LuaMemoryGroup_cls> group = nullptr);
    static std::shared_ptr<LuaMemoryGroup_cls> NewMemoryGroup();
    // The cap in bytes of one memory group (1 GiB unless changed).
    static void SetMemoryLimit(size_t bytes);
    static size_t GetMemoryLimit();
    // Ends every running and later script of every state with an error at its next check (the
    // program is quitting and must not wait for a worker stuck in a script); false undoes it.
    static void AbortAllScripts(bool abort = true);
    // Raises the script's time-limit error (a Lua error) when the running script of a sandboxed
    // state is over its limit; for C functions that may run long inside one call.
    static void CheckScriptLimit(lua_State* state);
    // Replaces string.find/match/gmatch/gsub of the state by the bounded matcher.
    static void InstallBoundedPatterns(lua_State* state);
    // Replaces table.sort/concat/insert/remove/maxn and string.rep/format/upper/lower/reverse
    // of the state by versions that check the time limit as they go (LuaBoundedLib.cpp).
    static void InstallBoundedLibrary(lua_State* state);
    // For load: the chunk argument (a text or a reader function, stack index 1) replaced by a
    // reader that hands the compiler slices and checks the time limit before each.
    static void ReplaceLoadChunkByReader(lua_State* state);
    // Starts a new time budget for the next run of a sandboxed state: the run must end within the
    // state's limit from now, whatever it calls. PCall and RunChunk do it; callers of lua_pcall
    // must call it first.
    static void ArmDeadline(lua_State* state);
    // lua_pcall with a fresh time budget and no message handler.
    static int PCall(lua_State* state, int nargs, int nresults);
    // The state's own limit in seconds (0: the default); the default of every state.
    static void SetTimeLimit(lua_State* state, double seconds);
    static void SetDefaultTimeLimit(double seconds);
    static double GetDefaultTimeLimit();
    // True when the state's last run was stopped by its time limit, the abort button or its
    // owner's stop flag (or the program's quit).
    static bool IsTimedOut(lua_State* state);
    // The owner's flag that stops the state's runs (another thread sets it); null: none.
    static void SetStopFlag(lua_State* state, const std::atomic<bool>* flag);
    // The abort button as a script running on the GUI thread sees it: its time hook asks, at
    // most every 50 ms, whether the button has been pressed since the last look (firstLook: the
    // run's first; presses made before a run are not its own) and then stops with an error. The
    // main object sets it; without it, or off the GUI thread, no script looks.
    static bool (*msfnGuiAbortPressed)(bool firstLook);
    // The same look for a GUI thread that waits for scripts running on workers.
    static bool LookForGuiAbort(bool firstLook);
    // A script's failure where the user looks: one box captioned with the script's place
    // ("Classification", "Analytics", ...) that names it and the cause (a Lua message), then
    // what the program did about it. From a worker or inside a paint the box waits for the GUI
    // thread and the paint's end.
    static void ReportOnScreen(const wxString& place, const wxString& cause, const wxString& consequence);
    // Closes a state made by NewSandboxState (null is allowed).
    static void CloseState(lua_State* state);
    // Compiles the bytes as a text chunk (binary chunks are refused) and runs it protected.
    // Returns LUA_OK, or the Lua error code with the message left on the stack. Without a chunk
    // name the text itself names the chunk in messages, as luaL_loadstring does.
    static int RunChunk(lua_State* state, const std::string& chunk, const char* chunkName = nullptr);
    // Chunk texts: UTF-8, or 7-bit ASCII with every other character turned into an underscore.
    static std::string ToUtf8Chunk(const wxString& text);
    static std::string ToAsciiChunk(const wxString& text);
    // A Lua string literal holding the text (quotes, backslashes and control bytes escaped).
    static wxString QuoteLuaString(const wxString& text);
    // A valid Lua name made from an id such as "Clip Min": every character other than ASCII
    // letters, digits and underscore becomes an underscore; a leading digit, an empty id or a
    // reserved word gets a leading underscore.
    static wxString MakeLuaIdentifier(const wxString& id);

    // The memory group of this holder's states (shared with the worker slots of a
    // LuaReadSnapData_cls).
    const std::shared_ptr<LuaMemoryGroup_cls>& GetMemoryGroup() const { return mpCMemoryGroup; }
    // Takes effect for states opened afterwards.
    void SetMemoryGroup(std::shared_ptr<LuaMemoryGroup_cls> group) { mpCMemoryGroup = std::move(group); }

protected:
    lua_State* mpLuaState = nullptr;           // main state; null when closed
    lua_State* mpLuaStateSubThread = nullptr;  // next-frame preparation state; null when closed
    std::shared_ptr<LuaMemoryGroup_cls> mpCMemoryGroup = NewMemoryGroup();

private:
    static void Open(lua_State*& state, const wxString& chunk, const luaL_Reg* list,
                     const std::shared_ptr<LuaMemoryGroup_cls>& group);
    static void Close(lua_State*& state);
};

// Frame and time values of one drawn snapshot, handed to per-particle script workers.
class LuaTimeVariables_cls {
public:
    // Stores the worker slot and the snapshot's frame, normalised time and data time.
    void SetParameters(int frame, double normalizedTime, double time, int slot);

    int mSlot = 0;
    int mFrame = 0;
    double mNt = 0.0;
    double mTime = 0.0;

    // Help text of the time variables shown by the expression editors; start-up fills it
    // through AppendVariablesText.
    static wxString msstrVariables;
    static void AppendVariablesText();
};
