/*
 * Builds a space map ship and streams its few saved fields. Save and Load must keep the same field
 * order and version, as the values carry no names.
 */
#include "SpaceActor.h"

#include "ArchiveIO.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "SpaceActorDefinition.h"

namespace zov {

SpaceActor::SpaceActor(std::shared_ptr<const SpaceActorDefinition> definition, int32_t id, const fpVector2& position)
    : m_position(position), m_definition(std::move(definition)), m_id(id)
{
}

SpaceActor::~SpaceActor() = default;

void SpaceActor::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteInt32(archive, m_id);
    ArchiveWriteFloat(archive, m_facing.x);
    ArchiveWriteFloat(archive, m_facing.y);
    ArchiveWriteFloat(archive, m_angle);
}

// Values go straight into the members, so a read that throws part way leaves the earlier fields
// already changed.
void SpaceActor::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadInt32(archive, m_id);
    ArchiveReadFloat(archive, m_facing.x);
    ArchiveReadFloat(archive, m_facing.y);
    ArchiveReadFloat(archive, m_angle);
}

} // namespace zov
