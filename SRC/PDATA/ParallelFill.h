// Fills large fresh buffers from several threads, so that their first-touch page faults
// are spread over the cores, and the joined worker team that the binary and ASCII body
// readers use too. Used by block allocation and the readers.
#pragma once
#include <cstddef>
#include <functional>

// memset over [p, p + bytes); null p does nothing.
void ParallelFillBytes(void* p, int value, size_t bytes);
// One piece of a fresh buffer to give its first touch: filled with value, or, for value < 0,
// only made resident (its contents are left as they are: a reader writes them next).
struct FirstTouchPart {
    void* p;
    size_t bytes;
    int value;
};
// Every part's pages touched at once by one team as wide as the processors allow, in 2 MB
// pieces (a huge page each) claimed one at a time, rather than buffer after buffer.
void ParallelFirstTouch(const FirstTouchPart* parts, size_t count);
// Number of workers used for a job of this many bytes (1 for small jobs).
int ParallelWorkerCount(size_t bytes);
// Runs work(0) ... work(workers - 1) on the worker pool (the first on the calling thread)
// and returns when all are done. Failure to create a thread ends the program with
// "Can't create thread", as everywhere in the program.
void RunWorkerTeam(int workers, const std::function<void(int)>& work);
