// Worker count, index ranges and finished-flag waiting for the threaded loops (on the worker pool).
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
#include <algorithm>

int ThreadCommon_cls::msCPUCount = 0;
std::atomic<bool> GbQuitApplication{false};

int ThreadCommon_cls::GetThreadCount(int size)
{
    int count;
    if (size <= 10000)
        count = 1;
    else if (size <= 100000)
        count = 2;
    else if (size <= 1000000)
        count = 3;
    else if (size <= 10000000)
        count = 4;
    else if (size <= 100000000)
        count = 5;
    else
        count = 6;
    if (count >= 4 && msCPUCount >= 13)
        count *= 2;
    return count < 16 ? count : 16;
}

std::atomic<bool>* ThreadCommon_cls::GetNewPCbFinishList(int& count, int size)
{
    count = GetThreadCount(size);
    auto* flags = new std::atomic<bool>[count];
    for (int i = 0; i < count; ++i)
        flags[i].store(false, std::memory_order_relaxed);
    return flags;
}

void ThreadCommon_cls::GetIniAndFin(int& first, int& end, int i, int count, int size)
{
    if (count <= 0) {  // no split: one range over everything
        first = 0;
        end = size;
        return;
    }
    int chunk = size / count;
    first = i * chunk;
    end = (i == count - 1) ? size : (i + 1) * chunk;
}

void ThreadCommon_cls::WaitThreadsAndDeleteFlag(std::atomic<bool>* flags, int count, int milliseconds)
{
    // The workers run in the pool, whose every finished task wakes this wait; the interval is
    // only the backstop for flags set by threads of the caller's own.
    WorkerPool_cls::WaitUntil(
        [flags, count] {
            for (int i = 0; i < count; ++i)
                if (!flags[i].load(std::memory_order_acquire))
                    return false;
            return true;
        },
        std::max(milliseconds, 1) * 20);
    delete[] flags;
}

void ThreadCommon_cls::StartDetached(std::function<void()> work)
{
    WorkerPool_cls::Post(std::move(work));
}

void ThreadCommon_cls::RunSplit(int size, const std::function<void(int, int)>& work, int milliseconds)
{
    int count = 0;
    std::atomic<bool>* flags = GetNewPCbFinishList(count, size);
    for (int i = 0; i < count; ++i) {
        int first, end;
        GetIniAndFin(first, end, i, count, size);
        std::atomic<bool>* flag = &flags[i];
        StartDetached([&work, first, end, flag] {
            work(first, end);
            flag->store(true, std::memory_order_release);
        });
    }
    WaitThreadsAndDeleteFlag(flags, count, milliseconds);
}
