// The Lua state of one snapshot-modifier worker and the modifier's script functions, which read
// and change positions, radii, value1, colours and types of the drawn snapshot. Sixteen of these
// belong to SnapDataModifier_cls, one per worker thread.
#pragma once
#include "LUA/LuaBase.h"
#include <atomic>

class SnapRecords_cls;

class LuaModifySnap_cls {
public:
    explicit LuaModifySnap_cls(int slot) : mSlot(slot) {}
    LuaModifySnap_cls(const LuaModifySnap_cls&) = delete;
    LuaModifySnap_cls& operator=(const LuaModifySnap_cls&) = delete;

    // ---- Class-wide link: set by the snapshot modifier for the length of one run.
    // The snapshot the functions work on (the drawn SnapData_cls, seen as its records).
    static std::atomic<SnapRecords_cls*> mspCSnapDataLink;
    static const luaL_Reg CLibTable[];
    static std::atomic<bool> msbSetInvalidValue1;
    // Tag that follows the Lua message in the log.
    static const char* const kErrorTag;

    void OpenLuaBase(const wxString& chunk) { mCLuaBase.OpenLuaBase(chunk, CLibTable); }
    void CloseLuaBase() { mCLuaBase.CloseLuaBase(); }
    // "PNum", "time", "nt" and "frame" from the linked snapshot.
    void SetGlobalVariables();
    // Sets the global "i" and calls script(i); false (after reporting) on a Lua error.
    bool CallLua(int index);
    static void ClearLogData() { msbSetInvalidValue1.store(false, std::memory_order_relaxed); }
    // One broken body gives one log line per run, whichever worker meets it first; the modifier
    // clears this before it starts its workers.
    static std::atomic<bool> msbErrorReported;
    // Reports the error text at the top of the stack unless this run has reported one already.
    static void ReportOnce(lua_State* L);

    lua_State* GetLuaState() const { return mCLuaBase.GetLuaState(); }
    // The workers of one modifier share one memory cap.
    void SetMemoryGroup(std::shared_ptr<LuaMemoryGroup_cls> group) { mCLuaBase.SetMemoryGroup(std::move(group)); }
    int GetSlot() const { return mSlot; }

private:
    LuaBase_cls mCLuaBase;
    int mSlot;
};
