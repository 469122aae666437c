// File access for the particle readers: ".gz" naming, whole-file reading with gzip
// decompression, sizes, and positioned reads of plain files by several threads at once.
#pragma once
#include <cstdint>
#include <string>
#include <wx/string.h>

// True when the extension is exactly "gz" (case-sensitive).
bool DataFileIsGz(const wxString& path);
// The ".gz" twin: a "gz" name loses its last three characters, any other name gets ".gz".
wxString DataFileTwinName(const wxString& path);
// Whether the file can be opened for reading.
bool DataFileCanOpen(const wxString& path);
// The native file-system name.
std::string DataFileNativeName(const wxString& path);

// Reads the whole file. "gz" names are decompressed (zlib also passes plain bytes
// through); a truncated or corrupt gzip stream is an error. On failure err says why and
// out is left empty.
bool DataFileReadWhole(const wxString& path, std::string& out, wxString& err);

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
