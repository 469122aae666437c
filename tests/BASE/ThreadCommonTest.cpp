// Work splitting: worker tiers, index ranges that cover every item once, threaded runs with
// finished flags (also under ThreadSanitizer); time texts; file kinds by extension.
#include "BASE/ExpectTime.h"
#include "BASE/FileCheker.h"
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
#include <stdexcept>
#include <gtest/gtest.h>
#include <sched.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {
struct CpuCount {  // restores the processor count a test changes
    int saved = ThreadCommon_cls::msCPUCount;
    explicit CpuCount(int n) { ThreadCommon_cls::msCPUCount = n; }
    ~CpuCount() { ThreadCommon_cls::msCPUCount = saved; }
};
}  // namespace

TEST(ThreadCommon, WorkerTiers)
{
    struct Case {
        int size, cpus, workers;
    } cases[] = {
        {0, 4, 1}, {10000, 4, 1}, {10001, 4, 2}, {100000, 4, 2}, {100001, 4, 3}, {1000000, 16, 3},
        {1000001, 4, 4}, {2000000, 4, 4}, {2000000, 16, 8}, {2000000, 12, 4}, {10000000, 13, 8},
        {10000001, 4, 5}, {100000000, 13, 10}, {100000001, 4, 6}, {200000000, 13, 12}, {-5, 4, 1},
    };
    for (const auto& c : cases) {
        CpuCount cpus(c.cpus);
        int count = -1;
        std::atomic<bool>* flags = ThreadCommon_cls::GetNewPCbFinishList(count, c.size);
        EXPECT_EQ(count, c.workers) << c.size << " items, " << c.cpus << " cpus";
        for (int i = 0; i < count; ++i) {
            EXPECT_FALSE(flags[i].load());
            flags[i].store(true);
        }
        ThreadCommon_cls::WaitThreadsAndDeleteFlag(flags, count, 1);  // all set: returns at once
    }
}

TEST(ThreadCommon, RangesCoverEveryIndexOnce)
{
    struct Case {
        int size, count;
    } cases[] = {{10, 3}, {2, 5}, {0, 1}, {0, 4}, {1, 1}, {1000003, 7}, {16, 16}, {100, 0}};
    for (const auto& c : cases) {
        std::vector<int> hits(c.size, 0);
        int workers = c.count > 0 ? c.count : 1;
        for (int i = 0; i < workers; ++i) {
            int first = -1, end = -1;
            ThreadCommon_cls::GetIniAndFin(first, end, i, c.count, c.size);
            ASSERT_LE(0, first);
            ASSERT_LE(first, end);
            ASSERT_LE(end, c.size);
            for (int k = first; k < end; ++k)
                ++hits[k];
        }
        for (int k = 0; k < c.size; ++k)
            ASSERT_EQ(hits[k], 1) << "index " << k << " of " << c.size << " over " << c.count;
    }
    int first, end;
    ThreadCommon_cls::GetIniAndFin(first, end, 2, 3, 10);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(end, 10);  // the remainder goes to the last worker
    ThreadCommon_cls::GetIniAndFin(first, end, 0, 5, 2);
    EXPECT_EQ(end, 0);  // fewer items than workers: the first ones get nothing
    ThreadCommon_cls::GetIniAndFin(first, end, 4, 5, 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 2);
}

TEST(ThreadCommon, WorkersFillTheirRangesBeforeTheWaitReturns)
{
    CpuCount cpus(16);
    const int n = 2000001;  // 8 workers with 16 processors
    std::vector<int> out(n, 0);
    int count = 0;
    std::atomic<bool>* flags = ThreadCommon_cls::GetNewPCbFinishList(count, n);
    ASSERT_EQ(count, 8);
    for (int i = 0; i < count; ++i) {
        int first, end;
        ThreadCommon_cls::GetIniAndFin(first, end, i, count, n);
        std::atomic<bool>* flag = &flags[i];
        ThreadCommon_cls::StartDetached([&out, first, end, flag, i] {
            // The first worker is slowest, so the waiter polls unfinished flags.
            if (i == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            for (int k = first; k < end; ++k)
                out[k] += 2 * k + 1;
            flag->store(true, std::memory_order_release);
        });
    }
    ThreadCommon_cls::WaitThreadsAndDeleteFlag(flags, count, 2);
    for (int k = 0; k < n; ++k)
        ASSERT_EQ(out[k], 2 * k + 1) << k;
}

TEST(ThreadCommon, RunSplitCoversEveryItem)
{
    for (int n : {0, 7, 10001, 300000}) {
        std::vector<unsigned char> seen(n, 0);
        ThreadCommon_cls::RunSplit(n, [&seen](int first, int end) {
            for (int k = first; k < end; ++k)
                ++seen[k];
        });
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(seen[k], 1) << k << " of " << n;
    }
}

TEST(ExpectTime, DurationTexts)
{
    struct Case {
        long long ms;
        const char* text;
    } cases[] = {
        {0, "0sec"}, {999, "0sec"}, {5500, "5sec"}, {3725000, "1hour2min5sec"}, {90061000, "1day1hour1min1sec"},
        {7200000, "2hour0sec"}, {86400000, "1day0sec"}, {60000, "1min0sec"},
        {3000000000LL, "34day17hour20min0sec"},  // beyond 32-bit milliseconds
        {-5000, "0sec"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpectTime_cls::GetStrTime(c.ms), c.text) << c.ms;
}

TEST(ExpectTime, ExpectedTotal)
{
    struct Case {
        long long elapsed;
        double percent;
        const char* text;
    } cases[] = {
        {30000, 25, "2min0sec"}, {12345, 0, "estimating..."}, {1999, 50, "3sec"}, {1000, 100, "1sec"},
        {3600000, 50, "2hour0sec"}, {1000, -3, "estimating..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpectTime_cls::GetStrExpectedFinishTime(c.elapsed, c.percent), c.text)
            << c.elapsed << " ms at " << c.percent << "%";

    ExpectTime_cls watch;
    watch.Start(30000);
    EXPECT_EQ(watch.GetStrExpectedFinishTime(25), "2min0sec");
    EXPECT_EQ(watch.GetStrCurrentLapseTime(), "30sec");
    watch.Start();
    EXPECT_EQ(watch.GetStrCurrentLapseTime(), "0sec");
}

TEST(FileCheker, KindsByExtension)
{
    struct Case {
        const char* name;
        const char* type;
        bool hdf5;
    } cases[] = {
        {"photo.JPG", "jpeg", false}, {"photo.jpg", "jpeg", false}, {"photo.Jpg", "unknown_format", false},
        {"a.jpeg", "jpeg", false},   {"a.bmp", "bmp", false},        {"a.PNG", "png", false},
        {"a.gif", "gif", false},     {"a.TGA", "tga", false},        {"a.tif", "tiff", false},
        {"a.TIFF", "tiff", false},   {"a.hdr", "hdr", false},        {"a.EXR", "exr", false},
        {"README", "no_extention", false}, {"dir.v2/README", "no_extention", false},
        {"data.hdf5", "unknown_format", true}, {"data.Hdf5", "unknown_format", false},
        {"data.h5", "unknown_format", true}, {"/x/data.H5", "unknown_format", true},
        {"img.tar.png", "png", false}, {"data.HDF5", "unknown_format", true},
    };
    for (const auto& c : cases) {
        FileCheker_cls check(c.name);
        EXPECT_EQ(check.GetStrImageType(), c.type) << c.name;
        EXPECT_EQ(check.IsHDF5File(), c.hdf5) << c.name;
    }
}

TEST(WorkerPool, ThreadsAreReusedAndNestedTeamsFinish)
{
    CpuCount cpus(8);
    // Warm the pool, then many split loops must not create threads beyond the first ones.
    std::vector<int> out(2000000, 0);
    auto fill = [&out](int first, int end) {
        for (int i = first; i < end; ++i)
            out[static_cast<size_t>(i)] += 1;
    };
    ThreadCommon_cls::RunSplit(static_cast<int>(out.size()), fill);
    const int threads = WorkerPool_cls::ThreadCount();
    for (int round = 0; round < 50; ++round)
        ThreadCommon_cls::RunSplit(static_cast<int>(out.size()), fill);
    // At most a few more for moments when a worker has not yet gone back to waiting; a thread
    // per worker and pass would be 4 x 50 more.
    EXPECT_LE(WorkerPool_cls::ThreadCount(), threads + 8);
    for (size_t i = 0; i < out.size(); i += 9973)
        ASSERT_EQ(out[i], 51);
    // Teams inside the parts of a team (as the ID map is built inside a rate worker) all finish,
    // even with more parts than processors.
    std::atomic<int> sum{0};
    WorkerPool_cls::RunTeam(12, [&sum](int) {
        WorkerPool_cls::RunTeam(12, [&sum](int k) { sum.fetch_add(k, std::memory_order_relaxed); });
    });
    EXPECT_EQ(sum.load(), 12 * 66);
    // A part's exception reaches the caller.
    EXPECT_THROW(WorkerPool_cls::RunTeam(3, [](int k) { if (k == 2) throw std::runtime_error("x"); }),
                 std::runtime_error);
}

// Under taskset (or a container's CPU set) a team is no wider than the processors the process
// may run on, and never wider than the count the program recorded.
TEST(WorkerPool, TeamWidthFollowsTheCpuSetTheProcessRunsOn)
{
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    const int all = CPU_COUNT(&saved);
    ASSERT_GT(all, 0);
    EXPECT_EQ(WorkerPool_cls::UsableCpus(), all);
    {
        CpuCount cpus(64);
        EXPECT_EQ(WorkerPool_cls::TeamWidth(), all);
    }
    {
        CpuCount cpus(1);
        EXPECT_EQ(WorkerPool_cls::TeamWidth(), 1);
    }
    // One processor of the set (this thread only: sched_setaffinity(0) is the calling thread).
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &saved)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    int narrowed = 0;
    {
        CpuCount cpus(16);
        narrowed = WorkerPool_cls::TeamWidth();
        // A team split that wide still finishes every part.
        std::atomic<int> parts{0};
        WorkerPool_cls::RunTeam(narrowed, [&parts](int) { parts.fetch_add(1); });
        EXPECT_EQ(parts.load(), narrowed);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    EXPECT_EQ(narrowed, 1);
}

TEST(WorkerPool, WaitIsWokenByTheFinishingTaskNotByItsBackstop)
{
    std::atomic<bool> done{false};
    const auto t0 = std::chrono::steady_clock::now();
    WorkerPool_cls::Post([&done] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done.store(true, std::memory_order_release);
    });
    WorkerPool_cls::WaitUntil([&done] { return done.load(std::memory_order_acquire); }, 5000);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(done.load());
    EXPECT_LT(ms, 2000.0);  // far below the 5 s backstop
}

// Tasks posted at once from several threads, and from inside running tasks, each run exactly
// once, and the waits on them return: the pool's wake-up keeps one count per queued task.
TEST(WorkerPool, TasksPostedFromManyThreadsAndFromTasksRunOnceEach)
{
    constexpr int kPosters = 6, kEach = 3000;
    std::vector<std::atomic<int>> runs(kPosters * kEach * 2);
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([p, &runs, &finished] {
            for (int i = 0; i < kEach; ++i) {
                const int k = 2 * (p * kEach + i);
                WorkerPool_cls::Post([k, &runs, &finished] {
                    runs[static_cast<size_t>(k)].fetch_add(1);
                    finished.fetch_add(1);
                    // A task that posts the next one, as a part finishing a slice posts its copy.
                    WorkerPool_cls::Post([k, &runs, &finished] {
                        runs[static_cast<size_t>(k) + 1].fetch_add(1);
                        finished.fetch_add(1);
                    });
                });
            }
        });
    for (std::thread& t : posters)
        t.join();
    const int all = static_cast<int>(runs.size());
    EXPECT_TRUE(WorkerPool_cls::WaitFor([&] { return finished.load() == all; }, 60000)) << finished.load();
    for (int k = 0; k < all; ++k)
        ASSERT_EQ(runs[static_cast<size_t>(k)].load(), 1) << k;
}

// Ranges of a chunked loop: every item exactly once whatever the size, thread and chunk counts
// (a last short range, one range, more threads than ranges); ranges are claimed as threads come
// free, so one stalled range does not hold the others back; an exception reaches the caller.
TEST(WorkerPool, ChunkedRangesCoverEveryItemAndAStalledRangeHoldsNoOther)
{
    struct Case {
        int size, workers, chunk;
    } cases[] = {{0, 4, 10}, {1, 4, 10}, {10, 4, 10}, {1001, 3, 100}, {100000, 8, 7}, {5, 16, 2}, {777, 1, 50}, {64, 4, 0}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> seen(static_cast<size_t>(c.size));
        WorkerPool_cls::RunChunks(c.size, c.workers, c.chunk, [&](int first, int end) {
            ASSERT_LT(first, end);
            ASSERT_LE(end - first, std::max(1, c.chunk));
            for (int k = first; k < end; ++k)
                seen[static_cast<size_t>(k)].fetch_add(1, std::memory_order_relaxed);
        });
        for (int k = 0; k < c.size; ++k)
            ASSERT_EQ(seen[static_cast<size_t>(k)].load(), 1) << k << " of " << c.size << ", chunk " << c.chunk;
    }
    // The first range waits (with a time limit) until every other range is done: with ranges
    // fixed to threads in advance its own thread's other ranges could never finish.
    const int ranges = 16;
    std::atomic<int> others{0};
    bool allOthersDone = false;
    WorkerPool_cls::RunChunks(ranges, 4, 1, [&](int first, int) {
        if (first != 0) {
            others.fetch_add(1, std::memory_order_acq_rel);
            return;
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (others.load(std::memory_order_acquire) < ranges - 1 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        allOthersDone = others.load(std::memory_order_acquire) == ranges - 1;
    });
    EXPECT_TRUE(allOthersDone);
    EXPECT_THROW(WorkerPool_cls::RunChunks(100, 4, 10,
                                           [](int first, int) {
                                               if (first == 50)
                                                   throw std::runtime_error("x");
                                           }),
                 std::runtime_error);
}
