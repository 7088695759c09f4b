#pragma once

// Callers reach the sub-simulators through the accessors.
#include "ActorAISimulator.h"
#include "ActorActionSimulator.h"
#include "ActorAimingSimulator.h"
#include "ActorAlertSimulator.h"
#include "ActorBarkSimulator.h"
#include "ActorModifierSimulator.h"
#include "ActorMovementSimulator.h"
#include "ActorOverrides.h"
#include "ConnectionTag.h"
#include "DamageInfo.h"
#include "PointerState.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class Entity;
class GameObject;
class PhysicsObject;
class PropertyMap;
class WeaponDefinition;
struct ActorStatChanges;
class Simulator;
class UserInput;
struct FrameTime;
class WorldState;

// The actor rules of a mission. Runs every actor once per update while the sequence
// queue lets the actors act, drives the active actor, keeps cover, darkening and melee
// contacts, plays the steps that act on one actor and hands the player's input to its
// sub-simulators. The sub-simulators reach one another through the Simulator.
class ActorSimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it (the
    // rules that reach other members of the Simulator then do nothing).
    ActorSimulator(Simulator* simulator, WorldState& world);
    ~ActorSimulator();

    ActorSimulator(const ActorSimulator&) = delete;
    ActorSimulator& operator=(const ActorSimulator&) = delete;

    void Update(const FrameTime& time);
    // True only when the alert rules consumed the input.
    bool HandleInput(UserInput& input);

    // The actor's faction is the world's player faction.
    bool IsPlayerActor(const Actor& actor) const;
    // No actions below 1, no movement left, nothing selected or performing.
    static bool IsExhausted(const Actor& actor);

    // The actor (or, with overlap, any game object) standing on the tile: first the
    // game objects the physics finds in the tile's box, then the actors walking toward
    // it. An actor counts only while it has no path and is not exclude. Null when none.
    GameObject* FindActorAtTile(const iVector2& tile, const Actor* exclude, bool overlap);
    // Only an actor on the tile: one standing there without a path, or one walking to it.
    // Objects such as crates and cover, which FindActorAtTile also answers, do not count.
    Actor* FindStandingActor(const iVector2& tile, const Actor* exclude);
    // Appends every tile whose box lies inside area and for which FindActorAtTile (tile,
    // exclude, false) may find someone (it may list more, and a tile more than once): one
    // query for a whole range instead of one per tile.
    void CollectStandingTiles(const fpRect& area, const Actor* exclude, std::vector<iVector2>& out);

    ActorMovementSimulator& GetMovement() { return *m_movement; }
    ActorAimingSimulator& GetAiming() { return *m_aiming; }
    ActorBarkSimulator& GetBarks() { return *m_barks; }
    ActorAISimulator& GetAI() { return *m_ai; }
    ActorModifierSimulator& GetModifiers() { return *m_modifiers; }
    ActorActionSimulator& GetActions();
    ActorAlertSimulator& GetAlert() { return *m_alert; }

    // Turn and encounter hooks of the turn, encounter and trigger rules.
    void EndActorTurn(Actor& actor);
    void OnActorExhausted(Actor& actor);
    void ApplyDamageShrug(Actor& actor);
    // At the faction's turn start: its actors' per-turn flags (guard) are reset.
    void OnFactionTurnStart(std::string_view faction);
    void ResetFactionActors(std::string_view faction);
    void MakeLeaderActive();
    void ActivateTurrets();

    // The current active actor when it exists and is not removed.
    Actor* GetActiveActor() const;

    // Parts of the update, public for the rules that run them out of turn.
    void OnGameStateChanged(int32_t state);
    void OnActorAdded(Entity& entity);
    void OnActorRemoved(Entity& entity);
    void UpdateActiveAIActor(const FrameTime& time);
    void CheckActiveActorDone();
    bool IsActorIdleForTurnEnd(const Actor& actor) const;
    // No action state, or only the mode's default action selected (it is whenever nothing else is).
    bool HasIdleActionState(const Actor& actor) const;
    void UpdateCover(Actor& actor);
    // 0 for no cover, else the cover level.
    int32_t ShouldBeInCover(const Actor& actor) const;
    void UpdateChargeEffect(Actor& actor);
    void UpdateDarkening(Actor& actor, float frameTime);
    void UpdateMeleeContacts();
    void UpdateActorEffectStep();
    void UpdateTeleportStep(const FrameTime& time);

    // Process-wide debug switches; nothing turns them on in a release game.
    struct DebugSwitches
    {
        bool m_noClip = false;
        bool m_refill = false; // one-shot
        bool m_damage = false; // one-shot
        bool m_showSpawnCounts = false;
        bool m_postDelay = false;
    };
    static DebugSwitches s_debug;

    // Actor queries and movement commands (ActorSimulator_Queries.cpp).
    // Every moving object at rest, and no actor walking or about to land.
    bool IsSettled() const;
    // Ids of the standing, non-flying entities of another faction than actor's one column
    // beside tile (up to one row off), from the actor table or else the game objects.
    void CollectAdjacentActors(const Actor& actor, const iVector2& tile, bool actorTable,
                               std::vector<uint32_t>& out) const;
    bool HasAdjacentActors(const Actor& actor, const iVector2& tile, bool actorTable);
    // Appends every tile for which HasAdjacentActors (actor, tile, actorTable) holds (a
    // tile may come more than once): one pass over the table for many tiles.
    void CollectTilesBesideActors(const Actor& actor, bool actorTable, std::vector<iVector2>& out) const;
    bool IsOnSpecialNode(const Actor& actor) const;
    // Appends the ids of the objects in the tile-sized box centred on position.
    void CollectEntitiesAtTile(const fpVector2& position, std::vector<uint32_t>& out);
    // Its tile is revealed, or, while it walks, its destination's.
    bool IsActorVisible(const Actor& actor) const;
    // The tile its path ends on; its own tile without a path.
    iVector2 GetPathHeadTile(const Actor& actor) const;
    // Sends the actor walking to tile. False when another actor stands there (unless
    // forced), when the actor is off the graph or when no path leads there; true for
    // its own tile.
    bool MoveActorTo(Actor& actor, const iVector2& tile, bool force);
    // The usable object of the highest Priority on the actor's tile (or on tile for
    // actorId), the later one winning a tie; null when none.
    GameObject* FindInteractionTarget(const Actor& actor, uint32_t interactionMask);
    GameObject* FindInteractionTarget(const iVector2& tile, uint32_t actorId, uint32_t interactionMask);
    std::vector<Actor*> GetActorsOnSameTileMap() const;
    // The first in table order; null when none.
    Actor* FindActorByDefinitionName(std::string_view name) const;
    // After a walk of distance: a sprint past the remaining movement costs a sprinter
    // its remaining actions; the remaining movement becomes 0.
    void SpendMovement(Actor& actor, float distance);
    // Called by the damage rules: wakes the actor and counts the damage for its shrug.
    void OnActorDamaged(Actor& actor, int32_t amount);

private:
    // First in the update: carries out the debug menu's requests on the active actor.
    void ApplyDebugRequests();
    // Turns noClip on or off for the active crew actor.
    void ApplyNoClip(Actor& actor);
    // The first unfinished step lets the actors act.
    bool ActorsMayAct() const;
    // Refreshes a pending cover pose once no shot, jump or aim animation holds it; true
    // when the melee contacts must be checked again this update.
    bool UpdateAnimationFlags(Actor& actor);
    void UpdateAimOnClick(Actor& actor, UserInput& input);
    void HandleCrewSwitchInput(Actor& active, UserInput& input, bool& done);

    std::unique_ptr<ActorMovementSimulator> m_movement;
    std::unique_ptr<ActorAimingSimulator> m_aiming;
    std::unique_ptr<ActorBarkSimulator> m_barks;
    std::unique_ptr<ActorAISimulator> m_ai;
    std::unique_ptr<ActorModifierSimulator> m_modifiers;
    std::unique_ptr<ActorActionSimulator> m_actions;
    std::unique_ptr<ActorAlertSimulator> m_alert;
    PointerState m_pointer{};
    Simulator* m_simulator;
    WorldState& m_world;
    EventConnections m_connections;
    bool m_rubberBand = false;
    bool m_mouseControl = false;
    bool m_noClipApplied = false;
    bool m_crewEquipmentRequested = false;
    // Reused by the queries of this world only; two worlds never share them.
    std::vector<PhysicsObject*> m_queryResults;
    // Reused by the queries.
    std::vector<PhysicsObject*> m_queryObjects;
    std::vector<uint32_t> m_adjacentIds;

    // Stats, perks and equipment (ActorSimulator_Stats.cpp).
public:
    // Rebuilds the effective definition, the damage-bonus table and the action list from
    // the campaign records, the difficulty and the status modifiers. Action and weapon
    // names come from data: a missing definition is a release assertion naming its table.
    void RefreshActorStats(Actor& actor);
    // The crew member's unlocked perks, less those another unlocked perk makes obsolete.
    void RebuildPerks(Actor& actor);
    // The own weapon's Ammo; else the default weapon's scaled by "MultiplyAmmo" (halves
    // away from zero) plus the definition's and the actor's "AddAmmo".
    int32_t GetAmmoCapacity(const Actor& actor) const;
    // The own weapon, else the definition's; it must exist.
    const WeaponDefinition& GetWeaponDefinition(const Actor& actor) const;
    bool HasOwnWeapon(const Actor& actor) const;
    void SetHat(Actor& actor, std::string_view hatName);
    // An empty name goes back to the definition's weapon.
    void SetWeapon(Actor& actor, std::string_view weaponName);
    // Equips the crew actors from their loadouts; clears the crew-equipment request.
    void ApplyCrewEquipment();
    // The crew is equipped from the loadouts at the next update.
    void RequestCrewEquipment() { m_crewEquipmentRequested = true; }
    bool IsCrewEquipmentRequested() const { return m_crewEquipmentRequested; }
    void SaveCrewHats();
    // False for an empty or unknown hat and for one the campaign has already.
    bool UnlockHatFromLoot(Actor& actor, std::string_view hatName, bool showText);
    void RestoreHitPoints(Actor& actor);
    // Numbers present in both are summed, flags or-ed; anything else takes block's value.
    static void MergeProperties(PropertyMap& target, const PropertyMap& block);
    static std::vector<DamageInfo>& GetDamageBonusList(Actor& actor, mapped_const_string_ref actionName);
    // Whether the actor's damage bonuses (and rapid-fire boosts) apply to its shots:
    // with its own weapon, with a secondary weapon, or for an action that asks for them.
    static bool ShouldApplyDamageBonuses(const Actor& actor);
    // Adds the actor's bonuses for that damage name to damage, each measured against the
    // amounts damage had before any of them, when ShouldApplyDamageBonuses says so.
    static void AddDamageBonuses(const Actor& actor, mapped_const_string_ref name, DamageInfo& damage);
    // Free fire's temporary weapon: overrides the actor's weapons while set; an empty
    // name clears it.
    void SetTemporaryWeapon(Actor& actor, std::string_view weaponName);
    static bool HasTemporaryWeapon(const Actor& actor);

private:
    // Measures the aim rig again after the held weapon changed.
    void RecalibrateAim(Actor& actor);
    // Reused by every stat rebuild of this world.
    std::vector<const ActorStatChanges*> m_statBlocks;
    std::vector<ModifierSource> m_overrideSources;
};

} // namespace zov
