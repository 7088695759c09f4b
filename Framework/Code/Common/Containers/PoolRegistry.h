#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace zov {

class ObjectPool;

// Every size class of pooled memory, one ObjectPool per allocation size. The
// registry owns its pools. Lock order: the registry's mutex, then a pool's.
// GetPool and FindPool hold the registry's mutex only for the lookup, so a
// returned pool stays valid until FreeUnusedPools deletes it, which happens
// only at shutdown and only for pools without live slots.
class PoolRegistry
{
public:
    PoolRegistry();
    ~PoolRegistry();
    PoolRegistry(const PoolRegistry&) = delete;
    PoolRegistry& operator=(const PoolRegistry&) = delete;

    // The pool serving size, created (without memory yet) when there is none;
    // initialSlots is the slot count of a new pool's first chunk.
    ObjectPool* GetPool(uint64_t size, uint64_t initialSlots);

    // The pool serving size, or null; never creates one.
    ObjectPool* FindPool(uint64_t size);

    // Returns the wholly free chunks of every pool to the system.
    void ReleaseFreeMemory();

    // Deletes every pool without live slots and releases the free chunks of
    // the others. True when no pool is left. No other thread may allocate
    // meanwhile.
    bool FreeUnusedPools();

    uint64_t PoolCount() const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<uint64_t, std::unique_ptr<ObjectPool>> m_pools;
};

// The process-wide registry that pooled classes allocate from. It exists
// before main runs (and is made on first use should a static initialiser
// allocate earlier) and lives until DestroyPoolRegistry finds no live object.
PoolRegistry& GetPoolRegistry();

// Returns the pools' wholly free chunks to the system; the in-game state calls
// this when it is destroyed, after the mission's objects are gone.
void PurgePools();

// Final shutdown: deletes every pool without live objects and, when none is
// left, the registry itself. With live objects remaining, their pools and
// the registry stay until the process ends. No other thread may run.
void DestroyPoolRegistry();

// FreeUnusedPools on the process-wide registry.
bool FreeUnusedPools();

} // namespace zov
