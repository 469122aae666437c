// Text files written through the atomic writer: UTF-8 bytes to a temporary file beside the
// target that replaces it once complete. Used by the script editor's Save.
#include "BASE/UseGZ.h"
#include "BASE/Filename.h"
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Saves a text as UTF-8: a gz name goes to SaveMemoryToGZ, while other names get a temporary file
// that is written, synced, closed and only then renamed over the target. Once ok turns false the
// remaining write, sync and rename steps are skipped, but the descriptor is still closed and the
// temporary file removed.
bool UseGZ_cls::SaveTextToFile(const wxString& name, const wxString& text)
{
    wxScopedCharBuffer utf8 = text.utf8_str();
    if (IsGZName(name))
        return SaveMemoryToGZ(name, utf8.data(), static_cast<long long>(utf8.length()));
    std::string target = Filename_cls::ToFileSystem(name);
    if (target.empty())
        return false;
    static std::atomic<unsigned> sCounter{0};
    std::string temp;
    int fd = -1;
    // The counter moves on with each attempt, so a name already taken (EEXIST) is followed by a
    // different one.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(sCounter.fetch_add(1));
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    struct stat old;
    bool ok = true;
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && fchmod(fd, old.st_mode & 07777) != 0)
        ok = false;
    const char* data = utf8.data();
    size_t size = utf8.length(), done = 0;
    // write may take only part of the data: if 6 of 10 bytes go, the next call starts at offset 6
    // with 4 left.
    while (ok && done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // Must precede the rename, or a crash could leave the target's name on data that never reached
    // the disk.
    if (ok && fsync(fd) != 0)
        ok = false;
    if (close(fd) != 0)
        ok = false;
    if (ok && rename(temp.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}
