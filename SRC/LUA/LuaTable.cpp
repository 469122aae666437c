// The user number tables: file reading, the reader/writer guard, the project block and the
// script function "GetTableValue". The dialog side is in LuaTableGUI.cpp.
#include "LUA/LuaTable.h"
#include "LUA/LuaScriptArgs.h"
#include "BASE/AsciiReader.h"
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

LuaTableGuard_cls GCPseudoMutexLuaTable;
std::atomic<LuaTable_cls*> LuaTable_cls::mspCThis{nullptr};

namespace {
void SleepOneMs()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace

void LuaTableGuard_cls::BeginRead()
{
    unsigned s = mState.load(std::memory_order_acquire);
    for (;;) {
        if (s & kWriter) {
            SleepOneMs();
            s = mState.load(std::memory_order_acquire);
            continue;
        }
        if (mState.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}

void LuaTableGuard_cls::EndRead()
{
    mState.fetch_sub(1, std::memory_order_acq_rel);
}

void LuaTableGuard_cls::BeginWrite()
{
    for (;;) {
        unsigned expected = 0;
        if (mState.compare_exchange_weak(expected, kWriter, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
        SleepOneMs();
    }
}

void LuaTableGuard_cls::EndWrite()
{
    mState.fetch_and(~kWriter, std::memory_order_acq_rel);
}

LuaTable_cls::LuaTable_cls()
{
    mCConfItemList.SetTag("LuaTables");
    for (int t = 0; t < kTableCount; ++t)
        mCConfItemList.Add(&mCTableFile[t], wxString::Format("LuaTable%d=", t), "None");
    mspCThis.store(this, std::memory_order_release);
}

LuaTable_cls::~LuaTable_cls()
{
    LuaTable_cls* self = this;
    mspCThis.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void LuaTable_cls::Serialize(wxString& text) const
{
    mCConfItemList.SerializeAllWithTag(text);
}

bool LuaTable_cls::ReadStrLine(std::wistream& in, const wxString& line)
{
    if (!mCConfItemList.ReadStrLineAllWithTag(in, line))
        return false;
    UpdateTables(false);
    return true;
}

void LuaTable_cls::UpdateTables(bool forget)
{
    for (int t = 0; t < kTableCount; ++t) {
        if (forget)
            mastrLoaded[t].clear();
        const wxString& name = mCTableFile[t].mStr;
        if (name == "None") {
            if (mastrLoaded[t] != "None") {
                GCPseudoMutexLuaTable.BeginWrite();
                mavTable[t].clear();
                mastrLoaded[t] = "None";
                GCPseudoMutexLuaTable.EndWrite();
            }
        } else if (name != mastrLoaded[t]) {
            ReadTable(t, name);
            GCPseudoMutexLuaTable.BeginWrite();
            mastrLoaded[t] = name;
            GCPseudoMutexLuaTable.EndWrite();
        }
    }
}

namespace {
// One line of a table file, NUL bytes (of UTF-16 text) and a trailing CR removed, every byte
// outside ASCII turned into an underscore.
std::string AsciiLine(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size());
    for (unsigned char c : raw) {
        if (c == 0)
            continue;
        out.push_back(c < 128 ? static_cast<char>(c) : '_');
    }
    if (!out.empty() && out.back() == '\r')
        out.pop_back();
    return out;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// The float at p as %f reads it; false when none.
bool ScanFloat(const char* p, float& value)
{
    char* end = nullptr;
    value = std::strtof(p, &end);
    return end != p;
}
}  // namespace

bool LuaTable_cls::ParseTableText(std::istream& in, std::vector<float>& out)
{
    // Rows are written as they come (a later line wins), so a long file needs no more memory
    // than the largest table.
    std::vector<float> rows(static_cast<size_t>(kMaxRow) + 1, 0.0f);
    long maxRow = -1;
    bool tooLarge = false;
    std::string raw;
    for (long lineNo = 0; std::getline(in, raw); ++lineNo) {
        if (lineNo == 0) {
            // A byte-order mark (UTF-8 or UTF-16) is not part of the first line's text.
            for (const char* bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
                if (raw.compare(0, std::strlen(bom), bom) == 0) {
                    raw.erase(0, std::strlen(bom));
                    break;
                }
        }
        const std::string line = AsciiLine(raw);
        const char* p = line.c_str();
        while (IsSpace(*p))
            ++p;
        // "row value": an integer ended by white space, then a number. A number such as 1.5
        // or 1e3 is a bare value, not row 1.
        char* afterInt = nullptr;
        errno = 0;
        const long long row = std::strtoll(p, &afterInt, 10);
        const bool rowOverflow = errno == ERANGE;
        float value = 0;
        bool got = false;
        long long target = lineNo;
        if (afterInt != p && IsSpace(*afterInt)) {
            const char* q = afterInt;
            while (IsSpace(*q))
                ++q;
            if (ScanFloat(q, value)) {
                got = true;
                target = row < 0 ? 0 : (rowOverflow ? kMaxRow + 1LL : row);
            }
        }
        if (!got && ScanFloat(p, value)) {
            got = true;
            target = lineNo;
        }
        if (!got)
            continue;
        if (target > kMaxRow) {
            tooLarge = true;
            continue;
        }
        rows[static_cast<size_t>(target)] = value;
        if (target > maxRow)
            maxRow = static_cast<long>(target);
    }
    out.clear();
    if (tooLarge)
        return false;
    rows.resize(static_cast<size_t>(maxRow + 1 > 0 ? maxRow + 1 : 1));
    rows.shrink_to_fit();
    out.swap(rows);
    return true;
}

bool LuaTable_cls::ReadTable(int table, const wxString& path)
{
    if (table < 0 || table >= kTableCount)
        return false;
    // Read with the checks of every file a project names (no pipe, folder or device).
    AsciiReader_cls reader;
    std::unique_ptr<char[]> text(reader.GetMemoryBufferFromFile(path));
    if (!text)
        return false;
    std::istringstream in(std::string(text.get(), static_cast<size_t>(reader.mLength)));
    // Scanned before the guard is taken, so readers wait only for the swap.
    std::vector<float> values;
    ParseTableText(in, values);
    GCPseudoMutexLuaTable.BeginWrite();
    mavTable[table].swap(values);
    GCPseudoMutexLuaTable.EndWrite();
    return true;
}

void LuaTable_cls::WaitWriting()
{
    while (GCPseudoMutexLuaTable.IsWriting())
        SleepOneMs();
}

std::vector<float> LuaTable_cls::GetTable(int table) const
{
    if (table < 0 || table >= kTableCount)
        return {};
    LuaTableReadLock_cls lock;
    return mavTable[table];
}

float LuaTable_cls::GetValue(int table, int row) const
{
    if (table < 0 || table >= kTableCount || row < 0)
        return 0.0f;
    LuaTableReadLock_cls lock;
    const std::vector<float>& v = mavTable[table];
    return static_cast<size_t>(row) < v.size() ? v[static_cast<size_t>(row)] : 0.0f;
}

void LuaTable_cls::AppendLibTable(std::vector<luaL_Reg>& list, const wxString& script)
{
    AppendLibItem(list, "GetTableValue", script, &LuaTable_cls::GetTableValue);
}

int LuaTable_cls::GetTableValue(lua_State* L)
{
    const int32_t row = LuaArgs::TruncInt(L, 1);
    const int32_t table = LuaArgs::TruncInt(L, 2);
    lua_settop(L, 0);
    float value = 0.0f;
    LuaTable_cls* self = mspCThis.load(std::memory_order_acquire);
    // Counting in as a reader (also inside a colour computation, which already holds the guard)
    // keeps a writer from resizing the table under the read.
    if (self)
        value = self->GetValue(table, row);
    lua_pushnumber(L, value);
    return 1;
}
