// Parallel first-touch fill of fresh buffers (see ParallelFill.h).
#include "PDATA/ParallelFill.h"
#include "BASE/WorkerPool.h"
#include <algorithm>
#include <cstring>

int ParallelWorkerCount(size_t bytes)
{
    constexpr size_t perWorker = size_t(8) << 20;  // below 8 MB a thread costs more than it saves
    const size_t width = static_cast<size_t>(std::max(1, WorkerPool_cls::TeamWidth()));
    const size_t want = bytes / perWorker + 1;
    return static_cast<int>(std::min<size_t>({want, width, 16}));
}

void ParallelFillBytes(void* p, int value, size_t bytes)
{
    if (!p || bytes == 0)
        return;
    const int workers = ParallelWorkerCount(bytes);
    char* c = static_cast<char*>(p);
    if (workers <= 1) {
        std::memset(c, value, bytes);
        return;
    }
    const size_t part = bytes / static_cast<size_t>(workers);
    RunWorkerTeam(workers, [&](int k) {
        const size_t a = part * static_cast<size_t>(k);
        const size_t b = (k + 1 == workers) ? bytes : a + part;
        std::memset(c + a, value, b - a);
    });
}

void RunWorkerTeam(int workers, const std::function<void(int)>& work)
{
    WorkerPool_cls::RunTeam(workers, work);
}
