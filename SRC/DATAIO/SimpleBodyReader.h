// Body reading of simple particle files (binary and ASCII) into a block's arrays, split
// over worker threads that each fill their own particle range. Used by the reader thread.
#pragma once
#include "DATAIO/DataFileIO.h"
#include "PDATA/BasicDataPointers.h"
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>
#include <wx/string.h>

struct SimpleBodyLayout {
    std::vector<int> body;
    unsigned base = 0;      // GrammerNumericBase of body words
    bool vertical = false;  // one column per item instead of one record per particle
    uint64_t headerBytes = 0;
    int headerLines = 0;
};

// What a body read reports back while it runs.
struct SimpleBodyProgress {
    std::atomic<int32_t>* percent = nullptr;  // 0..100, may be null
};

// Writes the values of an empty scene into particles [first, end): type 0, position and
// velocity 0, ID = index, radius 1, value1 0 (each only where the array exists).
void SimpleBodyDefaults(const BasicDataPointers_cls& dst, int64_t first, int64_t end);

// The same, only for the arrays that a body of these items does not write.
void SimpleBodyDefaultsFor(const BasicDataPointers_cls& dst, const std::vector<int>& body, bool keepIds,
                           int64_t first, int64_t end);

// Reads n of the nFile particles of a binary body. The source must hold the header and
// the whole body of nFile particles, else nothing is read and err says why. keepIds
// decides whether 32-bit IDs are stored.
bool ReadSimpleBinaryBody(const DataFileSource_cls& src, const SimpleBodyLayout& layout, int64_t n,
                          int64_t nFile, const BasicDataPointers_cls& dst, bool keepIds,
                          const SimpleBodyProgress& progress, wxString& err);

// Number of ASCII parsing threads (0 is taken as 1).
extern std::atomic<int> GThreadNumberReadAscii;

// The text of an ASCII file, split into pieces at line ends, with the line count of every
// piece: the reader thread's particle count and its split come from this one pass.
struct SimpleAsciiText {
    struct Piece {
        size_t begin, end;  // byte range; every piece but the last ends after a line feed
        int64_t lines, firstLine;
    };
    SimpleAsciiText() = default;
    ~SimpleAsciiText();
    SimpleAsciiText(const SimpleAsciiText&) = delete;
    SimpleAsciiText& operator=(const SimpleAsciiText&) = delete;

    // The text given as a string (gzip files, tests); a plain file is read into a mapped buffer.
    std::string text;
    std::vector<Piece> pieces;
    int64_t lines = 0;  // as SimpleAsciiLineCount counts them

    const char* Data() const { return mBuffer ? mBuffer : text.data(); }
    size_t Size() const { return mBuffer ? mSize : text.size(); }

private:
    friend bool SimpleAsciiReadText(const wxString&, SimpleAsciiText&, wxString&, int);
    char* mBuffer = nullptr;
    size_t mSize = 0;
    size_t mMapped = 0;
};

// Splits t.text into pieces and counts their lines (up to maxThreads threads for large texts).
void SimpleAsciiScan(SimpleAsciiText& t, int maxThreads = 4);
// Reads a whole file (gzip decompressed) and scans it; on failure err says why. A plain file is
// read by up to maxThreads threads, each counting the lines of its part while it is in cache.
bool SimpleAsciiReadText(const wxString& path, SimpleAsciiText& out, wxString& err, int maxThreads = 4);

// Parses n of the nFile particles of a scanned ASCII text (header lines included) with the
// given number of threads; a column-ordered body holds nFile lines per item. A line with a
// malformed number or too few values (a file cut in the middle of a line) gives no particle:
// the particles after it move up, kept is the count read, and warning names the first few
// such lines (counted from 1 in the file) and how many there are; only when every line is
// malformed, or lines are missing, is it an error.
bool ReadSimpleAsciiBody(const SimpleAsciiText& text, const SimpleBodyLayout& layout, int64_t n, int64_t nFile,
                         const BasicDataPointers_cls& dst, bool keepIds, int threads,
                         const SimpleBodyProgress& progress, wxString& err, wxString& warning, int64_t& kept);

// Lines of a text as the ASCII reader counts them: line feeds, plus one for a
// last line without one; blank lines at the very end are not counted.
int64_t SimpleAsciiLineCount(const char* text, size_t size);
