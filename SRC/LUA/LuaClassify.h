// The classification script: evaluates the draw options' "ClassifyExpression=" per particle in
// the Lua slot of each worker and stores one class byte (0..3) per particle. The draw options'
// classification workers call OpenLua, CalcDepend and CloseLua with their own slot.
#pragma once
#include "LUA/LuaOptimize.h"
#include <cstdint>

class LuaClassify_cls {
public:
    static constexpr const char* kErrorTag = "Classify::";

    // Opens the slot with the expression as the body of "script" (the arguments it mentions,
    // "GetTableValue" and the read-only functions it names: the main set when mainThread is
    // true, else the sub-thread set). An empty expression opens nothing.
    void OpenLua(int slot, bool mainThread, const wxString& expression);
    // Classifies i = begin, begin + stride, ... < end into classes[i]; the arrays after
    // positions may be null (their substitutes are used). Stops at the first Lua error.
    void CalcDepend(int slot, int begin, int end, int stride, int frame, double nt, double time,
                    uint8_t* classes, float (*positions)[3], float (*velocities)[3], int32_t* ids,
                    float* value1, float* radius, uint8_t* types);
    // Calls the pushed function with argCount arguments; stores the class of particle index.
    bool ProcPCall(lua_State* L, int argCount, int index, uint8_t* classes);
    void CloseLua(int slot) { mCLuaOptimize.CloseLua(slot); }
    LuaOptimize_cls& GetLuaOptimize() { return mCLuaOptimize; }

private:
    LuaOptimize_cls mCLuaOptimize;
};
