// The eight user number tables: their file names (project block "LuaTables"), the values read
// from the files, the guard against rewriting while colours are computed, and the script
// function "GetTableValue". One instance, owned by the main object; its dialog is LuaTableGUI_cls.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "LUA/LuaOptimize.h"
#include <atomic>
#include <istream>
#include <vector>
#include <wx/string.h>

class FrameMain_cls;
class LuaTableGUI_cls;
class wxWindow;

// Guard of the tables: one atomic word holding a reader count and a writer flag. A colour
// computation (and every script read) counts as a reader; a writer enters only when no reader
// is in and keeps readers out while it writes. Waits are 1 ms sleeps, without queue or fairness.
class LuaTableGuard_cls {
public:
    // Reader side: waits while a table is being written, then counts itself in.
    void BeginRead();
    void EndRead();
    // Writer side: waits until no reader is in and no other writer, then holds the flag.
    void BeginWrite();
    void EndWrite();
    bool IsWriting() const { return (mState.load(std::memory_order_acquire) & kWriter) != 0; }
    int GetReaderCount() const { return static_cast<int>(mState.load(std::memory_order_acquire) & ~kWriter); }

private:
    static constexpr unsigned kWriter = 0x80000000u;
    std::atomic<unsigned> mState{0};
};

extern LuaTableGuard_cls GCPseudoMutexLuaTable;

// Holds the guard as a reader for one colour computation (or one script read).
class LuaTableReadLock_cls {
public:
    LuaTableReadLock_cls() { GCPseudoMutexLuaTable.BeginRead(); }
    ~LuaTableReadLock_cls() { GCPseudoMutexLuaTable.EndRead(); }
    LuaTableReadLock_cls(const LuaTableReadLock_cls&) = delete;
    LuaTableReadLock_cls& operator=(const LuaTableReadLock_cls&) = delete;
};

class LuaTable_cls : public LuaOptimize_cls {
public:
    static constexpr int kTableCount = 8;
    static constexpr int kMaxRow = 65535;

    LuaTable_cls();
    ~LuaTable_cls();
    LuaTable_cls(const LuaTable_cls&) = delete;
    LuaTable_cls& operator=(const LuaTable_cls&) = delete;

    // The one instance the script function reads; null when none exists.
    static std::atomic<LuaTable_cls*> mspCThis;

    ConfItemList_cls mCConfItemList;
    ConfItemSTR_cls mCTableFile[kTableCount];

    // Window side (LuaTableGUI.cpp, built with the programs only).
    void InitGUI(FrameMain_cls* parent);
    void UpdateItems(bool open);
    void OpenWindow(wxWindow* caller);
    LuaTableGUI_cls* GetPDialog() const { return mpCDialog; }

    void Serialize(wxString& text) const;
    // True when the line opened the "LuaTables" block (which is then read and applied).
    bool ReadStrLine(std::wistream& in, const wxString& line);
    // Brings the tables in line with the file names; forget makes every named file read again.
    void UpdateTables(bool forget);
    // Reads one file into one table; false (nothing changed) when the file cannot be read.
    bool ReadTable(int table, const wxString& path);
    // Waits while a table is being written.
    static void WaitWriting();
    // Adds {"GetTableValue", ...} to the list when the script text names it.
    static void AppendLibTable(std::vector<luaL_Reg>& list, const wxString& script);
    // The script function: C.GetTableValue(row, table) -> value (0 outside the tables).
    static int GetTableValue(lua_State* L);

    const wxString& GetFileName(int table) const { return mCTableFile[table].mStr; }
    void SetFileName(int table, const wxString& path) { mCTableFile[table].mStr = path; }
    // Copies of a table's values and of its loaded name (read under the guard).
    std::vector<float> GetTable(int table) const;
    wxString GetLoadedName(int table) const { return mastrLoaded[table]; }
    // One row (0 outside), read under the guard.
    float GetValue(int table, int row) const;

    // Parses table text: "row value" lines, bare values at the line's own row, other lines
    // skipped; false when a row exceeds kMaxRow (the table is then empty).
    static bool ParseTableText(std::istream& in, std::vector<float>& out);

private:
    wxString mastrLoaded[kTableCount];
    std::vector<float> mavTable[kTableCount];
    LuaTableGUI_cls* mpCDialog = nullptr;
    FrameMain_cls* mpCFrameMain = nullptr;
};
