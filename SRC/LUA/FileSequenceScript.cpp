// The naming-script step of FileSequence_cls: a Lua function body that turns an index into a file
// number. The sequences live below the Lua bridge, so the bridge hands them this runner.
#include "LUA/FileSequenceScript.h"
#include "BASE/FileSequence.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaTable.h"
#include <cmath>
#include <mutex>

namespace {
// One open expands its pattern in several sequences (the check of the first file, the series
// itself), each with a compiled script of its own: a text stopped by its limit or the abort
// button is remembered here, so that it holds the window once, not once per sequence, until it
// is set anew. The box is shown once per text.
std::mutex gReportMutex;
wxString gstrStoppedScript;
wxString gstrShownScript;

bool IsStoppedScript(const wxString& script)
{
    std::lock_guard<std::mutex> lock(gReportMutex);
    return !gstrStoppedScript.empty() && gstrStoppedScript == script;
}

// Once per script setting (the failure marks it): the log line; and once per script text, for
// every sequence that runs it, the box the user reads.
void ReportFailure(lua_State* L, const wxString& script)
{
    LuaBase_cls::CheckErrorMessage(L, "FileSequence");
    const bool stopped = LuaBase_cls::IsTimedOut(L);
    {
        std::lock_guard<std::mutex> lock(gReportMutex);
        if (stopped)
            gstrStoppedScript = script;
        if (gstrShownScript == script)
            return;
        gstrShownScript = script;
    }
    LuaBase_cls::ReportOnScreen("Sequence Script", LuaBase_cls::GetErrorText(L),
                                stopped ? "The files are numbered as with the regular sequence; the script runs again "
                                          "once it is set anew."
                                        : "The files are numbered as with the regular sequence.");
}

// The compiled script of one sequence setting: compiled at its first use, and once it has failed
// (compile, run, time limit or an unusable number) it is reported that once and not run again
// until the sequence is set anew. Copies of a sequence share it, so the mutex keeps the state to
// one caller at a time.
class LuaNamingScript_cls : public FileSequenceScriptCache_cls {
public:
    long long Run(const wxString& script, int index, long long number) override;
    bool Failed(const wxString& script) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mbCompiled && mstrScript == script && mbFailed;
    }

private:
    std::mutex mMutex;
    wxString mstrScript;
    LuaBase_cls mCLua;
    bool mbCompiled = false;
    bool mbFailed = false;
};

long long LuaNamingScript_cls::Run(const wxString& script, int index, long long number)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mbCompiled || mstrScript != script) {
        mCLua.CloseLuaBase();
        mstrScript = script;
        mbCompiled = true;
        mbFailed = IsStoppedScript(script);
        if (mbFailed)
            return number;
        // The user number tables are the one program function a naming script may call.
        std::vector<luaL_Reg> functions;
        LuaTable_cls::AppendLibTable(functions, script);
        functions.push_back({nullptr, nullptr});
        mCLua.OpenLuaBase("function script(index)\n" + script + "\nend\n", functions.data());
        lua_State* L = mCLua.GetLuaState();
        // The chunk only defines the function, so anything on the stack is its compile or run
        // error: report that one rather than the call of a missing function that would follow.
        if (!L || lua_gettop(L) > 0) {
            if (L)
                ReportFailure(L, script);
            mbFailed = true;
        }
    }
    if (mbFailed)
        return number;
    lua_State* L = mCLua.GetLuaState();
    lua_settop(L, 0);
    lua_getglobal(L, "script");
    lua_pushnumber(L, index);
    if (LuaBase_cls::PCall(L, 1, 1) != LUA_OK) {
        ReportFailure(L, script);
        mbFailed = true;
        return number;
    }
    const double value = lua_tonumberx(L, -1, nullptr);  // a non-number reads as 0
    lua_pop(L, 1);
    // NaN, infinities and values beyond a file number's range would make the conversion undefined.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18) {
        lua_pushfstring(L, "naming script result %f is not a usable file number ", value);
        ReportFailure(L, script);
        mbFailed = true;
        return number;
    }
    return static_cast<long long>(std::trunc(value));
}
}  // namespace

void ForgetStoppedSequenceScript()
{
    std::lock_guard<std::mutex> lock(gReportMutex);
    gstrStoppedScript.clear();
    gstrShownScript.clear();
}

void RegisterFileSequenceScript()
{
    FileSequence_cls::SetNewScriptCache(
        []() -> std::shared_ptr<FileSequenceScriptCache_cls> { return std::make_shared<LuaNamingScript_cls>(); });
}
