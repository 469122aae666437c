// Whole-file and gzip I/O over zlib; see UseGZ.h.
#include "BASE/UseGZ.h"
#include "BASE/Filename.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

long UseGZ_cls::msVersionMajor = 0;
long UseGZ_cls::msVersionSub = 0;
long UseGZ_cls::msVersionSubSub = 0;

namespace {

std::atomic<UseGZ_cls::GZQualitySource> sGZQualitySource{nullptr};

// zlib's buffer and our chunk size for the readers: large pieces keep the number of calls low.
constexpr unsigned kGZChunk = 524288;
constexpr size_t kPlainLineChunk = 8192;

// Large result buffers are filled once from start to end; asking for huge pages there saves most of
// the page faults, which cost more than the decompression itself on some virtual machines.
void AdviseHugePages(char* p, size_t n)
{
#ifdef MADV_HUGEPAGE
    constexpr size_t kMin = 4u << 20;
    if (n < kMin)
        return;
    uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // only advice
#endif
}

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Every file read here is named by the user or by another file: a pipe, a folder or a device
// is refused before anything waits on it or takes its size.
FilePtr OpenForReading(const wxString& name)
{
    long long size = 0;
    return FilePtr(Filename_cls::FOpenPlainFile(name, size));
}

// The same check for the gzip reader, which takes the descriptor.
gzFile GZOpenForReading(const wxString& name)
{
    long long size = 0;
    const int fd = Filename_cls::OpenPlainFile(name, size);
    if (fd < 0)
        return nullptr;
    gzFile gz = gzdopen(fd, "rb");
    if (!gz)
        close(fd);
    return gz;
}

// Size of an open plain file from its end position; -1 when it cannot be told.
long long PlainFileSize(FILE* f)
{
    if (fseeko(f, 0, SEEK_END) != 0)
        return -1;
    off_t end = ftello(f);
    if (end < 0 || fseeko(f, 0, SEEK_SET) != 0)
        return -1;
    return static_cast<long long>(end);
}

// Expected data length of a gzip file, from the length field at the end of its last member
// (modulo 4 GiB). It comes from the file, so it is only a first allocation size: it is capped by
// what deflate can expand the file to (about 1032:1), and the reader grows the buffer when the
// data turns out longer. A file that is not gzip data is read as it is: its own size.
unsigned long long GZSizeHint(const wxString& name)
{
    FILE* f = OpenForReading(name).release();
    if (!f)
        return 0;
    unsigned long long hint = 0;
    long long size = PlainFileSize(f);
    unsigned char head[2] = {0, 0};
    unsigned char tail[4];
    if (size > 0 && fread(head, 1, 2, f) == 2) {
        if (head[0] != 0x1f || head[1] != 0x8b)
            hint = static_cast<unsigned long long>(size);
        else if (size >= 18 && fseeko(f, -4, SEEK_END) == 0 && fread(tail, 1, 4, f) == 4)
            hint = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<unsigned long long>(tail[3]) << 24);
        unsigned long long cap = static_cast<unsigned long long>(size) * 1032 + 65536;
        if (hint > cap)
            hint = cap;
    }
    fclose(f);
    return hint;
}

// Growable output of the gzip reader: a byte string, or a new[] array.
struct StringOut {
    std::string& s;
    char* Grow(size_t cap)
    {
        s.reserve(cap);
        AdviseHugePages(&s[0], cap);
        s.resize(cap);
        return &s[0];
    }
    void Finish(size_t n) { s.resize(n); }
};

struct ArrayOut {
    std::unique_ptr<char[]> data;
    size_t cap = 0;
    char* Grow(size_t newCap)
    {
        std::unique_ptr<char[]> bigger(new char[newCap]);
        AdviseHugePages(bigger.get(), newCap);
        if (cap)
            memcpy(bigger.get(), data.get(), cap < newCap ? cap : newCap);
        data = std::move(bigger);
        cap = newCap;
        return data.get();
    }
    void Finish(size_t n)
    {
        if (cap - n > (1u << 20))  // a generous size hint: give the rest back
            Grow(n);
    }
};

// Decompresses the whole file straight into out, followed by one zero byte, and sets n to the data
// length (without the zero). False when the file cannot be opened, the stream is damaged or
// truncated (zlib reports a read error, or at close a stream that ended early), or memory runs
// out. A plain file named ".gz" is passed through by zlib unchanged.
template <class Out>
bool ReadGZ(const wxString& name, Out& out, size_t& n)
{
    gzFile gz = GZOpenForReading(name);
    if (!gz)
        return false;
    gzbuffer(gz, kGZChunk);
    const size_t maxSize = std::string().max_size() / 2;
    bool ok = true;
    n = 0;
    try {
        // One more byte than the expected length, so that the end is seen without growing.
        unsigned long long hint = GZSizeHint(name);
        size_t cap = static_cast<size_t>(std::min<unsigned long long>(hint, maxSize)) + 1;
        if (cap < 65536)
            cap = 65536;
        char* data = out.Grow(cap);
        for (;;) {
            if (n == cap) {
                if (cap >= maxSize) {
                    ok = false;
                    break;
                }
                cap = cap < maxSize / 2 ? cap * 2 : maxSize;
                data = out.Grow(cap);
            }
            size_t want = std::min<size_t>(cap - n, 1u << 30);
            int got = gzread(gz, data + n, static_cast<unsigned>(want));
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            n += static_cast<size_t>(got);
        }
        if (ok) {
            if (n == cap)
                data = out.Grow(cap + 1);
            data[n] = 0;
            out.Finish(n + 1);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    } catch (const std::length_error&) {
        ok = false;
    }
    int errnum = Z_OK;
    gzerror(gz, &errnum);
    if (errnum != Z_OK)
        ok = false;
    if (gzclose(gz) != Z_OK)  // Z_BUF_ERROR: the stream ended in the middle
        ok = false;
    return ok;
}

int ClampLines(long long lines)
{
    return lines > INT_MAX ? INT_MAX : static_cast<int>(lines);
}

}  // namespace

bool UseGZ_cls::IsGZName(const wxString& name)
{
    return Filename_cls::GetExtension(name) == wxT("gz");
}

char* UseGZ_cls::CopyToMemory(const wxString& name, long long& size)
{
    if (IsGZName(name))
        return CopyToMemoryGZ(name, size);
    FilePtr f = OpenForReading(name);
    if (!f)
        return nullptr;
    long long n = PlainFileSize(f.get());
    // The size comes from the file system: refuse what cannot be addressed before allocating.
    if (n < 0 || static_cast<unsigned long long>(n) >= static_cast<unsigned long long>(PTRDIFF_MAX))
        return nullptr;
    char* buf = new (std::nothrow) char[static_cast<size_t>(n) + 1];
    if (!buf)
        return nullptr;
    AdviseHugePages(buf, static_cast<size_t>(n) + 1);
    buf[n] = 0;
    if (n > 0 && fread(buf, 1, static_cast<size_t>(n), f.get()) != static_cast<size_t>(n)) {
        delete[] buf;
        return nullptr;
    }
    size = n + 1;
    return buf;
}

char* UseGZ_cls::CopyToMemoryGZ(const wxString& name, long long& size)
{
    ArrayOut out;
    size_t n = 0;
    if (!ReadGZ(name, out, n))
        return nullptr;
    size = static_cast<long long>(n) + 1;
    return out.data.release();
}

bool UseGZ_cls::CopyToString(std::string* out, const wxString& name)
{
    if (!out)
        return false;
    if (IsGZName(name))
        return CopyToStringGZ(out, name);
    FilePtr f = OpenForReading(name);
    if (!f)
        return false;
    long long n = PlainFileSize(f.get());
    if (n < 0 || static_cast<unsigned long long>(n) >= out->max_size())
        return false;
    try {
        std::string data;
        data.reserve(static_cast<size_t>(n) + 1);
        AdviseHugePages(&data[0], static_cast<size_t>(n) + 1);
        data.resize(static_cast<size_t>(n) + 1);
        if (n > 0 && fread(&data[0], 1, static_cast<size_t>(n), f.get()) != static_cast<size_t>(n))
            return false;
        out->swap(data);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool UseGZ_cls::CopyToStringGZ(std::string* out, const wxString& name)
{
    if (!out)
        return false;
    std::string result;
    StringOut sink{result};
    size_t n = 0;
    if (!ReadGZ(name, sink, n))
        return false;
    out->swap(result);
    return true;
}

namespace {
wxString MiB(unsigned long long bytes)
{
    return wxString::Format("%.1f MiB", static_cast<double>(bytes) / 1048576.0);
}
}  // namespace

bool UseGZ_cls::ReadWholePlainFile(const wxString& name, std::string& bytes, wxString* why, size_t maxBytes)
{
    bytes.clear();
    long long size = 0;
    Filename_cls::PlainFileError error = Filename_cls::PLAIN_CANNOT_OPEN;
    const int fd = Filename_cls::OpenPlainFile(name, size, &error);
    if (fd < 0) {
        if (why)
            *why = Filename_cls::PlainFileMessage(name, error);
        return false;
    }
    // The length of the text: a plain file's size, which refuses a text longer than maxBytes
    // before anything is read. Gzip data states its length at its end (modulo 4 GiB); that comes
    // from the file and is wrong in a damaged one, so it only sizes the buffer and names the
    // length in the message, and inflating stops at maxBytes.
    unsigned char head[2] = {0, 0};
    unsigned char tail[4] = {0, 0, 0, 0};
    const bool gzip = size >= 18 && pread(fd, head, 2, 0) == 2 && head[0] == 0x1f && head[1] == 0x8b;
    unsigned long long stated = static_cast<unsigned long long>(size);
    if (gzip) {
        stated = 0;
        if (pread(fd, tail, 4, static_cast<off_t>(size - 4)) == 4)
            stated = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<unsigned long long>(tail[3]) << 24);
    } else if (stated > maxBytes) {
        close(fd);
        if (why)
            *why = wxString::Format("\"%s\" is too large to read: it holds %s of text, more than the %s read at most.",
                                    name, MiB(stated), MiB(maxBytes));
        return false;
    }
    gzFile gz = gzdopen(fd, "rb");
    if (!gz) {
        close(fd);
        if (why)
            *why = Filename_cls::PlainFileMessage(name, Filename_cls::PLAIN_CANNOT_OPEN);
        return false;
    }
    bool ok = true;
    bool tooLarge = false;
    try {
        bytes.reserve(static_cast<size_t>(std::min<unsigned long long>(stated, maxBytes)));
        char buffer[65536];
        for (;;) {
            const int n = gzread(gz, buffer, sizeof buffer);
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
                ok = false;
                tooLarge = true;
                break;
            }
            bytes.append(buffer, static_cast<size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        ok = false;
        tooLarge = true;
    }
    // A stream that ends early shows at the close (Z_BUF_ERROR); unread rest is no error then.
    if (gzclose(gz) != Z_OK && !tooLarge)
        ok = false;
    if (!ok) {
        bytes = std::string();
        if (why) {
            if (tooLarge && gzip && stated > maxBytes)
                *why = wxString::Format("\"%s\" is too large to read: its gzip data states %s of text, more than "
                                        "the %s read at most.",
                                        name, MiB(stated), MiB(maxBytes));
            else if (tooLarge)
                *why = wxString::Format("\"%s\" is too large to read: it holds more than %s of text%s.", name,
                                        MiB(maxBytes), gzip ? " when inflated" : "");
            else if (gzip)
                *why = wxString::Format("Can't read \"%s\": the gzip data is damaged or truncated.", name);
            else
                *why = wxString::Format("Can't read \"%s\"", name);
        }
    }
    return ok;
}

wxString UseGZ_cls::PlainFileProblem(const wxString& name)
{
    long long size = 0;
    Filename_cls::PlainFileError error = Filename_cls::PLAIN_CANNOT_OPEN;
    const int fd = Filename_cls::OpenPlainFile(name, size, &error);
    if (fd < 0)
        return Filename_cls::PlainFileMessage(name, error);
    close(fd);
    return wxString();
}

wchar_t* UseGZ_cls::Convert2wchar_tDeleteBuf(char* buffer)
{
    wchar_t* result = nullptr;
    if (buffer) {
        size_t len = mbstowcs(nullptr, buffer, 0);
        if (len != static_cast<size_t>(-1)) {
            result = new (std::nothrow) wchar_t[len + 1];
            if (result)
                mbstowcs(result, buffer, len + 1);
        }
        delete[] buffer;
    }
    if (!result)
        result = new wchar_t[1]{0};
    return result;
}

int UseGZ_cls::GetLineNumber(const wxString& name)
{
    if (IsGZName(name))
        return GetLineNumberGZ(name);
    FilePtr f = OpenForReading(name);
    if (!f)
        return 0;
    std::unique_ptr<char[]> buf(new char[kPlainLineChunk]);
    long long lines = 0;
    char last = '\n';
    size_t n;
    while ((n = fread(buf.get(), 1, kPlainLineChunk, f.get())) > 0) {
        lines += std::count(buf.get(), buf.get() + n, '\n');
        last = buf[n - 1];
    }
    if (ferror(f.get()))
        return 0;
    if (last != '\n')
        ++lines;
    return ClampLines(lines);
}

int UseGZ_cls::GetLineNumberGZ(const wxString& name)
{
    gzFile gz = GZOpenForReading(name);
    if (!gz)
        return 0;
    gzbuffer(gz, kGZChunk);
    std::unique_ptr<char[]> buf(new char[kGZChunk]);
    long long lines = 0;
    char last = '\n';
    int n;
    while ((n = gzread(gz, buf.get(), kGZChunk)) > 0) {
        lines += std::count(buf.get(), buf.get() + n, '\n');
        last = buf[n - 1];
    }
    int errnum = Z_OK;
    gzerror(gz, &errnum);
    bool ok = n == 0 && errnum == Z_OK;
    if (gzclose(gz) != Z_OK)
        ok = false;
    if (!ok)
        return 0;
    if (last != '\n')
        ++lines;
    return ClampLines(lines);
}

bool UseGZ_cls::SaveMemoryToGZ(const wxString& name, const char* buffer, long long size)
{
    return SaveMemoryToFile(name, buffer, size, true);
}

namespace {
// write() until everything is out; EINTR and short writes are retried, anything else fails.
bool WriteAll(int fd, const char* data, long long size)
{
    long long done = 0;
    while (done < size) {
        size_t piece = static_cast<size_t>(std::min<long long>(size - done, 1LL << 30));
        ssize_t n = write(fd, data + done, piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool GZWriteAll(int fd, const char* data, long long size)
{
    char mode[8];
    snprintf(mode, sizeof mode, "wb%d", UseGZ_cls::GetGZLevel());
    // gzclose closes the descriptor it gets; the caller keeps its own for fsync.
    int gzFd = dup(fd);
    if (gzFd < 0)
        return false;
    gzFile gz = gzdopen(gzFd, mode);
    if (!gz) {
        close(gzFd);
        return false;
    }
    bool ok = true;
    // gzwrite takes a 32-bit length: large buffers go in pieces.
    constexpr long long kPiece = 1LL << 30;
    for (long long done = 0; ok && done < size;) {
        unsigned piece = static_cast<unsigned>(std::min(size - done, kPiece));
        if (gzwrite(gz, data + done, piece) != static_cast<int>(piece))
            ok = false;
        done += piece;
    }
    if (gzclose(gz) != Z_OK)
        ok = false;
    return ok;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save onto path writes: a symbolic link is followed (a chain of them too, relative
// ones from their own folder), so that the link stays and its target gets the new text. The
// target need not exist yet. Empty when the chain does not end (a loop) or cannot be read.
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        // As the kernel's protected links: in a sticky folder anyone may write to (/tmp), a link
        // of someone else's (neither this user's nor the folder owner's) is not followed.
        struct stat folder;
        if (stat(FolderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) &&
            st.st_uid != geteuid() && st.st_uid != folder.st_uid)
            return std::string();
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<size_t>(n) >= buf.size())
            return std::string();
        std::string to(buf.data(), static_cast<size_t>(n));
        path = to[0] == '/' ? to : FolderOf(path) + "/" + to;
    }
    return std::string();
}

// A temporary name of this writer: ".NAME.PID.COUNTER.HEX.tmp"; its PID, or 0 when the name is
// not one.
long WriterTempPid(const char* name)
{
    const size_t n = std::strlen(name);
    if (name[0] != '.' || n < 12 || std::strcmp(name + n - 4, ".tmp") != 0)
        return 0;
    // From the end: HEX, COUNTER and PID, each after a dot; NAME is what comes before.
    const char* end = name + n - 4;
    const char* fields[3];
    for (int f = 2; f >= 0; --f) {
        const char* p = end;
        while (p > name + 1 && p[-1] != '.')
            --p;
        if (p == end || p <= name + 1)
            return 0;
        for (const char* q = p; q < end; ++q)
            if (!(f == 2 ? std::isxdigit(static_cast<unsigned char>(*q)) : std::isdigit(static_cast<unsigned char>(*q))))
                return 0;
        fields[f] = p;
        end = p - 1;
    }
    if (end <= name + 1)
        return 0;  // no NAME
    char* stop = nullptr;
    const long pid = std::strtol(fields[0], &stop, 10);
    return pid > 0 && stop && *stop == '.' ? pid : 0;
}

// A save killed while writing leaves its temporary file: the next save in the folder removes
// those of this writer's pattern whose process is gone (only plain files of this user; a
// process that still runs, or runs as someone else, keeps its own). A file written to within the
// last minute is left too: a save of another machine or container into a shared folder has a
// process this one cannot see.
void RemoveStaleTemporaries(const std::string& folder)
{
    constexpr time_t kQuietSeconds = 60;
    const time_t now = time(nullptr);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const long self = static_cast<long>(getpid());
    while (const dirent* e = readdir(dir)) {
        const long pid = WriterTempPid(e->d_name);
        if (pid <= 0 || pid == self || pid > INT_MAX)
            continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
            now - st.st_mtime >= kQuietSeconds)
            unlink(path.c_str());
    }
    closedir(dir);
}
}  // namespace

AtomicFileWriter_cls::~AtomicFileWriter_cls()
{
    Discard();
}

void AtomicFileWriter_cls::Discard()
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
    if (!mTemp.empty())
        unlink(mTemp.c_str());
    mTemp.clear();
    mOk = false;
}

bool AtomicFileWriter_cls::Open(const wxString& name)
{
    Discard();
    mTarget = Filename_cls::ToFileSystem(name);
    if (mTarget.empty() || mTarget.back() == '/')
        return false;
    // A link is saved through: the new file replaces its target, atomically there. Saves onto
    // the link's name made their temporary files beside it before: that folder is cleared too.
    const std::string named = mTarget;
    mTarget = FollowLinks(mTarget);
    if (mTarget.empty())
        return false;
    if (FolderOf(named) != FolderOf(mTarget))
        RemoveStaleTemporaries(FolderOf(named));
    struct stat old;
    mReplacing = lstat(mTarget.c_str(), &old) == 0;
    // A folder, a device or a pipe under the name is never replaced by a file.
    if (mReplacing && !S_ISREG(old.st_mode))
        return false;
    mOldMode = mReplacing ? static_cast<unsigned>(old.st_mode & 07777) : 0u;

    // A uniquely named temporary file beside the target, so the rename stays on one file system.
    // O_EXCL with O_NOFOLLOW: a planted file or link under that name is never opened.
    static std::atomic<unsigned> sCounter{0};
    mFolder = FolderOf(mTarget);
    RemoveStaleTemporaries(mFolder);
    size_t slash = mTarget.rfind('/');
    std::string prefix = slash == std::string::npos ? std::string(".") : mTarget.substr(0, slash + 1) + ".";
    std::string base = mTarget.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[64];
        snprintf(suffix, sizeof suffix, ".%ld.%u.%lx.tmp", static_cast<long>(getpid()),
                 sCounter.fetch_add(1), static_cast<unsigned long>(random()));
        temp = prefix + base + suffix;
        // Mode 0666 lets the kernel apply the umask: the mode a new file should get.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    mFd = fd;
    mTemp = temp;
    mOk = !(mReplacing && fchmod(fd, mOldMode) != 0);
    return mOk;
}

bool AtomicFileWriter_cls::Write(const char* data, long long size)
{
    if (!IsOk() || size < 0 || (size > 0 && !data))
        mOk = false;
    else if (!WriteAll(mFd, data, size))
        mOk = false;
    return mOk;
}

bool AtomicFileWriter_cls::Commit()
{
    if (!IsOk()) {
        Discard();
        return false;
    }
    bool ok = fsync(mFd) == 0;
    if (close(mFd) != 0)
        ok = false;
    mFd = -1;
    if (ok && rename(mTemp.c_str(), mTarget.c_str()) != 0)
        ok = false;
    if (!ok) {
        Discard();
        return false;
    }
    mTemp.clear();
    mOk = false;
    // The new name itself reaches the disk with the folder's entry.
    int dirFd = open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);  // a folder that cannot be synced (some file systems) does not undo the save
        close(dirFd);
    }
    return true;
}

bool UseGZ_cls::SaveMemoryToFile(const wxString& name, const char* buffer, long long size, bool gzip)
{
    if (size < 0 || (size > 0 && !buffer))
        return false;
    AtomicFileWriter_cls file;
    if (!file.Open(name))
        return false;
    if (gzip) {
        if (!GZWriteAll(file.GetFd(), buffer, size))
            file.Fail();
    } else {
        file.Write(buffer, size);
    }
    return file.Commit();
}

bool UseGZ_cls::SaveTextToFile(const wxString& name, const wxString& text)
{
    wxScopedCharBuffer utf8 = text.utf8_str();
    return SaveMemoryToFile(name, utf8.data(), static_cast<long long>(utf8.length()),
                            name.Lower().EndsWith(".gz"));
}

void UseGZ_cls::VersionCheck()
{
    VersionCheck(zlibVersion());
}

void UseGZ_cls::VersionCheck(const char* text)
{
    // One digit per part, at positions 0, 2 and 4; anything else (or a short text) gives 0.
    auto digitAt = [text](size_t pos) -> long {
        if (!text)
            return 0;
        for (size_t i = 0; i < pos; ++i)
            if (text[i] == 0)
                return 0;
        char c = text[pos];
        return (c >= '0' && c <= '9') ? c - '0' : 0;
    };
    msVersionMajor = digitAt(0);
    msVersionSub = digitAt(2);
    msVersionSubSub = digitAt(4);
}

void UseGZ_cls::SetGZQualitySource(GZQualitySource source)
{
    sGZQualitySource.store(source, std::memory_order_release);
}

int UseGZ_cls::GetGZLevel()
{
    GZQualitySource source = sGZQualitySource.load(std::memory_order_acquire);
    return (source && source() == 1) ? 1 : 9;
}
