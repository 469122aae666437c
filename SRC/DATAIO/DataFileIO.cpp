// File access for the particle readers (see DataFileIO.h).
#include "DATAIO/DataFileIO.h"
#include "BASE/Filename.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UseGZ.h"
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <limits>
#include <vector>
#include <zlib.h>
#include "BASE/MenuCommandId.h"

// Gives the particle readers access to plain and gzip files: the whole content, a head of some
// bytes or lines, or ranges at an offset. DataFileSource_cls serves the ranges: after Open or
// SetMemory, Read copies from memory or from the file descriptor, and a gzip file is first
// inflated completely by DataFileReadWhole. The functions that stream through zlib get their
// handle from OpenPlainGZ. Failures return false with a reason in err.
wxString DataFileTwinName(const wxString& path)
{
    // Drops the three characters of the extension: a.bin.gz has 8 characters and keeps 5, a.bin.
    if (UseGZ_cls::IsGZName(path))
        return path.Left(path.length() - 3);
    return path + ".gz";
}

void DataPostLog(const wxString& text)
{
    // Without a sink, as in a run with no main window attached, the text goes to stderr so it
    // isn't lost.
    if (HasMenuCommandSink())
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, text);
    else
        std::fprintf(stderr, "Log::%s\n", static_cast<const char*>(text.utf8_str()));
}

std::string DataFileNativeName(const wxString& path)
{
    return Filename_cls::ToFileSystem(path);
}

namespace {
// zlib's own open by name would wait on a named pipe for good: the plain-file check comes first.
gzFile OpenPlainGZ(const wxString& path)
{
    long long size = 0;
    const int fd = Filename_cls::OpenPlainFile(path, size);
    if (fd < 0)
        return nullptr;
    gzFile gz = gzdopen(fd, "rb");
    // After success the descriptor belongs to the zlib handle and gzclose closes it; only a failed
    // gzdopen leaves it to be closed here.
    if (!gz)
        ::close(fd);
    return gz;
}
}  // namespace

bool DataFileCanOpen(const wxString& path)
{
    return Filename_cls::IsReadableRegularFile(path);
}

bool DataFileReadWhole(const wxString& path, std::string& out, wxString& err)
{
    out.clear();
    if (!UseGZ_cls::CopyToString(&out, path)) {
        out.clear();
        // The reason is worked out after the failure: first whether the file opens at all, then
        // whether its name marks it as gzip.
        if (!DataFileCanOpen(path))
            err = "can't open the file";
        else if (UseGZ_cls::IsGZName(path))
            err = "the gzip data is damaged or truncated";
        else
            err = "can't read the whole file";
        return false;
    }
    out.pop_back();  // the reader's terminating zero byte
    return true;
}

bool DataFileReadHead(const wxString& path, size_t len, std::string& out, uint64_t* totalSize, wxString& err)
{
    out.clear();
    if (!UseGZ_cls::IsGZName(path)) {
        DataFileSource_cls src;
        if (!src.Open(path, err))
            return false;
        // A file shorter than len isn't an error: asking for 256 bytes of a 100-byte file gives
        // 100 and true, so callers must check the size of out.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(len, src.Size()));
        out.resize(n);
        if (n > 0 && !src.Read(&out[0], 0, n)) {
            err = "can't read the file's header";
            return false;
        }
        if (totalSize)
            *totalSize = src.Size();
        return true;
    }
    gzFile gz = OpenPlainGZ(path);
    if (!gz) {
        err = "can't open the file";
        return false;
    }
    bool ok = true;
    uint64_t total = 0;
    char buffer[65536];
    for (;;) {
        const bool wantHead = out.size() < len;
        // Once the head is full, reading goes on only if the caller wants the total, because the
        // inflated size is found by counting to the end.
        if (!wantHead && !totalSize)
            break;
        // For a head of 100000 bytes the first request is 65536 and, if that is filled, the next
        // 34464, so out never grows past len.
        const unsigned ask = wantHead ? static_cast<unsigned>(std::min<size_t>(len - out.size(), sizeof buffer))
                                      : static_cast<unsigned>(sizeof buffer);
        const int got = gzread(gz, buffer, ask);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (wantHead)
            out.append(buffer, static_cast<size_t>(got));
        total += static_cast<uint64_t>(got);
    }
    int errnum = Z_OK;
    gzerror(gz, &errnum);
    // Z_BUF_ERROR marks a stream that ends too early. It is tolerated here, so the head of a
    // truncated file can still be read when no total is asked for.
    if (errnum != Z_OK && errnum != Z_BUF_ERROR)
        ok = false;
    // Only a stream read to its end can tell a truncated one (Z_BUF_ERROR at close).
    if (gzclose(gz) != Z_OK && totalSize)
        ok = false;
    if (!ok) {
        err = "the gzip data is damaged or truncated";
        out.clear();
        return false;
    }
    if (totalSize)
        *totalSize = total;
    return true;
}

bool DataFileReadHeadLines(const wxString& path, int lines, std::string& head, int64_t& lineCount, wxString& err)
{
    head.clear();
    lineCount = 0;
    if (!DataFileCanOpen(path)) {
        err = "can't open the file";
        return false;
    }
    // zlib reads plain files unchanged, so one loop serves both kinds.
    gzFile gz = OpenPlainGZ(path);
    if (!gz) {
        err = "can't open the file";
        return false;
    }
    // zlib accepts a buffer size only before the first read.
    gzbuffer(gz, 1u << 18);
    std::vector<char> buffer(1u << 18);
    int64_t newlines = 0;
    int64_t newlinesAtLastText = -1;  // line feeds before the last character that is not blank
    int headLines = 0;
    bool ok = true;
    for (;;) {
        const int got = gzread(gz, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        const char* a = buffer.data();
        const char* const end = a + got;
        if (headLines < lines) {
            const char* p = a;
            // A line cut by the end of a buffer is appended in pieces and counted only when its
            // line feed arrives.
            while (headLines < lines && p < end) {
                const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
                const char* stop = nl ? static_cast<const char*>(nl) + 1 : end;
                head.append(p, stop);
                if (nl)
                    ++headLines;
                p = stop;
            }
        }
        // The last character that is neither blank nor a line feed, and the line feeds before it.
        const char* last = end;
        while (last > a) {
            const char c = last[-1];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f' && c != '\n')
                break;
            --last;
        }
        // A buffer of nothing but blanks leaves the earlier value alone, so trailing empty lines
        // don't count unless text follows them.
        if (last > a)
            newlinesAtLastText = newlines + std::count(a, last - 1, '\n');
        newlines += std::count(a, end, '\n');
    }
    int errnum = Z_OK;
    gzerror(gz, &errnum);
    // Stricter than DataFileReadHead: the line count needs the whole stream, so a truncated one
    // fails too.
    if (errnum != Z_OK)
        ok = false;
    if (gzclose(gz) != Z_OK)
        ok = false;
    if (!ok) {
        err = UseGZ_cls::IsGZName(path) ? "the gzip data is damaged or truncated" : "can't read the whole file";
        head.clear();
        return false;
    }
    // For "a\nb\n\n" one line feed comes before the b, the last text, which gives 2 lines. The
    // value -1 means no text was found, hence 0.
    lineCount = newlinesAtLastText < 0 ? 0 : newlinesAtLastText + 1;
    return true;
}

bool DataFileReadFirstLines(const wxString& path, int lines, size_t maxBytes, std::string& head, bool& complete,
                            wxString& err)
{
    head.clear();
    // Turns false only when maxBytes stops the reading; reaching the wanted lines or the end of
    // the file leaves it true.
    complete = true;
    if (lines <= 0)
        return true;
    // Small steps, so that little beyond the last wanted line is read.
    constexpr size_t kStep = 4096;
    int found = 0;
    // The count in found carries over between calls, so lines may span steps. Bytes after the last
    // wanted line feed are dropped.
    auto take = [&](const char* a, size_t n) {  // keeps bytes up to the last wanted line feed
        const char* const end = a + n;
        while (a < end) {
            const void* nl = std::memchr(a, '\n', static_cast<size_t>(end - a));
            const char* stop = nl ? static_cast<const char*>(nl) + 1 : end;
            head.append(a, stop);
            a = stop;
            if (nl && ++found == lines)
                return true;
        }
        return false;
    };
    if (!UseGZ_cls::IsGZName(path)) {
        DataFileSource_cls src;
        if (!src.Open(path, err))
            return false;
        char buffer[kStep];
        for (uint64_t at = 0; at < src.Size();) {
            if (at >= maxBytes) {
                complete = false;
                return true;
            }
            // With maxBytes at 10000 and 8192 bytes already read from a large file, this step
            // reads 1808.
            const size_t n = static_cast<size_t>(std::min<uint64_t>({kStep, src.Size() - at, maxBytes - at}));
            if (!src.Read(buffer, at, n)) {
                err = "can't read the file's first lines";
                return false;
            }
            if (take(buffer, n))
                return true;
            at += n;
        }
        return true;
    }
    gzFile gz = OpenPlainGZ(path);
    if (!gz) {
        err = "can't open the file";
        return false;
    }
    gzbuffer(gz, kStep);
    char buffer[kStep];
    size_t total = 0;
    bool ok = true;
    for (;;) {
        if (total >= maxBytes) {
            complete = false;
            break;
        }
        const int got = gzread(gz, buffer, static_cast<unsigned>(std::min(kStep, maxBytes - total)));
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0 || take(buffer, static_cast<size_t>(got)))
            break;
        total += static_cast<size_t>(got);
    }
    int errnum = Z_OK;
    gzerror(gz, &errnum);
    if (errnum != Z_OK && errnum != Z_BUF_ERROR)
        ok = false;
    gzclose(gz);  // a stream left unread can't tell a truncated end: the body's reader does
    if (!ok) {
        err = "the gzip data is damaged or truncated";
        head.clear();
        return false;
    }
    return true;
}

DataFileSource_cls::~DataFileSource_cls()
{
    if (mFd >= 0)
        ::close(mFd);
}

bool DataFileSource_cls::Open(const wxString& path, wxString& err)
{
    if (UseGZ_cls::IsGZName(path)) {
        if (!DataFileReadWhole(path, mOwned, err))
            return false;
        // mMem now points into mOwned, which must stay unchanged for as long as this source is
        // read.
        SetMemory(mOwned.data(), mOwned.size());
        return true;
    }
    // Opened without waiting: a named pipe would block the reader until someone writes into it.
    long long size = 0;
    Filename_cls::PlainFileError why = Filename_cls::PLAIN_CANNOT_OPEN;
    mFd = Filename_cls::OpenPlainFile(path, size, &why, std::numeric_limits<long long>::max());
    if (mFd < 0) {
        err = why == Filename_cls::PLAIN_NOT_PLAIN ? wxString("not a regular file")
                                                   : wxString::Format("can't open the file (%s)", std::strerror(errno));
        return false;
    }
    mSize = static_cast<uint64_t>(size);
    return true;
}

// Keeps the pointer without copying, so the caller's bytes have to outlive the reads. The
// destructor doesn't free them.
void DataFileSource_cls::SetMemory(const char* data, uint64_t size)
{
    mMem = data;
    mSize = size;
}

bool DataFileSource_cls::Read(void* dst, uint64_t offset, size_t len) const
{
    // Written as a subtraction because offset + len could wrap around. With size 10 and offset 8,
    // a length of 3 exceeds the remaining 2 and fails; nothing is copied in part.
    if (offset > mSize || len > mSize - offset)
        return false;
    if (mMem) {
        std::memcpy(dst, mMem + offset, len);
        return true;
    }
    char* d = static_cast<char*>(dst);
    size_t got = 0;
    while (got < len) {
        // pread takes its own offset and leaves the file position alone, so reads don't depend on
        // each other's order. Short reads continue where they stopped, and an interrupted call is
        // repeated.
        const ssize_t r = ::pread(mFd, d + got, len - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        // Zero means that the file ended before its recorded size, for example because it shrank
        // after Open; dst may then be partly filled.
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    return true;
}
