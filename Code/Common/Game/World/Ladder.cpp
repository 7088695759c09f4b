#include "Ladder.h"

#include "ArchiveIO.h"

#include <algorithm>
#include <limits>

namespace zov {

namespace {

constexpr uint8_t kLadderVersion = 0;
// No ship is taller than its largest side can be; a saved height beyond it is damage.
constexpr uint32_t kMaxLadderHeight = uint32_t(1) << 24;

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
    ArchiveCheck(archive, m_height <= kMaxLadderHeight, "CorruptData");
}

iRect Ladder::GetTileRect() const
{
    const iVector2 tile = GetTile();
    // A ladder near the top of the tile range reaches no higher than the range does.
    const int64_t top = std::max<int64_t>(int64_t(tile.y) - m_height, std::numeric_limits<int32_t>::min());
    const int64_t height = std::min<int64_t>(tile.y - top, std::numeric_limits<int32_t>::max());
    return iRect(tile.x, static_cast<int32_t>(top), 1, static_cast<int32_t>(height));
}

} // namespace zov
