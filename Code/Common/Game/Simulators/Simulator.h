#pragma once

#include <memory>

namespace zov {

class ActorSimulator;
class AttachmentSimulator;
class EncounterSimulator;
class EntitySimulator;
class InputArchive;
class InteractionSimulator;
class OutputArchive;
class PhysicsSimulator;
class RigidCharacterSimulator;
class TileMapSimulator;
class WorldState;
struct FrameTime;

// Owns the rule simulators of a mission and runs them once per fixed update in one
// fixed order. Members reach each other only through its accessors; a member's
// constructor finds only the members created before it. Deferred removals and adds are
// flushed twice per update: after the physics step and at the very end, removals
// first each time, so no simulator sees a table change while it walks it.
//
// Built with the mission's world, which must outlive it. Main thread only.
class Simulator
{
public:
    explicit Simulator(WorldState& world);
    // Removes every entity of the world first, then destroys the members in reverse
    // order of creation.
    ~Simulator();

    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Creates the members.
    void Init();
    // One simulation step.
    void Update(const FrameTime& time);

    // The mission's part of the world save: the world-state record, then the entity
    // stream. Load throws InputArchive::CorruptData and catches nothing.
    void Save(OutputArchive& archive) const;
    void Load(InputArchive& archive);

    WorldState& GetWorld() const { return m_world; }

    // The members; using one that does not exist is a programming error (release
    // assertion).
    PhysicsSimulator& GetPhysicsSimulator() const;
    EntitySimulator& GetEntitySimulator() const;
    TileMapSimulator& GetTileMapSimulator() const;
    ActorSimulator& GetActorSimulator() const;
    EncounterSimulator& GetEncounterSimulator() const;
    InteractionSimulator& GetInteractionSimulator() const;
    AttachmentSimulator& GetAttachmentSimulator() const;
    // The world's, installed by the Game.
    RigidCharacterSimulator& GetRigidCharacterSimulator() const;

private:
    WorldState& m_world;

    // In declaration order; created in this order and destroyed in reverse.
    std::unique_ptr<PhysicsSimulator> m_physicsSimulator;
    std::unique_ptr<EntitySimulator> m_entitySimulator;
    std::unique_ptr<TileMapSimulator> m_tileMapSimulator;
    std::unique_ptr<ActorSimulator> m_actorSimulator;
    std::unique_ptr<EncounterSimulator> m_encounterSimulator;
    std::unique_ptr<InteractionSimulator> m_interactionSimulator;
    std::unique_ptr<AttachmentSimulator> m_attachmentSimulator;
};

} // namespace zov
