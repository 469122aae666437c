// The program's persistent worker threads: posted tasks and split loops run on threads that are
// created once and then reused, and waits sleep on a condition variable that every finished task
// signals. Used by ThreadCommon_cls, the block readers, block allocation, the interpolation and
// the filters' passes over every particle.
#pragma once
#include <functional>

class WorkerPool_cls {
public:
    // Runs task on a pool thread. A new thread is created only when none is idle, so a task that
    // waits for other tasks never starves them; failure ends the program with "Can't create thread".
    static void Post(std::function<void()> task);
    // Runs work(0) ... work(workers - 1), work(0) on the calling thread and the others on pool
    // threads (or on the caller, when it is done before a pool thread took them), and returns
    // when all are done. An exception from a part is rethrown here.
    static void RunTeam(int workers, const std::function<void(int)>& work);
    // Runs work(first, end) over [0, size) in ranges of chunk items (the last may be shorter),
    // claimed one at a time by the caller and up to workers - 1 pool threads: a thread that starts
    // late, as on a loaded machine, takes fewer ranges instead of holding up the end. The ranges
    // must not wait for each other. An exception from a range is rethrown here.
    static void RunChunks(int size, int workers, int chunk, const std::function<void(int first, int end)>& work);
    // Returns once done() is true. done() is checked again whenever a pooled task finishes, and
    // at least every backstopMs for state that changes outside the pool. It must only read
    // (atomics, typically) and never call into the pool.
    static void WaitUntil(const std::function<bool()>& done, int backstopMs = 50);
    // The same, but returns after at most timeoutMs; the result is done()'s last answer.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs);
    // How many parts a team should have to keep every processor busy: the CPU count set at
    // start-up, else the hardware's, but no more than the processors this process may run on.
    static int TeamWidth();
    // The processors this process may run on (its CPU affinity), 0 where that cannot be read.
    static int UsableCpus();
    // Threads created so far (they stay until the process ends).
    static int ThreadCount();
};
