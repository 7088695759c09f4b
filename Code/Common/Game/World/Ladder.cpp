#include "Ladder.h"

#include "ArchiveIO.h"

namespace zov {

namespace {

constexpr uint8_t kLadderVersion = 0;

} // namespace

Ladder::Ladder() : Entity(EntityType::Ladder)
{
    m_tileAnchor = fpVector2(0.5f, 1.0f);
}

Ladder::~Ladder() = default;

void Ladder::Save(OutputArchive& archive) const
{
    Entity::Save(archive);
    ArchiveWriteVersion(archive, kLadderVersion);
    ArchiveWriteU32(archive, m_height);
}

void Ladder::Load(InputArchive& archive)
{
    Entity::Load(archive);
    ArchiveReadVersion(archive, kLadderVersion);
    ArchiveReadU32(archive, m_height);
}

iRect Ladder::GetTileRect() const
{
    const iVector2 tile = GetTile();
    const int32_t height = static_cast<int32_t>(m_height);
    return iRect(tile.x, tile.y - height, 1, height);
}

} // namespace zov
