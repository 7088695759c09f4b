#pragma once

#include "ConnectionTag.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class Entity;
class Simulator;
class UserInput;
class WorldState;
struct FrameTime;

enum class TurretState : uint8_t
{
    Off = 0,
    Armed = 1,
    Active = 2,
};

// An actor's turn marks: set when its turn is refilled (for the actor rules to start the
// turn's look), and the weapon picked for the turn (kept across turns only by actors with
// a secondary weapon) with the turn's count of its uses. Saved with the actor's turn
// state. Written by the TurnSimulator; held by the actor.
struct ActorTurnRecord
{
    bool m_newTurn = false;
    mapped_const_string_ref m_weaponChoice;
    int32_t m_weaponCounter = 0;
};

// The turns: the round, the faction order (the player's first) and whose turn it is, the
// actors of that faction and which of them is current. Saved with the world, so a loaded
// mission resumes mid-round. Written by the TurnSimulator (the tile-map rules also empty
// the current actors when they hide the unflagged rooms); read by everyone through the world.
struct TurnRecord
{
    int32_t m_round = 0;
    std::vector<std::string> m_turnOrder;
    int32_t m_currentFactionIndex = 0;
    std::vector<uint32_t> m_activeActors;
    int32_t m_currentActorIndex = 0;
};

// The alarm: raised or not, the step of the encounter's alarm script and its countdown,
// the turrets, and the reinforcement clock with its tier, threat and spawn-priority limit
// (INT32_MAX for none). Saved with the world. Written by the TurnSimulator.
struct AlarmRecord
{
    bool m_alarmRaised = false;
    int32_t m_alarmStage = -1;
    int32_t m_alarmCountdown = -1;
    TurretState m_turretState = TurretState::Off;
    int32_t m_threatLevel = 0;
    int32_t m_roundsToReinforcement = 0;
    float m_threat = 0.0f;
    int32_t m_threatLimit = INT32_MAX;
};

// Passes the turns between the factions in rounds while the game state is tactics: the
// faction order (the player's first), the round counter, the actors of the faction whose
// turn it is and which of them is current. Its TurnRecord and AlarmRecord are held by
// the world state, so a loaded mission resumes mid-round.
//
// Nothing changes turns directly: every start, new round, faction change and actor
// selection is queued as a "turn" step and carried out when that step reaches the head
// of the sequence queue, after whatever was queued before it has played out. A request
// whose event is already pending anywhere in the queue is dropped.
//
// Main thread only, inside the Simulator's update.
class TurnSimulator
{
public:
    // Turn events carried by "turn" steps.
    static constexpr int32_t kEventStart = 0;
    static constexpr int32_t kEventNewRound = 1;
    static constexpr int32_t kEventNextFaction = 2;
    static constexpr int32_t kEventSelectActor = 3;

    // Autosave levels handed to the round's save request.
    static constexpr int32_t kAutosaveRound = 1;
    static constexpr int32_t kAutosaveCasualty = 3;

    // Both outlive the member. Subscribes to the world's entity removals and registers
    // RequestSelectActor as the HUD's actor-select callback.
    TurnSimulator(Simulator& simulator, WorldState& world);
    TurnSimulator(const TurnSimulator&) = delete;
    TurnSimulator& operator=(const TurnSimulator&) = delete;

    // Carries out the "turn" steps at the head of the queue, including those the
    // handlers queue while nothing stands before them.
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

    // Queues the start of turns, unless it is already pending.
    void StartTurns();
    // Queues the choice of the next (+1) or previous (-1) actor that can act.
    void SelectNextActor(int32_t delta);
    // Queues the choice of the actor in that slot of the current actors; nothing for a
    // slot outside them.
    void SelectActorAtIndex(int32_t index);
    // False when the actor cannot act; true when a choice is queued or already pending.
    bool RequestSelectActor(uint32_t actorId);

    // The actor exists, is alive, in the world, not exhausted and of the faction whose
    // turn it is.
    bool CanAct(const Actor* actor) const;
    // No actions, no walk distance left and no action selected.
    static bool IsActorExhausted(const Actor* actor);
    bool HasActionsLeftAt(int32_t index) const;
    bool AnyActorHasActionsLeft() const;
    // Stands the alarm down: not raised, no step or wait, tier and reinforcements back to 0,
    // no specific spawn priority.
    void ResetAlarm();

    // The alarm (TurnSimulator_Alarm.cpp). The alarm record lives in the world state.
    // Runs the encounter's alarm steps from the current one until one waits or stops.
    void RunAlarmScript();
    // Once per player turn: counts a running timer down, else moves the reinforcement
    // clock and spawns when due.
    void AdvanceAlarmRound();
    // Spawns the current tier's reinforcements when the clock is due (or when forced,
    // ignoring the clock and ManualSpawnTrigger); flush adds the new actors at once.
    void SpawnReinforcements(bool force, bool flush);
    // Jumps the alarm script to the first step with that label; no such step changes nothing.
    void GotoAlarmLabel(std::string_view label);
    // Queues an "alarm" step unless the alarm is already raised or there is no encounter.
    void TriggerAlarm();
    // Sets the alarm's countdown (the trigger actions' timers).
    void SetAlarmCountdown(int32_t countdown);
    void SetTurretState(TurretState state);

    // Ends the turn of every current actor; the next faction change ends the round.
    void EndFactionTurn();
    // Brings an actor that joined the mission into the turns: one of the current faction
    // joins this turn, one of a new faction joins the order and acts from the next
    // round. An actor already listed is not listed again.
    void AddActorToTurnOrder(uint32_t actorId);
    // A spawned actor of the faction whose turn it is acts right after the current actor;
    // one of a faction not yet in the order joins it and first acts next round.
    void JoinAfterCurrentActor(const Actor& actor);
    // The actors the player moves outside the turns (the roaming leader): they become the
    // current ones, that slot current.
    void SetActiveActors(std::vector<uint32_t> actorIds, int32_t currentIndex);
    // The replacement takes the old actor's slots among the current actors.
    void ReplaceActiveActor(uint32_t oldId, uint32_t newId);
    // Fills the actor's actions and walk distance for a new turn.
    static void ResetActorTurn(Actor& actor);
    // Raises the level of the autosave asked for at the end of this round.
    void RequestAutosave(int32_t level);
    int32_t GetAutosaveLevel() const { return m_autosaveLevel; }

private:
    void HandleStart();
    void HandleNewRound();
    void HandleNextFaction();
    void HandleSelectById(uint32_t actorId);
    void HandleSelectByDelta(int32_t delta);
    void RequestNextRound();
    void RequestNextFaction(bool skipWait);
    bool IsTurnEventPending(int32_t event) const;
    void QueueTurn(int32_t event, int32_t actorId, int32_t delta, const char* name);
    void QueueWait(const char* name, float duration);
    void ReleaseActor(Actor& actor);
    void ActivateActor(Actor& actor);
    void StepActorIndex(int32_t delta);
    // The actor in that slot of the current actors, while it is in the world.
    Actor* GetActorAt(int32_t index) const;
    void GatherFactionActors(const std::string& faction);
    // Plays the "alarm" and "selfDestruct" steps at the head of the queue.
    void UpdateAlarmStep(float dt);
    void UpdateSelfDestructStep(float dt);
    void WakeTurrets();
    void OnEntityRemoved(Entity& entity);

    Simulator& m_simulator;
    WorldState& m_world;
    // The world's records, written here only.
    TurnRecord& m_turns;
    AlarmRecord& m_alarm;
    std::vector<ConnectionTagPtr> m_tags;
    int32_t m_autosaveLevel = kAutosaveRound;
};

} // namespace zov
