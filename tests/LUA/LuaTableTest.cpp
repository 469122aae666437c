// The user number tables: file scanning (rows, bare values, skipped lines, limits), the update
// rules of the file names, the project block, the script function and the reader/writer guard.
#include "LUA/LuaTable.h"
#include "LuaTestRun.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {
std::vector<float> Parse(const std::string& text, bool* ok = nullptr)
{
    std::istringstream in(text);
    std::vector<float> out;
    const bool r = LuaTable_cls::ParseTableText(in, out);
    if (ok)
        *ok = r;
    return out;
}

struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text)
    {
        char name[] = "/tmp/p3tableXXXXXX";
        const int fd = mkstemp(name);
        path = name;
        close(fd);
        Write(text);
    }
    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    ~TempFile() { std::remove(path.c_str()); }
};

const luaL_Reg kTableFunctions[] = {{"GetTableValue", &LuaTable_cls::GetTableValue}, {nullptr, nullptr}};
}  // namespace

TEST(LuaTableScan, CasesFromFiles)
{
    struct Case {
        std::string text;
        std::vector<float> rows;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"3 2.5\n1 7\n", {0, 7, 0, 2.5f}, true},
        {"10\n20\n30\n", {10, 20, 30}, true},
        {"10\nsome text\n30\n", {10, 0, 30}, true},     // the skipped line still counts
        {"-5 1.5\n", {1.5f}, true},                     // a negative row is row 0
        {"1.5\n", {1.5f}, true},                        // a value, not row 1
        {"0 1\n1e3\n", {1, 1000}, true},                // 1e3 is a bare value on line 1
        {"words only\n\n", {0}, true},                  // one row holding 0
        {"", {0}, true},
        {"2 5\r\n0 1\r\n", {1, 0, 5}, true},            // CRLF lines
        {"1 4\n1 6\n", {0, 6}, true},                   // the later line wins
        {"65536 1\n", {}, false},                       // beyond 65536 rows: empty
        {"99999999999999999999 1\n", {}, false},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(Parse(c.text, &ok), c.rows) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(Parse("65535 2\n").size(), 65536u);
    EXPECT_EQ(Parse("65535 2\n").back(), 2.0f);
    // UTF-16 text (with BOM) reads as its ASCII characters.
    const std::string utf16("\xFF\xFE" "4\0 \0" "9\0\n\0", 10);
    EXPECT_EQ(Parse(utf16), (std::vector<float>{0, 0, 0, 0, 9}));
}

TEST(LuaTable, FileNamesProjectBlockAndScriptReads)
{
    TempFile a("3 2.5\n1 7\n");
    LuaTable_cls tables;
    ASSERT_EQ(LuaTable_cls::mspCThis.load(), &tables);
    tables.SetFileName(2, wxString::FromUTF8(a.path));
    tables.UpdateTables(false);
    EXPECT_EQ(tables.GetTable(2), (std::vector<float>{0, 7, 0, 2.5f}));

    CheckCases(kTableFunctions, {
        {"return C.GetTableValue(3, 2)", true, {2.5}, ""},
        {"return C.GetTableValue(1.9, 2.2)", true, {7}, ""},  // both truncated
        {"return C.GetTableValue(0, 8)", true, {0}, ""},
        {"return C.GetTableValue(-1, 2)", true, {0}, ""},
        {"return C.GetTableValue(4, 2)", true, {0}, ""},
        {"return C.GetTableValue('x', {})", true, {0}, ""},
        {"return C.GetTableValue(1e300, 2)", true, {0}, ""},
        {"return C.GetTableValue()", true, {0}, ""},
    });

    // Unchanged name: not read again; "None" and back: read again.
    a.Write("5\n");
    tables.UpdateTables(false);
    EXPECT_EQ(tables.GetTable(2).size(), 4u);
    tables.SetFileName(2, "None");
    tables.UpdateTables(false);
    EXPECT_TRUE(tables.GetTable(2).empty());
    EXPECT_EQ(tables.GetLoadedName(2), "None");
    tables.SetFileName(2, wxString::FromUTF8(a.path));
    tables.UpdateTables(false);
    EXPECT_EQ(tables.GetTable(2), (std::vector<float>{5}));
    // Forget re-reads every named file.
    a.Write("6\n");
    tables.UpdateTables(true);
    EXPECT_EQ(tables.GetTable(2), (std::vector<float>{6}));

    // A missing file keeps the values and counts as loaded under its name.
    tables.SetFileName(2, "/nonexistent/table.txt");
    tables.UpdateTables(false);
    EXPECT_EQ(tables.GetTable(2), (std::vector<float>{6}));
    EXPECT_EQ(tables.GetLoadedName(2), "/nonexistent/table.txt");

    // The project block round-trips and applies its names at once.
    tables.SetFileName(2, wxString::FromUTF8(a.path));
    wxString text;
    tables.Serialize(text);
    EXPECT_TRUE(text.StartsWith("-BeginConfItemLuaTables\n")) << text;
    EXPECT_NE(text.Find("LuaTable0=None\n"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("LuaTable2=" + wxString::FromUTF8(a.path)), wxNOT_FOUND) << text;

    LuaTable_cls other;
    std::wistringstream in(text.ToStdWstring().substr(text.find('\n') + 1));
    EXPECT_TRUE(other.ReadStrLine(in, "-BeginConfItemLuaTables"));
    EXPECT_EQ(other.GetTable(2), (std::vector<float>{6}));
    EXPECT_EQ(other.GetFileName(0), "None");
}

TEST(LuaTable, NameFilterRegistersOnlyWhenNamed)
{
    std::vector<luaL_Reg> list;
    LuaTable_cls::AppendLibTable(list, "return 1");
    EXPECT_TRUE(list.empty());
    LuaTable_cls::AppendLibTable(list, "return C.GetTableValue(0, 0)");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].name, "GetTableValue");
}

// Colour passes (readers for their whole run) and script reads run while the interface thread
// rewrites a table: a writer never proceeds while a reader is in, and reads see whole tables.
TEST(LuaTableGuard, WriterAndReadersNeverOverlap)
{
    TempFile small("1\n1\n");
    std::string rows;
    for (int i = 0; i < 500; ++i)
        rows += "2\n";
    TempFile large(rows);
    LuaTable_cls tables;
    tables.SetFileName(0, wxString::FromUTF8(small.path));
    tables.UpdateTables(false);
    std::atomic<bool> stop{false};
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                {
                    LuaTableReadLock_cls lock;
                    inside.fetch_add(1);
                    if (GCPseudoMutexLuaTable.IsWriting())
                        overlap = true;
                    // Every row of a table holds the same value: a torn table would mix them.
                    const float first = tables.GetValue(0, 0);
                    const float last = tables.GetValue(0, 1);
                    if (first != last)
                        overlap = true;
                    inside.fetch_sub(1);
                }
                // Colour passes come one per frame, not back to back: leave the writer a gap.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    for (int k = 0; k < 100; ++k) {
        tables.SetFileName(0, wxString::FromUTF8(k % 2 ? small.path : large.path));
        tables.UpdateTables(false);
    }
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(GCPseudoMutexLuaTable.GetReaderCount(), 0);
    EXPECT_FALSE(GCPseudoMutexLuaTable.IsWriting());
}
