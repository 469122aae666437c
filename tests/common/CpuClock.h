// CPU time of the test process (all its threads), for tests that bound what the program does:
// unlike the elapsed time it does not grow when other work shares the machine, so a bound on it
// gives the same verdict on an idle and on a busy machine.
#pragma once
#include <time.h>

namespace testcpu {
// Seconds of CPU the process has used so far.
inline double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of CPU used since a value of ProcessSeconds().
inline double SecondsSince(double start) { return ProcessSeconds() - start; }
}  // namespace testcpu
