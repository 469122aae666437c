// The snapshot-modifier functions (setters act on the particle named by the global "i"; getters
// take the index as argument) and the per-worker calls.
#include "LUA/LuaModifySnap.h"
#include "LUA/LuaScriptArgs.h"
#include "PDATA/ParticleRecords.h"
#include <cstring>

// Gives modifier scripts read and write access to the particle arrays of the linked snapshot, and
// runs the script once per particle index. A worker's state has to be open before
// SetGlobalVariables, then CallLua sets the global "i" that the setters look up through
// CurrentParticle. The link and the two flags are shared by the workers, while each Lua state
// belongs to one object. Script functions report back through the stack, the arrays or a flag, and
// only the first script error reaches the log.
std::atomic<SnapRecords_cls*> LuaModifySnap_cls::mspCSnapDataLink{nullptr};
std::atomic<bool> LuaModifySnap_cls::msbSetInvalidValue1{false};
std::atomic<bool> LuaModifySnap_cls::msbErrorReported{false};
const char* const LuaModifySnap_cls::kErrorTag = "SnapModifier::";

namespace {

// Workers write their own particles while any script may read any particle: every access to
// the snapshot's arrays is a relaxed atomic one (a plain move on common hardware), so a read
// of a particle another worker is changing gives its old or its new value, never a torn one.
template <typename T>
T Load(const T* p)
{
    return __atomic_load_n(p, __ATOMIC_RELAXED);
}
template <typename T>
void Store(T* p, T v)
{
    __atomic_store_n(p, v, __ATOMIC_RELAXED);
}
// The atomic builtin takes integers and pointers, not floats, so the bits travel as a uint32_t and
// memcpy turns them back into a float. Overload resolution prefers this plain function to the
// template.
float Load(const float* p)
{
    uint32_t bits = __atomic_load_n(reinterpret_cast<const uint32_t*>(p), __ATOMIC_RELAXED);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
void Store(float* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof v);
    __atomic_store_n(reinterpret_cast<uint32_t*>(p), bits, __ATOMIC_RELAXED);
}

// A script function that touches particles calls this once and keeps the pointer, so its count
// check and its array accesses refer to the same snapshot.
SnapRecords_cls* Snap()
{
    return LuaModifySnap_cls::mspCSnapDataLink.load(std::memory_order_acquire);
}

// A missing snapshot and an empty one both give 0, which leaves no valid index.
int64_t Count(const SnapRecords_cls* s)
{
    return s && s->particleNum > 0 ? s->particleNum : 0;
}

// The particle of a setter: the global "i", checked against the snapshot.
int64_t CurrentParticle(lua_State* L, const SnapRecords_cls* s, const char* function)
{
    // The script can overwrite this global, so its value is checked at every setter call and not
    // just when CallLua sets it. The setters use the snapshot pointer straight afterwards and
    // depend on CheckIndex not returning when the count is 0.
    lua_getglobal(L, "i");
    const int64_t i = LuaArgs::CheckIndex(L, -1, Count(s), function);
    lua_pop(L, 1);
    return i;
}

int SetDataType(lua_State* L)
{
    SnapRecords_cls* s = Snap();
    const uint8_t t = LuaArgs::CheckType(L, 1, "SetDataType");
    const int64_t i = CurrentParticle(L, s, "SetDataType");
    lua_settop(L, 0);
    // The write goes to ownType while GetDataType reads type, so a script sees its own change only
    // where both point to the same array.
    if (s->ownType)
        Store(&s->ownType[i], t);
    return 0;
}

int SetDataRadius(lua_State* L)
{
    SnapRecords_cls* s = Snap();
    const float v = static_cast<float>(LuaArgs::CheckValue(L, 1, "SetDataRadius"));
    const int64_t i = CurrentParticle(L, s, "SetDataRadius");
    lua_settop(L, 0);
    if (s->radius)
        Store(&s->radius[i], v);
    return 0;
}

int SetDataValue1(lua_State* L)
{
    SnapRecords_cls* s = Snap();
    const float v = static_cast<float>(LuaArgs::CheckValue(L, 1, "SetDataValue1"));
    const int64_t i = CurrentParticle(L, s, "SetDataValue1");
    lua_settop(L, 0);
    // Without a value1 array the value is dropped and the shared flag records that. The flag stays
    // set until ClearLogData.
    if (s->value1)
        Store(&s->value1[i], v);
    else
        LuaModifySnap_cls::msbSetInvalidValue1.store(true, std::memory_order_relaxed);
    return 0;
}

int SetDataColorRGBA(lua_State* L)
{
    SnapRecords_cls* s = Snap();
    uint16_t c[4];
    // Colours are stored as 16-bit numbers with 4096 standing for 1.0, so 0.5 becomes 2048. The
    // four channels are checked before the first store, so an error in one cannot leave a
    // half-written colour.
    for (int k = 0; k < 4; ++k)
        c[k] = static_cast<uint16_t>(LuaArgs::KeepBits(LuaArgs::CheckValue(L, 1 + k, "SetDataColorRGBA") * 4096.0, 0xFFFF));
    const int64_t i = CurrentParticle(L, s, "SetDataColorRGBA");
    lua_settop(L, 0);
    if (s->color)
        for (int k = 0; k < 4; ++k)
            Store(&s->color[i][k], c[k]);
    return 0;
}

int SetDataPosition(lua_State* L)
{
    SnapRecords_cls* s = Snap();
    float v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = static_cast<float>(LuaArgs::CheckValue(L, 1 + k, "SetDataPosition"));
    const int64_t i = CurrentParticle(L, s, "SetDataPosition");
    lua_settop(L, 0);
    if (s->position)
        for (int k = 0; k < 3; ++k)
            Store(&s->position[i][k], v[k]);
    return 0;
}

int GetObjectInfo(lua_State* L)
{
    // A call gives the script no values. The entry still has to exist in the table, or scripts
    // that call it would fail on a nil function.
    lua_settop(L, 0);
    return 0;
}

// Particle of a getter, or null with nothing to push.
SnapRecords_cls* GetterSnap(lua_State* L, int64_t& i)
{
    SnapRecords_cls* s = Snap();
    // The index is read before the stack is cleared, since clearing removes it. The caller may use
    // i only when the result is not null.
    const bool ok = s && LuaArgs::GetIndex(L, 1, Count(s), i);
    lua_settop(L, 0);
    return ok ? s : nullptr;
}

int GetDataPosition(lua_State* L)
{
    int64_t i = 0;
    SnapRecords_cls* s = GetterSnap(L, i);
    // A missing position array gives no values at all, unlike the scalar getters, which return 0
    // for a missing array.
    if (!s || !s->position)
        return 0;
    for (int k = 0; k < 3; ++k)
        lua_pushnumber(L, Load(&s->position[i][k]));
    return 3;
}

int GetDataType(lua_State* L)
{
    int64_t i = 0;
    SnapRecords_cls* s = GetterSnap(L, i);
    if (!s)
        return 0;
    lua_pushnumber(L, s->type ? Load(&s->type[i]) : 0);
    return 1;
}

int GetDataRadius(lua_State* L)
{
    int64_t i = 0;
    SnapRecords_cls* s = GetterSnap(L, i);
    if (!s)
        return 0;
    lua_pushnumber(L, s->radius ? Load(&s->radius[i]) : 0.0f);
    return 1;
}

int GetDataValue1(lua_State* L)
{
    int64_t i = 0;
    SnapRecords_cls* s = GetterSnap(L, i);
    if (!s)
        return 0;
    lua_pushnumber(L, s->value1 ? Load(&s->value1[i]) : 0.0f);
    return 1;
}

int GetDataColorRGBA(lua_State* L)
{
    int64_t i = 0;
    SnapRecords_cls* s = GetterSnap(L, i);
    if (!s)
        return 0;
    // The 16-bit colours win over the 8-bit ones: 2048 / 4096 gives 0.5, and 255 / 255 gives 1.0.
    // SetDataColorRGBA writes only the 16-bit array.
    for (int k = 0; k < 4; ++k)
        lua_pushnumber(L, s->color    ? static_cast<float>(Load(&s->color[i][k])) / 4096.0f
                          : s->color8 ? static_cast<float>(Load(&s->color8[i][k])) / 255.0f
                                      : 0.0f);
    return 4;
}
}  // namespace

// OpenLuaBase receives this table without a length, so the null pair has to stay last.
const luaL_Reg LuaModifySnap_cls::CLibTable[] = {
    {"SetDataType", SetDataType},
    {"SetDataRadius", SetDataRadius},
    {"SetDataValue1", SetDataValue1},
    {"SetDataColorRGBA", SetDataColorRGBA},
    {"SetDataPosition", SetDataPosition},
    {"GetObjectInfo", GetObjectInfo},
    {"GetDataPosition", GetDataPosition},
    {"GetDataType", GetDataType},
    {"GetDataRadius", GetDataRadius},
    {"GetDataValue1", GetDataValue1},
    {"GetDataColorRGBA", GetDataColorRGBA},
    {nullptr, nullptr},
};

void LuaModifySnap_cls::SetGlobalVariables()
{
    lua_State* L = mCLuaBase.GetLuaState();
    const SnapRecords_cls* s = Snap();
    // With no open state or no linked snapshot the globals are silently left unset.
    if (!L || !s)
        return;
    LuaBase_cls::SetVariable(L, static_cast<int>(Count(s)), "PNum");
    LuaBase_cls::SetVariable(L, s->time, "time");
    LuaBase_cls::SetVariable(L, s->normalizedTime, "nt");
    LuaBase_cls::SetVariable(L, static_cast<int>(s->frame), "frame");
}

bool LuaModifySnap_cls::CallLua(int index)
{
    lua_State* L = mCLuaBase.GetLuaState();
    if (!L)
        return false;
    lua_settop(L, 0);
    // The setters find their particle through this global, while the script body gets the same
    // index as its argument. It must be set before the call.
    LuaBase_cls::SetVariable(L, index, "i");
    lua_getglobal(L, "script");
    lua_pushnumber(L, index);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        // lua_pcall leaves the message on top of the stack, so it is reported before the stack is
        // cleared.
        ReportOnce(L);
        lua_settop(L, 0);
        return false;
    }
    return true;
}

// The exchange sets the flag and returns its old value in one step, so just one worker sees false.
// A separate test and store could let two workers report.
void LuaModifySnap_cls::ReportOnce(lua_State* L)
{
    // The report is queued to the main window's log, so workers may make it.
    if (!msbErrorReported.exchange(true, std::memory_order_acq_rel))
        LuaBase_cls::CheckErrorMessage(L, kErrorTag);
}
