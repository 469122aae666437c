// Text and number parsing: fast float/int conversion against the C library, cursor walks over a
// byte buffer, whole-file text reading with encodings and line ends, line splitting, range blocks.
#include "BASE/AsciiReader.h"
#include "BASE/InputStream.h"
#include "BASE/ParserNumeric.h"
#include <gtest/gtest.h>
#include <clocale>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// fast_atof keeps about seven significant digits.
void ExpectNearFloat(float expected, float got, const std::string& text)
{
    // A relative tolerance has no meaning here: it would be 0 for zero, and infinity minus
    // infinity is NaN. Both values must match exactly, and for zero the sign as well, because ==
    // does not tell -0.0 from 0.0.
    if (std::isinf(expected) || expected == 0.0f) {
        EXPECT_EQ(expected, got) << '"' << text << '"';
        if (expected == 0.0f) {
            EXPECT_EQ(std::signbit(expected), std::signbit(got)) << '"' << text << '"';
        }
    } else {
        // The tolerance grows with the value: for 12.5 it is 1.25e-5.
        EXPECT_NEAR(expected, got, std::fabs(expected) * 1e-6f) << '"' << text << '"';
    }
}

// Owns a fresh directory for one test. Each file made by Write is recorded, and the destructor
// deletes the files before the directory, since rmdir refuses one that is not empty.
struct TempDir {
    std::string path;
    TempDir()
    {
        char tmpl[] = "/tmp/p3parseXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir()
    {
        for (auto& f : files)
            std::remove(f.c_str());
        rmdir(path.c_str());
    }
    // Binary mode and the explicit size write zeros and carriage returns unchanged. Writing a name
    // again replaces the file and records it twice; the second remove then simply fails.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string p = path + "/" + name;
        FILE* fp = std::fopen(p.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
        files.push_back(p);
        return p;
    }
    std::vector<std::string> files;
};
}  // namespace

TEST(FastAtof, AgreesWithStrtofOnOrdinaryText)
{
    // Text without a number, such as "-" or "- 5", must give 0, and a number ends at the first
    // character that does not fit: "1.2.3" is 1.2 and "1.5e" is 1.5. 1e39 is beyond the float
    // range and gives infinity, 1e-50 gives zero, and "-0" keeps its sign.
    const char* texts[] = {"0", "1", "-1", "+1", "  42", "-.5", ".5", "12.5x", "2.5e3", "-2.5e-3", "1e10",
                           "1e+5", "  -7.25e2 rest", "abc", "", "   ", "-", "+", "--5", "- 5", "3.14159265",
                           "123456789", "0.000123", "1.5e", "7.", ".", "1.2.3", "12 34", "1,5", "-0", "1e39",
                           "99999999999999999999999999999999999999999", "0.1234567890123456789012345678901234567890123",
                           "1e-50", "-.", "-.e5", "65504.0", "0.1", "-123.456"};
    for (const char* t : texts)
        ExpectNearFloat(std::strtof(t, nullptr), AsciiReader_cls::fast_atof(t), t);
}

TEST(FastAtof, DiffersFromStrtofWhereItsOwnRulesSaySo)
{
    // strtof would read 5, 2500 and 16 from "\t5", "2.5E3" and "0x10". The last row is the
    // lower-case counterpart of the second.
    struct Case {
        const char* text;
        float expected;
    } cases[] = {
        {"\t5", 0.0f},     // only the blank character is skipped
        {"2.5E3", 2.5f},   // only a lower-case e starts an exponent
        {"inf", 0.0f},     // no words
        {"nan", 0.0f},
        {"0x10", 0.0f},    // no hexadecimal
        {"1.5e3", 1500.0f},
    };
    for (const auto& c : cases)
        ExpectNearFloat(c.expected, AsciiReader_cls::fast_atof(c.text), c.text);
    EXPECT_EQ(AsciiReader_cls::fast_atof(nullptr), 0.0f);
}

TEST(FastAtof, IgnoresTheProcessLocale)
{
    // A German locale has a decimal comma, so a parser that followed it would stop at the point
    // and read 2 from "2.5e3".
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    float withExponent = AsciiReader_cls::fast_atof("2.5e3");
    char buf[] = "1.5 2";
    char* cur = buf;
    float read = AsciiReader_cls::ReadFloat(&cur, ' ');
    // The locale belongs to the whole process, so it is put back before any check and before later
    // tests run. The results were stored for that reason.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(withExponent, 2500.0f);
    EXPECT_EQ(read, 1.5f);
}

TEST(FastAtof32AndAtoi, Table)
{
    struct F {
        const char* text;
        float expected;
    } floats[] = {{"12.5", 12.5f}, {"  -0.25", -0.25f}, {"+3", 3.0f}, {"1.2.3", 1.2f}, {"x", 0.0f}, {"", 0.0f},
                  {"123456789012", 123456789012.0f}, {"0.000001", 1e-6f}};
    for (const auto& c : floats)
        ExpectNearFloat(c.expected, AsciiReader_cls::fast_atof32(c.text), c.text);
    EXPECT_EQ(AsciiReader_cls::fast_atof32(nullptr), 0.0f);

    // Values outside the int range are clamped and do not wrap: 99999999999 gives INT_MAX. As with
    // fast_atof a tab is not skipped, so "\t5" gives 0.
    struct I {
        const char* text;
        int expected;
    } ints[] = {{"42", 42}, {"  -17", -17}, {"+8", 8}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-", 0},
                {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"99999999999", INT_MAX},
                {"-99999999999", INT_MIN}, {"\t5", 0}};
    for (const auto& c : ints)
        EXPECT_EQ(AsciiReader_cls::fast_atoi(c.text), c.expected) << c.text;
    EXPECT_EQ(AsciiReader_cls::fast_atoi(nullptr), 0);
}

TEST(SpaceSign, SkipsBlanksAndOneSign)
{
    // A minus is reported as -1, while a plus is consumed but reported as 0, just like no sign.
    // Only one sign is taken: for "--5" the rest starts at offset 1, on the second minus.
    struct Case {
        const char* text;
        int sign;
        size_t restOffset;
    } cases[] = {{"  -5", -1, 3}, {" +5", 0, 2}, {"5", 0, 0}, {"   x", 0, 3}, {"--5", -1, 1}};
    for (const auto& c : cases) {
        const char* rest = nullptr;
        EXPECT_EQ(AsciiReader_cls::_space_sign(c.text, rest), c.sign) << c.text;
        EXPECT_EQ(static_cast<size_t>(rest - c.text), c.restOffset) << c.text;
    }
}

TEST(AsciiCursor, ReadFloatAndIntStopOnTheSeparator)
{
    // The reader leaves the cursor on the separator and the caller steps over it. Without the
    // ++cur the next call would return 0 and never advance.
    char buf[] = "1.5/2.25e1/x";
    char* cur = buf;
    EXPECT_EQ(AsciiReader_cls::ReadFloat(&cur, '/'), 1.5f);
    EXPECT_EQ(cur, buf + 3);
    EXPECT_EQ(AsciiReader_cls::ReadFloat(&cur, '/'), 0.0f);  // on a separator: stays
    EXPECT_EQ(cur, buf + 3);
    ++cur;
    EXPECT_EQ(AsciiReader_cls::ReadFloat(&cur, '/'), 22.5f);
    ++cur;
    // "x" holds no digits, so the value is 0, but the cursor still runs on to the end of the
    // token.
    EXPECT_EQ(AsciiReader_cls::ReadFloat(&cur, '/'), 0.0f);
    EXPECT_EQ(*cur, 0);  // the terminating zero ends the scan

    // A blank or a newline ends an integer as well as the given separator does, so the caller has
    // to look at *cur to learn which one it was.
    char face[] = "1/-22/3 4\n";
    cur = face;
    EXPECT_EQ(AsciiReader_cls::ReadInt(&cur, '/'), 1);
    EXPECT_EQ(*cur, '/');
    ++cur;
    EXPECT_EQ(AsciiReader_cls::ReadInt(&cur, '/'), -22);
    ++cur;
    EXPECT_EQ(AsciiReader_cls::ReadInt(&cur, '/'), 3);
    EXPECT_EQ(*cur, ' ');
    EXPECT_EQ(AsciiReader_cls::ReadInt(&cur, '/'), 4);  // on a blank: reads past it, cursor stays
    EXPECT_EQ(*cur, ' ');
    ++cur;
    EXPECT_EQ(AsciiReader_cls::ReadInt(&cur, '/'), 4);
    EXPECT_EQ(*cur, '\n');
}

TEST(AsciiCursor, ReadBool)
{
    // The whole token decides: "1" is true but "10" is false. The cursor ends on the separator or
    // the terminating zero, so cursorAfter is the length of the token.
    struct Case {
        const char* text;
        bool value;
        size_t cursorAfter;
    } cases[] = {{"on/", true, 2}, {"1/", true, 1}, {"off/", false, 3}, {"10/", false, 2}, {"/on", false, 0},
                 {"on", true, 2}, {"o/", false, 1}, {"", false, 0}};
    for (const auto& c : cases) {
        std::string s = c.text;
        // The functions take a char**, so the literal is copied into a string whose buffer can be
        // written to and ends in a zero.
        char* cur = &s[0];
        EXPECT_EQ(AsciiReader_cls::ReadBool(&cur, '/'), c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(cur - s.data()), c.cursorAfter) << c.text;
    }
}

TEST(AsciiCursor, SearchCharHonoursTheInclusiveEnd)
{
    char buf[] = "abc=def=";
    char* cur = buf;
    EXPECT_TRUE(AsciiReader_cls::SearchChar(&cur, '=', buf + 3));  // end itself is examined
    EXPECT_EQ(cur, buf + 3);
    EXPECT_TRUE(AsciiReader_cls::SearchChar(&cur, '=', buf + 3));  // already on it
    EXPECT_EQ(cur, buf + 3);
    // The second '=' is at index 7, one past the end given. A failed search sets the cursor to
    // null, so a caller that wants to go on must keep its own copy of the position.
    cur = buf + 4;
    EXPECT_FALSE(AsciiReader_cls::SearchChar(&cur, '=', buf + 6));  // the next '=' lies beyond end
    EXPECT_EQ(cur, nullptr);
    EXPECT_FALSE(AsciiReader_cls::SearchChar(&cur, '=', buf + 6));  // a null cursor stays null
}

TEST(AsciiCursor, SearchTagStr)
{
    char line[] = "vt 1 2";
    // Points at the last character, '2', because the end is inclusive; the 2 taken off covers the
    // terminating zero and the step back.
    char* end = line + sizeof(line) - 2;
    char* cur = line;
    // A tag counts only as a whole word: "v" matches the first letter of "vt", but no blank
    // follows it.
    EXPECT_FALSE(AsciiReader_cls::SearchTagStr(&cur, "v", end, true));
    EXPECT_EQ(cur, line);
    // The last argument chooses whether a match moves the cursor. With false it stays put, with
    // true it goes to the blank behind the tag.
    EXPECT_TRUE(AsciiReader_cls::SearchTagStr(&cur, "vt", end, false));
    EXPECT_EQ(cur, line);
    EXPECT_TRUE(AsciiReader_cls::SearchTagStr(&cur, "vt", end, true));
    EXPECT_EQ(cur, line + 2);
    EXPECT_FALSE(AsciiReader_cls::SearchTagStr(&cur, "vt", line + 1, true));  // blank lies past end
    EXPECT_EQ(cur, line + 2);

    // A tag of 600 characters is refused although the text matches and a blank follows, and the
    // cursor stays where it was.
    std::string longWord(600, 'x');
    longWord += " ";
    char* lw = &longWord[0];
    char* lwCur = lw;
    EXPECT_FALSE(AsciiReader_cls::SearchTagStr(&lwCur, longWord.substr(0, 600).c_str(), lw + longWord.size() - 1, true));
    EXPECT_EQ(lwCur, lw);
}

TEST(AsciiCursor, GetStrUptoLineEnd)
{
    char buf[] = "line1\r\n\nlast";
    char* end = buf + sizeof(buf) - 2;
    char* cur = buf;
    char dest[64];
    AsciiReader_cls::GetStrUptoLineEnd(&cur, dest, end);
    EXPECT_STREQ(dest, "line1\r");  // a CR stays; the caller trims it
    EXPECT_EQ(*cur, '\n');
    ++cur;
    // The old content is put back so that the check shows whether the call wrote to dest at all.
    std::strcpy(dest, "old");
    AsciiReader_cls::GetStrUptoLineEnd(&cur, dest, end);
    EXPECT_STREQ(dest, "");  // on a newline: empty
    ++cur;
    std::strcpy(dest, "old");
    AsciiReader_cls::GetStrUptoLineEnd(&cur, dest, end);
    EXPECT_EQ(cur, nullptr);  // last line without newline is not returned
    EXPECT_STREQ(dest, "old");

    char longLine[] = "abcdefgh\n";
    // No size is passed, so the limit comes from the array type; three characters and the zero
    // fit. The cursor still goes to the newline, so the rest of the long line is dropped and not
    // returned as another line.
    char small[4];
    cur = longLine;
    AsciiReader_cls::GetStrUptoLineEnd(&cur, small, longLine + 8);
    EXPECT_STREQ(small, "abc");  // cut at the destination's size
    EXPECT_EQ(cur, longLine + 8);
}

TEST(AsciiCursor, IsCharExist)
{
    // True when the third argument turns up before the second one does. In "a;b=c" the ';' comes
    // first and ends the search.
    EXPECT_TRUE(AsciiReader_cls::IsCharExist("a=b;c", ';', '='));
    EXPECT_FALSE(AsciiReader_cls::IsCharExist("a;b=c", ';', '='));
    EXPECT_TRUE(AsciiReader_cls::IsCharExist("abc=", ';', '='));
    EXPECT_FALSE(AsciiReader_cls::IsCharExist("abc", ';', '='));
}

TEST(AsciiFile, MemoryBufferHoldsTheFileAndAZero)
{
    TempDir dir;
    // The explicit length keeps the zero inside the data; built from the literal alone, the string
    // would end after "ab".
    std::string bytes("ab\0cd\n", 6);
    std::string path = dir.Write("data.bin", bytes);
    AsciiReader_cls reader;
    // The caller owns the buffer and releases it with delete[]. mLength counts the file's bytes
    // without the added zero, so text that contains zeros must be handled by length.
    char* buf = reader.GetMemoryBufferFromFile(path);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(reader.mLength, 6);
    EXPECT_EQ(std::string(buf, 6), bytes);
    EXPECT_EQ(buf[6], 0);
    delete[] buf;

    std::string empty = dir.Write("empty.txt", "");
    // An empty file still gives a buffer, holding just the zero. Null is kept for a file that
    // cannot be read.
    buf = reader.GetMemoryBufferFromFile(empty);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(reader.mLength, 0);
    EXPECT_EQ(buf[0], 0);
    delete[] buf;

    EXPECT_EQ(reader.GetMemoryBufferFromFile(dir.path + "/missing.txt"), nullptr);
}

TEST(AsciiFile, FullTextDecodesAndNormalisesLineEnds)
{
    // Each line of the result ends in a newline, even if the file's last line was open: "a\rb"
    // becomes "a\nb\n". An empty file adds nothing. The UTF-16 rows need explicit lengths because
    // of their zero bytes: 2 for the mark plus 2 per character, so 10 and 6.
    struct Case {
        const char* name;
        std::string bytes;
        wxString expected;
    } cases[] = {
        {"lf", "a\nb\n", "a\nb\n"},
        {"crlf", "a\r\nb\r\n", "a\nb\n"},
        {"cr", "a\rb", "a\nb\n"},
        {"mixed, last line open", "a\r\n\nb\rc", "a\n\nb\nc\n"},
        {"utf8", "gr\xC3\xB6\xC3\x9F" "e\n", wxString(L"gr\u00f6\u00dfe\n")},
        {"utf8 bom", "\xEF\xBB\xBFx\r\n", "x\n"},
        {"utf16le bom", std::string("\xFF\xFEh\0i\0\r\0\n\0", 10), "hi\n"},
        {"utf16be bom", std::string("\xFE\xFF\0h\0\n", 6), "h\n"},
        {"empty", "", ""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string path = dir.Write("f.txt", c.bytes);
        // The text starts non-empty to show that the content is appended and does not replace it.
        wxString text = "prefix|";
        AsciiReader_cls reader;
        EXPECT_TRUE(reader.GetStrFullFromFile(path, text)) << c.name;
        EXPECT_EQ(text, "prefix|" + c.expected) << c.name;
    }
}

TEST(AsciiFile, UndecodableOrMissingFileLeavesTheTextAlone)
{
    TempDir dir;
    std::string path = dir.Write("latin1.txt", "gr\xF6\xDF" "e\n");  // not UTF-8, not ASCII (C locale)
    AsciiReader_cls reader;
    wxString text = "keep";
    EXPECT_FALSE(reader.GetStrFullFromFile(path, text));
    EXPECT_FALSE(reader.GetStrFullFromFile(dir.path + "/missing.txt", text));
    EXPECT_EQ(text, "keep");
}

TEST(InputStream, HandsOutLines)
{
    // A newline ends a line and does not open another: "a\nb\n" has two lines, the same as "a\nb".
    // An empty text has none.
    struct Case {
        wxString text;
        std::vector<wxString> lines;
    } cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"", {}},
        {"x", {"x"}},
        {"a\r\nb\r\n", {"a\r", "b\r"}},  // a CR before the newline stays in the line
        {"\n\nz", {"", "", "z"}},
    };
    for (const auto& c : cases) {
        InputStream_cls in(c.text);
        std::vector<wxString> got;
        // The limit of 10 lines ends the loop even if Eof should never become true.
        while (!in.Eof() && got.size() < 10)
            got.push_back(in.GetLine());
        EXPECT_EQ(got, c.lines) << c.text;
        // Past the end GetLine returns an empty text, which looks like a blank line; only Eof
        // tells the two apart.
        EXPECT_EQ(in.GetLine(), "");
    }
    InputStream_cls in("old\n");
    // The new text replaces the old one, including the line not read yet, and reading starts at
    // its beginning.
    in.SetString("new");
    EXPECT_EQ(in.GetLine(), "new");
    EXPECT_TRUE(in.Eof());
}

TEST(ParserNumeric, BlocksAndParts)
{
    // A block is start-step-end or start-end. Without a step the increment is "1", and without an
    // end the last part is "-". A minus in front is a sign and not a separator, so "-5-10" runs
    // from -5 to 10. Blanks around the parts are dropped.
    struct Case {
        const char* block;
        const char* ini;
        const char* inc;
        const char* fin;
    } cases[] = {
        {"20-2-30", "20", "2", "30"},
        {"5-9", "5", "1", "9"},
        {"7", "7", "1", "-"},
        {"-5-10", "-5", "1", "10"},
        {"-5", "-5", "1", "-"},
        {"-10-2-0", "-10", "2", "0"},
        {" 3 - 8 ", "3", "1", "8"},
        {" -5-10", "-5", "1", "10"},  // the blank after a comma does not hide the sign
        {"1 - 2 - 9", "1", "2", "9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParserNumeric_cls::GetStrIni(c.block), c.ini) << c.block;
        EXPECT_EQ(ParserNumeric_cls::GetStrInc(c.block), c.inc) << c.block;
        EXPECT_EQ(ParserNumeric_cls::GetStrFin(c.block), c.fin) << c.block;
    }

    wxString text = "1,5-9,20-2-30";
    std::vector<wxString> blocks;
    // Each call cuts the first block and its comma off the text, so the text shrinks until it is
    // empty and the loop ends.
    while (!text.empty())
        blocks.push_back(ParserNumeric_cls::GetStringBlock(&text));
    EXPECT_EQ(blocks, (std::vector<wxString>{"1", "5-9", "20-2-30"}));
    // Two commas in a row give an empty block while "b" is still waiting. An empty result is
    // therefore no sign of the end; the caller has to test the text itself.
    text = "a,,b";
    EXPECT_EQ(ParserNumeric_cls::GetStringBlock(&text), "a");
    EXPECT_EQ(ParserNumeric_cls::GetStringBlock(&text), "");
    EXPECT_EQ(text, "b");
}
