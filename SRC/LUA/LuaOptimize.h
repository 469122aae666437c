// Per-worker Lua slot states for per-particle scripts: wraps a user body as the function
// "script" with only the argument groups it mentions and registers only the functions it names.
#pragma once
#include "LUA/LuaBase.h"
#include <atomic>
#include <vector>

class LuaOptimize_cls {
public:
    static constexpr int kSlotCount = 16;

    LuaOptimize_cls();
    ~LuaOptimize_cls();
    LuaOptimize_cls(const LuaOptimize_cls&) = delete;
    LuaOptimize_cls& operator=(const LuaOptimize_cls&) = delete;

    // Appends to args the header text of the argument groups the body mentions, in the order
    // x,y,z / vx,vy,vz / id / value1 / radius / type / index, and sets the skip flags.
    void CheckScriptArgument(const wxString& body, wxString& args);
    // One step of CheckScriptArgument: true when the body does not mention the group;
    // otherwise appends it (after ", " unless first) and clears first.
    static bool AppendArgItem(wxString& args, const wxString& group, const wxString& body, bool& first);
    // Number of values a call passes: 3 per used vector group, 1 per used scalar group.
    int GetArgNum() const;

    // Builds "function script(args)" + body + "end", makes a new sandboxed state in the slot
    // with the list (ended by a null pair) as table "C" and runs the chunk.
    // 0 on success, 1 when the chunk does not compile or fails (message left on the slot's
    // stack, nothing reported), 255 when no state could be made or the slot is out of range.
    int SetFunctionsAndOpen(const wxString& body, const wxString& args, int slot,
                            const std::vector<luaL_Reg>& list);
    void CloseLua(int slot);
    // The slots share one memory cap; a LuaReadSnapData_cls shares it with its own states.
    void SetSlotMemoryGroup(std::shared_ptr<LuaMemoryGroup_cls> group) { mpCSlotMemoryGroup = std::move(group); }
    lua_State* GetLuaSlot(int slot) const;

    // Appends {name, func} only when the name occurs in the script text (plain substring).
    static void AppendLibItem(std::vector<luaL_Reg>& list, const char* name, const wxString& script,
                              lua_CFunction func);
    // The chunk SetFunctionsAndOpen runs.
    static wxString BuildChunk(const wxString& body, const wxString& args);
    // Help text of the argument names shown by the expression editors.
    static wxString GetStrVariableList();

    bool IsSkipPosition() const { return mbSkipPosition.load(std::memory_order_acquire); }
    bool IsSkipVelocity() const { return mbSkipVelocity.load(std::memory_order_acquire); }
    bool IsSkipID() const { return mbSkipID.load(std::memory_order_acquire); }
    bool IsSkipValue1() const { return mbSkipValue1.load(std::memory_order_acquire); }
    bool IsSkipRadius() const { return mbSkipRadius.load(std::memory_order_acquire); }
    bool IsSkipType() const { return mbSkipType.load(std::memory_order_acquire); }
    bool IsSkipIndex() const { return mbSkipIndex.load(std::memory_order_acquire); }

protected:
    lua_State* mpLuaSlot[kSlotCount];
    std::shared_ptr<LuaMemoryGroup_cls> mpCSlotMemoryGroup = LuaBase_cls::NewMemoryGroup();
    // Shared by all slots; every worker of a run examines the same script, so they agree.
    std::atomic<bool> mbSkipPosition{false};
    std::atomic<bool> mbSkipVelocity{false};
    std::atomic<bool> mbSkipValue1{false};
    std::atomic<bool> mbSkipRadius{false};
    std::atomic<bool> mbSkipID{false};
    std::atomic<bool> mbSkipType{false};
    std::atomic<bool> mbSkipIndex{false};
};
