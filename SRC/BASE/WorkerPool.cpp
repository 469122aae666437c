// Persistent worker threads (see WorkerPool.h).
#include "BASE/WorkerPool.h"
#include "BASE/MsgBox.h"
#include "BASE/ThreadCommon.h"
#include <algorithm>
#if defined(__linux__)
#include <sched.h>
#endif
#include <chrono>
#include <cstdint>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <system_error>
#include <thread>

namespace {
// Never destroyed: pool threads still wait on it while the process exits.
struct PoolState {
    std::mutex mutex;
    // One count for each queued task not yet taken. A semaphore, not a condition variable: with
    // glibc 2.36 a notify_one of a condition variable that many threads wait on was seen blocked
    // for minutes (in __condvar_quiesce_and_switch_g1, waiting for a waiter reference that no
    // waiting thread held), freezing a played frame's draw in Post.
    sem_t work;
    std::condition_variable done;  // a task finished
    std::deque<std::function<void()>> queue;
    int idle = 0;  // threads between going back to wait and taking their next task
    int threads = 0;
    PoolState() { sem_init(&work, 0, 0); }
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
        lock.unlock();
        // A count means a task is queued and no other thread has taken it.
        while (sem_wait(&s.work) != 0 && errno == EINTR) {
        }
        lock.lock();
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
    {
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
    }
    sem_post(&s.work);
}

namespace {
// One team: parts are claimed by number, by pool tasks and by the caller alike, so the caller
// never waits for a part that no thread has started (no deadlock when teams nest and every pool
// thread is busy). Shared with the posted tasks, which may run after the caller has returned.
struct Team {
    std::atomic<int> next{1};
    int workers = 0;
    const std::function<void(int)>* work = nullptr;
    std::mutex mutex;
    std::condition_variable cv;
    int remaining = 0;  // claimed parts 1.. not yet finished, and parts not yet claimed
    std::exception_ptr error;

    // Runs parts until none is left to claim.
    void RunClaimed()
    {
        for (int k; (k = next.fetch_add(1, std::memory_order_relaxed)) < workers;) {
            std::exception_ptr e;
            try {
                (*work)(k);
            } catch (...) {
                e = std::current_exception();
            }
            std::lock_guard<std::mutex> l(mutex);
            if (e && !error)
                error = e;
            if (--remaining == 0)
                cv.notify_all();
        }
    }
};
}  // namespace

void WorkerPool_cls::RunTeam(int workers, const std::function<void(int)>& work)
{
    if (workers <= 0)
        return;
    if (workers == 1) {
        work(0);
        return;
    }
    auto team = std::make_shared<Team>();
    team->workers = workers;
    team->work = &work;
    team->remaining = workers - 1;
    for (int k = 1; k < workers; ++k)
        Post([team] { team->RunClaimed(); });
    std::exception_ptr own;
    try {
        work(0);
    } catch (...) {
        own = std::current_exception();
    }
    team->RunClaimed();
    std::unique_lock<std::mutex> l(team->mutex);
    team->cv.wait(l, [&team] { return team->remaining == 0; });
    if (own)
        std::rethrow_exception(own);
    if (team->error)
        std::rethrow_exception(team->error);
}

void WorkerPool_cls::RunChunks(int size, int workers, int chunk, const std::function<void(int, int)>& work)
{
    if (size <= 0)
        return;
    chunk = std::max(1, chunk);
    const int chunks = static_cast<int>((static_cast<int64_t>(size) + chunk - 1) / chunk);
    workers = std::max(1, std::min(workers, chunks));
    std::atomic<int> next{0};
    RunTeam(workers, [&](int) {
        for (int c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            const int first = static_cast<int>(static_cast<int64_t>(c) * chunk);
            work(first, static_cast<int>(std::min<int64_t>(size, static_cast<int64_t>(first) + chunk)));
        }
    });
}

void WorkerPool_cls::WaitUntil(const std::function<bool()>& done, int backstopMs)
{
    PoolState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto step = std::chrono::milliseconds(backstopMs > 0 ? backstopMs : 1);
    while (!done())
        s.done.wait_for(lock, step);
}

bool WorkerPool_cls::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    PoolState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.done.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0), done);
}

int WorkerPool_cls::ThreadCount()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().threads;
}

int WorkerPool_cls::UsableCpus()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int usable = CPU_COUNT(&set);
        if (usable > 0)
            return usable;
    }
#endif
    return 0;
}

int WorkerPool_cls::TeamWidth()
{
    int width = ThreadCommon_cls::msCPUCount;
    if (width <= 0) {
        static const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        width = hardware;
    }
    // Under taskset or a container's CPU set the process may run on fewer processors than the
    // machine has; a wider team only queues its parts behind each other. The set is read each time:
    // one system call, small beside any team's work, and it follows a set changed while running.
    const int usable = UsableCpus();
    return usable > 0 ? std::min(width, usable) : width;
}
