// The pool of released particle arrays: reuse by exact size and role, its budget, and blocks
// that hold only what they draw until they interpolate, release and allocate again (same shape
// reuses by role, ReAllocate keeps what it keeps).
#include "PDATA/PDataBlock.h"
#include "PDATA/ParticleArrayPool.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <thread>
#include <vector>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <sys/mman.h>

namespace {

constexpr size_t kMB = size_t(1) << 20;

struct PoolBudget : ::testing::Test {
    size_t saved = ParticleArrayPool_cls::BudgetBytes();
    void SetUp() override
    {
        ParticleArrayPool_cls::Clear();
        ParticleArrayPool_cls::SetBudgetBytes(64 * kMB);
    }
    void TearDown() override
    {
        ParticleArrayPool_cls::Clear();
        ParticleArrayPool_cls::SetBudgetBytes(saved);
    }
};

TEST_F(PoolBudget, ReusesOnlyExactSizeAndStaysWithinBudget)
{
    void* a = ParticleArrayPool_cls::Acquire(4 * kMB);
    ParticleArrayPool_cls::Release(a, 4 * kMB);
    EXPECT_EQ(ParticleArrayPool_cls::KeptBytes(), 4 * kMB);
    void* other = ParticleArrayPool_cls::Acquire(4 * kMB + 4);  // another shape: fresh memory
    EXPECT_NE(other, a);
    EXPECT_EQ(ParticleArrayPool_cls::Acquire(4 * kMB), a);
    EXPECT_EQ(ParticleArrayPool_cls::KeptBytes(), 0u);
    ParticleArrayPool_cls::Release(other, 4 * kMB + 4);
    ParticleArrayPool_cls::Release(a, 4 * kMB);

    ParticleArrayPool_cls::SetBudgetBytes(5 * kMB);  // lowering frees the oldest first
    EXPECT_EQ(ParticleArrayPool_cls::KeptBytes(), 4 * kMB);
    EXPECT_EQ(ParticleArrayPool_cls::Acquire(4 * kMB), a);
    ParticleArrayPool_cls::Release(a, 4 * kMB);

    ParticleArrayPool_cls::SetBudgetBytes(0);  // nothing kept at all
    EXPECT_EQ(ParticleArrayPool_cls::KeptBytes(), 0u);
    void* b = ParticleArrayPool_cls::Acquire(4 * kMB);
    ParticleArrayPool_cls::Release(b, 4 * kMB);
    EXPECT_EQ(ParticleArrayPool_cls::KeptBytes(), 0u);
}

TEST_F(PoolBudget, ArraysAreReusedOnlyForTheirRole)
{
    void* hermite = ParticleArrayPool_cls::Acquire(4 * kMB, ParticleArrayRole::Hermite);
    ParticleArrayPool_cls::Release(hermite, 4 * kMB, ParticleArrayRole::Hermite);
    // Positions of the same size never get the (possibly never touched) Hermite array.
    void* pos = ParticleArrayPool_cls::Acquire(4 * kMB, ParticleArrayRole::Position);
    EXPECT_NE(pos, hermite);
    ParticleArrayPool_cls::Release(pos, 4 * kMB, ParticleArrayRole::Position);
    EXPECT_EQ(ParticleArrayPool_cls::Acquire(4 * kMB, ParticleArrayRole::Position), pos);
    EXPECT_EQ(ParticleArrayPool_cls::Acquire(4 * kMB, ParticleArrayRole::Hermite), hermite);
    ParticleArrayPool_cls::Release(pos, 4 * kMB, ParticleArrayRole::Position);
    ParticleArrayPool_cls::Release(hermite, 4 * kMB, ParticleArrayRole::Hermite);
}

TEST_F(PoolBudget, BlockHoldsWhatItDrawsUntilAFileGivesDerivatives)
{
    const int64_t n = 100000;  // 1.2 MB of positions, enough to be kept
    PDataBlock_cls first(nullptr), second(nullptr);
    first.UseVelocity = false;  // a body of positions, radius and value1
    first.ArrayMode = 1;        // cubic interpolation
    first.Allocate(n);
    EXPECT_NE(first.Pos, nullptr);
    EXPECT_EQ(first.Vel, nullptr);
    EXPECT_EQ(first.RadiusRate, nullptr);
    EXPECT_EQ(first.HermiteC2, nullptr);
    // The estimate is the allocation: positions 12, radius 4, value1 4, type 1, colour 4, ID 4.
    EXPECT_EQ(first.GetUsedMemoryKB(), static_cast<long>(n * 29 / 1024));
    first.AllocateDerivativeArrays();  // what an HDF5 or PDC file with accelerations fills
    ASSERT_NE(first.Vel, nullptr);
    EXPECT_EQ(first.Vel[n - 1][2], 0.0f);  // cubic start slopes of a file without velocities
    EXPECT_NE(first.HermiteC3, nullptr);
    EXPECT_NE(first.Value1Rate, nullptr);
    EXPECT_EQ(first.Pointers->HermiteC3, first.HermiteC3);
    EXPECT_EQ(first.GetUsedMemoryKB(), static_cast<long>(n * (29 + 12 + 24 + 8) / 1024));
    const void* oldPos = first.Pos;
    first.ParticleNumber = n / 2;  // a limited particle count still frees the whole arrays
    first.ReleaseData();
    EXPECT_GT(ParticleArrayPool_cls::KeptBytes(), 0u);
    second.UseVelocity = false;
    second.ArrayMode = 0;
    second.Allocate(n);
    EXPECT_EQ(second.Pos, oldPos);  // the released positions, not a Hermite array of the same size
    EXPECT_EQ(second.ColorRGBA[n - 1][3], 255);  // initial values set again on reused memory
    second.AllocateDerivativeArrays();
    EXPECT_NE(second.Vel, nullptr);
    EXPECT_EQ(second.HermiteC2, nullptr);  // linear: no cubic coefficients

    second.Pos[7][1] = 3.5f;
    second.ReAllocate(n + 10);  // grows through the pool, keeps the old particles
    EXPECT_EQ(second.Pos[7][1], 3.5f);
    EXPECT_EQ(second.Radius[n + 9], 1.0f);
    EXPECT_EQ(second.Vel[n + 9][0], 0.0f);
    EXPECT_EQ(second.Value1Rate, nullptr);  // a file's rates do not fit the new particles
    second.ReAllocate(0);
    EXPECT_EQ(second.Pos, nullptr);
}

// Pages of [p, p + bytes) not resident (whole pages inside the range only).
size_t PagesNotResident(const void* p, size_t bytes)
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + page - 1) / page * page;
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) / page * page;
    if (e <= a)
        return 0;
    std::vector<unsigned char> in((e - a) / page);
    if (mincore(reinterpret_cast<void*>(a), e - a, in.data()) != 0)
        return in.size();
    return static_cast<size_t>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1) == 0; }));
}

// The reader's fill before a body is read: every array the block holds is resident afterwards
// (the first touch is paid there by the whole team, not page by page inside the read), the
// defaults are set, and what a reused array holds is left as it was (the reader writes it next;
// a fill that wrote it would be a needless pass and could clobber data).
TEST_F(PoolBudget, TheReadersFillMakesEveryArrayResidentAndKeepsTheirContents)
{
    const int64_t n = 1000000;
    PDataBlock_cls block(nullptr), again(nullptr);
    block.Allocate(n, true);  // as a read allocates: the reader thread fills
    block.FillPendingDefaults();
    const struct {
        const char* name;
        const void* p;
        size_t bytes;
    } arrays[] = {{"Pos", block.Pos, n * sizeof(float[3])}, {"Vel", block.Vel, n * sizeof(float[3])},
                  {"Radius", block.Radius, n * sizeof(float)}, {"Value1", block.Value1, n * sizeof(float)},
                  {"Type", block.Type, size_t(n)}, {"ColorRGBA", block.ColorRGBA, n * size_t(4)},
                  {"ID", block.ID, n * sizeof(int32_t)}};
    for (const auto& a : arrays) {
        ASSERT_NE(a.p, nullptr) << a.name;
        EXPECT_EQ(PagesNotResident(a.p, a.bytes), 0u) << a.name << " not made resident before the read";
    }
    for (int64_t i : {int64_t(0), n / 2, n - 1}) {
        EXPECT_EQ(block.Vel[i][2], 0.0f);
        EXPECT_EQ(block.Type[i], 0);
        EXPECT_EQ(block.ColorRGBA[i][0], 255);
    }
    for (int64_t i = 0; i < n; ++i)
        block.Pos[i][0] = static_cast<float>(i);
    const void* pos = block.Pos;
    block.ReleaseData();
    again.Allocate(n, true);
    ASSERT_EQ(again.Pos, pos);  // the released positions, as a next load of the same shape gets them
    again.FillPendingDefaults();
    int64_t changed = 0;
    for (int64_t i = 0; i < n; ++i)
        changed += again.Pos[i][0] != static_cast<float>(i);
    EXPECT_EQ(changed, 0) << "the fill wrote into an array the reader fills";
}

// The flags of the mapping that holds p (its "VmFlags:" line in /proc/self/smaps).
std::string MappingFlags(const void* p)
{
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long lo = 0, hi = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &lo, &hi) == 2 && line.find(':') > line.find(' '))
            inside = at >= lo && at < hi;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return "";
}

// Huge-page advice makes a first touch wait while the kernel compacts memory (some ms per MB on a
// machine full of file cache: an open's read and first paint paid it). The arrays of a 1M block
// and the drawn colours of 1M particles go without it; an array of 32 MB and more keeps it.
TEST_F(PoolBudget, OnlyLargeArraysAreAdvisedHugePages)
{
    const int64_t n = 1000000;
    PDataBlock_cls block(nullptr);
    block.Allocate(n, true);
    void* colours = ParticleArrayPool_cls::Acquire(n * 4, ParticleArrayRole::Drawn);
    void* large = ParticleArrayPool_cls::Acquire(40 * kMB, ParticleArrayRole::Drawn);
    const struct {
        const char* name;
        const void* p;
        bool advised;
    } arrays[] = {{"Pos", block.Pos, false},          {"Vel", block.Vel, false},
                  {"ColorRGBA", block.ColorRGBA, false}, {"drawn colours", colours, false},
                  {"40 MB", large, true}};
    for (const auto& a : arrays) {
        ASSERT_NE(a.p, nullptr) << a.name;
        const std::string flags = MappingFlags(a.p);
        ASSERT_FALSE(flags.empty()) << a.name << ": no mapping found";
        EXPECT_EQ(flags.find(" hg") != std::string::npos, a.advised) << a.name << ": " << flags;
    }
    ParticleArrayPool_cls::Release(large, 40 * kMB, ParticleArrayRole::Drawn);
    ParticleArrayPool_cls::Release(colours, n * 4, ParticleArrayRole::Drawn);
}

// Remove Cache, a close or an open release a block's arrays; a next-frame build marked as reading
// the block must have finished before they go (ThreadSanitizer sees the free against the reads
// when the wait is missing; the plain build sees the reader still busy).
TEST(BlockRelease, WaitsUntilTheMarkedReaderIsDone)
{
    const int64_t n = 4096;
    PDataBlock_cls block(nullptr);
    block.UseVelocity = false;
    block.ArrayMode = 0;
    block.Allocate(n);
    for (int64_t i = 0; i < n; ++i)
        block.Pos[i][0] = 1.0f;
    std::atomic<bool> releasing{false}, readerDone{false};
    std::atomic<double> sum{0.0};
    block.BeginWorkerRead();  // marked when the build is handed its block, before it starts
    std::thread reader([&] {
        while (!releasing.load(std::memory_order_acquire))
            std::this_thread::yield();
        double s = 0.0;
        for (int pass = 0; pass < 300; ++pass)
            for (int64_t i = 0; i < n; ++i)
                s += block.Pos[i][0];
        sum.store(s);
        readerDone.store(true, std::memory_order_release);
        block.EndWorkerRead();
    });
    releasing.store(true, std::memory_order_release);
    block.ReleaseData();
    EXPECT_TRUE(readerDone.load(std::memory_order_acquire)) << "arrays released while the build read them";
    EXPECT_EQ(block.Pos, nullptr);
    reader.join();
    EXPECT_EQ(sum.load(), 300.0 * n);
}

}  // namespace
