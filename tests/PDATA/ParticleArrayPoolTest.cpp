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
