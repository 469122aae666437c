// Opening a per-particle expression in one worker's Lua slot, and the log line of its errors;
// used by the classification script and by the colour-curve and alpha expressions.
#pragma once
#include "LUA/LuaOptimize.h"

// Detects the arguments the body names and compiles it in the slot as the function "script",
// with the number-table function and the snapshot functions it calls. mainLink picks their
// links: the drawn frame's set (true) or the prepared frame's. error receives the compile
// failure's text, empty when the slot opened.
void OpenExpressionSlot(LuaOptimize_cls& lua, int slot, const wxString& body, bool mainLink, wxString& error);

// A script error for the log; callable from any thread (the log request is queued). Without a
// main window the text goes to stderr.
void PostLuaLogText(const wxString& text);
