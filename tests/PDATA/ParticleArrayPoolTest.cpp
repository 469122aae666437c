// The pool of released particle arrays: reuse by exact size, its budget, and blocks that
// release and allocate again (same shape reuses, ReAllocate keeps what it keeps).
#include "PDATA/PDataBlock.h"
#include "PDATA/ParticleArrayPool.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>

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

TEST_F(PoolBudget, BlockReleaseThenSameShapeReusesArrays)
{
    const int64_t n = 100000;  // 1.2 MB of positions, enough to be kept
    PDataBlock_cls first(nullptr), second(nullptr);
    first.Allocate(n);
    const void* sameSize[4] = {first.Pos, first.Vel, first.HermiteC2, first.HermiteC3};
    first.ParticleNumber = n / 2;  // a limited particle count still frees the whole arrays
    first.ReleaseData();
    EXPECT_GT(ParticleArrayPool_cls::KeptBytes(), 0u);
    second.Allocate(n);
    // Arrays of one size are interchangeable: the new positions reuse one of the four.
    EXPECT_NE(std::find(std::begin(sameSize), std::end(sameSize), static_cast<const void*>(second.Pos)),
              std::end(sameSize));
    EXPECT_EQ(second.Vel[n - 1][2], 0.0f);  // initial values set again on reused memory
    EXPECT_EQ(second.ColorRGBA[n - 1][3], 255);

    second.Pos[7][1] = 3.5f;
    second.ReAllocate(n + 10);  // grows through the pool, keeps the old particles
    EXPECT_EQ(second.Pos[7][1], 3.5f);
    EXPECT_EQ(second.Radius[n + 9], 1.0f);
    second.ReAllocate(0);
    EXPECT_EQ(second.Pos, nullptr);
}

}  // namespace
