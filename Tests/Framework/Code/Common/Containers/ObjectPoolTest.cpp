/*
 * Exercises a pool that hands out raw slots of one fixed size from chunks it adds on demand. Each
 * test builds its own ObjectPool from a slot size in bytes and the slot count of its first chunk,
 * allocates and frees slots, then reads the outcome from the chunk and live counts. Chunks double
 * as the pool grows, and a release drops those without live slots. The last test shares one pool
 * between threads.
 */
#include "ObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace zov {
namespace {

using Counts = std::vector<uint64_t>;

TEST(ObjectPool, ChunksDoubleAndLiveCountCountsObjects)
{
    ObjectPool pool(48, 32);
    EXPECT_EQ(pool.ChunkCount(), 0u);
    std::vector<void*> slots;
    for (int i = 0; i < 32; ++i) {
        slots.push_back(pool.Allocate());
    }
    EXPECT_EQ(pool.ChunkSlotCounts(), Counts({32}));
    // The 33rd object finds all 32 slots taken, so a chunk of twice that size is added; the one
    // after it would hold 128.
    slots.push_back(pool.Allocate());
    EXPECT_EQ(pool.ChunkSlotCounts(), Counts({32, 64}));
    EXPECT_EQ(pool.LiveCount(), 33u);
    EXPECT_EQ(pool.NextChunkSlots(), 128u);

    // Distinct, aligned, writable slots.
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
    for (void* slot : slots) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slot) % alignof(std::max_align_t), 0u);
        std::memset(slot, 0xab, 48);
    }
    for (void* slot : slots) {
        pool.Free(slot);
    }
    EXPECT_TRUE(pool.IsEmpty());
}

TEST(ObjectPool, LastFreedSlotIsReusedFirst)
{
    ObjectPool pool(24, 32);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Free(a);
    EXPECT_EQ(pool.Allocate(), a);
    // Freed in the order b, a, so the slots come back as a, then b.
    pool.Free(b);
    pool.Free(a);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.Allocate(), b);
    pool.Free(nullptr);
    EXPECT_EQ(pool.LiveCount(), 2u);
}

TEST(ObjectPool, ReleaseFreeMemoryKeepsChunksWithLiveSlots)
{
    ObjectPool pool(64, 2);
    std::vector<void*> slots;
    for (int i = 0; i < 14; ++i) { // chunks of 2, 4 and 8 slots
        slots.push_back(pool.Allocate());
    }
    ASSERT_EQ(pool.ChunkSlotCounts(), Counts({2, 4, 8}));
    // Indices 0 and 1 fill the first chunk and 2 to 5 the second.
    void* survivor = slots[3]; // in the 4-slot chunk
    for (void* slot : slots) {
        if (slot != survivor) {
            pool.Free(slot);
        }
    }
    pool.ReleaseFreeMemory();
    EXPECT_EQ(pool.ChunkSlotCounts(), Counts({4}));
    // Growth starts over at the initial 2 slots instead of going on to 16.
    EXPECT_EQ(pool.NextChunkSlots(), 2u);
    EXPECT_EQ(pool.LiveCount(), 1u);

    // The kept chunk's three free slots serve first, then a new 2-slot chunk.
    std::set<void*> again;
    for (int i = 0; i < 3; ++i) {
        again.insert(pool.Allocate());
    }
    EXPECT_EQ(pool.ChunkCount(), 1u);
    again.insert(pool.Allocate());
    EXPECT_EQ(pool.ChunkSlotCounts(), Counts({4, 2}));
    EXPECT_EQ(again.count(survivor), 0u);
    for (void* slot : again) {
        pool.Free(slot);
    }
    pool.Free(survivor);
    pool.ReleaseFreeMemory();
    EXPECT_EQ(pool.ChunkCount(), 0u);
}

TEST(ObjectPool, ExhaustedPoolReturnsNullAndCountsNothing)
{
    // 32 slots of 2^60 bytes make 2^65, more than 64 bits can hold; the pool must report failure,
    // not a wrapped, tiny chunk.
    ObjectPool pool(uint64_t(1) << 60, 32);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_EQ(pool.ChunkCount(), 0u);
}

TEST(ObjectPool, ThreadsShareOnePool)
{
    ObjectPool pool(32, 32);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool, t] {
            std::vector<unsigned char*> mine;
            for (int round = 0; round < 2000; ++round) {
                auto* slot = static_cast<unsigned char*>(pool.Allocate());
                std::memset(slot, t, 32);
                mine.push_back(slot);
                if (round % 3 == 2) {
                    for (unsigned char* own : mine) {
                        ASSERT_EQ(own[31], t); // nobody else was handed this slot
                        pool.Free(own);
                    }
                    mine.clear();
                }
            }
            // 2000 rounds are 666 batches of three plus two slots, which are still held here.
            for (unsigned char* own : mine) {
                pool.Free(own);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(pool.LiveCount(), 0u);
}

} // namespace
} // namespace zov
