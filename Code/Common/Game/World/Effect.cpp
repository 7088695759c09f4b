/*
 * Sets up effects and carries them through the archive. SetLevelEvents derives the starting flags
 * from which events are named, and Load rebuilds the state that is not stored as it was. Save and
 * Load share one field order, with the Entity data first.
 */
#include "Effect.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "EffectDefinition.h"
#include "EntityRecord.h"

namespace zov {

namespace {

constexpr uint8_t kEffectVersion = 0;

} // namespace

Effect::Effect(std::shared_ptr<const EffectDefinition> definition)
    : Entity(EntityType::Effect), m_definition(std::move(definition))
{
    // Tests the member because the parameter has already been moved from.
    ASSERT_PROGRAMMER(m_definition != nullptr, "An effect needs a definition");
}

Effect::~Effect() = default;

void Effect::SetLevelEvents(std::string event, std::string offEvent, std::string toggleEvent)
{
    m_event = std::move(event);
    m_offEvent = std::move(offEvent);
    m_toggleEvent = std::move(toggleEvent);
    // Reads the members, since the parameters are now empty or unspecified. With only an off event
    // the effect starts active but is not permanent, so that event can still end it.
    m_active = m_event.empty() && m_toggleEvent.empty();
    m_permanent = m_active && m_offEvent.empty();
    m_saved = true;
    m_culled = true;
}

void Effect::Save(OutputArchive& archive) const
{
    Entity::Save(archive);
    ArchiveWriteVersion(archive, kEffectVersion);
    ArchiveWriteString(archive, m_event);
    ArchiveWriteString(archive, m_offEvent);
    ArchiveWriteString(archive, m_toggleEvent);
    ArchiveWriteU32(archive, m_target);
    ArchiveWriteCString(archive, m_bone);
    ArchiveWriteFloat(archive, m_angle);
    ArchiveWriteFloat(archive, m_depth);
    ArchiveWriteFixed64(archive, m_scale);
    // The order of this list is part of the saved format and must match the one in Load.
    for (const bool flag :
         {m_permanent, m_saved, m_ended, m_active, m_restart, m_suspended, m_keptWhenEnded, m_mirrored}) {
        ArchiveWriteBool(archive, flag);
    }
}

void Effect::Load(InputArchive& archive)
{
    Entity::Load(archive);
    ArchiveReadVersion(archive, kEffectVersion);
    ArchiveReadStdString(archive, m_event);
    ArchiveReadStdString(archive, m_offEvent);
    ArchiveReadStdString(archive, m_toggleEvent);
    ArchiveReadU32(archive, m_target);
    ArchiveReadString(archive, m_bone);
    // Read into a local first, so the member is assigned only after the check; depth and scale do
    // the same.
    float angle = 0.0f;
    ArchiveReadFloat(archive, angle);
    CheckFiniteMotion(archive, angle);
    m_angle = angle;
    float depth = 0.0f;
    ArchiveReadFloat(archive, depth);
    // The draw list sorts by it: a NaN would break the order.
    CheckFiniteMotion(archive, depth);
    m_depth = depth;
    fpVector2 scale;
    ArchiveReadFixed64(archive, scale);
    CheckFiniteScale(archive, scale);
    m_scale = scale;
    for (bool* flag :
         {&m_permanent, &m_saved, &m_ended, &m_active, &m_restart, &m_suspended, &m_keptWhenEnded, &m_mirrored}) {
        ArchiveReadBool(archive, *flag);
    }
    // The culling flag is not in the stream, so it is derived from m_saved, which has just been
    // read.
    m_culled = m_saved;
    // Its event has not come yet in the restored mission.
    if (m_active && !m_event.empty()) {
        m_active = false;
    }
}

} // namespace zov
