// Lua colour and alpha dependence: slot opening and the per-particle loop (see LuaDepend.h); the
// alpha expression's opening is with the attributes that hold it (GLAttribute.cpp).
#include "APPEARANCE/LuaDepend.h"
#include "APPEARANCE/ColorCurve.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaExpressionSlot.h"

void LuaDependBase_cls::Open(int slot, const wxString& body, bool mainLink)
{
    if (slot < 0 || slot >= LuaOptimize_cls::kSlotCount)
        return;
    OpenExpressionSlot(mCLuaOptimize, slot, body, mainLink, mstrOpenError[slot]);
}

void LuaColorDepend_cls::OpenLua(int slot, bool mainLink)
{
    Open(slot, mpCCurve ? mpCCurve->mCDependExpression.mStr : wxString("return value1"), mainLink);
}

namespace {
void Report(const DependArgs_cls& a, const wxString& text, const char* tag)
{
    if (a.errorReported && a.errorReported->exchange(true, std::memory_order_acq_rel))
        return;
    PostLuaLogText(text + tag);
}
}  // namespace

void LuaDependBase_cls::Calc(const DependArgs_cls& a, bool alphaExpression, const char* tag)
{
    const int slot = a.slot;
    lua_State* L = mCLuaOptimize.GetLuaSlot(slot);
    if (!L || !a.out || !a.positions)
        return;
    if (!mstrOpenError[slot].empty()) {
        Report(a, mstrOpenError[slot], tag);
        mCLuaOptimize.CloseLua(slot);
        return;
    }
    lua_settop(L, 0);
    LuaBase_cls::SetVariable(L, a.normalizedTime, "nt");
    LuaBase_cls::SetVariable(L, a.frame, "frame");
    LuaBase_cls::SetVariable(L, a.time, "time");
    if (alphaExpression)
        LuaBase_cls::SetVariable(L, static_cast<double>(a.alpha), "alpha");
    const ExpressionArguments_cls arguments(mCLuaOptimize);
    const int argc = mCLuaOptimize.GetArgNum();
    const int k = a.k < 1 ? 1 : a.k;
    lua_getglobal(L, "script");  // stays at index 1 for the whole loop
    int calls = 0;
    for (int i = a.start; i < a.end; i += k) {
        if (a.types && a.types[i] != a.selectedType)
            continue;
        // A fresh time budget every 1024 particles: an endless script stops, a long pass does not.
        if ((calls++ & 1023) == 0)
            LuaBase_cls::ArmDeadline(L);
        lua_pushvalue(L, 1);
        arguments.Push(L, i, a.positions, a.velocities, a.ids, a.longIds, a.value1, a.radii, a.types);
        if (lua_pcall(L, argc, 1, 0) != LUA_OK) {
            Report(a, LuaBase_cls::GetErrorText(L), tag);
            mCLuaOptimize.CloseLua(slot);
            return;
        }
        double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        if (alphaExpression)
            v = v > 1.0 ? 1.0 : (v > 0.0 ? v : 0.0);  // NaN gives 0
        a.out[i] = static_cast<float>(v);
    }
    lua_settop(L, 0);
}
