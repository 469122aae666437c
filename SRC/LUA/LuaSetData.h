// The data-making script functions of the loader's post-process script: read and write the
// particles of the block just read, change its count and time, or fill it with a generator.
// Used by the data loader on reader threads, one block at a time under GCMutexLuaPostProcess.
#pragma once
#include "LUA/LuaBase.h"
#include "LUA/LuaOptimize.h"
#include <atomic>
#include <cstdint>
#include <vector>

class BlockRecords_cls;

// What the data-making functions ask of a block beyond its records: resizing, the memory budget,
// the built-in generators and its snapshot's time. The data model implements it
// (PDataBlock_cls::GetScriptEditor), and its blocks are the records handed here: the scripting
// bridge reads them through PDATA/ParticleRecords.h alone and links none of the model's code, so
// the two libraries depend one way only.
class LuaBlockEditor_cls {
public:
    virtual ~LuaBlockEditor_cls() = default;
    virtual bool FitsMemoryBudget(const BlockRecords_cls& block, int64_t n) const = 0;
    virtual long long MemoryBudgetBytes() const = 0;
    virtual void ReAllocate(BlockRecords_cls& block, int64_t n) const = 0;
    // Generator 1, 2 or 3 with its six parameters; true when it failed.
    virtual bool UserDefinedFunction(BlockRecords_cls& block, int which, int64_t n, const float* p) const = 0;
    // The block's velocities as readers see them (an interpolated linear block: its rates).
    virtual auto Velocities(const BlockRecords_cls& block) const -> float (*)[3] = 0;
    // Sets the time of the block's snapshot (nothing for a block without one).
    virtual void SetTime(BlockRecords_cls& block, double time) const = 0;
};

class LuaSetData_cls : public LuaBase_cls, public LuaOptimize_cls {
public:
    // ---- Class-wide links: set by SetDataBlockLink for the length of one script run.
    static std::atomic<BlockRecords_cls*> mspCDataBlockLink;
    static std::atomic<const LuaBlockEditor_cls*> mspCBlockEditor;
    // The block the functions work on (the loader's PDataBlock_cls itself) and what edits it
    // (null, null: none).
    static void SetDataBlockLink(BlockRecords_cls* block, const LuaBlockEditor_cls* editor);
    static std::atomic<bool> msbSetInvalidValue1;
    static std::atomic<bool> msbSetInvalidRadius;
    static std::atomic<bool> msbSetInvalidID;
    static std::atomic<bool> msbUserDefinedFunctionFail;

    static void AppendLibTable(std::vector<luaL_Reg>& list, const wxString& script);
    // Opens the main state with the functions the chunk names, then runs the chunk.
    void OpenLuaBase(const wxString& chunk);
    static void ClearLogData();
};
