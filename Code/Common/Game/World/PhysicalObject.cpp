/*
 * Builds a loose body from its shared definition and carries it to and from the saved record. The
 * constructor copies collision bits, priority and fade settings out of the definition; Load later
 * overwrites the priority, timer and flags with the saved values. Save and Load walk the same
 * fields in the same order with no tags between them, so a field added or moved in one must change
 * in the other too.
 */
#include "PhysicalObject.h"

#include "ArchiveIO.h"
#include "OutputArchive.h"
#include "Assert.h"
#include "EntityRecord.h"
#include "PhysicalObjectDefinition.h"

namespace zov {

namespace {

// Save writes this number and Load branches on the one it reads. A change to the record's layout
// needs a new number and a branch that still reads the earlier form.
constexpr uint8_t kPhysicalObjectVersion = 1;
// Fade timer of an object whose definition gives no fade time.
constexpr uint64_t kRopeBytes = 16;
constexpr uint64_t kPointBytes = 8;

} // namespace

PhysicalObject::PhysicalObject(std::shared_ptr<const PhysicalObjectDefinition> definition)
    : Entity(EntityType::PhysicalObject), m_fadeTimer(kDefaultFadeTime), m_definition(std::move(definition))
{
    ASSERT_PROGRAMMER(m_definition != nullptr, "A physical object needs a definition");
    // The parameter was moved from in the initialiser list and is null by now, so everything here
    // reads through m_definition.
    const PhysicalObjectDefinition& def = *m_definition;
    m_physics.m_collisionCategory = def.m_collisionType;
    m_physics.m_collisionMask = def.m_collideAgainst;
    m_renderPriority = def.m_visuals.m_renderPriority;
    // A fade time of zero or less keeps the default timer from the initialiser list, and the delay
    // is then not used.
    if (def.m_fadeTime > 0.0f) {
        m_fadeTimer = CurveTimer(def.m_fadeTime);
        m_fadeTimer.Start(def.m_fadeDelay);
    }
    m_replaceWhenStill = !def.m_replacementWhenStill.empty();
}

PhysicalObject::~PhysicalObject() = default;

void PhysicalObject::Save(OutputArchive& archive) const
{
    // Ropes and points are written as raw fixed-size values, a rope being two points of 8 bytes. A
    // new member or padding would change the record, so it must fail to build.
    static_assert(sizeof(RopeLink) == kRopeBytes && sizeof(fpVector2) == kPointBytes);
    Entity::Save(archive);
    ArchiveWriteVersion(archive, kPhysicalObjectVersion);
    ArchiveWriteVarint(archive, m_ropes.size());
    for (const RopeLink& rope : m_ropes) {
        ArchiveWriteFixed128(archive, rope);
    }
    ArchiveWriteCString(archive, m_name1);
    ArchiveWriteFixed64(archive, m_scale);
    ArchiveWriteCString(archive, m_name2);
    archive.WriteBytes(m_block.data(), m_block.size());
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_renderPriority));
    ArchiveWriteVector64(archive, m_points);
    m_fadeTimer.Write(archive);
    ArchiveWriteBool(archive, m_flag);
    ArchiveWriteBool(archive, m_replaceWhenStill);
    ArchiveWriteCString(archive, m_name3);
    // The getters give the body's motion when there is one and the stored values otherwise.
    ArchiveWriteFixed64(archive, m_physics.GetVelocity());
    ArchiveWriteFloat(archive, m_physics.GetAngle());
    ArchiveWriteFloat(archive, m_physics.GetAngularVelocity());
}

void PhysicalObject::Load(InputArchive& archive)
{
    Entity::Load(archive);
    const uint32_t version = ArchiveReadVersion(archive, kPhysicalObjectVersion);
    const uint64_t ropeCount = ArchiveReadCount(archive, kRopeBytes);
    m_ropes.resize(ropeCount);
    for (RopeLink& rope : m_ropes) {
        ArchiveReadFixed128(archive, rope);
        // A rope becomes a joint between its two ends, and Box2D aborts on a non-finite one.
        ArchiveCheck(archive, IsFinite(rope.end) && IsFinite(rope.anchor), "Invalid entity position");
    }
    ArchiveReadString(archive, m_name1);
    // Read into a local, so that m_scale is assigned only after the check has run.
    fpVector2 scale;
    ArchiveReadFixed64(archive, scale);
    CheckFiniteScale(archive, scale);
    m_scale = scale;
    ArchiveReadString(archive, m_name2);
    ArchiveReadBytes(archive, m_block.data(), m_block.size());
    uint32_t renderPriority = 0;
    ArchiveReadU32(archive, renderPriority);
    // Undoes the cast in Save: a priority of -1 travels as 0xFFFFFFFF and comes back as -1.
    m_renderPriority = static_cast<int32_t>(renderPriority);
    ArchiveReadVector64(archive, m_points);
    for (const fpVector2& point : m_points) {
        ArchiveCheck(archive, IsFinite(point), "Invalid entity position");
    }
    // The fade timer is the one field here whose form depends on the version.
    if (version == 0) {
        ReadFadeTimerVersion0(archive, m_fadeTimer);
    } else {
        m_fadeTimer.Read(archive);
    }
    ArchiveReadBool(archive, m_flag);
    ArchiveReadBool(archive, m_replaceWhenStill);
    ArchiveReadString(archive, m_name3);
    fpVector2 velocity;
    float angle = 0.0f;
    float angularVelocity = 0.0f;
    ArchiveReadFixed64(archive, velocity);
    ArchiveReadFloat(archive, angle);
    ArchiveReadFloat(archive, angularVelocity);
    // Box2D aborts on a non-finite value: check all three before any reaches the body.
    CheckFiniteMotion(archive, velocity);
    CheckFiniteMotion(archive, angle);
    CheckFiniteMotion(archive, angularVelocity);
    m_physics.SetVelocity(velocity);
    m_physics.SetAngle(angle);
    m_physics.SetAngularVelocity(angularVelocity);
}

} // namespace zov
