#pragma once

#include "Asset.h"
#include "TextureHandler.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace zov {

class IWorkQueue;
class SpriteManager;

// The engine's asset cache, on top of the texture manager: every asset made
// through Get stays cached under its key until a flush finds that nobody else
// holds it and its persistence allows it to go.
//
// Loads run on the thread that asks first, outside the cache lock, so loads of
// different assets run in parallel and a Load may itself Get its dependencies.
// A second request for a key while its load runs gets the same object at once,
// still loading; WaitUntilLoaded waits for it. A load that does not end in
// Asset::kLoaded (or throws) leaves the asset in Asset::kFailed and out of the
// cache, so the next request tries again.
//
// Threading: Get, GetAsync and WaitUntilLoaded from any thread; Flush, Release
// and Update on the main thread. Construction and destruction as the texture
// manager's. Asset destructors run outside the cache lock.
class AssetHandler : public TextureHandler
{
public:
    using AssetCallback = std::function<void(const std::shared_ptr<Asset>&)>;

    AssetHandler();
    // Flush(2); assets still held elsewhere live on with their holders.
    ~AssetHandler();

    // The cached asset of the key, else a new one of the key's class, loaded
    // now on this thread. Null when the class is not a registered asset type
    // (or, for a load that failed, an asset in state kFailed that is not kept).
    std::shared_ptr<Asset> Get(const AssetKey& key);

    template <class T>
    std::shared_ptr<T> Get(mapped_const_string_ref name)
    {
        return std::dynamic_pointer_cast<T>(Get(AssetKey{&typeid(T), name}));
    }

    // The cached sprite set of the folder, loaded on first use; null when
    // its load failed.
    std::shared_ptr<SpriteManager> GetSpriteSet(std::string_view path);

    // Runs Get on the worker queue (here, when there is none), then pushes the
    // callback with the asset onto queue. The handler must outlive the job.
    void GetAsync(const AssetKey& key, AssetCallback callback, IWorkQueue& queue);

    // Blocks until the load of the asset, when one is running on another
    // thread, has ended; true then (and at once for an asset not loading).
    // False without waiting when this thread's own call chain is loading it,
    // or when waiting would close a circle of threads waiting on each other's
    // loads: the asset is then completed by a caller further up.
    bool WaitUntilLoaded(const std::shared_ptr<Asset>& asset);

    // Frees every cached asset that only the cache holds and whose
    // persistence is at most level, walking again while a walk frees something
    // (a freed asset set lets its members go); then lets the texture manager
    // drop its unused textures.
    void Flush(int32_t level);
    // Frees the asset of the key when only the cache holds it.
    void Release(const AssetKey& key);

    // Once per fixed update: serves a flush (level 0) and a count requested
    // since the last call.
    void Update();
    void RequestFlush() { m_flushRequested = true; }
    void RequestLog() { m_logRequested = true; }

    // The number of cached assets per type name.
    std::map<std::string, uint32_t> CountAssetsByType() const;

private:
    // Ends the bookkeeping of a load that this thread ran.
    void FinishLoad(const std::shared_ptr<Asset>& asset, bool loaded);
    // Whether loader, or a thread it waits on (and so on), is this thread.
    bool LeadsBackTo(std::thread::id loader, std::thread::id self) const;

    mutable std::mutex m_cacheMutex;
    // Guarded by m_cacheMutex.
    std::unordered_map<AssetKey, std::shared_ptr<Asset>, AssetKeyHash> m_cache;
    std::unordered_map<const Asset*, std::thread::id> m_loaders; // loads under way
    std::unordered_map<std::thread::id, const Asset*> m_waits;   // threads in WaitUntilLoaded
    std::condition_variable m_loadEnded;

    std::atomic<bool> m_flushRequested{false};
    std::atomic<bool> m_logRequested{false};
};

} // namespace zov
