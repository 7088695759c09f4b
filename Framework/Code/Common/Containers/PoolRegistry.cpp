/*
 * Maps each allocation size to a pool of its own and holds the one registry that the whole process
 * shares. Sizes are matched exactly, so 24 and 32 bytes use different pools. The free functions
 * work on a heap-allocated registry that GetPoolRegistry makes whenever there is none.
 */
#include "PoolRegistry.h"

#include "ObjectPool.h"

namespace zov {

namespace {

// Constant-initialised to null before any dynamic initialiser runs, so an early GetPoolRegistry
// call from another file's initialiser sees a valid null.
PoolRegistry* g_poolRegistry = nullptr;

// Made during static initialisation, before main starts other threads.
[[maybe_unused]] const PoolRegistry& g_poolRegistryAtStartup = GetPoolRegistry();

} // namespace

PoolRegistry::PoolRegistry() = default;

PoolRegistry::~PoolRegistry() = default;

ObjectPool* PoolRegistry::GetPool(uint64_t size, uint64_t initialSlots)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A missing size gets a null entry here, which is filled at once. For an existing pool
    // initialSlots has no effect.
    std::unique_ptr<ObjectPool>& pool = m_pools[size];
    if (!pool) {
        pool = std::make_unique<ObjectPool>(size, initialSlots);
    }
    return pool.get();
}

ObjectPool* PoolRegistry::FindPool(uint64_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_pools.find(size);
    return found == m_pools.end() ? nullptr : found->second.get();
}

void PoolRegistry::ReleaseFreeMemory()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [size, pool] : m_pools) {
        pool->ReleaseFreeMemory();
    }
}

bool PoolRegistry::FreeUnusedPools()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool survivor = false;
    for (auto it = m_pools.begin(); it != m_pools.end();) {
        if (it->second->LiveCount() != 0) {
            it->second->ReleaseFreeMemory();
            survivor = true;
            ++it;
        } else {
            it->second->PurgeMemory();
            // erase returns the next iterator, so the loop advances itself only in the other
            // branch.
            it = m_pools.erase(it);
        }
    }
    return !survivor;
}

uint64_t PoolRegistry::PoolCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pools.size();
}

PoolRegistry& GetPoolRegistry()
{
    // Also after DestroyPoolRegistry: a late allocation gets a fresh registry
    // instead of a null one.
    if (g_poolRegistry == nullptr) {
        g_poolRegistry = new PoolRegistry;
    }
    return *g_poolRegistry;
}

void PurgePools()
{
    GetPoolRegistry().ReleaseFreeMemory();
}

void DestroyPoolRegistry()
{
    // Tests the pointer directly, as GetPoolRegistry would create a registry just to delete it.
    if (g_poolRegistry == nullptr) {
        return;
    }
    if (g_poolRegistry->FreeUnusedPools()) {
        delete g_poolRegistry;
        g_poolRegistry = nullptr;
    }
}

bool FreeUnusedPools()
{
    return GetPoolRegistry().FreeUnusedPools();
}

} // namespace zov
