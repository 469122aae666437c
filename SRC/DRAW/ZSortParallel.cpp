// The exact, stable sort of draw orders: a least-significant-digit radix sort on the keys
// turned into ordered 32-bit words, split over worker threads for large orders.
#include "DRAW/ZSort.h"
#include "BASE/ThreadCommon.h"
#include <algorithm>
#include <atomic>
#include <thread>
#include <cstring>
#include <vector>

namespace {

const int kDigitBits = 11;
const int kBuckets = 1 << kDigitBits;

// Maps a float to a word whose unsigned order is the float order: -0 equals +0 and every NaN
// sorts after +inf, so no NaN ever takes part in a comparison.
inline uint32_t SortableKey(float f)
{
    if (f != f)
        return 0xFFFFFFFFu;
    if (f == 0.0f)
        f = 0.0f;
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Runs work(t) for t in [0, count) on count threads (the caller's thread takes t = 0).
template <class Work>
void RunThreads(int count, const Work& work)
{
    if (count <= 1) {
        work(0);
        return;
    }
    std::vector<std::atomic<bool>> done(count - 1);
    for (auto& d : done)
        d.store(false, std::memory_order_relaxed);
    for (int t = 1; t < count; ++t) {
        std::atomic<bool>* flag = &done[t - 1];
        ThreadCommon_cls::StartDetached([&work, t, flag] {
            work(t);
            flag->store(true, std::memory_order_release);
        });
    }
    work(0);
    for (auto& d : done)
        while (!d.load(std::memory_order_acquire))
            std::this_thread::yield();
}

void RadixSort(ArrayAndIndex_cls* order, int n, int threads)
{
    if (n < 2)
        return;
    if (n < 256) {
        std::stable_sort(order, order + n, [](const ArrayAndIndex_cls& a, const ArrayAndIndex_cls& b) {
            return SortableKey(a.key) < SortableKey(b.key);
        });
        return;
    }
    std::vector<ArrayAndIndex_cls> buffer(static_cast<size_t>(n));
    ArrayAndIndex_cls* src = order;
    ArrayAndIndex_cls* dst = buffer.data();
    threads = std::max(1, std::min(threads, n / 65536 + 1));
    std::vector<uint32_t> hist(static_cast<size_t>(threads) * kBuckets);
    auto chunk = [n, threads](int t, int& first, int& end) {
        first = static_cast<int>(static_cast<int64_t>(n) * t / threads);
        end = static_cast<int>(static_cast<int64_t>(n) * (t + 1) / threads);
    };
    for (int shift = 0; shift < 32; shift += kDigitBits) {
        RunThreads(threads, [&](int t) {
            uint32_t* h = &hist[static_cast<size_t>(t) * kBuckets];
            std::fill(h, h + kBuckets, 0u);
            int first, end;
            chunk(t, first, end);
            for (int i = first; i < end; ++i)
                ++h[(SortableKey(src[i].key) >> shift) & (kBuckets - 1)];
        });
        // A digit that all keys share moves nothing: skip the pass.
        bool trivial = false;
        for (int b = 0; b < kBuckets && !trivial; ++b) {
            uint64_t total = 0;
            for (int t = 0; t < threads; ++t)
                total += hist[static_cast<size_t>(t) * kBuckets + b];
            if (total == static_cast<uint64_t>(n))
                trivial = true;
            else if (total != 0)
                break;
        }
        if (trivial)
            continue;
        // Exclusive offsets, bucket-major then thread, so equal digits keep their order.
        uint32_t running = 0;
        for (int b = 0; b < kBuckets; ++b)
            for (int t = 0; t < threads; ++t) {
                uint32_t& h = hist[static_cast<size_t>(t) * kBuckets + b];
                uint32_t c = h;
                h = running;
                running += c;
            }
        RunThreads(threads, [&](int t) {
            uint32_t* h = &hist[static_cast<size_t>(t) * kBuckets];
            int first, end;
            chunk(t, first, end);
            for (int i = first; i < end; ++i)
                dst[h[(SortableKey(src[i].key) >> shift) & (kBuckets - 1)]++] = src[i];
        });
        std::swap(src, dst);
    }
    if (src != order)
        std::copy(src, src + n, order);
}

}  // namespace

void ZSort_cls::ZSortParallel(ArrayAndIndex_cls* order, int n)
{
    RadixSort(order, n, 4);
}

void ZSort_cls::ZSortSequential(ArrayAndIndex_cls* order, int n)
{
    RadixSort(order, n, 1);
}
