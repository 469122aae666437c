// The data-making script functions of the loader's post-process script: read and write the
// particles of the block just read, change its count and time, or fill it with a generator.
// Used by the data loader on reader threads, one block at a time under GCMutexLuaPostProcess.
#pragma once
#include "LUA/LuaBase.h"
#include "LUA/LuaOptimize.h"
#include <atomic>
#include <cstdint>
#include <vector>

class PDataBlock_cls;

class LuaSetData_cls : public LuaBase_cls, public LuaOptimize_cls {
public:
    static std::atomic<PDataBlock_cls*> mspCDataBlockLink;
    static std::atomic<bool> msbSetInvalidValue1;
    static std::atomic<bool> msbSetInvalidRadius;
    static std::atomic<bool> msbSetInvalidID;
    static std::atomic<bool> msbUserDefinedFunctionFail;

    static void AppendLibTable(std::vector<luaL_Reg>& list, const wxString& script);
    // Opens the main state with the functions the chunk names, then runs the chunk.
    void OpenLuaBase(const wxString& chunk);
    static void ClearLogData();
};
