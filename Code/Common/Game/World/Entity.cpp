#include "Entity.h"

#include "ArchiveIO.h"
#include "Random.h"

#include <cmath>

namespace zov {

namespace {

constexpr uint8_t kEntityVersion = 0;

// A tile coordinate before the conversion to int: finite and inside the int range, or
// the conversion is undefined.
bool FitsInt(float value)
{
    return std::isfinite(value) && value >= -2147483648.0f && value < 2147483648.0f;
}

float TileCoordinate(float position, float anchor, float size)
{
    return std::floor((position + 0.5f - anchor) / size);
}

} // namespace

Entity::Entity(EntityType type) : m_type(type)
{
    m_physics.m_owner = this;
    // Tools and tests that never start the engine have no program-wide generator.
    if (Random* random = GetGlobalRandom()) {
        m_randomValue = random->NextUInt();
    }
}

Entity::~Entity() = default;

void Entity::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kEntityVersion);
    ArchiveWriteU32(archive, m_id);
    ArchiveWriteFixed64(archive, m_levelKey);
    ArchiveWriteU32(archive, m_sourceTileMap);
    ArchiveWriteU32(archive, m_tileMap);
    ArchiveWriteU32(archive, m_physics.m_collisionCategory);
    ArchiveWriteU32(archive, m_physics.m_collisionMask);
    ArchiveWriteFixed64(archive, m_tileAnchor);
    ArchiveWriteU32(archive, m_randomValue);
    ArchiveWriteFixed64(archive, m_physics.GetPosition());
}

void Entity::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, kEntityVersion);
    ArchiveReadU32(archive, m_id);
    ArchiveReadFixed64(archive, m_levelKey);
    ArchiveReadU32(archive, m_sourceTileMap);
    ArchiveReadU32(archive, m_tileMap);
    ArchiveReadU32(archive, m_physics.m_collisionCategory);
    ArchiveReadU32(archive, m_physics.m_collisionMask);
    fpVector2 anchor;
    ArchiveReadFixed64(archive, anchor);
    ArchiveReadU32(archive, m_randomValue);
    fpVector2 position;
    ArchiveReadFixed64(archive, position);
    // Box2D aborts on a non-finite pose, and the tile of a huge one is no int.
    ArchiveCheck(archive, IsFinite(anchor), "Invalid entity position");
    m_tileAnchor = anchor;
    ArchiveCheck(archive, IsTileable(position), "Invalid entity position");
    m_physics.SetPosition(position);
}

bool Entity::IsActor() const
{
    return m_type == EntityType::GameObject && m_subkind == 1;
}

bool Entity::IsTileable(const fpVector2& position) const
{
    return FitsInt(TileCoordinate(position.x, m_tileAnchor.x, kTileWidth)) &&
           FitsInt(TileCoordinate(position.y, m_tileAnchor.y, kTileHeight));
}

iVector2 Entity::GetTile() const
{
    return GetTileAt(m_physics.GetPosition());
}

iVector2 Entity::GetTileAt(const fpVector2& position) const
{
    const float x = TileCoordinate(position.x, m_tileAnchor.x, kTileWidth);
    const float y = TileCoordinate(position.y, m_tileAnchor.y, kTileHeight);
    // Positions come from finite, checked data; a stray one gives tile (0, 0) rather
    // than an undefined conversion.
    if (!FitsInt(x) || !FitsInt(y)) {
        return iVector2();
    }
    return iVector2(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

fpVector2 Entity::GetTilePosition(const iVector2& tile) const
{
    return fpVector2((static_cast<float>(tile.x) + m_tileAnchor.x) * kTileWidth,
                     (static_cast<float>(tile.y) + m_tileAnchor.y) * kTileHeight);
}

void Entity::RequestRemoval(int32_t mode)
{
    if (m_removalState == 0) {
        m_removalState = mode + 1;
    }
}

} // namespace zov
