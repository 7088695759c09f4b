#pragma once

#include "TileSize.h"
#include "PhysicsObject.h"
#include "PooledObjectThreadSafe.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>

namespace zov {

class InputArchive;
class OutputArchive;

// What an entity is; the entity stream writes the code ahead of each saved entity.
// Projectiles and world texts are never saved, effects only when marked so.
enum class EntityType : int32_t
{
    TileMap = 0,
    GameObject = 1, // with the kinds door and loot, and actors as subkind 1
    PhysicalObject = 2,
    Ladder = 3,
    Projectile = 4,
    WorldText = 5,
    ShapeObject = 6,
    Effect = 7,
};

// The abstract base of everything that lives in a mission world. It holds what all
// entities share: id, level key, tile-map references, removal and lifecycle state, the
// physics part, the tile anchor and a per-entity random value, and writes the record
// every entity's record starts with. A derived class that persists more overrides
// Save and Load and calls the base's version first.
//
// Entities come from the size-class pools and are deleted through this base. Not
// copyable: the physics part's body points back at its address. One thread at a time.
class Entity : public PooledObjectThreadSafe
{
public:
    struct LevelKey
    {
        uint32_t entry = 0;  // the placed entry's number
        uint32_t record = 0; // the level record it belongs to
        bool operator==(const LevelKey&) const = default;
    };

    enum class Lifecycle : int32_t
    {
        Created = 0,
        Loaded = 1, // read from a save; set by the entity stream before Load
        Added = 2,
    };

    // Draws the random value from the program-wide generator (0 when there is none).
    explicit Entity(EntityType type);
    virtual ~Entity() = 0;

    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    virtual void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData; a position or anchor that is not finite or
    // whose tile does not fit an int is refused ("Invalid entity position") before it
    // reaches the physics part. After a failure the entity is incomplete and must be
    // dropped.
    virtual void Load(InputArchive& archive);

    EntityType GetType() const { return m_type; }
    bool IsActor() const;

    // The tile under the current position: floor((x + 0.5 - anchor.x) / 120) and
    // floor((y + 0.5 - anchor.y) / 60); the anchor counts in world units here.
    iVector2 GetTile() const;
    iVector2 GetTileAt(const fpVector2& position) const;
    // The world position of a tile: ((x + anchor.x) * 120, (y + anchor.y) * 60); the
    // anchor counts in tiles here.
    fpVector2 GetTilePosition(const iVector2& tile) const;

    // Whether GetTileAt of position is defined: the position and anchor are finite and
    // the tile fits an int.
    bool IsTileable(const fpVector2& position) const;

    // Set once by the simulation when it schedules the removal (mode + 1).
    void RequestRemoval(int32_t mode);
    int32_t GetRemovalState() const { return m_removalState; }

    uint32_t m_id = 0;
    LevelKey m_levelKey;
    uint32_t m_sourceTileMap = 0;
    uint32_t m_tileMap = 0;
    Lifecycle m_lifecycle = Lifecycle::Created;
    PhysicsObject m_physics;
    fpVector2 m_tileAnchor;
    uint32_t m_randomValue = 0;
    // The room id of the patch placement a level entity came from, which scripts of that
    // placement match their connections by. Not saved: graphs are built only for a ship
    // just generated, and a loaded ship brings its graph along.
    int32_t m_placementRoomId = 0;

protected:
    // Only game objects set it: 1 makes an actor.
    int32_t m_subkind = 0;

private:
    EntityType m_type;
    int32_t m_removalState = 0;
};

} // namespace zov
