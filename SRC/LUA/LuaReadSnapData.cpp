// The read-only snapshot and pose functions of scripts, main and sub-thread sets.
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaScriptArgs.h"
#include "LUA/LuaTable.h"
#include "PDATA/ParticleRecords.h"
#include <cstring>
#include <mutex>

// Lets Lua scripts read particle records and tagged poses without changing them. Two parallel sets
// of links, each a snapshot pointer plus paired pose and tag vectors, feed the same templated
// functions; MainSet or SubSet, fixed at compile time, decides which links a function reads. A
// getter finds its particle through Particle, empties the stack and hands over to a Push function,
// which answers with the number of results. The sub-thread poses are shared between threads and
// guarded by a mutex, while the snapshot pointers are atomic. Until a snapshot is linked, the
// particle getters return no values.
std::atomic<SnapRecords_cls*> LuaReadSnapData_cls::mspCSnapShotLink{nullptr};
std::atomic<SnapRecords_cls*> LuaReadSnapData_cls::mspCSnapShotLinkSubThread{nullptr};
// Tag t names pose t: the two vectors of a set are parallel, so code that changes one has to
// change the other in the same step.
std::vector<LuaPose_cls> LuaReadSnapData_cls::msVCPositionLink;
std::vector<wxString> LuaReadSnapData_cls::msVstrPositionTag;
std::vector<LuaPose_cls> LuaReadSnapData_cls::msVCPositionLinkSub;
std::vector<wxString> LuaReadSnapData_cls::msVstrPositionTagSub;
std::function<std::vector<float>()> LuaReadSnapData_cls::msfnAnalysisResult;

namespace {
// The sub-thread set is read by the next frame's preparation while the paint replaces it.
std::mutex gMutexPositionLinkSub;

// Points at the static links instead of copying them, so a set built for each call sees whatever
// is linked at that moment.
struct LinkSet {
    const std::atomic<SnapRecords_cls*>* snapshot;
    const std::vector<LuaPose_cls>* poses;
    const std::vector<wxString>* tags;
    std::mutex* guard;  // null: only the GUI thread reads and writes the set
};

LinkSet MainSet()
{
    return {&LuaReadSnapData_cls::mspCSnapShotLink, &LuaReadSnapData_cls::msVCPositionLink,
            &LuaReadSnapData_cls::msVstrPositionTag, nullptr};
}

LinkSet SubSet()
{
    return {&LuaReadSnapData_cls::mspCSnapShotLinkSubThread, &LuaReadSnapData_cls::msVCPositionLinkSub,
            &LuaReadSnapData_cls::msVstrPositionTagSub, &gMutexPositionLinkSub};
}

// Particle i of the set's snapshot, or null (no snapshot or index outside) with nothing pushed.
const SnapRecords_cls* Particle(lua_State* L, const LinkSet& set, int arg, int64_t& i)
{
    // The acquire load pairs with the release store of the link setters: what their thread wrote
    // into the snapshot before linking it is visible here.
    const SnapRecords_cls* s = set.snapshot->load(std::memory_order_acquire);
    // A snapshot whose block was released or read again lends arrays that are gone.
    if (!s || !s->IsBlockCurrent() || !LuaArgs::GetIndex(L, arg, s->particleNum, i))
        return nullptr;
    // With a particleNum of 3, an index of 2.9 truncates to 2 and is accepted, -0.5 becomes 0, and
    // 3 is refused.
    return s;
}

// A snapshot without positions gives the script no values at all, unlike the other Push functions,
// which answer zeros or, for the ID, the index.
int PushPosition(lua_State* L, const SnapRecords_cls* s, int64_t i)
{
    if (!s->position)
        return 0;
    for (int k = 0; k < 3; ++k)
        lua_pushnumber(L, s->position[i][k]);
    return 3;
}

int PushVelocity(lua_State* L, const SnapRecords_cls* s, int64_t i)
{
    float (*v)[3] = s->GetVelocity();
    for (int k = 0; k < 3; ++k)
        lua_pushnumber(L, v ? v[i][k] : 0.0f);
    return 3;
}

int PushType(lua_State* L, const SnapRecords_cls* s, int64_t i)
{
    lua_pushnumber(L, s->type ? s->type[i] : 0);
    return 1;
}

int PushRadius(lua_State* L, const SnapRecords_cls* s, int64_t i)
{
    lua_pushnumber(L, s->radius ? s->radius[i] : 0.0f);
    return 1;
}

int PushValue1(lua_State* L, const SnapRecords_cls* s, int64_t i)
{
    lua_pushnumber(L, s->value1 ? s->value1[i] : 0.0f);
    return 1;
}

int PushID(lua_State* L, const SnapRecords_cls* s, int64_t i)
{
    lua_pushnumber(L, s->id ? static_cast<lua_Number>(s->id[i]) : static_cast<lua_Number>(i));
    return 1;
}

using Pusher = int (*)(lua_State*, const SnapRecords_cls*, int64_t);

// Both parameters are compile-time constants, so each combination becomes a plain function that
// fits lua_CFunction and needs no upvalue to know its field or its set.
template <Pusher push, LinkSet (*set)()>
int GetParticleValue(lua_State* L)
{
    int64_t i = 0;
    const SnapRecords_cls* s = Particle(L, set(), 1, i);
    // The index is already copied into i, so the arguments can go.
    lua_settop(L, 0);
    return s ? push(L, s, i) : 0;
}

int PushVec(lua_State* L, const float* v)
{
    for (int k = 0; k < 3; ++k)
        lua_pushnumber(L, v[k]);
    return 3;
}

template <LinkSet (*set)()>
int GetObjectInfo(lua_State* L)
{
    const char* nameText = lua_tostring(L, 1);
    const char* whatText = lua_tostring(L, 2);
    const LinkSet links = set();
    if (!nameText || !whatText) {
        lua_settop(L, 0);
        return 0;
    }
    // Both texts are copied because lua_settop takes the strings off the stack, after which Lua
    // may collect them and the raw pointers would dangle.
    const wxString name = wxString::FromUTF8(nameText);
    const std::string what(whatText);
    bool found = false;
    LuaPose_cls p;
    {
        // The lock starts empty and is taken only for a guarded set. The pose is copied into p
        // within this scope, so a later swap of the vectors cannot touch what is returned, and
        // nothing is pushed while the mutex is held.
        std::unique_lock<std::mutex> lock;
        if (links.guard)
            lock = std::unique_lock<std::mutex>(*links.guard);
        for (size_t t = 0; t < links.tags->size() && t < links.poses->size() && !found; ++t)
            if ((*links.tags)[t] == name) {
                p = (*links.poses)[t];
                found = true;
            }
    }
    // Tags are tried before the word "particle", so a pose with that tag would hide the particle
    // lookup. A known tag with an unknown property ends here with no values.
    if (found) {
        lua_settop(L, 0);
        if (what == "position")
            return PushVec(L, p.mPosition);
        if (what == "direction")
            return PushVec(L, p.mDirection);
        if (what == "top")
            return PushVec(L, p.mTop);
        if (what == "right")
            return PushVec(L, p.mRight);
        if (what == "rotation")
            return PushVec(L, p.mYPR);
        return 0;
    }
    if (name != "particle") {
        lua_settop(L, 0);
        return 0;
    }
    int64_t i = 0;
    const SnapRecords_cls* s = Particle(L, links, 3, i);
    lua_settop(L, 0);
    if (!s)
        return 0;
    if (what == "position")
        return PushPosition(L, s, i);
    if (what == "velocity")
        return PushVelocity(L, s, i);
    if (what == "type")
        return PushType(L, s, i);
    if (what == "radius")
        return PushRadius(L, s, i);
    if (what == "value1")
        return PushValue1(L, s, i);
    if (what == "id")
        return PushID(L, s, i);
    return 0;
}

int GetFilterInfo(lua_State* L)
{
    const char* whatText = lua_tostring(L, 1);
    const bool analytics = whatText && std::strcmp(whatText, "analytics") == 0;
    lua_settop(L, 0);
    if (!analytics)
        return 0;
    std::vector<float> values;
    if (LuaReadSnapData_cls::msfnAnalysisResult)
        values = LuaReadSnapData_cls::msfnAnalysisResult();
    // Padding or cutting to six keeps the pushed count equal to the returned one: four values gain
    // two zeros, eight lose the last two, and an unset hook gives six zeros.
    values.resize(6, 0.0f);
    for (float v : values)
        lua_pushnumber(L, v);
    return 6;
}

struct Entry {
    const char* name;
    lua_CFunction main;
    lua_CFunction sub;  // null: not in the sub-thread set
};

const Entry kFunctions[] = {
    {"GetObjectInfo", GetObjectInfo<MainSet>, GetObjectInfo<SubSet>},
    {"GetFilterInfo", GetFilterInfo, nullptr},
    {"GetDataPosition", GetParticleValue<PushPosition, MainSet>, GetParticleValue<PushPosition, SubSet>},
    {"GetDataVelocity", GetParticleValue<PushVelocity, MainSet>, GetParticleValue<PushVelocity, SubSet>},
    {"GetDataType", GetParticleValue<PushType, MainSet>, GetParticleValue<PushType, SubSet>},
    {"GetDataRadius", GetParticleValue<PushRadius, MainSet>, GetParticleValue<PushRadius, SubSet>},
    {"GetDataValue1", GetParticleValue<PushValue1, MainSet>, GetParticleValue<PushValue1, SubSet>},
    {"GetDataID", GetParticleValue<PushID, MainSet>, GetParticleValue<PushID, SubSet>},
};

// Overwrites the pose of a known tag, else appends to both vectors, which keeps tags unique and
// the lengths equal. It takes no lock itself; for the sub-thread set the caller must hold the
// mutex.
void SetPose(std::vector<LuaPose_cls>& poses, std::vector<wxString>& tags,
             const LuaPose_cls& pose, const wxString& tag)
{
    for (size_t t = 0; t < tags.size(); ++t) {
        if (tags[t] == tag) {
            poses[t] = pose;
            return;
        }
    }
    poses.push_back(pose);
    tags.push_back(tag);
}

std::vector<luaL_Reg> BuildList(const wxString& chunk, bool sub)
{
    std::vector<luaL_Reg> list;
    if (sub)
        LuaReadSnapData_cls::AppendLibTableSub(list, chunk);
    else
        LuaReadSnapData_cls::AppendLibTable(list, chunk);
    LuaTable_cls::AppendLibTable(list, chunk);
    // Lua finds the end of a luaL_Reg array by this null entry, so it has to stay last.
    list.push_back({nullptr, nullptr});
    return list;
}
}  // namespace

void LuaReadSnapData_cls::SetSnapshotLink(SnapRecords_cls* snapshot)
{
    // Only the address is kept and nothing here deletes the snapshot; null unlinks it.
    mspCSnapShotLink.store(snapshot, std::memory_order_release);
}

void LuaReadSnapData_cls::SetSnapshotLinkSubThread(SnapRecords_cls* snapshot)
{
    mspCSnapShotLinkSubThread.store(snapshot, std::memory_order_release);
}

void LuaReadSnapData_cls::ClearPositionLink()
{
    msVCPositionLink.clear();
    msVstrPositionTag.clear();
}

void LuaReadSnapData_cls::ClearPositionLinkSub()
{
    std::lock_guard<std::mutex> lock(gMutexPositionLinkSub);
    msVCPositionLinkSub.clear();
    msVstrPositionTagSub.clear();
}

void LuaReadSnapData_cls::ReplacePositionLinkSub(std::vector<LuaPose_cls> poses, std::vector<wxString> tags)
{
    std::lock_guard<std::mutex> lock(gMutexPositionLinkSub);
    // Swapping keeps the locked part short: the old contents move into the parameters, which are
    // destroyed after the lock is released.
    msVCPositionLinkSub.swap(poses);
    msVstrPositionTagSub.swap(tags);
}

void LuaReadSnapData_cls::SetPositionLink(LuaPose_cls pose, const wxString& tag)
{
    SetPose(msVCPositionLink, msVstrPositionTag, pose, tag);
}

void LuaReadSnapData_cls::SetPositionLinkSub(LuaPose_cls pose, const wxString& tag)
{
    std::lock_guard<std::mutex> lock(gMutexPositionLinkSub);
    SetPose(msVCPositionLinkSub, msVstrPositionTagSub, pose, tag);
}

void LuaReadSnapData_cls::AppendLibTable(std::vector<luaL_Reg>& list, const wxString& script)
{
    for (const Entry& e : kFunctions)
        AppendLibItem(list, e.name, script, e.main);
}

void LuaReadSnapData_cls::AppendLibTableSub(std::vector<luaL_Reg>& list, const wxString& script)
{
    for (const Entry& e : kFunctions)
        if (e.sub)
            AppendLibItem(list, e.name, script, e.sub);
}

void LuaReadSnapData_cls::OpenLuaBase(const wxString& chunk)
{
    const std::vector<luaL_Reg> list = BuildList(chunk, false);
    // The base receives a bare pointer into the list, which lives until this call returns.
    LuaBase_cls::OpenLuaBase(chunk, list.data());
}

void LuaReadSnapData_cls::OpenLuaBaseSubThread(const wxString& chunk)
{
    const std::vector<luaL_Reg> list = BuildList(chunk, true);
    LuaBase_cls::OpenLuaBaseSubThread(chunk, list.data());
}
