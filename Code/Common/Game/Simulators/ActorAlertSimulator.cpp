#include "ActorAlertSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "BehaviorMachine.h"
#include "GameContext.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "WorldState.h"

namespace zov {

ActorAlertSimulator::ActorAlertSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
}

void ActorAlertSimulator::ActivateAlertedActors()
{
    if (m_world.GetContext()->GetState() != GameState::Tactics) {
        return;
    }
    const std::string& playerFaction = m_world.GetPlayerFaction();
    auto isEnemy = [&playerFaction](const Actor& actor) {
        return !actor.m_faction.empty() && playerFaction != actor.m_faction.c_str();
    };
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (actor.m_activated) {
            if (isEnemy(actor)) {
                m_world.m_missionFlags[MissionFlag_Combat] = true;
            }
            continue;
        }
        // The fog test looks at the tile of the actor's node while it walks.
        actor.m_activated =
            !actor.m_blockAlert && actor.m_currentNode != nullptr && !m_world.IsTileHiddenUnder(actor, false);
        if (!actor.m_activated) {
            continue;
        }
        if (isEnemy(actor)) {
            m_world.m_missionFlags[MissionFlag_Combat] = true;
        }
        if (actor.GetActorDefinition().m_activateOnAlert &&
            !actor.m_properties.GetBool("DoNotActivateOnAlert", false)) {
            if (BehaviorMachine* machine = actor.GetBehaviorMachine()) {
                machine->Signal("aim");
            }
        }
        if (!actor.m_introGrouped) {
            m_newlyActivated.push_back(actor.m_id);
            actor.m_introGrouped = true;
        }
    }
}

void ActorAlertSimulator::Update(const FrameTime& /*time*/) {}

bool ActorAlertSimulator::HandleInput(UserInput& /*input*/)
{
    return false;
}

void ActorAlertSimulator::SkipEnemyIntro()
{
    if (SequenceEnemyIntro* intro = CurrentSequence<SequenceEnemyIntro>(m_world.m_sequenceQueue)) {
        intro->m_finished = true;
    }
}

} // namespace zov
