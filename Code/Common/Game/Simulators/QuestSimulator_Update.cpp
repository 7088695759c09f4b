/*
 * Advances quests and objectives once per tick. The first unfinished step of the world's sequence
 * queue decides what happens: an evacuation intro is driven to its end, an objective step is
 * announced, timed and then applied. The HUD rows and pointers are refreshed afterwards from the
 * resulting state, and the map console is pointed at only when no objective pointer was shown.
 * Objective states go from 1 (active) to 2 (cleared, waiting for its step) to kCompleted, and
 * quests are completed once all their objectives have arrived there.
 */
#include "QuestSimulator.h"

#include "Actor.h"
#include "ActorSimulator.h"
#include "BehaviorMachine.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "IUserInterface.h"
#include "LootDefinition.h"
#include "MissionKeywords.h"
#include "MissionObjectiveDefinition.h"
#include "ObjectiveState.h"
#include "Persistent.h"
#include "PointerSimulator.h"
#include "QuestDefinition.h"
#include "QuestState.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TriggerActionSimulator.h"
#include "TutorialSimulator.h"
#include "WorldState.h"

#include <algorithm>
#include <string_view>

namespace zov {

namespace {

constexpr float kQuestEvacIntroHold = 1.5f;
// Past this stage the evacuation has taken the crew off the HUD.
constexpr int32_t kQuestEvacHudStage = 2;

// Finished steps may still sit in the queue, so the first unfinished one counts as current. The
// queue keeps ownership; the pointer is only for use within the tick.
Sequence* QuestCurrentStep(const WorldState& world)
{
    for (const SequencePtr& step : world.m_sequenceQueue.m_sequences) {
        if (!step->m_finished) {
            return step.get();
        }
    }
    return nullptr;
}

// The type name is compared before the static_cast, so a step of another kind gives null. Null
// passes through as well, which lets the result of QuestCurrentStep be handed in directly.
template <typename Kind>
Kind* QuestStepAs(Sequence* step)
{
    return step != nullptr && step->m_type == std::string_view(Kind::kTypeName) ? static_cast<Kind*>(step) : nullptr;
}

// Centre of the entity's physics box.
fpVector2 QuestBoxCentre(const Entity& entity)
{
    const fpRect& box = entity.m_physics.m_bounds;
    // The box is relative to the entity's position. With position x 100, box x -10 and width 40,
    // the centre is 100 + (-10 + 20) = 110.
    return entity.m_physics.m_position + fpVector2(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
}

} // namespace

// The order matters: steps run before the HUD is refreshed, so an objective completed in this tick
// is no longer listed. The early return on a missing context is what lets the helpers below
// dereference it unchecked.
void QuestSimulator::Update(const FrameTime& time)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    QuestState& quests = context->GetCampaign().GetQuestState();

    if (s_missionProgressRequest) {
        s_missionProgressRequest = false;
        const std::vector<QuestState::StatePtr> available = quests.GetAvailableQuests();
        bool advanced = false;
        for (const QuestState::StatePtr& entry : available) {
            for (ObjectiveState& objective : entry->m_objectives) {
                // The flag is tested first, so the remaining objectives are still walked but only
                // the first one in state 1 advances.
                if (!advanced && objective.m_state == 1) {
                    AdvanceObjective(MissionObjectiveDefinition::GetTable().Get(objective.m_name), objective, nullptr,
                                     false);
                    advanced = true;
                }
            }
        }
    }

    // Space map hints wait until no step is left unhandled and the crew is not at a quest node.
    // Each available quest that names an indicator asks for it again on every tick.
    if (context->IsSpaceMapOpen() && !context->m_questAtCurrentNode && !m_world.m_sequenceQueue.HasUnhandled()) {
        const std::vector<QuestState::StatePtr> available = quests.GetAvailableQuests();
        for (const QuestState::StatePtr& entry : available) {
            const QuestDefinition& definition = QuestState::GetDefinition(*entry);
            if (!definition.m_spaceTutorialIndicator.empty()) {
                m_simulator.GetTutorialSimulator().ShowIndicator(definition.m_spaceTutorialIndicator.c_str());
            }
        }
    }

    UpdateEvacIntro();
    UpdateObjectiveSteps(time.m_step);

    // Looked up only now, because the two calls above may have finished the step that was current
    // before them.
    Sequence* current = QuestCurrentStep(m_world);
    // The encounter's phases none and running (Finished: the boarding is over and play runs).
    bool show = m_world.GetEncounterRecord().m_encounterState == EncounterState::None ||
                m_world.GetEncounterRecord().m_encounterState == EncounterState::Finished;
    // Phases up to and including 2 keep the objectives on the HUD; from 3 on they are hidden.
    if (const SequenceEvac* evac = QuestStepAs<SequenceEvac>(current); evac != nullptr && evac->m_phase > kQuestEvacHudStage) {
        show = false;
    }
    const SequenceConversation* conversation = QuestStepAs<SequenceConversation>(current);
    bool pointerShown = false;
    // A conversation that leads into an evacuation also hides the objectives, while other
    // conversations leave them up.
    if (show && (conversation == nullptr || conversation->m_postTrigger != ConversationPostTrigger::Evac)) {
        pointerShown = UpdateObjectiveList();
    }
    if (!pointerShown && show && conversation == nullptr && context->GetState() == GameState::Roaming) {
        UpdateMapConsole();
    }

    // Quest items picked up since the last tick complete their quests.
    const std::vector<std::string>& lootNames = context->GetCampaign().GetQuestLoot();
    // The cursor is kept between ticks, so each loot name is examined once, and several pickups in
    // one tick are all handled.
    while (m_lootCursor < lootNames.size()) {
        const mapped_const_string_ref quest = LootDefinition::GetTable().Get(lootNames[m_lootCursor]).GetQuest();
        // The quest name comes from the loot's definition; it may be empty or match no quest
        // definition, and such loot is passed over.
        if (!quest.empty() && QuestDefinition::GetTable().Find(quest) != nullptr) {
            CompleteQuest(quest.c_str());
        }
        ++m_lootCursor;
    }
}

void QuestSimulator::UpdateEvacIntro()
{
    auto* intro = QuestStepAs<SequenceEvacIntro>(QuestCurrentStep(m_world));
    if (intro == nullptr) {
        return;
    }
    GameObject* ship = m_world.FindGameObject(static_cast<uint32_t>(intro->m_objectId));
    if (ship == nullptr) {
        // Without the object there is nothing to wait for; finishing the step keeps it from
        // holding up the queue.
        intro->m_finished = true;
        return;
    }
    // Two stages share this function. The object is activated once the camera has begun to linger,
    // and the step ends when the linger exceeds the hold: a linger of 0.2 activates, 1.6 finishes.
    // A skipped intro passes both tests in the same call, so the activation still happens.
    // m_activated keeps the signal and the sound from repeating.
    if (!intro->m_activated && (intro->m_camera.m_linger > 0.0f || intro->m_skipped)) {
        if (BehaviorMachine* machine = ship->GetBehaviorMachine()) {
            machine->Signal("activate");
            if (!ship->IsActor()) {
                ship->m_animationRefresh = true;
            }
        }
        m_world.PlaySoundAtEntity(ship->GetDefinition().m_activateSound, *ship, 1.0f, 1.0f);
        intro->m_activated = true;
    }
    if (intro->m_activated && (intro->m_camera.m_linger > kQuestEvacIntroHold || intro->m_skipped)) {
        intro->m_finished = true;
    }
}

void QuestSimulator::UpdateObjectiveSteps(float dt)
{
    Sequence* current = QuestCurrentStep(m_world);
    SequenceObjective* step = nullptr;
    if (QuestStepAs<SequenceEvac>(current) != nullptr) {
        // The evacuation waits on the crew's answer; objectives queued behind it still clear.
        for (const SequencePtr& queued : m_world.m_sequenceQueue.m_sequences) {
            // The assignment inside the condition leaves step null whenever the queued step is of
            // another kind, so a search without a hit ends in the early return below.
            if (!queued->m_finished && (step = QuestStepAs<SequenceObjective>(queued.get())) != nullptr) {
                break;
            }
        }
    } else {
        step = QuestStepAs<SequenceObjective>(current);
    }
    if (step == nullptr) {
        return;
    }
    IUserInterface& ui = m_simulator.GetUserInterface();
    if (step->m_announce) {
        // Cleared at once so that the effects play on the step's first tick only, however long its
        // timer runs.
        step->m_announce = false;
        if (step->m_mode == SequenceObjectiveMode::Complete) {
            const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
            for (const ObjectiveState* objective : objectives) {
                // State 2 picks out what has been cleared but not yet applied; objectives
                // completed by earlier steps are past it and stay silent.
                if (objective->m_state == 2 && !objective->m_hidden) {
                    ui.PlayObjectiveEffect("objective_cleared", objective->m_name.c_str());
                    ui.MarkObjectiveCompleted(objective->m_name.c_str());
                    m_world.PlaySound(InternString("objective_complete"), 1.0f, 1.0f);
                }
            }
        }
    }
    // Runs in the same tick as the announcement. A step whose timer starts at 0 therefore ends on
    // the first tick it is handled, given a positive dt.
    step->m_timer -= dt;
    if (step->m_timer > 0.0f) {
        return;
    }
    step->m_finished = true;
    // An update step has no objectives to close. It only activates the next group, and it must not
    // fall through, or it would push another update step each time.
    if (step->m_mode == SequenceObjectiveMode::Update) {
        ActivateObjectives();
        return;
    }
    const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
    for (ObjectiveState* objective : objectives) {
        const MissionObjectiveDefinition& definition = MissionObjectiveDefinition::GetTable().Get(objective->m_name);
        if (objective->m_state == 2) {
            // Set before the completion events run, so whatever they trigger already finds this
            // objective completed.
            objective->m_state = ObjectiveState::kCompleted;
            if (!objective->m_hidden) {
                ui.MarkObjectiveCompleted(objective->m_name.c_str());
            }
            if (!definition.m_onComplete.empty()) {
                m_simulator.GetTriggerActionSimulator().RunEvents(definition.m_onComplete, 0);
            }
        }
        // Groups are recounted whatever their own state, since the objectives completed in this
        // pass may be the ones they count.
        if (definition.m_type == MissionObjectiveType::Group) {
            RecountGroupObjective(*objective);
        }
    }
    QuestState& quests = m_world.GetContext()->GetCampaign().GetQuestState();
    const std::vector<QuestState::StatePtr> available = quests.GetAvailableQuests();
    for (const QuestState::StatePtr& entry : available) {
        // all_of is true for an empty list, so without the first test a quest that has no
        // objectives would be completed here.
        if (!entry->m_objectives.empty() &&
            std::all_of(entry->m_objectives.begin(), entry->m_objectives.end(),
                        [](const ObjectiveState& o) { return o.m_state == ObjectiveState::kCompleted; })) {
            CompleteQuest(entry->m_name.c_str());
        }
    }
    // Activation is left to a separate step queued behind this one. The zero timer makes it run
    // out on the first tick it is handled.
    SequenceObjective* next = m_simulator.GetSequenceSimulator().PushObjective(SequenceObjectiveMode::Update);
    next->m_timer = 0.0f;
}

// Hidden objectives and those outside states 1 and 2 are skipped before the row index moves, so
// the HUD rows stay contiguous. Pointers do not depend on the game state that gates the rows. The
// result tells Update whether the map console may take the pointer instead.
bool QuestSimulator::UpdateObjectiveList()
{
    const GameContext& context = *m_world.GetContext();
    // The HUD lists a mission's objectives in roaming too: once the last raider is down
    // the crew roams, and the objective that follows (back to the ship) must still show.
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    const bool listed = context.GetState() == GameState::Tactics ||
                        (context.GetState() == GameState::Roaming && encounter != nullptr &&
                         encounter->m_missionType == MissionType_Tarvo);
    bool pointerShown = false;
    int32_t index = 0;
    const std::vector<ObjectiveState*> objectives = m_world.GetCurrentObjectives();
    for (ObjectiveState* objective : objectives) {
        if ((objective->m_state != 1 && objective->m_state != 2) || objective->m_hidden) {
            continue;
        }
        const MissionObjectiveDefinition& definition = MissionObjectiveDefinition::GetTable().Get(objective->m_name);
        // The spoken-to actor is looked up by definition name on every tick, and the stored target
        // is rewritten with the id found. When no such actor is found, the list stays empty and no
        // pointer is shown.
        if (definition.m_type == MissionObjectiveType::Speak) {
            // A speak objective without Target is refused when the objectives load.
            objective->m_values.clear();
            if (const Actor* actor =
                    m_simulator.GetActorSimulator().FindActorByDefinitionName(definition.m_target.c_str())) {
                objective->m_values.push_back(static_cast<int32_t>(actor->m_id));
            }
        }
        if (!objective->m_values.empty() && !definition.m_pointer.empty()) {
            for (const int32_t targetId : objective->m_values) {
                const Entity* entity = m_world.FindEntity(static_cast<uint32_t>(targetId));
                // Targets under fog are skipped unless the definition lets its pointer show
                // through. One skipped target does not stop the others from being pointed at.
                if (entity == nullptr ||
                    (!definition.m_pointerVisibleThroughFOW && m_world.IsTileHiddenUnder(*entity, false))) {
                    continue;
                }
                fpVector2 position = QuestBoxCentre(*entity);
                if (const GameObject* object = m_world.FindGameObject(entity->m_id)) {
                    const GameObjectDefinition& objectDefinition = object->GetDefinition();
                    position += objectDefinition.m_pointerOffset;
                    // Objects that allow it lose their pointer while active, for instance once
                    // they have been switched on.
                    if (objectDefinition.m_canHideQuestPointer && object->m_activation.active) {
                        continue;
                    }
                }
                m_simulator.GetPointerSimulator().ShowPointer(entity->m_id, position, definition.m_pointer.c_str(),
                                                              true);
                pointerShown = true;
            }
        }
        if (listed) {
            const MissionInfo& item = definition.m_missionInfo;
            // With 2 of 5 done, a countdown row gets 3 and 0, a normal row 2 and 5.
            const int32_t first =
                item.m_countdown ? objective->m_targetCount - objective->m_progress : objective->m_progress;
            const int32_t second = item.m_countdown ? 0 : objective->m_targetCount;
            m_simulator.GetUserInterface().SetObjective(index, objective->m_name.c_str(),
                                                        definition.m_description.c_str(), item.m_icon, first, second);
        }
        ++index;
    }
    return pointerShown;
}

// Points at the console for the first available quest that qualifies, then returns, so one quest
// is presented per tick. A quest needs an encounter, a pointer and the highlight flag, must not be
// active-locked, and is passed over while the world already matches its encounter.
void QuestSimulator::UpdateMapConsole()
{
    GameContext& context = *m_world.GetContext();
    QuestState& quests = context.GetCampaign().GetQuestState();
    const std::vector<QuestState::StatePtr> available = quests.GetAvailableQuests();
    for (const QuestState::StatePtr& entry : available) {
        const QuestDefinition& definition = QuestState::GetDefinition(*entry);
        if (definition.m_activeLocked || definition.m_encounter.empty() || definition.m_pointer.empty() ||
            !definition.m_highlightMapConsole || m_world.MatchesEncounter(definition.m_encounter, true)) {
            continue;
        }
        const GameObject* console = m_world.FindGameObject(m_mapConsoleId);
        // The cached id is checked by name on each use, as it may be 0, gone, or belong to a
        // different object. Only then is the registry searched again, and a hit renews the cache.
        if (console == nullptr || std::string_view(console->GetDefinition().GetName().c_str()) != "map_console") {
            console = nullptr;
            for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
                const auto* object = static_cast<const GameObject*>(entity);
                if (std::string_view(object->GetDefinition().GetName().c_str()) == "map_console") {
                    console = object;
                    m_mapConsoleId = id;
                    break;
                }
            }
        }
        if (console == nullptr) {
            continue;
        }
        const fpVector2 position = QuestBoxCentre(*console) + console->GetDefinition().m_pointerOffset;
        // The last argument is true only the first time this quest's pointer is shown.
        // m_presentationState must therefore be raised after this call, not before it.
        m_simulator.GetPointerSimulator().ShowPointer(console->m_id, position, definition.m_pointer.c_str(),
                                                      entry->m_presentationState == 0);
        if (entry->m_presentationState == 0) {
            entry->m_presentationState = 1;
        }
        const Actor* actor = m_world.GetCurrentActor();
        // The hint is meant for a turn not yet used: the current actor must have removal state 0,
        // must not have moved and must belong to the player's faction.
        if (!definition.m_tutorialIndicator.empty() && actor != nullptr && actor->GetRemovalState() == 0 &&
            !actor->m_moved && std::string_view(actor->m_faction.c_str()) == m_world.GetPlayerFaction()) {
            m_simulator.GetTutorialSimulator().ShowIndicator(definition.m_tutorialIndicator.c_str());
        }
        return;
    }
}

} // namespace zov
