/*
 * Tests the registry that maps a slot size to its one ObjectPool. GetPool creates a missing pool,
 * FindPool only looks, and the two clean-up calls differ in what survives: FreeUnusedPools removes
 * pools without live slots, while ReleaseFreeMemory empties chunks but keeps the pools.
 */
#include "ObjectPool.h"
#include "PoolRegistry.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

TEST(PoolRegistry, GetPoolCreatesOncePerSizeAndFindPoolNever)
{
    PoolRegistry registry;
    EXPECT_EQ(registry.FindPool(40), nullptr);
    ObjectPool* pool = registry.GetPool(40, 32);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->SlotSize(), 40u);
    // A new pool owns no chunk until its first allocation.
    EXPECT_EQ(pool->ChunkCount(), 0u);
    EXPECT_EQ(registry.GetPool(40, 1), pool);
    EXPECT_EQ(registry.FindPool(40), pool);
    EXPECT_NE(registry.GetPool(41, 1), pool);
    EXPECT_EQ(registry.PoolCount(), 2u);
}

TEST(PoolRegistry, FreeUnusedPoolsKeepsPoolsWithLiveSlots)
{
    PoolRegistry registry;
    ObjectPool* busy = registry.GetPool(16, 2);
    ObjectPool* idle = registry.GetPool(32, 2);
    registry.GetPool(48, 2); // never used
    void* live = busy->Allocate();
    std::vector<void*> freed;
    for (int i = 0; i < 6; ++i) {
        freed.push_back(busy->Allocate()); // chunks of 2 and 4 slots
    }
    idle->Free(idle->Allocate());
    for (void* slot : freed) {
        busy->Free(slot);
    }

    // The result says whether no pool is left: false while busy holds a live slot, true once that
    // slot is freed.
    EXPECT_FALSE(registry.FreeUnusedPools());
    EXPECT_EQ(registry.PoolCount(), 1u);
    EXPECT_EQ(registry.FindPool(16), busy);
    EXPECT_EQ(registry.FindPool(32), nullptr);
    EXPECT_EQ(busy->ChunkCount(), 1u) << "the wholly free chunk went back";

    busy->Free(live);
    EXPECT_TRUE(registry.FreeUnusedPools());
    EXPECT_EQ(registry.PoolCount(), 0u);
}

TEST(PoolRegistry, ReleaseFreeMemoryKeepsEveryPool)
{
    PoolRegistry registry;
    ObjectPool* pool = registry.GetPool(24, 32);
    pool->Free(pool->Allocate());
    registry.ReleaseFreeMemory();
    // The pointer may still be used here because the registry kept the pool itself.
    EXPECT_EQ(pool->ChunkCount(), 0u);
    EXPECT_EQ(registry.FindPool(24), pool);
}

} // namespace
} // namespace zov
