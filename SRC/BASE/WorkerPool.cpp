// Persistent worker threads (see WorkerPool.h).
#include "BASE/WorkerPool.h"
#include "BASE/MsgBox.h"
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
// Never destroyed: pool threads still wait on it while the process exits.
struct PoolState {
    std::mutex mutex;
    std::condition_variable work;  // a task was queued
    std::condition_variable done;  // a task finished
    std::deque<std::function<void()>> queue;
    int idle = 0;
    int threads = 0;
};
PoolState& State()
{
    static PoolState* s = new PoolState;
    return *s;
}

void WorkerLoop()
{
    PoolState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        ++s.idle;
        s.work.wait(lock, [&s] { return !s.queue.empty(); });
        --s.idle;
        std::function<void()> task = std::move(s.queue.front());
        s.queue.pop_front();
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "A background task failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "A background task failed.\n");
        }
        task = nullptr;  // its captures go before the waiters hear of the end
        lock.lock();
        s.done.notify_all();
    }
}
}  // namespace

void WorkerPool_cls::Post(std::function<void()> task)
{
    PoolState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.push_back(std::move(task));
    if (static_cast<int>(s.queue.size()) > s.idle) {
        try {
            std::thread(WorkerLoop).detach();
            ++s.threads;
        } catch (const std::system_error&) {
            MsgBoxExit(nullptr, "Error!", "Can't create thread");
        }
    }
    s.work.notify_one();
}

namespace {
// Completion count of one team, guarded by its own mutex so the waiter may return (and the
// latch go) only after the last part has let go of it.
struct Latch {
    std::mutex mutex;
    std::condition_variable cv;
    int remaining = 0;
    std::exception_ptr error;
};
}  // namespace

void WorkerPool_cls::RunTeam(int workers, const std::function<void(int)>& work)
{
    if (workers <= 0)
        return;
    Latch latch;
    latch.remaining = workers - 1;
    for (int k = 1; k < workers; ++k) {
        Post([&latch, &work, k] {
            std::exception_ptr error;
            try {
                work(k);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> l(latch.mutex);
            if (error && !latch.error)
                latch.error = error;
            if (--latch.remaining == 0)
                latch.cv.notify_all();
        });
    }
    std::exception_ptr own;
    try {
        work(0);
    } catch (...) {
        own = std::current_exception();
    }
    std::unique_lock<std::mutex> l(latch.mutex);
    latch.cv.wait(l, [&latch] { return latch.remaining == 0; });
    if (own)
        std::rethrow_exception(own);
    if (latch.error)
        std::rethrow_exception(latch.error);
}

void WorkerPool_cls::WaitUntil(const std::function<bool()>& done, int backstopMs)
{
    PoolState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto step = std::chrono::milliseconds(backstopMs > 0 ? backstopMs : 1);
    while (!done())
        s.done.wait_for(lock, step);
}

int WorkerPool_cls::ThreadCount()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().threads;
}
