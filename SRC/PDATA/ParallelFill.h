// Fills large fresh buffers from several threads, so that their first-touch page faults
// are spread over the cores. Used by block allocation.
#pragma once
#include <cstddef>

// memset over [p, p + bytes); null p does nothing.
void ParallelFillBytes(void* p, int value, size_t bytes);
// Number of workers used for a job of this many bytes (1 for small jobs).
int ParallelWorkerCount(size_t bytes);
