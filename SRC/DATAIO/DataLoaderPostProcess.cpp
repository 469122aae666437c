// The loader's Lua post-process: a user script run once on every block just read, on the
// reader thread, under GCMutexLuaPostProcess, with the data-making script functions.
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataFileIO.h"
#include "LUA/LuaSetData.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include <algorithm>
#include <atomic>

namespace {
const char* const kTag = "Data Script";

// The abort button reaches the reader's script through these: the GUI thread sets the stop only
// while a run is under way, and each run starts with it clear, so a press between two files
// stops neither.
std::atomic<bool> gPostProcessRunning{false};
std::atomic<bool> gPostProcessStop{false};

// Once per script text (the callers see to it): the box the user reads, besides the log line.
void ShowFailure(lua_State* L)
{
    LuaBase_cls::ReportOnScreen(kTag, LuaBase_cls::GetErrorText(L),
                                "The particles keep what the script did before it ended; it is not run on further "
                                "files until its text changes.");
}
}  // namespace

DataLoader_cls::PostProcessSettings DataLoader_cls::GetPostProcessSettings(int index) const
{
    PostProcessSettings s;
    s.mode = mPostProcessMode;
    s.script = mPostProcessString;
    s.nt = mNormalisedTimeOfIndex ? mNormalisedTimeOfIndex(index) : 0.0;
    return s;
}

void DataLoader_cls::StopRunningPostProcess()
{
    if (gPostProcessRunning.load(std::memory_order_acquire))
        gPostProcessStop.store(true, std::memory_order_release);
}

void DataLoader_cls::DoPostProcess(PDataBlock_cls* block)
{
    if (block)
        DoPostProcess(block, GetPostProcessSettings(block->Owner->Index));
}

void DataLoader_cls::DoPostProcess(PDataBlock_cls* block, const PostProcessSettings& settings)
{
    if (settings.mode == 0 || !block)
        return;
    std::lock_guard<std::mutex> lock(GCMutexLuaPostProcess);
    const wxString chunk = "function script(PNum, time, nt, frame)\n" + settings.script + "\nend\n";
    // A script that failed once is not run on the following blocks: one message, not one per file.
    if (chunk == mstrFailedPostProcess)
        return;
    LuaSetData_cls lua;
    LuaSetData_cls::SetDataBlockLink(block, &PDataBlock_cls::GetScriptEditor());
    lua.OpenLuaBase(chunk);
    lua_State* L = lua.GetLuaState();
    if (!L) {
        LuaSetData_cls::SetDataBlockLink(nullptr, nullptr);
        return;
    }
    // The chunk only defines the function: anything on the stack is its compile error.
    if (lua_gettop(L) > 0) {
        LuaBase_cls::CheckErrorMessage(L, kTag);
        ShowFailure(L);
        mstrFailedPostProcess = chunk;
        LuaSetData_cls::SetDataBlockLink(nullptr, nullptr);
        return;
    }
    // A post-process walks every particle of a block, so it gets more time than an expression.
    LuaBase_cls::SetTimeLimit(L, LuaBase_cls::GetDefaultTimeLimit() * 12);
    LuaSetData_cls::ClearLogData();
    const int index = block->Owner ? block->Owner->Index : 0;
    lua_getglobal(L, "script");
    lua_pushnumber(L, static_cast<lua_Number>(std::max<int64_t>(0, block->ParticleNumber)));
    lua_pushnumber(L, block->Owner ? block->Owner->Time : 0.0);
    lua_pushnumber(L, settings.nt);
    lua_pushnumber(L, index);
    gPostProcessStop.store(false, std::memory_order_release);
    gPostProcessRunning.store(true, std::memory_order_release);
    LuaBase_cls::SetStopFlag(L, &gPostProcessStop);
    const int rc = LuaBase_cls::PCall(L, 4, 0);
    gPostProcessRunning.store(false, std::memory_order_release);
    LuaBase_cls::SetStopFlag(L, nullptr);
    if (rc != LUA_OK) {
        LuaBase_cls::CheckErrorMessage(L, kTag);
        ShowFailure(L);
        mstrFailedPostProcess = chunk;
    }
    lua.CloseLuaBase();
    LuaSetData_cls::SetDataBlockLink(nullptr, nullptr);
    if (LuaSetData_cls::msbSetInvalidID.load(std::memory_order_relaxed))
        DataPostLog("ID is not allocated, but lua script tried to set ID.");
    if (LuaSetData_cls::msbSetInvalidRadius.load(std::memory_order_relaxed))
        DataPostLog("Radius is not allocated, but lua script tried to set Radius.");
    if (LuaSetData_cls::msbSetInvalidValue1.load(std::memory_order_relaxed))
        DataPostLog("Value1 is not allocated, but lua script tried to set Value1.");
}
