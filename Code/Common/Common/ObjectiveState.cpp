/*
 * Saves and loads one objective's progress. Load reads straight into the object and checks the
 * name and state only after the last field, so an objective that fails a check already holds the
 * values read.
 */
#include "ObjectiveState.h"

#include "ArchiveIO.h"
#include "MissionObjectiveDefinition.h"

namespace zov {

void ObjectiveState::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteCString(archive, m_name);
    ArchiveWriteInt32(archive, m_id);
    ArchiveWriteInt32(archive, m_state);
    ArchiveWriteInt32(archive, m_value);
    ArchiveWriteInt32(archive, m_progress);
    ArchiveWriteInt32(archive, m_targetCount);
    ArchiveWriteIntVector(archive, m_values);
    ArchiveWriteBool(archive, m_hidden);
    ArchiveWriteFixed64(archive, m_position);
}

void ObjectiveState::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadString(archive, m_name);
    ArchiveReadInt32(archive, m_id);
    ArchiveReadInt32(archive, m_state);
    ArchiveReadInt32(archive, m_value);
    ArchiveReadInt32(archive, m_progress);
    ArchiveReadInt32(archive, m_targetCount);
    ArchiveReadIntVector(archive, m_values);
    ArchiveReadBool(archive, m_hidden);
    ArchiveReadFixed64(archive, m_position);
    // Other code looks the definition up by this name, so a save naming an objective that the
    // current table lacks is refused here.
    ArchiveCheck(archive, MissionObjectiveDefinition::GetTable().Find(m_name.c_str()) != nullptr,
                 "Invalid objective definition");
    // Negative states are as invalid as those past "completed".
    ArchiveCheck(archive, m_state >= 0 && m_state <= kCompleted, "Invalid objective state");
}

} // namespace zov
