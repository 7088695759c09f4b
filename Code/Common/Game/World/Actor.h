#pragma once

#include "Action.h"
#include "ActorAim.h"
#include "ActorBarkSimulator.h"
#include "ActorMovementSimulator.h"
#include "AIOrder.h"
#include "AimRig.h"
#include "DamageInfo.h"
#include "GameObject.h"
#include "Graph.h"
#include "HashSetRH.h"
#include "Path.h"
#include "TurnSimulator.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zov {

namespace test {
struct WorldRecordAccess;
}

class ActorDefinition;
class ModifierDefinition;
class PerkData;

// Orders interned names by their text, never by their address, so what is saved in that
// order, or walked in it, is the same on every run.
struct ActorNameOrder
{
    bool operator()(mapped_const_string_ref a, mapped_const_string_ref b) const
    {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    }
};

// Numbers, flags, pairs and names an actor's record carries in their places for the
// record's sake: no rule reads or writes them; only the actor's save and load do.
struct ActorCarriedRecord
{
    struct IdPair
    {
        uint32_t first = 0;
        uint32_t second = 0;
    };

    bool m_actorFlag2 = false;
    bool m_actorFlag3 = false;
    bool m_actorFlag4 = false;
    bool m_actorFlag5 = false;
    bool m_actorFlag7 = false;
    bool m_actorFlag9 = false;
    bool m_actorFlag10 = false;
    bool m_actorFlag11 = false;
    bool m_actorFlag13 = false;
    bool m_actorFlag14 = false;
    float m_actorFloat1 = 0.0f;
    float m_actorFloat2 = 0.0f;
    float m_actorFloat3 = 0.0f;
    float m_actorFloat5 = 0.0f;
    float m_actorFloat6 = 0.0f;
    uint32_t m_actorValue1 = 0;
    uint32_t m_actorValue2 = 0;
    uint32_t m_actorValue3 = 0;
    uint32_t m_actorValue5 = 0;
    std::vector<IdPair> m_pairs;
    std::set<mapped_const_string_ref, ActorNameOrder> m_names;
};

// A robot that acts in turns: a crew member or an enemy (a GameObject of subkind 1).
// On top of the game object it keeps its equipment names, its actions with their
// cooldown and use counters, its perks, its status modifiers and the turn state the
// actor simulation works with. It holds its definition for as long as it lives.
class Actor : public GameObject
{
public:
    // One stacked instance of a status modifier.
    struct Modifier
    {
        int32_t remaining = 0; // ticks left; starts at the definition's RoundsActive
        // Until the next modifier update has shown its world text, bark and effects.
        bool fresh = true;
        std::vector<uint32_t> effectIds;                      // the ongoing effects spawned for it
        uint32_t source = 0;                                  // the actor that applied it by area; 0 otherwise
        std::shared_ptr<const ModifierDefinition> definition; // never null in a list
    };

    static constexpr const char* kHasPerformedAnyActionEvent = "has_performed_any_action";

    // The definition must not be null.
    explicit Actor(std::shared_ptr<const ActorDefinition> definition);
    ~Actor() override;

    void Save(OutputArchive& archive) const override;
    // Reads records of versions 0 to 6; before 4 the turn state, before 5 the actor
    // rules' state and before 6 the walk, aim and current action take a fresh actor's
    // values. Throws InputArchive::CorruptData; an unknown perk type fails ("Invalid
    // Perk type.") while an action whose definition is unknown is dropped.
    void Load(InputArchive& archive) override;

    const ActorDefinition& GetActorDefinition() const { return *m_actorDefinition; }
    const std::shared_ptr<const ActorDefinition>& GetActorDefinitionShared() const { return m_actorDefinition; }

    // The name of the current action's definition; empty without one.
    mapped_const_string_ref GetCurrentActionName() const;
    // The temporary weapon when set, else the weapon override when set, else the weapon.
    mapped_const_string_ref GetShownWeapon() const;

    // The path being walked, from the end of its lists: the next step is the last entry
    // and the first node is the destination. Saved with the node and edge the actor is
    // on, by tile map and tile (see m_loadedWalk).
    PathCursor m_pathCursor;
    Path m_path;
    // The walk-graph node the actor stands on (or left, between nodes) and whether it is
    // moving; kept by the movement rules. Null outside the graph.
    GraphNode* m_currentNode = nullptr;
    bool m_moving = false;
    // The walk as the save held it, from the load until the simulator has put the actor
    // back on the loaded world's graph; null otherwise.
    std::unique_ptr<SavedWalk> m_loadedWalk;

    // Flags and numbers of the actor simulation.
    // Takes part in the fight: seen by the player, damaged, or the player's own.
    bool m_activated = false;
    bool m_hasPerformedAnyAction = false;
    bool m_inCover = false; // set with "enterCover", cleared with "leaveCover"
    bool m_busy = false;    // while a wait step of the sequence queue holds the actor
    // A crew actor placed or moved by the crew rules. Not saved.
    bool m_crewFlag = false;
    // Conversation rules, not saved. Talked to: a conversation was started with the actor
    // (cleared when the crew leaves a ship); talking: it speaks the current line; talk
    // ended: it has finished speaking.
    bool m_talkedTo = false;
    bool m_talking = false;
    bool m_talkEnded = false;
    float m_scale = 1.0f; // not saved
    int32_t m_actionsLeft = 0;
    float m_movementLeft = 0.0f;

    // Turn state of the action and turn rules, saved so a game saved mid-round plays on.
    // An actor with an action selected or performing is never exhausted, and one that has
    // committed to an action loses the rest of its turn when the player switches away.
    static constexpr int32_t kActionNone = 0;
    static constexpr int32_t kActionSelected = 1;
    static constexpr int32_t kActionPerforming = 2;
    int32_t m_actionState = kActionNone;
    bool m_committed = false;
    int32_t m_aiState = 0;

    // Status modifiers by their definition's name; each list holds its instances, oldest
    // first, and is never left empty by the modifier rules.
    std::map<std::string, std::vector<Modifier>> m_modifiers;

    mapped_const_string_ref m_hat;
    mapped_const_string_ref m_weapon;
    mapped_const_string_ref m_weaponOverride;
    // Impacts: a shot knocked the hat off this mission (the hat name is then empty).
    bool m_hatKnockedOff = false;
    // Seconds the camera stays on the actor after its turn ends (a pick-up); not saved.
    float m_turnEndLinger = 0.0f;

    // Stats and equipment: kept by the stat rebuild from the status modifiers; not saved.
    // Replaces the effective definition, as actor and as game-object definition; not null.
    void SetActorDefinition(std::shared_ptr<const ActorDefinition> definition);
    // Damage bonuses of the modifiers by action name ("Default", "Melee"), in modifier order.
    std::map<mapped_const_string_ref, std::vector<DamageInfo>, ActorNameOrder> m_damageBonuses;
    bool m_immuneToTargeting = false;

    std::vector<ActionHandle> m_actions;
    ActionHandle m_currentAction;
    // Turns of cooldown left and uses this mission, by action id.
    std::map<uint32_t, int32_t> m_cooldowns;
    std::map<uint32_t, int32_t> m_uses;

    // Action rules' state. Abort makes the current action count as done without
    // performing; the preview flag tells the action bar a choice is being made; the pose
    // refresh asks the actor rules to look at stance and cover again (these three last
    // one update and are not saved); moved says the actor walked this turn (saved).
    bool m_abortAction = false;
    bool m_actionPreview = false;
    bool m_poseRefresh = false;
    bool m_moved = false;
    // Ids whose cooldown ran out at this turn's start, for the action bar.
    std::vector<uint32_t> m_cooldownsJustCompleted;
    // Action names switched off by the mission's scripts.
    std::set<std::string, std::less<>> m_disabledActions;
    // Action Types the actor may use; empty lets every type through.
    std::set<std::string, std::less<>> m_actionTypeFilter;

    std::vector<std::shared_ptr<PerkData>> m_perks;

    // Carried by the save in their places; no rule reads or writes them.
    ActorCarriedRecord m_carried;

    bool m_blockAlert = false;
    bool m_introGrouped = false; // considered once for an enemy intro
    bool m_skipIntro = false;
    // Ids of the actors this AI actor knows as targets; kept for the whole mission.
    HashSetRH<uint32_t> m_knownTargets;

    // Movement state that other rules set too (the walk itself is in GetMovementRecord);
    // saved with the walk. Rows above the node the actor will land on (above 0 it is airborne, its
    // landing pending).
    float m_airHeight = 0.0f;
    float m_holdTimer = 0.0f; // the actor waits while above 0

    // Actor simulation state, saved (see WriteSimulationState) except the charge effect's
    // id (that effect is never saved; the charge spawns it again), the darkening and the
    // melee contacts (both rebuilt every update).
    bool m_guarding = false;
    bool m_charging = false;
    bool m_evacuating = false;
    bool m_turnEnded = false;
    bool m_postCharged = false;
    bool m_hidden = false;
    int32_t m_pendingShrugDamage = 0;
    int32_t m_shotsFired = 0;
    uint32_t m_chargeEffectId = 0;
    float m_postDelay = 0.0f; // seconds of "wait" queued when the turn is done
    float m_darkening = 0.0f;
    float m_fade = 0.0f;
    std::vector<uint32_t> m_meleeContacts;

    // Aiming and firing: the aim and the shot under way, kept for the shooting action.
    ActorAim m_aim;
    // The aim angle is relative to the facing; these turn it into the world aim angle in
    // [0, 2pi) and the muzzle for it.
    float NormalizeAimAngle(float angle) const;
    float GetAimAngle() const;
    fpVector2 GetMuzzlePosition() const;
    AimRig m_aimRig;                    // filled by the character simulation

    // The temporary weapon that overrides the others while set (free fire's).
    mapped_const_string_ref m_temporaryWeapon;

    // The AI's current order, copied from its planner's choice; pending until the executor
    // has started it.
    AIOrder m_aiOrder = AIOrder::Settled();
    // The target of the order being carried out (its target id, 0 for none); the actions
    // read it.
    uint32_t m_aiCurrentTarget = 0;
    // The tiles the AI actor escaped from, newest first; at most its AIDefinition's
    // MaxLastPositions.
    std::vector<iVector2> m_lastPositions;

    const ActorBarkRecord& GetBarkRecord() const { return m_bark; }
    const ActorMovementRecord& GetMovementRecord() const { return m_movement; }
    const ActorTurnRecord& GetTurnRecord() const { return m_turn; }

private:
    // The records' writers; tests set actors up through the record access.
    friend class ActorBarkSimulator;
    friend class ActorMovementSimulator;
    friend class TurnSimulator;
    friend struct test::WorldRecordAccess;

    ActorBarkRecord m_bark;
    ActorMovementRecord m_movement;
    ActorTurnRecord m_turn;

    // The action and AI turn state of the record, with the AI's order.
    void WriteTurnState(OutputArchive& archive) const;
    void ReadTurnState(InputArchive& archive, uint32_t version);
    // The actor rules' flags and numbers that last from update to update.
    void WriteSimulationState(OutputArchive& archive) const;
    void ReadSimulationState(InputArchive& archive, uint32_t version);
    // The walk, the aim and shot under way, the AI's memory and the current action with
    // its own state; read after the actions, which the current one is looked up among.
    void WritePlayState(OutputArchive& archive) const;
    void ReadPlayState(InputArchive& archive, uint32_t version);

    std::shared_ptr<const ActorDefinition> m_actorDefinition;
};

} // namespace zov
