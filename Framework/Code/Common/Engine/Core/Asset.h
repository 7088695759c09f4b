#pragma once

#include "mapped_const_string_ref.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <typeinfo>

namespace zov {

class AssetHandler;

// The cache key of an asset: its class and its interned name. Keys compare
// and hash by the two identities, never by text, so a name must always be
// passed as its interned handle.
struct AssetKey
{
    const std::type_info* type = nullptr;
    mapped_const_string_ref name;

    friend bool operator==(const AssetKey& lhs, const AssetKey& rhs)
    {
        return lhs.type == rhs.type && lhs.name == rhs.name;
    }
};

struct AssetKeyHash
{
    size_t operator()(const AssetKey& key) const;
};

// "<" the class's name ">:" and the name in double quotes.
std::ostream& operator<<(std::ostream& stream, const AssetKey& key);

// A loaded resource shared by many users (a font, a sprite set, a group of
// assets...), created through the asset-type registry and cached by the
// AssetHandler under its key. Everybody asking for the same key gets the same
// object through a shared pointer.
//
// Contract of a derived class: its Load runs once per object, on whichever
// thread asked first, and may request other assets from the handler. It sets
// the state to Loading at its start and to Loaded or Failed at its end; a load
// that found nothing usable should end in Failed, so that the cache does not
// keep it and a later request tries again. It may set its persistence.
//
// State and persistence may be read from any thread while a load runs.
class Asset : public std::enable_shared_from_this<Asset>
{
public:
    enum State : int32_t
    {
        kCreated = 0,
        kLoading = 1,
        kLoaded = 2,
        kFailed = 3,
    };

    // How long the cache keeps an asset nobody else holds (see AssetHandler::Flush).
    enum Persistence : int32_t
    {
        kPersistenceNormal = 0,  // until the next flush
        kPersistenceState = 1,   // until the next game-state switch
        kPersistenceForever = 2, // until shutdown
    };

    Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;
    virtual ~Asset();

    virtual void Load(const std::string& name, AssetHandler& handler) = 0;

    // Null and empty until the cache has taken the asset.
    const std::type_info* GetType() const { return m_type; }
    mapped_const_string_ref GetName() const { return m_name; }
    AssetKey GetKey() const { return {m_type, m_name}; }

    int32_t GetState() const { return m_state.load(); }
    bool IsLoaded() const { return GetState() == kLoaded; }
    int32_t GetPersistence() const { return m_persistence.load(); }

    // "normal" 0; "state" and "high" 1; "forever" 2; any other text 0.
    static int32_t PersistenceFromName(const std::string& name);

protected:
    void SetState(int32_t state) { m_state.store(state); }
    void SetPersistence(int32_t persistence) { m_persistence.store(persistence); }

private:
    friend class AssetHandler;

    // Set once by the cache before the asset is shared.
    const std::type_info* m_type = nullptr;
    mapped_const_string_ref m_name;
    std::atomic<int32_t> m_state{kCreated};
    std::atomic<int32_t> m_persistence{kPersistenceNormal};
};

} // namespace zov
