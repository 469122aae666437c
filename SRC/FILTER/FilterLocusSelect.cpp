// The Locus filter's particle selection on the worker pool: the region test and the selection
// expression over slices of the block, split and awaited by FilterLocus_cls (FilterLocus.cpp).
#include "FILTER/FilterLocusSelect.h"
#include "BASE/ThreadCommon.h"
#include "FILTER/FilterTypes.h"
#include "LUA/LuaTable.h"
#include "PDATA/PDataBlock.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace {
const char* const kLocusArguments = "flag, x, y, z, type, index, id, value1, radius";
const char* const kLocusTag = "Locus Expression::";
}  // namespace

// ---- LuaLocusExpression_cls ----

void LuaLocusExpression_cls::SetExpression(const wxString& text)
{
    mStrExpression = text;
    mbReported.store(false, std::memory_order_relaxed);
}

void LuaLocusExpression_cls::Report(lua_State* L)
{
    // One broken script, one message: the first worker to meet the error says it.
    if (!mbReported.exchange(true, std::memory_order_acq_rel))
        LuaBase_cls::CheckErrorMessage(L, kLocusTag);
}

bool LuaLocusExpression_cls::OpenLua(int slot)
{
    std::vector<luaL_Reg> list;
    LuaTable_cls::AppendLibTable(list, mStrExpression);
    list.push_back({nullptr, nullptr});
    const int result = SetFunctionsAndOpen(mStrExpression, kLocusArguments, slot, list);
    if (result == 0)
        return true;
    if (result == 1)
        Report(GetLuaSlot(slot));  // the compile message is on the slot's stack
    CloseLua(slot);
    return false;
}

bool LuaLocusExpression_cls::ProcPCall(lua_State* L, int index, unsigned char* flags)
{
    if (lua_pcall(L, 9, 1, 0) != LUA_OK) {
        Report(L);
        lua_settop(L, 0);
        return false;
    }
    // A boolean answer counts as it reads (true is 1, so "return x > 0" chooses); a number by
    // its integer part; anything else does not choose.
    if (lua_isboolean(L, -1))
        flags[index] = lua_toboolean(L, -1) ? 1 : 0;
    else
        flags[index] = lua_isnumber(L, -1) && static_cast<long long>(lua_tonumber(L, -1)) != 0 ? 1 : 0;
    lua_pop(L, 1);
    return true;
}

void LuaLocusExpression_cls::CalcDepend(int slot, int first, int end, unsigned char* flags, const float (*pos)[3],
                                        const unsigned char* type, const int32_t* id, const float* value1,
                                        const float* radius)
{
    lua_State* L = GetLuaSlot(slot);
    if (!L)
        return;
    for (int i = first; i < end; ++i) {
        // A fresh time budget every 1024 particles: an endless script stops, a long build does not.
        if (((i - first) & 1023) == 0)
            LuaBase_cls::ArmDeadline(L);
        lua_getglobal(L, "script");
        lua_pushnumber(L, flags[i]);
        for (int k = 0; k < 3; ++k)
            lua_pushnumber(L, pos[i][k]);
        lua_pushnumber(L, type ? type[i] : 0);
        lua_pushnumber(L, i);
        lua_pushnumber(L, id ? id[i] : i);
        lua_pushnumber(L, value1 ? value1[i] : 0.0f);
        lua_pushnumber(L, radius ? radius[i] : 1.0f);
        if (!ProcPCall(L, i, flags))
            break;
    }
    CloseLua(slot);
}

// ---- ThreadLocusRegionCheck_cls ----

void ThreadLocusRegionCheck_cls::SetParameters(std::atomic<bool>* finish, unsigned char* flags, const float (*pos)[3],
                                               const float* matrix, int first, int end)
{
    mpbFinish = finish;
    mpFlags = flags;
    mpPos = pos;
    mpMatrix = matrix;
    miFirst = first;
    miEnd = end;
}

void ThreadLocusRegionCheck_cls::Run()
{
    const float* m = mpMatrix;
    // Without turning terms the diagonal gives exactly what the whole matrix gives.
    if (m[1] == 0 && m[2] == 0 && m[4] == 0 && m[6] == 0 && m[8] == 0 && m[9] == 0)
        CheckRotationOff();
    else
        CheckRotationOn();
    if (mpbFinish)
        mpbFinish->store(true, std::memory_order_release);
}

void ThreadLocusRegionCheck_cls::CheckRotationOff()
{
    const float* m = mpMatrix;
    for (int i = miFirst; i < miEnd; ++i) {
        const float* p = mpPos[i];
        const float x = m[0] * p[0] + m[12];
        const float y = m[5] * p[1] + m[13];
        const float z = m[10] * p[2] + m[14];
        mpFlags[i] = x > -0.5f && x < 0.5f && y > -0.5f && y < 0.5f && z > -0.5f && z < 0.5f;
    }
}

void ThreadLocusRegionCheck_cls::CheckRotationOn()
{
    // The whole inverse matrix: a turned box selects what lies inside it as drawn.
    const float* m = mpMatrix;
    for (int i = miFirst; i < miEnd; ++i) {
        const float* p = mpPos[i];
        const float x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
        const float y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
        const float z = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
        mpFlags[i] = x > -0.5f && x < 0.5f && y > -0.5f && y < 0.5f && z > -0.5f && z < 0.5f;
    }
}

// ---- ThreadLocusExpression_cls ----

void ThreadLocusExpression_cls::SetParameters(std::atomic<bool>* finish, unsigned char* flags,
                                              LuaLocusExpression_cls* lua, int thread, const float (*pos)[3],
                                              const unsigned char* type, const int32_t* id, const float* value1,
                                              const float* radius, int first, int end)
{
    mpbFinish = finish;
    mpFlags = flags;
    mpCLua = lua;
    miThread = thread;
    mpPos = pos;
    mpType = type;
    mpID = id;
    mpValue1 = value1;
    mpRadius = radius;
    miFirst = first;
    miEnd = end;
}

void ThreadLocusExpression_cls::Run()
{
    if (miEnd > miFirst && mpCLua->OpenLua(miThread))
        mpCLua->CalcDepend(miThread, miFirst, miEnd, mpFlags, mpPos, mpType, mpID, mpValue1, mpRadius);
    mpCLua->CloseLua(miThread);
    if (mpbFinish)
        mpbFinish->store(true, std::memory_order_release);
}

// ---- the split over the pool (FilterLocus_cls) ----

namespace {
// Runs task(i, first, end) for each slice of n items: slices 1 .. c-1 on pool threads, slice 0
// here, then waits for every finish flag.
template <class Task>
void RunSlices(int n, Task task)
{
    int count = 0;
    std::atomic<bool>* finish = ThreadCommon_cls::GetNewPCbFinishList(count, n);
    count = std::max(1, std::min(count, LuaOptimize_cls::kSlotCount));
    auto slice = [finish, count, n, task](int i) {
        int first = 0, end = n;
        ThreadCommon_cls::GetIniAndFin(first, end, i, count, n);
        task(i, first, end, &finish[i]);
    };
    for (int i = 1; i < count; ++i)
        ThreadCommon_cls::StartDetached([slice, i] { slice(i); });
    slice(0);
    ThreadCommon_cls::WaitThreadsAndDeleteFlag(finish, count, 3);
}
}  // namespace

void FilterLocus_cls::CheckRegion(PDataBlock_cls* block, int n, const float* matrix, unsigned char* flags)
{
    const float (*pos)[3] = block->Pos;
    RunSlices(n, [flags, pos, matrix](int, int first, int end, std::atomic<bool>* finish) {
        ThreadLocusRegionCheck_cls check;
        check.SetParameters(finish, flags, pos, matrix, first, end);
        check.Run();
    });
}

void FilterLocus_cls::MakeIndexListExpression(PDataBlock_cls* block, unsigned char* flags)
{
    const int n = BlockCount(block);
    if (n == 0)
        return;
    if (!mpCLuaExpression)
        mpCLuaExpression = std::make_unique<LuaLocusExpression_cls>(this);
    LuaLocusExpression_cls* lua = mpCLuaExpression.get();
    lua->SetExpression(GetPCData()->mCLocusExpression.mStr);
    const float (*pos)[3] = block->Pos;
    const unsigned char* type = block->Type;
    const int32_t* id = block->ID;
    const float* value1 = block->Value1;
    const float* radius = block->Radius;
    RunSlices(n, [=](int i, int first, int end, std::atomic<bool>* finish) {
        ThreadLocusExpression_cls worker;
        worker.SetParameters(finish, flags, lua, i, pos, type, id, value1, radius, first, end);
        worker.Run();
    });
}
