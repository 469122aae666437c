// The data-making script functions over the linked particle block.
#include "LUA/LuaSetData.h"
#include "LUA/LuaScriptArgs.h"
#include "LUA/LuaTable.h"
#include "BASE/AsciiReader.h"
#include "PDATA/ParticleRecords.h"
#include <cstring>
#include <limits>
#include <new>

// Lets a Lua script build particle data in place: it resizes the linked block, writes and reads
// its arrays and runs user-defined functions on it. Setters check their arguments, empty the stack
// and then write; getters share a template that finds the particle and calls a Push function.
// Resizing, budget checks and the time go through the linked editor, so both links must be set
// before a script can change anything. Bad setter arguments raise Lua errors, while writing a
// radius, value or ID that the block does not hold raises a flag that stays up until ClearLogData.
std::atomic<BlockRecords_cls*> LuaSetData_cls::mspCDataBlockLink{nullptr};
// The setters only raise the three invalid flags, so a single refused write among thousands still
// shows after the script. The fail flag differs: CallUserDefinedFunction overwrites it with its
// latest outcome.
std::atomic<bool> LuaSetData_cls::msbSetInvalidValue1{false};
std::atomic<bool> LuaSetData_cls::msbSetInvalidRadius{false};
std::atomic<bool> LuaSetData_cls::msbSetInvalidID{false};
std::atomic<bool> LuaSetData_cls::msbUserDefinedFunctionFail{false};
std::atomic<const LuaBlockEditor_cls*> LuaSetData_cls::mspCBlockEditor{nullptr};

void LuaSetData_cls::SetDataBlockLink(BlockRecords_cls* block, const LuaBlockEditor_cls* editor)
{
    // The editor is stored first, so a thread that acquires the new block also finds the editor
    // that belongs to it.
    mspCBlockEditor.store(editor, std::memory_order_release);
    mspCDataBlockLink.store(block, std::memory_order_release);
}

namespace {

// The linked block, null when there is none or nothing to edit it with.
BlockRecords_cls* Block()
{
    if (!LuaSetData_cls::mspCBlockEditor.load(std::memory_order_acquire))
        return nullptr;
    return LuaSetData_cls::mspCDataBlockLink.load(std::memory_order_acquire);
}

// Dereferences the link without a test, so call it only after Block() has answered non-null, which
// implies that an editor was linked.
const LuaBlockEditor_cls& Editor()
{
    return *LuaSetData_cls::mspCBlockEditor.load(std::memory_order_acquire);
}

int64_t Count(const BlockRecords_cls* b)
{
    return b && b->ParticleNumber > 0 ? b->ParticleNumber : 0;
}

// Value arguments are read in their text form, as the file readers read numbers.
float TextValue(lua_State* L, int arg, const char* function)
{
    // The result is dropped; the call is made for its error. A numeric text such as "2.5" passes.
    LuaArgs::CheckValue(L, arg, function);  // errors on a non-number
    if (lua_isnoneornil(L, arg))
        return 0.0f;
    const char* text = lua_tostring(L, arg);
    return text ? AsciiReader_cls::fast_atof(text) : 0.0f;
}

// A count asked for by a script: a whole number from 0 up to what the budget and the
// snapshot's 32-bit count allow; anything else is a Lua error.
int64_t CheckCount(lua_State* L, int arg, const BlockRecords_cls* b, const char* function)
{
    const lua_Number v = LuaArgs::CheckValue(L, arg, function);
    // Written as a negated comparison so that NaN is refused too. The test comes before
    // truncation: 2.7 asks for 2 particles, but -0.5 is an error. A missing argument counts as 0.
    if (!(v >= 0) || v > static_cast<lua_Number>(std::numeric_limits<int32_t>::max()))
        luaL_error(L, "C.%s: particle count %f is outside 0..%d", function, static_cast<double>(v),
                   std::numeric_limits<int32_t>::max());
    const int64_t n = static_cast<int64_t>(v);
    // The block's own estimate against the data budget, the one rule every count meets.
    if (!Editor().FitsMemoryBudget(*b, n))
        luaL_error(L, "C.%s: %d particles are more than the memory budget of %d MB", function, static_cast<int>(n),
                   static_cast<int>(Editor().MemoryBudgetBytes() >> 20));
    return n;
}

// Resizes the block; false when the memory could not be had.
bool TryReAllocate(BlockRecords_cls* b, int64_t n)
{
    // A C++ exception must not travel through Lua's C frames, so it becomes a return value here.
    // Callers raise the Lua error after the handler has ended, because luaL_error jumps out of the
    // function. The fallback to 0 particles comes first, so a script that catches the error goes
    // on with an empty block.
    try {
        Editor().ReAllocate(*b, n);
        return true;
    } catch (const std::bad_alloc&) {
        Editor().ReAllocate(*b, 0);
        return false;
    }
}

int EnableRadius(lua_State* L)
{
    lua_settop(L, 0);
    BlockRecords_cls* b = Block();
    if (!b)
        return 0;
    // The flag goes up first so that ReAllocate gets the block with radii switched on. The
    // particle count stays the same, and a block that already has the array is not reallocated.
    b->UseRadius = true;
    if (!b->Radius && !TryReAllocate(b, Count(b)))
        return luaL_error(L, "C.EnableRadius: out of memory");
    return 0;
}

int SetParticleNumber(lua_State* L)
{
    BlockRecords_cls* b = Block();
    // Tested before the argument is read, because CheckCount dereferences the block for its budget
    // estimate.
    if (!b) {
        lua_settop(L, 0);
        return 0;
    }
    const int64_t n = CheckCount(L, 1, b, "SetParticleNumber");
    lua_settop(L, 0);
    if (!TryReAllocate(b, n))
        return luaL_error(L, "C.SetParticleNumber: out of memory for %d particles", static_cast<int>(n));
    return 0;
}

int SetTime(lua_State* L)
{
    // Times of long runs need every digit: the snapshot time keeps double precision.
    const double t = LuaArgs::CheckValue(L, 1, "SetTime");
    lua_settop(L, 0);
    // The argument was checked before this point, so a non-number is an error even with no block
    // linked.
    BlockRecords_cls* b = Block();
    if (b)
        Editor().SetTime(*b, t);
    return 0;
}

int SetDataType(lua_State* L)
{
    BlockRecords_cls* b = Block();
    // Without a block the count is 0 and every index raises an error here. As luaL_error does not
    // return, the lines below can use b without a null test; the other setters rely on the same
    // order.
    const int64_t i = LuaArgs::CheckIndex(L, 1, Count(b), "SetDataType");
    const uint8_t type = LuaArgs::CheckType(L, 2, "SetDataType");
    lua_settop(L, 0);
    if (b->Type)
        b->Type[i] = type;
    return 0;
}

int SetDataRadius(lua_State* L)
{
    BlockRecords_cls* b = Block();
    const int64_t i = LuaArgs::CheckIndex(L, 1, Count(b), "SetDataRadius");
    const float v = TextValue(L, 2, "SetDataRadius");
    lua_settop(L, 0);
    // The write needs both the switch and the array. A flag instead of a Lua error lets the script
    // run on to its end.
    if (!b->UseRadius || !b->Radius)
        LuaSetData_cls::msbSetInvalidRadius.store(true, std::memory_order_relaxed);
    else
        b->Radius[i] = v;
    return 0;
}

int SetDataValue1(lua_State* L)
{
    BlockRecords_cls* b = Block();
    const int64_t i = LuaArgs::CheckIndex(L, 1, Count(b), "SetDataValue1");
    const float v = TextValue(L, 2, "SetDataValue1");
    lua_settop(L, 0);
    if (!b->UseValue1 || !b->Value1)
        LuaSetData_cls::msbSetInvalidValue1.store(true, std::memory_order_relaxed);
    else
        b->Value1[i] = v;
    return 0;
}

int SetDataColorRGBA(lua_State* L)
{
    BlockRecords_cls* b = Block();
    const int64_t i = LuaArgs::CheckIndex(L, 1, Count(b), "SetDataColorRGBA");
    // All four channels are read before any is written, so a bad last argument leaves the colour
    // as it was. Values wrap instead of being clamped: 300 becomes 44, -1 becomes 255, and a
    // missing channel is 0.
    uint8_t c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = static_cast<uint8_t>(LuaArgs::KeepBits(TextValue(L, 2 + k, "SetDataColorRGBA"), 0xFF));
    lua_settop(L, 0);
    if (b->UseColorRGBA && b->ColorRGBA)
        std::memcpy(b->ColorRGBA[i], c, 4);
    return 0;
}

int SetDataID(lua_State* L)
{
    BlockRecords_cls* b = Block();
    const int64_t i = LuaArgs::CheckIndex(L, 1, Count(b), "SetDataID");
    // Read as a Lua number and not through TextValue, because a float cannot hold every whole
    // number above 16777216 and large IDs would change.
    const lua_Number v = LuaArgs::CheckValue(L, 2, "SetDataID");
    lua_settop(L, 0);
    const lua_Number t = std::isfinite(v) ? std::trunc(v) : 0;
    // The 64-bit array wins when both are in use. Casting a double outside the target's range is
    // undefined, so such IDs are stored as 0: 3000000000 is kept here but becomes 0 in the 32-bit
    // array.
    if (b->UseIDLong && b->IDLong) {
        const bool fits = t >= -9.2e18 && t <= 9.2e18;
        b->IDLong[i] = fits ? static_cast<int64_t>(t) : 0;
    } else if (b->UseID && b->ID) {
        const bool fits = t >= -2147483648.0 && t <= 2147483647.0;
        b->ID[i] = fits ? static_cast<int32_t>(t) : 0;
    } else {
        LuaSetData_cls::msbSetInvalidID.store(true, std::memory_order_relaxed);
    }
    return 0;
}

// The function argument is the name scripts use, passed on so that an error tells which of the two
// setters was called.
int SetVector(lua_State* L, bool position, const char* function)
{
    BlockRecords_cls* b = Block();
    const int64_t i = LuaArgs::CheckIndex(L, 1, Count(b), function);
    float v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = TextValue(L, 2 + k, function);
    lua_settop(L, 0);
    float(*a)[3] = position ? b->Pos : b->Vel;
    if (a)
        std::memcpy(a[i], v, sizeof v);
    return 0;
}
int SetDataPosition(lua_State* L) { return SetVector(L, true, "SetDataPosition"); }
int SetDataVelocity(lua_State* L) { return SetVector(L, false, "SetDataVelocity"); }

// Particle i of the linked block for a getter, or null with the stack emptied.
BlockRecords_cls* GetterBlock(lua_State* L, int arg, int64_t& i)
{
    BlockRecords_cls* b = Block();
    // A bad index is no error for a getter: with 10 particles, index 10 gives null and the script
    // receives no values.
    const bool ok = b && LuaArgs::GetIndex(L, arg, Count(b), i);
    lua_settop(L, 0);
    return ok ? b : nullptr;
}

int PushVector(lua_State* L, float (*a)[3], int64_t i)
{
    // A missing array answers three zeros, for positions too, where the snapshot readers give
    // nothing.
    for (int k = 0; k < 3; ++k)
        lua_pushnumber(L, a ? a[i][k] : 0.0f);
    return 3;
}

int PushPosition(lua_State* L, BlockRecords_cls* b, int64_t i) { return PushVector(L, b->Pos, i); }
int PushVelocity(lua_State* L, BlockRecords_cls* b, int64_t i) { return PushVector(L, Editor().Velocities(*b), i); }
int PushType(lua_State* L, BlockRecords_cls* b, int64_t i)
{
    lua_pushnumber(L, b->Type ? b->Type[i] : 0);
    return 1;
}
int PushRadius(lua_State* L, BlockRecords_cls* b, int64_t i)
{
    // Looks at the array alone and not at UseRadius, which the setter also requires.
    lua_pushnumber(L, b->Radius ? b->Radius[i] : 0.0f);
    return 1;
}
int PushValue1(lua_State* L, BlockRecords_cls* b, int64_t i)
{
    lua_pushnumber(L, b->Value1 ? b->Value1[i] : 0.0f);
    return 1;
}
int PushColor(lua_State* L, BlockRecords_cls* b, int64_t i)
{
    for (int k = 0; k < 4; ++k)
        lua_pushnumber(L, b->ColorRGBA ? b->ColorRGBA[i][k] : 0);
    return 4;
}
// The 64-bit ID when the block holds those, else the 32-bit one, else the index (as the
// snapshot readers answer).
int PushID(lua_State* L, BlockRecords_cls* b, int64_t i)
{
    if (b->IDLong)
        lua_pushnumber(L, static_cast<lua_Number>(b->IDLong[i]));
    else if (b->ID)
        lua_pushnumber(L, b->ID[i]);
    else
        lua_pushnumber(L, static_cast<lua_Number>(i));
    return 1;
}

using Pusher = int (*)(lua_State*, BlockRecords_cls*, int64_t);

template <Pusher push>
int Getter(lua_State* L)
{
    int64_t i = 0;
    BlockRecords_cls* b = GetterBlock(L, 1, i);
    return b ? push(L, b, i) : 0;
}

int GetObjectInfo(lua_State* L)
{
    const char* name = lua_tostring(L, 1);
    const char* what = lua_tostring(L, 2);
    if (!name || !what || std::strcmp(name, "particle") != 0) {
        lua_settop(L, 0);
        return 0;
    }
    // The property is matched before GetterBlock runs, because that empties the stack and Lua may
    // then collect the text that what points to. An unknown property leaves push null and yields
    // no values.
    Pusher push = nullptr;
    if (std::strcmp(what, "position") == 0)
        push = PushPosition;
    else if (std::strcmp(what, "velocity") == 0)
        push = PushVelocity;
    else if (std::strcmp(what, "type") == 0)
        push = PushType;
    else if (std::strcmp(what, "radius") == 0)
        push = PushRadius;
    else if (std::strcmp(what, "value1") == 0)
        push = PushValue1;
    else if (std::strcmp(what, "id") == 0)
        push = PushID;
    int64_t i = 0;
    BlockRecords_cls* b = GetterBlock(L, 3, i);
    return b && push ? push(L, b, i) : 0;
}

int CallUserDefinedFunction(lua_State* L)
{
    const lua_Number selector = LuaArgs::CheckValue(L, 1, "CallUserDefinedFunction");
    // Clamping to -1..99 keeps the cast to int in range: 2.9 selects 2, 1e30 becomes 99 and is
    // turned away below, and NaN or an infinity counts as 0.
    const int k = std::isfinite(selector) ? static_cast<int>(std::trunc(std::fmax(-1, std::fmin(selector, 99)))) : 0;
    BlockRecords_cls* b = Block();
    if (k < 1 || k > 3 || !b) {
        lua_settop(L, 0);
        // A call that selects nothing does not count as a failure, so the flag is cleared.
        LuaSetData_cls::msbUserDefinedFunctionFail.store(false, std::memory_order_relaxed);
        return 0;
    }
    const int64_t n = CheckCount(L, 2, b, "CallUserDefinedFunction");
    float p[6];
    // Arguments 3 to 8 are the parameters; those left out are 0.
    for (int a = 0; a < 6; ++a)
        p[a] = static_cast<float>(LuaArgs::CheckValue(L, 3 + a, "CallUserDefinedFunction"));
    lua_settop(L, 0);
    bool fail = false;
    bool noMemory = false;
    try {
        fail = Editor().UserDefinedFunction(*b, k, n, p);
    } catch (const std::bad_alloc&) {
        Editor().ReAllocate(*b, 0);
        fail = true;
        noMemory = true;
    }
    // Stored before the error below, which does not return. noMemory carries the failure out of
    // the handler so that the error is raised outside it.
    LuaSetData_cls::msbUserDefinedFunctionFail.store(fail, std::memory_order_relaxed);
    if (noMemory)
        return luaL_error(L, "C.CallUserDefinedFunction: out of memory for %d particles", static_cast<int>(n));
    return 0;
}

// The getters share their names with the snapshot readers, so the same script text can read either
// source; the colour getter has no counterpart there.
const luaL_Reg kFunctions[] = {
    {"EnableRadius", EnableRadius},
    {"SetParticleNumber", SetParticleNumber},
    {"SetTime", SetTime},
    {"SetDataType", SetDataType},
    {"SetDataRadius", SetDataRadius},
    {"SetDataValue1", SetDataValue1},
    {"SetDataColorRGBA", SetDataColorRGBA},
    {"SetDataID", SetDataID},
    {"SetDataPosition", SetDataPosition},
    {"SetDataVelocity", SetDataVelocity},
    {"GetObjectInfo", GetObjectInfo},
    {"GetDataPosition", Getter<PushPosition>},
    {"GetDataVelocity", Getter<PushVelocity>},
    {"GetDataType", Getter<PushType>},
    {"GetDataRadius", Getter<PushRadius>},
    {"GetDataValue1", Getter<PushValue1>},
    {"GetDataColorRGBA", Getter<PushColor>},
    {"GetDataID", Getter<PushID>},
    {"CallUserDefinedFunction", CallUserDefinedFunction},
};
}  // namespace

void LuaSetData_cls::AppendLibTable(std::vector<luaL_Reg>& list, const wxString& script)
{
    for (const luaL_Reg& f : kFunctions)
        AppendLibItem(list, f.name, script, f.func);
}

void LuaSetData_cls::OpenLuaBase(const wxString& chunk)
{
    std::vector<luaL_Reg> list;
    AppendLibTable(list, chunk);
    LuaTable_cls::AppendLibTable(list, chunk);
    list.push_back({nullptr, nullptr});
    LuaBase_cls::OpenLuaBase(chunk, list.data());
}

// Needed before a run whose flags are to be judged alone, or those of an earlier script would
// still show. Relaxed order is enough, as no other data is published through the flags.
void LuaSetData_cls::ClearLogData()
{
    msbSetInvalidValue1.store(false, std::memory_order_relaxed);
    msbSetInvalidRadius.store(false, std::memory_order_relaxed);
    msbSetInvalidID.store(false, std::memory_order_relaxed);
    msbUserDefinedFunctionFail.store(false, std::memory_order_relaxed);
}
