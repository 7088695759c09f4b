/*
 * Keeps assets in a map by key and loads the missing ones on the thread that asks. Get enters a
 * new asset in m_cache and m_loaders under m_cacheMutex, runs its Load without the lock, and
 * FinishLoad then takes the loader entry out and wakes the waiting threads. WaitUntilLoaded uses
 * m_loaders together with m_waits to tell a wait that will end from one that would block for good.
 * Flush and Release remove entries by use count, moving each asset out of the map so that its
 * destructor runs without the lock.
 */
#include "AssetHandler.h"

#include "AssetTypeRegistry.h"
#include "IWorkQueue.h"
#include "SpriteManager.h"
#include "ThreadedWorkQueue.h"
#include "WorkQueues.h"

#include <utility>
#include <vector>

namespace zov {

AssetHandler::AssetHandler() = default;

AssetHandler::~AssetHandler()
{
    Flush(Asset::kPersistenceForever);
    // What the flush left is still held elsewhere or may be in use by another asset; swapping it
    // out lets the cache's references go after the lock is released.
    std::unordered_map<AssetKey, std::shared_ptr<Asset>, AssetKeyHash> remaining;
    {
        std::lock_guard lock(m_cacheMutex);
        remaining.swap(m_cache);
    }
}

std::shared_ptr<SpriteManager> AssetHandler::GetSpriteSet(std::string_view path)
{
    return Get<SpriteManager>(InternString(path.data(), path.size()));
}

std::shared_ptr<Asset> AssetHandler::Get(const AssetKey& key)
{
    if (!key.type) {
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    {
        // One lock spans the search and the insertion, so two threads asking for the same key
        // cannot both create it.
        std::lock_guard lock(m_cacheMutex);
        const auto found = m_cache.find(key);
        if (found != m_cache.end()) {
            // This asset may still be loading. Waiting here would deadlock a Load that asks for
            // its own key.
            return found->second;
        }
        asset = CreateByType(*key.type);
        if (!asset) {
            return nullptr;
        }
        asset->m_type = key.type;
        asset->m_name = key.name;
        m_cache.emplace(key, asset);
        m_loaders.emplace(asset.get(), std::this_thread::get_id());
    }

    try {
        // The mutex is not recursive, so it must be free here: Load may call back into Get for its
        // dependencies.
        asset->Load(key.name.c_str(), *this);
    } catch (...) {
        // Without this the loader entry would stay and threads in WaitUntilLoaded would never get
        // past it.
        FinishLoad(asset, false);
        throw;
    }
    FinishLoad(asset, asset->GetState() == Asset::kLoaded);
    return asset;
}

void AssetHandler::FinishLoad(const std::shared_ptr<Asset>& asset, bool loaded)
{
    std::shared_ptr<Asset> dropped; // destroyed after the lock, should it be the last reference
    {
        std::lock_guard lock(m_cacheMutex);
        m_loaders.erase(asset.get());
        if (!loaded) {
            asset->m_state = Asset::kFailed;
            const auto found = m_cache.find(asset->GetKey());
            if (found != m_cache.end() && found->second == asset) {
                dropped = std::move(found->second);
                m_cache.erase(found);
            }
        }
    }
    // All waiters share one condition variable whatever asset they wait for, so each has to wake
    // and look again.
    m_loadEnded.notify_all();
}

void AssetHandler::GetAsync(const AssetKey& key, AssetCallback callback, IWorkQueue& queue)
{
    IWorkQueue* target = &queue;
    auto job = [this, key, callback = std::move(callback), target] {
        std::shared_ptr<Asset> asset = Get(key);
        if (callback) {
            target->Push([callback, asset] { callback(asset); });
        }
    };
    if (ThreadedWorkQueue* worker = GetThreadedWorkQueue()) {
        worker->Push(job);
    } else {
        job();
    }
}

bool AssetHandler::WaitUntilLoaded(const std::shared_ptr<Asset>& asset)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_cacheMutex);
    // The search is repeated after every wake-up, because the wake-up may belong to another load
    // and the erase may have invalidated the iterator.
    for (auto loader = m_loaders.find(asset.get()); loader != m_loaders.end(); loader = m_loaders.find(asset.get())) {
        if (LeadsBackTo(loader->second, self)) {
            return false;
        }
        // Recorded under the same lock that the wait gives up, so a thread about to wait sees it.
        // Say A loads X and waits for Y: when B, loading Y, asks for X, LeadsBackTo goes from A
        // over Y to B and B does not wait.
        m_waits[self] = asset.get();
        m_loadEnded.wait(lock);
        m_waits.erase(self);
    }
    return true;
}

bool AssetHandler::LeadsBackTo(std::thread::id loader, std::thread::id self) const
{
    // Every step moves to another waiting thread, so the walk ends within
    // one step per waiting thread.
    std::thread::id thread = loader;
    for (size_t steps = 0; steps <= m_waits.size(); ++steps) {
        if (thread == self) {
            return true;
        }
        const auto waiting = m_waits.find(thread);
        if (waiting == m_waits.end()) {
            return false;
        }
        const auto next = m_loaders.find(waiting->second);
        if (next == m_loaders.end()) {
            return false;
        }
        thread = next->second;
    }
    return false;
}

void AssetHandler::Flush(int32_t level)
{
    // Freed assets are destroyed outside the lock; as an asset set's death
    // frees its members, walk again until a walk finds nothing.
    for (;;) {
        std::vector<std::shared_ptr<Asset>> freed;
        {
            std::lock_guard lock(m_cacheMutex);
            for (auto entry = m_cache.begin(); entry != m_cache.end();) {
                // A count of one means only the map holds the asset. One still loading has a
                // second reference inside Get and is passed over.
                if (entry->second.use_count() == 1 && entry->second->GetPersistence() <= level) {
                    freed.push_back(std::move(entry->second));
                    entry = m_cache.erase(entry);
                } else {
                    ++entry;
                }
            }
        }
        if (freed.empty()) {
            break;
        }
    }
    CollectUnused();
}

void AssetHandler::Release(const AssetKey& key)
{
    // Declared before the lock, so it is destroyed after the unlock.
    std::shared_ptr<Asset> freed;
    std::lock_guard lock(m_cacheMutex);
    const auto found = m_cache.find(key);
    if (found != m_cache.end() && found->second.use_count() == 1) {
        freed = std::move(found->second);
        m_cache.erase(found);
    }
}

void AssetHandler::Update()
{
    // Reading and clearing in one step keeps a request made during the flush for the next call.
    if (m_flushRequested.exchange(false)) {
        Flush(Asset::kPersistenceNormal);
    }
    if (m_logRequested.exchange(false)) {
        (void)CountAssetsByType();
    }
}

std::map<std::string, uint32_t> AssetHandler::CountAssetsByType() const
{
    std::map<std::string, uint32_t> counts;
    std::lock_guard lock(m_cacheMutex);
    for (const auto& entry : m_cache) {
        ++counts[GetTypeName(*entry.first.type)];
    }
    return counts;
}

} // namespace zov
