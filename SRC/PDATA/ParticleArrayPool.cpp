// Pool of released particle arrays (see ParticleArrayPool.h).
#include "PDATA/ParticleArrayPool.h"
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {
constexpr size_t kAlign = 64;
constexpr size_t kHuge = size_t(2) << 20;
// Arrays below this size are cheap to fault in and are not kept.
constexpr size_t kPoolMin = size_t(1) << 20;
// Arrays from this size on are mapped directly (see MapArray).
constexpr size_t kMapMin = size_t(64) << 10;
// Huge-page advice from this size on. Below it an array's page walks cost the passes little, but
// a first touch with the advice waits while the kernel compacts memory into 2 MB pieces: some ms
// per MB on a machine whose memory is full of file cache, paid by an open's read and first paint.
constexpr size_t kHugeAdviceMin = size_t(32) << 20;

// The pool lives until the process ends and is never destroyed: blocks owned by other
// statics may still give their arrays back during exit, and kept arrays stay reachable.
struct PoolState {
    std::mutex mutex;
    struct Kept {
        void* p;
        size_t bytes;
        ParticleArrayRole role;
    };
    std::deque<Kept> kept;  // oldest first
    size_t keptBytes = 0;
    size_t budget = size_t(256) << 20;  // until the sequence controller sets it
};
PoolState& Pool()
{
    static PoolState* state = new PoolState;
    return *state;
}

size_t Rounded(size_t bytes, size_t a) { return (bytes + a - 1) / a * a; }

// Large arrays are mapped directly, so that freeing one gives its pages back to the system at
// once (the allocator would keep them in its heap after its threshold grows) and arrays of 2 MB
// and more start on a 2 MB boundary for huge pages (advised from kHugeAdviceMin on).
size_t MappedBytes(size_t bytes)
{
    return bytes >= kHuge ? Rounded(bytes, kHuge) : Rounded(bytes, 4096);
}

void* MapArray(size_t bytes)
{
    const size_t size = MappedBytes(bytes);
    const size_t extra = bytes >= kHuge ? kHuge : 0;
    void* raw = mmap(nullptr, size + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    char* c = static_cast<char*>(raw);
    char* p = c;
    if (extra) {
        p = reinterpret_cast<char*>(Rounded(reinterpret_cast<uintptr_t>(c), kHuge));
        if (p > c)
            munmap(c, static_cast<size_t>(p - c));
        if (c + size + extra > p + size)
            munmap(p + size, static_cast<size_t>(c + size + extra - (p + size)));
#ifdef MADV_HUGEPAGE
        // Only advice: 2 MB pages make the first touch of a big array some hundred times fewer faults.
        if (size >= kHugeAdviceMin)
            madvise(p, size, MADV_HUGEPAGE);
#endif
    }
    return p;
}

void FreeArray(void* p, size_t bytes)
{
    if (!p)
        return;
    if (bytes >= kMapMin)
        munmap(p, MappedBytes(bytes));
    else
        std::free(p);
}

// Drops the oldest arrays until the kept bytes fit the budget (lock held); returns them to free.
void TrimLocked(std::deque<std::pair<void*, size_t>>& out)
{
    while (Pool().keptBytes > Pool().budget && !Pool().kept.empty()) {
        out.emplace_back(Pool().kept.front().p, Pool().kept.front().bytes);
        Pool().keptBytes -= Pool().kept.front().bytes;
        Pool().kept.pop_front();
    }
}
}  // namespace

void* ParticleArrayPool_cls::Acquire(size_t bytes, ParticleArrayRole role)
{
    if (bytes == 0)
        return nullptr;
    if (bytes >= kPoolMin) {
        std::lock_guard<std::mutex> lock(Pool().mutex);
        for (auto it = Pool().kept.end(); it != Pool().kept.begin();) {
            --it;
            if (it->bytes == bytes && it->role == role) {
                void* p = it->p;
                Pool().keptBytes -= bytes;
                Pool().kept.erase(it);
                return p;
            }
        }
    }
    if (bytes >= kMapMin)
        return MapArray(bytes);
    void* p = std::aligned_alloc(kAlign, Rounded(bytes, kAlign));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void ParticleArrayPool_cls::Release(void* p, size_t bytes, ParticleArrayRole role)
{
    if (!p)
        return;
    std::deque<std::pair<void*, size_t>> drop;
    {
        std::lock_guard<std::mutex> lock(Pool().mutex);
        if (bytes >= kPoolMin && bytes <= Pool().budget) {
            Pool().kept.push_back({p, bytes, role});
            Pool().keptBytes += bytes;
            p = nullptr;
            TrimLocked(drop);
        }
    }
    FreeArray(p, bytes);
    for (auto& q : drop)
        FreeArray(q.first, q.second);
}

void ParticleArrayPool_cls::SetBudgetBytes(size_t bytes)
{
    std::deque<std::pair<void*, size_t>> drop;
    {
        std::lock_guard<std::mutex> lock(Pool().mutex);
        Pool().budget = bytes;
        TrimLocked(drop);
    }
    for (auto& q : drop)
        FreeArray(q.first, q.second);
}

size_t ParticleArrayPool_cls::BudgetBytes()
{
    std::lock_guard<std::mutex> lock(Pool().mutex);
    return Pool().budget;
}

size_t ParticleArrayPool_cls::KeptBytes()
{
    std::lock_guard<std::mutex> lock(Pool().mutex);
    return Pool().keptBytes;
}

void ParticleArrayPool_cls::Clear()
{
    const size_t budget = BudgetBytes();
    SetBudgetBytes(0);
    SetBudgetBytes(budget);
}

namespace {
std::atomic<unsigned long long> gMemoryEpoch{0};
}

void ParticleArrayPool_cls::NoteMemoryChange()
{
    gMemoryEpoch.fetch_add(1, std::memory_order_release);
}

unsigned long long ParticleArrayPool_cls::MemoryEpoch()
{
    return gMemoryEpoch.load(std::memory_order_acquire);
}
