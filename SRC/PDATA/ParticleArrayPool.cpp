// Pool of released particle arrays (see ParticleArrayPool.h).
#include "PDATA/ParticleArrayPool.h"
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

// The pool lives until the process ends and is never destroyed: blocks owned by other
// statics may still give their arrays back during exit, and kept arrays stay reachable.
struct PoolState {
    std::mutex mutex;
    std::deque<std::pair<void*, size_t>> kept;  // oldest first
    size_t keptBytes = 0;
    size_t budget = size_t(256) << 20;  // until the sequence controller sets it
};
PoolState& Pool()
{
    static PoolState* state = new PoolState;
    return *state;
}

size_t Rounded(size_t bytes, size_t a) { return (bytes + a - 1) / a * a; }

// Drops the oldest arrays until the kept bytes fit the budget (lock held); returns them to free.
void TrimLocked(std::deque<void*>& out)
{
    while (Pool().keptBytes > Pool().budget && !Pool().kept.empty()) {
        out.push_back(Pool().kept.front().first);
        Pool().keptBytes -= Pool().kept.front().second;
        Pool().kept.pop_front();
    }
}
}  // namespace

void* ParticleArrayPool_cls::Acquire(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    if (bytes >= kPoolMin) {
        std::lock_guard<std::mutex> lock(Pool().mutex);
        for (auto it = Pool().kept.end(); it != Pool().kept.begin();) {
            --it;
            if (it->second == bytes) {
                void* p = it->first;
                Pool().keptBytes -= bytes;
                Pool().kept.erase(it);
                return p;
            }
        }
    }
    const size_t align = bytes >= kHuge ? kHuge : kAlign;
    void* p = std::aligned_alloc(align, Rounded(bytes, align));
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: 2 MB pages make the first touch of a big array some hundred times fewer faults.
    if (align == kHuge)
        madvise(p, Rounded(bytes, align), MADV_HUGEPAGE);
#endif
    return p;
}

void ParticleArrayPool_cls::Release(void* p, size_t bytes)
{
    if (!p)
        return;
    std::deque<void*> drop;
    {
        std::lock_guard<std::mutex> lock(Pool().mutex);
        if (bytes >= kPoolMin && bytes <= Pool().budget) {
            Pool().kept.emplace_back(p, bytes);
            Pool().keptBytes += bytes;
            p = nullptr;
            TrimLocked(drop);
        }
    }
    std::free(p);
    for (void* q : drop)
        std::free(q);
}

void ParticleArrayPool_cls::SetBudgetBytes(size_t bytes)
{
    std::deque<void*> drop;
    {
        std::lock_guard<std::mutex> lock(Pool().mutex);
        Pool().budget = bytes;
        TrimLocked(drop);
    }
    for (void* q : drop)
        std::free(q);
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
