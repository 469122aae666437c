// Child-process helpers for program-level tests.
#include "ChildProcess.h"
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs external programs by fork and exec and collects their results. A pid from Spawn goes to
// WaitExit directly or into a ChildGuard, whose destructor kills and reaps a child nobody waited
// for. Identify reaps its own child and returns what it printed.
extern char** environ;

namespace testproc {

pid_t Spawn(const std::vector<std::string>& argv, const std::string& workdir)
{
    // Everything the child needs is made before the fork: between fork and exec the child of a
    // threaded test may call nothing that takes a lock (an allocation could stall for good).
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workdir.c_str()) != 0)
            _exit(126);
        // There is no PATH search, and a relative argv[0] is resolved after the chdir, so against
        // workdir.
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

std::string Identify(const std::string& file, const char* format)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execlp("identify", "identify", "-format", format, file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent holds a write end, the read loop would never see end of file.
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    // Reaping comes after draining, since a child blocked on a full pipe cannot exit.
    waitpid(pid, &status, 0);
    return out;
}

int WaitExit(pid_t pid, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Checked after waitpid, so even a zero timeout polls once.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ChildGuard::~ChildGuard()
{
    if (mPid > 0) {
        kill(mPid, SIGKILL);
        int status = 0;
        waitpid(mPid, &status, 0);
    }
}

int ChildGuard::Wait(int timeoutMs)
{
    int status = WaitExit(mPid, timeoutMs);
    // The destructor must not signal a reaped pid, which the system may have reused.
    mPid = -1;
    return status;
}

}  // namespace testproc
