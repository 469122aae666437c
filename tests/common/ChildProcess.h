// Starts a program without a shell and waits for it with a time limit; for program-level tests.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace testproc {
// Starts argv[0] in the given working directory; returns the pid or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& workdir);
// Waits up to timeoutMs; returns the exit status, or -1 on a signal, or -2 on time-out (the child is killed).
int WaitExit(pid_t pid, int timeoutMs);
// ImageMagick's identify with a format on a file ("PNG 64x48" for the default), started without a
// shell; empty when it cannot read the file.
std::string Identify(const std::string& file, const char* format = "%m %wx%h");
// Kills and reaps the child when a test ends early (a failed assertion), so no program outlives its test.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : mPid(pid) {}
    ~ChildGuard();
    // Waits for the exit status as WaitExit does; the guard then has nothing left to do.
    int Wait(int timeoutMs);

private:
    pid_t mPid;
};
}  // namespace testproc
