#include "QuestSimulator.h"

#include "EntityGenerator.h"
#include "Random.h"

#include <utility>

namespace zov {

// Unfinished: only the declarations are in place so far.
QuestSimulator::QuestSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

QuestSimulator::~QuestSimulator() = default;

void QuestSimulator::Update(const FrameTime& /*time*/) {}

bool QuestSimulator::TryAutoStartQuest() { return false; }
void QuestSimulator::AddSpawnRequests(MissionSpawnRequests& /*request*/) {}
void QuestSimulator::SetupObjectives() {}
void QuestSimulator::ActivateObjectives() {}
void QuestSimulator::CompleteFinishedQuests() {}
void QuestSimulator::OnEntityKilled(uint32_t /*entityId*/) {}
void QuestSimulator::OnLootCollected(uint32_t /*lootId*/, uint32_t /*collectorId*/) {}
void QuestSimulator::OnObjectActivated(uint32_t /*objectId*/) {}
void QuestSimulator::OnZoneReached(std::string_view /*zoneName*/, bool /*alsoPending*/) {}
void QuestSimulator::OnEvacuated() {}
void QuestSimulator::OnPlayerTurnEnded() {}
void QuestSimulator::OnScriptObjective(std::string_view /*name*/) {}
void QuestSimulator::OnSpokenTo(uint32_t /*actorId*/, std::string_view /*conversationName*/) {}
void QuestSimulator::OnLocationChosen(std::string_view /*locationName*/) {}

bool QuestSimulator::GetSpeakConversation(mapped_const_string_ref /*targetName*/,
                                          mapped_const_string_ref& /*out*/) const
{
    return false;
}

void QuestSimulator::CompleteQuest(std::string_view /*questName*/) {}

void QuestSimulator::ShuffleInts(std::vector<int32_t>& list, Random& random)
{
    const int32_t count = static_cast<int32_t>(list.size());
    for (int32_t i = 0; i < count; ++i)
        std::swap(list[i], list[random.NextIntRange(i, count)]);
}

void QuestSimulator::AdvanceObjective(const MissionObjectiveDefinition& /*definition*/, ObjectiveState& /*objective*/,
                                      const fpVector2* /*position*/, bool /*recount*/)
{
}
void QuestSimulator::AdvanceObjectivesListing(int32_t /*type*/, uint32_t /*entityId*/, uint32_t /*otherId*/) {}
void QuestSimulator::RecountGroupObjective(ObjectiveState& /*objective*/) {}
void QuestSimulator::ActivateObjectiveList(std::vector<ObjectiveState>& /*list*/) {}
void QuestSimulator::ActivateObjective(ObjectiveState& /*objective*/) {}
void QuestSimulator::InitRequiredCount(ObjectiveState& /*objective*/, const std::vector<ObjectiveState>& /*list*/) {}
void QuestSimulator::ResolveTargets(std::vector<ObjectiveState>& /*list*/) {}

} // namespace zov
