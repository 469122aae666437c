// Parallel first-touch fill of fresh buffers (see ParallelFill.h).
#include "PDATA/ParallelFill.h"
#include "BASE/WorkerPool.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <vector>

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

namespace {
// Makes the whole pages inside [p, p + bytes) resident without changing them: the kernel's
// populate where it has one, else a read-and-write-back of one byte per page (nobody uses the
// buffer yet). Pages the range only shares with other memory are left alone.
void MakeResident(char* p, size_t bytes)
{
    constexpr uintptr_t page = 4096;
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + page - 1) / page * page;
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) / page * page;
    if (e <= a)
        return;
#ifdef MADV_POPULATE_WRITE
    if (madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    for (uintptr_t k = a; k < e; k += page) {
        volatile char* v = reinterpret_cast<char*>(k);
        *v = *v;
    }
}
}  // namespace

void ParallelFirstTouch(const FirstTouchPart* parts, size_t count)
{
    constexpr size_t piece = size_t(2) << 20;
    struct Piece {
        char* p;
        size_t bytes;
        int value;
    };
    std::vector<Piece> pieces;
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        char* c = static_cast<char*>(parts[i].p);
        if (!c)
            continue;
        for (size_t a = 0; a < parts[i].bytes; a += piece)
            pieces.push_back({c + a, std::min(piece, parts[i].bytes - a), parts[i].value});
        total += parts[i].bytes;
    }
    if (pieces.empty())
        return;
    // Below a piece per worker a team costs more than it saves.
    const size_t width = static_cast<size_t>(std::max(1, WorkerPool_cls::TeamWidth()));
    const int workers = static_cast<int>(std::min({pieces.size(), width, total / piece + 1}));
    std::atomic<size_t> next{0};
    const auto work = [&](int) {
        for (size_t k = next.fetch_add(1, std::memory_order_relaxed); k < pieces.size();
             k = next.fetch_add(1, std::memory_order_relaxed)) {
            const Piece& q = pieces[k];
            if (q.value < 0)
                MakeResident(q.p, q.bytes);
            else
                std::memset(q.p, q.value, q.bytes);
        }
    };
    if (workers <= 1)
        work(0);
    else
        RunWorkerTeam(workers, work);
}

void RunWorkerTeam(int workers, const std::function<void(int)>& work)
{
    WorkerPool_cls::RunTeam(workers, work);
}
