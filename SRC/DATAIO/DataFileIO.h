// File access for the particle readers: ".gz" twins, whole-file reading (gzip through the
// program's gzip reader), positioned reads of plain files by several threads, and log lines.
#pragma once
#include <cstdint>
#include <string>
#include <wx/string.h>
#include "BASE/MenuCommandId.h"

// The ".gz" twin: a "gz" name loses its last three characters, any other name gets ".gz".
wxString DataFileTwinName(const wxString& path);
// Whether the file can be opened for reading.
bool DataFileCanOpen(const wxString& path);
// The native file-system name.
std::string DataFileNativeName(const wxString& path);

// Reads the whole file. "gz" names are decompressed; a truncated or corrupt gzip stream is
// an error. On failure err says why and out is left empty.
bool DataFileReadWhole(const wxString& path, std::string& out, wxString& err);

// The first bytes of a file (decompressed for "gz" names) without reading the rest: at most
// len bytes go to out. With totalSize, the file's whole (decompressed) size is also found by
// streaming through it, never holding more than a small buffer; without it the rest of the file
// is not touched. False, with err, when the file cannot be read.
bool DataFileReadHead(const wxString& path, size_t len, std::string& out, uint64_t* totalSize, wxString& err);

// The first lines of a text file (decompressed for "gz" names) and its number of particle
// lines as the ASCII reader counts them (trailing blank lines do not count), found by streaming
// through the file with a small buffer: the file is never held in memory.
bool DataFileReadHeadLines(const wxString& path, int lines, std::string& head, int64_t& lineCount, wxString& err);

// The first lines of a text file (decompressed for "gz" names) and nothing after them: reading
// stops at the line feed that ends the last wanted line, at the file's end, or after maxBytes.
// complete is false only when maxBytes came first (the lines are longer than that).
bool DataFileReadFirstLines(const wxString& path, int lines, size_t maxBytes, std::string& head, bool& complete,
                            wxString& err);

// Posts a warning line to the main window's log (request LogLine); without a main window the
// line goes to standard error.
void DataPostLog(const wxString& text);

// Where the bytes of a particle file come from: an open plain file read with positioned
// reads (safe from several threads), or a buffer in memory.
class DataFileSource_cls {
public:
    DataFileSource_cls() = default;
    ~DataFileSource_cls();
    DataFileSource_cls(const DataFileSource_cls&) = delete;
    DataFileSource_cls& operator=(const DataFileSource_cls&) = delete;

    // Opens the file: plain files stay on disk, "gz" files are decompressed into memory.
    bool Open(const wxString& path, wxString& err);
    // Uses bytes held elsewhere (they must outlive the source).
    void SetMemory(const char* data, uint64_t size);
    uint64_t Size() const { return mSize; }
    // Copies len bytes at offset into dst; false when they are not all there.
    bool Read(void* dst, uint64_t offset, size_t len) const;
    // Direct pointer into an in-memory source (null for files).
    const char* Memory() const { return mMem; }

private:
    int mFd = -1;
    const char* mMem = nullptr;
    std::string mOwned;
    uint64_t mSize = 0;
};
