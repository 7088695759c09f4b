/*
 * Drives rounds, faction turns and actor selection as a state machine whose transitions are steps
 * on the world's sequence queue. Requests only queue a step, and Update carries it out at the
 * queue head, so camera moves and waits queued earlier play first. Control runs from start to new
 * round, next faction and select actor, then back to next faction once nobody can act, and to a
 * new round after the last faction. The turn order, the active actors and both indexes live in the
 * world's turn record and may come from a save, so they are range-checked where used.
 */
#include "TurnSimulator.h"

#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "AchievementTracker.h"
#include "Constants.h"
#include "CrewMember.h"
#include "CrewSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObjectSimulator.h"
#include "IUserInterface.h"
#include "LocalizationHandler.h"
#include "PassiveAbilitySimulator.h"
#include "PersonaDefinition.h"
#include "Persistent.h"
#include "SaveGameEvent.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "TacticsCamera.h"
#include "TileMapSimulator.h"
#include "TrapSimulator.h"
#include "WeaponDefinition.h"
#include "WorldTextSimulator.h"
#include "QuestSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

namespace {

// The achievement counters that last one turn.
constexpr int32_t kTurnCounterSpan = 3;

bool IsListed(const std::vector<uint32_t>& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Either is enough: no actions but 0.5 of walking left still counts. Unlike CanAct, this ignores
// health, faction and removal.
bool HasActionsLeft(const Actor& actor)
{
    return actor.m_actionsLeft > 0 || actor.m_movementLeft > 0.0f;
}

// Drops the actor's selected action; it keeps what it has left of its turn. The action
// ends as any other does, so it lowers a raised weapon, hides its aim line and forgets
// its aim point instead of carrying them into the next turn.
void EndSelectedAction(Simulator& simulator, Actor& actor)
{
    simulator.GetActorSimulator().GetActions().EndAction(actor, nullptr);
}

// Ends the actor's turn: nothing left to act or walk with.
void EndTurnOf(Simulator& simulator, Actor& actor)
{
    // Zeroed before the action ends, so whatever its ending sets off already finds the actor
    // spent.
    actor.m_actionsLeft = 0;
    actor.m_movementLeft = 0.0f;
    EndSelectedAction(simulator, actor);
}

} // namespace

TurnSimulator::TurnSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world), m_turns(world.m_turns), m_alarm(world.m_alarm)
{
    m_tags.push_back(m_world.EntityRemoved.Connect(this, &TurnSimulator::OnEntityRemoved));
    // The callback keeps this object's address, so the user interface must not call it once the
    // simulator is gone.
    m_simulator.GetUserInterface().SetSelectActorCallback(
        [this](uint32_t actorId) { return RequestSelectActor(actorId); });
}

void TurnSimulator::Update(const FrameTime& time)
{
    RunAlarmScript();
    UpdateSelfDestructStep(time.m_step);
    // Handlers may queue further turn steps; those standing at the head are carried
    // out in this same update.
    while (SequenceTurn* step = CurrentSequence<SequenceTurn>(m_world.m_sequenceQueue)) {
        // Finished before its handler runs, so that IsTurnEventPending does not count it.
        // Otherwise a faction without actors could not queue the next faction step from inside
        // HandleNextFaction, and the turns would stop.
        step->m_finished = true;
        // Read out before the handler, which may push to the queue. For a selection the actor id
        // wins over the delta, and with both zero nothing happens.
        const int32_t event = static_cast<int32_t>(step->m_event);
        const int32_t actorId = step->m_actorId;
        const int32_t delta = step->m_delta;
        switch (event) {
        case kEventStart:
            HandleStart();
            break;
        case kEventNewRound:
            HandleNewRound();
            break;
        case kEventNextFaction:
            HandleNextFaction();
            break;
        case kEventSelectActor:
            if (actorId != 0) {
                HandleSelectById(static_cast<uint32_t>(actorId));
            } else if (delta != 0) {
                HandleSelectByDelta(delta);
            }
            break;
        default:
            break;
        }
    }
    UpdateAlarmStep(time.m_step);
}

void TurnSimulator::HandleInput(UserInput& /*input*/) {}

void TurnSimulator::StartTurns()
{
    if (!IsTurnEventPending(kEventStart)) {
        QueueTurn(kEventStart, 0, 0, "");
    }
}

void TurnSimulator::SelectNextActor(int32_t delta)
{
    // Selections by id, by index and by delta share this test: the first one queued wins, and
    // later ones are dropped until it has played.
    if (!IsTurnEventPending(kEventSelectActor)) {
        QueueTurn(kEventSelectActor, 0, delta, "next actor delta");
    }
}

void TurnSimulator::SelectActorAtIndex(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_turns.m_activeActors.size() ||
        IsTurnEventPending(kEventSelectActor)) {
        return;
    }
    // The slot is turned into an id now, so a list that changes before the step plays cannot
    // redirect the selection to another actor.
    QueueTurn(kEventSelectActor, static_cast<int32_t>(m_turns.m_activeActors[static_cast<size_t>(index)]), 0,
              "next actor index");
}

bool TurnSimulator::RequestSelectActor(uint32_t actorId)
{
    // The result tells whether the actor may act, not whether a step was queued: it is also true
    // when an earlier selection is pending and this request is dropped.
    if (!CanAct(m_world.FindActor(actorId))) {
        return false;
    }
    if (!IsTurnEventPending(kEventSelectActor)) {
        QueueTurn(kEventSelectActor, static_cast<int32_t>(actorId), 0, "next actor id");
    }
    return true;
}

bool TurnSimulator::CanAct(const Actor* actor) const
{
    // The null test must stay first, since the tests after it read the actor, IsActorExhausted
    // included.
    return actor != nullptr && actor->m_hitPoints > 0 && !IsActorExhausted(actor) && actor->GetRemovalState() == 0 &&
           actor->m_faction.c_str() == m_world.GetCurrentFaction();
}

bool TurnSimulator::IsActorExhausted(const Actor* actor)
{
    // A running action keeps the actor from being exhausted: with no actions and no walk left it
    // still counts as able to act until its action state returns to none.
    return actor->m_actionsLeft < 1 && actor->m_movementLeft <= 0.0f && actor->m_actionState == Actor::kActionNone;
}

bool TurnSimulator::HasActionsLeftAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_turns.m_activeActors.size()) {
        return false;
    }
    const Actor* actor = m_world.FindActor(m_turns.m_activeActors[static_cast<size_t>(index)]);
    return actor != nullptr && HasActionsLeft(*actor);
}

bool TurnSimulator::AnyActorHasActionsLeft() const
{
    return std::any_of(m_turns.m_activeActors.begin(), m_turns.m_activeActors.end(), [this](uint32_t id) {
        const Actor* actor = m_world.FindActor(id);
        return actor != nullptr && HasActionsLeft(*actor);
    });
}

void TurnSimulator::EndFactionTurn()
{
    for (uint32_t id : m_turns.m_activeActors) {
        if (Actor* actor = m_world.FindActor(id)) {
            EndTurnOf(m_simulator, *actor);
        }
    }
    // One past the last faction, so the next faction step starts a new round instead of giving the
    // remaining factions their turn. With two factions the index becomes 2, which
    // HandleNextFaction raises to 3. No step is queued here.
    m_turns.m_currentFactionIndex = static_cast<int32_t>(m_turns.m_turnOrder.size());
}

void TurnSimulator::AddActorToTurnOrder(uint32_t actorId)
{
    Actor* actor = m_world.FindActor(actorId);
    // An actor that is not activated is left unchanged and joins nothing.
    if (actor == nullptr || !actor->m_activated) {
        return;
    }
    ResetActorTurn(*actor);
    const std::string faction = actor->m_faction.c_str();
    const auto& order = m_turns.m_turnOrder;
    // A new faction goes to the end of the order and has its turn later in this round. Its actors
    // are gathered then, so the actor is not listed now.
    if (std::find(order.begin(), order.end(), faction) == order.end()) {
        m_turns.m_turnOrder.push_back(faction);
    } else if (faction == m_world.GetCurrentFaction() && !IsListed(m_turns.m_activeActors, actorId)) {
        // Listed twice, it would get two turns in this round.
        m_turns.m_activeActors.push_back(actorId);
    }
}

// Gives the actor a turn straight after the current one. Unlike AddActorToTurnOrder, it does not
// reset the actor's turn, test its activation or look for a duplicate, so the caller must pass an
// actor that is ready and not yet listed.
void TurnSimulator::JoinAfterCurrentActor(const Actor& actor)
{
    const std::string faction = actor.m_faction.c_str();
    const auto& order = m_turns.m_turnOrder;
    if (std::find(order.begin(), order.end(), faction) == order.end()) {
        m_turns.m_turnOrder.push_back(faction);
        return;
    }
    if (faction != m_world.GetCurrentFaction()) {
        return;
    }
    std::vector<uint32_t>& actors = m_turns.m_activeActors;
    const int32_t count = static_cast<int32_t>(actors.size());
    // With current index 1 among four actors the newcomer takes slot 2, and the current slot does
    // not shift. Index -1 gives slot 0, and an index beyond the end appends.
    const int32_t at = std::min(count, std::max(m_turns.m_currentActorIndex + 1, 0));
    actors.insert(actors.begin() + at, actor.m_id);
}

void TurnSimulator::SetActiveActors(std::vector<uint32_t> actorIds, int32_t currentIndex)
{
    m_turns.m_activeActors = std::move(actorIds);
    // Stored unchecked: the methods that read the index test its range themselves.
    m_turns.m_currentActorIndex = currentIndex;
}

void TurnSimulator::ReplaceActiveActor(uint32_t oldId, uint32_t newId)
{
    // The new actor takes over the old one's slot, so the order and the current index stay valid.
    std::replace(m_turns.m_activeActors.begin(), m_turns.m_activeActors.end(), oldId, newId);
}

void TurnSimulator::ResetActorTurn(Actor& actor)
{
    const ActorDefinition& definition = actor.GetActorDefinition();
    actor.m_actionsLeft = definition.m_actionsPerTurn;
    actor.m_movementLeft = definition.m_walkDistance;
    actor.m_aiState = 0;
    actor.m_committed = false;
    // Per-turn: without this an actor's turn could be ended only once a mission.
    actor.m_turnEnded = false;
    actor.m_postCharged = false;
    // An actor whose definition has a secondary weapon keeps its weapon choice from turn to turn.
    if (definition.m_weaponSecondary.empty()) {
        actor.m_turn.m_weaponChoice = mapped_const_string_ref();
    }
    if (WeaponDefinition::GetTable().Find(actor.m_weapon) != nullptr) {
        actor.m_turn.m_weaponCounter = 0;
    }
    actor.m_turn.m_newTurn = true;
}

void TurnSimulator::RequestAutosave(int32_t level)
{
    // The highest level asked for wins until the save at the end of the round, which puts it back
    // to the round level.
    m_autosaveLevel = std::max(m_autosaveLevel, level);
}

void TurnSimulator::HandleStart()
{
    // Set by an encounter whose ship approached: the crew waited aboard the player's
    // ship until the turns began.
    if (m_simulator.GetEncounterSimulator().TakeEncounterFlag()) {
        m_simulator.GetCrewSimulator().SendCrewToBoardingPositions();
    }
    // Pushed before the first round is requested, so boarding plays ahead of that round's wait.
    if (m_world.GetEncounterRecord().m_encounter != nullptr) {
        m_simulator.GetSequenceSimulator().PushBoard();
    }
    // Only the player's faction is entered, which gives it the first turn. HandleNewRound appends
    // the others in the order their actors stand in the registry.
    m_turns.m_turnOrder.assign(1, m_world.GetPlayerFaction());
    // HandleNewRound raises this to 1 for the first round.
    m_turns.m_round = 0;
    RequestNextRound();
    m_simulator.GetActorSimulator().GetAlert().ActivateAlertedActors();
}

void TurnSimulator::HandleNewRound()
{
    m_simulator.GetGameObjectSimulator().OnNewRound();
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        ResetActorTurn(actor);
        const std::string faction = actor.m_faction.c_str();
        // Factions are only added here. One with no actors left keeps its place, and
        // HandleNextFaction passes over it because its actor list comes out empty.
        if (!faction.empty() &&
            std::find(m_turns.m_turnOrder.begin(), m_turns.m_turnOrder.end(), faction) == m_turns.m_turnOrder.end()) {
            m_turns.m_turnOrder.push_back(faction);
        }
    }
    // HandleNextFaction adds one before it reads the index, so -1 makes the first faction in the
    // order begin.
    m_turns.m_currentFactionIndex = -1;
    ++m_turns.m_round;
    m_world.GetContext()->GetCampaign().AddRound();
    RequestNextFaction(true);
}

void TurnSimulator::RequestNextRound()
{
    m_simulator.GetUserInterface().SetTurn("");
    // Traps count before the wait and the round step are queued, so the camera step of a firing
    // trap plays ahead of the new round.
    m_simulator.GetTrapSimulator().CheckTraps();
    // Wait and round step are left out together, so a repeated request does not lengthen the
    // pause.
    if (IsTurnEventPending(kEventNewRound)) {
        return;
    }
    QueueWait("next round", Constants::GetDefault().m_waitBetweenRounds);
    QueueTurn(kEventNewRound, 0, 0, "");
}

void TurnSimulator::RequestNextFaction(bool skipWait)
{
    m_simulator.GetUserInterface().SetTurn("");
    // Queued ahead of the faction step, so that the pause delays the change.
    if (!skipWait) {
        QueueWait("next faction", Constants::GetDefault().m_waitBetweenFactions);
    }
    if (!IsTurnEventPending(kEventNextFaction)) {
        QueueTurn(kEventNextFaction, 0, 0, "");
    }
    // The index has not moved yet, so this tests the faction whose turn is ending, not the one
    // that comes next.
    if (m_world.GetCurrentFaction() == m_world.GetPlayerFaction()) {
        m_world.m_missionFlags[MissionFlag_TurnEvac] = true;
        m_world.m_missionFlags[MissionFlag_Turn] = true;
    }
}

void TurnSimulator::HandleNextFaction()
{
    // Outside the tactics state the step is dropped without a successor, so the turns stand still
    // until something queues a new one.
    if (m_world.GetContext()->GetState() != GameState::Tactics) {
        return;
    }
    bool playerTurnEnded = false;
    if (m_world.GetEncounterRecord().m_encounter != nullptr &&
        m_world.GetCurrentFaction() == m_world.GetPlayerFaction()) {
        playerTurnEnded = true;
        if (!m_world.m_missionFlags[MissionFlag_Saved]) {
            // Once per player turn: whatever the quest check queues plays out before the
            // faction changes, and this event is retried behind it.
            m_world.m_missionFlags[MissionFlag_Saved] = true;
            m_simulator.GetQuestSimulator().OnPlayerTurnEnded();
            if (m_world.m_sequenceQueue.HasUnhandled()) {
                QueueTurn(kEventNextFaction, 0, 0, "");
                return;
            }
        }
    }
    // Cleared once the change goes through, so the quest check runs again at the end of the next
    // player turn. The retried step finds it set and does not repeat the check.
    m_world.m_missionFlags[MissionFlag_Saved] = false;

    // The faction whose turn ends counts its modifiers down first.
    if (m_turns.m_currentFactionIndex >= 0 &&
        static_cast<size_t>(m_turns.m_currentFactionIndex) < m_turns.m_turnOrder.size()) {
        const std::string ending = m_turns.m_turnOrder[static_cast<size_t>(m_turns.m_currentFactionIndex)];
        m_simulator.GetActorSimulator().GetModifiers().TickModifiers(ending, ModifierTick::TurnEnd);
        m_simulator.GetPassiveAbilitySimulator().OnFactionTurnEnd(ending);
    }
    // Clamped first: a loaded index may lie anywhere.
    m_turns.m_currentFactionIndex =
        std::clamp(m_turns.m_currentFactionIndex, -1, static_cast<int32_t>(m_turns.m_turnOrder.size())) + 1;
    // With two factions the index goes from -1 to 0 to 1, and the third step makes it 2, which
    // ends the round. The save is signalled before the next round is requested.
    if (static_cast<size_t>(m_turns.m_currentFactionIndex) >= m_turns.m_turnOrder.size()) {
        SaveGameEvent.Emit(m_autosaveLevel);
        m_autosaveLevel = kAutosaveRound;
        RequestNextRound();
        return;
    }
    const std::string faction = m_world.GetCurrentFaction();
    // A wait that held one of these actors is over once their turn starts.
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        if (actor.m_faction.c_str() == faction) {
            actor.m_busy = false;
        }
    }

    // A guard lasts until its owner's next turn.
    m_simulator.GetActorSimulator().OnFactionTurnStart(faction);
    // The faction's actions count their cooldowns down: without it a used action (the
    // guard behind the end-turn key) would stay spent for the rest of the mission.
    m_simulator.GetActorSimulator().GetActions().OnNewTurn(faction);
    // Who blocks the way depends on whose turn it is.
    m_simulator.GetTileMapSimulator().RefreshActorTiles();

    // Cleared before gathering. The index of -1 makes the later SelectNextActor(1) start at slot
    // 0.
    m_turns.m_activeActors.clear();
    m_turns.m_currentActorIndex = -1;
    // Set only when the player's turn ended within an encounter, so the alarm advances once per
    // such turn, before the next faction's actors are gathered.
    if (playerTurnEnded) {
        AdvanceAlarmRound();
    }
    GatherFactionActors(faction);
    m_simulator.GetActorSimulator().GetModifiers().TickModifiers(faction, ModifierTick::TurnStart);
    // A faction without actors passes its turn on without a pause.
    if (m_turns.m_activeActors.empty()) {
        RequestNextFaction(true);
    } else {
        m_simulator.GetUserInterface().SetTurn(faction);
        SelectNextActor(1);
    }
}

void TurnSimulator::GatherFactionActors(const std::string& faction)
{
    if (faction == m_world.GetPlayerFaction()) {
        // The crew take their slots in roster order, while other factions follow the registry. Ids
        // that find no actor are skipped.
        for (uint32_t id : m_world.GetRosterRecord().m_crew) {
            Actor* actor = m_world.FindActor(id);
            if (actor == nullptr || !actor->m_activated || actor->GetRemovalState() != 0) {
                continue;
            }
            m_turns.m_activeActors.push_back(id);
            // The crew mend at every turn start; the AI mends its own actors as they act.
            m_simulator.GetActorSimulator().ApplyDamageShrug(*actor);
            // A spent crew member stays in the list with its turn ended, and CanAct keeps the
            // selection from stopping on it.
            if (IsActorExhausted(actor)) {
                EndTurnOf(m_simulator, *actor);
            }
        }
        return;
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        if (!actor.m_activated || actor.GetRemovalState() != 0 || actor.m_faction.c_str() != faction) {
            continue;
        }
        // AddActorToTurnOrder may have listed an actor of this faction after the list was cleared;
        // a second entry would give it two turns.
        if (!IsListed(m_turns.m_activeActors, id)) {
            m_turns.m_activeActors.push_back(id);
        }
        if (IsActorExhausted(&actor)) {
            // A spent actor never reaches the AI step, which mends the others.
            m_simulator.GetActorSimulator().ApplyDamageShrug(actor);
            EndTurnOf(m_simulator, actor);
        }
    }
}

void TurnSimulator::HandleSelectById(uint32_t actorId)
{
    Actor* actor = m_world.FindActor(actorId);
    // Tested again although the request was tested too: the actor may have died or spent its turn
    // while the step waited.
    if (!CanAct(actor)) {
        return;
    }
    const auto& actives = m_turns.m_activeActors;
    const auto slot = std::find(actives.begin(), actives.end(), actorId);
    if (slot == actives.end()) {
        return;
    }
    if (Actor* current = GetActorAt(m_turns.m_currentActorIndex)) {
        // Choosing the current actor only brings the camera back. Releasing it would end its turn
        // if it had already committed to an action.
        if (current == actor) {
            m_simulator.GetTacticsCamera().FocusOn(actor);
            m_world.m_tacticsCamera.m_cursor.Reset();
            return;
        }
        ReleaseActor(*current);
    }
    m_turns.m_currentActorIndex = static_cast<int32_t>(slot - actives.begin());
    ActivateActor(*actor);
}

void TurnSimulator::HandleSelectByDelta(int32_t delta)
{
    const auto& actives = m_turns.m_activeActors;
    // Tested first so that the index stays where it is when nobody can act.
    const bool anyCanAct =
        std::any_of(actives.begin(), actives.end(), [this](uint32_t id) { return CanAct(m_world.FindActor(id)); });
    // Kept before the index moves, because the old actor is released only once a successor is
    // found or the turn passes on. With actors A, B and C, A current, a delta of 1 and B unable to
    // act, the second try finds C.
    Actor* current = GetActorAt(m_turns.m_currentActorIndex);
    Actor* found = nullptr;
    // A delta from a damaged save may step past actors that can act; one lap at most.
    for (size_t tries = 0; anyCanAct && found == nullptr && tries <= actives.size(); ++tries) {
        StepActorIndex(delta);
        Actor* candidate = GetActorAt(m_turns.m_currentActorIndex);
        if (CanAct(candidate)) {
            found = candidate;
        }
    }
    if (found != nullptr) {
        if (current != nullptr) {
            // The search came all the way round, so the current actor is the one left to act. It
            // keeps its selected action and only the camera moves.
            if (current == found) {
                m_simulator.GetTacticsCamera().FocusOn(found);
                return;
            }
            ReleaseActor(*current);
        }
        ActivateActor(*found);
        return;
    }
    // Nobody can act, so the faction's turn is over. With two factions, index 0 queues the faction
    // wait and index 1 leaves it out.
    if (current != nullptr) {
        ReleaseActor(*current);
    }
    // Between factions of a round the "next faction" wait plays; after the last one only
    // the round's wait does.
    RequestNextFaction(static_cast<size_t>(m_turns.m_currentFactionIndex) + 1 >= m_turns.m_turnOrder.size());
}

void TurnSimulator::StepActorIndex(int32_t delta)
{
    // Wide, so an index and a delta from a damaged save cannot overflow.
    const auto count = static_cast<int64_t>(m_turns.m_activeActors.size());
    int64_t index = int64_t{m_turns.m_currentActorIndex} + delta;
    // Wraps by one lap at most. With four actors, 3 + 1 gives 0 and 0 - 1 gives 3. A delta of 10
    // from slot 0 leaves 6, which is cut to 4, a slot one past the end that GetActorAt answers
    // with null.
    if (index < 0) {
        index += count;
    }
    if (index >= count) {
        index -= count;
    }
    m_turns.m_currentActorIndex = static_cast<int32_t>(std::clamp<int64_t>(index, 0, count));
}

Actor* TurnSimulator::GetActorAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_turns.m_activeActors.size()) {
        return nullptr;
    }
    Actor* actor = m_world.FindActor(m_turns.m_activeActors[static_cast<size_t>(index)]);
    // An actor already being removed counts as an empty slot, so it is neither selected nor
    // released.
    return actor != nullptr && actor->GetRemovalState() == 0 ? actor : nullptr;
}

void TurnSimulator::ReleaseActor(Actor& actor)
{
    // Without a selected action there is nothing to end, so even a committed actor keeps the rest
    // of its turn here.
    if (actor.m_actionState == Actor::kActionNone) {
        return;
    }
    if (actor.m_committed) {
        // It has acted: switching away ends its turn.
        EndTurnOf(m_simulator, actor);
    } else {
        // An actor that has not committed loses only its selection and can be chosen again later
        // in the turn.
        EndSelectedAction(m_simulator, actor);
    }
}

void TurnSimulator::ActivateActor(Actor& actor)
{
    const bool player = m_simulator.GetActorSimulator().IsPlayerActor(actor);
    if (player) {
        // Runs at each activation of a player actor, so these counters cover one actor's spell,
        // not the whole faction turn.
        AchievementTracker::ResetCounters(kTurnCounterSpan);
    }
    // Clears an action left from before, so the actor begins with nothing selected.
    EndSelectedAction(m_simulator, actor);
    if (player && m_world.m_blockingRequests.m_current == 0) {
        if (const CrewMember* member = m_world.GetCrewMember(actor)) {
            m_simulator.GetWorldTextSimulator().ShowAboveEntity(
                actor, "actor_name", LocalizationHandler::GetTextOrKey(member->GetPersona()->m_localizedNameId));
        }
    }
    m_simulator.GetPassiveAbilitySimulator().OnActorSelected(actor);
    m_simulator.GetTacticsCamera().FocusOn(&actor);
    m_world.m_tacticsCamera.m_cursor.Reset();
    // The camera frames the new actor before an action may hold it there.
    m_world.m_tacticsCamera.m_onActor = false;
    m_simulator.GetUserInterface().Refresh();
}

// Moves the selection on only when the current actor is removed. Ids are not erased from the list,
// so the slots keep their meaning, and lookups pass over those that no longer find an actor.
void TurnSimulator::OnEntityRemoved(Entity& entity)
{
    const int32_t index = m_turns.m_currentActorIndex;
    if (index >= 0 && static_cast<size_t>(index) < m_turns.m_activeActors.size() &&
        m_turns.m_activeActors[static_cast<size_t>(index)] == entity.m_id) {
        SelectNextActor(1);
    }
}

bool TurnSimulator::IsTurnEventPending(int32_t event) const
{
    for (const SequencePtr& step : m_world.m_sequenceQueue.m_sequences) {
        // The type name is compared before the cast, which is valid only for turn steps. Finished
        // steps may still stand in the queue and do not count.
        if (!step->m_finished && step->m_type == SequenceTurn::kTypeName &&
            static_cast<int32_t>(static_cast<const SequenceTurn&>(*step).m_event) == event) {
            return true;
        }
    }
    return false;
}

void TurnSimulator::QueueTurn(int32_t event, int32_t actorId, int32_t delta, const char* name)
{
    m_simulator.GetSequenceSimulator().PushTurn(static_cast<SequenceTurnEvent>(event), actorId, delta, name);
}

void TurnSimulator::QueueWait(const char* name, float duration)
{
    m_simulator.GetSequenceSimulator().PushWait(0, name, duration);
}

} // namespace zov
