// Script wrapping, argument detection and per-slot states for per-particle scripts.
#include "LUA/LuaOptimize.h"
#include <wx/tokenzr.h>

// Turns a user's body into a Lua function and keeps one Lua state per slot to run it.
// CheckScriptArgument comes first: it builds the argument list for the function header and sets
// the skip flags that tell callers which values to push. The slots start as null so that the first
// CloseLua finds no stale pointer.
LuaOptimize_cls::LuaOptimize_cls()
{
    for (lua_State*& s : mpLuaSlot)
        s = nullptr;
}

LuaOptimize_cls::~LuaOptimize_cls()
{
    for (int i = 0; i < kSlotCount; ++i)
        CloseLua(i);
}

// One matching name brings in the whole group. The search is for plain substrings, so "return
// type" also selects x,y,z through the "y" in "type" and gives "x,y,z, type". A chance hit only
// costs extra arguments.
bool LuaOptimize_cls::AppendArgItem(wxString& args, const wxString& group, const wxString& body, bool& first)
{
    bool used = false;
    wxStringTokenizer names(group, ",");
    while (names.HasMoreTokens() && !used)
        used = body.Find(names.GetNextToken()) != wxNOT_FOUND;
    if (!used)
        return true;
    if (!first)
        args += ", ";
    args += group;
    first = false;
    return false;
}

// The order here must match the order in which callers push the values, because Lua binds
// arguments by position.
void LuaOptimize_cls::CheckScriptArgument(const wxString& body, wxString& args)
{
    bool first = true;
    auto set = [](std::atomic<bool>& flag, bool skip) { flag.store(skip, std::memory_order_release); };
    set(mbSkipPosition, AppendArgItem(args, "x,y,z", body, first));
    set(mbSkipVelocity, AppendArgItem(args, "vx,vy,vz", body, first));
    set(mbSkipID, AppendArgItem(args, "id", body, first));
    set(mbSkipValue1, AppendArgItem(args, "value1", body, first));
    set(mbSkipRadius, AppendArgItem(args, "radius", body, first));
    set(mbSkipType, AppendArgItem(args, "type", body, first));
    set(mbSkipIndex, AppendArgItem(args, "index", body, first));
}

int LuaOptimize_cls::GetArgNum() const
{
    // For the arguments "x,y,z, type" this gives 3 + 1 = 4.
    int n = 0;
    n += IsSkipPosition() ? 0 : 3;
    n += IsSkipVelocity() ? 0 : 3;
    n += IsSkipID() ? 0 : 1;
    n += IsSkipValue1() ? 0 : 1;
    n += IsSkipRadius() ? 0 : 1;
    n += IsSkipType() ? 0 : 1;
    n += IsSkipIndex() ? 0 : 1;
    return n;
}

wxString LuaOptimize_cls::BuildChunk(const wxString& body, const wxString& args)
{
    return "function script(" + args + ")\n" + body + "\nend\n";
}

int LuaOptimize_cls::SetFunctionsAndOpen(const wxString& body, const wxString& args, int slot,
                                         const std::vector<luaL_Reg>& list)
{
    if (slot < 0 || slot >= kSlotCount)
        return 255;
    // A state still open in the slot would otherwise be lost with its memory.
    CloseLua(slot);
    lua_State* L = LuaBase_cls::NewSandboxState(list.empty() ? nullptr : list.data(), list.size(), nullptr,
                                                 mpCSlotMemoryGroup);
    if (!L)
        return 255;
    // The state is stored before the chunk runs, so after a failure the caller can still read the
    // message through GetLuaSlot.
    mpLuaSlot[slot] = L;
    const std::string chunk = LuaBase_cls::ToAsciiChunk(BuildChunk(body, args));
    return LuaBase_cls::RunChunk(L, chunk) == LUA_OK ? 0 : 1;
}

void LuaOptimize_cls::CloseLua(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    LuaBase_cls::CloseState(mpLuaSlot[slot]);
    mpLuaSlot[slot] = nullptr;
}

lua_State* LuaOptimize_cls::GetLuaSlot(int slot) const
{
    return (slot >= 0 && slot < kSlotCount) ? mpLuaSlot[slot] : nullptr;
}

void LuaOptimize_cls::AppendLibItem(std::vector<luaL_Reg>& list, const char* name, const wxString& script,
                                    lua_CFunction func)
{
    // A name the script puts together at run time is not found here, so that function is not
    // registered.
    if (name && script.Find(wxString::FromAscii(name)) != wxNOT_FOUND)
        list.push_back({name, func});
}

wxString LuaOptimize_cls::GetStrVariableList()
{
    return "index = index\n"
           "x,y,z,vx,vy,vz = position and velocity\n"
           "value1 = value1\n"
           "radius = radius\n"
           "id = id\n"
           "type = type\n";
}
