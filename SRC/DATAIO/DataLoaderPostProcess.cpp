// The loader's Lua post-process: a user script run once on every block just read, on the
// reader thread, under GCMutexLuaPostProcess, in a sandboxed state of its own.
#include "DATAIO/DataLoader.h"
#include "DATAIO/WordConvert.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "DATAIO/DataFileIO.h"
#include "LUA/LuaBase.h"
#include <cmath>
#include <algorithm>
#include <lua.hpp>
#include <string>

namespace {

struct ScriptState {
    PDataBlock_cls* block;
    bool invalidID = false, invalidRadius = false, invalidValue1 = false;
};

ScriptState* State(lua_State* L)
{
    return static_cast<ScriptState*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The index argument, or -1 when it lies outside the block.
int64_t Index(lua_State* L, int arg, const PDataBlock_cls* b)
{
    const lua_Number v = luaL_optnumber(L, arg, -1);
    if (!(v >= 0) || b->ParticleNumber <= 0 || v >= static_cast<lua_Number>(b->ParticleNumber))
        return -1;
    return static_cast<int64_t>(v);
}

float Num(lua_State* L, int arg)
{
    return static_cast<float>(luaL_optnumber(L, arg, 0));
}

int EnableRadius(lua_State* L)
{
    PDataBlock_cls* b = State(L)->block;
    if (!b->Radius) {
        b->UseRadius = true;
        b->ReAllocate(std::max<int64_t>(0, b->ParticleNumber));
    }
    return 0;
}

int SetParticleNumber(lua_State* L)
{
    const lua_Number n = luaL_optnumber(L, 1, 0);
    // A count larger than memory can hold is refused rather than thrown at the reader.
    if (!(n >= 0) || n > 1e9)
        return 0;
    State(L)->block->ReAllocate(static_cast<int64_t>(n));
    return 0;
}

int SetTime(lua_State* L)
{
    State(L)->block->Owner->Time = static_cast<double>(luaL_optnumber(L, 1, 0));
    return 0;
}

int SetVec(lua_State* L, bool pos)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    float(*v)[3] = pos ? b->Pos : b->Vel;
    if (i >= 0 && v)
        for (int k = 0; k < 3; ++k)
            v[i][k] = Num(L, 2 + k);
    return 0;
}
int SetDataPosition(lua_State* L) { return SetVec(L, true); }
int SetDataVelocity(lua_State* L) { return SetVec(L, false); }

int SetDataType(lua_State* L)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    if (i >= 0 && b->Type)
        b->Type[i] = ClampParticleType(static_cast<long long>(luaL_optnumber(L, 2, 0)));
    return 0;
}

int SetDataRadius(lua_State* L)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    if (!b->Radius)
        State(L)->invalidRadius = true;
    else if (i >= 0)
        b->Radius[i] = Num(L, 2);
    return 0;
}

int SetDataValue1(lua_State* L)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    if (!b->Value1)
        State(L)->invalidValue1 = true;
    else if (i >= 0)
        b->Value1[i] = Num(L, 2);
    return 0;
}

int SetDataID(lua_State* L)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    if (!b->IDLong && !b->ID)
        State(L)->invalidID = true;
    else if (i >= 0 && b->IDLong)
        b->IDLong[i] = static_cast<int64_t>(luaL_optnumber(L, 2, 0));
    else if (i >= 0)
        b->ID[i] = static_cast<int32_t>(luaL_optnumber(L, 2, 0));
    return 0;
}

int SetDataColorRGBA(lua_State* L)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    if (i >= 0 && b->ColorRGBA)
        for (int k = 0; k < 4; ++k)
            b->ColorRGBA[i][k] = static_cast<uint8_t>(std::max(0.0, std::min(255.0, luaL_optnumber(L, 2 + k, 0))));
    return 0;
}

int GetVec(lua_State* L, bool pos)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    float(*v)[3] = pos ? b->Pos : b->Vel;
    if (i < 0)
        return 0;
    if (!v) {
        if (pos)
            return 0;
        for (int k = 0; k < 3; ++k)
            lua_pushnumber(L, 0);
        return 3;
    }
    for (int k = 0; k < 3; ++k)
        lua_pushnumber(L, v[i][k]);
    return 3;
}
int GetDataPosition(lua_State* L) { return GetVec(L, true); }
int GetDataVelocity(lua_State* L) { return GetVec(L, false); }

int GetDataType(lua_State* L)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    if (i < 0 || !b->Type) return 0;
    lua_pushnumber(L, b->Type[i]);
    return 1;
}

int GetFloatArray(lua_State* L, float* a)
{
    const int64_t i = Index(L, 1, State(L)->block);
    if (i < 0 || !a) return 0;
    lua_pushnumber(L, a[i]);
    return 1;
}
int GetDataRadius(lua_State* L) { return GetFloatArray(L, State(L)->block->Radius); }
int GetDataValue1(lua_State* L) { return GetFloatArray(L, State(L)->block->Value1); }

int GetDataID(lua_State* L)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    if (i < 0) return 0;
    if (b->IDLong) lua_pushnumber(L, static_cast<lua_Number>(b->IDLong[i]));
    else if (b->ID) lua_pushnumber(L, b->ID[i]);
    else return 0;
    return 1;
}

int GetDataColorRGBA(lua_State* L)
{
    PDataBlock_cls* b = State(L)->block;
    const int64_t i = Index(L, 1, b);
    if (i < 0 || !b->ColorRGBA) return 0;
    for (int k = 0; k < 4; ++k)
        lua_pushnumber(L, b->ColorRGBA[i][k]);
    return 4;
}

int GetObjectInfo(lua_State* L)
{
    const char* kind = luaL_optstring(L, 1, "");
    const char* what = luaL_optstring(L, 2, "");
    if (std::string(kind) != "particle")
        return 0;
    lua_remove(L, 1);
    lua_remove(L, 1);
    const std::string w(what);
    if (w == "position") return GetDataPosition(L);
    if (w == "velocity") return GetDataVelocity(L);
    if (w == "type") return GetDataType(L);
    if (w == "radius") return GetDataRadius(L);
    if (w == "value1") return GetDataValue1(L);
    if (w == "id") return GetDataID(L);
    return 0;
}

}  // namespace

void DataLoader_cls::DoPostProcess(PDataBlock_cls* block)
{
    if (mPostProcessMode == 0 || !block)
        return;
    std::lock_guard<std::mutex> lock(GCMutexLuaPostProcess);
    ScriptState state{block};
    static const luaL_Reg functions[] = {
        {"EnableRadius", EnableRadius},       {"SetParticleNumber", SetParticleNumber},
        {"SetTime", SetTime},                 {"SetDataPosition", SetDataPosition},
        {"SetDataVelocity", SetDataVelocity}, {"SetDataType", SetDataType},
        {"SetDataRadius", SetDataRadius},     {"SetDataValue1", SetDataValue1},
        {"SetDataID", SetDataID},             {"SetDataColorRGBA", SetDataColorRGBA},
        {"GetDataPosition", GetDataPosition}, {"GetDataVelocity", GetDataVelocity},
        {"GetDataType", GetDataType},         {"GetDataRadius", GetDataRadius},
        {"GetDataValue1", GetDataValue1},     {"GetDataID", GetDataID},
        {"GetDataColorRGBA", GetDataColorRGBA}, {"GetObjectInfo", GetObjectInfo},
        {nullptr, nullptr},
    };
    // The common sandbox: text chunks only, capped memory, a time limit; every function of "C"
    // reaches this block's state through its upvalue.
    lua_State* L = LuaBase_cls::NewSandboxState(functions, static_cast<size_t>(-1), &state);
    if (!L)
        return;
    // A post-process walks every particle of a block, so it gets more time than an expression.
    LuaBase_cls::SetTimeLimit(L, LuaBase_cls::GetDefaultTimeLimit() * 12);
    const wxString chunk = "function script(PNum, time, nt, frame)\n" + mPostProcessString + "\nend\n";
    // A script that failed once is not run on the following blocks: one message, not one per file.
    if (chunk == mstrFailedPostProcess) {
        LuaBase_cls::CloseState(L);
        return;
    }
    if (LuaBase_cls::RunChunk(L, LuaBase_cls::ToUtf8Chunk(chunk), "=script") != LUA_OK) {
        LuaBase_cls::CheckErrorMessage(L, "Data Script");
        mstrFailedPostProcess = chunk;
        LuaBase_cls::CloseState(L);
        return;
    }
    lua_settop(L, 0);
    const int index = block->Owner->Index;
    lua_getglobal(L, "script");
    lua_pushnumber(L, static_cast<lua_Number>(std::max<int64_t>(0, block->ParticleNumber)));
    lua_pushnumber(L, block->Owner->Time);
    lua_pushnumber(L, mNormalisedTimeOfIndex ? mNormalisedTimeOfIndex(index) : 0.0);
    lua_pushnumber(L, index);
    if (LuaBase_cls::PCall(L, 4, 0) != LUA_OK) {
        LuaBase_cls::CheckErrorMessage(L, "Data Script");
        mstrFailedPostProcess = chunk;
    }
    LuaBase_cls::CloseState(L);
    if (state.invalidID)
        DataPostLog("ID is not allocated, but lua script tried to set ID.");
    if (state.invalidRadius)
        DataPostLog("Radius is not allocated, but lua script tried to set Radius.");
    if (state.invalidValue1)
        DataPostLog("Value1 is not allocated, but lua script tried to set Value1.");
}
