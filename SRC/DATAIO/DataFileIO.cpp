// File access for the particle readers (see DataFileIO.h).
#include "DATAIO/DataFileIO.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

bool DataFileIsGz(const wxString& path)
{
    const int slash = path.Find('/', true);
    const wxString name = slash == wxNOT_FOUND ? path : path.Mid(static_cast<size_t>(slash) + 1);
    const int dot = name.Find('.', true);
    return dot != wxNOT_FOUND && name.Mid(static_cast<size_t>(dot) + 1) == "gz";
}

wxString DataFileTwinName(const wxString& path)
{
    if (DataFileIsGz(path))
        return path.Left(path.length() - 3);
    return path + ".gz";
}

std::string DataFileNativeName(const wxString& path)
{
    const wxCharBuffer b = path.fn_str();
    return b.data() ? std::string(b.data()) : std::string();
}

bool DataFileCanOpen(const wxString& path)
{
    if (path.empty())
        return false;
    const std::string name = DataFileNativeName(path);
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::access(name.c_str(), R_OK) == 0;
}

namespace {
bool ReadPlain(const std::string& name, std::string& out, wxString& err)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = wxString::Format("can't open the file (%s)", std::strerror(errno));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        err = "can't read the file size";
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t r = ::read(fd, &out[got], out.size() - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    out.resize(got);
    return true;
}
}  // namespace

bool DataFileReadWhole(const wxString& path, std::string& out, wxString& err)
{
    out.clear();
    const std::string name = DataFileNativeName(path);
    if (!DataFileIsGz(path))
        return ReadPlain(name, out, err);
    gzFile gz = gzopen(name.c_str(), "rb");
    if (!gz) {
        err = wxString::Format("can't open the file (%s)", std::strerror(errno ? errno : ENOENT));
        return false;
    }
    gzbuffer(gz, 1 << 20);
    constexpr size_t piece = 512 * 1024;
    bool ok = true;
    for (;;) {
        const size_t at = out.size();
        out.resize(at + piece);
        const int r = gzread(gz, &out[at], static_cast<unsigned>(piece));
        if (r < 0) {
            int code = 0;
            err = wxString::Format("the gzip stream is damaged (%s)", gzerror(gz, &code));
            ok = false;
            out.resize(at);
            break;
        }
        out.resize(at + static_cast<size_t>(r));
        if (r == 0)
            break;
    }
    const int closed = gzclose_r(gz);
    if (ok && closed != Z_OK) {
        err = closed == Z_BUF_ERROR ? wxString("the gzip stream ends early (truncated file)")
                                    : wxString("the gzip stream is damaged");
        ok = false;
    }
    if (!ok)
        out.clear();
    return ok;
}

DataFileSource_cls::~DataFileSource_cls()
{
    if (mFd >= 0)
        ::close(mFd);
}

bool DataFileSource_cls::Open(const wxString& path, wxString& err)
{
    if (DataFileIsGz(path)) {
        if (!DataFileReadWhole(path, mOwned, err))
            return false;
        SetMemory(mOwned.data(), mOwned.size());
        return true;
    }
    const std::string name = DataFileNativeName(path);
    mFd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (mFd < 0) {
        err = wxString::Format("can't open the file (%s)", std::strerror(errno));
        return false;
    }
    struct stat st;
    if (::fstat(mFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = "not a regular file";
        return false;
    }
    mSize = static_cast<uint64_t>(st.st_size);
    return true;
}

void DataFileSource_cls::SetMemory(const char* data, uint64_t size)
{
    mMem = data;
    mSize = size;
}

bool DataFileSource_cls::Read(void* dst, uint64_t offset, size_t len) const
{
    if (offset > mSize || len > mSize - offset)
        return false;
    if (mMem) {
        std::memcpy(dst, mMem + offset, len);
        return true;
    }
    char* d = static_cast<char*>(dst);
    size_t got = 0;
    while (got < len) {
        const ssize_t r = ::pread(mFd, d + got, len - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    return true;
}
