#pragma once

#include "Action.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class Simulator;
class UserInput;
class WorldState;
struct ActionContext;
struct FrameTime;

// The last action id handed out (the next is one more, skipping 0 and ids the actor's
// counters still hold); kept signed for the save. Saved with the world. Written by the
// ActorActionSimulator.
struct ActionIdRecord
{
    int32_t m_nextActionId = 0;
};

// Runs the actions of all actors. Each actor keeps a small state machine on itself
// (none, selected, performing): an action is selected, gets the player's input or the
// AI's confirmation every update, starts performing when it says so, performs, and is
// ended with its bookkeeping (cooldown, uses, actions and movement spent, camera hold).
// Whenever a ready actor has nothing selected, the game mode's default action is.
//
// While some actor performs a Blocking action no actor is ready to act. The simulator
// holds no actions itself; the actors do. Main thread only.
class ActorActionSimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it (the
    // rules that reach its other members then do nothing). Connects the action bar's
    // callbacks of the simulator's user interface.
    ActorActionSimulator(Simulator* simulator, WorldState& world);

    ~ActorActionSimulator();

    ActorActionSimulator(const ActorActionSimulator&) = delete;
    ActorActionSimulator& operator=(const ActorActionSimulator&) = delete;

    // Once per simulation update: every actor's step, then the finished actors are
    // handed to the actor rules.
    void Update(const FrameTime& time);
    void UpdateActor(Actor& actor, const FrameTime& time);
    // The frame's input for the actor that has the player's focus; true when used.
    bool HandleInput(Actor& actor, UserInput& input);

    // Nothing while the actor is committed to its current action.
    void SelectAction(Actor& actor, const ActionHandle& action);
    // The first of the actor's actions with that name, when it can be used now.
    bool SelectActionByName(Actor& actor, std::string_view name);
    // Ends the current action, if any; next is the action about to be selected or null.
    void EndAction(Actor& actor, const ActionHandle& next);
    // False and nothing else while the actor is performing.
    bool EndCurrentAction(Actor& actor);
    // The two halves of a performed action, after a selection call and after Perform.
    void BeginPerform(Actor& actor, ActionContext& context);
    void FinishPerform(Actor& actor, ActionContext& context);

    // Recomputes usable, suppressed and feedback texts of the actor's actions and selects
    // the default action when nothing is selected.
    void UpdateAvailability(Actor& actor);
    // At the start of the faction's turn: the actions' turn hooks and the cooldowns.
    void OnNewTurn(std::string_view faction);
    // Makes the action by definition name and gives it a fresh id; unknown definitions
    // or classes add nothing and use no id.
    void AddAction(Actor& actor, std::string_view definitionName);
    // Ends every actor's action and forgets all cooldowns and uses (game mode change).
    void ResetAllActions();
    // "walk" in tactics, "roam" in roaming, empty otherwise.
    std::string GetDefaultActionName() const;

    bool IsActorReady(const Actor& actor) const;
    bool CanActNow(const Actor& actor) const;
    bool IsSelectingAction(const Actor& actor) const;
    bool HasUsableAction(const Actor& actor) const;
    void PressCurrentActionButton(Actor& actor);

    // The action bar's callbacks.
    void OnUISelect(uint32_t actorId, const ActionHandle& action);
    void OnUIDeselect(uint32_t actorId);
    void OnActionButton(uint32_t actorId, const ActionHandle& action);

    // The action bar's commands and questions about the walk and the end-turn guard, so
    // that the HUD never reaches into a concrete action.
    //
    // The definition name of the action that ends a turn early (class "Guard").
    static constexpr std::string_view kGuardActionName = "guard";
    // The actor's current action is a walk with a plan waiting for its confirm.
    static bool HasPlannedWalk(const Actor& actor);
    // Commits the actor's planned walk with its next input; false without one.
    bool ConfirmPlannedWalk(uint32_t actorId);
    // The actor's first action named kGuardActionName; null when it has none or that one
    // is of another class.
    static ActionHandle FindGuardAction(const Actor& actor);
    // The end-turn button: the actor's guard (selected just before) is performed with the
    // next update.
    void ConfirmGuard(uint32_t actorId);
    // A quick tap of the end-turn key: the actor's selected guard is confirmed at once
    // while its confirmation window still runs.
    void ConfirmGuardIfQuick(uint32_t actorId);
    // The guard's confirmation progress (0 at selection to 1 when performed); none when
    // the action is not a guard.
    static std::optional<float> GetGuardConfirmProgress(const Action* action);

    // True while some actor performs a Blocking action (as of the last recompute).
    bool IsBlocking() const { return m_blocking; }
    // Takes the blocking flag from the actors' current actions; a loaded world calls it so
    // that its first update sees what the saved game's next update saw.
    void RecomputeBlocking();
    // The next action id: never 0, and never one the actor's counters still hold.
    uint32_t NextActionId(const Actor& actor);

private:
    Actor* FindActor(uint32_t actorId) const;
    Actor* GetActiveActor() const;
    ActionContext MakeContext(Actor& actor) const;

    Simulator* m_simulator;
    WorldState& m_world;
    bool m_blocking = true;
    // Actors that ended an action since the last update's end; each at most once.
    std::vector<uint32_t> m_finishedActors;
    // Reused by Update: the actor ids of this update, in table order.
    std::vector<uint32_t> m_updateOrder;
};

} // namespace zov
