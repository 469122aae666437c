// Byte-buffer reader and fast number conversion for the mesh, material and shader readers.
#include "BASE/AsciiReader.h"
#include "BASE/Filename.h"
#include <algorithm>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <new>
#include <wx/strconv.h>

namespace {
// Plain range test, independent of locale and valid for negative char values, which the standard
// isdigit does not accept.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Created on the first call and kept for the life of the process, so number parsing does not pay
// for a new locale each time.
locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Decodes bytes by their byte-order mark (UTF-8 when there is none); false when they do not decode.
bool DecodeWithBom(const char* data, size_t size, wxString& out)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    std::unique_ptr<wxMBConv> conv;
    size_t skip = 0;
    // The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 one FF FE, so it must be
    // tested first; otherwise such a file would be decoded as UTF-16.
    if (size >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
        conv.reset(new wxMBConvUTF32LE);
        skip = 4;
    } else if (size >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) {
        conv.reset(new wxMBConvUTF32BE);
        skip = 4;
    } else if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        conv.reset(new wxMBConvUTF16LE);
        skip = 2;
    } else if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        conv.reset(new wxMBConvUTF16BE);
        skip = 2;
    } else {
        conv.reset(new wxMBConvStrictUTF8);
        if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            skip = 3;
    }
    // An empty file, or one holding only a mark, is a valid empty text. It must be settled here
    // because the test below takes an empty string as a failed decode.
    if (size == skip) {
        out.clear();
        return true;
    }
    wxString s(data + skip, *conv, size - skip);
    if (s.empty())
        return false;  // wx gives an empty string when the bytes do not decode
    out = s;
    return true;
}
}  // namespace

// Parses with a decimal point whatever locale the program has set; under a locale with a decimal
// comma, plain strtod would stop at the point and read "1.5" as 1.
double AsciiReader_cls::StrtodC(const char* text, char** rest)
{
    return strtod_l(text, rest, CLocale());
}

// Returns a buffer the caller must release with delete[], or null on failure. mLength is set only
// on success and does not count the terminating zero.
char* AsciiReader_cls::GetMemoryBufferFromFile(const wxString& name)
{
    // Files read whole are named by projects and other files: a pipe, a folder or a device is
    // refused before anything waits on it or allocates its size.
    long long size = 0;
    FILE* fp = Filename_cls::FOpenPlainFile(name, size);
    if (!fp)
        return nullptr;
    // Closes the file on every way out, including the early returns below.
    std::unique_ptr<FILE, int (*)(FILE*)> guard(fp, std::fclose);
    char* buffer = new (std::nothrow) char[static_cast<size_t>(size) + 1];
    if (!buffer)
        return nullptr;
    size_t got = std::fread(buffer, 1, static_cast<size_t>(size), fp);
    // A short read is treated as failure, so a caller does not get a partly filled buffer.
    if (got != static_cast<size_t>(size)) {
        delete[] buffer;
        return nullptr;
    }
    // The extra byte allocated above holds this zero, which the number parsers and field readers
    // rely on to stop at the end of the data.
    buffer[size] = 0;
    mLength = size;
    return buffer;
}

// Appends to text instead of replacing it, and leaves it untouched when the file cannot be read or
// decoded.
bool AsciiReader_cls::GetStrFullFromFile(const wxString& name, wxString& text)
{
    AsciiReader_cls reader;
    std::unique_ptr<char[]> data(reader.GetMemoryBufferFromFile(name));
    if (!data)
        return false;
    size_t size = static_cast<size_t>(reader.mLength);
    wxString all;
    if (!DecodeWithBom(data.get(), size, all)) {
        // Bytes that do not decode by mark or as strict UTF-8 are tried in the encoding of the
        // current C locale, so this result can differ between systems.
        wxString local(data.get(), wxConvLibc, size);
        if (local.empty())
            return false;
        all = local;
    }
    // Every line end (CRLF, CR, LF) becomes one "\n"; a last line without one gets it too.
    wxString result;
    // Line ends only shrink or keep their length, so the one possible growth is the newline added
    // to an unfinished last line.
    result.reserve(all.length() + 1);
    size_t n = all.length();
    size_t lineStart = 0;
    for (size_t i = 0; i < n; ++i) {
        wxUniChar c = all[i];
        if (c == '\n' || c == '\r') {
            result.append(all, lineStart, i - lineStart);
            result += '\n';
            // Skips the LF of a CRLF pair so it does not count as a second, empty line: "a\r\nb"
            // becomes "a\nb\n".
            if (c == '\r' && i + 1 < n && all[i + 1] == '\n')
                ++i;
            lineStart = i + 1;
        }
    }
    if (lineStart < n) {
        result.append(all, lineStart, n - lineStart);
        result += '\n';
    }
    text += result;
    return true;
}

// Returns -1 for a minus and 0 for a plus or no sign, so callers test for below zero and must not
// multiply by it. Only blanks are skipped, not tabs, and rest is left on the first character after
// the sign.
int AsciiReader_cls::_space_sign(const char* text, const char*& rest)
{
    while (*text == ' ')
        ++text;
    int sign = 0;
    if (*text == '-') {
        sign = -1;
        ++text;
    } else if (*text == '+') {
        ++text;
    }
    rest = text;
    return sign;
}

// Gathers all digits into one number and tracks the decimal point as a scale: "-12.5" gives value
// 125 and scale 0.1, hence -12.5. Null gives 0.
float AsciiReader_cls::fast_atof(const char* text)
{
    if (!text)
        return 0.0f;
    const char* p;
    int sign = _space_sign(text, p);
    float value = 0.0f;
    float scale = 1.0f;
    bool anyDigit = IsDigit(*p);
    while (IsDigit(*p)) {
        value = value * 10.0f + static_cast<float>(*p - '0');
        ++p;
    }
    if (*p == '.') {
        ++p;
        anyDigit = anyDigit || IsDigit(*p);
        while (IsDigit(*p)) {
            // Digits past float range cannot change the result; adding them would overflow to inf.
            if (value < 1e37f) {
                value = value * 10.0f + static_cast<float>(*p - '0');
                scale = static_cast<float>(scale * 0.1);
            }
            ++p;
        }
    }
    // An exponent is left to the full parser, which starts again from the beginning of the text
    // and discards the value built so far.
    if (*p == 'e')
        return static_cast<float>(StrtodC(text, nullptr));
    if (!anyDigit)
        return 0.0f;  // no digits: plain zero, also after a lone "-"
    float result = value * scale;
    return sign < 0 ? -result : result;
}

float AsciiReader_cls::fast_atof32(const char* text)
{
    if (!text)
        return 0.0f;
    const char* p;
    int sign = _space_sign(text, p);
    // 64-bit accumulation; digits beyond 18 places only shift the decimal point.
    uint64_t value = 0;
    int fractionDigits = 0;
    int droppedIntegerDigits = 0;
    bool inFraction = false;
    for (;; ++p) {
        if (IsDigit(*p)) {
            // The limit of 10^17 lets an 18th digit in and no more, which keeps the value well
            // within 64 bits.
            if (value < 100000000000000000ULL) {
                value = value * 10 + static_cast<uint64_t>(*p - '0');
                if (inFraction)
                    ++fractionDigits;
            } else if (!inFraction) {
                // A dropped integer digit still counts as a factor of ten, restored at the end,
                // while a dropped fraction digit is simply ignored.
                ++droppedIntegerDigits;
            }
        } else if (*p == '.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    // For "3.25" the loop leaves 325 with two fraction digits, and 325 / 100 gives 3.25. Exponents
    // are not read here; parsing stops at the letter.
    float result = static_cast<float>(value);
    float power = 1.0f;
    for (int i = 0; i < fractionDigits; ++i)
        power *= 10.0f;
    result /= power;
    for (int i = 0; i < droppedIntegerDigits; ++i)
        result *= 10.0f;
    return sign < 0 ? -result : result;
}

int AsciiReader_cls::fast_atoi(const char* text)
{
    if (!text)
        return 0;
    const char* p;
    int sign = _space_sign(text, p);
    long long value = 0;
    // The negative limit is one larger, 2147483648, so that INT_MIN itself can be read. Clamping
    // after each digit also keeps the 64-bit value from overflowing on long input: "3000000000"
    // ends as 2147483647.
    const long long limit = sign < 0 ? -static_cast<long long>(INT_MIN) : INT_MAX;
    while (IsDigit(*p)) {
        value = value * 10 + (*p - '0');
        if (value > limit)
            value = limit;  // saturate like strtol instead of wrapping
        ++p;
    }
    return static_cast<int>(sign < 0 ? -value : value);
}

// Leaves the cursor on the separator or the terminating zero, not past it, so the caller has to
// step over the separator before the next field.
float AsciiReader_cls::ReadFloat(char** cursor, char separator)
{
    char* p = *cursor;
    float value = static_cast<float>(StrtodC(p, nullptr));
    while (*p != separator && *p != 0)
        ++p;
    *cursor = p;
    return value;
}

int AsciiReader_cls::ReadInt(char** cursor, char separator)
{
    char* p = *cursor;
    int value = fast_atoi(p);
    if (*p != separator && *p != '\n' && *p != ' ') {
        while (*p != separator && *p != '\n' && *p != ' ' && *p != 0)
            ++p;
        *cursor = p;
    }
    return value;
}

// True only for a field that is exactly "on" or "1"; the match is case-sensitive and a blank
// inside the field makes it false. The cursor stops on the separator.
bool AsciiReader_cls::ReadBool(char** cursor, char separator)
{
    char* start = *cursor;
    char* p = start;
    while (*p != separator && *p != 0)
        ++p;
    *cursor = p;
    size_t len = static_cast<size_t>(p - start);
    return (len == 2 && start[0] == 'o' && start[1] == 'n') || (len == 1 && start[0] == '1');
}

// Here end is the last character examined, not one past it. A failed search sets the cursor to
// null, and the cursor methods below, like this one, return at once on a null cursor, so calls can
// be chained and checked later.
bool AsciiReader_cls::SearchChar(char** cursor, char character, const char* end)
{
    char* p = *cursor;
    if (!p)
        return false;
    while (p <= end) {
        if (*p == character) {
            *cursor = p;
            return true;
        }
        ++p;
    }
    *cursor = nullptr;
    return false;
}

// Tests only the word at the cursor and does not search ahead. The word must be closed by a blank
// at or before end, and must match in full, so tag "v" does not match "vn 0 1 0". The cursor
// moves, onto that blank, only on a match with advance set.
bool AsciiReader_cls::SearchTagStr(char** cursor, const char* tag, const char* end, bool advance)
{
    char* start = *cursor;
    if (!start)
        return false;
    const size_t maxWord = 512;
    char* p = start;
    while (p <= end && *p != ' ') {
        // Bounds the scan on data without blanks; a word longer than 512 characters is rejected.
        if (static_cast<size_t>(p - start) >= maxWord)
            return false;
        ++p;
    }
    if (p > end)
        return false;
    size_t len = static_cast<size_t>(p - start);
    if (std::strlen(tag) != len || std::memcmp(start, tag, len) != 0)
        return false;
    if (advance)
        *cursor = p;
    return true;
}

void AsciiReader_cls::GetStrUptoLineEnd(char** cursor, char* destination, const char* end, size_t destSize)
{
    char* start = *cursor;
    if (!start)
        return;
    char* p = start;
    while (p <= end && *p != '\n')
        ++p;
    // Without a newline up to and including end, the cursor becomes null and destination is not
    // written.
    if (p > end) {
        *cursor = nullptr;
        return;
    }
    if (destSize > 0) {
        // Text that does not fit is cut to destSize - 1 characters plus the zero, yet the cursor
        // still moves to the newline, so the next read is not affected by the cut.
        size_t len = std::min(static_cast<size_t>(p - start), destSize - 1);
        std::memcpy(destination, start, len);
        destination[len] = 0;
    }
    *cursor = p;
}

// The stop character is tested first, so asking for the stop character itself gives false.
bool AsciiReader_cls::IsCharExist(const char* text, char stop, char character)
{
    for (; *text != 0 && *text != stop; ++text)
        if (*text == character)
            return true;
    return false;
}
