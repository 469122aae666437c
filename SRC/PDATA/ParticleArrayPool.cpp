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

std::mutex sMutex;
std::deque<std::pair<void*, size_t>> sKept;  // oldest first
size_t sKeptBytes = 0;
size_t sBudget = size_t(256) << 20;  // until the sequence controller sets it

size_t Rounded(size_t bytes, size_t a) { return (bytes + a - 1) / a * a; }

// Drops the oldest arrays until the kept bytes fit the budget (lock held); returns them to free.
void TrimLocked(std::deque<void*>& out)
{
    while (sKeptBytes > sBudget && !sKept.empty()) {
        out.push_back(sKept.front().first);
        sKeptBytes -= sKept.front().second;
        sKept.pop_front();
    }
}
}  // namespace

void* ParticleArrayPool_cls::Acquire(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    if (bytes >= kPoolMin) {
        std::lock_guard<std::mutex> lock(sMutex);
        for (auto it = sKept.end(); it != sKept.begin();) {
            --it;
            if (it->second == bytes) {
                void* p = it->first;
                sKeptBytes -= bytes;
                sKept.erase(it);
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
        std::lock_guard<std::mutex> lock(sMutex);
        if (bytes >= kPoolMin && bytes <= sBudget) {
            sKept.emplace_back(p, bytes);
            sKeptBytes += bytes;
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
        std::lock_guard<std::mutex> lock(sMutex);
        sBudget = bytes;
        TrimLocked(drop);
    }
    for (void* q : drop)
        std::free(q);
}

size_t ParticleArrayPool_cls::BudgetBytes()
{
    std::lock_guard<std::mutex> lock(sMutex);
    return sBudget;
}

size_t ParticleArrayPool_cls::KeptBytes()
{
    std::lock_guard<std::mutex> lock(sMutex);
    return sKeptBytes;
}

void ParticleArrayPool_cls::Clear()
{
    const size_t budget = BudgetBytes();
    SetBudgetBytes(0);
    SetBudgetBytes(budget);
}
