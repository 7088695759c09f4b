#include "ActorAISimulator.h"

#include "Actor.h"
#include "WorldState.h"

namespace zov {

ActorAISimulator::ActorAISimulator(Simulator* simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
}

void ActorAISimulator::ShareKnownTarget(uint32_t id)
{
    if (m_world.FindActor(id) == nullptr) {
        return;
    }
    const std::string& playerFaction = m_world.GetPlayerFaction();
    for (const auto& [actorId, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (actor.m_activated && playerFaction != actor.m_faction.c_str()) {
            actor.m_knownTargets.insert(id);
        }
    }
}

void ActorAISimulator::Update(const FrameTime& /*time*/) {}

void ActorAISimulator::UpdateActor(Actor& /*actor*/) {}

void ActorAISimulator::HandleInput(UserInput& /*input*/) {}

void ActorAISimulator::ResetPlanner() {}

void ActorAISimulator::TryEscapeActions(Actor& /*actor*/) {}

void ActorAISimulator::FaceNearestTarget(Actor& /*actor*/) {}

} // namespace zov
