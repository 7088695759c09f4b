#include "Simulator.h"

#include "ActorSimulator.h"
#include "Assert.h"
#include "AttachmentSimulator.h"
#include "EncounterSimulator.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "InteractionSimulator.h"
#include "PhysicsSimulator.h"
#include "RigidCharacterSimulator.h"
#include "TileMapSimulator.h"
#include "WorldState.h"

namespace zov {

namespace {

template <class T>
T& SimulatorMember(const std::unique_ptr<T>& member)
{
    ASSERT_RELEASE(member != nullptr, "simulator member used before Init");
    return *member;
}

} // namespace

Simulator::Simulator(WorldState& world) : m_world(world) {}

Simulator::~Simulator()
{
    // Entities go first, while every member that listens to their removal still exists.
    if (m_entitySimulator != nullptr) {
        m_entitySimulator->Clear();
    }
    m_attachmentSimulator.reset();
    m_interactionSimulator.reset();
    m_encounterSimulator.reset();
    m_actorSimulator.reset();
    m_tileMapSimulator.reset();
    m_entitySimulator.reset();
    m_physicsSimulator.reset();
}

void Simulator::Init()
{
    m_physicsSimulator = std::make_unique<PhysicsSimulator>(this, m_world);
    m_entitySimulator = std::make_unique<EntitySimulator>(*this, m_world);
    m_tileMapSimulator = std::make_unique<TileMapSimulator>(this, &m_world);
    m_actorSimulator = std::make_unique<ActorSimulator>(this, m_world);
    m_encounterSimulator = std::make_unique<EncounterSimulator>(*this, m_world);
    m_interactionSimulator = std::make_unique<InteractionSimulator>(*this, m_world);
    m_attachmentSimulator = std::make_unique<AttachmentSimulator>(*this, m_world);
}

void Simulator::Update(const FrameTime& time)
{
    PhysicsSimulator& physics = GetPhysicsSimulator();
    EntitySimulator& entities = GetEntitySimulator();
    TileMapSimulator& tileMaps = GetTileMapSimulator();

    physics.CollectActiveObjects();
    tileMaps.Update(time);
    physics.Update(time);

    // After the physics and projectile steps.
    entities.FlushRemovals();
    entities.FlushAdds();

    tileMaps.UpdateReveal();
    m_world.m_blockingRequests.Update();

    entities.FlushRemovals();
    entities.FlushAdds();
    // Last, so forces queued during this frame act from the next frame's steps on.
    physics.FlushDeferredForces();
}

void Simulator::Save(OutputArchive& archive) const
{
    m_world.Save(archive);
    GetEntitySimulator().WriteEntityStream(archive);
}

void Simulator::Load(InputArchive& archive)
{
    m_world.Load(archive);
    GetEntitySimulator().ReadEntityStream(archive);
}

PhysicsSimulator& Simulator::GetPhysicsSimulator() const
{
    return SimulatorMember(m_physicsSimulator);
}

EntitySimulator& Simulator::GetEntitySimulator() const
{
    return SimulatorMember(m_entitySimulator);
}

TileMapSimulator& Simulator::GetTileMapSimulator() const
{
    return SimulatorMember(m_tileMapSimulator);
}

ActorSimulator& Simulator::GetActorSimulator() const
{
    return SimulatorMember(m_actorSimulator);
}

EncounterSimulator& Simulator::GetEncounterSimulator() const
{
    return SimulatorMember(m_encounterSimulator);
}

InteractionSimulator& Simulator::GetInteractionSimulator() const
{
    return SimulatorMember(m_interactionSimulator);
}

AttachmentSimulator& Simulator::GetAttachmentSimulator() const
{
    return SimulatorMember(m_attachmentSimulator);
}

RigidCharacterSimulator& Simulator::GetRigidCharacterSimulator() const
{
    return SimulatorMember(m_world.m_characterSimulator);
}

} // namespace zov
