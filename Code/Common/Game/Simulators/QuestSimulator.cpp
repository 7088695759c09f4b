/*
 * Tracks mission objectives and the quests they belong to. An objective goes from state 0
 * (waiting) to 1 (active) in ActivateObjective and to 2 (cleared) in AdvanceObjective; kCompleted
 * is only read here, and CompleteFinishedQuests waits for it. The On... reports pick the active
 * objectives that fit an event and hand them to AdvanceObjective, which counts, runs progress
 * events and finally queues a completion step with the sequence simulator. ResolveTargets has to
 * fill the target ids before ActivateObjectives runs, because InitRequiredCount caps the required
 * counts by the number of targets found.
 */
#include "QuestSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Constants.h"
#include "Door.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "EvacuationSimulator.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "InteractionSimulator.h"
#include "MissionKeywords.h"
#include "MissionObjectiveDefinition.h"
#include "ObjectiveState.h"
#include "Persistent.h"
#include "QuestDefinition.h"
#include "QuestState.h"
#include "Random.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TileMap.h"
#include "TriggerActionSimulator.h"
#include "WorldState.h"
#include "ZoneActivationSimulator.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zov {

bool QuestSimulator::s_missionProgressRequest = false;

namespace {

constexpr float kQuestAnnouncedStepTime = 1.75f;
constexpr float kQuestObjectiveCameraTime = 0.5f;

const MissionObjectiveDefinition& QuestObjectiveDefinition(const ObjectiveState& objective)
{
    return MissionObjectiveDefinition::GetTable().Get(objective.m_name);
}

// The campaign's quest table; every world of a stretch of play has a context with a campaign.
QuestState& QuestStateOf(const WorldState& world)
{
    return world.GetContext()->GetCampaign().GetQuestState();
}

// Whether the quest names the encounter, by its own name or its shared location.
bool QuestNamesEncounter(const QuestDefinition& quest, const EncounterDefinition* encounter)
{
    // The empty test matters: without it a quest that names no encounter would match an encounter
    // whose shared location name is empty.
    return encounter != nullptr && !quest.m_encounter.empty() &&
           (quest.m_encounter == encounter->GetName() || quest.m_encounter == encounter->m_sharedLocationName);
}

bool QuestHasTarget(const ObjectiveState& objective, uint32_t entityId)
{
    return std::find(objective.m_values.begin(), objective.m_values.end(), static_cast<int32_t>(entityId)) !=
           objective.m_values.end();
}

} // namespace

QuestSimulator::QuestSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
    if (GameContext* context = m_world.GetContext()) {
            // The handler captures this, so it must not be called once the simulator is gone.
            // Without a context there is nothing to subscribe to.
            m_connections.push_back(
            context->LocationChosen.Connect([this](const std::string& name) { OnLocationChosen(name); }));
    }
}

QuestSimulator::~QuestSimulator() = default;

bool QuestSimulator::TryAutoStartQuest()
{
    QuestState& quests = QuestStateOf(m_world);
    const std::vector<QuestState::StatePtr> available = quests.GetAvailableQuests();
    for (const QuestState::StatePtr& entry : available) {
        const QuestDefinition& definition = QuestState::GetDefinition(*entry);
        if (!definition.m_autoStart) {
            continue;
        }
        GameContext& context = *m_world.GetContext();
        const SpaceMapNode* node = context.GetSpaceMap().FindNode(context.GetCampaign().GetCurrentNode());
        m_simulator.GetEncounterSimulator().StartEncounterNow(definition.m_encounter.c_str(),
                                                              node != nullptr ? node->name : std::string(), true);
        // Only the first auto-start quest is launched in one call; the others wait for a later
        // one.
        return true;
    }
    return false;
}

void QuestSimulator::ActivateObjectives()
{
    QuestState& quests = QuestStateOf(m_world);
    const std::vector<QuestState::StatePtr> available = quests.GetAvailableQuests();
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    for (const QuestState::StatePtr& entry : available) {
        const QuestDefinition& definition = QuestState::GetDefinition(*entry);
        // A quest that names no encounter is not activated here, although CompleteFinishedQuests
        // accepts it anywhere. Each quest's list and the encounter's own list advance separately,
        // so each can have its own active group.
        if (QuestNamesEncounter(definition, encounter)) {
            ActivateObjectiveList(entry->m_objectives);
        }
    }
    ActivateObjectiveList(m_world.m_encounterRecord.m_objectives);
}

void QuestSimulator::CompleteFinishedQuests()
{
    QuestState& quests = QuestStateOf(m_world);
    // The loop runs over a local list, so completing a quest inside it does not disturb the
    // iteration.
    const std::vector<QuestState::StatePtr> available = quests.GetAvailableQuests();
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    for (const QuestState::StatePtr& entry : available) {
        const QuestDefinition& definition = QuestState::GetDefinition(*entry);
        // A quest of no particular encounter completes wherever its objectives are done.
        const bool matches = definition.m_encounter.empty() || QuestNamesEncounter(definition, encounter);
        // Cleared objectives in state 2 are not enough; each must have reached kCompleted. A quest
        // without objectives counts as done, since all_of is true for an empty range.
        const bool done = std::all_of(entry->m_objectives.begin(), entry->m_objectives.end(),
                                      [](const ObjectiveState& o) { return o.m_state == ObjectiveState::kCompleted; });
        if (matches && done) {
            CompleteQuest(entry->m_name.c_str());
        }
    }
}

void QuestSimulator::CompleteQuest(std::string_view questName)
{
    QuestStateOf(m_world).CompleteQuest(questName);
}

void QuestSimulator::OnLocationChosen(std::string_view locationName)
{
    QuestState& quests = QuestStateOf(m_world);
    const std::vector<QuestState::StatePtr> available = quests.GetAvailableQuests();
    for (const QuestState::StatePtr& entry : available) {
        // Choosing the location is enough by itself: the quest's objectives are not looked at.
        if (std::string_view(QuestState::GetDefinition(*entry).m_encounter.c_str()) == locationName) {
            CompleteQuest(entry->m_name.c_str());
        }
    }
}

void QuestSimulator::ShuffleInts(std::vector<int32_t>& list, Random& random)
{
    const auto count = static_cast<int32_t>(list.size());
    for (int32_t i = 0; i < count; ++i) {
        // A forward Fisher-Yates shuffle: slot i swaps with a slot from i to the end, so settled
        // slots are not touched again. With three entries, i = 0 draws from 0 to 2, i = 1 from 1
        // to 2, and i = 2 swaps with itself. The upper bound of the draw must be exclusive, or the
        // index would run past the list.
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(random.NextIntRange(i, count))]);
    }
}

// ---- progress reports

void QuestSimulator::OnEntityKilled(uint32_t entityId)
{
    AdvanceObjectivesListing(static_cast<int32_t>(MissionObjectiveType::KillAny), entityId, 0);
    AdvanceObjectivesListing(static_cast<int32_t>(MissionObjectiveType::Kill), entityId, 0);
}

void QuestSimulator::OnLootCollected(uint32_t lootId, uint32_t collectorId)
{
    // The collector goes along as the second id so that the camera can focus on it rather than on
    // the loot.
    AdvanceObjectivesListing(static_cast<int32_t>(MissionObjectiveType::CollectAny), lootId, collectorId);
    AdvanceObjectivesListing(static_cast<int32_t>(MissionObjectiveType::Collect), lootId, collectorId);
}

void QuestSimulator::OnObjectActivated(uint32_t objectId)
{
    AdvanceObjectivesListing(static_cast<int32_t>(MissionObjectiveType::Activate), objectId, 0);
}

void QuestSimulator::OnZoneReached(std::string_view zoneName, bool alsoPending)
{
    // These pointers are held across the AdvanceObjective calls, so nothing those calls set off
    // may move or remove objectives. The same holds for the other reports.
    const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
    for (ObjectiveState* objective : objectives) {
        const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(*objective);
        const bool stateMatches = objective->m_state == 1 || (alsoPending && objective->m_state == 0);
        if (definition.m_type == MissionObjectiveType::Zone && stateMatches &&
            std::string_view(definition.m_target.c_str()) == zoneName) {
            AdvanceObjective(definition, *objective, nullptr, false);
        }
    }
}

void QuestSimulator::OnEvacuated()
{
    const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
    for (ObjectiveState* objective : objectives) {
        const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(*objective);
        if (objective->m_state == 1 && (definition.m_type == MissionObjectiveType::Evacuate ||
                                        definition.m_type == MissionObjectiveType::EvacuateAuto)) {
            AdvanceObjective(definition, *objective, nullptr, false);
        }
    }
}

void QuestSimulator::OnPlayerTurnEnded()
{
    // Turns that end before the first round do not count towards a wait. After that each end adds
    // one, so a wait of 3 clears on the third.
    if (m_world.GetTurnRecord().m_round <= 0) {
        return;
    }
    const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
    for (ObjectiveState* objective : objectives) {
        const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(*objective);
        if (objective->m_state == 1 && definition.m_type == MissionObjectiveType::Wait) {
            AdvanceObjective(definition, *objective, nullptr, false);
        }
    }
}

void QuestSimulator::OnScriptObjective(std::string_view name)
{
    const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
    for (ObjectiveState* objective : objectives) {
        const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(*objective);
        if (objective->m_state == 1 && definition.m_type == MissionObjectiveType::Script &&
            std::string_view(definition.m_target.c_str()) == name) {
            AdvanceObjective(definition, *objective, nullptr, false);
        }
    }
}

void QuestSimulator::OnSpokenTo(uint32_t actorId, std::string_view conversationName)
{
    const Actor* actor = m_world.FindActor(actorId);
    // A conversation without a name never counts, not even for an objective that accepts any
    // conversation.
    if (conversationName.empty() || actor == nullptr) {
        return;
    }
    const fpVector2 position = m_simulator.GetTacticsCamera().GetFocusPoint(*actor);
    const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
    for (ObjectiveState* objective : objectives) {
        const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(*objective);
        // The target is compared with the actor's definition name, so any actor of that definition
        // will do. An empty m_string accepts every named conversation.
        if (objective->m_state == 1 && definition.m_type == MissionObjectiveType::Speak &&
            definition.m_target == actor->GetDefinition().GetName() &&
            (definition.m_string.empty() || std::string_view(definition.m_string.c_str()) == conversationName)) {
            AdvanceObjective(definition, *objective, &position, false);
        }
    }
}

bool QuestSimulator::GetSpeakConversation(mapped_const_string_ref targetName, mapped_const_string_ref& out) const
{
    for (const ObjectiveState* objective : m_world.GetCurrentObjectives()) {
        const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(*objective);
        // Objectives that leave the conversation open are passed over, since they have no name to
        // give. The first match wins, and out keeps its old value when the result is false.
        if (objective->m_state == 1 && definition.m_type == MissionObjectiveType::Speak &&
            definition.m_target == targetName && !definition.m_string.empty()) {
            out = definition.m_string;
            return true;
        }
    }
    return false;
}

// ---- counting and clearing

void QuestSimulator::AdvanceObjective(const MissionObjectiveDefinition& definition, ObjectiveState& objective,
                                      const fpVector2* position, bool recount)
{
    GameContext* context = m_world.GetContext();
    // Progress during an encounter switch belongs to the encounter being left.
    if (objective.m_state != 1 || (context != nullptr && context->m_encounterTrigger != nullptr)) {
        return;
    }
    // Infinity marks an unknown position. Unlike NaN it equals itself, so the plain comparisons
    // further down can recognise it.
    constexpr float kNone = std::numeric_limits<float>::infinity();
    objective.m_position = position != nullptr ? *position : fpVector2(kNone, kNone);

    // With a target count of 0 the counting is skipped and the first report clears the objective.
    if (objective.m_targetCount > 0) {
        // A normal report adds one; a recount finds m_progress already set by
        // RecountGroupObjective and adds nothing. With progress 2 of 3, a report gives counted = 3
        // and falls through to the clearing below. A recount at 1 of 3 leaves the progress alone,
        // runs the progress events and returns.
        const int32_t counted = objective.m_progress + (recount ? 0 : 1);
        if (!recount || counted >= objective.m_targetCount) {
            objective.m_progress = std::min(counted, objective.m_targetCount);
        }
        for (const ObjectiveProgress& entry : definition.m_onProgress) {
            // A negative count means the events run at each step; otherwise they run only when the
            // progress equals it exactly. They run before the state changes, so the objective is
            // still active while they do.
            if (entry.m_count < 0 || entry.m_count == objective.m_progress) {
                m_simulator.GetTriggerActionSimulator().RunEvents(entry.m_events, 0);
            }
        }
        if (counted < objective.m_targetCount) {
            return;
        }
    }

    // Set before the step is queued. From here on the state test at the top turns away further
    // reports, so an objective clears once.
    objective.m_state = 2;
    if (definition.m_type == MissionObjectiveType::Zone) {
        ZoneActivationSimulator& zones = m_simulator.GetZoneActivationSimulator();
        if (const Entity* zone = zones.FindZoneObject(definition.m_target.c_str())) {
            zones.DeactivateZone(*zone);
        }
    }

    SequenceObjective* step = m_simulator.GetSequenceSimulator().PushObjective(SequenceObjectiveMode::Complete);
    const bool tactics = context != nullptr && context->GetState() == GameState::Tactics;
    // Hidden objectives, and those cleared outside tactics play, still get their step, but with no
    // camera move, announcement or delay.
    if (!objective.m_hidden && tactics) {
        const bool known = objective.m_position.x != kNone && objective.m_position.y != kNone;
        if (!definition.m_skipCameraFocus && known) {
            step->m_camera.m_to = objective.m_position;
            step->m_camera.m_duration = kQuestObjectiveCameraTime;
        }
        step->m_announce = true;
        step->m_timer = kQuestAnnouncedStepTime;
    } else {
        step->m_noCamera = true;
        step->m_timer = 0.0f;
    }
}

void QuestSimulator::AdvanceObjectivesListing(int32_t type, uint32_t entityId, uint32_t otherId)
{
    constexpr float kNone = std::numeric_limits<float>::infinity();
    const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
    for (ObjectiveState* objective : objectives) {
        if (objective->m_state != 1 || !QuestHasTarget(*objective, entityId)) {
            continue;
        }
        const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(*objective);
        if (static_cast<int32_t>(definition.m_type) != type) {
            continue;
        }
        fpVector2 position(kNone, kNone);
        // The second object, such as a collector, is preferred as the camera's focus, then the
        // target itself. If neither is found, the position stays infinite and the camera is not
        // moved.
        const GameObject* source = otherId != 0 ? m_world.FindGameObject(otherId) : nullptr;
        if (source == nullptr) {
            source = m_world.FindGameObject(entityId);
        }
        if (source != nullptr) {
            position = m_simulator.GetTacticsCamera().GetFocusPoint(*source);
        }
        AdvanceObjective(definition, *objective, &position, false);
    }
}

void QuestSimulator::RecountGroupObjective(ObjectiveState& objective)
{
    const int32_t old = objective.m_progress;
    int32_t count = 0;
    const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
    for (const ObjectiveState* other : objectives) {
        // Members of a group share m_value, and the group objective carries the same value, so it
        // has to leave itself out. A member counts from the moment it is cleared.
        if (other->m_id != objective.m_id && other->m_value == objective.m_value &&
            (other->m_state == 2 || other->m_state == ObjectiveState::kCompleted)) {
            ++count;
        }
    }
    objective.m_progress = count;
    // Events fire only when the number has risen, so repeating a recount does not run them twice.
    // Going from 1 to 2 of 3 runs the events for 2; reaching 3 also clears the group objective.
    if (count > old) {
        AdvanceObjective(QuestObjectiveDefinition(objective), objective, nullptr, true);
    }
}

// ---- activation

void QuestSimulator::ActivateObjectiveList(std::vector<ObjectiveState>& list)
{
    // Groups open one after another: while any objective of the list is active, no further one is
    // opened.
    if (std::any_of(list.begin(), list.end(), [](const ObjectiveState& o) { return o.m_state == 1; })) {
        return;
    }
    int32_t group = -1;
    // Indexed: a zone objective's activation may report progress, which never adds to a list.
    for (size_t i = 0; i < list.size(); ++i) {
        ObjectiveState& objective = list[i];
        // The first waiting objective fixes the group, and the waiting ones that share its m_value
        // open with it. With values 1, 1, 2 the first call opens two objectives, and the third
        // waits for a call made when neither is active any more.
        if (objective.m_state == 0 && (group == -1 || objective.m_value == group)) {
            ActivateObjective(objective);
            InitRequiredCount(objective, list);
            group = objective.m_value;
        }
    }
    // A required count of 3 with no targets found is capped to 0 by InitRequiredCount, and nothing
    // would ever report progress for it. The loop covers the whole list, but AdvanceObjective
    // ignores entries that are not active.
    for (ObjectiveState& objective : list) {
        const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(objective);
        // Activated without anything to count: it clears at once.
        if (definition.m_count > 0 && objective.m_targetCount == 0) {
            AdvanceObjective(definition, objective, nullptr, false);
        }
    }
}

void QuestSimulator::ActivateObjective(ObjectiveState& objective)
{
    const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(objective);
    // Has to precede the switch: a zone without an object is reported as reached at once, and
    // AdvanceObjective accepts only active objectives.
    objective.m_state = 1;
    if (objective.m_hidden && definition.m_reveal) {
        objective.m_hidden = false;
    }
    switch (definition.m_type) {
    case MissionObjectiveType::Zone: {
        ZoneActivationSimulator& zones = m_simulator.GetZoneActivationSimulator();
        if (const Entity* zone = zones.FindZoneObject(definition.m_target.c_str())) {
            zones.ActivateZone(*zone, ZoneActivationSimulator::kObjectiveZone, definition.m_target.c_str());
            break;
        }
        // No zone object exists to be entered, so the objective counts as reached on activation.
        OnZoneReached(definition.m_target.c_str(), true);
        for (const ObjectiveState& other : m_world.m_encounterRecord.m_objectives) {
            const MissionObjectiveDefinition* otherDefinition =
                MissionObjectiveDefinition::GetTable().Find(other.m_name);
            if (otherDefinition == nullptr || !otherDefinition->m_lockedRoom) {
                continue;
            }
            for (const int32_t target : other.m_values) {
                for (Door* door : DoorsOfRoomAt(static_cast<uint32_t>(target))) {
                    // Each door is given its present state again rather than a new one. Only
                    // objectives of the encounter's own list are considered, and names without a
                    // definition are skipped.
                    m_simulator.GetInteractionSimulator().SetDoorOpen(*door, door->m_activation.active, false, true);
                }
            }
        }
        break;
    }
    case MissionObjectiveType::Evacuate:
    case MissionObjectiveType::EvacuateAuto: {
        const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
        m_simulator.GetEvacuationSimulator().PlaceEvacuationPoints(
            m_world.GetEncounterRecord().m_encounterShipId, encounter != nullptr ? encounter->m_evacMode : 0,
            encounter != nullptr ? encounter->m_evacAmount : 0.0f);
        // The ids are collected first, so the registry is not being walked while the sequences are
        // pushed.
        std::vector<uint32_t> zoneObjects;
        for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
            for (const TileMapZone& zone : static_cast<const TileMap*>(entity)->m_zones) {
                zoneObjects.push_back(zone.m_value);
            }
        }
        SequenceSimulator& sequences = m_simulator.GetSequenceSimulator();
        for (const uint32_t zoneObject : zoneObjects) {
            // ResolveTargets leaves evacuation objectives without targets; their ids come from
            // here. The id is kept even if no object is found for it.
            objective.m_values.push_back(static_cast<int32_t>(zoneObject));
            const GameObject* object = m_world.FindGameObject(zoneObject);
            if (object == nullptr) {
                continue;
            }
            SequenceEvacIntro* intro = sequences.PushEvacIntro(*object, CurveType::SmoothStep, "evac",
                                                               Constants::GetDefault().m_introCameraEnemySpeed);
            if (m_world.IsTileHiddenUnder(*object, false)) {
                intro->m_skipped = true;
            }
            // The automatic kind also queues the evacuation itself, without confirmation, behind
            // the intro for each zone object.
            if (definition.m_type == MissionObjectiveType::EvacuateAuto) {
                SequenceEvac* evac = sequences.PushEvac(encounter != nullptr ? encounter->GetName().c_str() : "");
                evac->m_targetId = static_cast<int32_t>(object->m_id);
                evac->m_noConfirmation = true;
            }
        }
        break;
    }
    default:
        break;
    }
}

void QuestSimulator::InitRequiredCount(ObjectiveState& objective, const std::vector<ObjectiveState>& list)
{
    const MissionObjectiveDefinition& definition = QuestObjectiveDefinition(objective);
    const auto targets = static_cast<int32_t>(objective.m_values.size());
    switch (definition.m_type) {
    case MissionObjectiveType::Kill:
    case MissionObjectiveType::Collect:
        // Never asks for more than exists: 5 required with 3 targets found becomes 3.
        objective.m_targetCount = std::min(objective.m_targetCount, targets);
        break;
    case MissionObjectiveType::KillAny:
    case MissionObjectiveType::CollectAny:
    case MissionObjectiveType::Activate:
        // Without a count in the definition all targets are required, so 4 found means 4. With a
        // count, the objective's own number stays and is only capped.
        if (definition.m_count <= 0) {
            objective.m_targetCount = targets;
        }
        objective.m_targetCount = std::min(objective.m_targetCount, targets);
        break;
    case MissionObjectiveType::Wait:
        objective.m_targetCount = definition.m_count;
        break;
    case MissionObjectiveType::Group:
        // Starting again from 0 lets a later recount see members that are already done as a rise,
        // and so report them.
        objective.m_progress = 0;
        objective.m_targetCount = static_cast<int32_t>(
            std::count_if(list.begin(), list.end(), [&objective](const ObjectiveState& other) {
                return other.m_id != objective.m_id && other.m_value == objective.m_value;
            }));
        break;
    default:
        break;
    }
}

void QuestSimulator::ResolveTargets(std::vector<ObjectiveState>& list)
{
    const EntityRegistry& registry = m_world.GetRegistry();
    for (ObjectiveState& objective : list) {
        const MissionObjectiveDefinition* definition = MissionObjectiveDefinition::GetTable().Find(objective.m_name);
        // Cleared before the definition is checked, so an objective with an unknown name ends up
        // without targets instead of keeping old ones.
        objective.m_values.clear();
        if (definition == nullptr) {
            continue;
        }
        const mapped_const_string_ref target = definition->m_target;
        switch (definition->m_type) {
        case MissionObjectiveType::Kill:
        case MissionObjectiveType::Collect:
            for (const auto& [id, entity] : registry.GetView(EntityType::GameObject)) {
                // These kinds take only objects tagged with this objective's id, whereas the Any
                // kinds below search by faction, type and name.
                if (static_cast<const GameObject*>(entity)->m_generatorTag == objective.m_id) {
                    objective.m_values.push_back(static_cast<int32_t>(id));
                }
            }
            break;
        case MissionObjectiveType::KillAny:
            for (const auto& [id, entity] : registry.GetActorView()) {
                const auto* actor = static_cast<const Actor*>(entity);
                const GameObjectDefinition& actorDefinition = actor->GetDefinition();
                if (std::string_view(actor->m_faction.c_str()) != m_world.GetPlayerFaction() &&
                    actorDefinition.m_canBeObjectiveTarget &&
                    (target.empty() || actorDefinition.GetName() == target)) {
                    objective.m_values.push_back(static_cast<int32_t>(id));
                }
            }
            break;
        case MissionObjectiveType::CollectAny:
            for (const auto& [id, entity] : registry.GetView(EntityType::GameObject)) {
                const GameObjectDefinition& objectDefinition = static_cast<const GameObject*>(entity)->GetDefinition();
                // Loot is matched by its objective group, not by its definition name; an empty
                // target accepts all loot that may be an objective target.
                if (objectDefinition.m_specialType == GameObjectType::Loot && objectDefinition.m_canBeObjectiveTarget &&
                    (target.empty() || objectDefinition.m_objectiveGroup == target)) {
                    objective.m_values.push_back(static_cast<int32_t>(id));
                }
            }
            break;
        case MissionObjectiveType::Activate:
            for (const auto& [id, entity] : registry.GetView(EntityType::GameObject)) {
                if (static_cast<const GameObject*>(entity)->GetDefinition().GetName() == target) {
                    objective.m_values.push_back(static_cast<int32_t>(id));
                }
            }
            break;
        case MissionObjectiveType::Zone:
            if (const Entity* zone = m_simulator.GetZoneActivationSimulator().FindZoneObject(target.c_str())) {
                objective.m_values.push_back(static_cast<int32_t>(zone->m_id));
            }
            break;
        case MissionObjectiveType::Group:
            // A group has no target entities. Its progress is counted from its members instead,
            // which can clear it right here if it is active.
            RecountGroupObjective(objective);
            break;
        default:
            break;
        }
        // The registry's order is a hash order; keep the targets in id order so a save repeats.
        std::sort(objective.m_values.begin(), objective.m_values.end());
    }
}

} // namespace zov
