// Byte-buffer reader with a cursor and a decimal conversion of its own; used by the mesh and
// material readers, the shader loader and the Lua data functions (numbers handed over as text).
#pragma once
#include <cstddef>
#include <cstdint>
#include <wx/string.h>

class AsciiReader_cls {
public:
    // Byte count of the last file read by GetMemoryBufferFromFile.
    int64_t mLength = 0;

    // The whole file followed by one zero byte (free with delete[]); null when it cannot be read.
    char* GetMemoryBufferFromFile(const wxString& name);
    // Appends every line of a text file, each followed by "\n". Byte-order mark decides the
    // encoding (UTF-8 without one), the locale's encoding is the fallback; false leaves text as is.
    bool GetStrFullFromFile(const wxString& name, wxString& text);

    // Decimal text to float without the C library (an exponent "e" hands the text to strtod).
    static float fast_atof(const char* text);
    // All digits around one decimal point as one integer, divided by the power of ten.
    static float fast_atof32(const char* text);
    // Blanks, one sign, decimal digits; saturates at the int range.
    static int fast_atoi(const char* text);
    // Skips blanks and one sign; -1 after "-", 0 otherwise; rest points after the sign.
    static int _space_sign(const char* text, const char*& rest);

    // Cursor operations: cursor points to a character pointer into a zero-terminated buffer;
    // end (where given) is the last character that may be examined.
    static float ReadFloat(char** cursor, char separator);
    static int ReadInt(char** cursor, char separator);
    static bool ReadBool(char** cursor, char separator);
    static bool SearchChar(char** cursor, char character, const char* end);
    static bool SearchTagStr(char** cursor, const char* tag, const char* end, bool advance);
    // Copies up to the next newline (cut to destSize - 1 characters); cursor ends on the newline.
    // No newline at or before end: cursor becomes null, destination untouched.
    static void GetStrUptoLineEnd(char** cursor, char* destination, const char* end, size_t destSize);
    template <size_t N>
    static void GetStrUptoLineEnd(char** cursor, char (&destination)[N], const char* end)
    {
        GetStrUptoLineEnd(cursor, destination, end, N);
    }
    static bool IsCharExist(const char* text, char stop, char character);

    // strtod in the C locale, whatever the process locale.
    static double StrtodC(const char* text, char** rest);
};
