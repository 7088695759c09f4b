/*
 * Tests classes that get pooled storage by inheriting their operator new and delete. A
 * new-expression takes a slot from the global registry's pool for the object's size, and the
 * matching delete returns it; arrays use pools sized for the whole block plus a header. The tests
 * look those pools up by size and check their counts, so a size shared between tests would mix
 * their results. The last test purges and destroys the global registry itself, with and without a
 * live object.
 */
#include "ObjectPool.h"
#include "PoolRegistry.h"
#include "PooledObjectArraysThreadSafe.h"
#include "PooledObjectThreadSafe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zov {
namespace {

// Sizes are distinct per test: every test of this program shares the global registry.
struct Shape48 : PooledObjectThreadSafe
{
    double values[6] = {};
};
// The test finds the pool by the literal 48, which also requires that the base class adds no
// bytes.
static_assert(sizeof(Shape48) == 48);

struct Base : PooledObjectThreadSafe
{
    // Being virtual, it lets a delete through Base* use the size of the complete object, so the
    // slot returns to the Derived pool.
    virtual ~Base() = default;
};

struct Derived : Base
{
    char payload[200] = {};
};

struct Throws : PooledObjectThreadSafe
{
    Throws() { throw std::runtime_error("constructor failed"); }
    char payload[72];
};

struct Enormous : PooledObjectThreadSafe
{
    char payload[uint64_t(1) << 60];
};

struct Glyph : PooledObjectArraysThreadSafe
{
    float corners[5] = {};
};
static_assert(sizeof(Glyph) == 20);

TEST(PooledObjectThreadSafe, ObjectsComeFromTheirSizePool)
{
    std::vector<std::unique_ptr<Shape48>> shapes;
    shapes.push_back(std::make_unique<Shape48>());
    // The pool exists only after the first allocation of its size, so the lookup has to follow
    // make_unique.
    ObjectPool* pool = GetPoolRegistry().FindPool(48);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->ChunkSlotCounts(), std::vector<uint64_t>({32}));
    for (int i = 1; i < 33; ++i) {
        shapes.push_back(std::make_unique<Shape48>());
    }
    EXPECT_EQ(pool->ChunkSlotCounts(), std::vector<uint64_t>({32, 64}));
    EXPECT_EQ(pool->LiveCount(), 33u);

    Shape48* last = shapes.back().get();
    shapes.pop_back();
    EXPECT_EQ(pool->LiveCount(), 32u);
    shapes.push_back(std::make_unique<Shape48>());
    EXPECT_EQ(shapes.back().get(), last) << "the slot just freed is reused";
    shapes.clear();
    EXPECT_EQ(pool->LiveCount(), 0u);
}

TEST(PooledObjectThreadSafe, DeleteThroughABaseReturnsTheDerivedSize)
{
    Base* object = new Derived;
    ObjectPool* pool = GetPoolRegistry().FindPool(sizeof(Derived));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->LiveCount(), 1u);
    delete object;
    EXPECT_EQ(pool->LiveCount(), 0u);
}

TEST(PooledObjectThreadSafe, ThrowingConstructorGivesTheSlotBack)
{
    // The slot is taken before the constructor runs; when that throws, the language calls the
    // matching operator delete, which must return it.
    EXPECT_THROW(new Throws, std::runtime_error);
    ObjectPool* pool = GetPoolRegistry().FindPool(sizeof(Throws));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->LiveCount(), 0u);
}

TEST(PooledObjectThreadSafe, ExhaustedPoolThrowsBadAllocInsteadOfReturningNull)
{
    // A new-expression doesn't check the result of a throwing operator new for null, so a null
    // from the pool has to become an exception before the constructor runs.
    EXPECT_THROW(new Enormous, std::bad_alloc);
    ObjectPool* pool = GetPoolRegistry().FindPool(sizeof(Enormous));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->LiveCount(), 0u);
}

TEST(PooledObjectArraysThreadSafe, EachArraySizeHasItsOwnOneSlotPool)
{
    Glyph* two = new Glyph[2];
    Glyph* three = new Glyph[3];
    const uint64_t header = PooledObjectArraysThreadSafe::kArrayHeaderSize;
    // Two glyphs need 40 bytes and three need 60, each plus the header, hence two different pools.
    ObjectPool* twoPool = GetPoolRegistry().FindPool(2 * sizeof(Glyph) + header);
    ObjectPool* threePool = GetPoolRegistry().FindPool(3 * sizeof(Glyph) + header);
    ASSERT_NE(twoPool, nullptr);
    ASSERT_NE(threePool, nullptr);
    EXPECT_NE(twoPool, threePool);
    EXPECT_EQ(twoPool->ChunkSlotCounts(), std::vector<uint64_t>({1}));
    EXPECT_EQ(threePool->ChunkSlotCounts(), std::vector<uint64_t>({1}));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(two) % alignof(std::max_align_t), 0u);
    // The slot size lies in the 8 bytes right before the first element.
    for (const auto& [array, count] : {std::pair<Glyph*, uint64_t>{two, 2}, {three, 3}}) {
        uint64_t stored = 0;
        std::memcpy(&stored, reinterpret_cast<unsigned char*>(array) - sizeof stored, sizeof stored);
        EXPECT_EQ(stored, count * sizeof(Glyph) + header) << count << " glyphs";
    }
    two[1].corners[4] = 1.0f;
    three[2].corners[4] = 2.0f;

    // The first array still holds the pool's only slot, so this one forces a second chunk, doubled
    // to 2.
    Glyph* another = new Glyph[2];
    EXPECT_EQ(twoPool->ChunkSlotCounts(), std::vector<uint64_t>({1, 2}));
    delete[] two;
    delete[] three;
    delete[] another;
    EXPECT_EQ(twoPool->LiveCount(), 0u);
    EXPECT_EQ(threePool->LiveCount(), 0u);
    Glyph* none = nullptr;
    // Deleting a null array must do nothing, even if the compiler calls operator delete[] with the
    // null pointer.
    delete[] none;

    // Single objects of an array class still use the single-object pools.
    auto single = std::make_unique<Glyph>();
    ObjectPool* singlePool = GetPoolRegistry().FindPool(sizeof(Glyph));
    ASSERT_NE(singlePool, nullptr);
    EXPECT_EQ(singlePool->LiveCount(), 1u);
}

TEST(PoolRegistryLifetime, PurgeKeepsLiveSlotsAndDestroyKeepsTheirPools)
{
    struct Item : PooledObjectThreadSafe
    {
        char payload[136];
    };
    struct Spare : PooledObjectThreadSafe
    {
        char payload[152];
    };
    std::vector<Item*> items;
    for (int i = 0; i < 40; ++i) { // chunks of 32 and 64 slots
        items.push_back(new Item);
    }
    delete new Spare;
    // The first item lies in the 32-slot chunk, so the purge can drop only the 64-slot one.
    Item* kept = items.front();
    for (size_t i = 1; i < items.size(); ++i) {
        delete items[i];
    }
    ObjectPool* itemPool = GetPoolRegistry().FindPool(sizeof(Item));
    PurgePools();
    EXPECT_EQ(itemPool->ChunkSlotCounts(), std::vector<uint64_t>({32}));
    EXPECT_EQ(GetPoolRegistry().FindPool(sizeof(Item)), itemPool);

    PoolRegistry* registry = &GetPoolRegistry();
    DestroyPoolRegistry();
    EXPECT_EQ(&GetPoolRegistry(), registry) << "a live object keeps the registry";
    EXPECT_EQ(GetPoolRegistry().FindPool(sizeof(Item)), itemPool);
    EXPECT_EQ(GetPoolRegistry().FindPool(sizeof(Spare)), nullptr);
    // This count also relies on the tests run before it having freed their pooled objects, since a
    // live one would keep its pool.
    EXPECT_EQ(GetPoolRegistry().PoolCount(), 1u);

    delete kept;
    // With the last item gone its pool goes too, so itemPool must not be used from here on.
    EXPECT_TRUE(FreeUnusedPools());
    DestroyPoolRegistry();
    // A late allocation still finds a registry.
    delete new Spare;
    EXPECT_NE(GetPoolRegistry().FindPool(sizeof(Spare)), nullptr);
}

} // namespace
} // namespace zov
