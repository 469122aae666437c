// Opening a per-particle expression in one worker's Lua slot, pushing a particle's arguments and
// the log line of its errors; used by the classification script and by the colour-curve and
// alpha expressions.
#pragma once
#include "LUA/LuaOptimize.h"
#include <cstdint>

// Detects the arguments the body names and compiles it in the slot as the function "script",
// with the number-table function and the snapshot functions it calls. mainLink picks their
// links: the drawn frame's set (true) or the prepared frame's. error receives the compile
// failure's text, empty when the slot opened.
void OpenExpressionSlot(LuaOptimize_cls& lua, int slot, const wxString& body, bool mainLink, wxString& error);

// The particle quantities the expression's arguments name (as CheckScriptArgument found them),
// read once per pass; Push gives one particle's arguments in their order after the function.
// Absent arrays give their defaults: velocity 0, the index as ID, value1 0, radius 1, type 0.
struct ExpressionArguments_cls {
    explicit ExpressionArguments_cls(const LuaOptimize_cls& lua)
        : position(!lua.IsSkipPosition()), velocity(!lua.IsSkipVelocity()), id(!lua.IsSkipID()),
          value1(!lua.IsSkipValue1()), radius(!lua.IsSkipRadius()), type(!lua.IsSkipType()),
          index(!lua.IsSkipIndex())
    {
    }
    void Push(lua_State* L, int i, const float (*positions)[3], const float (*velocities)[3], const int32_t* ids,
              const int64_t* longIds, const float* value1s, const float* radii, const uint8_t* types) const
    {
        if (position)
            for (int q = 0; q < 3; ++q)
                lua_pushnumber(L, positions[i][q]);
        if (velocity)
            for (int q = 0; q < 3; ++q)
                lua_pushnumber(L, velocities ? velocities[i][q] : 0.0f);
        if (id) {
            if (longIds)
                lua_pushnumber(L, static_cast<lua_Number>(longIds[i]));
            else
                lua_pushnumber(L, ids ? ids[i] : i);
        }
        if (value1)
            lua_pushnumber(L, value1s ? value1s[i] : 0.0f);
        if (radius)
            lua_pushnumber(L, radii ? radii[i] : 1.0f);
        if (type)
            lua_pushnumber(L, types ? types[i] : 0);
        if (index)
            lua_pushnumber(L, i);
    }
    bool position, velocity, id, value1, radius, type, index;
};

// A script error for the log; callable from any thread (the log request is queued). Without a
// main window the text goes to stderr.
void PostLuaLogText(const wxString& text);
